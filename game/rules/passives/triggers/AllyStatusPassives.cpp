/*
 * Hands out statuses when turns end, kills are made, coins are gained or creatures die. Most of
 * the passives gather the owner's allies into a list and pass it to hand_out, which applies the
 * data's status list to each with a multiplier. Keys that are settings are named as skipped, so
 * that they are not read as statuses. KillsHeal differs in healing its owner.
 */
#include "game/rules/passives/triggers/AllyStatusPassives.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/triggers/TriggerStatusPassives.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace ally_status {

// Gathers the scene's characters that the owner counts as allies, leaving out destroyed ones. The
// result is a separate list, so statuses applied afterwards don't disturb the walk over the
// scene's own. Without an owner or a scene it is empty.
std::vector<Character*> allies_of(const Passive* p, bool with_owner, bool on_grid_only) {
    std::vector<Character*> out;
    Character* owner = p->owner;
    if (!owner || !owner->entity || !owner->entity->scene) return out;
    ComponentTypeList* list = owner->entity->scene->type_list(Character::kTypeId);
    if (!list) return out;
    ++list->refcount;
    ComponentListRef<Character> characters(list);
    for (uint32_t i = 0; i < characters.size(); ++i) {
        Character* c = characters[i];
        if (c->destroyed || (c == owner && !with_owner) || !owner->IsAlly(c)) continue;
        if (on_grid_only && !(c->grid_object && c->grid_object->is_on_grid())) continue;
        out.push_back(c);
    }
    return out;
}

void hand_out(Passive* p, const std::vector<Character*>& to, int multiplier, const std::vector<std::string>* skipped) {
    for (Character* c : to) trigger_detail::apply_list(p, c, multiplier, 0, skipped);
}

}  // namespace ally_status

namespace {
bool player_cat(const Character* c) { return c && c->kind == CharacterKind::cat && c->has_cat_data; }
}  // namespace

void StatusAlliesEachTurn::OnTurnEndQueued() {
    Passive::OnTurnEndQueued();
    static const std::vector<std::string> skipped = {"exclude_self"};
    // The owner is left out unless the data says otherwise. Allies off the grid get nothing here,
    // unlike in the other passives that use allies_of.
    const bool exclude_self = data->child("exclude_self").get_bool_or(true);
    ally_status::hand_out(this, ally_status::allies_of(this, !exclude_self, true), 1, &skipped);
}

void StatusAlliesOnKill::OnKill(Character*) { ally_status::hand_out(this, ally_status::allies_of(this, false, false), 1, nullptr); }

void StatusAlliesOnGainCoins::OnGainCoins(int amount) {
    static const std::vector<std::string> skipped = {"scaled"};
    // With "scaled" set, a gain of 5 coins multiplies the statuses by 5; otherwise any gain counts
    // once.
    const int multiplier = data->child("scaled").get_bool_or(false) ? amount : 1;
    ally_status::hand_out(this, ally_status::allies_of(this, false, false), multiplier, &skipped);
}

// A result of 0 means no limit, and the callers treat a negative number the same way.
int32_t StatusAlliesOnDeath::limit() const {
    const RukObject& l = data->child("triggers_limit");
    return l.type == RukObject::Type::Number ? l.get_int_or(0) : 0;
}

void StatusAlliesOnDeath::OnDeath(Character*, const KillerList*) {
    if (limit() > 0 && triggers >= limit()) return;
    static const std::vector<std::string> skipped = {"triggers_limit"};
    ally_status::hand_out(this, ally_status::allies_of(this, false, false), 1, &skipped);
    // A trigger is used up even when there was no ally to receive anything. With a limit of 2, the
    // third death is refused above, and IsActive reports false after the second.
    ++triggers;
}

bool StatusAlliesOnDeath::IsActive() { return Passive::IsActive() && !(limit() > 0 && triggers >= limit()); }

void BoostAllyStatsOnDeath::OnDeath(Character*, const KillerList*) {
    for (Character* c : ally_status::allies_of(this, false, false))
        if (c->kind == CharacterKind::cat) apply_status("AllStatsUp", c, stacks, nullptr, owner, nullptr, false, true);
}

void StatusAnyCatAllyWhoKills::OnCharacterDies(Character*, Character* killer, const KillerList* killers) {
    if (!owner) return;
    auto allied_cat = [this](Character* c) { return player_cat(c) && owner->IsAlly(c); };
    // The named killer comes first. The wider list is searched only if that one is not an allied
    // player cat, and its first match alone is rewarded.
    Character* chosen = allied_cat(killer) ? killer : nullptr;
    if (!chosen && killers)
        for (Character* k : *killers)
            if (allied_cat(k)) {
                chosen = k;
                break;
            }
    if (chosen) trigger_detail::apply_list(this, chosen);
}

void KillsHeal::OnKill(Character*) {
    if (!owner) return;
    // A percentage is taken of maximum health, so 10% of 50 heals 5. Any other data heals by the
    // stacks.
    const int amount = data->is_percent() ? static_cast<int>(round_up(data->get_percent_or(0.0) * owner->max_health)) : stacks;
    if (amount == 0) return;
    owner->GainHealth(amount, nullptr, false, false, false, false);
}

void StatusAlliesScaledByCursedOnDeath::OnDeath(Character*, const KillerList*) {
    Scene* in = owning_scene();
    if (!in || in->shutting_down) return;
    const PooledHandle<Passive> held(this);
    // The work is put off through the scheduler, and the passive or its owner may be gone by then.
    // The handle and the tests inside therefore repeat what held at the time of death.
    schedule_callback(in, 0.0, [held] {
        Passive* p = held.get();
        if (!p || p->destroyed || !p->owner || !p->owner->cat || !p->data) return;
        const RukObject& cap = p->data->child("max");
        const int32_t most = cap.type == RukObject::Type::Number ? cap.get_int_or(2147483647) : 2147483647;
        // Four such injuries with a "max" of 3 give a multiplier of 3. A negative "max" is raised
        // to 0 because std::clamp needs its upper bound to be no lower than its lower one.
        const int32_t n = std::clamp(p->owner->cat->GetInjuryCount("lck"), 0, std::max(0, most));
        if (n == 0) return;
        static const std::vector<std::string> skipped = {"max"};
        ally_status::hand_out(p, ally_status::allies_of(p, false, false), n, &skipped);
    });
}

}  // namespace brennic::passives
