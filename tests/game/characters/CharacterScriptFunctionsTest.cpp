// The functions a character's frame scripts call by name: shakes that never shorten or weaken a
// running one, render layers by name in any case, the gib mark, the champion variant's frame, an
// effect at the art's particle origin, a clip that waits for the character's projectiles and goes
// on when released, and the clips that show the final boss's shield.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/passives/bosses/FinalBossShield.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

swf::MovieClip* still_clip() {
    static swf::Timeline timeline = [] {
        swf::Timeline t;
        t.frames.resize(3);
        return t;
    }();
    return new swf::MovieClip(&timeline);
}

struct Scripted {
    Director director;
    Scene* scene = nullptr;
    Character* c = nullptr;
    RendererIso* r = nullptr;
    swf::MovieClip* clip = nullptr;
    Scripted() {
        scene = director.CreateScene("Battle");
        Entity* e = scene->create_entity();
        c = scene->AddComponent<Character>(e);
        r = scene->AddComponent<RendererIso>(e);
        clip = still_clip();
        r->set_display_object(clip);
        c->renderer = r;
        bind_character_script_functions(*c, *r);
    }
    ~Scripted() { director.destroy_all(); }
    bool call(const std::string& name, std::vector<Param> args) {
        return clip->ensureBindings().call(name, args, nullptr);
    }
};

TEST(CharacterScriptFunctions, ShakesOnlyGrowAndLayersGoByName) {
    Scripted s;
    EXPECT_TRUE(s.call("ScreenShake", {Param::from_double(1.0), Param::from_double(10.0)}));
    EXPECT_TRUE(s.call("ScreenShake", {Param::from_double(3.0), Param::from_double(2.0)}));
    ScreenShake* shake = s.c->FindSceneComponent<ScreenShake>();
    ASSERT_NE(shake, nullptr) << "the first shake adds one to the scene";
    EXPECT_DOUBLE_EQ(shake->remaining, 3.0);
    EXPECT_DOUBLE_EQ(shake->amplitude, 10.0);
    EXPECT_TRUE(s.call("ScreenShake", {Param::from_double(4.0)}));
    EXPECT_DOUBLE_EQ(shake->remaining, 4.0);
    EXPECT_DOUBLE_EQ(shake->amplitude, 10.0) << "the default strength 5 does not weaken it";

    struct Layer {
        const char* name;
        int32_t layer;
    };
    s.r->set_layer(25);
    for (const Layer& k : {Layer{"Flat", 19}, Layer{"foreground", 19}, Layer{"OVERLAY", 28}, Layer{"default", 25}}) {
        EXPECT_TRUE(s.call("SetRenderLayer", {Param(k.name)}));
        EXPECT_EQ(s.r->layer, k.layer) << k.name;
    }
    EXPECT_TRUE(s.call("gib", {}));
    EXPECT_TRUE(s.c->gibbed);
}

// The art's variant clip shows the frame before piece_alt_frame (its frames count from 0), a
// champion's the frame itself; a frame past the clip's end holds at its last.
TEST(CharacterScriptFunctions, TheChampionVariantShowsItsFrameCountedFromZero) {
    const struct Row {
        bool champion;
        int32_t piece_alt_frame, shown;
    } rows[] = {{false, 1, 0}, {true, 1, 1}, {false, 2, 1}, {true, 2, 2}, {true, 5, 2}};
    for (const Row& r : rows) {
        Scripted s;
        s.c->is_champion = r.champion;
        s.c->piece_alt_frame = r.piece_alt_frame;
        const std::unique_ptr<swf::MovieClip> variant(still_clip());
        variant->setPlaying(true);
        EXPECT_TRUE(s.call("SetChampionVariant", {Param::from_pointer(variant.get())}));
        EXPECT_EQ(variant->current_frame, r.shown) << r.champion << " " << r.piece_alt_frame;
        EXPECT_FALSE(variant->playing());
    }
}

