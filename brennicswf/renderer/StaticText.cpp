/*
 * Walks a static text's records in order with a running pen, font, height and colour, and appends
 * one transformed glyph after another to a single mesh. The mesh and the bounds measured from its
 * vertices are stored in the DefineText. The shift is computed from those bounds, so it means
 * something only after a build has run.
 */
#include "brennicswf/renderer/StaticText.h"

#include <algorithm>
#include <limits>
#include <string>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// The text's matrix with its origin moved by the pen along its own axes, then both axes scaled
// from em-1024 glyph units to the record's height.
Matrix4 glyph_transform(const Matrix3x2& t, double pen_x, double pen_y, double scale) {
    Matrix4 m;
    m.m[0] = static_cast<float>(t.a * scale);
    m.m[1] = static_cast<float>(t.b * scale);
    m.m[4] = static_cast<float>(t.c * scale);
    m.m[5] = static_cast<float>(t.d * scale);
    // The pen goes through the text's matrix but not through `scale`: offsets and advances are
    // already in text units, and only the outlines are in em units.
    m.m[12] = static_cast<float>(t.tx + t.a * pen_x + t.c * pen_y);
    m.m[13] = static_cast<float>(t.ty + t.b * pen_x + t.d * pen_y);
    return m;
}

FontGlyph* glyph_at(DefineFont& font, uint32_t index) {
    auto found = font.glyph_by_index.find(static_cast<uint16_t>(index));
    if (found != font.glyph_by_index.end())
        return found->second;
    return font.build_glyph(static_cast<int32_t>(index), 0);
}

} // namespace

void build_static_text_mesh(DefineText& text) {
    if (!text.mesh_dirty && text.mesh != nullptr)
        return;
    if (text.mesh == nullptr)
        text.mesh = construct_in_class_pool<Tesselator>();
    Tesselator& mesh = *text.mesh;
    // Only the counts go back to zero, so a rebuild writes over the old glyphs instead of adding
    // to them.
    mesh.mesh.vertices.count = 0;
    mesh.mesh.indices.count = 0;

    double pen_x = 0.0, pen_y = 0.0, height = 0.0;
    DefineFont* font = nullptr;
    ColorTransform colour;
    bool reported = false;
    for (const TextRecord& record : text.records) {
        if (record.has_font) {
            font = text.font_of(record);
            if (font != nullptr)
                font->ensure_built();
            // Font, height, colour and pen are declared outside the loop, so a record that leaves
            // one out goes on with the value of the records before it.
            height = record.text_height;
        }
        if (record.has_color)
            colour = colour_multipliers(record.color);
        // An offset replaces the pen position and is not added to it: with the pen at 480, an
        // offset of 100 puts the next glyph at 100.
        if (record.has_x_offset)
            pen_x = record.x_offset;
        if (record.has_y_offset)
            pen_y = record.y_offset;
        for (const GlyphEntry& entry : record.glyphs) {
            if (font != nullptr) {
                // A height of 512 gives a scale of 0.5, so a point 600 units along the glyph lands
                // 300 from the pen.
                append_glyph(mesh, glyph_at(*font, entry.index),
                             glyph_transform(text.matrix, pen_x, pen_y, height / 1024.0), colour);
            } else if (!reported) {
                reported = true;
                log_warning("auto", "static text " + std::to_string(text.character_id) +
                                        (text.dictionary != nullptr && text.dictionary->owner != nullptr
                                             ? " of " + text.file_name()
                                             : std::string()) +
                                        " has glyphs without a font; they are not drawn");
            }
            pen_x += entry.advance;
        }
    }
    mesh.mesh.flags |= MeshArrays::kDirty;

    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from reversed infinities lets the first vertex set all four bounds. With no
    // vertices they stay infinite, and the shift with them.
    text.mesh_xmin = inf, text.mesh_xmax = -inf, text.mesh_ymin = inf, text.mesh_ymax = -inf;
    for (uint32_t i = 0; i < mesh.vertex_count(); ++i) {
        const ShapeVertex& v = mesh.mesh.vertices[i];
        text.mesh_xmin = std::min<double>(text.mesh_xmin, v.x);
        text.mesh_xmax = std::max<double>(text.mesh_xmax, v.x);
        text.mesh_ymin = std::min<double>(text.mesh_ymin, v.y);
        text.mesh_ymax = std::max<double>(text.mesh_ymax, v.y);
    }
    text.mesh_dirty = false;
}

// With a left bound of 40 and a leftmost vertex at 52 the shift is -12.
double static_text_shift(const DefineText& text) { return text.bounds.xmin - text.mesh_xmin; }

} // namespace brennic::swf
