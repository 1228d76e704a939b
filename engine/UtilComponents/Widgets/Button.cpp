// Button: initialisation, states and labels, clicks, hit tests and the highlight tweens.
#include "engine/UtilComponents/Widgets/Button.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "rendering/ImmediateMode.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic {

namespace {

// Runs a widget on a borrowed movie clip. The init variants end in init_with_clip, which must come
// first because it binds the renderer, clip, camera and manager. After that, `state` is the shared
// channel: ButtonManager writes it, late_update turns it into a frame label, and prerender turns
// it into tweens and sounds. shown_state and sound_state remember what those two passes last
// handled. click and press both go through interactive(), whether they come from the manager or
// from the hotkey edge that update records and late_update spends. The label table is indexed by
// ButtonState, so its order must follow that enum.
const char* const kBuiltInLabels[6] = {"up", "over", "down", "selected", "disabled", "enable"};

bool scene_blocks_input() { return current_scene != nullptr && current_scene->input_locked; }

} // namespace

Button::~Button() { tweens.clear(); }

Renderer* Button::live_renderer() const { return renderer.get(); }

swf::DisplayObject* Button::live_clip() const {
    // The clip belongs to the renderer's display tree: without the renderer it is not ours.
    return renderer.valid() ? clip.get() : nullptr;
}

// kind() == 2 is what makes the static_cast valid. A container of another kind yields null here,
// so it gets no frame labels, yet its caption and "bounds" child still work because they use their
// own container cast.
swf::MovieClip* Button::live_movieclip() const {
    swf::DisplayObject* c = live_clip();
    return c != nullptr && c->kind() == 2 ? static_cast<swf::MovieClip*>(c) : nullptr;
}

ButtonManager* Button::live_manager() const { return manager.get(); }

void Button::init(const std::string& clip_name, Callback click_callback, std::u16string caption) {
    Renderer* r = GetComponent<Renderer>();
    // No renderer is added to an entity that is already being destroyed; root then stays null and
    // init_with_clip reports the error.
    if (r == nullptr && entity != nullptr && !entity->being_destroyed)
        r = add_renderer_for_symbol(this, clip_name);
    swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr;
    init_with_clip(root, std::move(click_callback), std::move(caption), r);
}

// The key is resolved to text once, here. Only the text is kept, so a later change in the strings
// database does not reach the caption.
void Button::init_with_key(swf::DisplayObject* target, Callback click_callback, const std::string& key,
                           Renderer* given_renderer) {
    init_with_clip(target, std::move(click_callback), strings_database().get_text(key), given_renderer);
}

void Button::init_with_clip(swf::DisplayObject* target, Callback click_callback, std::u16string caption,
                            Renderer* given_renderer) {
    Renderer* r = given_renderer;
    // Without a given renderer, the target's own is taken first, then the one its parent finds. A
    // target with neither ends in the error below.
    if (r == nullptr && target != nullptr)
        r = target->renderer != nullptr ? target->renderer
            : target->parent != nullptr  ? target->parent->findRenderer()
                                         : nullptr;
    // Everything after this check dereferences both pointers, so neither may be null past it.
    if (r == nullptr || target == nullptr)
        Logger::raise_error("Made a button without a clip and its renderer");
    renderer = PooledHandle<Renderer>(r);
    if (r->display != nullptr) {
        r->display->onParentFrame();
        r->start();
    }
    clip = swf::DisplayObjectHandle(target);
    // The clip is held still, since late_update picks its frame by label and decides through
    // `animate` whether it plays.
    target->clip_flags &= static_cast<uint8_t>(~swf::kPlaying);
    target->onParentFrame();
    // Measured once, after onParentFrame, and stored as x min, x max, y min, y max, which is not
    // the order of Rect's fields in a min/max pair of points. hit_area falls back on this
    // snapshot, so later frames of the clip do not resize it.
    const swf::Rect b = target->localBounds();
    bounds[0] = b.xmin;
    bounds[1] = b.xmax;
    bounds[2] = b.ymin;
    bounds[3] = b.ymax;
    on_click = std::move(click_callback);
    label = std::move(caption);
    // Set before locate_camera, which uses the cached layer when the renderer is missing. It is
    // also the value late_update compares with to notice a change of layer.
    cached_layer = r->layer;
    camera = {};
    camera_pinned = 0;
    locate_camera();
    // Initialising puts the button back into group 0, so a caller has to assign its group
    // afterwards. radio_group, `selected` and the lock flags are left as they were.
    group = 0;
    ensure_manager();
    write_label();
}

