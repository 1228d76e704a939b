// What is seen and heard of a swallowed character: a cat swallowed in mount mode is drawn on its
// swallower in its own looks and colours until it is let out; anything else swallowed is heard
// through a channel on its swallower that lets only the low end through, also the sounds of
// sources it gains while inside, and once it is let out it sounds as before.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/cats/CatData.h"
#include "game/view/cats/CatParts.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/ruk/RukObject.h"

namespace brennic::test {
namespace {

using battlefield::TacticsGrid;
using battlefield::TacticsObject;
using characters::Character;
using passives::apply_status;

// Fixture that puts characters without pictures on a battle grid and gives them one playable
// sound. Its two helpers divide the work: add makes a character at the listener's place, and
// heard_on plays a sound from a source and reports the bus it was headed for. A test compares that
// bus before, during and after the swallowing.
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
        // The wav and the set naming it are written above, before this load asks for them, and
        // finish_loads completes the loading before a test plays Squeak.
        core->LoadSoundEffectSet("fx_sfx.ruk", true, false);
        engine->finish_loads();
        add_listener();
        characters::set_character_view(*director, &view);
        scene->AddComponent<TacticsGrid>(scene->create_entity())->resize(8, 8);
    }
    void TearDown() override {
        // The director was given the address of the view member, so that pointer is withdrawn
        // before the base class takes the rest of the scene down.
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
        // This really plays a sound, so each call adds to the source's list and the newest entry
        // at the back is the one to read. A source with no sounds gives null.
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
    // Taken before the swallowing, as the bus the mouse must return to at the end of the test.
    AudioBus* plain = heard_on(voice);
    ASSERT_NE(plain, nullptr);
    // The data has no mount_mode, which selects the muffled kind of swallowing; the mounted kind
    // below must make no channel at all.
    const RukObject data = RukObject::load_from_text("v { }").child("v");
    ASSERT_NE(apply_status("Consumed", mouse, 1, &data, eater, nullptr, false, true), nullptr);

    auto* belly = eater->entity->GetComponent<AudioFilterChannel>();
    ASSERT_NE(belly, nullptr) << "the swallower carries the channel";
    ASSERT_NE(belly->bus, nullptr);
    ASSERT_NE(belly->bus->voice, nullptr);
    const FilterParams filter = backend->voice_filter(belly->bus->voice);
    EXPECT_EQ(filter.type, 0) << "low-pass";
    // The filter's frequency is a coefficient and not a value in hertz: 2 sin(pi * cutoff / sample
    // rate). For 500 Hz at 48000 samples a second that is about 0.0654.
    EXPECT_NEAR(filter.frequency, 2.0 * std::sin(std::numbers::pi * 500.0 / 48000.0), 1e-6) << "at 500 Hz";
    EXPECT_FLOAT_EQ(filter.one_over_q, 1.5f);
    EXPECT_FLOAT_EQ(filter.wet, 1.0f);
    EXPECT_EQ(heard_on(voice), belly->bus) << "its sounds go through the swallower";
    AudioSource* later = scene->AddComponent<AudioSource>(mouse->entity);
    EXPECT_EQ(heard_on(later), belly->bus) << "so do those of a source it gains inside";

    // The status has a component on the swallower as well as its effect on the mouse. The list may
    // hold null entries and components already destroyed, so both are skipped in the search.
    // Removing this half alone must let the mouse out and take its RouteAudio away.
    passives::Consuming* half = nullptr;
    for (Component* c : eater->entity->components)
        if (c && c->has_type(passives::Consuming::kTypeId) && !c->destroyed) half = static_cast<passives::Consuming*>(c);
    ASSERT_NE(half, nullptr);
    half->Remove();
    step(2);
    EXPECT_EQ(mouse->entity->GetComponent<RouteAudio>(), nullptr);
    EXPECT_EQ(heard_on(voice), plain) << "out again, it is heard as before";
}

// The timeline is static because the clips keep using its address after this function returns; all
// of them share the one timeline. Its two frames are empty, enough for a character to count as
// having a picture without loading any art.
swf::MovieClip* still_clip() {
    static swf::Timeline timeline = [] {
        swf::Timeline t;
        t.frames.resize(2);
        return t;
    }();
    return new swf::MovieClip(&timeline);
}

// A drawn character with a picture of its own and a size.
Character* drawn(Scene* scene, const std::string& name, double size) {
    Entity* e = scene->create_entity();
    auto* c = scene->AddComponent<Character>(e);
    c->name = name;
    c->renderer = scene->AddComponent<RendererIso>(e);
    c->renderer->set_display_object(still_clip());
    c->transform = scene->AddComponent<Transform>(e);
    // The size goes on both axes, and a negative one mirrors the character.
    c->transform->scale = {size, size};
    c->health = c->max_health = 10;
    return c;
}

// Finds the first live CatParts on the holder other than the one given. A swallower that is itself
// a cat has its own, which would otherwise be returned in place of the swallowed cat's drawing;
// for a creature the argument is null and excludes nothing.
cats::CatParts* drawing_on(Character* holder, const Component* besides) {
    for (Component* c : holder->entity->components)
        if (c && c != besides && !c->destroyed && c->has_type(cats::CatParts::kTypeId)) return static_cast<cats::CatParts*>(c);
    return nullptr;
}

TEST(SwallowedCat, AMountedCatIsDrawnOnItsSwallowerInItsOwnLooksUntilLetOut) {
    for (const bool holder_is_cat : {false, true}) {
        SCOPED_TRACE(holder_is_cat ? "a swallower with cat art of its own" : "a creature");
        // The view outlives the director that asks it.
        characters::AnimatorCharacterView view;
        Director director;
        characters::set_character_view(director, &view);
        Scene* scene = director.CreateScene("Battle");
        cats::CatData meal;
        Character* eater = drawn(scene, "Eater", 2.0);
        Character* cat = drawn(scene, "Cat", -1.0);
        if (holder_is_cat) eater->cat_parts = scene->AddComponent<cats::CatParts>(eater->entity, nullptr, std::string(), false);
        cat->cat = &meal;
        cat->cat_parts = scene->AddComponent<cats::CatParts>(cat->entity, nullptr, std::string(), false);
        cat->cat_parts->part_settings = {{"tail", 4}};
        // The fading and the colour are set in two different places, the renderer's alpha and the
        // display object's colour transform. The drawing on the swallower has to bring both
        // together in its one tint.
        cat->renderer->alpha = 0.5;
        cat->renderer->display->color_transform.mult[0] = 0.25f;
        const RukObject data = RukObject::load_from_text("v { mount_mode true }").child("v");
        ASSERT_NE(apply_status("Consumed", cat, 1, &data, eater, nullptr, false, true), nullptr);

        cats::CatParts* shown = drawing_on(eater, eater->cat_parts);
        ASSERT_NE(shown, nullptr) << "the swallower draws the cat";
        EXPECT_EQ(shown->cat, &meal);
        EXPECT_EQ(shown->source.get(), cat->cat_parts);
        EXPECT_EQ(shown->part_settings, cat->cat_parts->part_settings);
        EXPECT_EQ(shown->name, holder_is_cat ? "other_" : "") << "its own art keeps its placeholders";
        // The cat's scale is -1 and the swallower's is 2, so the ratio is 1 / 2 = 0.5: the cat's
        // mirroring must not carry over as a negative size.
        EXPECT_DOUBLE_EQ(shown->size_scale, 0.5) << "as big against the swallower as the cat was";
        EXPECT_TRUE(shown->tint_enabled);
        EXPECT_FLOAT_EQ(shown->tint.mult[0], 0.25f) << "in the cat's colours";
        EXPECT_FLOAT_EQ(shown->tint.mult[3], 0.5f) << "faded as its picture was";
        EXPECT_EQ(eater->entity->GetComponent<AudioFilterChannel>(), nullptr) << "a mounted cat is not muffled";

        // Both looks change after the swallowing, and a single update must bring them across, so a
        // copy taken once at the start would fail here.
        cat->renderer->alpha = 1.0;
        cat->cat_parts->part_settings = {{"tail", 2}};
        director.update();
        EXPECT_FLOAT_EQ(shown->tint.mult[3], 1.0f) << "it keeps following the cat's looks";
        EXPECT_EQ(shown->part_settings, cat->cat_parts->part_settings);

        passives::drop_consumed(eater);
        // No update runs between the call and this check, so the drawing must be marked destroyed
        // within drop_consumed itself.
        EXPECT_TRUE(shown->destroyed) << "let out, it is no longer drawn on the swallower";
        if (holder_is_cat) { EXPECT_FALSE(eater->cat_parts->destroyed); }
        characters::set_character_view(director, nullptr);
        // Destroyed by hand while meal still exists: it is declared after the director, so it
        // would go first at the end of the scope, with the cat still pointing to it.
        director.destroy_all();
    }
}

// The meal flies in at the pace that brings it into the swallower's mouth as the swallower's "ani"
// clip reaches its "suckfinish" frame: 60 frames a second over the frames still to play. A
// frame already passed, or art without it, leaves the flight its own pace.
TEST(SwallowedCat, TheMealArrivesAsTheSwallowersAnimationReachesItsClosingFrame) {
    static swf::Timeline mouth = [] {
        swf::Timeline t;
        t.frames.resize(30);
        // The timeline is built by hand, so the label is entered in both directions, from name to
        // frame and from frame to name.
        t.frame_of_label["suckfinish"] = 20;
        t.label_of_frame[20] = "suckfinish";
        return t;
    }();
    static swf::Timeline plain = [] {
        swf::Timeline t;
        t.frames.resize(30);
        return t;
    }();
    struct Case {
        const char* what;
        bool labelled;
        int32_t at;
        double rate;
    };
    // From frame 5 to the label at 20 there are 15 frames, a quarter of a second at 60 a second,
    // so the flight runs at 60 / 15 = 4. From frame 25 the distance would be -5, and the rate
    // stays 1.
    const Case cases[] = {
        {"fifteen frames to go", true, 5, 4.0},
        {"the frame already passed", true, 25, 1.0},
        {"no such frame", false, 5, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        characters::AnimatorCharacterView view;
        Director director;
        characters::set_character_view(director, &view);
        Scene* scene = director.CreateScene("Battle");
        Character* eater = drawn(scene, "Eater", 1.0);
        Character* mouse = drawn(scene, "Mouse", 1.0);
        auto* root = static_cast<swf::MovieClip*>(eater->renderer->display);
        auto* ani = new swf::MovieClip(k.labelled ? &mouth : &plain);
        // The clip is looked for by this name beneath the swallower's root, so it must be a child
        // of the clip the Animator targets and not that clip itself.
        ani->name = "ani";
        root->addChild(ani, true);
        ani->current_frame = k.at;
        scene->AddComponent<Animator>(eater->entity)->set_target(root);
        // The flight is queued on the meal and not on the swallower, so the mouse needs a queue
        // before the status is applied. The rate is read straight afterwards, with no update
        // between, since it is settled as the status is put on.
        mouse->combat_animation_queue = scene->AddComponent<characters::CombatAnimationQueue>(mouse->entity);
        const RukObject data = RukObject::load_from_text("v { }").child("v");
        ASSERT_NE(apply_status("Consumed", mouse, 1, &data, eater, nullptr, false, true), nullptr);
        ASSERT_FALSE(mouse->combat_animation_queue->steps.empty());
        EXPECT_DOUBLE_EQ(mouse->combat_animation_queue->steps.front().rate, k.rate);
        characters::set_character_view(director, nullptr);
        director.destroy_all();
    }
}

}  // namespace
}  // namespace brennic::test
