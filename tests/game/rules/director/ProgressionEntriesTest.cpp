// The progression entries run by the game's moments: each row puts the record in a state, fires
// one moment (an adventure won or lost, a chapter entered, completed or its boss beaten, the
// difficulties checked, an entry run by name) and reads what the entries that name the moment did.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/director/ProgressionFixture.h"

namespace brennic::director {
namespace {

using namespace progression_test;
using Facts = GlobalProgressionData::RunFacts;
using Sequence = saves::ProgressRecord::NpcSequence;

// Each key is an entry's name, and that name is what later appears in pending_popups,
// completed_entries and the achievements. The entries from sing_again down to stranger_sequence
// name no moment and run only when called by name. All the rows share this text, so one moment can
// reach several entries: completing alley on the hard path concerns both alley_done and
// alley_hard.
const char* kEntries = R"(
    won { complete_adventure yes unlock_npc frank popup yes }
    won_with_flag { complete_adventure yes require_flag door_open unlock_npc tracy }
    lost { fail_adventure yes set_savefile_flag lost_once }
    alley_seen { visit_chapter alley unlock_npc jack }
    moon_seen { visit_chapter moon unlock_npc tracy }
    alley_done { complete_chapter alley queue_cutscene_day alley_done_scene }
    alley_hard { complete_chapter alley requires_hard_path true queue_cutscene_night alley_hard_scene }
    two_chapters { complete_chapters [caves moon] unlock_song moon_song }
    alley_boss { beat_chapter_boss alley required_difficulty 2 unlock_boss alley_boss_again }
    mages_only { complete_chapter_with_class [alley Mage] requires_monoclass_run true popup yes }
    lone_mage { complete_chapter_with_class [alley Mage] requires_solocat_run true unlock_item Staff }
    act_two { complete_act_difficulty [2 1] unlock_act_difficulty [2 2] }
    sing_again { repeatable true trigger_npc_sequence { sequence tink_song npc tink } }
    sing_once { trigger_npc_sequence { sequence tink_song npc tink } }
    sing_tomorrow { trigger_npc_sequence_tomorrow frank_song }
    hush { preempt_npc_sequence { sequence tink_song npc tink } }
    rat_comes { trigger_house_boss rat }
    after_fight { post_combat_cutscene victory_dance }
    quest { unlock_quest_item Idol }
    chair { get_random_furniture_piece RockingChair }
    stranger { unlock_npc nobody unlock_npc butch }
    stranger_sequence { trigger_npc_sequence { sequence x npc nobody } unlock_npc steven }
)";

// One scenario. The loop calls before, fire and after in that order on a director made for the row
// alone, so before has to set up everything the row relies on. The expectations sit mostly in
// after; a check on a halfway state has to go into fire.
struct Row {
    const char* moment;
    std::function<void(GlobalProgressionData&, QuilDirector&)> before;
    std::function<void(GlobalProgressionData&, QuilDirector&)> fire;
    std::function<void(GlobalProgressionData&, QuilDirector&)> after;
};

// Facts of a run that reached the boss node of act 1, chapter 2. The class lists hold one name per
// cat, so two mages are {"Mage", "Mage"} and a single cat is a list of one. Rows in which classes
// play no part pass empty lists.
Facts boss_entered(int32_t difficulty, std::vector<std::string> starting, std::vector<std::string> finishing) {
    Facts f;
    f.act = 1;
    f.chapter = 2;
    f.difficulty = difficulty;
    f.boss_node_entered = true;
    f.starting_classes = std::move(starting);
    f.finishing_classes = std::move(finishing);
    return f;
}

// Looks for the exact name and ignores whatever else the list holds. Where a row compares a whole
// vector instead, it also demands that nothing more was added and that the order is right.
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST_F(ProgressionSaveTest, EntriesRunByTheirMomentChangeTheRecordAsTheirRequirementsAllow) {
    auto nothing = [](GlobalProgressionData&, QuilDirector&) {};
    const std::vector<Row> rows = {
        {"an adventure won runs its entries, not those whose requirement fails", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.CompleteAdventure(); },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_TRUE(p.npcs[NPC::Frank].unlocked);
             // won_with_flag names the same moment as won but asks for door_open, which this row
             // never sets. The entry is held back as a whole: Tracy stays locked and the name does
             // not reach completed_entries.
             EXPECT_FALSE(p.npcs[NPC::Tracy].unlocked);
             EXPECT_EQ(p.pending_popups, std::vector<std::string>{"won"});
             EXPECT_EQ(p.adventures_completed, 1);
             EXPECT_TRUE(has(p.completed_entries, "won"));
             EXPECT_FALSE(has(p.completed_entries, "won_with_flag"));
         }},
        {"an adventure lost before Frank is met costs nothing", 
         [](GlobalProgressionData&, QuilDirector& d) { d.inventory->coins = 3; },
         [](GlobalProgressionData& p, QuilDirector&) { p.FailAdventure(); },
         [](GlobalProgressionData& p, QuilDirector& d) {
             EXPECT_EQ(d.inventory->coins, 3);
             EXPECT_TRUE(p.organ_stolen_goods.empty());
             EXPECT_EQ(p.adventures_failed, 1);
             // The entry for a lost adventure runs whether or not Frank is met; only the theft
             // depends on him. The default is 0, so reading 1 shows that the flag was really
             // written.
             EXPECT_EQ(d.save.GetIntProperty("lost_once", 0), 1);
         }},
        {"an adventure lost once Frank is met: the organ grinder takes his share and is met",
         [](GlobalProgressionData& p, QuilDirector& d) {
             // Frank's unlocked flag is the one difference that turns the theft on, compared with
             // the row above. Food is set to 0 so that the food found among the goods below cannot
             // have come out of the stores.
             p.npcs[NPC::Frank].unlocked = true;
             d.inventory->coins = 3;
             d.inventory->food = 0;
         },
         [](GlobalProgressionData& p, QuilDirector&) { p.FailAdventure(); },
         [](GlobalProgressionData& p, QuilDirector& d) {
             // 20% of 3 coins is less than the least he takes (5), so he takes all 3.
             EXPECT_EQ(d.inventory->coins, 0);
             // This has to be an ASSERT, since the lines below index both elements.
             ASSERT_EQ(p.organ_stolen_goods.size(), 2u);
             EXPECT_EQ(p.organ_stolen_goods[0].kind, shops::ShopItemKind::Coins);
             EXPECT_EQ(p.organ_stolen_goods[0].amount, 3);
             // Before he is met he leaves a token of food although none was taken.
             EXPECT_EQ(p.organ_stolen_goods[1].kind, shops::ShopItemKind::Food);
             EXPECT_EQ(p.organ_stolen_goods[1].amount, 1);
             EXPECT_TRUE(p.npcs[NPC::Organ].unlocked);
             // The whole queue is compared, so the first theft adds his introduction and nothing
             // else.
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Organ, "organ_intro"}}));
             EXPECT_TRUE(p.organ_took_goods);
         }},
        {"a chapter entered runs the entries of that chapter", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The second visit checks that a chapter is listed once however often it is entered.
             p.VisitChapter("alley");
             p.VisitChapter("alley");
         },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_TRUE(p.npcs[NPC::Jack].unlocked);
             EXPECT_FALSE(p.npcs[NPC::Tracy].unlocked);
             EXPECT_EQ(p.visited_chapters, std::vector<std::string>{"alley"});
         }},
        {"a chapter left before its boss node counts nothing", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             // Everything but the boss node would let alley_done run: the chapter is right and
             // that entry sets no other condition. Clearing this one fact therefore shows that it
             // alone stops the completion.
             Facts f = boss_entered(0, {}, {});
             f.boss_node_entered = false;
             p.CompleteChapter("alley", true, f);
         },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_TRUE(p.queued_day_cutscenes.empty()); }},
        {"a chapter completed off the hard path runs only the entries that do not ask for it", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.CompleteChapter("alley", false, boss_entered(0, {}, {})); },
         [](GlobalProgressionData& p, QuilDirector&) {
             // alley_done says nothing about the path, so it runs here, while alley_hard asks for
             // the hard path and leaves the night list empty. The second argument of
             // CompleteChapter is what tells the two cases apart.
             EXPECT_EQ(p.queued_day_cutscenes, std::vector<std::string>{"alley_done_scene"});
             EXPECT_TRUE(p.queued_night_cutscenes.empty());
         }},
        {"a chapter completed on the hard path runs both", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.CompleteChapter("alley", true, boss_entered(0, {}, {})); },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.queued_night_cutscenes, std::vector<std::string>{"alley_hard_scene"});
         }},
        {"chapters to complete together wait for the last of them, in either order", nothing,
         [](GlobalProgressionData& p, QuilDirector& d) {
             // The entry lists [caves moon], and the row completes moon first to show that the
             // order of the list does not matter.
             p.CompleteChapter("moon", false, boss_entered(0, {}, {}));
             // The halfway state can only be seen here, because by the time after runs both
             // chapters are complete.
             EXPECT_FALSE(has(d.save.unlocks(QuilSaveFile::Songs), "moon_song")) << "after the first";
             p.CompleteChapter("caves", false, boss_entered(0, {}, {}));
         },
         [](GlobalProgressionData&, QuilDirector& d) {
             EXPECT_TRUE(has(d.save.unlocks(QuilSaveFile::Songs), "moon_song"));
             // Progress towards the set is kept in the save as one number per chapter, under the
             // entry's name, "_chaptertrack_" and the chapter. Renaming an entry would therefore
             // lose sight of the chapters already counted for it.
             EXPECT_EQ(d.save.GetIntProperty("two_chapters_chaptertrack_moon", 0), 1);
         }},
        {"a boss beaten below the difficulty its entry asks counts the classes but runs nothing", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             // The run is at difficulty 1 and alley_boss asks for 2. The two classes differ, which
             // also keeps mages_only from running.
             p.CompleteChapterWithClass("alley", false, boss_entered(1, {"Mage", "Tank"}, {"Mage", "Tank"}));
         },
         [](GlobalProgressionData& p, QuilDirector& d) {
             EXPECT_FALSE(has(d.save.unlocks(QuilSaveFile::Bosses), "alley_boss_again"));
             // Besides a record per class there is one under "any", which counts the run whatever
             // its classes were. A null result means that no such record exists, so it is checked
             // before it is read.
             const auto* any = p.FindCompletionRecord("any", "alley");
             ASSERT_NE(any, nullptr);
             EXPECT_EQ(any->count, 1);
             // best holds the highest difficulty beaten, with index 0 for a run off the hard path
             // and index 1 for one on it. Here the path flag is false and the difficulty 1, so
             // best[0] is 1. The next row wins on the hard path at difficulty 2, which gives
             // best[1] = 2 and leaves best[0] at -1, not yet beaten.
             EXPECT_EQ(any->best[0], 1);
             const auto* mage = p.FindCompletionRecord("Mage", "alley");
             ASSERT_NE(mage, nullptr);
             EXPECT_EQ(mage->monoclass_completions, 0);
             EXPECT_TRUE(p.pending_popups.empty());
         }},
        {"a boss beaten by two mages: a run of one class, counted once, its entries run once per cat", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             p.CompleteChapterWithClass("alley", true, boss_entered(2, {"Mage", "Mage"}, {"Mage", "Mage"}));
         },
         [](GlobalProgressionData& p, QuilDirector& d) {
             EXPECT_TRUE(has(d.save.unlocks(QuilSaveFile::Bosses), "alley_boss_again"));
             const auto* mage = p.FindCompletionRecord("Mage", "alley");
             ASSERT_NE(mage, nullptr);
             // Two mages finished, yet the Mage record rises by one: the count is of runs, not of
             // cats.
             EXPECT_EQ(mage->count, 1);
             EXPECT_EQ(mage->monoclass_completions, 1);
             EXPECT_EQ(mage->best[1], 2);
             EXPECT_EQ(mage->best[0], -1);
             // Both cats match [alley Mage], but the popup waits once, not twice.
             EXPECT_EQ(p.pending_popups, std::vector<std::string>{"mages_only"});
             EXPECT_FALSE(d.save.IsItemAvailable("Staff") && has(d.save.unlocks(QuilSaveFile::Items), "Staff"));
         }},
        {"a boss beaten by one cat is a solo run, never one of one class", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             p.CompleteChapterWithClass("alley", false, boss_entered(0, {"Mage"}, {"Mage"}));
         },
         [](GlobalProgressionData& p, QuilDirector& d) {
             // One Mage started and one finished, so lone_mage gives its Staff. mages_only asks
             // for a run of one class, and a lone cat does not count as that even though all its
             // classes are the same, so no popup waits.
             EXPECT_TRUE(has(d.save.unlocks(QuilSaveFile::Items), "Staff"));
             EXPECT_TRUE(p.pending_popups.empty());
             EXPECT_EQ(p.FindCompletionRecord("Mage", "alley")->solocat_completions, 1);
         }},
        {"an act whose final chapter and house bosses were all beaten at a difficulty fires its entry",
         [](GlobalProgressionData& p, QuilDirector&) {
             // act_two asks for [2 1], act 2 at difficulty 1, and the arrays count acts from zero,
             // so act 2 is index 1. The final chapter stands at 1 and the house bosses at 1, 3 and
             // 1; the lowest of these is 1, which is enough. The entry then unlocks [2 2], read
             // below as unlocked_difficulty[1] == 2.
             p.final_chapter_best_difficulty[1] = 1;
             p.house_boss_results[1] = {1, 3, 1};
         },
         [](GlobalProgressionData& p, QuilDirector&) { p.CheckDifficultyCompletion(); },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_EQ(p.unlocked_difficulty[1], 2); }},
        {"one house boss short of it, nothing", 
         [](GlobalProgressionData& p, QuilDirector&) {
             p.final_chapter_best_difficulty[1] = 1;
             // The -1 marks a boss that has not been beaten. One such result holds the act back,
             // however well the others went.
             p.house_boss_results[1] = {1, -1, 1};
         },
         [](GlobalProgressionData& p, QuilDirector&) { p.CheckDifficultyCompletion(); },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_EQ(p.unlocked_difficulty[1], 0); }},
        {"a repeatable entry plays its finished sequence again",
         [](GlobalProgressionData& p, QuilDirector&) { p.finished_npc_sequences = {{NPC::Tink, "tink_song"}}; },
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("sing_again", false); },
         [](GlobalProgressionData& p, QuilDirector&) {
             // The pair returns to the queue and leaves the finished list. sing_once names the
             // same sequence without being repeatable, and in the next row the finished pair keeps
             // it from being queued.
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Tink, "tink_song"}}));
             EXPECT_TRUE(p.finished_npc_sequences.empty());
         }},
        {"an entry that runs once does not play a finished sequence again",
         [](GlobalProgressionData& p, QuilDirector&) { p.finished_npc_sequences = {{NPC::Tink, "tink_song"}}; },
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("sing_once", false); },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_TRUE(p.queued_npc_sequences.empty()); }},
        {"a preempted sequence leaves the queue and stays finished",
         [](GlobalProgressionData& p, QuilDirector&) {
             // The sequence is both queued and finished at the start, so the row can show that the
             // two lists are handled apart: preempting takes only the named pair from the queue
             // and leaves Frank's in place.
             p.queued_npc_sequences = {{NPC::Tink, "tink_song"}, {NPC::Frank, "frank_song"}};
             p.finished_npc_sequences = {{NPC::Tink, "tink_song"}};
         },
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("hush", false); },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Frank, "frank_song"}}));
             // The pair was in the finished list before the entry ran, so a size of 1 shows it was
             // neither dropped nor added a second time.
             EXPECT_EQ(p.finished_npc_sequences.size(), 1u);
         }},
        {"a sequence for tomorrow waits in its list", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("sing_tomorrow", false); },
         [](GlobalProgressionData& p, QuilDirector&) {
             // This list holds bare sequence names, unlike the queue, which pairs each name with
             // its NPC.
             EXPECT_EQ(p.sequences_to_trigger_tomorrow, std::vector<std::string>{"frank_song"});
             EXPECT_TRUE(p.queued_npc_sequences.empty());
         }},
        {"a house boss joins those waiting with its first cooldown, once", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             p.RunUnlockEntryByName("rat_comes", false);
             // Asking again for a boss that is already waiting must neither add a second one nor
             // change the first, so the whole list is compared below.
             p.TriggerHouseBoss("rat");
         },
         [](GlobalProgressionData& p, QuilDirector&) {
             EXPECT_EQ(p.pending_house_bosses, (std::vector<saves::ProgressRecord::PendingHouseBoss>{{"rat", 2, 0, 0}}));
         }},
        {"a beaten house boss does not come again",
         [](GlobalProgressionData& p, QuilDirector&) { p.beaten_house_bosses = {"rat"}; },
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("rat_comes", false); },
         [](GlobalProgressionData& p, QuilDirector&) { EXPECT_TRUE(p.pending_house_bosses.empty()); }},
        {"a cutscene after the next fight", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("after_fight", false); },
         [](GlobalProgressionData&, QuilDirector& d) { EXPECT_EQ(d.post_combat_cutscene, "victory_dance"); }},
        {"a quest item is given once and its quest started", nothing,
         [](GlobalProgressionData& p, QuilDirector&) {
             p.RunUnlockEntryByName("quest", false);
             // The item is already held and its quest already active when this second call comes.
             // Both lists must still have one element afterwards.
             p.UnlockQuestItem("Idol", true);
         },
         [](GlobalProgressionData& p, QuilDirector& d) {
             EXPECT_EQ(p.active_item_quests, std::vector<std::string>{"Idol"});
             // The ASSERT guards the begin() below, which may not be read when the storage is
             // empty.
             ASSERT_EQ(d.inventory->items.storage.size(), 1u);
             EXPECT_EQ(d.inventory->items.storage.begin()->second.name, "Idol");
         }},
        {"a piece of furniture of a single name is that piece", nothing,
         [](GlobalProgressionData& p, QuilDirector&) { p.RunUnlockEntryByName("chair", false); },
         [](GlobalProgressionData&, QuilDirector& d) {
             // The house's stores take it, and the next save at home writes it with them.
             ASSERT_EQ(d.house_inventory->pieces().size(), 1u);
             // This is a copy, so the id and name stay readable whatever SaveAtHouse does with the
             // stores.
             const house::FurniturePieceEntry held = *d.house_inventory->pieces()[0];
             EXPECT_EQ(held.name, "RockingChair");
             EXPECT_TRUE(held.room.empty());
             d.SaveAtHouse();
             house::FurniturePieceEntry piece;
             ASSERT_TRUE(d.save.Load(held.id, piece));
             EXPECT_EQ(piece.name, "RockingChair");
             // The id counter is saved together with the piece. If it lagged behind the ids in
             // use, a piece made after loading could be given an id that is already taken.
             EXPECT_EQ(d.save.GetIntProperty("furnitureid_counter", 0), held.id);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        // Each row gets its own director and save, so unlocks, queues and flags do not carry over
        // from one row to the next.
        QuilDirector* d = make_director();
        ASSERT_NE(d, nullptr);
        auto work = engine.use_streams();
        GlobalProgressionData& p = *d->progression;
        // Replacing the entries after the director is made means the rows depend on the text above
        // and not on the entries it started with.
        p.progression_unlocks = RukObject::load_from_text(kEntries);
        row.before(p, *d);
        row.fire(p, *d);
        // An ASSERT that fails inside a row's function leaves only that function, so the closing
        // and removing below still happen and the next row starts from a new slot.
        row.after(p, *d);
        // The director is closed before its slot file is removed, and neither d nor p may be used
        // after this. With the file left in place, the next row could begin with this row's
        // progress.
        close(d);
        std::filesystem::remove(folder.slot(kSlot));
    }
}

