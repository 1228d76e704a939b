// Mesh building for shapes, glyphs, texts and batches.
//
// Fill encoding per vertex (u, v, fill_param, fill_kind), the contract with the fill shaders:
//   no fill record (strokes)  x·20/16384, y·20/16384       0         0
//   linear gradient 0x10      inverse fill matrix / 16384   +row      focal point (0)
//   radial 0x12, focal 0x13   the same                      −row      focal point
//   bitmap 0x40 / 0x41        inverse matrix / bitmap size  slot      1 repeat / −1 clip
//   bitmap 0x42 / 0x43        the same, not smoothed        slot      2 / −2
//   solid and anything else   inverse matrix / 16384        row (−1 → 0, the white row)  focal
#include "brennicswf/renderer/Tesselator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "brennicswf/renderer/PolygonTriangulator.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/ShapeMeshInput.h"
#include "brennicswf/util/SwfLog.h"
#include "util/geometry/ConvexPartition.h"

namespace brennic::swf {

// tesselate() passes the address of a contour's first x to add_contour(), which reads on through
// the array as x y pairs. Padding or a further member in ShapePoint would put every later point
// out of step.
static_assert(sizeof(ShapePoint) == 2 * sizeof(float), "contour points are handed on as float pairs");

namespace {

// One 255th, so that byte 255 becomes 1.
constexpr double kColorByteToUnit = 0.00392156862745098;

// What the vertices of one path share. The defaults are the encoding of a path without a fill
// style; encode_fill() overwrites them from the style, and fill_coordinates() then works out u and
// v per vertex.
struct FillEncoding {
    bool from_matrix = false; // else the identity (no fill record)
    Matrix3x2 matrix;
    float inv_w = 1.0f / 16384.0f;
    float inv_h = 1.0f / 16384.0f;
    float param = 0.0f;
    float kind = 0.0f;
    int32_t slot = -1; // bitmap fills
};

std::string describe(const Tesselator& t) {
    std::string where = "shape " + std::to_string(t.shape_id);
    if (t.dictionary != nullptr && t.dictionary->owner != nullptr)
        where += " of " + t.dictionary->file_name();
    return where;
}

// False when the path cannot be drawn (a bitmap fill that names no usable bitmap).
bool encode_fill(const Tesselator& t, const FillStyle* style, FillEncoding& out, std::string& problem) {
    // A path without a style is still drawn, with the defaults of `out`.
    if (style == nullptr)
        return true;
    out.from_matrix = true;
    out.matrix = style->matrix;
    // Gradient and solid fills keep the focal point as their kind; the bitmap cases below replace
    // it.
    out.kind = style->gradient.focal_point;
    const float row = static_cast<float>(std::max(style->gradient_row, 0));
    switch (style->type) {
    case 0x10:
        out.param = row;
        return true;
    case 0x12:
    case 0x13:
        out.param = -row;
        return true;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
        // A missing dictionary or a negative id counts as no bitmap, so the id is never cast to
        // unsigned while negative.
        DefineBits* bitmap = t.dictionary != nullptr && style->bitmap_id >= 0
                                 ? t.dictionary->bitmap_at(static_cast<uint32_t>(style->bitmap_id))
                                 : nullptr;
        if (bitmap == nullptr) {
            problem = "its bitmap fill names character " + std::to_string(style->bitmap_id) + ", which is no bitmap";
            return false;
        }
        // Besides reporting the bitmap, this keeps zero sizes away from the divisions below and a
        // negative slot out of the vertices.
        if (bitmap->width == 0 || bitmap->height == 0 || bitmap->atlas_slot < 0) {
            problem = "its bitmap fill's bitmap " + std::to_string(style->bitmap_id) + " is empty";
            return false;
        }
        out.inv_w = 1.0f / static_cast<float>(bitmap->width);
        out.inv_h = 1.0f / static_cast<float>(bitmap->height);
        out.slot = bitmap->atlas_slot;
        out.param = static_cast<float>(bitmap->atlas_slot);
        static constexpr float kKinds[4] = {1.0f, -1.0f, 2.0f, -2.0f};
        // The type picks the entry: 0x42 is index 2 and gives 2, smoothing off and repeating.
        out.kind = kKinds[style->type - 0x40];
        return true;
    }
    default:
        out.param = row;
        return true;
    }
}

// Takes a shape point back through the fill matrix and scales the result to texture units. With a
// = d = 20, b = c = 0, tx = 10 and a bitmap 100 wide, x = 15 gives det = 400, up = (300 - 200) /
// 400 = 0.25 and u = 0.25 * 20 / 100 = 0.05.
void fill_coordinates(const FillEncoding& e, float x, float y, float& u, float& v) {
    if (!e.from_matrix) {
        u = x * 20.0f / 16384.0f;
        v = y * 20.0f / 16384.0f;
        return;
    }
    const Matrix3x2& m = e.matrix;
    const float det = m.d * m.a - m.c * m.b;
    const float i = 1.0f / det;
    const float up = (m.d * x - m.c * y + (m.ty * m.c - m.tx * m.d)) * i;
    const float vp = (-m.b * x + m.a * y + (m.tx * m.b - m.ty * m.a)) * i;
    u = up * 20.0f * e.inv_w;
    v = vp * 20.0f * e.inv_h;
    // A fill squashed to a line has no inverse; its coordinates would reach the shader as NaN,
    // which samples nothing defined. The fill's origin is a colour it does have.
    if (!std::isfinite(u) || !std::isfinite(v))
        u = v = 0.0f;
}

// Makes room for `needed` entries and half as many again, so that a run of appends seldom
// reallocates: 100 needed reserves 150. Nothing happens while the capacity suffices. Callers widen
// to 64 bits before adding, so the sum cannot wrap before it is compared.
template <class List>
void reserve_grown(List& list, uint64_t needed) {
    if (list.capacity < needed)
        list.reserve(static_cast<uint32_t>(std::floor(1.5 * static_cast<double>(needed))));
}

// Leaves each slot once, in ascending order, with the capacity cut to the count. Both tesselate()
// and appendMesh() add slots freely and rely on this at their end.
void sort_unique_exact(CustomVectorInterface<int32_t, PodBuffer<4>>& slots) {
    if (slots.empty())
        return;
    slots.sort_unique();
    slots.reserve(slots.count);
}

// Cuts a convex polygon of k points into fans of at most 8 points that share its first point,
// the fans as even in size as the limit allows.
void split_into_pieces(const std::vector<Vec2D>& polygon, std::vector<ConvexPiece>& out) {
    // Ten points show the cut: the first limit is round(10 / ceil(8 / 6)) = 5, giving points 0 to
    // 4. The next piece starts with points 0 and 4, its limit is 8, and it ends with 0 and 4 to 9,
    // seven points. That makes 3 + 5 triangles, the 8 a ten-sided polygon has.
    const int32_t k = static_cast<int32_t>(polygon.size());
    auto limit_for = [k](int32_t left) {
        // `left` is roughly the number of triangles still to cover, and a piece of 8 points covers
        // 6 of them. The maximum with 1 below avoids a division by zero when k is 2.
        const double parts = std::ceil(static_cast<double>(left) / 6.0);
        return std::clamp(static_cast<int32_t>(std::lround(static_cast<double>(k) / std::max(parts, 1.0))), 3, 8);
    };
    int32_t limit = limit_for(k - 2);
    ConvexPiece piece;
    for (int32_t i = 0; i < k; ++i) {
        piece.points[piece.count++] = {polygon[static_cast<size_t>(i)].x, polygon[static_cast<size_t>(i)].y};
        if (piece.count == limit) {
            out.push_back(piece);
            piece = ConvexPiece();
            // The new piece takes the shared first point and the last point of the piece before
            // it, so the two meet along that diagonal without a gap.
            piece.points[piece.count++] = {polygon[0].x, polygon[0].y};
            piece.points[piece.count++] = {polygon[static_cast<size_t>(i)].x, polygon[static_cast<size_t>(i)].y};
            limit = limit_for(k - i);
        }
    }
    // When the limit is reached on the last point, the piece begun after it holds just its two
    // starting points and is dropped. A triangle ends this way.
    if (piece.count > 2)
        out.push_back(piece);
}

} // namespace

