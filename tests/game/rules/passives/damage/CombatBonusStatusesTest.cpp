// Statuses that change the owner's hits while they last, on the ability board: hits handed to the
// passives as the battle hands them, abilities refreshed and cast, turns begun and ended.
#include <memory>
#include <string>
#include <tuple>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace combat_bonus_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// O owns the statuses and strikes T beside it.
struct Board {
    BoundBattle b{"Claw { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 7 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "};
    Character* o = b.cat("O", {3, 3}, 1);
    Character* t = b.cat("T", {4, 3}, 2);

    // O's hit on T as T's passives and O's see it before it lands.
    DamageInstance hit(int amount, int32_t type, int knockback = 0, bool exempt = false) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.knockback = knockback;
        d.no_spell_damage_bonus = exempt;
        d.source = o->grid_object;
        d.ability = o->spells[0];
        d.direction = {1, 0};
        d.id = DamageInstance::NextID();
        t->receive_damage_passives(d, nullptr, false);
        return d;
    }
};

// The hit before and after the status, as far as the status moves it.
struct HitCase {
    const char* status;
    int stacks;
    int amount;
    int32_t type;
    int knockback;
    bool exempt;
    int amount_after;
    int knockback_after;
};

const HitCase kHits[] = {
    {"SpellDamageUp", 2, 5, damage_type::spell, 0, false, 7, 0},
    {"SpellDamageUp", 2, -5, damage_type::spell, 0, false, -7, 0},
    {"SpellDamageUp", 2, 0, damage_type::spell, 0, false, 0, 0},
    {"SpellDamageUp", 2, 5, damage_type::physical_spell, 0, false, 7, 0},
    {"SpellDamageUp", 2, 5, damage_type::physical, 0, false, 5, 0},
    // A hit made from a spell that already took the bonus is not raised again.
    {"SpellDamageUp", 2, 5, damage_type::spell, 0, true, 5, 0},
    {"TempSpellDamageUp", 1, 5, damage_type::spell, 0, false, 6, 0},
    {"OneUseSpellDamageUp", 3, 5, damage_type::spell, 0, false, 8, 0},
    {"TempBonusKnockback", 1, 2, damage_type::physical, 2, false, 2, 3},
    {"TempBonusKnockback", 1, 2, damage_type::physical, -1, false, 2, -2},
    {"TempBonusKnockback", 1, 2, damage_type::physical, 0, false, 2, 0},
    {"TempBonusKnockbackDamage", 3, 2, damage_type::knockblock, 0, false, 5, 0},
    {"TempBonusKnockbackDamage", 3, 2, damage_type::physical, 0, false, 2, 0},
    {"TempBonusKnockbackDamage", 3, 0, damage_type::knockblock, 0, false, 0, 0},
};

TEST(CombatBonusStatuses, EachChangesTheOwnersHitsAsItsNameSays) {
    for (const HitCase& k : kHits) {
        SCOPED_TRACE(std::string(k.status) + " on " + std::to_string(k.amount) + " of type " + std::to_string(k.type));
        // The owner's own numbers (its melee bonus, say) move the hit as well: the same hit on a
        // board without the status is the measure.
        Board plain;
        const DamageInstance base = plain.hit(k.amount, k.type, k.knockback, k.exempt);
        Board w;
        w.b.apply(k.status, w.o, k.stacks);
        const DamageInstance d = w.hit(k.amount, k.type, k.knockback, k.exempt);
        EXPECT_EQ(d.amount - base.amount, k.amount_after - k.amount);
        EXPECT_EQ(d.knockback - base.knockback, k.knockback_after - k.knockback);
    }
}

// Refreshed under the bonus, a spell shows its raised damage and is exempt from a second raise;
// the owner's shown spell bonus counts the stacks.
TEST(CombatBonusStatuses, ASpellRefreshedUnderTheBonusCarriesItOnce) {
    Board w;
    w.b.apply("SpellDamageUp", w.o, 2);
    w.b.refresh(w.o);
    const DamageInstance& bolt = w.o->spells[0]->damage_instance;
    EXPECT_EQ(bolt.amount, 5);
    EXPECT_TRUE(bolt.no_spell_damage_bonus);
    EXPECT_EQ(w.o->basic_attack->damage_instance.amount, 2);
    w.o->recompute_stats(nullptr, true);
    const int shown = w.o->bonus_spell_damage_display;
    w.b.apply("TempSpellDamageUp", w.o, 1);
    w.o->recompute_stats(nullptr, true);
    EXPECT_EQ(w.o->bonus_spell_damage_display, shown + 1);
}

// The turn-long ones go at the owner's turn end; the plain bonus stays.
TEST(CombatBonusStatuses, TheTurnLongOnesGoAtTheOwnersTurnEnd) {
    Board w;
    for (const char* n : {"SpellDamageUp", "TempSpellDamageUp", "TempBonusKnockback", "TempBonusKnockbackDamage"})
        w.b.apply(n, w.o, 1);
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("SpellDamageUp"), 1);
    EXPECT_EQ(w.o->status_stacks("TempSpellDamageUp"), 0);
    EXPECT_EQ(w.o->status_stacks("TempBonusKnockback"), 0);
    EXPECT_EQ(w.o->status_stacks("TempBonusKnockbackDamage"), 0);
}

