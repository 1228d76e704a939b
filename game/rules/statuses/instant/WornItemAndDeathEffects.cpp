// Instant statuses that break what a cat wears, end a character's life
// or change the hit that carries them, double or cleanse statuses, and stretch a run-away count.
// An effect whose lookup finds nothing (no cat, an empty slot, no hit, no source) does nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace worn_and_death {

using items::Equipment;

// The mark an item used up by a throw carries.
constexpr int32_t kThrownMark = 1 << 9;

// Broken in place: from then on the equipment code treats it as spent. An indestructible item is
// left as it is.
void break_item(Equipment& item) {
    if (item.IsIndestructible()) return;
    item.durability = 0;
    item.flags |= Equipment::kBroken;
}

template <int Slot, bool Thrown>
void destroy_slot(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    Equipment& item = target->cat->equipment[Slot];
    if (item.id == -1) return;
    break_item(item);
    if (Thrown && (item.flags & Equipment::kBroken)) item.flags |= kThrownMark;
}

// One worn piece drawn among the filled slots; an indestructible draw ends it, no other is tried.
void dissolve_random_armor_piece(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    const std::vector<const Equipment*> worn = cats::list_equipped_items(target->cat->equipment);
    if (worn.empty()) return;
    const Equipment* picked = worn[static_cast<size_t>(random_index(static_cast<int>(worn.size()), thread_random))];
    break_item(*const_cast<Equipment*>(picked));
}

// The item behind the hitting ability may break, the amount being the chance in percent; the luck
// of the hit's source makes it rarer. The roll comes first, whatever follows.
void chance_to_break(DamageInstance* damage, Character*, Character* source, int amount, const RukObject&) {
    const double luck = source ? source->luck_bonus : 0.0;
    if (random_luck_roll(luck, thread_random) >= amount * 0.01) return;
    if (!damage || !damage->ability) return;
    if (Equipment* item = damage->ability->GetSourceItem()) break_item(*item);
}

// The first run-away count of the target's components, dead or alive, waits the amount longer.
void add_extra_turns_before_run(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!target->entity) return;
    for (Component* c : target->entity->components) {
        if (!c || !class_is_a(c->type_id(), class_id::RunInXTurns)) continue;
        auto* count = static_cast<Passive*>(c);
        count->stacks = saturated_stacks(count->stacks, amount);
        return;
    }
}

// The target's purgeable debuffs go; a positive amount gives a divine-shield charge that many times
// for each one gone.
void cleanse(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    int removed = 0;
    target->for_each_passive([&](Passive* p) {
        if (IsDebuffStatus(p) && IsPurgeableStatus(p)) {
            p->Remove();
            ++removed;
        }
    });
    if (amount > 0 && removed > 0) target->GainDivineShield(saturated_stacks(0, static_cast<int64_t>(amount) * removed), false);
}

// The target dies, its killer the source; dying inside an ability plays no dying animation of its
// own.
template <bool InsideAbility> void die(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>(source ? source->grid_object : nullptr);
    target->Die(false, nullptr, false);
    if (InsideAbility) target->death_animation_started = true;
}

// The hit that carries it lands as an unmissable, piercing critical hit of 999.
void die_violently(DamageInstance* damage, Character*, Character*, int, const RukObject&) {
    if (!damage) return;
    damage->crit = true;
    damage->amount = 999;
    damage->piercing = true;
    damage->cant_miss = true;
}

// A heal from a dealer that counts the target as an enemy heals nothing.
void dont_heal_enemies(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!damage || !damage->source) return;
    bool enemy = false;
    if (Character* dealer = damage->source->character)
        enemy = dealer->IsEnemy(target, false);
    else if (battlefield::TacticsTile* tile = damage->source->tile)
        enemy = tile->IsEnemyOf(target, false);
    else
        return;
    if (enemy && damage->amount < 0) damage->amount = 0;
}

// Every status of the named class (or one derived from it) on the target holds twice its count,
// the source becoming its applier.
void double_status(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    target->for_each_passive([&](Passive* p) {
        if (p->removed || !p->IsA(name) || !class_is_a(p->type_id(), class_id::Status)) return;
        auto* s = static_cast<Status*>(p);
        const int32_t old = s->stacks;
        s->stacks = saturated_stacks(old, old);
        s->set_source(source);
        if (old != 0) s->OnStacksAdded(old);
        if (s->stacks == 0) s->Remove();
    });
}

// Every living player cat on the source's side, the source included, takes the amount as an
// unmissable piercing status hit from the source.
void drain_ally_cats(DamageInstance* damage, Character*, Character* source, int amount, const RukObject&) {
    if (!source) return;
    DamageInstance drain;
    drain.source = source->grid_object;
    drain.ability = damage ? damage->ability : nullptr;
    drain.passive = damage ? damage->passive : nullptr;
    drain.amount = amount;
    drain.type = damage_type::status;
    drain.piercing = true;
    drain.cant_miss = true;
    for (Character* c : battlefield::scene_characters(*source)) {
        if (!source->IsAlly(c, false) || !c->is_player_cat || !c->cat || c->dead || !c->started) continue;
        if (!c->grid_object || c->grid_object->removed) continue;
        drain.target_cell = c->grid_object->cell;
        c->grid_object->ReceiveDamage(drain, false);
    }
}

constexpr InstantEffect kEffects[] = {
    {"AddExtraTurnsBeforeRun", &add_extra_turns_before_run},
    {"ChanceToBreak", &chance_to_break},
    {"Cleanse", &cleanse},
    {"DestroyFaceArmor", &destroy_slot<Equipment::kFace, false>},
    {"DestroyHeadArmor", &destroy_slot<Equipment::kHead, false>},
    {"DestroyNeckArmor", &destroy_slot<Equipment::kNeck, false>},
    {"DestroyTrinket", &destroy_slot<Equipment::kTrinket, false>},
    {"DestroyWeapon", &destroy_slot<Equipment::kWeapon, false>},
    {"DestroyWeaponThrow", &destroy_slot<Equipment::kWeapon, true>},
    {"Die", &die<false>},
    {"DieViaAbilityInternally", &die<true>},
    {"DieViolently", &die_violently},
    {"DissolveRandomArmorPiece", &dissolve_random_armor_piece},
    {"DontHealEnemies", &dont_heal_enemies},
    {"DoubleStatus", &double_status},
    {"DrainAllyCatsForFleshGolem", &drain_ally_cats},
};

}  // namespace worn_and_death

std::span<const InstantEffect> worn_item_and_death_effects() { return worn_and_death::kEffects; }

}  // namespace brennic::passives
