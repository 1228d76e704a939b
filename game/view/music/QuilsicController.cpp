// Music entries, layers, one-shots, ambience, the music filter and song release.
#include "game/view/music/QuilsicController.h"

#include <algorithm>

#include "audio/MidiResource/MidiResource.h"
#include "audio/backend/AudioBackend.h"
#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundEffect/SampleCaptureEffect.h"
#include "audio/SoundStream/SoundStream.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceTypes.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::music {
namespace {

constexpr const char* kMusicInfo = "audio/music/music_info.ruk";
constexpr const char* kSilence = "audio/util/silence.ogg";
const char* const kLayerKeys[4] = {"battle", "map", "event", "boss"};

bool is_text(const RukObject& o) {
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

// Hands out a reference, so the fallback for a failed load is a static object that outlives the
// call. Lookups on it find no entries, and PlayMusic then builds layers of empty names.
const RukObject& music_info() {
    static const RukObject empty;
    // A mod's file that does not parse leaves the game without music, not ended.
    auto r = get_ruk_or_leave_out(kMusicInfo, "music");
    // The cache keeps the resource alive; a missing file reads as an empty object.
    return r ? r->object : empty;
}

// "audio/music/" + each value of the key (a single value counts as one), intro first.
std::vector<std::string> file_list(const RukObject& entry, const char* key, const std::string& intro) {
    // A missing key gives one empty name, not an empty list, and drops the intro, so a layer the
    // entry lacks stays silent while the others play theirs. With battle "a.ogg" and intro
    // "i.ogg", the battle list is "audio/music/i.ogg", "audio/music/a.ogg" and an absent map key
    // gives just "".
    if (!entry.contains(key))
        return {""};
    std::vector<std::string> out;
    if (!intro.empty())
        out.push_back("audio/music/" + intro);
    for (const RukObject& v : entry.child(key)) out.push_back("audio/music/" + v.get_string_or(""));
    return out;
}

// A stream of chunks that each play once has played them all.
bool companion_played_through(SoundStream& stream) {
    // Compares frames played with the sum over the chunks: two chunks of 1000 and 500 frames count
    // as finished from 1500 on. A stream without chunks sums to 0 and so counts as finished at
    // once.
    uint64_t total = 0;
    for (uint64_t frames : stream.chunk_lengths()) total += frames;
    return stream.samples_played() >= total;
}

}  // namespace

void QuilsicController::init() {
    // Without a living entity both players stay null, which is why the other methods test them
    // before use.
    if (entity && !entity->being_destroyed) {
        music_player = AddComponent<MultiLayerMusicPlayer>();
        ambience_player = AddComponent<SimpleMusicPlayer>();
    }
    AudioEngine* engine = AudioEngine::instance();
    if (ambience_player && engine)
        ambience_player->bus = engine->ambience_main;
    // Layer numbers follow kLayerKeys, so 1 is the map layer and 3 the boss layer.
    layer = 1;
    if (music_player) {
        music_player->speed = 0.5;
        music_player->SetLayers({}, 1, {});
    }
    if (audio_settings(*this).get_bool("debug_check_audio_files_exist", false, true))
        check_music_files();
    // A bus whose custom slot is already filled keeps what it has, so a further director does not
    // install a second capture on it.
    if (engine && engine->music_main && !engine->music_main->custom)
        install_sample_capture(engine->music_main);
}

// Walks each value under each key of the entries, so intros and MIDI scores are checked along with
// the layers. Values that are not strings, such as the barrier index, are skipped.
void QuilsicController::check_music_files() {
    for (const RukObject& entry : music_info()) {
        for (const RukObject& value : entry) {
            for (const RukObject& file : value) {
                if (file.type != RukObject::Type::String)
                    continue;
                const std::string path = "audio/music/" + file.string_value;
                if (!resource_file_exists(path))
                    Logger::raise_error("Music File Doesn't Exist: " + path);
            }
        }
    }
}

void QuilsicController::update() {
    // While held is set nothing below runs: layer choice, radio and filter mix all stay as they
    // were.
    if (held || !music_player)
        return;
    // PlayMusic leaves the barrier chunk of the boss list on Loop, so the song waits there. Once
    // layer 3 is chosen, putting NextThenLoop on each chunk lifts that barrier and lets the song
    // go on. The size test protects the index, since a stopped player may hold fewer than four
    // layers.
    if (layer == 3 && music_player->current.layers.size() >= 4 && music_player->current.layers[3].stream) {
        SoundStream* boss = music_player->current.layers[3].stream.get();
        for (size_t i = 0; i < boss->chunks.size(); ++i) boss->set_chunk_finish(i, SongChunk::NextThenLoop);
    }
    // The choice is handed over each frame because SetMusicLayer, and code that writes the layer
    // field directly, just record the number.
    music_player->SelectLayer(layer);
    if (radio_on)
        radio_end_of_song_test();
    // The mix moves in a straight line towards its target, and the clamp catches a step past
    // either end: from 0.9 towards 1 at speed 0.5, a frame of 0.25 s adds 0.125 and 1.025 becomes
    // 1.0. A speed of 0, the default, freezes the mix.
    const double step = scaled_dt() * filter_mix_speed;
    double mix = filter_mix;
    if (filter_mix_target > mix) mix += step;
    if (filter_mix_target < mix) mix -= step;
    filter_mix = static_cast<float>(std::clamp(mix, 0.0, 1.0));
    AudioEngine* engine = AudioEngine::instance();
    if (music_player->core && music_player->core->enabled && engine)
        engine->music_main->SetFilter(filter_type, filter_frequency, filter_one_over_q, filter_mix);
}

// Builds one file list per layer from the music entry and hands all four to the layered player
// together. A name without an entry still goes through and yields empty lists' worth of silence,
// while current_music takes the new name.
void QuilsicController::PlayMusic(const std::string& name, double speed, bool with_intro) {
    const std::string key = with_intro ? name + "|intro" : name;
    // Asking for what already plays changes nothing, not even the fade speed. A plain request for
    // "x" is also met by "x|intro", but a request with the intro while plain "x" plays starts
    // over, because "x" equals neither "x|intro" nor "x|intro|intro".
    if (current_music == key || current_music == key + "|intro")
        return;
    current_music = key;
    const RukObject& entry = music_info().child(name);
    std::string intro;
    if (with_intro && is_text(entry.child("intro")))
        intro = entry.child("intro").string_value;
    std::vector<std::vector<std::string>> files;
    for (const char* k : kLayerKeys) files.push_back(file_list(entry, k, intro));
    const std::vector<std::string> midi_list = file_list(entry, "midi", "");
    // The barrier is an index into the finished boss list, in which a leading intro takes place 0.
    // With three files and a barrier of 1 the modes are NextThenLoop, Loop, NextThenLoop. Without
    // a number in the entry the first file is the barrier.
    const RukObject& barrier_node = entry.child("boss_transition_barrier_index");
    const int barrier = barrier_node.type == RukObject::Type::Number ? barrier_node.int_value : 0;
    std::vector<int32_t> boss_modes;
    for (size_t i = 0; i < files[3].size(); ++i)
        boss_modes.push_back(static_cast<int>(i) == barrier ? SongChunk::Loop : SongChunk::NextThenLoop);
    if (music_player)
        music_player->speed = speed;
    // The score's list is empty when the key holds an empty list and starts with "" when the key
    // is absent; both leave no score.
    midi = midi_list.empty() || midi_list.front().empty() ? nullptr : ResourceManager::get<MidiResource>(midi_list.front());
    // Radio mode has to end here, or update would go on testing this music for its end as if it
    // were a radio song.
    radio_on = false;
    radio_station.clear();
    if (music_player)
        music_player->SetLayers(files, layer, {{}, {}, {}, boss_modes});
    // The names are recorded and the release run after SetLayers, so that the new files already
    // count as in use and are not let go.
    for (const auto& list : files)
        for (const std::string& f : list) loaded_songs.insert(f);
    ReleaseUnusedSongs();
}

void QuilsicController::StopMusic(double speed) {
    // Forgetting the name lets a later PlayMusic of the same entry start it again instead of
    // returning early. Song files are not released here; they wait for the next
    // ReleaseUnusedSongs.
    current_music.clear();
    if (music_player) {
        music_player->speed = speed;
        music_player->SetLayers({}, layer, {});
    }
    radio_on = false;
    radio_station.clear();
}

void QuilsicController::SetMusicLayer(int new_layer, double speed) {
    // A negative speed means "leave the fade speed alone".
    if (speed >= 0.0 && music_player)
        music_player->speed = speed;
    layer = new_layer;
}

// A music file that exists replaces the music on the boss layer, followed by silence. One that
// does not exist leaves the music alone when keep_music is set and otherwise puts silence in its
// place. The companion is handled separately, so it can sound without the music.
void QuilsicController::PlayOneShot(const std::string& music_file, const std::string& companion_file, bool keep_music) {
    if (resource_file_exists(music_file)) {
        current_music = music_file;
        radio_on = false;
        radio_station.clear();
        // The file sits in the fourth list, and update reselects this field each frame, so it has
        // to name that layer too.
        layer = 3;
        if (music_player) {
            music_player->speed = 999999.0;
            const std::vector<std::vector<std::string>> files{{}, {}, {}, {music_file, kSilence}};
            // The player keeps a song it holds; a one-shot asked for again after it has played
            // (its silence tail goes on) must sound again, so it starts over.
            if (music_player->current.holds(files) && song_has_ended())
                music_player->current.StopAll();
            music_player->SetLayers(files, 3, {});
        }
    } else if (!keep_music && music_player) {
        music_player->speed = 0.5;
        music_player->SetLayers({{}, {}, {}, {kSilence}}, layer, {});
    }
    if (resource_file_exists(companion_file) && ambience_player) {
        // The player ignores the pair it holds; a companion that has played to its end is
        // cleared first, so that asking for it again plays it again.
        SimpleMusicPlayer::StreamSlot& companion_slot = ambience_player->slot_a;
        if (companion_slot.name == companion_file + "none" && companion_slot.stream &&
            companion_played_through(*companion_slot.stream))
            companion_slot.Clear();
        ambience_player->Play(companion_file, "none", 999999.0);
    }
    loaded_songs.insert(companion_file);
    loaded_songs.insert(music_file);
}

namespace {
// Stops or starts the voices of the music layers as one set, then the ambience's first track.
void stop_or_start_cutscene_voices(MultiLayerMusicPlayer* music, SimpleMusicPlayer* ambience, bool stop) {
    // The stops or starts of the layers share one set number and take effect together at the
    // commit; done one by one, the layers could drift out of step. Layers in the fading set are
    // not touched.
    constexpr uint32_t kSet = 1;
    AudioBackend* backend = nullptr;
    if (music != nullptr)
        for (MultiLayerMusicPlayer::Layer& layer : music->current.layers)
            if (layer.stream && layer.stream->voice != nullptr && layer.stream->engine != nullptr) {
                backend = layer.stream->engine->backend();
                if (stop)
                    backend->stop(layer.stream->voice, kSet);
                else
                    backend->start(layer.stream->voice, kSet);
            }
    // The backend stays null when no layer has a voice, and then there is nothing to commit.
    if (backend != nullptr) backend->commit(kSet);
    if (ambience == nullptr) return;
    SoundStream* first = ambience->slot_a.stream.get();
    if (first != nullptr && first->voice != nullptr && first->engine != nullptr) {
        if (stop)
            first->engine->backend()->stop(first->voice, kCommitNow);
        else
            first->engine->backend()->start(first->voice, kCommitNow);
    }
}
}  // namespace

void QuilsicController::PauseCutsceneAudio() {
    stop_or_start_cutscene_voices(music_player, ambience_player, true);
    if (ambience_player != nullptr) ambience_player->slot_b.Clear();
}

void QuilsicController::ResumeCutsceneAudio() { stop_or_start_cutscene_voices(music_player, ambience_player, false); }

void QuilsicController::SetAmbience(const std::string& name, double speed) {
    if (!ambience_player)
        return;
    if (name == "none") {
        ambience_player->Play("none", "none", speed);
        return;
    }
    // The loop goes in the second place with "none" before it, the reverse of a companion track in
    // PlayOneShot, which goes in the first.
    ambience_player->Play("none", "audio/ambience/" + name, speed);
    loaded_songs.insert("audio/ambience/" + name);
}

std::vector<float> QuilsicController::GetCapturedSamples() {
    AudioEngine* engine = AudioEngine::instance();
    return engine ? read_captured_samples(engine->music_main) : std::vector<float>{};
}

// Collects the files the two players still hold, releases the recorded names that are not among
// them, and keeps the collected set as the new record. The fading layers and both ambience slots
// are counted, so a song on its way out stays loaded until a later call finds it gone.
void QuilsicController::ReleaseUnusedSongs() {
    std::set<std::string> in_use;
    if (music_player) {
        for (const auto* set : {&music_player->current, &music_player->fading})
            for (const auto& l : set->layers)
                for (const std::string& f : l.files)
                    if (!f.empty() && f != kSilence) in_use.insert(f);
    }
    if (ambience_player) {
        for (const auto* slot : {&ambience_player->slot_a, &ambience_player->slot_b}) {
            if (!slot->intro.empty() && slot->intro != "none") in_use.insert(slot->intro);
            if (!slot->loop.empty() && slot->loop != "none") in_use.insert(slot->loop);
        }
    }
    for (const std::string& name : loaded_songs)
        if (!in_use.count(name)) ResourceManager::release<BinaryResource>(name);
    loaded_songs = std::move(in_use);
}

}  // namespace brennic::music
