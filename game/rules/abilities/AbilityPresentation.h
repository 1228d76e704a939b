// What a cast asks of the battle's presentation: the banner with the ability's name and the
// darkening of the view around a spell. The view installs an implementation for its thread;
// without one (a headless battle) nothing is shown and nothing waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "game/rules/abilities/Uses.h"

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::abilities {

// What the view needs to draw one cell of a beam.
struct BeamPiece {
    // The segment clip (beam_clip plus the ray's facing letter) or the cap clip.
    std::string clip;
    // The mask clip of a segment (mask_center for the first cell, else mask_extent, plus the
    // caster's facing letter); empty for the cap.
    std::string mask_clip;
    bool cap = false;
    int32_t ray_start_x = 0, ray_start_y = 0;
    int32_t cell_x = 0, cell_y = 0;
    int32_t direction_x = 0, direction_y = 0;
    // The index of the cell along the ray, and the ray's horizontal flip (+1 or -1).
    int32_t index = 0;
    int32_t flip = 1;
    // Where the beam leaves the caster relative to the ground (projectile origin, or zero).
    double offset_x = 0.0, offset_y = 0.0, offset_z = 0.0;
};

class AbilityPresentation {
public:
    virtual ~AbilityPresentation() = default;
    // A banner with the name, in the caster's scene; it goes by itself when its clip ends.
    virtual void show_name_popup(Character* caster, const std::u16string& name) = 0;
    // The scene's darkener (made when missing) holds the darkness for `hold_time` seconds more
    // (0 leaves its hold as it is) and keeps the listed characters bright.
    virtual void darken(Character* caster, double hold_time, const std::vector<Character*>& bright) = 0;
    // Lets the darkness fade: a hold above 0.01 seconds becomes 0.01.
    virtual void release_darkness(Character* caster) = 0;
    // One cell of a laser beam: a masked segment clip with its mask and light, or the cap clip on
    // the beam's last cell. Drawn beams are presentation only; the hits never wait for them.
    virtual void show_beam_piece(Character* /*caster*/, const BeamPiece& /*piece*/) {}
};

void show_beam_piece(Character* caster, const BeamPiece& piece);

// The presentation of this thread's battles, or null.
AbilityPresentation* ability_presentation();
// Installs (or with null removes) the presentation of this thread; returns the previous one.
AbilityPresentation* set_ability_presentation(AbilityPresentation* presentation);

void show_ability_name(Character* caster, const std::u16string& name);
void darken_screen(Character* caster, double hold_time, const std::vector<Character*>& bright);
void release_darkness(Character* caster);

// Steps on the caster's animation queue; without a queue a callback runs at once and a delay is
// nothing.
void queue_delay(Character* caster, double seconds);
void queue_callback(Character* caster, std::function<void()> callback);
// Plays an animation of the caster; `done` runs when it has played (at once without a view).
void queue_animation(Character* caster, const std::string& animation, std::function<void()> done);

}  // namespace brennic::abilities
