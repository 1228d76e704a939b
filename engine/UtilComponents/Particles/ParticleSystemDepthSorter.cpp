/*
 * Each frame it looks up its entity's particle system collection if it holds none yet, then writes
 * one shared depth, taken from its own transform, into the isometric renderers of those systems.
 */
#include "engine/UtilComponents/Particles/ParticleSystemDepthSorter.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic {

void ParticleSystemDepthSorter::init() { transform = GetOrAddComponent<Transform>(); }

void ParticleSystemDepthSorter::prerender() {
    if (collection.get() == nullptr) {
        collection = PooledHandle<ParticleSystemCollection>(GetComponent<ParticleSystemCollection>());
        if (collection.get() == nullptr) return;
    }
    if (transform == nullptr) return;
    // Position x 3 and z 5 give 8; a renderer with depth offsets 0.5 and 0.25 then gets 8.75.
    const double depth = transform->position.z + transform->position.x;
    for (const auto& [name, handle] : collection.get()->systems) {
        const ParticleSystem* system = handle.get_as<ParticleSystem>();
        if (system == nullptr || system->renderer == nullptr || system->renderer->transform == transform) continue;
        // The type check has to pass before the static_cast below, since other renderer kinds lack
        // these fields.
        if (!system->renderer->has_type(RendererIso::kTypeId)) continue;
        auto* iso = static_cast<RendererIso*>(system->renderer);
        iso->auto_depth = false;
        iso->transform->depth = depth + iso->depth_offset.x + iso->depth_offset.z;
    }
}

}  // namespace brennic
