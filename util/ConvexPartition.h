// Splitting a simple polygon (counter-clockwise, y up, no holes) into convex pieces, for the
// colliders made from SWF shapes. The exact partition (fewest pieces) needs an n × n table and
// time cubic in n, so outlines above kConvexPartitionMaxPoints are split by ear clipping and
// merging instead, which is quadratic and gives at most four times the fewest pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/Vec.h"

namespace brennic {

using ConvexPieces = std::vector<std::vector<Vec2D>>;

// Above this many points an outline is not given to the exact partition. Chosen from the
// partition benchmark: at 128 points the exact partition takes about a millisecond.
inline constexpr int32_t kConvexPartitionMaxPoints = 128;

// The partition into the fewest convex pieces, each counter-clockwise with its points in input
// order. Appends only on success; false for fewer than 3 points, a triangle of no area, or an
// outline that is clockwise or crosses itself (when the table has no solution).
bool convex_partition(const Vec2D* points, int32_t count, ConvexPieces& out);

// Triangulation by ear clipping, then merging neighbours across each diagonal whose removal
// keeps both ends convex. Appends only on success; false when no ear can be found (an outline
// that crosses itself or runs clockwise).
bool ear_clip_partition(const Vec2D* points, int32_t count, ConvexPieces& out);

// The partition used for art: exact up to the cap, ear clipping above it with a warning that
// names the shape. False (with a warning) when neither succeeds. Each warning is logged on the
// channel "SWF_Loading" and, when asked, also appended to *warnings.
bool partition_outline(const Vec2D* points, int32_t count, std::string_view shape_name, ConvexPieces& out,
                       std::vector<std::string>* warnings = nullptr);

}  // namespace brennic
