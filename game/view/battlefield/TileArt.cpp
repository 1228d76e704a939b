#include "game/view/battlefield/TileArt.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"

namespace brennic::battlefield {

int32_t keep_tile_art(Scene& scene) {
    // Headless battles draw nothing; art that lacks a tile's clip leaves that tile bare.
    Shell* shell = scene.director ? scene.director->context.shell : nullptr;
    if (scene.shutting_down || shell == nullptr) return 0;
    int32_t made = 0;
    ComponentTypeList* tiles = scene.type_list(TacticsTile::kTypeId);
    if (tiles == nullptr) return 0;
    std::vector<TacticsTile*> list;
    ++tiles->refcount;
    for (Component* c : *tiles)
        if (c->is_live()) list.push_back(static_cast<TacticsTile*>(c));
    tiles->release();
    for (TacticsTile* tile : list) {
        Entity* e = tile->entity;
        // Traps draw through their own animators.
        if (e == nullptr || e->being_destroyed || tile->art == "none" || tile->has_type(class_id::Trap)) continue;
        auto* transform = e->GetComponent<Transform>();
        if (transform == nullptr) transform = scene.AddComponent<Transform>(e);
        if (transform == nullptr) continue;
        if (tile->object) {
            const Vec3D at = tile->object->display_position(tile->object->cell);
            if (at.x != transform->position.x || at.y != transform->position.y || at.z != transform->position.z) {
                transform->position = at;
                transform->previous_position = at;
            }
        }
        if (e->GetComponent<RendererIso>()) continue;
        if (!shell->has_symbol(tile->art)) continue;
        const bool two_parts = !tile->upper_art.empty() && shell->has_symbol(tile->upper_art);
        auto* ground = scene.AddComponent<RendererIso>(e, tile->art);
        if (ground == nullptr) continue;
        ground->set_layer(two_parts ? kTileAmongCharactersLayer : kTileGroundLayer);
        ground->depth_offset = {0.01, 0.0, 0.01};
        if (two_parts)
            if (auto* upper = scene.AddComponent<RendererIso>(e, tile->upper_art)) {
                upper->set_layer(kTileAmongCharactersLayer);
                upper->depth_offset = {-0.01, 0.0, -0.01};
            }
        ++made;
    }
    return made;
}

}  // namespace brennic::battlefield