// A key that names no NPC is a mistake of the data: it is reported with the file and the entry
// and passed over, and the entry's other actions apply.
TEST_F(ProgressionSaveTest, AnUnknownNpcInAnEntryIsReportedAndPassedOver) {
    test::WarningCapture warnings;
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.progression_unlocks = RukObject::load_from_text(kEntries);
    p.RunUnlockEntryByName("stranger", false);
    p.RunUnlockEntryByName("stranger_sequence", false);
    // The entry has two unlock_npc keys, nobody and then butch. Both are acted on in turn, so the
    // unknown name does not swallow the one after it.
    EXPECT_TRUE(p.npcs[NPC::Butch].unlocked);
    // Here the unknown NPC sits inside a sequence block, and the unlock that follows the block
    // still applies.
    EXPECT_TRUE(p.npcs[NPC::Steven].unlocked);
    EXPECT_TRUE(p.queued_npc_sequences.empty());
    // The entries come from text here, yet the report names the data file they normally belong to.
    // The colon after the entry's name matters: without it "entry stranger" would also match the
    // report about stranger_sequence and the count would be 2.
    EXPECT_EQ(warnings.count_containing("data/adventure_progression_unlocks.ruk: entry stranger: unknown npc: nobody"), 1u);
    EXPECT_EQ(
        warnings.count_containing("data/adventure_progression_unlocks.ruk: entry stranger_sequence: unknown npc: nobody"),
        1u);
}

