// The NPC map in the running game, driven by synthetic mouse events through the game's own frame
// loop: a new slot's first run comes home, a party has set out once, the night passes, and the
// next day Tracy and Frank have moved in; the map's tab opens the NPC map with Tracy's alert on it (and Butch's and
// Tink's, who take cats from the open pipe); a click on Tracy goes over
// her office's intro card into her office, where she says her first line, tells what the entry of her
// house shop under the pointer is and thanks for it when it is bought with house gold; back home with the map
// still open, its tab closes it; a cat carried into the pipe opens the map in donation mode, and
// the trash gives it to Steven for good.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/app/ProgramRun.h"
#include "game/app/HouseHand.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"
#include "game/view/npcs/NPCMapDrawer.h"
#include "game/view/npcs/NPCOffice.h"
#include "game/view/pause/PauseHost.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/view/shops/Shop.h"
#include "brennicswf/renderer/MovieClip.h"
#include "util/text/Strings.h"

namespace brennic::npcs_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// On the interface screen: the sign, the map's tab while closed, and Tracy's button on the open
// map (the drawer slides in by its width).
constexpr float kSign[2] = {1150, 676}, kMapTab[2] = {24, 380};
constexpr float kMapTabOpen[2] = {float(24 + npcs::NPCMapDrawer::kOpenPosition), 380};
constexpr float kTracy[2] = {float(-430 + npcs::NPCMapDrawer::kOpenPosition), 560};
constexpr float kTrash[2] = {float(-860 + npcs::NPCMapDrawer::kOpenPosition), 400};
// The six slots of an office's house shop, in a row.
constexpr float kSlotX[6] = {530, 664, 798, 932, 1066, 1200}, kSlotY = 480;

using program_test::house_of;
using program_test::house_is_running;

npcs::NPCOffice* office_of(Director& d) {
    Scene* s = d.GetLiveScene("NPCOffice");
    Component* c = s != nullptr ? s->first_of_type(npcs::NPCOffice::kTypeId) : nullptr;
    return static_cast<npcs::NPCOffice*>(c);
}

bool shown(house::HouseDrawerPanel* panel, const char* clip) {
    swf::DisplayObject* o = panel != nullptr && panel->renderer != nullptr ? panel->renderer->find_child(clip) : nullptr;
    return o != nullptr && (o->display_flags & swf::kVisible) != 0;
}

class NpcsProbe : public program_test::HouseHand {
public:
    NpcsProbe(std::string report, std::string user, std::string map_shot, std::string office_shot)
        : HouseHand(std::move(report), std::move(user)), map_shot_(std::move(map_shot)), office_shot_(std::move(office_shot)) {
        to_window = 1.0f;
    }

