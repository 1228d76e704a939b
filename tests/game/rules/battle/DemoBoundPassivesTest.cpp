// The demo's content carries passives bound to abilities and a conditional one, and they act in
// the headless alley: Marigold's Fireball gets its charge back from a kill, her first Mend of a
// turn costs no mana, and the rat king, cornered, hardens.
#include <gtest/gtest.h>

#include "game/rules/passives/abilities/AbilityBoundPassives.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// Returns the first spell of that name, skipping empty slots, or nullptr when there is none, so
// callers assert on the result before using it.
Ability* spell_named(Character* c, const std::string& name) {
    for (Ability* a : c->spells)
        if (a && a->definition_name() == name) return a;
    return nullptr;
}

TEST(DemoBoundPassives, TheAlleysSpellsCarryTheirBonusPassivesAndUseThem) {
    // Declared ahead of the battle so that it is destroyed after it: locals go in reverse order.
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* marigold = b.find("Marigold");
    ASSERT_NE(marigold, nullptr);
    Ability* fireball = spell_named(marigold, "Fireball");
    Ability* mend = spell_named(marigold, "Mend");
    ASSERT_NE(fireball, nullptr);
    ASSERT_NE(mend, nullptr);
    ASSERT_EQ(fireball->bonus_passives.size(), 1u);
    ASSERT_EQ(mend->bonus_passives.size(), 1u);
    EXPECT_NE(dynamic_cast<ReloadOnKill*>(fireball->bonus_passives[0].get()), nullptr);
    // The passive must point back at this very Ability object, not merely at one of the same name.
    EXPECT_EQ(fireball->bonus_passives[0].get()->granting_ability, fireball);
    EXPECT_NE(dynamic_cast<FreeFirstCast*>(mend->bonus_passives[0].get()), nullptr);

    // Her first mend of a turn is free: the cast costs her no mana, as her turn's mana shows (she
    // pays for her spells, and the turn's end gives her its regeneration back).
    int mana_at_mend = -1, mana_after_mend = -1, regeneration = 0, most = 0;
    bool mended = false;
    // Mana is read only at the end of a turn in which she mended; clearing the flag keeps later
    // turns from overwriting the reading.
    b.services.after_turn = [&] {
        b.note_changes();
        if (mended) {
            mana_after_mend = marigold->mana;
            regeneration = marigold->mana_regen;
            most = marigold->max_mana;
        }
        mended = false;
    };
    // Runs before the action does, so the mana noted is what she had before the mend could cost
    // anything.
    b.services.before_action = [&](Character& who, const TurnAction& action) {
        if (&who != marigold || action.plain.ability != mend) return;
        mana_at_mend = marigold->mana;
        mended = true;
    };
    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 3; }, kAlleyStepLimit));
    const auto& trace = b.services.trace;
    ASSERT_NE(std::find(trace.begin(), trace.end(), "Marigold Mend Bramble"), trace.end());
    // Still -1 if the hook never saw her mend, which would leave the comparison below meaningless.
    ASSERT_GE(mana_at_mend, 0);
    EXPECT_TRUE(marigold->mana_matters);
    // Regeneration stops at the maximum: from 4 with 3 back and a maximum of 10 she ends at 7,
    // from 9 she ends at 10.
    EXPECT_EQ(mana_after_mend, std::min(mana_at_mend + regeneration, most));
}