TEST_F(ProgressionSaveTest, EveryRunOfAnEntrySetsItsAchievement) {
    UserShell shell;
    // The shell is local to this test while the engine belongs to the fixture, so the pointer is
    // cleared again at the end, before the shell goes out of scope.
    engine.context.shell = &shell;
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    d->progression->progression_unlocks = RukObject::load_from_text(kEntries);
    d->progression->RunUnlockEntryByName("sing_again", false);
    d->progression->RunUnlockEntryByName("sing_again", false);
    d->progression->RunUnlockEntryByName("won_with_flag", false);
    // sing_again is repeatable and reports on both runs, the second included. won_with_flag lacks
    // its flag, so even when called by name it does not run and sets nothing.
    EXPECT_EQ(shell.achievements, (std::vector<std::string>{"sing_again", "sing_again"}));
    engine.context.shell = nullptr;
}

}  // namespace
}  // namespace brennic::director

namespace brennic::director {
namespace {

using namespace progression_test;

// The popups wait in the order their entries ran; the map shows only those marked immediate, the
// house every one, one per call and none while a transition runs.
TEST_F(ProgressionSaveTest, PopupsShowOneAtATimeWhereTheyMayAndCutscenesAreTakenByTheDay) {
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    // A popup can be a bare word, which serves as the prompt, or a block with its own frame and
    // immediate mark. A bare one gets the frame "default" and waits for the house.
    p.progression_unlocks = RukObject::load_from_text(R"(
        house_only { popup UNLOCK_HOUSE unlock_item Hat }
        at_once { popup { prompt UNLOCK_NOW frame gold immediate true } unlock_item Hat unlock_item_immediate Lamp }
        after_dawn { complete_cutscene dawn unlock_npc frank }
        after_dusk { complete_cutscene dusk queue_cutscene_day next_dawn }
    )");
    p.RunUnlockEntryByName("house_only", false);
    p.RunUnlockEntryByName("at_once", false);
    view.busy = true;
    EXPECT_FALSE(p.ShowPendingUnlockPopup(false));
    EXPECT_EQ(p.pending_popups.size(), 2u) << "nothing shows while a transition runs";
    view.busy = false;
    // busy and showing are tested one at a time, because either of them alone must hold a popup
    // back.
    view.showing = true;
    EXPECT_FALSE(p.ShowPendingUnlockPopup(false)) << "a popup opened while the transition's clip still played out";
    view.showing = false;
    // true asks on behalf of the map, false on behalf of the house. house_only was queued first,
    // but the map passes over it and shows the immediate popup behind it, so a popup meant for the
    // house does not block the rest.
    EXPECT_TRUE(p.ShowPendingUnlockPopup(true));
    // The view notes prompt, frame and item. at_once unlocks both Hat and Lamp, and its popup
    // shows Lamp, the item unlocked at once.
    EXPECT_EQ(view.popups, std::vector<std::string>{"UNLOCK_NOW|gold|Lamp"});
    EXPECT_FALSE(p.ShowPendingUnlockPopup(true)) << "the map shows no popup meant for the house";
    EXPECT_TRUE(p.ShowPendingUnlockPopup(false));
    EXPECT_EQ(view.popups.back(), "UNLOCK_HOUSE|default|Hat");
    EXPECT_TRUE(p.pending_popups.empty());
    EXPECT_FALSE(p.ShowPendingUnlockPopup(false));

    p.queued_night_cutscenes = {"dusk"};
    p.queued_immediate_cutscenes = {"now"};
    p.queued_day_cutscenes = {"dawn"};
    // Immediate cutscenes come before those of the night, although the night list was filled
    // first. Taking them empties both lists, so the next call returns nothing.
    EXPECT_EQ(p.TakeNightCutscenes(), (std::vector<std::string>{"now", "dusk"}));
    EXPECT_TRUE(p.TakeNightCutscenes().empty());
    // Taking dusk ran after_dusk, which put next_dawn behind the dawn already waiting.
    EXPECT_EQ(p.queued_day_cutscenes, (std::vector<std::string>{"dawn", "next_dawn"}))
        << "what a taken cutscene's entry queues waits for the next day";
    // after_dawn waits for dawn, which is queued but not yet taken; being queued is not enough to
    // run the entry.
    EXPECT_FALSE(p.npcs[NPC::Frank].unlocked);
    EXPECT_EQ(p.TakeDayCutscenes(), (std::vector<std::string>{"dawn", "next_dawn"}));
    EXPECT_TRUE(p.npcs[NPC::Frank].unlocked) << "the entry waiting for the cutscene ran as it was taken";
}

}  // namespace
}  // namespace brennic::director

