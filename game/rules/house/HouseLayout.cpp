/*
 * Turns the parsed layout data into room grids and placed rooms, and collects the rooms that
 * upgrades open. read_house_layout looks up one house, reads the grid of each room in its position
 * list through read_room_definition, and then reads the named points. Both readers fill a local
 * object and move it into the caller's output as their last step, so a failed read leaves that
 * output as it was. Mistakes that can be skipped are appended to the problem list, while the
 * refusal text is set just where the whole house is given up.
 */
#include "game/rules/house/HouseLayout.h"

#include <cmath>

#include "util/ruk/RukObject.h"

namespace brennic::house {

namespace {

std::string entry_of(const std::string& file, const std::string& path) { return file + ": " + path; }

// A scalar's text form, or the fallback.
bool scalar(const RukObject& o) {
    // Lists, objects and missing entries are not scalars, so text_or gives its fallback for an
    // entry of the wrong shape as well as for an absent one.
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}
std::string text_or(const RukObject& o, const std::string& fallback) { return scalar(o) ? o.get_string() : fallback; }

// Infinity and not-a-number are turned down here, so the range checks and integer casts further
// down work on ordinary numbers.
bool finite_number(const RukObject& o) { return o.type == RukObject::Type::Number && std::isfinite(o.number_value); }

// A point: [x, y], or one number for both. False when it is neither.
bool read_point(const RukObject& o, LayoutPoint& point) {
    // One number serves both axes: 5 reads as (5, 5). On failure the point is not written, and the
    // named points of a house rely on that to keep their (0, 0).
    if (finite_number(o)) {
        point = {o.number_value, o.number_value};
        return true;
    }
    // Elements after the second are ignored, so [3, 4, 9] reads as (3, 4).
    if (o.type != RukObject::Type::Array || o.children.size() < 2) return false;
    if (!finite_number(o.children[0]) || !finite_number(o.children[1])) return false;
    point = {o.children[0].number_value, o.children[1].number_value};
    return true;
}

// Used before each cast to an integer: 3.0 passes, 3.5 does not, and the bounds keep the value
// inside the target type.
bool whole_in(double v, double low, double high) { return v == std::floor(v) && v >= low && v <= high; }

// Each plane is {"p": [x, y], "n": [x, y]} in the room's interior cells; the grid counts its
// border too, so the point moves one cell up and right. A normal of length 0 pushes nothing.
void read_bound_planes(const RukObject& planes, const std::string& file, const std::string& where, RoomDefinition& room,
                       std::vector<std::string>& problems) {
    if (!planes.exists()) return;
    if (planes.type != RukObject::Type::Array) {
        problems.push_back(entry_of(file, where) + ": not a list of planes; the room has none");
        return;
    }
    for (size_t i = 0; i < planes.children.size(); ++i) {
        const RukObject& plane = planes.children[i];
        LayoutPoint p, n;
        const RukObject& pp = plane.child("p");
        const RukObject& nn = plane.child("n");
        // The array test comes first because read_point alone would also accept a single number,
        // which has no meaning as a plane's point or direction here.
        if (pp.type != RukObject::Type::Array || nn.type != RukObject::Type::Array || !read_point(pp, p) || !read_point(nn, n)) {
            problems.push_back(entry_of(file, where + "[" + std::to_string(i) + "]") +
                               ": \"p\" and \"n\" must each be [x, y]; the plane is left out");
            continue;
        }
        // Scales the normal to length 1: [3, 4] has length 5 and becomes (0.6, 0.8). A zero length
        // is kept out of the division and gives (0, 0).
        const double length = std::hypot(n.x, n.y);
        const double nx = length > 0.0 ? n.x / length : 0.0, ny = length > 0.0 ? n.y / length : 0.0;
        room.bound_planes.push_back({p.x + 1.0, p.y + 1.0, nx, ny});
    }
}

}  // namespace

// Compares the room's id, not its key, and returns the first match or null. The pointer leads into
// the rooms vector, so it holds just as long as that vector is not changed.
const RoomPlacement* HouseLayout::find_room(const std::string& name) const {
    for (const RoomPlacement& r : rooms)
        if (r.room.name == name) return &r;
    return nullptr;
}

bool read_room_definition(const RukObject& data, const std::string& file, const std::string& key, RoomDefinition& room,
                          LayoutProblems& problems) {
    const RukObject& entry = data.child("rooms").child(key);
    const std::string where = "rooms." + key;
    if (entry.type != RukObject::Type::Object) {
        problems.push_back(entry_of(file, where) + ": No room named: " + key);
        return false;
    }
    RoomDefinition read;
    read.key = key;
    read.name = text_or(entry.child("id"), key);
    read.interstitial_bg_frame = text_or(entry.child("interstitial_bg_frame"), "outside");
    read.movieclip = text_or(entry.child("movieclip"), "");
    if (read.movieclip.empty()) problems.push_back(entry_of(file, where + ".movieclip") + ": missing; the room is drawn without a clip");
    const RukObject& w = entry.child("width");
    const RukObject& h = entry.child("height");
    // The size is settled before the grid is allocated. Without usable sides there is no grid to
    // fill, so this is a reason to drop the room and not a mistake to read past.
    if (!finite_number(w) || !finite_number(h) || !whole_in(w.number_value, 1, kMaxRoomSide) ||
        !whole_in(h.number_value, 1, kMaxRoomSide)) {
        problems.push_back(entry_of(file, where) + ": \"width\" and \"height\" must be whole numbers from 1 to " +
                           std::to_string(kMaxRoomSide) + "; the room is left out");
        return false;
    }
    read.width = static_cast<int32_t>(w.number_value);
    read.height = static_cast<int32_t>(h.number_value);
    read.camera_area = !entry.child("bounds_ignored_for_zoomout").get_bool_or(false);
    const int32_t gw = read.grid_width(), gh = read.grid_height();
    // Starts with every cell empty, so a cell that is skipped below needs no further handling. A
    // 10 by 6 interior gives a 12 by 8 grid of 96 cells.
    read.built_in.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), kCellEmpty);
    auto set = [&](int32_t x, int32_t y, uint8_t v) { read.built_in[size_t(y) * size_t(gw) + size_t(x)] = v; };
    const RukObject& collision = entry.child("built_in_collision");
    if (!collision.exists()) {
        // Without collision data the room becomes a closed box: the outermost ring of cells is
        // surface and the interior stays empty.
        for (int32_t y = 0; y < gh; ++y)
            for (int32_t x = 0; x < gw; ++x)
                if (x == 0 || y == 0 || x == gw - 1 || y == gh - 1) set(x, y, kCellSurface);
    } else {
        // A wrong row count is reported but does not stop the read. Rows that fit are used,
        // surplus rows are ignored, and absent ones stay empty.
        if (collision.type != RukObject::Type::Array || int32_t(collision.children.size()) != gh)
            problems.push_back(entry_of(file, where + ".built_in_collision") + ": must list " + std::to_string(gh) +
                               " rows; missing cells read as empty");
        // The file lists the rows from the top down.
        const int32_t rows = collision.type == RukObject::Type::Array ? int32_t(collision.children.size()) : 0;
        for (int32_t r = 0; r < rows && r < gh; ++r) {
            const RukObject& row = collision.children[size_t(r)];
            // Flips the file's order to the grid's, where row 0 is the floor: with 8 grid rows,
            // the file's row 0 lands at y = 7 and its row 7 at y = 0.
            const int32_t y = gh - 1 - r;
            for (int32_t x = 0; x < gw; ++x) {
                // A row given as one value instead of a list applies that value to its whole
                // width, so a plain 2 makes a full row of surface.
                const RukObject& cell = row.type == RukObject::Type::Array
                                            ? (size_t(x) < row.children.size() ? row.children[size_t(x)] : RukObject::shared_null)
                                            : row;
                if (!cell.exists()) {
                    problems.push_back(entry_of(file, where + ".built_in_collision[" + std::to_string(r) + "][" +
                                                          std::to_string(x) + "]") + ": missing; read as empty");
                    // Ends the row at its first missing cell, so a short row is reported once and
                    // not once per column. A bad value, by contrast, skips one cell and goes on.
                    break;
                }
                if (!finite_number(cell) || !whole_in(cell.number_value, 0, kCellBlockerC)) {
                    problems.push_back(entry_of(file, where + ".built_in_collision[" + std::to_string(r) + "][" +
                                                          std::to_string(x) + "]") + ": not a cell kind from 0 to 8; read as empty");
                    continue;
                }
                set(x, y, static_cast<uint8_t>(cell.number_value));
            }
        }
    }
    read_bound_planes(entry.child("extra_bound_planes"), file, where + ".extra_bound_planes", read, problems);
    room = std::move(read);
    return true;
}

