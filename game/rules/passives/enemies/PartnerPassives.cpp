/*
 * Chooses a partner for each Buddy and drives what depends on it, then handles what passes between
 * a spawner and its spawns. Buddy::update fills the partner handle, and the companion passives
 * look the Buddy up on their own entity, so they must sit beside it. On the summoning side, some
 * hooks rewrite the character's name before the spawn is made, while others attach passives to the
 * finished character. Links to other characters are pooled handles that read as null once their
 * target is gone, so the code resolves them at the moment of use.
 */
#include "game/rules/passives/enemies/PartnerPassives.h"

#include <cmath>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/BuddyCatDisplayBubble.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldWait.h"

namespace brennic::passives {

namespace {

constexpr int kStunnedFlag = 21;

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// Null covers three cases: no Buddy on this entity, none chosen yet, or a chosen one whose handle
// no longer resolves. The dead flag is not consulted, and AbilityWhenBuddyDies relies on that: it
// compares the result with the character that has just died.
Character* live_buddy(const Passive& p) {
    const Buddy* b = p.entity ? p.entity->GetComponent<Buddy>() : nullptr;
    return b && b->has_buddy ? b->buddy.get() : nullptr;
}

// What the content allows of the spawn (asked on a copy of its name).
bool may_upgrade(const Passive& p, const std::string& name) {
    const std::string copy = name;
    // A passive without an owner upgrades nothing, whatever the content says.
    return p.owner && characters::UpgradeSpawnToChampion(copy, false);
}

}  // namespace

// --- The buddy ---------------------------------------------------------------------------------

void Buddy::start() { update(); }

// Runs until a partner is found, then keeps it. has_buddy separates "never chosen" from "chosen
// and since lost", which the handle alone cannot tell apart.
void Buddy::update() {
    if (!owner) return;
    const RukObject& d = data_of(*this);
    if (has_buddy && !buddy.get()) {
        // Without "reclaim_if_lost" a lost partner is final: has_buddy stays true over an empty
        // handle and no new search starts. With it, the search below runs again in this same
        // update.
        if (!d.child("reclaim_if_lost").get_bool_or(false)) return;
        has_buddy = false;
    }
    if (has_buddy) return;
    const bool allies_only = d.child("allies_only").get_bool_or(true);
    const std::string obj = d.child("obj").get_string_or("");
    Character* chosen = nullptr;
    if (obj == "choose_favorite_cat") {
        // The pick is random among the living player cats other than the owner; "allies_only"
        // plays no part here or in the spawner case.
        std::vector<Character*> cats;
        for (Character* c : battlefield::scene_characters(*this))
            if (c != owner && c->IsPlayerCatWithData() && !c->dead) cats.push_back(c);
        if (!cats.empty()) chosen = cats[static_cast<size_t>(random_index(static_cast<int>(cats.size()), thread_random))];
    } else if (obj == "spawner") {
        chosen = owner->spawner.get();
    } else {
        // By name, the first match in scene order wins, so with several characters of that name
        // the later ones are never considered.
        for (Character* c : battlefield::scene_characters(*this))
            if (c != owner && c->name == obj && (!allies_only || owner->IsAlly(c))) {
                chosen = c;
                break;
            }
    }
    // Finding nobody leaves has_buddy false, so a partner that enters the scene later is still
    // picked up by a following update.
    if (!chosen) return;
    buddy = PooledHandle<Character>(chosen);
    has_buddy = true;
}

void AbilityWhenBuddyDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (!owner || !dead || live_buddy(*this) != dead) return;
    // A stunned owner only remembers the death; update() casts once the flag is gone.
    if (owner->has_flag(kStunnedFlag))
        pending = true;
    else
        queue_cast();
}

void AbilityWhenBuddyDies::update() {
    if (!pending || !owner || owner->has_flag(kStunnedFlag)) return;
    // Cleared before the cast is queued, so a missing ability gives one warning and not one on
    // every update.
    pending = false;
    queue_cast();
}

void AbilityWhenBuddyDies::queue_cast() {
    const RukObject& d = data_of(*this);
    // The data counts only when it is a bare string; a number, an object or no data at all falls
    // back to "attack".
    const std::string name = d.type == RukObject::Type::String ? d.get_string_or("attack") : "attack";
    Ability* ability = owner->FindAbility(name, true);
    if (!ability) {
        // Without the ability there is nothing to cast.
        Logger::warning("couldn't locate ability " + name, "Passives");
        return;
    }
    auto* control = owner->FindSceneComponent<battlefield::TurnControl>();
    if (!control) return;
    // The action is aimed at the owner's own tile and marked extra before it is moved into the
    // queue; after the move, cast must not be read again.
    TurnAction cast = TurnAction::use_ability(ability, owner->position(), owner->facing, owner);
    cast.plain.extra = true;
    control->QueueAction(std::move(cast));
}

