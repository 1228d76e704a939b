// Instant statuses that move characters across the board, applied by name as a hit's effects are,
// and played out through the scene's flights and pushes until the board is at rest.
#include <cstdlib>
#include <functional>
#include <string>

#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace displacement_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::KnockbackManager;
using characters::DisplacementManager;

// The ability board with its flights and pushes: S (faction 1) applies to F (faction 2).
struct Field {
    BoundBattle b;
    DisplacementManager* flights = nullptr;
    KnockbackManager* pushes = nullptr;
    Character* s = nullptr;
    Character* f = nullptr;

    Field(iVec2D s_cell, iVec2D f_cell) {
        Entity* e = b.scene->create_entity();
        flights = b.scene->AddComponent<DisplacementManager>(e);
        flights->grid = b.grid;
        flights->clear_reserved();
        pushes = b.scene->AddComponent<KnockbackManager>(e);
        pushes->grid = b.grid;
        s = b.cat("S", s_cell, 1);
        f = b.cat("F", f_cell, 2);
        // Facing each other: no backstab on the landing hits.
        s->facing = {f_cell.x > s_cell.x ? 1 : -1, 0};
        f->facing = {-s->facing.x, 0};
    }

    // A hit from S carrying the status, as the receiver's effects would apply it.
    DamageInstance hit_from_s(iVec2D direction = {1, 0}) {
        DamageInstance d;
        d.amount = 0;
        d.type = characters::damage_type::physical;
        d.source = s->grid_object;
        d.direction = direction;
        d.target_cell = aim.x >= 0 ? aim : f->grid_object->cell;
        d.id = DamageInstance::NextID();
        return d;
    }

    void land(const char* name, int amount, const std::string& data, DamageInstance* hit) {
        EXPECT_EQ(apply_status(name, f, amount, &b.keep(data), s, hit, false, true), nullptr);
        run();
    }

    // Plays every queue, flight and push to its end.
    void run() {
        for (int i = 0; i < 2000; ++i) {
            bool busy = flights->busy() || !pushes->starting.empty() || !pushes->moving.empty();
            ComponentListRef<CombatAnimationQueue> queues = b.grid->GetSceneComponents<CombatAnimationQueue>();
            for (uint32_t k = 0; k < queues.size(); ++k)
                if (queues[k]->IsBusy()) {
                    queues[k]->advance(0.25);
                    busy = true;
                }
            flights->advance(0.25);
            pushes->late_update();
            if (!busy) return;
        }
        ADD_FAILURE() << "the board never came to rest";
    }
    iVec2D f_cell() const { return f->grid_object->cell; }
    // The cell the hit struck, when not F's.
    iVec2D aim{-1, -1};
};

int manhattan(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    iVec2D s_cell, f_cell;
    std::function<void(Field&)> arrange;
    std::function<bool(Field&, iVec2D start)> holds;
};

const auto none = [](Field&) {};