// The first button of a scene creates the manager and later ones find it, so they all share one
// focus and one list of blockers.
void Button::ensure_manager() {
    ButtonManager* m = FindSceneComponent<ButtonManager>();
    if (m == nullptr)
        m = CreateSceneComponent<ButtonManager>();
    manager = PooledHandle<ButtonManager>(m);
}

// The first camera found for the layer wins; several only cause a log entry, while none is an
// error. Mouse tests depend on this choice, because the mouse position is asked for through this
// camera.
void Button::locate_camera() {
    Renderer* r = live_renderer();
    const std::vector<Component*> cameras = find_cameras_for_layer(this, r != nullptr ? r->layer : cached_layer);
    if (cameras.empty())
        Logger::raise_error("Made a button before making a camera");
    if (cameras.size() > 1)
        Logger::log("Button is seen by multiple cameras", "auto");
    camera = ComponentHandle(cameras.front());
}

void Button::write_label() {
    // A dynamic_cast of null gives null, so a missing clip and a clip that cannot have children
    // both leave here.
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(live_clip());
    if (container == nullptr)
        return;
    if (swf::DisplayObject* text = container->findChild("label"))
        set_display_text(text, label, false, true);
}

void Button::refresh_label() { write_label(); }

void Button::update() {
    // True just in the frame in which the key goes down, so holding it does not repeat the click.
    hotkey_fired = hotkey != nullptr && hotkey->is_down() && !hotkey->was_down();
    since_click += scaled_dt();
}

void Button::late_update() {
    Renderer* r = live_renderer();
    swf::DisplayObject* c = live_clip();
    // A button that lost its renderer or clip becomes disabled, which makes interactive() refuse
    // clicks and presses from then on.
    if (r == nullptr || c == nullptr) {
        state = kButtonDisabled;
        return;
    }
    swf::MovieClip* mc = live_movieclip();
    auto has = [mc](const std::string& l) { return mc != nullptr && !l.empty() && mc->hasLabel(l); };
    // The order of these overrides matters. `selected` replaces whatever state was there, disabled
    // included, and display_only then turns that back into up.
    if (selected)
        state = kButtonSelected;
    // kButtonEnable ends when its animation reaches the last frame. With no label to play, nothing
    // would end it, so the button goes straight to up.
    if (state == kButtonEnable && !has(state_labels[5]) && !has("enable"))
        state = kButtonUp;
    if (display_only == 1 && state != kButtonDisabled && state != kButtonEnable)
        state = kButtonUp;
    // With `animate` set, the label is applied only when the state changes, since jumping to it
    // every frame would restart the animation. Without it, the frame is reapplied each time.
    // shown_state starts as kButtonNoState, so the first pass always applies one.
    if (!animate || state != shown_state) {
        if (mc != nullptr && state >= 0 && state < 6) {
            // A custom label wins over the built-in one. Built-in labels count only if the clip
            // has "up": with "up" and "over" but no "down", a pressed button stays on the frame it
            // shows, and a clip without "up" is not moved.
            const std::string& custom = state_labels[static_cast<size_t>(state)];
            if (has(custom)) {
                mc->setPlaying(animate != 0);
                mc->gotoLabel(custom);
            } else if (mc->hasLabel("up")) {
                mc->setPlaying(animate != 0);
                if (mc->hasLabel(kBuiltInLabels[state]))
                    mc->gotoLabel(kBuiltInLabels[state]);
            }
        }
        shown_state = state;
    }
    if (mc != nullptr) {
        if (swf::DisplayObject* first = mc->first_child()) {
            if (state == kButtonEnable) {
                // The enable animation lives in the first child and is held at its end so that the
                // last frame can be seen here. Frames count from 0: a child with 10 frames is done
                // at current_frame 9. shown_state was stored above, so the next pass notices the
                // change to up and applies its label.
                first->clip_flags |= swf::kStopAtEnd;
                if (first->kind() == 2) {
                    auto* face = static_cast<swf::MovieClip*>(first);
                    if (face->current_frame == face->frameCount() - 1)
                        state = kButtonUp;
                }
            } else {
                first->clip_flags &= static_cast<uint8_t>(~swf::kStopAtEnd);
            }
        }
    }
    // A pinned camera survives a change of layer; otherwise the camera is looked up again for the
    // new one.
    if (r->layer != cached_layer && !camera_pinned) {
        locate_camera();
        cached_layer = r->layer;
    }
    if (hotkey_fired) {
        ControlSet* set = hotkey->owner;
        // A control set that is not lockable works even while the scene blocks input. A lockable
        // one needs both an open scene and an unlocked set, and a hotkey without an owner never
        // fires.
        const bool open = (set != nullptr && !set->lockable) ||
                          (!scene_blocks_input() && set != nullptr && !set->is_locked());
        if (open && interactive()) {
            ButtonManager* m = live_manager();
            // In mode 1 the first key press arms the button and the second clicks it. click()
            // disarms, so a third press arms it again.
            if (click_mode == 0) {
                click(false);
            } else if (click_mode == 1) {
                if (m != nullptr && m->armed_button() == this)
                    click(false);
                else if (m != nullptr)
                    m->set_armed(this);
            } else if (click_mode == 2 && m != nullptr) {
                m->set_armed(this);
            }
        }
    }
    // Cleared even if the key was refused, so a press made during a lock is not kept for later.
    hotkey_fired = 0;
}

