// Furniture in the running game, driven by synthetic mouse events through the game's own frame
// loop: the first run comes home; the house's shop sells a basket; the build drawer opens with it
// listed; the basket is taken out of the drawer and put into the large room, then picked up and
// moved to another place; the drawer closes; the night runs with the basket's comfort in its room;
// the next day the basket stands where it was left; it is put back into the drawer and then up
// again somewhere else; and after a restart it stands there.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/shops/ShopPurchase.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"

namespace brennic::furniture_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

constexpr const char* kKind = "Basket";
constexpr const char* kLargeRoom = "Floor1_Large";
constexpr const char* kSmallRoom = "Floor1_Small";
// The build drawer's tab, closed and open; the sign; a spot of the drawer.
constexpr float kTabClosed[2] = {24, 200}, kTabOpen[2] = {324, 200}, kSign[2] = {1150, 676};
constexpr float kDrawerSpot[2] = {150, 400};

using program_test::house_of;
using program_test::house_is_running;

house::FurniturePiece* piece_of(house::House* h, int64_t id) {
    if (h == nullptr) return nullptr;
    ComponentListRef<house::FurniturePiece> all = h->GetSceneComponents<house::FurniturePiece>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] != nullptr && all[i]->furniture_id == id) return all[i];
    return nullptr;
}

// The anchors (world points) at which the piece's footprint fits the room, the lowest row first,
// as the rules' own fit test finds them.
std::vector<Vec2D> fitting_anchors(house::FurnitureGrid* room, const house::FootprintTiles& tiles) {
    std::vector<Vec2D> out;
    if (room == nullptr) return out;
    for (int32_t y = -24; y < room->cells.height(); ++y)
        for (int32_t x = -24; x < room->cells.width(); ++x) {
            house::PlacedPiece piece;
            piece.tiles = &tiles;
            piece.at.cell = {x, y};
            if (!house::test_fit(room->cells, piece, false)) continue;
            const Vec2D local = house::position_of(piece.at);
            out.push_back({room->position().x + local.x, room->position().y + local.y});
        }
    return out;
}

// A world point on a solid, surface or dropping tile of a standing piece.
std::optional<Vec2D> point_on(house::FurniturePiece* p) {
    if (p == nullptr || p->footprint == nullptr) return std::nullopt;
    for (int32_t y = 0; y < house::kFootprintSide; ++y)
        for (int32_t x = 0; x < house::kFootprintSide; ++x)
            if (const uint8_t t = p->tile(x, y); t == 1 || t == 2 || t == 5)
                return Vec2D{p->position().x + p->facing().x * (x + 0.5 - 12), p->position().y + p->facing().y * (y + 0.5 - 12)};
    return std::nullopt;
}

std::string cell_of(const house::FurniturePieceEntry* e) {
    return e == nullptr ? "none" : e->room + "@" + std::to_string(e->x) + "," + std::to_string(e->y);
}

class FurnitureProbe : public SyntheticHand {
public:
    FurnitureProbe(std::string report, std::string user, std::string drawer_shot, std::string room_shot)
        : SyntheticHand(std::move(report), std::move(user)), drawer_shot_(std::move(drawer_shot)), room_shot_(std::move(room_shot)) {
        to_window = 1.0f;
    }

