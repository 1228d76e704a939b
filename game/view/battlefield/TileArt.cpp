#include "game/view/battlefield/TileArt.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/battlefield/CombatShaders.h"
#include "game/view/battlefield/Lighting.h"

namespace brennic::battlefield {

namespace {

// The corner clips of auto-tiled art go to the frames the tile worked out; art without them
// shows as it is.
void show_corners(TacticsTile& tile, RendererIso& ground) {
    for (int corner = 0; corner < 4; ++corner)
        if (auto* clip = dynamic_cast<swf::MovieClip*>(ground.find_child(TacticsTile::kCornerClips[corner])))
            clip->gotoAndStop(tile.corner_frames[corner]);
    tile.corners_changed = 0;
}

// The ground of the liquids, ice and the road draws with the battle's named materials (made by
// the scene's combat shaders), the liquids lying low on a layer of their own.
struct GroundLook {
    int32_t class_id;
    const char* material;
    int32_t layer;
};
constexpr GroundLook kGroundLooks[] = {
    {class_id::WaterTile, "water", kTileLiquidLayer},  // currents are water too
    {class_id::SupercooledWater, "freezingwater", kTileLiquidLayer},
    {class_id::LavaTile, "lava", kTileLiquidLayer},
    {class_id::CreepTile, "creep", kTileLiquidLayer},
    {class_id::OilTile, "oil", kTileLiquidLayer},
    {class_id::ToxicTile, "toxic", kTileLiquidLayer},
    {class_id::IceTile, "ice", kTileGroundLayer},
    {class_id::RoadTile, "road", kTileGroundLayer},
};

const GroundLook* ground_look(const TacticsTile& tile) {
    for (const GroundLook& look : kGroundLooks)
        if (tile.has_type(look.class_id)) return &look;
    return nullptr;
}

// The border clip of an auto-tiled tile: the second RendererIso of its entity on the border layer.
RendererIso* border_of(Entity& e, const RendererIso& ground) {
    for (RendererIso* r : e.GetComponents<RendererIso>())
        if (r != &ground && r->is_live() && r->layer == kTileBorderLayer) return r;
    return nullptr;
}

// A fire lights its cell, brighter and wider while it burns high; its own art is not lit.
void light_fire(Scene& scene, FireTile& fire, RendererIso& ground) {
    ground.tag |= 1;
    if (!scene.first_of_type(Lighting::kTypeId)) return;
    auto* light = fire.entity->GetComponent<LightSource>();
    if (!light) {
        light = scene.AddComponent<LightSource>(fire.entity);
        if (!light) return;
        light->init(1);
    }
    const bool high = fire.level >= 3;
    light->size = high ? 1.0 : 0.5;
    light->multiply = high ? Lighting::Rgba{1.0f, 0.8f, 0.6f, 1.0f} : Lighting::Rgba{0.75f, 0.6f, 0.45f, 1.0f};
    light->add = Lighting::Rgba{1.0f, 0.8f, 0.6f, high ? 1.0f : 0.75f};
    light->mark_dirty();
}

// A pushed tile is drawn where its push has got it; any other on its cell.
Vec3D shown_at(const KnockbackManager* knockbacks, const TacticsObject& object) {
    if (knockbacks)
        for (const KnockbackEntry& e : knockbacks->moving)
            // An entry that a direct resolution has just started shows nothing yet.
            if (e.object == &object && e.step > 0) return e.shown;
    return object.display_position(object.cell);
}

}  // namespace

int32_t keep_tile_art(Scene& scene) {
    // Headless battles draw nothing; art that lacks a tile's clip leaves that tile bare.
    Shell* shell = scene.director ? scene.director->context.shell : nullptr;
    if (scene.shutting_down || shell == nullptr) return 0;
    int32_t made = 0;
    const bool combat_shaders = scene.first_of_type(CombatShaders::kTypeId) != nullptr;
    ComponentTypeList* tiles = scene.type_list(TacticsTile::kTypeId);
    if (tiles == nullptr) return 0;
    const auto* knockbacks = static_cast<const KnockbackManager*>(scene.first_of_type(KnockbackManager::kTypeId));
    std::vector<TacticsTile*> list;
    ++tiles->refcount;
    for (Component* c : *tiles)
        if (c->is_live()) list.push_back(static_cast<TacticsTile*>(c));
    tiles->release();
    for (TacticsTile* tile : list) {
        Entity* e = tile->entity;
        // Traps draw through their own animators. A glitch has no art: what shows of it is its
        // particles.
        const bool glitch = tile->has_type(class_id::GlitchTile);
        if (e == nullptr || e->being_destroyed || (tile->art == "none" && !glitch) || tile->has_type(class_id::Trap))
            continue;
        auto* transform = e->GetComponent<Transform>();
        if (transform == nullptr) transform = scene.AddComponent<Transform>(e);
        if (transform == nullptr) continue;
        if (tile->object) {
            const Vec3D at = shown_at(knockbacks, *tile->object);
            if (at.x != transform->position.x || at.y != transform->position.y || at.z != transform->position.z) {
                transform->position = at;
                transform->previous_position = at;
            }
        }
        if (glitch) {
            if (!e->GetComponent<ParticleEmitter>() && scene.AddComponent<ParticleEmitter>(e, std::string("GlitchTile")))
                ++made;
            continue;
        }
        RendererIso* ground = e->GetComponent<RendererIso>();
        // A fire's art follows its level: the clip of the level before goes.
        if (ground && tile->upper_art.empty() && ground->clip_name != tile->art) {
            scene.destroy_component(ground, true);
            ground = nullptr;
        }
        if (ground) {
            if (tile->corners_changed) {
                RendererIso* border = border_of(*e, *ground);
                show_corners(*tile, *ground);
                if (border) show_corners(*tile, *border);
            }
            continue;
        }
        if (!shell->has_symbol(tile->art)) continue;
        const bool two_parts = !tile->upper_art.empty() && shell->has_symbol(tile->upper_art);
        ground = scene.AddComponent<RendererIso>(e, tile->art);
        if (ground == nullptr) continue;
        // A tall tile (a high fire) stands among the characters like a two-part one.
        ground->set_layer(two_parts || tile->tall ? kTileAmongCharactersLayer : kTileGroundLayer);
        ground->depth_offset = {0.01, 0.0, 0.01};
        if (two_parts)
            if (auto* upper = scene.AddComponent<RendererIso>(e, tile->upper_art)) {
                upper->set_layer(kTileAmongCharactersLayer);
                upper->depth_offset = {-0.01, 0.0, -0.01};
            }
        // Without the battle's materials (a scene that made none) the art keeps its own colours.
        const GroundLook* look = combat_shaders ? ground_look(*tile) : nullptr;
        if (look) {
            std::string material = look->material;
            if (look->class_id == class_id::WaterTile && scene.director)
                material = content::TilesetEntry(scene.director->context, "water_alt_shader", material);
            ground->material = shell->material(material, CombatShaders::shader_of(material));
            if (!two_parts && !tile->tall) ground->set_layer(look->layer);
        }
        RendererIso* border = nullptr;
        if (look && !tile->border_art.empty() && shell->has_symbol(tile->border_art))
            if ((border = scene.AddComponent<RendererIso>(e, tile->border_art))) {
                border->set_layer(kTileBorderLayer);
                border->depth_offset = ground->depth_offset;
                border->material = shell->material("water_borders", CombatShaders::shader_of("water_borders"));
            }
        show_corners(*tile, *ground);
        if (border) show_corners(*tile, *border);
        if (tile->has_type(class_id::FireTile)) light_fire(scene, *static_cast<FireTile*>(tile), *ground);
        // Heat shimmers over fire and lava for as long as the tile lasts.
        if ((tile->has_type(class_id::FireTile) || tile->has_type(class_id::LavaTile)) && !e->GetComponent<ParticleEmitter>())
            scene.AddComponent<ParticleEmitter>(e, std::string("Lava_Distortion"));
        ++made;
    }
    return made;
}

}  // namespace brennic::battlefield
