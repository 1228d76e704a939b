/*
 * Shows a cat's pedigree as a screen of portraits joined by parent lines, which can be panned and
 * zoomed. init makes the cameras, wallpaper, canvas and HUD, lays out the tree, fits the camera to
 * it and keeps that first view as view_rect, the limit for later movement; portraits and lines
 * come last. Each frame update gathers the controls into a FamilyTreeInput, and step does the
 * hovering, zooming and panning from that alone. Portrait scripts hold pointers to their nodes, so
 * the node table must not change once gen_cats has run.
 */
#include "game/view/cats/FamilyTree.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ClassShaders.h"
#include "util/diagnostics/Logger.h"

namespace brennic::cats {
namespace {

LineStyle style_of(CanvasColor color, double width) {
    LineStyle s;
    s.color = color;
    s.width = width;
    s.join = 1;
    s.cap = 1;
    s.miter_limit = 2.0;
    s.hairline = false;
    return s;
}

const LineStyle kDotStyle = style_of({0, 0, 0, 1}, 0.1);
const LineStyle kConnectorStyle = style_of({0, 0, 0, 1}, 0.05);
// Wider than the connector, 0.075 against 0.05, so it covers the black line along the same path.
const LineStyle kHighlightStyle = style_of({1, 1, 1, 1}, 0.075);

// Degrees from +x, counter-clockwise positive.
double angle_of(Vec2D v) { return std::atan2(v.y, v.x) * 180.0 / M_PI; }

// Degrees to turn from a to b, counter-clockwise positive; a zero vector gives 0. From (-1, 0) to
// (0, -1) the cross product is 1 and the result +90.
double signed_angle(Vec2D a, Vec2D b) {
    const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
    if (la == 0.0 || lb == 0.0) return 0.0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
    const double dot = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0);
    const double cross = a.x * b.y - a.y * b.x;
    const double angle = std::acos(dot) * 180.0 / M_PI;
    return cross < 0 ? -angle : angle;
}

// Advances the caller's state and returns a mixed word. Successive calls give different words, so
// four of them can't leave the generator below in the all-zero state, from which it would never
// move.
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256+: the portrait's seeded draws, so a cat's portrait looks the same every time.
double xoshiro_unit(uint64_t (&s)[4]) {
    const uint64_t result = s[0] + s[3];
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = (s[3] << 45) | (s[3] >> 19);
    // Keeps the top 53 bits, as many as a double holds exactly, which gives a value from 0 up to
    // but not including 1. Multiplied by a frame count and floored, it stays a valid index.
    return static_cast<double>(result >> 11) * 0x1.0p-53;
}

// The portrait's frame art ("bg" and "fg") is drawn in the cat's own fur colours. A cat whose
// parts each have a palette of their own has no one fur colour: its frame takes the Jester's
// interface material, not the cats' palette cycler, which would recolour the frame four times a
// second. A frame change makes those clips anew, so this follows every change of frame.
void colour_portrait_frame(Renderer* portrait) {
    // Needs the CatParts already on the portrait's entity, and does nothing before they are added.
    auto* root = portrait != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(portrait->display) : nullptr;
    auto* parts = portrait != nullptr ? portrait->GetComponent<CatParts>() : nullptr;
    if (root == nullptr || parts == nullptr) return;
    Material* fur = parts->palette_material;
    if (parts->use_part_materials) fur = portrait->director != nullptr ? GetClassShader(*portrait->director, "Jester") : nullptr;
    // Only a clip carries a material of its own; a bare shape keeps the one it is drawn with.
    for (const char* name : {"bg", "fg"})
        if (auto* part = dynamic_cast<swf::DisplayObjectContainer*>(root->findChild(name))) part->material_override = fur;
}

void set_name_text(Renderer* portrait, const std::u16string& text) {
    auto* root = portrait != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(portrait->display) : nullptr;
    if (root == nullptr) return;
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(root->findChild("catname"))) box->set_text(text, true, true);
}

