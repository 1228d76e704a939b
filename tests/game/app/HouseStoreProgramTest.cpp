// What a run brings home, in the running game: 150 coins and 130 portions of food fly from the
// cats to the status panel as 120 coins and 120 portions (never more), the counters start from the
// figures before the run and climb as they land, the food never above what the house holds, and
// the house takes no input until the last has landed; then the counters show the house's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/menus/Menus.h"
#include "util/text/StringsDatabase.h"

namespace brennic::house_store_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

class StoreProbe : public SyntheticHand {
public:
    StoreProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

protected:
    static int64_t counter(house::House& h, const char* name) {
        auto* box = h.status_ui != nullptr ? dynamic_cast<swf::DynamicTextBox*>(h.status_ui->find_child(name)) : nullptr;
        if (box == nullptr) return -1;
        try {
            return std::stoll(wide_to_utf8(box->text));
        } catch (...) {
            return -1;
        }
    }
    static std::pair<int, int> zoomers(house::House& h) {
        int coins = 0, food = 0;
        ComponentListRef<house::HouseZoomer> all = h.GetSceneComponents<house::HouseZoomer>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            coins += all[i]->clip_name == "CoinZoomer" ? 1 : 0;
            food += all[i]->clip_name == "FoodZoomer" ? 1 : 0;
        }
        return {coins, food};
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = campaign != nullptr ? house::live_house(*campaign) : nullptr;
        app.quit_after_screenshot = false;
        if (!past_title_slot_and_popups(app, frame, 6000, 7)) return;
        switch (step_) {
            case 2:
            case 3:
                // The run comes home rich.
                if (step_ == 3 && campaign->inventory != nullptr) {
                    campaign->inventory->coins = 150;
                    campaign->inventory->food = 130;
                }
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4:
                if (h != nullptr && h->loaded) {
                    const auto [coins, food] = zoomers(*h);
                    results_["coin zoomers"] = std::to_string(coins);
                    results_["food zoomers"] = std::to_string(food);
                    results_["locked at first"] = ok(h->store_input_lock && h->owning_scene()->input_locked, "not locked");
                    gold_before_ = campaign->house_inventory->house_gold - 150;
                    results_["gold before"] = ok(counter(*h, "gold") == gold_before_, std::to_string(counter(*h, "gold")).c_str());
                    cap_ = h->GetFoodCapacity();
                    advance();
                }
                break;
            case 5: {
                if (h == nullptr) break;
                const int64_t gold = counter(*h, "gold"), food = counter(*h, "food");
                // The counters only climb, and the food stays within what the house holds.
                if (gold < last_gold_ || gold > campaign->house_inventory->house_gold) falls_ = true;
                if (food > cap_) over_cap_ = true;
                if (gold > gold_before_ && gold < campaign->house_inventory->house_gold) climbed_between_ = true;
                last_gold_ = std::max(last_gold_, gold);
                const auto [coins, portions] = zoomers(*h);
                // The house lets go of the input in its update after the last has landed.
                if (coins + portions == 0 && gone_at_ < 0) gone_at_ = frame;
                if (gone_at_ >= 0 && frame >= gone_at_ + 10) {
                    results_["climbed"] = ok(climbed_between_ && !falls_, "jumped or fell");
                    results_["food within the house"] = ok(!over_cap_, "above the capacity");
                    results_["unlocked after"] = ok(!h->store_input_lock && !h->owning_scene()->input_locked, "still locked");
                    results_["gold after"] = ok(counter(*h, "gold") == campaign->house_inventory->house_gold, "gold");
                    results_["food after"] = ok(counter(*h, "food") == std::min(campaign->house_inventory->house_food, cap_), "food");
                    write();
                    close_window();
                    advance();
                }
                break;
            }
            default: break;
        }
        give_up_after(app, frame, 6000, 7);
    }

    int64_t gold_before_ = 0, last_gold_ = -1, gone_at_ = -1;
    int32_t cap_ = 0;
    bool falls_ = false, over_cap_ = false, climbed_between_ = false;
};

class HouseStoreProgram : public ProgramRun {};

TEST_F(HouseStoreProgram, TheRunsCoinsAndFoodFlyHomeAtMostAHundredAndTwentyEachWhileTheHouseWaits) {
    std::map<std::string, std::string> found = program_test::play_in_small_window<program_test::HearingProbe<StoreProbe>>(xdg, user, root + "/store.txt", 7000);
    ASSERT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    // Every sound the store and its zoomers ask for is the demo's.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["coin zoomers"], "120");
    EXPECT_EQ(found["food zoomers"], "120");
    for (const char* name : {"locked at first", "gold before", "climbed", "food within the house", "unlocked after", "gold after", "food after"})
        EXPECT_EQ(found[name], "ok") << name;
}

}  // namespace
}  // namespace brennic::house_store_program
