// The storage and trash drawers in the running game, driven by synthetic mouse events through the
// game's own frame loop: the first run comes home, the bandana of its backpack flies from the cats
// to the storage, a stick lies there too, the storage's tab
// opens both drawers, a click throws one item into the trash, another click throws the second
// after it and a third takes that one back into the storage; a full storage then refuses an item
// with a notice and the item stays in the trash; the quest view shows a letter the story needs,
// which a click does not throw away, and the ordinary view comes back. After a restart the storage and the trash hold
// what they held, each item's box in its own drawer.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "game/app/WindowPixels.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/menus/Menus.h"

namespace brennic::storage_drawer_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// On the interface screen: the storage's tab closed and open, and the notice's button.
constexpr float kTabClosed[2] = {24, 470};
constexpr float kTabOpen[2] = {float(24 + house::InventoryTrashDrawers::kStorageOpen), 470};
constexpr float kNoticeOk[2] = {640, 440};
// The switch between the ordinary and the quest items, on the open storage.
constexpr float kQuestSwitch[2] = {float(-300 + house::InventoryTrashDrawers::kStorageOpen), 150};

using program_test::house_of;
using program_test::house_is_running;

items::Inventory* inventory_of(Director& d) {
    director::QuilDirector* q = director::QuilDirector::live(d);
    return q != nullptr && q->inventory != nullptr ? &q->inventory->items : nullptr;
}

house::TrashScreenItemBox2* box_of(house::InventoryTrashDrawers* drawers, int64_t id) {
    if (drawers != nullptr)
        for (house::TrashScreenItemBox2* box : drawers->boxes)
            if (box->item_id == id) return box;
    return nullptr;
}

// Where each item lies and which drawer shows it: "name:s" for the storage, "name:t" for the
// trash, in the inventory's order.
std::string contents(Director& d, house::InventoryTrashDrawers* drawers) {
    items::Inventory* inventory = inventory_of(d);
    if (inventory == nullptr || drawers == nullptr) return "none";
    std::string out;
    for (const auto& [where, list, panel] : {std::tuple{"storage", &inventory->storage, drawers->storage_panel},
                                            std::tuple{"trash", &inventory->trash, drawers->trash_panel}})
        for (const auto& [id, item] : *list) {
            house::TrashScreenItemBox2* box = box_of(drawers, id);
            out += item.name + ":" + where[0] + (box != nullptr && box->panel == panel ? "" : "(no box)") + " ";
        }
    return out;
}

class StorageProbe : public SyntheticHand {
public:
    StorageProbe(std::string report, std::string user, std::string shot) : SyntheticHand(std::move(report), std::move(user)), shot_(std::move(shot)) {
        to_window = 1.0f;
    }

