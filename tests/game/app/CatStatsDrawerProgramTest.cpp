// The cat drawer in the running game, driven by synthetic mouse events through the game's own
// frame loop: the first run comes home with four cats; the cats' tab opens the drawer; a click on
// a cat shows it there, its name and stats in the info panel and its portrait drawn; the tag
// button waits for its unlock and appears the frame after it; the selector gives the cat a tag
// icon; the next-cat button steps to the next cat of the list, and the NPC that would take that cat
// is named; and closing the drawer saves the
// slot with the tag in it; the family tree opens over the house once its unlock is set; the
// shop shortcuts show the shops the player knows; the developer's key dwarfs the shown cat once. Then the build drawer muffles the music and moves the house over, and
// the room the camera goes to sets the environment's reverb by how full it is.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/app/PassiveCards.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WatchedPlay.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/FamilyTree.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"

namespace brennic::cat_stats_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// On the interface screen: the cats' tab closed and open, and, with the drawer open, the tag
// button, the selector's second icon ("star2") and the next-cat button.
constexpr float kTabClosed[2] = {24, 290}, kTabOpen[2] = {324, 290};
constexpr float kBuildTab[2] = {24, 200}, kBuildTabOpen[2] = {324, 200};
// The developer's key that gives the shown cat a dwarfism.
constexpr int32_t kMinusKey = 45;
constexpr float kFamilyTree[2] = {185, 600}, kTagButton[2] = {255, 600}, kStarIcon[2] = {100, 345}, kNextCat[2] = {240, 650};

using program_test::house_of;
using program_test::house_is_running;

std::u16string text_of(house::CatStatsDrawer* drawer, const char* child) {
    Renderer* r = drawer != nullptr && drawer->stats_buttons != nullptr ? drawer->stats_buttons->live_renderer() : nullptr;
    auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child(child)) : nullptr;
    return box != nullptr ? box->text : u"(none)";
}

int button_state(house::CatStatsDrawer* drawer, const char* name) {
    Button* b = drawer != nullptr && drawer->stats_buttons != nullptr ? drawer->stats_buttons->get_button(name, false) : nullptr;
    return b != nullptr ? b->state : -1;
}

swf::MovieClip* npcs_clip(house::CatStatsDrawer* drawer) {
    return drawer != nullptr && drawer->stats != nullptr ? dynamic_cast<swf::MovieClip*>(drawer->stats->find_child("npcs")) : nullptr;
}
bool npcs_shown(house::CatStatsDrawer* drawer) {
    swf::MovieClip* npcs = npcs_clip(drawer);
    return npcs != nullptr && (npcs->display_flags & swf::kVisible) != 0;
}
// The label the j-th NPC chip stands on; empty when there is no such chip.
std::string npc_face(house::CatStatsDrawer* drawer, size_t j) {
    swf::MovieClip* npcs = npcs_clip(drawer);
    auto* face = npcs != nullptr ? dynamic_cast<swf::MovieClip*>(npcs->getChildByName("npc" + std::to_string(j))) : nullptr;
    return face != nullptr ? face->currentLabel() : std::string();
}

int dwarfisms(house::HouseCat* cat) {
    const cats::CatData* record = cat != nullptr ? cat->cat() : nullptr;
    int n = 0;
    if (record != nullptr)
        for (const cats::CatPassiveSlot& slot : record->abilities.passive_slots) n += slot.name == "Dwarfism" || slot.name == "PrimordialDwarf";
    return n;
}

int shortcut_state(house::HouseDrawerUI* ui, const char* name) {
    Button* b = ui != nullptr && ui->shortcuts != nullptr ? ui->shortcuts->get_button(name, false) : nullptr;
    return b != nullptr ? b->state : -1;
}

bool shortcut_shown(house::HouseDrawerUI* ui, const char* child) {
    Renderer* r = ui != nullptr && ui->shortcuts != nullptr ? ui->shortcuts->live_renderer() : nullptr;
    swf::DisplayObject* o = r != nullptr ? r->find_child(child) : nullptr;
    return o != nullptr && (o->display_flags & swf::kVisible) != 0;
}

