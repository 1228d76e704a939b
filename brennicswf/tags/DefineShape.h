// DefineShape 1-4 and the stand-alone glyph shapes of fonts: decoding of the shape records and
// the build that flattens edges into contours, groups them by style, chains fill pieces into
// closed contours and offsets strokes into filled polygons, ready for tessellation.
#pragma once

#include <memory>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ShapeMeshInput.h"
#include "brennicswf/tags/ShapeRecords.h"

namespace brennic::swf {

// Process-wide shape-building settings (set by the application's start-up).
struct ShapeBuildSettings {
    double curve_resolution = 5.0;
    bool simplify = true;
    float min_point_distance = 0.25f;
    float collinear_angle = 1.0f; // degrees
};
ShapeBuildSettings& shape_build_settings();
// Clamped: a zero, negative or huge resolution would divide by zero or never stop subdividing.
void set_curve_resolution(double resolution);
constexpr double kMinCurveResolution = 0.1;
constexpr double kMaxCurveResolution = 100.0;
// Deepest split of one curve (2^16 pieces): a bound whatever the curve and the settings.
constexpr int kMaxCurveDepth = 16;
// Splits of all curves of one shape together: a file of many huge curves must not turn a few
// kilobytes into gigabytes of points. Drawn art stays far below it.
constexpr uint32_t kMaxCurveSplitsPerShape = 1u << 18;

class DefineShape : public SWFTag {
public:
    uint8_t version = 1;
    Rect bounds;
    Rect edge_bounds;
    ShapeWithStyle shape;
    ShapeMeshInput mesh_input;
    Tesselator* tesselator = nullptr;
    float curve_detail = 1.0f;
    int32_t outline_offset = 0;
    uint32_t merged_points = 0;
    bool has_gradient_fills = false;
    bool has_bitmap_fills = false;
    uint32_t bad_style_indices = 0; // records naming a style the shape does not have

    explicit DefineShape(uint8_t v) : version(v) {}
    ~DefineShape() override;

    void decode() override;
    void build() override;
    DisplayObject* instantiate() override;

    static std::unique_ptr<DefineShape> from_glyph(std::vector<ShapeRecord> records, Dictionary* dictionary);
};

} // namespace brennic::swf
