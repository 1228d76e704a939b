// Projectiles without a view: their paths against closed forms, the cells they pass and hit,
// reflections, returns, bounces and chains on a small grid, and the turn they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::projectile_test {

using test::BattleField;

// One simulation step in seconds. The expected positions and step counts below take each step() as
// 1/60 s, so a projectile at the default speed of 10 covers 1/6 of a unit per step.
constexpr double kStep = 1.0 / 60.0;

// Keeps every sound event and animation the rules name.
class RecordingView : public Presentation {
public:
    void queue_animation(Component*, std::string_view a) override { animations.emplace_back(a); }
    // Never busy, so a landed projectile is not held back by an animation; SlowView overrides this
    // to get the opposite.
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view e, Component*) override { sounds.emplace_back(e); }
    int count(std::string_view prefix) const {
        int n = 0;
        // rfind with start position 0 can match only at the front of the string, so this is a
        // prefix test and also counts events that carry a longer suffix.
        for (const std::string& s : sounds) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> sounds, animations;
};

// Sends every projectile that reaches its owner back where it came from.
class ReflectProjectiles : public DeriveComponentWithBoilerplate<ReflectProjectiles, Passive, 1560> {
public:
    void OnHitByProjectile(Projectile* p) override {
        // Reflect returns false once it refuses, and a refusal is not counted. That lets the test
        // compare the sum of both counters with the cap exactly.
        if (p->Reflect(entity->GetComponent<TacticsObject>())) ++reflected;
    }
    int reflected = 0;
};

// Bounces every projectile its owner lands on a character on to `next`.
class BouncyProjectiles : public DeriveComponentWithBoilerplate<BouncyProjectiles, Passive, 390> {
public:
    void OnHitOtherWithProjectile(Character*, Projectile* p) override {
        // A hit on `a` sends the projectile to `b`; a hit on any other cell sends it to `a`, so
        // with characters on both cells it swings back and forth until Bounce refuses.
        if (p->Bounce(p->hit_cell == a ? b : a)) ++bounces;
    }
    iVec2D a{0, 0}, b{0, 0};
    int bounces = 0;
};

// Catches projectiles: the hit never happens.
class CatchProjectiles : public DeriveComponentWithBoilerplate<CatchProjectiles, Passive, 470> {
public:
    void OnHitByProjectile(Projectile* p) override { p->Cancel(); }
};

// A battlefield whose director reports to a RecordingView, with helpers to launch a projectile
// without an ability and to step the scene until it lands.
struct Field : BattleField {
    RecordingView view;
    Field() { director->set_presentation(&view); }

    Projectile* shoot(iVec2D from, iVec2D to, const RukObject& params, HitCallback done = {}, TacticsObject* source = nullptr,
                      Vec3D offset = {0, 0, 0}) {
        Projectile* p = scene->AddComponent<Projectile>(scene->create_entity());
        p->source = source;
        // Adding 0.5 puts the start in the middle of the `from` cell. The grid's y becomes the
        // world's z; world y is height, which only `offset` supplies here.
        p->init(nullptr, "Arrow", {from.x + 0.5, from.y + 0.5}, to, params, offset, std::move(done));
        return p;
    }
    // Steps until the projectile lands (or the limit passes); the number of steps taken.
    int fly(Projectile* p, int limit = 5000) {
        // The projectile may remove itself during a step, so the handle is asked first and the raw
        // pointer is not read after that. A projectile that is already gone counts as landed.
        PooledHandle<Projectile> h(p);
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!h.valid() || h.get()->landed()) return i;
        }
        // Real landings give at least 1, so ASSERT_GT(fly(p), 0) fails exactly when the limit ran
        // out.
        return -1;
    }
};

RukObject ruk(const char* text) { return RukObject::load_from_text(text); }

// One shot from cell (2, 2) with its parameter text, whether a character stands on the target
// cell, and the lob height and path length worked out by hand.
struct PathCase {
    const char* params;
    iVec2D to;
    bool occupied;
    double lob, path_length;
};

