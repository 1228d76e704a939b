// What a mover leaves on the cell it steps off, through the mover's own walks and idle moments:
// one object a walk, at its first step; with "skilltemp" one between idle moments; an afterimage
// takes its owner's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/passives/movement/LeftBehind.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace left_behind_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;

std::vector<Character*> named(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed && b.grid->in_bounds(c->position())) out.push_back(c);
    return out;
}

// A walk of three cells leaves one object, on the cell it began from; the next walk another.
TEST(LeftBehind, OneObjectIsLeftWhereEachWalkBegan) {
    struct Case {
        const char* passive;
        const char* data;
        const char* left;
    };
    for (const Case& k : {Case{"LeaveBehindOnceEachMove", "{ object Stone }", "Stone"}, Case{"AfterImage", "{ object Echo }", "Echo"},
                          Case{"LeaveBehindOnceEachMove", "{ object Stone skilltemp true }", "Stone"}}) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        test::InstalledCharacters content("Stone { properties { health 3 faction none } } Echo { properties { health 1 } }");
        BoundBattle b;
        b.control->start_delay = -1.0;
        Character* c = b.cat("C", {3, 3}, 4);
        ASSERT_NE(b.attach(k.passive, c, k.data), nullptr);
        b.frame();
        b.walk(c, {6, 3});
        ASSERT_EQ(c->position(), (iVec2D{6, 3}));
        std::vector<Character*> made = named(b, k.left);
        ASSERT_EQ(made.size(), 1u) << "one at the first step";
        EXPECT_EQ(made[0]->position(), (iVec2D{3, 3}));
        if (k.left == std::string("Echo")) { EXPECT_EQ(made[0]->faction, 4) << "the owner's side"; }
        // Between the walks the board comes to rest: the next walk leaves one again.
        for (int i = 0; i < 10; ++i) b.frame();
        c->move_points = 5;
        b.walk(c, {6, 6});
        made = named(b, k.left);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_TRUE(made[0]->position() == (iVec2D{6, 3}) || made[1]->position() == (iVec2D{6, 3}));
    }
}

}  // namespace
}  // namespace left_behind_test
