// The rewards of a full mana pool and of mana gained past it: free casts, stronger basic attacks
// and costs lowered by the mana banked, read as the abilities refresh and paid as they are cast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/passives/triggers/ManaTriggers.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

// A second spell beside "Bolt", costing 3.
const char* kZap = "Zap { class MeleeAttackAbility cost { mana 3 act_points 0 } damage_instance { damage 1 type spell } "
                   "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
                   "Paw { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 knockback 1 } "
                   "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } ";

struct Pool : BoundBattle {
    Character* c = nullptr;
    Ability* bolt = nullptr;
    Ability* zap = nullptr;
    explicit Pool(const std::string& passive) : BoundBattle(kZap) {
        c = cat("C", {3, 3}, 1);
        zap = own(c, "Zap");
        c->spells.push_back(zap);
        bolt = c->spells[0];
        EXPECT_NE(attach(passive, c, "1"), nullptr) << passive;
    }
    // The mana costs of Bolt and Zap once the abilities refresh.
    std::vector<int> costs() {
        refresh(c);
        return {bolt->cost_info.mana, zap->cost_info.mana};
    }
    void cast_at(Ability* a) { cast(c, a, {5, 3}); }
};

// One stack: every ability is free at full mana until a spell has been paid in the battle, at
// full mana or not; then nothing is free again.
TEST(ManaRewards, FreeSpellsAtFullManaLastUntilTheBattlesAllowanceIsPaid) {
    {
        Pool p("FreeSpellsAtFullMana");
        EXPECT_EQ(p.costs(), (std::vector<int>{0, 0}));
        p.c->mana = 9;
        EXPECT_EQ(p.costs(), (std::vector<int>{2, 3})) << "one mana short";
        p.c->mana = 10;
        p.costs();
        p.cast_at(p.bolt);
        EXPECT_EQ(p.c->mana, 10) << "the free cast";
        EXPECT_EQ(p.costs(), (std::vector<int>{2, 3}));
    }
    {
        Pool p("FreeSpellsAtFullMana");
        p.c->mana = 9;
        p.costs();
        p.cast_at(p.bolt);
        EXPECT_EQ(p.c->mana, 7);
        p.c->mana = 10;
        EXPECT_EQ(p.costs(), (std::vector<int>{2, 3})) << "a spell paid short of full mana counts too";
        EXPECT_FALSE(p.c->get_passives().back()->IsActive());
    }
}

// One stack: at full mana each spell is free once a turn; the same spell again costs, and the
// next turn both are free again.
TEST(ManaRewards, EachSpellIsFreeOnceATurnAtFullMana) {
    Pool p("EachSpellFreeAtFullMana");
    EXPECT_EQ(p.costs(), (std::vector<int>{0, 0}));
    p.cast_at(p.bolt);
    EXPECT_EQ(p.costs(), (std::vector<int>{2, 0}));
    p.cast_at(p.zap);
    EXPECT_EQ(p.costs(), (std::vector<int>{2, 3}));
    p.begin_turn(p.c);
    EXPECT_EQ(p.costs(), (std::vector<int>{0, 0}));
    p.c->mana = 9;
    EXPECT_EQ(p.costs(), (std::vector<int>{2, 3}));
}

// Two stacks at full mana: a basic attack of 3 damage and knockback 1 hits for 6 and knocks back
// 3; one mana short, or a spell, is left as it is.
TEST(ManaRewards, FullPowerStrengthensTheBasicAttackAtFullManaOnly) {
    struct Row {
        int mana;
        int damage, knockback;
    };
    for (const Row& row : {Row{10, 6, 3}, Row{9, 3, 1}}) {
        BoundBattle b(kZap);
        Character* c = b.cat("C", {3, 3}, 1);
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Paw");
        ASSERT_NE(b.attach("FullPower", c, "2"), nullptr);
        c->mana = row.mana;
        b.refresh(c);
        EXPECT_EQ(c->basic_attack->damage_instance.amount, row.damage) << row.mana;
        EXPECT_EQ(c->basic_attack->damage_instance.knockback, row.knockback) << row.mana;
        EXPECT_EQ(c->spells[0]->damage_instance.amount, 3) << "a spell";
    }
}

// Mana gained past the maximum is banked on every spell with a cost and taken off its cost until
// that spell is cast; the other spells keep theirs.
TEST(ManaRewards, ManaGainedPastTheMaximumLowersTheNextCastsOfEachSpell) {
    struct Row {
        int mana, gain;
        std::vector<int> costs;
    };
    const Row rows[] = {{10, 3, {0, 0}}, {8, 3, {1, 2}}, {9, 1, {2, 3}}, {10, 1, {1, 2}}};
    for (const Row& row : rows) {
        Pool p("OverManaReducesManaCosts");
        p.c->mana = row.mana;
        p.c->GainMana(row.gain, false);
        EXPECT_EQ(p.costs(), row.costs) << row.mana << " + " << row.gain;
    }
    Pool p("OverManaReducesManaCosts");
    p.c->GainMana(3, false);
    p.costs();
    p.cast_at(p.bolt);
    EXPECT_EQ(p.costs(), (std::vector<int>{2, 0})) << "Bolt's bank went with its cast";
    p.c->GainMana(1, false);
    EXPECT_EQ(p.costs(), (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace bound_test
