// Winning teams: stored as cat records, loaded back as new cats under new ids, and refused when
// their count promises more cats than the row holds.
#include <gtest/gtest.h>

#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/WinningTeams.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic::cats;
using namespace brennic::saves;

using namespace brennic;

TEST(WinningTeams, StoredTeamsComeBackAsFreshCopies) {
    test::TempUserFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    CatDatabase cats;
    std::vector<int64_t> party;
    for (const char16_t* name : {u"Ada", u"Bo"}) {
        CatData* cat = cats.CreateCat(3);
        cat->name = name;
        cat->level = 4;
        cat->carried_state.health = 3;
        cat->carried_state.dead = true;
        party.push_back(cat->id);
    }
    std::vector<int64_t> empty_result = save.LoadWinningTeams(cats);
    EXPECT_TRUE(empty_result.empty());
    ASSERT_TRUE(save.SaveWinningTeam(party, cats));
    EXPECT_EQ(save.GetMaxKey("winning_teams"), 1);

    SimpleCatGame game;
    game.day = 40;
    ScopedCatGame scope(&game);
    const std::vector<int64_t> copies = save.LoadWinningTeams(cats);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_GT(copies[i], party.back()) << "new ids";
        const CatData* copy = cats.GetCat(copies[i]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, cats.GetCat(party[i])->name);
        EXPECT_EQ(copy->level, 4);
        EXPECT_EQ(copy->carried_state.health, CatCarriedState{}.health);
        EXPECT_FALSE(copy->carried_state.dead);
        EXPECT_EQ(copy->birth_day, 35);
    }
    // The stored team is unchanged: loading it again gives two more new cats.
    EXPECT_EQ(save.LoadWinningTeams(cats).size(), 2u);
}

TEST(WinningTeams, RefusesCountsLargerThanTheRecord) {
    for (int64_t count : {int64_t{-1}, int64_t{3}, int64_t{1} << 60}) {
        ByteStream s;
        s.write(count);
        const int64_t padding = 0;
        s.write(padding);
        ByteStream in(s.data(), s.size());
        in.set_checked(true);
        EXPECT_THROW(read_winning_team(in, {}), ByteStreamError) << count;
    }
}
