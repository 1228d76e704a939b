// Quest items: the item quests mended after a run (a stray item taken, a lost one given again, a
// failable one failed, the quest items numbered first), and Beanies' side quests drawn from a
// pool for a completed chapter, handed in for the chapter's coins, or noticed when lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/director/ProgressionFixture.h"

namespace brennic::director {
namespace side_quest_test {

using namespace progression_test;
using items::Equipment;

const char* kItems = R"(
    Lantern { quest_item true legacy_quest true rarity rare }
    OldMap { quest_item true legacy_quest true }
    Compass { quest_item true legacy_quest true }
    Letter { quest_item true legacy_quest true failable true }
    Trinket { quest_item true }
    Stick { rarity common }
    Acorn { quest_item true rarity sidequest quest_reward_item Stick }
    Button { quest_item true rarity sidequest }
    Feather { quest_item true rarity sidequest }
)";

const char* kFavour = R"(
    beanies_questinfo {
        destinations { alley 30 rooftop 50 meadow xx }
        prereqs { rooftop rooftop_key }
        trinkets [ Acorn Button Feather ]
        empty [ ]
    }
)";

const char* kEntries = R"(
    letter_lost { fail_item_quest Letter unlock_npc frank }
)";

class SideQuestTest : public ProgressionSaveTest {
protected:
    void SetUp() override {
        ProgressionSaveTest::SetUp();
        use_favour_data(kFavour, [](content::SpawnContent& spawn, cats::CatContent& cats) {
            cats.items = RukObject::load_from_text(kItems);
            spawn.chapter_ids = {{"caves", 0}, {"alley", 1}, {"rooftop", 2}, {"meadow", 3}};
            spawn.chapter_names = {"caves", "alley", "rooftop", "meadow"};
        });
    }
    std::vector<std::string> storage_names(QuilDirector& d) {
        std::vector<std::string> out;
        for (const Equipment* e : d.inventory->items.get_items(items::Inventory::kStorage, {}, true)) out.push_back(e->name);
        return out;
    }
};

// A run that comes home mends the item quests as a lost one does.
TEST_F(SideQuestTest, AWonRunMendsTheItemQuestsToo) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    items::Inventory& inv = d->inventory->items;
    inv.insert_item(Equipment("OldMap"), items::Inventory::kStorage, -1);
    inv.insert_item(Equipment("Lantern"), items::Inventory::kStorage, -1);
    p.active_item_quests = {"Lantern", "Compass"};
    d->CompleteReturnHome();
    EXPECT_EQ(p.active_item_quests, (std::vector<std::string>{"Lantern", "Compass"}));
    std::multiset<std::string> names;
    for (const auto& [id, e] : inv.storage) names.insert(e.name);
    EXPECT_EQ(names, (std::multiset<std::string>{"Lantern", "Compass"}))
        << "the stray legacy item goes and the lost one comes again";
}

