// The direct aiming rules passives fire abilities with, as tables of cases on a fixture board: a
// cast at a character, at a cell, and at whatever lies ahead.
#include <gtest/gtest.h>

#include "game/rules/ai/TargetSearch.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::ai;

namespace ability_test::search {
namespace {

// A swipe covers the two cells ahead in its direction; a lob lands on a cell up to three away.
constexpr const char* kAimed = R"(
Swipe {
    class MeleeAttackAbility
    damage_instance { type physical damage 1 }
    target { target_mode direction aoe_mode custom custom_aoe [[1 0] [2 0]] }
}
Lob {
    class AOESpellAbility
    damage_instance { type spell damage 1 }
    target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 }
}
Howl {
    class AOESpellAbility
    damage_instance { type spell damage 1 }
    target { target_mode none }
}
)";

std::string shown(const TurnAction& a) {
    if (a.kind() == TurnActionKind::None) return "nothing";
    return a.plain.ability->name + " at (" + std::to_string(a.plain.target.x) + "," + std::to_string(a.plain.target.y) +
           ") facing (" + std::to_string(a.plain.facing.x) + "," + std::to_string(a.plain.facing.y) + ")";
}

TEST(TargetSearch, ACastAtACharacterOrACell) {
    struct Row {
        const char* ability;
        iVec2D target;
        const char* size;
        std::string expected;
    };
    const Row rows[] = {
        // The direction toward the target comes first; the cast aims at the caster's own cell.
        {"Swipe", {4, 6}, "1x1", "Swipe at (4,4) facing (0,1)"},
        {"Swipe", {6, 4}, "1x1", "Swipe at (4,4) facing (1,0)"},
        {"Swipe", {5, 5}, "1x1", "nothing"},
        // Of a large target, its cell among the candidates nearest to the caster.
        {"Lob", {6, 4}, "2x2", "Lob at (6,4) facing (1,0)"},
        {"Lob", {5, 2}, "1x1", "Lob at (5,2) facing (0,-1)"},
        {"Lob", {9, 9}, "1x1", "nothing"},
        {"Howl", {5, 4}, "1x1", "nothing"},
    };
    for (const Row& r : rows) {
        AbilityBattle b(kAimed);
        Character* c = b.add_character("C", {4, 4}, 1);
        Character* t = b.add_character("T", r.target, 2, r.size);
        Ability* a = b.give(c, r.ability);
        EXPECT_EQ(shown(find_action_hitting_target(nullptr, a, t)), r.expected) << r.ability << " at a character";
        EXPECT_EQ(shown(find_action_hitting_cell(c, a, r.target)),
                  r.size == std::string("2x2") ? "Lob at (6,4) facing (1,0)" : r.expected)
            << r.ability << " at a cell";
    }
}

// Ahead of a caster at (4, 4) facing east: the nearest other character ahead, static ones and
// those behind left out; with nobody ahead, the farthest cell ahead; untargeted, its own cell.
TEST(TargetSearch, ACastAtWhatLiesAheadNeverAimsBehind) {
    struct Row {
        const char* ability;
        std::vector<iVec2D> others;
        bool static_first;
        std::string expected;
    };
    const Row rows[] = {
        {"Lob", {{3, 4}, {6, 4}}, false, "Lob at (6,4) facing (1,0)"},
        {"Lob", {{5, 4}, {6, 4}}, true, "Lob at (6,4) facing (1,0)"},
        {"Lob", {{5, 4}, {6, 4}}, false, "Lob at (5,4) facing (1,0)"},
        {"Lob", {{3, 4}, {4, 6}}, false, "Lob at (7,4) facing (1,0)"},
        {"Howl", {{5, 4}}, false, "Howl at (4,4) facing (1,0)"},
        {"Swipe", {{4, 5}}, false, "Swipe at (4,4) facing (1,0)"},
    };
    for (const Row& r : rows) {
        AbilityBattle b(kAimed);
        Character* c = b.add_character("C", {4, 4}, 1);
        for (size_t i = 0; i < r.others.size(); ++i) {
            Character* o = b.add_character("O" + std::to_string(i), r.others[i], 2);
            o->is_static = r.static_first && i == 0;
        }
        EXPECT_EQ(shown(auto_target_action(c, b.give(c, r.ability))), r.expected) << r.ability << " " << text(r.others);
    }
}

}  // namespace
}  // namespace ability_test::search
