// A renderer for vector drawing in the style of a display-list graphics API: game code describes
// shapes made of contours, fills them with a colour (even-odd) and strokes their outlines, and
// the canvas turns them into one triangle mesh, rebuilt only after a change. Thick outlines are
// offset polygons (joins and caps as asked); hairlines are plain quads along each segment.
//
// Building the mesh needs no GL: tests and tools read `mesh` after rebuild(). Drawing records the
// mesh under the render state the renderer pushed.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/util/ColorTransform.h"
#include "engine/CoreComponents/Renderer.h"
#include "rendering/VertexBuffer.h"
#include "util/geometry/Vec.h"

namespace brennic {

struct CanvasColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    bool operator==(const CanvasColor&) const = default;
};

struct LineStyle {
    enum Join : int32_t { kJoinSquare = 0, kJoinRound = 1, kJoinMiter = 2 };
    enum Cap : int32_t { kCapSquare = 0, kCapRound = 1, kCapButt = 3 };

    CanvasColor color;
    double width = 0.1;
    int32_t join = kJoinRound;
    int32_t cap = kCapRound;
    double miter_limit = 2.0;
    bool hairline = false;
};

struct CanvasShape {
    enum Kind : int32_t { kStroke = 0, kFill = 1, kFillAndStroke = 2, kNothing = 3 };

    int32_t kind = kNothing;
    LineStyle line_style;
    CanvasColor fill_color;
    std::vector<std::vector<Vec2D>> contours;
};

class Canvas : public DeriveComponentWithBoilerplate<Canvas, RendererBase, 32> {
public:
    Canvas();
    ~Canvas() override;
    // Binds the transform and render core; round joins and caps are cut to half a pixel of the
    // first camera that sees the canvas's layer.
    void init();

    // Fatal while a fill is open.
    void NewShape();
    void Clear();
    void NewPath();
    void ClosePath();
    void SetLineStyle(const LineStyle& style);
    void BeginFill(CanvasColor color);
    void EndFill();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void DrawRect(double x0, double x1, double y0, double y1);
    void DrawLine(Vec2D a, Vec2D b);
    void DrawArrow(Vec2D from, Vec2D to);
    void DrawDot(Vec2D centre);
    void ArcTo(Vec2D centre, float radius, double sweep, double start);

    // Draws the mesh (rebuilt first when something changed) under the pushed render state.
    void draw_content() override;
    // Builds the mesh from the shapes.
    void rebuild();

    LineStyle line_style;
    std::vector<CanvasShape> shapes;
    Vec2D pen;
    bool dirty = true;
    bool filling = false;
    VertexBuffer mesh;
    int32_t scale = 1200;
    double pixels_per_unit = 60.0;
    swf::ColorTransform color_transform;
    bool reverse_draw = false;

private:
    void fill_contours(const std::vector<std::vector<Vec2D>>& contours, CanvasColor color);
    void stroke_simple(const std::vector<Vec2D>& contour, double half_width, CanvasColor color);
    void stroke_offset(const CanvasShape& shape);
    void append_vertex(double x, double y, CanvasColor color);
};

}  // namespace brennic