TEST_F(SideQuestTest, ALostRunMendsTheItemQuestsAndNumbersTheQuestItemsFirst) {
    QuilDirector* d = enter(kEntries);
    ASSERT_NE(d, nullptr);
    auto work = engine.use_streams();
    GlobalProgressionData& p = *d->progression;
    items::Inventory& inv = d->inventory->items;
    for (const char* name : {"Stick", "Acorn", "Lantern", "Trinket", "OldMap"}) {
        Equipment e(name);
        e.sort_order = 50;
        inv.insert_item(e, items::Inventory::kStorage, -1);
    }
    // Lantern's quest is active and its item there; OldMap's item has no active quest; Letter
    // (failable) and Compass (not) have lost theirs.
    p.active_item_quests = {"Letter", "Lantern", "Compass"};
    d->save.database.BeginSave();
    d->FinishAdventure();
    EXPECT_EQ(p.active_item_quests, (std::vector<std::string>{"Lantern", "Compass"}));
    EXPECT_TRUE(p.npcs[NPC::Frank].unlocked) << "the failed quest's entry ran";
    std::multiset<std::string> names;
    for (const auto& [id, e] : inv.storage) names.insert(e.name);
    EXPECT_EQ(names, (std::multiset<std::string>{"Stick", "Acorn", "Lantern", "Trinket", "Compass"}))
        << "the stray legacy item goes, a quest item of no legacy quest stays, the lost one comes again";
    // Quest items first (the side-quest one after the others), numbered from 0.
    const auto quests = inv.get_items(items::Inventory::kStorage, [](const Equipment& e) { return e.IsQuestItem(); }, true);
    ASSERT_EQ(quests.size(), 4u);
    EXPECT_EQ(quests.back()->name, "Acorn");
    for (size_t i = 0; i < quests.size(); ++i) EXPECT_EQ(quests[i]->sort_order, int32_t(i));

    const size_t held = inv.storage.size();
    p.UnlockQuestItem("Lantern", true);
    EXPECT_EQ(inv.storage.size(), held) << "an active quest with its item gets no second one";
    p.UnlockQuestItem("OldMap", true);
    EXPECT_EQ(inv.storage.size(), held + 1);
    EXPECT_EQ(p.active_item_quests.back(), "OldMap");

    // A quest whose item the data does not mark as a legacy quest item keeps the one it has.
    p.UnlockQuestItem("Pebble", true);
    p.FixQuestItems();
    p.FixQuestItems();
    size_t pebbles = 0;
    for (const auto& [id, e] : inv.storage) pebbles += e.name == "Pebble" ? 1 : 0;
    EXPECT_EQ(pebbles, 1u);
}

TEST_F(SideQuestTest, SideQuestsGoToCompletedChaptersDrawEachItemOnceAndPayTheirCoins) {
    test::WarningCapture warnings;
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin();
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;

    // Nothing completed: the quest goes to the caves.
    Equipment* first = p.GenerateSideQuestItem("trinkets", "auto");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hint_destination, 0);
    p.CloseSideQuest(first->name);
    p.recent_side_quest_items.clear();
    d->inventory->items.remove(first->id);

    // The alley completed; the rooftop too, but its key flag is not set.
    saves::ProgressRecord::CompletionRecord alley, rooftop;
    alley.class_name = rooftop.class_name = "any";
    alley.area = "alley";
    rooftop.area = "rooftop";
    alley.count = rooftop.count = 1;
    p.completion_records = {alley, rooftop};
    std::set<std::string> drawn;
    std::vector<Equipment> out;
    for (int i = 0; i < 3; ++i) {
        Equipment* item = p.GenerateSideQuestItem("trinkets", "auto");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->hint_destination, 1) << "only the alley may be chosen";
        drawn.insert(item->name);
        out.push_back(*item);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Acorn", "Button", "Feather"}));
    EXPECT_EQ(p.open_side_quests.size(), 3u);
    EXPECT_EQ(p.GenerateSideQuestItem("trinkets", "auto"), nullptr);
    EXPECT_EQ(warnings.count_containing(
                  "data/npc_favor_unlocks.ruk: beanies_questinfo.trinkets: No valid beanies item in pool: trinkets"),
              1u);

    // Handed in: the alley's 30 coins each, and the Acorn's reward.
    const int32_t gold = d->house_inventory->house_gold;
    for (const Equipment& item : out) p.CompleteSideQuest(item);
    EXPECT_EQ(d->house_inventory->house_gold, gold + 90);
    EXPECT_TRUE(p.open_side_quests.empty());
    EXPECT_EQ(storage_names(*d), std::vector<std::string>{"Stick"});
    // All three still recent: the next draw starts the pool afresh.
    Equipment* again = p.GenerateSideQuestItem("trinkets", "auto");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(p.recent_side_quest_items, std::vector<std::string>{again->name});

    // With the key the rooftop may be chosen; a chapter without a coin number pays 100.
    Equipment* meadow = p.GenerateSideQuestItem("trinkets", "meadow");
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(meadow->hint_destination, 3);
    const int32_t before = d->house_inventory->house_gold;
    p.CompleteSideQuest(*meadow);
    EXPECT_EQ(d->house_inventory->house_gold, before + 100);
    EXPECT_EQ(p.GenerateSideQuestItem("empty", "auto"), nullptr);
}

