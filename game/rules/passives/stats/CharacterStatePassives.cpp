/*
 * Reshapes a passive's owner through hooks: faction, tags, stats and limits are written while the
 * owner recomputes its numbers, group and pool entries attach as further passives at setup, and
 * deaths, round ends and spawns are answered as they happen. Where several passives write the same
 * field, `priority` settles the order: low values go first, high ones see and overwrite what came
 * before. Several hooks can run more than once, so they set values outright, test for duplicates
 * or clear their own state first. Data that is absent or of the wrong kind mostly falls back to a
 * neutral value.
 */
#include "game/rules/passives/stats/CharacterStatePassives.h"

#include <algorithm>
#include <string>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {
// An empty tag is dropped, and so is one already listed, so two passives with the same tag leave a
// single entry.
void add_once(std::vector<std::string>& list, const std::string& tag) {
    if (!tag.empty() && std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}
}  // namespace

namespace faction_detail {
// Data without a text takes the same path as an unknown name: the lookup gives a negative value,
// which the caller stores and later reads as "leave the faction alone". The owner may be null
// here, since it is needed just for the warning.
int32_t read_brain_faction(Passive* p) {
    p->priority = -1;
    const std::string name = p->data->get_string_or("");
    const int32_t f = battlefield::Faction::StrToFaction(name);
    if (f < 0)
        Logger::warning(std::string(p->type_name()) + " of " + (p->owner ? p->owner->name : std::string("no character")) +
                            ": no faction named \"" + name + "\"; its owner keeps its own",
                        "construction");
    return f;
}
}  // namespace faction_detail

void NoHealthOnlyShield::OnInit() {
    // Late in the order, so that maximum health granted by passives of lower priority is
    // overwritten by the 0 below instead of being added on top of it.
    priority = 999;
    active_while_dead = true;
}

void NoHealthOnlyShield::ModifyDerivedStats() {
    if (!owner) return;
    owner->shields_keep_alive = true;
    owner->max_health = 0;
    owner->weak_threshold = 0;
    owner->no_health_only_shield = true;
}

void InvertBrainFaction::ModifyDerivedStats() {
    // Inverts whatever faction the owner holds at this moment, so the result depends on what has
    // already run.
    if (owner) owner->faction = battlefield::Faction::Inverted(owner->faction);
}

void JoinSpawnerFaction::join() {
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from) return;
    // All three fields take the spawner's `faction`, the one brain passives rewrite, not its
    // native or base one.
    owner->faction = owner->native_faction = owner->base_faction = from->faction;
}

void ExtraDispersedTurns::ModifyDerivedStats() {
    if (owner) hold_add(owner->extra_dispersed_turns, stacks);
}

void InnateElement::OnInit() {
    // Emptied first, so a second setup does not keep the element of the first.
    innate_elements = ElementList();
    const std::string name = data ? data->get_string_or("") : std::string();
    Element e = Element::none;
    // A name no element has is the data's mistake: said, and the passive carries nothing.
    if (!find_element(name, e)) {
        Logger::warning("InnateElement: no element named \"" + name + "\"; it carries none", "construction");
        return;
    }
    if (e != Element::none) innate_elements.add(e);
}

void InnateElement::on_enable() {
    // Unlike an aura it marks no cells: it belongs to its owner alone.
    if (owner) owner->mark_passives_dirty();
    // `started` is still unset when the passive is enabled for the first time, so the owner is
    // touched just by a later enabling.
    if (started && owner && !innate_elements.empty()) owner->OnElementInfluence(innate_elements);
}

TurnAction Uncontrollable::OnCharacterRequestAction(Character*) { return status_rules::ai_takeover(owner); }

void BackstabWeakness::ModifyDerivedStats() {
    if (owner) owner->backstab_vulnerability += data->get_number_or(0.0);
}

void AddTag::ModifyDerivedStats() {
    if (owner) add_once(owner->tags, data->get_string_or(""));
}

void AddHiddenTag::ModifyDerivedStats() {
    if (!owner) return;
    const std::string tag = data->get_string_or("");
    add_once(owner->tags, tag);
    add_once(owner->hidden_tags, tag);
}

void UnlockOrientation::OnInit() {
    // Done once at setup and not at each recomputation, so a lock placed on the owner afterwards
    // holds.
    if (owner) owner->lock_orientation = {0, 0};
}

// The bound is inclusive: with no "threshold" in the data, 5 health counts and 6 does not. Both
// stat hooks ask again each time, so the bonus comes and goes with the health the owner has at
// that recomputation.
bool StatsAtLowHealth::IsActive() { return owner && owner->health <= data->child("threshold").get_int_or(5); }

