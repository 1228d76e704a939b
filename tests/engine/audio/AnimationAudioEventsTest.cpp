// Sounds keyed to animation frames: a labelled character clip whose inner "ani" frames name
// sound events, facing variants sharing their plain label's sounds, the loop that follows the
// label, unknown names, and a single clip that wraps.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/audio/AudioSceneSupport.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace brennic::test {
namespace {

using namespace swftest;
using Tags = std::vector<uint8_t>;

const char* const kSet = R"(
SetName: CatSFX
Folder: cat
Channels: { main: {} }
SoundEffectGroups: {
  Ani_cat_attack_Frame1: { files: [a1.wav], delay_frames: 0 }
  Ani_cat_attack_Frame2: { files: [a2.wav], delay_frames: 0 }
  Ani_cat_attackF_Frame2: { files: [f2.wav], delay_frames: 0 }
  Ani_cat_attack_Loop: { files: [loop.wav] }
  Ani_cat_idle_Loop: { files: [idle.wav] }
  Ani_blink_Frame1: { files: [a1.wav], delay_frames: 0 }
  Ani_blink_Frame2: { files: [a2.wav], delay_frames: 0 }
  Ani_blink_Frame10: { files: [f2.wav], delay_frames: 0 }
  Hiss_attack: { files: [a1.wav], delay_frames: 0 }
}
)";

// The character: sprite 2 with the labels idle, attackF and attack (one frame each), each showing
// its own inner animation "ani"; and sprite 30, a single clip of ten frames.
std::unique_ptr<swf::SWF> character_file() {
    const Tags empty = disptest::sprite(10, std::vector<Tags>(4));
    const Tags attack = disptest::sprite(11, std::vector<Tags>(3));
    const Tags single = disptest::sprite(30, std::vector<Tags>(10));
    std::vector<Tags> frames = {
        cat({frame_label("idle"), place2(disptest::place(1, 10, "ani"))}),
        cat({frame_label("attackF"), remove2(1), place2(disptest::place(2, 11, "ani"))}),
        cat({frame_label("attack"), remove2(2), place2(disptest::place(1, 11, "ani"))}),
    };
    return disptest::load_file(cat({empty, attack, single, disptest::sprite(2, frames)}));
}

class AnimSound : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        for (const char* f : {"a1", "a2", "f2", "loop", "idle"})
            write_constant(std::string("audio/cat/") + f + ".wav", 48000, 8192);
        write("audio/cat_sfx.ruk", kSet);
        core->LoadSoundEffectSet("cat_sfx.ruk", true, false);
        for (const char* f : {"a1", "a2", "f2", "loop", "idle"})
            engine->GetSoundData(std::string("audio/cat/") + f + ".wav")->load();
        ASSERT_TRUE(file->ok()) << file->error;
        add_listener();
        entity = at({});
        renderer = scene->AddComponent<Renderer>(entity);
    }
    void TearDown() override {
        Animator::sound_player() = nullptr;
        AudioScene::TearDown();
    }
    void show(uint16_t symbol) {
        renderer->set_display_object(disptest::instantiate(*file, symbol));
        clip()->onParentFrame();
        clip()->setPlaying(false);
    }
    swf::MovieClip* clip() const { return renderer->get_movieclip(); }
    // The outer clip holds its label while its inner clip plays `n` frames.
    void play_inner(int n) {
        for (int i = 0; i < n; ++i) clip()->advance(1.0);
    }
    // The events waiting in the core's queue, in request order; the queue is emptied.
    std::vector<std::string> requested() {
        std::vector<std::string> names;
        for (const QueuedSoundEvent& e : core->queue) names.push_back(e.name);
        core->queue.clear();
        return names;
    }
    // Paths of the looping voices the engine plays.
    std::vector<std::string> loops() const {
        std::vector<std::string> out;
        for (PlayingSound* s : engine->active)
            if (s->playing && s->loop) out.push_back(s->data->path);
        return out;
    }
    std::unique_ptr<swf::SWF> file = character_file();
    Entity* entity = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(AnimSound, InnerFramesPlayTheirEventsAndTheLabelsLoop) {
    show(2);
    clip()->gotoAndStopLabel("attack");
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", true);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->prefix, "Ani_cat_");
    ASSERT_EQ(events->hits.size(), 1u) << "hooking notes the frame shown";
    EXPECT_EQ(events->hits[0].label, "attack");
    EXPECT_EQ(events->hits[0].frame, 1);

    swf::MovieClip* inner = events->inner_clip();
    ASSERT_NE(inner, nullptr);
    play_inner(2);  // frame 3 names no event: nothing plays for it, and nothing breaks
    ASSERT_EQ(inner->current_frame, 2);
    events->late_update();
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_cat_attack_Frame1", "Ani_cat_attack_Frame2"}))
        << "two frames in one update play in order";
    EXPECT_EQ(events->loop_name, "Ani_cat_attack_Loop");
    EXPECT_NE(events->loop_sound, -1);
    EXPECT_EQ(loops(), (std::vector<std::string>{"audio/cat/loop.wav"}));

    const int32_t loop_id = events->loop_sound;
    play_inner(1);
    events->late_update();
    EXPECT_EQ(events->loop_sound, loop_id) << "the same loop is not restarted";
    events->late_update();
    EXPECT_EQ(events->loop_sound, loop_id) << "an update without frames keeps the loop";
    EXPECT_EQ(loops().size(), 1u);
}