// A renderer of a clip of the loaded art; a clip the art lacks is logged and leaves no renderer
// (the screen works on without its wallpaper, HUD or portraits).
Renderer* add_art(Scene* s, Director* director, const std::string& clip) {
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(clip)) {
        Logger::warning("family tree: the art has no clip \"" + clip + "\"", "cats");
        return nullptr;
    }
    return s->AddComponent<Renderer>(s->create_entity(), clip);
}

}  // namespace

void FamilyTree::init(int64_t cat_id, std::function<void()> exit_callback, CatDatabase* database) {
    on_exit = std::move(exit_callback);
    Scene* s = scene;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->default_layer = 30;
        core->pixels_per_unit = 250.0;
    }
    camera = s->AddComponent<Camera>(s->create_entity());
    Settings* settings = director != nullptr ? director->context.settings : nullptr;
    tree.display_depth = settings != nullptr ? settings->get_int("familytree_display_depth", 5) : 5;
    Camera* hud_camera = s->AddComponent<Camera>(s->create_entity());
    // The layers are split between the two cameras: this one gives up those from 37 on, the HUD
    // camera those up to 36. Wallpaper and lines on 0 and portraits on 30 therefore move with the
    // view, while the HUD on 42 stays fixed to the screen.
    if (camera != nullptr) camera->hide_layers(37, 48);
    if (hud_camera != nullptr) {
        hud_camera->main = false;
        hud_camera->hide_layers(0, 36);
        hud_camera->set_screen_space({1280.0, 720.0});
        hud_camera->transform->rotation = 0;
    }
    Renderer* wallpaper = add_art(s, director, "FamilyTreeWallpaper");
    if (wallpaper != nullptr) wallpaper->layer = 0;
    canvas = s->AddComponent<Canvas>(s->create_entity());
    if (canvas != nullptr) {
        canvas->layer = 0;
        canvas->alpha = 0.6;
        // Translucent lines laid over one another (the white highlight over the black
        // connectors) must not darken where they cross: each pixel takes only the front line.
        canvas->reverse_draw = true;
    }
    Renderer* hud = add_art(s, director, "FamilyTreeHud");
    if (hud != nullptr) {
        hud->layer = 42;
        hud->pixels_per_unit = 1.0;
        hud->y_sign = 1;
    }
    auto* controls = FindSceneComponent<QuilControls>();
    // Pushed here and popped again in the callback of Exit's transition.
    if (controls != nullptr)
        if (auto* mouse = controls->GetComponent<VirtualMouse>()) mouse->PushPosition(controls->mouse_screen_position());
    if (hud != nullptr)
        if (swf::DisplayObject* exit_clip = hud->find_child("exit"))
            if (auto* button = s->AddComponent<Button>(hud->entity)) {
                button->init_with_key(exit_clip, [this] { Exit(); }, "SHOP_EXITBUTTON", hud);
                if (controls != nullptr) button->hotkey = &controls->cancel;
            }
    cat_database = database;
    if (cat_database != nullptr) tree.build(cat_database->pedigree, cat_id);
    for (const std::string& w : tree.warnings) Logger::log(w, "cats");
    tree.LayoutTree();

    // Used as it is when the tree is empty, so the camera still has an area to fit.
    AABB box{-1, 1, -1, 1};
    if (!tree.nodes().empty()) {
        const FamilyTreeNode& first = tree.nodes().front();
        box = {first.x, first.x, first.y, first.y};
        for (const FamilyTreeNode& n : tree.nodes()) box.add_point({n.x, n.y}, false);
        // The margin leaves room around the outermost nodes. It also gives a tree of one cat a box
        // of 2 by 2 instead of an empty one, whose zoom of 0 step would divide by.
        box = {box.min_x - 1, box.max_x + 1, box.min_y - 1, box.max_y + 1};
    }
    if (camera != nullptr) {
        camera->transform->position.x = (box.min_x + box.max_x) / 2;
        camera->transform->position.y = (box.min_y + box.max_y) / 2;
        camera->transform->rotation = 0;
        const double z = camera->pixels_per_unit;
        // The larger ratio wins, so the box fits both ways. With 100 pixels per unit, a box 20
        // wide and 6 high needs 1.56 for its width and 0.83 for its height, and the scale becomes
        // 1.56.
        const double n = std::max((box.max_y - box.min_y) * z / 720.0, (box.max_x - box.min_x) * z / 1280.0);
        camera->transform->scale = {n, n};
        target_zoom = zoom = n;
        // Brings the transform up to date with the new position and scale before the visible
        // rectangle is read from it.
        camera->transform->always_update();
        view_rect = camera->visible_world_rect();
    }
    // The wallpaper is screen-sized art: it is stretched over everything the camera can show.
    if (wallpaper != nullptr && wallpaper->transform != nullptr) {
        const double art_w = 1280.0 / wallpaper->pixels_per_unit, art_h = 720.0 / wallpaper->pixels_per_unit;
        // The larger ratio again, so the art covers both directions without being distorted, with
        // 5 percent to spare.
        const double cover = std::max((view_rect.max_x - view_rect.min_x) / art_w, (view_rect.max_y - view_rect.min_y) / art_h) * 1.05;
        wallpaper->transform->position = {(view_rect.min_x + view_rect.max_x) / 2, (view_rect.min_y + view_rect.max_y) / 2, 0};
        wallpaper->transform->scale = {cover, cover};
    }
    gen_cats();
    Redraw();
}

