/*
 * Lands a status on a character by its name, using a fixed table that pairs names with
 * instantiations of apply_status_as. apply_status first offers the call to apply_status_by_name;
 * only while that pointer is null does it search the table and call the matching entry.
 * built_status_names and is_built_status read the same table, so they describe this fallback path
 * alone. A separate helper tells whether a character stands on a glitch tile.
 */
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

// One matching tile among those the character stands on is enough, and a null character stands on
// none.
bool plain_status_detail::stands_on_glitch(const Character* c) {
    if (!c) return false;
    for (TacticsTile* t : c->standing_tiles())
        if (t->is_a(class_id::GlitchTile)) return true;
    return false;
}

namespace {

using ApplyFn = Status* (*)(Character*, int, const RukObject*, Character*, DamageInstance*, bool, bool);

// The name views a string literal, so it stays valid for the whole run and can be handed out
// without a copy.
struct NamedApply {
    std::string_view name;
    ApplyFn apply;
};

// Searched from the top, so the first entry of a name wins. Every entry needs the exact ApplyFn
// signature.
constexpr NamedApply kBuilt[] = {
#define QUILL_PLAIN_STATUS(Name, Id, Rule) {#Name, &apply_status_as<Name>},
#include "game/rules/passives/PlainStatuses.inc"
#undef QUILL_PLAIN_STATUS
    {"Adrenaline", &apply_status_as<Adrenaline>},
    // Each application is a status of its own, scaling by its own data.
    {"CatPartsSizeScaleStatus",
     [](Character* target, int amount, const RukObject* data, Character* source, DamageInstance* damage, bool, bool run_hooks) {
         // The caller's separate flag is dropped and true passed instead, so even a call asking to
         // stack makes a new instance. The lambda must capture nothing, or it could not convert to
         // an ApplyFn.
         return apply_status_as<CatPartsSizeScaleStatus>(target, amount, data, source, damage, true, run_hooks);
     }},
    {"ConjureBonusAbility", &apply_status_as<ConjureBonusAbility>},
    {"ConjureSingleUseBonusAbility", &apply_status_as<ConjureSingleUseBonusAbility>},
    {"CorpseCounter", &apply_status_as<CorpseCounter>},
    {"DemonicGlyph_Bite", &apply_status_as<DemonicGlyph_Bite>},
    {"DemonicGlyph_Bounce", &apply_status_as<DemonicGlyph_Bounce>},
    {"DemonicGlyph_Fire", &apply_status_as<DemonicGlyph_Fire>},
    {"DemonicGlyph_Movement", &apply_status_as<DemonicGlyph_Movement>},
    {"DemonicGlyph_Summon", &apply_status_as<DemonicGlyph_Summon>},
    {"DoubleCastSpell", &apply_status_as<DoubleCastSpell>},
    {"DoubleCastSpellThisTurn", &apply_status_as<DoubleCastSpellThisTurn>},
    {"Exhaustion", &apply_status_as<Exhaustion>},
    {"HideEquipment", &apply_status_as<HideEquipment>},
    {"ImbueAttackPassive", &apply_status_as<ImbueAttackPassive>},
    {"ImbueBleed", &apply_status_as<ImbueBleed>},
    {"ImbueKnockOutCoin", &apply_status_as<ImbueKnockOutCoin>},
    {"ImbueManaLeech", &apply_status_as<ImbueManaLeech>},
    {"ImbuePoison", &apply_status_as<ImbuePoison>},
    {"ImbueRandomStatDown", &apply_status_as<ImbueRandomStatDown>},
    {"ImbueWeakness", &apply_status_as<ImbueWeakness>},
    {"Lifesteal", &apply_status_as<Lifesteal>},
    {"TempTrampleUntilSettled", &apply_status_as<TempTrampleUntilSettled>},
    {"Trample", &apply_status_as<Trample>},
};

}  // namespace

// Names come in table order, as views that outlive the returned vector.
std::vector<std::string_view> built_status_names() {
    std::vector<std::string_view> names;
    for (const NamedApply& n : kBuilt) names.push_back(n.name);
    return names;
}

// False means only that this table lacks the name; apply_status may still land it through
// apply_status_by_name.
bool is_built_status(std::string_view name) {
    for (const NamedApply& n : kBuilt)
        if (n.name == name) return true;
    return false;
}

Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks) {
    // Once installed, the pointer answers for every name: a null result from it is returned as it
    // is, with no second try in the table.
    if (apply_status_by_name) return apply_status_by_name(name, target, amount, data, source, damage, separate, run_hooks);
    for (const NamedApply& n : kBuilt)
        if (n.name == name) return n.apply(target, amount, data, source, damage, separate, run_hooks);
    Logger::warning("NO STATUS NAMED " + name, "construction");
    return nullptr;
}

}  // namespace brennic::passives
