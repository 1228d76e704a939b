/*
 * Finds the view that draws a director's characters through a pointer in that director's own
 * context slot, falling back to one shared default while the slot is null.
 */
#include "game/rules/characters/CharacterView.h"

#include <cmath>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/RegistrySlots.h"

namespace brennic::characters {

namespace {
struct ViewSlot {
    static constexpr uint8_t kContextSlot = director::kCharacterViewSlot;
    CharacterView* installed = nullptr;
};
}  // namespace

Vec3D CharacterView::projectile_origin(const Character& c) const {
    // The absolute value keeps a mirrored picture from flipping the offset: facing (0, 1), offset
    // (2, 3) and scale -1.5 give (0, 4.5, 3).
    const double s = std::fabs(c.display_scale);
    const Vec2D o = c.projectile_spawn_offset;
    return {c.facing.x * o.x * s, o.y * s, c.facing.y * o.x * s};
}

CharacterView& character_view_headless() {
    // Holds no state: every director may share it.
    static CharacterView headless;
    return headless;
}

CharacterView& character_view(Director& d) {
    CharacterView* v = d.context.local<ViewSlot>().installed;
    return v ? *v : character_view_headless();
}

void set_character_view(Director& d, CharacterView* view) { d.context.local<ViewSlot>().installed = view; }

}  // namespace brennic::characters