// Gives each node whose cat the database holds a portrait of its own. A node without a cat, or
// without portrait art, keeps a null portrait, and Redraw marks it with a dot.
void FamilyTree::gen_cats() {
    std::optional<CatDatabase::BulkRead> together;
    // Lives until the function returns, so it spans all the GetCat calls of the loop.
    if (cat_database != nullptr) together.emplace(*cat_database);
    for (FamilyTreeNode& node : tree.nodes()) {
        CatData* cat = cat_database != nullptr ? cat_database->GetCat(node.cat_id) : nullptr;
        if (cat == nullptr) continue;
        Renderer* portrait = add_art(scene, director, "FamilyTreePortrait");
        if (portrait == nullptr) continue;
        Entity* e = portrait->entity;
        node.portrait = portrait;
        node.portrait_transform = portrait->transform;
        uint64_t seed = static_cast<uint64_t>(cat->seed);
        // Works on a local copy of the cat's seed, which splitmix64 advances; the cat's own seed
        // is untouched.
        for (uint64_t& word : node.rng_state) word = splitmix64(seed);
        auto* root = dynamic_cast<swf::DisplayObjectContainer*>(portrait->display);
        if (root != nullptr) {
            FamilyTreeNode* self = &node;
            // Bound before the gender label is chosen below, so that scripts run by that frame
            // find the function.
            root->ensureBindings().bind_function("SetCatSeededRandomFrame", [self](swf::MovieClip* clip) {
                // The node table never grows after the screen is built, so the node stays put.
                if (clip == nullptr) return;
                const double u = xoshiro_unit(self->rng_state);
                clip->gotoFrame(static_cast<int32_t>(std::floor(u * clip->frameCount())));
                clip->setPlaying(false);
            });
        }
        node.gender_label = cat->gender == 0 ? "male" : cat->gender == 1 ? "female" : "neutral";
        node.name_text = cat->GetDisplayName(false);
        if (auto* clip = dynamic_cast<swf::MovieClip*>(portrait->display)) clip->gotoAndStopLabel(node.gender_label);
        set_name_text(portrait, node.name_text);
        if (auto* parts = scene->AddComponent<CatParts>(e, cat, std::string("cat"), false)) {
            parts->size_scale = cat->GetSizeScale(false);
            parts->paused = true;
        }
        portrait->layer = 30;
        portrait->paused = true;
        // Comes after the CatParts are added, since the frame takes its material from them.
        colour_portrait_frame(portrait);
    }
}

void FamilyTree::set_style(const LineStyle& style) {
    if (canvas != nullptr) canvas->SetLineStyle(style);
}

