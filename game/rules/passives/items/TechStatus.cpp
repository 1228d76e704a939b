#include "game/rules/passives/items/TechStatus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic::passives {

namespace {

// An object or an inanimate thing counts as spawned help only when it is a robot.
bool takes_the_bonus(const Character& c) {
    const bool thing = c.inanimate || c.kind == characters::CharacterKind::object;
    return !thing || std::find(c.tags.begin(), c.tags.end(), "robot") != c.tags.end();
}

}  // namespace

int Tech::level() const { return std::clamp(stacks, 0, kMaxLevel); }

void Tech::Spend(int amount) {
    if (owner) {
        // Every passive still on the owner caps or floors the spend, enabled or not, as when the
        // pool of a craft is chosen.
        const std::vector<Passive*>& list = owner->get_passives();
        ++owner->passive_iteration;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && !list[i]->removed && !list[i]->destroyed) list[i]->OnSpendTech(this, amount);
        --owner->passive_iteration;
    }
    stacks = saturated_stacks(stacks, -static_cast<int64_t>(amount));
    set_source(owner);
    if (amount != 0) OnStacksAdded(-amount);
    if (stacks <= 0) Remove();
}

void Tech::OnSpawnCharacter(Character* spawned, Ability* ability) {
    if (!ability || !spawned || spawned->dead || !takes_the_bonus(*spawned)) return;
    // Held to 0..3: a count below 0 fixes no bonus that would block the later ones.
    if (spawn_bonus == 0) spawn_bonus = level();
    if (spawn_bonus <= 0) return;
    apply_status("AllStatsUp", spawned, spawn_bonus, nullptr, owner, nullptr, false, true);
    apply_status("HealthGain", spawned, 4 * spawn_bonus, nullptr, owner, nullptr, false, true);
}

void Tech::OnAbilityComplete(Ability*, int) {
    if (spawn_bonus <= 0) return;
    const int paid = spawn_bonus;
    spawn_bonus = 0;
    Spend(paid);
}

}  // namespace brennic::passives
