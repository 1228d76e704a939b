/*
 * Sets up the camera and post-process pass that bend a scene's picture, and runs the two ring
 * effects that feed them. An effect's init goes through setup, which fetches the shared quad,
 * clones the material and asks ensure_refraction for the offsets camera. From then on
 * unlocked_update moves the radius and rewrites the uniform, prerender submits a packet on the
 * rings' layer, and draw_to_camera draws the quad. Without a shell there is no material: the
 * timing still runs and the entity still ends, but draw returns at once.
 */
#include "game/view/battlefield/DistortionRings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/battlefield/BattleEffects.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderStateStack.h"
#include "rendering/Texture.h"

namespace brennic::battlefield {

namespace {

// The noise is read while a scream ring is drawn and the offsets while the refraction pass runs,
// so both can name unit 6.
constexpr int32_t kNoiseUnit = 6;
// The refraction pass reads the offsets from the unit the battle gives its materials' textures.
constexpr int32_t kRefractionOffsetsUnit = 6;

}  // namespace

DistortionEffectVertexBufferDB::DistortionEffectVertexBufferDB() {
    // Corners lie at -1 and 1, so a transform's scale is half the quad's extent: a scale of 40
    // spans 80. The texture coordinates map the same corners to 0 and 1.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        Vertex v{};
        v.x = c[0];
        v.y = c[1];
        v.r = v.g = v.b = v.a = 1.0f;
        v.texcoord[0] = (c[0] + 1.0f) / 2.0f;
        v.texcoord[1] = (c[1] + 1.0f) / 2.0f;
        quad.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quad.indices.push_back(i);
}

DistortionEffectVertexBufferDB::~DistortionEffectVertexBufferDB() { quad.release(); }

DistortionEffectVertexBufferDB* DistortionEffectVertexBufferDB::find_or_create(Component& asker) {
    return asker.FindOrCreateSharedComponent<DistortionEffectVertexBufferDB>();
}

Camera* ensure_refraction(Component& asker) {
    Scene* scene = asker.owning_scene();
    Camera* main = Camera::find_main(scene);
    Shell* shell = asker.director ? asker.director->context.shell : nullptr;
    if (!main || !main->entity || !shell) return nullptr;
    {
        // A float render-to-texture camera on the main camera's own entity is taken as the twin of
        // an earlier call. Returning it here keeps later rings from adding a second camera or
        // pass.
        ComponentListRef<Camera> cameras = main->GetSceneComponents<Camera>();
        for (uint32_t i = 0; i < cameras.size(); ++i) {
            Camera* c = cameras[i];
            if (c != main && c->is_live() && c->entity == main->entity && c->render_to_texture_flag && c->float_colour)
                return c;
        }
    }
    Material* pass = shell->material("distortions", "abberated_distortion_postprocess.shader");
    if (!pass) return nullptr;
    // A battle scene brings its own distortion camera (a float texture of the distortion layers):
    // the pass reads that one, and no second camera draws the same layers.
    {
        ComponentListRef<Camera> cameras = main->GetSceneComponents<Camera>();
        for (uint32_t i = 0; i < cameras.size(); ++i) {
            Camera* c = cameras[i];
            if (c == main || !c->is_live() || !c->render_to_texture_flag || !c->float_colour || !c->render_texture) continue;
            const auto sees = [c](int32_t layer) { return size_t(layer) < c->layer_mask.size() && c->layer_mask[size_t(layer)]; };
            if (!sees(kDistortionParticleLayer) || !sees(RingBase::kLayer)) continue;
            // With 40 layers the pass goes after layer 34, with 20 after layer 19. With none there
            // is no layer to attach it to, and the camera is returned without a pass.
            const int32_t layers = int32_t(main->post_process.size());
            const int32_t after = layers > kRefractionPassLayer ? kRefractionPassLayer : layers - 1;
            if (after < 0) return c;
            // Once: the later rings find the pass in place.
            for (const PostProcessEffect* e : main->post_process[size_t(after)])
                if (!e->passes.empty() && e->passes.front().material == pass) return c;
            pass->set_texture("distortion", c->render_texture, kRefractionOffsetsUnit);
            if (PostProcessEffect* effect = main->add_post_process(pass, after))
                effect->condition = [c] { return c->is_live() && c->drew_content; };
            return c;
        }
    }
    auto* offsets = scene->AddComponent<Camera>(main->entity);
    if (!offsets) return nullptr;
    offsets->show_only_layers(kDistortionParticleLayer, kDistortionParticleLayer);
    offsets->show_layer(RingBase::kLayer);
    // Drawn before the main camera, whose pass reads what it drew.
    offsets->order = main->order - 1;
    // Scale and y direction match the main camera's, so an offset lands over the part of the
    // picture it was drawn on.
    offsets->pixels_per_unit = main->pixels_per_unit;
    offsets->y_sign = main->y_sign;
    offsets->render_to_texture(1.0, -1, true);
    // The main camera must not draw these layers itself, or the offsets would show up as colours
    // in the picture.
    main->hide_layer(kDistortionParticleLayer);
    main->hide_layer(RingBase::kLayer);
    pass->set_texture("distortion", offsets->render_texture, kRefractionOffsetsUnit);
    const int32_t layers = int32_t(main->post_process.size());
    const int32_t after = layers > kRefractionPassLayer ? kRefractionPassLayer : -1;
    if (PostProcessEffect* effect = main->add_post_process(pass, after))
        effect->condition = [offsets] { return offsets->is_live() && offsets->drew_content; };
    return offsets;
}

Material* distortion_art_material(Component& asker) {
    Shell* shell = asker.director ? asker.director->context.shell : nullptr;
    Material* art = shell ? shell->material("distorter", "to_distortion_map_full.shader") : nullptr;
    if (art) ensure_refraction(asker);
    return art;
}

void RingBase::setup(Component& self, const char* material_name, const char* shader, Vec3D position, Vec2D scale) {
    quad_buffer = DistortionEffectVertexBufferDB::find_or_create(self);
    transform = self.GetOrAddComponent<Transform>();
    render_core = self.FindSceneComponent<RenderCore>();
    if (Shell* shell = self.director ? self.director->context.shell : nullptr)
        if (Material* shared = shell->material(material_name, shader)) {
            // Radius and fade differ from ring to ring. On the shared material, the last ring to
            // write its uniform would set the look of them all.
            owned_material = shared->clone();
            material = owned_material.get();
            ensure_refraction(self);
        }
    if (transform) {
        transform->position = position;
        transform->scale = scale;
        // The previous values start equal to the present ones, so the first interpolated draw does
        // not slide in from the transform's old place.
        transform->previous_position = position;
        transform->previous_scale = scale;
    }
}

void RingBase::set_info(const char* uniform, std::array<float, 4> value) {
    // The value is kept even without a material, so info follows the ring in a headless scene too.
    info = value;
    if (material) material->set_uniform_bytes(uniform, info.data(), sizeof info);
}

void RingBase::draw(Component& self) {
    if (!material || !quad_buffer || !transform) return;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    // Source alpha times colour is added to what is there, so overlapping rings sum their offsets
    // instead of the later one covering the earlier.
    push_blend_state({GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD});
    // Only the position is blended between the two ticks; scale and rotation are taken as they
    // stand now.
    const double t = self.director ? self.director->interpolation : 1.0;
    const Vec3D p = transform->previous_position * (1.0 - t) + transform->position * t;
    const Vec2D at = battlefield_to_screen(p);
    const double radians = transform->rotation * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(radians)), s = float(std::sin(radians));
    const float sx = float(transform->scale.x), sy = float(transform->scale.y);
    // Translate, then scale, then rotate a corner of the unit quad.
    Matrix4 m;
    // With rotation 0 and scale {40, 20}, corner (1, 1) lands 40 along x and 20 along y from the
    // ring's screen point.
    m.m[0] = c * sx;
    m.m[1] = s * sx;
    m.m[4] = -s * sy;
    m.m[5] = c * sy;
    m.m[12] = float(at.x);
    m.m[13] = float(at.y);
    stack.multiply_transform(m);
    Material* before = current_material;
    set_current_material(material);
    quad_buffer->quad.draw();
    set_current_material(before);
    pop_blend_state();
    stack.pop();
}

