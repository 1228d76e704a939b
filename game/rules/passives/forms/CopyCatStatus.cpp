#include "game/rules/passives/forms/CopyCatStatus.h"

#include <span>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

constexpr int kPassiveEntries = 4;

CatPassiveSlot* entry_of(Character& c, int i) { return &c.cat->abilities.passive_slots[static_cast<size_t>(i)]; }

bool has_entry(const Character& c, const CatPassiveSlot* slot) {
    for (const PassiveEntryRecord& r : c.passive_entries)
        if (r.entry == slot) return true;
    return false;
}

}  // namespace

void T2CopyCatInternal::OnInit() {
    if (!owner) return;
    if (owner->cat) saved_data = *owner->cat;
    saved_base_movement = owner->base_movement;
    saved_initiative = owner->initiative;
}

void T2CopyCatInternal::ModifyDerivedStats() {
    if (copying && owner) owner->initiative = saved_initiative;
}

void T2CopyCatInternal::OnRemove() { turn_back(); }

void T2CopyCatInternal::Register(Character* cat) {
    // Only a record the owner holds for itself is written: a record it shares with the party's
    // roster would carry the copy out of the battle.
    if (!cat || !cat->cat || !owner || !owner->cat || !owner->owns_cat_copy || cat == owner) {
        Remove();
        return;
    }
    if (copying) turn_back();
    copying = true;
    copied = PooledHandle<Character>(cat);
    const cats::CatData& model = *cat->cat;
    cats::CatData& mine = *owner->cat;
    // The owner's own entries make way for the copy's, and come back when it turns back.
    for (int i = 0; i < kPassiveEntries; ++i) {
        own_entries[static_cast<size_t>(i)] = has_entry(*owner, entry_of(*owner, i));
        owner->RemovePassiveEntry(entry_of(*owner, i));
    }
    mine = model;
    // Its own coat, and the id its items know it by.
    mine.id = saved_data.id;
    mine.visuals.texture = saved_data.visuals.texture;
    mine.visuals.palette = saved_data.visuals.palette;
    mine.visuals.palette_override = saved_data.visuals.palette_override;
    for (int p = 0; p < cats::kBodyPartCount; ++p)
        mine.visuals.parts[static_cast<size_t>(p)].texture = saved_data.visuals.parts[static_cast<size_t>(p)].texture;
    for (int i = 0; i < kPassiveEntries; ++i) owner->ApplyPassiveEntry(entry_of(*owner, i));
    auto grant = [this](const RukObject& list) {
        for (const RukObject& p : list)
            if (Passive* made = attach_passive(p.name, owner, p, false)) granted_passives.emplace_back(made);
    };
    for (const cats::MutationKey& key : mine.GetMutationKeys()) grant(cats::mutation_entry(key).child("passives"));
    grant(cats::cat_content().class_definition(mine.class_name).child("innate_passives"));
    // Copies of the worn items, each an item of its own.
    for (Equipment& item : mine.equipment.slots)
        if (!item.name.empty()) item.id = next_equipment_id();
    // What is bound to the copied cat's items comes to their copies too: each of its passives is
    // told which of the owner's items stands for which of its own.
    for (int slot = 0; slot < cats::EquipmentSlots::kCount; ++slot) {
        Equipment& now = mine.equipment[slot];
        const Equipment& theirs = model.equipment[slot];
        if (now.name.empty() || theirs.name.empty()) continue;
        cat->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(owner, &now, theirs.id); });
    }
    owner->mana_matters = true;
    owner->base_movement = cat->base_movement;
    rebuild_owner();
}

void T2CopyCatInternal::turn_back() {
    if (!copying || !owner || !owner->cat) return;
    copying = false;
    for (int i = 0; i < kPassiveEntries; ++i) owner->RemovePassiveEntry(entry_of(*owner, i));
    for (const PooledHandle<Passive>& h : granted_passives)
        if (Passive* p = h.get(); p && !p->removed) p->Remove();
    granted_passives.clear();
    *owner->cat = saved_data;
    // The abilities the copy's passives turned into something else go with them.
    if (owner->entity)
        for (Component* c : owner->entity->components)
            if (c && !c->destroyed &&
                (c->has_type(class_id::TransformBasicAttack) || c->has_type(class_id::TransformBasicMove) ||
                 c->has_type(class_id::ConjureBonusAbility) || c->has_type(class_id::TransformedAbility)))
                static_cast<Passive*>(c)->Remove();
    for (int i = 0; i < kPassiveEntries; ++i)
        if (own_entries[static_cast<size_t>(i)]) owner->ApplyPassiveEntry(entry_of(*owner, i));
    owner->mana_matters = false;
    owner->base_movement = saved_base_movement;
    rebuild_owner();
}

void T2CopyCatInternal::rebuild_owner() {
    characters::character_look(owner->director).refresh_cat_parts(*owner);
    owner->refresh_passives();
    owner->recompute_item_effects();
    owner->recompute_stats(nullptr, true);
}

// --- The instant status that starts a copy -------------------------------------------------------

namespace {

// The source becomes a copy of the target, a cat of the player's party; anything else is left
// as it is.
void copy_cat(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    if (!target || !source || !target->is_player_cat || !target->cat) return;
    Status* made = apply_status("T2CopyCatInternal", source, amount, &data, source, damage, true, false);
    if (made && made->has_type(T2CopyCatInternal::kTypeId)) static_cast<T2CopyCatInternal*>(made)->Register(target);
}

constexpr InstantEffect kCopyCatEffects[] = {{"T2CopyCat", &copy_cat}};

}  // namespace

std::span<const InstantEffect> copy_cat_effects() { return kCopyCatEffects; }

}  // namespace brennic::passives
