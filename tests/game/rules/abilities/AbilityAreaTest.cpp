// Ranges and areas of every shape on a 10 x 10 grid, against the cells counted out by the shape's
// own definition: for an area, every grid cell is tested as an offset (forward, sideways) from
// the target in the frame of the facing; for a range, every grid cell as an offset from the caster.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::characters;

namespace ability_test {
namespace {

// Offsets written for the facing (1, 0): x forward, y sideways.
using Shape = std::function<bool(int x, int y)>;

// Every grid cell whose offset from `target`, read in the frame of `facing`, is in the shape.
Cells enumerate(iVec2D target, iVec2D facing, const Shape& in_shape) {
    Cells out;
    const iVec2D side{-facing.y, facing.x};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int dx = x - target.x, dy = y - target.y;
            // Solve (dx, dy) = f * facing + s * side for a unit orthogonal facing.
            const int f = dx * facing.x + dy * facing.y, s = dx * side.x + dy * side.y;
            if (in_shape(f, s)) out.push_back({x, y});
        }
    return sorted(out);
}

struct AreaCase {
    const char* what;
    const char* target_block;
    Shape shape;
};

TEST(AbilityArea, EveryPatternShapeCoversTheCellsOfItsDefinitionInEveryFacing) {
    const AreaCase cases[] = {
        {"standard 1..2", "min_aoe 1 max_aoe 2", [](int x, int y) { int d = std::abs(x) + std::abs(y); return d >= 1 && d <= 2; }},
        {"standard 0..1", "min_aoe 0 max_aoe 1", [](int x, int y) { return std::abs(x) + std::abs(y) <= 1; }},
        {"square 1..1", "aoe_mode square min_aoe 1 max_aoe 1", [](int x, int y) { return std::max(std::abs(x), std::abs(y)) == 1; }},
        {"circle 1..2", "aoe_mode circle min_aoe 1 max_aoe 2",
         [](int x, int y) { double d = std::sqrt(x * x + y * y); return d >= 0.5 && d <= 2.5; }},
        {"line 1..3", "aoe_mode line min_aoe 1 max_aoe 3", [](int x, int y) { return y == 0 && x >= 1 && x <= 3; }},
        {"perpline -1..1", "aoe_mode perpline min_aoe -1 max_aoe 1", [](int x, int y) { return x == 0 && std::abs(y) <= 1; }},
        {"cross 0..2", "aoe_mode cross min_aoe 0 max_aoe 2", [](int x, int y) { return (x == 0 || y == 0) && std::abs(x) + std::abs(y) <= 2; }},
        {"diagcross 1..2", "aoe_mode diagcross min_aoe 1 max_aoe 2",
         [](int x, int y) { return std::abs(x) == std::abs(y) && std::abs(x) >= 1 && std::abs(x) <= 2; }},
        {"8cross 1..1", "aoe_mode 8cross min_aoe 1 max_aoe 1", [](int x, int y) { return std::max(std::abs(x), std::abs(y)) == 1; }},
        {"cone 1..3", "aoe_mode cone min_aoe 1 max_aoe 3", [](int x, int y) { return x >= 1 && x <= 3 && std::abs(y) <= x - 1; }},
        {"narrow_cone 1..2", "aoe_mode narrow_cone min_aoe 1 max_aoe 2",
         [](int x, int y) { return x >= 1 && x <= 4 && std::abs(y) <= (x - 1) / 2; }},
        {"narrowest_cone 1..2", "aoe_mode narrowest_cone min_aoe 1 max_aoe 2",
         [](int x, int y) { return x >= 1 && x <= 6 && std::abs(y) <= (x - 1) / 3; }},
        {"cone 1..30 stops after ten rows", "aoe_mode cone min_aoe 1 max_aoe 30",
         [](int x, int y) { return x >= 1 && x <= 10 && std::abs(y) <= x - 1; }},
        {"custom", "aoe_mode custom custom_aoe [[1 0] [2 1] [0 -1]]",
         [](int x, int y) { return (x == 1 && y == 0) || (x == 2 && y == 1) || (x == 0 && y == -1); }},
        {"custom four_way", "aoe_mode custom aoe_symmetry four_way aoe_considers_character_size true custom_aoe [[2 1]]",
         [](int x, int y) { return (x == 2 && y == 1) || (x == -1 && y == 2) || (x == 1 && y == -2) || (x == -2 && y == -1); }},
    };
    const iVec2D target{5, 4};
    for (const AreaCase& c : cases)
        for (iVec2D facing : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
            AbilityBattle b(std::string("Area { target { ") + c.target_block + " } }");
            Character* caster = b.add_character("C", {0, 0}, 1);
            Ability* a = b.give(caster, "Area");
            EXPECT_EQ(text(sorted(a->AOETiles(target, facing))), text(enumerate(target, facing, c.shape)))
                << c.what << " facing " << facing.x << "," << facing.y;
        }
}

TEST(AbilityArea, WholeBoardShapesAndFootprintShapes) {
    struct Case {
        const char* what;
        const char* target_block;
        iVec2D target;
        std::function<bool(iVec2D)> expected;
    };
    const Case cases[] = {
        {"all", "aoe_mode all", {3, 3}, [](iVec2D) { return true; }},
        {"all_except_edges", "aoe_mode all_except_edges", {3, 3},
         [](iVec2D c) { return c.x >= 1 && c.x <= 8 && c.y >= 1 && c.y <= 8; }},
        {"map_edges", "aoe_mode map_edges", {3, 3}, [](iVec2D c) { return c.x == 0 || c.x == 9 || c.y == 0 || c.y == 9; }},
        {"all_except_custom", "aoe_mode all_except_custom custom_aoe [[0 0] [1 0]]", {3, 3},
         [](iVec2D c) { return !(c.y == 3 && (c.x == 3 || c.x == 4)); }},
        {"occupied_tiles of a two-by-two caster", "aoe_mode occupied_tiles", {6, 6},
         [](iVec2D c) { return (c.x == 6 || c.x == 7) && (c.y == 6 || c.y == 7); }},
        {"corner_square from a two-by-two caster at (1, 1)", "aoe_mode corner_square", {4, 3},
         [](iVec2D c) { return c.x >= 1 && c.x <= 4 && c.y >= 1 && c.y <= 3; }},
        {"cone8 along a diagonal", "aoe_mode cone8 min_aoe 1 max_aoe 2", {3, 3},
         // e = ceil(2 * sqrt 2) = 3: the quarter plane toward (1, 1) within three steps.
         [](iVec2D c) { int i = c.x - 3, j = c.y - 3; return i > 0 && j > 0 && i + j <= 3; }},
    };
    for (const Case& c : cases) {
        AbilityBattle b(std::string("Area { target { ") + c.target_block + " } }");
        Character* caster = b.add_character("C", {1, 1}, 1, "2x2");
        Ability* a = b.give(caster, "Area");
        Cells expected;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (c.expected({x, y})) expected.push_back({x, y});
        const iVec2D facing = std::string(c.what).find("diagonal") != std::string::npos ? iVec2D{1, 1} : iVec2D{1, 0};
        EXPECT_EQ(text(sorted(a->AOEFromCell(c.target, facing))), text(expected)) << c.what;
    }
}

TEST(AbilityArea, PierceCrossStopsAtBlockersAndASizeAwareLineLeavesEveryFootprintCell) {
    AbilityBattle b("Pierce { target { aoe_mode pierce_cross min_aoe 1 max_aoe 3 } }"
                    "Line { target { aoe_mode line min_aoe 1 max_aoe 2 aoe_considers_character_size true } }"
                    "Edge { target { aoe_mode line min_aoe 1 max_aoe 1 aoe_considers_character_size true aoe_leading_edge_only true } }");
    Character* caster = b.add_character("C", {0, 9}, 1);
    b.add_character("Block", {6, 4}, 2)->aoe_pierce_mode = 2;
    b.add_character("Stop", {4, 6}, 2)->aoe_pierce_mode = 1;
    Ability* pierce = b.give(caster, "Pierce");
    // Right: (5, 4), then the blocker at (6, 4) ends it before itself; down: (4, 5), then (4, 6)
    // is hit and ends it; left and up run their three cells.
    EXPECT_EQ(text(sorted(pierce->AOETiles({4, 4}, {1, 0}))),
              text(sorted({{4, 4}, {5, 4}, {3, 4}, {2, 4}, {1, 4}, {4, 5}, {4, 6}, {4, 3}, {4, 2}, {4, 1}})));

    AbilityBattle big("Line { target { aoe_mode line min_aoe 1 max_aoe 2 aoe_considers_character_size true } }"
                      "Edge { target { aoe_mode line min_aoe 1 max_aoe 1 aoe_considers_character_size true aoe_leading_edge_only true } }");
    Character* giant = big.add_character("G", {2, 2}, 1, "2x2");
    EXPECT_EQ(text(sorted(big.give(giant, "Line")->AOETiles({2, 2}, {1, 0}))),
              text(sorted({{3, 2}, {4, 2}, {5, 2}, {3, 3}, {4, 3}, {5, 3}})));
    EXPECT_EQ(text(sorted(big.give(giant, "Edge")->AOETiles({2, 2}, {1, 0}))), text(sorted({{4, 2}, {4, 3}})));
}

// Battles played side by side turn their areas at the same time: a large caster's pattern turned
// about its centre and a small one's about its cell, each on its own thread, keep the cells each
// gives alone.
TEST(AbilityArea, PatternsTurnedOnTwoThreadsAtOnceKeepTheirOwnCentres) {
    AbilityBattle b("Turned { target { aoe_mode custom custom_aoe [[1 0] [2 1] [3 -1]] aoe_rotate_around_character_center true } }");
    Character* giant = b.add_character("G", {2, 2}, 1, "2x2");
    Character* small = b.add_character("S", {7, 7}, 1);
    Ability* big_area = b.give(giant, "Turned");
    Ability* small_area = b.give(small, "Turned");
    const iVec2D target{5, 5}, facing{0, 1};
    const Cells big_alone = sorted(big_area->AOETiles(target, facing));
    const Cells small_alone = sorted(small_area->AOETiles(target, facing));
    ASSERT_NE(text(big_alone), text(small_alone)) << "the two centres must turn the pattern differently";

    constexpr int kRounds = 20000;
    std::atomic<bool> go{false};
    const auto turn = [&](Ability* a, const Cells& alone, int& differing) {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i)
            if (sorted(a->AOETiles(target, facing)) != alone) ++differing;
    };
    int big_differing = 0, small_differing = 0;
    std::thread other([&] { turn(small_area, small_alone, small_differing); });
    go.store(true);
    turn(big_area, big_alone, big_differing);
    other.join();
    EXPECT_EQ(big_differing, 0);
    EXPECT_EQ(small_differing, 0);
}

