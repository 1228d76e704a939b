/*
 * Lets ability data be read and abilities be built from a cat's stats alone. The stats and the
 * values derived from them are set first, and each later evaluation reads them as they stand at
 * that moment, so a changed cat has to be loaded again. Formulas are compiled, evaluated and freed
 * within a single call, with nothing cached between calls. Abilities are made from a table of
 * definitions and end up either with the caller or in the owner's list, which lasts until it is
 * cleared.
 */
#include "game/rules/characters/VirtualCharacter.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatData.h"
#include "util/text/ExpressionEvaluator.h"
#include "util/text/Strings.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

VirtualCharacter::AbilityMaker VirtualCharacter::ability_maker = &abilities::construct_ability;

// Defined here because the header only forward-declares Ability, and destroying the list of owned
// abilities needs its full type.
VirtualCharacter::VirtualCharacter() = default;
VirtualCharacter::~VirtualCharacter() = default;

// A null cat clears the pointer but leaves the earlier stats in place. Halving truncates towards
// zero: spd 8 gives mov 4 + 1 = 5, spd 4 still gives 4, and spd -3 would give 0, so it is raised
// to 1.
void VirtualCharacter::init(CatData* from) {
    cat = from;
    if (!from) return;
    const CatStats s = from->GetStats();
    str = s.str;
    dex = s.dex;
    con = s.con;
    int_ = s.int_;
    spd = s.spd;
    cha = s.cha;
    lck = s.lck;
    // A mod's stats may stand at the int's ends: the sums are taken in 64 bits and held.
    mov = std::max(1, held(4 + (int64_t{spd} - 5) / 2));
    bonus_melee_damage = held(int64_t{str} - 5);
    bonus_ranged_damage = held((int64_t{dex} - 5) / 2);
    bonus_range = 0;
}

double VirtualCharacter::deval(const RukObject& value, double fallback, int32_t level, int32_t durability,
                               int32_t item_aux, int32_t x, bool quiet) const {
    if (value.type == RukObject::Type::Number) return value.number_value;
    if (value.type != RukObject::Type::String) return fallback;
    // Matched by position with the names below, so an entry added or moved here needs the same
    // change there. Half the melee bonus drops its fraction towards zero: 3 gives 1, -3 gives -1.
    double vars[] = {double(str),
                     double(dex),
                     double(con),
                     double(int_),
                     double(spd),
                     double(cha),
                     double(lck),
                     double(mov),
                     double(bonus_melee_damage),
                     double(static_cast<int32_t>(bonus_melee_damage * 0.5)),
                     double(bonus_ranged_damage),
                     0.0,
                     0.0,
                     double(bonus_range),
                     0.0,
                     0.0,
                     1.0,
                     double(level),
                     0.0,
                     double(x),
                     double(durability),
                     double(item_aux)};
    const char* names[] = {"str", "dex", "con", "int", "spd", "cha", "lck", "mov",
                           "bonus_melee_damage", "bonus_melee_ability_damage", "bonus_ranged_damage",
                           "bonus_spell_damage_display", "bonus_basic_spell_damage", "bonus_range", "bonus_melee_range",
                           "bonus_spell_range", "size", "level", "reach", "X", "durability", "item_aux"};
    constexpr int kVars = sizeof(vars) / sizeof(vars[0]);
    ExpressionBinding bindings[kVars + 3];
    // Variables are bound by address, so the array has to outlive the evaluation.
    for (int i = 0; i < kVars; ++i) bindings[i] = {names[i], &vars[i], EXPR_VARIABLE, nullptr};
    bindings[kVars] = {"max", expression_function_address(&expr_max), EXPR_FUNCTION0 + 2, nullptr};
    bindings[kVars + 1] = {"min", expression_function_address(&expr_min), EXPR_FUNCTION0 + 2, nullptr};
    bindings[kVars + 2] = {"clamp", expression_function_address(&expr_clamp), EXPR_FUNCTION0 + 3, nullptr};
    int error = 0;
    ExpressionNode* node = expression_compile(value.string_value.c_str(), bindings, kVars + 3, &error);
    if (!node) {
        return quiet ? fallback : unreadable_formula(value, fallback, "a cat outside a battle");
    }
    const double result = expression_evaluate(node);
    expression_free(node);
    return result;
}

int32_t VirtualCharacter::deval_int(const RukObject& value, int32_t fallback, int32_t level, int32_t durability,
                                    int32_t item_aux, int32_t x, bool quiet) const {
    const double v = std::floor(deval(value, static_cast<double>(fallback), level, durability, item_aux, x, quiet));
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too;
    // casting such a value to int32 would be undefined.
    if (!(v >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          v <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Pointers handed out earlier through `kept` dangle after this.
void VirtualCharacter::end() { abilities.clear(); }

std::unique_ptr<Ability> CreateVirtualAbility(VirtualCharacter& owner, const RukObject& all_abilities,
                                              const std::string& name, bool keep, Ability** kept) {
    const RukObject& definition = all_abilities.child(name);
    if (!definition.exists() || !VirtualCharacter::ability_maker) return nullptr;
    const RukObject& cls = definition.child("class");
    // A class that is absent or not a plain value falls back to "None".
    const bool named = cls.type == RukObject::Type::String || cls.type == RukObject::Type::Number ||
                       cls.type == RukObject::Type::Bool;
    std::unique_ptr<Ability> made = VirtualCharacter::ability_maker(named ? cls.string_value : "None", &owner, definition);
    if (!made || !keep) return made;
    // Written only on success, and taken before the move empties `made`. With `keep` the return
    // value is null even then, so this pointer alone tells success from failure.
    if (kept) *kept = made.get();
    owner.abilities.push_back(std::move(made));
    return nullptr;
}

double unreadable_formula(const RukObject& value, double default_value, const std::string& reader) {
    std::ostringstream text;
    text << "Error evaluating expression \"" << value.string_value << "\" (key \"" << value.name << "\", read for "
         << reader << "); it counts as " << default_value;
    Logger::warning_once(text.str(), "data");
    return default_value;
}

}  // namespace brennic::characters
