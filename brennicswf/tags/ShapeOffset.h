// Polygon offsetting for shapes: stroke outlines become filled polygons, and filled paths can
// be grown outward (outlined glyphs). Works in whole twips on the integer clipper.
#pragma once

#include <cstdint>

#include "brennicswf/tags/ShapeMeshInput.h"

namespace brennic::swf {

// The filled polygon of one stroke outline, in the line's colour.
ShapePath offset_stroke(const ShapeOutline& outline);
// Normalises the path's contours (even-odd) and grows them by `offset` twips.
void grow_path(ShapePath& path, int32_t offset);

} // namespace brennic::swf