TEST(ProjectileTest, LobbedAndStraightPathsFollowTheArcAndLandOnTime) {
    // With d the distance, the lob is d/3, plus 1/6 in the two uncapped occupied rows, and the
    // path is the largest of 1, d and twice the lob. The third row counts 3 + 2 = 5 grid steps, so
    // its lob is 11/6 and its path 11/3 + 5 = 26/3. The last row fixes the lob at 1.25, and its
    // path stays at the distance 4 because twice the lob is only 2.5.
    const PathCase cases[] = {
        // One step: d = 1, lob = 1/3 + 1/6, path max(1, 1, 1).
        {"", {3, 2}, true, 0.5, 1.0},
        // A long shot: the lob stops at 3.
        {"", {9, 9}, false, 3.0, std::max(6.0, std::hypot(7.0, 7.0))},
        // Steps instead of a straight line, and stagger speeds add the lob to the distance.
        {"circular false force_stagger_speeds true", {5, 4}, true, 5.0 / 3.0 + 1.0 / 6.0, 2 * (5.0 / 3.0 + 1.0 / 6.0) + 5.0},
        {"lob_height 1.25 speed 4", {2, 6}, false, 1.25, 4.0},
    };
    for (const PathCase& c : cases) {
        Field f;
        if (c.occupied) f.character(c.to);
        const RukObject params = ruk(c.params);
        Projectile* p = f.shoot({2, 2}, c.to, params);
        SCOPED_TRACE(c.params);
        EXPECT_NEAR(p->lob_height, c.lob, 1e-12);
        EXPECT_NEAR(p->path_length, c.path_length, 1e-12);
        // A shot at a character ends half a unit above the ground, a shot at an empty cell ends on
        // the ground.
        const double target_height = c.occupied ? 0.5 : 0.0;
        const Vec3D from{2.5, 0.0, 2.5}, to{c.to.x + 0.5, target_height, c.to.y + 0.5};
        const double speed = params.child("speed").get_number_or(10.0);
        PooledHandle<Projectile> h(p);
        int steps = 0;
        while (h.valid() && !p->landed()) {
            f.step();
            ++steps;
            // The landing step is counted but its position is not compared, and p must not be read
            // once the handle is invalid. Hence the same check again between the step and the
            // expectations.
            if (!h.valid() || p->landed()) break;
            const double t = std::min(steps * kStep * speed / c.path_length, 1.0);
            // The parabola is 0 at both ends and 1 at the middle; at t = 0.25 it is 1 - 0.25 =
            // 0.75. Multiplied by the lob it is added to the straight rise towards the target
            // height.
            const double arc = 4 * t - 4 * t * t;
            EXPECT_NEAR(p->position.x, from.x + (to.x - from.x) * t, 1e-9);
            EXPECT_NEAR(p->position.z, from.z + (to.z - from.z) * t, 1e-9);
            EXPECT_NEAR(p->position.y, target_height * t + arc * c.lob, 1e-9);
        }
        // A partly used last step still counts, so the quotient is rounded up: 9.899 units at 1/6
        // per step is 59.4, giving 60. Subtracting 1e-9 keeps exact results from tipping over, as
        // in the third row, where 26/3 * 6 is 52 and rounding noise could make it 53.
        EXPECT_EQ(steps, int(std::ceil(c.path_length / (speed * kStep) - 1e-9)));
    }
}

TEST(ProjectileTest, OneStepShotLandsAfterATenthOfASecond) {
    Field f;
    f.character({3, 2});
    int hits = 0;
    Projectile* p = f.shoot({2, 2}, {3, 2}, ruk(""), [&](int64_t) { ++hits; });
    // The path of 1 unit at 1/6 unit per step takes 6 steps.
    EXPECT_EQ(f.fly(p), 6);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(f.view.count("ProjectileHitCharacter_Arrow"), 1);
    // Comparing the whole list also proves that no other animation was queued.
    EXPECT_EQ(f.view.animations, std::vector<std::string>{"hit"});
}

