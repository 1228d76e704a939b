// The charges of a spirit bomb: the instant status that adds them to every aura that counts them
// and to the linked ability.
#include "game/rules/passives/bosses/SpiritBombCharges.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace spirit_bomb_rows {

// The charges of every spirit bomb aura of the battle, whoever holds it, and its ability's copy.
void add_spirit_bomb_charges(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    // The scene lookup that follows needs a target standing in a scene; without one the charges
    // are dropped silently.
    if (!target || !target->entity || !target->entity->scene) return;
    // Held for the walk, so an aura made meanwhile leaves this snapshot alone.
    ComponentListRef<ChargeSpiritBombAura> auras = target->GetSceneComponents<ChargeSpiritBombAura>();
    for (uint32_t i = 0; i < auras.size(); ++i) {
        ChargeSpiritBombAura* aura = auras[i];
        // A slot of the list can be null or hold an aura already marked destroyed, and neither may
        // be written to.
        if (!aura || aura->destroyed) continue;
        // The sum is made in 64 bits so that it cannot overflow before the clamp: 2147483647
        // charges plus 1 stays at 2147483647. A negative amount lowers the count, which has no
        // floor at zero.
        const int64_t raised = static_cast<int64_t>(aura->charges) + amount;
        aura->charges = static_cast<int32_t>(std::clamp<int64_t>(raised, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
        // The ability's counter is overwritten with the aura's total, not raised by the amount, so
        // the two agree after each change even if they differed before.
        if (aura->linked_ability) aura->linked_ability->charge_counter = aura->charges;
    }
}

constexpr InstantEffect kSpiritBombEffects[] = {
    {"AddSpiritBombCharges", &add_spirit_bomb_charges},
};

// Runs at compile time. The strict comparison refuses a duplicate name as well as a wrong order,
// so a new row has to go in at its sorted place.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSpiritBombEffects); ++i) {
        if (i > 0 && !(kSpiritBombEffects[i - 1].name < kSpiritBombEffects[i].name)) return false;
        // An index at or past kStatusCount is refused before it is used to read kStatusRows.
        const size_t row = status_index_at_compile_time(kSpiritBombEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace spirit_bomb_rows

void ChargeSpiritBombAura::OnInit() {
    Passive::OnInit();
    refreshes_item_effects = true;
    RegisterGlobal();
}

void ChargeSpiritBombAura::CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) {
    // The present bonus ability is passed as the fallback, so data that holds no string leaves it
    // unchanged.
    if (in_aura && in_aura->mana_matters && data) bonus_ability = data->get_string_or(bonus_ability);
}

void ChargeSpiritBombAura::OnCastAbility(Ability* ability) {
    // Compared by pointer: casting another ability, even one of the same name, does not start a
    // charge.
    if (ability && ability == granting_ability) charging = true;
}

void ChargeSpiritBombAura::OnAbilityComplete(Ability*, int repeat_pending) {
    // Whichever ability completes ends the charge, as long as no repeat is pending; a chained cast
    // keeps it going until its last link.
    if (charging && !repeat_pending) end_charge();
}

void ChargeSpiritBombAura::OnIdleUpkeep() {
    // Catches a charge that no completion has ended by the time the owner is idle.
    if (charging) end_charge();
}

void ChargeSpiritBombAura::on_disable() {
    Passive::on_disable();
    if (charging) end_charge();
}

// The X is cleared on the ability that granted the aura, not on the linked one, and the count in
// charges is kept. Calling it twice does no harm, so its three callers need not agree on who comes
// first.
void ChargeSpiritBombAura::end_charge() {
    charging = false;
    if (granting_ability) granting_ability->x_value = 0;
}

std::span<const InstantEffect> spirit_bomb_effects() { return spirit_bomb_rows::kSpiritBombEffects; }

}  // namespace brennic::passives
