// What the passive classes still to come hold of their own when their descriptions give members
// that the member tables (ClassMembers.h) do not list: each member in declared order with its
// starting value, and the same values written out (kDescribedMemberTexts), which ClassMembersTest
// holds the objects made by name to. A class keeps its entry when its behaviour comes and names
// the members then; until that time nothing reads them.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/ClassMembers.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {
// The tuples below hold abilities only through pointers, so a declaration is enough here.
// DamageInstance and CatData are held by value, which is why their full headers are included
// above.
class Ability;
}
namespace brennic::characters {
// Needed for described::Characters, a vector of raw pointers. Destroying such a member frees the
// vector and not the characters in it, so the lists do not own what they point to.
class Character;
}

namespace brennic::passives {

namespace described {
using Characters = std::vector<characters::Character*>;
using Handles = std::vector<ComponentHandle>;
using Cells = std::vector<iVec2D>;
using Names = std::vector<std::string>;
// The battle's count of chosen actions at a reaction, or a turn entry's id: -1 is none yet.
inline constexpr int64_t kNone = -1;
}  // namespace described

// Types comes in its own parentheses because the commas between several types would otherwise
// split it into separate macro arguments. The starting values are variadic for the same reason:
// the preprocessor cuts iVec2D{1, 1} at its comma, and __VA_ARGS__ joins the pieces again. For
// Conductor the result is a specialization of OwnMembers whose own_members is a tuple of one
// int32_t starting at -1. Each class id may be specialized only once, so a class already
// specialized in ClassMembers.h cannot also have a row here, and the specialization must be
// visible before anything instantiates OwnMembers for that id.
#define QUILL_DESCRIBED_MEMBERS(Name, Types, ...) \
    template <> struct OwnMembers<class_id::Name> { std::tuple<QUILL_UNPAREN Types> own_members{__VA_ARGS__}; };
// Placed directly before a parenthesised list, this strips the parentheses: (int64_t, int32_t)
// becomes the two bare template arguments of the tuple. It may be defined after the macro that
// uses it because macros expand where they are used. All three helpers are undefined below the
// table so that their names do not reach the files that include this header.
#define QUILL_UNPAREN(...) __VA_ARGS__

// The count of chosen actions at the last reaction: a class reacts at most once per chosen action.
#define QUILL_ONCE_PER_ACTION(Name) QUILL_DESCRIBED_MEMBERS(Name, (int64_t), described::kNone)

// Rows are in byte order of the class names, where capitals come before small letters, so
// TVBotScreen stands ahead of TerminatorSkin. Tuple members have no names, so position is all that
// tells them apart: in TireBehavior the 10 is element 2, after two int64_t values of -1. Swapping
// two members of the same type still compiles but changes which value a reader gets. A row that is
// added, removed or given other values needs the same change in kDescribedMemberTexts.
QUILL_DESCRIBED_MEMBERS(AbilityDamageMultiplier, (double), 1.0)
QUILL_DESCRIBED_MEMBERS(AbilityInheritsWeaponEffects, (characters::DamageInstance), characters::DamageInstance{})
QUILL_ONCE_PER_ACTION(AbilityReaction)
QUILL_DESCRIBED_MEMBERS(AddPassivesToCharmed, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(AlienBeastEyeStalks, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(AllUnitsExplodeOnDeath, (int64_t, int32_t), described::kNone, 0)
QUILL_DESCRIBED_MEMBERS(AllyDamageReduction, (double), 0.5)
QUILL_DESCRIBED_MEMBERS(AllyDamageResist, (double), 0.5)
QUILL_DESCRIBED_MEMBERS(AlwaysHitDifferentTargets, (described::Characters), described::Characters{})
QUILL_DESCRIBED_MEMBERS(ApplyPassivesToSpawnerWhileAlive, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(BasicAttackMultiplicity, (int32_t, bool), -1, false)
QUILL_DESCRIBED_MEMBERS(BloatEyePassive, (iVec2D, bool), iVec2D{1, 1}, false)
QUILL_ONCE_PER_ACTION(ChanceToBlockAndCounter)
QUILL_DESCRIBED_MEMBERS(ChaosBossPieces, (described::Handles), described::Handles{})
QUILL_ONCE_PER_ACTION(CherubimReaction)
QUILL_DESCRIBED_MEMBERS(CobraReflex, (described::Characters), described::Characters{})
QUILL_DESCRIBED_MEMBERS(Conductor, (int32_t), -1)
QUILL_DESCRIBED_MEMBERS(ConductorManaRegen, (int32_t), -1)
QUILL_DESCRIBED_MEMBERS(CopyCatPassive, (std::string, int32_t), std::string{}, 0)
QUILL_ONCE_PER_ACTION(CounterAttack)
QUILL_DESCRIBED_MEMBERS(DemonicGlyphStealer, (described::Names), described::Names{})
QUILL_DESCRIBED_MEMBERS(ElementalAttunement, (std::vector<int32_t>), std::vector<int32_t>{})
QUILL_DESCRIBED_MEMBERS(ExplodeOverkilledEnemies, (int64_t, int32_t), described::kNone, 0)
QUILL_DESCRIBED_MEMBERS(ExtraBasicAttacks, (int64_t), described::kNone)
QUILL_DESCRIBED_MEMBERS(ExtraMovePoints, (int64_t), described::kNone)
QUILL_DESCRIBED_MEMBERS(ExtraTrinketUses, (int64_t, int64_t, int32_t), described::kNone, int64_t{-1}, 0)
QUILL_DESCRIBED_MEMBERS(ExtraTurnsPerTaggedUnit, (int32_t, int32_t), 0, -100)
QUILL_DESCRIBED_MEMBERS(ExtraWeaponAttacks, (int64_t, int64_t, int32_t), described::kNone, int64_t{-1}, 0)
QUILL_ONCE_PER_ACTION(FatsoBackstabReaction)
QUILL_DESCRIBED_MEMBERS(FinalBossBeamQueue, (described::Cells), described::Cells{})
QUILL_DESCRIBED_MEMBERS(FinalBossShieldHealth, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(HarpoonTrapPassive, (bool, bool, int32_t), false, true, 0)
QUILL_DESCRIBED_MEMBERS(HealthMultiplier, (double), 1.0)
QUILL_DESCRIBED_MEMBERS(JohnnyNeedsWashing, (described::Cells, bool), described::Cells{}, false)
QUILL_DESCRIBED_MEMBERS(LoopingSoundWhileAlive, (bool, int32_t), false, -1)
QUILL_DESCRIBED_MEMBERS(ManaRegenMultiplierIfManaEmpty, (double), 2.0)
QUILL_DESCRIBED_MEMBERS(MimicSpawnerAttacks, (bool, abilities::Ability*), true, nullptr)
QUILL_DESCRIBED_MEMBERS(Mount, (ComponentHandle), ComponentHandle{})
QUILL_ONCE_PER_ACTION(MoveAfterAnyAttemptedAttack)
QUILL_ONCE_PER_ACTION(MoveAwayFromDamageSource)
QUILL_ONCE_PER_ACTION(MoveTowardsDamageSource)
QUILL_ONCE_PER_ACTION(MoveTowardsKillers)
QUILL_ONCE_PER_ACTION(MoveWhenDamaged)
QUILL_DESCRIBED_MEMBERS(MulticatHeads, (int32_t), 0)
QUILL_DESCRIBED_MEMBERS(PackHunting, (ComponentHandle), ComponentHandle{})
QUILL_DESCRIBED_MEMBERS(PassiveWhileCharmed, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(PrioritizeHitDifferentTargets, (described::Characters), described::Characters{})
QUILL_DESCRIBED_MEMBERS(SharkySmellsBlood, (bool, int32_t, int32_t, std::vector<int32_t>), true, 0, -100,
                        std::vector<int32_t>{})
QUILL_DESCRIBED_MEMBERS(ShoulderCheck, (bool, bool, bool), false, true, false)
QUILL_DESCRIBED_MEMBERS(ShovingMatch, (described::Characters), described::Characters{})
QUILL_DESCRIBED_MEMBERS(SkipFirstRounds, (double, double), 1.0, 1.0)
QUILL_DESCRIBED_MEMBERS(SmallRockBehavior, (int32_t, int32_t, bool), 5, 10, false)
QUILL_DESCRIBED_MEMBERS(SpawnerCatDataReference, (cats::CatData, bool), cats::CatData{}, false)
QUILL_DESCRIBED_MEMBERS(SpewerAltGraphics, (described::Handles, Passive*), described::Handles{}, nullptr)
QUILL_DESCRIBED_MEMBERS(SproutsGrantMovement, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(StatDependentPassive, (described::Handles), described::Handles{})
QUILL_DESCRIBED_MEMBERS(StatusOnTurnEndIfCastNSpells, (int32_t, int32_t), 5, 0)
QUILL_DESCRIBED_MEMBERS(Study, (described::Names), described::Names{})
QUILL_DESCRIBED_MEMBERS(T3VorgrimSpawningPhase, (std::vector<std::vector<abilities::Ability*>>),
                        std::vector<std::vector<abilities::Ability*>>{})
QUILL_DESCRIBED_MEMBERS(TVBotScreen, (ComponentHandle, described::Handles), ComponentHandle{}, described::Handles{})
QUILL_DESCRIBED_MEMBERS(TerminatorSkin, (int32_t), std::numeric_limits<int32_t>::max())
QUILL_DESCRIBED_MEMBERS(TireBehavior, (int64_t, int64_t, int32_t), described::kNone, int64_t{-1}, 10)
QUILL_DESCRIBED_MEMBERS(Vengeful, (described::Characters), described::Characters{})
QUILL_DESCRIBED_MEMBERS(VorgrimExecute, (described::Handles), described::Handles{})

#undef QUILL_ONCE_PER_ACTION
#undef QUILL_UNPAREN
#undef QUILL_DESCRIBED_MEMBERS

// A class that its description puts ahead of its base in the phase lists: its update priority.
template <int32_t Id> inline constexpr int32_t kDescribedUpdatePriority = std::numeric_limits<int32_t>::min();
// The lowest int32_t in the general template stands for "no priority described", so that value
// cannot itself be given to a class. Another class gets its priority through a specialization like
// this one, which must come before the first use of the variable for that id.
template <> inline constexpr int32_t kDescribedUpdatePriority<class_id::OrthogonalAIDangerZone> = 1;
// Takes the priority a class would have from its base and replaces it only where a specialization
// exists. OrthogonalAIDangerZone yields 1 whatever the base is, while another id with a base of 5
// yields 5. The choice depends only on the id and the argument, so it can be made at compile time.
template <int32_t Id> constexpr int32_t described_update_priority(int32_t base) {
    return kDescribedUpdatePriority<Id> == std::numeric_limits<int32_t>::min() ? base : kDescribedUpdatePriority<Id>;
}

// Both views point at string literals, which live as long as the program, so entries own nothing
// and copies stay valid. An entry built from a temporary string would be left dangling.
struct DescribedMemberTexts {
    std::string_view name;
    std::string_view values;  // the starting values as the descriptions give them, ' | ' between
};
// One row for each class in the table above, in the same order, with one value per tuple member.
// Whole doubles are written without a fraction, so 1.0 reads "1"; vectors and handles without
// content read "empty", null pointers "null", and a default DamageInstance or CatData "default".
// An empty string is written as a pair of quotes. SharkySmellsBlood shows the mix: true, 0, -100
// and an empty vector give "true | 0 | -100 | empty". The array takes its size from its rows, so a
// forgotten row does not stop the build.
inline constexpr DescribedMemberTexts kDescribedMemberTexts[] = {
    {"AbilityDamageMultiplier", "1"},
    {"AbilityInheritsWeaponEffects", "default"},
    {"AbilityReaction", "-1"},
    {"AddPassivesToCharmed", "empty"},
    {"AlienBeastEyeStalks", "empty"},
    {"AllUnitsExplodeOnDeath", "-1 | 0"},
    {"AllyDamageReduction", "0.5"},
    {"AllyDamageResist", "0.5"},
    {"AlwaysHitDifferentTargets", "empty"},
    {"ApplyPassivesToSpawnerWhileAlive", "empty"},
    {"BasicAttackMultiplicity", "-1 | false"},
    {"BloatEyePassive", "(1, 1) | false"},
    {"ChanceToBlockAndCounter", "-1"},
    {"ChaosBossPieces", "empty"},
    {"CherubimReaction", "-1"},
    {"CobraReflex", "empty"},
    {"Conductor", "-1"},
    {"ConductorManaRegen", "-1"},
    {"CopyCatPassive", "\"\" | 0"},
    {"CounterAttack", "-1"},
    {"DemonicGlyphStealer", "empty"},
    {"ElementalAttunement", "empty"},
    {"ExplodeOverkilledEnemies", "-1 | 0"},
    {"ExtraBasicAttacks", "-1"},
    {"ExtraMovePoints", "-1"},
    {"ExtraTrinketUses", "-1 | -1 | 0"},
    {"ExtraTurnsPerTaggedUnit", "0 | -100"},
    {"ExtraWeaponAttacks", "-1 | -1 | 0"},
    {"FatsoBackstabReaction", "-1"},
    {"FinalBossBeamQueue", "empty"},
    {"FinalBossShieldHealth", "empty"},
    {"HarpoonTrapPassive", "false | true | 0"},
    {"HealthMultiplier", "1"},
    {"JohnnyNeedsWashing", "empty | false"},
    {"LoopingSoundWhileAlive", "false | -1"},
    {"ManaRegenMultiplierIfManaEmpty", "2"},
    {"MimicSpawnerAttacks", "true | null"},
    {"Mount", "empty"},
    {"MoveAfterAnyAttemptedAttack", "-1"},
    {"MoveAwayFromDamageSource", "-1"},
    {"MoveTowardsDamageSource", "-1"},
    {"MoveTowardsKillers", "-1"},
    {"MoveWhenDamaged", "-1"},
    {"MulticatHeads", "0"},
    {"PackHunting", "empty"},
    {"PassiveWhileCharmed", "empty"},
    {"PrioritizeHitDifferentTargets", "empty"},
    {"SharkySmellsBlood", "true | 0 | -100 | empty"},
    {"ShoulderCheck", "false | true | false"},
    {"ShovingMatch", "empty"},
    {"SkipFirstRounds", "1 | 1"},
    {"SmallRockBehavior", "5 | 10 | false"},
    {"SpawnerCatDataReference", "default | false"},
    {"SpewerAltGraphics", "empty | null"},
    {"SproutsGrantMovement", "empty"},
    {"StatDependentPassive", "empty"},
    {"StatusOnTurnEndIfCastNSpells", "5 | 0"},
    {"Study", "empty"},
    {"T3VorgrimSpawningPhase", "empty"},
    {"TVBotScreen", "empty | empty"},
    {"TerminatorSkin", "2147483647"},
    {"TireBehavior", "-1 | -1 | 10"},
    {"Vengeful", "empty"},
    {"VorgrimExecute", "empty"},
};

}  // namespace brennic::passives