    static constexpr const char* kChecks[] = {"no map before Frank", "night cards played", "moved in",       "tab shown",
                                              "map open",            "tracy's alert",      "office opened", "house asleep",
                                              "first line",          "her shop",           "bubble names the entry",
                                              "paid in house gold",  "thanks said",        "office left",   "stock kept",
                                              "house awake",         "donation mode",
                                              "only Steven takes it", "given to Steven",   "map closed"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        npcs::NPCMapDrawer* map = h != nullptr ? h->FindSceneComponent<npcs::NPCMapDrawer>() : nullptr;
        app.quit_after_screenshot = false;
        if (frame % 300 == 0 && std::getenv("QUILL_NPCS_PROGRESS") != nullptr) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame);
            write();
        }
        if (!past_title_and_first_slot(app, frame, 9000, 14)) return;
        // When the night's cards, an unlock's message and the guide's lines come and go on the way to
        // the map's tab, for the report of a click on it that did not open the map.
        if (step_ == 5) {
            const bool speaks = guide_speaks(d), cards = d.GetLiveScene("Interstitial") != nullptr, popup = d.GetLiveScene("UnlockMessage") != nullptr;
            if (speaks != was_speaking_ || cards != was_cards_ || popup != was_popup_)
                timeline_ += " " + std::to_string(frame) + (cards ? "C" : "c") + (popup ? "P" : "p") + (speaks ? "G" : "g");
            was_speaking_ = speaks, was_cards_ = cards, was_popup_ = popup;
        }
        // What the first run unlocked is told at home: the popup is read and closed as a player would.
        if (answer_unlock_popup(app) || answer_guide(app)) {
            give_up_after(app, frame, 9000, 16);
            return;
        }
        switch (step_) {
            case 2:
            case 3:
                // A player who skipped the tutorial: the house's guide would hold the day back
                // until it is answered (the house program's test follows its lessons).
                come_home_from_a_first_run(app, [](director::QuilDirector& c) { c.save.CacheIntProperty("tutorial_skipped", 1); });
                break;
            case 4:
                if (house_runs && calm && waited(90) && map != nullptr && map->panel != nullptr) {
                    results_["no map before Frank"] = ok(map->panel->disabled, "the tab shows");
                    // As if the party had set out from the box: that night Frank moves in at the
                    // pipe's far end and the pipe opens.
                    campaign->save.CacheIntProperty("departed_first_real_adventure", 1);
                    campaign->save.CacheIntProperty("house_pipe_unlocked", 1);
                    day_before_ = campaign->current_day;
                    click(kSign[0], kSign[1]);
                }
                break;
            case 5:
                // The morning's word about the open pipe comes once the house runs, and the house takes
                // no input while it is said; a click let go before it ends, or under an unlock's
                // message, is not the tab's.
                if (past_the_night_cards(d, house_runs, calm) && map != nullptr && pipe_hint_told(d) && tab_takes_a_click(d, map)) {
                    results_["night cards played"] = ok(campaign->current_day == day_before_ + 1, std::to_string(campaign->current_day).c_str());
                    const auto& npcs = campaign->progression->npcs;
                    results_["moved in"] = ok(npcs[director::NPC::Tracy].unlocked && npcs[director::NPC::Frank].unlocked, "not yet");
                    results_["tab shown"] = ok(!map->panel->disabled && shown(map->panel, "npc_alert"), "hidden, or no alert on it");
                    results_["at the tab's click"] = tab_state(app, map);
                    click(kMapTab[0], kMapTab[1]);
                }
                break;
            case 6:
                if (waited(40) && map != nullptr) {
                    results_["map open"] = ok(map->panel->IsOpen() && !map->donating, ("closed; at the click: " + results_["at the tab's click"] + "; now: " + tab_state(app, map)).c_str());
                    {
                        // Tracy has her first line; with the pipe open Butch and Tink have word that
                        // they take cats; nobody else has anything to say.
                        std::string alerts;
                        for (const char* n : {"beanies", "butch", "tink", "frank", "jack", "tracy", "organ", "steven"})
                            if (shown(map->panel, (std::string(n) + "_alert").c_str())) alerts += std::string(" ") + n;
                        results_["tracy's alert"] = ok(alerts == " butch tink tracy", ("alerts wrong:" + alerts).c_str());
                    }
                    app.screenshot_path = map_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 7:
                if (waited(5) && std::filesystem::exists(map_shot_)) click(kTracy[0], kTracy[1]);
                break;
            case 8: {
                npcs::NPCOffice* office = office_of(d);
                if (office != nullptr && office->dialog != nullptr && !office->dialog->current_line.empty() && calm && waited(60)) {
                    results_["office opened"] = ok(office->npc == director::NPC::Tracy && map->last_office == director::NPC::Tracy,
                                                   std::to_string(office->npc).c_str());
                    results_["house asleep"] = ok(h != nullptr && h->owning_scene()->inactive, "the house still runs");
                    results_["first line"] = ok(office->dialog->current_line_key == "NPC_TRACY_INTRO_1" && office->prompt == "tracy_intro",
                                                (office->dialog->current_line_key + " in " + office->prompt).c_str());
                    results_["line"] = wide_to_utf8(office->dialog->current_line);
                    app.screenshot_path = office_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            }
            case 9:
                // Her lines to their end (a click each), then the way out.
                if (waited(5) && std::filesystem::exists(office_shot_)) {
                    npcs::NPCOffice* office = office_of(d);
                    if (office == nullptr) break;
                    if (office->dialog->current_sequence != nullptr && waited(40)) {
                        click(640, 400);
                        --step_;
                    } else if (office->dialog->current_sequence == nullptr && !office->exit_locked && waited(40)) {
                        // Her house shop: the house has the gold for the first entry in stock, and
                        // the pointer goes over it.
                        shops::Shop* shop = office->dialog->GetComponent<shops::Shop>();
                        bought_ = -1;
                        if (shop != nullptr)
                            for (size_t i = 0; i < shop->state.stock.size() && bought_ < 0; ++i)
                                if (const shops::ShopItem& e = shop->state.stock[i]; e.stock > 0 && e.slot >= 0 && e.slot < 6) bought_ = int(i);
                        results_["her shop"] = ok(bought_ >= 0 && shop->state.house_shop, "no house shop with stock in her office");
                        if (bought_ < 0) {
                            write();
                            close_window();
                            break;
                        }
                        const shops::ShopItem& e = shop->state.stock[size_t(bought_)];
                        campaign->house_inventory->house_gold = e.cost + 7;
                        units_before_ = e.stock;
                        slot_ = e.slot;
                        move_pointer(kSlotX[slot_], kSlotY);
                        advance();
                    }
                }
                break;
            case 10: {
                // The shop says what the pointer is over through her script's "tooltip" sequence.
                npcs::NPCOffice* office = office_of(d);
                if (const shops::ShopItem* said = entry_said(office, "tooltip"); said != nullptr && waited(40)) {
                    const shops::ShopItem& e = *said;
                    swf::MovieClip* bubble = office->dialog->bubble();
                    results_["tooltip line"] = wide_to_utf8(office->dialog->current_line);
                    results_["bubble names the entry"] =
                        ok(!e.display_name.empty() && office->dialog->current_line.find(e.display_name) == 0 && bubble != nullptr &&
                               bubble->currentLabel() == "open",
                           (wide_to_utf8(e.display_name) + " not at the start of the open bubble's line").c_str());
                    click(kSlotX[slot_], kSlotY);
                }
                break;
            }
            case 11: {
                npcs::NPCOffice* office = office_of(d);
                if (const shops::ShopItem* said = entry_said(office, "purchase_item"); said != nullptr && waited(20)) {
                    const shops::ShopItem& e = *said;
                    results_["paid in house gold"] = ok(campaign->house_inventory->house_gold == 7 && e.stock == units_before_ - 1,
                                                        std::to_string(campaign->house_inventory->house_gold).c_str());
                    results_["thanks said"] = ok(office->dialog->current_line_key == "NPC_TRACY_SHOP_THANKS", office->dialog->current_line_key.c_str());
                    results_["thanks"] = wide_to_utf8(office->dialog->current_line);
                    click(1160, 660);
                }
                break;
            }
            case 12:
                if (office_of(d) == nullptr && house_runs && calm && waited(60)) {
                    results_["office left"] = ok(campaign->progression->CurrentNPCSequence(director::NPC::Tracy).empty(),
                                                 "her sequence still waits");
                    const auto& kept = campaign->progression->tracy_house_shop_stock;
                    results_["stock kept"] = ok(size_t(bought_) < kept.size() && kept[size_t(bought_)].stock == units_before_ - 1,
                                                "the record's stock is not what was left");
                    results_["house awake"] = ok(!h->owning_scene()->inactive && map->panel->IsOpen(), "asleep, or the map closed");
                    click(kMapTabOpen[0], kMapTabOpen[1]);
                }
                break;
            case 13:
                if (waited(60) && !map->panel->IsOpen()) {
                    auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
                    ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
                    for (uint32_t i = 0; i < all.size() && given_ == nullptr; ++i)
                        if (house::HouseCat* c = all[i]; c != nullptr && c->present && hand != nullptr && hand->CatAt(pick_point(c)) == c) given_ = c;
                    given_id_ = given_ != nullptr ? given_->cat_id : -1;
                    if (given_ != nullptr) advance();
                }
                break;
            case 14: {
                auto* pipe = h->FindSceneComponent<house::HousePipe>();
                if (pipe == nullptr || given_ == nullptr) break;
                const AABB b = pipe->GetBounds();
                if (carry(h, given_, {(b.min_x + b.max_x) / 2.0, (b.min_y + b.max_y) / 2.0})) advance();
                break;
            }
            case 15:
                if (waited(600) && !map->panel->IsOpen()) {
                    results_["donation mode"] = "the pipe did not open the map";
                    write();
                    close_window();
                } else if (waited(60) && map->panel->IsOpen()) {
                    results_["donation mode"] = ok(map->donating && map->donated_cat.get() != nullptr, "the normal map");
                    const Button* trash = map->panel->buttons->get_button("trash", false);
                    const Button* tracy = map->panel->buttons->get_button("tracy", false);
                    results_["only Steven takes it"] =
                        ok(trash != nullptr && trash->state != kButtonDisabled && tracy != nullptr && tracy->state == kButtonDisabled,
                           "Tracy, who takes no cats yet, may be chosen, or the trash may not");
                    favor_before_ = campaign->progression->npcs[director::NPC::Steven].favor;
                    if (const cats::CatData* record = campaign->cat_database->GetCat(given_id_))
                        kept_ = (record->flags & cats::cat_flags::kKept) != 0;
                    click(kTrash[0], kTrash[1]);
                }
                break;
            case 16:
                if (waited(120)) {
                    // A record kept for the family tree outlives the cat; any other goes with it.
                    const bool gone = cat_in_house(h, given_id_) == nullptr &&
                                      (kept_ || campaign->cat_database->GetCat(given_id_) == nullptr);
                    const int32_t favor = campaign->progression->npcs[director::NPC::Steven].favor;
                    const bool ready = campaign->progression->npcs[director::NPC::Steven].reward_ready;
                    results_["given to Steven"] = ok(gone && (favor == favor_before_ + 1 || ready), gone ? "no favour" : "the cat is still here");
                    results_["map closed"] = ok(!map->panel->IsOpen() && map->office_delay <= 0.0, "still open");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 9000, 16);
    }

    // The entry bought in her shop while her script runs that sequence; null otherwise.
    const shops::ShopItem* entry_said(npcs::NPCOffice* office, const char* sequence) const {
        auto* shop = office != nullptr ? office->dialog->GetComponent<shops::Shop>() : nullptr;
        const RukObject* running = office != nullptr ? office->dialog->current_sequence : nullptr;
        if (shop == nullptr || running == nullptr || running->name != sequence) return nullptr;
        return &shop->state.stock[size_t(bought_)];
    }

    // The guide has told a player who skipped its lessons of the open pipe, and says no more.
    static bool pipe_hint_told(Director& d) {
        dialogue::Tutorial* guide = dialogue::campaign_guide(d);
        return guide != nullptr && guide->HasFlag("house_pipe") && guide->current_sequence == nullptr;
    }
    // Nothing stands between a click and the map's tab: its button answers, the house's buttons are
    // neither blocked nor held by a line, no message is up or due, no drawer is open, and no screen
    // has taken this frame's cancel.
    static bool tab_takes_a_click(Director& d, npcs::NPCMapDrawer* map) {
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        Button* tab = map->panel != nullptr ? map->panel->tab() : nullptr;
        auto* buttons = tab != nullptr ? tab->FindSceneComponent<ButtonManager>() : nullptr;
        house::HouseDrawerUI* ui = map->panel->coordinator();
        Scene* s = map->owning_scene();
        return tab != nullptr && tab->interactive() && buttons != nullptr && !buttons->blocked() &&
               s != nullptr && !s->input_locked && ui != nullptr && ui->open() == nullptr && !pause::cancel_consumed &&
               d.GetLiveScene("UnlockMessage") == nullptr && campaign != nullptr && campaign->progression != nullptr &&
               campaign->progression->pending_popups.empty();
    }
    // What stands between a click and the map's tab: its button, the house's buttons, the screens
    // and lines over the house, and the frame's cancel.
    std::string tab_state(app::QuilApplication& app, npcs::NPCMapDrawer* map) {
        Director& d = app.director;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        Button* tab = map != nullptr && map->panel != nullptr ? map->panel->tab() : nullptr;
        ButtonManager* buttons = tab != nullptr ? tab->FindSceneComponent<ButtonManager>() : nullptr;
        house::HouseDrawerUI* ui = map != nullptr && map->panel != nullptr ? map->panel->coordinator() : nullptr;
        std::string out = "frame " + std::to_string(app.frames_presented);
        out += tab == nullptr ? " no tab" : " tab state " + std::to_string(tab->state) + (tab->interactive() ? " interactive" : " not interactive");
        if (buttons != nullptr) out += std::string(buttons->blocked() ? " blocked" : "");
        if (ui != nullptr && ui->open() != nullptr) out += " a drawer open";
        if (pause::cancel_consumed) out += " cancel consumed";
        if (guide_speaks(d)) out += " guide speaks";
        if (d.GetLiveScene("UnlockMessage") != nullptr) out += " popup";
        if (campaign != nullptr && campaign->progression != nullptr) out += " popups due " + std::to_string(campaign->progression->pending_popups.size());
        out += " heard " + heard() + " timeline" + timeline_;
        return out;
    }

    static house::HouseCat* cat_in_house(house::House* h, int64_t id) {
        ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] != nullptr && all[i]->cat_id == id && all[i]->present) return all[i];
        return nullptr;
    }

    std::string map_shot_, office_shot_;
    std::string timeline_;
    bool was_speaking_ = false, was_cards_ = false, was_popup_ = false;
    // The entry bought in Tracy's shop, its slot and its units before.
    int bought_ = -1, slot_ = 0;
    int32_t units_before_ = 0;
    house::HouseCat* given_ = nullptr;
    int64_t given_id_ = -1;
    int32_t favor_before_ = 0;
    bool kept_ = false;
    int64_t day_before_ = 0;
};

class NpcsProgram : public ProgramRun {};

TEST_F(NpcsProgram, TheNextDayTheMapOpensAndTracysOfficeSaysHerFirstLine) {
    const std::string map_shot = root + "/npc_map.png", office_shot = root + "/tracy_office.png";
    std::map<std::string, std::string> found = program_test::play_windowed<program_test::HearingProbe<NpcsProbe>>(xdg, user, root + "/npcs.txt", 12000, map_shot, office_shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : NpcsProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // Every sound the office, its map and the speaker's voice ask for is the demo's.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["line"], "Hello, neighbour! I'm Tracy. I heard your cats came home in one piece.");
    EXPECT_EQ(found["thanks"], "Lovely choice! I'll have it sent over to the house.");
    for (const std::string& shot : {map_shot, office_shot}) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << "no picture " << shot;
        EXPECT_EQ(w, 1280);
        stbi_image_free(pixels);
    }
    for (const auto& [shot, keep] : {std::pair{map_shot, "QUILL_NPC_MAP_SHOT"}, std::pair{office_shot, "QUILL_NPC_OFFICE_SHOT"}})
        if (const char* path = std::getenv(keep); path != nullptr && std::filesystem::exists(shot))
            std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic::npcs_program
