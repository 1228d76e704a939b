// The house radio: stations of songs walked by a small random state machine from
// "audio/music/radio.ruk", each song played once on the boss layer and followed by silence.
#include <algorithm>
#include <cmath>

#include "audio/MidiResource/MidiResource.h"
#include "audio/SoundStream/SoundStream.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::music {
namespace {

constexpr const char* kRadioFile = "audio/music/radio.ruk";
constexpr const char* kRadioSilence = "audio/util/silence.ogg";

// A file that cannot be had reads as an empty object, so callers can look up children at once
// without a null test.
const RukObject& ruk_file(const char* path) {
    static const RukObject empty;
    auto r = get_ruk_or_leave_out(path, "content");
    return r ? r->object : empty;
}

// A uniformly random child of a container, the value itself for a scalar, null when empty.
const RukObject& random_child(const RukObject& v) {
    if (!v.is_container())
        return v;
    if (v.children.empty())
        return RukObject::shared_null;
    return v.children[static_cast<size_t>(random_index(static_cast<int>(v.children.size()), thread_visual_random))];
}

// An entry that is not text becomes an empty string instead of being left out, so the result has
// as many entries as the container.
std::vector<std::string> texts_of(const RukObject& v) {
    std::vector<std::string> out;
    for (const RukObject& e : v) out.push_back(e.get_string_or(""));
    return out;
}

}  // namespace

// Shuffles the half-open range [a, b) in place and leaves the rest of the list alone. A range that
// is empty or runs past the end changes nothing. For a = 2, b = 5 the loop first settles list[4],
// then list[3]; list[2] keeps what remains.
void shuffle_range(std::vector<std::string>& list, size_t a, size_t b) {
    if (b > list.size() || b <= a)
        return;
    for (size_t i = b - a; i >= 2; --i) {
        const auto j = static_cast<size_t>(random_unit(thread_visual_random) * static_cast<double>(i));
        if (j != i - 1)
            std::swap(list[a + j], list[a + i - 1]);
    }
}

// forced_first is not touched here; Shuffle uses it up. "none" stands in for the last song until
// Next has run.
void RadioPlaylist::Reset() {
    position = 0;
    songs.clear();
    last = "none";
}

// The forced song is swapped to the front after the shuffle, so the following Next returns it. It
// counts once: the name is cleared even when the list does not hold it.
void RadioPlaylist::Shuffle() {
    position = 0;
    random_shuffle(songs, thread_visual_random);
    if (!forced_first.empty()) {
        if (auto it = std::find(songs.begin(), songs.end(), forced_first); it != songs.end())
            std::swap(*it, songs.front());
        forced_first.clear();
    }
}

// Needs at least one song, since the position is taken modulo the count; NextSong checks this
// before it calls.
std::string RadioPlaylist::Next() {
    const size_t n = songs.size();
    last = songs[static_cast<size_t>(position) % n];
    position += 1;
    // At the end of a round the two halves are shuffled apart and then the middle is mixed, so a
    // song just played cannot come straight back. With 8 songs the ranges are 0-4, 4-8 and 2-6:
    // the one played last, at index 7, lands at index 2 or later, so at least two others come
    // before it.
    if (static_cast<size_t>(position) >= n) {
        auto part = [n](double f) { return std::min(static_cast<size_t>(std::ceil(static_cast<double>(n) * f)), n); };
        const size_t h = part(0.5);
        shuffle_range(songs, 0, h);
        shuffle_range(songs, h, n);
        shuffle_range(songs, part(0.25), part(0.75));
        position = 0;
    }
    // This is the copy taken before the reshuffle, which may have moved the song elsewhere in the
    // list.
    return last;
}

// "special_playlist" wins over "playlist" when an entry has both. A state with neither yields no
// song and serves only as a step to its successors.
void RadioState::Load(const RukObject& value, std::map<std::string, RadioPlaylist>& lists) {
    if (value.contains("special_playlist")) {
        const std::string special = value.child("special_playlist").get_string_or("");
        if (special == "intros") kind = Intros;
        if (special == "outros") kind = Outros;
    } else if (value.contains("playlist")) {
        playlist = value.child("playlist").get_string_or("");
        kind = Playlist;
    } else {
        kind = Nothing;
    }
    for (const std::string& n : texts_of(value.child("next"))) next.push_back(n);
    // States that name the same playlist share one list and its position, so the folder is read
    // once. StartRadio makes "songs" before it loads the states, so a state naming that playlist
    // draws from the station itself.
    if (!playlist.empty() && !lists.count(playlist)) {
        RadioPlaylist& list = lists[playlist];
        list.Reset();
        list.songs = list_resource_files("audio/music/radio/" + playlist, ".ogg", false);
        list.Shuffle();
    }
}