void StatsAtLowHealth::ModifyBaseStats() {
    if (!IsActive()) return;
    // `s` indexes both this list and the owner's stats, so the keys must stand in the order of the
    // stat indices, and kStatCount must not exceed their number.
    static const char* const kKeys[] = {"strength", "dexterity", "constitution", "intelligence", "speed", "charisma", "luck"};
    for (int s = 0; s < Character::kStatCount; ++s) hold_add(owner->stats[static_cast<size_t>(s)], data->child(kKeys[s]).get_int_or(0));
}

void StatsAtLowHealth::ModifyDerivedStats() {
    if (IsActive()) owner->movement += data->child("movement").get_int_or(0);
}

void GainManaWhenAnythingDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (owner && dead && dead->kind != CharacterKind::object) owner->GainMana(stacks, true);
}

namespace {
// The entries of a group's data that name passives: "stacks" is the group's own count.
bool names_member(const RukObject& entry) { return entry.name != "stacks"; }
}  // namespace

// The entry's name is the class to attach and the entry itself becomes that passive's data: a
// group holding "stacks" and an "AddTag" entry attaches one passive, AddTag, with its own text.
void PassiveGroup::OnInit() {
    if (!owner || !data->is_container()) return;
    for (const RukObject& entry : data->children)
        if (names_member(entry)) attach_passive_of_class(entry.name, owner, entry, false);
}

void RandomPassivePool::OnInit() {
    if (!owner || !data->is_container()) return;
    std::vector<const RukObject*> members;
    for (const RukObject& entry : data->children)
        if (names_member(entry)) members.push_back(&entry);
    // Filtered before the draw, so "stacks" takes no place in it: three entries, one of them
    // "stacks", leave two to draw from. With no members there is no index to draw.
    if (members.empty()) return;
    const RukObject& entry = *members[static_cast<size_t>(random_index(static_cast<int>(members.size()), thread_random))];
    attach_passive_of_class(entry.name, owner, entry, false);
}

void ReplaceSpawnedObjects::OnPreSpawnCharacter(std::string& character_name) {
    // Anything but a pair is ignored, and a second item without text leaves the name as it was.
    if (data->type != RukObject::Type::Array || data->child_count() != 2) return;
    if (character_name == data->item(0).get_string_or("")) character_name = data->item(1).get_string_or(character_name);
}

void StartOffMap::leave_board() {
    if (!owner || !owner->grid_object) return;
    owner->grid_object->Move(battlefield::kOffMapCell, true, false);
    // At once, so nothing slides the picture from where it stood.
    owner->display_position = owner->cell_display_position(battlefield::kOffMapCell);
}

void StartOffMap::start() {
    Passive::start();
    leave_board();
}

// Repeats what start() did, for an owner that was put on a cell in between.
void StartOffMap::OnPreBattleStart() { leave_board(); }

// Its round ends come while the owner lies dead.
void DelayedAutoRevive::OnInit() { active_while_dead = true; }

// Each death loads the full count again, so what an earlier death left over is forgotten.
void DelayedAutoRevive::OnDeath(Character*, const KillerList*) { rounds_left = data->child("rounds").get_int_or(1); }

void DelayedAutoRevive::OnRoundEnd() {
    // The first copy counts for all of them. If every copy ran the loop, two copies would take two
    // rounds off each count at a single round end.
    if (!owner || !owner->dead || !IsFirstWithStackKey("same_type")) return;
    double health = 0.0;
    for (Passive* p : GetAllWithStackKey("same_type", false)) {
        if (!p->has_type(kTypeId)) continue;
        auto* copy = static_cast<DelayedAutoRevive*>(p);
        copy->rounds_left -= 1;
        if (copy->rounds_left >= 1) continue;
        const RukObject& h = copy->data->child("health");
        // Copies still waiting have been skipped, so the sum holds those whose count has run out.
        // With 30 maximum health, a "50%" copy and a copy of 5 that are both due give 15 + 5 = 20.
        health += h.is_percent() ? h.get_percent_or(0.0) * owner->max_health : h.get_int_or(0);
    }
    if (health <= 0.0) return;
    Character* c = owner;
    c->Revive(0);
    // The sum arrives through this call, as Revive is given 0. The cast drops the fraction, so 7.5
    // heals 7.
    c->GainHealth(static_cast<int>(health), nullptr, false, false, false, false);
}

}  // namespace brennic::passives
