// The house's post-processing in the running game, read back from pictures of its window: a new
// house clears from its first blur; the storage drawer blurs the house behind it and closing it
// clears it again; the cat the stats drawer shows is outlined in its colour, and no longer once
// the drawer is shut; a loose piece of furniture casts a soft shadow to its lower right. The film
// look's grain moves single pixels, so every check averages over blocks of pixels.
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

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/app/ProgramRun.h"
#include "game/app/HouseHand.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPicture.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/menus/Menus.h"
#include "rendering/PostProcess.h"

namespace brennic::house_look_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

using program_test::box_of;
using program_test::house_of;
using program_test::house_is_running;
using program_test::Picture;

class LookProbe : public program_test::HousePictureHand {
public:
    using HousePictureHand::HousePictureHand;

    static constexpr const char* kChecks[] = {"clear at first",   "blurred behind the storage", "clear again",
                                              "cat outlined",     "outline gone",               "piece loose"};

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = house_of(d);
        const bool house_runs = house_is_running(d);
        auto* host = h != nullptr ? h->FindSceneComponent<house::HouseTest>() : nullptr;
        auto* ui = h != nullptr ? h->FindSceneComponent<house::HouseDrawerUI>() : nullptr;
        app.quit_after_screenshot = false;
        if (!past_title_slot_and_popups(app, frame, 6000, 18)) return;
        switch (step_) {
            case 2:
            case 3:
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4:
                if (house_runs && calm && waited(90) && host != nullptr && ui != nullptr && !h->returned_cats.empty()) {
                    results_["clear at first"] = ok(host->blur_amount == 0.0 && host->blur_effect != nullptr && !host->blur_effect->enabled,
                                                    std::to_string(host->blur_amount).c_str());
                    take(app, frame, "plain");
                }
                break;
            case 5:
                if (taken("plain")) {
                    auto* storage = h->FindSceneComponent<house::InventoryTrashDrawers>();
                    if (storage != nullptr && storage->storage_panel != nullptr) ui->Open(storage->storage_panel);
                    advance();
                }
                break;
            case 6:
                if (waited(40)) {
                    results_["blurred behind the storage"] = ok(host->blur_amount == 1.0 && host->blur_effect->enabled,
                                                                std::to_string(host->blur_amount).c_str());
                    take(app, frame, "blurred");
                }
                break;
            case 7:
                if (taken("blurred")) {
                    ui->CloseOpenDrawer();
                    advance();
                }
                break;
            case 8:
                if (waited(40)) {
                    results_["clear again"] = ok(host->blur_amount == 0.0 && !host->blur_effect->enabled, std::to_string(host->blur_amount).c_str());
                    cat_ = h->returned_cats.back().get();
                    // The cat stands still, so that two pictures of it differ only in its outline.
                    if (cat_ != nullptr && cat_->entity != nullptr) cat_->entity->time_scale = 0.0;
                    if (auto* drawer = h->FindSceneComponent<house::CatStatsDrawer>(); drawer != nullptr && cat_ != nullptr) drawer->SelectCat(cat_);
                    advance();
                }
                break;
            case 9:
                if (waited(40) && cat_ != nullptr) {
                    results_["cat outlined"] = ok(host->outline_target.get() == cat_->body && host->outline_camera->drew_content, "no target");
                    results_["outlined box"] = art_box(h, cat_->body);
                    results_["outline colour"] = std::to_string(int(host->outline_color[0] * 255 + 0.5)) + " " +
                                                 std::to_string(int(host->outline_color[1] * 255 + 0.5)) + " " +
                                                 std::to_string(int(host->outline_color[2] * 255 + 0.5));
                    take(app, frame, "outlined");
                }
                break;
            case 10:
                if (taken("outlined")) {
                    host->outline_composite_effect->enabled = false;
                    take(app, frame, "outline_off");
                }
                break;
            case 11:
                if (taken("outline_off")) {
                    host->outline_composite_effect->enabled = true;
                    ui->CloseOpenDrawer();
                    advance();
                }
                break;
            case 12:
                if (waited(40)) {
                    results_["outline gone"] = ok(host->outline_target.get() == nullptr && !host->outline_camera->drew_content, "still outlined");
                    take(app, frame, "unoutlined");
                }
                break;
            case 13:
                if (taken("unoutlined") && campaign != nullptr && campaign->house_inventory != nullptr) {
                    // A basket hangs loose in the sky above the house, still, so that two pictures
                    // of it differ only in its shadow.
                    const int64_t id = campaign->house_inventory->AddFurniturePiece("Basket", false);
                    Scene* s = h->owning_scene();
                    if (Entity* e = s->create_entity()) piece_ = s->AddComponent<house::FurniturePiece>(e, id);
                    if (piece_ != nullptr && piece_->transform != nullptr) {
                        const Matrix4 to_world = h->camera->view_matrix().inverse();
                        const Vec2D at{to_world[0] * 640 + to_world[4] * 110 + to_world[12], to_world[1] * 640 + to_world[5] * 110 + to_world[13]};
                        piece_->transform->position = {at.x, at.y, 0.0};
                        piece_->transform->previous_position = piece_->transform->position;
                        piece_->time_scale = 0.0;
                    }
                    advance();
                }
                break;
            case 14:
                if (waited(30) && piece_ != nullptr) {
                    results_["piece loose"] = ok(piece_->room == nullptr && !piece_->held && !piece_->in_air && host->drop_shadow_effect != nullptr,
                                                 "not loose");
                    results_["piece box"] = art_box(h, piece_->renderer);
                    take(app, frame, "shadowed");
                }
                break;
            case 15:
                if (taken("shadowed")) {
                    host->drop_shadow_effect->enabled = false;
                    advance();
                }
                break;
            case 16:
                if (waited(5)) take(app, frame, "unshadowed");
                break;
            case 17:
                if (taken("unshadowed")) {
                    host->drop_shadow_effect->enabled = true;
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 6000, 18);
    }

