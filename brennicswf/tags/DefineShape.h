// DefineShape 1-4 and the stand-alone glyph shapes of fonts: decoding of the shape records and
// the build that flattens edges into contours, groups them by style, chains fill pieces into
// closed contours and offsets strokes into filled polygons, ready for tessellation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
// Every crossing of a filled path's outlines becomes a vertex of the triangle mesh; a shape
// whose outlines cross themselves more often (summed over its paths) is not drawn. The demo's
// art and real files stay far below it.
constexpr uint64_t kMaxCrossingsPerShape = 1u << 16;
// Steps the crossing count may take per shape before the shape is refused as too dense to check.
constexpr uint64_t kMaxCrossingCheckWork = 1u << 26;
// Steps the outliner's sweeps may cost one shape (see sweep_work): its lines grown to their
// width, and the fills of an outlined glyph grown by the outline. The sweep walks a list of the
// edges crossing its line at every event, so lines whose edges all overlap cost their count
// squared: 2.5 KB of zigzag under a wide line took ten seconds, twice that minutes. At the
// limit a shape takes a second or two; the demo's art needs at most about ten thousand.
constexpr uint64_t kMaxOutlineSweepWork = 1u << 25;
// The tessellator's sweep work one shape's filled paths may take (see tessellation_work), summed
// over its paths. The worst layout at the limit takes about three seconds; the demo's art needs
// a few thousand.
constexpr uint64_t kMaxTessellationWork = uint64_t{1} << 27;
// Steps of chaining one shape's fills (pieces looked at and ends compared, over all passes):
// a base plus so many per piece. Drawn art needs two or three passes of about three steps a
// piece; pieces that join one a pass would need as many passes as pieces.
constexpr uint64_t kChainStepsBase = 1u << 16;
constexpr uint64_t kChainStepsPerPiece = 32;

// Joins the pieces of one fill whose ends meet (within 1e-4 pixel), pass after pass until a
// pass joins nothing more. Stops once it took more than budget steps (pieces looked at and
// ends compared). Returns the steps taken.
uint64_t chain_contours(std::vector<ShapeContour>& contours, uint64_t budget = UINT64_MAX);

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
    uint64_t crossing_count = 0;    // crossings of the filled outlines, as far as counted
    uint64_t tessellation_steps = 0; // of the filled paths (see kMaxTessellationWork)
    bool refused = false;           // too costly to draw: its mesh stays empty

    explicit DefineShape(uint8_t v) : version(v) {}
    ~DefineShape() override;

    void decode() override;
    void build() override;
    DisplayObject* instantiate() override;

private:
    // Warns naming the file and the shape, and leaves the shape without fills.
    void refuse_outlines(const std::string& reason);

public:

    static std::unique_ptr<DefineShape> from_glyph(std::vector<ShapeRecord> records, Dictionary* dictionary);
};

} // namespace brennic::swf
