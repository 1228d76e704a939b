#include "game/view/battleui/ToolTip.h"

#include <algorithm>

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
#include "game/rules/content/SpawnDatabase.h"
#include "game/view/app/QuilControls.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battleui {

namespace {

struct TooltipSlot {
    PooledHandle<ToolTip> tooltip;
};

constexpr double kTipScreenWidth = 1280.0, kTipScreenHeight = 720.0;

Vec2D mouse_on_screen(const Component& from) {
    auto* controls = from.FindComponentInAnyScene<app::QuilControls>();
    return controls ? controls->mouse_screen_position() : Vec2D{0.0, 0.0};
}

// The box's rectangle (left, right, top, bottom) with its pivot at `at`: the art's origin is the
// box's bottom centre.
std::array<double, 4> box_rect(Vec2D at, double scale) {
    return {at.x - ToolTip::kBoxHalfWidth * scale, at.x + ToolTip::kBoxHalfWidth * scale, at.y - ToolTip::kBoxHeight * scale, at.y};
}

// The offset from a pivot point (0 top left, 1 top centre, 2 top right, 3 middle left, 4 centre,
// 5 middle right, 6 bottom left, 7 bottom right, 8 bottom centre) to the box's bottom centre.
Vec2D pivot_to_origin(int32_t pivot, double scale) {
    const double w = ToolTip::kBoxHalfWidth * scale, h = ToolTip::kBoxHeight * scale;
    switch (pivot) {
        case 0: return {w, h};
        case 1: return {0.0, h};
        case 2: return {-w, h};
        case 3: return {w, h / 2};
        case 4: return {0.0, h / 2};
        case 5: return {-w, h / 2};
        case 6: return {w, 0.0};
        case 7: return {-w, 0.0};
        default: return {0.0, 0.0};
    }
}

}  // namespace

ToolTip* ToolTip::of(Director& d) { return d.context.local<TooltipSlot>().tooltip.get(); }