TEST(AbilityArea, SplashWidensTheShownAreaInsideTheGrid) {
    AbilityBattle b("Splash { damage_instance { damage 1 effects { SplashDamage { } } } target { min_aoe 0 max_aoe 0 } }"
                    "Big { damage_instance { damage 1 effects { BigSplashDamage { } } } target { min_aoe 0 max_aoe 0 } }");
    Character* caster = b.add_character("C", {5, 5}, 1);
    EXPECT_EQ(text(b.give(caster, "Splash")->AreaTiles({0, 0}, {1, 0})), text({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(b.give(caster, "Big")->AreaTiles({4, 4}, {1, 0}).size(), 13u);
}

// A radius of a hundred thousand (or a negative start as far out) reaches the cells a radius of
// the board's own size reaches, and the pattern walked for every target holds no more offsets
// than can land on the board from one of its cells: 11 on either side on this 10 x 10 board.
// Before, the walk went to the data's radius and automatic battles stalled in their first round.
TEST(AbilityArea, HugeRadiiReachWhatTheBoardHoldsAndWalkNoFarther) {
    struct Case {
        bool area;  // else a range
        const char* hostile;
        const char* board_sized;
    };
    const Case cases[] = {
        {true, "min_aoe 0 max_aoe 100000", "min_aoe 0 max_aoe 18"},
        {true, "aoe_mode square min_aoe 0 max_aoe 100000", "aoe_mode square min_aoe 0 max_aoe 9"},
        {true, "aoe_mode circle min_aoe 0 max_aoe 100000", "aoe_mode circle min_aoe 0 max_aoe 13"},
        {true, "aoe_mode line min_aoe -100000 max_aoe 100000", "aoe_mode line min_aoe -9 max_aoe 9"},
        {true, "aoe_mode perpline min_aoe -100000 max_aoe 0", "aoe_mode perpline min_aoe -9 max_aoe 0"},
        {true, "aoe_mode cross min_aoe -100000 max_aoe 100000", "aoe_mode cross min_aoe -9 max_aoe 9"},
        {true, "aoe_mode diagcross min_aoe -100000 max_aoe 2", "aoe_mode diagcross min_aoe -9 max_aoe 2"},
        // The share of cells drawn out is max_aoe less min_aoe: taken wide, it draws none here.
        {true, "aoe_mode all_except_random min_aoe -2147483648 max_aoe 30", "aoe_mode all"},
        {false, "min_range 0 max_range 100000", "min_range 0 max_range 18"},
        {false, "range_mode cross min_range -100000 max_range 100000", "range_mode cross min_range -9 max_range 9"},
        {false, "range_mode 8cross min_range 1 max_range 100000", "range_mode 8cross min_range 1 max_range 9"},
        // A range ending the int's width below the caster holds no cell, and walking to it must not
        // overflow the walk's bounds.
        {false, "min_range -2147483648 max_range -2147483648", "min_range 1 max_range 0"},
        {false, "range_mode square min_range -2147483648 max_range -2147483648", "range_mode square min_range 1 max_range 0"},
        {false, "range_mode cross min_range -2147483648 max_range -100000", "range_mode cross min_range 1 max_range 0"},
        {false, "min_range -2147483648 max_range 2147483647", "min_range 0 max_range 18"},
    };
    constexpr size_t kBoardReachCells = 23 * 23;
    const iVec2D at{4, 4}, target{5, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostile);
        AbilityBattle b(std::string("Hostile { target { ") + c.hostile + " } } Sized { target { " + c.board_sized + " } }");
        Character* caster = b.add_character("C", at, 1);
        Ability* hostile = b.give(caster, "Hostile");
        Ability* sized = b.give(caster, "Sized");
        if (c.area) {
            for (iVec2D facing : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}})
                EXPECT_EQ(text(sorted(hostile->AOETiles(target, facing))), text(sorted(sized->AOETiles(target, facing))))
                    << "facing " << facing.x << "," << facing.y;
            EXPECT_LE(hostile->aoe_pattern.size(), kBoardReachCells);
        } else {
            EXPECT_EQ(text(sorted(hostile->TargetTiles())), text(sorted(sized->TargetTiles())));
            EXPECT_LE(hostile->range_pattern.size(), kBoardReachCells);
        }
    }
}