TEST(ProjectileTest, FlatShotAtAnEmptyCellDropsOverItsLastUnit) {
    Field f;
    // From (0, 4) to (6, 4) at height 0.5: d = 6, the drop starts at 5 of 6.
    Projectile* p = f.shoot({0, 4}, {6, 4}, ruk("lob_height 0"), {}, nullptr, {0, 0.5, 0});
    ASSERT_EQ(p->missed, 1);
    // drop_start is a distance along the path, not a fraction; dividing it by the 6 units of the
    // path gives the 5/6 used below.
    EXPECT_DOUBLE_EQ(p->drop_start, 5.0);
    // The flight takes 36 steps, so stopping at 35 keeps the projectile in the air and its pointer
    // usable.
    for (int i = 1; i <= 35; ++i) {
        f.step();
        const double t = i * kStep * 10.0 / 6.0;
        // s runs from 0 to 1 over the last unit and stays 0 before it. At step 33, t is 33/36, s
        // is 0.5, and the height is (1 - 0.25) * 0.5 = 0.375.
        const double s = std::clamp((t - 5.0 / 6.0) / (1.0 / 6.0), 0.0, 1.0);
        EXPECT_NEAR(p->position.y, (1 - s * s) * 0.5, 1e-9) << i;
    }
    Field g;
    // With a character on the target cell the end height is 0.5, equal to the start height, so the
    // same shot must stay level to the end.
    g.character({6, 4});
    Projectile* q = g.shoot({0, 4}, {6, 4}, ruk("lob_height 0"), {}, nullptr, {0, 0.5, 0});
    for (int i = 1; i <= 35; ++i) {
        g.step();
        EXPECT_NEAR(q->position.y, 0.5, 1e-12);
    }
}

TEST(ProjectileTest, SwirlCirclesTheFlightLineWidestAtTheTopOfTheArc) {
    Field f;
    Projectile* p = f.shoot({1, 1}, {8, 5}, ruk("rocket_swirl {speed 2 radius 0.3}"));
    ASSERT_EQ(p->rocket_swirl, 1);
    // Only the size of the swirl speed is checked, so a swirl in either direction passes.
    EXPECT_EQ(std::abs(p->swirl_speed), 2.0);
    EXPECT_EQ(p->swirl_radius, 0.3);
    const Vec3D from{1.5, 0, 1.5}, to{8.5, 0, 5.5};
    for (int i = 1; i < 40; ++i) {
        f.step();
        const double t = i * kStep * 10.0 / p->path_length;
        const double arc = 4 * t - 4 * t * t;
        const Vec3D on_line{from.x + (to.x - from.x) * t, arc * p->lob_height, from.z + (to.z - from.z) * t};
        const Vec3D off = p->position - on_line;
        // The offset from the lobbed line has length radius * arc: nothing at the ends, 0.225 a
        // quarter of the way along and the full 0.3 at the middle.
        EXPECT_NEAR(std::sqrt(dot(off, off)), 0.3 * arc, 1e-9) << i;
        // The spiral lies across the flight, never along it.
        const Vec3D along = to - from;
        // Dividing by the length of `along` turns the dot product into the part of the offset that
        // points along the flight. It may reach 0.05, against a full radius of 0.3.
        EXPECT_NEAR(dot(off, along) / std::sqrt(dot(along, along)), 0.0, 0.05) << i;
    }
}

TEST(ProjectileTest, TwoReflectorsFacingEachOtherStopAfterTenReflections) {
    Field f;
    Character* shooter = f.character({0, 3});
    Character* mirror = f.character({6, 3});
    auto* r1 = f.scene->AddComponent<ReflectProjectiles>(shooter->entity);
    r1->init(1, nullptr, false);
    auto* r2 = f.scene->AddComponent<ReflectProjectiles>(mirror->entity);
    r2->init(1, nullptr, false);
    int built = 0, hits = 0, first = 0;
    // The factory must supply a fresh callback for each reflection. Counting builds and calls
    // separately shows that of all those built only the last one runs, when the next reflection is
    // refused and the hit goes through.
    HitFactory factory = [&](iVec2D, iVec2D, iVec2D) -> HitCallback {
        ++built;
        return [&](int64_t) { ++hits; };
    };
    Projectile* p = SpawnProjectile(f.scene, shooter->grid_object, "Orb", {6, 3}, {0.5, 0.0, 3.5}, [&](int64_t) { ++first; },
                                    factory, RukObject::shared_null);
    ASSERT_GT(f.fly(p), 0) << "the projectile must not fly for ever";
    EXPECT_EQ(r1->reflected + r2->reflected, Projectile::kMaxReflections);
    EXPECT_EQ(f.view.count("ProjectileReflected_Orb"), Projectile::kMaxReflections);
    EXPECT_EQ(built, Projectile::kMaxReflections);
    EXPECT_EQ(first, 0) << "a reflection drops the old callback without calling it";
    EXPECT_EQ(hits, 1);
}