// Tries on each update because the partner may be chosen later than this passive starts. Removing
// itself after the bubble makes it a one-time effect.
void DisplayBuddyCatOnSpawn::update() {
    if (removed || !owner) return;
    Character* pal = live_buddy(*this);
    if (!pal) return;
    const double seconds = held_wait_seconds(data_of(*this).get_number_or(0.0), owner->name + ": DisplayBuddyCatOnSpawn");
    characters::show_buddy_bubble(owner->entity ? owner->entity->scene : owning_scene(), pal, owner, seconds);
    Remove();
}

void AggroTargetIsBuddy::ModifyDerivedStats() {
    const Buddy* b = entity ? entity->GetComponent<Buddy>() : nullptr;
    // Copies the handle as it is, even when empty, so losing the buddy also clears the aggro
    // target at the next stat pass.
    if (owner && b) owner->aggro_target = b->buddy;
}

// --- Summoner and summoned ---------------------------------------------------------------------

void SpawnerCatDataReference::start() {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from || !from->has_cat_data || !from->cat) return;
    // A copy by value, so the cat data stays usable after the spawner has left. has_cat is set
    // last and stays false if a check above fails.
    cat = *from->cat;
    has_cat = true;
}

void InheritSpawnerStats::start() {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from) return;
    // The spawner's stats are brought up to date first, since the shares below are taken from its
    // computed stats and not its base ones.
    from->recompute_stats(nullptr, false);
    const double share = data_of(*this).get_percent_or(0.5);
    for (int s = 0; s < Character::kStatCount; ++s) {
        int32_t& own = owner->base_stats[static_cast<size_t>(s)];
        // Only the distance from 5 is passed on, and it can be negative. With a share of 0.5 and
        // an own base of 5, a spawner stat of 8 gives 5 + 1.5 = 6.5, cut to 6, while a stat of 2
        // gives 3.5, cut to 3.
        own = static_cast<int32_t>(std::trunc(own + (from->stats[static_cast<size_t>(s)] - 5) * share));
    }
    // Must come between the base stats and the two pools: health and mana are read from the
    // recomputed stats. A constitution of 6 gives 24 health, and one of zero or less still leaves
    // 1.
    owner->recompute_stats(nullptr, false);
    owner->health = std::max(1, 4 * owner->stats[Character::kCon]);
    owner->mana = owner->stats[Character::kCha];
}

void StatusFamiliarsOnKill::OnKill(Character*) {
    if (!owner) return;
    for (Character* c : battlefield::scene_characters(*this))
        if (c != owner && c->IsFamiliarOf(owner)) ApplyDataStatuses(c, owner, 1, "statuses", 0);
}

void FamiliarSecondaryDamageImmunity::OnInit() {
    aura_affects_owner = true;
    RegisterGlobal();
}

void FamiliarSecondaryDamageImmunity::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (speculative || !target) return;
    // With an owner, only its familiars are covered; with none, every target except the player's
    // cats is.
    if (owner ? !target->IsFamiliarOf(owner) : target->IsPlayerCatWithData()) return;
    const TacticsTile* tile = damage.source ? damage.source->tile : nullptr;
    // Any one of these conditions wipes the whole hit, its effects included. A tile that has the
    // Trap type does not count as stray harm, so its hit passes through.
    if (damage.type == damage_type::reflected || damage.type == damage_type::trample ||
        (tile && !tile->has_type(class_id::Trap)) || damage.elements.has(Element::conducted)) {
        damage.type = damage_type::none;
        damage.amount = 0;
        damage.knockback = 0;
        damage.elements = ElementList();
        damage.effects.resize(0);
    }
    // A knockback blow loses only its damage; the push and its effects remain.
    if (damage.type == damage_type::knockblock) damage.amount = 0;
}

void AddPassivesToSummonAbilityMinions::OnSpawnCharacter(Character* spawned, Ability* ability) {
    if (!spawned || spawned->kind == CharacterKind::object || !ability) return;
    if (std::find(ability->tags.begin(), ability->tags.end(), "summon") == ability->tags.end()) return;
    // Each entry's key names the passive class, and the entry itself is that passive's data.
    for (const RukObject& entry : data_of(*this).child("passives")) attach_passive_of_class(entry.name, spawned, entry, false);
}

