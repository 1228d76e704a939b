/*
 * Keeps a lookup from scene to battle record in the director's context, so rules code holding any
 * component can reach the record of its scene. Registration stores a bare pointer and the lookups
 * hand it back, with null standing for no scene, no director or no record.
 */
#include "game/rules/battlefield/BattleSceneRecord.h"

#include <map>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic::battlefield {

namespace {

// Per director: the scenes' records. A scene unregisters its record before it goes.
struct BattleSceneRecordSlot {
    std::map<const Scene*, BattleSceneRecord*> by_scene;
};

}  // namespace

const BattleSceneRecord* battle_scene_record(const Component& in) {
    const Scene* scene = in.owning_scene();
    if (scene == nullptr || in.director == nullptr) return nullptr;
    const auto& records = in.director->context.local<BattleSceneRecordSlot>().by_scene;
    const auto it = records.find(scene);
    return it != records.end() ? it->second : nullptr;
}

BattleSceneRecord* battle_scene_record(Component& in) {
    // The cast is sound because the map stores pointers to mutable records; only the shared lookup
    // adds the const.
    return const_cast<BattleSceneRecord*>(battle_scene_record(static_cast<const Component&>(in)));
}

void set_battle_scene_record(Scene& scene, BattleSceneRecord* record) {
    if (scene.director == nullptr) return;
    auto& records = scene.director->context.local<BattleSceneRecordSlot>().by_scene;
    if (record != nullptr)
        records[&scene] = record;
    else
        records.erase(&scene);
}

std::string player_brain_stand_in(const BattleSceneRecord* record) {
    if (record == nullptr || !record->autoplay) return {};
    return record->random_ai ? "RandomBrain" : "GenericBrain";
}

}  // namespace brennic::battlefield
