// Hit triggers: each applies its list when its hit or move comes, and only then.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/triggers/TriggerFightFixture.h"

namespace hit_triggers_test {
namespace {

// --- Hit triggers: a passive entry on A, the routine that raises the moment, the StrengthUp
// stacks that land on A and on B.
TEST(HitTriggers, EachAppliesItsListWhenItsHitOrMoveComesAndOnlyThen) {
    // One passive entry with one event and the exact stacks that must follow. A count of 0 is as
    // much a claim as any other: it shows that the trigger stayed quiet, or that its stacks did
    // not land on the wrong side.
    struct Row {
        const char* entry;
        // Runs after the entry is attached, so a row can set shield, health or kind just before
        // the blow. In the calls to hit, the fourth argument marks a blow dealt with an ability
        // and the fifth a critical one; a null attacker is a hit from nobody.
        std::function<void(Fight&)> event;
        int a_stacks;
        int b_stacks;
    };
    // Most entries come in several rows that differ in one condition, so a failure points at that
    // condition. Where stacks scale, the numbers follow the shield really lost: 3 shield under a
    // blow of 5 loses 3, times 2 gives 6 stacks, while a blow of 1 gives 2. With 4 health left, a
    // blow of 7 counts as 4 against the threshold of 5, and as 7 once overkill is counted.
    const std::vector<Row> rows = {
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.b, 2, false, true); }, 0, 2},
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.b, 2); }, 0, 0},
        // On a critical hit on itself the target is the owner.
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.a, 2, false, true); }, 2, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 1, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.a, 3); }, 0, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 0); }, 0, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.b->shield = 5; t.hit(t.a, t.b, 2); }, 1, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.b->divine_shield = 1; t.hit(t.a, t.b, 2); }, 1, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 0, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3, true); }, 1, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.a, 3, true); }, 0, 0},
        // 3 health and 2 shield reach the threshold of 5.
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }",
         [](Fight& t) { t.b->shield = 2; t.hit(t.a, t.b, 5); }, 1, 0},
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 4); }, 0, 0},
        // 4 health left, a blow of 7: 3 overkill, counted only when asked for.
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }",
         [](Fight& t) { t.b->health = 4; t.hit(t.a, t.b, 7); }, 0, 0},
        {"StatusOnDealtDamageThreshold { threshold 5 count_overkill true StrengthUp 1 }",
         [](Fight& t) { t.b->health = 4; t.hit(t.a, t.b, 7); }, 1, 0},
        {"StatusOnDealtDamageThreshold { threshold 1 StrengthUp 1 }",
         [](Fight& t) { t.b->divine_shield = 1; t.hit(t.a, t.b, 9); }, 1, 0},
        {"StatusOnDealtDamageThreshold { statuses { StrengthUp 2 } threshold 3 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 2, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 2, true); }, 1, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 2); }, 0, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(nullptr, t.a, 2, true); }, 0, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }",
         [](Fight& t) {
             Character* ally = t.add_character("Ally", {3, 3}, 1);
             ally->grid_object->character = ally;
             // The same ability blow that earns a stack when B deals it; only the attacker's side
             // differs.
             t.hit(ally, t.a, 2, true);
         }, 0, 0},
        {"ScaledStatusOnLoseShield { StrengthUp 2 }", [](Fight& t) { t.a->shield = 3; t.hit(t.b, t.a, 5); }, 6, 0},
        {"ScaledStatusOnLoseShield { StrengthUp 2 }", [](Fight& t) { t.a->shield = 3; t.hit(t.b, t.a, 1); }, 2, 0},
        // B is A's enemy; C, a cat, is A's ally; an object dying counts for neither.
        {"StatusOnAnyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 1, 0},
        {"StatusOnAnyDeath { StrengthUp 1 }", [](Fight& t) { t.b->kind = CharacterKind::object; t.hit(t.a, t.b, 99); }, 0, 0},
        {"StatusOnEnemyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 1, 0},
        {"StatusOnEnemyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.ally_cat(), 99); }, 0, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.ally_cat(), 99); }, 1, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 0, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.a->kind = CharacterKind::cat; t.hit(t.b, t.a, 99); }, 0, 0},
        {"StatusKillers { StrengthUp 2 }", [](Fight& t) { t.hit(t.b, t.a, 99); }, 0, 2},
        {"StatusKillers { StrengthUp 2 }", [](Fight& t) { t.hit(nullptr, t.a, 99); }, 0, 0},
        {"StatusOnEndMove { StrengthUp 1 }", [](Fight& t) { t.walk_a(); }, 0, 0},
        {"StatusOnEndMove { StrengthUp 1 }", [](Fight& t) { t.control->battle_began = true; t.walk_a(); }, 1, 0},
    };
    // A new fight for each row, since events kill characters, change their kind and leave stacks
    // behind.
    for (const Row& row : rows) {
        Fight t;
        // Without this check, a row that expects no stacks would pass even if its passive had
        // never been attached.
        ASSERT_NE(t.give(t.a, row.entry), nullptr) << row.entry;
        row.event(t);
        EXPECT_EQ(t.stacks(t.a), row.a_stacks) << row.entry;
        EXPECT_EQ(t.stacks(t.b), row.b_stacks) << row.entry;
    }
}

TEST(HitTriggers, ExtraShieldGrowsEveryShieldGainAndNoLoss) {
    Fight t;
    ASSERT_NE(t.give(t.a, "GainExtraShield 2"), nullptr);
    // 1 gained plus 2 extra makes 3.
    t.a->GainShield(1, false);
    EXPECT_EQ(t.a->shield, 3);
    // The blow is smaller than the shield, so what remains, 3 - 2 = 1, shows whether the loss was
    // altered.
    t.hit(t.b, t.a, 2);
    EXPECT_EQ(t.a->shield, 1) << "a loss is not changed";
}

// The first hit on each target in a turn: +stacks, or certain to crit; a preview shows it and
// does not use it up; a new turn starts afresh.
TEST(HitTriggers, TheFirstHitOnEachTargetInATurnIsStrongerOrCertainToCrit) {
    Fight t;
    Character* c = t.add_character("C", {3, 1}, 2);
    c->grid_object->character = c;
    c->base_health = 20;
    // The new base health has to go through the stats before max_health is read to fill C up.
    c->recompute_stats(nullptr, true);
    c->health = c->max_health;
    ASSERT_NE(t.give(t.a, "SpreadPainBonus 2"), nullptr);
    t.control->current_character = t.a;
    // The turn is set by hand; further down, raising this id from 4 to 5 is all that starts a new
    // turn for the bonus.
    t.control->running_turn_id = 4;
    // Measures the same blow of 3 each time, so 5 means the bonus of 2 was added and 3 means it
    // was already used.
    auto lost = [&](Character* target) {
        const int before = target->health;
        t.hit(t.a, target, 3);
        return before - target->health;
    };
    // Taken before any real hit: if the preview used up the bonus, the first real blow on B would
    // cost 3 instead of 5.
    const std::vector<SpeculatedHit> preview = t.b->SpeculateDamage(t.blow(t.a, 3), false, false);
    ASSERT_FALSE(preview.empty());
    EXPECT_EQ(preview.front().amount, -5) << "the preview shows the bonus";
    EXPECT_EQ(lost(t.b), 5) << "and leaves it for the real hit";
    EXPECT_EQ(lost(t.b), 3);
    // B's bonus is spent by now, but C has not been hit this turn and still takes the stronger
    // blow.
    EXPECT_EQ(lost(c), 5);
    t.control->running_turn_id = 5;
    EXPECT_EQ(lost(t.b), 5) << "the next turn";

    // A separate fight keeps the flat bonus above out of the crit's numbers: 3 doubled is 6.
    Fight u;
    ASSERT_NE(u.give(u.a, "SpreadPainBonusCrit true"), nullptr);
    u.control->current_character = u.a;
    u.control->running_turn_id = 1;
    u.hit(u.a, u.b, 3);
    EXPECT_EQ(u.b->health, u.b->max_health - 6) << "a certain crit doubles the blow";
    // Read again after the crit, so the second blow is measured alone.
    const int before = u.b->health;
    u.hit(u.a, u.b, 3);
    EXPECT_EQ(before - u.b->health, 3);
}

}  // namespace
}  // namespace hit_triggers_test