// --- Ranges --------------------------------------------------------------------------------------

struct RangeCase {
    const char* what;
    const char* target_block;
    const char* size;
    std::function<bool(iVec2D offset)> expected;
};

TEST(AbilityTargeting, EveryRangeModeListsTheCellsOfItsDefinition) {
    auto manhattan_to_block = [](iVec2D o) {
        // The smallest Manhattan distance to a two-by-two block at offsets (0..1, 0..1).
        const int dx = o.x < 0 ? -o.x : (o.x > 1 ? o.x - 1 : 0), dy = o.y < 0 ? -o.y : (o.y > 1 ? o.y - 1 : 0);
        return dx + dy;
    };
    const RangeCase cases[] = {
        {"standard 1..3", "min_range 1 max_range 3", "1x1", [](iVec2D o) { int d = std::abs(o.x) + std::abs(o.y); return d >= 1 && d <= 3; }},
        {"standard 0..1", "min_range 0 max_range 1", "1x1", [](iVec2D o) { return std::abs(o.x) + std::abs(o.y) <= 1; }},
        {"standard without the size rule", "min_range 2 max_range 2 range_considers_character_size false", "1x1",
         [](iVec2D o) { return std::abs(o.x) + std::abs(o.y) == 2; }},
        {"square 1..2", "range_mode square min_range 1 max_range 2", "1x1",
         [](iVec2D o) { int d = std::max(std::abs(o.x), std::abs(o.y)); return d >= 1 && d <= 2; }},
        {"cross 2..3", "range_mode cross min_range 2 max_range 3", "1x1",
         [](iVec2D o) { int d = std::abs(o.x) + std::abs(o.y); return (o.x == 0 || o.y == 0) && d >= 2 && d <= 3; }},
        {"diagcross 1..2", "range_mode diagcross min_range 1 max_range 2", "1x1",
         [](iVec2D o) { return std::abs(o.x) == std::abs(o.y) && std::abs(o.x) >= 1 && std::abs(o.x) <= 2; }},
        {"8cross 1..1", "range_mode 8cross min_range 1 max_range 1", "1x1",
         [](iVec2D o) { return std::max(std::abs(o.x), std::abs(o.y)) == 1; }},
        {"max_range 25 behaves as 20", "range_mode cross min_range 1 max_range 25", "1x1",
         [](iVec2D o) { return (o.x == 0) != (o.y == 0); }},
        {"custom four_way", "range_mode custom range_symmetry four_way custom_range [[2 1]]", "1x1",
         [](iVec2D o) { return (o.x == 2 && o.y == 1) || (o.x == -1 && o.y == 2) || (o.x == 1 && o.y == -2) || (o.x == -2 && o.y == -1); }},
        {"none targets its own cells", "target_mode none", "2x2", [](iVec2D o) { return o.x >= 0 && o.x <= 1 && o.y >= 0 && o.y <= 1; }},
        {"a direction lists the cells beside the caster", "target_mode direction", "1x1",
         [](iVec2D o) { return std::abs(o.x) + std::abs(o.y) == 1; }},
        {"a two-by-two caster's standard range of 1", "min_range 1 max_range 1", "2x2",
         [&](iVec2D o) { return manhattan_to_block(o) == 1; }},
        {"a two-by-two caster's cross range of 2", "range_mode cross min_range 2 max_range 2", "2x2",
         [](iVec2D o) { return ((o.x == 3 || o.x == -2) && (o.y == 0 || o.y == 1)) || ((o.y == 3 || o.y == -2) && (o.x == 0 || o.x == 1)); }},
    };
    const iVec2D at{4, 4};
    for (const RangeCase& c : cases) {
        AbilityBattle b(std::string("Aim { target { ") + c.target_block + " } }");
        Character* caster = b.add_character("C", at, 1, c.size);
        Ability* a = b.give(caster, "Aim");
        Cells expected;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (c.expected({x - at.x, y - at.y})) expected.push_back({x, y});
        EXPECT_EQ(text(sorted(a->TargetTiles())), text(expected)) << c.what;
    }
}

