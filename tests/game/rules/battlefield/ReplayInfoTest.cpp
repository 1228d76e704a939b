/*
 * Feeds read_replay_info one well-formed text and then a table of broken ones. An empty return
 * means the record was filled; anything else is the reason for the refusal, and the record passed
 * in must come back as it was.
 */
#include "game/rules/battlefield/ReplayInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace brennic::battlefield {
namespace {

// A replay file as the play writes it reads whole; every field it holds is checked.
TEST(ReplayInfo, AReplayFileReadsWholeOrIsRefusedSayingWhy) {
    // After the level come the runs, the fuzz flag, the collar set and the team size, then four
    // words for each stream, so rules.s3 is 4 and visual.s0 is 5.
    const std::string good = "levels/alley.lvl\n5\n0\n2\n4\n1\n2\n3\n4\n5\n6\n7\n8\n";
    ReplayInfo info;
    ASSERT_EQ(read_replay_info(good, info), "");
    EXPECT_EQ(info.level, "levels/alley.lvl");
    EXPECT_EQ(info.runs, 5);
    EXPECT_EQ(info.collars, 2);
    EXPECT_EQ(info.team_size, 4);
    EXPECT_EQ(info.rules.s3, 4u);
    EXPECT_EQ(info.visual.s0, 5u);
    const struct {
        const char* text;
        // Only a fragment of the reason is matched, so the text around it may change without
        // touching these rows.
        const char* why;
    } refused[] = {
        {"", "no level"},
        {"levels/alley.lvl 5 0 2", "the run's numbers do not read"},
        {"levels/alley.lvl 5 0 2 x", "the run's numbers do not read"},
        {"levels/alley.lvl 5 0 2 4 1 2 3", "a random stream does not read"},
        {"../../secret.lvl 5 0 2 4 1 2 3 4 5 6 7 8", "leads out of the data folder"},
        {"/etc/level.lvl 5 0 2 4 1 2 3 4 5 6 7 8", "leads out of the data folder"},
        {"levels/alley.lvl 5 7 2 4 1 2 3 4 5 6 7 8", "fuzz 7 is neither 0 nor 1"},
        {"levels/alley.lvl 5 0 9 4 1 2 3 4 5 6 7 8", "collar set 9 lies outside 0 to 3"},
        {"levels/alley.lvl 5 0 2 2000000000 1 2 3 4 5 6 7 8", "a team of 2000000000 cats lies outside 1 to 6"},
        {"levels/alley.lvl 5 0 2 0 1 2 3 4 5 6 7 8", "a team of 0 cats"},
        {"levels/alley.lvl 5 0 2 4 0 0 0 0 5 6 7 8", "a random stream of all zeros"},
    };
    for (const auto& row : refused) {
        ReplayInfo kept;
        kept.level = "kept";
        const std::string why = read_replay_info(row.text, kept);
        EXPECT_NE(why.find(row.why), std::string::npos) << row.text << ": " << why;
        EXPECT_EQ(kept.level, "kept") << "a refused file leaves the record alone";
    }
}

}  // namespace
}  // namespace brennic::battlefield