bool Button::manager_allows() const {
    ButtonManager* m = live_manager();
    if (m == nullptr)
        return true;
    Button* only = m->exclusive_button();
    return (only == nullptr || only == this) && !m->blocked();
}

bool Button::scene_open() const {
    // The entity's scene takes precedence; the component's own scene counts only when there is no
    // entity.
    const Scene* s = entity != nullptr ? entity->scene : scene;
    return s != nullptr && !s->paused && !s->inactive && !s->destroy_requested;
}

// Only kButtonDisabled is refused by state, so a button still playing its enable animation can
// already be clicked.
bool Button::interactive() const {
    return manager_allows() && !locked && is_live() && scene_open() && state != kButtonDisabled;
}

// A group filter of -1 matches every group. The waiver needs both the caller's allow_locked and
// the button's focusable_when_locked; it lifts the lock and the disabled state, but not the
// manager, liveness and scene checks.
bool Button::can_select(int32_t group_filter, bool allow_locked) const {
    if (group_filter != -1 && group_filter != group)
        return false;
    const bool waived = allow_locked && focusable_when_locked;
    if (!waived && (locked || state == kButtonDisabled))
        return false;
    return manager_allows() && is_live() && scene_open();
}

void Button::play(const char* suffix) {
    if (!style.empty())
        play_sound_event(this, style + suffix);
}

void Button::click(bool force) {
    if ((click_on_press && !force) || display_only == 1 || cooldown > since_click || !interactive())
        return;
    play("_Click");
    // The callback may destroy this button's entity; the component stays valid until clean-up.
    if (on_click) {
        // Runs a copy, because the callback may assign on_click and would otherwise replace the
        // function while it executes.
        Callback run = on_click;
        run();
    }
    since_click = 0.0;
    // A negative radio_group means no radio behaviour. The loop clears this button too, so its own
    // flag must be set after it. Only the flags change here; `state` follows in later passes.
    if (radio_group >= 0) {
        auto all = GetSceneComponents<Button>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i]->group == group && all[i]->radio_group == radio_group)
                all[i]->selected = 0;
        selected = 1;
    }
    if (ButtonManager* m = live_manager())
        m->set_armed(nullptr);
}

