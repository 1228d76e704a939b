// The game's music director: the one component that decides which music, radio song and
// ambience loop play. It drives a layered player (battle, map, event and boss layers in sync)
// and a simple player on the ambience bus, puts the sample-capture effect on the music bus,
// keeps the current music's MIDI score, muffles the music on request and runs the house radio.
// One lives in the shared scene; game code reaches it with FindOrCreateSharedComponent.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/music/Uses.h"

namespace brennic {
class MidiResource;
class MultiLayerMusicPlayer;
class RukObject;
class SimpleMusicPlayer;
}  // namespace brennic

namespace brennic::music {

struct RadioPlaylist {
    std::string last = "none";
    std::string forced_first;
    int32_t position = 0;
    std::vector<std::string> songs;

    void Reset();
    void Shuffle();
    // Called only on a list with songs.
    std::string Next();
};

struct RadioState {
    enum Kind : int32_t { Playlist = 0, Intros = 1, Outros = 2, Nothing = 3 };

    std::string playlist;
    int32_t kind = Nothing;
    std::vector<std::string> next;

    void Load(const RukObject& value, std::map<std::string, RadioPlaylist>& playlists);
    // A song file or music entry name; empty when the state yields nothing.
    std::string NextSong(std::map<std::string, RadioPlaylist>& playlists) const;
};

// Shuffles [a, b) of the list in place with the thread's generator, Fisher-Yates from the back.
void shuffle_range(std::vector<std::string>& list, size_t a, size_t b);

class QuilsicController : public DeriveComponentWithBoilerplate<QuilsicController, Component, 1287> {
public:
    void init();
    void update() override;

    void PlayMusic(const std::string& name, double speed, bool with_intro);
    void StopMusic(double speed);
    void SetMusicLayer(int new_layer, double speed);
    void PlayOneShot(const std::string& music_file, const std::string& companion_file, bool keep_music);
    void SetAmbience(const std::string& name, double speed);
    // A cutscene's soundtrack and sound-effects track wait while the game is paused and go on
    // where they were: the music layers' voices stop and start together, the ambience's first
    // track with them; a second ambience track is let go.
    void PauseCutsceneAudio();
    void ResumeCutsceneAudio();
    std::vector<float> GetCapturedSamples();
    void StartRadio(const std::string& station, const std::string& first_song, const std::string& start_state,
                    double speed);
    void NextRadioSong(double speed);
    void PlayRadioEntry(const std::string& name, double speed);
    void PlayRadioFile(const std::string& file, double speed);
    void ReleaseUnusedSongs();

    MultiLayerMusicPlayer* music_player = nullptr;
    SimpleMusicPlayer* ambience_player = nullptr;
    int32_t layer = 1;
    std::shared_ptr<MidiResource> midi;
    bool held = false;
    bool radio_on = false;
    std::string radio_station;
    std::string current_music;
    std::string radio_state;
    std::string radio_start_state;
    std::map<std::string, RadioState> radio_states;
    std::map<std::string, RadioPlaylist> playlists;
    std::set<std::string> loaded_songs;
    int32_t filter_type = 0;
    float filter_frequency = 48000.0f;
    float filter_one_over_q = 1.0f;
    float filter_mix = 0.0f;
    float filter_mix_target = 0.0f;
    double filter_mix_speed = 0.0;

private:
    void check_music_files();
    void radio_end_of_song_test();
    // One fresh start from the start state when the machine finds no song; then silence.
    void next_radio_song(double speed, bool may_restart);
    void start_radio_song(const std::string& song);
    // The last chunk of the current song plays (its silence tail), or nothing plays at all.
    bool song_has_ended();
};

}  // namespace brennic::music
