/*
 * Applies the effects of battle-wide auras, and of the area forms of two of them, to characters as
 * events reach them. Each hook first checks that the character concerns the aura, through
 * is_familiar_of, reaches, member or has_mana_to_lose, and then changes its stats, its basic
 * attack or its mana. The icon hooks repeat the same check, so a change to who is affected belongs
 * in the shared helper. Mana steals run through delayed callbacks that hold handles, because the
 * aura or its target may vanish before they fire.
 */
#include "game/rules/passives/auras/GlobalAuras.h"

#include <algorithm>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

StatusIconInfo icon(int32_t frame, int32_t negative_frame, int32_t order, int32_t merge, int32_t stacks) {
    StatusIconInfo info;
    info.frame = frame;
    info.negative_frame = negative_frame;
    info.display_order = order;
    info.hide_number = false;
    info.number_threshold = 2;
    info.merge_group = merge;
    info.stacks = stacks;
    return info;
}
// What the icon hooks return for a character the aura does not concern: frame -1 and no stacks.
StatusIconInfo no_icon() { return icon(-1, -1, 6, 0, 0); }

// The mana steal of the drain: a quarter second later, with the stacks and the owner it has then;
// nothing when the aura or the character went in the meantime.
void drain_later(Passive& aura, Character* c) {
    // Only handles go into the callback; a raw pointer could dangle by the time the delay is over.
    Scene* scene = aura.owning_scene();
    PooledHandle<Passive> held(&aura);
    PooledHandle<Character> target(c);
    schedule_callback(scene, 0.25, [held, target]() {
        Passive* a = held.get();
        Character* t = target.get();
        if (!a || a->destroyed || !t) return;
        apply_status("ManaSteal", t, a->stacks, nullptr, a->owner, nullptr, false, true);
    });
}

// The owner is spared, and so are the dead and those with no mana left. The test runs when the
// turn ends, not when the delayed steal fires.
bool has_mana_to_lose(const Passive& aura, const Character* c) {
    return c && c->mana_matters && c != aura.owner && !c->dead && c->mana > 0;
}

}  // namespace

// Membership is judged by side and kind, not by who spawned the character: an ally that is not a
// player cat qualifies. Without an owner the ally test is skipped, so any side can qualify.
bool is_familiar_of(const Character* owner, const Character& c) {
    if (c.force_not_familiar) return false;
    // Bosses of factions marked hostile to allies are left out; faction 7 is exempt from this
    // test.
    if (c.faction != 7 && marked_hostile_to_allies(c.faction) && c.IsBoss()) return false;
    if (c.IsPlayerCatWithData()) return false;
    if (owner && !owner->IsAlly(&c, false)) return false;
    return true;
}

StatusIconInfo GlobalFamiliarMoveBoost::get_aura_icon_info(Character* c) {
    return c && is_familiar_of(owner, *c) ? icon(39, 48, 8, 1, stacks) : no_icon();
}

void GlobalFamiliarMoveBoost::CharacterInAuraModifyDerivedStats(Character* c) {
    if (c && is_familiar_of(owner, *c)) hold_add(c->movement, stacks);
}

StatusIconInfo GlobalFamiliarDamageBoost::get_aura_icon_info(Character* c) {
    return c && is_familiar_of(owner, *c) ? icon(43, 52, 7, 0, stacks) : no_icon();
}

void GlobalFamiliarDamageBoost::CharacterInAuraOnRefreshAbility(Character* c, Ability* ability) {
    // Other abilities than the basic attack pass through unchanged.
    if (!c || !ability || !is_familiar_of(owner, *c) || !ability->IsBasicAttack(false)) return;
    ability->damage_instance.BoostDamage(stacks);
    // Splash damage is held in a separate instance, so it needs its own boost to keep pace with
    // the main hit.
    ability->splash_damage.BoostDamage(stacks);
}

void GlobalManaRegenAura::CharacterInAuraModifyDerivedStats(Character* c) {
    if (!c || !owner) return;
    // This replaces the character's regeneration instead of adding to it. With 2 stacks, an owner
    // at 5 gives min(0, 3) = 0, and an owner at 1 gives -1, a loss each time it applies.
    c->mana_regen = std::min(0, owner->mana_regen - stacks);
}

