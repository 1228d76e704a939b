// The house's layout data: rooms placed by their positions, the named points, and every mistake of
// the file named by file and entry and skipped, up to a house that cannot be laid out at all.
#include <gtest/gtest.h>

#include "game/rules/house/HouseLayout.h"
#include "util/ruk/RukObject.h"

using namespace brennic::house;

using namespace brennic;

namespace {

// Feeds small house files, held as text, to the layout and room readers and checks both what they
// produce and what they complain of. A layout read takes the file's data, a house name and an
// optional test for unlocked rooms, and it reports in two ways: mistakes it can skip are added to
// the problems list, while a house it cannot lay out returns false with a refusal. Room
// definitions can also be read alone, which is how the grid and the slanted walls are tested. The
// file name is passed in just to be quoted in messages.
constexpr const char* kFile = "data/house.ruk";

// Mistakes are planted here on purpose: Ghost has no room entry, Crooked has one coordinate,
// Twisted has a fraction, Roof_RightEdge is absent, and Flat has no width. The tests count on
// these, so a new mistake in Small also changes the expected number of problems.
const char* kData = R"(
houses {
  Small {
    bg_placements_frame big
    movieclip_bg HouseBG
    movieclip_fg HouseFG
    room_positions { Kitchen [3 5] Attic [10 12] Cellar [1 1] Ghost [0 0] Crooked [1] Twisted [1.5 2] }
    aux_positions { ButchBox [4 -2] StraySpawn 6 HousePipe [7.5 1] Roof_LeftEdge [0 20] Roof_Top [10 30] }
  }
  Empty { movieclip_bg A movieclip_fg B room_positions { Ghost [1 1] } }
}
rooms {
  Kitchen { id Floor1_Large interstitial_bg_frame kitchen movieclip RoomKitchen width 3 height 1 }
  Attic { movieclip RoomAttic width 2 height 1
    built_in_collision [[2 2 2 2] [2 0 6 2] [2 2 2 2]] }
  Cellar { movieclip RoomCellar width 1 height 1 }
  Crooked { movieclip C width 1 height 1 }
  Twisted { movieclip T width 1 height 1 }
  Flat { movieclip F width 0 height 1 }
}
upgrades {
  Default { unlock_room [Kitchen Attic] set_house Small }
  Cellar { prereq Default unlock_room Cellar }
}
)";

