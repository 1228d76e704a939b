#include "game/rules/statuses/StatusArtLook.h"

#include "engine/ComponentSystem/Director.h"

namespace brennic::passives {

namespace {

struct ArtLookSlot {
    StatusArtLook* installed = nullptr;
};

// Holds no state: every director, and code without one, may share it.
StatusArtLook& headless_art_look() {
    static StatusArtLook look;
    return look;
}

}  // namespace

StatusArtLook& status_art_look(Director* d) {
    if (!d) return headless_art_look();
    StatusArtLook* installed = d->context.local<ArtLookSlot>().installed;
    return installed ? *installed : headless_art_look();
}

void set_status_art_look(Director& d, StatusArtLook* look) { d.context.local<ArtLookSlot>().installed = look; }

}  // namespace brennic::passives