// Turns the stroke outlines into closed polygons and those into small convex pieces. The result is
// built once and kept; later calls return at once. It can run before or after tesselate(), which
// frees the fill paths but leaves the stroke outlines.
void Tesselator::buildCollisionShapes() {
    if (collision_shapes != nullptr)
        return;
    // Created before the check for paths, so a shape without any gets an empty set and is not
    // tried again.
    collision_shapes = std::make_unique<CollisionShapes>();
    if (paths == nullptr)
        return;
    CollisionShapes& shapes = *collision_shapes;
    for (const ShapeOutline& outline : paths->stroke_outlines) {
        if (outline.group_end != 0)
            continue;
        for (const ShapeContour& contour : outline.contours) {
            std::vector<CollisionPoint> polygon;
            polygon.reserve(contour.points.size());
            for (const ShapePoint& p : contour.points)
                polygon.push_back({p.x, p.y});
            // The edges below wrap from the last point to the first, so a repeated closing point
            // would add an edge of almost no length. The size check keeps a lone point from being
            // compared with itself and removed.
            if (polygon.size() > 1 && std::fabs(polygon.back().x - polygon.front().x) < 0.001 &&
                std::fabs(polygon.back().y - polygon.front().y) < 0.001)
                polygon.pop_back();
            shapes.polygons.push_back(std::move(polygon));
        }
    }
    const std::string name = describe(*this);
    for (std::vector<CollisionPoint>& polygon : shapes.polygons) {
        const size_t n = polygon.size();
        if (n == 0)
            continue;
        // One or two points enclose no area to partition, so they become a piece as they are.
        if (n <= 2) {
            ConvexPiece piece;
            for (size_t i = 0; i < n; ++i)
                piece.points[i] = polygon[i];
            piece.count = static_cast<int32_t>(n);
            shapes.pieces.push_back(piece);
            continue;
        }
        // The sum is minus twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives
        // -2 and keeps its order; the opposite order gives 2 and is reversed, so polygons with
        // area reach the partition wound alike. The reversal also changes the polygon kept in
        // `shapes`.
        double s = 0.0;
        for (size_t j = 0; j < n; ++j) {
            const CollisionPoint& p = polygon[j];
            const CollisionPoint& q = polygon[(j + 1) % n];
            s += (q.y + p.y) * (q.x - p.x);
        }
        if (s >= 0.0)
            std::reverse(polygon.begin(), polygon.end());
        std::vector<Vec2D> points;
        points.reserve(n);
        for (const CollisionPoint& p : polygon)
            points.push_back({p.x, p.y});
        ConvexPieces convex;
        std::vector<std::string> warnings;
        const bool split = partition_outline(points.data(), static_cast<int32_t>(n), name, convex, &warnings);
        for (const std::string& w : warnings)
            log_info("SWF_Loading", w);
        // An outline that cannot be partitioned adds no pieces, but its polygon stays in the list.
        if (!split)
            continue;
        for (const std::vector<Vec2D>& c : convex)
            split_into_pieces(c, shapes.pieces);
    }
    shapes.pieces.shrink_to_fit();
}

