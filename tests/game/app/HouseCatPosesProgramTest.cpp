// The house cats' poses in the running game: what a cat does sets what its animator plays, and the
// pictures of the window show it. A cat carried by the mouse hangs limp ("ragdoll"); dropped into
// a room it stands; each rest its behaviour takes lays it down in that rest's pose, and a walk
// plays the walk. Read back from the window, a standing cat's head stands where a sleeping cat
// shows only the room behind it, and the sleeping cat lies where the standing one has its feet.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/app/HouseHand.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPicture.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"

namespace brennic::house_cat_poses_program {
namespace {

using program_test::box_of;
using program_test::house_of;
using program_test::Picture;
using program_test::ProgramRun;

// The label the cat's figure shows now.
std::string shown(const house::HouseCat* c) {
    const swf::MovieClip* clip = c != nullptr && c->animator != nullptr ? c->animator->get_target() : nullptr;
    return clip != nullptr ? clip->currentLabel() : std::string("none");
}
// A pose as this cat plays it: a retired cat stands proud, an old one stoops.
std::string as_played(const house::HouseCat* c, const std::string& pose) {
    if (c == nullptr || c->animator == nullptr) return pose;
    const auto alias = c->animator->aliases.find(pose);
    return alias != c->animator->aliases.end() ? alias->second : pose;
}

struct Rest {
    const char* check;
    int32_t state;
    const char* pose;
};
// Each rest the behaviour can take, and the pose it is drawn in.
constexpr Rest kRests[] = {
    {"sits", house::kCatSit, "sittingIdle"},
    {"lies", house::kCatLie, "layingIdle"},
    {"sleeps", house::kCatSleep, "sleepingIdle"},
};

class PoseProbe : public program_test::HousePictureHand {
public:
    using HousePictureHand::HousePictureHand;

    static constexpr const char* kChecks[] = {"carried limp", "in the room", "stands", "sits", "lies", "sleeps", "walks"};

private:
    // The cat rests as the behaviour left it, for as long as the test needs.
    void hold_state(int32_t state) {
        cat_->state = state;
        cat_->previous_state = state;
        cat_->timer = 1.0e6;
        cat_->fresh = false;
    }

    // Where the house camera stands and how far it is zoomed out, as "x y scale".
    static std::string view_of(house::House* h) {
        if (h == nullptr || h->camera == nullptr || h->camera->transform == nullptr) return "none";
        const Transform& t = *h->camera->transform;
        std::ostringstream out;
        out << t.position.x << " " << t.position.y << " " << t.scale.x;
        return out.str();
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        house::House* h = house_of(d);
        const bool house_runs = h != nullptr && h->loaded && !h->owning_scene()->inactive && d.GetLiveScene("Interstitial") == nullptr;
        auto* host = h != nullptr ? h->FindSceneComponent<house::HouseTest>() : nullptr;
        app.quit_after_screenshot = false;
        if (frame % 300 == 0) {
            results_["progress"] = "step " + std::to_string(step_) + " frame " + std::to_string(frame) + " shows " + shown(cat_);
            write();
        }
        if (!past_title_slot_and_popups(app, frame, 7000, 16)) return;
        switch (step_) {
            case 2:
            case 3:
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4:
                if (house_runs && calm && waited(90) && host != nullptr && !h->returned_cats.empty()) {
                    cat_ = h->returned_cats.back().get();
                    room_ = h->FindRoom("Floor1_Small");
                    if (cat_ != nullptr && room_ != nullptr) advance();
                }
                break;
            case 5: {
                // Into the small room, where no other cat comes near it.
                auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
                if (hand != nullptr && hand->held_cat == cat_) {
                    held_frames_ += 1;
                    limp_frames_ += shown(cat_) == "ragdoll" ? 1 : 0;
                }
                const AABB b = room_->GetBounds();
                if (carry(h, cat_, {(b.min_x + b.max_x) / 2.0, b.min_y + 2.0})) {
                    results_["carried limp"] = ok(held_frames_ > 10 && limp_frames_ >= held_frames_ - 4,
                                                  (std::to_string(limp_frames_) + " of " + std::to_string(held_frames_)).c_str());
                    // The pointer goes off the cat, so that no name tag shows under it.
                    move_pointer(80, 80);
                    advance();
                }
                break;
            }
            case 6:
                if (waited(1) && !placed_) {
                    // Set down on the room's floor, wherever the hand let go of it.
                    placed_ = true;
                    const AABB b = room_->GetBounds();
                    room_->AddCat(cat_);
                    cat_->set_position({(b.min_x + b.max_x) / 2.0, room_->position().y + 1.0});
                    if (cat_->physics != nullptr) cat_->physics->velocity = {};
                }
                if (waited(120)) {
                    results_["in the room"] = ok(cat_->area == room_ && cat_->active, cat_->area != nullptr ? cat_->area->area_name.c_str() : "outdoors");
                    host->ui_hidden = true;
                    hold_state(house::kCatStand);
                    advance();
                }
                break;
            case 7:
                if (waited(20) && shown(cat_) == as_played(cat_, "standingIdle")) {
                    results_["stands"] = "ok";
                    results_["standing box"] = art_box(h, cat_->body);
                    results_["standing view"] = view_of(h);
                    take(app, frame, "standing");
                } else if (waited(600)) {
                    results_["stands"] = shown(cat_);
                    advance();
                }
                break;
            case 8:
            case 9:
            case 10: {
                const Rest& rest = kRests[step_ - 8];
                if (rest_begun_ < 0) {
                    if (step_ == 8 && results_["stands"] == "ok" && !taken("standing")) break;
                    hold_state(rest.state);
                    rest_begun_ = frame;
                } else if (shown(cat_) == as_played(cat_, rest.pose) && cat_->state == rest.state) {
                    results_[rest.check] = "ok";
                    rest_begun_ = -1;
                    if (step_ == 10) {
                        results_["sleeping box"] = art_box(h, cat_->body);
                        results_["sleeping view"] = view_of(h);
                        take(app, frame, "sleeping");
                    } else {
                        advance();
                    }
                } else if (frame - rest_begun_ > 600) {
                    results_[rest.check] = shown(cat_) + " in state " + std::to_string(cat_->state);
                    rest_begun_ = -1;
                    advance();
                }
                break;
            }
            case 11:
                if (taken("sleeping")) {
                    // The cat shows its figure again in every late update: only a renderer that
                    // draws nothing leaves the room bare.
                    cat_->body->render_enabled = false;
                    results_["hidden view"] = view_of(h);
                    take(app, frame, "hidden");
                }
                break;
            case 12:
                if (taken("hidden")) {
                    cat_->body->render_enabled = true;
                    host->ui_hidden = false;
                    // Off to the room's far corner.
                    const std::vector<std::pair<int32_t, int32_t>> cells = room_->standable_cells();
                    const iVec2D here = cat_->CurrentCell();
                    std::pair<int32_t, int32_t> far = cells.empty() ? std::pair<int32_t, int32_t>{here.x, here.y} : cells.front();
                    for (const auto& c : cells)
                        if (c.second == here.y && std::abs(c.first - here.x) > std::abs(far.first - here.x)) far = c;
                    cat_->target = {far.first, far.second};
                    cat_->state = house::kCatWalk;
                    walk_from_ = cat_->position().x;
                    advance();
                }
                break;
            case 13:
                if (cat_->state == house::kCatWalk && shown(cat_) == as_played(cat_, "walk") && std::abs(cat_->position().x - walk_from_) > 0.3) {
                    results_["walks"] = "ok";
                    advance();
                } else if (waited(600)) {
                    results_["walks"] = shown(cat_) + " at " + std::to_string(cat_->position().x - walk_from_);
                    advance();
                }
                break;
            case 14:
                write();
                close_window();
                break;
            default: break;
        }
        give_up_after(app, frame, 7000, 16);
    }

