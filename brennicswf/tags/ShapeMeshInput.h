// What shape building hands to tessellation: filled paths in drawing order (strokes already
// offset into filled polygons), the raw stroke outlines (collision input) and the fill styles.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/tags/ShapeRecords.h"

namespace brennic {

struct ShapePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct ShapeContour {
    int32_t fill0 = 0;
    int32_t fill1 = 0;
    int32_t line = 0;
    std::vector<ShapePoint> points; // pixels

    bool is_group_end() const { return fill0 == -1 && fill1 == -1 && line == -1; }
};

struct ShapePath {
    uint32_t color = 0xFF000000u;
    int32_t fill_index = -1; // -1 for stroke polygons and group ends
    int32_t group_end = 0;
    const FillStyle* style = nullptr; // into ShapeMeshInput::fill_styles; null for strokes
    std::vector<ShapeContour> contours;
};

struct ShapeOutline {
    LineStyle line_style;
    int32_t line_index = -1;
    int32_t group_end = 0;
    std::vector<ShapeContour> contours;
};

struct ShapeMeshInput {
    std::vector<ShapePath> fill_paths;
    std::vector<ShapeOutline> stroke_outlines;
    std::vector<FillStyle> fill_styles;
};

} // namespace brennic
