/*
 * Grants the passives and statuses named in the data, then keeps their stack counts in step with
 * the owner's stats. OnInit creates them and stores handles in the granted list, which the other
 * two methods walk: ModifyDerivedStats evaluates each amount again, and OnRemove takes away what
 * is left.
 */
#include "game/rules/passives/stats/StatDependentPassive.h"

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void StatDependentPassive::OnInit() {
    if (!owner || !data) return;
    Character* c = owner;
    const DamageInstance::IntEval int_eval = [c](const RukObject& v, int d, bool quiet) {
        return c->deval_int(v, static_cast<double>(d), 0, 0, 0, 0, quiet);
    };
    const DamageInstance::DoubleEval double_eval = [c](const RukObject& v, double d, bool quiet) {
        return c->deval(v, d, 0, 0, 0, 0, quiet);
    };
    // Status names go through the application rules with a decoded stack count; other names are
    // attached as plain passives. A grant that yields nothing is not recorded.
    for (const RukObject& entry : data->child("passives")) {
        Passive* made = nullptr;
        if (is_status(entry.name)) {
            const DamageInstance::StatusApplication e = DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval);
            made = apply_status(entry.name, owner, e.stacks, &entry, owner, nullptr, true, true);
        } else {
            made = characters::attach_passive(entry.name, owner, entry, false);
        }
        if (made) granted.emplace_back(made);
    }
    // Sets the amounts now instead of leaving the grants at their initial stacks until the next
    // recomputation.
    ModifyDerivedStats();
}

void StatDependentPassive::ModifyDerivedStats() {
    if (!owner) return;
    for (const PooledHandle<Passive>& h : granted) {
        // A grant can end before this passive does, so its handle may give null and is then passed
        // over.
        Passive* p = h.get();
        if (!p || !p->data) continue;
        // An application written as an object gives its amount under "stacks"; one without
        // keeps the stacks it has rather than falling to 1.
        const RukObject& value = p->data->type == RukObject::Type::Object ? p->data->child("stacks") : *p->data;
        if (p->data->type == RukObject::Type::Object && value.type == RukObject::Type::Null) continue;
        // Set as it is, without the stack hooks: the amount is what the stats make it now.
        const int amount = owner->deval_int(value, 1.0, 0, 0, 0, 0, true);
        if (amount != p->stacks) p->stacks = amount;
    }
}

// Grants already marked removed are skipped, so Remove is not called on them a second time.
void StatDependentPassive::OnRemove() {
    for (const PooledHandle<Passive>& h : granted)
        if (Passive* p = h.get(); p && !p->removed) p->Remove();
}

}  // namespace brennic::passives