// Stricter than the summon hook above: the ability must also be a spell. Each such spawn puts a
// lock status on the owner, tied to that minion and to the slot that was cast.
void SpecialFriends::OnSpawnCharacter(Character* spawned, Ability* ability) {
    if (!owner || !spawned || spawned->kind == CharacterKind::object || !ability || !ability->IsSpell()) return;
    if (std::find(ability->tags.begin(), ability->tags.end(), "summon") == ability->tags.end()) return;
    for (const RukObject& entry : data_of(*this).child("passives")) attach_passive_of_class(entry.name, spawned, entry, false);
    Status* made = apply_status_as<SpecialFriendsLockAbility>(owner, 1, nullptr, owner, nullptr, false, true);
    // The call may hand back nothing or a status of another type, so the type is checked before
    // the cast.
    auto* lock = made && made->has_type(SpecialFriendsLockAbility::kTypeId) ? static_cast<SpecialFriendsLockAbility*>(made) : nullptr;
    if (!lock) return;
    ++owner->passive_change_counter;
    lock->minion = PooledHandle<Character>(spawned);
    lock->locked_slot = ability->GetSlotInfo();
}

// The lock is checked only when an ability refreshes, so the slot opens at the first refresh after
// the minion dies or leaves the grid.
void SpecialFriendsLockAbility::OnRefreshAbility(Ability* ability) {
    Character* m = minion.get();
    if (!m || m->dead || (m->grid_object && m->grid_object->removed)) {
        Remove();
        return;
    }
    // Compares slots and not ability pointers, so the lock still holds if the slot's ability
    // object is replaced.
    if (ability && ability->GetSlotInfo() == locked_slot) ability->cost_info.cant_cast = true;
}

void SpecialFriendsLockAbility::OnCharacterTransforms(Character* from, Character* to) {
    // Follows the minion into its new form; otherwise the handle would stay on the old one. The
    // null check keeps a missing "from" from matching an empty handle.
    if (from && from == minion.get()) minion = PooledHandle<Character>(to);
}

void CrowAttackLink::OnInit() {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from) return;
    // Collected first and attached after the walk, so no passive is added while the spawner's list
    // is being visited. This happens once, so extra attacks the spawner gains later are not
    // copied.
    std::vector<std::pair<std::string, const RukObject*>> copies;
    from->for_each_passive_all([&](Passive* p) {
        if (p->has_type(class_id::ExtraBasicAttacks)) copies.emplace_back("ExtraBasicAttacks", p->data);
        if (p->has_type(class_id::BasicAttackMultiplicity)) copies.emplace_back("BasicAttackMultiplicity", p->data);
    });
    for (const auto& [name, d] : copies) attach_passive_of_class(name, owner, d ? *d : RukObject::shared_null, false);
}

void CrowAttackLink::late_update() {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from) return;
    const int64_t now = abilities::owner_refresh_counter(from);
    // An unchanged count means the crow is already in step; without this test it would refresh its
    // abilities on every late update.
    if (now == seen_refresh_count) return;
    seen_refresh_count = now;
    abilities::bump_refresh_counter(owner);
}

void CrowAttackLink::OnRefreshAbility(Ability* ability) {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from || !ability || !ability->IsBasicAttack(false)) return;
    // Notes the spawner's count here too, so a refresh that already used its current state does
    // not cause another in late_update.
    seen_refresh_count = abilities::owner_refresh_counter(from);
    std::vector<PooledHandle<Passive>> lent;
    from->for_each_passive_all([&](Passive* p) {
        // Statuses are not lent. The two attack classes are left out because the crow received its
        // own copies in OnInit and would otherwise apply them twice.
        if (!p->IsStatus() && !p->has_type(class_id::ExtraBasicAttacks) && !p->has_type(class_id::BasicAttackMultiplicity))
            lent.emplace_back(p);
    });
    // Handles are used because one passive's callback may remove another before its turn in this
    // loop.
    for (const PooledHandle<Passive>& h : lent)
        if (Passive* p = h.get(); p && !p->removed) p->OnRefreshAbility(ability);
}

void HolyShieldTransferToTaggedMinions::OnLoseDivineShield(int amount) {
    const RukObject& d = data_of(*this);
    const std::string tag = d.type == RukObject::Type::String ? d.get_string_or("") : "";
    for (Character* c : battlefield::scene_characters(*this)) {
        Character* from = c->spawner.get();
        if (owner ? from != owner : from != nullptr) continue;
        // Each matching minion receives the full amount, not a share: losing 2 charges with three
        // minions gives 2 to each, 6 in total.
        if (tag == "any" || c->has_tag(tag)) c->GainDivineShield(amount, false);
    }
}

