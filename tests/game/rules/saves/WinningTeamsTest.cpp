// Winning teams: stored as cat records, loaded back as new cats under new ids, and refused when
// their count promises more cats than the row holds.
#include <gtest/gtest.h>

#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/WinningTeams.h"
#include "tests/common/WarningCapture.h"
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

// A team row that does not read (a cat record cut short) is refused with a warning naming the
// file and the team; no cat joins, and the row stays for another build to read.
TEST(WinningTeams, ADamagedTeamIsRefusedWithAWarningAndKept) {
    test::WarningCapture warnings;
    test::TempUserFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    CatDatabase cats;
    ASSERT_TRUE(save.SaveWinningTeam({cats.CreateCat(3)->id}, cats));
    ByteStream stored;
    ASSERT_TRUE(save.database.LoadBlob("winning_teams", 1, stored));
    ByteStream cut;
    cut.write(stored.data(), stored.size() - 3);
    save.database.StoreBlob("winning_teams", 1, cut);
    const std::string path = dir.slot("campaign01.sav");
    const std::string before = test::query(path, "SELECT hex(data) FROM winning_teams WHERE key = 1;");
    const size_t known = cats.loaded_cats.size();

    EXPECT_TRUE(save.LoadWinningTeams(cats).empty());
    ASSERT_EQ(warnings.texts.size(), 1u);
    for (const char* part : {"campaign01.sav", "\"winning team 1\"", "left as it is"})
        EXPECT_NE(warnings.texts[0].find(part), std::string::npos) << part << ": " << warnings.texts[0];
    EXPECT_EQ(cats.loaded_cats.size(), known);
    EXPECT_EQ(test::query(path, "SELECT hex(data) FROM winning_teams WHERE key = 1;"), before);
}