bool read_house_layout(const RukObject& data, const std::string& file, const std::string& house,
                       const std::function<bool(const std::string&)>& room_unlocked, HouseLayout& layout,
                       LayoutProblems& problems, std::string& refusal) {
    const RukObject& entry = data.child("houses").child(house);
    const std::string where = "houses." + house;
    if (entry.type != RukObject::Type::Object) {
        refusal = entry_of(file, where) + ": no house of that name; the house cannot be laid out";
        return false;
    }
    HouseLayout read;
    read.house = house;
    read.bg_placements_frame = text_or(entry.child("bg_placements_frame"), "small");
    read.movieclip_bg = text_or(entry.child("movieclip_bg"), "");
    read.movieclip_fg = text_or(entry.child("movieclip_fg"), "");
    for (const char* clip : {"movieclip_bg", "movieclip_fg"})
        if (!scalar(entry.child(clip))) problems.push_back(entry_of(file, where + "." + clip) + ": missing");

    const RukObject& positions = entry.child("room_positions");
    if (positions.type != RukObject::Type::Object)
        problems.push_back(entry_of(file, where + ".room_positions") + ": missing or not an object");
    else
        for (const RukObject& p : positions.children) {
            const std::string at = where + ".room_positions." + p.name;
            RoomPlacement placed;
            // The definition is read before the lock is tested because the test also accepts the
            // room's id, which comes from the definition. Problems in a locked room are therefore
            // reported too.
            if (!read_room_definition(data, file, p.name, placed.room, problems)) continue;
            if (room_unlocked && !room_unlocked(p.name) && !room_unlocked(placed.room.name)) continue;
            LayoutPoint point;
            // A lone number is refused here although read_point takes it. The limit of a million
            // either way keeps the cast and the subtraction below within 32 bits.
            if (p.type != RukObject::Type::Array || !read_point(p, point) || !whole_in(point.x, -1e6, 1e6) ||
                !whole_in(point.y, -1e6, 1e6)) {
                problems.push_back(entry_of(file, at) + ": must be [x, y] of whole numbers; the room is left out");
                continue;
            }
            // Ids must be unique within a house because find_room stops at the first match. The
            // earlier room in the file's order is kept.
            if (read.find_room(placed.room.name) != nullptr) {
                problems.push_back(entry_of(file, at) + ": a second room with the id \"" + placed.room.name +
                                   "\"; left out");
                continue;
            }
            placed.x = static_cast<int32_t>(point.x) - 1;
            placed.y = static_cast<int32_t>(point.y) - 1;
            read.rooms.push_back(std::move(placed));
        }
    // Reached when each room was faulty, locked or a duplicate, and also when the position list
    // itself was unusable.
    if (read.rooms.empty()) {
        refusal = entry_of(file, where) + ": no room of the house can be laid out";
        return false;
    }

    const RukObject& aux = entry.child("aux_positions");
    // Pairs a key in the data with the field it fills. The pointers lead into the local layout, so
    // the table must be used up before that layout is moved out.
    struct Named {
        const char* key;
        LayoutPoint* point;
    };
    const Named points[] = {{"ButchBox", &read.butch_box},          {"StraySpawn", &read.stray_spawn},
                            {"HousePipe", &read.house_pipe},        {"Roof_LeftEdge", &read.roof_left_edge},
                            {"Roof_Top", &read.roof_top},           {"Roof_RightEdge", &read.roof_right_edge}};
    for (const Named& n : points)
        if (!read_point(aux.child(n.key), *n.point))
            problems.push_back(entry_of(file, where + ".aux_positions." + n.key) +
                               ": missing or not a number or [x, y]; read as (0, 0)");
    layout = std::move(read);
    return true;
}

std::vector<std::string> unlocked_rooms(const RukObject& data, const std::vector<std::string>& upgrades,
                                        std::string& house) {
    std::vector<std::string> rooms;
    // Walks the upgrades in the order given. Rooms opened twice are listed twice, and a later
    // upgrade that names a house overrides an earlier one.
    for (const std::string& name : upgrades) {
        const RukObject& upgrade = data.child("upgrades").child(name);
        const RukObject& room = upgrade.child("unlock_room");
        if (scalar(room)) rooms.push_back(room.get_string());
        if (room.type == RukObject::Type::Array)
            for (const RukObject& r : room.children)
                if (scalar(r)) rooms.push_back(r.get_string());
        if (scalar(upgrade.child("set_house"))) house = upgrade.child("set_house").get_string();
    }
    return rooms;
}

}  // namespace brennic::house
