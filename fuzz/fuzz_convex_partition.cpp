// Hands arbitrary outlines to the convex partition that colliders made from SWF shapes use, and
// the pieces to the polygon primitives. The first byte picks the coordinate form: signed 16-bit
// twips (the shape records' grid, rich in repeated and collinear points) or raw doubles (NaN,
// infinities, huge values).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/geometry/CollisionPrimitives.h"
#include "util/geometry/ConvexPartition.h"
#include "util/diagnostics/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    Logger::set_error_suppression(true, true);
    Logger::set_channel_enabled("SWF_Loading", false);
    if (size < 1) return 0;
    const bool doubles = data[0] & 1;
    ++data;
    --size;
    std::vector<Vec2D> points;
    if (doubles) {
        for (size_t at = 0; at + 16 <= size; at += 16) {
            Vec2D p;
            std::memcpy(&p.x, data + at, 8);
            std::memcpy(&p.y, data + at + 8, 8);
            points.push_back(p);
        }
    } else {
        for (size_t at = 0; at + 4 <= size; at += 4) {
            int16_t x, y;
            std::memcpy(&x, data + at, 2);
            std::memcpy(&y, data + at + 2, 2);
            points.push_back({x * 0.05, y * 0.05});
        }
    }
    ConvexPieces pieces;
    partition_outline(points.data(), static_cast<int32_t>(points.size()), "fuzz", pieces);

    // Pieces are split to at most 8 points for the colliders; every primitive must stay defined.
    for (const std::vector<Vec2D>& piece : pieces) {
        ShapePoly poly;
        Vec2D hull[kMaxPolyVertices];
        const int32_t n = static_cast<int32_t>(std::min<size_t>(piece.size(), kMaxPolyVertices));
        std::copy(piece.begin(), piece.begin() + n, hull);
        poly.count = convex_hull(hull, n);
        std::copy(hull, hull + poly.count, poly.verts);
        poly_normals(poly.verts, poly.norms, poly.count);
        ShapeManifold m;
        poly_poly_manifold(poly, nullptr, box_to_poly({{0, 0}, {1, 1}}), nullptr, &m);
        circle_poly_manifold({{0.5, 0.5}, 1.0}, poly, nullptr, &m);
        Vec2D normal, point;
        sweep_poly_poly(poly, nullptr, {1, 0}, box_to_poly({{2, 0}, {3, 1}}), nullptr, {}, &normal, &point);
        ShapeRayHit hit;
        ray_vs_poly({{-10, 0.5}, {1, 0}, 20}, poly, nullptr, &hit);
        shape_distance(ShapeRef(poly), ShapeCircle{{0, 0}, 1}, nullptr, nullptr, true);
    }
    return 0;
}
