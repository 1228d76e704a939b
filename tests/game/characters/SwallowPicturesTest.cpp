// What is heard of a swallowed character: from the moment it is swallowed its sounds play through
// a channel on its swallower that lets only the low end through, also sounds of sources it gains
// while inside, and once it is let out they play as before.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/ruk/RukObject.h"

namespace brennic::test {
namespace {

using battlefield::TacticsGrid;
using battlefield::TacticsObject;
using characters::Character;

class SwallowSounds : public AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        write_constant("audio/fx/squeak.wav", 48000, 8192);
        write("audio/fx_sfx.ruk", R"(
SetName: FxSFX
Folder: fx
Channels: { main: {} }
SoundEffectGroups: { Squeak: { files: [squeak.wav], delay_frames: 0 } }
)");
        core->LoadSoundEffectSet("fx_sfx.ruk", true, false);
        engine->finish_loads();
        add_listener();
        characters::set_character_view(*director, &view);
        scene->AddComponent<TacticsGrid>(scene->create_entity())->resize(8, 8);
    }
    void TearDown() override {
        characters::set_character_view(*director, nullptr);
        AudioScene::TearDown();
    }
    Character* add(const std::string& name, iVec2D cell, int16_t faction) {
        // Every sound is heard beside the listener: what matters here is only the way it takes.
        Entity* e = at({});
        auto* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->faction = c->native_faction = c->base_faction = faction;
        c->combat_animation_queue = scene->AddComponent<characters::CombatAnimationQueue>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        o->Move(cell, true, false);
        c->health = c->max_health = 10;
        return c;
    }
    // The bus the next sound of the source is sent to.
    AudioBus* heard_on(AudioSource* source) {
        const int id = source->PlaySoundNow("Squeak", 1, 1, false);
        EXPECT_GE(id, 0);
        return source->sounds.empty() ? nullptr : source->sounds.back()->wanted_bus;
    }

    characters::AnimatorCharacterView view;
};

TEST_F(SwallowSounds, TheSwallowedIsHeardThroughALowPassAtItsSwallowerUntilLetOut) {
    Character* eater = add("Eater", {2, 2}, 2);
    Character* mouse = add("Mouse", {4, 4}, 1);
    AudioSource* voice = scene->AddComponent<AudioSource>(mouse->entity);
    AudioBus* plain = heard_on(voice);
    ASSERT_NE(plain, nullptr);
    const RukObject data = RukObject::load_from_text("{ }");
    ASSERT_NE(apply_status("Consumed", mouse, 1, &data, eater, nullptr, false, true), nullptr);

    auto* belly = eater->entity->GetComponent<AudioFilterChannel>();
    ASSERT_NE(belly, nullptr) << "the swallower carries the channel";
    ASSERT_NE(belly->bus, nullptr);
    ASSERT_NE(belly->bus->voice, nullptr);
    const FilterParams filter = backend->voice_filter(belly->bus->voice);
    EXPECT_EQ(filter.type, 0) << "low-pass";
    EXPECT_NEAR(filter.frequency, 2.0 * std::sin(std::numbers::pi * 500.0 / 48000.0), 1e-6) << "at 500 Hz";
    EXPECT_FLOAT_EQ(filter.one_over_q, 1.5f);
    EXPECT_FLOAT_EQ(filter.wet, 1.0f);
    EXPECT_EQ(heard_on(voice), belly->bus) << "its sounds go through the swallower";
    AudioSource* later = scene->AddComponent<AudioSource>(mouse->entity);
    EXPECT_EQ(heard_on(later), belly->bus) << "so do those of a source it gains inside";

    passives::Consuming* half = nullptr;
    for (Component* c : eater->entity->components)
        if (c && c->has_type(passives::Consuming::kTypeId) && !c->destroyed) half = static_cast<passives::Consuming*>(c);
    ASSERT_NE(half, nullptr);
    half->Remove();
    step(2);
    EXPECT_EQ(mouse->entity->GetComponent<RouteAudio>(), nullptr);
    EXPECT_EQ(heard_on(voice), plain) << "out again, it is heard as before";
}

}  // namespace
}  // namespace brennic::test
