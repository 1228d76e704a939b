#include "game/view/battleui/ToolTip.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/Startup/CursorState.h"
#include "rendering/ImmediateMode.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/DisplayFlags.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battleui {

namespace {

struct TooltipSlot {
    PooledHandle<ToolTip> tooltip;
};

constexpr double kTipScreenWidth = 1280.0, kTipScreenHeight = 720.0;
constexpr TipRect kView{0.0, kTipScreenWidth, 0.0, kTipScreenHeight};

Vec2D mouse_on_screen(const Component& from) {
    auto* controls = from.FindComponentInAnyScene<app::QuilControls>();
    return controls ? controls->mouse_screen_position() : Vec2D{0.0, 0.0};
}

bool unmeasured(const std::array<float, 4>& r) {
    return std::all_of(r.begin(), r.end(), [](float v) { return std::fabs(v) < 0.0001f; });
}

std::array<float, 4> as_array(const swf::Rect& r) { return {r.xmin, r.xmax, r.ymin, r.ymax}; }

swf::Rect through(swf::Rect r, const swf::Matrix3x2& m) {
    swf::rect_transform_2d(r, m);
    return r;
}

// A clip that has not run its first frame yet shows nothing to measure.
void enter_first_frame(swf::DisplayObject* o) {
    if (auto* clip = dynamic_cast<swf::MovieClip*>(o); clip != nullptr && clip->current_frame < 0) clip->gotoFrame(0);
}

swf::MovieClip* back_of(swf::DisplayObject* box) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(box);
    return container ? dynamic_cast<swf::MovieClip*>(container->getChildByPath("autoscale_bg")) : nullptr;
}

