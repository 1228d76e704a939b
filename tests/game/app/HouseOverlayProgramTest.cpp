// The house's interface in the running game: what each of its screen cameras draws in one frame
// (the world by the main camera, the status panel by the interface camera, the drawers and the
// cat's stats riding on them by the overlay camera), the layer that stands things by height
// drawing the highest first; the pointer resting on the shown cat's portrait explains its
// mutations; and a storage that overflows sends its last item to the trash and opens the drawers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <array>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/menus/Menus.h"

namespace brennic::house_overlay_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

using program_test::house_of;
using program_test::house_is_running;
using battleui::ToolTip;

// One packet a camera drew: the camera's name, the layer and what drew it.
struct Drawn {
    std::string camera;
    int32_t layer;
    // Compared by address and never read through, so an entry may outlive the thing it names: step
    // 6 destroys the three standing renderers while drawn_ still lists them.
    const Component* drawable;
};

// Plays the house as a chain of steps, one script call a frame. A step whose condition does not
// hold yet runs again on the next call, and what a later step needs from an earlier one is kept in
// the fields below. Each verdict goes into results_, which write() hands to the test once the last
// step is done.
class OverlayProbe : public SyntheticHand {
public:
    OverlayProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

    // These are keys into the report: script must fill results_ under exactly the same text, and
    // the test walks this list. A name without a matching result reads back as an empty string and
    // fails.
    static constexpr const char* kChecks[] = {"main draws no interface", "interface draws the status panel",
                                              "overlay draws the open drawer and the stats",
                                              "interface draws no drawer",       "overlay draws nothing of the world",
                                              "highest first",                   "mutations explained",
                                              "overflow to the trash",           "broken to the trash",
                                              "trash drawers opened"};

private:
    void watch(house::HouseTest& host) {
        drawn_.clear();
        // The first entry spells out std::pair so that the list's element type can be deduced; the
        // bare braces after it depend on that. The name is copied into each observer, which
        // outlives the loop's variables.
        for (auto [camera, name] : {std::pair{host.main_camera, "main"}, {host.interface_camera, "interface"}, {host.overlay_camera, "overlay"}})
            if (camera != nullptr)
                camera->packet_observer = [this, name = std::string(name)](RenderPacket* p, int layer) {
                    // Packets are appended as they come, all cameras in one list, and the "highest
                    // first" check depends on that order being kept.
                    drawn_.push_back({name, layer, p->drawable});
                };
    }
    // The observers hold this probe's address and keep appending to drawn_ for as long as they are
    // set, so they are taken off before the list is judged.
    static void unwatch(house::HouseTest& host) {
        for (Camera* c : {host.main_camera, host.interface_camera, host.overlay_camera})
            if (c != nullptr) c->packet_observer = nullptr;
    }
    bool drew(const std::string& camera, const Component* what) const {
        return std::any_of(drawn_.begin(), drawn_.end(), [&](const Drawn& d) { return d.camera == camera && d.drawable == what; });
    }
    // Both ends of the layer range count: any("main", 32, 47) also catches layers 32 and 47.
    bool any(const std::string& camera, int32_t first, int32_t last) const {
        return std::any_of(drawn_.begin(), drawn_.end(),
                           [&](const Drawn& d) { return d.camera == camera && d.layer >= first && d.layer <= last; });
    }
    // A still thing of the house's art standing at a height on the layer sorted by height.
    Renderer* stand(Scene& s, double y) {
        Entity* e = s.create_entity();
        // Null when either the entity or its renderer could not be made; the caller stores it as
        // it is, and step 6 checks before using it.
        Renderer* r = e != nullptr ? s.AddComponent<Renderer>(e, std::string("CatStats_Cat")) : nullptr;
        if (r == nullptr) return nullptr;
        r->set_layer(house::HouseTest::kHeightSortedLayer);
        if (r->transform != nullptr) {
            r->transform->position = {3.0, y, 0.0};
            // Both positions are set, so the thing starts without a movement from one to the
            // other.
            r->transform->previous_position = r->transform->position;
        }
        return r;
    }

