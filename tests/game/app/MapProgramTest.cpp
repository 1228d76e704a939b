// The adventure map in the running game, driven by synthetic mouse events through the game's own
// frame loop: a new slot's tutorial run shows its map with the node clips where the art puts
// them, a click on the first fight walks the party there and the director enters the battle, the
// battle's end brings the party back with the node cleared and the run saved, and after a restart
// the slot continues on that node.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/app/ProgramRun.h"
#include "game/app/ShownTexts.h"
#include "game/app/WatchedPlay.h"
#include "game/app/SyntheticHand.h"
#include "game/app/PassiveCards.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/map/MapState.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/Prompts.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/files/ByteStream.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// Where the tutorial's art puts its nodes; the map is narrower than the view, so the camera
// rests with the world on the screen's own pixels.
constexpr double kFirstFight[2] = {250, 400}, kShop[2] = {550, 400};

// A hand on a window of the interface screen's size that opens the first slot from the title.
class SlotHand : public SyntheticHand {
public:
    SlotHand(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

protected:
    // Steps 0 and 1: Play on the title, then the first slot; true once both are done.
    bool opened_first_slot(Director& d) {
        const bool calm = !menus::screen_transition_busy(d);
        if (step_ == 0 && d.GetLiveScene("MainMenu") != nullptr && calm && waited(20)) click(1010, 380);
        if (step_ == 1 && d.GetLiveScene("SaveSelectionScreen") != nullptr && calm && waited(30)) click(240, 420);
        return step_ >= 2;
    }
    // Step 2: the opening of a new campaign (its own tests play it) is left at once; its end
    // starts the tutorial run with two new cats, as the hand does here in its place.
    void started_tutorial_run(Director& d, director::QuilDirector* campaign) {
        if (d.GetLiveScene("Cutscene") == nullptr || campaign == nullptr || !campaign->real_save ||
            menus::screen_transition_busy(d) || !waited(10))
            return;
        d.DestroyScene("Cutscene");
        std::vector<int64_t> cats;
        for (int i = 0; i < 2; ++i) cats.push_back(campaign->cat_database->CreateCat(3)->id);
        campaign->StartTutorialAdventure(cats);
        advance();
    }
};

class MapProbe : public SlotHand {
public:
    MapProbe(std::string report, std::string user, std::string shot)
        : SlotHand(std::move(report), std::move(user)), shot_(std::move(shot)) {}