// A strike leaves a one-use bonus; the first spell cast spends it.
TEST(CombatBonusStatuses, AOneUseBonusGoesWithTheFirstSpellCast) {
    Board w;
    w.b.apply("OneUseSpellDamageUp", w.o, 2);
    w.b.strike(w.o);
    EXPECT_EQ(w.o->status_stacks("OneUseSpellDamageUp"), 2);
    w.b.cast(w.o, w.o->spells[0], w.t->position());
    EXPECT_EQ(w.o->status_stacks("OneUseSpellDamageUp"), 0);
}

// Two thirds (or a half) per stack, truncated: a claw of 7 deals 4 under one stack of two thirds
// and 3 under two; 3 under one half and 1 under two halves.
TEST(CombatBonusStatuses, AWeakenedBasicAttackLosesAThirdPerStack) {
    for (auto [status, stacks, damage] :
         {std::tuple{"TwoThirdsBasicAttackDamage", 0, 7}, std::tuple{"TwoThirdsBasicAttackDamage", 1, 4},
          std::tuple{"TwoThirdsBasicAttackDamage", 2, 3}, std::tuple{"HalfBasicAttackDamage", 1, 3},
          std::tuple{"HalfBasicAttackDamage", 2, 1}}) {
        SCOPED_TRACE(std::string(status) + " " + std::to_string(stacks));
        Board w;
        // The strike it replaces is the test's to free, as the character frees the claw.
        std::unique_ptr<Ability> strike(w.o->basic_attack);
        w.o->basic_attack = w.b.own(w.o, "Claw");
        if (stacks) w.b.apply(status, w.o, stacks);
        w.b.refresh(w.o);
        EXPECT_EQ(w.o->basic_attack->damage_instance.amount, damage);
        EXPECT_EQ(w.o->spells[0]->damage_instance.amount, 3);
    }
}

TEST(CombatBonusStatuses, ATauntingOwnerDrawsTheEnemiesUntilItsTurnsUseTheStacksUp) {
    Board w;
    const int before = w.t->TauntPriority(w.o);
    w.b.apply("Taunting", w.o, 2);
    EXPECT_EQ(w.t->TauntPriority(w.o), before + 1);
    w.b.begin_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("Taunting"), 1);
    // The tick plays through the owner's animation queue, which the pause after it holds.
    w.b.settle();
    w.b.begin_turn(w.o);
    w.b.settle();
    EXPECT_EQ(w.o->status_stacks("Taunting"), 0);
    EXPECT_EQ(w.t->TauntPriority(w.o), before);
}

// The taunted character wants its taunter and no one else; once the taunter is gone, the status
// says so when asked of nobody.
TEST(CombatBonusStatuses, ATauntedCharacterWantsItsTaunter) {
    Board w;
    Character* other = w.b.cat("X", {6, 6}, 1);
    const int for_taunter = w.t->TauntPriority(w.o), for_other = w.t->TauntPriority(other);
    w.b.apply("Taunted", w.t, 1, "", w.o);
    EXPECT_EQ(w.t->TauntPriority(w.o), for_taunter + 1);
    EXPECT_EQ(w.t->TauntPriority(other), for_other);
    EXPECT_EQ(w.t->TauntPriority(nullptr), 0);
    w.b.end_turn(w.t);
    EXPECT_EQ(w.t->status_stacks("Taunted"), 0);
}

}  // namespace
}  // namespace combat_bonus_test

namespace combat_bonus_test {
namespace {

// While its push has not settled, thorns (or tile) damage does the owner no harm; once the push
// is over the status goes.
TEST(CombatBonusStatuses, AnImmunityUntilSettledLastsAsLongAsThePush) {
    for (auto [status, kind] : {std::pair{"ThornsDamageImmuneUntilSettled", damage_type::reflected},
                                std::pair{"TileDamageImmuneUntilSettled", damage_type::tile},
                                std::pair{"KnockbackDamageImmuneUntilSettled", damage_type::knockblock}}) {
        SCOPED_TRACE(status);
        Board w;
        auto* manager = w.b.scene->AddComponent<battlefield::KnockbackManager>(w.b.scene->create_entity());
        manager->grid = w.b.grid;
        w.b.frame();
        w.b.apply(status, w.t, 1);
        w.t->grid_object->knockback = {2, 0};
        ASSERT_TRUE(manager->QueueKnockback(w.t->grid_object));
        DamageInstance spared;
        spared.amount = 3;
        spared.type = kind;
        w.t->receive_damage_passives(spared, nullptr, false);
        EXPECT_EQ(spared.amount, 0);
        DamageInstance blow;
        blow.amount = 3;
        blow.type = damage_type::physical;
        w.t->receive_damage_passives(blow, nullptr, false);
        EXPECT_EQ(blow.amount, 3);
        w.b.frame();
        EXPECT_EQ(w.t->status_stacks(status), 1) << "the push goes on";
        for (int i = 0; i < 200 && manager->IsKnockedBack(w.t->grid_object, true); ++i) w.b.frame();
        w.b.frame();
        EXPECT_EQ(w.t->status_stacks(status), 0);
    }
}

}  // namespace
}  // namespace combat_bonus_test
