#include "game/rules/passives/spawns/TimedSpawners.h"

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/spawns/EventSpawners.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace timed_spawn_rules {

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

double luck_of(const Passive& p, const RukObject& d) {
    return d.child("good").get_bool_or(true) ? p.owner->luck_bonus : -p.owner->luck_bonus;
}

// The "twin" of a cat is built from its cat, unless that cat is the one its own data made for it.
Character* build_twin(Passive& p, bool from_cat) {
    Character* owner = p.owner;
    std::string name = "twin";
    owner->OnPreSpawnCharacter(name);
    Scene* scene = p.entity ? p.entity->scene : nullptr;
    const bool custom = owner->definition->child("graphics").child("custom_cat_data").exists();
    Character* twin = from_cat && owner->cat && !custom ? characters::SpawnCharacterFromCatData(name, owner->cat, scene)
                                                        : characters::SpawnCharacter(name, scene);
    // A twin of an elite is its equal, not its minion: it takes the elite's buffs as they are.
    if (twin) twin->keep_elite_buff_names = true;
    return twin;
}

// The battle-start spawns around the owner; false when the owner's chain tag stops them.
bool spawn_around(Passive& p, bool twin_from_cat) {
    const RukObject& d = data_of(p);
    const std::string tag = spawn_rules::chain_tag(d);
    if (!p.owner || (!tag.empty() && p.owner->has_tag(tag))) return false;
    const double luck = luck_of(p, d);
    const int attempts = spawn_rules::count(d.child("number"), 1, luck);
    for (int i = 0; i < repetitions(attempts); ++i) {
        if (!random_chance_luck(spawn_rules::chance(d), luck, thread_random)) continue;
        const std::string name = spawn_rules::thing_name(p.data, "object", true);
        Character* made = name == "twin" ? build_twin(p, twin_from_cat) : spawn_rules::build(p, name);
        if (!made) return true;
        if (!tag.empty()) spawn_rules::add_hidden_tag(made, tag);
        spawn_rules::throw_near_owner(p, made, true);
    }
    return true;
}

}  // namespace timed_spawn_rules

void SpawnOnBattleStart::OnPreBattleStart() { timed_spawn_rules::spawn_around(*this, true); }

void SpawnOnceWhenSettled::OnPreIdleUpkeep() {
    if (removed) return;
    if (timed_spawn_rules::spawn_around(*this, false)) Remove();
}

void SpawnOnBattleStartRandomEmptyTile::OnPreBattleStart() {
    if (!owner) return;
    const RukObject& d = timed_spawn_rules::data_of(*this);
    const double luck = timed_spawn_rules::luck_of(*this, d);
    const int attempts = spawn_rules::count(d.child("number"), 1, luck);
    for (int i = 0; i < repetitions(attempts); ++i) {
        if (!random_chance_luck(spawn_rules::chance(d), luck, thread_random)) continue;
        // Left unplaced: its own start draws a free cell of the whole board for it.
        Character* made = spawn_rules::build(*this, spawn_rules::thing_name(data, "object", true));
        if (!made) return;
        owner->OnSpawnCharacter(made, nullptr);
    }
}

void SpawnEachTurn::OnTurnEndQueued() {
    queued_hook_acted = false;
    if (!owner || !IsFirstWithStackKey("")) return;
    const RukObject& d = timed_spawn_rules::data_of(*this);
    // Several passives of one stack key act as one: their chances add up, the largest count goes.
    auto number = [](const RukObject& entry) {
        const RukObject& n = entry.child("number");
        return n.type == RukObject::Type::Number ? n.get_int_or(1) : 1;
    };
    double chance = spawn_rules::chance(d);
    int attempts = number(d);
    for (Passive* other : GetAllWithStackKey("", true)) {
        const RukObject& od = timed_spawn_rules::data_of(*other);
        chance += spawn_rules::chance(od);
        attempts = std::max(attempts, number(od));
    }
    const double luck = timed_spawn_rules::luck_of(*this, d);
    for (int i = 0; i < repetitions(attempts); ++i) {
        if (!random_chance_luck(chance, luck, thread_random)) continue;
        Character* made = spawn_rules::build(*this, spawn_rules::thing_name(data, "object", true));
        if (!made) return;
        spawn_rules::throw_near_owner(*this, made, false);
    }
}

}  // namespace brennic::passives
