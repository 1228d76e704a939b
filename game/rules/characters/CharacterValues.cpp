// Data values as numbers for a character: plain numbers, percentage texts, and formulas over the
// character's stats, each distinct formula compiled once for the whole run.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "util/core/HeldInt.h"
#include "util/text/ExpressionEvaluator.h"
#include "util/text/Strings.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {
namespace {

// One table for every character: the variables are overwritten before each evaluation.
struct ValueTable {
    enum : int {
        kStr, kDex, kCon, kInt, kSpd, kCha, kLck, kMov, kMelee, kMeleeAbility, kRanged, kSpellDisplay, kBasicSpell,
        kRange, kMeleeRange, kSpellRange, kSize, kLevel, kReach, kChampion, kX, kDurability, kItemAux, kCount
    };
    double v[kCount] = {};
    ExpressionBinding bindings[kCount + 3];

    ValueTable() {
        static constexpr const char* names[kCount] = {
            "str", "dex", "con", "int", "spd", "cha", "lck", "mov", "bonus_melee_damage", "bonus_melee_ability_damage",
            "bonus_ranged_damage", "bonus_spell_damage_display", "bonus_basic_spell_damage", "bonus_range",
            "bonus_melee_range", "bonus_spell_range", "size", "level", "reach", "champion_multiplier", "X", "durability",
            "item_aux"};
        for (int i = 0; i < kCount; ++i) bindings[i] = {names[i], &v[i], EXPR_VARIABLE, nullptr};
        bindings[kCount] = {"max", expression_function_address(&expr_max), EXPR_FUNCTION0 + 2, nullptr};
        bindings[kCount + 1] = {"min", expression_function_address(&expr_min), EXPR_FUNCTION0 + 2, nullptr};
        bindings[kCount + 2] = {"clamp", expression_function_address(&expr_clamp), EXPR_FUNCTION0 + 3, nullptr};
    }
};

struct NodeDeleter {
    void operator()(ExpressionNode* n) const { expression_free(n); }
};

// One per thread, as is the cache below whose formulas are bound to its variables: a formula
// fills the table and then evaluates, so two directors on two threads (or one director's
// parallel work) sharing one table would read each other's numbers.
ValueTable& value_table() {
    thread_local ValueTable table;
    return table;
}

// Compiled formulas by text. A text that did not compile keeps no entry and is tried again.
std::unordered_map<std::string, std::unique_ptr<ExpressionNode, NodeDeleter>>& formula_cache() {
    thread_local std::unordered_map<std::string, std::unique_ptr<ExpressionNode, NodeDeleter>> cache;
    return cache;
}

// The compiled tree of a formula text, null when it does not compile.
ExpressionNode* compiled(const std::string& text) {
    auto& cache = formula_cache();
    auto it = cache.find(text);
    if (it == cache.end()) {
        ExpressionNode* node = expression_compile(text.c_str(), value_table().bindings, ValueTable::kCount + 3, nullptr);
        if (!node) return nullptr;
        it = cache.emplace(text, std::unique_ptr<ExpressionNode, NodeDeleter>(node)).first;
    }
    return it->second.get();
}

}  // namespace

bool Character::evaluates(const RukObject& value) {
    if (value.type != RukObject::Type::String || value.is_percent()) return true;
    return compiled(value.string_value) != nullptr;
}

double Character::deval(const RukObject& value, double default_value, int level, int durability, int item_aux, int x,
                        bool quiet) {
    switch (value.type) {
        case RukObject::Type::Null: return default_value;
        case RukObject::Type::Number: return value.number_value;
        case RukObject::Type::String: break;
        default: return default_value;
    }
    if (value.is_percent()) return value.get_percent_or(default_value);
    ValueTable& t = value_table();
    double* v = t.v;
    for (int i = 0; i < kStatCount; ++i) v[i] = stats[static_cast<size_t>(i)];
    v[ValueTable::kMov] = movement;
    v[ValueTable::kMelee] = bonus_melee_damage;
    v[ValueTable::kMeleeAbility] = static_cast<int32_t>(bonus_melee_damage * 0.5);
    v[ValueTable::kRanged] = bonus_ranged_damage;
    v[ValueTable::kSpellDisplay] = bonus_spell_damage_display;
    v[ValueTable::kBasicSpell] = bonus_basic_spell_damage;
    v[ValueTable::kRange] = bonus_range;
    v[ValueTable::kMeleeRange] = bonus_melee_range;
    v[ValueTable::kSpellRange] = bonus_spell_range;
    v[ValueTable::kSize] = grid_object ? grid_object->size : 1.0;
    v[ValueTable::kLevel] = level;
    v[ValueTable::kReach] =
        basic_attack ? held(int64_t{basic_attack->target_info.max_range} + basic_attack->target_info.max_aoe) : 0;
    v[ValueTable::kChampion] = is_champion ? 2 : 1;
    v[ValueTable::kX] = x;
    v[ValueTable::kDurability] = durability;
    v[ValueTable::kItemAux] = item_aux;

    if (ExpressionNode* node = compiled(value.string_value)) return expression_evaluate(node);
    return quiet ? default_value : unreadable_formula(value, default_value, name);
}

int Character::deval_int(const RukObject& value, double default_value, int level, int durability, int item_aux, int x,
                         bool quiet) {
    const double d = std::floor(deval(value, default_value, level, durability, item_aux, x, quiet));
    // Saturate: a value past either end of the range must not wrap to the other sign. Not a
    // number keeps the old answer, the smallest int.
    if (std::isnan(d)) return std::numeric_limits<int>::min();
    if (d >= 2147483647.0) return std::numeric_limits<int>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

}  // namespace brennic::characters
