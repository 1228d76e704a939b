// The campaign's progress in the save: it survives the program closing and opening the slot
// again, a record an older build wrote is brought up to date as it loads, the achievements earned
// go to the save's owner again, and a record that does not read refuses the campaign without a
// byte of the save being written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/engine/support/BareShell.h"
#include "tests/game/rules/director/ProgressionFixture.h"
#include "tests/game/rules/saves/OldProgressBlob.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {
namespace {

using namespace progression_test;
using saves::QuilSaveFile;
using test::OldProgressBlob;

// Two directors use the same slot in turn: the first fills the record, saves and ends, the second
// loads it. The checks cover both the values set here and the state that entering a new campaign
// gives by itself.
TEST_F(ProgressionSaveTest, ProgressSavedAtHomeIsThereWhenTheSlotIsOpenedAgain) {
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    d->EnterCampaign();
    GlobalProgressionData& p = *d->progression;
    p.completed_entries = {"first_unlock"};
    p.npcs[3].favor = 7;
    p.npcs[3].completed_favor_levels = {{"frank_1", 1}};
    p.queued_npc_sequences = {{3, "frank_intro"}};
    p.visited_chapters = {"alley"};
    p.completion_records = {{"any", "alley", {1, -1}, 1}};
    p.final_chapter_best_difficulty = {0, -1, -1};
    p.act_difficulty = {2, 0, 0};
    p.house_boss = "RatKing";
    p.house_boss_countdown = 3;
    p.house_boss_difficulty = 1;
    p.adventures_completed = 2;
    // Entering a new campaign leaves the slot on disk not yet begun, so without this save the
    // second director would find nothing to load.
    d->SaveAtHouse();
    // The first director has to be gone before the next is made, because a second campaign
    // director living on the same engine is fatal.
    close(d);

    QuilDirector* again = enter();
    ASSERT_NE(again, nullptr);
    // A refused slot still gives a director, so a non-null pointer does not show that the record
    // loaded; an empty open_error does.
    ASSERT_TRUE(again->open_error.empty()) << again->open_error;
    const GlobalProgressionData& q = *again->progression;
    EXPECT_EQ(q.completed_entries, std::vector<std::string>{"first_unlock"});
    EXPECT_EQ(q.npcs[3].favor, 7);
    EXPECT_EQ(q.npcs[3].completed_favor_levels, p.npcs[3].completed_favor_levels);
    EXPECT_TRUE(q.npcs[1].unlocked) << "Butch, opened when the campaign began";
    EXPECT_TRUE(q.npcs[7].accepting_cats) << "Steven, open to cats from the start";
    EXPECT_EQ(q.organ_name, "???");
    EXPECT_EQ(q.queued_npc_sequences, (std::vector<saves::ProgressRecord::NpcSequence>{{3, "frank_intro"}}));
    EXPECT_EQ(q.completion_records.size(), 1u);
    EXPECT_EQ(q.act_difficulty[0], 2);
    EXPECT_EQ(q.final_chapter_best_difficulty[0], 0);
    EXPECT_EQ(q.house_boss, "RatKing");
    EXPECT_EQ(q.house_boss_countdown, 3);
    EXPECT_EQ(q.house_boss_difficulty, 1);
    EXPECT_EQ(q.adventures_completed, 2);
    // Saving writes the record in the current version, so the reload reports that version and
    // needs no migration.
    EXPECT_EQ(q.loaded_version, saves::kProgressRecordVersion);
}

// Each row writes a record of an older version and loads it: the migration brings it up to date.
TEST_F(ProgressionSaveTest, ARecordOfAnOlderVersionIsBroughtUpToDateAsItLoads) {
    // `favour` is the text of the favour data and `entries` that of the progression unlocks, both
    // in ruk form. `fill` edits the old record before it is written; `check` runs while the
    // director that loaded it is still alive.
    struct UpgradeRow {
        const char* what;
        int32_t version;
        const char* favour;
        const char* entries;
        std::function<void(OldProgressBlob&)> fill;
        std::function<void(GlobalProgressionData&, QuilSaveFile&)> check;
    };
    const std::vector<UpgradeRow> rows = {
        {"Butch's storage upgrades become numbered levels", 14,
         "Butch { upgrade_storage_1 { } upgrade_storage_2 { } upgrade_storage_3 { } upgrade_storage_4 { } }", "",
         [](OldProgressBlob& b) {
             // The three upgrade_storage entries become levels 1, 2 and 3, each with count 1. They
             // are numbered by entry, not by count: the counts 1 + 1 + 2 would give four. "other",
             // which the favour data does not define, is dropped.
             b.npcs[1].levels = {{"upgrade_storage", 1}, {"other", 1}, {"upgrade_storage", 1}, {"upgrade_storage", 2}};
             b.npcs[1].current = "upgrade_storage";
         },
         [](GlobalProgressionData& p, QuilSaveFile&) {
             using L = saves::ProgressRecord::FavorLevelCount;
             EXPECT_EQ(p.npcs[1].completed_favor_levels,
                       (std::vector<L>{{"upgrade_storage_1", 1}, {"upgrade_storage_2", 1}, {"upgrade_storage_3", 1}}));
             // Three levels are done, so the unnumbered current level becomes the next one, number
             // 4.
             EXPECT_EQ(p.npcs[1].current_favor_level, "upgrade_storage_4");
             QuilDirector* d = QuilDirector::live(*p.director);
             // The house follows the migrated record: three completed storage levels give three
             // upgrades.
             EXPECT_EQ(d->house_inventory->storage_upgrades, 3);
         }},
        {"the third bounty hunter follows the second", 26, "", "houseboss_unlock_terminator_3 { trigger_house_boss terminator_3 }",
         [](OldProgressBlob& b) {
             b.beaten_house_bosses = {"terminator_2", "guillotina_1"};
             b.pending_house_bosses = {{"pyrophina", 5, 0}};
             b.completions = {{"meatworld", "any", 0, -1, 1}};
         },
         [](GlobalProgressionData& p, QuilSaveFile&) {
             // The first index is the boss's family and the second its number less one:
             // terminator_2 lands in [2][1] and guillotina_1 in [0][0]. A beaten boss gets 0 here,
             // while guillotina_2, not beaten, stays at -1 in [0][1].
             EXPECT_EQ(p.house_boss_results[2][1], 0);
             EXPECT_EQ(p.house_boss_results[0][0], 0);
             EXPECT_EQ(p.house_boss_results[0][1], -1);
             // The meatworld completion at difficulty 0 fills the first slot only; -1 in the
             // second means no completion.
             EXPECT_EQ(p.final_chapter_best_difficulty[0], 0);
             EXPECT_EQ(p.final_chapter_best_difficulty[1], -1);
             ASSERT_EQ(p.pending_house_bosses.size(), 2u);
             EXPECT_EQ(p.pending_house_bosses[0].cooldown, 0);
             EXPECT_EQ(p.pending_house_bosses[1].name, "terminator_3");
             // terminator_3 is queued behind the boss already pending. Its 4 is the
             // initial_cooldown that the fixture's house boss table gives it.
             EXPECT_EQ(p.pending_house_bosses[1].cooldown, 4);
         }},
        {"a named organ grinder keeps his name set", 29, "", "", [](OldProgressBlob& b) { b.organ_name = ""; },
         [](GlobalProgressionData& p, QuilSaveFile& save) {
             EXPECT_TRUE(p.organname_set);
             EXPECT_EQ(save.GetIntProperty("organname_set", 0), 1);
         }},
        {"an unnamed organ grinder stays unnamed", 29, "", "", [](OldProgressBlob& b) { b.organ_name = "???"; },
         [](GlobalProgressionData& p, QuilSaveFile&) { EXPECT_FALSE(p.organname_set); }},
        {"an organ grinder from before names were kept gets the default name", 20, "", "", [](OldProgressBlob&) {},
         [](GlobalProgressionData& p, QuilSaveFile&) { EXPECT_EQ(p.organ_name, "Grinder"); }},
        {"the collar kept decides the kaiju", 34, "", "",
         [](OldProgressBlob& b) {
             b.completed_entries = {"quest_begin_pcollar", "quest_begin_zcollar"};
             b.active_item_quests = {"ZaratanasCollar"};
             b.winning_kaiju = "Pyrophina";
         },
         [](GlobalProgressionData& p, QuilSaveFile& save) {
             // Both collar quests were begun but only Zaratana's collar is still held, so
             // Pyrophina's is the one used up. That outweighs the winner named in the record, and
             // the name comes out in lower case.
             EXPECT_EQ(p.winning_kaiju, "zaratana");
             EXPECT_EQ(save.GetIntProperty("TheRift_UsedPyrophina", 0), 1);
             EXPECT_EQ(save.GetIntProperty("TheRift_UsedZaratana", 0), 0);
         }},
        {"a favour level the data lost is replaced", 32, "Tink { kitten_1 { favor 3 } kitten_2 { } }", "",
         [](OldProgressBlob& b) { b.npcs[2].current = "gone_level"; },
         [](GlobalProgressionData& p, QuilSaveFile&) {
             // "gone_level" is not among Tink's levels, so the first level of the data, kitten_1,
             // takes its place; nothing is marked completed.
             EXPECT_EQ(p.npcs[2].current_favor_level, "kitten_1");
             EXPECT_TRUE(p.npcs[2].completed_favor_levels.empty());
         }},
        {"the newest version is read as it is", 38, "Tink { kitten_1 { } }", "",
         [](OldProgressBlob& b) {
             b.npcs[2].current = "gone_level";
             b.organ_name = "";
             b.blank_collar_classes = {"Mage"};
         },
         [](GlobalProgressionData& p, QuilSaveFile&) {
             // The same missing level and empty organ name that older records have repaired stay
             // untouched here: those steps depend on the record's version, not on its contents.
             EXPECT_EQ(p.npcs[2].current_favor_level, "gone_level");
             EXPECT_FALSE(p.organname_set);
             EXPECT_EQ(p.blank_collar_classes, std::vector<std::string>{"Mage"});
         }},
        {"a version 37 record only rolls the blank collars", 37, "", "",
         [](OldProgressBlob& b) { b.blank_collar_classes = {"Mage"}; },
         [](GlobalProgressionData& p, QuilSaveFile&) { EXPECT_TRUE(p.blank_collar_classes.empty()) << "no collars in stock"; }},
    };
    for (const UpgradeRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The content is replaced before the director is made, since a director works with the
        // content its engine holds.
        use_favour_data(row.favour);
        OldProgressBlob blob(row.version);
        row.fill(blob);
        write_slot(blob.build());
        // The row's entries are put on the director before it enters the campaign, so the third
        // bounty hunter's trigger is already there.
        QuilDirector* d = enter(row.entries);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        // The migration changes the data but leaves loaded_version at the number found in the
        // file.
        EXPECT_EQ(d->progression->loaded_version, row.version);
        row.check(*d->progression, d->save);
        close(d);
        // The next row writes to the same slot name. Removing the file, once the campaign is
        // closed, keeps properties such as organname_set from reaching that row.
        std::filesystem::remove(folder.slot(kSlot));
    }
}

// The shell's user id is empty in the first half, matching a save that names no owner. In the
// second half the user and the save's owner are two different ids.
TEST_F(ProgressionSaveTest, TheOwnersAchievementsAreSentAgainAndAnotherUsersAreNot) {
    UserShell shell;
    engine.context.shell = &shell;
    OldProgressBlob blob(saves::kProgressRecordVersion);
    blob.completed_entries = {"unlock_a", "unlock_b"};
    blob.npcs[4].levels = {{"jack_1", 1}};
    write_slot(blob.build());
    QuilDirector* d = enter();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->progression->owner_is_current_user) << "a save without an owner is the player's";
    // Completed entries go first, then the names of completed favour levels, so jack_1 comes last.
    EXPECT_EQ(shell.achievements, (std::vector<std::string>{"unlock_a", "unlock_b", "jack_1"}));
    // The default "?" would come back if the property were absent, so an empty result shows that
    // it is stored.
    EXPECT_EQ(d->save.GetStringProperty("owner_steamid", "?"), "");
    close(d);
    std::filesystem::remove(folder.slot(kSlot));