Tesselator::Tesselator() = default;
Tesselator::~Tesselator() = default;

// Triangulates each filled path by itself and appends it to the one mesh with its colour and fill
// encoding. A path that fails is left out and the others are still drawn. The fill paths and
// styles are used up at the end, so this is meant to run once; `tesselated` records that it has.
void Tesselator::tesselate() {
    bitmap_slots.count = 0;
    failed_paths = 0;
    if (paths == nullptr)
        return;
    PolygonTriangulator& triangulator = PolygonTriangulator::for_this_thread();
    // Without gradient or bitmap fills the styles are not read, and the texture coordinates stay
    // at the zeros of `v`.
    const bool fills = has_gradient_fills || has_bitmap_fills;
    PolygonTriangulator::Failure first_failure = PolygonTriangulator::Failure::None;

    // Room for every outline point once, and two triangles a point, at the start: a path's mesh
    // rarely needs more (crossings add points), and growing by path reallocated the lists
    // several times over in shapes of many paths.
    uint64_t points = 0;
    for (const ShapePath& path : paths->fill_paths)
        if (path.fill_index != 0)
            for (const ShapeContour& contour : path.contours)
                points += contour.points.size();
    // For an empty mesh and 200 outline points this reserves 300 vertices and 900 indices.
    reserve_grown(mesh.vertices, uint64_t{mesh.vertices.count} + points);
    reserve_grown(mesh.indices, uint64_t{mesh.indices.count} + 3 * points);

    for (ShapePath& path : paths->fill_paths) {
        if (path.fill_index == 0)
            continue;
        FillEncoding enc;
        if (fills) {
            std::string problem;
            if (!encode_fill(*this, path.style, enc, problem)) {
                log_info("SWF_Loading", "WARNING: " + describe(*this) + ": a path draws nothing: " + problem);
                continue;
            }
        }
        // All contours of a path go in as one set, because under the odd winding rule an inner
        // outline cuts a hole only if it is triangulated together with the outer one.
        triangulator.begin();
        for (const ShapeContour& contour : path.contours)
            if (!contour.points.empty())
                triangulator.add_contour(&contour.points[0].x, static_cast<uint32_t>(contour.points.size()));
        if (!triangulator.triangulate(true)) {
            // The triangulator keeps the failure of its last run only, so the first one is copied
            // here for the summary logged after the loop.
            if (failed_paths++ == 0)
                first_failure = triangulator.failure();
            continue;
        }
        // These refer to the triangulator's own lists, which the next path refills; they have to
        // be copied into the mesh within this pass.
        const std::vector<float>& xy = triangulator.vertices();
        const std::vector<uint32_t>& tris = triangulator.indices();
        if (tris.empty())
            continue;

        // Taken before the path's vertices are pushed. The triangulator numbers each path from 0,
        // so with 40 vertices already in the mesh its index 3 becomes 43.
        const uint32_t base = mesh.vertices.count;
        const uint32_t added = static_cast<uint32_t>(xy.size() / 2);
        // The room reserved at the start counted outline points only, and crossings can yield more
        // vertices than that.
        reserve_grown(mesh.vertices, uint64_t{base} + added);
        reserve_grown(mesh.indices, uint64_t{mesh.indices.count} + tris.size());

        ShapeVertex v{};
        // Red is the lowest byte and alpha the highest: 0xFF0080FF gives r = 1, g = 0.502, b = 0
        // and a = 1. The colour is set once, and the loop changes only position and texture
        // coordinates.
        v.r = static_cast<float>((path.color & 0xFF) * kColorByteToUnit);
        v.g = static_cast<float>(((path.color >> 8) & 0xFF) * kColorByteToUnit);
        v.b = static_cast<float>(((path.color >> 16) & 0xFF) * kColorByteToUnit);
        v.a = static_cast<float>(((path.color >> 24) & 0xFF) * kColorByteToUnit);
        for (uint32_t i = 0; i < added; ++i) {
            v.x = xy[2 * i];
            v.y = xy[2 * i + 1];
            if (fills) {
                fill_coordinates(enc, v.x, v.y, v.texcoord[0], v.texcoord[1]);
                v.texcoord[2] = enc.param;
                v.texcoord[3] = enc.kind;
            }
            mesh.vertices.push_back(v);
        }
        for (uint32_t index : tris)
            mesh.indices.push_back(index + base);
        // Reached only by paths that added triangles, so a bitmap whose paths draw nothing is not
        // listed. Repeats are removed at the end.
        if (enc.slot >= 0)
            bitmap_slots.push_back(enc.slot);
    }

    // Set even when some paths failed, so appendMesh() does not try them again.
    tesselated = true;
    mesh.flags |= MeshArrays::kDirty;

    if (failed_paths != 0)
        log_info("SWF_Loading", "WARNING: " + describe(*this) + ": " + std::to_string(failed_paths) +
                                    " filled path(s) could not be triangulated (" + failure_name(first_failure) +
                                    ") and draw nothing");
    if ((mesh.indices.count > kLargeMeshIndices || mesh.vertices.count > kLargeMeshVertices) &&
        dictionary != nullptr && dictionary->owner != nullptr)
        log_info("auto", "WARNING: EXTRA LARGE VERTEX BUFFER " + dictionary->file_name() + " (" +
                             std::to_string(mesh.vertices.count) + " vertices, " +
                             std::to_string(mesh.indices.count) + " indices)");

    // Swapping with an empty vector frees the memory, which clear() would keep. It has to wait
    // until the loop above has finished reading the paths and their styles.
    std::vector<ShapePath>().swap(paths->fill_paths);
    std::vector<FillStyle>().swap(paths->fill_styles);
    sort_unique_exact(bitmap_slots);
    // The lists were sized for crossings that seldom come; a built shape keeps its mesh for as
    // long as it is shown, so the room it did not use goes back.
    if (mesh.vertices.capacity > mesh.vertices.count)
        mesh.vertices.reserve(mesh.vertices.count);
    if (mesh.indices.capacity > mesh.indices.count)
        mesh.indices.reserve(mesh.indices.count);
}

