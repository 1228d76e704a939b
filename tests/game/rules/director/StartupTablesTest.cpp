// The fixed tables against the counts and values of the design notes, the projection and its
// inverse on points, and the readers that take them: the campaign's NPC records, the screen place
// of a battlefield point.
#include "game/rules/director/StartupTables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/rules/director/CampaignComponents.h"

namespace brennic::director {
namespace {

using battlefield::inverse_ground_matrix;
using battlefield::iso_matrix;

// (x, y, z, 1) times a row-major matrix of row vectors.
std::array<double, 4> times(const battlefield::Matrix4f& m, std::array<double, 4> p) {
    std::array<double, 4> out{};
    // Column c of the result sums p[r] x m[r][c]; swapping the two indices would apply the
    // transposed matrix.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[size_t(c)] += p[size_t(r)] * double(m[size_t(r)][size_t(c)]);
    return out;
}

TEST(StartupTables, HoldTheirCountsAndOrder) {
    ASSERT_EQ(kNpcCount, 8u);
    const char* names[] = {"beanies", "butch", "tink", "frank", "jack", "tracy", "organ", "steven"};
    for (size_t i = 0; i < kNpcCount; ++i) {
        // The index must equal the row's position, because the campaign's records are looked up by
        // it, as the last test checks.
        EXPECT_EQ(kNpcTable[i].index, int32_t(i));
        EXPECT_STREQ(kNpcTable[i].name, names[i]);
    }
    EXPECT_EQ(std::size(kLevelUpFallbacks), 13u);
    // A result of -1 means no fallback, as for kinds 7 and 14 and for -1 itself. Kind 0 falls back
    // to itself.
    const std::pair<int32_t, int32_t> fallbacks[] = {{0, 0}, {1, 2}, {3, 5}, {7, -1}, {9, 8}, {11, 13}, {13, 5}, {14, -1}, {-1, -1}};
    for (const auto& [kind, to] : fallbacks) EXPECT_EQ(levelup_fallback(kind), to) << kind;
    ASSERT_EQ(std::size(kEquipmentSlots), 5u);
    EXPECT_STREQ(kEquipmentSlots[0], "weapon");
    EXPECT_STREQ(kEquipmentSlots[4], "trinket");

    ASSERT_EQ(std::size(kWheelLayouts), 21u);
    for (int32_t level = 0; level <= kMaxWheelLevel; ++level) {
        const std::string_view layout = kWheelLayouts[size_t(level)];
        ASSERT_EQ(layout.size(), 20u) << level;
        EXPECT_EQ(layout[0], 'S') << level;
        const size_t big_fail = layout.find('F');
        // The one F lies opposite the S, ten slots on in a wheel of twenty, except at levels 2 and
        // 18.
        EXPECT_EQ(big_fail, level == 2 ? 13u : level == 18 ? 14u : 10u) << level;
        EXPECT_EQ(layout.find('F', big_fail + 1), std::string_view::npos) << level;
    }
    // Each letter is its slot kind; levels outside the table take the nearest one.
    const auto two = wheel_slot_kinds(2);
    // Kind 4 is the letter S at slot 0 and kind 1 the F, which level 2 has at slot 13.
    EXPECT_EQ(two[0], 4);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(two[6], 3);
    EXPECT_EQ(two[13], 1);
    EXPECT_EQ(wheel_slot_kinds(-3), wheel_slot_kinds(0));
    EXPECT_EQ(wheel_slot_kinds(25), wheel_slot_kinds(20));
}

TEST(StartupTables, TheProjectionAndItsGroundInverseMeetOnPoints) {
    const double r5 = std::sqrt(5.0);
    struct Case {
        std::array<double, 4> world;
        double sx, sy;
    };
    // One step along x moves a point by (2, 1)/r5 on screen, one along z by (-2, 1)/r5, and height
    // goes straight into y. So (1, 0, 1) cancels sideways and gives 2/r5 down the y axis.
    const Case cases[] = {{{1, 0, 1, 1}, 0, 2 / r5}, {{1, 0, -1, 1}, 4 / r5, 0}, {{0, 3, 0, 1}, 0, 3}, {{2, 0, 0, 1}, 4 / r5, 2 / r5}};
    for (const Case& c : cases) {
        const auto screen = times(iso_matrix(), c.world);
        EXPECT_NEAR(screen[0], c.sx, 1e-6);
        EXPECT_NEAR(screen[1], c.sy, 1e-6);
        const Vec2D placed = battlefield::battlefield_to_screen({c.world[0], c.world[1], c.world[2]});
        // Far tighter than the 1e-6 against the exact values: both routes must share the same
        // matrix entries, rounding included.
        EXPECT_NEAR(placed.x, screen[0], 1e-12);
        EXPECT_NEAR(placed.y, screen[1], 1e-12);
        // The inverse assumes height 0. The point three units up lands on (0, 3), which it would
        // take for the ground point near (3.35, 3.35).
        if (c.world[1] != 0) continue;
        const auto back = times(inverse_ground_matrix(), {screen[0], screen[1], 0, 1});
        EXPECT_NEAR(back[0], c.world[0], 1e-6);
        // The inverse returns ground x and z in its first two places, so z is found at index 1.
        EXPECT_NEAR(back[1], c.world[2], 1e-6);
    }
    const Vec3D axis = battlefield::kViewAxis;
    EXPECT_NEAR(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z, 1.0, 1e-15);
    // Along the view axis nothing moves on screen.
    const Vec2D still = battlefield::battlefield_to_screen(battlefield::kViewAxis);
    EXPECT_NEAR(still.x, 0, 1e-7);
    EXPECT_NEAR(still.y, 0, 1e-7);
}

TEST(StartupTables, TheCampaignKeepsOneRecordPerNpcOfTheTable) {
    GlobalProgressionData progress;
    // Compares addresses: the lookup by name must hand out the campaign's own record, since
    // callers change it in place.
    for (const NpcEntry& npc : kNpcTable) EXPECT_EQ(progress.npc(npc.name), &progress.npcs[size_t(npc.index)]) << npc.name;
    EXPECT_EQ(progress.npc("nobody"), nullptr);
}

}  // namespace
}  // namespace brennic::director