void DistortionRing::init(Vec3D position, double a, double s, double w) {
    strength = s;
    width = std::abs(w);
    size = 4.0 * std::abs(w);
    // The radius covers 2|w| + 1 units, so dividing by that makes a its speed in units per second.
    // For a = 42 and w = 10 the rate is 2 and the ring takes half a second; w = -10 gives -2, and
    // progress then starts from 1.
    rate = w == 0.0 ? 0.0 : (w < 0.0 ? -1.0 : 1.0) * a / (2.0 * std::abs(w) + 1.0);
    progress = rate < 0.0 ? 1.0 : 0.0;
    setup(*this, "distortion_ring", "distortion_ring.shader", position, {size, size / 2.0});
    set_info("ring_info", {float(-1.0 / size), float(thickness / size), 0.0f, 1.0f});
}

void DistortionRing::unlocked_update() {
    progress += rate * scaled_dt();
    // Maps progress 0 to radius -1 and progress 1 to twice the width: for width 10, progress 0.5
    // gives 9.5.
    const double r = (2.0 * width + 1.0) * progress - 1.0;
    double fade = 1.0;
    if (r < 0.0) fade = -r;
    // Past one width the ring fades linearly and is gone at two: for width 10, radius 15 gives
    // 0.5.
    if (r > width) fade = (2.0 * width - r) / width;
    fade = std::clamp(fade, 0.0, 1.0);
    set_info("ring_info", {float(r / size), float(thickness / size), float(fade * double(0.005f) * strength), 1.0f});
    if (transform) {
        transform->previous_position = transform->position;
        transform->previous_scale = transform->scale;
        transform->previous_rotation = transform->rotation;
    }
    // A growing ring ends once its fade has reached 0. A shrinking one runs on to radius -2, so
    // its progress goes a little below 0.
    if ((rate >= 0.0 && r > 2.0 * width) || (rate < 0.0 && r < -2.0)) destroy_entity();
}

