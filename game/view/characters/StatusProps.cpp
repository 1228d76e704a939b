/*
 * Draws what the battle's statuses ask for: a clip standing in for a disguised character, rings
 * and other particles, a light, a one-off burst. One object answers the rules through the
 * StatusArtLook interface, and install_status_art_look hands it to a director. Calls that make
 * something lasting return a ComponentHandle, empty when it could not be made, and the handle
 * comes back in later calls that move or remove the thing. A disguise stands on an entity of its
 * own while rings sit on the rock's entity, so dropping the one destroys an entity and landing the
 * other only a component.
 */
#include "game/view/characters/StatusProps.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

void drop_reflection_layer(Renderer& r) {
    std::vector<int32_t>& layers = r.extra_layers;
    for (size_t i = 0; i < layers.size();) {
        if (layers[i] == kReflectionLayer) {
            // The last entry moves into this place and i stays, so the moved entry is tested in
            // its turn: layers 21, 5, 21 become 21, 5 and then 5. Stepping on here would let a
            // reflection entry moved in from the end slip through.
            layers[i] = layers.back();
            layers.pop_back();
        } else {
            ++i;
        }
    }
}

namespace {

// The prop sorts just in front of the character it hides.
constexpr Vec3D kPropDepthOffset{-0.0005976143046671967, 0.0005345224838248487, -0.0005976143046671967};
// Seen through, the prop is drawn faded over the character.
constexpr double kSeenThroughAlpha = 0.8;
// The rings start a little above the rock's place.
constexpr double kRingsHeight = 0.3;
// How fast the burst's particles leave the rock.
constexpr double kBurstSpeed = 3.0;

// Holds no fields: whatever belongs to one character lives in the scene and in the handles, so the
// same object can answer for many characters.
class AnimatorStatusArtLook final : public passives::StatusArtLook {
public:
    // The character's own picture is hidden only once the prop exists. With no usable scene or no
    // such clip the handle is empty and the character stays visible as it was.
    ComponentHandle lay_disguise(Character& c, const std::string& clip) override {
        Scene* scene = c.entity ? c.entity->scene : nullptr;
        if (!scene || scene->shutting_down) return {};
        Director* d = c.director;
        if (!d || !d->context.shell || !d->context.shell->has_symbol(clip)) {
            Logger::warning("disguise: no clip named \"" + clip + "\"; " + c.name + " stays in sight", "characters");
            return {};
        }
        // The prop gets a new entity to itself, so drop_disguise can destroy it whole without
        // touching the character.
        auto* prop = scene->AddComponent<MaskedRendererIso>(scene->create_entity(), clip);
        if (!prop) return {};
        if (c.renderer) prop->set_layer(c.renderer->layer);
        if (!prop->transform) prop->transform = prop->GetOrAddComponent<Transform>();
        const ComponentHandle handle(prop);
        // This puts the prop at the character's place, so it must run before that position is
        // copied to previous_position below.
        show_disguise(c, handle, false);
        // Where it stands from the first frame: it does not slide in.
        if (prop->transform) prop->transform->previous_position = prop->transform->position;
        return handle;
    }

    void show_disguise(Character& c, const ComponentHandle& handle, bool seen_through) override {
        // The cast is unchecked, so the handle must be one that lay_disguise returned. If its prop
        // is gone, nothing changes, not even the character's visibility.
        auto* prop = static_cast<MaskedRendererIso*>(handle.get());
        if (!prop) return;
        if (prop->transform) prop->transform->position = c.display_position;
        prop->depth_offset = kPropDepthOffset;
        prop->alpha = seen_through ? kSeenThroughAlpha : 1.0;
        // Prop and character change together: hidden behind an opaque prop (alpha 1.0), or visible
        // under one at 0.8. Both are set on each call, so switching back needs no undo.
        if (c.renderer) c.renderer->visible = seen_through;
    }

    void drop_disguise(Character& c, const ComponentHandle& handle) override {
        if (Component* prop = handle.get()) prop->destroy_entity();
        // Done even when the prop has already gone, or the character would stay invisible after
        // its disguise.
        if (c.renderer) c.renderer->visible = true;
    }

