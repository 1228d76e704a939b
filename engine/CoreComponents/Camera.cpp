// Cameras: the view matrix, the main-camera rule, layer masks, viewports as scissors, drawing
// into a texture (at the main target's size in the main target's own buffers before the frame
// draws into them, else in a target shared with other such cameras), and the post-processing
// effects after each layer.
#include "engine/CoreComponents/Camera.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/DrawCommandList.h"
#include "rendering/ImmediateMode.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

// The target of the cameras that draw at the main target's size after something of the frame
// was drawn into it.
RenderTarget* shared_target = nullptr;
// How many cameras have shared_target as their render_target. render() adds one when a camera
// takes it, release_target() subtracts one and frees it at zero.
int32_t shared_target_users = 0;

// Elements 12 and 13 hold the shift, matching how world_to_screen() reads the matrix.
Matrix4 translation(double x, double y) {
    Matrix4 m;
    m[12] = static_cast<float>(x);
    m[13] = static_cast<float>(y);
    return m;
}

Matrix4 scaling(double x, double y) {
    Matrix4 m;
    m[0] = static_cast<float>(x);
    m[5] = static_cast<float>(y);
    return m;
}

}  // namespace

// Returns live cameras that show the layer, in the scene list's order. A negative layer, or one
// past a camera's mask, matches nothing.
std::vector<Camera*> find_cameras_for_layer(const Component* component, int32_t layer) {
    std::vector<Camera*> found;
    if (component == nullptr)
        return found;
    ComponentListRef<Camera> list = component->GetSceneComponents<Camera>();
    for (uint32_t i = 0; i < list.size(); ++i) {
        Camera* c = list[i];
        if (c->is_live() && layer >= 0 && static_cast<size_t>(layer) < c->layer_mask.size() &&
            c->layer_mask[static_cast<size_t>(layer)])
            found.push_back(c);
    }
    return found;
}

// Repeats the work of end() for a camera destroyed without it. After end() the lists are empty and
// the pointers null, so nothing is deleted twice.
Camera::~Camera() {
    delete_post_process();
    release_target();
    delete render_texture;
}

void Camera::setup() {
    core = FindSceneComponent<RenderCore>();
    transform = GetOrAddComponent<Transform>();
    // Without a render core there are no layers: the mask stays empty and adding an effect raises
    // an error.
    const size_t layers = core != nullptr ? core->layers.size() : 0;
    if (core != nullptr) {
        pixels_per_unit = core->pixels_per_unit;
        y_sign = core->y_sign;
    }
    post_process.resize(layers);
    // Only entries that are new get true; a layer already hidden stays hidden.
    layer_mask.resize(layers, true);
    // A camera set up later yields to a live one that is already main. set_main() is the way to
    // take the role over.
    ComponentListRef<Camera> list = GetSceneComponents<Camera>();
    for (uint32_t i = 0; i < list.size(); ++i)
        if (list[i] != this && list[i]->is_live() && list[i]->main)
            main = false;
}

const RenderTarget* Camera::shared_full_size_target() { return shared_target; }

void Camera::release_target() {
    // This test also protects the count: with no shared target made, a null render_target would
    // equal the null shared_target and take the count below zero.
    if (render_target == nullptr)
        return;
    if (render_target == shared_target) {
        // The last camera to let go frees it: a battle whose texture cameras all have nothing to
        // draw holds no full-size multisampled buffers.
        if (--shared_target_users == 0) {
            shared_target->release();
            delete shared_target;
            shared_target = nullptr;
        }
    } else if (own_target_) {
        render_target->release();
        delete render_target;
    }
    // All three are reset together, because render() relies on own_target_ being true only while
    // render_target is set.
    render_target = nullptr;
    own_target_ = false;
    borrowed_ = false;
}

void Camera::delete_post_process() {
    for (std::vector<PostProcessEffect*>& list : post_process) {
        for (PostProcessEffect* effect : list)
            delete effect;
        // Only the inner lists are emptied. The outer one keeps its size, so layer numbers stay
        // valid.
        list.clear();
    }
}

void Camera::run_post_process(int32_t layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= post_process.size())
        return;
    // An effect's condition may add effects to this list: index, do not iterate.
    std::vector<PostProcessEffect*>& list = post_process[static_cast<size_t>(layer)];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->process();
}

