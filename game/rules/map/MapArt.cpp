// The ruk layout of a map's art, for runs without the art's symbol.
#include "game/rules/map/MapArt.h"

#include "game/rules/content/ContentSource.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/files/PathSafety.h"
#include "util/ruk/RukObject.h"

namespace brennic::map {

namespace {

// Reads a map's art from a ruk layout and sends what is wrong with it to the content errors. The
// loader finds the file by symbol, hands the parsed layout to read_map_art, and then reports the
// problems collected there. An entry is taken whole or left out, so a bad one never leaves
// half-read values in the result. Both functions rely on one text form for problems, the place,
// then ": ", then the reason, because the loader cuts the text there.
bool art_number(const RukObject& v, double& out) {
    if (v.type != RukObject::Type::Number) return false;
    out = v.number_value;
    return true;
}

}  // namespace

MapArt read_map_art(const RukObject& layout, std::vector<std::string>& problems) {
    MapArt art;
    int i = 0;
    for (const RukObject& clip : layout.child("clips")) {
        // The index moves on for rejected clips too, so "clips.3" is the fourth entry of the file,
        // not the fourth clip kept.
        const std::string where = "clips." + std::to_string(i++);
        MapArt::Clip c;
        const RukObject& name = clip.child("name");
        if (name.type != RukObject::Type::String || name.string_value.empty() ||
            !art_number(clip.child("x"), c.position.x) || !art_number(clip.child("y"), c.position.y)) {
            problems.push_back(where + ": a clip needs a name, x and y");
            continue;
        }
        c.name = name.string_value;
        art.clips.push_back(std::move(c));
    }
    i = 0;
    for (const RukObject& guide : layout.child("guides")) {
        const std::string where = "guides." + std::to_string(i++);
        std::vector<Vec2D> line;
        bool ok = guide.type == RukObject::Type::Array && guide.child_count() % 2 == 0;
        // The numbers 10 20 30 40 give k = 0 and 2, hence the points (10, 20) and (30, 40); five
        // numbers already fail the even test. An empty list passes as a line without points, which
        // generate_auto_connections skips.
        for (int k = 0; ok && k + 1 < guide.child_count(); k += 2) {
            Vec2D p;
            ok = art_number(guide.item(k), p.x) && art_number(guide.item(k + 1), p.y);
            line.push_back(p);
        }
        if (!ok) {
            problems.push_back(where + ": a guide line is a list of x y pairs");
            continue;
        }
        art.guides.push_back(std::move(line));
    }
    i = 0;
    for (const RukObject& mark : layout.child("oneway")) {
        const std::string where = "oneway." + std::to_string(i++);
        MapArt::OneWay o;
        if (!art_number(mark.child("x"), o.position.x) || !art_number(mark.child("y"), o.position.y) ||
            !art_number(mark.child("rotation"), o.rotation)) {
            problems.push_back(where + ": a one-way marker needs x, y and rotation");
            continue;
        }
        art.oneways.push_back(o);
    }
    const RukObject& bounds = layout.child("camera_bounds");
    if (bounds.exists()) {
        MapArt::Bounds b;
        if (bounds.type == RukObject::Type::Array && bounds.child_count() == 4 && art_number(bounds.item(0), b.x_min) &&
            art_number(bounds.item(1), b.x_max) && art_number(bounds.item(2), b.y_min) && art_number(bounds.item(3), b.y_max))
            art.camera_bounds = b;
        else
            problems.push_back("camera_bounds: four numbers, x_min x_max y_min y_max");
    }
    art.has_dots = layout.child("dots").get_bool_or(false);
    return art;
}

std::optional<MapArt> load_map_art_layout(const std::string& symbol, ContentErrors& errors) {
    const std::string path = "data/map_layouts/" + symbol + ".ruk";
    if (!is_safe_relative_path(symbol) || !resource_file_exists(path)) return std::nullopt;
    // `errors` may already hold files left out earlier, so a failed load shows only as growth of
    // the list.
    const size_t before = errors.files_left_out().size();
    const RukObject& layout = load_content_ruk(path, errors);
    if (errors.files_left_out().size() != before) return std::nullopt;
    std::vector<std::string> problems;
    MapArt art = read_map_art(layout, problems);
    const ContentSource source = content_source_of(path);
    for (const std::string& problem : problems) {
        // "clips.3: a clip needs a name, x and y" becomes the key "clips.3" and the reason after
        // the two separator characters. A problem text without ": " would break this cut.
        const size_t colon = problem.find(": ");
        errors.add(source, problem.substr(0, colon), problem.substr(colon + 2) + "; left out");
    }
    return art;
}

}  // namespace brennic::map