    house::HouseCat* cat_ = nullptr;
    house::FurniturePiece* piece_ = nullptr;
};

class HouseLookProgram : public ProgramRun {};

TEST_F(HouseLookProgram, TheHouseBlursBehindTheStorageOutlinesTheShownCatAndShadowsALoosePiece) {
    const std::string shots = root + "/look";
    std::filesystem::create_directories(shots);
    std::map<std::string, std::string> found = program_test::play_windowed<LookProbe>(xdg, user, root + "/look.txt", 7000, shots);
    ASSERT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    for (const char* name : LookProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    const Picture plain(shots + "/plain.png"), blurred(shots + "/blurred.png");
    ASSERT_NE(plain.pixels, nullptr);
    ASSERT_NE(blurred.pixels, nullptr);
    ASSERT_EQ(plain.w, 1280);
    // Behind the drawers the house's shapes are softened: tiles with edges in the plain picture
    // lose most of them.
    int edged = 0, softened = 0;
    for (int y = 0; y + 64 <= 720; y += 64)
        for (int x = 0; x + 64 <= 1280; x += 64) {
            const double before = plain.structure(x, y, 64);
            if (before < 6.0) continue;
            ++edged;
            if (blurred.structure(x, y, 64) < 0.5 * before) ++softened;
        }
    EXPECT_GE(softened, 8) << softened << " of " << edged << " tiles with edges softened";

    // The outline's colour round the shown cat (a few pixels beyond its art) and nowhere else: the
    // same moment without the outline's last pass tells the two apart.
    const Picture outlined(shots + "/outlined.png"), outline_off(shots + "/outline_off.png");
    ASSERT_NE(outlined.pixels, nullptr);
    ASSERT_NE(outline_off.pixels, nullptr);
    std::array<int, 4> colour_read = box_of(found["outline colour"]);
    const std::array<int, 3> colour{colour_read[0], colour_read[1], colour_read[2]};
    const std::array<int, 4> b = box_of(found["outlined box"]);
    const std::array<int, 4> round_cat{b[0] - 8, b[1] - 8, b[2] + 8, b[3] + 8}, elsewhere{40, 420, 40 + b[2] - b[0] + 16, 420 + b[3] - b[1] + 16};
    const int ring = outlined.turned_towards(outline_off, round_cat, colour, 60);
    EXPECT_GT(ring, 60) << "pixels turned to the outline's colour " << found["outline colour"] << " round the cat at " << found["outlined box"];
    EXPECT_LT(outlined.turned_towards(outline_off, elsewhere, colour, 60), 10) << "elsewhere";

    // The loose basket's shadow darkens a strip along its right side and one below it; far from
    // it nothing changes.
    const Picture shadowed(shots + "/shadowed.png"), unshadowed(shots + "/unshadowed.png");
    ASSERT_NE(shadowed.pixels, nullptr);
    ASSERT_NE(unshadowed.pixels, nullptr);
    const std::array<int, 4> piece = box_of(found["piece box"]);
    const int x1 = piece[2], y1 = piece[3];
    const double right = unshadowed.mean(x1 + 1, piece[1] + 10, x1 + 4, y1 + 3) - shadowed.mean(x1 + 1, piece[1] + 10, x1 + 4, y1 + 3);
    const double below = unshadowed.mean(piece[0] + 10, y1 + 1, x1 + 3, y1 + 4) - shadowed.mean(piece[0] + 10, y1 + 1, x1 + 3, y1 + 4);
    const double far = unshadowed.mean(1050, 200, 1250, 300) - shadowed.mean(1050, 200, 1250, 300);
    // Both in the open sky, where the flicker is all that changes: lower down, over the end-day
    // sign and the neighbour's house, a loaded machine's two pictures differed by more.
    const double far_too = unshadowed.mean(1050, 330, 1250, 430) - shadowed.mean(1050, 330, 1250, 430);
    // The film look's flicker moves the whole picture a little: the shadow is darker than that.
    EXPECT_GT(right - far, 4.0) << "beside the piece " << found["piece box"];
    EXPECT_GT(below - far, 4.0) << "below the piece " << found["piece box"];
    // Far from the piece only the flicker is left, the same over the whole picture.
    EXPECT_LT(std::abs(far - far_too), 2.0) << "far from the piece";
    if (const char* keep = std::getenv("QUILL_HOUSE_LOOK_SHOTS"); keep != nullptr)
        for (const char* name : {"plain", "blurred", "outlined", "shadowed"})
            std::filesystem::copy_file(shots + "/" + name + ".png", std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic::house_look_program