PostProcessEffect* Camera::add_post_process(Material* material, int32_t layer) {
    return add_post_process_passes({material}, layer);
}

PostProcessEffect* Camera::add_post_process_passes(std::vector<Material*> materials, int32_t layer) {
    const int32_t count = static_cast<int32_t>(post_process.size());
    // Layer -1 means the last one: with 5 layers it becomes 4. With no layers it stays -1 and is
    // refused below.
    const int32_t index = layer == -1 ? count - 1 : layer;
    // A wrong number would write past the lists: stop with the numbers rather than corrupt.
    if (index < 0 || index >= count)
        Logger::raise_error("Camera: no render layer " + std::to_string(layer) + " for a post-process effect (" +
                            std::to_string(count) + " layers)");
    auto* effect = new PostProcessEffect();
    effect->passes.reserve(materials.size());
    for (Material* m : materials)
        effect->passes.push_back({m, 1});
    // Stores the resolved index, so an effect added with -1 knows its real layer.
    effect->layer = index;
    post_process[static_cast<size_t>(index)].push_back(effect);
    return effect;
}

void Camera::end() {
    delete_post_process();
    release_target();
    delete render_texture;
    // Nulled so that the destructor, which deletes it too, finds nothing left.
    render_texture = nullptr;
}

void Camera::set_main() {
    ComponentListRef<Camera> list = GetSceneComponents<Camera>();
    for (uint32_t i = 0; i < list.size(); ++i)
        if (list[i]->is_live())
            list[i]->main = false;
    // Comes after the loop, since this camera is normally in the list and would have been cleared
    // with the others.
    main = true;
}

// Works from the scene alone, for callers that have no component at hand. Gives the first live
// main camera, or null.
Camera* Camera::find_main(Scene* scene) {
    if (scene == nullptr)
        return nullptr;
    ComponentTypeList* list = scene->type_list(kTypeId);
    if (list == nullptr)
        return nullptr;
    // Held while it is read: the scene then never refills it underneath.
    ++list->refcount;
    Camera* found = nullptr;
    for (Component* c : *list) {
        if (c->is_live() && static_cast<Camera*>(c)->main) {
            found = static_cast<Camera*>(c);
            break;
        }
    }
    // Gives back the hold taken above. The loop leaves by break and not by return so that this
    // line is reached.
    list->release();
    return found;
}

void Camera::show_layer(int32_t layer) {
    if (layer >= 0 && static_cast<size_t>(layer) < layer_mask.size())
        layer_mask[static_cast<size_t>(layer)] = true;
}

void Camera::hide_layer(int32_t layer) {
    if (layer >= 0 && static_cast<size_t>(layer) < layer_mask.size())
        layer_mask[static_cast<size_t>(layer)] = false;
}

// Both ends are included: 2 to 4 leaves layers 2, 3 and 4 showing. Numbers outside the mask are
// skipped, and a first above last hides everything.
void Camera::show_only_layers(int32_t first, int32_t last) {
    std::fill(layer_mask.begin(), layer_mask.end(), false);
    for (int32_t i = first; i <= last; ++i)
        show_layer(i);
}

void Camera::hide_layers(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i)
        hide_layer(i);
}

// Records the settings and makes the texture object at once, so it can be handed to a material
// before the first render; render() gives it its size. A negative unit means the texture is not
// bound to one.
void Camera::render_to_texture(double scale, int32_t unit, bool float_format) {
    render_scale = scale;
    render_to_texture_flag = true;
    texture_unit = unit;
    float_colour = float_format;
    if (render_texture == nullptr)
        render_texture = new Texture2D();
}

// Places the camera so that world units equal screen units. For 1280 by 720 it sits at 640, 360,
// which cancels the shift in view_matrix() if the transform is neither rotated nor scaled. Call it
// after setup(), which would otherwise overwrite both factors from the core.
void Camera::set_screen_space(Vec2D size) {
    pixels_per_unit = 1.0;
    y_sign = 1;
    if (transform != nullptr) {
        transform->position.x = size.x / 2;
        transform->position.y = size.y / 2;
        transform->position.z = 0.0;
    }
}