    static constexpr const char* kChecks[] = {"tutorial map", "walked to the fight", "battle entered", "map waits",
                                              "back on the map", "node cleared", "saved on the node", "no raw text on the map"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        auto ok = [](bool yes, const char* otherwise) { return yes ? std::string("ok") : std::string(otherwise); };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        app.quit_after_screenshot = false;
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                started_tutorial_run(d, campaign);
                break;
            case 3:
                if (screen != nullptr && live("Map") && calm && waited(60)) {
                    results_["tutorial map"] =
                        ok(screen->refusal.empty() && screen->map_name == "tutorial.ruk" && screen->chapter != nullptr,
                           screen->refusal.c_str());
                    results_["no raw text on the map"] = program_test::no_raw_texts(d);
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 4:
                if (waited(5) && std::filesystem::exists(shot_)) click(float(kFirstFight[0]), float(kFirstFight[1]));
                break;
            case 5:
                // The node's battle opens over the waiting map (its own tests play battles).
                if (live("Notice")) results_["notice"] = wide_to_utf8(text_in(d, "Notice"));
                if (live("Battle") && campaign != nullptr && screen != nullptr && waited(10)) {
                    map::MapNode* fight = screen->chapter->FindNode("first_fight", 0);
                    results_["walked to the fight"] = ok(screen->marker->node == fight, "elsewhere");
                    results_["battle entered"] = ok(campaign->node_kind == director::kNodeBattle, "another kind");
                    Scene* map_scene = d.GetScene("Map");
                    results_["map waits"] = ok(map_scene != nullptr && map_scene->inactive, "the map runs on");
                    // The battle's end, as a won battle ends.
                    d.DestroyScene("Battle");
                    campaign->ReturnToMap(false, true);
                    advance();
                }
                break;
            case 6:
                if (screen != nullptr && live("Map") && calm && waited(20)) {
                    map::MapNode* fight = screen->chapter->FindNode("first_fight", 0);
                    results_["back on the map"] = ok(!d.GetScene("Map")->inactive, "still waiting");
                    results_["node cleared"] = ok(fight->cleared, "not cleared");
                    ByteStream record;
                    campaign->save.LoadFile("chapter_map", record);
                    map::MapState state;
                    map::SerializeMapState(state, record);
                    results_["saved on the node"] = ok(state.marker_name == "first_fight", state.marker_name.c_str());
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 3000, 7);
    }
    std::string shot_;
};

// What a won battle gave flies into the map's HUD once the party is back: three coins one icon a
// coin from the party's marker to the coin counter, which counts up as each lands, and the new
// bandana to the backpack, whose new-item mark then shows; the map takes no click meanwhile.
class GainsProbe : public SlotHand {
public:
    using SlotHand::SlotHand;
    static constexpr const char* kChecks[] = {"coin icons", "item icons", "coins counted as they land", "blocked while flying",
                                              "coins from the marker", "coins to the counter", "item to the backpack",
                                              "all landed", "no mark before", "new item marked"};

private:
    static std::string hud_text(map::MapScreen& screen, const char* name) {
        auto* box = screen.hud != nullptr ? dynamic_cast<swf::DynamicTextBox*>(screen.hud->find_child(name)) : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : "none";
    }
    static bool new_item_mark(map::MapScreen& screen) {
        Button* backpack = screen.hud_panel != nullptr ? screen.hud_panel->get_button("backpack", false) : nullptr;
        auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(backpack != nullptr ? backpack->live_clip() : nullptr);
        swf::DisplayObject* mark = clip != nullptr ? clip->getChildByName("newitem") : nullptr;
        return mark != nullptr && mark->drawn();
    }
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        auto ok = [](bool yes, const std::string& otherwise) { return yes ? std::string("ok") : otherwise; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                started_tutorial_run(d, campaign);
                break;
            case 3:
                if (screen != nullptr && live("Map") && calm && waited(60)) {
                    results_["no mark before"] = ok(!new_item_mark(*screen), "marked");
                    click(float(kFirstFight[0]), float(kFirstFight[1]));
                }
                break;
            case 4:
                if (live("Battle") && campaign != nullptr && screen != nullptr && waited(10)) {
                    coins_before_ = campaign->inventory->coins;
                    // The battle's rewards, then its end, as a won battle ends.
                    campaign->inventory->coins += 3;
                    bandana_ = campaign->inventory->add_item("Bandana", items::Inventory::kBackpack)->id;
                    d.DestroyScene("Battle");
                    campaign->ReturnToMap(false, true);
                    advance();
                }
                break;
            case 5: {
                if (screen == nullptr || !live("Map")) break;
                ComponentListRef<house::InventoryZoomer> icons = screen->GetSceneComponents<house::InventoryZoomer>();
                int coins = 0, items_flying = 0;
                for (uint32_t i = 0; i < icons.size(); ++i) {
                    house::InventoryZoomer* z = icons[i];
                    if (z == nullptr) continue;
                    ++(z->kind == 2 ? items_flying : coins);
                    if (z->renderer == nullptr || z->transform == nullptr) continue;
                    // Where the newest to show set out from and where it is bound (the map's
                    // camera has come to rest by the last coin's turn).
                    if (seen_.insert(z->id).second) {
                        std::string& path = paths_[z->kind == 2 ? "item" : "coin"];
                        const Vec2D marker = screen->camera->world_to_screen(
                            {screen->marker->transform->position.x, screen->marker->transform->position.y});
                        path = std::to_string(std::lround(z->start_x - marker.x)) + " " +
                               std::to_string(std::lround(z->start_y - marker.y)) + " " + std::to_string(std::lround(z->end_x)) +
                               " " + std::to_string(std::lround(z->end_y));
                    }
                }
                max_coins_ = std::max(max_coins_, coins);
                max_items_ = std::max(max_items_, items_flying);
                if (coins + items_flying > 0) {
                    flying_frames_ += 1;
                    blocked_frames_ += screen->IsInputBlocked(true) ? 1 : 0;
                }
                const std::string shown = hud_text(*screen, "coins");
                if (counted_.empty() || counted_.back() != shown) counted_.push_back(shown);
                if (flying_frames_ > 0 && coins + items_flying == 0 && waited(10)) {
                    results_["coin icons"] = ok(max_coins_ == 3, std::to_string(max_coins_));
                    results_["item icons"] = ok(max_items_ == 1, std::to_string(max_items_));
                    std::string steps;
                    for (const std::string& c : counted_) steps += c + " ";
                    std::string want;
                    for (int i = 0; i <= 3; ++i) want += std::to_string(coins_before_ + i) + " ";
                    results_["coins counted as they land"] = ok(steps == want, steps);
                    results_["blocked while flying"] = ok(blocked_frames_ == flying_frames_, std::to_string(blocked_frames_));
                    // The HUD's coin at (52, 42) and its backpack at (1130, 660), as the art puts them.
                    const std::string coin_path = paths_["coin"], item_path = paths_["item"];
                    results_["coins from the marker"] = ok(coin_path.rfind("0 0 ", 0) == 0, coin_path);
                    results_["coins to the counter"] = ok(coin_path.size() > 4 && coin_path.substr(4) == "52 42", coin_path);
                    results_["item to the backpack"] = ok(item_path == "0 0 1130 660", item_path);
                    const items::Equipment* worn = campaign->inventory->items.find_item(bandana_);
                    results_["all landed"] = ok(screen->shown_coins == campaign->inventory->coins && worn != nullptr &&
                                                    (worn->flags & items::Equipment::kDefaultBit2) == 0,
                                                "shown " + std::to_string(screen->shown_coins));
                    results_["new item marked"] = ok(new_item_mark(*screen), "no mark");
                    write();
                    close_window();
                }
                break;
            }
            default: break;
        }
        give_up_after(app, frame, 3000, 6);
    }
    int32_t coins_before_ = 0;
    int64_t bandana_ = -1;
    int max_coins_ = 0, max_items_ = 0, flying_frames_ = 0, blocked_frames_ = 0;
    std::vector<std::string> counted_;
    std::map<std::string, std::string> paths_;
    std::set<uint32_t> seen_;
};

class ContinueProbe : public SlotHand {
public:
    using SlotHand::SlotHand;
    static constexpr const char* kChecks[] = {"continued on the map", "on the same node"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                if (screen != nullptr && calm && waited(20)) {
                    results_["continued on the map"] = screen->refusal.empty() && screen->chapter != nullptr ? "ok" : screen->refusal;
                    map::MapNode* fight = screen->chapter != nullptr ? screen->chapter->FindNode("first_fight", 0) : nullptr;
                    results_["on the same node"] =
                        fight != nullptr && screen->marker->node == fight && fight->cleared ? "ok" : "elsewhere";
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 2000, 3);
    }
};


// The backpack on the map and the storage, through the game's loop: the map's backpack button opens
// the backpack over the waiting map; a click on the bandana puts it on the shown cat, and the slot
// holds that at once; the storage screen then takes the worn bandana off into the storage. After a
// restart the stick is still in the backpack, the bandana in the storage, the cat bare.
class BackpackProbe : public SlotHand {
public:
    BackpackProbe(std::string report, std::string user, std::string shot)
        : SlotHand(std::move(report), std::move(user)), shot_(std::move(shot)) {}

