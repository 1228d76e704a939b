#include "game/rules/passives/defence/DeathChancePassives.h"

#include <cmath>

#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void AddCorpseHealth::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void AddCorpseHealth::ModifyDerivedStats() {
    if (!removed && owner) owner->corpse_health += stacks;
}

void ChanceToRevive::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void ChanceToRevive::OnRoundEnd() {
    Character* o = owner;
    if (removed || !o) return;
    if (!(stacks * 0.01 > random_luck_roll(-o->luck, thread_random))) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    const RukObject& health = d.child("health");
    int32_t h = health.get_int_or(0);
    if (health.is_percent()) h = static_cast<int32_t>(std::trunc(health.get_percent_or(0.0) * o->max_health));
    o->Revive(h);
    const RukObject& statuses = d.child("statuses");
    if (statuses.exists()) ApplyStatusList(&statuses, o, nullptr, 1, o, 0);
}

}  // namespace brennic::passives