// A named effect starts where the art's "particle_origin" stands, wherever the character stands
// on the board, on the origin effects' layer.
TEST(CharacterScriptFunctions, AnEffectAtTheParticleOriginStandsWhereTheCharacterDoes) {
    for (const Vec3D standing : {Vec3D{0.0, 0.0, 0.0}, Vec3D{3.5, 0.25, 2.5}}) {
        art_shell::EmptyClipShell shell;
        Scripted s;
        s.director.context.shell = &shell;
        s.scene->AddComponent<RenderCore>(s.scene->create_entity(), 40);
        auto* origin = still_clip();
        origin->name = "particle_origin";
        origin->matrix.tx = 40.0f;
        origin->matrix.ty = -30.0f;
        s.clip->addChild(origin, true);
        s.c->display_position = standing;
        const Vec3D offset = s.r->child_world_position("particle_origin", Vec3D{});
        ASSERT_NE(offset, Vec3D{}) << "the child stands off the art's ground point";
        EXPECT_TRUE(s.call("FullScreenEffect", {Param("Burst")}));
        RendererIso* made = nullptr;
        for (Entity* e : s.scene->entities)
            if (auto* r = e->GetComponent<RendererIso>(); r && r->clip_name == "Burst") made = r;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->layer, 32);
        EXPECT_NE(made->entity->GetComponent<AnimationDeleter>(), nullptr);
        EXPECT_DOUBLE_EQ(made->transform->position.x, standing.x + offset.x);
        EXPECT_DOUBLE_EQ(made->transform->position.y, standing.y + offset.y);
        EXPECT_DOUBLE_EQ(made->transform->position.z, standing.z + offset.z);
    }
}

TEST(CharacterScriptFunctions, AClipWaitingForItsHookGoesOnWhenReleased) {
    Scripted s;
    s.clip->setPlaying(true);
    EXPECT_TRUE(s.call("WaitForHookReturn", {Param::from_pointer(s.clip)}));
    EXPECT_FALSE(s.clip->playing());
    AnimatorCharacterLook look;
    EXPECT_TRUE(look.hook_waiting(*s.c));
    look.release_hook(*s.c);
    EXPECT_TRUE(s.clip->playing()) << "without a HookReturn label it resumes where it stopped";
    EXPECT_FALSE(look.hook_waiting(*s.c));
}

// A clip handed over by the boss's art shows the shield's state at once and after every animation
// step; a character without the shield keeps none.
TEST(CharacterScriptFunctions, TheShieldsClipsFollowItsState) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    std::unique_ptr<swf::MovieClip> state(still_clip());
    state->gotoAndStop(1);
    EXPECT_TRUE(s.call("SetDestroyerShieldState", {Param::from_pointer(state.get())}));
    EXPECT_EQ(state->current_frame, 1) << "no shield, nothing to show";

    auto* shield = s.scene->AddComponent<passives::FinalBossShieldHealth>(s.c->entity);
    EXPECT_TRUE(s.call("SetDestroyerShieldState", {Param::from_pointer(state.get())}));
    EXPECT_EQ(state->current_frame, 0);
    EXPECT_FALSE(state->playing());
    ASSERT_EQ(shield->state_clips.size(), 1u);
    shield->state_index = 2;
    s.r->unlocked_update();
    EXPECT_EQ(state->current_frame, 2);
    state.reset();
    s.r->unlocked_update();
    EXPECT_TRUE(shield->state_clips.empty()) << "a clip that went is let go";
}

// A clip of four frames labelled "Default", "Fire", "Horns" and "Tail".
swf::MovieClip* labelled_clip(bool with_fire) {
    static swf::Timeline timelines[2] = {swf::Timeline{}, swf::Timeline{}};
    swf::Timeline& t = timelines[with_fire ? 1 : 0];
    if (t.frames.empty()) {
        t.frames.resize(4);
        t.frame_count = 4;
        const char* labels[] = {"Default", "Fire", "Horns", "Tail"};
        for (int32_t i = 0; i < 4; ++i) {
            if (i == 1 && !with_fire) continue;
            t.frame_of_label[labels[i]] = i;
            t.label_of_frame[i] = labels[i];
        }
    }
    return new swf::MovieClip(&t);
}