void ToolTip::init() {
    if (director == nullptr) return;
    TooltipSlot& slot = director->context.local<TooltipSlot>();
    if (ToolTip* other = slot.tooltip.get(); other && other != this && !other->destroyed) {
        Logger::warning("more than one tooltip created", "ToolTip");
        destroy_entity();
        return;
    }
    slot.tooltip = PooledHandle<ToolTip>(this);
    registered_ = true;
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

void ToolTip::Show(const std::string& key, TooltipSpec spec) {
    if (holding) return;
    spec.key = key;
    if (spec.scene == nullptr) spec.scene = current_scene != nullptr ? current_scene : owning_scene();
    if (key != main_key) main.changed = true;
    main_key = key;
    if (spec.clip != main.spec.clip) main.changed = true;
    spec.shown = true;
    main.spec = std::move(spec);
}

void ToolTip::ShowSecondary(const std::string& key, TooltipSpec spec) {
    if (holding || !main.spec.shown) return;
    spec.key = main_key + "|" + key;
    if (spec.scene == nullptr) spec.scene = current_scene != nullptr ? current_scene : owning_scene();
    spec.shown = true;
    for (Box& b : secondary)
        if (b.spec.key == spec.key) {
            b.spec = std::move(spec);
            return;
        }
    Box& added = secondary.emplace_back();
    added.spec = std::move(spec);
    added.changed = true;
}

bool ToolTip::IsMainBoxVisible() const {
    const Renderer* r = main.renderer.get();
    return r != nullptr && r->visible;
}

Renderer* ToolTip::ensure(Box& box) {
    Renderer* r = box.renderer.get();
    if (r != nullptr && box.made_clip == box.spec.clip && !box.changed) return r;
    if (r != nullptr && box.made_clip != box.spec.clip) {
        r->destroy_entity();
        r = nullptr;
    }
    Scene* scene = owning_scene();
    if (r == nullptr && scene && !scene->shutting_down) {
        // On the scene's own layer: the tooltip's layer has no other.
        r = scene->AddComponent<Renderer>(scene->create_entity(), box.spec.clip);
        box.renderer = PooledHandle<Renderer>(r);
        box.made_clip = box.spec.clip;
    }
    if (r && box.spec.on_create) box.spec.on_create(*r);
    box.changed = false;
    return r;
}

void ToolTip::place(Box& box, Vec2D pivot_at) {
    Renderer* r = ensure(box);
    if (r == nullptr) return;
    for (const auto& [name, text] : box.spec.texts)
        if (auto* field = dynamic_cast<swf::DynamicTextBox*>(r->find_child(name))) field->set_text(text, false, true);
    for (const auto& [name, frame] : box.spec.frames)
        if (auto* clip = dynamic_cast<swf::MovieClip*>(r->find_child(name))) {
            clip->gotoFrame(frame);
            clip->setPlaying(false);
        }
    if (Transform* t = r->transform) {
        t->position = {pivot_at.x, pivot_at.y, 0.0};
        t->previous_position = t->position;
        t->scale = {scale, scale};
        t->previous_scale = t->scale;
    }
    r->visible = true;
}

void ToolTip::late_update() {
    const double dt = scaled_dt();
    const Vec2D mouse = mouse_on_screen(*this);
    // The player's size of the boxes (the settings' "ui_tooltip_scale").
    if (const content::SpawnDatabase* db = content::SpawnDatabase::of(*this)) scale = db->ui_tooltip_scale;
    const double half_width = kBoxHalfWidth * scale, height = kBoxHeight * scale;
    // While the player holds examine, the board shows what the boxes would cover.
    if (Scene* own = owning_scene(); own != nullptr && own->first_of_type(ToolTipScene::kTypeId) != nullptr) {
        const auto* controls = FindComponentInAnyScene<app::QuilControls>();
        own->render_hidden = controls != nullptr && controls->examine.was_down();
    }
    mouse_over_box = false;
    const auto run_down = [dt](Box& b) {
        const double rate = b.spec.reset_time > 0.0 ? std::max(b.spec.show_delay, 1e-6) / b.spec.reset_time : 1e9;
        b.time = std::max(0.0, b.time - dt * rate);
        if (Renderer* r = b.renderer.get()) r->visible = false;
    };
    const auto gone = [](const Box& b) {
        return (b.spec.has_owner && b.spec.owner.get() == nullptr) ||
               (b.spec.scene != nullptr && b.spec.scene->destroy_requested);
    };
    std::array<double, 4> main_rect{0, 0, 0, 0};
    bool main_shown = false;
    if (main.spec.shown && !gone(main)) {
        main.time += dt;
        if (main.time > main.spec.show_delay) {
            const bool at_mouse = main.spec.anchor_x == -10000.0 && main.spec.anchor_y == -10000.0;
            const Vec2D anchor = at_mouse ? mouse : Vec2D{main.spec.anchor_x, main.spec.anchor_y};
            const Vec2D shift = pivot_to_origin(main.spec.pivot, scale);
            Vec2D at{anchor.x - main.spec.offset_x + shift.x, anchor.y - main.spec.offset_y + shift.y};
            // Kept inside the screen, its margins away from the edges.
            at.x = std::clamp(at.x, main.spec.margin_x + half_width, kTipScreenWidth - main.spec.margin_x - half_width);
            at.y = std::clamp(at.y, main.spec.margin_y + height, kTipScreenHeight - main.spec.margin_y);
            place(main, at);
            main_rect = box_rect(at, scale);
            main_shown = true;
        } else if (Renderer* r = main.renderer.get()) {
            r->visible = false;
        }
    } else {
        run_down(main);
    }
    // Secondary boxes: a column to the right of the main box; without room there, one column
    // under the main box when it allows it and the column fits, else to its left, further
    // columns going on the same way.
    double column_x = main_rect[1] + half_width + 4.0;
    double y = main_rect[2] + height;
    double step = 2 * half_width + 4.0;
    if (column_x + half_width > kTipScreenWidth) {
        const auto waiting = std::count_if(secondary.begin(), secondary.end(), [&](const Box& b) { return main_shown && b.spec.shown && !gone(b); });
        if (main.spec.allow_below && main_rect[3] + double(waiting) * (height + 4.0) <= kTipScreenHeight) {
            column_x = (main_rect[0] + main_rect[1]) / 2.0;
            y = main_rect[3] + 4.0 + height;
        } else {
            column_x = main_rect[0] - half_width - 4.0;
        }
        step = -step;
    }
    for (Box& b : secondary) {
        if (!main_shown || !b.spec.shown || gone(b)) {
            run_down(b);
            continue;
        }
        b.time += dt;
        if (b.time <= b.spec.show_delay) {
            if (Renderer* r = b.renderer.get()) r->visible = false;
            continue;
        }
        if (y > kTipScreenHeight) {
            y = main_rect[2] + height;
            column_x += step;
        }
        place(b, {column_x, std::min(y, kTipScreenHeight - b.spec.margin_y)});
        const auto rect = box_rect({column_x, y}, scale);
        if (mouse.x >= rect[0] && mouse.x <= rect[1] && mouse.y >= rect[2] && mouse.y <= rect[3]) mouse_over_box = true;
        y += height + 4.0;
    }
    if (main_shown && mouse.x >= main_rect[0] && mouse.x <= main_rect[1] && mouse.y >= main_rect[2] &&
        mouse.y <= main_rect[3])
        mouse_over_box = true;
    if (render_hidden) {
        if (Renderer* r = main.renderer.get()) r->visible = false;
        for (Box& b : secondary)
            if (Renderer* r = b.renderer.get()) r->visible = false;
    }
    main.spec.shown = false;
    for (Box& b : secondary) b.spec.shown = false;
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
