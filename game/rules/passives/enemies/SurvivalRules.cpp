#include "game/rules/passives/enemies/SurvivalRules.h"

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

#include <string>
#include <vector>

namespace brennic::passives {

void SurviveAt1HP::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!speculative) damage.non_lethal = true;
}

void DieWhenSpawnerDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (!owner || owner->dead || !dead || owner->spawner.get() != dead) return;
    // Nobody struck it down: its corpse credits no last attacker.
    owner->last_damage_source = PooledHandle<TacticsObject>();
    owner->Die(false, nullptr, false);
}

// --- Executions, casts and absorption -----------------------------------------------------------

namespace survival_detail {

// A text the data must hold, warned of with the class and the owner when it does not.
std::string survival_text(const Passive& p, const char* key) {
    const RukObject& v = p.data ? p.data->child(key) : RukObject::shared_null;
    if (v.type == RukObject::Type::String && !v.get_string_or("").empty()) return v.get_string_or("");
    Logger::warning(std::string(p.type_name()) + " on " + (p.owner ? p.owner->name : std::string("nobody")) +
                        ": its data has no text under \"" + key + "\"; it does nothing",
                    "data");
    return {};
}

}  // namespace survival_detail

void VorgrimExecute::OnInit() {
    RegisterGlobal();
    survival_detail::survival_text(*this, "tag");
    survival_detail::survival_text(*this, "ability");
}

void VorgrimExecute::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (speculative || removed || !owner || !target || damage.amount <= 0 || !data) return;
    if (owner->grid_object && damage.source == owner->grid_object) return;
    const std::string tag = data->child("tag").get_string_or("");
    if (!tag.empty() && target->has_tag(tag)) struck.emplace_back(target);
}

void VorgrimExecute::OnPreIdleUpkeep() {
    if (removed || !owner || !data) return;
    std::erase_if(struck, [](const PooledHandle<Character>& h) { return !h.get(); });
    const RukObject& limit = data->child("threshold");
    if (limit.type != RukObject::Type::Number) {
        struck.clear();
        return;
    }
    const int32_t threshold = static_cast<int32_t>(limit.int_value);
    while (!struck.empty()) {
        Character* c = struck.front().get();
        struck.erase(struck.begin());
        if (c && c->health <= threshold) {
            QueueCastTargetedAbility(data->child("ability").get_string_or(""), c, false, false);
            return;
        }
    }
}

void UseAbilityWhenOutOfStatus::OnPreIdleUpkeep() {
    if (removed || !owner || !data) return;
    const std::string status = data->child("status").get_string_or("");
    const std::string ability = data->child("ability").get_string_or("");
    if (status.empty() || ability.empty()) return;
    bool holds = false;
    owner->for_each_passive([&](Passive* p) { holds = holds || (p && !p->removed && p->IsA(status)); });
    if (!holds) QueueCastNoTargetAbility(ability, false, false);
}

void AwardCoinsOnDeath::OnDeath(Character* killer, const KillerList* killers) {
    int32_t amount = stacks;
    if (amount == 0 || !owner) return;
    Character* taker = killer && killer->access_to_player_inventory ? killer : nullptr;
    if (!taker && killers)
        for (Character* k : *killers)
            if (k && k->access_to_player_inventory) {
                taker = k;
                break;
            }
    stacks = 0;
    if (taker) {
        taker->GainCoins(amount);
        return;
    }
    // Nobody of the party's side killed it: the coins still reach the party, without a popup.
    if (owner->director) battlefield::battle_services(*owner->director).grant_party_coins(amount);
}

void TormentorHeal::start() {
    Passive::start();
    if (removed) return;
    if (Character* from = owner ? owner->spawner.get() : nullptr) {
        const int32_t amount = from->health;
        owner->base_health += amount;
        owner->max_health += amount;
        owner->GainHealth(amount, nullptr, false, false, false, false);
    }
    Remove();
}

}  // namespace brennic::passives
