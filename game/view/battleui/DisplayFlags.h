// Showing and hiding a part of a clip by its own visible flag, which the drawing reads.
#pragma once

#include "brennicswf/renderer/DisplayObject.h"

namespace brennic::battleui {

// Nothing happens for a missing part.
inline void show_part(swf::DisplayObject* o, bool shown) {
    if (o == nullptr) return;
    if (shown)
        o->display_flags |= swf::kVisible;
    else
        o->display_flags &= uint8_t(~swf::kVisible);
}

inline bool part_shown(const swf::DisplayObject* o) { return o != nullptr && (o->display_flags & swf::kVisible) != 0; }

}  // namespace brennic::battleui