// Returns a path, a station's entry name, or an empty string when this state has nothing to play,
// upon which the walk in next_radio_song goes on.
std::string RadioState::NextSong(std::map<std::string, RadioPlaylist>& lists) const {
    const RukObject& info = ruk_file("audio/music/music_info.ruk");
    if (kind == Intros) {
        // The intro of the song the station plays next; an empty station has none.
        const RadioPlaylist& station = lists["songs"];
        if (station.songs.empty())
            return {};
        // Only looks at the upcoming song without moving the position, so the next call of Next on
        // the station returns the very song this intro announces.
        const std::string& upcoming = station.songs[static_cast<size_t>(station.position) % station.songs.size()];
        const std::string text = random_child(info.child(upcoming).child("intros")).get_string_or("");
        if (!text.empty())
            return "audio/music/" + text;
    } else if (kind == Outros) {
        // The outro belongs to the song the station gave out last, which Next recorded.
        const std::string text = random_child(info.child(lists["songs"].last).child("outros")).get_string_or("");
        if (!text.empty())
            return "audio/music/" + text;
    }
    // An intro or outro state that found no text also gets here. Load gave it no playlist, so the
    // lookup normally fails and the state is passed over.
    if (kind != Nothing) {
        auto it = lists.find(playlist);
        if (it != lists.end() && !it->second.songs.empty())
            return it->second.Next();
    }
    return {};
}

void QuilsicController::StartRadio(const std::string& station, const std::string& first_song,
                                   const std::string& start_state, double speed) {
    // The radio is on before the first song is chosen, so that a machine with nothing to
    // play can turn it off again.
    if (station == radio_station) {
        // For the station already chosen, first_song and start_state are ignored: a running radio
        // plays on undisturbed, and one that was off continues from its old state and list
        // position.
        const bool was_on = radio_on;
        radio_on = true;
        if (!was_on)
            NextRadioSong(speed);
        return;
    }
    radio_station = station;
    playlists.clear();
    radio_states.clear();
    radio_state.clear();
    radio_start_state.clear();
    // The station's list has to exist before the states are loaded, because Load reads a folder
    // for each playlist it does not find.
    RadioPlaylist& songs = playlists["songs"];
    songs.Reset();
    const RukObject& radio = ruk_file(kRadioFile);
    for (const RukObject& s : radio.child(station)) songs.songs.push_back(s.get_string_or(""));
    if (station == "all") {
        // Without a campaign (the developer's scenes) no locked song counts as unlocked.
        director::QuilDirector* campaign = director ? director::QuilDirector::live(*director) : nullptr;
        for (const RukObject& s : radio.child("locked")) {
            const std::string name = s.get_string_or("");
            if (campaign && campaign->save.IsSongUnlocked(name)) songs.songs.push_back(name);
        }
    }
    const RukObject& machine = radio.child("radio_state_machine");
    if (machine.type == RukObject::Type::Object) {
        for (const RukObject& state : machine) {
            // The first state in the file's order is the default start; a start_state the machine
            // knows replaces it below.
            if (radio_start_state.empty()) radio_start_state = state.name;
            radio_states[state.name].Load(state, playlists);
        }
    }
    if (radio_states.count(start_state))
        radio_start_state = start_state;
    RadioPlaylist& station_list = playlists["songs"];
    if (first_song != "auto")
        station_list.forced_first = first_song;
    // Must follow the setting of forced_first, which this shuffle consumes. radio_state is still
    // empty here, so the first walk enters at radio_start_state.
    station_list.Shuffle();
    radio_on = true;
    NextRadioSong(speed);
}

void QuilsicController::NextRadioSong(double speed) { next_radio_song(speed, true); }

