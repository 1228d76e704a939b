// Critters and debris without their art: flight, scurrying and drifting on a small board, the
// vector helpers they steer by, and the random stream they draw from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/CombatObjectNames.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatObjects.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlefield/Critters.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace critters_test {

using namespace brennic;
using test::BattleField;

constexpr double kStep = 1.0 / 60.0;

TEST(CritterMath, FastAtanStaysWithinSixTenthsOfADegree) {
    // The sweep stops short of 180 degrees on both sides, where the angle jumps from 180 to -180
    // and a tiny error would read as one of 360.
    for (double a = -179.0; a <= 179.0; a += 7.0) {
        const double x = std::cos(a * M_PI / 180.0), y = std::sin(a * M_PI / 180.0);
        EXPECT_NEAR(fast_atan2_degrees(3 * x, 3 * y), a, 0.6) << a;
    }
}

TEST(CritterMath, SteeringTurnsAndResizesByTheFraction) {
    const Vec3D x{2, 0, 0}, z{0, 0, 4};
    // Direction and length are blended separately: halfway from length 2 along x to length 4 along
    // z gives 45 degrees and length 3. Blending the components alone would give (1, 0, 2), which
    // is 63 degrees and about 2.24 long.
    const Vec3D half = steer_toward(x, z, 0.5);
    EXPECT_NEAR(std::atan2(half.z, half.x) * 180.0 / M_PI, 45.0, 1e-9);
    EXPECT_NEAR(std::sqrt(dot(half, half)), 3.0, 1e-9);
    const Vec3D all = steer_toward(x, z, 1.0);
    EXPECT_NEAR(all.z, 4.0, 1e-9);
    EXPECT_NEAR(all.x, 0.0, 1e-9);
    // The arguments are input low and high, output low and high, then the value. An input range of
    // no width, 2 to 2, gives the low output 3 instead of dividing by zero; 1 in 0 to 4 becomes 2
    // in 0 to 8, and 9 is held at 8.
    EXPECT_EQ(remap_clamped(2, 2, 3, 7, 5), 3.0);
    EXPECT_EQ(remap_clamped(0, 4, 0, 8, 1), 2.0);
    EXPECT_EQ(remap_clamped(0, 4, 0, 8, 9), 8.0);
    Vec3D zero{0, 0, 0};
    EXPECT_EQ(vec3_normalise(zero), 0.0);
    EXPECT_EQ(zero, (Vec3D{0, 0, 0}));
}

TEST(FlyingCritters, OneBelowAQuarterUnitHeadsUpAtOnce) {
    Random random;
    random_seed(random, 3);
    for (const FlyingCritterKind* kind : {&Firefly::kKind, &Fly::kKind, &Butterfly::kKind}) {
        for (int i = 0; i < 20; ++i) {
            FlyingCritterState s;
            s.position = {5, 0.2, 5};
            // With 100 seconds on the timer no new course is due by time alone; the height of 0.2
            // has to bring it on, and the timer must then be drawn anew, above 0 and at most t0 +
            // t1.
            s.timer = 100.0;
            step_flying_critter(s, *kind, kStep, random);
            EXPECT_GE(s.target_velocity.y, 0.0) << kind->clip;
            EXPECT_GT(s.timer, 0.0);
            EXPECT_LE(s.timer, kind->t0 + kind->t1);
        }
    }
}

TEST(FlyingCritters, TheyStayOverTheBoardAndDrawOnlyFromTheVisualStream) {
    BattleField f;
    // A copy, not a reference: the rules' stream has to be compared with its state from before the
    // flight. Visual effects that drew from it would shift the later rolls of the rules.
    const Random rules = f.director->random;
    FlyingCritterState s;
    s.position = {5, 1, 5};
    for (int i = 0; i < 60 * 60; ++i) step_flying_critter(s, Fly::kKind, kStep, f.director->visual_random);
    EXPECT_GT(s.position.x, -2.0);
    EXPECT_LT(s.position.x, 12.0);
    EXPECT_GT(s.position.y, -1.0);
    EXPECT_LT(s.position.y, 4.0);
    EXPECT_EQ(f.director->random.s0, rules.s0);
}