    static constexpr const char* kChecks[] = {
        "house after the first run", "bought",           "drawer open",      "listed",          "a button for it",
        "held from the drawer",      "placed in a room", "picked up again",  "moved",           "drawer closed",
        "night cards played",        "comfort of its room", "still there the next day", "stored in the drawer",
        "listed again",              "placed again",     "drawer shut before a day with a piece in store",
        "jack hears of the furnishing"};

protected:
    // Drags with the left button from a point of the interface screen to a point the callback
    // gives (it may change as the game moves); one call a frame, true once the button is up.
    size_t fits_ = 0;
    template <class To> bool drag(Vec2D from, To to) {
        const int t = drag_step_++;
        if (t == 0) move_pointer(float(from.x), float(from.y));
        if (t == 3) {
            press_and_hold(float(from.x), float(from.y));
            --step_;
        }
        if (t > 5 && t <= 45) {
            const Vec2D end = to();
            const double f = std::min(1.0, (t - 5) / 36.0);
            move_pointer(float(from.x + (end.x - from.x) * f), float(from.y + (end.y - from.y) * f));
        }
        if (t == 50) {
            release_left();
            --step_;
            drag_step_ = 0;
            return true;
        }
        return false;
    }
    static Vec2D on_screen(house::House* h, Vec2D world) {
        return h != nullptr && h->camera != nullptr ? h->camera->world_to_screen(world) : Vec2D{};
    }
    // Where the mouse goes so that the held piece's anchor lands on `anchor`.
    Vec2D mouse_for(house::House* h, Vec2D anchor) {
        house::FurniturePiece* p = piece_of(h, id_);
        const Vec2D grab = p != nullptr && p->held ? p->grab_offset : expected_grab_;
        return on_screen(h, {anchor.x - grab.x, anchor.y - grab.y});
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        auto* build = h != nullptr ? h->FindSceneComponent<house::FurnitureBuildingUI>() : nullptr;
        house::HouseInventory* inventory = campaign != nullptr ? campaign->house_inventory : nullptr;
        const house::FurniturePieceEntry* entry = inventory != nullptr && id_ >= 0 ? inventory->FindPiece(id_) : nullptr;
        app.quit_after_screenshot = false;
        if (!past_title_slot_and_popups(app, frame, 6000, 17)) return;
        switch (step_) {
            case 2:
            case 3:
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4:
                if (house_runs && calm && waited(90) && build != nullptr && inventory != nullptr) {
                    results_["house after the first run"] = ok(true, "");
                    comfort_before_ = small_room_comfort(h);
                    // The house's shop sells a basket for the house's gold.
                    inventory->house_gold = 40;
                    shops::ShopState shop;
                    shop.name = "TestFurnitureShop";
                    shop.house_shop = true;
                    shops::ShopItem basket;
                    basket.kind = shops::ShopItemKind::Furniture;
                    basket.name = kKind;
                    basket.cost = 15;
                    shop.stock.push_back(basket);
                    const std::vector<int64_t> before = ids(*inventory);
                    const shops::Refusal why = shops::BuyItem(*campaign, shop, 0, {});
                    const std::vector<int64_t> after = ids(*inventory);
                    for (int64_t id : after)
                        if (std::find(before.begin(), before.end(), id) == before.end()) id_ = id;
                    results_["bought"] = ok(why == shops::Refusal::None && id_ >= 0 && inventory->house_gold == 25,
                                            shops::refusal_message(why, shop.name, basket).c_str());
                    results_["drawer shut before a day with a piece in store"] =
                        ok(build->build_panel != nullptr && build->build_panel->disabled, "open to the player");
                    // The house as a day with the basket in store leaves it (the day's strays let
                    // the house be furnished; the console's test passes that day).
                    campaign->progression->furniture_unlocked = true;
                    click(kTabClosed[0], kTabClosed[1]);
                }
                break;
            case 5:
                // The pointer leaves the tab it pressed, where the drawer's first slot now lies:
                // the basket under it would explain itself over the drawer's picture.
                if (waited(20) && !pointer_left_) {
                    move_pointer(700, 470);
                    pointer_left_ = true;
                }
                if (waited(40) && build != nullptr) {
                    results_["drawer open"] = ok(build->menu_open, "closed");
                    results_["listed"] = ok(std::any_of(build->listed.begin(), build->listed.end(),
                                                        [this](const house::FurniturePieceEntry* e) { return e->id == id_; }),
                                            "not listed");
                    button_ = nullptr;
                    ComponentListRef<house::FurnitureMenuButton> buttons = h->GetSceneComponents<house::FurnitureMenuButton>();
                    for (uint32_t i = 0; i < buttons.size(); ++i)
                        if (buttons[i] != nullptr && int64_t(buttons[i]->furniture_id) == id_) button_ = buttons[i];
                    results_["a button for it"] = ok(button_ != nullptr && button_->transform != nullptr, "no button");
                    app.screenshot_path = drawer_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 6: {
                // Out of the drawer into the large room, at the first place the basket fits.
                if (!waited(5) || !std::filesystem::exists(drawer_shot_) || button_ == nullptr) break;
                if (drag_step_ == 0) {
                    from_ = {button_->transform->position.x, button_->transform->position.y};
                    target_.reset();
                }
                house::FurniturePiece* held = piece_of(h, id_);
                if (held != nullptr && held->held && !target_) {
                    results_["held from the drawer"] = "ok";
                    const std::vector<Vec2D> fits = fitting_anchors(h->FindRoom(kLargeRoom), *held->footprint);
                    fits_ = fits.size();
                    if (!fits.empty()) target_ = fits[fits.size() / 3];
                }
                if (drag(from_, [&] { return target_ ? mouse_for(h, *target_) : from_; })) advance();
                break;
            }
            case 7:
                if (waited(30)) {
                    house::FurniturePiece* p = piece_of(h, id_);
                    const bool placed = p != nullptr && p->room != nullptr && entry != nullptr && entry->room == kLargeRoom;
                    results_["placed in a room"] = ok(placed, (cell_of(entry) + " of " + std::to_string(fits_) + " places").c_str());
                    {
                        // The first piece the player puts up brings Jack round, once.
                        const auto& done = campaign->progression->completed_entries;
                        const auto& queued = campaign->progression->queued_npc_sequences;
                        const bool told = std::any_of(queued.begin(), queued.end(), [](const auto& q) {
                            return q.npc == director::NPC::Jack && q.name == "jack_takes_cats";
                        });
                        results_["jack hears of the furnishing"] =
                            ok(std::count(done.begin(), done.end(), "trigger_jack_begin_accepting_cats") == 1 && told, "the entry did not run");
                    }
                    first_place_ = cell_of(entry);
                    const std::optional<Vec2D> on = point_on(p);
                    if (!placed || !on) break;
                    from_ = on_screen(h, *on);
                    // Then to the small room.
                    const std::vector<Vec2D> fits = fitting_anchors(h->FindRoom(kSmallRoom), *p->footprint);
                    if (!fits.empty()) target_ = fits.front();
                    advance();
                }
                break;
            case 8: {
                house::FurniturePiece* p = piece_of(h, id_);
                if (drag_step_ == 20) results_["picked up again"] = ok(p != nullptr && p->held, "not held");
                if (drag(from_, [&] { return target_ ? mouse_for(h, *target_) : from_; })) advance();
                break;
            }
            case 9:
                if (waited(30)) {
                    results_["moved"] = ok(entry != nullptr && entry->room == kSmallRoom, cell_of(entry).c_str());
                    moved_place_ = cell_of(entry);
                    click(kTabOpen[0], kTabOpen[1]);
                }
                break;
            case 10:
                if (waited(40) && build != nullptr) {
                    results_["drawer closed"] = ok(!build->menu_open, "open");
                    app.screenshot_path = room_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 11:
                if (waited(5) && std::filesystem::exists(room_shot_)) {
                    day_before_ = campaign->current_day;
                    click(kSign[0], kSign[1]);
                }
                break;
            case 12:
                if (past_the_night_cards(d, house_runs, calm)) {
                    results_["night cards played"] = ok(campaign->current_day == day_before_ + 1, std::to_string(campaign->current_day).c_str());
                    // The basket's comfort (2) counts in the room it was moved to, the day after too.
                    const double comfort = small_room_comfort(h);
                    results_["comfort of its room"] =
                        ok(std::abs(comfort - comfort_before_ - 2.0) < 1e-9,
                           (std::to_string(comfort_before_) + " before, " + std::to_string(comfort)).c_str());
                    results_["still there the next day"] = ok(cell_of(entry) == moved_place_ && piece_of(h, id_) != nullptr &&
                                                                  piece_of(h, id_)->room != nullptr,
                                                              cell_of(entry).c_str());
                    click(kTabClosed[0], kTabClosed[1]);
                }
                break;
            case 13:
                if (waited(40)) {
                    house::FurniturePiece* p = piece_of(h, id_);
                    const std::optional<Vec2D> on = point_on(p);
                    if (!on) break;
                    from_ = on_screen(h, *on);
                    advance();
                }
                break;
            case 14:
                if (drag(from_, [] { return Vec2D{kDrawerSpot[0], kDrawerSpot[1]}; })) advance();
                break;
            case 15:
                if (waited(30) && build != nullptr) {
                    results_["stored in the drawer"] = ok(entry != nullptr && entry->room.empty() && piece_of(h, id_) == nullptr,
                                                          cell_of(entry).c_str());
                    results_["listed again"] = ok(std::any_of(build->listed.begin(), build->listed.end(),
                                                              [this](const house::FurniturePieceEntry* e) { return e->id == id_; }),
                                                  "not listed");
                    button_ = nullptr;
                    ComponentListRef<house::FurnitureMenuButton> buttons = h->GetSceneComponents<house::FurnitureMenuButton>();
                    for (uint32_t i = 0; i < buttons.size(); ++i)
                        if (buttons[i] != nullptr && int64_t(buttons[i]->furniture_id) == id_) button_ = buttons[i];
                    if (button_ == nullptr) break;
                    from_ = {button_->transform->position.x, button_->transform->position.y};
                    target_.reset();
                    advance();
                }
                break;
            case 16: {
                house::FurniturePiece* held = piece_of(h, id_);
                if (held != nullptr && held->held && !target_) {
                    const std::vector<Vec2D> fits = fitting_anchors(h->FindRoom(kLargeRoom), *held->footprint);
                    if (!fits.empty()) target_ = fits.back();
                }
                if (drag(from_, [&] { return target_ ? mouse_for(h, *target_) : from_; })) advance();
                break;
            }
            case 17:
                if (waited(30)) {
                    results_["placed again"] = ok(entry != nullptr && entry->room == kLargeRoom, cell_of(entry).c_str());
                    results_["last place"] = cell_of(entry);
                    results_["id"] = std::to_string(id_);
                    click(kTabOpen[0], kTabOpen[1]);
                }
                break;
            case 18:
                if (waited(60)) {
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 6000, 18);
    }

    // The comfort the small room's furniture gives, as the night reads it (on a day without the
    // first day's gifts).
    static double small_room_comfort(house::House* h) {
        const int32_t area = h->day.FindArea(kSmallRoom);
        return area >= 0 ? h->day.RoomEffects(area, 100).Get("Comfort") : -1000.0;
    }
    static std::vector<int64_t> ids(const house::HouseInventory& inventory) {
        std::vector<int64_t> out;
        for (const auto& p : inventory.pieces()) out.push_back(p->id);
        return out;
    }

    std::string drawer_shot_, room_shot_;
    bool pointer_left_ = false;
    int64_t id_ = -1;
    house::FurnitureMenuButton* button_ = nullptr;
    Vec2D from_, expected_grab_;
    std::optional<Vec2D> target_;
    std::string first_place_, moved_place_;
    int drag_step_ = 0;
    int64_t day_before_ = 0;
    double comfort_before_ = 0.0;
};

// After the restart: the house opens with the basket where it was put up last.
class FurnitureRestartProbe : public SyntheticHand {
public:
    FurnitureRestartProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        house::House* h = house_of(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        if (past_title_and_first_slot(app, frame, 4000, 3) && step_ == 2 && h != nullptr && h->loaded &&
            !menus::screen_transition_busy(d) && waited(60)) {
            std::string standing;
            ComponentListRef<house::FurniturePiece> all = h->GetSceneComponents<house::FurniturePiece>();
            for (uint32_t i = 0; i < all.size(); ++i)
                if (house::FurniturePiece* p = all[i]; p != nullptr && p->room != nullptr)
                    standing += std::to_string(p->furniture_id) + ":" + cell_of(p->entry) + " ";
            results_["standing"] = standing;
            results_["pieces"] = campaign != nullptr && campaign->house_inventory != nullptr
                                     ? std::to_string(campaign->house_inventory->pieces().size())
                                     : "none";
            write();
            close_window();
        }
        give_up_after(app, frame, 4000, 3);
    }
};

class FurnitureProgram : public ProgramRun {};

TEST_F(FurnitureProgram, ABasketIsBoughtPutUpMovedFeltInTheNightStoredPutUpAgainAndStandsThereAfterARestart) {
    const std::string drawer_shot = root + "/build_drawer.png", room_shot = root + "/furnished_room.png";
    std::map<std::string, std::string> found =
        program_test::play_windowed<program_test::HearingProbe<FurnitureProbe>>(xdg, user, root + "/furniture.txt", 8000, drawer_shot, room_shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : FurnitureProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // Every sound the building drawer and the pieces it places ask for is the demo's.
    EXPECT_EQ(found["sounds the sets lack"], "ok");

    // The drawer's board is dark violet on the left of the screen with the basket's slot in it.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(drawer_shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the build drawer";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> board = program_test::colour_around(pixels, w, h, 150, 620);
    EXPECT_GT(board[2], board[1] + 10) << "the drawer's board is violet";
    // The sort buttons by age, by name and by value (centred at 45, 115 and 185 across, 130 down)
    // each read their order in pale letters on their board, left of the corner's arrow.
    for (const int centre : {45, 115, 185}) {
        const int letters = program_test::count_in_box(pixels, w, centre - 20, 122, centre + 14, 138,
                                                       [](const unsigned char* p) { return program_test::brightness(p) > 600; });
        EXPECT_GT(letters, 20) << "the sort button at " << centre << " is blank";
    }
    // The basket's picture is fitted into its slot (23 to 97 across, 161 to 231 down) round the
    // slot's middle, and none of it lies on the drawer's dark board right of the slot.
    const int warmest = program_test::max_in_box(pixels, w, 45, 190, 75, 204, [](const unsigned char* p) { return p[0] - p[2]; });
    EXPECT_GT(warmest, 80) << "the basket is not in the middle of its slot";
    const int spilled = program_test::max_in_box(pixels, w, 102, 166, 120, 196, program_test::brightness);
    EXPECT_LT(spilled, 300) << "the basket's picture runs out of its slot";
    stbi_image_free(pixels);
    for (const auto& [shot, keep] : {std::pair{drawer_shot, "QUILL_BUILD_DRAWER_SHOT"}, std::pair{room_shot, "QUILL_FURNISHED_ROOM_SHOT"}})
        if (const char* path = std::getenv(keep); path != nullptr && std::filesystem::exists(shot))
            std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);

    const std::map<std::string, std::string> after =
        program_test::play_in_small_window<FurnitureRestartProbe>(xdg, user, root + "/furniture_restart.txt", 6000);
    EXPECT_EQ(after.count("stuck at step"), 0u);
    ASSERT_EQ(after.count("standing"), 1u);
    EXPECT_NE(after.at("standing").find(found["id"] + ":" + found["last place"]), std::string::npos)
        << after.at("standing") << " instead of " << found["id"] << ":" << found["last place"];
}

}  // namespace
}  // namespace brennic::furniture_program
