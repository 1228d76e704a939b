// The auras that strengthen the basic attacks and the reach of the characters they reach, on the
// ability board: O holds the aura at (2,2); C strikes E in front of it with its basic attack (2
// physical damage) after its abilities were read again, and its range is worked out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boost_auras_test {

using namespace bound_test;

struct AuraCase {
    const char* aura;
    iVec2D c_cell;
    int c_side;
    bool reached;
};

// Next to O, or far off; on O's side or not. The area auras reach whoever stands in their area,
// the grid-wide ones the owner's allies anywhere.
const AuraCase kCases[] = {
    {"BoostDamageAura", {3, 2}, 1, true},
    {"BoostDamageAura", {6, 6}, 1, false},
    {"BoostDamageGlobalAura", {6, 6}, 1, true},
    {"BoostDamageGlobalAura", {6, 6}, 3, false},
    {"BoostRangeAura", {3, 2}, 1, true},
    {"BoostRangeAura", {6, 6}, 1, false},
    {"BoostRangeGlobalAura", {6, 6}, 1, true},
    {"BoostRangeGlobalAura", {6, 6}, 3, false},
};

TEST(BoostAuras, TheCharactersReachedStrikeHarderOrReachFarther) {
    for (const AuraCase& k : kCases) {
        SCOPED_TRACE(std::string(k.aura) + " on a character at " + std::to_string(k.c_cell.x) + "," +
                     std::to_string(k.c_cell.y) + " of side " + std::to_string(k.c_side));
        BoundBattle b;
        Character* o = b.cat("O", {2, 2}, 1);
        Character* c = b.cat("C", k.c_cell, k.c_side);
        Character* e = b.cat("E", {k.c_cell.x + 1, k.c_cell.y}, 2);
        ASSERT_NE(b.attach(k.aura, o, "2"), nullptr);
        b.frame();
        b.frame();
        const bool damage = std::string(k.aura).starts_with("BoostDamage");
        if (damage) {
            b.refresh(c);
            b.strike(c, {1, 0});
            EXPECT_EQ(e->health, k.reached ? 16 : 18);
        } else {
            c->recompute_stats(nullptr, true);
            EXPECT_EQ(c->bonus_range, k.reached ? 2 : 0);
        }
        // Never its own owner.
        o->recompute_stats(nullptr, true);
        if (!damage) { EXPECT_EQ(o->bonus_range, 0); }
    }
}

// What the aura's icon shows on the character, as the status bar gathers it: 0 for no icon.
int32_t icon_number(Character* c) {
    int32_t shown = 0;
    c->for_each_affecting_aura([&](Passive* p) {
        const StatusIconInfo info = p->get_aura_icon_info(c);
        if (info.frame != -1) shown = info.stacks;
    });
    return shown;
}

// O of side 1 holds the aura of 2 stacks and has spawned M1..Mn in a row at (2,4) on; each strikes
// E ahead of it (2 physical damage) once its abilities were read again. Dead spawned ones and
// characters nobody spawned are no members.
TEST(BoostAuras, TheOwnersSpawnedStrikeHarderAndCountEachOther) {
    struct Case {
        const char* data;
        int spawned;
        int dead;
        int32_t shown;
        bool owner_boosted;
    };
    const Case cases[] = {
        {"2", 3, 0, 2, false},
        {"{ stacks 2 count_self true }", 3, 0, 3, true},
        {"2", 1, 0, 0, false},  // a group of one shows no number
        {"2", 3, 1, 1, false},  // the dead one counts for nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + ", " + std::to_string(k.spawned) + " spawned, " + std::to_string(k.dead) + " dead");
        BoundBattle b;
        Character* o = b.cat("O", {2, 2}, 1);
        Character* oe = b.cat("OE", {3, 2}, 2);
        Character* stranger = b.cat("S", {6, 8}, 1);
        b.cat("SE", {7, 8}, 2);
        std::vector<Character*> members;
        for (int i = 0; i < k.spawned; ++i) {
            Character* m = b.cat("M" + std::to_string(i), {2 + 2 * i, 4}, 1);
            m->spawner = PooledHandle<Character>(o);
            b.cat("E" + std::to_string(i), {3 + 2 * i, 4}, 2);
            members.push_back(m);
        }
        for (int i = 0; i < k.dead; ++i) b.hit(members[static_cast<size_t>(i)], 100);
        Passive* aura = b.attach("StrengthInNumbersAura", o, k.data);
        ASSERT_NE(aura, nullptr);
        aura->stacks = 2;
        b.frame();
        b.frame();
        for (size_t i = static_cast<size_t>(k.dead); i < members.size(); ++i) {
            Character* m = members[i];
            EXPECT_EQ(icon_number(m), k.shown) << m->name;
            b.refresh(m);
            Character* e = b.grid->characters_at(m->position() + iVec2D{1, 0}, TacticsLayer::Characters).front();
            b.strike(m);
            EXPECT_EQ(e->health, 16) << m->name << " strikes 2 harder";
        }
        b.refresh(o);
        b.strike(o);
        EXPECT_EQ(oe->health, k.owner_boosted ? 16 : 18);
        EXPECT_EQ(icon_number(stranger), 0);
        b.refresh(stranger);
        EXPECT_EQ(stranger->basic_attack->damage_instance.amount, 2) << "nobody's spawn is no member";
    }
}

}  // namespace boost_auras_test