// The box's own rectangle through its Transform (position and scale) onto the tooltip's screen.
TipRect on_screen(const std::array<float, 4>& own, const Renderer& r) {
    const Transform* t = r.transform;
    const double sx = t ? t->scale.x : 1.0, sy = t ? t->scale.y : 1.0;
    const double px = t ? t->position.x : 0.0, py = t ? t->position.y : 0.0;
    const double x0 = own[0] * sx + px, x1 = own[1] * sx + px, y0 = own[2] * sy + py, y1 = own[3] * sy + py;
    return {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
}

TipRect widened(TipRect r, const TooltipRequest& request) {
    return {r[0] - request.margin_x, r[1] + request.margin_x, r[2] - request.margin_y, r[3] + request.margin_y};
}

TipRect unite(const TipRect& a, const TipRect& b) {
    return {std::min(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::max(a[3], b[3])};
}

void move_by(Renderer* r, Vec2D by) {
    if (r == nullptr || r->transform == nullptr) return;
    r->transform->position.x += by.x;
    r->transform->position.y += by.y;
}

double tip_overlap_area(const TipRect& a, const TipRect& b) {
    const double w = std::min(a[1], b[1]) - std::max(a[0], b[0]), h = std::min(a[3], b[3]) - std::max(a[2], b[2]);
    return w > 0.0 && h > 0.0 ? w * h : 0.0;
}

// The move that brings a column of side boxes, which the column rule has pushed past an edge of
// the screen, back onto it without covering `clear` (what the main box keeps clear of; none when
// empty): a place beside it if the column fits on either side, else above or below it; of those,
// the one that covers least of the boxes placed already, then the nearest to where the rule put it. A column that is on the
// screen keeps its move.
Vec2D hold_column_on_screen(const TipRect& column, Vec2D shift, const TipRect& clear, const std::vector<TipRect>& placed) {
    constexpr double kSlack = 1e-6;
    const double w = column[1] - column[0], h = column[3] - column[2];
    const double x = column[0] + shift.x, y = column[2] + shift.y;
    if (x >= kView[0] - kSlack && x + w <= kView[1] + kSlack) return shift;
    const bool has_clear = clear[1] > clear[0];
    const auto fits = [&](double at_x, double at_y) {
        return at_x >= kView[0] - kSlack && at_x + w <= kView[1] + kSlack && at_y >= kView[2] - kSlack && at_y + h <= kView[3] + kSlack;
    };
    // Level with where the rule put it, or just above or below a box placed already.
    std::vector<double> heights{y};
    for (const TipRect& p : placed) {
        heights.push_back(p[2] - h);
        heights.push_back(p[3]);
    }
    std::vector<Vec2D> spots;
    for (const double at_x : {kView[0], kView[1] - w, clear[1], clear[0] - w})
        for (const double at_y : heights)
            if (fits(at_x, at_y) && (!has_clear || at_x + w <= clear[0] + kSlack || at_x >= clear[1] - kSlack))
                spots.push_back({at_x, at_y});
    if (spots.empty()) {
        const double at_x = std::clamp(x, kView[0], std::max(kView[0], kView[1] - w));
        if (has_clear) {
            for (const double at_y : {clear[3], clear[2] - h})
                if (fits(at_x, at_y)) spots.push_back({at_x, at_y});
        }
        // Wider than the room on either side and taller than the room above or below: it covers
        // the cell, but it is read.
        if (spots.empty()) spots.push_back({at_x, y});
    }
    const Vec2D* best = nullptr;
    double best_cover = 0.0, best_way = 0.0;
    for (const Vec2D& at : spots) {
        const TipRect r{at.x, at.x + w, at.y, at.y + h};
        double cover = 0.0;
        for (const TipRect& p : placed) cover += tip_overlap_area(r, p);
        const double way = std::fabs(at.x - x) + std::fabs(at.y - y);
        if (best == nullptr || cover < best_cover - kSlack || (cover <= best_cover + kSlack && way < best_way)) {
            best = &at;
            best_cover = cover;
            best_way = way;
        }
    }
    return {best->x - column[0], best->y - column[2]};
}

// The box's owner or the scene that asked for it went away.
bool box_gone(const ToolTip::Box& b) {
    return (b.request.has_owner && b.request.owner.get() == nullptr) || (b.request.scene != nullptr && b.request.scene->destroy_requested);
}

}  // namespace

ToolTip* ToolTip::of(Director& d) { return d.context.local<TooltipSlot>().tooltip.get(); }

void ToolTip::init() {
    if (director == nullptr) return;
    TooltipSlot& slot = director->context.local<TooltipSlot>();
    // Two tooltips would fight over the same requests; the first keeps them and the game goes on.
    if (ToolTip* other = slot.tooltip.get(); other && other != this && !other->destroyed) {
        Logger::warning("more than one tooltip created", "ToolTip");
        destroy_entity();
        return;
    }
    slot.tooltip = PooledHandle<ToolTip>(this);
    registered_ = true;
    // The same question the controls ask to tell a handheld.
    const Shell* shell = director->context.shell;
    steam_utils_flag = shell != nullptr && shell->on_steam_deck();
}

void ToolTip::Box::cool(double dt) {
    const double d = delay(), f = fade();
    time = std::min(time, d) - (d / f) * dt;
    // Delay and fade both 0 give no number: the time is spent at once.
    if (!(time >= 0.0)) {
        time = 0.0;
        shown = false;
    }
    if (!shown) time = 0.0;
    if (Renderer* r = renderer.get()) r->visible = false;
    // Measured again when it shows next.
    clip_bounds = background_bounds = {0, 0, 0, 0};
}

ToolTip::~ToolTip() {
    for (Box* b : {&main}) {
        if (Renderer* r = b->renderer.get()) r->destroy_entity();
    }
    for (Box& b : secondary)
        if (Renderer* r = b.renderer.get()) r->destroy_entity();
    if (registered_ && director) {
        TooltipSlot& slot = director->context.local<TooltipSlot>();
        if (slot.tooltip.get() == this) slot.tooltip = PooledHandle<ToolTip>();
    }
}

void ToolTip::Show(const std::string& key, TooltipRequest request) {
    if (holding) return;
    request.key = key;
    if (request.scene == nullptr) request.scene = current_scene != nullptr ? current_scene : owning_scene();
    if (key != main_key) main.changed = true;
    main_key = key;
    if (request.clip != main.request.clip) main.changed = true;
    request.shown = true;
    main.request = std::move(request);
}

void ToolTip::ShowSecondary(const std::string& key, TooltipRequest request) {
    if (holding || !main.request.shown) return;
    request.key = main_key + "|" + key;
    if (request.scene == nullptr) request.scene = current_scene != nullptr ? current_scene : owning_scene();
    request.shown = true;
    for (Box& b : secondary)
        if (b.request.key == request.key) {
            b.request = std::move(request);
            return;
        }
    Box& added = secondary.emplace_back();
    added.request = std::move(request);
    added.changed = true;
}

bool ToolTip::IsMainBoxVisible() const {
    const Renderer* r = main.renderer.get();
    return r != nullptr && r->visible;
}

Renderer* ToolTip::ensure(Box& box) {
    Renderer* r = box.renderer.get();
    if (r != nullptr && box.made_clip == box.request.clip && !box.changed) return r;
    if (r != nullptr && box.made_clip != box.request.clip) {
        r->destroy_entity();
        r = nullptr;
    }
    Scene* own_scene = owning_scene();
    if (r == nullptr && own_scene && !own_scene->shutting_down) {
        // On the scene's own layer: the tooltip's layer has no other.
        r = own_scene->AddComponent<Renderer>(own_scene->create_entity(), box.request.clip);
        box.renderer = PooledHandle<Renderer>(r);
        box.made_clip = box.request.clip;
    }
    // A box asked for anew (another key) starts its clip over from its first frame.
    if (r != nullptr && box.changed)
        if (auto* clip = dynamic_cast<swf::MovieClip*>(r->display)) clip->restart();
    if (r && box.request.on_create) box.request.on_create(*r);
    box.changed = false;
    // A box made or rebuilt is measured anew.
    box.clip_bounds = box.background_bounds = {0, 0, 0, 0};
    return r;
}

Vec2D ToolTip::anchor_point(const TipRect& r, int32_t anchor) {
    const double mx = (r[0] + r[1]) / 2.0, my = (r[2] + r[3]) / 2.0;
    switch (anchor) {
        case 1: return {r[0], r[2]};
        case 2: return {mx, r[2]};
        case 3: return {r[1], r[2]};
        case 4: return {r[0], my};
        case 5: return {mx, my};
        case 6: return {r[1], my};
        case 7: return {r[0], r[3]};
        case 8: return {mx, r[3]};
        case 9: return {r[1], r[3]};
        default: return {0.0, 0.0};
    }
}

std::map<std::string, std::vector<double>>& ToolTip::background_thresholds() {
    static std::map<std::string, std::vector<double>> thresholds;
    return thresholds;
}

TipRect ToolTip::Box::bounds(const ToolTip& tip) {
    (void)tip;
    Renderer* r = renderer.get();
    if (r == nullptr) {
        clip_bounds = background_bounds = {0, 0, 0, 0};
        return {0, 0, 0, 0};
    }
    if (r->display == nullptr) {
        background_bounds = {0, 0, 0, 0};
    } else if (unmeasured(background_bounds)) {
        if (swf::MovieClip* back = back_of(r->display))
            background_bounds = as_array(through(through(back->visibleBounds(), back->matrix), r->display->matrix));
        else
            background_bounds = as_array(through(r->display->visibleBounds(), r->display->matrix));
    }
    return widened(on_screen(background_bounds, *r), request);
}

void ToolTip::Box::place_at_anchor(const ToolTip& tip, const TipRect& rect, int32_t anchor_number) {
    const TipRect own = bounds(tip);
    const Vec2D to = anchor_point(rect, anchor_number);
    move_by(renderer.get(), {to.x - own[0], to.y - own[2]});
}

void ToolTip::Box::autoscale_bg(const ToolTip& tip) {
    Renderer* r = renderer.get();
    if (r == nullptr || r->display == nullptr) return;
    enter_first_frame(r->display);
    swf::MovieClip* back = back_of(r->display);
    if (back == nullptr) return;
    auto& cache = background_thresholds();
    auto found = cache.find(request.clip);
    if (found == cache.end()) {
        // Measured on a copy of its own, with nothing but the back showing: each frame's margin,
        // or without one the back's own bottom less a little.
        Shell* shell = tip.director ? tip.director->context.shell : nullptr;
        swf::DisplayObject* fresh = shell ? shell->instantiate(request.clip) : nullptr;
        if (fresh == nullptr) return;
        enter_first_frame(fresh);
        auto* container = dynamic_cast<swf::DisplayObjectContainer*>(fresh);
        swf::MovieClip* fresh_back = back_of(fresh);
        if (container == nullptr || fresh_back == nullptr) {
            Logger::warning("tooltip background mismatch between rendered tooltip and movieclip: " + request.clip, "ToolTip");
            swf::DisplayObject::release(fresh);
            return;
        }
        for (uint32_t i = 0; i < container->children.size(); ++i)
            if (swf::DisplayObject* child = container->children[i]; child != nullptr && child != fresh_back) show_part(child, false);
        std::vector<double> thresholds;
        for (int32_t i = 0; i < fresh_back->frameCount(); ++i) {
            fresh_back->gotoFrame(i);
            fresh_back->setPlaying(false);
            if (swf::DisplayObject* margin = container->findChild("margin"))
                thresholds.push_back(through(margin->localBounds(), margin->concatenatedMatrix()).ymax);
            else
                thresholds.push_back(double(fresh->visibleBounds().ymax) - 8.0);
        }
        found = cache.emplace(request.clip, std::move(thresholds)).first;
        swf::DisplayObject::release(fresh);
    }
    show_part(back, false);
    const double content_bottom = r->display->visibleBounds().ymax;
    show_part(back, true);
    // The thresholds fall with the frame: the first the content reaches is the board for it.
    const std::vector<double>& t = found->second;
    const auto at = std::partition_point(t.begin(), t.end(), [&](double v) { return v > content_bottom; });
    back->gotoFrame(int32_t(at - t.begin()));
    back->setPlaying(false);
    if (auto* container = dynamic_cast<swf::DisplayObjectContainer*>(back))
        show_part(container->findChild("margin"), false);
}

void ToolTip::fill(Box& box) {
    Renderer* r = ensure(box);
    if (r == nullptr) return;
    for (const auto& [name, frame] : box.request.frames)
        if (auto* clip = dynamic_cast<swf::MovieClip*>(r->find_child(name))) {
            clip->gotoFrame(frame);
            clip->setPlaying(false);
        }
    for (const auto& [name, text] : box.request.texts)
        if (auto* field = dynamic_cast<swf::DynamicTextBox*>(r->find_child(name))) field->set_text(text, false, true);
    if (Transform* t = r->transform) {
        t->scale = {scale, scale};
        t->previous_scale = t->scale;
    }
    r->visible = true;
    box.autoscale_bg(*this);
}

void ToolTip::Hold() {
    holding = true;
    hold_fresh = true;
}

void ToolTip::late_update() {
    const double dt = scaled_dt();
    const Vec2D mouse = mouse_on_screen(*this);
    if (holding && !std::exchange(hold_fresh, false))
        if (const auto* controls = FindComponentInAnyScene<app::QuilControls>();
            controls == nullptr || controls->mouse_moved_this_loop() || controls->any_input.just_pressed())
            holding = false;
    // The player's size of the boxes (the settings' "ui_tooltip_scale").
    if (const content::SpawnDatabase* db = content::SpawnDatabase::of(*this)) scale = db->ui_tooltip_scale;
    // While the player holds examine, the board shows what the boxes would cover.
    if (Scene* own = owning_scene(); own != nullptr && own->first_of_type(ToolTipScene::kTypeId) != nullptr) {
        const auto* controls = FindComponentInAnyScene<app::QuilControls>();
        own->render_hidden = controls != nullptr && controls->examine.was_down();
    }
    mouse_over_box = false;
    const auto hide = [](Box& b) {
        if (Renderer* r = b.renderer.get()) r->visible = false;
        // Measured again when it shows next.
        b.clip_bounds = b.background_bounds = {0, 0, 0, 0};
    };
    if (hide_this_frame) {
        main.request.shown = false;
        hide_this_frame = false;
    }
    main.default_delay = delay;
    main.default_fade = fade;
    TipRect main_rect{0, 0, 0, 0};
    bool main_shown = false;
    if (main.request.shown && !box_gone(main)) {
        main.time += dt;
        if (main.time > main.delay()) {
            fill(main);
            main.shown = true;
            if (Renderer* r = main.renderer.get(); r != nullptr && r->transform != nullptr) {
                Transform* t = r->transform;
                const bool at_mouse = std::fabs(main.request.anchor_x + 10000.0) < 0.001 && std::fabs(main.request.anchor_y + 10000.0) < 0.001;
                const Vec2D at = at_mouse ? mouse : Vec2D{main.request.anchor_x, main.request.anchor_y};
                // The anchor is taken on the back as drawn at size one.
                main.bounds(*this);
                const Vec2D a = anchor_point({main.background_bounds[0], main.background_bounds[1], main.background_bounds[2],
                                              main.background_bounds[3]},
                                             main.request.anchor);
                t->position = {at.x - main.request.offset_x - a.x, at.y - main.request.offset_y - a.y, 0.0};
                // Held on screen by the whole clip: a box larger than the screen keeps its left
                // or top edge in view.
                if (r->display == nullptr)
                    main.clip_bounds = {0, 0, 0, 0};
                else if (unmeasured(main.clip_bounds))
                    main.clip_bounds = as_array(through(r->display->visibleBounds(), r->display->matrix));
                const TipRect whole = widened(on_screen(main.clip_bounds, *r), main.request);
                Vec2D shift{0.0, 0.0};
                if (whole[0] < kView[0])
                    shift.x = kView[0] - whole[0];
                else if (whole[1] > kView[1])
                    shift.x = kView[1] - whole[1];
                if (whole[2] < kView[2])
                    shift.y = kView[2] - whole[2];
                else if (whole[3] > kView[3])
                    shift.y = kView[3] - whole[3];
                move_by(r, shift);
                main_rect = main.bounds(*this);
                main_shown = true;
            }
        } else {
            hide(main);
        }
    } else {
        main.cool(dt);
    }
    // The side boxes that show this frame, in the order they were asked for. Without the main box
    // they go at once; unasked, they go once cooled down.
    const auto drop = [](Box& b) {
        if (Renderer* r = b.renderer.get()) r->destroy_entity();
        b.renderer = PooledHandle<Renderer>();
    };
    for (Box& b : secondary) {
        b.default_delay = b.default_fade = 0.0;
        if (!main_shown) {
            b.request.shown = false;
            drop(b);
            continue;
        }
        if (!b.request.shown || box_gone(b)) {
            b.request.shown = false;
            b.cool(dt);
            if (!b.shown && b.time <= 0.0) drop(b);
            continue;
        }
        b.time += dt;
        if (b.time <= b.delay()) {
            hide(b);
            continue;
        }
        fill(b);
        b.shown = true;
    }
    // A box with nothing to draw and nobody asking for it is done with.
    std::erase_if(secondary, [](const Box& b) { return b.renderer.get() == nullptr && !b.request.shown; });
    std::vector<Box*> work;
    for (Box& b : secondary)
        if (Renderer* r = b.renderer.get(); r != nullptr && b.shown && r->visible) work.push_back(&b);
    // Columns beside the main box, each as tall as the screen allows: the first on its right;
    // one overflowing column may go under it, every other overflowing one to the left of all
    // placed so far.
    TipRect span = main_rect;
    // What the main box keeps clear of widens the span: the first column stands beyond it, and a
    // column pushed left goes past it too.
    if (const TipRect& clear = main.request.keep_clear; clear[1] > clear[0]) {
        span[0] = std::min(span[0], clear[0]);
        span[1] = std::max(span[1], clear[1]);
    }
    bool below_taken = false;
    std::vector<TipRect> placed{main_rect};
    while (!work.empty()) {
        TipRect column{0, 0, 0, 0};
        size_t taken = 0;
        for (size_t k = 0; k < work.size(); ++k) {
            Box& b = *work[k];
            if (k == 0)
                b.place_at_anchor(*this, {span[0], span[1], span[2], main_rect[3]}, 3);
            else
                b.place_at_anchor(*this, work[k - 1]->bounds(*this), 7);
            const TipRect with = k == 0 ? b.bounds(*this) : unite(column, b.bounds(*this));
            // A box taller than the screen by itself still makes a column of its own.
            if (k > 0 && with[3] - with[2] > kView[3] - kView[2]) break;
            column = with;
            taken = k + 1;
        }
        Vec2D shift{0.0, 0.0};
        if (column[1] > kView[1]) {
            if (main.request.allow_below && !below_taken && main_rect[3] + (column[3] - column[2]) <= kView[3]) {
                shift = {main_rect[0] - column[0], main_rect[3] - column[2]};
                below_taken = true;
            } else {
                shift.x = -((column[1] - column[0]) + (span[1] - span[0]));
            }
        }
        if (column[3] + shift.y > kView[3]) shift.y = kView[3] - column[3];
        if (column[2] + shift.y < kView[2]) shift.y += kView[2] - (column[2] + shift.y);
        // Pushed left of everything, a column may leave the screen: it comes back on it.
        shift = hold_column_on_screen(column, shift, main.request.keep_clear, placed);
        placed.push_back({column[0] + shift.x, column[1] + shift.x, column[2] + shift.y, column[3] + shift.y});
        for (Box* b : work) move_by(b->renderer.get(), shift);
        span[0] = std::min(span[0], column[0] + shift.x);
        span[1] = std::max(span[1], column[1] + shift.x);
        span[2] = std::min(span[2], column[2] + shift.y);
        work.erase(work.begin(), work.begin() + std::ptrdiff_t(taken));
    }
    // Drawn where the layout put them, never slid there from an earlier place.
    const auto snap_and_hover = [&](Box& b) {
        Renderer* r = b.renderer.get();
        if (r == nullptr || !r->visible || r->transform == nullptr) return;
        r->transform->previous_position = r->transform->position;
        r->transform->previous_scale = r->transform->scale;
        const TipRect rect = b.bounds(*this);
        if (mouse.x > rect[0] && mouse.x < rect[1] && mouse.y > rect[2] && mouse.y < rect[3]) mouse_over_box = true;
    };
    if (main_shown) snap_and_hover(main);
    for (Box& b : secondary) snap_and_hover(b);
    // A pointer resting over a box hides its cursor after a while, so that it does not cover
    // the text.
    cursor_over_box = false;
    if (Renderer* r = main.renderer.get(); r != nullptr && r->visible) {
        const TipRect c = cursor_rect();
        const auto overlaps = [&c](const TipRect& b) { return c[0] < b[1] && c[1] > b[0] && c[2] < b[3] && c[3] > b[2]; };
        if (r->display != nullptr && overlaps(main.bounds(*this))) cursor_over_box = true;
        for (Box& b : secondary)
            if (Renderer* sr = b.renderer.get(); sr != nullptr && sr->visible && sr->display != nullptr && overlaps(b.bounds(*this)))
                cursor_over_box = true;
        if (cursor_over_box)
            if (auto* controls = FindComponentInAnyScene<app::QuilControls>()) controls->hide_cursor_request = true;
    }
    if (render_hidden) {
        if (Renderer* r = main.renderer.get()) r->visible = false;
        for (Box& b : secondary)
            if (Renderer* r = b.renderer.get()) r->visible = false;
    }
    main.request.shown = false;
    for (Box& b : secondary) b.request.shown = false;
}

TipRect ToolTip::cursor_rect() const {
    const Vec2D mouse = mouse_on_screen(*this);
    TipRect r{mouse.x, mouse.x, mouse.y, mouse.y};
    const Shell* shell = director ? director->context.shell : nullptr;
    if (CursorState* cursor = shell ? shell->cursor() : nullptr) {
        const CursorBounds b = cursor->bounds();
        r = {mouse.x + b.left, mouse.x + b.right, mouse.y + b.top, mouse.y + b.bottom};
    }
    return r;
}

void ToolTip::prerender() {
    for (Box* b : {&main})
        if (Renderer* r = b->renderer.get(); r != nullptr && box_gone(*b)) r->visible = false;
    for (Box& b : secondary)
        if (Renderer* r = b.renderer.get(); r != nullptr && box_gone(b)) r->visible = false;
}

void ToolTip::debug_draw() {
    const TipRect c = cursor_rect();
    set_immediate_colour(0.0f, 1.0f, 0.0f, 1.0f);
    set_immediate_line_width(4.0f);
    const auto outline = [](const TipRect& r) {
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(r[0], r[2]);
        immediate_vertex(r[1], r[2]);
        immediate_vertex(r[1], r[3]);
        immediate_vertex(r[0], r[3]);
        immediate_vertex(r[0], r[2]);
        immediate_end();
    };
    outline(c);
    if (!IsMainBoxVisible()) return;
    set_immediate_colour(1.0f, 0.0f, 0.0f, 1.0f);
    outline(main.bounds(*this));
    for (Box& b : secondary) outline(b.bounds(*this));
}

ToolTipScene* ToolTipScene::create_layer(Director& director) {
    Scene* s = director.CreateScene(kSceneName);
    if (s == nullptr || s->shutting_down) return nullptr;
    return s->AddComponent<ToolTipScene>(s->create_entity());
}

void ToolTipScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    // Two layers, drawn in virtual-screen pixels (y down); new renderers take the upper one.
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 2)) {
        core->default_layer = 1;
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({kTipScreenWidth, kTipScreenHeight});
    s->priority = kScenePriority;
    tooltip = s->AddComponent<ToolTip>(s->create_entity());
}

}  // namespace brennic::battleui
