// A hand that carries the house's cats with the mouse, for the program tests that play the house.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/app/SyntheticHand.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"

namespace brennic::program_test {

class HouseHand : public SyntheticHand {
public:
    using SyntheticHand::SyntheticHand;

protected:
    // Where a world point shows on the interface screen.
    static Vec2D on_screen(house::House* h, Vec2D world) {
        return h != nullptr && h->camera != nullptr ? h->camera->world_to_screen(world) : Vec2D{};
    }
    static Vec2D pick_point(house::HouseCat* c) { return {c->position().x + 0.15 * c->facing, c->position().y + 1.0}; }

    // Carries a cat, as a hand would: the pointer onto the cat, the button down, a slow move to
    // the point, a rest there, and the button up. One call a frame; true once the button is up.
    bool carry(house::House* h, house::HouseCat* cat, Vec2D to) {
        const int t = carry_step_++;
        auto* hand = h->FindSceneComponent<house::HouseCatClickManager>();
        if (t < kAim) {
            // The cat may walk and the camera glide: the pointer goes onto the cat and is corrected
            // by where the game reads it (a move reaches the game a frame later) until the game
            // itself finds the cat under it.
            const Vec2D wanted = on_screen(h, pick_point(cat));
            if (t == 0) {
                carry_from_ = wanted;
            } else if (t % 2 == 0 && h->camera != nullptr) {
                const Vec2D seen_world = h->camera->mouse_position();
                if (t >= 4 && hand != nullptr && hand->CatAt(seen_world) == cat) carry_step_ = kAim;
                const Vec2D seen = on_screen(h, seen_world);
                carry_from_ = {carry_from_.x + (wanted.x - seen.x), carry_from_.y + (wanted.y - seen.y)};
            }
            if (t % 2 == 0 && carry_step_ < kAim) move_pointer(float(carry_from_.x), float(carry_from_.y));
            return false;
        }
        const int u = t - kAim;
        if (u == 0) {
            carry_to_ = on_screen(h, to);
            const Vec2D at = h->camera != nullptr ? on_screen(h, h->camera->mouse_position()) : carry_from_;
            carry_from_ = at;
            press_and_hold(float(at.x), float(at.y));
            --step_;
        } else if (u == 6 && hand != nullptr && hand->held_cat != cat && grab_retries_ < 3) {
            // The cat walked out from under the press on a slow machine: let go and aim again.
            release_left();
            --step_;
            carry_step_ = 0;
            ++grab_retries_;
        } else if (u > 2 && u <= 42) {
            const double f = (u - 2) / 36.0 > 1.0 ? 1.0 : (u - 2) / 36.0;
            move_pointer(float(carry_from_.x + (carry_to_.x - carry_from_.x) * f),
                         float(carry_from_.y + (carry_to_.y - carry_from_.y) * f));
        } else if (u == 43) {
            release_left();
            --step_;
            carry_step_ = 0;
            return true;
        }
        return false;
    }
    static constexpr int kAim = 40;

    int carry_step_ = 0;
    int grab_retries_ = 0;
    Vec2D carry_from_, carry_to_;
};

// A house hand that takes pictures of the window into a folder, one a step, and says where a
// renderer's art shows on the interface screen.
class HousePictureHand : public HouseHand {
public:
    HousePictureHand(std::string report, std::string user, std::string shots)
        : HouseHand(std::move(report), std::move(user)), shots_(std::move(shots)) {
        to_window = 1.0f;
    }

protected:
    std::string shot(const char* name) const { return shots_ + "/" + name + ".png"; }
    void take(app::QuilApplication& app, int64_t frame, const char* name) {
        app.screenshot_path = shot(name);
        app.screenshot_frame = frame + 1;
        advance();
    }
    bool taken(const char* name) const { return waited(5) && std::filesystem::exists(shot(name)); }
    // A box on the interface screen as "x0 y0 x1 y1".
    static std::string box_text(Vec2D a, Vec2D b) {
        std::ostringstream out;
        out << int(std::min(a.x, b.x)) << " " << int(std::min(a.y, b.y)) << " " << int(std::max(a.x, b.x)) << " "
            << int(std::max(a.y, b.y));
        return out.str();
    }
    // The box a renderer's art covers on the interface screen.
    static std::string art_box(house::House* h, const Renderer* r) {
        double f[4];
        if (r == nullptr || !house::covered_on_view(*r, *h->camera, 1.0, f)) return "0 0 0 0";
        return box_text({f[0] * 1280.0, (1.0 - f[3]) * 720.0}, {f[1] * 1280.0, (1.0 - f[2]) * 720.0});
    }

    std::string shots_;
};

}  // namespace brennic::program_test
