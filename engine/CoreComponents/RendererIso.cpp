// Isometric placement, depth keys and the floor reflection; the stencil protocol of masked
// renderers.
#include "engine/CoreComponents/RendererIso.h"

#include <cmath>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"

namespace brennic {

namespace {

// Places art on a picture plane from a transform's x, y and z, and draws it upright, mirrored in
// the ground or clipped by another renderer's shape. draw_to_camera and draw_reflection each push
// a level on the shared render state stack, put alpha and matrix on it, call a virtual content
// method and pop. The masked classes override that content method and end in draw_masked, which
// takes the caller's level off and puts it back, so it has to run inside such a push.
const double kInvSqrt5 = 1.0 / std::sqrt(5.0);
constexpr double kPi = 3.14159265358979323846;

// The alpha rule of plain renderers: silhouette layers (modes 2 and 3) batch their alpha
// elsewhere unless the material draws unbatched.
bool alpha_applies(const RendererBase& r, bool with_material) {
    // Without a core the mode counts as 0 and the alpha applies. An alpha of exactly 0 applies in
    // modes 2 and 3 as well, so a fully faded renderer stays transparent there.
    const int32_t mode = r.core != nullptr ? r.core->current_layer_mode : 0;
    return r.alpha == 0.0 || (mode != 2 && mode != 3) ||
           (with_material && r.material != nullptr && r.material->unbatched);
}

void concat_alpha(double alpha) {
    RenderColorTransform c;
    c.mult[3] = static_cast<float>(alpha);
    render_state_stack().concat_color_transform(c);
}

// Draws the renderer's content clipped by the mask's shape. The mask is drawn with the state of
// the level below the renderer's own (its own transform, not the renderer's), then the content
// under the renderer's saved transform, then the mask again to erase its stencil marks.
template <class DrawMask, class DrawContent>
void draw_masked(Renderer& self, const RendererMask& m, DrawMask draw_mask, DrawContent draw_content) {
    Renderer* mask = m.mask.get();
    RenderStateStack& stack = render_state_stack();
    const Matrix4 saved = stack.transform();
    StencilStack::PushMask(m.depth_only);
    // This takes off the level the caller pushed for the renderer, so the mask is placed from the
    // state below it and not relative to the renderer.
    stack.pop();
    StencilStack::BeginStencilRender();
    draw_mask(*mask);
    stack.push();
    stack.transform() = saved;
    StencilStack::EndStencilRender();
    // The alpha went away with the popped level, and saved holds just the transform, so it is
    // applied again.
    if (alpha_applies(self, true))
        concat_alpha(self.alpha);
    draw_content();
    stack.pop();
    StencilStack::BeginStencilUndo();
    draw_mask(*mask);
    StencilStack::EndStencilUndo();
    stack.push();
    stack.transform() = saved; // the caller's pop takes this level away
    StencilStack::PopMask(m.depth_only);
}

// A mask that is gone or hidden leaves the art unclipped; the reflected pass needs an
// isometric mask, whose reflection is the shape to clip by.
void draw_content_masked(Renderer& self, const RendererMask& m, bool reflected) {
    const Renderer* mask = m.mask.get();
    const bool shows = mask != nullptr && mask->render_enabled && mask->visible;
    // The type check also guards the static_cast to RendererIso below.
    if (!shows || (reflected && !mask->has_type(RendererIso::kTypeId))) {
        // The qualified call bypasses virtual dispatch; a plain draw_content() on a masked
        // renderer would come back here without end.
        self.Renderer::draw_content();
        return;
    }
    if (reflected)
        draw_masked(self, m, [](Renderer& r) { static_cast<RendererIso&>(r).draw_reflection(); },
                    [&self] { self.Renderer::draw_content(); });
    else
        draw_masked(self, m, [](Renderer& r) { r.draw_to_camera(); }, [&self] { self.Renderer::draw_content(); });
}

} // namespace

Vec2D iso_project(const Vec3D& p) {
    return {2.0 * kInvSqrt5 * p.x - 2.0 * kInvSqrt5 * p.z, kInvSqrt5 * p.x + p.y + kInvSqrt5 * p.z};
}

// Inverts iso_project for y = 0, so the two must change together. (1, 0, 0) projects to about
// (0.894, 0.447); back again, x is 1.25 * (0.4 + 0.4) = 1 and z is 1.25 * (-0.4 + 0.4) = 0.
Vec3D iso_ground_point(Vec2D plane) {
    return {1.25 * (kInvSqrt5 * plane.x + 2.0 * kInvSqrt5 * plane.y), 0.0,
            1.25 * (-kInvSqrt5 * plane.x + 2.0 * kInvSqrt5 * plane.y)};
}

void RendererIso::init(const std::string& clip) {
    Renderer::init(clip);
    set_layer(25);
}

void RendererIso::start() {
    Renderer::start();
    update_depth();
}

void RendererIso::update_depth() {
    if (transform == nullptr)
        return;
    // With x = 3, z = 5 and an x offset of 0.5 the key is 8.5. Writing the previous key too stops
    // a renderer that starts or is enabled again from blending out of an old one.
    transform->depth = transform->position.z + depth_offset.z + transform->position.x + depth_offset.x;
    transform->previous_depth = transform->depth;
}

void RendererIso::prerender() {
    // The previous key is left alone here, so the depth blends between steps. This comes before
    // the base call, which submits the packets.
    if (auto_depth && transform != nullptr)
        transform->depth = transform->position.z + depth_offset.z + transform->position.x + depth_offset.x;
    RendererBase::prerender();
}

Matrix4 RendererIso::iso_matrix() const {
    Matrix4 m;
    if (transform == nullptr)
        return m;
    // Without a director the current values are used, unblended.
    const auto p = transform->interpolated(director != nullptr ? director->interpolation : 1.0);
    const double r = p[5] * kPi / 180.0;
    const Vec2D at = iso_project({p[0], p[1], p[2]});
    const double v[16] = {p[3] * std::cos(r), p[3] * std::sin(r), 0, 0, -p[4] * std::sin(r), p[4] * std::cos(r), 0, 0,
                          0, 0, 1, 0, at.x, at.y, 0, 1};
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(v[i]);
    return m;
}

void RendererIso::apply_alpha(bool with_material) {
    if (alpha_applies(*this, with_material))
        concat_alpha(alpha);
}

void RendererIso::draw_to_camera() {
    if (!render_enabled || !visible || display == nullptr)
        return;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    apply_alpha(true);
    stack.multiply_transform(iso_matrix());
    draw_content();
    stack.pop();
}

void RendererIso::draw_reflection() {
    if (!render_enabled || !visible || display == nullptr)
        return;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    // Toggled, not set: a reflection inside an already mirrored state turns it back.
    stack.mirrored[static_cast<size_t>(stack.top)] ^= 1;
    apply_alpha(false);
    Matrix4 m = iso_matrix();
    // Negating the second column flips the art along its own vertical axis.
    m.m[4] = -m.m[4];
    m.m[5] = -m.m[5];
    if (transform != nullptr) {
        const auto p = transform->interpolated(director != nullptr ? director->interpolation : 1.0);
        // The height is negated too: at x = z = 0, a height of 10 puts the reflection at plane y =
        // -10.
        const Vec2D at = iso_project({p[0], -p[1], p[2]});
        m.m[12] = static_cast<float>(at.x);
        m.m[13] = static_cast<float>(at.y);
    }
    stack.multiply_transform(m);
    draw_content_reflected();
    stack.pop();
}

Vec3D RendererIso::child_world_position(const std::string& name, Vec3D fallback) {
    const swf::DisplayObject* child = find_child(name);
    if (child == nullptr)
        return fallback;
    const swf::Matrix3x2 c = child->concatenatedMatrix();
    const Matrix4 r = iso_matrix();
    // Leaves out the matrix's translation, which makes the result relative to the renderer's
    // position.
    const auto times = [&r](double x, double y) {
        return Vec2D{r.m[0] * x + r.m[4] * y, r.m[1] * x + r.m[5] * y};
    };
    Vec3D result = iso_ground_point(times(c.tx, c.ty));
    // The height comes from the child's second matrix column, not from its place: under an
    // unturned, unscaled renderer, c.d = -0.5 gives 50.
    result.y = -100.0 * times(c.c, c.d).y;
    return result;
}

void MaskedRenderer::draw_content() {
    draw_content_masked(*this, *this, false);
}

void MaskedRendererIso::draw_content() {
    draw_content_masked(*this, *this, false);
}

void MaskedRendererIso::draw_content_reflected() {
    draw_content_masked(*this, *this, true);
}

} // namespace brennic