void HolyShieldTransferToSpawner::OnLoseDivineShield(int amount) {
    if (Character* from = owner ? owner->spawner.get() : nullptr) from->GainDivineShield(amount, false);
}

void FreePathfindElement::OnInit() { element = str_to_element(data_of(*this).get_string_or("none")); }

void FreePathfindElement::ModifyDerivedStats() {
    if (!owner || element == Element::none) return;
    // Reads the current list, adds to it and writes it back, so elements made free by other
    // passives are kept.
    ElementList free = owner->free_tile_elements();
    free.add(element);
    owner->set_free_tile_elements(free);
}

template <class Derived, int32_t Id, bool Mana>
void AllyRegenAura<Derived, Id, Mana>::CharacterInAuraModifyDerivedStats(Character* in_aura) {
    if (!this->owner || !in_aura || !this->owner->IsAlly(in_aura)) return;
    hold_add(Mana ? in_aura->mana_regen : in_aura->health_regen, this->stacks);
}
// The template's body lives in this source file, so each variant needs its own instantiation here;
// a new one without it fails to link.
template class AllyRegenAura<AllyHealthRegenAura, class_id::AllyHealthRegenAura, false>;
template class AllyRegenAura<AllyManaRegenAura, class_id::AllyManaRegenAura, true>;

// --- Upgrading spawns --------------------------------------------------------------------------

void MegaMinions::OnInit() {
    priority = 999999;
    count = data_of(*this).child("cycle_start").get_int_or(0);
}

void MegaMinions::OnPreSpawnCharacter(std::string& character_name) {
    // With 3 stacks and a start of 0, the first two spawns pass and the third is upgraded; a start
    // of 2 makes the very first spawn the upgraded one.
    if (++count < stacks) return;
    if (may_upgrade(*this, character_name)) character_name += "_Champion";
    // Resets even when the content refuses the upgrade, so that spawn uses up the cycle.
    count = 0;
}

void UpgradeTaggedSpawnsToChampions::OnPreSpawnCharacter(std::string& character_name) {
    if (!may_upgrade(*this, character_name)) return;
    const RukObject& d = data_of(*this);
    const std::string wanted = d.type == RukObject::Type::String ? d.get_string_or("") : character_name;
    const RukObject& props = characters::character_content().definition(character_name).child("properties");
    // Each of the four properties may hold a single string or a list, so both forms are tested.
    // Returning at the first hit keeps the suffix from being added twice when a tag appears under
    // two keys.
    for (const char* key : {"tag", "tags", "hidden_tag", "hidden_tags"}) {
        const RukObject& v = props.child(key);
        bool found = v.type == RukObject::Type::String && v.get_string_or("") == wanted;
        for (const RukObject& e : v)
            if (e.get_string_or("") == wanted) found = true;
        if (found) {
            character_name += "_Champion";
            return;
        }
    }
}

template <class Derived, int32_t Id, bool Elite>
void UpgradeNextMinion<Derived, Id, Elite>::OnPreSpawnCharacter(std::string& character_name) {
    if (this->stacks <= 0 || !may_upgrade(*this, character_name)) return;
    character_name += Elite ? "_Elite" : "_Champion";
    // A stack is spent only when a name was really changed; a refused spawn leaves it for the next
    // one.
    this->SubtractStacks(1, true);
}
template class UpgradeNextMinion<ChampionUpgradeNextMinion, class_id::ChampionUpgradeNextMinion, false>;
template class UpgradeNextMinion<EliteUpgradeNextMinion, class_id::EliteUpgradeNextMinion, true>;

void Dybbuk1HPTracker::OnReceivedDamageReport(const DamageReport& report) {
    // Acts only on a hit that leaves the owner at 1 health or less, and keeps the first character
    // found for as long as that handle resolves.
    if (!owner || owner->health > 1 || tracked.get() || !report.damage) return;
    const DamageInstance& hit = *report.damage;
    // The order sets the preference: the hit's source, then whoever gets credit for the kill, then
    // the visual's character. The first with cat data wins.
    for (Character* c : {apply_detail::character_of(hit.source), hit.kill_credit, apply_detail::character_of(hit.hit_visual)}) {
        if (c && c->has_cat_data) {
            tracked = PooledHandle<Character>(c);
            return;
        }
    }
}

}  // namespace brennic::passives