class CatStatsProbe : public SyntheticHand {
public:
    CatStatsProbe(std::string report, std::string user, std::string shot) : SyntheticHand(std::move(report), std::move(user)), shot_(std::move(shot)) {
        to_window = 1.0f;
    }

    static constexpr const char* kChecks[] = {"house after the first run", "drawer open",        "shows the clicked cat",
                                              "its name",                  "its strength",       "its portrait",
                                              "its attack card explains itself", "tooltips wait after the selector",
                                              "tooltips back once the pointer moved",
                                              "tag button locked",         "tag button unlocked", "selector open",
                                              "tag given",                 "selector closed",     "no npc wants the first cat", "next cat", "jack wants the next cat",
                                              "its passive cards",         "the next cat's passive cards",
                                              "its ability cards",         "the next cat's ability cards",
                                              "family tree locked",        "family tree unlocked", "family tree shown",
                                              "tree of the shown cat",     "house back after the tree", "dwarfism given", "only one dwarfism", "no shop known",
                                              "jack's shortcut",           "no sale on a friday",
                                              "drawer closed",             "saved with its tag",  "music clear under it",
                                              "build drawer muffles music", "camera moved over",  "music clear again",
                                              "room's reverb",             "house's reverb again"};

protected:
    static Vec2D on_screen(house::House* h, Vec2D world) {
        return h != nullptr && h->camera != nullptr ? h->camera->world_to_screen(world) : Vec2D{};
    }
    static Vec2D pick_point(house::HouseCat* c) { return {c->position().x + 0.15 * c->facing, c->position().y + 1.0}; }

