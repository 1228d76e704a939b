// Ownership, the animation step and the play controls of renderers.
#include "engine/CoreComponents/Renderer.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Connects an entity to a piece of SWF art: it creates or takes over a display object, advances
// its animation, submits it to the render layers and draws it under the entity's Transform. init()
// finds the art and the render core, and start() then takes the scale from a camera that sees the
// layer. In a frame, prerender files packets and the layer later calls draw_to_camera, which sets
// up the state and leaves the art to draw_content. The remaining methods control playback, find
// children and convert between world and art coordinates. An owned display object is released with
// the renderer.
Renderer::~Renderer() {
    if (owns_display && display != nullptr)
        swf::DisplayObject::release(display);
}

void Renderer::set_display_object(swf::DisplayObject* object) {
    // Setting the same object again must stop here, or the release below would free the object
    // about to be kept.
    if (object == display)
        return;
    if (owns_display && display != nullptr)
        swf::DisplayObject::release(display);
    display = object;
    // The new object belongs to this renderer from now on, even if the previous one did not.
    owns_display = true;
    if (display != nullptr)
        display->renderer = this;
    // A new object lacks the scale, offset and cull flags that start() applies. Before the first
    // start nothing is needed, as start() will still come.
    if (started)
        start();
}

void RendererBase::init() {
    transform = GetOrAddComponent<Transform>();
    core = FindSceneComponent<RenderCore>();
    if (core == nullptr)
        Logger::raise_error("CREATED RENDERER WITHOUT RENDERCORE");
    // These defaults overwrite earlier values, so visibility, alpha and layer have to be set after
    // init.
    render_enabled = true;
    visible = true;
    alpha = 1.0;
    layer = core != nullptr ? core->default_layer : 0;
}

void RendererBase::prerender() {
    if (core == nullptr)
        return;
    core->submit_packet(this, transform, layer, tag);
    // Each extra layer gets a packet of its own, so the same object is drawn once for every layer
    // listed.
    for (int32_t extra : extra_layers)
        core->submit_packet(this, transform, extra, tag);
}

void RendererBase::draw_to_camera() {
    if (!render_enabled || !visible)
        return;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    const int32_t mode = core != nullptr ? core->current_layer_mode : 0;
    // Silhouettes ignore partial alpha: at 0.5 they stay solid, while at 0 the multiplier still
    // hides them. An unbatched material keeps the normal fading.
    if (alpha == 0.0 || (mode != 2 && mode != 3) || (material != nullptr && material->unbatched))
        stack.color_transform().mult[3] *= static_cast<float>(alpha);
    if (transform != nullptr)
        stack.multiply_transform(transform->matrix(director != nullptr ? director->interpolation : 1.0));
    draw_content();
    stack.pop();
}

void Renderer::init(const std::string& clip) {
    clip_name = clip;
    // Made by this director's shell, which holds the loaded files; a headless director has none.
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    display = shell != nullptr ? shell->instantiate(clip) : nullptr;
    std::string lower = clip;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The name "none", in any letter case, asks for a renderer without art; any other name that
    // yields no clip is an error.
    if (display == nullptr && lower != "none") {
        // The art's own clips are all there in a sound installation: one is missing when the file
        // that held it was damaged, which was only warned of at the start. Naming those files
        // here says what to mend, where the clip's name alone did not.
        std::string message = "Could Not Find MovieClip named: " + clip;
        const std::vector<std::string> refused = shell != nullptr ? shell->refused_art_files() : std::vector<std::string>{};
        for (size_t i = 0; i < refused.size(); ++i)
            message += (i == 0 ? "; a file of the art that may have held it was refused when it loaded: " : "; ") + refused[i];
        Logger::raise_error(message);
    }
    // This has to precede the scale set-up below, which reads the core that the base init looks
    // up.
    RendererBase::init();
    if (display != nullptr)
        display->renderer = this;
    owns_display = true;
    cull_children = true;
    cull_self = false;
    if (core != nullptr) {
        // A provisional scale from the core; start() replaces it when a camera sees the layer.
        pixels_per_unit = core->pixels_per_unit;
        y_sign = core->y_sign;
    }
}

void Renderer::start() {
    const std::vector<Camera*> cameras = find_cameras_for_layer(this, layer);
    if (!cameras.empty()) {
        // With several cameras the first one sets the scale. draw_content() adapts it when another
        // camera draws.
        pixels_per_unit = cameras.front()->pixels_per_unit;
        y_sign = cameras.front()->y_sign;
    }
    if (display != nullptr)
        display->onParentFrame();
    sync_display_object();
}

void Renderer::set_layer(int32_t value) {
    const bool changed = value != layer;
    layer = value;
    // Both the camera and the layer's cull setting depend on the layer, so a started renderer has
    // to work them out again.
    if (changed && started)
        start();
}