// The cooldown does not hold back on_press, only the click that may follow. click(true) repeats
// the checks, so an on_press that locks or disables the button prevents that click.
void Button::press() {
    if (display_only == 1 || !interactive())
        return;
    if (on_press) {
        Callback run = on_press;
        run();
    }
    if (click_on_press)
        click(true);
}

// Does nothing unless the button is disabled, so a hovered or pressed button keeps its state.
void Button::enable(bool animate_back) {
    if (state == kButtonDisabled)
        state = animate_back ? kButtonEnable : kButtonUp;
}

// Returns the opposite direction if a back link was made, otherwise the direction passed in. An
// invalid direction stores nothing, and a null `other` clears this link without touching the
// former neighbour's.
int32_t Button::set_neighbor(int32_t direction, Button* other, bool both_ways) {
    if (direction < 0 || direction >= 6)
        return direction;
    neighbors[static_cast<size_t>(direction)] = PooledHandle<Button>(other);
    const int32_t back = opposite_direction(direction);
    if (other != nullptr && both_ways && back >= 0) {
        other->neighbors[static_cast<size_t>(back)] = PooledHandle<Button>(this);
        return back;
    }
    return direction;
}

Button* Button::neighbor(int32_t direction) const {
    return direction >= 0 && direction < 6 ? neighbors[static_cast<size_t>(direction)].get() : nullptr;
}