TEST(ProjectileTest, BouncesBetweenTwoCharactersStopAtTheCap) {
    Field f;
    Character* shooter = f.character({0, 0});
    f.character({2, 2});
    f.character({7, 2});
    auto* bouncy = f.scene->AddComponent<BouncyProjectiles>(shooter->entity);
    bouncy->init(1, nullptr, false);
    bouncy->a = {2, 2};
    bouncy->b = {7, 2};
    int hits = 0;
    SpawnProjectile(f.scene, shooter->grid_object, "Orb", {2, 2}, {0.5, 0.0, 0.5}, [&](int64_t) { ++hits; }, {},
                    RukObject::shared_null);
    int steps = 0;
    // The loop waits on the scene's hold on the turn instead of on one projectile, so it covers
    // the whole series of bounces. The step limit turns an endless series into a failed
    // expectation instead of a hang.
    while (detached_effects_hold_turn(*f.scene) && steps < 100000) {
        f.step();
        ++steps;
    }
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene)) << "bounces must come to an end";
    EXPECT_EQ(bouncy->bounces, Projectile::kMaxBounces);
    // Unlike a reflection, a bounce keeps the callback: it runs at the first landing and again
    // after each bounce, hence one more than the cap.
    EXPECT_EQ(hits, Projectile::kMaxBounces + 1);
}

// The ability's hits, as the abilities subsystem will build them, recorded.
struct AbilityHits {
    static inline std::vector<std::pair<iVec2D, iVec2D>> hits;
    static inline int reflected = 0;
    AbilityHits() {
        hits.clear();
        reflected = 0;
        projectile_ability_hooks().hit_callback = [](Ability*, iVec2D from, iVec2D to, iVec2D) -> HitCallback {
            // The cells are captured by value because the callback runs at the hit, long after the
            // hook has returned.
            return [from, to](int64_t) { hits.emplace_back(from, to); };
        };
        projectile_ability_hooks().reflected = [](Ability*, Projectile*) { ++reflected; };
    }
};

TEST(ProjectileTest, PiercingShotHitsEveryCellOnTheWayThenTheTarget) {
    Field f;
    AbilityHits record;
    Character* shooter = f.character({0, 5});
    f.character({2, 5});
    Ability ability(shooter, "Pierce");
    int landed = 0;
    Projectile* p = f.scene->AddComponent<Projectile>(f.scene->create_entity());
    p->source = shooter->grid_object;
    p->init(&ability, "Spear", {0.5, 5.5}, {4, 5}, RukObject::shared_null, {0, 0, 0}, [&](int64_t) { ++landed; });
    // Set after init and before the first step, so the whole flight is piercing.
    p->piercing = 1;
    ASSERT_GT(f.fly(p), 0);
    using Hit = std::pair<iVec2D, iVec2D>;
    // The start cell (0, 5) and the target (4, 5) are absent: passed cells go through the
    // ability's hook, in flight order and whether occupied or not, while the target runs the
    // callback given to init.
    EXPECT_EQ(AbilityHits::hits, (std::vector<Hit>{{{0, 5}, {1, 5}}, {{0, 5}, {2, 5}}, {{0, 5}, {3, 5}}}));
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(f.view.count("ProjectileHitCharacter_Spear"), 1) << "only the occupied passed cell sounds a hit";
}