// A cockroach or a piece of debris without art, at a point of the field.
template <class T> T* place(BattleField& f, Vec3D at) {
    T* c = f.scene->AddComponent<T>(f.scene->create_entity());
    c->transform->position = at;
    return c;
}

// Puts an Animator on the character, with state 1 for walking and 0 for standing. Call it once for
// a character; the test changes the state later through GetComponent.
Animator* walker(Character* c, bool walking) {
    auto* a = c->entity->scene->AddComponent<Animator>(c->entity);
    a->current.state = walking ? 1 : 0;
    return a;
}

TEST(Cockroach, OnlyAWalkingGroundedCharacterSquashesIt) {
    BattleField f;
    Cockroach* roach = place<Cockroach>(f, {3.5, 0.0, 3.5});
    Character* standing = f.character({3, 3});
    walker(standing, false);
    // The occupant is the character the roach already knows to be there. While that one stands
    // still nothing happens, since the roach came to it; once its state is 1 the same character
    // squashes the roach.
    roach->occupant = PooledHandle<Character>(standing);
    EXPECT_FALSE(roach->squashed_by(standing)) << "it walked onto a standing character";
    standing->entity->GetComponent<Animator>()->current.state = 1;
    EXPECT_TRUE(roach->squashed_by(standing)) << "the character walks on it";
    roach->occupant = {};
    standing->entity->GetComponent<Animator>()->current.state = 0;
    EXPECT_TRUE(roach->squashed_by(standing)) << "the character arrived where it was";
    // From here the roach would be squashed but for one thing at a time, so each flag is put back
    // before the next is tried; the occupant stays empty and the state 0.
    standing->grid_object->flying = 1;
    EXPECT_FALSE(roach->squashed_by(standing));
    standing->grid_object->flying = 0;
    standing->is_static = true;
    EXPECT_FALSE(roach->squashed_by(standing));
    standing->is_static = false;
    // Out of reach of half the shadow's size.
    roach->transform->position = {3.95, 0.0, 3.95};
    EXPECT_FALSE(roach->squashed_by(standing));
}

TEST(Debris, DriftsOnlyOnWaterAlongTheCurrentAndStopsAtItsEdge) {
    BattleField f;
    for (int x = 0; x < 6; ++x) f.tile("WaterTile_Current", {x, 4})->direction = {1, 0};
    f.tile("DirtTile", {6, 4});
    f.tile("DirtTile", {2, 7});
    Debris* dry = place<Debris>(f, {2.5, 0.0, 7.5});
    Debris* wet = place<Debris>(f, {1.5, 0.0, 4.5});
    for (int i = 0; i < 60 * 20; ++i) f.step();
    EXPECT_EQ(dry->transform->position, (Vec3D{2.5, 0.0, 7.5}));
    EXPECT_GT(wet->transform->position.x, 5.0) << "the current carried it along";
    EXPECT_LT(wet->transform->position.x, 6.0) << "it stays in the water";
    EXPECT_EQ(std::floor(wet->transform->position.z), 4.0);
}

TEST(Debris, AWalkingCharacterPushesItAwayAndAFlyingOneDoesNot) {
    for (bool flying : {false, true}) {
        BattleField f;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) f.tile("WaterTile", {x, y});
        Character* c = f.character({4, 4});
        // The character's own flag: its stats write it to the grid object every update.
        c->flying = flying;
        c->grid_object->flying = flying ? 1 : 0;
        // This is 0.2 to the right of the middle of the character's cell (4, 4) and level with it
        // in z, so the push runs along +x.
        Debris* d = place<Debris>(f, {4.7, 0.0, 4.5});
        f.step();
        // One step of a push of 3 units a second squared gives 3 / 60 = 0.05, so a tolerance of
        // 0.01 still tells no push from a push while leaving room for slight drifting.
        if (flying)
            EXPECT_NEAR(d->velocity.x, 0.0, 0.01);
        else
            EXPECT_NEAR(d->velocity.x, 3.0 * kStep, 1e-9);
    }
}

