// A character's start: its place on the board, its starting facing, its first animation, and the
// greetings of its passives.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/CharacterContent.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

// Runs a character's start() on a small board and checks what it leaves behind. Each test builds
// its own StartBattle, sets up the character s.a (and sometimes s.b, as an ally, enemy or
// spawner), then calls start() and reads the results from the character, the grid and the
// recording look. Everything start() depends on, such as cell, faction, flags, definition and
// random seeds, has to be in place before that call. The random streams and the character makers
// live outside the fixture, so tests that depend on them seed or reset them themselves.
struct StartBattle : passive_test::Battle {
    test::RecordingLook look;
    StartBattle() {
        set_character_look(*director, &look);
        grid->resize(6, 4);
    }
    // The look is a member, so it is destroyed before the base battle that holds the director.
    // Unhooking it here keeps the director from pointing at a dead look while the battle is torn
    // down.
    ~StartBattle() { set_character_look(*director, nullptr); }
};

TEST(CharacterStart, ACharacterOutsideTheBoardMovesToAnOpenCell) {
    StartBattle s;
    s.a->grid_object->cell = {-1, -1};
    s.a->start();
    EXPECT_TRUE(s.grid->in_bounds(s.a->grid_object->cell));
    // start_cell is noted after the move, so it holds the new cell and not {-1, -1}.
    EXPECT_EQ(s.a->start_cell, s.a->grid_object->cell);
    EXPECT_TRUE(s.a->started);
}

TEST(CharacterStart, WithNoOpenCellTheCharacterLeavesTheBoardAndStopsThere) {
    StartBattle s;
    // A board of 0 by 0 has no cell to offer, so the search for an open one must fail.
    s.grid->resize(0, 0);
    s.a->grid_object->cell = {-1, -1};
    s.a->start();
    EXPECT_TRUE(s.a->grid_object->removed);
    EXPECT_FALSE(s.a->started) << "the rest of the start is skipped";
    EXPECT_EQ(s.look.animator_starts, 0);
}

TEST(CharacterStart, TheOffMapCellIsKept) {
    StartBattle s;
    // Unlike {-1, -1}, this value is not taken as a misplaced character: start() neither moves nor
    // removes it, and runs to its end.
    s.a->grid_object->cell = kOffMapCell;
    s.a->start();
    EXPECT_EQ(s.a->grid_object->cell, kOffMapCell);
    EXPECT_TRUE(s.a->started);
}

// A character that starts on a trap springs it: the start puts its picture on its cell and ends a
// move there, unless its snap is turned off.
TEST(CharacterStart, StartingOnACellEndsAMoveThereAndSpringsItsTrap) {
    for (const bool snap : {true, false}) {
        StartBattle s;
        auto streams = s.director->use_streams();
        s.grid->init();
        s.a->grid_object->character = s.a;
        s.a->grid_object->cell = kNoCell;
        // Placed without a snap: only the start may put the picture on the cell.
        s.a->grid_object->Move({2, 2}, true, false);
        s.a->health = s.a->max_health = 10;
        auto* trap = static_cast<Trap*>(SpawnTileOrTrap("DamageTrap", s.scene, {2, 2}));
        ASSERT_NE(trap, nullptr);
        trap->start();
        s.a->snap_to_cell_on_start = snap;
        s.take();
        s.a->start();
        // Comparing with snap checks both ways: with it the trap fires and takes 5 of the 10
        // health, without it nothing changes.
        EXPECT_EQ(trap->fired, snap) << snap;
        EXPECT_EQ(s.a->health, snap ? 5 : 10) << snap;
        EXPECT_EQ(s.a->display_position == s.a->cell_display_position({2, 2}), snap) << snap;
        EXPECT_EQ(s.a->settled_cell == iVec2D({2, 2}), snap) << snap;
    }
}

TEST(CharacterStart, TheFirstFacingNeverLooksAwayFromTheCamera) {
    std::set<std::pair<int, int>> seen;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        StartBattle s;
        s.b->faction = s.b->native_faction = s.b->base_faction = 1;  // no enemy on the board
        // Seeded right before start(), so that random draws made while building the battle cannot
        // shift the result.
        random_seed(thread_random, seed);
        s.a->start();
        seen.insert({s.a->facing.x, s.a->facing.y});
        EXPECT_EQ(s.a->target_facing, s.a->facing);
    }
    // Equality asks for two things over the 24 seeds: both facings turn up, and {1, 0} and {0, 1}
    // do not.
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{0, -1}, {-1, 0}}));
}

TEST(CharacterStart, TheFirstFacingLooksTowardTheClosestEnemy) {
    struct Case {
        iVec2D enemy;
        iVec2D facing;
    };
    // The character stands on {1, 1}. An enemy on {4, 1} lies in direction {1, 0}, which is turned
    // to {0, -1}; one on {1, 3} lies in direction {0, 1}, which becomes {-1, 0}. Directions to the
    // left and upward are kept as they are.
    const Case cases[] = {
        {{0, 1}, {-1, 0}},
        {{1, 0}, {0, -1}},
        {{4, 1}, {0, -1}},  // to the right: turned toward the camera
        {{1, 3}, {-1, 0}},  // below: the same
    };
    for (const Case& c : cases) {
        StartBattle s;
        s.a->base_faction = 1;
        s.b->base_faction = s.b->faction = s.b->native_faction = 2;
        s.b->grid_object->character = s.b;
        s.b->grid_object->Move(c.enemy, true, true);
        s.a->grid_object->Move({1, 1}, true, true);
        s.a->start();
        EXPECT_EQ(s.a->facing, c.facing) << c.enemy.x << "," << c.enemy.y;
    }
}