// Walks the state machine until a state yields a song. The walk is capped at 100 steps because
// states without songs can lead to each other in a circle. may_restart allows one more walk from
// the start state, so the recursion is at most one deep.
void QuilsicController::next_radio_song(double speed, bool may_restart) {
    std::string song;
    for (int step = 0; step < 100 && song.empty(); ++step) {
        const std::string prev = radio_state;
        auto it = radio_states.find(radio_state);
        // An empty or unknown state means the walk has not begun, so it enters at the start state.
        if (it == radio_states.end()) {
            radio_state = radio_start_state;
        } else {
            const std::vector<std::string>& next = it->second.next;
            radio_state = next.empty() ? std::string()
                                       : next[static_cast<size_t>(random_index(static_cast<int>(next.size()), thread_visual_random))];
        }
        auto state = radio_states.find(radio_state);
        // A successor that does not exist is undone, and the next step draws again from the same
        // state. A state without successors therefore uses up the remaining steps and ends in the
        // restart below.
        if (state == radio_states.end())
            radio_state = prev;
        else
            song = state->second.NextSong(playlists);
    }
    if (!song.empty()) {
        // Songs from a playlist folder are full paths ending in ".ogg"; a station's songs are
        // names of entries in music_info.ruk.
        if (song.size() >= 4 && song.compare(song.size() - 4, 4, ".ogg") == 0)
            PlayRadioFile(song, speed);
        else
            PlayRadioEntry(song, speed);
        return;
    }
    Logger::warning("could not locate a valid transition for radio state: " + radio_state);
    // With the state cleared, the second walk starts over at radio_start_state instead of at the
    // dead end.
    radio_state.clear();
    if (may_restart) {
        next_radio_song(speed, false);
        return;
    }
    // Nothing reachable yields a song: the radio falls silent instead of retrying every step.
    radio_on = false;
    if (music_player) {
        music_player->speed = speed;
        music_player->SetLayers({}, layer, {});
    }
}

// Plays the entry's "boss" recording and takes its "midi" score along; an entry without a score
// leaves midi null.
void QuilsicController::PlayRadioEntry(const std::string& name, double speed) {
    current_music = name;
    const RukObject& entry = ruk_file("audio/music/music_info.ruk").child(name);
    std::string song = entry.child("boss").get_string_or("");
    std::string score = entry.child("midi").get_string_or("");
    if (!song.empty()) song = "audio/music/" + song;
    if (!score.empty()) score = "audio/music/" + score;
    if (music_player)
        music_player->speed = speed;
    midi = score.empty() ? nullptr : ResourceManager::get<MidiResource>(score);
    radio_on = true;
    start_radio_song(song);
    // The new song is entered before ReleaseUnusedSongs runs, so that the set is already up to
    // date then.
    loaded_songs.insert(song);
    ReleaseUnusedSongs();
}

void QuilsicController::PlayRadioFile(const std::string& file, double speed) {
    current_music = file;
    ruk_file("audio/music/music_info.ruk");
    if (music_player)
        music_player->speed = speed;
    // A bare file has no score, so the one of the song before must not stay.
    midi = nullptr;
    radio_on = true;
    start_radio_song(file);
    loaded_songs.insert(file);
    ReleaseUnusedSongs();
}

void QuilsicController::start_radio_song(const std::string& song) {
    if (!music_player)
        return;
    // The four lists are the music layers; the radio fills only the last, index 3. The silence has
    // to be the final chunk, because song_has_ended takes reaching that chunk as the end of the
    // song.
    const std::vector<std::vector<std::string>> files{{}, {}, {}, {song, kRadioSilence}};
    // The player keeps a song it already holds, but the radio asks for the next song when this
    // one has ended (or is skipped): a station of one song would otherwise stay on the silence
    // after it for good. The song starts over instead.
    if (music_player->current.holds(files))
        music_player->current.StopAll();
    music_player->SetLayers(files, layer, {});
}

// By now only silence is playing, so there is nothing to fade out and the rate is practically
// immediate.
void QuilsicController::radio_end_of_song_test() {
    if (song_has_ended())
        NextRadioSong(999999.0);
}

// Finds the chunk the stream is in by taking the chunk lengths off the samples played; the song
// has ended once that is the last chunk. With lengths 1000 and 200, 999 samples are still in the
// song and 1000 are in the silence. Without a player or chunks the answer is also true.
bool QuilsicController::song_has_ended() {
    SoundStream* stream = music_player ? music_player->first_stream() : nullptr;
    const uint64_t played = stream ? stream->samples_played() : 0;
    const std::vector<uint64_t> lengths = music_player ? music_player->GetChunkLengths() : std::vector<uint64_t>{};
    const int count = static_cast<int>(lengths.size());
    // Stays at the last chunk when the samples played exceed all lengths together.
    int index = count - 1;
    int64_t left = static_cast<int64_t>(played);
    for (int j = 0; j < count; ++j) {
        left -= static_cast<int64_t>(lengths[static_cast<size_t>(j)]);
        if (left < 0) {
            index = j;
            break;
        }
    }
    return index >= count - 1;
}

}  // namespace brennic::music
