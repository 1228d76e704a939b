// The demo's own sound, loaded as the game loads it: every event of every set resolves to files
// that decode without a warning, the menu music starts on all four layers, and the radio walks
// its stations.
#include <algorithm>
#include <gtest/gtest.h>

#include "audio/MidiResource/MidiResource.h"
#include "audio/SoundStream/SoundStream.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/view/music/GameAudio.h"
#include "game/view/music/QuilsicController.h"
#include "common/TempFolder.h"
#include "tests/game/support/DemoDataNames.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace brennic::music;

namespace brennic::test {
namespace {

class DemoAudio : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        const char* src = std::getenv("QUILL_SOURCE_DIR");
        resource_layers().set_folders({std::string(src ? src : QUILL_SOURCE_DIR) + "/demo/"});
    }
};

TEST_F(DemoAudio, EveryEventAndSongDecodes) {
    WarningRecorder warnings;
    QuilsicController* music = start_game_audio(*director);
    ASSERT_TRUE(music);
    // The cats' voice sets (audio/voices) load with the sound sets.
    std::vector<std::string> active = core->active_sets;
    std::sort(active.begin(), active.end());
    EXPECT_EQ(active, (std::vector<std::string>{"CombatSFX", "HouseSFX", "NPC_Tracy", "NPC_VoiceTest", "UISFX", "chatterbox",
                                                "chirpy", "gravel", "mellow", "old_tom", "squeaky"}));
    // The events a set's file names with no files at all: meant to be heard as nothing. Any other
    // event left without a sound lost its files on the way.
    std::set<std::string> silent;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/audio")) {
        if (entry.path().extension() != ".ruk") continue;
        const RukObject file = demo_names::read_ruk(entry.path());
        for (const RukObject& group : file.child("SoundEffectGroups").children)
            if (group.child("files").exists() && group.child("files").children.empty())
                silent.insert(file.child("SetName").get_string_or("") + "/" + group.name);
    }
    size_t events = 0;
    for (auto& [set_name, set] : core->sets) {
        for (auto& [event, group] : set.groups) {
            if (silent.contains(set_name + "/" + event)) {
                EXPECT_TRUE(group.variants.empty()) << set_name << "/" << event;
                continue;
            }
            ASSERT_FALSE(group.variants.empty()) << set_name << "/" << event;
            for (SoundData* d : group.variants) {
                d->load();
                EXPECT_GT(d->counted_bytes, 0u) << d->path;
            }
            ++events;
        }
    }
    EXPECT_GE(events, 12u);
    // Every voice set answers every sound a cat is asked to make by name (moods, hits, singing).
    for (const char* voice : {"chatterbox", "chirpy", "gravel", "mellow", "old_tom", "squeaky"}) {
        ASSERT_TRUE(core->sets.contains(voice)) << voice;
        for (const char* sound : {"Normal", "Happy", "Sad", "Angry", "Hit", "Death", "Sing", "Jingle", "Hiss", "Purr"})
            EXPECT_TRUE(core->sets.at(voice).groups.contains(sound)) << voice << "/" << sound;
    }
    // The people the player talks to (audio/npcvoices) have a sound for every letter and digit
    // their lines reveal, and so has the voice of a speaker without one of its own (the guide's).
    for (const char* voice : {"NPC_Tracy", "NPC_VoiceTest"}) {
        ASSERT_TRUE(core->sets.contains(voice)) << voice;
        for (const char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
            EXPECT_TRUE(core->sets.at(voice).groups.contains(std::string("voice_") + c)) << voice << "/voice_" << c;
    }
    // The voices load after the game's own sets: none of their sound names may take over an
    // event the game plays by its plain name (a hit would sound as a meow, unplaced).
    for (const char* game_set : {"CombatSFX", "UISFX", "HouseSFX"})
        for (auto& [event, group] : core->sets.at(game_set).groups)
            EXPECT_EQ(core->FindSoundEvent(event), &group) << game_set << "/" << event;
    music->PlayMusic("main_menu", 0.5, true);
    for (const auto& layer : music->music_player->current.layers) {
        ASSERT_TRUE(layer.stream);
        EXPECT_EQ(layer.stream->chunk_count.load(), 2) << "intro and loop";
    }
    ASSERT_TRUE(music->midi);
    EXPECT_GT(music->midi->length_seconds, 10.0);
    music->SetAmbience("house_evening.ogg", 0.5);
    EXPECT_TRUE(music->ambience_player->slot_a.stream->voice);
    music->StartRadio("all", "auto", "begin", 0.5);
    for (int i = 0; i < 12; ++i) music->NextRadioSong(999999.0);
    EXPECT_TRUE(music->radio_on);
    EXPECT_TRUE(warnings.taken().empty()) << warnings.taken().front();
}

// The people's voices are the sets lying in "audio/npcvoices" itself, in every data folder; a
// set kept in a folder under it (a voice put aside, or a voice's own sounds) is none of them.
TEST_F(DemoAudio, ThePeoplesVoicesAreTheSetsOfTheirFolderAndNotOfTheFoldersUnderIt) {
    TempFolder mod("quill_npcvoices");
    ASSERT_FALSE(mod.path.empty());
    const std::string voices = mod.path + "/audio/npcvoices/";
    std::filesystem::create_directories(voices + "retired");
    auto write_set = [](const std::string& file, const std::string& name) {
        std::ofstream(file) << "SetName: " << name << "\nChannels: {\n  main: { volume: 1, max_sounds: 1 }\n}\n"
                            << "SoundEffectGroups: {\n  voice_a: { files: [] }\n}\n";
    };
    write_set(voices + "NPC_Extra.ruk", "NPC_Extra");
    write_set(voices + "retired/NPC_Retired.ruk", "NPC_Retired");
    const char* src = std::getenv("QUILL_SOURCE_DIR");
    resource_layers().set_folders({mod.path + "/", std::string(src ? src : QUILL_SOURCE_DIR) + "/demo/"});
    ASSERT_TRUE(start_game_audio(*director));
    EXPECT_TRUE(core->sets.contains("NPC_Extra"));
    EXPECT_TRUE(core->sets.contains("NPC_Tracy")) << "the demo's own, from the folder below";
    EXPECT_FALSE(core->sets.contains("NPC_Retired"));
}

}  // namespace
}  // namespace brennic::test