void GlobalFlowerTrapperAura::CharacterInAuraMove(Character* c) {
    if (!c || !owner || !started || !battle_has_begun(*this)) return;
    if (!owner->IsEnemy(c, false)) {
        const RukObject& only = data->child("enemies_only");
        // Only an explicit boolean false opens the aura to characters who are not enemies; a
        // missing key or a value of another type keeps it to enemies.
        if (!(only.type == RukObject::Type::Bool && !only.bool_value)) return;
    }
    bool on_flowers = false;
    // A character can stand on several tiles, and one flower tile among them is enough.
    for (TacticsTile* t : c->get_standing_tiles())
        if (t && (t->has_type(class_id::FlowerTile) || t->has_type(class_id::TallFlowerTile))) on_flowers = true;
    if (!on_flowers) return;
    const RukObject& list = data->contains("statuses") ? data->child("statuses") : *data;
    // When the data itself serves as the status list, this key sits among the statuses and must be
    // skipped so it is not taken for one.
    static const std::vector<std::string> skipped{"enemies_only"};
    ApplyStatusList(&list, c, &skipped, 1, owner, 0);
}

void GlobalManaDrainAura::OnAnyCharacterEndTurn(Character* c) {
    if (has_mana_to_lose(*this, c)) drain_later(*this, c);
}

void GlobalManaBurnAura::OnAnyCharacterEndTurn(Character* c) {
    if (!has_mana_to_lose(*this, c)) return;
    // The hit is as large as the mana held at this moment: a character ending its turn with 7 mana
    // takes a hit of 7. The mana stolen is set apart from that, by the stacks.
    DamageInstance burn = MakeDamageInstance(c->mana, nullptr, true);
    burn.type = damage_type::spell;
    burn.id = DamageInstance::NextID();
    burn.passive = this;
    burn.AddEffectStacks("ManaSteal", stacks);
    c->ReceiveDamage(burn);
}

void GlobalBrutalManaDrainAura::OnInit() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || own_scene->shutting_down) return;
    const PooledHandle<GlobalBrutalManaDrainAura> held(this);
    // The first drain waits a quarter second and goes to the characters present then, not those
    // present at init.
    schedule_callback(own_scene, 0.25, [held] {
        GlobalBrutalManaDrainAura* a = held.get();
        if (a == nullptr || a->destroyed) return;
        for (Character* c : battlefield::scene_characters(*a)) {
            if (!c->mana_matters || c == a->owner) continue;
            apply_status("ManaSteal", c, a->stacks, nullptr, a->owner, nullptr, false, true);
            // Recording the id keeps late_update from treating this character as a newcomer
            // afterwards.
            a->drained.insert(static_cast<int32_t>(c->id));
        }
    });
}

void GlobalBrutalManaDrainAura::late_update() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || own_scene->shutting_down) return;
    for (Character* c : battlefield::scene_characters(*this))
        if (drained.insert(static_cast<int32_t>(c->id)).second) drain_later(*this, c);
}

void GlobalBrutalManaDrainAura::OnAnyCharacterEndTurn(Character* c) {
    if (c == nullptr || !c->mana_matters || c == owner) return;
    drain_later(*this, c);
    // A turn end counts as having been drained, so a character first met here does not get the
    // arrival drain as well.
    drained.insert(static_cast<int32_t>(c->id));
}

namespace boost_auras {

// An area aura reaches whoever its area admits; a grid-wide one only the owner's allies.
bool reaches(const Passive& aura, const Character* c, bool global) { return c && (!global || (aura.owner && aura.owner->IsAlly(c))); }

}  // namespace boost_auras

template <class Self, class Base, int32_t Id, bool Global> void BoostDamageAuraOf<Self, Base, Id, Global>::OnInit() {
    Base::OnInit();
    // The grid-wide form derives from Passive, which reads no area from the data, so it has to
    // register itself; the area form got its shape from AuraBase.
    if constexpr (Global) this->RegisterGlobal();
}

template <class Self, class Base, int32_t Id, bool Global>
StatusIconInfo BoostDamageAuraOf<Self, Base, Id, Global>::get_aura_icon_info(Character* c) {
    return boost_auras::reaches(*this, c, Global) ? icon(43, 52, 7, 0, this->stacks) : no_icon();
}