    ComponentHandle add_hover_rings(Character& c) override {
        Scene* scene = c.entity ? c.entity->scene : nullptr;
        // The rings go on the character's own entity, so an entity already being destroyed gets
        // none.
        if (!scene || scene->shutting_down || c.entity->being_destroyed) return {};
        auto* rings = scene->AddComponent<ParticleEmitter>(c.entity, std::string("GravityHoverRings"));
        if (!rings) return {};
        rings->offset = {0.0, kRingsHeight, 0.0};
        return ComponentHandle(rings);
    }

    // The rock's picture itself goes through its height controller.
    void hover(Character&, const ComponentHandle& handle, double height) override {
        if (auto* rings = static_cast<ParticleEmitter*>(handle.get())) rings->offset = {0.0, height, 0.0};
    }

    void land(Character&, const ComponentHandle& handle) override {
        // Only the component goes. Destroying the entity, as drop_disguise does, would take the
        // rock along with its rings.
        if (Component* rings = handle.get())
            if (rings->scene) rings->scene->destroy_component(rings, true);
    }

    ComponentHandle add_light(Character& c, const float (&colour)[4], const float (&glow)[4], double size) override {
        Scene* scene = c.entity ? c.entity->scene : nullptr;
        if (!scene || scene->shutting_down || c.entity->being_destroyed) return {};
        auto* light = scene->AddComponent<LightSource>(c.entity);
        if (!light) return {};
        // The size and colours are written after init, so they stand over whatever it sets.
        light->init();
        light->size = size;
        light->multiply = {colour[0], colour[1], colour[2], colour[3]};
        light->add = {glow[0], glow[1], glow[2], glow[3]};
        // On the character's own place as it walks, not on the centre of its cell.
        light->snap_to_cell = 0;
        // Set last, when all the fields above hold their new values.
        light->dirty = 1;
        return ComponentHandle(light);
    }

    ComponentHandle add_particles(Character& c, const std::string& name, double x, double y, double z,
                                  double rate) override {
        Scene* scene = c.entity ? c.entity->scene : nullptr;
        if (!scene || scene->shutting_down || c.entity->being_destroyed) return {};
        auto* particles = scene->AddComponent<ParticleEmitter>(c.entity, name);
        if (!particles) return {};
        // x, y and z are the emitter's scale, not a place.
        particles->scale = {x, y, z};
        particles->rate_multiplier = rate;
        return ComponentHandle(particles);
    }

    // A character without a renderer counts as shown. One whose disguise is not seen through
    // counts as hidden, since show_disguise turns its renderer off.
    bool picture_shown(const Character& c) const override { return !c.renderer || c.renderer->visible; }

    void draw_in_background(Character& c) override {
        auto* battle = c.FindSceneComponent<battlescene::TacticsTest>();
        Renderer* background = battle ? battle->background : nullptr;
        if (!background || !background->entity) return;
        // A placeholder component already on the background is used again, so repeated calls do
        // not pile up more of them.
        auto* spots = background->GetOrAddComponent<CharacterPlaceholderAnimation>();
        if (spots) spots->SetTarget(&c, {}, false);
    }

    void leave_reflection(Character& c) override {
        if (c.renderer) drop_reflection_layer(*c.renderer);
    }

    void hover_burst(Character& rock, double height, double away_x, double away_y) override {
        Scene* scene = rock.entity ? rock.entity->scene : nullptr;
        if (!scene || scene->shutting_down) return;
        ParticleCore* core = rock.FindSceneComponent<ParticleCore>();
        if (!core) return;
        const Vec3D at = rock.display_position + Vec3D{0.0, height, 0.0};
        // Only the direction of (away_x, away_y) matters, not its length: (3, 4) has length 5 and
        // gives 3 / 5 * 3.0 = 1.8 along x and 4 / 5 * 3.0 = 2.4 along z. A zero direction would
        // divide by zero, so it gives no velocity instead.
        const double length = std::sqrt(away_x * away_x + away_y * away_y);
        const Vec3D away = length > 0.0 ? Vec3D{away_x / length * kBurstSpeed, 0.0, away_y / length * kBurstSpeed}
                                        : Vec3D{0.0, 0.0, 0.0};
        emit_on_systems(core->spawn("GravityBurst", &rock), at, away, -1, Vec3D{1.0, 1.0, 1.0}, Vec3D{0.0, 0.0, 0.0});
    }
};

}  // namespace

void install_status_art_look(Director& d) {
    // A static object lives until the program ends, so the pointer kept for a director stays
    // valid. Every director is given this same one.
    static AnimatorStatusArtLook look;
    passives::set_status_art_look(d, &look);
}

}  // namespace brennic::characters