void Renderer::sync_display_object() {
    if (display == nullptr)
        return;
    // A missing core or a layer number out of range counts as culling; only an existing layer with
    // cull off disables it.
    const bool layer_culls = core == nullptr || layer < 0 || static_cast<size_t>(layer) >= core->layers.size() ||
                             core->layers[static_cast<size_t>(layer)].cull;
    // Just the two cull bits are rebuilt; the other flags, such as those for ownership, must
    // survive.
    uint8_t flags = static_cast<uint8_t>(display->display_flags & ~(swf::kCullSelf | swf::kCullChildren));
    if (layer_culls) {
        if (cull_self)
            flags |= swf::kCullSelf;
        if (cull_children)
            flags |= swf::kCullChildren;
    }
    display->display_flags = flags;
    display->matrix.tx = static_cast<float>(display_offset.x);
    display->matrix.ty = static_cast<float>(display_offset.y);
    // Art units become world units here. With 60 pixels per unit and a y sign of -1, the scales
    // are 1/60 and -1/60, so 120 art units span 2 world units and y is flipped.
    display->setScale(static_cast<float>(1.0 / pixels_per_unit), static_cast<float>(y_sign / pixels_per_unit));
}

void Renderer::draw_content() {
    if (display == nullptr)
        return;
    // Kept so that this renderer's own material does not carry over to the next drawable; it is
    // put back on the last line.
    Material* remembered = current_material;
    if (material != nullptr)
        set_current_material(material);
    // The display holds a single scale, so it is rewritten whenever the drawing camera differs
    // from the last one used.
    if (current_camera != nullptr &&
        (current_camera->pixels_per_unit != pixels_per_unit || current_camera->y_sign != y_sign)) {
        pixels_per_unit = current_camera->pixels_per_unit;
        y_sign = current_camera->y_sign;
        sync_display_object();
    }
    const int32_t mode = core != nullptr ? core->current_layer_mode : 0;
    if (mode == 2 || mode == 3) {
        if (material != nullptr && material->unbatched) {
            display->render();
        } else {
            // A silhouette is drawn with the material that was current on entry, not with the
            // renderer's own. An unbatched material is the exception and renders normally above.
            set_current_material(remembered);
            display->renderSilhouette(mode == 2 ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
        }
    } else if (mode == 1) {
        display->renderLayered();
    } else {
        if (force_layer_blend)
            display->blend_mode = 2;
        display->render();
    }
    set_current_material(remembered);
}

double Renderer::update_rate() const { return director != nullptr ? director->context.update_rate : 60.0; }

void Renderer::unlocked_update() {
    if (display == nullptr || skip_animation || paused)
        return;
    const double entity_scale = entity != nullptr ? entity->time_scale : 1.0;
    // The amount is in frames: a dt of 1/60 at a rate of 60 advances one frame, and an entity
    // scale of 0.5 makes that half a frame. Both time scales multiply.
    display->advance(entity_scale * time_scale * director->dt * update_rate());
    // Runs after the advance, so it sees the new frame; a paused or skipped renderer does not call
    // it.
    if (frame_callback)
        frame_callback();
}

swf::MovieClip* Renderer::get_movieclip() const {
    // The kind check is what makes the cast valid. Other displays give null, and the play controls
    // then do nothing.
    return display != nullptr && display->kind() == 2 ? static_cast<swf::MovieClip*>(display) : nullptr;
}

swf::DisplayObjectContainer* Renderer::get_container() const {
    // Kinds 1 and 2 both count as containers, so a movie clip passes here as well.
    return display != nullptr && (display->kind() == 1 || display->kind() == 2)
               ? static_cast<swf::DisplayObjectContainer*>(display)
               : nullptr;
}

void Renderer::play() {
    if (swf::MovieClip* clip = get_movieclip())
        clip->setPlaying(true);
}

void Renderer::stop() {
    if (swf::MovieClip* clip = get_movieclip())
        clip->setPlaying(false);
}

void Renderer::gotoAndStop(int32_t frame) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndStop(frame);
}

void Renderer::gotoAndPlayLabel(const std::string& label) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndPlayLabel(label);
}

void Renderer::gotoAndStopLabel(const std::string& label) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndStopLabel(label);
}

swf::DisplayObject* Renderer::find_child(const std::string& name) {
    if (display != nullptr)
        display->onParentFrame();
    swf::DisplayObjectContainer* container = get_container();
    return container != nullptr ? container->findChild(name) : nullptr;
}

swf::DisplayObject* Renderer::get_child_by_path(const std::string& path) {
    if (display != nullptr)
        display->onParentFrame();
    swf::DisplayObjectContainer* container = get_container();
    return container != nullptr ? container->getChildByPath(path) : nullptr;
}

Matrix4 Renderer::matrix_at(double t) const {
    // A renderer that was never initialised still follows its entity's Transform.
    const Transform* placement = transform;
    if (placement == nullptr && entity != nullptr)
        placement = entity->GetComponent<Transform>();
    return placement != nullptr ? placement->matrix(t) : Matrix4();
}