    // The first half filled this list; without clearing it the check for no achievements would
    // fail.
    shell.achievements.clear();
    shell.id = "76561190000000001";
    write_slot(blob.build(), [](QuilSaveFile& save) { save.SetStringProperty("owner_steamid", "76561190000000002"); });
    d = enter();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->progression->owner_is_current_user);
    EXPECT_TRUE(shell.achievements.empty());
    // Opening another user's save must not make the current user its owner.
    EXPECT_EQ(d->save.GetStringProperty("owner_steamid", ""), "76561190000000002");
    // The shell is local to this test, while the engine is a fixture member that is still used in
    // TearDown, so the pointer must not stay behind.
    engine.context.shell = nullptr;
}

// A record cut short: the slot is refused with a message naming the file and the record, the
// campaign is not entered and the save is never written.
TEST_F(ProgressionSaveTest, ARecordThatDoesNotReadRefusesTheCampaignAndIsNeverWritten) {
    test::WarningCapture warnings;
    std::vector<uint8_t> blob = OldProgressBlob(saves::kProgressRecordVersion).build();
    blob.resize(blob.size() / 2);
    write_slot(blob);
    // Read before the director exists, so a write made while the slot is opened would show up too.
    const std::string before = test::read_file(folder.slot(kSlot));
    QuilDirector* d = enter();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->open_error.find(folder.slot(kSlot)), std::string::npos) << d->open_error;
    EXPECT_NE(d->open_error.find("npc_progress"), std::string::npos) << d->open_error;
    ASSERT_EQ(view.refused.size(), 1u);
    EXPECT_TRUE(view.places.empty()) << "no place of the campaign opens";
    // Saving is asked for on purpose: on a refused slot it must leave the file alone.
    d->SaveAtHouse();
    close(d);
    // The contents are compared inside EXPECT_TRUE, so a failure prints the message and not two
    // whole binary files.
    EXPECT_TRUE(test::read_file(folder.slot(kSlot)) == before) << "the damaged slot was written";
}

}  // namespace
}  // namespace brennic::director