TEST_F(AnimSound, AFacingLabelAlsoSoundsAsItsPlainLabel) {
    show(2);
    clip()->gotoAndStopLabel("attackF");
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", true);
    play_inner(1);
    events->late_update();
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_cat_attack_Frame1", "Ani_cat_attackF_Frame2",
                                                     "Ani_cat_attack_Frame2"}))
        << "the full label first, then the label without its F";
    EXPECT_EQ(events->loop_name, "Ani_cat_attack_Loop") << "attackF shares attack's loop";

    // Moving to the plain label: a new inner clip, noticed at the next update and sounded at the
    // one after; the loop name stays, so it is not restarted.
    const int32_t loop_id = events->loop_sound;
    clip()->gotoAndStopLabel("attack");
    events->late_update();
    EXPECT_TRUE(requested().empty()) << "the update notes the new inner clip's frame";
    events->late_update();
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_cat_attack_Frame1"}));
    EXPECT_EQ(events->loop_sound, loop_id);
    EXPECT_EQ(events->outer_label, "attack");
}

TEST_F(AnimSound, ANewLabelsLoopReplacesTheOldOne) {
    show(2);
    clip()->gotoAndStopLabel("attack");
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", true);
    events->late_update();
    ASSERT_EQ(loops(), (std::vector<std::string>{"audio/cat/loop.wav"}));
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_cat_attack_Frame1"}));
    clip()->gotoAndStopLabel("idle");
    events->late_update();  // notices the idle inner clip
    events->late_update();
    EXPECT_EQ(events->loop_name, "Ani_cat_idle_Loop");
    EXPECT_EQ(loops(), (std::vector<std::string>{"audio/cat/idle.wav"}));
    EXPECT_TRUE(requested().empty()) << "idle's frames name no events";
}

TEST_F(AnimSound, ASetWithoutTheseEventsPlaysNothingAndKeepsTrying) {
    show(2);
    clip()->gotoAndStopLabel("attack");
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "dog", true);
    play_inner(1);
    events->late_update();
    EXPECT_TRUE(requested().empty());
    EXPECT_EQ(events->loop_name, "");
    EXPECT_EQ(events->loop_sound, -1);
    EXPECT_TRUE(loops().empty());
    // Same name with the cat's set: the next hit tries the loop again, as nothing was stored.
    events->prefix = "Ani_cat_";
    play_inner(1);
    events->late_update();
    EXPECT_EQ(events->loop_name, "Ani_cat_attack_Loop");
    EXPECT_EQ(loops(), (std::vector<std::string>{"audio/cat/loop.wav"}));
}