void DistortionRing::end() { owned_material.reset(); }

void DistortionRing::prerender() {
    if (render_core) render_core->submit_packet(this, transform, kLayer, 0);
}

void DistortionRing::draw_to_camera() { draw(*this); }

void ScreamRing::init(Vec3D position, double duration) {
    hold = duration;
    strength = 1.0;
    // Width plus thickness equals size, so at its full radius of 20 the ring's outer edge is at
    // 25, the quad's half extent.
    width = 20.0;
    elapsed = 0.0;
    thickness = 5.0;
    size = 25.0;
    setup(*this, "distortion_scream", "distortion_scream.shader", position, {25.0, 25.0});
    if (material && director && director->context.shell)
        material->set_texture("noise", director->context.shell->texture("grey_noise.png"), kNoiseUnit);
    set_info("scream_info", {float(-thickness / size), float(thickness / size), float(strength), 0.0f});
}

void ScreamRing::unlocked_update() {
    elapsed += scaled_dt();
    // This comes to 75 * elapsed - 5, capped at the width: the radius starts at -5, passes 0 after
    // a fifteenth of a second and stays at 20 from a third of a second on.
    const double r = std::min(3.0 * width * elapsed - 5.0 * (1.0 - 3.0 * elapsed), width);
    // The fade lasts a third of a second after hold: with hold 2, it is 0.4 at 2.2 seconds, and
    // the entity goes soon after 2.33.
    const double fade = std::clamp(elapsed <= hold ? 1.0 : 1.0 - 3.0 * (elapsed - hold), 0.0, 1.0);
    set_info("scream_info", {float(r / size), float(thickness / size), float(fade * strength * 0.2), float(elapsed)});
    if (transform) {
        transform->previous_position = transform->position;
        transform->previous_scale = transform->scale;
        transform->previous_rotation = transform->rotation;
    }
    if (fade <= 0.0) destroy_entity();
}

void ScreamRing::end() { owned_material.reset(); }

void ScreamRing::prerender() {
    if (render_core) render_core->submit_packet(this, transform, kLayer, 0);
}

void ScreamRing::draw_to_camera() { draw(*this); }

}  // namespace brennic::battlefield
