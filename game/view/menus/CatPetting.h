// Petting a cat figure by holding the select control over it: the cursor strokes it and the cat
// takes its petting pose and looks happy; every click annoys it a little more, and one click too
// many within a few seconds makes it hiss, and it cannot be petted until it has calmed down.
#pragma once

#include <cstdint>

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

}  // namespace brennic::menus