TEST_F(AnimSound, WithoutAnAnimatorItLeavesUnlessForced) {
    show(2);
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", false);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->destroyed);
    EXPECT_EQ(entity->GetComponent<AnimationAudioEvents>(), nullptr);
}

TEST_F(AnimSound, NoHookRunsAfterTheComponentEnds) {
    show(2);
    clip()->gotoAndStopLabel("attack");
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", true);
    swf::MovieClip* inner = events->inner_clip();
    ASSERT_TRUE(inner->hooks && inner->enterframeHooks().count(AnimationAudioEvents::kTypeId));
    scene->destroy_component(events, true);
    EXPECT_EQ(inner->enterframeHooks().count(AnimationAudioEvents::kTypeId), 0u);
    EXPECT_EQ(clip()->enterframeHooks().count(AnimationAudioEvents::kTypeId), 0u);
    clip()->setPlaying(true);
    clip()->advance(1.0);
    EXPECT_TRUE(requested().empty());
}

// Through the director: the animator drives the clip and the audio core plays what the frames
// name, so the in-memory mixer holds the voices.
TEST_F(AnimSound, AnAnimatedCharacterSoundsThroughTheCore) {
    show(2);
    auto* animator = scene->AddComponent<Animator>(entity);
    animator->set_target(nullptr);
    animator->use_state_table(7001, true);
    animator->state_table->set_state_animation(0, "attack");
    animator->set_state(0);
    auto* events = scene->AddComponent<AnimationAudioEvents>(entity, "cat", false);
    ASSERT_FALSE(events->destroyed);
    EXPECT_EQ(events->animator, animator);
    FixedStepper(*director).step(3);
    std::vector<std::string> voices;
    for (PlayingSound* s : engine->active)
        if (s->playing) voices.push_back(s->data->path);
    EXPECT_NE(std::find(voices.begin(), voices.end(), "audio/cat/a1.wav"), voices.end());
    EXPECT_NE(std::find(voices.begin(), voices.end(), "audio/cat/a2.wav"), voices.end());
    EXPECT_EQ(loops(), (std::vector<std::string>{"audio/cat/loop.wav"}));
}

// The animator's start sounds go to the entity's source once the core is up.
TEST_F(AnimSound, AnimatorStartsPlayTheirEventThroughTheEntitysSource) {
    ASSERT_TRUE(Animator::sound_player());
    show(2);
    auto* animator = scene->AddComponent<Animator>(entity);
    animator->set_target(nullptr);
    animator->sound_prefix = "Hiss";
    ASSERT_TRUE(animator->start_animation("attack", "_DEFAULT"));
    animator->sound_prefix = "Purr";
    ASSERT_TRUE(animator->start_animation("idle", "_DEFAULT"));
    EXPECT_EQ(requested(), (std::vector<std::string>{"Hiss_attack"})) << "Purr_idle is no event and plays nothing";
    ASSERT_NE(entity->GetComponent<AudioSource>(), nullptr);
}

TEST_F(AnimSound, ASingleClipPlaysEveryPassedFrameIncludingTheWrap) {
    show(30);
    renderer->clip_name = "blink";
    auto* single = scene->AddComponent<SingleAnimationAudioEvents>(entity);
    EXPECT_EQ(single->name, "blink") << "auto takes the renderer's clip name";
    clip()->gotoAndStop(8);
    single->last_frame = 8;
    clip()->gotoAndStop(1);
    single->late_update();
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_blink_Frame10", "Ani_blink_Frame1", "Ani_blink_Frame2"}));
    single->late_update();
    EXPECT_TRUE(requested().empty()) << "a clip that stayed plays nothing";

    renderer->set_display_object(disptest::instantiate(*file, 10));  // four frames
    clip()->gotoAndStop(0);
    single->late_update();
    EXPECT_EQ(requested(), (std::vector<std::string>{"Ani_blink_Frame1"})) << "a shorter clip counts afresh";
}

}  // namespace
}  // namespace brennic::test
