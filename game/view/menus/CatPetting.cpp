/*
 * Lets the player stroke a cat and makes it hiss when it is clicked too often. Each frame
 * late_update asks for the resting state, lets stroke_cat override it while the cat is stroked,
 * cools the annoyance meter and finally turns back a pose change that was cut short. The meter,
 * the anger flag and the stroke time are passed by reference through the free functions, so the
 * caller keeps them from frame to frame.
 */
#include "game/view/menus/CatPetting.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"

namespace brennic::menus {

namespace {
// Anger starts at 10 and ends only below 6, so the cat does not flicker between moods. The meter
// loses 1 per unit of dt, and the cap of 11 limits the sulk: however many clicks came before, calm
// returns after a little over 5 units without another.
constexpr double kClickAnnoyance = 2.0, kHissAt = 10.0, kCalmBelow = 6.0, kMeterCap = 11.0, kStrokeRate = 18.0;
}  // namespace

// The annoyance comes with the release, so one long stroke costs a single click. From 8, a release
// reaches 10 and hisses; during anger each further release hisses again, and frames without one
// are Refused.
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
    // True on every calm frame, not just when anger ends, so the caller must also check for the
    // angry face before resetting it.
    return meter < kCalmBelow;
}

const char* pet_cursor(double pet_time) {
    static constexpr const char* kFrames[] = {"pet_frame1", "pet_frame2", "pet_frame3", "pet_frame4", "pet_frame3", "pet_frame2"};
    const auto k = static_cast<int64_t>(std::floor(std::max(0.0, pet_time)));
    // The six entries run up to the fourth picture and back: a pet_time of 4.7 gives k = 4,
    // "pet_frame3", and 7.2 wraps to 1, "pet_frame2".
    return kFrames[k % 6];
}

void stroke_cat(double& meter, bool& angry, double& pet_time, bool just_released, double dt, Animator* animator,
                cats::CatParts* parts) {
    // Refused has no branch below, so the hiss and the angry face stay as they are.
    const PetReaction r = pet_frame(meter, angry, pet_time, just_released, dt);
    if (r == PetReaction::Hisses) {
        if (animator != nullptr) animator->play_in_state("hiss", "_DEFAULT");
        if (parts != nullptr) parts->set_face("angry");
    } else if (r == PetReaction::Petted) {
        if (animator != nullptr) animator->set_state(kPettedState, "_DEFAULT");
        if (parts != nullptr) parts->set_face("happy");
        request_cursor(pet_cursor(pet_time), 2);
    }
}

void turn_back_unfinished_pose(Animator& a) {
    if (!a.running.active || a.running.animation != "ClassToNeutral") return;
    // Applies only when the cat is still turning into the petted pose and the resting state has
    // been requested again.
    if (a.current.state != kPettedState || a.requested.state != 0) return;
    const swf::MovieClip* turning = a.get_ani_clip();
    const int32_t at = turning != nullptr ? std::max(turning->current_frame, 0) : 0;
    // The turn's clip is gone once the other one starts, and its block may hold the new one.
    const swf::Timeline* turn = turning != nullptr ? turning->definition() : nullptr;
    a.play_in_state("ClassFromNeutral", "_DEFAULT", {}, false, 0);
    // Commits the queued animation at once, so that get_ani_clip below returns the new clip.
    a.commit_queued();
    if (swf::MovieClip* back = a.get_ani_clip(); back != nullptr && back->definition() != turn) {
        // Starts the way back at the mirrored frame: 3 frames into the turn and a return of 10
        // frames gives frame 7, so the pose does not jump.
        back->gotoFrame(std::max(back->frameCount() - at, 0));
        back->setPlaying(true);
    }
}

void alias_class_animations(Animator& animator, const std::string& class_name) {
    const RukObject& pairs = cats::cat_content().class_definition(class_name).child("graphics").child("alt_animations");
    // Each pair is entered plain and per facing: "x" to "y" also gives "xF" to "yF" and "xB" to
    // "yB".
    for (const auto& [from, to] : characters::alias_pairs(pairs))
        for (const char* facing : {"", "F", "B"}) animator.aliases[from + facing] = to + facing;
}

void CatPetter::init() {
    parts = GetComponent<cats::CatParts>();
    renderer = GetComponent<Renderer>();
    animator = GetComponent<Animator>();
}

void CatPetter::late_update() {
    auto* controls = FindSceneComponent<app::QuilControls>();
    // Must come before stroke_cat, which asks for the petted state again on each stroked frame;
    // once the stroking stops, this request stands and the cat settles.
    if (animator != nullptr) animator->set_state(0, "_DEFAULT");
    const battleui::ToolTip* tip = director != nullptr ? battleui::ToolTip::of(*director) : nullptr;
    const double dt = scaled_dt();
    if (tip != nullptr && !tip->main.request.shown && controls != nullptr && renderer != nullptr &&
        renderer->mouse_in_bounds_of_child("catpetter") && controls->select.was_down()) {
        cats::CatParts* shown = animator != nullptr && animator->entity != nullptr ? animator->entity->GetComponent<cats::CatParts>() : parts;
        stroke_cat(meter, angry, pet_time, controls->select.just_released(), dt, animator, shown);
    } else {
        pet_time = 0.0;
    }
    // cool_down stands first in the condition so that the meter drains every frame, even without
    // parts.
    if (cool_down(meter, angry, dt) && parts != nullptr && parts->face_name == "angry") parts->set_face("default");
    // Comes last because it reads the state requested above: 0 only if this frame did not stroke
    // the cat.
    if (animator != nullptr) turn_back_unfinished_pose(*animator);
}

}  // namespace brennic::menus
