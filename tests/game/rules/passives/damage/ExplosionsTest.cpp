// Explosions: laid by the hit effects where a hit lands on the board and by the instant statuses
// that blow a character up, applied by name; the source's passives widen and strengthen them.
#include <string>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace explosions_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::Element;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// S, the source, at (1, 1); ground under every cell so a hit on a cell reaches its ground.
struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {1, 1}, 1);

    Board() { b.lay_bare_ground(); }
    Character* foe(const char* name, iVec2D cell) { return b.cat(name, cell, 2); }
    int lost(const Character* c) const { return c->max_health - c->health; }
    DamageInstance hit(int amount) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::spell;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        return d;
    }
    void land(DamageInstance& d, const char* effect, int stacks, iVec2D cell) {
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(effect), stacks, 1.0,
                                                              &RukObject::shared_null});
        d.target_cell = cell;
        b.grid->damage_tile(d, cell);
    }
};

// The hit's own explosion strikes the diamond around the hit cell, sparing whom the hit struck.
TEST(Explosions, AHitExplosionStrikesTheCellsAroundWhereTheHitLandedOnce) {
    Board w;
    Character* centre = w.foe("C", {6, 4});
    Character* beside = w.foe("B", {6, 5});
    Character* corner = w.foe("K", {7, 5});
    DamageInstance d = w.hit(1);
    w.land(d, "HitExplosion", 3, {6, 4});
    EXPECT_EQ(w.lost(centre), 1) << "the hit's own id keeps its explosion off whom it struck";
    EXPECT_EQ(w.lost(beside), 3);
    EXPECT_EQ(w.lost(corner), 0) << "the corner lies two steps away";
}

TEST(Explosions, TheSourcesPassivesHearOfTheBlastBeforeItIsLaid) {
    Board w;
    w.b.attach("IncreaseExplosionSize", w.s)->stacks = 2;
    w.b.attach("IncreaseExplosionDamage", w.s)->stacks = 4;
    Character* far = w.foe("F", {6, 7});
    Character* beyond = w.foe("G", {6, 8});
    DamageInstance d = w.hit(0);
    w.land(d, "SmallHitExplosion", 2, {6, 4});
    EXPECT_EQ(w.lost(far), 6) << "three steps away, with 2 + 4 damage";
    EXPECT_EQ(w.lost(beyond), 0);
}

// The passives that change what an explosion does to whom: the source's spare its allies or add
// statuses; a target's own leaves it whole.
TEST(Explosions, ThePassivesOfSourceAndTargetChangeWhatTheBlastDoes) {
    struct Case {
        const char* passive;
        const char* data;
        bool on_source;
        int ally_lost, foe_lost, foe_strength;
    };
    const Case cases[] = {
        {"", "", true, 3, 3, 0},
        {"SafeExplosions", "", true, 0, 3, 0},
        {"ExplosionImmunity", "", false, 3, 0, 0},
        {"AddStatusToExplosions", "{ StrengthUp 2 }", true, 3, 3, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.passive);
        Board w;
        Character* centre = w.foe("C", {6, 4});
        Character* ally = w.b.cat("A", {6, 5}, 1);
        Character* foe = w.foe("F", {6, 3});
        if (*k.passive) ASSERT_NE(w.b.attach(k.passive, k.on_source ? w.s : foe, k.data), nullptr);
        DamageInstance d = w.hit(1);
        w.land(d, "HitExplosion", 3, {6, 4});
        EXPECT_EQ(w.lost(centre), 1);
        EXPECT_EQ(w.lost(ally), k.ally_lost);
        EXPECT_EQ(w.lost(foe), k.foe_lost);
        EXPECT_EQ(foe->status_stacks("StrengthUp"), k.foe_strength);
    }
}

// A member that kills: the target bursts, its neighbours are struck, it dies and leaves the board.
// The party's blast spares the target and its source.
struct BurstCase {
    const char* status;
    const char* data;
    int source_lost;
    int target_lost;
    int neighbour_lost;
    bool target_dies;
};

const BurstCase kBurstCases[] = {
    {"ExplodeCharacter", "", 4, 4, 4, true},
    {"ExplodeCharacter_NoDie", "", 4, 4, 4, false},
    {"ExplodeCharacter_Party", "", 0, 0, 4, true},
    {"ExplodeCharacter_PartyBoss", "", 0, 0, 4, false},
    {"ExplodeCharacter_RockCrusher_PetrifyBreak", "{ radius 0 }", 0, 0, 0, false},
    {"ExplodeCharacter_DeathBloom", "{ radius 0 }", 0, 4, 0, true},
    {"ExplosionIfHitSomething", "", 4, 4, 4, false},
    {"SafeExplosionIfHitSomething", "", 0, 4, 4, false},
};

TEST(Explosions, EachBurstStrikesItsCellsOnceAndKillsItsTargetWhenItSaysSo) {
    for (const BurstCase& k : kBurstCases) {
        Board w;
        Character* t = w.foe("T", {2, 1});
        Character* n = w.foe("N", {3, 1});
        w.s->health = w.s->max_health;
        apply_status(k.status, t, 4, &w.b.keep(k.data), w.s, nullptr, false, true);
        EXPECT_EQ(w.lost(w.s), k.source_lost) << k.status;
        if (!k.target_dies) EXPECT_EQ(w.lost(t), k.target_lost) << k.status;
        EXPECT_EQ(w.lost(n), k.neighbour_lost) << k.status;
        EXPECT_EQ(t->dead, k.target_dies) << k.status;
        if (k.target_dies) EXPECT_FALSE(t->grid_object->is_on_grid()) << k.status;
    }
}

// Bursts set off in one step share an id: whoever stands in two of them is struck once.
TEST(Explosions, BurstsOfOneStepStrikeACharacterInBothOnce) {
    Board w;
    Character* left = w.foe("L", {4, 4});
    Character* right = w.foe("R", {6, 4});
    Character* between = w.foe("M", {5, 4});
    apply_status("ExplodeCharacter_NoDie", left, 2, nullptr, w.s, nullptr, false, true);
    apply_status("ExplodeCharacter_NoDie", right, 2, nullptr, w.s, nullptr, false, true);
    apply_status("ExplodeCharacter_NoDie", between, 2, nullptr, w.s, nullptr, false, true);
    EXPECT_EQ(w.lost(between), 2);
    // The director's next step.
    ++w.b.scene->tick_count;
    apply_status("ExplodeCharacter_NoDie", between, 2, nullptr, w.s, nullptr, false, true);
    EXPECT_EQ(w.lost(between), 4) << "a later step's burst strikes again";
}

}  // namespace
}  // namespace explosions_test