    house::HouseCat* cat_ = nullptr;
    house::FurnitureGrid* room_ = nullptr;
    int held_frames_ = 0, limp_frames_ = 0;
    bool placed_ = false;
    int64_t rest_begun_ = -1;
    double walk_from_ = 0.0;
};

class HouseCatPosesProgram : public ProgramRun {};

TEST_F(HouseCatPosesProgram, WhatACatDoesSetsThePoseItIsDrawnIn) {
    const std::string shots = root + "/poses";
    std::filesystem::create_directories(shots);
    std::map<std::string, std::string> found = program_test::play_windowed<PoseProbe>(xdg, user, root + "/poses.txt", 8000, shots);
    ASSERT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : PoseProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    const Picture standing(shots + "/standing.png"), sleeping(shots + "/sleeping.png"), hidden(shots + "/hidden.png");
    ASSERT_NE(standing.pixels, nullptr);
    ASSERT_NE(sleeping.pixels, nullptr);
    ASSERT_NE(hidden.pixels, nullptr);
    const std::array<int, 4> stand = box_of(found["standing box"]), sleep = box_of(found["sleeping box"]);
    ASSERT_GT(stand[3] - stand[1], 12) << found["standing box"];
    // Lying down, the figure is lower than it stands tall.
    EXPECT_GT(sleep[1], stand[1] + (stand[3] - stand[1]) / 4) << found["sleeping box"] << " against " << found["standing box"];
    // The upper third of where the cat stood: its head there, the room behind it once it sleeps.
    const int third = (stand[3] - stand[1]) / 3;
    const double head_standing = standing.differs(hidden, stand[0], stand[1], stand[2], stand[1] + third);
    const double head_sleeping = sleeping.differs(hidden, stand[0], stand[1], stand[2], stand[1] + third);
    // The head covers about half the band's width; the rest is the room behind it either way.
    EXPECT_GT(head_standing, 3.0) << "the standing cat's head at " << found["standing box"];
    // The camera's framing at each picture says whether the pictures show the room alike.
    EXPECT_LT(head_sleeping, head_standing / 4.0)
        << "nothing of the sleeping cat up there; boxes " << found["standing box"] << " and " << found["sleeping box"]
        << "; views " << found["standing view"] << ", " << found["sleeping view"] << ", " << found["hidden view"];
    // Its lower quarter: the sleeping cat's body is drawn there.
    const int quarter = (stand[3] - stand[1]) / 4;
    EXPECT_GT(sleeping.differs(hidden, stand[0], stand[3] - quarter, stand[2], stand[3]), 6.0) << "the sleeping cat on the floor";
    if (const char* keep = std::getenv("QUILL_HOUSE_POSE_SHOTS"); keep != nullptr)
        for (const char* name : {"standing", "sleeping", "hidden"})
            std::filesystem::copy_file(shots + "/" + name + ".png", std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic::house_cat_poses_program
