/*
 * Each passive here reacts to battle events, mostly by scanning the scene's characters, or the
 * other passives of its own class, at the moment it is called. Choices that must outlast one call
 * live in fields: the boulder flag, the drawn passive's name and the bounty handle. The entrance
 * and the enrage end by queuing a no-target ability, while the tutorial boss and the bounty hunter
 * steer the turn through the TurnAction they return. The tutorial boss and the angel instead edit
 * the DamageInstance passed to them.
 */
#include "game/rules/passives/enemies/EncounterScripts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::Element;

namespace encounter_detail {

bool encounter_held(const Character* c) {
    return c->has_flag(static_cast<int>(Element::immobile)) || c->has_flag(static_cast<int>(Element::stunned));
}

}  // namespace encounter_detail

// Only reports bad data: the passive stays attached, and OnPreIdleUpkeep repeats the checks
// without a message at each rest.
void BungaEntrance::OnInit() {
    for (const char* key : {"warrior_tag", "ability"})
        if (!data || data->child(key).type != RukObject::Type::String)
            Logger::warning(std::string("BungaEntrance on ") + (owner ? owner->name : std::string("nobody")) +
                                ": its data has no text under \"" + key + "\"; it does nothing",
                            "data");
    if (!data || data->child("health_threshold").type != RukObject::Type::Number)
        Logger::warning(std::string("BungaEntrance on ") + (owner ? owner->name : std::string("nobody")) +
                            ": its data has no number under \"health_threshold\"; it does nothing",
                        "data");
}

void BungaEntrance::OnPreIdleUpkeep() {
    Character* o = owner;
    if (removed || !o || !data || !entity) return;
    const std::string tag = data->child("warrior_tag").get_string_or("");
    const std::string ability = data->child("ability").get_string_or("");
    const RukObject& limit = data->child("health_threshold");
    if (tag.empty() || ability.empty() || limit.type != RukObject::Type::Number) return;
    // The scan does not leave the owner out, so an owner carrying the tag counts as one of its own
    // living warriors.
    bool warriors = false;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->dead && all[i]->has_tag(tag)) warriors = true;
    // Either condition is enough. With a threshold of 30 and a warrior alive, an owner at 31
    // health waits and one at 30 goes on; with no warrior left, health does not matter.
    if (warriors && o->health > limit.int_value) return;
    if (data->child("even_if_stunned").get_bool_or(false)) {
        // Collected first and removed afterwards, so that the owner's passives do not change while
        // for_each_passive is walking them.
        std::vector<Passive*> holding;
        o->for_each_passive([&](Passive* p) {
            if (p && !p->removed && IsDebuffStatus(p) && IsPurgeableStatus(p) && (get_status_flags(p->type_name()) & 0x80))
                holding.push_back(p);
        });
        for (Passive* p : holding) p->Remove();
    }
    QueueCastNoTargetAbility(ability, false, false);
}

// Matched by the ability's exact name, so renaming that ability in the data would leave the boss
// protected. The flag is never reset here.
void TutorialBossRiggedFight::OnCastAbility(Ability* ability) {
    if (ability && ability->name == "ColorlessCat_BoulderDrop") boulder_dropped = true;
}

// Previews pass through unaltered. The limits tighten with health: at 20 only non_lethal is set,
// at 19 the critical chance also drops to zero, and at 1 the hit is blocked as well.
void TutorialBossRiggedFight::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (speculative || boulder_dropped || !owner) return;
    damage.non_lethal = true;
    if (owner->health < 20) damage.crit_chance = 0.0;
    if (owner->health <= 1) damage.blocked = true;
}

void TutorialBossRiggedFight::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (speculative || !target || !target->IsPlayerCatWithData() || !entity) return;
    // Counted afresh on every hit, so the protection starts as soon as one living cat remains;
    // with two alive, damage goes through as it came.
    int living = 0;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->dead && all[i]->IsPlayerCatWithData()) ++living;
    if (living != 1) return;
    damage.non_lethal = true;
    if (target->health <= 1) damage.missed = true;
}

// A default TurnAction makes no request of its own; without a TurnControl in the scene the round
// is unknown and the boss stays.
TurnAction TutorialBossRiggedFight::OnRequestAction() {
    const auto* control = owner ? owner->FindSceneComponent<battlefield::TurnControl>() : nullptr;
    if (control && control->round >= 9) return TurnAction(TurnActionKind::RunAway);
    return TurnAction();
}

