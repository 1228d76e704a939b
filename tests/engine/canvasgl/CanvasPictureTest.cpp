// The canvas drawn on a real context: an even-odd fill with a hole, offset strokes with miter,
// square and round joins and butt, square and round caps, hairlines beside offset strokes of the
// same width, and the canvas's colour transform; and canvases drawn by the scene's own frame,
// through the render core's layers and the camera that sees them.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/CoreComponents/Transform.h"
#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

void draw_canvas(Canvas& canvas, float x, float y, float pixels_per_unit) {
    RenderStateStack& state = render_state_stack();
    state.push();
    state.multiply_transform(placed(x, y, pixels_per_unit));
    canvas.draw_content();
    state.pop();
}

void fill_with_hole(Canvas& c) {
    c.BeginFill({0.95f, 0.75f, 0.2f, 1});
    c.DrawRect(0, 4, 0, 4);
    c.DrawRect(1, 3, 1, 3);
    c.EndFill();
}

// Each join on a zigzag, then each cap on a short open line.
void strokes(Canvas& c) {
    const int32_t joins[] = {LineStyle::kJoinMiter, LineStyle::kJoinSquare, LineStyle::kJoinRound};
    for (int i = 0; i < 3; ++i) {
        LineStyle s;
        s.color = {0.3f, 0.8f, 1, 1};
        s.width = 0.4;
        s.join = joins[i];
        s.cap = LineStyle::kCapButt;
        c.SetLineStyle(s);
        const double x = 5.5 + i * 2.2;
        c.MoveTo(x, 3.5);
        c.LineTo(x + 0.8, 0.5);
        c.LineTo(x + 1.6, 3.5);
    }
    const int32_t caps[] = {LineStyle::kCapButt, LineStyle::kCapSquare, LineStyle::kCapRound};
    for (int i = 0; i < 3; ++i) {
        LineStyle s;
        s.color = {0.9f, 0.3f, 0.5f, 1};
        s.width = 0.5;
        s.cap = caps[i];
        c.SetLineStyle(s);
        c.MoveTo(1 + i * 4.0, 5.5);
        c.LineTo(3 + i * 4.0, 5.5);
    }
}

// Hairlines above offset strokes of the same width: the same thickness.
void widths(Canvas& c) {
    for (bool hairline : {true, false}) {
        LineStyle s;
        s.color = {1, 1, 1, 1};
        s.width = 0.15;
        s.cap = LineStyle::kCapButt;
        s.hairline = hairline;
        c.SetLineStyle(s);
        const double y = hairline ? 7 : 7.8;
        c.MoveTo(0.5, y);
        c.LineTo(6, y);
        c.LineTo(9, y + 0.5);
    }
}

TEST(CanvasPicture, FillsAndStrokesMatchTheReference) {
    QUILL_REQUIRE_GL();
    Director director;
    Scene* scene = director.CreateScene("Board");
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());
    fill_with_hole(*canvas);
    strokes(*canvas);
    widths(*canvas);
    Canvas* tinted = scene->AddComponent<Canvas>(scene->create_entity());
    fill_with_hole(*tinted);
    tinted->color_transform.mult[0] = 0.2f;
    tinted->color_transform.add[2] = 0.5f;

    const Picture picture = render_scene(192, 112, [&] {
        draw_canvas(*canvas, 8, 8, 12);
        draw_canvas(*tinted, 150, 60, 8);
    });
    expect_matches_reference(picture, "canvas");
    // Inside the fill, inside its hole, and the tinted copy (red × 0.2, blue + 0.5).
    EXPECT_TRUE(near(picture.at(8 + 6, 8 + 6), {242, 191, 51})) << picture.at(14, 14);
    EXPECT_EQ(picture.at(8 + 24, 8 + 24), kClearRgb) << "the hole is clear";
    EXPECT_TRUE(near(picture.at(150 + 4, 60 + 4), {48, 191, 179})) << picture.at(154, 64);
    // The hairline (at 92 px) and the offset stroke (at 101.6 px) of one width cover as many rows:
    // 0.15 units at 12 px per unit.
    const auto rows = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y) n += picture.at(40, y).r > 128 ? 1 : 0;
        return n;
    };
    const int hair = rows(86, 97), stroke = rows(97, 108);
    EXPECT_GE(hair, 1);
    EXPECT_LE(std::abs(hair - stroke), 1) << hair << " rows against " << stroke;
}