// The clips the boss's art hands to its form rigs stop, are kept once each, and after every
// animation step stand at the spewer's frame, or at the chaos boss's active piece, else its
// passive piece, else "Default", by the labels each clip has.
TEST(CharacterScriptFunctions, TheFormRigsClipsFollowTheForm) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    std::unique_ptr<swf::MovieClip> alt(still_clip());
    alt->setPlaying(true);
    EXPECT_TRUE(s.call("SetSpewerAlt", {Param::from_pointer(alt.get())})) << "no rig: nothing kept";

    auto* spewer = s.scene->AddComponent<passives::SpewerAltGraphics>(s.c->entity);
    auto* pieces = s.scene->AddComponent<passives::ChaosBossPieces>(s.c->entity);
    EXPECT_TRUE(s.call("SetSpewerAlt", {Param::from_pointer(alt.get())}));
    EXPECT_TRUE(s.call("SetSpewerAlt", {Param::from_pointer(alt.get())}));
    EXPECT_FALSE(alt->playing());
    EXPECT_EQ(spewer->clips.size(), 1u) << "a clip is kept once";
    spewer->frame = 2;
    s.r->unlocked_update();
    EXPECT_EQ(alt->current_frame, 2);

    std::unique_ptr<swf::MovieClip> fire(labelled_clip(true)), plain(labelled_clip(false)), bare(still_clip());
    for (swf::MovieClip* clip : {fire.get(), plain.get(), bare.get()})
        EXPECT_TRUE(s.call("SetChaosBossAlt", {Param::from_pointer(clip)}));
    pieces->active_label = "Fire";
    pieces->passive_label = "Tail";
    s.r->unlocked_update();
    EXPECT_EQ(fire->current_frame, 1) << "the active piece";
    EXPECT_EQ(plain->current_frame, 3) << "the passive piece where the active one is missing";
    pieces->passive_label = "XXX";
    s.r->unlocked_update();
    EXPECT_EQ(plain->current_frame, 0) << "Default without either";
    fire.reset();
    s.r->unlocked_update();
    EXPECT_EQ(pieces->clips.size(), 2u) << "a clip that went is let go";
}

// The TV robot's art hands over its screens: each stops, and after every drawn frame stands at the
// frame the data gives the robot's current form (counted from 1, the clip's last at most), or at
// its first for a form the data does not name.
TEST(CharacterScriptFunctions, TheTVBotsScreensShowTheFrameOfItsForm) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    auto* forms = s.scene->AddComponent<passives::FormChanger>(s.c->entity);
    forms->owner = s.c;
    static const RukObject shapes = RukObject::load_from_text("v { initial_form Calm Calm { } Angry { } Asleep { } }").child("v");
    forms->data = &shapes;
    auto* tv = s.scene->AddComponent<passives::TVBotScreen>(s.c->entity);
    tv->owner = s.c;
    static const RukObject data = RukObject::load_from_text("v { Calm 2 Angry 9 }").child("v");
    tv->data = &data;
    s.scene->start_pending();
    std::unique_ptr<swf::MovieClip> screen(labelled_clip(true));
    screen->setPlaying(true);
    EXPECT_TRUE(s.call("SetQuilTVText", {Param::from_pointer(screen.get())}));
    EXPECT_FALSE(screen->playing());
    struct Step {
        const char* form;
        int32_t frame;
    };
    for (const Step& k : {Step{"Calm", 1}, Step{"Angry", 3}, Step{"Asleep", 0}}) {
        forms->current_form = k.form;
        s.scene->run_render_phases();
        s.r->unlocked_update();
        EXPECT_EQ(screen->current_frame, k.frame) << k.form;
        EXPECT_FALSE(screen->playing());
    }
    screen.reset();
    s.r->unlocked_update();
    EXPECT_TRUE(tv->clips.empty()) << "a screen that went is let go";
}

// The beast's art hands over its eye stalks by number: with 5 stacks and an aux counter of 2 the
// last two are shut; a stalk no longer in the art is let go, and a number below 0 is ignored.
TEST(CharacterScriptFunctions, TheEyeStalksShutFromTheLastAsTheCounterFalls) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    auto* eyes = s.scene->AddComponent<passives::AlienBeastEyeStalks>(s.c->entity);
    eyes->stacks = 5;
    eyes->owner = s.c;
    s.c->ability_state.aux_counter = 2;
    std::vector<std::unique_ptr<swf::MovieClip>> stalks;
    for (int32_t i = 0; i < 5; ++i) {
        stalks.emplace_back(still_clip());
        stalks.back()->parent = s.clip;
        stalks.back()->instance_id = 100 + i;
    }
    s.scene->start_pending();
    s.scene->run_fixed_phases();
    for (int32_t i : {4, 0, 3, 1, 2}) EXPECT_TRUE(s.call("SetEyeState", {Param::from_pointer(stalks[i].get()), Param::from_double(i)}));
    EXPECT_TRUE(s.call("SetEyeState", {Param::from_pointer(stalks[0].get()), Param::from_double(-1)}));
    ASSERT_EQ(eyes->stalks.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(stalks[i]->current_frame, i >= 3 ? 1 : 0) << i;
    s.c->ability_state.aux_counter = 4;
    s.scene->run_fixed_phases();
    s.r->unlocked_update();
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(stalks[i]->current_frame, i >= 1 ? 1 : 0) << i;
    stalks[2].reset();
    s.r->unlocked_update();
    EXPECT_EQ(eyes->stalks[2].id, -1) << "a stalk that went is let go";
}