    // The pointer onto the cat, corrected by where the game reads it until the game finds the cat
    // under it; then a click (which moves the script on). One call a frame; true once clicked.
    bool click_cat(house::House* h, house::HouseCat* cat) {
        auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
        const int t = aim_step_++;
        const Vec2D wanted = on_screen(h, pick_point(cat));
        if (t == 0) aim_ = wanted;
        if (t > 0 && t % 2 == 0 && h->camera != nullptr) {
            const Vec2D seen_world = h->camera->mouse_position();
            if (t >= 4 && hand != nullptr && hand->CatAt(seen_world) == cat) {
                const Vec2D at = on_screen(h, seen_world);
                click(float(at.x), float(at.y));
                aim_step_ = 0;
                return true;
            }
            const Vec2D seen = on_screen(h, seen_world);
            aim_ = {aim_.x + (wanted.x - seen.x), aim_.y + (wanted.y - seen.y)};
        }
        if (t % 2 == 0) move_pointer(float(aim_.x), float(aim_.y));
        return false;
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        auto* drawer = h != nullptr ? h->FindSceneComponent<house::CatStatsDrawer>() : nullptr;
        auto* ui = h != nullptr ? h->FindSceneComponent<house::HouseDrawerUI>() : nullptr;
        app.quit_after_screenshot = false;
        auto* music = h != nullptr ? h->FindSceneComponent<music::QuilsicController>() : nullptr;
        auto* mixer = h != nullptr ? h->FindSceneComponent<AudioCore>() : nullptr;
        if (!past_title_and_first_slot(app, frame, 8000, 22)) return;
        // What the first run unlocked is told at home: the popup is read and closed as a player would.
        if (answer_unlock_popup(app) || answer_guide(app)) {
            give_up_after(app, frame, 8000, 22);
            return;
        }
        switch (step_) {
            case 2:
            case 3:
                // A player who skipped the tutorial: the house's guide would close the drawers
                // while it speaks (the house program's test follows its lessons).
                come_home_from_a_first_run(app, [](director::QuilDirector& c) { c.save.CacheIntProperty("tutorial_skipped", 1); });
                break;
            case 4:
                if (house_runs && calm && waited(90) && drawer != nullptr && !h->returned_cats.empty()) {
                    if (jack_in_at_ < 0) {
                        results_["house after the first run"] = ok(true, "");
                        results_["no shop known"] = ok(shortcut_state(ui, "jackshop") == kButtonDisabled && shortcut_state(ui, "tracyshop") == kButtonDisabled,
                                                       "a shortcut shows");
                        // Jack moves in, the player has been in his shop, and it has restocked.
                        campaign->progression->npcs[director::NPC::Jack].unlocked = true;
                        campaign->progression->jack_shop_visited = true;
                        campaign->progression->jack_shop_restocked = true;
                        jack_in_at_ = frame;
                    } else if (frame - jack_in_at_ > 60 && !guide_speaks(d)) {
                        // The guide tells of Jack first, and its telling closes an open drawer.
                        click(kTabClosed[0], kTabClosed[1]);
                    }
                }
                break;
            case 5:
                if (waited(40)) {
                    results_["drawer open"] = ok(ui != nullptr && ui->open() == drawer->panel, "closed");
                    results_["jack's shortcut"] = ok(shortcut_state(ui, "jackshop") != kButtonDisabled && shortcut_state(ui, "tracyshop") == kButtonDisabled &&
                                                         shortcut_shown(ui, "jackshop.refresh"),
                                                     "not as his shop stands");
                    results_["no sale on a friday"] = ok(campaign->GetCalendarDate(0).weekday != 6 && !shortcut_shown(ui, "tracysale"), "a sale");
                    // The cats' drawer leaves the music as it is.
                    results_["music clear under it"] = ok(music != nullptr && music->filter_mix_target == 0.0f, "muffled");
                    cat_ = h->returned_cats.back().get();
                    // Passives and a disorder it learnt on its run, and spells, one of each raised
                    // a level and some slots left empty, for the drawer's cards to show.
                    if (cats::CatData* record = cat_->cat()) {
                        record->abilities.passive_slots = {{{"Sturdy", 2}, {"None", 1}, {"Superstitious", 1}, {"None", 1}}};
                        record->abilities.spells = {{"Fireball2", "None", "Mend", "None"}};
                    }
                    advance();
                }
                break;
            case 6:
                // The click moves the script on.
                if (cat_ != nullptr) click_cat(h, cat_);
                break;
            case 7:
                if (waited(40)) {
                    const cats::CatData* record = cat_->cat();
                    results_["shows the clicked cat"] = ok(drawer->shown() == cat_, "another cat");
                    const std::u16string name = text_of(drawer, "catname");
                    results_["its name"] = ok(record != nullptr && name.find(record->name) != std::u16string::npos, wide_to_utf8(name).c_str());
                    const std::u16string strength = text_of(drawer, "strength");
                    results_["its strength"] = ok(record != nullptr && strength.find(utf8_to_wide(std::to_string(record->GetStats().str))) != std::u16string::npos,
                                                  wide_to_utf8(strength).c_str());
                    results_["its portrait"] = ok(drawer->portrait != nullptr && drawer->portrait->cat == record, "no portrait of it");
                    results_["tag button locked"] = ok(button_state(drawer, "nametag_button") == kButtonDisabled, std::to_string(button_state(drawer, "nametag_button")).c_str());
                    results_["its passive cards"] = program_test::passive_cards(drawer->stats_buttons, record);
                    results_["its ability cards"] = program_test::ability_cards(drawer->stats_buttons, record);
                    campaign->save.CacheIntProperty("catinfo_unlock_tags", 1);
                    app.screenshot_path = shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 8:
                // The pointer rests on the cat's attack card, which explains itself.
                if (!pointed_at_card_) {
                    Button* attack = program_test::card_of(drawer->stats_buttons, "attack").first;
                    if (!waited(5) || !std::filesystem::exists(shot_) || attack == nullptr) break;
                    const Vec2D at = camera_world_to_screen(attack->live_camera(), attack->center_position());
                    move_pointer(float(at.x), float(at.y));
                    pointed_at_card_ = true;
                    since_pointing_ = frame;
                    break;
                }
                if (frame - since_pointing_ >= 40) {
                    battleui::ToolTip* tip = battleui::ToolTip::of(d);
                    results_["its attack card explains itself"] =
                        ok(tip != nullptr && tip->IsMainBoxVisible() && tip->main_key.rfind("spell", 0) == 0,
                           tip != nullptr ? ("the box shown: \"" + tip->main_key + "\"").c_str() : "no tooltip");
                    results_["tag button unlocked"] = ok(button_state(drawer, "nametag_button") != kButtonDisabled, "still hidden");
                    click(kTagButton[0], kTagButton[1]);
                }
                break;
            case 9:
                if (waited(30)) {
                    results_["selector open"] = ok(drawer->icon_selector_open, "closed");
                    click(kStarIcon[0], kStarIcon[1]);
                }
                break;
            case 10:
                if (waited(30)) {
                    const cats::CatData* record = cat_->cat();
                    results_["tag given"] = ok(record != nullptr && record->name_icon == "star2", record != nullptr ? record->name_icon.c_str() : "no cat");
                    results_["selector closed"] = ok(!drawer->icon_selector_open, "open");
                    // Closed, the selector leaves the pointer resting over the drawer: nothing
                    // explains itself there until the pointer moves.
                    const battleui::ToolTip* tip = battleui::ToolTip::of(d);
                    results_["tooltips wait after the selector"] = ok(tip != nullptr && tip->holding, "not held");
                    expected_next_ = drawer->GetNeighbourCat(1);
                    results_["no npc wants the first cat"] = ok(!npcs_shown(drawer), "npcs shown");
                    // Jack opens for cats as the next cat comes home injured: the drawer names him.
                    campaign->progression->npcs[director::NPC::Jack].accepting_cats = true;
                    // The next cat's passives and spells fill the slots the first cat's leave
                    // empty, and empty one it filled: the cards are dressed again for it.
                    if (cats::CatData* next = expected_next_ != nullptr ? expected_next_->cat() : nullptr) {
                        next->injury_counts[2] = 1;
                        next->abilities.passive_slots = {{{"Lucky", 1}, {"Nimble", 2}, {"None", 1}, {"Frail", 1}}};
                        next->abilities.spells = {{"Frost", "Zap", "None", "Groom"}};
                    }
                    click(kNextCat[0], kNextCat[1]);
                }
                break;
            case 11:
                if (waited(30)) {
                    results_["next cat"] = ok(expected_next_ != nullptr && expected_next_ != cat_ && drawer->shown() == expected_next_, "not the next one");
                    const battleui::ToolTip* tip = battleui::ToolTip::of(d);
                    results_["tooltips back once the pointer moved"] = ok(tip != nullptr && !tip->holding, "still held");
                    results_["jack wants the next cat"] = ok(npcs_shown(drawer) && npc_face(drawer, 0) == "jack" && npc_face(drawer, 1).empty(),
                                                             npc_face(drawer, 0).c_str());
                    results_["the next cat's passive cards"] =
                        program_test::passive_cards(drawer->stats_buttons, expected_next_ != nullptr ? expected_next_->cat() : nullptr);
                    results_["the next cat's ability cards"] =
                        program_test::ability_cards(drawer->stats_buttons, expected_next_ != nullptr ? expected_next_->cat() : nullptr);
                    results_["family tree locked"] = ok(button_state(drawer, "familytree") == kButtonDisabled, "shown");
                    campaign->save.CacheIntProperty("catinfo_unlock_inbreeding", 1);
                    advance();
                }
                break;
            case 12:
                if (waited(5)) {
                    results_["family tree unlocked"] = ok(button_state(drawer, "familytree") != kButtonDisabled, "still hidden");
                    click(kFamilyTree[0], kFamilyTree[1]);
                }
                break;
            case 13:
                if (live("FamilyTree") && calm && waited(30)) {
                    results_["family tree shown"] = ok(h->owning_scene()->inactive, "the house still runs");
                    auto* tree = static_cast<cats::FamilyTree*>(d.GetLiveScene("FamilyTree")->first_of_type(cats::FamilyTree::kTypeId));
                    results_["tree of the shown cat"] = ok(tree != nullptr && std::find(tree->tree.cat_ids.begin(), tree->tree.cat_ids.end(), expected_next_->cat_id) != tree->tree.cat_ids.end(), "another cat");
                    advance();
                } else if (waited(600)) {
                    results_["family tree shown"] = "no tree";
                    advance();
                }
                break;
            case 14:
                // Left as its exit button leaves it; the tree lets the press go while a transition
                // still winds down, so it is pressed again now and then.
                if (live("FamilyTree") && frame % 90 == 0)
                    if (auto* tree = static_cast<cats::FamilyTree*>(d.GetLiveScene("FamilyTree")->first_of_type(cats::FamilyTree::kTypeId))) tree->Exit();
                if (!live("FamilyTree") && calm && waited(30)) {
                    results_["house back after the tree"] = ok(!h->owning_scene()->inactive, "still inactive");
                    key(kMinusKey);
                }
                break;
            case 15:
                if (waited(20)) {
                    results_["dwarfism given"] = ok(dwarfisms(expected_next_) == 1, std::to_string(dwarfisms(expected_next_)).c_str());
                    key(kMinusKey);
                }
                break;
            case 16:
                if (waited(20)) {
                    results_["only one dwarfism"] = ok(dwarfisms(expected_next_) == 1, std::to_string(dwarfisms(expected_next_)).c_str());
                    click(kTabOpen[0], kTabOpen[1]);
                }
                break;
            case 17:
                if (waited(40)) {
                    results_["drawer closed"] = ok(ui != nullptr && ui->open() == nullptr, "open");
                    cats::CatData stored;
                    const bool read = cats::load_cat_from_save(campaign->save, cat_->cat_id, stored, nullptr);
                    results_["saved with its tag"] = ok(read && stored.name_icon == "star2", read ? stored.name_icon.c_str() : "not in the save");
                    camera_x_ = h->camera->transform->position.x;
                    // A house that has had a day with a piece in store may be furnished.
                    campaign->progression->furniture_unlocked = true;
                    click(kBuildTab[0], kBuildTab[1]);
                }
                break;
            case 18:
                if (waited(60) && music != nullptr) {
                    results_["build drawer muffles music"] =
                        ok(ui != nullptr && ui->open() != nullptr && ui->open() != drawer->panel && music->filter_mix_target == 1.0f &&
                               music->filter_type == 1 && music->filter_frequency == 1500.0f && music->filter_one_over_q == 0.5f,
                           std::to_string(music->filter_mix_target).c_str());
                    // The drawer covers the left of the screen: the house moves over to the right,
                    // so the camera's centre goes left.
                    const double moved = camera_x_ - h->camera->transform->position.x;
                    results_["camera moved over"] = ok(moved > 2.0, std::to_string(moved).c_str());
                    click(kBuildTabOpen[0], kBuildTabOpen[1]);
                }
                break;
            case 19:
                if (waited(40) && music != nullptr) {
                    results_["music clear again"] = ok(ui != nullptr && ui->open() == nullptr && music->filter_mix_target == 0.0f,
                                                       std::to_string(music->filter_mix_target).c_str());
                    // The camera goes to the large room.
                    room_ = h->FindRoom("Floor1_Large");
                    h->focused_area = room_;
                    advance();
                }
                break;
            case 20:
                if (waited(40) && mixer != nullptr && room_ != nullptr) {
                    const ReverbSettings want = ReverbSettings::lerp(ReverbSettings::read(room_->reverb_empty),
                                                                     ReverbSettings::read(room_->reverb_full), room_->cells.Fullness());
                    const ReverbSettings& heard = mixer->environment_reverb;
                    results_["room's reverb"] = ok(room_->reverb_full.exists() && std::abs(heard.wet - want.wet) < 1e-9 &&
                                                       std::abs(heard.i3dl2.DecayTime - want.i3dl2.DecayTime) < 1e-4 &&
                                                       std::abs(heard.volume_adjustment - want.volume_adjustment) < 1e-9,
                                                   (std::to_string(heard.i3dl2.DecayTime) + " for " + std::to_string(want.i3dl2.DecayTime)).c_str());
                    h->focused_area = nullptr;
                    advance();
                }
                break;
            case 21:
                if (waited(40) && mixer != nullptr) {
                    const ReverbSettings want = ReverbSettings::read(campaign->reverb_presets.child("house"));
                    results_["house's reverb again"] = ok(std::abs(mixer->environment_reverb.i3dl2.DecayTime - want.i3dl2.DecayTime) < 1e-4 &&
                                                              std::abs(mixer->environment_reverb.wet - want.wet) < 1e-9,
                                                          std::to_string(mixer->environment_reverb.i3dl2.DecayTime).c_str());
                    advance();
                }
                break;
            case 22:
                if (waited(20)) {
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 8000, 22);
    }

    std::string shot_;
    bool pointed_at_card_ = false;
    int64_t since_pointing_ = 0;
    house::HouseCat* cat_ = nullptr;
    house::HouseCat* expected_next_ = nullptr;
    house::FurnitureGrid* room_ = nullptr;
    double camera_x_ = 0.0;
    int aim_step_ = 0;
    Vec2D aim_;
    int64_t jack_in_at_ = -1;
};

class CatStatsDrawerProgram : public ProgramRun {};

TEST_F(CatStatsDrawerProgram, ACatClickedAtHomeIsShownTaggedSteppedPastAndSavedThenTheBuildDrawerMufflesTheMusicAndTheRoomSetsTheReverb) {
    const std::string shot = root + "/cat_stats_drawer.png";
    std::map<std::string, std::string> found = program_test::play_windowed<program_test::HearingProbe<CatStatsProbe>>(xdg, user, root + "/cat_stats.txt", 9000, shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : CatStatsProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // Every sound the drawer and its cards ask for is the demo's.
    EXPECT_EQ(found["sounds the sets lack"], "ok");

    // The drawer's violet board at the left of the screen, the shown cat's portrait board in it.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the cat drawer";
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> board = program_test::colour_around(pixels, w, h, 150, 520);
    EXPECT_GT(board[2], board[1] + 10) << "the drawer's board is violet";
    // The clicked cat's first passive is drawn on its card over the drawer's buttons, and its
    // first spell on its card under the stats, each as a picture: colours far from the card's
    // plain face below it.
    struct Card {
        const char* what;
        int x, y;  // the card's middle on the screen
    };
    for (const Card& card : {Card{"the first passive's card", 82, 548}, Card{"the first spell's card", 117, 408}}) {
        const std::array<int, 3> face = program_test::colour_around(pixels, w, h, card.x, card.y + 14);
        int farthest = 0;
        for (int y = card.y - 6; y <= card.y + 4; y += 2)
            for (int x = card.x - 8; x <= card.x + 8; x += 2) {
                const std::array<int, 3> c = program_test::colour_around(pixels, w, h, x, y);
                farthest = std::max(farthest, std::abs(c[0] - face[0]) + std::abs(c[1] - face[1]) + std::abs(c[2] - face[2]));
            }
        EXPECT_GT(farthest, 150) << card.what << " shows its picture";
    }
    // Between the portrait board's pale lower edge (near 216) and the cat's name under it (its
    // tallest letters from 224) runs a dark band: the name neither crosses the board nor touches it.
    const int lit = program_test::count_in_box(pixels, w, 24, 219, 150, 222,
                                               [](const unsigned char* p) { return program_test::brightness(p) > 500; });
    EXPECT_EQ(lit, 0) << "the name runs into the portrait's board";
    stbi_image_free(pixels);
    if (const char* path = std::getenv("QUILL_CAT_STATS_SHOT"); path != nullptr && std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic::cat_stats_program
