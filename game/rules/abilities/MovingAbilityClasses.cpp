// The ability classes that move their caster or its victims, made by class name: one table, one
// maker template.
#include <memory>
#include <string_view>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/BoardExitAbilities.h"
#include "game/rules/abilities/CloneAbility.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/EatAbilities.h"
#include "game/rules/abilities/JumpAttackAbility.h"
#include "game/rules/abilities/LaserAbility.h"

namespace brennic {

namespace {

// Each table row takes the address of one instance of this template, so classes of different types
// share one plain function pointer type. T must derive from Ability and take these three
// arguments; the pointer to T becomes a pointer to the base on return.
template <class T> std::unique_ptr<Ability> make_moving_ability(Character* owner, const RukObject& definition, Ability* parent) {
    return std::make_unique<T>(owner, definition, parent);
}

// The name is only a view, which holds because the rows below are built from string literals that
// live as long as the program.
struct MovingAbilityClass {
    std::string_view name;
    std::unique_ptr<Ability> (*make)(Character*, const RukObject&, Ability*);
};

// A class can be made by name here only if it has a row.
constexpr MovingAbilityClass kMovingAbilityClasses[] = {
    {"DashAttackAbility", &make_moving_ability<DashAttackAbility>},
    {"FullyAnimatedDashAttackAbility", &make_moving_ability<FullyAnimatedDashAttackAbility>},
    {"TrampleDashAbility", &make_moving_ability<TrampleDashAbility>},
    {"PierceDashAbility", &make_moving_ability<PierceDashAbility>},
    {"BounceDashAbility", &make_moving_ability<BounceDashAbility>},
    {"JumpAttackAbility", &make_moving_ability<JumpAttackAbility>},
    {"LaserAbility", &make_moving_ability<LaserAbility>},
    {"TeleportEatAbility", &make_moving_ability<TeleportEatAbility>},
    {"MeleeEatAbility", &make_moving_ability<MeleeEatAbility>},
    {"DamageConsumedCharactersAbility", &make_moving_ability<DamageConsumedCharactersAbility>},
    {"CloneAbility", &make_moving_ability<CloneAbility>},
    {"GoOffMapAbility", &make_moving_ability<GoOffMapAbility>},
    {"ReturnToMapAbility", &make_moving_ability<ReturnToMapAbility>},
};

}  // namespace

// The caller owns the result.
std::unique_ptr<Ability> construct_moving_ability(const std::string& class_name, Character* owner, const RukObject& definition,
                                                  Ability* parent) {
    // The match is exact and case-sensitive, and the first matching row wins.
    for (const MovingAbilityClass& k : kMovingAbilityClasses)
        if (k.name == class_name) return k.make(owner, definition, parent);
    // Null tells the caller that the name belongs to no class of this table.
    return nullptr;
}

}  // namespace brennic