// Clears the canvas and draws everything but the highlight. The style belongs to the canvas, so
// dots and connectors are drawn in two passes, each setting its own.
void FamilyTree::Redraw() {
    if (canvas == nullptr) return;
    canvas->Clear();
    set_style(kDotStyle);
    for (FamilyTreeNode& n : tree.nodes()) {
        if (n.portrait_transform != nullptr) {
            n.portrait_transform->position.x = n.x;
            n.portrait_transform->position.y = n.y;
            n.portrait_transform->rotation = 0;
        } else {
            canvas->DrawDot({n.x, n.y});
        }
    }
    set_style(kConnectorStyle);
    for (const FamilyTreeNode& n : tree.nodes()) DrawParentConnectors(n.cat_id);
}

void FamilyTree::DrawParentConnectors(int64_t cat_id) {
    const FamilyTreeNode* n = tree.find(cat_id);
    if (n == nullptr) return;
    const FamilyTreeNode* p1 = tree.find(n->parent1);
    const FamilyTreeNode* p2 = tree.find(n->parent2);
    // Lines are drawn for both parents or not at all: a cat with just one parent in the tree gets
    // none.
    if (p1 == nullptr || p2 == nullptr) return;
    // Both parents' lines run sideways at this height, so they meet above the child. They start
    // 0.2 below the parent's centre and end 0.2 above the child's.
    const double lane = n->y + n->lane_offset;
    for (const FamilyTreeNode* p : {p1, p2})
        DrawElbowConnector({p->x, p->y - 0.2}, {p->x, lane}, {n->x, lane}, {n->x, n->y + 0.2});
}

// Draws down from a to b, across to c and down to d, with the corners at b and c rounded. b and c
// must share one height, as they do in DrawParentConnectors.
void FamilyTree::DrawElbowConnector(Vec2D a, Vec2D b, Vec2D c, Vec2D d) {
    if (canvas == nullptr) return;
    const double dist = std::hypot(c.x - b.x, c.y - b.y);
    // The two corners together may not use more than the sideways run. At 0.2 across the radius is
    // 0.1 and the arcs meet in the middle; from 0.3 on it stays 0.15.
    const double r = dist >= 0.3 ? 0.15 : dist / 2;
    // With the parent straight above there is no corner to round and no direction for s, so one
    // line does.
    if (r < 0.0001) {
        canvas->DrawLine(a, d);
        return;
    }
    const double s = c.x > b.x ? 1.0 : c.x < b.x ? -1.0 : 0.0;
    canvas->MoveTo(a.x, a.y);
    canvas->LineTo(b.x, b.y + r);
    // Vectors from the arc's centre to its two ends. Going right (s = 1) the arc starts at 180
    // degrees and turns +90, from straight down to sideways; going left the turn is -90.
    const Vec2D from1{-s * r, 0}, to1{0, -r};
    canvas->ArcTo({b.x + s * r, b.y + r}, static_cast<float>(r), signed_angle(from1, to1), angle_of(from1));
    canvas->LineTo(c.x - s * r, c.y);
    // The second corner bends the other way: going right it starts at 90 degrees and turns -90,
    // ending on the vertical through c.
    const Vec2D from2{0, r}, to2{s * r, 0};
    canvas->ArcTo({c.x - s * r, c.y - r}, static_cast<float>(r), signed_angle(from2, to2), angle_of(from2));
    canvas->LineTo(d.x, d.y);
}

// Lights the portraits of the given cat and its two parents and returns the others to their plain
// frame; an id the tree lacks, such as -1, lights none.
void FamilyTree::show_portrait_frames(int64_t highlighted) {
    const FamilyTreeNode* h = tree.find(highlighted);
    for (FamilyTreeNode& n : tree.nodes()) {
        if (n.portrait == nullptr) continue;
        const bool lit = h != nullptr && (n.cat_id == h->cat_id || n.cat_id == h->parent1 || n.cat_id == h->parent2);
        if (auto* clip = dynamic_cast<swf::MovieClip*>(n.portrait->display))
            clip->gotoAndStopLabel(lit ? n.gender_label + "_highlighted" : n.gender_label);
        // The frame change above makes the clips anew, so the name and the frame colours have to
        // be set again after it.
        set_name_text(n.portrait, n.name_text);
        colour_portrait_frame(n.portrait);
    }
}