namespace {

Matrix4 to_matrix4(const swf::Matrix3x2& c) {
    Matrix4 m;
    // Matrix4 keeps its columns one after another, so the translation goes to 12 and 13; z stays
    // as the default matrix has it.
    m.m[0] = c.a;
    m.m[1] = c.b;
    m.m[4] = c.c;
    m.m[5] = c.d;
    m.m[12] = c.tx;
    m.m[13] = c.ty;
    return m;
}

Vec2D apply(const Matrix4& m, Vec2D p) {
    const double x = m.m[0] * p.x + m.m[4] * p.y + m.m[12];
    const double y = m.m[1] * p.x + m.m[5] * p.y + m.m[13];
    return {x, y};
}

// The 2-D part of a placement in doubles: points go through the art's matrices and the
// Transform one after the other, so no float product of the two loses the art's precision.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx, y' = b x + d y + ty
    Vec2D map(Vec2D p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A degenerate placement (a scale of 0 in a tween) has no inverse: NaN coordinates, which
    // no strict comparison of a hit test accepts.
    Vec2D unmap(Vec2D p) const {
        // Inverse of map(). With a = d = 2 and tx = 10, map takes (3, 0) to (16, 0); back again
        // det is 4, x is 6, and 2 * 6 / 4 gives 3.
        const double det = a * d - c * b;
        if (det == 0.0 || !std::isfinite(det)) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return {nan, nan};
        }
        const double x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (a * y - b * x) / det};
    }
};

Affine affine_of(const swf::Matrix3x2& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
Affine affine_of(const Matrix4& m) { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }

} // namespace

Vec2D Renderer::world_to_local(Vec2D point, const swf::DisplayObject* child, double t) const {
    // The placement is undone first and the child's matrix second, the reverse of
    // local_to_world(). Swapping the two would give wrong points as soon as either one scales or
    // rotates.
    point = affine_of(matrix_at(t)).unmap(point);
    if (child != nullptr)
        point = affine_of(child->concatenatedMatrix()).unmap(point);
    return point;
}

Vec2D Renderer::local_to_world(Vec2D point, const swf::DisplayObject* child, double t) const {
    if (child != nullptr)
        point = affine_of(child->concatenatedMatrix()).map(point);
    return affine_of(matrix_at(t)).map(point);
}

AABB Renderer::get_local_bounds_of_child(const std::string& name) {
    swf::DisplayObject* child = find_child(name);
    // Unlike find_child(), which returns null, a missing child is an error here.
    if (child == nullptr)
        Logger::raise_error("get_local_bounds_of_child bounds on a child that doesnt exist: " + name);
    const swf::Rect r = child->localBounds();
    AABB box{r.xmin, r.xmax, r.ymin, r.ymax};
    // The child's own bounds are carried through its chain of matrices, so the box is in the
    // renderer's space, before the entity's Transform.
    return AABB::transform(box, to_matrix4(child->concatenatedMatrix()));
}

AABB Renderer::get_world_bounds_of_child(const std::string& name) {
    // Time 1.0 asks for the current placement rather than one interpolated between steps.
    return AABB::transform(get_local_bounds_of_child(name), matrix_at(1.0));
}

Vec2D Renderer::get_local_position_of_child(const std::string& name) {
    swf::DisplayObject* child = find_child(name);
    if (child == nullptr)
        Logger::raise_error("get_local_bounds_of_child bounds on a child that doesnt exist: " + name);
    const swf::Matrix3x2 c = child->concatenatedMatrix();
    // The child's origin goes through the Transform as well, so the result is in world
    // coordinates.
    return apply(matrix_at(1.0), {c.tx, c.ty});
}

bool Renderer::mouse_in_bounds_of_child(const std::string& name) {
    const std::vector<Camera*> cameras = find_cameras_for_layer(this, layer);
    // Having no camera is an error; having several is just logged, and the first one supplies the
    // mouse position.
    if (cameras.empty())
        Logger::raise_error("get_local_mouse_position on an object seen by no camera");
    if (cameras.size() > 1)
        Logger::log("get_local_mouse_position on an object seen by multiple cameras (please specify one)");
    const Vec2D point = cameras.front()->mouse_position();
    // Checked first because the bounds call raises an error for a missing child, whereas here the
    // answer is simply no.
    if (find_child(name) == nullptr)
        return false;
    const AABB box = get_world_bounds_of_child(name);
    // The edges count as inside.
    return point.x >= box.min_x && point.x <= box.max_x && point.y >= box.min_y && point.y <= box.max_y;
}

Camera* Renderer::find_camera() {
    const std::vector<Camera*> cameras = find_cameras_for_layer(this, layer);
    return cameras.empty() ? nullptr : cameras.front();
}

} // namespace brennic
