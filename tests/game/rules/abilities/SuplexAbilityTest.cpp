// The suplex on the 10 x 10 test board: where the victim lands behind the attacker, who is
// pushed off the landing and struck, and what a blocked landing does to the victim.
#include "game/rules/abilities/SuplexAbility.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

struct SuplexCase {
    const char* note;
    iVec2D attacker;
    iVec2D victim;
    bool boulder;         // a blocking, knockback-immune object on the landing
    bool bystander;       // an ordinary character on the landing
    iVec2D victim_end;    // kNoCell: beside the landing, not on it
    int victim_health;
    int other_health;
};

TEST(Suplex, TheVictimLandsBehindTheAttackerOrIsSlammedIntoWhatBlocksIt) {
    const SuplexCase cases[] = {
        // Both of size 1: the victim at (5, 4) lands two cells back from its cell, at (3, 4).
        {"free landing", {4, 4}, {5, 4}, false, false, {3, 4}, 8, 10},
        {"a bystander is pushed off and struck", {4, 4}, {5, 4}, false, true, {3, 4}, 8, 8},
        // Against an obstacle the victim's hit is tripled; it ends on a free cell beside.
        {"a boulder blocks", {4, 4}, {5, 4}, true, false, kNoCell, 4, 8},
        // Off the grid: blocked and struck, then put on the free cell nearest the landing.
        {"off the grid", {0, 4}, {1, 4}, false, false, kNoCell, 8, 10},
    };
    for (const SuplexCase& k : cases) {
        AbilityBattle b("Slam { class SuplexAbility damage_instance { damage 2 blocked_multiplier 3 } "
                        "target { min_range 1 max_range 1 max_aoe 0 knockback_mode zero } }");
        auto* manager = b.add_displacement_manager();
        Character* attacker = b.add_character("Cat", k.attacker, 1);
        Character* victim = b.add_character("V", k.victim, 2);
        const iVec2D landing{k.victim.x - 2, k.victim.y};
        Character* other = nullptr;
        if (k.boulder) {
            other = b.add_character("Boulder", landing, 3);
            other->blocking = other->knockback_immune = true;
            other->kind = CharacterKind::object;
        } else if (k.bystander) {
            other = b.add_character("B", landing, 2);
        }
        auto* a = dynamic_cast<SuplexAbility*>(b.give(attacker, "Slam"));
        ASSERT_NE(a, nullptr);
        attacker->DoAction(TurnAction::use_ability(a, k.victim, {1, 0}, attacker));
        for (int i = 0; i < 4000 && (a->casting || manager->busy()); ++i) {
            attacker->combat_animation_queue->advance(0.05);
            manager->advance(0.05);
        }
        EXPECT_FALSE(a->casting) << k.note;
        if (k.victim_end == kNoCell) {
            // The nearest free cell: beside the landing, or beside the attacker at the edge.
            EXPECT_TRUE(b.grid->in_bounds(victim->position())) << k.note;
            EXPECT_EQ(manhattan(victim->position(), landing), b.grid->in_bounds(landing) ? 1 : 2)
                << k.note << " " << text({victim->position()});
        } else {
            EXPECT_EQ(victim->position(), k.victim_end) << k.note;
        }
        EXPECT_EQ(victim->health, k.victim_health) << k.note;
        if (other) {
            EXPECT_EQ(other->health, k.other_health) << k.note;
            if (k.bystander) { EXPECT_EQ(manhattan(other->position(), landing), 1) << k.note << ": pushed beside"; }
            if (k.boulder) { EXPECT_EQ(other->position(), landing) << k.note << ": the boulder stays"; }
        }
        EXPECT_EQ(attacker->position(), k.attacker) << k.note;
    }
}

TEST(Suplex, NobodyOnTheTargetOnlyCompletes) {
    AbilityBattle b("Slam { class SuplexAbility damage_instance { damage 2 } }");
    Character* attacker = b.add_character("Cat", {4, 4}, 1);
    Ability* a = b.give(attacker, "Slam");
    attacker->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, attacker));
    b.settle();
    EXPECT_FALSE(a->casting);
    EXPECT_FALSE(a->castpoint_reached);
}

}  // namespace
}  // namespace ability_test
