// An NPC's office plays what waits for the NPC one sequence after another, with its "also" between
// them, and lets the player leave only once the last has ended; with nothing waiting it opens with
// the NPC's unprompted line, or, for a shop sold out, with its "out_of_stock".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/rules/shops/ShopItem.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "game/view/npcs/NPCOffice.h"
#include "tests/game/dialogue/DialogueWorld.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::npcs_test {
namespace {

using director::GlobalProgressionData;
namespace NPC = director::NPC;

// Butch's script as the test writes it: each sequence marks that it ran and ends at once.
constexpr const char* kButch =
    "movieclip ButchOffice sequences { first { get_token first_ran } second { get_token second_ran } "
    "also { get_token also_ran } unprompted { get_token unprompted_ran } }";

// Jack's: what he says when his shop has stock, and when it has none.
constexpr const char* kJack =
    "movieclip JackOffice sequences { unprompted { get_token unprompted_ran } out_of_stock { get_token out_of_stock_ran } }";

struct ButchsOffice : dialogue_test::DialogueWorld {
    // The scripts given lie over the demo's; with none, every office plays the demo's own.
    explicit ButchsOffice(const dialogue_test::Scripts& scripts = {{"butch_progression.ruk", kButch}, {"jack_progression.ruk", kJack}})
        : DialogueWorld(scripts) {
        install_widget_services();
        director->context.shell = &office_art;
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        fixed();
    }
    ~ButchsOffice() {
        widget_hooks() = saved_hooks;
        if (installed_content) content::set_spawn_content(nullptr);
    }

    npcs::NPCOffice* open(int32_t who = NPC::Butch) {
        Scene* s = director->CreateScene("NPCOffice");
        office = s->AddComponent<npcs::NPCOffice>(s->create_entity());
        office->init(who, [] {});
        return office;
    }
    bool finished(const std::string& name) const {
        const auto& done = campaign->progression->finished_npc_sequences;
        return std::find(done.begin(), done.end(), GlobalProgressionData::NpcSequence{NPC::Butch, name}) != done.end();
    }
    // The demo's favour levels as the director's content (the world loads no content of its own).
    void use_demo_favour_levels() {
        std::ifstream file(std::string(QUILL_SOURCE_DIR) + "/demo/data/npc_favor_unlocks.ruk");
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->npc_favor_unlocks = RukObject::load_from_text(text);
        ASSERT_TRUE(spawn->npc_favor_unlocks.child("Tink").exists());
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", spawn);
        director->context.use_content(database);
        // Read outside the director's passes too, as the test's own checks do.
        content::set_spawn_content(spawn);
        installed_content = true;
    }
    bool exit_open() const { return office->exit_button != nullptr && office->exit_button->state != kButtonDisabled; }