void FamilyTree::update() {
    FamilyTreeInput in;
    auto* controls = FindSceneComponent<QuilControls>();
    if (camera != nullptr) in.mouse = camera->mouse_position();
    in.input_locked = scene->input_locked;
    if (controls != nullptr) {
        in.select_down = controls->select.is_down();
        in.select_was_down = controls->select.was_down();
        // A negative threshold is replaced by 0.5.
        const double threshold = controls->select.threshold < 0 ? 0.5 : controls->select.threshold;
        in.select_held = std::fabs(controls->select.value()) > threshold;
        in.zoom_axis = controls->zoom_stick.apply_dead_zone(controls->zoom_stick.vector());
        in.zoom_from_gamepad_axis = controls->zoom_stick.sources[input_loop()].gamepad_axis;
        in.pan_axis = controls->camera_stick.apply_dead_zone(controls->camera_stick.vector());
        in.pan_axis_before = controls->camera_stick.apply_dead_zone(controls->camera_stick.previous[input_loop()]);
    }
    step(in, scaled_dt());
}

// Works in a fixed order: hover, zoom, then drag or drift, and last the clamp to view_rect, which
// has to see the position left by all of them.
void FamilyTree::step(const FamilyTreeInput& in, double dt) {
    int64_t candidate = -1;
    // The squared distance 0.25 is a radius of half a unit. Where two nodes are both in reach, the
    // later one in the table wins.
    for (const FamilyTreeNode& n : tree.nodes())
        if ((in.mouse.x - n.x) * (in.mouse.x - n.x) + (in.mouse.y - n.y) * (in.mouse.y - n.y) < 0.25) candidate = n.cat_id;
    if (candidate != hovered_cat) {
        // Lines and frames are redone only when the hovered cat changes. Redraw goes first because
        // it clears the old highlight; the new one is then laid over the connectors.
        Redraw();
        if (candidate != -1) {
            set_style(kHighlightStyle);
            DrawParentConnectors(candidate);
        }
        show_portrait_frames(candidate);
        hovered_cat = candidate;
    }
    if (camera == nullptr) return;
    Transform* t = camera->transform;
    const double z = camera->pixels_per_unit;
    // The zoom that just shows view_rect, so nobody can zoom out past the opening view.
    const double zmax = std::max((view_rect.max_y - view_rect.min_y) * z / 720.0, (view_rect.max_x - view_rect.min_x) * z / 1280.0);
    // A small tree may fit at less than 0.5; the min then keeps the lower bound from exceeding the
    // upper one, which std::clamp does not allow.
    const double zmin = std::min(zmax, 0.5);
    if (!in.input_locked && std::hypot(in.zoom_axis.x, in.zoom_axis.y) > 0) {
        // A smaller scale is closer. An axis of 1 from other sources divides the target by 1.3;
        // from a gamepad axis it multiplies it by 1.3 to the power -0.25, about 0.94, as a held
        // stick repeats on every step.
        const double e = in.zoom_axis.y * (in.zoom_from_gamepad_axis ? -0.25 : -1.0);
        target_zoom = std::clamp(target_zoom * std::pow(1.3, e), zmin, zmax);
        zoom_focus = in.mouse;
    }
    const double k = 10 * dt;
    const double old = zoom;
    // Closes part of the gap to the target on each step: at 60 steps a second k is 1/6.
    zoom = k * target_zoom + (1 - k) * old;
    // Keeps the focus point still on the screen by scaling the camera's distance to it along with
    // the zoom. With the focus at 10, the camera at 4 and the zoom halved, the camera moves to 7,
    // and the distance goes from 6 to 3.
    t->position.x -= (zoom_focus.x - t->position.x) * (zoom / old - 1);
    t->position.y -= (zoom_focus.y - t->position.y) * (zoom / old - 1);
    t->scale = {zoom, zoom};

    if (in.select_down && !in.select_was_down) {
        drag_anchor = in.mouse;
        dragging = true;
    }
    bool drift = true;
    if (in.input_locked || !in.select_held) {
        // While dragging, the camera follows so that the anchor stays under the mouse, so the
        // remaining offset is the movement of this one step. Divided by dt it becomes the speed at
        // which the view glides on; a dt of 0 keeps the old speed.
        if (dragging && dt > 0) pan_velocity = {(drag_anchor.x - in.mouse.x) / dt, (drag_anchor.y - in.mouse.y) / dt};
        dragging = false;
    } else if (dragging) {
        // Moves the camera rather than the anchor, which brings the grabbed world point back under
        // the mouse.
        t->position.x += drag_anchor.x - in.mouse.x;
        t->position.y += drag_anchor.y - in.mouse.y;
        drift = false;
    }
    if (drift) {
        if (!in.input_locked) {
            // The stick's speed grows with the scale, so panning looks equally fast at any zoom.
            // Letting go of the stick stops the view at once, while a glide from a drag, with the
            // stick at rest before and now, is left to fade.
            if (std::hypot(in.pan_axis.x, in.pan_axis.y) > 0)
                pan_velocity = {t->scale.x * in.pan_axis.x * 4, t->scale.y * in.pan_axis.y * 4};
            else if (std::hypot(in.pan_axis_before.x, in.pan_axis_before.y) > 0)
                pan_velocity = {0, 0};
        }
        t->position.x += pan_velocity.x * dt;
        t->position.y += pan_velocity.y * dt;
        // Loses 15 percent per sixtieth of a second whatever the step length: a dt of 1/30 keeps
        // 0.7225, the same as two steps of 1/60.
        const double keep = std::pow(0.85, 60 * dt);
        pan_velocity = {pan_velocity.x * keep, pan_velocity.y * keep};
    }
    const AABB r = camera->visible_world_rect();
    const double hw = (r.max_x - r.min_x) / 2, hh = (r.max_y - r.min_y) / 2;
    auto clamp_axis = [](double v, double lo, double hi, double mid) {
        // When the view is larger than the limits, the bounds cross and the axis is centred. For
        // limits 0 to 10 and a half width of 6 they are 6 and 4, and the camera goes to 5.
        if (lo > hi) lo = hi = mid;
        return v < lo ? lo : std::min(v, hi);
    };
    t->position.x = clamp_axis(t->position.x, view_rect.min_x + hw, view_rect.max_x - hw, (view_rect.min_x + view_rect.max_x) / 2);
    t->position.y = clamp_axis(t->position.y, view_rect.min_y + hh, view_rect.max_y - hh, (view_rect.min_y + view_rect.max_y) / 2);
    t->rotation = 0;
}

// With a transition layer at rest it starts a swipe whose callback closes the scene. While a
// transition is already running the call does nothing, so pressing exit twice can't start a second
// one.
void FamilyTree::Exit() {
    Scene* layer = director != nullptr ? director->GetLiveScene("Transition") : nullptr;
    const bool running = layer != nullptr && layer->first_of_type(Transition::kTypeId) != nullptr;
    if (layer != nullptr && !running) {
        if (auto* transition = layer->AddComponent<Transition>(layer->create_entity())) {
            transition->begin(
                "QuickSwipeTransition",
                [this] {
                    if (auto* controls = FindSceneComponent<QuilControls>())
                        if (auto* mouse = controls->GetComponent<VirtualMouse>()) mouse->PopPosition(true);
                    scene->destroy_requested = true;
                    // The callback is optional, and calling an empty std::function would throw.
                    if (on_exit) on_exit();
                },
                true, true, 0.0);
        }
    } else if (layer == nullptr) {
        // No transition layer (a bare test scene): leave at once.
        scene->destroy_requested = true;
        if (on_exit) on_exit();
    }
}

}  // namespace brennic::cats
