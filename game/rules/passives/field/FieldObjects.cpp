// The battle-wide modifiers that put things on the field the fight does not use: the swarms'
// critters, scattered combat objects, and the clearing of the level's debris (BattleModifiers.h).
// The objects' classes are the battle view's; headless nothing is made, but every draw still
// happens, so a drawn battle and a headless one take the same turns.
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The shared empty data the critters are made with.
const RukObject& no_data() {
    static const RukObject empty;
    return empty;
}

// The class id of the level's lying debris.
constexpr int32_t kDebrisClassId = 688;

}  // namespace

void release_critters(GlobalModifier& swarm, const char* critter, int count) {
    Scene* scene = swarm.owning_scene();
    if (!scene || scene->shutting_down || !battlefield::make_in_combat_object) return;
    const battlefield::BattleSceneRecord* record = battlefield::battle_scene_record(swarm);
    if (record && record->fast_mode) return;
    for (int i = 0; i < repetitions(count); ++i) battlefield::make_in_combat_object(critter, *scene, no_data());
}

void ButterflySwarm::OnInit() {
    GlobalModifier::OnInit();
    release_critters(*this, "Butterfly", 50);
}

void FireflySwarm::OnInit() {
    GlobalModifier::OnInit();
    release_critters(*this, "Firefly", 200);
}

void FlySwarm::OnInit() {
    GlobalModifier::OnInit();
    release_critters(*this, "Fly", 500);
}

void VisualFlySwarm::OnInit() {
    GlobalModifier::OnInit();
    release_critters(*this, "Fly", 500);
}

void CockroachSwarm::OnInit() {
    GlobalModifier::OnInit();
    release_critters(*this, "Cockroach", 500);
}

void AddTilesetObjects::OnInit() {
    Scene* own_scene = owning_scene();
    const RukObject& d = *data;
    auto add = [&](const RukObject& child) {
        const RukObject& count = child.child("count");
        const int low = count.type == RukObject::Type::Number ? count.get_int_or(1) : count.item(0).get_int_or(1);
        const int high = count.item(1).get_int_or(low);
        const int n = random_int_inclusive(low, high, thread_random);
        if (!own_scene || own_scene->shutting_down || !battlefield::make_in_combat_object) return;
        for (int i = 0; i < repetitions(n); ++i)
            if (Component* made = battlefield::make_in_combat_object(child.name, *own_scene, child))
                objects.push_back(PooledHandle<Component>(made));
    };
    if (d.type == RukObject::Type::Object || d.type == RukObject::Type::Array) {
        for (const RukObject& child : d) add(child);
    } else {
        add(d);
    }
}

void AddTilesetObjects::OnRemove() {
    for (const PooledHandle<Component>& h : objects)
        if (Component* o = h.get(); o && !o->destroyed) o->destroy_entity();
    objects.clear();
}

void ClearDefaultDebris::OnInit() {
    Scene* own_scene = owning_scene();
    if (!own_scene) return;
    ComponentTypeList* debris = own_scene->type_list(kDebrisClassId);
    if (!debris) return;
    // The list is the scene's snapshot: take it before anything goes.
    std::vector<Component*> doomed(debris->begin(), debris->end());
    for (Component* c : doomed)
        if (c && !c->destroyed) c->destroy_entity();
}

void FindExtraItemFromPoolOnBattleEnd::OnBattleEnd() {
    const RukObject& draw = data->type == RukObject::Type::Object && data->contains("pool") ? data->child("pool") : *data;
    const std::string name = cats::cat_content().RollItemFromDraw(draw, 0.0);
    if (name.empty() || name == "None") return;
    if (items::Inventory* inventory = items::current_inventory())
        inventory->insert_item(items::Equipment(name), items::Inventory::kBackpack, -1);
}

}  // namespace brennic::passives
