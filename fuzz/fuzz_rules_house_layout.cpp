// Reads arbitrary text as "data/house.ruk", as the house reads it when it lays a house out: every
// house and room it names is read or refused with a message, never a crash; what is read fits
// together (a grid of the size it claims, bound planes of unit or zero normals).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/rules/house/HouseLayout.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::house;

namespace {

void check(const RoomDefinition& room) {
    if (room.built_in.size() != size_t(room.grid_width()) * size_t(room.grid_height())) std::abort();
    for (const BoundPlane& p : room.bound_planes) {
        const double length = std::hypot(p.nx, p.ny);
        if (!std::isfinite(p.px) || !std::isfinite(p.py)) std::abort();
        if (length != 0.0 && std::abs(length - 1.0) > 1e-9) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // Text that does not read as ruk is the resource reader's to refuse, before the house sees it;
    // what the house reads of a tree must not report (in the game that ends the process), so
    // the layout's reading keeps the throwing handler.
    RukObject file;
    {
        ScopedRukErrors unreadable;
        file = RukObject::load_from_text(std::string(reinterpret_cast<const char*>(data), size));
        if (unreadable.any()) return 0;
    }
    for (const RukObject& house : file.child("houses").children) {
        HouseLayout layout;
        LayoutProblems problems;
        std::string refusal;
        if (!read_house_layout(file, kHouseDataFile, house.name, nullptr, layout, problems, refusal)) {
            if (refusal.empty()) std::abort();
            continue;
        }
        if (layout.rooms.empty()) std::abort();
        for (const RoomPlacement& r : layout.rooms) check(r.room);
    }
    for (const RukObject& entry : file.child("rooms").children) {
        RoomDefinition room;
        LayoutProblems problems;
        if (read_room_definition(file, kHouseDataFile, entry.name, room, problems)) check(room);
    }
    return 0;
}
