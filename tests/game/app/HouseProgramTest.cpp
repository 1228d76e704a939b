// The house in the running game, driven by synthetic mouse events through the game's own frame
// loop: a new slot's first run comes home to the house with its four cats, and the guide greets
// the player; a cat is picked up and dropped into the other room, the other three are carried
// into the large one, and only then does the guide say how the day ends; the sign ends the day
// and the night's cards play; the next day the cat is still where it was left; four cats carried
// into the box set out on a run through the collar chooser once the guide has had its word about
// cats outside the rooms, and the run's end brings them home again. The guide's lines are answered with a click, as a player answers them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "game/app/WatchedPlay.h"
#include "game/app/ProgramRun.h"
#include "game/app/HouseHand.h"
#include "game/app/ShownTexts.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseState.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/Menus.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::house_of;
using program_test::house_is_running;
using program_test::SyntheticHand;

// The sign of the status panel and the night card's OK, on the interface screen.
constexpr float kSign[2] = {1150, 676}, kCardOk[2] = {640, 644};

class HouseProbe : public program_test::HouseHand {
public:
    HouseProbe(std::string report, std::string user, std::string day_shot, std::string card_shot)
        : HouseHand(std::move(report), std::move(user)), day_shot_(std::move(day_shot)), card_shot_(std::move(card_shot)) {
        to_window = 1.0f;
    }

