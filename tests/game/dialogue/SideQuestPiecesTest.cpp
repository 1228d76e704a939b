// Beanies' side quests as his lines settle them: the newest quest's item is picked and handed in
// for its pay, a quest whose item is gone is found and given up, and a hand-in with nothing
// picked gives nothing and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "tests/game/dialogue/DialogueWorld.h"

namespace brennic::dialogue_test {
namespace {

bool said_of(const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
    for (const std::string& f : faults)
        if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
    return false;
}

struct BeaniesWorld {
    BeaniesWorld()
        : w(Scripts{{"quests.ruk", "sequences { hand { gather_questitem_info newest get sidequest_reward } "
                                   "lost { gather_questitem_info fail get sidequest_fail } "
                                   "empty { get sidequest_reward } }"}}) {
        content::ContentErrors errors;
        cats::set_cat_content(cats::CatContent::load(errors));
        director::set_saves_user_folder(w.director->context, saves.folder());
        auto work = w.director->use_streams();
        campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
            w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
    }
    ~BeaniesWorld() {
        w.director->destroy_all();
        cats::set_cat_content(nullptr);
    }
    // A quest item put into the storage; its id.
    int64_t store(const std::string& name) const {
        items::Inventory& items = campaign->inventory->items;
        items.insert_item(items::Equipment(name), items::Inventory::kStorage, -1);
        int64_t id = -1;
        for (const auto& [at, item] : items.storage)
            if (item.name == name) id = std::max(id, at);
        return id;
    }
    void run(NPCDialogController* npc, const char* sequence) {
        ASSERT_TRUE(npc->StartSequence(sequence, nullptr, false)) << sequence;
        w.fixed();
        ASSERT_EQ(npc->current_sequence, nullptr) << sequence;
    }

    DialogueWorld w;
    test::TempUserFolder saves;
    director::QuilDirector* campaign = nullptr;
};

TEST(SideQuestPieces, TheNewestQuestsItemIsHandedInForItsPayAndOnlyThatQuestCloses) {
    BeaniesWorld b;
    ASSERT_NE(b.campaign, nullptr);
    ASSERT_NE(b.campaign->inventory, nullptr);
    ASSERT_NE(b.campaign->house_inventory, nullptr);
    director::GlobalProgressionData& p = *b.campaign->progression;
    const int64_t older = b.store("Bandana");
    const int64_t newest = b.store("Pebble");
    ASSERT_GE(older, 0);
    ASSERT_GE(newest, 0);
    p.open_side_quests = {"Bandana", "Pebble"};
    const int32_t gold = b.campaign->house_inventory->house_gold;
    NPCDialogController* beanies = b.w.talker("quests.ruk");
    ASSERT_NE(beanies, nullptr);
    b.run(beanies, "hand");
    EXPECT_TRUE(beanies->faults.empty()) << beanies->faults.front();
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Bandana"});
    EXPECT_EQ(b.campaign->inventory->items.find_item(newest), nullptr) << "the handed-in item is gone";
    EXPECT_NE(b.campaign->inventory->items.find_item(older), nullptr);
    // The demo's favour data names no pay for the item's destination: the quest's pay is 100.
    EXPECT_EQ(b.campaign->house_inventory->house_gold, gold + 100);

    // A second hand-in with nothing picked again hands in nothing.
    b.run(beanies, "empty");
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Bandana"});
    EXPECT_EQ(b.campaign->house_inventory->house_gold, gold + 100);
    EXPECT_TRUE(said_of(beanies->faults, "sidequest_reward", "nothing is handed in"));
}

TEST(SideQuestPieces, AQuestWhoseItemIsGoneIsFoundAndGivenUp) {
    BeaniesWorld b;
    ASSERT_NE(b.campaign, nullptr);
    director::GlobalProgressionData& p = *b.campaign->progression;
    b.store("Bandana");
    p.open_side_quests = {"Bandana", "Pebble", "Stick"};
    NPCDialogController* beanies = b.w.talker("quests.ruk");
    ASSERT_NE(beanies, nullptr);
    b.run(beanies, "lost");
    EXPECT_EQ(p.open_side_quests, (std::vector<std::string>{"Bandana", "Stick"})) << "the first lost quest only";
    b.run(beanies, "lost");
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Bandana"});
    b.run(beanies, "lost");
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Bandana"}) << "a quest whose item is kept stays open";

    // Asked for the newest quest when its item is gone: said, and nothing is handed in.
    p.open_side_quests = {"Bandana", "Pebble"};
    b.run(beanies, "hand");
    EXPECT_TRUE(said_of(beanies->faults, "gather_questitem_info newest", "\"Pebble\""));
    EXPECT_EQ(p.open_side_quests, (std::vector<std::string>{"Bandana", "Pebble"}));
}

}  // namespace
}  // namespace brennic::dialogue_test