// Undoes the camera's transform, scales to pixels, then moves the origin to 640, 360, so the
// camera's own position lands there. With 100 pixels per unit, y_sign -1 and the camera at 2, 1,
// the point 3, 2 becomes 1, 1, then 100, -100, then 740, 260.
Matrix4 Camera::view_matrix() const {
    const double t = director != nullptr ? director->interpolation : 1.0;
    const Matrix4 m = transform != nullptr ? transform->matrix(t) : Matrix4();
    return multiply(multiply(translation(640.0, 360.0), scaling(pixels_per_unit, pixels_per_unit * y_sign)),
                    m.inverse());
}

Vec2D Camera::world_to_screen(Vec2D world) const {
    const Matrix4 m = view_matrix();
    return {m[0] * world.x + m[4] * world.y + m[12], m[1] * world.x + m[5] * world.y + m[13]};
}

// Reverses world_to_screen(). Without a ControlSet it answers for the screen point 0, 0, so the
// result is still a world position.
Vec2D Camera::mouse_position() const {
    ControlSet* controls = FindSceneComponent<ControlSet>();
    const Vec2D screen = controls != nullptr ? controls->mouse_screen_position() : Vec2D{};
    const Matrix4 m = view_matrix().inverse();
    return {m[0] * screen.x + m[4] * screen.y + m[12], m[1] * screen.x + m[5] * screen.y + m[13]};
}

// A camera scaled by 2 sees twice as much, so its zoom is 0.5. Only x counts, a mirrored scale is
// taken as positive, and a zero scale gives 1.
double Camera::zoom() const {
    const double scale = transform != nullptr ? std::abs(transform->scale.x) : 1.0;
    return scale > 0.0 ? 1.0 / scale : 1.0;
}

AABB Camera::visible_world_rect() const {
    const ScreenMapping screen = current_screen_mapping(director != nullptr ? director->context.shell : nullptr);
    AABB box;
    box.add_point({screen.left, screen.top}, true);
    box.add_point({screen.right, screen.bottom}, false);
    return AABB::transform(box, view_matrix().inverse());
}

// The viewport holds left, right, bottom and top as fractions of the target. Values beyond 0 and 1
// also count as whole.
bool Camera::whole_viewport() const {
    return !(viewport[0] > 0.0 || viewport[2] > 0.0 || viewport[1] < 1.0 || viewport[3] < 1.0);
}

void Camera::push_scissor() {
    if (whole_viewport() || current_render_target == nullptr)
        return;
    const double w = current_render_target->width, h = current_render_target->height;
    // Rounded outwards so that partly covered pixels are kept: on a target 1001 wide, 0.25 to 0.5
    // becomes 250 to 501.
    double left = std::floor(w * viewport[0]), right = std::ceil(w * viewport[1]);
    double bottom = std::floor(h * viewport[2]), top = std::ceil(h * viewport[3]);
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    left = std::max(left, 0.0);
    bottom = std::max(bottom, 0.0);
    right = std::min(right, w);
    top = std::min(top, h);
    // Clamping can reverse the edges of a viewport outside the target: 1.2 to 1.4 of 1000 gives
    // 1200 and 1000. Swapped again, the width is 200 and not -200, which glScissor would reject.
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    const int x = static_cast<int>(left), y = static_cast<int>(bottom);
    const int sw = static_cast<int>(right - left), sh = static_cast<int>(top - bottom);
    draw_list().add_callback([x, y, sw, sh] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, sw, sh);
    });
    // The cull rectangle takes the viewport's fractions, not the pixels worked out above.
    double rect[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    RenderStateStack::set_cull_rect(rect);
}

// Goes back to no scissor and the whole rectangle, not to an earlier one, so these calls do not
// nest.
void Camera::pop_scissor() {
    draw_list().add_callback([] { glDisable(GL_SCISSOR_TEST); });
    double rect[4] = {0.0, 1.0, 0.0, 1.0};
    RenderStateStack::set_cull_rect(rect);
}

