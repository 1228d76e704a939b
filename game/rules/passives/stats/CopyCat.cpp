/*
 * Links one of the owner's spells to the decisions of other cats. As the initializer starts, it
 * attaches a CopyCatPassive and writes into it the name and slot of the spell that granted it.
 * From then on the copier listens to decisions and gives the owner a TransformedAbility status
 * that points that slot at the chosen spell.
 */
#include "game/rules/passives/stats/CopyCat.h"

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/statuses/ApplyStatus.h"

namespace brennic::passives {

void CopyCatPassive_Initializer::start() {
    Passive::start();
    Ability* linked = granting_ability;
    if (removed || !linked || !owner || !entity) return;
    Passive* made = attach_passive_at_level("CopyCatPassive", owner, stacks);
    if (!made || !made->has_type(CopyCatPassive::kTypeId)) return;
    auto* copier = static_cast<CopyCatPassive*>(made);
    const abilities::AbilitySlotInfo info = linked->GetSlotInfo();
    copier->ability_name = info.name;
    copier->slot = info.slot;
    // A negative slot means the granting ability is not one that can be rewritten, so the copier
    // just attached is taken off again.
    if (copier->slot < 0) {
        copier->Remove();
        return;
    }
    // One copier for each copying spell, however often the spell was set up.
    for (Component* c : entity->components) {
        if (!c || c == copier || !c->has_type(CopyCatPassive::kTypeId)) continue;
        auto* other = static_cast<CopyCatPassive*>(c);
        // Name and slot must both match, so copiers of the owner's other copying spells stay. The
        // newest one survives.
        if (other->ability_name == copier->ability_name && other->slot == copier->slot) other->Remove();
    }
    copier->active_while_dead = true;
}

void CopyCatPassive::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (removed || !owner || !decider || decider == owner || !decider->IsPlayerCatWithData()) return;
    if (action.plain.extra || action.kind() != TurnActionKind::UseAbility) return;
    Ability* spell = action.plain.ability;
    if (!spell || !spell->IsInSpellSlot() || spell->HasTag("contextual")) return;
    Status* made = apply_status_as<TransformedAbility>(owner, 1, nullptr, owner, nullptr, false, true);
    if (!made || !made->has_type(TransformedAbility::kTypeId)) return;
    std::string copied = spell->definition_name();
    // The name "None" says that there is no next level, and the spell is then copied as cast.
    if (stacks == 2) {
        const std::string next = cats::cat_content().NextLevelAbilityName(copied);
        if (next != "None") copied = next;
    }
    static_cast<TransformedAbility*>(made)->SetTransformBySlot(ability_name, slot, copied);
}

}  // namespace brennic::passives
