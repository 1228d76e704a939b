// Splitting a simple polygon (counter-clockwise, y up, no holes) into convex pieces, for the
// colliders made from SWF shapes. The exact partition (fewest pieces) needs an n × n table and
// time cubic in n, so outlines above kConvexPartitionMaxPoints are split by ear clipping and
// merging instead, which is quadratic and gives at most four times the fewest pieces. Ear
// clipping is quadratic too, so outlines above kEarClipMaxPoints are thinned to that many points
// first, and every ear clipping stops after kEarClipMaxWork corner visits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/geometry/Vec.h"

namespace brennic {

using ConvexPieces = std::vector<std::vector<Vec2D>>;

// Above this many points an outline is not given to the exact partition. Chosen from the
// partition benchmark: at 128 points the exact partition takes about a millisecond.
inline constexpr int32_t kConvexPartitionMaxPoints = 128;

// Above this many points an outline is thinned (the points that bend it least dropped first)
// before ear clipping. Art outlines stay far below it; tens of thousands of points would take
// seconds to clip.
inline constexpr int32_t kEarClipMaxPoints = 4096;

// Ear clipping gives up after this many corner visits (an ear test visits every corner left), so
// an outline that defeats the ear search costs a bounded time instead of a cubic one. A simple
// outline at kEarClipMaxPoints needs about a quarter of it.
inline constexpr int64_t kEarClipMaxWork = int64_t(32) << 20;

// The partition into the fewest convex pieces, each counter-clockwise with its points in input
// order. Appends only on success; false for fewer than 3 points, a triangle of no area, or an
// outline that is clockwise or crosses itself (when the table has no solution).
bool convex_partition(const Vec2D* points, int32_t count, ConvexPieces& out);

// Triangulation by ear clipping, then merging neighbours across each diagonal whose removal
// keeps both ends convex. Appends only on success; false when no ear can be found (an outline
// that crosses itself or runs clockwise) or when the work limit runs out. The corner visits made
// are added to *work when given.
bool ear_clip_partition(const Vec2D* points, int32_t count, ConvexPieces& out, int64_t* work = nullptr);

// The outline with its points dropped, least bending first (the smallest triangle a point makes
// with its neighbours), until `limit` points remain; the kept points stay in input order.
std::vector<Vec2D> thin_outline(const Vec2D* points, int32_t count, int32_t limit);

// The partition used for art: exact up to the cap, ear clipping above it with a warning that
// names the shape, on an outline thinned to kEarClipMaxPoints when longer. False (with a warning)
// when neither succeeds. Each warning is appended to *warnings when given, else logged on the
// channel "SWF_Loading"; the ear clipping's corner visits are added to *work when given.
bool partition_outline(const Vec2D* points, int32_t count, std::string_view shape_name, ConvexPieces& out,
                       std::vector<std::string>* warnings = nullptr, int64_t* work = nullptr);

}  // namespace brennic