    static constexpr const char* kChecks[] = {"backpack opened", "map paused", "bandana put on", "saved at once",
                                              "backpack closed", "bandana stored", "storage saved",
                                              "the backpack's passive cards", "the storage's passive cards",
                                              "the storage's passive cards, the other cat", "the backpack's attack card",
                                              "the backpack's ability cards", "the storage's ability cards",
                                              "the storage's ability cards, the other cat", "the storage's ability cards, one lit"};

private:
    static MenuPanel* panel_of(const menus::CatSelector* selector) { return selector != nullptr ? selector->panel : nullptr; }
    // The cat's basic attack stands on a card of its own beside the spells.
    static std::string attack_card(const menus::CatSelector* selector) {
        if (selector == nullptr || selector->panel == nullptr) return "no panel";
        Button* b = selector->panel->has_child("attack") ? selector->panel->get_button("attack", false) : nullptr;
        if (b == nullptr) return "no attack card";
        return !b->label.empty() && b->state != kButtonDisabled ? "ok" : "the attack card is empty";
    }
    static std::vector<std::string> names_in(director::QuilDirector& c, const char* list) {
        std::vector<std::string> out;
        for (const items::Equipment& item : c.save.LoadEquipmentList(list)) out.push_back(item.name);
        return out;
    }
    static menus::InventoryItemBox* box_named(menus::InventoryScreen2& s, const char* name) {
        for (menus::InventoryItemBox* b : s.boxes)
            if (const items::Equipment* item = s.find_item(b->item_id); item != nullptr && item->name == name) return b;
        return nullptr;
    }
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        auto ok = [](bool yes, const char* otherwise) { return yes ? std::string("ok") : std::string(otherwise); };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        menus::InventoryScreen2* backpack = first_of<menus::InventoryScreen2>(d, "CatStatus");
        menus::InventoryScreen2* storage = first_of<menus::InventoryScreen2>(d, "StorageItems");
        app.quit_after_screenshot = false;
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                started_tutorial_run(d, campaign);
                break;
            case 3:
                if (screen != nullptr && live("Map") && calm && waited(60)) {
                    campaign->inventory->add_item("Bandana", items::Inventory::kBackpack);
                    campaign->inventory->add_item("Stick", items::Inventory::kBackpack);
                    // The tutorial's cats have learnt nothing yet: each is given passives and a
                    // disorder of its own, one raised a level, in slots the other cat leaves
                    // empty, for the screens' cards to show and to clear when the cat changes.
                    static const std::array<std::array<cats::CatPassiveSlot, 4>, 2> kLearnt = {{
                        {{{"Sturdy", 2}, {"None", 1}, {"Superstitious", 1}, {"None", 1}}},
                        {{{"Lucky", 1}, {"Nimble", 2}, {"None", 1}, {"Frail", 1}}},
                    }};
                    // Spells likewise: one raised a level, and slots the other cat leaves empty.
                    static const std::array<std::array<std::string, 4>, 2> kSpells = {{
                        {{"Fireball2", "None", "Mend", "None"}},
                        {{"Frost", "Zap", "None", "Groom"}},
                    }};
                    for (size_t k = 0; k < campaign->party.size() && k < kLearnt.size(); ++k)
                        if (cats::CatData* cat = campaign->cat_database->GetCat(campaign->party[k])) {
                            cat->abilities.passive_slots = kLearnt[k];
                            cat->abilities.spells = kSpells[k];
                        }
                    click(1130, 660);
                }
                break;
            case 4:
                if (backpack != nullptr && waited(40) && facing_ < 3) {
                    look_at_facings(app, frame, *backpack);
                    break;
                }
                if (backpack != nullptr && waited(40)) {
                    results_["backpack opened"] = ok(backpack->boxes.size() == 2 && backpack->columns == 4 &&
                                                         backpack->grid_boxes.size() == 16 && backpack->location == 0,
                                                     "another backpack");
                    results_["map paused"] = ok(d.GetScene("Map")->paused, "the map runs on");
                    shown_cat_ = backpack->current_cat;
                    if (menus::InventoryItemBox* b = box_named(*backpack, "Bandana"); b != nullptr && b->transform != nullptr)
                        click(float(b->transform->position.x), float(b->transform->position.y));
                }
                break;
            case 5:
                if (backpack != nullptr && waited(40)) {
                    const cats::CatData* cat = campaign->cat_database->GetCat(shown_cat_);
                    results_["bandana put on"] = ok(cat != nullptr && cat->equipment.slots[items::Equipment::kHead].name == "Bandana" &&
                                                        campaign->inventory->items.backpack.size() == 1,
                                                    "not worn");
                    // The slot on disk: the backpack lost the bandana in the same save that gave
                    // it to the cat.
                    results_["saved at once"] = ok(names_in(*campaign, "inventory_backpack") == std::vector<std::string>{"Stick"},
                                                   "the backpack on disk still holds it");
                    results_["the backpack's passive cards"] = program_test::passive_cards(panel_of(backpack->selector), cat);
                    results_["the backpack's attack card"] = attack_card(backpack->selector);
                    results_["the backpack's ability cards"] = program_test::ability_cards(panel_of(backpack->selector), cat);
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 6:
                if (waited(5) && std::filesystem::exists(shot_)) click(1140, 690);
                break;
            case 7:
                if (waited(30) && calm) {
                    results_["backpack closed"] = ok(!live("CatStatus") && !d.GetScene("Map")->paused, "still open");
                    // The storage as the director opens it before a departure, the map waiting.
                    d.DeactivateScene("Map");
                    campaign->OpenPlace(director::Place::StorageItems, {});
                    advance();
                }
                break;
            case 8:
                if (storage != nullptr && waited(40) && other_cat_ == 0 && campaign->party.size() > 1) {
                    // The carousel turned to the other cat first: its cards are dressed again
                    // for that cat's passives.
                    other_cat_ = campaign->party[campaign->party[0] == shown_cat_ ? 1 : 0];
                    storage->selector->SelectCat(other_cat_);
                    other_since_ = frame;
                    break;
                }
                if (storage != nullptr && other_cat_ != 0 && !other_checked_ && frame - other_since_ >= 60) {
                    results_["the storage's passive cards, the other cat"] =
                        program_test::passive_cards(panel_of(storage->selector), campaign->cat_database->GetCat(other_cat_));
                    results_["the storage's ability cards, the other cat"] =
                        program_test::ability_cards(panel_of(storage->selector), campaign->cat_database->GetCat(other_cat_));
                    other_checked_ = true;
                }
                if (storage != nullptr && waited(40) && (other_cat_ == 0 || other_checked_)) {
                    storage->selector->SelectCat(shown_cat_);
                    if (menus::InventoryItemBox* b = box_named(*storage, "Bandana"); b != nullptr && b->transform != nullptr)
                        click(float(b->target_x), float(b->target_y));
                }
                break;
            case 9:
                // The pointer rests on the first spell's card: the card lights up, which builds
                // its children again, and still shows the spell's picture.
                if (storage != nullptr && waited(40) && hover_since_ == 0) {
                    move_pointer(216, 638);
                    hover_since_ = frame;
                }
                if (storage != nullptr && hover_since_ != 0 && frame - hover_since_ >= 30) {
                    const cats::CatData* cat = campaign->cat_database->GetCat(shown_cat_);
                    results_["bandana stored"] = ok(cat != nullptr && cat->equipment.slots[items::Equipment::kHead].empty() &&
                                                        campaign->inventory->items.storage.size() == 1,
                                                    "not stored");
                    results_["storage saved"] = ok(names_in(*campaign, "inventory_storage") == std::vector<std::string>{"Bandana"},
                                                   "the storage on disk lacks it");
                    results_["the storage's passive cards"] = program_test::passive_cards(panel_of(storage->selector), cat);
                    results_["the storage's ability cards"] = program_test::ability_cards(panel_of(storage->selector), cat);
                    Button* spell = panel_of(storage->selector) != nullptr ? panel_of(storage->selector)->get_button("spell0", false) : nullptr;
                    results_["the storage's ability cards, one lit"] =
                        spell == nullptr || spell->state != kButtonOver ? std::string("the first spell's card is not lit")
                                                                        : program_test::ability_cards(panel_of(storage->selector), cat);
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 3000, 10);
    }
    // The carousel's figures face the player from the front of the ring and turn their backs at
    // the back of it. Drawn: with the figures' clips held still, the figure at the back shown in
    // its front pose instead changes the picture where it stands and nowhere near the front one.
    void look_at_facings(app::QuilApplication& app, int64_t frame, menus::InventoryScreen2& backpack) {
        menus::CatSelector* selector = backpack.selector;
        if (selector == nullptr) return;
        auto hold = [selector](bool still) {
            for (Transform* t : selector->cats)
                if (Renderer* r = t != nullptr ? t->GetComponent<Renderer>() : nullptr) r->paused = still;
        };
        Animator* back = nullptr;
        for (Animator* a : selector->animators)
            if (a != nullptr && a->default_state == "B") back = a;
        const std::string dir = std::filesystem::path(shot_).parent_path().string();
        if (facing_ == 0) {
            for (size_t k = 0; k < selector->animators.size(); ++k) {
                Animator* a = selector->animators[k];
                swf::MovieClip* clip = a != nullptr ? a->get_target() : nullptr;
                results_["facing"] += a == nullptr ? std::string("none ")
                                                   : a->default_state + " " + (clip ? clip->currentLabel() : "-") + " " +
                                                         std::to_string(a->current.direction) + "; ";
            }
            if (back == nullptr) {
                facing_ = 3;
                return;
            }
            hold(true);
            app.screenshot_path = dir + "/facing_back.png";
            app.screenshot_frame = frame + 1;
            facing_ = 1;
            facing_since_ = frame;
        } else if (facing_ == 1 && frame - facing_since_ > 3 && std::filesystem::exists(dir + "/facing_back.png")) {
            back->aliases["idleB"] = "idleF";
            back->current.state = -1;
            app.screenshot_path = dir + "/facing_front.png";
            app.screenshot_frame = frame + 2;
            facing_ = 2;
        } else if (facing_ == 2 && std::filesystem::exists(dir + "/facing_front.png")) {
            back->aliases.erase("idleB");
            back->current.state = -1;
            hold(false);
            auto spot = [](Animator* a) {
                const Transform* t = a != nullptr ? a->GetComponent<Transform>() : nullptr;
                return t == nullptr ? std::string("none")
                                    : std::to_string(int(t->position.x)) + " " + std::to_string(int(t->position.y));
            };
            results_["back figure at"] = spot(back);
            results_["front figure at"] = spot(selector->GetShownAnimator());
            facing_ = 3;
        }
    }

