// A shop in the running game, driven by synthetic mouse events through the game's own frame loop:
// a new slot's tutorial run walks to its stall, the shop screen opens with its stock, a click on
// an item's slot buys it (the coins go down, the item is in the backpack), the party leaves
// through the exit, and after a restart the slot's backpack still holds the item.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/app/WatchedPlay.h"
#include "game/app/ProgramRun.h"
#include "game/app/ShownTexts.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/Menus.h"
#include "game/view/shops/Shop.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// The tutorial's stall on its map, and the six slots of the shop's art.
constexpr float kStall[2] = {550, 400};
constexpr std::array<std::array<float, 2>, 6> kSlots{{{560, 290}, {810, 290}, {1060, 290}, {560, 500}, {810, 500}, {1060, 500}}};
constexpr float kExit[2] = {480, 672};
constexpr int32_t kCoins = 60;

std::vector<std::string> backpack_names(const director::QuilDirector& d) {
    std::vector<std::string> names;
    if (d.inventory != nullptr)
        for (const auto& [id, item] : d.inventory->items.backpack) names.push_back(item.name);
    return names;
}

class ShopProbe : public SyntheticHand {
public:
    ShopProbe(std::string report, std::string user, std::string shot)
        : SyntheticHand(std::move(report), std::move(user)), shot_(std::move(shot)) {
        to_window = 1.0f;
    }
    static constexpr const char* kChecks[] = {"shop opened", "node counted", "stock shown", "bought", "no raw text in the shop",
                                              "paid",        "in the backpack", "back on the map"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        shops::Shop* shop = first_of<shops::Shop>(d, "Shop");
        app.quit_after_screenshot = false;
        if (past_title_and_first_slot(app, frame, 4000, 9)) switch (step_) {
            case 2:
                // The new campaign's opening is left at once for the tutorial run (its own tests
                // play it).
                if (live("Cutscene") && campaign != nullptr && campaign->real_save && calm && waited(10)) {
                    d.DestroyScene("Cutscene");
                    std::vector<int64_t> cats;
                    for (int i = 0; i < 2; ++i) cats.push_back(campaign->cat_database->CreateCat(3)->id);
                    campaign->StartTutorialAdventure(cats);
                    advance();
                }
                break;
            case 3:
                // The fight and the meeting before the stall are taken as done (their own tests play
                // them), and the run has won some coins on the way.
                if (screen != nullptr && screen->chapter != nullptr && live("Map") && calm && waited(60)) {
                    for (const char* done : {"first_fight", "meeting"})
                        if (map::MapNode* node = screen->chapter->FindNode(done, 0)) node->cleared = true;
                    // So is the level-up after the fight, and the map guide's line about it that
                    // holds the party on the map until it is said.
                    if (dialogue::Tutorial* guide = dialogue::campaign_guide(d)) guide->AddFlag("level_up_didnt_select_sunburn");
                    screen->refresh_node_art();
                    campaign->inventory->coins = kCoins;
                    click(kStall[0], kStall[1]);
                }
                break;
            case 4:
                if (live("Notice")) results_["notice"] = wide_to_utf8(text_in(d, "Notice"));
                // The screen stays dark for a while after the shop fills (between 2 and 10 s of frames
                // on this machine); the picture waits it out.
                if (shop != nullptr && shop->filled && calm && waited(600)) {
                    results_["shop opened"] = ok(shop->state.name == "ItemShopSmall", shop->state.name.c_str());
                    // The stall counts once the party is back on the map from it.
                    const auto& visits = campaign->troll_engine->adventure_node_visits;
                    results_["node counted"] = ok(visits[size_t(map::MapNodeType::shop)] == 0, "counted while still open");
                    const auto item = std::find_if(shop->state.stock.begin(), shop->state.stock.end(),
                                                   [](const shops::ShopItem& e) { return e.kind == shops::ShopItemKind::Item; });
                    results_["stock shown"] = ok(shop->state.stock.size() == 3 && item != shop->state.stock.end(), "no item");
                    if (item == shop->state.stock.end()) break;
                    bought_ = item->name;
                    price_ = item->cost;
                    slot_ = item->slot;
                    results_["item"] = bought_ + " for " + std::to_string(price_);
                    results_["item slot"] = std::to_string(slot_);
                    results_["no raw text in the shop"] = program_test::no_raw_texts(d);
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 5:
                if (waited(5) && std::filesystem::exists(shot_)) click(kSlots[size_t(slot_)][0], kSlots[size_t(slot_)][1]);
                break;
            case 6:
                if (shop != nullptr && waited(30)) {
                    const auto& entry = *std::find_if(shop->state.stock.begin(), shop->state.stock.end(),
                                                      [this](const shops::ShopItem& e) { return e.slot == slot_; });
                    results_["bought"] = ok(entry.sold_out(), "still in stock");
                    results_["paid"] = ok(campaign->inventory->coins == kCoins - price_, std::to_string(campaign->inventory->coins).c_str());
                    const std::vector<std::string> names = backpack_names(*campaign);
                    results_["in the backpack"] = ok(names == std::vector<std::string>{bought_}, "not there");
                    app.screenshot_path = bought_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 7:
                if (waited(5) && std::filesystem::exists(bought_shot_)) click(kExit[0], kExit[1]);
                break;
            case 8:
                if (!live("Shop") && live("Map") && calm && waited(20)) {
                    results_["back on the map"] = ok(!d.GetScene("Map")->inactive, "the map waits");
                    if (results_["node counted"] == "ok")
                        results_["node counted"] =
                            ok(campaign->troll_engine->adventure_node_visits[size_t(map::MapNodeType::shop)] == 1, "not counted");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 4000, 9);
    }
    std::string shot_, bought_shot_ = shot_ + ".bought.png", bought_;
    int32_t price_ = 0, slot_ = 0;
};

class ShopRestartProbe : public SyntheticHand {
public:
    ShopRestartProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        if (past_title_and_first_slot(app, frame, 3000, 3) && step_ == 2 && screen != nullptr &&
            !menus::screen_transition_busy(d) && waited(20)) {
            std::string names;
            for (const std::string& n : backpack_names(*campaign)) names += n + " ";
            results_["backpack"] = names;
            results_["coins"] = std::to_string(campaign->inventory->coins);
            write();
            close_window();
        }
        give_up_after(app, frame, 3000, 3);
    }
};

class ShopProgram : public ProgramRun {
protected:
    template <class Probe, class... Extra> std::map<std::string, std::string> play(const std::string& name, Extra... extra) {
        return program_test::play_windowed<Probe>(xdg, user, root + "/" + name + ".txt", 6000, extra...);
    }
};

TEST_F(ShopProgram, ARunsStallSellsAnItemThatIsInTheBackpackAfterARestart) {
    const std::string shot = root + "/shop.png";
    std::map<std::string, std::string> found = play<program_test::WatchedProbe<ShopProbe>>("shop", shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"] << "; notice: " << found["notice"];
    for (const char* name : ShopProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // What the play settled on shows no raw text, and every sound it asked for is the demo's.
    EXPECT_EQ(found["raw texts on the screens"], "ok") << found["screens"];
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["a board's click"], "ok");
    const std::string item = found["item"].substr(0, found["item"].find(' '));
    ASSERT_FALSE(item.empty());
    const int32_t price = std::stoi(found["item"].substr(found["item"].rfind(' ') + 1));

    // The picture of the shop: the awning's red and white stripes over the stall, the keeper's
    // grey fur at the left, the slots' wooden boards.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the shop";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> stripe = program_test::colour_around(pixels, w, h, 570, 90);
    const std::array<int, 3> fur = program_test::colour_around(pixels, w, h, 130, 440);
    const std::array<int, 3> board = program_test::colour_around(pixels, w, h, 640, 360);
    EXPECT_GT(stripe[0], stripe[2] + 40) << "the awning's stripe is red";
    EXPECT_LT(std::abs(fur[0] - fur[2]), 30) << "the keeper is grey";
    EXPECT_GT(fur[0], 90);
    EXPECT_GT(board[0], board[2] + 15) << "the slot's board is wood";
    // The item's slot wears the small mark of its kind at its icon's top right: the mark's light
    // rim shows over the dark board beyond the icon's ring.
    const std::array<float, 2> at = kSlots[size_t(std::stoi(found["item slot"]))];
    int rim = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const unsigned char* p = pixels + (size_t(int(at[1] - 66.4f) + dy) * size_t(w) + size_t(int(at[0] + 40.4f) + dx)) * 3;
            rim = std::max(rim, p[0] + p[1] + p[2]);
        }
    EXPECT_GT(rim, 500) << "no mark of the item's kind in its slot";
    stbi_image_free(pixels);
    if (const char* keep = std::getenv("QUILL_SHOP_SHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shot + ".bought.png", std::string(keep) + ".bought.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    found = play<ShopRestartProbe>("restart");
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    EXPECT_EQ(found["backpack"], item + " ");
    EXPECT_EQ(found["coins"], std::to_string(kCoins - price));
}

}  // namespace
}  // namespace brennic