const Case kCases[] = {
    {"a random jump stays within its distances", "RandomDistanceDisplace", 3, "{ min_dist 2 }", {0, 0}, {5, 5}, none,
     [](Field& w, iVec2D start) {
         const int d = manhattan(w.f_cell(), start);
         return d >= 2 && d <= 3;
     }},
    {"a set jump from a corner lands exactly that far", "SetDistanceDisplace", 2, "", {9, 9}, {0, 0}, none,
     [](Field& w, iVec2D start) { return manhattan(w.f_cell(), start) == 2; }},
    {"low gravity lengthens a set jump", "SetDistanceDisplace", 2, "", {9, 9}, {5, 5},
     [](Field& w) { w.b.grid->range_bonus = 1; },
     // The square searched stays two wide, so only its corners lie three away.
     [](Field& w, iVec2D start) { return manhattan(w.f_cell(), start) == 3; }},
    {"no push moves an immovable character", "RandomDistanceDisplace", 3, "", {0, 0}, {5, 5},
     [](Field& w) { w.f->knockback_immune = true; }, [](Field& w, iVec2D start) { return w.f_cell() == start; }},
    {"beside the hit's source, on its near side", "DisplaceTowardsSource", 1, "", {2, 5}, {7, 5}, none,
     [](Field& w, iVec2D) { return w.f_cell() == iVec2D{3, 5}; }},
    {"thrown up and away, kept on the board", "KnockUpAndAway", 1, "{ distance 3 }", {6, 4}, {8, 4}, none,
     [](Field& w, iVec2D) { return w.f_cell() == iVec2D{9, 4}; }},
    // A mod's distance and scatter at the int's end land on the board's edge as far ones do.
    {"thrown the int's length, kept on the board", "KnockUpAndAway", 1, "{ distance 2147483647 }", {6, 4}, {8, 4}, none,
     [](Field& w, iVec2D) { return w.f_cell() == iVec2D{9, 4}; }},
    {"scattered over the int's range, kept on the board", "KnockUpAndAway", 1,
     "{ distance -2147483648 circular_variance 2147483647 }", {6, 4}, {8, 4}, none,
     [](Field& w, iVec2D) { return w.b.grid->in_bounds(w.f_cell()); }},
    {"thrown onto its attacker", "KnockUpTowardsAndCollide", 2, "", {2, 2}, {7, 2}, none,
     [](Field& w, iVec2D) { return manhattan(w.f_cell(), {2, 2}) == 1 && w.s->health == 18 && w.f->health == 18; }},
    // The struck cell is empty: the attacker stops beside it, not on it.
    {"the attacker slides to the struck cell", "PullSourceToTarget", 1, "", {1, 3}, {5, 6},
     [](Field& w) { w.aim = {5, 3}; }, [](Field& w, iVec2D) { return w.s->grid_object->cell == iVec2D{4, 3}; }},
    {"only toward a target no push moves", "PullSourceToKnockbackImmuneTarget", 1, "", {1, 3}, {5, 6},
     [](Field& w) { w.aim = {5, 3}; }, [](Field& w, iVec2D) { return w.s->grid_object->cell == iVec2D{1, 3}; }},
    {"toward a target no push moves", "PullSourceToKnockbackImmuneTarget", 1, "", {1, 3}, {5, 6},
     [](Field& w) {
         w.aim = {5, 3};
         w.f->knockback_immune = true;
     },
     [](Field& w, iVec2D) { return w.s->grid_object->cell == iVec2D{4, 3}; }},
    {"settled from where it stands", "Displace", 1, "", {0, 0}, {5, 5}, none,
     [](Field& w, iVec2D start) { return w.f_cell() == start; }},
};

TEST(DisplacementEffects, EachMovesItsCharacterAsItsNameSays) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        Field w(k.s_cell, k.f_cell);
        k.arrange(w);
        const iVec2D start = w.f_cell();
        DamageInstance hit = w.hit_from_s();
        w.land(k.status, k.amount, k.data, &hit);
        EXPECT_TRUE(k.holds(w, start)) << k.status << ": F at (" << w.f_cell().x << ", " << w.f_cell().y << "), S at ("
                                       << w.s->grid_object->cell.x << ", " << w.s->grid_object->cell.y << "), health F "
                                       << w.f->health << " S " << w.s->health;
    }
}

// Jump after jump, each from the middle of a board of its own and so never onto S's far corner, each
// lands within its distances. (A jump onto a taken cell settles beside it, one nearer or farther.)
TEST(DisplacementEffects, EveryJumpLandsWithinItsDistances) {
    struct Jump {
        const char* status;
        int amount;
        const char* data;
        int lo, hi;
    };
    for (const Jump& j : {Jump{"RandomDistanceDisplace", 3, "{ min_dist 2 }", 2, 3}, Jump{"SetDistanceDisplace", 2, "", 2, 2},
                          Jump{"RandomDistanceDisplace", 2, "", 0, 2}}) {
        SCOPED_TRACE(j.status);
        for (int k = 0; k < 24; ++k) {
            Field w({9, 9}, {4, 4});
            const iVec2D before = w.f_cell();
            DamageInstance hit = w.hit_from_s();
            w.land(j.status, j.amount, j.data, &hit);
            const int d = manhattan(w.f_cell(), before);
            EXPECT_GE(d, j.lo) << "jump " << k;
            EXPECT_LE(d, j.hi) << "jump " << k;
        }
    }
}