    // -1 stands for no background, no child called "storage", or a child that is no movie clip, so
    // a missing shed cannot be mistaken for frame 0.
    static int32_t shed_frame(house::HouseTest& host) {
        auto* shed = host.background_renderer != nullptr ? dynamic_cast<swf::MovieClip*>(host.background_renderer->find_child("storage")) : nullptr;
        return shed != nullptr ? shed->current_frame : -1;
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        // Looked up afresh on every call, and null while there is no house. Step 4 waits for the
        // three components before the steps that use them begin.
        auto* host = h != nullptr ? h->FindSceneComponent<house::HouseTest>() : nullptr;
        auto* ui = h != nullptr ? h->FindSceneComponent<house::HouseDrawerUI>() : nullptr;
        auto* stats = h != nullptr ? h->FindSceneComponent<house::CatStatsDrawer>() : nullptr;
        app.quit_after_screenshot = false;
        if (!past_title_slot_and_popups(app, frame, 6000, 10)) return;
        switch (step_) {
            case 2:
            case 3:
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4:
                if (house_runs && calm && waited(90) && host != nullptr && ui != nullptr && stats != nullptr && !h->returned_cats.empty()) {
                    cat_ = h->returned_cats.back().get();
                    // The step has not advanced, so the next frame tries again.
                    if (cat_ == nullptr) break;
                    if (cat_->entity != nullptr) cat_->entity->time_scale = 0.0;
                    stats->SelectCat(cat_);
                    // Its head turns to one of the demo's mutations; the drawer shows it again.
                    if (cats::CatData* record = campaign->cat_database->GetCat(cat_->cat_id))
                        for (cats::CatPartEntry& e : record->visuals.parts)
                            if (e.id == cats::CatPartID::head) {
                                e.frame = 8;
                                e.placed = true;
                            }
                    // The cat is already the selected one and only its record has changed, so a
                    // refresh is asked for before it is shown again.
                    stats->refresh = true;
                    stats->ShowCat(cat_);
                    // Added in the order middle, lowest, highest.
                    Scene& s = *h->owning_scene();
                    // A braced list is evaluated left to right, so the slots follow the order of
                    // creation: heights 2, 1, 3.
                    standing_ = {stand(s, 2.0), stand(s, 1.0), stand(s, 3.0)};
                    advance();
                }
                break;
            case 5:
                // The drawer has slid open.
                if (waited(40)) {
                    // Set as the last act of this step and removed first thing in step 6, which
                    // has no wait of its own, so drawn_ covers the drawing between two calls. A
                    // wait there would list the standing things once per frame and break the exact
                    // comparison of their order.
                    watch(*host);
                    advance();
                }
                break;
            case 6: {
                unwatch(*host);
                // An absence alone would also hold for an empty list; asking for the background as
                // well proves that the main camera was heard.
                results_["main draws no interface"] = ok(!any("main", 32, 47) && drew("main", h->background), "main");
                results_["interface draws the status panel"] = ok(drew("interface", h->status_ui) && !drew("overlay", h->status_ui), "status");
                results_["overlay draws the open drawer and the stats"] =
                    ok(stats->panel != nullptr && drew("overlay", stats->panel->renderer) && drew("overlay", stats->stats), "drawer");
                results_["interface draws no drawer"] = ok(!any("interface", 36, 47), "interface");
                // The barred ranges differ by camera: 32 to 47 for main, 36 to 47 for interface, 0
                // to 34 for overlay. Layer 35 is therefore barred for main alone.
                results_["overlay draws nothing of the world"] = ok(!any("overlay", 0, 34) && !drew("overlay", h->background), "overlay");
                std::vector<const Component*> order;
                for (const Drawn& p : drawn_)
                    if (p.camera == "main" && p.layer == house::HouseTest::kHeightSortedLayer) order.push_back(p.drawable);
                // Heights 3, 2, 1. Neither the order of creation (2, 1, 3) nor its reverse (3, 1,
                // 2) would match. The comparison is of whole lists, so anything else the main
                // camera draws on this layer fails it too.
                const std::vector<const Component*> wanted = {standing_[2], standing_[0], standing_[1]};
                results_["highest first"] = ok(order == wanted && standing_[0] != nullptr, "order");
                for (Renderer* r : standing_)
                    if (r != nullptr) r->destroy_entity();
                // The pointer rests on the portrait's hot area.
                if (stats->stats_buttons != nullptr && stats->stats_buttons->has_child("mutation_tt")) {
                    const std::array<double, 4> b = stats->stats_buttons->child_world_bounds("mutation_tt");
                    // The bounds come as both x values, then both y values: 100, 140, 300, 320
                    // would give the point 120, 310. Without the child hot_ stays at 0, 0, which
                    // the reported "hot area" then shows.
                    hot_ = {float((b[0] + b[1]) / 2), float((b[2] + b[3]) / 2)};
                }
                results_["hot area"] = std::to_string(int(hot_[0])) + " " + std::to_string(int(hot_[1]));
                move_pointer(hot_[0], hot_[1]);
                advance();
                break;
            }
            case 7:
                // Sent on every frame of the wait, not once, so the pointer stays on the hot area
                // until the tooltip is judged.
                move_pointer(hot_[0], hot_[1]);
                if (waited(90)) {
                    ToolTip* tip = ToolTip::of(d);
                    Renderer* box = tip != nullptr ? tip->main.renderer.get() : nullptr;
                    const std::string want = stats->portrait != nullptr ? "mut_info" + std::to_string(stats->portrait->id) : "?";
                    results_["mutations explained"] = ok(tip != nullptr && tip->main_key == want && box != nullptr && box->visible,
                                                         tip != nullptr ? tip->main_key.c_str() : "no tooltip");
                    move_pointer(1200, 700);
                    // Two upgrades of the storage: the shed shows them and holds 25 items. It is
                    // filled one past its room (the newest last in its order), and one item in it
                    // is broken.
                    results_["storage shed at first"] = std::to_string(shed_frame(*host));
                    campaign->house_inventory->storage_upgrades = 2;
                    items::Inventory& inv = campaign->inventory->items;
                    int32_t held = 0;
                    // Quest items are left out of the count, so they take up none of the room
                    // being filled.
                    for (const auto& [id, item] : inv.storage) held += item.IsQuestItem() ? 0 : 1;
                    // The <= makes the one too many: with room for 25 and 3 held, i runs from 3 to
                    // 25, adding 23 for a total of 26. last_id_ ends as the item with the highest
                    // sort_order, the one expected to overflow.
                    for (int32_t i = held; i <= items::Inventory::storage_capacity_for(campaign->house_inventory->storage_upgrades, 0); ++i) {
                        items::Equipment pebble("Pebble");
                        pebble.sort_order = 8000000 + i;
                        inv.storage[pebble.id] = pebble;
                        last_id_ = pebble.id;
                    }
                    items::Equipment broken("Pebble");
                    // At the other end of the order from the overflowing item, so its place as the
                    // newest cannot be what sends it to the trash.
                    broken.sort_order = 0;
                    broken.storage_state = 5;
                    inv.storage[broken.id] = broken;
                    broken_id_ = broken.id;
                    advance();
                }
                break;
            case 8:
                if (waited(30)) {
                    items::Inventory& inv = campaign->inventory->items;
                    auto* drawers = h->FindSceneComponent<house::InventoryTrashDrawers>();
                    // Checked on both sides, so that an item copied to the trash but left in the
                    // storage fails.
                    results_["overflow to the trash"] = ok(inv.trash.count(last_id_) == 1 && inv.storage.count(last_id_) == 0, "overflow");
                    results_["broken to the trash"] = ok(inv.trash.count(broken_id_) == 1, "broken");
                    results_["storage shed upgraded"] = std::to_string(shed_frame(*host));
                    results_["trash drawers opened"] = ok(drawers != nullptr && ui->open() == drawers->storage_panel && !host->trash_pending,
                                                          "not opened");
                    write();
                    close_window();
                    // Moves on to a step without a case, so the report is not written a second
                    // time.
                    advance();
                }
                break;
            default: break;
        }
        // The steps set no limit on their own waiting; this call, made after every step, is what
        // bounds a run that no longer gets ahead.
        give_up_after(app, frame, 6000, 10);
    }

    // Borrowed from the house's returned_cats, which keeps the owning pointer.
    house::HouseCat* cat_ = nullptr;
    std::array<Renderer*, 3> standing_{};
    std::array<float, 2> hot_{0.0f, 0.0f};
    // -1 until step 7 has put the two items into the storage.
    int64_t last_id_ = -1, broken_id_ = -1;
    std::vector<Drawn> drawn_;
};

class HouseOverlayProgram : public ProgramRun {};

TEST_F(HouseOverlayProgram, EachCameraDrawsItsLayersThePortraitExplainsTheMutationsAndAFullStorageOpensTheTrash) {
    std::map<std::string, std::string> found = program_test::play_in_small_window<OverlayProbe>(xdg, user, root + "/overlay.txt", 7000);
    // Asserted first, because a run that got stuck leaves later checks unfilled, and their
    // failures would bury the cause.
    ASSERT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : OverlayProbe::kChecks) EXPECT_EQ(found[name], "ok") << name << " (hot area " << found["hot area"] << ")";
    // The garden's shed shows one frame per storage upgrade.
    EXPECT_EQ(found["storage shed at first"], "0");
    EXPECT_EQ(found["storage shed upgraded"], "2");
}

}  // namespace
}  // namespace brennic::house_overlay_program