TEST(ProjectileTest, BoomerangSlowsToTheFarCellAndComesBackToLand) {
    Field f;
    AbilityHits record;
    Character* shooter = f.character({1, 1});
    Ability ability(shooter, "Boomerang");
    int first = 0;
    Projectile* p = f.scene->AddComponent<Projectile>(f.scene->create_entity());
    p->source = shooter->grid_object;
    p->init(&ability, "Boomerang", {1.5, 1.5}, {5, 1}, RukObject::shared_null, {0, 0, 0}, [&](int64_t) { ++first; });
    p->boomerang = 1;
    // The huge first gain lets the first step pass the slowing check, as it has no earlier step to
    // be compared with.
    double last_x = 1.5, last_gain = 1e9;
    int out = 0;
    // The flag is cleared when the projectile turns round, so this loop covers the outward leg
    // only.
    while (p->boomerang) {
        f.step();
        ++out;
        const double gain = p->position.x - last_x;
        // The step that turns the projectile round is left out, since its gain no longer belongs
        // to the outward leg.
        if (p->boomerang) {
            EXPECT_LT(gain, last_gain) << "ease-out: slower every step";
            last_gain = gain;
        }
        last_x = p->position.x;
        ASSERT_LT(out, 1000);
    }
    // After the turn the thrower's own cell is the target, and the return counts as a reflection:
    // it plays the reflection sound, drops the original callback and lands with one built by the
    // ability's hook, from (5, 1) to (1, 1).
    EXPECT_EQ(p->target_cell, (iVec2D{1, 1}));
    EXPECT_EQ(p->easing, 1);
    EXPECT_EQ(f.view.count("ProjectileReflected_Boomerang"), 1);
    ASSERT_GT(f.fly(p), 0);
    EXPECT_EQ(first, 0);
    using Hit = std::pair<iVec2D, iVec2D>;
    EXPECT_EQ(AbilityHits::hits, (std::vector<Hit>{{{5, 1}, {1, 1}}}));
    EXPECT_EQ(AbilityHits::reflected, 1);
}

TEST(ProjectileTest, CompletionRunsOnceOnRemovalAndNeverAfterCancel) {
    Field f;
    int removed_hits = 0;
    Projectile* p = f.shoot({0, 0}, {9, 9}, ruk(""), [&](int64_t) { ++removed_hits; });
    f.step();
    EXPECT_TRUE(detached_effects_hold_turn(*f.scene));
    // Removing the entity in mid-flight still completes the shot, so whatever waits for the
    // callback is not left hanging. The hold on the turn is checked after one more step.
    p->destroy_entity();
    EXPECT_EQ(removed_hits, 1);
    f.step();
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene));

    Character* catcher = f.character({4, 4});
    f.scene->AddComponent<CatchProjectiles>(catcher->entity)->init(1, nullptr, false);
    int caught_hits = 0;
    Projectile* q = f.shoot({0, 4}, {4, 4}, ruk(""), [&](int64_t) { ++caught_hits; });
    f.fly(q);
    f.step();
    // Cancel drops the callback for good: neither the landing nor the later removal of the
    // projectile may run it.
    EXPECT_EQ(caught_hits, 0);
    EXPECT_FALSE(detached_effects_hold_turn(*f.scene));
}

TEST(ProjectileTest, CancelledChainRetractsToTheThrowerAndGoes) {
    Field f;
    Character* thrower = f.character({1, 4});
    Ability ability(thrower, "Hook");
    Projectile* p = f.scene->AddComponent<Projectile>(f.scene->create_entity());
    p->init(&ability, "Hook", {1.5, 4.5}, {6, 4}, ruk("chain_movieclip ChainLink chain_distance 0.5"), {0, 0, 0}, {});
    ASSERT_NE(p->chain, nullptr);
    // The chain gets its own handle because it lives on after Cancel removes its head, when it can
    // no longer be reached through p.
    PooledHandle<ProjectileChain> chain(p->chain);
    for (int i = 0; i < 12; ++i) f.step();
    const Vec3D end = chain.get()->end_point, anchor = chain.get()->anchor;
    EXPECT_EQ(anchor, (Vec3D{1.5, 0.0, 4.5}));
    const double distance = std::sqrt(dot(end - anchor, end - anchor));
    ASSERT_GT(distance, 1.0);
    // A started link counts as a whole one: a distance of 2.3 with links every 0.5 gives 4.6, so 5
    // links.
    EXPECT_EQ(chain.get()->link_count(), int(std::ceil(distance / 0.5)));
    EXPECT_TRUE(p->Cancel());
    ASSERT_TRUE(chain.valid()) << "the chain outlives its head";
    // It comes back at 7.5 units a second and then goes with its entity.
    int steps = 0;
    while (chain.valid() && steps < 600) {
        f.step();
        ++steps;
    }
    EXPECT_FALSE(chain.valid());
    // At 7.5 units a second the chain shortens by 0.125 per step, so a distance of 2.3 would take
    // 18.4, rounded up to 19 steps.
    EXPECT_EQ(steps, int(std::ceil(distance / (7.5 * kStep))));
}