namespace brennic::director {
namespace {

using namespace progression_test;

// A sequence named without its NPC is found in the NPCs' scripts; one that two scripts hold is a
// mistake of the data, reported with the second file, and the first NPC keeps it.
TEST_F(ProgressionSaveTest, ASequenceWithoutItsNpcIsFoundInTheScriptsAndOneInTwoIsReported) {
    test::WarningCapture warnings;
    // The scripts are written and the root is switched before the director is made, so the search
    // finds these files whichever moment it reads them. Only shared stands in both scripts.
    write("data/npc_scripts/tink_progression.ruk", "sequences { tink_song { dialog HI } shared { dialog HI } }");
    write("data/npc_scripts/frank_progression.ruk", "sequences { shared { dialog HI } }");
    use_root(root_.string());
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.TriggerNPCUnlockSequence(NPC::NPC_AUTO, "tink_song");
    p.TriggerNPCUnlockSequence(NPC::NPC_AUTO, "shared");
    // A name that no script holds is still queued, with NPC_AUTO left in place of an NPC.
    p.TriggerNPCUnlockSequence(NPC::NPC_AUTO, "nobody_has_it");
    // Tink gets shared even though Frank's file name comes first in the alphabet, so the order of
    // the search is not that of the file names.
    EXPECT_EQ(p.queued_npc_sequences, (std::vector<Sequence>{{NPC::Tink, "tink_song"}, {NPC::Tink, "shared"},
                                                            {NPC::NPC_AUTO, "nobody_has_it"}}));
    EXPECT_EQ(warnings.count_containing("data/npc_scripts/frank_progression.ruk: sequence shared: NPC Sequence shared "
                                        "exists on multiple different NPCs"),
              1u);
    // Finishing moves the pair from the queue to the finished list, which takes the queue from
    // three to two. The trigger after it finds the pair finished and adds nothing.
    p.FinishNPCSequence(NPC::Tink, "tink_song");
    p.TriggerNPCUnlockSequence(NPC::Tink, "tink_song");
    EXPECT_EQ(p.queued_npc_sequences.size(), 2u) << "a finished sequence is not queued again";
    EXPECT_EQ(p.finished_npc_sequences, (std::vector<Sequence>{{NPC::Tink, "tink_song"}}));
}

}  // namespace
}  // namespace brennic::director