TEST(FloatingDebris, ItsShadowShrinksWithHeight) {
    BattleField f;
    FloatingDebris* d = place<FloatingDebris>(f, {5, 2.0, 5});
    ASSERT_NE(d->shadow, nullptr);
    EXPECT_EQ(d->shadow->size, 2.0);
    // The size is 2 minus 4/9 of the height: height 2 gives 10/9 and height 0.5 gives 16/9. The
    // same piece takes both in turn, the lower one second, so a size that could only shrink would
    // fail.
    for (auto [height, size] : {std::pair{2.0, 2.0 - 8.0 / 9.0}, std::pair{0.5, 2.0 - 2.0 / 9.0}}) {
        // A bob phase at 0 after the step: sin(0) keeps the base height.
        d->base_height = height;
        d->bob_phase = -kStep;
        f.step();
        EXPECT_NEAR(d->transform->position.y, height, 1e-12);
        EXPECT_NEAR(d->shadow->size, size, 1e-12);
    }
}

// Floating debris spins about its position, so its art is centred there, whatever the art's
// registration point.
TEST(FloatingDebris, ItsArtIsCentredOnItsPosition) {
    struct OffCentreShell : art_shell::EmptyClipShell {
        swf::DisplayObject* instantiate(const std::string& name) override {
            auto* clip = static_cast<swf::MovieClip*>(EmptyClipShell::instantiate(name));
            // A piece of 120 x 60 pixels standing right of and above its registration point.
            auto* piece = new swf::DisplayObject();
            piece->bounds = {60.0f, 180.0f, -90.0f, -30.0f};
            clip->addChild(piece, true);
            return clip;
        }
    };
    BattleField f;
    OffCentreShell shell;
    // The shell has to be in place before the debris is made, since the debris looks up its art
    // while it is being added.
    f.director->context.shell = &shell;
    f.scene->AddComponent<RenderCore>(f.scene->create_entity(), 40);
    RendererIso* art = place<FloatingDebris>(f, {5, 1, 5})->renderer;
    ASSERT_NE(art, nullptr);
    ASSERT_NE(art->display, nullptr);
    const swf::Rect b = art->display->getBounds();
    EXPECT_NEAR(0.5 * (b.xmin + b.xmax), 0.0, 1e-4);
    EXPECT_NEAR(0.5 * (b.ymin + b.ymax), 0.0, 1e-4);
    // Bounds shrunk to a point would also be centred on 0, so the width is checked too.
    EXPECT_GT(b.xmax - b.xmin, 1.0) << "the art is drawn at the battle's scale";
}

TEST(Debris, LyingAndFloatingDebrisAreDrawnWithTheCurrentTilesetsDebris) {
    // The default, alley, names a clip, meadow gives a number where a name belongs, and rooftop
    // isn't listed at all; the last two both fall back to the clip "debris".
    brennic::content::set_tileset_content(brennic::content::TilesetContent::from(
        RukObject::load_from_text("default_tileset alley alley { debris Cans } meadow { debris 4 }")));
    const struct Row {
        const char* tileset;  // "" keeps the default
        const char* clip;
    } rows[] = {{"", "Cans"}, {"meadow", "debris"}, {"rooftop", "debris"}};
    for (const Row& r : rows) {
        for (bool floating : {false, true}) {
            BattleField f;
            art_shell::EmptyClipShell shell;
            f.director->context.shell = &shell;
            f.scene->AddComponent<RenderCore>(f.scene->create_entity(), 40);
            if (*r.tileset) brennic::content::set_current_tileset(f.director->context, r.tileset);
            RendererIso* art = floating ? place<FloatingDebris>(f, {5, 1, 5})->renderer
                                        : place<Debris>(f, {5, 0, 5})->renderer;
            ASSERT_NE(art, nullptr) << r.tileset;
            ASSERT_FALSE(shell.asked.empty()) << r.tileset;
            // Field and shell are new for every case, so the first clip asked for is the one for
            // this piece of debris.
            EXPECT_EQ(shell.asked.front(), r.clip) << r.tileset << (floating ? " floating" : " lying");
        }
    }
}