// The bounds are in the local space of the returned object, so callers must convert points with
// that same object. A "bounds" child is measured anew on each call.
swf::DisplayObject* Button::hit_area(float out[4]) const {
    swf::DisplayObject* c = live_clip();
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(c);
    if (swf::DisplayObject* area = container != nullptr ? container->findChild("bounds") : nullptr) {
        const swf::Rect b = area->localBounds();
        out[0] = b.xmin;
        out[1] = b.xmax;
        out[2] = b.ymin;
        out[3] = b.ymax;
        return area;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = bounds[i];
    return c;
}

// Needs a live renderer, which a non-null live_clip() guarantees. The comparisons are strict: a
// point on the edge misses, and an area of zero width or height is never hit.
bool Button::hit_test(Vec2D p) {
    float b[4];
    swf::DisplayObject* area = hit_area(b);
    const Vec2D local = live_renderer()->world_to_local(p, area, 1.0);
    return b[0] < local.x && local.x < b[1] && b[2] < local.y && local.y < b[3];
}

bool Button::contains(Vec2D p) {
    swf::DisplayObject* c = live_clip();
    if (c == nullptr)
        return false;
    // Accepts the point at the resting place as well as at the shown one. Otherwise a highlight
    // that moves the clip away from the pointer would end its own hover and flicker. The shown
    // matrix is put back before returning.
    if (rest_captured) {
        const swf::Matrix3x2 shown = c->matrix;
        c->matrix = rest_matrix;
        const bool hit = hit_test(p);
        c->matrix = shown;
        if (hit)
            return true;
    }
    return hit_test(p);
}

bool Button::contains_mouse() { return contains(camera_mouse_position(live_camera())); }

Vec2D Button::center_position() {
    swf::DisplayObject* c = live_clip();
    if (c == nullptr)
        return {};
    if (rest_captured)
        c->matrix = rest_matrix;
    float b[4];
    swf::DisplayObject* area = hit_area(b);
    // The offset is added in the area's local space, so it goes through the same transform as the
    // centre. Bounds of 0 to 100 by 0 to 40 with an offset of (0, 5) give the local point (50,
    // 25).
    const Vec2D centre{(b[0] + b[1]) * 0.5 + offset.x, (b[2] + b[3]) * 0.5 + offset.y};
    return live_renderer()->local_to_world(centre, area);
}

void Button::prerender() {
    swf::DisplayObject* c = live_clip();
    if (c == nullptr) {
        // The tweens write into the clip, which went with its renderer.
        tweens.clear();
        if (on_prerender)
            on_prerender();
        return;
    }
    tweens.advance(scaled_dt());
    swf::DisplayObjectContainer* parent = c->parent;
    if (parent != nullptr) {
        swf::DisplayObject* marker = parent->getChildByPath(std::string("_H") + c->name);
        // While the parent's timeline runs, it may place the clip itself, so the rest pose is
        // captured again each frame and no tween is started. A parent with a single frame never
        // counts as animating.
        const bool parent_animating = parent->kind() == 2 && static_cast<swf::MovieClip*>(parent)->playing() &&
                                      static_cast<swf::MovieClip*>(parent)->frameCount() > 1;
        const bool highlighted = state == kButtonOver || state == kButtonDown;
        auto capture = [&] {
            if (!rest_captured || parent_animating) {
                rest_matrix = c->matrix;
                rest_color = c->color_transform;
                rest_captured = 1;
            }
        };
        if (marker != nullptr) {
            // The marker only supplies a matrix and a colour, so it is hidden on every pass.
            marker->display_flags &= static_cast<uint8_t>(~(swf::kVisible | swf::kLive));
            capture();
            if (!parent_animating) {
                if (highlighted) {
                    tweens.tween(&c->matrix, marker->matrix, ease_in_time, ease_in);
                    tweens.tween(&c->color_transform, marker->color_transform, ease_in_time, ease_in);
                } else {
                    tweens.tween(&c->matrix, rest_matrix, ease_out_time, ease_out);
                    tweens.tween(&c->color_transform, rest_color, ease_out_time, ease_out);
                }
            }
        } else if (hover_scale != 1.0) {
            capture();
            if (!parent_animating) {
                if (highlighted) {
                    // Built from rest_matrix and not from the current matrix, so the scale does
                    // not compound: with a hover_scale of 1.1, an entry of 2.0 aims for 2.2 in
                    // every frame. The colour is not tweened without a marker.
                    swf::Matrix3x2 big = rest_matrix;
                    big.a = static_cast<float>(big.a * hover_scale);
                    big.d = static_cast<float>(big.d * hover_scale);
                    tweens.tween(&c->matrix, big, ease_in_time, ease_in);
                } else {
                    tweens.tween(&c->matrix, rest_matrix, ease_out_time, ease_out);
                }
            }
        }
    }
    // The matrix moved under the cached decomposition.
    if (!tweens.empty())
        c->display_flags &= static_cast<uint8_t>(~swf::kDecomposed);
    if (on_prerender)
        on_prerender();
    // Comes after on_prerender, so a caption changed by that callback appears in the same frame.
    write_label();
    // Sounds follow changes between two prerenders. Up to over plays "_Hover" and over to down
    // plays "_Press", but down to over is silent because it is only the release. The initial
    // kButtonNoState keeps the first frame silent.
    if (sound_state != kButtonNoState && sound_state != state) {
        if (state == kButtonOver && sound_state != kButtonDown)
            play("_Hover");
        else if (state == kButtonDown)
            play("_Press");
    }
    sound_state = state;
}

void Button::debug_draw() {
    if (live_renderer() == nullptr)
        return;
    if (state == kButtonOver) {
        set_immediate_colour(1.0f, 0.0f, 0.0f, 1.0f);
        set_immediate_line_width(4.0f);
    } else {
        set_immediate_colour(0.0f, 0.0f, 0.0f, 1.0f);
        set_immediate_line_width(1.0f);
    }
    const Vec2D from = center_position();
    // Only right, down, left and up are drawn; forward and backward links stay invisible. Links to
    // a hovered button are skipped, so no line is drawn over the thick red ones from that side.
    for (int d = 0; d < 4; ++d) {
        Button* other = neighbor(d);
        if (other == nullptr || other->state == kButtonOver)
            continue;
        const Vec2D to = other->center_position();
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(from.x, from.y);
        immediate_vertex(to.x, to.y);
        immediate_end();
    }
}

} // namespace brennic