namespace brennic::director {
namespace {

using namespace progression_test;

// A lost run's backpack once Frank is met: the organ grinder takes one, two or three items by his
// level, never a quest item or a broken one, and the more he has risen the surer he picks the
// rarest; what he takes is recorded as items of his goods and leaves the inventory.
TEST_F(ProgressionSaveTest, TheOrganGrinderTakesTheRarestOfWhatHeLooksAtAsHisLevelAllows) {
    // Three of the five items can be taken: Crown, Stick and Pebble. Acorn is ruled out as a quest
    // item and Lute by being broken, and as Lute is legendary too, a pick by rarity alone would
    // show up in the checks.
    use_favour_data("", [](content::SpawnContent&, cats::CatContent& cats) {
        cats.items = RukObject::load_from_text(R"(
            Crown { rarity legendary } Stick { rarity common } Pebble { rarity common }
            Acorn { quest_item true rarity sidequest } Lute { rarity legendary }
        )");
    });
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    // A new slot seeds its stream afresh; the picks below are drawn from a known one.
    engine.seed_random(3);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.npcs[NPC::Frank].unlocked = true;
    // He is already met here, so he leaves no token of food as he does at the first theft, and the
    // number of goods is exactly the number of items taken.
    p.npcs[NPC::Organ].unlocked = true;
    struct Case {
        int32_t level;
        size_t taken;
        // What his first picks over the runs can be: with one look any of the three, with
        // nineteen only the legendary crown (empty: not checked).
        std::set<std::string> first;
    };
    const std::set<std::string> any{"Crown", "Stick", "Pebble"};
    const Case cases[] = {{0, 1, any}, {1, 1, any}, {2, 2, {}}, {4, 2, {}}, {5, 3, {}}, {7, 3, {"Crown"}}, {9, 3, {"Crown"}}};
    for (const Case& c : cases) {
        p.npcs[NPC::Organ].shop_level = c.level;
        std::set<std::string> first_taken;
        // Forty runs give a single look room to bring up all three names. With even draws, the
        // chance of one given name never coming first would be (2/3)^40, less than one in ten
        // million.
        for (int run = 0; run < 40; ++run) {
            items::Inventory& items = d->inventory->items;
            // Items are matched by id, since the same five names come back in every run. An item
            // left over from an earlier run would fail the check even with a familiar name.
            std::set<int64_t> offered;
            for (const char* name : {"Crown", "Stick", "Pebble", "Acorn", "Lute"}) {
                items::Equipment item(name);
                // The lute is broken: worth nothing to him.
                if (item.name == "Lute") item.storage_state = 5;
                items.insert_item(item, items::Inventory::kBackpack, -1);
                offered.insert(item.id);
            }
            d->save.database.BeginSave();
            d->FinishAdventure();
            // The goods are those of the last theft alone; if they piled up, the second run at
            // level 0 would already show 2 instead of 1. The ASSERT also guards the front() below,
            // which needs at least one element.
            ASSERT_EQ(p.organ_stolen_goods.size(), c.taken) << "level " << c.level;
            for (const shops::ShopItem& goods : p.organ_stolen_goods) {
                EXPECT_EQ(goods.kind, shops::ShopItemKind::Item);
                EXPECT_EQ(goods.name, goods.item.name);
                EXPECT_EQ(goods.cost, 0);
                EXPECT_EQ(goods.stock, 1);
                EXPECT_TRUE(offered.count(goods.item.id)) << goods.name;
                EXPECT_NE(goods.name, "Acorn");
                EXPECT_NE(goods.name, "Lute");
                // An item must not be in two places: once it is among his goods, the inventory no
                // longer finds its id.
                EXPECT_EQ(items.find_item(goods.item.id), nullptr);
            }
            first_taken.insert(p.organ_stolen_goods.front().name);
        }
        if (!c.first.empty()) {
            // The sets must match both ways. At level 0 each of the three names has to come first
            // at least once, and at level 7 anything but Crown is a failure.
            EXPECT_EQ(first_taken, c.first) << "level " << c.level;
        }
    }
}

// The director's run flow reports its milestones: a lost run counts as failed and runs its
// entries, the chapter's boss counts as beaten, and leaving a chapter whose boss node was
// entered completes it.
TEST_F(ProgressionSaveTest, TheRunFlowReportsFailuresBossVictoriesAndCompletedChapters) {
    QuilDirector* d = make_director();
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    p.progression_unlocks = RukObject::load_from_text(kEntries);
    // The chapter is set by hand to the one kEntries speaks of, since no map is played here.
    d->chapter_id = "alley";
    d->act = 1;
    d->chapter = 2;
    // One visit to a boss node is how the run flow knows that the boss node was entered, the fact
    // the rows above passed in directly.
    d->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 1;
    d->BeatChapterBoss();
    const auto* any = p.FindCompletionRecord("any", "alley");
    ASSERT_NE(any, nullptr) << "the boss's victory was not counted";
    EXPECT_EQ(any->count, 1);
    d->CompleteChapterProgress();
    EXPECT_EQ(p.queued_day_cutscenes, std::vector<std::string>{"alley_done_scene"});
    EXPECT_EQ(d->troll_engine->chapter_node_visits[size_t(kNodeBoss)], 0) << "the next chapter counts its own nodes";
    // Nothing has changed since the first call except the visits, which are back at 0. That alone
    // keeps alley_done_scene from being queued again.
    d->CompleteChapterProgress();
    EXPECT_EQ(p.queued_day_cutscenes.size(), 1u) << "a chapter left before its boss node is not completed";

    // Ending the adventure here counts as a loss. Frank is not met, so this checks the count and
    // the entry's flag without a theft.
    d->FinishAdventure();
    EXPECT_EQ(p.adventures_failed, 1);
    EXPECT_EQ(d->save.GetIntProperty("lost_once", 0), 1);
}

}  // namespace
}  // namespace brennic::director