template <class Self, class Base, int32_t Id, bool Global>
void BoostDamageAuraOf<Self, Base, Id, Global>::CharacterInAuraOnRefreshAbility(Character* c, Ability* ability) {
    // The same reach test as for the icon, so a character shown the icon is one whose basic attack
    // is boosted.
    if (!ability || !ability->IsBasicAttack(false) || !boost_auras::reaches(*this, c, Global)) return;
    ability->damage_instance.BoostDamage(this->stacks);
    ability->splash_damage.BoostDamage(this->stacks);
}

template <class Self, class Base, int32_t Id, bool Global> void BoostRangeAuraOf<Self, Base, Id, Global>::OnInit() {
    Base::OnInit();
    if constexpr (Global) this->RegisterGlobal();
}

template <class Self, class Base, int32_t Id, bool Global>
void BoostRangeAuraOf<Self, Base, Id, Global>::CharacterInAuraModifyDerivedStats(Character* c) {
    if (boost_auras::reaches(*this, c, Global)) hold_add(c->bonus_range, this->stacks);
}

// Each pairing of base class and Global flag is fixed here: area forms on AuraBase, grid-wide
// forms on Passive.
template class BoostDamageAuraOf<BoostDamageAura, AuraBase, class_id::BoostDamageAura, false>;
template class BoostDamageAuraOf<BoostDamageGlobalAura, Passive, class_id::BoostDamageGlobalAura, true>;
template class BoostRangeAuraOf<BoostRangeAura, AuraBase, class_id::BoostRangeAura, false>;
template class BoostRangeAuraOf<BoostRangeGlobalAura, Passive, class_id::BoostRangeGlobalAura, true>;

void StrengthInNumbersAura::OnInit() {
    Passive::OnInit();
    // Without data the lookup falls back to the shared null object, which is no boolean, so
    // count_self ends up false.
    const RukObject& self = data ? data->child("count_self") : RukObject::shared_null;
    count_self = self.type == RukObject::Type::Bool && self.bool_value;
    // The owner must be admitted to its own aura for the boost to reach it, so this follows
    // count_self.
    aura_affects_owner = count_self;
    RegisterGlobal();
}

// A member is alive, on the grid and spawned by the owner, or is the owner itself when count_self
// is set.
bool StrengthInNumbersAura::member(const Character* c) const {
    if (!c || c->dead || !c->grid_object || c->grid_object->removed) return false;
    const Character* spawner = c->spawner.get();
    // Without an owner the group is of those nobody spawned.
    if (owner ? !(spawner == owner || (count_self && c == owner)) : spawner != nullptr) return false;
    // Objects need more than the right spawner: they must also be allies of the owner, so a group
    // without an owner has none.
    if (c->kind == CharacterKind::object) return owner && owner->IsAlly(c, true);
    return true;
}

void StrengthInNumbersAura::late_update() {
    Scene* own_scene = owning_scene();
    if (removed || own_scene == nullptr || own_scene->shutting_down) return;
    // The owner is counted here and skipped in the loop, so it is never counted twice.
    count = count_self ? 1 : 0;
    for (Character* c : battlefield::scene_characters(*this))
        if (c != owner && member(c)) ++count;
    // One is taken off because each member sees the others. With three spawned and count_self set,
    // 1 + 3 - 1 = 3; without it, 3 - 1 = 2. An empty group stays at 0.
    if (count > 0) --count;
}

void StrengthInNumbersAura::CharacterInAuraOnRefreshAbility(Character* c, Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false) || !member(c)) return;
    // The boost is the stacks, whatever the size of the group; count feeds only the icon.
    ability->damage_instance.BoostDamage(stacks);
    ability->splash_damage.BoostDamage(stacks);
}

StatusIconInfo StrengthInNumbersAura::get_aura_icon_info(Character* c) {
    // A lone member has a count of 0 and shows no icon, yet its basic attack is still boosted.
    return c && !c->inanimate && count != 0 && member(c) ? icon(43, 52, 7, 0, count) : no_icon();
}

}  // namespace brennic::passives
