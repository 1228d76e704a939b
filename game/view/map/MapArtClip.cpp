// The map art's layout read from its display tree. A drawn shape is known by its character in
// the root's dictionaries rather than by its display class: loaded without drawing, a shape is
// placed as a plain display object, and the layout must come out the same either way.
#include "game/view/map/MapArtClip.h"

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"

namespace brennic::map {

namespace {

// Colours are stored red in the low byte, alpha in the high one.
constexpr uint32_t kGuideRed = 0xFF0000FFu;

swf::DefineShape* shape_of(const swf::MovieClip& root, const swf::DisplayObject& child) {
    const swf::Timeline* timeline = root.definition();
    if (timeline == nullptr || child.dictionary_index < 0 ||
        static_cast<size_t>(child.dictionary_index) >= timeline->dictionaries.size())
        return nullptr;
    swf::Dictionary* dictionary = timeline->dictionaries[static_cast<size_t>(child.dictionary_index)];
    return dictionary != nullptr ? dynamic_cast<swf::DefineShape*>(dictionary->get_character(child.character_id))
                                 : nullptr;
}

bool is_guide_outline(const ShapeOutline& outline) {
    return outline.group_end == 0 && outline.line_style.form != 2 && outline.line_style.color == kGuideRed;
}

bool draws_a_guide(const swf::DefineShape* shape) {
    if (shape == nullptr) return false;
    for (const ShapeOutline& outline : shape->mesh_input.stroke_outlines)
        if (is_guide_outline(outline)) return true;
    return false;
}

template <typename Visit>
void for_each_child(swf::MovieClip& root, Visit visit) {
    for (uint32_t i = 0; i < root.children.size(); ++i)
        if (swf::DisplayObject* child = root.children[i]) visit(*child);
}

}  // namespace

MapArt read_map_art_clip(swf::MovieClip& root) {
    MapArt art;
    for_each_child(root, [&](swf::DisplayObject& child) {
        const std::string name = child.name;
        if (!name.empty()) art.clips.push_back({name, {child.matrix.tx, child.matrix.ty}});
        if (name == "oneway") art.oneways.push_back({{child.matrix.tx, child.matrix.ty}, child.getRotation()});
        const swf::DefineShape* shape = shape_of(root, child);
        if (name == "camera_bounds" && !art.camera_bounds) {
            // A shape placed without drawing has no bounds of its own: its definition's hold.
            swf::Rect b = shape != nullptr ? shape->bounds : child.localBounds();
            swf::rect_transform_2d(b, child.matrix);
            art.camera_bounds = MapArt::Bounds{b.xmin, b.xmax, b.ymin, b.ymax};
        }
        if (!draws_a_guide(shape)) return;
        const swf::Matrix3x2& m = child.matrix;
        for (const ShapeOutline& outline : shape->mesh_input.stroke_outlines) {
            if (!is_guide_outline(outline)) continue;
            for (const ShapeContour& contour : outline.contours) {
                if (contour.points.size() < 2) continue;
                std::vector<Vec2D> line;
                line.reserve(contour.points.size());
                for (const ShapePoint& p : contour.points) line.push_back({m.map_x(p.x, p.y), m.map_y(p.x, p.y)});
                art.guides.push_back(std::move(line));
            }
        }
    });
    art.has_dots = root.findChild("dots") != nullptr;
    return art;
}

void hide_map_art_guides(swf::MovieClip& root) {
    for_each_child(root, [&](swf::DisplayObject& child) {
        if (std::string_view(child.name) == "oneway" || draws_a_guide(shape_of(root, child))) swf::set_visible(&child, false);
    });
}

}  // namespace brennic::map