// The chain starts where the thrower's shots leave (its spawn offset turned to its facing), and
// keeps to that point while the thrower stands.
TEST(ProjectileTest, AChainHangsFromTheThrowersProjectileOrigin) {
    Field f;
    Character* thrower = f.character({1, 4});
    // Facing and spawn offset are set before init, which already places the chain's anchor from
    // them.
    thrower->facing = {1, 0};
    thrower->projectile_spawn_offset = {0.5, 0.75};
    Ability ability(thrower, "Hook");
    Projectile* p = f.scene->AddComponent<Projectile>(f.scene->create_entity());
    p->init(&ability, "Hook", {1.5, 4.5}, {6, 4}, ruk("chain_movieclip ChainLink chain_distance 0.5"), {0, 0, 0}, {});
    ASSERT_NE(p->chain, nullptr);
    // The first offset component points along the facing and the second is height. Facing +x,
    // (0.5, 0.75) becomes (0.5, 0.75, 0), which moves the anchor from (1.5, 0, 4.5) to (2.0, 0.75,
    // 4.5).
    EXPECT_EQ(p->chain->origin_offset, (Vec3D{0.5, 0.75, 0.0}));
    EXPECT_EQ(p->chain->anchor, (Vec3D{2.0, 0.75, 4.5}));
    // The step checks that updating the chain does not add the offset a second time.
    f.step();
    EXPECT_EQ(p->chain->anchor, (Vec3D{2.0, 0.75, 4.5}));
}

TEST(ProjectileTest, StartOffTheBoardFallsBackToTheCastersLastCell) {
    Field f;
    Character* caster = f.character({3, 7});
    Ability ability(caster, "Throw");
    Projectile* p = f.scene->AddComponent<Projectile>(f.scene->create_entity());
    // (-4, 20) lies on no cell, so the start must come from the caster at (3, 7), whose cell
    // centre is (3.5, 7.5).
    p->init(&ability, "source_weapon", {-4.0, 20.0}, {3, 2}, RukObject::shared_null, {0, 0, 0}, {});
    EXPECT_EQ(p->start_cell, (iVec2D{3, 7}));
    EXPECT_DOUBLE_EQ(p->start.x, 3.5);
    EXPECT_DOUBLE_EQ(p->start.z, 7.5);
    // No cat to take the weapon from: the plain clip.
    EXPECT_EQ(p->art_name, "Projectile");
    // The spawn sound is named after the resolved clip, not after the name passed to init.
    EXPECT_EQ(f.view.sounds.front(), "ProjectileSpawn_Projectile");
}

TEST(ProjectileTest, HitDirectionFromDoubledCoordinates) {
    struct Case {
        Vec2D origin;
        iVec2D hit, expected;
    } cases[] = {
        {{0.5, 0.5}, {3, 0}, {1, 0}},    // straight along x
        {{0.5, 0.5}, {0, -2}, {0, -1}},  // straight along y
        {{0.5, 0.5}, {2, 2}, {1, 1}},    // 3 against 3: a diagonal
        {{0.5, 0.5}, {2, 1}, {1, 0}},    // 3 against 1: x dominates
        {{0.5, 0.5}, {-1, 1}, {-1, 0}},  // -3 against 1
        {{1.0, 0.5}, {0, 2}, {-1, 1}},   // -2 against 3: neither dominates by two to one
        {{2.0, 2.0}, {2, 2}, {0, 0}},    // the cell's corner is the origin: doubled 4 against 4
        {{1.25, 0.5}, {0, 0}, {-1, 0}},  // 2.5 rounds away from zero to 3: dx = -3, dy = -1
    };
    for (const Case& c : cases) EXPECT_EQ(hit_direction(c.origin, c.hit), c.expected) << c.origin.x << "," << c.origin.y;
}

