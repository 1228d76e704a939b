#include "game/rules/characters/CharacterView.h"

#include "engine/ComponentSystem/Director.h"

namespace brennic {

namespace {
struct ViewSlot {
    CharacterView* installed = nullptr;
};
}  // namespace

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

}  // namespace brennic