TEST(DemoBoundPassives, TheCorneredRatKingHardensOnceItsHealthIsLow) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    Character* king = nullptr;
    {
        auto streams = b.director->use_streams();
        king = b.services.create_character(b.scene->create_entity(), "RatKing", false, true);
    }
    ASSERT_NE(king, nullptr);
    ASSERT_NE(king->grid_object, nullptr);
    // The cell asked for may be taken, so the king goes to the open one closest to it.
    king->grid_object->Move(b.grid->closest_open_tile({{7, 6}}, king->grid_object, false), true, true);
    ConditionalPassive* cornered = nullptr;
    king->for_each_passive([&](Passive* p) {
        if (auto* c = dynamic_cast<PassiveAtHealthThreshold*>(p)) cornered = c;
    });
    ASSERT_NE(cornered, nullptr) << "the king's data names its conditional passive";
    b.step();
    EXPECT_FALSE(cornered->IsActive());
    // Set directly, just above the 10 that the test counts as low, so that a single blow of 2
    // brings him there: 12 - 2 = 10.
    king->health = 12;
    DamageInstance blow;
    blow.amount = 2;
    blow.type = damage_type::physical;
    blow.id = DamageInstance::NextID();
    king->ReceiveDamage(blow);
    const int first_loss = 12 - king->health;
    ASSERT_LE(king->health, 10);
    // Keeps the expected second loss, first_loss - 2, from going below zero. A first loss of 2
    // means the second blow takes nothing; 3 means it takes 1.
    ASSERT_GE(first_loss, 2);
    b.step();
    EXPECT_TRUE(cornered->IsActive());
    EXPECT_TRUE(king->HasStatus("NextDamageReduceThisTurn"));
    // Read again after the step, so only the second blow's loss is measured.
    const int before = king->health;
    DamageInstance next = blow;
    // The copy differs from the first blow only in its id, which leaves the king's state to
    // explain any difference in loss.
    next.id = DamageInstance::NextID();
    king->ReceiveDamage(next);
    EXPECT_EQ(before - king->health, first_loss - 2) << "the same blow, once the king is cornered, loses 2";
    // The one reduced blow uses the status up.
    EXPECT_FALSE(king->HasStatus("NextDamageReduceThisTurn"));
}

TEST(DemoBoundPassives, ABeetleOnTheFieldSnapsBackAtItsFirstAttacker) {
    PassivesByName installed;
    DemoBattle b({.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells}, alley_script());
    ASSERT_TRUE(b.run_until([&] { return b.control->round >= 1; }, kAlleyStepLimit));
    Character* beetle = nullptr;
    {
        auto streams = b.director->use_streams();
        beetle = b.services.create_character(b.scene->create_entity(), "Beetle", false, true);
    }
    ASSERT_NE(beetle, nullptr);
    beetle->grid_object->Move(b.grid->closest_open_tile({{6, 6}}, beetle->grid_object, false), true, true);
    // Facing left makes the cell ahead the one at x - 1: (5,6) if the beetle got (6,6).
    beetle->Face({-1, 0}, true, false);
    Character* cat = b.find("Marigold");
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(beetle->HasStatus("CounterNextAttacks"));
    b.step();
    ASSERT_TRUE(beetle->started);
    EXPECT_EQ(beetle->status_stacks("CounterNextAttacks"), 1) << "given as it enters the field";
    // A cat strikes it from the cell ahead of it.
    const iVec2D ahead = beetle->position() + beetle->facing;
    cat->grid_object->Move(ahead, true, true);
    ASSERT_EQ(cat->position(), ahead);
    const int cat_health = cat->health;
    DamageInstance blow;
    blow.amount = 1;
    blow.type = damage_type::physical;
    // Names the cat as the striker, the one the counter is expected to hurt.
    blow.source = cat->grid_object;
    // A miss could leave the counter unspent and the wait below would run out.
    blow.cant_miss = true;
    blow.id = DamageInstance::NextID();
    beetle->ReceiveDamage(blow);
    // Its bite clamps harder while it lasts, and only then.
    bool clamped = false;
    ASSERT_TRUE(b.run_until(
        [&] {
            // Latched on every check, because the status may come and go before either wait ends.
            clamped = clamped || beetle->HasStatus("TempDamageUp");
            return !beetle->HasStatus("CounterNextAttacks");
        },
        2000))
        << "its one counter is used";
    ASSERT_TRUE(b.run_until(
        [&] {
            clamped = clamped || beetle->HasStatus("TempDamageUp");
            // Waiting for the cast to end as well as for the wound lets the later check find the
            // status already gone.
            return cat->health < cat_health && beetle->casting == nullptr;
        },
        600))
        << "the beetle's counter lands on the cat";
    EXPECT_TRUE(clamped) << "the bite carried the beetle's clamp";
    EXPECT_FALSE(beetle->HasStatus("TempDamageUp")) << "gone with the bite";
    Ability* bite = beetle->basic_attack;
    ASSERT_NE(bite, nullptr);
    // Ties the status seen during the counter to the basic attack's own data, and guards the index
    // below.
    ASSERT_EQ(bite->temporary_statuses.size(), 1u);
    EXPECT_TRUE(bite->temporary_statuses[0].is("TempDamageUp"));
}

}  // namespace
}  // namespace brennic::demo_battle