// The throw's landing hurts only when someone is there, and spares the thrown one when asked.
TEST(DisplacementEffects, AThrowHurtsWhoeverItLandsOnAndTheThrownOneUnlessSpared) {
    for (bool self_damage : {true, false}) {
        SCOPED_TRACE(self_damage);
        Field w({0, 0}, {4, 4});
        Character* other = w.b.cat("O", {7, 4}, 2);
        DamageInstance hit = w.hit_from_s({1, 0});
        w.land("KnockUpAndAway", 3, std::string("{ distance 3 self_damage ") + (self_damage ? "true" : "false") + " }", &hit);
        EXPECT_EQ(other->health, 17);
        EXPECT_EQ(w.f->health, self_damage ? 17 : 20);
        EXPECT_NE(w.f_cell(), (iVec2D{7, 4})) << "the occupied landing turns it aside";
    }
    Field w({0, 0}, {4, 4});
    DamageInstance hit = w.hit_from_s({1, 0});
    w.land("KnockUpAndAway", 3, "{ distance 3 }", &hit);
    EXPECT_EQ(w.f_cell(), (iVec2D{7, 4}));
    EXPECT_EQ(w.f->health, 20) << "an empty landing hurts nobody";
}

// A critical hit pushes further and raises the push's numbers where the data asks more; any other
// hit is left as it was.
TEST(DisplacementEffects, ACriticalHitPushesHarder) {
    for (bool crit : {true, false}) {
        SCOPED_TRACE(crit);
        Field w({0, 0}, {4, 4});
        w.f->knockback.damage_override = 2;
        DamageInstance hit = w.hit_from_s();
        hit.crit = crit;
        hit.knockback = 1;
        apply_status("KnockbackIfCrit", w.f, 1, &w.b.keep("{ knockback 2 override_knockback_damage 5 }"), w.s, &hit,
                     false, true);
        EXPECT_EQ(hit.knockback, crit ? 3 : 1);
        EXPECT_EQ(w.f->knockback.damage_override, crit ? 5 : 2);
    }
}

// To where the carrying cast was aimed, or back to where its caster began it; without a cast,
// nowhere.
TEST(DisplacementEffects, ACastSendsItsTargetWhereItWasAimedOrWhereItBegan) {
    for (const char* name : {"DisplaceToAbilityTarget", "DisplaceToOriginalPosition", "no cast"}) {
        SCOPED_TRACE(name);
        Field w({1, 1}, {5, 5});
        Ability* cast = w.s->basic_attack;
        cast->current_action.plain.target = {8, 2};
        cast->cast_origin = {2, 7};
        DamageInstance hit = w.hit_from_s();
        hit.ability = std::string(name) == "no cast" ? nullptr : cast;
        w.land(hit.ability ? name : "DisplaceToAbilityTarget", 1, "", &hit);
        const iVec2D expected = std::string(name) == "DisplaceToAbilityTarget" ? iVec2D{8, 2}
                                : std::string(name) == "DisplaceToOriginalPosition" ? iVec2D{2, 7}
                                                                                      : iVec2D{5, 5};
        EXPECT_EQ(w.f_cell(), expected);
    }
}

// A twister flings its target within its distances; with "inherit" the carrying hit hurts only at
// the landing.
TEST(DisplacementEffects, ATwisterFlingsAndHurtsWhereItLands) {
    Field w({0, 0}, {5, 5});
    DamageInstance hit = w.hit_from_s();
    hit.amount = 4;
    w.land("TwisterDisplaceWithDamage", 1, "{ min_dist 2 max_dist 3 damage inherit }", &hit);
    EXPECT_EQ(hit.amount, 0) << "the carrying hit keeps nothing";
    const int d = manhattan(w.f_cell(), {5, 5});
    EXPECT_GE(d, 2);
    EXPECT_LE(d, 3);
    EXPECT_EQ(w.f->health, 16) << "the landing deals the hit's 4";

    Field plain({0, 0}, {5, 5});
    DamageInstance second = plain.hit_from_s();
    second.amount = 4;
    plain.land("TwisterDisplaceWithDamage", 1, "{ max_dist 2 }", &second);
    EXPECT_EQ(second.amount, 4);
    EXPECT_EQ(plain.f->health, 19) << "the landing's own damage";
}

}  // namespace
}  // namespace displacement_effects_test
