// Petting a cat figure by holding the select control over it: the cursor strokes it and the cat
// takes its petting pose and looks happy; every click annoys it a little more, and one click too
// many within a few seconds makes it hiss, and it cannot be petted until it has calmed down.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Animator;
class Renderer;
}  // namespace brennic
namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::menus {

// How a cat takes one frame of petting.
enum class PetReaction : int8_t {
    // Angry: no petting.
    Refused,
    // Angry now, by this click: it hisses.
    Hisses,
    // In its petting pose, the cursor stroking it.
    Petted,
};

// One frame with select held (or just released) over the cat: a release adds 2 to its meter, and
// a release that finds the cat angry or brings the meter to 10 makes it angry. The stroke's clock
// runs at 18 frames a second while it is petted and stands at 0 otherwise.
PetReaction pet_frame(double& meter, bool& angry, double& pet_time, bool just_released, double dt);

// One frame of calming down: the meter falls by one a second, within 0 .. 11, and an angry cat
// calms once its meter is below 6. True when the meter is below 6 (an angry face may go).
bool cool_down(double& meter, bool& angry, double dt);

// The cursor's image of a stroke at that clock: pet_frame1, 2, 3, 4, 3, 2 and again.
const char* pet_cursor(double pet_time);

// The figure's pose while it is petted, entered through "ClassToNeutral" and left through
// "ClassFromNeutral".
inline constexpr int32_t kPettedState = 16;

// One frame of select held (or just released) over a cat figure: it hisses and looks angry, or
// takes its petting pose, looks happy and the cursor strokes it.
void stroke_cat(double& meter, bool& angry, double& pet_time, bool just_released, double dt, Animator* animator,
                cats::CatParts* parts);

// Letting go while the cat still turns into its petting pose turns it back from the same point of
// the turn instead of finishing the turn first.
void turn_back_unfinished_pose(Animator& animator);

// The other names a class gives a cat figure's poses (its looks' "alt_animations"), for the figure
// seen from the front ("F") and from behind ("B") alike; a name aliased already is aliased anew.
void alias_class_animations(Animator& animator, const std::string& class_name);

// Petting for a cat figure standing alone (the level-up screen's preview): select held over the
// child "catpetter" of the entity's art strokes the cat the entity's CatParts and Animator show.
class CatPetter : public DeriveComponentWithBoilerplate<CatPetter, Component, 463> {
public:
    void init();
    void late_update() override;

    double pet_time = 0.0;
    double meter = 0.0;
    bool angry = false;
    Animator* animator = nullptr;
    Renderer* renderer = nullptr;
    cats::CatParts* parts = nullptr;
};

}  // namespace brennic::menus