// The final boss's art hands over its eyes: after each drawn frame the child "pupil" of each eye
// stands where the look toward the followed point falls on the picture plane, taken back into the
// eye's own space (an eye drawn twice as large moves its pupil half as far in its own units), and
// back at the centre when the eyes look straight ahead; an eye without a pupil is passed over.
TEST(CharacterScriptFunctions, ThePupilsLookTowardThePointTheEyesFollow) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    s.c->display_position = {0.0, 0.0, 0.0};
    std::unique_ptr<swf::MovieClip> small(still_clip()), large(still_clip()), blind(still_clip());
    std::unique_ptr<swf::MovieClip> small_pupil(still_clip()), large_pupil(still_clip());
    small_pupil->name = large_pupil->name = "pupil";
    small->addChild(small_pupil.get(), false);
    large->addChild(large_pupil.get(), false);
    large->matrix.a = large->matrix.d = 2.0f;
    EXPECT_TRUE(s.call("RegisterPupil", {Param::from_pointer(small.get())})) << "no rig: nothing kept";

    auto* eyes = s.scene->AddComponent<passives::FinalBossPupils>(s.c->entity);
    for (swf::MovieClip* eye : {small.get(), large.get(), blind.get()})
        EXPECT_TRUE(s.call("RegisterPupil", {Param::from_pointer(eye)}));
    ASSERT_EQ(eyes->clips.size(), 3u);
    eyes->radius = 1.0;
    eyes->virtual_head_position = {5.0, 2.0, 5.0};
    // Straight down-right on the picture plane from the head.
    eyes->tracked_point = {6.0, 2.0, 4.0};
    s.r->unlocked_update();
    const Matrix4 placed = s.r->iso_matrix();
    const double along = 4.0 / std::sqrt(10.0) / placed.m[0];
    EXPECT_NEAR(small_pupil->matrix.tx, along, 1e-4);
    EXPECT_NEAR(small_pupil->matrix.ty, 0.0, 1e-4);
    EXPECT_NEAR(large_pupil->matrix.tx, along / 2.0, 1e-4);
    eyes->center_factor = 1.0;
    s.r->unlocked_update();
    EXPECT_NEAR(small_pupil->matrix.tx, 0.0, 1e-6) << "straight ahead";
    small->removeChildAt(0);
    large->removeChildAt(0);
}

// The demon's art hands over a clip for each glyph by its class name: it stops at once at frame 1
// when the boss has that glyph, else at 0, and follows the glyphs that come and go from the next
// frame on; a clip is kept once, and one that went is let go.
TEST(CharacterScriptFunctions, TheGlyphClipsShowWhichGlyphsTheBossHas) {
    Scripted s;
    s.c->combat_animation_queue = s.scene->AddComponent<CombatAnimationQueue>(s.c->entity);
    bind_character_picture(*s.c, *s.r);
    auto* frames = s.scene->AddComponent<passives::DemonicGlyphFrames>(s.c->entity);
    frames->owner = s.c;
    auto* fire = s.scene->AddComponent<passives::DemonicGlyph_Fire>(s.c->entity);
    fire->owner = s.c;
    s.scene->start_pending();
    s.scene->run_fixed_phases();
    std::unique_ptr<swf::MovieClip> fire_clip(still_clip()), bite_clip(still_clip());
    fire_clip->setPlaying(true);
    EXPECT_TRUE(s.call("SetGlyphFrameAlt", {Param::from_pointer(fire_clip.get()), Param("DemonicGlyph_Fire")}));
    EXPECT_TRUE(s.call("SetGlyphFrameAlt", {Param::from_pointer(bite_clip.get()), Param("DemonicGlyph_Bite")}));
    EXPECT_TRUE(s.call("SetGlyphFrameAlt", {Param::from_pointer(fire_clip.get()), Param("DemonicGlyph_Bite")}));
    EXPECT_EQ(fire_clip->current_frame, 1) << "at once";
    EXPECT_FALSE(fire_clip->playing());
    EXPECT_EQ(bite_clip->current_frame, 0);
    ASSERT_EQ(frames->glyph_clips.size(), 2u) << "a clip is kept once, with its first name";

    auto* bite = s.scene->AddComponent<passives::DemonicGlyph_Bite>(s.c->entity);
    bite->owner = s.c;
    fire->Remove();
    s.scene->start_pending();
    s.scene->run_fixed_phases();
    s.r->unlocked_update();
    EXPECT_EQ(fire_clip->current_frame, 0) << "the fire glyph is gone";
    EXPECT_EQ(bite_clip->current_frame, 1) << "the bite glyph came";
    bite_clip.reset();
    s.scene->run_fixed_phases();
    EXPECT_EQ(frames->glyph_clips.size(), 1u) << "a clip that went is let go";
}

