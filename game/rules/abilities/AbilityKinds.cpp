// One table of the ability classes by name; a new kind is one line.
#include "game/rules/abilities/AbilityKinds.h"

#include "game/rules/content/Family.h"

#include "game/rules/abilities/AOESpellAbility.h"
#include "game/rules/abilities/BoardExitAbilities.h"
#include "game/rules/abilities/CloneAbility.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/EatAbilities.h"
#include "game/rules/abilities/JumpAttackAbility.h"
#include "game/rules/abilities/LaserAbility.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/MoveAbility.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/abilities/SpawnAbility.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/abilities/SuplexAbility.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/abilities/ThrowAbility.h"

namespace brennic::abilities {

namespace {

// Turns an ability's class name into an object of the matching C++ class. The names, their
// constructors and the flags a class insists on stand in one compile-time table; make_ability_kind
// looks a name up, constructs the ability and then raises those flags. The name queries read the
// same family, so what they report and what can be built cannot drift apart.
template <class Kind>
std::unique_ptr<Ability> make_kind(Character* owner, const RukObject& definition, Ability* parent) {
    return std::make_unique<Kind>(owner, definition, parent);
}

// The flags a class forces after the definition has been read, so data cannot turn them off.
enum Forced : uint8_t { kNone = 0, kMove = 1, kDash = 2, kLowGravity = 4, kTeleport = 8 };

// The maker is a plain function pointer, which lets the whole table be constexpr. An entry that
// leaves out the third field forces nothing.
struct AbilityKindEntry {
    std::string_view name;
    std::unique_ptr<Ability> (*make)(Character*, const RukObject&, Ability*);
    uint8_t forced = kNone;
};

constexpr AbilityKindEntry kAbilityKinds[] = {
    {"AOESpellAbility", &make_kind<AOESpellAbility>},
    {"MoveAbility", &make_kind<MoveAbility>, kMove},
    {"MeleeAttackAbility", &make_kind<MeleeAttackAbility>},
    {"MultiHitMeleeAttackAbility", &make_kind<MultiHitMeleeAttackAbility>},
    {"PlaceholderMeleeAttackAbility", &make_kind<PlaceholderMeleeAttackAbility>},
    {"TeleportAbility", &make_kind<TeleportAbility>, Forced(kMove | kTeleport)},
    {"SwapperAbility", &make_kind<SwapperAbility>, Forced(kMove | kTeleport)},
    {"RangedAttackAbility", &make_kind<RangedAttackAbility>},
    {"MultiTargetRangedAttackAbility", &make_kind<MultiTargetRangedAttackAbility>, kLowGravity},
    {"ThrowAbility", &make_kind<ThrowAbility>},
    {"KaijuSpinThrowAbility", &make_kind<KaijuSpinThrowAbility>, kLowGravity},
    {"SuplexAbility", &make_kind<SuplexAbility>},
    {"StraightShotRanged", &make_kind<StraightShotRanged>},
    {"DashAttackAbility", &make_kind<DashAttackAbility>, kDash},
    {"FullyAnimatedDashAttackAbility", &make_kind<FullyAnimatedDashAttackAbility>, kDash},
    {"TrampleDashAbility", &make_kind<TrampleDashAbility>, kDash},
    {"PierceDashAbility", &make_kind<PierceDashAbility>, kDash},
    {"BounceDashAbility", &make_kind<BounceDashAbility>, kDash},
    {"JumpAttackAbility", &make_kind<JumpAttackAbility>},
    {"LaserAbility", &make_kind<LaserAbility>},
    {"TeleportEatAbility", &make_kind<TeleportEatAbility>},
    {"MeleeEatAbility", &make_kind<MeleeEatAbility>},
    {"DamageConsumedCharactersAbility", &make_kind<DamageConsumedCharactersAbility>},
    {"CloneAbility", &make_kind<CloneAbility>},
    {"GoOffMapAbility", &make_kind<GoOffMapAbility>},
    {"ReturnToMapAbility", &make_kind<ReturnToMapAbility>},
    {"SpawnAbility", &make_kind<SpawnAbility>},
};

// Lookups and listings go through the family, not the raw table: the table is not written in byte
// order, while the header promises the names in that order.
constexpr auto kAbilityKindFamily = make_family(kAbilityKinds);
// A repeated name would make a lookup ambiguous, so the build stops instead of one class silently
// hiding another.
static_assert(kAbilityKindFamily.well_formed(), "an ability class name is empty or repeated");

}  // namespace

std::unique_ptr<Ability> make_ability_kind(std::string_view class_name, Character* owner, const RukObject& definition,
                                           Ability* parent) {
    const AbilityKindEntry* kind = kAbilityKindFamily.find(class_name);
    // An unknown name is reported by null alone; construct_ability decides whether that means the
    // base class or a warning.
    if (!kind) return nullptr;
    std::unique_ptr<Ability> made = kind->make(owner, definition, parent);
    // The constructor has finished, so these writes win over the data. They only raise flags:
    // TeleportAbility carries 1 | 8 = 9, which sets is_move and is_teleport and leaves is_dash as
    // it was read. Code inside a constructor cannot rely on them yet.
    if (kind->forced & kMove) made->is_move = true;
    if (kind->forced & kDash) made->is_dash = true;
    if (kind->forced & kTeleport) made->is_teleport = true;
    if (kind->forced & kLowGravity) made->low_gravity_boostable = true;
    return made;
}

// True here means make_ability_kind has a constructor for the name; the base ability for classless
// definitions is not counted.
bool is_ability_class(std::string_view class_name) { return kAbilityKindFamily.contains(class_name); }

std::vector<std::string_view> ability_class_names() {
    std::vector<std::string_view> names;
    // The views point at string literals of the table, so they stay valid after the vector is
    // gone.
    for (const AbilityKindEntry& k : kAbilityKindFamily) names.push_back(k.name);
    return names;
}

}  // namespace brennic::abilities
