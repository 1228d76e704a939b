// The music players on the in-memory mixer: layered songs start together and stay on the same
// sample, cross-fade between songs and between layers, and come back without restarting when
// asked for while they fade out; the song position follows the chunks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/SoundStream/SoundStream.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/audio/AudioSceneSupport.h"

namespace brennic::test {
namespace {

class Players : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        ogg("-r 48000 -c 1", "synth 0.8 sine 300", "m/a0.ogg");
        ogg("-r 48000 -c 1", "synth 0.8 sine 450", "m/a1.ogg");
        ogg("-r 48000 -c 1", "synth 0.8 sine 500", "m/b0.ogg");
        ogg("-r 48000 -c 1", "synth 0.8 sine 600", "m/b1.ogg");
        ogg("-r 48000 -c 1", "synth 0.5 pluck E3", "m/intro.ogg");
        player = shared->AddComponent<MultiLayerMusicPlayer>(shared->create_entity());
    }
    // Mixes and lets every stream's decoder answer, as a real device's pace would.
    void render(MultiLayerMusicPlayer* p, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            backend->render(4800);
            for (auto* set : {&p->current, &p->fading})
                for (auto& l : set->layers)
                    for (int k = 0; l.stream && k < 5000 && l.stream->busy(); ++k)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        backend->take_output();
    }
    float volume(const MultiLayerMusicPlayer::Layer& l) { return backend->voice_volume(l.stream->voice); }
    MultiLayerMusicPlayer* player = nullptr;
    const std::vector<std::vector<std::string>> song_a{{"m/a0.ogg"}, {"m/a1.ogg"}};
    const std::vector<std::vector<std::string>> song_b{{"m/b0.ogg"}, {"m/b1.ogg"}};
};

TEST_F(Players, LayersStartTogetherAndTheFirstSongIsAtFullVolume) {
    ASSERT_TRUE(player->SetLayers(song_a, 0, {}));
    ASSERT_EQ(player->current.layers.size(), 2u);
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 1.0f);
    EXPECT_FLOAT_EQ(volume(player->current.layers[1]), 0.0f);
    EXPECT_TRUE(backend->voice_running(player->current.layers[1].stream->voice));
    render(player, 2.0);
    EXPECT_EQ(player->current.layers[0].stream->samples_played(), player->current.layers[1].stream->samples_played());
    EXPECT_EQ(player->current.layers[0].stream->samples_played(), 96000u);
}

TEST_F(Players, ANewSongCrossFadesAndTheOldOneGoesAtSilence) {
    player->speed = 1.0;
    player->SetLayers(song_a, 0, {});
    ASSERT_TRUE(player->SetLayers(song_b, 0, {}));
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 0.0f) << "later songs fade in";
    director->unlocked_update(0.5);
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 0.5f);
    EXPECT_FLOAT_EQ(volume(player->fading.layers[0]), 0.5f);
    director->unlocked_update(0.5);
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 1.0f);
    EXPECT_TRUE(player->fading.layers.empty()) << "stopped and destroyed at silence";
}

TEST_F(Players, TheSameSongChangesNothingAndAFadingSongComesBackUnrestarted) {
    player->SetLayers(song_a, 0, {});
    SoundStream* a = player->current.layers[0].stream.get();
    EXPECT_FALSE(player->SetLayers(song_a, 0, {}));
    EXPECT_EQ(player->current.layers[0].stream.get(), a);
    player->SetLayers(song_b, 0, {});
    director->unlocked_update(0.2);
    EXPECT_FALSE(player->SetLayers(song_a, 0, {}));
    EXPECT_EQ(player->current.layers[0].stream.get(), a) << "the same stream, not a new one";
    EXPECT_EQ(player->current.master_target, 1.0);
    EXPECT_EQ(player->fading.master_target, 0.0);
}

TEST_F(Players, SelectingALayerCrossFadesAtTheFadeSpeed) {
    player->speed = 2.0;
    player->SetLayers(song_a, 0, {});
    player->SelectLayer(1);
    director->unlocked_update(0.25);
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 0.5f);
    EXPECT_FLOAT_EQ(volume(player->current.layers[1]), 0.5f);
    director->unlocked_update(0.25);
    EXPECT_FLOAT_EQ(volume(player->current.layers[0]), 0.0f);
    EXPECT_FLOAT_EQ(volume(player->current.layers[1]), 1.0f);
    player->SelectLayer(7);
    director->unlocked_update(1.0);
    EXPECT_FLOAT_EQ(volume(player->current.layers[1]), 0.0f) << "an index outside the layers silences all";
}

TEST_F(Players, SongPositionCountsFromTheChunkThatPlaysAndWrapsWithTheLoop) {
    player->SetLayers({{"m/intro.ogg", "m/a0.ogg"}}, 0, {{SongChunk::Next, SongChunk::Loop}});
    EXPECT_EQ(player->GetChunkLengths(), (std::vector<uint64_t>{24000, 38400}));
    render(player, 1.0);
    EXPECT_DOUBLE_EQ(player->GetSongPosition(0.0), 0.5);
    EXPECT_DOUBLE_EQ(player->GetPositionSeconds(), 1.0);
    render(player, 0.5);
    EXPECT_DOUBLE_EQ(player->GetSongPosition(0.0), 9600 / 48000.0);
    EXPECT_DOUBLE_EQ(player->GetSongPosition(0.1), 14400 / 48000.0);
}

TEST_F(Players, SimplePlayerIgnoresThePairItPlaysAndBringsBackAFadingPair) {
    auto* simple = shared->AddComponent<SimpleMusicPlayer>(shared->create_entity());
    simple->bus = engine->ambience_main;
    simple->Play("none", "m/a0.ogg", 0.5);
    ASSERT_TRUE(simple->slot_a.stream);
    EXPECT_EQ(backend->voice_output(simple->slot_a.stream->voice), engine->ambience_main->voice);
    simple->Play("none", "m/a0.ogg", 9.0);
    EXPECT_EQ(simple->speed, 0.5) << "not even the speed changes";
    SoundStream* first = simple->slot_a.stream.get();
    step(30);
    EXPECT_NEAR(simple->slot_a.volume, 0.25, 1e-9);
    simple->Play("none", "m/b0.ogg", 0.5);
    EXPECT_EQ(simple->slot_b.stream.get(), first);
    simple->Play("none", "m/a0.ogg", 0.5);
    EXPECT_EQ(simple->slot_a.stream.get(), first) << "came back without a restart";
    EXPECT_TRUE(simple->slot_a.fading_in);
    EXPECT_TRUE(simple->slot_b.clear_at_zero);
    step(120);
    EXPECT_FALSE(simple->slot_b.stream) << "the other pair was cleared at silence";
}

}  // namespace
}  // namespace brennic::test