// A frame of the director: the canvases submit themselves in the prerender phase and the camera
// draws the layers it sees. The camera shows 30 pixels a unit, y up, round (1, 0); a canvas's
// own transform places and turns its drawing.
TEST(CanvasPicture, TheSceneFrameDrawsEachCanvasOnTheLayerItsCameraSees) {
    QUILL_REQUIRE_GL();
    set_current_material(DefaultMaterial);
    Director director;
    Scene* scene = director.CreateScene("Board");
    scene->AddComponent<RenderCore>(scene->create_entity(), 4);
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->pixels_per_unit = 30;
    camera->transform->position = {1, 0, 0};
    camera->hide_layer(3);

    // Made after the camera: the canvas takes its pixels per unit, which sets how finely round
    // joins and caps are cut.
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());
    EXPECT_EQ(canvas->pixels_per_unit, 30.0);
    canvas->layer = 2;
    canvas->transform->position = {-6, -3, 0};
    fill_with_hole(*canvas);
    LineStyle hair;
    hair.color = {1, 1, 1, 1};
    hair.width = 0.1;
    hair.hairline = true;
    canvas->SetLineStyle(hair);
    canvas->MoveTo(6, 0.5);
    canvas->LineTo(14, 0.5);
    LineStyle thick = hair;
    thick.color = {0.3f, 0.8f, 1, 1};
    thick.width = 0.6;
    thick.hairline = false;
    thick.cap = LineStyle::kCapRound;
    canvas->SetLineStyle(thick);
    canvas->MoveTo(6, 2);
    canvas->LineTo(10, 5);
    canvas->LineTo(14, 2);

    // A turned copy of the fill, and a canvas on a layer the camera does not show.
    Canvas* turned = scene->AddComponent<Canvas>(scene->create_entity());
    turned->layer = 1;
    turned->transform->position = {10, 4, 0};
    turned->transform->rotation = 45;
    turned->BeginFill({0.9f, 0.3f, 0.5f, 1});
    turned->DrawRect(-1, 1, -1, 1);
    turned->EndFill();
    Canvas* hidden = scene->AddComponent<Canvas>(scene->create_entity());
    hidden->layer = 3;
    hidden->BeginFill({1, 1, 1, 1});
    hidden->DrawRect(-30, 30, -30, 30);
    hidden->EndFill();
    for (Canvas* c : {canvas, turned, hidden}) c->transform->always_update();

    const Picture p = render_scene(640, 360, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        director.render(1.0 / 60.0, 1.0);
    });
    expect_matches_reference(p, "canvas_scene_frame");
    // A world point (x, y) lands at the picture's ((x - 1) * 30 + 640, 360 - y * 30) / 2.
    const auto at = [&](double x, double y) {
        return p.at(static_cast<int>(((x - 1) * 30 + 640) / 2), static_cast<int>((360 - y * 30) / 2));
    };
    EXPECT_TRUE(near(at(-5.5, -2.5), {242, 191, 51})) << "the fill: " << at(-5.5, -2.5);
    EXPECT_EQ(at(-4, -1), kClearRgb) << "the hole of the even-odd fill";
    // The offset stroke, 0.6 wide, bends at (4, 2): round outside, its inner edges meeting
    // 0.375 below the bend.
    EXPECT_TRUE(near(at(4, 2.2), {77, 204, 255})) << "the offset stroke at its bend: " << at(4, 2.2);
    EXPECT_EQ(at(4, 2.5), kClearRgb) << "above the bend of the offset stroke";
    EXPECT_EQ(at(4, 1.5), kClearRgb) << "inside the bend of the offset stroke";
    EXPECT_TRUE(near(at(10, 4), {230, 77, 128})) << "the turned fill: " << at(10, 4);
    // The turned square's corner points up: its axis-aligned corner stays clear.
    EXPECT_EQ(at(10.9, 4.9), kClearRgb);
    EXPECT_TRUE(near(at(10, 5.3), {230, 77, 128})) << at(10, 5.3);
    // The hairline is 0.1 units (1.5 picture pixels) thick.
    EXPECT_GT(at(2, -2.5).r, 60) << "the hairline: " << at(2, -2.5);
    EXPECT_EQ(at(-12, 8), kClearRgb) << "the hidden layer's canvas is not drawn";
}

}  // namespace
}  // namespace brennic
