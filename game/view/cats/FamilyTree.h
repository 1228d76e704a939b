// The family tree screen: one cat with its ancestors as portraits joined by elbow connectors on
// a canvas, in a scene of its own with a HUD and an exit button. The cursor highlights a cat, its
// parents and their connectors; the zoom input zooms about the cursor, a drag flings the view,
// the pan stick drifts it, and the camera never leaves the tree.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/FamilyTreeGraph.h"
#include "util/geometry/AABB.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class Canvas;
struct LineStyle;
}  // namespace brennic

namespace brennic::cats {

class CatDatabase;

// What one update reads of the player's input, in the main camera's world.
struct FamilyTreeInput {
    Vec2D mouse;
    bool input_locked = false;
    bool select_down = false;
    bool select_was_down = false;
    // Held: the select control's value beyond its threshold.
    bool select_held = false;
    Vec2D zoom_axis;
    bool zoom_from_gamepad_axis = false;
    Vec2D pan_axis;
    Vec2D pan_axis_before;
};

class FamilyTree : public DeriveComponentWithBoilerplate<FamilyTree, Component, 890> {
public:
    // Builds the screen in this component's scene for the cat; on_exit runs when it is left.
    // The cats come from the given database (the running game's).
    void init(int64_t cat_id, std::function<void()> on_exit, CatDatabase* database);
    void update() override;
    // One update with the input given (update reads it from the game's controls).
    void step(const FamilyTreeInput& input, double dt);

    void gen_cats();
    void Redraw();
    void DrawParentConnectors(int64_t cat_id);
    void DrawElbowConnector(Vec2D a, Vec2D b, Vec2D c, Vec2D d);
    void Exit();

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    std::function<void()> on_exit;
    CatDatabase* cat_database = nullptr;
    double target_zoom = 1.0;
    double zoom = 1.0;
    Vec2D zoom_focus;
    Vec2D pan_velocity;
    int64_t hovered_cat = -2;
    AABB view_rect;
    bool dragging = false;
    Vec2D drag_anchor;
    FamilyTreeGraph tree;

private:
    void set_style(const LineStyle& style);
    void show_portrait_frames(int64_t highlighted);
};


}  // namespace brennic::cats