    static constexpr const char* kChecks[] = {"house after the first run", "the bandana flew home", "both drawers open", "storage shows both",
                                              "thrown away",               "saved at once",     "second thrown away",
                                              "taken back",                "full storage refuses", "item stays in the trash",
                                              "quest view",                "the letter stays",  "ordinary view again",
                                              "pad points",                "drawers closed",    "pad points gone"};

protected:
    static const app::VirtualNavGrid* nav_of(house::House* h) {
        Scene* s = h->owning_scene();
        return static_cast<const app::VirtualNavGrid*>(s->first_of_type(app::VirtualNavGrid::kTypeId));
    }
    static bool heard(house::House* h, const char* sound) {
        return std::find(h->played_sounds.begin(), h->played_sounds.end(), sound) != h->played_sounds.end();
    }
    void click_box(int64_t id) {
        house::TrashScreenItemBox2* box = box_of(drawers_, id);
        if (box == nullptr || box->transform == nullptr) return;
        click(float(box->transform->position.x), float(box->transform->position.y));
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        drawers_ = h != nullptr ? h->FindSceneComponent<house::InventoryTrashDrawers>() : nullptr;
        items::Inventory* inventory = inventory_of(d);
        app.quit_after_screenshot = false;
        if (frame % 300 == 0 && std::getenv("QUILL_STORAGE_PROGRESS") != nullptr) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame);
            write();
        }
        if (!past_title_and_first_slot(app, frame, 9000, 17)) return;
        if (answer_unlock_popup(app) || answer_guide(app)) {
            give_up_after(app, frame, 9000, 17);
            return;
        }
        switch (step_) {
            case 2:
            case 3:
                // The run's backpack holds a bandana, which comes home with the cats.
                come_home_from_a_first_run(app, [](director::QuilDirector& c) {
                    c.save.CacheIntProperty("tutorial_skipped", 1);
                    c.inventory->add_item("Bandana", items::Inventory::kBackpack);
                });
                break;
            case 4:
                if (house_runs && calm && waited(90) && drawers_ != nullptr && inventory != nullptr &&
                    (heard(h, "MapZoomerItem_End") || waited(600))) {
                    results_["house after the first run"] = ok(drawers_->storage_panel != nullptr && drawers_->trash_panel != nullptr, "no drawers");
                    results_["the bandana flew home"] =
                        ok(heard(h, "MapZoomerItem_Begin") && heard(h, "MapZoomerItem_End") && h->FindSceneComponent<house::HouseZoomer>() == nullptr,
                           "no flight from the cats");
                    for (const auto& [id, item] : inventory->storage)
                        if (item.name == "Bandana") kept_ = id;
                    // A stick lies in the storage too; the drawers are told, as the code that
                    // changes the storage tells them.
                    thrown_ = campaign->inventory->add_item("Stick", items::Inventory::kStorage)->id;
                    campaign->SaveAtHouse();
                    drawers_->refresh_items();
                    click(kTabClosed[0], kTabClosed[1]);
                }
                break;
            case 5:
                if (waited(60)) {
                    results_["both drawers open"] = ok(drawers_->storage_panel->IsOpen() && drawers_->trash_panel->IsOpen(), "closed");
                    results_["storage shows both"] = ok(contents(d, drawers_) == "Bandana:s Stick:s ", contents(d, drawers_).c_str());
                    // A pad walks the 3 x 3 storage and the 4 x 4 trash; the storage's last column
                    // leads to the trash's first, row for row as far as the sizes allow.
                    const app::VirtualNavGrid* nav = nav_of(h);
                    results_["pad points"] = ok(nav != nullptr && nav->points.size() == 25 && nav->points[2].right == 9 &&
                                                    nav->points[5].right == 17 && nav->points[8].right == 21 && nav->points[9].left == 2 &&
                                                    nav->points[13].left == 5 && nav->points[21].left == 8,
                                                nav != nullptr ? std::to_string(nav->points.size()).c_str() : "no points");
                    click_box(thrown_);
                }
                break;
            case 6:
                if (waited(40)) {
                    results_["thrown away"] = ok(contents(d, drawers_) == "Bandana:s Stick:t ", contents(d, drawers_).c_str());
                    // The slot on disk already has it in the trash: read back into a fresh record.
                    const std::vector<items::Equipment> saved = campaign->save.LoadEquipmentList(director::Inventory::kTrashList);
                    results_["saved at once"] = ok(saved.size() == 1 && saved.front().name == "Stick", "not saved");
                    click_box(kept_);
                }
                break;
            case 7:
                if (waited(40)) {
                    results_["second thrown away"] = ok(inventory->trash.count(kept_) == 1, contents(d, drawers_).c_str());
                    click_box(kept_);
                }
                break;
            case 8:
                if (waited(40)) {
                    results_["taken back"] = ok(contents(d, drawers_) == "Bandana:s Stick:t ", contents(d, drawers_).c_str());
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 9:
                if (waited(5) && std::filesystem::exists(shot_)) {
                    // The storage filled to its room: the stick may not come back in.
                    while (inventory->storage.size() < size_t(drawers_->storage_capacity())) campaign->inventory->add_item("Bandana", items::Inventory::kStorage);
                    drawers_->refresh_items();
                    advance();
                }
                break;
            case 10:
                if (waited(40)) click_box(thrown_);
                break;
            case 11:
                if (waited(40)) {
                    results_["full storage refuses"] = ok(d.GetLiveScene("Notice") != nullptr, "no notice");
                    results_["item stays in the trash"] = ok(inventory->trash.count(thrown_) == 1 && inventory->storage.count(thrown_) == 0,
                                                             contents(d, drawers_).c_str());
                    click(kNoticeOk[0], kNoticeOk[1]);
                }
                break;
            case 12:
                if (waited(40) && d.GetLiveScene("Notice") == nullptr) {
                    // A letter the story still needs lies among the quest items.
                    letter_ = campaign->inventory->add_item("SealedLetter", items::Inventory::kStorage)->id;
                    drawers_->refresh_items();
                    click(kQuestSwitch[0], kQuestSwitch[1]);
                }
                break;
            case 13:
                if (waited(40)) {
                    house::TrashScreenItemBox2* letter = box_of(drawers_, letter_);
                    results_["quest view"] = ok(drawers_->quest_mode == 1 && letter != nullptr && letter->panel == drawers_->storage_panel &&
                                                    box_of(drawers_, kept_) == nullptr && drawers_->storage_side == 2,
                                                "the ordinary view");
                    click_box(letter_);
                }
                break;
            case 14:
                if (waited(40)) {
                    results_["the letter stays"] = ok(inventory->storage.count(letter_) == 1, "thrown away");
                    click(kQuestSwitch[0], kQuestSwitch[1]);
                }
                break;
            case 15:
                if (waited(40)) {
                    results_["ordinary view again"] = ok(drawers_->quest_mode == 0 && box_of(drawers_, letter_) == nullptr &&
                                                             box_of(drawers_, kept_) != nullptr && drawers_->storage_side == 3,
                                                         "the quest view");
                    click(kTabOpen[0], kTabOpen[1]);
                }
                break;
            case 16:
                if (waited(40)) {
                    results_["drawers closed"] = ok(!drawers_->storage_panel->IsOpen() && !drawers_->trash_panel->IsOpen(), "open");
                    results_["pad points gone"] = ok(nav_of(h) == nullptr, "still there");
                    results_["contents"] = contents(d, drawers_);
                    write();
                    close_window();
                    advance();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 9000, 17);
    }

    std::string shot_;
    house::InventoryTrashDrawers* drawers_ = nullptr;
    int64_t kept_ = -1, thrown_ = -1, letter_ = -1;
};

