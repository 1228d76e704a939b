// Polygon offsetting for shapes: stroke outlines become filled polygons, and filled paths can
// be grown outward (outlined glyphs). Works in whole twips on the integer clipper.
#pragma once

#include <cstdint>

#include "brennicswf/tags/ShapeMeshInput.h"

namespace brennic::swf {

// The filled polygon of one stroke outline, in the line's colour.
ShapePath offset_stroke(const ShapeOutline& outline);
// What offset_stroke's sweep would cost (see sweep_work): every segment grown by half the
// line's width along the outliner's axis, with the points its joins and caps add.
uint64_t offset_stroke_work(const ShapeOutline& outline);
// Normalises the path's contours (even-odd) and grows them by `offset` twips.
void grow_path(ShapePath& path, int32_t offset);
// What grow_path's sweeps would cost (see sweep_work).
uint64_t grow_path_work(const ShapePath& path, int32_t offset);

} // namespace brennic::swf