void Camera::render() {
    if (render_mode == 1 || core == nullptr)
        return;
    // A camera that has not drawn yet has no picture to keep either: it too may skip.
    const bool check_empty = skip_when_empty && render_to_texture_flag && (!drew_content || !holds_picture_);
    // Reset only after check_empty has used the previous render's answer. When the content goes
    // away, the camera therefore draws once more, which clears its texture, and may skip from the
    // next render on.
    drew_content = false;
    current_camera = this;
    const Shell* shell = director != nullptr ? director->context.shell : nullptr;
    RenderTarget* main_target = shell != nullptr ? shell->main_target() : nullptr;
    if (render_to_texture_flag) {
        if (check_empty) {
            bool any = false;
            // Only packets in visible layers count. A camera that has effects but no packets is
            // empty too.
            for (size_t i = 0; i < core->layers.size() && !any; ++i)
                any = i < layer_mask.size() && layer_mask[i] && !core->layers[i].packets.empty();
            if (!any) {
                forget_picture();
                current_camera = nullptr;
                // A skipped render uses up mode 2 like a drawn one: mode 2 renders once and then
                // becomes 1, which renders nothing.
                if (render_mode == 2)
                    render_mode = 1;
                return;
            }
        }
        int32_t w = target_width, h = target_height;
        // A target size of 0 by 0 means the size of the target bound at this moment, so this has
        // to run before the camera binds its own.
        if (w == 0 && h == 0 && current_render_target != nullptr) {
            w = current_render_target->width;
            h = current_render_target->height;
        }
        // Fractions are cut off: 427 at scale 0.5 gives 213.
        const int32_t tw = static_cast<int32_t>(w * render_scale), th = static_cast<int32_t>(h * render_scale);
        if (render_texture == nullptr)
            render_texture = new Texture2D();
        if (render_texture->width != tw || render_texture->height != th)
            render_texture->create_empty(tw, th, float_colour ? 4 : 1);
        const int32_t samples = main_target != nullptr ? main_target->samples : 0;
        const bool full_size =
            main_target != nullptr && tw == main_target->width && th == main_target->height && !float_colour;
        // Drawn before anything of the window's frame, the camera draws into the window's own
        // buffers, resolves them into its texture and clears them again as the frame found them;
        // one that comes later (a higher order, or after another scene drew) takes the shared
        // target, which is then made.
        const bool borrow = full_size && main_target->can_lend();
        if (borrow) {
            // own_target_ is tested first: it is true only while render_target is set, so
            // borrowing() is not called on null.
            if (!own_target_ || !render_target->borrowing()) {
                release_target();
                render_target = new RenderTarget();
                own_target_ = true;
            }
            render_target->borrow_buffers_of(*main_target);
        } else if (full_size) {
            // The null test matters while no shared target exists: both pointers would be null and
            // equal, and the camera would skip creating and counting it.
            if (render_target == nullptr || render_target != shared_target) {
                release_target();
                if (shared_target == nullptr) {
                    shared_target = new RenderTarget();
                    shared_target->colour_format = GL_RGBA8;
                }
                // Reached only when the camera does not hold the shared target yet, so each user
                // is counted once however many frames it draws.
                ++shared_target_users;
                render_target = shared_target;
            }
        } else if (!own_target_ || render_target->borrowing()) {
            // A target that has borrowed buffers is replaced, not resized, once the camera needs
            // buffers of its own.
            release_target();
            render_target = new RenderTarget();
            own_target_ = true;
        }
        borrowed_ = borrow;
        RenderTarget& t = *render_target;
        // Buffers are made again only when size, samples, colour format or depth support no longer
        // fit. Borrowed ones are left out, as they belong to the main target.
        if (!borrowed_ && (!t.created || t.width != tw || t.height != th || t.samples != samples ||
                           t.float_colour != float_colour || !(t.depth_stencil || t.depth_stencil_on_demand))) {
            t.create(tw, th, samples, kRenderTargetExternalTexture, float_colour, false);
            t.depth_stencil_on_demand = true;
        }
        {
            // Attaching the texture is recorded while the window's target is the current one.
            RenderTarget::KeepUntouched keep(main_target);
            t.attach_texture(render_texture);
            t.bind(true);
        }
        holds_picture_ = true;
        // Colour blends as usual, while alpha gathers coverage: 0.5 drawn over 0.5 gives 0.5 * (1
        // - 0.5) + 0.5 = 0.75. Blending alpha like colour would give 0.5 and leave the texture too
        // transparent.
        push_blend_state({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD});
    }
    RenderStateStack& stack = render_state_stack();
    stack.push();
    stack.multiply_transform(view_matrix());
    // Comes after the bind, because the viewport's fractions are measured against the current
    // render target.
    push_scissor();
    for (size_t i = 0; i < core->layers.size(); ++i) {
        current_layer_index = static_cast<int32_t>(i);
        if (i < layer_mask.size() && layer_mask[i]) {
            if (!core->layers[i].packets.empty())
                drew_content = true;
            core->layers[i].draw(this);
        }
        // Outside the mask test: effects of a hidden layer still run.
        run_post_process(static_cast<int32_t>(i));
    }
    if (!whole_viewport())
        pop_scissor();
    stack.pop();
    if (render_to_texture_flag) {
        // Only a layer that went back to the window's target while the camera drew touched it;
        // the camera's own resolve and bindings do not.
        {
            RenderTarget::KeepUntouched keep(main_target);
            render_target->unbind(true);
        }
        // Must follow the unbind: the picture has to be resolved into the texture before the lent
        // buffers are cleared.
        if (borrowed_)
            main_target->clear_again();
        RenderTarget::KeepUntouched keep(main_target);
        if (texture_unit >= 0) {
            // Local copies let the recorded callback hold the texture and unit without referring
            // to the camera.
            Texture2D* texture = render_texture;
            const int32_t unit = texture_unit;
            draw_list().add_callback([texture, unit] { texture->bind_on_unit(unit); });
        }
        pop_blend_state();
    }
    current_camera = nullptr;
    if (render_mode == 2)
        render_mode = 1;
}