// After the restart: the drawers show the storage and the trash as they were left.
class StorageRestartProbe : public SyntheticHand {
public:
    StorageRestartProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        house::House* h = house_of(d);
        auto* drawers = h != nullptr ? h->FindSceneComponent<house::InventoryTrashDrawers>() : nullptr;
        if (past_title_and_first_slot(app, frame, 4000, 3) && step_ == 2 && h != nullptr && h->loaded && drawers != nullptr &&
            !menus::screen_transition_busy(d) && waited(60)) {
            results_["contents"] = contents(d, drawers);
            write();
            close_window();
            advance();
        }
        give_up_after(app, frame, 4000, 3);
    }
};

class StorageDrawerProgram : public ProgramRun {};

TEST_F(StorageDrawerProgram, ItemsThrownAwayAndTakenBackAreSavedAtOnceAndAFullStorageRefusesBeforeTheItemLeaves) {
    const std::string shot = root + "/storage_drawers.png";
    std::map<std::string, std::string> found =
        program_test::play_windowed<program_test::HearingProbe<StorageProbe>>(xdg, user, root + "/storage.txt", 9000, shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : StorageProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // The drawers' opening, closing and every move of an item between them are the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");

    // The storage's violet board at the left, the trash's grey one at the right.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the drawers";
    ASSERT_EQ(w, 1280);
    // The film's grain moves single pixels by a few steps: each board's colour is the mean of nine
    // small patches over its plain margin.
    const auto board = [&](int x, int y) {
        std::array<int, 3> sum{0, 0, 0};
        for (int dy = -10; dy <= 10; dy += 10)
            for (int dx = -10; dx <= 10; dx += 10) {
                const std::array<int, 3> c = program_test::colour_around(pixels, w, h, x + dx, y + dy);
                for (size_t i = 0; i < 3; ++i) sum[i] += c[i];
            }
        for (int& v : sum) v /= 9;
        return sum;
    };
    const std::array<int, 3> storage = board(30, 400);
    EXPECT_GT(storage[2], storage[1] + 10) << "the storage's board is violet";
    const std::array<int, 3> trash = board(1250, 400);
    EXPECT_LT(trash[2] - trash[1], storage[2] - storage[1] - 6) << "the trash's board is grey, less blue than the storage's";
    stbi_image_free(pixels);
    if (const char* path = std::getenv("QUILL_STORAGE_SHOT"); path != nullptr && std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);

    const std::map<std::string, std::string> after =
        program_test::play_in_small_window<StorageRestartProbe>(xdg, user, root + "/storage_restart.txt", 6000);
    EXPECT_EQ(after.count("stuck at step"), 0u);
    ASSERT_EQ(after.count("contents"), 1u);
    EXPECT_EQ(after.at("contents"), found["contents"]);
    EXPECT_NE(after.at("contents").find("Stick:t"), std::string::npos) << after.at("contents");
}

}  // namespace
}  // namespace brennic::storage_drawer_program