TEST(ProjectileTest, SimpleSpawnDamagesTheTargetCellOnLanding) {
    Field f;
    Character* victim = f.character({5, 2});
    victim->health = 10;
    DamageInstance damage;
    damage.amount = 3;
    Projectile* p = SpawnProjectileSimple(f.scene, "Rock", {5, 2}, {1.5, 0.0, 2.5}, damage, RukObject::shared_null);
    ASSERT_NE(p, nullptr);
    // The start cell comes from the world position: x = 1.5 gives column 1 and z = 2.5 gives row
    // 2, with height ignored.
    EXPECT_EQ(p->start_cell, (iVec2D{1, 2}));
    f.step();
    EXPECT_EQ(victim->health, 10) << "no damage before it lands";
    ASSERT_GT(f.fly(p), 0);
    EXPECT_EQ(victim->health, 7);
}

}  // namespace brennic::projectile_test

namespace brennic::projectile_test {

// Holds each landed projectile for a few steps, as a hit animation would.
class SlowView : public RecordingView {
public:
    bool is_busy(const Component* c) const override {
        if (!c) return false;
        // try_emplace starts a component at 0 and leaves an existing count alone. The first four
        // queries for a component therefore answer busy and the fifth and later ones do not.
        auto [it, fresh] = held.try_emplace(c, 0);
        return ++it->second < 5;
    }
    // Mutable because is_busy is const yet has to count its queries.
    mutable std::map<const Component*, int> held;
};

TEST(ProjectileTest, ADrawnVolleyHitsTheSameCellsInTheSameOrderAsAHeadlessOne) {
    // Plays the same six shots with or without the slow view and returns the order of the hits, so
    // that two runs can be compared as plain lists.
    const auto volley = [](bool drawn) {
        Field f;
        SlowView slow;
        if (drawn) f.director->set_presentation(&slow);
        Character* a = f.character({0, 0});
        Character* b = f.character({9, 9});
        f.scene->AddComponent<ReflectProjectiles>(b->entity)->init(1, nullptr, false);
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) {
            // The targets are (0, 9), (7, 3), (4, 6), (1, 9), (8, 2) and (5, 5). Replacing a row
            // of 0 by 9 keeps the first shot off the shooter's own cell.
            const iVec2D to{(i * 7) % 10, (i * 3) % 10 == 0 ? 9 : (i * 3) % 10};
            HitFactory factory = [&order](iVec2D from, iVec2D at, iVec2D) -> HitCallback {
                return [&order, from, at](int64_t) {
                    order.push_back("back " + std::to_string(from.x) + std::to_string(from.y) + std::to_string(at.x) + std::to_string(at.y));
                };
            };
            SpawnProjectile(f.scene, a->grid_object, "Orb", to, {0.5, 0.5 * i, 0.5},
                            [&order, to](int64_t) { order.push_back("hit " + std::to_string(to.x) + std::to_string(to.y)); },
                            factory, ruk(i % 2 ? "rocket_swirl {speed [1 3] radius 0.2}" : ""));
        }
        int steps = 0;
        while (detached_effects_hold_turn(*f.scene) && steps < 5000) {
            f.step();
            ++steps;
        }
        // The state of the rules' random generator goes in as the last entry, so a view that
        // caused extra draws from it would break the comparison even if the hits agreed.
        order.push_back("rules stream " + std::to_string(f.director->random.s0));
        return order;
    };
    const std::vector<std::string> headless = volley(false);
    // Six hits and the generator entry make at least seven, which rules out two lists that match
    // only because shots are missing from both.
    EXPECT_GT(headless.size(), 6u);
    EXPECT_EQ(volley(true), headless);
}

}  // namespace brennic::projectile_test
