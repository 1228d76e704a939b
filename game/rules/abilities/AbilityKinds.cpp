// One table of class names; a new kind is one line.
#include "game/rules/abilities/AbilityKinds.h"

#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/MoveAbility.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/abilities/TeleportAbility.h"

namespace brennic {

namespace {

template <class Kind>
std::unique_ptr<Ability> make_kind(Character* owner, const RukObject& definition, Ability* parent) {
    return std::make_unique<Kind>(owner, definition, parent);
}

struct AbilityKindEntry {
    std::string_view class_name;
    std::unique_ptr<Ability> (*make)(Character*, const RukObject&, Ability*);
};

constexpr AbilityKindEntry kAbilityKinds[] = {
    {"MoveAbility", &make_kind<MoveAbility>},
    {"MeleeAttackAbility", &make_kind<MeleeAttackAbility>},
    {"MultiHitMeleeAttackAbility", &make_kind<MultiHitMeleeAttackAbility>},
    {"PlaceholderMeleeAttackAbility", &make_kind<PlaceholderMeleeAttackAbility>},
    {"TeleportAbility", &make_kind<TeleportAbility>},
    {"SwapperAbility", &make_kind<SwapperAbility>},
    {"RangedAttackAbility", &make_kind<RangedAttackAbility>},
    {"MultiTargetRangedAttackAbility", &make_kind<MultiTargetRangedAttackAbility>},
};

}  // namespace

std::unique_ptr<Ability> make_ability_kind(std::string_view class_name, Character* owner, const RukObject& definition,
                                           Ability* parent) {
    for (const AbilityKindEntry& k : kAbilityKinds)
        if (k.class_name == class_name) return k.make(owner, definition, parent);
    return nullptr;
}

}  // namespace brennic