// Every combat object a level's data names is made on an entity of its own, filed in the phase
// lists its class runs in; the battle's lighting takes its numbers from the data; any other name
// is warned of and makes nothing, and nothing is made while the scene shuts down.
TEST(CombatObjects, EveryNameMakesItsClassOnAnEntityOfItsOwnAndAnyOtherIsWarnedOf) {
    constexpr uint16_t update = 1u << kUpdate;
    constexpr uint16_t lighting = (1u << kEarlyUpdate) | (1u << kLateUpdate) | (1u << kPrerender);
    const std::pair<const char*, uint16_t> rows[] = {
        {"Butterfly", update}, {"Cockroach", update}, {"Debris", update},       {"Firefly", update},
        {"FloatingDebris", update}, {"Fly", update},  {"Lighting", lighting},
    };
    // The content's load check knows these names from the rules' own list.
    ASSERT_EQ(std::size(rows), std::size(kCombatObjectNames));
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].first, kCombatObjectNames[i]);
    test::WarningCapture warnings;
    BattleField f;
    const RukObject data = RukObject::load_from_text("ambient 0.25 glow_strength 2");
    std::vector<const Entity*> entities_made;
    for (const auto& [name, phases] : rows) {
        const size_t entities = f.scene->entities.size();
        Instantiatable_InCombat* made = CreateInstantiatableInCombatObject(name, *f.scene, data);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->type_name(), name);
        // The lighting also makes the scene's screen darkener, on an entity of its own.
        EXPECT_EQ(f.scene->entities.size(), entities + (made->has_type(Lighting::kTypeId) ? 2 : 1)) << name;
        EXPECT_EQ(std::count(entities_made.begin(), entities_made.end(), made->entity), 0) << name;
        entities_made.push_back(made->entity);
        // Masked to the phases listed above, so a phase bit outside them doesn't matter, while a
        // class filed in one it shouldn't run in, such as Lighting in kUpdate, fails.
        EXPECT_EQ(made->phase_bits & (update | lighting), phases) << name;
        if (made->has_type(Lighting::kTypeId)) {
            const auto* light = static_cast<const Lighting*>(made);
            EXPECT_EQ(light->ambient.r, 0.25);
            // The data's 2 scales the default strength of 0.3.
            EXPECT_NEAR(light->glow_strength, 0.6, 1e-12);
        }
    }
    EXPECT_TRUE(warnings.texts.empty());
    // Near misses: wrong case, the base class, a known name with more after it, a trailing space
    // and an empty name. Matching has to be exact.
    for (const char* name : {"butterfly", "Instantiatable_InCombat", "ButterflySwarm", "Fly ", ""}) {
        const size_t entities = f.scene->entities.size();
        EXPECT_EQ(CreateInstantiatableInCombatObject(name, *f.scene, data), nullptr) << name;
        EXPECT_EQ(f.scene->entities.size(), entities) << name;
        // The empty name is skipped because its text, "NO OBJECT NAMED ", is part of every such
        // warning; the total of 5 below covers it.
        if (*name) { EXPECT_EQ(warnings.count_containing("NO OBJECT NAMED " + std::string(name)), 1u) << name; }
    }
    EXPECT_EQ(warnings.count_containing("NO OBJECT NAMED "), 5u);
    f.scene->shutting_down = true;
    // Fly is a known name, so the null comes from the shutdown, and it isn't warned of: the count
    // stays at 5.
    EXPECT_EQ(CreateInstantiatableInCombatObject("Fly", *f.scene, data), nullptr);
    f.scene->shutting_down = false;
    EXPECT_EQ(warnings.texts.size(), 5u);
}

}  // namespace critters_test