TEST(AbilityTargeting, MapEdgesListEachEdgeCellOnceAndRestrictionsRemoveCells) {
    AbilityBattle b("Edges { target { range_mode map_edges } }"
                    "Enemy { target { min_range 1 max_range 9 restrictions [must_have_enemy none] } }"
                    "Empty { target { min_range 1 max_range 2 restrictions [must_be_empty] } }"
                    "Sight { target { min_range 1 max_range 9 range_mode cross restrictions [must_have_line_of_sight] } }");
    Character* caster = b.add_character("C", {2, 2}, 1);
    b.add_character("Foe", {5, 2}, 2);
    b.add_character("Friend", {2, 3}, 1);
    EXPECT_EQ(b.give(caster, "Edges")->TargetTiles().size(), 36u);
    EXPECT_EQ(text(b.give(caster, "Enemy")->TargetTiles()), text({{5, 2}}));
    Cells empty = b.give(caster, "Empty")->TargetTiles();
    EXPECT_EQ(empty.size(), 11u) << "the twelve cells within two steps, without the friend's";
    EXPECT_TRUE(std::find(empty.begin(), empty.end(), iVec2D{2, 3}) == empty.end());
    // Along the row the foe at (5, 2) blocks the cells behind it; the friend at (2, 3) blocks
    // the column below it.
    const Cells sight = b.give(caster, "Sight")->TargetTiles();
    for (iVec2D c : sight) {
        EXPECT_FALSE(c.y == 2 && c.x > 5) << text({c});
        EXPECT_FALSE(c.x == 2 && c.y > 3) << text({c});
    }
    EXPECT_TRUE(std::find(sight.begin(), sight.end(), iVec2D{5, 2}) != sight.end());
    EXPECT_TRUE(std::find(sight.begin(), sight.end(), iVec2D{2, 3}) != sight.end());
}

