/*
 * Applies data-driven changes to the owner's own state: tags, backstab weakness, orientation lock
 * and low-health bonuses. Stat bonuses go in through ModifyBaseStats, and movement and tags
 * through ModifyDerivedStats.
 */
#include "game/rules/passives/CharacterStatePassives.h"

#include <algorithm>
#include <string>

#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {
void add_once(std::vector<std::string>& list, const std::string& tag) {
    // Empty text is ignored and a tag already listed is not repeated, so running this again leaves
    // the list as it was.
    if (!tag.empty() && std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}
}  // namespace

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
    if (owner) owner->lock_orientation = {0, 0};
}

// The limit is inclusive: with the default, health 5 is active and 6 is not.
bool StatsAtLowHealth::IsActive() { return owner && owner->health <= data->child("threshold").get_int_or(5); }

void StatsAtLowHealth::ModifyBaseStats() {
    if (!IsActive()) return;
    // The order must match the indices of Character::stats, since position s picks both the key
    // and the stat.
    static const char* const kKeys[] = {"strength", "dexterity", "constitution", "intelligence", "speed", "charisma", "luck"};
    for (int s = 0; s < Character::kStatCount; ++s) owner->stats[static_cast<size_t>(s)] += data->child(kKeys[s]).get_int_or(0);
}

void StatsAtLowHealth::ModifyDerivedStats() {
    if (IsActive()) owner->movement += data->child("movement").get_int_or(0);
}

}  // namespace brennic::passives
