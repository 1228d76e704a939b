// The battle's view plays a sound the rules ask for on the asking component, with the volume,
// pitch and extra delay the rules give it.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/view/battlefield/CombatEffectArt.h"

namespace brennic::test {
namespace {

// Queues one sound through each of the view's two play calls and compares the event left in the
// audio core's queue with the values passed in. The fixture first writes a wave file and a sound
// set naming it, then loads the set.
class CombatEffectSound : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        write_constant("audio/fx/swish.wav", 48000, 8192);
        // The group's own delay_frames is 0, so the 0.25 expected later can only come from the
        // call.
        write("audio/fx_sfx.ruk", R"(
SetName: FxSFX
Folder: fx
Channels: { main: {} }
SoundEffectGroups: { Swish: { files: [swish.wav], delay_frames: 0 } }
)");
        core->LoadSoundEffectSet("fx_sfx.ruk", true, false);
        add_listener();
    }
};

TEST_F(CombatEffectSound, AScaledSoundKeepsItsVolumePitchAndDelay) {
    struct Case {
        bool scaled;
        double volume, pitch, delay;
    };
    // The scaled row's three values differ from each other and from the plain row's, so a swapped
    // or dropped argument fails.
    const Case cases[] = {{true, 0.5, 1.5, 0.25}, {false, 1.0, 1.0, 0.0}};
    battlefield::CombatEffectPresentation view;
    Entity* e = at({});
    Component* caster = scene->AddComponent<AudioSource>(e);
    for (const Case& k : cases) {
        // Both rows share one core: an event left from the first would make the second row's size
        // 2 and put the old event in front.
        core->queue.clear();
        if (k.scaled)
            view.play_scaled_sound_event("Swish", caster, k.volume, k.pitch, k.delay);
        else
            view.play_sound_event("Swish", caster);
        // Ends the test on an empty queue, before front() is read.
        ASSERT_EQ(core->queue.size(), 1u);
        const QueuedSoundEvent& played = core->queue.front();
        EXPECT_EQ(played.name, "Swish");
        EXPECT_DOUBLE_EQ(played.volume, k.volume);
        EXPECT_DOUBLE_EQ(played.pitch, k.pitch);
        EXPECT_DOUBLE_EQ(played.delay, k.delay);
    }
}

}  // namespace
}  // namespace brennic::test
