#include "game/rules/passives/forms/SizeStatuses.h"

#include <algorithm>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

template <class Self, int32_t Id, SizeFactorFrom From>
double SizeFactorStatus<Self, Id, From>::factor() const {
    if constexpr (From == SizeFactorFrom::data)
        return this->data ? this->data->get_percent_or(1.0) : 1.0;
    else
        return this->stacks * 0.01;
}

template <class Self, int32_t Id, SizeFactorFrom From>
void SizeFactorStatus<Self, Id, From>::ModifyDerivedStats() {
    Character* o = this->owner;
    if (!o) return;
    const double f = factor();
    o->draw_scale *= f;
    o->shadow_draw_scale *= f;
}

template class SizeFactorStatus<SizeScale, class_id::SizeScale, SizeFactorFrom::data>;
template class SizeFactorStatus<SizeScalePercent, class_id::SizeScalePercent, SizeFactorFrom::stacks_percent>;

void Reduce::OnInit() {
    Status::OnInit();
    size_factor = 0.75;
    show_size();
}

void Reduce::OnRemove() {
    size_factor = 1.0;
    // The character's own size comes back, even over an enlargement: the stat passes after this
    // start from the base fields, and they would draw the giant again.
    if (owner) {
        const RukObject& graphics = owner->definition->child("graphics");
        owner->base_scale = graphics.child("scale").get_number_or(1.0);
        owner->shadow_size = graphics.child("shadow_size").get_number_or(1.0);
    }
    show_size();
}

void Reduce::OnStacksAdded(int) {
    // Not held to any bound: four stacks draw nothing, five a mirrored picture.
    size_factor = 1.0 - 0.25 * stacks;
    show_size();
}

// The owner's own size from its definition, times the factor; a recomputation starts again from
// the champion's or the kitten's size, so the stat pass sets the picture again each time. Not the
// base fields: an enlargement doubles those, and a reduced giant is as small as anyone reduced.
void Reduce::show_size() {
    if (!owner) return;
    const RukObject& graphics = owner->definition->child("graphics");
    owner->draw_scale = size_factor * graphics.child("scale").get_number_or(1.0);
    owner->shadow_draw_scale = size_factor * graphics.child("shadow_size").get_number_or(1.0);
}

void Reduce::ModifyDerivedStats() {
    if (!owner) return;
    owner->bonus_melee_damage -= 2;
    owner->bonus_ranged_damage -= 2;
    hold_add(owner->movement, int64_t{2} * stacks);
    show_size();
}

void Reduce::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    const Character* from = damage.GetSourceCharacter();
    if (speculative && damage.speculative() && !(from && owner && from->IsAlly(owner))) return;
    if (damage.cant_miss || !damage.source || !status_rules::is_avoidable(damage.type)) return;
    const bool ally = from && owner && owner->IsAlly(from);
    if (ally && damage.amount <= 0) return;
    damage.accuracy *= std::clamp(1.0 - (10.0 * stacks + 5.0) / 100.0, 0.0, 1.0);
}

}  // namespace brennic::passives