    std::string shot_;
    int64_t shown_cat_ = -1;
    // The cat the storage's carousel is turned to before the shown one, and when.
    int64_t other_cat_ = 0;
    int64_t other_since_ = 0;
    bool other_checked_ = false;
    // When the pointer came to rest on a spell's card of the storage.
    int64_t hover_since_ = 0;
    int facing_ = 0;
    int64_t facing_since_ = 0;
};

class BackpackContinueProbe : public SlotHand {
public:
    using SlotHand::SlotHand;
    static constexpr const char* kChecks[] = {"items where they were left"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        map::MapScreen* screen = campaign != nullptr ? map::live_map_screen(*campaign) : nullptr;
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                if (screen != nullptr && calm && waited(20)) {
                    std::vector<std::string> backpack, storage, worn;
                    for (const auto& [id, item] : campaign->inventory->items.backpack) backpack.push_back(item.name);
                    for (const auto& [id, item] : campaign->inventory->items.storage) storage.push_back(item.name);
                    for (const items::Equipment* item : campaign->GetAdventureCatItems()) worn.push_back(item->name);
                    results_["items where they were left"] =
                        backpack == std::vector<std::string>{"Stick"} && storage == std::vector<std::string>{"Bandana"} &&
                                std::find(worn.begin(), worn.end(), "Bandana") == worn.end()
                            ? "ok"
                            : "moved";
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 2000, 3);
    }
};

// A new slot's first fight: the guide greets the two cats and speaks its lines, answered with a
// click each, until it waits for the fighter's move to be chosen; chosen with its key, the lesson
// waits for the move to be made, and the pause menu opens on the run's panel. Its give-up, clicked
// and its question answered yes, skips the tutorial: the fight and the map close, the house opens
// with the tutorial's purse brought home, and the save is off the run.
class FirstFightProbe : public SlotHand {
public:
    FirstFightProbe(std::string report, std::string user, std::string shot)
        : SlotHand(std::move(report), std::move(user)), shot_(std::move(shot)) {}