// The puffer P at (4, 4) on the ability board, drawn by a clip whose frame script calls
// "buttpoof": its neighbours are poisoned and pushed away from it, along the line from its cell
// (diagonally for a diagonal one); a neighbour that covers two of the cells around it is poisoned
// once.
TEST(CharacterScriptFunctions, ThePuffersArtPoisonsAndPushesEveryNeighbourAway) {
    bound_test::BoundBattle b;
    Character* p = b.cat("P", {4, 4}, 2);
    Character* side = b.cat("Side", {5, 4}, 1);
    Character* corner = b.cat("Corner", {3, 3}, 1);
    Character* big = b.add_character("Big", {3, 5}, 1, "2x2");
    Character* far = b.cat("Far", {8, 8}, 1);
    auto* r = b.scene->AddComponent<RendererIso>(p->entity);
    swf::MovieClip* clip = still_clip();
    r->set_display_object(clip);
    p->renderer = r;
    bind_character_script_functions(*p, *r);
    ASSERT_NE(b.attach("BumblefootButtFart", p), nullptr);
    b.frame();
    const auto puff = [&] {
        std::vector<Param> none;
        return clip->ensureBindings().call("buttpoof", none, nullptr);
    };
    EXPECT_TRUE(puff());
    EXPECT_EQ(side->grid_object->knockback, (iVec2D{1, 0}));
    EXPECT_EQ(corner->grid_object->knockback, (iVec2D{-1, -1})) << "pushed diagonally";
    EXPECT_EQ(far->grid_object->knockback, (iVec2D{0, 0}));
    for (Character* c : {side, corner, big}) EXPECT_EQ(c->status_stacks("Poison"), 1) << c->name;
    EXPECT_EQ(far->status_stacks("Poison"), 0);
    EXPECT_EQ(p->status_stacks("Poison"), 0) << "not itself";
}

// The swallower's art opens its mouth ("drop_consume"): every character it holds comes out onto
// the board; a character that holds nobody is unchanged by the call.
TEST(CharacterScriptFunctions, TheSwallowersArtLetsGoOfEveryoneItHolds) {
    bound_test::BoundBattle b;
    Character* eater = b.cat("Eater", {4, 4}, 2);
    Character* first = b.cat("First", {1, 1}, 1);
    Character* second = b.cat("Second", {8, 8}, 1);
    auto* r = b.scene->AddComponent<RendererIso>(eater->entity);
    swf::MovieClip* clip = still_clip();
    r->set_display_object(clip);
    eater->renderer = r;
    bind_character_script_functions(*eater, *r);
    const auto drop = [&] {
        std::vector<Param> none;
        return clip->ensureBindings().call("drop_consume", none, nullptr);
    };
    EXPECT_TRUE(drop()) << "nothing held: nothing happens";
    ASSERT_NE(b.apply("Consumed", first, 1, "", eater), nullptr);
    ASSERT_NE(b.apply("Consumed", second, 1, "", eater), nullptr);
    b.settle();
    ASSERT_EQ(passives::swallowed_characters(eater).size(), 2u);
    EXPECT_TRUE(drop());
    EXPECT_TRUE(passives::swallowed_characters(eater).empty());
    for (Character* c : {first, second}) {
        EXPECT_FALSE(c->HasStatus("Consumed")) << c->name;
        EXPECT_NE(c->grid_object->cell, battlefield::kOffMapCell) << c->name << " is spat out";
    }
}

}  // namespace
}  // namespace brennic
