// What a few statuses ask of whoever draws the battle, beyond the character's own picture: a
// harmless-looking prop standing in for a disguised character, and the rings that circle a
// hovering rock, and a light or particles a character carries. The rules keep only handles to what the view made; headless (the rules' tests,
// the automatic battle tool, the AI's speculation) nothing is made, every handle stays empty and
// the statuses act the same.
#pragma once

#include <string>

#include "util/memory/ComponentHandle.h"

namespace brennic {
class Director;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::passives {

class StatusArtLook {
public:
    virtual ~StatusArtLook() = default;

    // --- A disguise. Lays the clip on an entity of its own where the character stands, hides the
    // character's picture and shows the prop there at once (it does not slide in). Answers the
    // prop's picture.
    virtual ComponentHandle lay_disguise(characters::Character&, const std::string& /*clip*/) { return {}; }
    // Each step: the prop stays on the character; `seen_through` shows the character again and
    // the prop faded over it, else the character stays hidden behind the whole prop.
    virtual void show_disguise(characters::Character&, const ComponentHandle& /*prop*/, bool /*seen_through*/) {}
    // The prop goes with its entity and the character is drawn again.
    virtual void drop_disguise(characters::Character&, const ComponentHandle& /*prop*/) {}

    // --- A hovering rock. Rings emitted around the character, a little above its place; answers
    // the emitter.
    virtual ComponentHandle add_hover_rings(characters::Character&) { return {}; }
    // The rings rise to `height` above the rock's place; its picture follows its height controller.
    virtual void hover(characters::Character&, const ComponentHandle& /*rings*/, double /*height*/) {}
    // The rings go.
    virtual void land(characters::Character&, const ComponentHandle& /*rings*/) {}
    // A burst where the rock hovers, blown along `away` (x, y of the board), as it is flung.
    virtual void hover_burst(characters::Character& /*rock*/, double /*height*/, double /*away_x*/, double /*away_y*/) {}

    // --- A light on the character's entity, sitting on its place: `colour` and `glow` red, green,
    // blue and alpha, `size` its width in cells. Answers the light.
    virtual ComponentHandle add_light(characters::Character&, const float (& /*colour*/)[4], const float (& /*glow*/)[4],
                                      double /*size*/) {
        return {};
    }
    // --- Particles of the named definition around the character, spread over `x`, `y`, `z` of
    // its size, `rate` times as many as the definition emits; answers the emitter.
    virtual ComponentHandle add_particles(characters::Character&, const std::string& /*name*/, double /*x*/,
                                          double /*y*/, double /*z*/, double /*rate*/ = 1.0) {
        return {};
    }
    // Whether the character's picture is drawn at all.
    virtual bool picture_shown(const characters::Character&) const { return true; }
    // The character is drawn in the battle background animation's placeholder from now on.
    virtual void draw_in_background(characters::Character&) {}
    // The character is drawn in the battle's reflections no more.
    virtual void leave_reflection(characters::Character&) {}
};

// The director's installed look, else the do-nothing default (also without a director).
StatusArtLook& status_art_look(Director* d);
// Installs (or with null removes) a director's look; not owned.
void set_status_art_look(Director& d, StatusArtLook* look);

}  // namespace brennic::passives
