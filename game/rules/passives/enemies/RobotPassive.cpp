/*
 * Turns electric hits on a robot into a bonus turn, in two steps. OnReceiveDamage takes the harm
 * out of the hit and remembers who dealt it; OnElementInfluence then energizes the robot and links
 * the remembered zapper to the limiter that the AI's previews read. The turn hooks decide when the
 * energy ends, and late_update keeps the sparks in step with the flag.
 */
#include "game/rules/passives/enemies/RobotPassive.h"

#include <algorithm>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The preview's weight of a grant the zapper already gave this robot this round.
constexpr double kAlreadyEnergized = -999999.0;

}  // namespace

void Robot::OnInit() {
    active_while_dead = true;
    if (!owner || !owner->entity || owner->entity->being_destroyed) return;
    // Spread over the robot's footprint and height, thicker on a bigger one.
    const double across = owner->grid_object ? owner->grid_object->size : 1.0;
    const double up = owner->uifloaters_offset;
    // The clamped value grows with height times width squared: a size of 2 and a height of 1.5
    // give 6, while a size of 3 and a height of 2 give 18, held to 10.
    emitter = status_art_look(owner->director)
                  .add_particles(*owner, "PassiveEnergized", across, up, across, std::clamp(up * across * across, 1.0, 10.0));
    if (Component* e = emitter.get()) e->disable();
}

void Robot::OnRemove() {
    if (Component* e = emitter.get())
        if (e->scene) e->scene->destroy_component(e, true);
    emitter = {};
}

void Robot::late_update() {
    // Forgets the zapper every frame, so a later influence with no hit behind it is not credited
    // to an old attacker.
    last_electric_source = PooledHandle<Character>();
    if (Component* e = emitter.get()) {
        if (energized && !e->enabled) e->enable();
        if (!energized && e->enabled) e->disable();
    }
}

StatusIconInfo Robot::get_icon_info() {
    StatusIconInfo icon;
    icon.number_threshold = 2;
    icon.merge_group = 0;
    if (energized) {
        icon.frame = 102;
        icon.display_order = 7;
        icon.stacks = 1;
    } else {
        icon.display_order = 6;
    }
    return icon;
}

void Robot::OnTurnBegin() { energized_at_turn_start = energized; }

// Energy gained during a turn lasts until the end of the owner's next turn.
void Robot::OnTurnEnd() {
    // Zapped between its turns, the robot begins the next one energized and loses it at that
    // turn's end. Zapped during its own turn, the start flag is still false, so the energy
    // survives this end and goes at the following one.
    if (energized_at_turn_start) energized = false;
}

void Robot::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!damage_detail::ally_check_passes(this, damage, speculative) || !damage.elements.has(Element::electric)) return;
    Character* source = apply_detail::character_of(damage.source);
    last_electric_source = PooledHandle<Character>(source);
    damage.NegateHarmful();
    if (speculative && source) {
        const ExtraTurnAILimiter* limiter = source->entity ? source->entity->GetComponent<ExtraTurnAILimiter>() : nullptr;
        // In previews, a robot in the limiter's first group gets the heavy penalty, one in the
        // second gets neither penalty nor buff, and any other gets the buff once.
        if (limiter && limiter->in_first(owner)) {
            damage.additive_value = kAlreadyEnergized;
        } else if (!(limiter && limiter->in_second(owner)) && !damage.HasEffect("GenericBuff")) {
            damage.AddEffect("GenericBuff", 10, 1.0, false);
        }
    }
    // Its own current does it nothing at all.
    if (source && source == owner) {
        damage.type = damage_type::none;
        damage.amount = 0;
        damage.knockback = 0;
        damage.elements.clear();
        damage.effects.resize(0);
    }
}

void Robot::OnElementInfluence(const ElementList& elements) {
    if (!elements.has(Element::electric) || !owner || owner->dead) return;
    // The alternate effect replaces energizing altogether: its statuses are applied at each
    // electric influence, with no bonus turn and no change to the flag.
    if (const RukObject& alternate = data->child("alternate_energized_effect"); alternate.exists()) {
        ApplyStatusList(&alternate, owner, nullptr, 1, owner, 0);
        ShowTextPopup("COMBAT_POPUP_ENERGIZED");
        return;
    }
    // An already energized robot earns no second bonus turn, and one outside the turn order is
    // never energized.
    if (energized || !owner->turn_order.takes_turns) return;
    energized = true;
    ShowTextPopup("COMBAT_POPUP_ENERGIZED");
    if (TurnControl* control = entity ? entity->FindSceneComponent<TurnControl>() : nullptr) control->AddBonusTurn(owner, false);
    if (Character* zapper = last_electric_source.get()) LinkExtraTurnAILimiters(zapper, owner, true);
}

}  // namespace brennic::passives