void BattlefieldUniqueRandomPassive::OnInit() {
    if (!owner || !entity || !data || data->type != RukObject::Type::Object) return;
    // Names drawn by the other instances still in force. A removed instance is skipped, so its
    // name can be drawn again.
    std::vector<std::string> taken;
    ComponentListRef<BattlefieldUniqueRandomPassive> all = GetSceneComponents<BattlefieldUniqueRandomPassive>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && all[i] != this && !all[i]->removed && !all[i]->chosen.empty()) taken.push_back(all[i]->chosen);
    std::vector<const RukObject*> candidates;
    // The candidates point into this passive's own data, which must stay unchanged until the
    // attach below. With three names and two taken, one candidate is left and the draw can only
    // give that one.
    for (const RukObject& entry : *data)
        if (std::find(taken.begin(), taken.end(), entry.name) == taken.end()) candidates.push_back(&entry);
    if (candidates.empty()) return;
    const size_t i = static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random));
    // Recorded because later instances read this field to know what is taken; without it two
    // characters could draw the same passive.
    chosen = candidates[i]->name;
    characters::attach_passive(chosen, owner, *candidates[i], false);
}

void EventBounterHunterPassive::OnInit() {
    if (!owner || !entity) return;
    // Objects, inanimate or dead characters and those off the board are passed over, but sides are
    // not compared, so an ally of the owner can be drawn too.
    std::vector<Character*> first, small;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        if (!c || c == owner || c->dead || c->inanimate || c->kind == CharacterKind::object || !c->grid_object) continue;
        const battlefield::TacticsGrid* g = c->grid();
        if (!g || !g->in_bounds(c->position())) continue;
        (c->kind == CharacterKind::small ? small : first).push_back(c);
    }
    const std::vector<Character*>& from = first.empty() ? small : first;
    if (from.empty()) return;
    Character* target = from[static_cast<size_t>(random_index(static_cast<int>(from.size()), thread_random))];
    bounty = PooledHandle<Character>(target);
    apply_status("EventBounty", target, 5, nullptr, owner, nullptr, false, true);
}

// Written again at each recomputation of derived stats, so the aggro target follows the handle
// when the bounty changes.
void EventBounterHunterPassive::ModifyDerivedStats() {
    if (owner) owner->aggro_target = bounty;
}

// The null check on "from" matters: an empty bounty also yields null and would otherwise match.
// When "to" is null the bounty becomes empty, and the next action request makes the hunter leave.
void EventBounterHunterPassive::OnCharacterTransforms(Character* from, Character* to) {
    if (!from || bounty.get() != from) return;
    bounty = PooledHandle<Character>(to);
    if (to) apply_status("EventBounty", to, 5, nullptr, owner, nullptr, false, true);
}

// A stunned or immobile hunter makes no request to leave, even with its bounty dead. An empty
// handle counts as a finished hunt, which includes the case where OnInit found nobody to mark.
TurnAction EventBounterHunterPassive::OnRequestAction() {
    if (!owner || encounter_detail::encounter_held(owner)) return TurnAction();
    Character* t = bounty.get();
    if (t && !t->dead) return TurnAction();
    return TurnAction(TurnActionKind::RunAway);
}

// A bounty that still lives is left where it is; only a dead one goes along.
void EventBounterHunterPassive::OnRunAway() {
    if (Character* t = bounty.get(); t && t->dead) t->RunAway(true);
}

// Missing data falls back to the shared null object, so every lookup below still has something to
// read and gets its default.
void CaveFamilyEnrage::OnPreIdleUpkeep() {
    if (removed || !owner || !entity) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    const std::string tag = d.child("tag").get_string_or("");
    int relatives = 0;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (Character* c = all[i]; c && c != owner && !c->dead && !c->off_grid() && c->has_tag(tag)) ++relatives;
    // With a count of 1, two relatives hold the cast back and one lets it through. Without a count
    // the limit is 0, so no relative may be left on the board.
    if (relatives <= d.child("count").get_int_or(0)) QueueCastNoTargetAbility(d.child("ability").get_string_or(""), true, false);
}

ElementList Angel::get_elements() { return ElementList(Element::holy); }

// The stack of "AllStatsUp" is added whether or not NegateHarmful reports success; only the
// negated flag depends on its result.
void Angel::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!damage_detail::ally_check_passes(this, damage, speculative) || !damage.elements.has(Element::holy)) return;
    if (damage.NegateHarmful()) damage.negated = true;
    damage.AddEffectStacks("AllStatsUp", 1);
}

}  // namespace brennic::passives