// A name may show a number of its own; it is drawn at the start from the visual stream, and the
// rules stream goes on as if no name had a number.
TEST(CharacterStart, TheNumberANameShowsComesFromTheVisualStream) {
    struct Run {
        int32_t number;
        std::u16string shown;
        // The next value of the rules stream after the start; it would differ between runs if the
        // name's number had cost a rules draw.
        uint64_t rules_after;
    };
    const auto run = [](uint64_t visual_seed) {
        StartBattle s;
        s.a->display_name = "Stray no. {stacy_number}";
        random_seed(thread_random, 5);
        random_seed(thread_visual_random, visual_seed);
        // A copy, so that working out the expected number does not advance the stream start() is
        // about to draw from.
        Random visual = thread_visual_random;
        const int32_t first_visual_draw = random_int(0, 1000000, visual);
        s.a->start();
        EXPECT_EQ(s.a->name_number, first_visual_draw);
        return Run{s.a->name_number, s.a->shown_name, random_next(thread_random)};
    };
    const Run one = run(11);
    const Run two = run(12);
    EXPECT_NE(one.number, two.number);
    EXPECT_EQ(one.shown, u"Stray no. " + utf8_to_wide(std::to_string(one.number)));
    EXPECT_EQ(one.rules_after, two.rules_after);
}

TEST(CharacterStart, ACorpsePlaysNoSpawnInAndStaysOnTheBoard) {
    struct Case {
        bool as_corpse, from_damage;
        bool spawn_in, on_board;
    };
    // A dead character is taken off the board unless it spawned as a corpse or died from damage;
    // only the corpse flag silences the spawn-in.
    const Case cases[] = {
        {false, false, true, false},
        {true, false, false, true},
        {false, true, true, true},
    };
    for (const Case& c : cases) {
        StartBattle s;
        s.a->grid_object->Move({1, 1}, true, true);
        s.a->dead = true;
        s.a->spawned_as_corpse = c.as_corpse;
        s.a->died_from_damage = c.from_damage;
        s.a->start();
        EXPECT_EQ(s.look.spawn_ins.size(), c.spawn_in ? 1u : 0u) << c.as_corpse << c.from_damage;
        EXPECT_EQ(!s.a->grid_object->removed, c.on_board) << c.as_corpse << c.from_damage;
    }
}

TEST(CharacterStart, PassivesAndAurasGreetTheNewCharacterAndTheSpawnerIsNoted) {
    StartBattle s;
    s.add<passive_test::AddLuck>(s.a, "own");
    s.a->spawner = PooledHandle<Character>(s.b);
    s.a->spawnin_animation_override = "rise";
    // Empties the log, so that the lines taken after start() come from the start alone.
    s.take();
    s.a->start();
    const auto lines = s.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "own:OnSpawnIn()"), lines.end());
    EXPECT_TRUE(s.a->spawned_by_character);
    EXPECT_EQ(s.look.spawn_ins, std::vector<std::string>{"rise"});
    EXPECT_EQ(s.look.animator_starts, 1);
    EXPECT_EQ(s.a->reported_initiative, s.a->initiative);
}

TEST(CharacterStart, APlayerBrainOnACharacterAgainstThePlayerGivesWayToItsEnemyBrain) {
    struct Case {
        const char* definition;
        int faction;
        const char* expected;  // the brain asked for, or "" when the player's brain stays
    };
    const Case cases[] = {
        {"ai { brain PlayerBrain }", 2, "GenericBrain"},
        {"ai { brain PlayerBrain }\nai_if_spawned_as_enemy { brain PatternBrain }", 2, "PatternBrain"},
        {"ai { brain PlayerBrain always_allow_player_control true }", 2, ""},
        {"ai { brain PlayerBrain }", 1, ""},
    };
    for (const Case& k : cases) {
        StartBattle s;
        const RukObject definition = RukObject::load_from_text(k.definition);
        Character* c = s.a;
        c->definition = &definition;
        c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(k.faction);
        Brain* player = s.scene->AddComponent<PlayerBrain>(c->entity);
        c->brain = player;
        std::string asked;
        character_makers().brain = [&](const std::string& name, Character* owner, const RukObject&) -> Brain* {
            asked = name;
            return owner->entity->scene->AddComponent<Brain>(owner->entity);
        };
        c->start();
        // The maker is shared by all battles and its lambda refers to this pass's `asked`, so it
        // must not outlive the pass.
        character_makers().brain = nullptr;
        EXPECT_EQ(asked, k.expected) << k.definition;
        EXPECT_EQ(c->brain == player, *k.expected == 0) << k.definition;
        EXPECT_EQ(player->destroyed, *k.expected != 0) << k.definition;
        // `definition` was declared after the battle and so dies before it; the character must let
        // go of it first.
        c->definition = &RukObject::shared_null;
    }
}

}  // namespace
}  // namespace brennic
