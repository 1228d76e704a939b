#include "game/rules/passives/PlainStatuses.h"

#include <string_view>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/passives/ApplyStatus.h"
#include "game/rules/passives/CatLookStatuses.h"
#include "game/rules/passives/CorpseCounter.h"
#include "game/rules/passives/ExhaustionStatuses.h"
#include "game/rules/passives/SharedStatusClasses.h"

namespace brennic::passives {

bool plain_status_detail::stands_on_glitch(const Character* c) {
    if (!c) return false;
    for (TacticsTile* t : c->standing_tiles())
        if (t->is_a(class_id::GlitchTile)) return true;
    return false;
}

namespace {

using ApplyFn = Status* (*)(Character*, int, const RukObject*, Character*, DamageInstance*, bool, bool);

struct NamedApply {
    std::string_view name;
    ApplyFn apply;
};

constexpr NamedApply kBuilt[] = {
#define QUILL_PLAIN_STATUS(Name, Id, Rule) {#Name, &apply_status_as<Name>},
#include "game/rules/passives/PlainStatuses.inc"
#undef QUILL_PLAIN_STATUS
    {"Adrenaline", &apply_status_as<Adrenaline>},
    // Each application is a status of its own, scaling by its own data.
    {"CatPartsSizeScaleStatus",
     [](Character* target, int amount, const RukObject* data, Character* source, DamageInstance* damage, bool, bool run_hooks) {
         return apply_status_as<CatPartsSizeScaleStatus>(target, amount, data, source, damage, true, run_hooks);
     }},
    {"CorpseCounter", &apply_status_as<CorpseCounter>},
    {"Exhaustion", &apply_status_as<Exhaustion>},
    {"HideEquipment", &apply_status_as<HideEquipment>},
    {"Trample", &apply_status_as<Trample>},
};

}  // namespace

Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks) {
    if (apply_status_by_name) return apply_status_by_name(name, target, amount, data, source, damage, separate, run_hooks);
    for (const NamedApply& n : kBuilt)
        if (n.name == name) return n.apply(target, amount, data, source, damage, separate, run_hooks);
    Logger::warning("NO STATUS NAMED " + name, "construction");
    return nullptr;
}

}  // namespace brennic::passives
