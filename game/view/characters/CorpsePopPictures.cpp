// The pictures of a popped corpse: a poof over where it stood and a splat on the ground (when its
// art has no splat of its own), and the gibs its tags name, from the scene's particle data.
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterAccessors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

// A one-off clip of the pop on an entity of its own, gone when it has played; null (with a
// warning naming the clip) when no loaded file has it.
RendererIso* corpse_pop_clip(Character& c, const std::string& clip, int32_t layer, Vec3D at) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    Shell* shell = c.director ? c.director->context.shell : nullptr;
    if (!scene || scene->shutting_down || !shell) return nullptr;
    if (!shell->has_symbol(clip)) {
        Logger::warning("character \"" + c.name + "\" popped: no loaded file has the clip \"" + clip +
                            "\"; it is not shown",
                        "characters");
        return nullptr;
    }
    Entity* e = scene->create_entity();
    auto* r = scene->AddComponent<RendererIso>(e, clip);
    if (!r) return nullptr;
    r->set_layer(layer);
    if (Transform* t = r->transform) {
        t->position = at;
        t->previous_position = at;
    }
    scene->AddComponent<AnimationDeleter>(e);
    scene->AddComponent<ParticleActionscriptHooks>(e);
    return r;
}

bool corpse_gibs_live(const std::vector<ComponentHandle>& systems) {
    return std::any_of(systems.begin(), systems.end(),
                       [](const ComponentHandle& h) { return h.get_as<ParticleSystem>() != nullptr; });
}

}  // namespace

void AnimatorCharacterView::show_corpse_pop(Character& c, const CorpsePopArt& art) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    const Vec3D at = c.transform ? c.transform->position : c.display_position;
    if (art.picture_under_living && c.renderer) c.renderer->set_layer(kSplatLayer);
    if (!art.poof.empty()) {
        if (RendererIso* poof = corpse_pop_clip(c, art.poof, kPoofLayer, at)) {
            // The next turn waits for the cloud to clear; the tag goes with the poof's entity.
            scene->AddComponent<PendingAnimationTag>(poof->entity);
            // The placeholder keeps the corpse hidden while the poof's clip shows it, and after.
            if (auto* holder = scene->AddComponent<CharacterPlaceholderAnimation>(poof->entity)) {
                if (art.poof_follows) holder->SetTarget(&c, nullptr, false);
                holder->keep_hidden = true;
            }
        }
    }
    if (!art.ground_splat.empty())
        if (RendererIso* splat = corpse_pop_clip(c, art.ground_splat, kSplatLayer, Vec3D{at.x, 0.0, at.z}))
            AddSplatter(*splat);

    ParticleCore* core = c.FindSceneComponent<ParticleCore>();
    if (!core) return;
    std::vector<std::vector<ComponentHandle>> gibs;
    for (const std::string& name : art.gibs) {
        std::vector<ComponentHandle> spawned = core->spawn(name, &c);
        if (corpse_gibs_live(spawned)) gibs.push_back(std::move(spawned));
    }
    if (gibs.empty() && !art.fallback_gibs.empty()) {
        std::vector<ComponentHandle> spawned = core->spawn(art.fallback_gibs, &c);
        if (corpse_gibs_live(spawned))
            gibs.push_back(std::move(spawned));
        else
            Logger::warning("character \"" + c.name + "\" popped: the particle data \"" + core->path +
                                "\" has no effect \"" + art.fallback_gibs + "\"; it sheds no gibs",
                            "characters");
    }
    if (gibs.empty()) return;
    int32_t count = static_cast<int32_t>(art.gib_count * art.size);
    if (random_unit(thread_visual_random) < kGibBonanzaChance) count *= kGibBonanzaFactor;
    const int32_t entries = static_cast<int32_t>(gibs.size());
    const int32_t each = (count + entries - 1) / entries;
    for (const std::vector<ComponentHandle>& systems : gibs)
        for (const ComponentHandle& h : systems)
            if (ParticleSystem* s = h.get_as<ParticleSystem>())
                s->emit(at, Vec3D{0.0, 0.0, 0.0}, each, 0.0f, Vec3D{0.0, 0.0, 0.0}, Vec3D{art.size, art.size, art.size});
}

}  // namespace brennic::characters
