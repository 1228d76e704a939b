#include "game/view/menus/CatPetting.h"

#include <algorithm>
#include <cmath>

namespace brennic::menus {

namespace {
constexpr double kClickAnnoyance = 2.0, kHissAt = 10.0, kCalmBelow = 6.0, kMeterCap = 11.0, kStrokeRate = 18.0;
}  // namespace

PetReaction pet_frame(double& meter, bool& angry, double& pet_time, bool just_released, double dt) {
    bool hissed = false;
    if (just_released) {
        meter += kClickAnnoyance;
        if (angry || meter >= kHissAt) {
            angry = true;
            hissed = true;
        }
    }
    if (angry) {
        pet_time = 0.0;
        return hissed ? PetReaction::Hisses : PetReaction::Refused;
    }
    pet_time += dt * kStrokeRate;
    return PetReaction::Petted;
}

bool cool_down(double& meter, bool& angry, double dt) {
    meter = std::clamp(meter - dt, 0.0, kMeterCap);
    if (angry && meter < kCalmBelow) angry = false;
    return meter < kCalmBelow;
}

const char* pet_cursor(double pet_time) {
    static constexpr const char* kFrames[] = {"pet_frame1", "pet_frame2", "pet_frame3", "pet_frame4", "pet_frame3", "pet_frame2"};
    const auto k = static_cast<int64_t>(std::floor(std::max(0.0, pet_time)));
    return kFrames[k % 6];
}

}  // namespace brennic::menus