// Adds a transformed, recoloured copy of another mesh to this one, first building the source if
// that has not happened yet, which is why the source is not const. Repeated calls gather many
// sources into one mesh.
void Tesselator::appendMesh(Tesselator& source, const Matrix4& transform, const ColorTransform& color) {
    if (!source.tesselated)
        source.tesselate();
    const float* m = transform.m;
    const uint32_t base = mesh.vertices.count;
    const uint32_t n = source.mesh.vertices.count;
    reserve_grown(mesh.vertices, uint64_t{base} + n);
    for (uint32_t i = 0; i < n; ++i) {
        ShapeVertex v = source.mesh.vertices[i];
        // Both old coordinates are saved first, because v.x is overwritten before v.y is computed
        // from the old x.
        const float x = v.x, y = v.y;
        v.x = m[0] * x + m[4] * y + m[12];
        v.y = m[1] * x + m[5] * y + m[13];
        // Multiplied first, then added, without clamping: 0.5 with a multiplier of 0.5 and an
        // addend of 0.25 gives 0.5. Texture coordinates are copied unchanged, since they were
        // worked out from the source's own positions and the fill must move with the shape.
        v.r = v.r * color.mult[0] + color.add[0];
        v.g = v.g * color.mult[1] + color.add[1];
        v.b = v.b * color.mult[2] + color.add[2];
        v.a = v.a * color.mult[3] + color.add[3];
        mesh.vertices.push_back(v);
    }
    const uint32_t k = source.mesh.indices.count;
    reserve_grown(mesh.indices, uint64_t{mesh.indices.count} + k);
    for (uint32_t i = 0; i < k; ++i)
        mesh.indices.push_back(source.mesh.indices[i] + base);
    mesh.flags |= MeshArrays::kDynamic;
    // The flags only ever turn on here, so one source with such a fill marks the whole mesh.
    has_bitmap_fills = has_bitmap_fills || source.has_bitmap_fills;
    has_gradient_fills = has_gradient_fills || source.has_gradient_fills;
    if (!source.bitmap_slots.empty())
        bitmap_slots.append(source.bitmap_slots);
    // Slots 2 and 5 joined by 5 and 7 end as 2, 5, 7.
    sort_unique_exact(bitmap_slots);
}

} // namespace brennic::swf