TEST(AbilityTargeting, AGroundMoveReachesTheCellsAWalkOfItsRangeReaches) {
    AbilityBattle b("Walk { meta { is_move true } target { range_mode ground_move min_range 1 max_range 2 restrictions [must_be_moveable must_move] } }");
    Character* caster = b.add_character("C", {0, 0}, 1);
    b.add_character("Wall", {1, 0}, 2);
    const Cells cells = sorted(b.give(caster, "Walk")->TargetTiles());
    // (1, 0) is taken; (2, 0) lies behind it, three steps round; (0, 1), (0, 2) and (1, 1) are
    // within two steps.
    EXPECT_EQ(text(cells), text(sorted({{0, 1}, {0, 2}, {1, 1}})));
}

TEST(AbilityTargeting, DirectionsAreAllFourWithoutRestrictionsAndEightForDirection8) {
    AbilityBattle b("Dir { target { target_mode direction } } Dir8 { target { target_mode direction8 } }"
                    "Diag { target { target_mode direction8 restrictions [diagonal_only] } }");
    Character* caster = b.add_character("C", {4, 4}, 1);
    EXPECT_EQ(b.give(caster, "Dir")->TargetDirections({4, 4}).size(), 4u);
    EXPECT_EQ(b.give(caster, "Dir8")->TargetDirections({4, 4}).size(), 8u);
    EXPECT_EQ(text(b.give(caster, "Diag")->TargetDirections({4, 4})), text({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}));
}