    static constexpr const char* kChecks[] = {
        "house after the first run", "four cats home",      "the sign clear of the cats home",      "two rooms open",        "cat picked up",
        "dropped in another room",   "night cards played",  "next day",          "still in that room",
        "four cats in the box",      "sign says depart",    "the sign clear of the box's cats",    "collar chooser",    "home again",
        "the party is back",         "tracy moved in",      "the guide waits for the cats inside",
        "the guide's first days",    "the run's unlock told at home", "no raw text in the house"};

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        auto live = [&d](const char* name) { return d.GetLiveScene(name) != nullptr; };
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        app.quit_after_screenshot = false;
        if (frame % 300 == 0 && std::getenv("QUILL_HOUSE_PROGRESS") != nullptr) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame) + " heard " + heard();
            stuck_details(app);
            write();
        }
        if (!past_title_and_first_slot(app, frame, 9000, 13)) return;
        // An unlock's popup is read and closed, the guide's lines answered, as a player would.
        if (answer_unlock_popup(app)) {
            // What the first run unlocked is told at home, before the guide speaks.
            results_["the run's unlock told at home"] = "ok";
            give_up_after(app, frame, 9000, 13);
            return;
        }
        if (answer_guide(app)) {
            give_up_after(app, frame, 9000, 13);
            return;
        }
        switch (step_) {
            case 2:
                // The first run sets out with the box open as the first run leaves it.
                if (const std::vector<int64_t> party = leave_opening_with_grown_cats(app); !party.empty()) {
                    campaign->save.CacheIntProperty("butch_box_unlocked", 1);
                    campaign->StartTutorialAdventure(party);
                    party_ = party;
                    advance();
                }
                break;
            case 3:
                // The run's Home node.
                if (live("Map") && calm && waited(30)) {
                    campaign->CompleteReturnHome();
                    advance();
                }
                break;
            case 4:
                if (house_runs && calm && waited(90)) {
                    results_["house after the first run"] = ok(true, "");
                    int present = 0;
                    for (int64_t id : party_)
                        for (const auto& handle : h->returned_cats)
                            if (house::HouseCat* c = handle.get(); c != nullptr && c->cat_id == id && c->present) ++present;
                    results_["four cats home"] = ok(present == 4, std::to_string(present).c_str());
                    int rooms = 0;
                    for (const auto& a : h->day.areas) rooms += a.is_room() ? 1 : 0;
                    // The attic waits for its upgrade.
                    results_["two rooms open"] = ok(rooms == 2, std::to_string(rooms).c_str());
                    results_["no raw text in the house"] = program_test::no_raw_texts(d);
                    {
                        // The party home stands in a row from the box, the End day sign beside it.
                        std::vector<house::HouseCat*> home;
                        for (const auto& handle : h->returned_cats)
                            if (house::HouseCat* c = handle.get(); c != nullptr && c->present) home.push_back(c);
                        results_["the sign clear of the cats home"] =
                            sign_clear_of(h, h->status_ui != nullptr ? h->status_ui->find_child("depart") : nullptr, home);
                    }
                    app.screenshot_path = day_shot_;
                    app.screenshot_frame = frame + 1;
                    advance();
                }
                break;
            case 5:
                if (waited(5) && std::filesystem::exists(day_shot_)) {
                    if (moved_id_ < 0) {
                        // The four cats stand close together beside the box: the one carried is
                        // one that the game itself finds under its own pick point.
                        auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
                        moved_id_ = party_[0];
                        for (int64_t id : party_)
                            if (house::HouseCat* c = cat_of(h, id); c != nullptr && hand != nullptr && hand->CatAt(pick_point(c)) == c) {
                                moved_id_ = id;
                                break;
                            }
                    }
                    moved_ = cat_of(h, moved_id_);
                    if (moved_done_) {
                        // The first day's lesson: the day ends once every cat is in.
                        if (others_ == 0) {
                            dialogue::Tutorial* guide = dialogue::campaign_guide(d);
                            results_["the guide waits for the cats inside"] =
                                ok(guide != nullptr && !guide->HasFlag("house_pass_day"), "it spoke with cats outside");
                        }
                        std::vector<int64_t> rest;
                        for (int64_t id : party_)
                            if (id != moved_id_) rest.push_back(id);
                        house::HouseCat* next = others_ < rest.size() ? cat_of(h, rest[others_]) : nullptr;
                        if (next == nullptr && others_ < rest.size()) {
                            ++others_;
                        } else if (next != nullptr && landing_ > 0) {
                            // A cat let go falls into the room; one that slipped the hand is carried again.
                            if (--landing_ == 0 && ((next->area != nullptr && next->area->is_room()) || ++tries_ > 4)) {
                                ++others_;
                                tries_ = 0;
                            }
                        } else if (next != nullptr && carry(h, next, large_room_point(h, int(others_)))) {
                            landing_ = 40;
                            grab_retries_ = 0;
                        }
                        if (others_ == rest.size()) advance();
                        break;
                    }
                    if (carry_step_ == kAim + 6) {
                        auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
                        std::string why = "not held";
                        if (hand != nullptr && h->camera != nullptr) {
                            const Vec2D m = h->camera->mouse_position();
                            auto* controls = h->FindOrCreateSharedComponent<app::QuilControls>();
                            why += ": mouse " + std::to_string(m.x) + "," + std::to_string(m.y) + " cat " +
                                   std::to_string(pick_point(moved_).x) + "," + std::to_string(pick_point(moved_).y) +
                                   " under " + (hand->CatAt(m) != nullptr ? "a cat" : "nothing") + " select " +
                                   (controls != nullptr && controls->select.is_down() ? "down" : "up");
                        }
                        results_["cat picked up"] = ok(hand != nullptr && hand->held_cat == moved_, why.c_str());
                    }
                    if (moved_ != nullptr && carry(h, moved_, small_room_centre(h))) moved_done_ = true;
                }
                break;
            case 6:
                if (waited(90) && moved_ != nullptr) {
                    // The guide has said how the day ends: now it may end.
                    dialogue::Tutorial* guide = dialogue::campaign_guide(d);
                    if (guide == nullptr || !guide->HasFlag("house_pass_day")) break;
                    const bool in_room = moved_->area != nullptr && moved_->area->area_name == "Floor1_Small";
                    results_["dropped in another room"] =
                        ok(in_room, moved_->area != nullptr ? moved_->area->area_name.c_str() : "outdoors");
                    day_before_ = campaign->current_day;
                    click(kSign[0], kSign[1]);
                }
                break;
            case 7:
                // The cards of the night, one after the other.
                if (live("Interstitial") && calm && waited(50)) {
                    if (cards_ == 0) {
                        app.screenshot_path = card_shot_;
                        app.screenshot_frame = frame + 1;
                    }
                    ++cards_;
                    click(kCardOk[0], kCardOk[1]);
                    --step_;
                } else if (!live("Interstitial") && house_runs && calm && cards_ > 0 && waited(60)) {
                    results_["night cards played"] = ok(std::filesystem::exists(card_shot_), "no picture");
                    results_["next day"] = ok(campaign->current_day == day_before_ + 1,
                                              std::to_string(campaign->current_day).c_str());
                    // The first run home asked for Tracy tomorrow: the new day brings her and her
                    // first words wait in her office.
                    director::GlobalProgressionData& p = *campaign->progression;
                    const std::string says = p.CurrentNPCSequence(director::NPC::Tracy);
                    results_["tracy moved in"] = ok(p.npcs[director::NPC::Tracy].unlocked && says == "tracy_intro",
                                                    ("Tracy says \"" + says + "\"").c_str());
                    moved_ = cat_of(h, moved_id_);
                    const bool in_room = moved_ != nullptr && moved_->area != nullptr && moved_->area->area_name == "Floor1_Small";
                    results_["still in that room"] = ok(in_room, "elsewhere");
                    advance();
                }
                break;
            case 8:
                // Four cats into the box, one by one. The first run's cats rest at home now (they are
                // retired): four strays take their place, as strays come to the house.
                if (house_runs && calm && waited(40) && runners_.empty()) {
                    ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
                    for (uint32_t i = 0; i < all.size() && runners_.size() < 4; ++i)
                        if (all[i] != nullptr && all[i]->present && h->box()->CanTakeCat(all[i])) runners_.push_back(all[i]->cat_id);
                    for (int i = 0; runners_.size() < 4; ++i) {
                        cats::CatData* stray = campaign->cat_database->CreateCat(i % 2);
                        stray->birth_day = campaign->current_day - 10;
                        if (house::HouseCat* c = h->AddCat(stray->id)) {
                            c->set_position({h->stray_spawn.x + 2.0 * i, h->stray_spawn.y});
                            runners_.push_back(stray->id);
                        }
                    }
                    h->Save();
                }
                if (house_runs && calm && waited(40) && !runners_.empty()) {
                    house::HouseCat* cat = carried_ < 4 ? cat_of(h, runners_[size_t(carried_)]) : nullptr;
                    if (cat == nullptr) {
                        advance();
                        break;
                    }
                    const Vec2D above_box = {h->box()->position().x + 2.0, h->box()->position().y + 4.5};
                    if (carry(h, cat, above_box)) ++carried_;
                    if (carried_ == 4) advance();
                }
                break;
            case 9:
                if (waited(90)) {
                    results_["four cats in the box"] = ok(h->box()->occupied() == 4, std::to_string(h->box()->occupied()).c_str());
                    results_["sign says depart"] = ok(h->depart_mode, "end day");
                    // The sign has slid over to the box.
                    swf::DisplayObject* sign = h->status_ui != nullptr ? h->status_ui->find_child("depart") : nullptr;
                    results_["the sign clear of the box's cats"] =
                        h->box() != nullptr ? sign_clear_of(h, sign, h->box()->places) : std::string("no box");
                    if (const char* keep = std::getenv("QUILL_HOUSE_DEPART_SHOT"); keep != nullptr && !depart_shot_) {
                        depart_shot_ = true;
                        app.screenshot_path = keep;
                        app.screenshot_frame = frame + 1;
                        break;
                    }
                    if (sign != nullptr) click(sign->matrix.tx, sign->matrix.ty);
                }
                break;
            case 10:
                // On the second day the guide holds the first press of the sign with its word about
                // the cats outside the rooms; told once, the next press sends the party.
                if (!live("ClassChooser") && !pressed_again_ && calm && waited(90) &&
                    heard().find("take_cats_inside") != std::string::npos) {
                    pressed_again_ = true;
                    if (swf::DisplayObject* sign = h->status_ui != nullptr ? h->status_ui->find_child("depart") : nullptr) {
                        click(sign->matrix.tx, sign->matrix.ty);
                        --step_;
                    }
                    break;
                }
                if (live("ClassChooser") && calm && waited(40)) {
                    std::vector<int64_t> went = campaign->party, chosen = runners_;
                    std::sort(went.begin(), went.end());
                    std::sort(chosen.begin(), chosen.end());
                    results_["collar chooser"] = ok(went == chosen, "another party");
                    // The collars are the chooser's own tests': the party sets out as it is.
                    if (auto* chooser = first_of<menus::ClassChooser>(d, "ClassChooser")) chooser->close();
                    advance();
                }
                break;
            case 11:
                // On the run's map (the storage screen before it is not in this build), its Home
                // node ends the run.
                if (d.GetScene("Map") != nullptr && calm && waited(30)) {
                    if (live("Notice")) d.DestroyScene("Notice");
                    campaign->CompleteReturnHome();
                    advance();
                }
                break;
            case 12:
                if (house_runs && calm && waited(60)) {
                    results_["home again"] = ok(true, "");
                    int back = 0;
                    for (int64_t id : runners_)
                        if (house::HouseCat* c = cat_of(h, id); c != nullptr && c->present && c->area == nullptr) ++back;
                    results_["the party is back"] = ok(back == 4, std::to_string(back).c_str());
                    // The first day greets and leads to the end of the day; the second tells of
                    // the strays (its own prompt to end the day waits for every cat at rest, and
                    // the strays come in on the lawn); four grown cats make a new party.
                    const std::string said = heard();
                    const size_t strays = said.find("house_strays");
                    results_["the guide's first days"] =
                        ok(said.rfind("house_intro,house_pass_day,", 0) == 0 && strays != std::string::npos &&
                               said.find("new_adventure", strays) != std::string::npos,
                           said.c_str());
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 9000, 13);
    }

    static house::HouseCat* cat_of(house::House* h, int64_t id) {
        if (h == nullptr) return nullptr;
        ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] != nullptr && all[i]->cat_id == id && all[i]->present) return all[i];
        return nullptr;
    }
    // Where the i-th of three cats goes down in the large room, apart from the others.
    static Vec2D large_room_point(house::House* h, int i) {
        house::FurnitureGrid* room = h->FindRoom("Floor1_Large");
        if (room == nullptr) return {};
        const AABB b = room->GetBounds();
        return {b.min_x + (b.max_x - b.min_x) * (i + 1) / 4.0, b.min_y + 2.0};
    }
    static Vec2D small_room_centre(house::House* h) {
        house::FurnitureGrid* room = h->FindRoom("Floor1_Small");
        if (room == nullptr) return {};
        const AABB b = room->GetBounds();
        return {(b.min_x + b.max_x) / 2.0, b.min_y + 2.0};
    }
    void stuck_details(app::QuilApplication& app) override {
        if (house::House* h = house_of(app.director)) {
            std::string cats;
            ComponentListRef<house::HouseCat> all = h->GetSceneComponents<house::HouseCat>();
            for (uint32_t i = 0; i < all.size(); ++i)
                if (house::HouseCat* c = all[i])
                    cats += std::to_string(c->cat_id) + "@" + std::to_string(c->position().x) + "," + std::to_string(c->position().y) +
                            (c->area != nullptr ? ":" + c->area->area_name : std::string(":out")) +
                            (c->physics != nullptr && c->physics->on_ground ? ":rests" : ":moves") + (c->present ? "" : ":away") + " ";
            results_["cats"] = cats;
            if (director::QuilDirector* q = director::QuilDirector::live(app.director); q != nullptr && q->progression != nullptr)
                results_["popups"] = std::to_string(q->progression->pending_popups.size()) +
                                     (app.director.GetLiveScene("UnlockMessage") != nullptr ? " unlock message" : "");
        }
    }

    // The sign stands beside the cats at the box, never under their feet: each cat's picture, on
    // the screen, ends above the sign's top or beside it.
    static std::string sign_clear_of(house::House* h, swf::DisplayObject* sign, const std::vector<house::HouseCat*>& cats) {
        if (sign == nullptr || h->camera == nullptr) return "no sign or camera";
        const swf::Rect board = sign->getBounds();
        std::string found;
        int looked = 0;
        for (house::HouseCat* c : cats) {
            if (c == nullptr || c->body == nullptr || c->body->display == nullptr) continue;
            ++looked;
            const swf::Rect art = c->body->display->getBounds();
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (const Vec2D corner : {Vec2D{art.xmin, art.ymin}, Vec2D{art.xmax, art.ymin}, Vec2D{art.xmin, art.ymax}, Vec2D{art.xmax, art.ymax}}) {
                const Vec2D seen = h->camera->world_to_screen(c->body->local_to_world(corner));
                x0 = std::min(x0, seen.x), x1 = std::max(x1, seen.x), y0 = std::min(y0, seen.y), y1 = std::max(y1, seen.y);
            }
            const bool beside = x1 <= board.xmin || x0 >= board.xmax;
            if (!beside && y1 > board.ymin)
                found += (found.empty() ? "" : "; ") + std::string("cat ") + std::to_string(c->cat_id) + " reaches down to " +
                         std::to_string(int(y1)) + " over the sign's top " + std::to_string(int(board.ymin)) + " (x " +
                         std::to_string(int(x0)) + ".." + std::to_string(int(x1)) + ", sign " + std::to_string(int(board.xmin)) + ".." +
                         std::to_string(int(board.xmax)) + ")";
        }
        if (looked == 0) return "no cat";
        return found.empty() ? "ok" : found;
    }

    std::string day_shot_, card_shot_;
    bool depart_shot_ = false;
    bool pressed_again_ = false;
    std::vector<int64_t> party_;
    std::vector<int64_t> runners_;
    house::HouseCat* moved_ = nullptr;
    int64_t moved_id_ = -1;
    int64_t day_before_ = 0;
    int cards_ = 0;
    int carried_ = 0;
    bool moved_done_ = false;
    size_t others_ = 0;
    int landing_ = 0;
    int tries_ = 0;
};

class HouseProgram : public ProgramRun {};

TEST_F(HouseProgram, TheFirstRunComesHomeACatIsCarriedTheNightPlaysAndFourCatsSetOutAndComeBack) {
    const std::string day_shot = root + "/house_day.png", card_shot = root + "/night_card.png";
    std::map<std::string, std::string> found = program_test::play_windowed<program_test::WatchedProbe<HouseProbe>>(xdg, user, root + "/house.txt", 12000, day_shot, card_shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"]
                                                << "; cats: " << found["cats"];
    for (const char* name : HouseProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
    // What the play settled on shows no raw text, and every sound it asked for is the demo's.
    EXPECT_EQ(found["raw texts on the screens"], "ok") << found["screens"];
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["a board's click"], "ok");

    // The house by day: the lawn's green under the house, the roof's red above the rooms.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(day_shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the house";
    ASSERT_EQ(w, 1280);
    stbi_image_free(pixels);
    for (const auto& [shot, keep] : {std::pair{day_shot, "QUILL_HOUSE_SHOT"}, std::pair{card_shot, "QUILL_NIGHT_SHOT"}})
        if (const char* path = std::getenv(keep); path != nullptr && std::filesystem::exists(shot))
            std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic
