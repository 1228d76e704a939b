// The save's completion against its checklist: weighted groups counted in proportion but full only
// when all of them is done, bonus goals past 100 only once every main goal is met, the keys the
// completion records prove, and the save's cat that gains a mutation for every ten points.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/game/rules/director/ProgressionFixture.h"

namespace brennic::director {
namespace {

using namespace progression_test;

TEST_F(ProgressionSaveTest, TheSavesPercentageCountsItsChecklist) {
    // Level jack_3 is the one shown as the maximum, so only jack_1 and jack_2 count towards
    // max_npc. The row that completes jack_1 and jack_4 has one of two, or 50; jack_4 lies past
    // the maximum and adds nothing.
    use_favour_data("Jack { jack_1 { } jack_2 { } jack_3 { level_display max } jack_4 { } }");
    struct ChecklistRow {
        const char* what;
        const char* checklist;
        std::function<void(GlobalProgressionData&, QuilSaveFile&)> fill;
        // May pass 100. With no main goals at all the main part counts as 100, so a single met
        // bonus goal gives 101.
        int32_t percent;
    };
    // The weights 40 and 60 add up to 100, so points can be read off directly: the group of 60
    // stays at 0 and three of the four chapters give 40 x 3/4 = 30.
    const char* kFour = "main { 40 { complete_chapter alley complete_chapter moon complete_chapter caves "
                        "complete_chapter core } 60 { adventure_unlock never } }";
    // Results round to the nearest point: one boss of two in the group of 200 is 100 of 201, or
    // 49.75, expected as 50. Rounding may not complete the save, though: 199 of 200 is 99.5 and
    // expects 99. Two weights of 2147483647 add up past a 32-bit int and must still give 1.5 of 2,
    // or 75.
    const std::vector<ChecklistRow> rows = {
        {"nothing done", kFour, [](GlobalProgressionData&, QuilSaveFile&) {}, 0},
        {"three of a group of four count three quarters of its weight", kFour,
         [](GlobalProgressionData& p, QuilSaveFile&) {
             // The caves have a record only for the Mage, with a count of 2; they still count as
             // one completed chapter.
             p.completion_records = {{"any", "alley", {0, -1}, 1}, {"any", "moon", {0, -1}, 1}, {"Mage", "caves", {0, -1}, 2}};
         },
         30},
        {"half of a group counts half its weight",
         "main { 200 { complete_house_boss rat complete_house_boss cat } 1 { save_file_flag nope } }",
         [](GlobalProgressionData& p, QuilSaveFile&) { p.beaten_house_bosses = {"rat"}; }, 50},
        {"every main goal met and three bonus goals: 103",
         "main { save_file_flag met adventure_unlock ran } bonus { 1 { adventure_unlock ran } 2 { save_file_flag met } "
         "adventure_unlock not_yet }",
         [](GlobalProgressionData& p, QuilSaveFile& save) {
             // Both names serve twice, as main goals and as bonus goals of weight 2 and 1, while
             // not_yet stays open: 100 + 2 + 1.
             save.SetBoolProperty("met", true);
             p.completed_entries = {"ran"};
         },
         103},
        {"all but one of many goals is 99, not 100",
         "main { 199 { save_file_flag met } 1 { save_file_flag nope } }",
         [](GlobalProgressionData&, QuilSaveFile& save) { save.SetBoolProperty("met", true); }, 99},
        {"the favour levels before the one shown as the maximum",
         "main { max_npc jack }",
         [](GlobalProgressionData& p, QuilSaveFile&) { p.npcs[4].completed_favor_levels = {{"jack_1", 1}, {"jack_4", 1}}; }, 50},
        {"checkmarks of classes and areas at a difficulty, and of one-class runs",
         "main { complete_checkmarks { classes [Mage Tank] areas [alley moon] min_difficulty 2 } "
         "complete_checkmarks { classes [Mage] areas [alley] mono_cat_run true } }",
         [](GlobalProgressionData& p, QuilSaveFile&) {
             // A pair of class and area is a goal of its own. Of the first block's four, Mage in
             // the alley passes with 2 and Tank on the moon with 3; the other two fail. The
             // one-class block adds a fifth, which the Mage meets: 3 of 5 is 60, where averaging
             // the blocks would give 75.
             p.completion_records = {{"Mage", "alley", {2, -1}, 1, 1, 0}, {"Tank", "moon", {1, 3}, 1}, {"Tank", "alley", {1, -1}, 1}};
         },
         60},
        {"a checklist without main goals", "bonus { adventure_unlock ran }",
         [](GlobalProgressionData& p, QuilSaveFile&) { p.completed_entries = {"ran"}; }, 101},
        {"a mod's weights at the int's top: one group done and half of another, three quarters",
         "main { 2147483647 { save_file_flag met } 0x7fffffff { save_file_flag met save_file_flag nope } }",
         [](GlobalProgressionData&, QuilSaveFile& save) { save.SetBoolProperty("met", true); }, 75},
        {"a weight at the int's bottom: a goal not met still keeps the save short of the whole",
         "main { 10 { save_file_flag met } -2147483648 { save_file_flag met save_file_flag nope } }",
         [](GlobalProgressionData&, QuilSaveFile& save) { save.SetBoolProperty("met", true); }, 99},
    };
    for (const ChecklistRow& row : rows) {
        SCOPED_TRACE(row.what);
        QuilDirector* d = make_director();
        ASSERT_NE(d, nullptr);
        auto work = engine.use_streams();
        GlobalProgressionData& p = *d->progression;
        p.save_file_percentages = RukObject::load_from_text(row.checklist);
        row.fill(p, d->save);
        EXPECT_EQ(p.SaveFilePercentage(&d->save), row.percent);
        close(d);
        // The next row uses the same slot, so the file goes once the director is closed and
        // nothing set here can meet the next checklist.
        std::filesystem::remove(folder.slot(kSlot));
    }
}

// The save's cat gains one mutation per ten points reached, however many saves it takes.
TEST_F(ProgressionSaveTest, TheSavesCatMutatesOncePerTenPoints) {
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    // 35 of 100 goals.
    p.save_file_percentages = RukObject::load_from_text("main { 35 { save_file_flag a } 65 { save_file_flag b } }");
    d->save.database.BeginSave();
    d->save.CacheIntProperty("game_began", 1);
    p.ComputeSaveFilePercentage(d->save);
    EXPECT_EQ(d->save.GetIntProperty("save_file_percent", -1), 0);
    EXPECT_EQ(d->save.GetIntProperty("save_file_next_cat_mutation", 10), 10) << "below the first ten";
    d->save.SetBoolProperty("a", true);
    p.ComputeSaveFilePercentage(d->save);
    EXPECT_EQ(d->save.GetIntProperty("save_file_percent", -1), 35);
    // From a first threshold of 10, reaching 35 passes 10, 20 and 30, which leaves 40 as the next.
    // The default of 0 makes a missing property fail here, while the default of 10 above also
    // accepts one not yet written.
    EXPECT_EQ(d->save.GetIntProperty("save_file_next_cat_mutation", 0), 40) << "three bands at once";
    ASSERT_TRUE(d->save.Commit());
    close(d);
    // The slot's summary shows the percentage and a cat of the save.
    const saves::SaveSlotSummary summary = QuilSaveFile::GetSlotSummary(kSlot, false, folder.folder());
    EXPECT_EQ(summary.completion, 35);
}

}  // namespace
}  // namespace brennic::director