// Facing (1, 0): behind is x < 0 relative to the caster, an exact diagonal counts both axes, and
// the caster's own cell lies in every direction, behind included.
TEST(AbilityTargeting, CantTargetBehindRefusesTheCellsBehindAndTheCastersOwnCell) {
    AbilityBattle b("Ahead { target { min_range 0 max_range 3 restrictions [cant_target_behind] } }");
    Character* caster = b.add_character("C", {4, 4}, 1);
    Ability* a = b.give(caster, "Ahead");
    struct Case {
        iVec2D offset;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0}, false}, {{-1, 0}, false}, {{-2, 0}, false}, {{-1, 1}, false}, {{-1, -1}, false},
        {{-1, 2}, true}, {{1, 0}, true},   {{0, 1}, true},    {{0, -2}, true},  {{1, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->TargetIsValid(iVec2D{4, 4} + c.offset, {1, 0}), c.valid) << text({c.offset});
}

// A caster of many cells may stand at a target only if every one of its cells there is free:
// the ninth cell of a 3 x 3 counts as much as the first, and a twin's mirrored cell as its own.
TEST(AbilityTargeting, AMoveableTargetNeedsEveryCellOfTheCastersFootprintFree) {
    struct Case {
        const char* size;
        iVec2D wall;
        bool valid;
    };
    const Case cases[] = {
        {"1x1", {5, 5}, false}, {"1x1", {6, 5}, true},
        {"gemini", {5, 5}, false}, {"gemini", {4, 4}, false}, {"gemini", {4, 5}, true},
        {"2x2", {6, 6}, false}, {"2x2", {4, 5}, true},
        {"3x3", {4, 4}, false}, {"3x3", {6, 6}, false}, {"3x3", {6, 4}, false}, {"3x3", {4, 6}, false},
        {"3x3", {7, 5}, true},
    };
    for (const Case& c : cases) {
        AbilityBattle b("Step { target { min_range 1 max_range 9 restrictions [must_be_moveable] } }");
        Character* caster = b.add_character("C", {1, 1}, 1, c.size);
        b.add_character("Wall", c.wall, 2);
        EXPECT_EQ(b.give(caster, "Step")->TargetIsValid({5, 5}, {1, 0}), c.valid) << c.size << " " << text({c.wall});
    }
}

}  // namespace
}  // namespace ability_test