    WidgetHooks saved_hooks = widget_hooks();
    bool installed_content = false;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    npcs::NPCOffice* office = nullptr;
    art_shell::SymbolShell office_art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/npcs.swf", "swfs/officeshops.swf", "swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
};

TEST(NPCOfficeQueue, TwoWaitingSequencesPlayWithAlsoBetweenAndTheExitOpensAfterTheLast) {
    ButchsOffice w;
    ASSERT_NE(w.campaign, nullptr);
    GlobalProgressionData& p = *w.campaign->progression;
    p.npcs[NPC::Butch].unlocked = true;
    p.TriggerNPCUnlockSequence(NPC::Butch, "first");
    p.TriggerNPCUnlockSequence(NPC::Butch, "second");
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(w.office->dialog, nullptr);
    EXPECT_EQ(w.office->prompt, "first") << "what waits opens the talk";
    EXPECT_FALSE(w.exit_open()) << "no leaving before it is said";

    std::vector<std::string> order;
    bool exit_opened_early = false;
    for (int i = 0; i < 600 && !w.finished("second"); ++i) {
        w.fixed();
        for (const char* flag : {"first_ran", "also_ran", "second_ran"})
            if (w.office->dialog->HasFlag(flag) && std::find(order.begin(), order.end(), flag) == order.end()) order.push_back(flag);
        if (!w.finished("second") && w.exit_open()) exit_opened_early = true;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first_ran", "also_ran", "second_ran"}));
    EXPECT_TRUE(w.finished("first"));
    EXPECT_TRUE(w.finished("second"));
    EXPECT_FALSE(w.finished("also")) << "\"also\" is no sequence of the queue";
    EXPECT_FALSE(w.office->dialog->HasFlag("unprompted_ran"));
    EXPECT_FALSE(exit_opened_early) << "the exit opened between the two";
    w.fixed(5);
    EXPECT_TRUE(w.exit_open());
    EXPECT_TRUE(p.CurrentNPCSequence(NPC::Butch).empty());
}

// A queued sequence the NPC's script lacks (a mod's) cannot be played: it is told once and
// leaves the queue as if played, the one queued behind it plays in its turn, and the player may
// leave the office instead of being held in it for good.
TEST(NPCOfficeQueue, AQueuedSequenceTheScriptLacksLeavesTheQueueAndTheOneBehindItPlays) {
    ButchsOffice w;
    ASSERT_NE(w.campaign, nullptr);
    GlobalProgressionData& p = *w.campaign->progression;
    p.npcs[NPC::Butch].unlocked = true;
    p.TriggerNPCUnlockSequence(NPC::Butch, "never_written");
    p.TriggerNPCUnlockSequence(NPC::Butch, "second");
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(w.office->dialog, nullptr);
    EXPECT_EQ(w.office->prompt, "unknown");
    for (int i = 0; i < 600 && !w.finished("second"); ++i) w.fixed();
    EXPECT_TRUE(w.finished("never_written")) << "the missing sequence stays queued";
    EXPECT_TRUE(w.finished("second")) << "the sequence behind the missing one never played";
    EXPECT_TRUE(w.office->dialog->HasFlag("second_ran"));
    w.fixed(5);
    EXPECT_TRUE(w.exit_open()) << "the player is held in the office";
    EXPECT_TRUE(p.CurrentNPCSequence(NPC::Butch).empty());
    int told = 0;
    for (const std::string& fault : w.office->dialog->faults) told += fault.find("\"never_written\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);
}

TEST(NPCOfficeQueue, WithNothingWaitingTheOfficeSaysItsUnpromptedLineAndMayBeLeft) {
    ButchsOffice w;
    ASSERT_NE(w.campaign, nullptr);
    w.campaign->progression->npcs[NPC::Butch].unlocked = true;
    ASSERT_NE(w.open(), nullptr);
    EXPECT_EQ(w.office->prompt, "unprompted");
    w.fixed(120);
    EXPECT_TRUE(w.office->dialog->HasFlag("unprompted_ran"));
    EXPECT_FALSE(w.office->dialog->HasFlag("also_ran"));
    EXPECT_TRUE(w.exit_open());
}

TEST(NPCOfficeQueue, AShopKeepersOfficeWithEverythingSoldOpensWithOutOfStock) {
    struct Case {
        const char* what;
        std::vector<int32_t> stock;
        const char* prompt;
    };
    const Case cases[] = {
        {"no stock at all", {}, "out_of_stock"},
        {"every entry sold", {0, 0, -1}, "out_of_stock"},
        {"one entry left", {0, 2}, "unprompted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButchsOffice w;
        ASSERT_NE(w.campaign, nullptr);
        GlobalProgressionData& p = *w.campaign->progression;
        p.npcs[NPC::Jack].unlocked = true;
        p.jack_shop_stock.clear();
        for (int32_t n : c.stock) {
            shops::ShopItem entry;
            entry.kind = shops::ShopItemKind::Item;
            entry.name = "Pebble";
            entry.stock = n;
            p.jack_shop_stock.push_back(entry);
        }
        ASSERT_NE(w.open(NPC::Jack), nullptr);
        EXPECT_EQ(w.office->prompt, c.prompt);
        w.fixed(120);
        EXPECT_TRUE(w.office->dialog->HasFlag(std::string(c.prompt) + "_ran"));
        EXPECT_EQ(p.jack_shop_stock.size(), c.stock.size()) << "the stock is left as it was";
    }
}

// Beanies' office when a side quest's item has come back from its destination: he picks the
// completed item, not the newest quest's, takes it and pays for it, and that quest alone closes.
// Without a completed item his line hands in nothing and says why.
TEST(NPCOfficeQueue, BeaniesTakesTheCompletedQuestItemAndPaysForIt) {
    // The demo has no art of his office: Butch's stands in for it.
    constexpr const char* kBeanies =
        "movieclip ButchOffice sequences { beanies_quest_complete { gather_questitem_info success get sidequest_reward } "
        "also { get_token also_ran } unprompted { get_token unprompted_ran } }";
    ButchsOffice w(dialogue_test::Scripts{{"beanies_progression.ruk", kBeanies}});
    ASSERT_NE(w.campaign, nullptr);
    ASSERT_NE(w.campaign->inventory, nullptr);
    ASSERT_NE(w.campaign->house_inventory, nullptr);
    content::ContentErrors errors;
    cats::set_cat_content(cats::CatContent::load(errors));
    GlobalProgressionData& p = *w.campaign->progression;
    p.npcs[NPC::Beanies].unlocked = true;
    items::Inventory& items = w.campaign->inventory->items;
    auto store = [&](const std::string& name, bool completed) {
        items::Equipment item(name);
        if (completed) item.flags |= content::SpawnDatabase::kQuestCompleteFlag;
        items.insert_item(item, items::Inventory::kStorage, -1);
        int64_t id = -1;
        for (const auto& [at, stored] : items.storage)
            if (stored.name == name) id = std::max(id, at);
        return id;
    };
    const int64_t carried = store("Bandana", true);
    const int64_t newest = store("Pebble", false);
    p.open_side_quests = {"Bandana", "Pebble"};
    const int32_t gold = w.campaign->house_inventory->house_gold;
    ASSERT_NE(w.open(NPC::Beanies), nullptr);
    ASSERT_NE(w.office->dialog, nullptr);
    EXPECT_EQ(w.office->prompt, "beanies_quest_complete");
    for (int i = 0; i < 600 && !w.exit_open(); ++i) w.fixed();
    EXPECT_TRUE(w.exit_open());
    EXPECT_TRUE(w.office->dialog->faults.empty()) << w.office->dialog->faults.front();
    EXPECT_EQ(items.find_item(carried), nullptr) << "the completed item is handed in";
    EXPECT_NE(items.find_item(newest), nullptr);
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Pebble"});
    // The demo's favour data names no pay for the item's destination: the quest's pay is 100.
    EXPECT_EQ(w.campaign->house_inventory->house_gold, gold + 100);

    // The same line with no completed item left picks nothing and pays nothing.
    dialogue::NPCDialogController* beanies = w.office->dialog;
    beanies->EndSequence();
    ASSERT_TRUE(beanies->StartSequence("beanies_quest_complete", nullptr, false));
    w.fixed();
    EXPECT_EQ(p.open_side_quests, std::vector<std::string>{"Pebble"});
    EXPECT_EQ(w.campaign->house_inventory->house_gold, gold + 100);
    bool told = false;
    for (const std::string& f : beanies->faults) told = told || f.find("couldn't find completed quest item") != std::string::npos;
    EXPECT_TRUE(told);
    cats::set_cat_content(nullptr);
}

// The demo's Tink, Frank and organ grinder, played through as the player clicks through their
// lines: what the house queued for them and their favour rewards do what they say, and the way out
// opens after the last, their never-ending last levels included.
TEST(NPCOfficeQueue, TheDemosTinkFrankAndOrganGrinderPlayWhatWaitsAndLetThePlayerLeave) {
    struct Case {
        const char* what;
        NPC::NPC who;
        const char* waiting;
        // The favour level made current and filled (empty: none).
        const char* level;
        int32_t favour;
    };
    const Case cases[] = {
        {"Tink takes kittens from the pipe", NPC::Tink, "tink_begin_accepting_cats", "", 0},
        {"Tink's first toy", NPC::Tink, "", "tink_1", 2},
        {"Tink's last level", NPC::Tink, "", "tink_max", 6},
        {"Frank's bone", NPC::Frank, "", "frank_1", 1},
        {"Frank's last level", NPC::Frank, "", "frank_max", 3},
        {"the organ grinder met", NPC::Organ, "organ_intro", "", 0},
        {"the organ grinder's tune", NPC::Organ, "", "organ_1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButchsOffice w;
        ASSERT_NE(w.campaign, nullptr);
        w.use_demo_favour_levels();
        GlobalProgressionData& p = *w.campaign->progression;
        auto& npc = p.npcs[size_t(c.who)];
        npc.unlocked = true;
        if (*c.waiting != 0) p.TriggerNPCUnlockSequence(c.who, c.waiting);
        if (*c.level != 0) {
            npc.current_favor_level = c.level;
            p.AddFavor(c.who, nullptr, c.favour);
            ASSERT_TRUE(npc.reward_ready);
        }
        const std::string opening = p.CurrentNPCSequence(c.who);
        ASSERT_NE(w.open(c.who), nullptr);
        ASSERT_NE(w.office->dialog, nullptr);
        EXPECT_EQ(w.office->prompt, opening) << "the script has the sequence that waits";
        for (int i = 0; i < 1200 && !(w.exit_open() && p.CurrentNPCSequence(c.who).empty()); ++i) {
            w.fixed();
            if (i % 20 == 19) w.click();
        }
        EXPECT_TRUE(p.CurrentNPCSequence(c.who).empty()) << "still waiting: " << p.CurrentNPCSequence(c.who);
        EXPECT_TRUE(w.exit_open()) << "no way out after twenty seconds";
        if (*c.waiting != 0) {
            const auto& done = p.finished_npc_sequences;
            EXPECT_NE(std::find(done.begin(), done.end(), GlobalProgressionData::NpcSequence{c.who, c.waiting}), done.end());
            EXPECT_TRUE(npc.accepting_cats) << "the NPC still takes no cats";
        } else {
            EXPECT_FALSE(npc.reward_ready) << "the reward was never cashed in";
            EXPECT_EQ(npc.favor, 0);
        }
    }
}

// Butch, Jack, Tracy and Steven with their own demo scripts: at each favour level the office plays
// the level's sequence, which cashes the reward in, and the way out opens after it.
TEST(NPCOfficeQueue, TheDemosButchJackTracyAndStevenCashInEachFavourLevelAndLetThePlayerLeave) {
    struct Case {
        NPC::NPC who;
        const char* level;
        int32_t favour;
        // The level comes round again for ever rather than being done with.
        bool endless;
        int32_t shop_levels_gained;
    };
    const Case cases[] = {
        {NPC::Butch, "upgrade_storage_1", 1, false, 0},
        {NPC::Butch, "upgrade_storage_2", 2, false, 0},
        {NPC::Butch, "butch_max", 3, false, 0},
        {NPC::Jack, "jack_1", 2, false, 1},
        {NPC::Jack, "jack_2", 4, false, 1},
        {NPC::Jack, "jack_max", 6, true, 0},
        {NPC::Tracy, "tracy_1", 2, false, 0},
        {NPC::Tracy, "tracy_2", 3, false, 0},
        {NPC::Tracy, "tracy_max", 5, true, 0},
        {NPC::Steven, "steven_1", 1, false, 0},
        {NPC::Steven, "steven_max", 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ButchsOffice w{dialogue_test::Scripts{}};
        ASSERT_NE(w.campaign, nullptr);
        w.use_demo_favour_levels();
        GlobalProgressionData& p = *w.campaign->progression;
        auto& npc = p.npcs[size_t(c.who)];
        npc.unlocked = true;
        // The levels before this one are done with, as the player reaches it.
        for (const RukObject& level : content::spawn_content().npc_favor_unlocks.child(director::NPCFavor::FavorDataName(c.who))) {
            if (level.name == c.level) break;
            npc.completed_favor_levels.push_back({level.name, 1});
        }
        npc.current_favor_level = c.level;
        const int32_t shop_level = npc.shop_level;
        p.AddFavor(c.who, nullptr, c.favour);
        ASSERT_TRUE(npc.reward_ready);
        ASSERT_EQ(p.CurrentNPCSequence(c.who), c.level);
        ASSERT_NE(w.open(c.who), nullptr);
        ASSERT_NE(w.office->dialog, nullptr);
        EXPECT_EQ(w.office->prompt, c.level) << "the script has no sequence for the level";
        for (int i = 0; i < 1200 && !(w.exit_open() && p.CurrentNPCSequence(c.who).empty()); ++i) {
            w.fixed();
            if (i % 20 == 19) w.click();
        }
        EXPECT_TRUE(p.CurrentNPCSequence(c.who).empty()) << "still waiting: " << p.CurrentNPCSequence(c.who);
        EXPECT_TRUE(w.exit_open()) << "no way out after twenty seconds";
        EXPECT_FALSE(npc.reward_ready) << "the reward was never cashed in";
        EXPECT_EQ(npc.favor, 0);
        EXPECT_EQ(npc.shop_level - shop_level, c.shop_levels_gained);
        const auto& done = npc.completed_favor_levels;
        const bool completed = std::any_of(done.begin(), done.end(), [&](const auto& d) { return d.level == c.level; });
        EXPECT_EQ(completed, !c.endless) << "the level is done with only when it does not come round again";
        if (c.endless) {
            EXPECT_EQ(npc.current_favor_level, c.level) << "the last level comes round again";
        }
    }
}

}  // namespace
}  // namespace brennic::npcs_test