// Looks for the text anywhere within a problem, so a test may give just the part it cares about.
bool names_problem(const LayoutProblems& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(HouseLayout, PlacesTheRoomsAndReadsThePoints) {
    const RukObject data = RukObject::load_from_text(kData);
    HouseLayout layout;
    LayoutProblems problems;
    std::string refusal;
    // With nullptr in place of the unlocked test no room is held back, so Cellar is placed
    // although its upgrade is not unlocked.
    ASSERT_TRUE(read_house_layout(data, kFile, "Small", nullptr, layout, problems, refusal)) << refusal;
    ASSERT_EQ(layout.rooms.size(), 3u);
    EXPECT_EQ(layout.rooms[0].room.name, "Floor1_Large");
    EXPECT_EQ(layout.rooms[0].room.interstitial_bg_frame, "kitchen");
    // Each position is stored one less than written, [3 5] becoming 2 and 4, because the grid has
    // a border cell around the room and its corner lies one cell before the inside.
    EXPECT_EQ(layout.rooms[0].x, 2);
    EXPECT_EQ(layout.rooms[0].y, 4);
    EXPECT_EQ(layout.rooms[1].room.name, "Attic");
    // The Attic names no frame of its own and gets this default.
    EXPECT_EQ(layout.rooms[1].room.interstitial_bg_frame, "outside");
    EXPECT_EQ(layout.bg_placements_frame, "big");
    EXPECT_EQ(layout.movieclip_bg, "HouseBG");
    EXPECT_EQ(layout.butch_box, (LayoutPoint{4, -2}));
    // A single number stands for both coordinates. Points may also hold fractions, as HousePipe
    // does, while room positions may not.
    EXPECT_EQ(layout.stray_spawn, (LayoutPoint{6, 6}));
    EXPECT_EQ(layout.house_pipe, (LayoutPoint{7.5, 1}));
    // Once a room has an id, that is its name in the layout, and the entry's name no longer finds
    // it.
    EXPECT_NE(layout.find_room("Floor1_Large"), nullptr);
    EXPECT_EQ(layout.find_room("Kitchen"), nullptr);
}

TEST(HouseLayout, NamesEveryMistakeByFileAndEntryAndSkipsIt) {
    const RukObject data = RukObject::load_from_text(kData);
    HouseLayout layout;
    LayoutProblems problems;
    std::string refusal;
    ASSERT_TRUE(read_house_layout(data, kFile, "Small", nullptr, layout, problems, refusal));
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: rooms.Ghost: No room named: Ghost"));
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: houses.Small.room_positions.Crooked: must be [x, y]"));
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: houses.Small.room_positions.Twisted: must be [x, y]"));
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: houses.Small.aux_positions.Roof_RightEdge: missing"));
    // The exact count shows that the sound entries raise no complaint.
    EXPECT_EQ(problems.size(), 4u);
    for (const RoomPlacement& r : layout.rooms) EXPECT_TRUE(r.room.name != "Crooked" && r.room.name != "Twisted");
}

// Joins the two steps: unlocked_rooms turns upgrades into open rooms and also sets the house, here
// from Other to Small through Default's set_house. The predicate compares against that list, so
// both sides must use the same room names.
TEST(HouseLayout, LockedRoomsAreLeftOut) {
    const RukObject data = RukObject::load_from_text(kData);
    std::string house = "Other";
    const std::vector<std::string> open = unlocked_rooms(data, {"Default"}, house);
    EXPECT_EQ(house, "Small");
    HouseLayout layout;
    LayoutProblems problems;
    std::string refusal;
    auto unlocked = [&](const std::string& room) { return std::find(open.begin(), open.end(), room) != open.end(); };
    ASSERT_TRUE(read_house_layout(data, kFile, house, unlocked, layout, problems, refusal));
    ASSERT_EQ(layout.rooms.size(), 2u);
    EXPECT_EQ(layout.find_room("Cellar"), nullptr);
}

// Mansion is not in the data at all. Empty is, but its one room is Ghost, and skipping that leaves
// nothing to place. In both cases the caller's layout must stay as it was.
TEST(HouseLayout, AHouseThatCannotBeLaidOutIsRefused) {
    const RukObject data = RukObject::load_from_text(kData);
    struct Case {
        const char* house;
        const char* message;
    };
    for (const Case& c : {Case{"Mansion", "houses.Mansion: no house of that name"},
                          Case{"Empty", "houses.Empty: no room of the house can be laid out"}}) {
        HouseLayout layout;
        layout.house = "untouched";
        LayoutProblems problems;
        std::string refusal;
        EXPECT_FALSE(read_house_layout(data, kFile, c.house, nullptr, layout, problems, refusal));
        EXPECT_NE(refusal.find(std::string(kFile) + ": " + c.message), std::string::npos) << refusal;
        EXPECT_EQ(layout.house, "untouched");
    }
}

// The grid is the room's size plus a border cell on each side, so the Attic's 2 by 1 becomes 4 by
// 3 and its collision list has to cover the border too. Cells are asked for as column, then row:
// at(2, 1) is the 6 in the middle row.
TEST(RoomDefinition, ReadsTheGridFromTheTopDown) {
    const RukObject data = RukObject::load_from_text(kData);
    RoomDefinition room;
    LayoutProblems problems;
    ASSERT_TRUE(read_room_definition(data, kFile, "Attic", room, problems));
    ASSERT_EQ(room.grid_width(), 4);
    ASSERT_EQ(room.grid_height(), 3);
    EXPECT_EQ(room.at(2, 1), kCellBlockerA);
    EXPECT_EQ(room.at(1, 1), kCellEmpty);
    EXPECT_EQ(room.at(1, 0), kCellSurface);
    EXPECT_TRUE(problems.empty());
    // Without a collision list only the border is solid ground.
    ASSERT_TRUE(read_room_definition(data, kFile, "Cellar", room, problems));
    // Cellar is 1 by 1, so its grid is 3 by 3 with (1, 1) as the one inside cell. The same room
    // object held the Attic before, so the read must replace the old grid.
    EXPECT_EQ(room.at(1, 1), kCellEmpty);
    EXPECT_EQ(room.at(0, 1), kCellSurface);
    EXPECT_EQ(room.at(1, 2), kCellSurface);
}

// A width of 0 is refused like a missing one, and the room is not read at all.
TEST(RoomDefinition, RefusesAGridWithoutASize) {
    const RukObject data = RukObject::load_from_text(kData);
    RoomDefinition room;
    LayoutProblems problems;
    EXPECT_FALSE(read_room_definition(data, kFile, "Flat", room, problems));
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: rooms.Flat: \"width\" and \"height\" must be whole numbers"));
}

TEST(RoomDefinition, ReadsTheSlantedWallsIntoTheGridsCellsAndNamesTheBrokenOnes) {
    const RukObject data = RukObject::load_from_text(R"(
rooms {
  Loft { movieclip L width 8 height 4
    extra_bound_planes [ { p [0 3] n [3 -4] } { p [8 3] n [0 0] } { p [1] n [1 0] } { n [1 0] } { p [2 2] n 1 } ] }
  Shed { movieclip S width 1 height 1 extra_bound_planes { p [0 0] n [1 0] } }
}
)");
    RoomDefinition room;
    LayoutProblems problems;
    ASSERT_TRUE(read_room_definition(data, kFile, "Loft", room, problems));
    // The point moves past the grid's border; the normal is made of length 1, or left 0.
    ASSERT_EQ(room.bound_planes.size(), 2u);
    // The point [0 3] gains one on each axis for the border. The normal [3 -4] has length 5 and is
    // divided by it, giving 0.6 and -0.8. A zero normal has no length to divide by and stays zero.
    EXPECT_EQ(room.bound_planes[0], (BoundPlane{1.0, 4.0, 0.6, -0.8}));
    EXPECT_EQ(room.bound_planes[1], (BoundPlane{9.0, 4.0, 0.0, 0.0}));
    // The numbers are places in the file's list, counted from 0 with the good planes included. The
    // last entry shows that a single number is not spread over both axes here.
    for (const char* entry : {"[2]", "[3]", "[4]"})
        EXPECT_TRUE(names_problem(problems, std::string("data/house.ruk: rooms.Loft.extra_bound_planes") + entry +
                                                ": \"p\" and \"n\" must each be [x, y]; the plane is left out"))
            << entry;
    EXPECT_EQ(problems.size(), 3u);
    problems.clear();
    // Shed gives one plane without a list around it. The room is still read, and the two planes
    // left from Loft must be gone.
    ASSERT_TRUE(read_room_definition(data, kFile, "Shed", room, problems));
    EXPECT_TRUE(room.bound_planes.empty());
    EXPECT_TRUE(names_problem(problems, "data/house.ruk: rooms.Shed.extra_bound_planes: not a list of planes"));
}