// Leaves a single clear texel as the camera's picture and lets its target go. Once that texel is
// in place, further empty frames upload nothing. holds_picture_ is tested as well as the size,
// because a real picture may itself be 1 by 1.
void Camera::forget_picture() {
    // What it drew last was nothing (the frame before this one drew nothing, or none came yet):
    // one clear texel reads the same to every sampler as a cleared full-size texture, and its
    // target is not needed until something comes to draw.
    if (holds_picture_ || render_texture == nullptr || render_texture->width != 1 || render_texture->height != 1) {
        if (render_texture == nullptr)
            render_texture = new Texture2D();
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        render_texture->upload(1, 1, clear, float_colour ? 5 : 1);
        if (texture_unit >= 0) {
            Texture2D* texture = render_texture;
            const int32_t unit = texture_unit;
            draw_list().add_callback([texture, unit] { texture->bind_on_unit(unit); });
        }
    }
    holds_picture_ = false;
    release_target();
}

// Draws one layer into whatever target is bound, without the texture, viewport or empty check of
// render(). It leaves drew_content alone and does not use up mode 2. A negative layer turns into a
// huge index, fails the mask test and draws nothing.
void Camera::render_layer(int32_t layer) {
    if (render_mode == 1 || core == nullptr)
        return;
    current_camera = this;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    stack.multiply_transform(view_matrix());
    current_layer_index = layer;
    if (static_cast<size_t>(layer) < layer_mask.size() && layer_mask[static_cast<size_t>(layer)])
        core->layers[static_cast<size_t>(layer)].draw(this);
    run_post_process(layer);
    stack.pop();
    current_camera = nullptr;
}

void Camera::debug_render() {
    if (skip_debug || scene == nullptr)
        return;
    current_camera = this;
    set_current_material(DefaultMaterial);
    RenderStateStack& stack = render_state_stack();
    stack.push();
    stack.multiply_transform(view_matrix());
    ComponentTypeList* list = scene->type_list(0);
    if (list != nullptr) {
        // Held for the whole loop, as in find_main(), since debug_draw() runs the components' own
        // code while the list is being read.
        ++list->refcount;
        for (Component* c : *list) {
            if (!c->is_live())
                continue;
            // Set again for each component, so a colour or width chosen by one does not carry over
            // to the next.
            set_immediate_colour(1.0f, 1.0f, 1.0f, 1.0f);
            set_immediate_line_width(1.0f);
            c->debug_draw();
        }
        list->release();
    }
    stack.pop();
    current_camera = nullptr;
}

}  // namespace brennic
