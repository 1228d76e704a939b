// The status lists that passives apply from their data, and the damage they deal their owner.
#include <algorithm>

#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

bool is_excluded(const std::vector<std::string>* excluded, std::string_view name) {
    return excluded && std::find(excluded->begin(), excluded->end(), name) != excluded->end();
}

// Luck enters negated here, the opposite sign to the item-break roll in Passive::ChanceToBreak.
bool lands(const DamageInstance::StatusApplication& e, Character* source, Character* target) {
    const double luck = DamageInstance::StatusApplication::ChanceLuck(e, source, target);
    return random_luck_roll(-luck, thread_random) < e.chance;
}

}  // namespace

// Works in two stages: the list's own entries are rolled and applied one by one, then the effects
// their hooks collected on a scratch hit are processed. A missing target or source falls back to
// the owner, and without a list or a target nothing happens.
void Passive::ApplyStatusList(const RukObject* list, Character* target, const std::vector<std::string>* excluded,
                              int multiplier, Character* source, int context) {
    if (!target) target = owner;
    if (!source) source = owner;
    if (!list || !target) return;
    // Amounts may be expressions over the source's stats and the caller's context value (X).
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    // Without a source both evaluators stay empty, as there are no stats to evaluate against.
    if (source) {
        int_eval = [source, context](const RukObject& v, int d, bool quiet) {
            return source->deval_int(v, static_cast<double>(d), 1, 0, 0, context, quiet);
        };
        double_eval = [source, context](const RukObject& v, double d, bool quiet) {
            return source->deval(v, d, 1, 0, 0, context, quiet);
        };
    }
    DamageInstance scratch;
    scratch.source = owner ? owner->grid_object : nullptr;
    for (const RukObject& entry : *list) {
        if (is_excluded(excluded, entry.name)) continue;
        const DamageInstance::StatusApplication e = DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval);
        if (!lands(e, source, target)) continue;
        // The multiplier scales stacks, not the chance: 2 stacks with a multiplier of 3 land as 6.
        const int32_t amount = held_product(e.stacks, multiplier);
        apply_status(e.name, target, amount, e.data, source, nullptr, false, true);
        // One scratch hit for the whole list, so a conditional's branch still reaches the Else
        // written after it.
        OnStatusAppliedToDamageInstance(e.name, scratch, target, amount, e.data, false);
    }
    // What the statuses' hooks gathered on the scratch hit lands too, after its own roll.
    scratch.defer_effects = true;
    // Walked by index with the size read each time, because a hook may append further effects,
    // which then get their turn too. The entry is copied since such growth can move the vector's
    // storage. The hooks get the unmultiplied stacks here; the multiplier comes in when the effect
    // lands below.
    for (uint32_t i = 0; i < scratch.effects.size(); ++i) {
        const DamageInstance::StatusApplication e = scratch.effects[i];
        if (!e.removed() && !is_excluded(excluded, e.name))
            OnStatusAppliedToDamageInstance(e.name, scratch, target, e.stacks, e.data, false);
    }
    scratch.FlushPendingEffects(target, false);
    for (uint32_t i = 0; i < scratch.effects.size(); ++i) {
        const DamageInstance::StatusApplication e = scratch.effects[i];
        // The roll stands last, so removed or excluded effects draw no random number.
        if (e.removed() || is_excluded(excluded, e.name) || !lands(e, source, target)) continue;
        apply_status(e.name, target, held_product(e.stacks, multiplier), e.data, source, nullptr, false, true);
    }
}

// Uses the list under the key when the data has one, otherwise the whole data object is read as
// the list. The data must not be null here, unlike in LoseDurability.
void Passive::ApplyDataStatuses(Character* target, Character* source, int multiplier, std::string key, int context) {
    const RukObject* list = data->contains(key) ? &data->child(key) : data;
    ApplyStatusList(list, target, nullptr, multiplier, source, context);
}

// Sends the damage through the owner's ReceiveDamage instead of lowering health directly. The flag
// makes the hit a crit, and a null name leaves it without a tag.
void Passive::DamageOwner(int amount, const char* damage_name, bool flag, Character* constructor, bool skip_construct) {
    if (!owner) return;
    DamageInstance hit = MakeDamageInstance(amount, constructor, skip_construct);
    hit.crit = flag;
    hit.hit_tag = damage_name ? intern_status_name(damage_name) : nullptr;
    owner->ReceiveDamage(hit);
}

}  // namespace brennic::passives