    static constexpr const char* kChecks[] = {"the fight's guide", "the greeting first", "the lesson waits", "adventure panel",
                                              "give-up skips",     "asked first",        "tutorial skipped", "run ended",
                                              "menu and lesson gone", "coins and food"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        dialogue::Tutorial* guide = dialogue::campaign_guide(d);
        pause::PauseMenuScene* p = pause::find_pause_scene(d);
        app.quit_after_screenshot = false;
        if (frame % 300 == 0 && std::getenv("QUILL_FIRST_FIGHT_PROGRESS") != nullptr) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame) + " heard " + heard() +
                                   " awaits " + (guide != nullptr ? guide->awaited_event : std::string("-")) + " choices " +
                                   std::to_string(choices_);
            write();
        }
        if (opened_first_slot(d)) switch (step_) {
            case 2:
                started_tutorial_run(d, campaign);
                break;
            case 3:
                if (live("Map") && calm && waited(60)) click(float(kFirstFight[0]), float(kFirstFight[1]));
                break;
            case 4:
                // The guide's first line in the battle, pictured while it is being said.
                if (live("Battle") && guide != nullptr && guide->current_sequence != nullptr && guide_line_shown_++ > 150) {
                    results_["the fight's guide"] = ok(dialogue::first_combat_driver(d) != nullptr, "no driver in the battle");
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 5: {
                const bool speaks = guide != nullptr && guide->current_sequence != nullptr;
                // The greeting waits for the player to choose what the fighter does: its move,
                // by its key. The line that follows, about aiming, passes by itself.
                if (speaks && guide->awaited_event == "action_selected") {
                    // Its key, or its card when the key is not taken.
                    if (choices_ < 6 && waited(40)) {
                        if (choices_++ % 2 == 0)
                            key(30);
                        else
                            click(200, 672);
                        --step_;
                        move_chosen_ = true;
                    }
                    break;
                }
                if (speaks && move_chosen_) break;
                if (answer_guide(app)) break;
                if (move_chosen_ && waited(90) && calm) {
                    // Answered, the greeting leaves the melee cat's first move to the player, and
                    // nothing more is said until it is made.
                    results_["the greeting first"] = ok(heard() == "first_fight_intro", heard().c_str());
                    auto* driver = dialogue::first_combat_driver(d);
                    auto* first = driver != nullptr ? static_cast<dialogue::CombatTutorialDriver_FirstFight*>(driver) : nullptr;
                    results_["the lesson waits"] =
                        ok(first != nullptr && first->step == dialogue::FirstFightStep::MeleeMove, "another step");
                    key(41);  // the pause key
                }
                break;
            }
            case 6:
                if (!(p != nullptr && p->paused) && waited(90)) {
                    // The first press put the chosen move away: the next opens the menu.
                    key(41);
                    --step_;
                }
                if (p != nullptr && p->paused && p->menu != nullptr && waited(40)) {
                    // The run's pause menu, whose give-up skips the tutorial.
                    results_["adventure panel"] = ok(p->menu->current_panel == "pause_adventure", p->menu->current_panel.c_str());
                    Button* give_up = p->menu->panel != nullptr ? p->menu->panel->get_button("pb_abandon", false) : nullptr;
                    results_["give-up skips"] =
                        ok(give_up != nullptr && give_up->can_select(-1, false) &&
                               give_up->label == strings_database().get_text("PAUSE_MENU_BUTTON_SKIPTUTORIAL"),
                           give_up != nullptr ? wide_to_utf8(give_up->label).c_str() : "no give-up button");
                    if (give_up == nullptr) {
                        write();
                        close_window();
                        break;
                    }
                    // The pointer goes onto the button first, and the click comes once the menu
                    // has it under the pointer, as a player's hand would.
                    const Vec2D at = give_up->center_position();
                    ButtonManager* buttons = give_up->live_manager();
                    if (!pointed_) {
                        move_pointer(float(at.x), float(at.y));
                        pointed_ = true;
                        pointed_at_ = frame;
                    } else if (buttons != nullptr && buttons->button_under_mouse(false, false) == give_up && frame - pointed_at_ >= 10) {
                        // Counted, so that a stop says whether the button ever took the click.
                        if (!counting_) {
                            counting_ = true;
                            auto presses = presses_;
                            auto clicks = clicks_;
                            Button::Callback on_press = give_up->on_press, on_click = give_up->on_click;
                            give_up->on_press = [presses, on_press] {
                                ++*presses;
                                if (on_press) on_press();
                            };
                            give_up->on_click = [clicks, on_click] {
                                ++*clicks;
                                if (on_click) on_click();
                            };
                        }
                        ++tries_;
                        click(float(at.x), float(at.y));
                    }
                }
                break;
            case 7: {
                // Its question, answered yes with the mouse.
                Scene* s = d.GetLiveScene("YesNoPrompt");
                auto* prompt = s != nullptr ? static_cast<menus::YesNoPrompt*>(s->first_of_type(menus::YesNoPrompt::kTypeId)) : nullptr;
                Button* yes = prompt != nullptr && prompt->panel != nullptr ? prompt->panel->get_button("yes", false) : nullptr;
                if (yes == nullptr && *presses_ == 0 && tries_ < 3 && waited(90)) {
                    // The menu read no press under the pointer (a slow machine's frame can hold
                    // the whole click): point and click again, as a hand would.
                    pointed_ = false;
                    step_ -= 2;
                    advance();
                } else if (yes != nullptr && prompt->waiting() && waited(20)) {
                    results_["asked first"] = ok(campaign->IsTutorialRun() && live("Battle"), "the run ended before the answer");
                    house_gold_ = campaign->house_inventory->house_gold;
                    house_food_ = campaign->house_inventory->house_food;
                    const Vec2D at = yes->center_position();
                    click(float(at.x), float(at.y));
                }
                break;
            }
            case 8:
                // The tutorial is over: its fight and map are gone and the house has opened, with
                // what a skipped tutorial leaves the campaign.
                if (live("House") && !live("Battle") && calm && waited(120)) {
                    results_["tutorial skipped"] = ok(campaign->save.GetIntProperty("tutorial_skipped", 0) == 1 &&
                                                          campaign->save.GetIntProperty("game_began", 0) == 1 &&
                                                          campaign->save.GetIntProperty("butch_box_unlocked", 0) == 1,
                                                      "the save does not say so");
                    results_["run ended"] = !campaign->IsTutorialRun() ? ok(!live("Map"), "the map is still there")
                                            : "the save is still on the tutorial's run";
                    results_["menu and lesson gone"] = ok(dialogue::first_combat_driver(d) == nullptr && !(p != nullptr && p->paused),
                                                          "the fight's lesson or the pause menu is still there");
                    // The skipped tutorial's fixed purse, 8 coins and 25 food, came home with the run.
                    const int32_t gold = campaign->house_inventory->house_gold - house_gold_;
                    const int32_t food = campaign->house_inventory->house_food - house_food_;
                    results_["coins and food"] = ok(gold == 8 && food == 25 && campaign->inventory->coins == 0,
                                                    ("the house gained " + std::to_string(gold) + " gold and " + std::to_string(food) +
                                                     " food")
                                                        .c_str());
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 6500, 9);
    }
    // When the script stops: what the give-up button and the scenes were like.
    void stuck_details(app::QuilApplication& app) override {
        Director& d = app.director;
        auto* p = pause::find_pause_scene(d);
        std::string out;
        Button* give_up = p != nullptr && p->menu != nullptr && p->menu->panel != nullptr ? p->menu->panel->get_button("pb_abandon", false) : nullptr;
        if (give_up != nullptr) {
            ButtonManager* m = give_up->live_manager();
            out += "manager in " + std::string(m != nullptr && m->entity != nullptr ? m->entity->scene->name : "none");
            out += m != nullptr && m->blocked() ? " blocked" : " open";
            out += give_up->can_select(-1, false) ? " selectable" : " not selectable";
            out += " state " + std::to_string(give_up->state) + " locked " + std::to_string(give_up->locked);
            const Vec2D at = give_up->center_position();
            out += " at " + std::to_string(at.x) + "," + std::to_string(at.y);
        }
        for (Scene* s : d.scenes) out += "; " + s->name + (s->paused ? " paused" : "") + (s->input_locked ? " locked" : "");
        auto* keys = p != nullptr ? p->FindComponentInAnyScene<ControlSet>() : nullptr;
        out += std::string("; controls ") + (keys == nullptr ? "none" : keys->is_locked() ? "locked" : "open");
        out += "; give-up pressed " + std::to_string(*presses_) + " times, clicked " + std::to_string(*clicks_) + " in " +
               std::to_string(tries_) + " clicks";
        results_["details"] = out;
    }
    std::string shot_;
    bool pointed_ = false;
    int64_t pointed_at_ = 0;
    std::shared_ptr<int> presses_ = std::make_shared<int>(0), clicks_ = std::make_shared<int>(0);
    bool counting_ = false;
    int tries_ = 0;
    // The house's purse before the tutorial was given up.
    int32_t house_gold_ = 0, house_food_ = 0;
    int guide_line_shown_ = 0;
    bool move_chosen_ = false;
    int choices_ = 0;
};

class MapProgram : public ProgramRun {
protected:
    template <class Probe, class... Extra> std::map<std::string, std::string> play(const std::string& name, Extra... extra) {
        return program_test::play_windowed<Probe>(xdg, user, root + "/" + name + ".txt", 5000, extra...);
    }
};

TEST_F(MapProgram, ANewRunsMapIsShownWalkedAndEnteredAndTheSlotContinuesOnTheNodeItLeft) {
    const std::string shot = root + "/map.png";
    std::map<std::string, std::string> found = play<MapProbe>("run", shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"] << "; notice: " << found["notice"];
    for (const char* name : MapProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    // The picture of the map: the fight's red clip and the shop's gold one where the art puts
    // them, on the ground's dark green.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the map";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> shop = program_test::colour_around(pixels, w, h, kShop[0], kShop[1] + 22);
    const std::array<int, 3> fight = program_test::colour_around(pixels, w, h, kFirstFight[0] - 14, kFirstFight[1] - 12);
    const std::array<int, 3> ground = program_test::colour_around(pixels, w, h, 400, 250);
    EXPECT_GT(shop[0], shop[2] + 40) << "the shop's clip is gold";
    EXPECT_GT(fight[0], fight[1] + 50) << "the fight's clip is red";
    EXPECT_LT(ground[0] + ground[1] + ground[2], 300) << "the ground is dark";
    EXPECT_GT(ground[1], ground[0]) << "and green";
    // The first party page's class badge (its disc centred at 27, 135): the new run's cats have
    // no class, and their badge shows the pale blank collar inside the dark disc, not the disc alone.
    EXPECT_GT(program_test::max_in_box(pixels, w, 20, 131, 34, 139, program_test::brightness), 450) << "the classless cat's badge is an empty disc";
    stbi_image_free(pixels);
    if (const char* keep = std::getenv("QUILL_MAP_SHOT")) std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    found = play<ContinueProbe>("continue");
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"] << "; notice: " << found["notice"];
    for (const char* name : ContinueProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}


TEST_F(MapProgram, WhatAWonBattleGaveFliesFromThePartyIntoTheHudAsTheMapShowsAgain) {
    std::map<std::string, std::string> found = program_test::play_in_small_window<GainsProbe>(xdg, user, root + "/gains.txt", 5000);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : GainsProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}

TEST_F(MapProgram, ANewSlotsFirstFightIsLedByTheGuideUntilTheFirstMoveIsChosenAndThePauseMenusGiveUpSkipsToTheHouse) {
    const std::string shot = root + "/first_fight.png";
    using Watched = program_test::WatchedProbe<FirstFightProbe>;
    // The picture is only looked at by a developer who asks for it.
    const auto play_first_fight = std::getenv("QUILL_FIRST_FIGHT_SHOT") ? program_test::play_windowed<Watched, std::string>
                                                                        : program_test::play_in_small_window<Watched, std::string>;
    std::map<std::string, std::string> found = play_first_fight(xdg, user, root + "/first_fight.txt", 7000, shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"] << "; " << found["details"];
    for (const char* name : FirstFightProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // A new player's way from the title through the slot, the tutorial's map, the first fight and
    // the pause menu home shows no raw text on any screen it settles on and hears only the
    // demo's sounds.
    EXPECT_EQ(found["raw texts on the screens"], "ok") << found["screens"];
    EXPECT_GE(std::atoi(found["screens looked at"].c_str()), 3) << found["screens"];
    for (const char* name : {"sounds the sets lack", "a board's click", "the pause menu's opening"}) EXPECT_EQ(found[name], "ok") << name;
    ASSERT_TRUE(std::filesystem::exists(shot)) << "no picture of the guide's line";
    // The acting cat's panel at the top left: the tutorial's cats have no class, and the class
    // badge on its portrait (its disc centred at 28, 96 of the 1280 wide screen) shows the pale
    // blank collar, not the dark disc alone.
    {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << "the picture of the guide's line cannot be read";
        const double k = double(w) / 1280.0;
        const int palest =
            program_test::max_in_box(pixels, w, int(21 * k), int(90 * k), int(35 * k), int(101 * k), program_test::brightness);
        stbi_image_free(pixels);
        EXPECT_GT(palest, 400) << "the classless cat's badge on the battle's panel is an empty disc";
    }
    if (const char* keep = std::getenv("QUILL_FIRST_FIGHT_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(MapProgram, TheBackpackPutsAnItemOnACatTheStorageTakesItOffAndARestartFindsThemThere) {
    const std::string shot = root + "/inventory.png";
    std::map<std::string, std::string> found = play<BackpackProbe>("backpack", shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : BackpackProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    // The picture of the backpack: the worn bandana's red cone on the head slot, where the art
    // puts it, and the grid's cells as dark as the board under them.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the backpack";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> cone = program_test::colour_around(pixels, w, h, 140, 212);
    const std::array<int, 3> cell = program_test::colour_around(pixels, w, h, 1150, 580);
    EXPECT_GT(cone[0], cone[1] + 80) << "the bandana sits on the head slot";
    EXPECT_LT(cell[0] + cell[1] + cell[2], 200) << "an empty cell is dark";
    // The shown cat's first passive (each cat has one) is drawn on its card, over the board's
    // foot, as a picture: colours far from the card's plain face below it.
    const std::array<int, 3> face = program_test::colour_around(pixels, w, h, 205, 610);
    int farthest = 0;
    for (int y = 584; y <= 600; y += 2)
        for (int x = 195; x <= 215; x += 2) {
            const std::array<int, 3> c = program_test::colour_around(pixels, w, h, x, y);
            farthest = std::max(farthest, std::abs(c[0] - face[0]) + std::abs(c[1] - face[1]) + std::abs(c[2] - face[2]));
        }
    EXPECT_GT(farthest, 150) << "the first passive's card shows its picture";
    // Likewise the first spell's card (each cat has one) in the row of ability cards at the foot.
    const std::array<int, 3> spell_face = program_test::colour_around(pixels, w, h, 216, 653);
    int spell_farthest = 0;
    for (int y = 630; y <= 648; y += 2)
        for (int x = 206; x <= 226; x += 2) {
            const std::array<int, 3> c = program_test::colour_around(pixels, w, h, x, y);
            spell_farthest = std::max(spell_farthest, std::abs(c[0] - spell_face[0]) + std::abs(c[1] - spell_face[1]) +
                                                          std::abs(c[2] - spell_face[2]));
        }
    EXPECT_GT(spell_farthest, 150) << "the first spell's card shows its picture";
    // The shown cat's disorder (each cat has one, in one of the two right-hand cards) has the
    // disorders' red rim across the top of its card; a passive's rim is pale violet.
    int reddest = -255;
    for (const int x : {375, 435})
        for (int y = 565; y <= 576; ++y) {
            const std::array<int, 3> c = program_test::colour_around(pixels, w, h, x, y);
            reddest = std::max(reddest, c[0] - c[1]);
        }
    EXPECT_GT(reddest, 70) << "the disorder's card has a red rim";
    stbi_image_free(pixels);
    if (const char* keep = std::getenv("QUILL_INVENTORY_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    // The carousel: the shown cat faces the player, the one at the back of the ring its back.
    EXPECT_EQ(found["facing"], "F idleF 1; B idleB 1; ") << found["facing"];
    unsigned char* back = stbi_load((root + "/facing_back.png").c_str(), &w, &h, &n, 3);
    unsigned char* front = stbi_load((root + "/facing_front.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    std::istringstream back_at(found["back figure at"]), front_at(found["front figure at"]);
    int bx = 0, by = 0, fx = 0, fy = 0;
    ASSERT_TRUE(back_at >> bx >> by) << found["back figure at"];
    ASSERT_TRUE(front_at >> fx >> fy) << found["front figure at"];
    // 8 x 8 blocks whose colour moved, averaged against the film look's grain.
    auto changed_blocks = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = std::max(y0, 0); y + 8 <= std::min(y1, h); y += 8)
            for (int x = std::max(x0, 0); x + 8 <= std::min(x1, w); x += 8) {
                double diff = 0.0;
                for (int c = 0; c < 3; ++c) {
                    double sum = 0.0;
                    for (int yy = y; yy < y + 8; ++yy)
                        for (int xx = x; xx < x + 8; ++xx) {
                            const size_t at = (size_t(yy) * size_t(w) + size_t(xx)) * 3 + size_t(c);
                            sum += double(back[at]) - double(front[at]);
                        }
                    diff += std::abs(sum) / 64.0;
                }
                if (diff > 24.0) ++count;
            }
        return count;
    };
    EXPECT_GE(changed_blocks(bx - 64, by - 128, bx + 64, by + 16), 3) << "the back figure shows its back";
    // On a loaded machine one block may differ between the two pictures where the film's grain
    // does (seen on two cores); a figure that turned round changes far more of them.
    EXPECT_LE(changed_blocks(fx - 96, fy - 200, fx + 96, fy + 16), 2) << "the front figure is as it was";
    stbi_image_free(back);
    stbi_image_free(front);

    found = play<BackpackContinueProbe>("backpack_continue");
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : BackpackContinueProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}

}  // namespace
}  // namespace brennic