TEST_F(SideQuestTest, BeaniesSpeaksOfAQuestDoneOrLostBeforeAnythingElse) {
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin();
    ASSERT_NE(d, nullptr);
    GlobalProgressionData& p = *d->progression;
    p.queued_npc_sequences = {{NPC::Beanies, "beanies_chat"}};
    EXPECT_EQ(p.CurrentNPCSequence(NPC::Beanies), "beanies_chat");
    Equipment* item = p.GenerateSideQuestItem("trinkets", "alley");
    ASSERT_NE(item, nullptr);
    const int64_t id = item->id;
    d->inventory->items.move_item(id, items::Inventory::kTrash);
    EXPECT_EQ(p.FindLostSideQuest(), "") << "an item in the trash is not lost";
    d->inventory->items.trash.clear();
    EXPECT_EQ(p.FindLostSideQuest(), p.open_side_quests.front());
    EXPECT_EQ(p.CurrentNPCSequence(NPC::Beanies), "beanies_quest_fail");
    EXPECT_EQ(p.CurrentNPCSequence(NPC::Tink), "") << "only Beanies speaks of his quests";
    Equipment back(p.open_side_quests.front());
    back.flags |= content::SpawnDatabase::kQuestCompleteFlag;
    d->inventory->items.insert_item(back, items::Inventory::kStorage, -1);
    EXPECT_EQ(p.CurrentNPCSequence(NPC::Beanies), "beanies_quest_complete");
}

// Leaving a chapter whose boss node the party entered finishes the side quests sent there: the
// item a cat of the party or the reserve wears is marked complete and its wear eased, so Beanies
// can take it; items bound elsewhere, or not quest items, are left as they are.
TEST_F(SideQuestTest, LeavingTheQuestsChapterAfterItsBossMarksTheCarriedItemsComplete) {
    auto work = engine.use_streams();
    QuilDirector* d = enter_and_begin();
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* item;
        uint8_t destination;
        int32_t wear;
        bool in_reserve;
        bool complete;
        int32_t wear_after;
    };
    const Case cases[] = {
        {"Acorn", 1, 5, false, true, 3},    {"Button", 1, 3, true, true, 2},   {"Feather", 1, 4, false, true, 2},
        {"Acorn", 1, 1, true, true, 1},     {"Button", 2, 5, false, false, 5}, {"Stick", 1, 5, false, false, 5},
        {"Feather", 255, 4, false, false, 4},
    };
    std::vector<cats::CatData*> carriers;
    for (const Case& c : cases) {
        cats::CatData* cat = d->cat_database->CreateCat(0);
        Equipment item(c.item);
        item.hint_destination = c.destination;
        item.storage_state = c.wear;
        cat->equipment.slots[Equipment::kTrinket] = item;
        (c.in_reserve ? d->reserve : d->party).push_back(cat->id);
        carriers.push_back(cat);
    }
    d->chapter_id = "alley";
    d->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 0;
    d->CompleteChapterProgress();
    for (const cats::CatData* cat : carriers)
        EXPECT_EQ(cat->equipment.slots[Equipment::kTrinket].flags & content::SpawnDatabase::kQuestCompleteFlag, 0)
            << "a chapter left before its boss node finishes no quest";

    d->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 1;
    d->CompleteChapterProgress();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Equipment& item = carriers[i]->equipment.slots[Equipment::kTrinket];
        EXPECT_EQ((item.flags & content::SpawnDatabase::kQuestCompleteFlag) != 0, c.complete) << "case " << i;
        EXPECT_EQ(item.storage_state, c.wear_after) << "case " << i;
    }
}

}  // namespace side_quest_test
}  // namespace brennic::director
