// Applying a status by its name, and the instant effects of the names without a status class.
#pragma once

#include <cstdint>
#include <span>
#include <vector>
#include <string>
#include <string_view>

#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Lands `amount` stacks of the status called `name` on the target through that name's own apply
// function (apply_status_as<ItsClass>, or the redirect step and instant effect of a name without a
// class). A null data pointer stands for the shared null object. A name the registry does not know
// is reported ("NO STATUS NAMED ") and lands nothing.
Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks);

// What applying a name without a status class does once the redirect step leaves it its own name:
// HookOnly names work through their registry hooks (or through code that looks for them among a
// hit's effects) and do nothing more; Instant names run an effect on the spot. Per row of the
// registry, from ClasslessStatuses.inc; ClassHeld for a name with a class.
enum class ClasslessKind : uint8_t { ClassHeld, HookOnly, Instant };
ClasslessKind classless_kind_of(std::string_view name);

// The instant effects built so far, by name; every other name without a status class only runs the
// redirect step (StatusRegistryTest lists which are still to come).
struct InstantEffect {
    std::string_view name;
    void (*run)(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
};
std::span<const InstantEffect> instant_effects();
// Those that set one part of the character they land on (CharacterStateEffects.cpp).
std::span<const InstantEffect> character_state_effects();
// Those that hand the statuses of their data on to others (ApplyToOthers.cpp).
std::span<const InstantEffect> apply_to_others_effects();
// Those that break worn items, end lives, change the hit that carries them, double or cleanse
// statuses (WornItemAndDeathEffects.cpp).
std::span<const InstantEffect> worn_item_and_death_effects();
// Those that work on the statuses, stats, health and items of their target (StatusHandlerEffects.cpp).
std::span<const InstantEffect> status_handler_effects();
// Those that deal a hit of their own, give mana, bring a weather, wear down or hand out items
// (DamageAndItemEffects.cpp).
std::span<const InstantEffect> damage_and_item_effects();
// Those that settle, jump, fling, throw or pull characters across the board (DisplacementEffects.cpp).
std::span<const InstantEffect> displacement_effects();
// The chance of a repeat of the cast that carries it (RepeatCastStatuses.cpp).
std::span<const InstantEffect> repeat_cast_effects();
// Those that walk a character or make it use an ability on the spot (ForcedMoves.cpp).
std::span<const InstantEffect> forced_move_effects();
// Those that change a cat's record, a counter, the statuses, the turns or the field (CatRecordAndFieldEffects.cpp).
std::span<const InstantEffect> cat_record_and_field_effects();
// Those that work on what a character swallowed or throws, take bodies away, change a cat's class
// and items, grow a character, charm it into striking, and play the boss fights' steps
// (BodyCatAndBossEffects.cpp).
std::span<const InstantEffect> body_cat_and_boss_effects();
// Those that only change what is seen and heard of their target (ShownAndHeardEffects.cpp).
std::span<const InstantEffect> shown_and_heard_effects();
// Those that transform a spell, an item or the character, or work on what it wears
// (TransformAndGearEffects.cpp).
std::span<const InstantEffect> transform_and_gear_effects();
// Those that work on the field and the flow of the battle around their target (FieldAndTurnEffects.cpp).
std::span<const InstantEffect> field_and_turn_effects();
// Those that command a boss's own passive (BossAndDifficultyPassives.cpp).
std::span<const InstantEffect> boss_and_difficulty_effects();
// The one that makes its source a copy of a party cat (CopyCatStatus.cpp).
std::span<const InstantEffect> copy_cat_effects();
// Those that move the campaign's progress on, or hand a bound item to a cat (ProgressionEffects.cpp).
std::span<const InstantEffect> progression_effects();
// A cat climbing onto a mount, and the run's end (MountAndEndingEffects.cpp).
std::span<const InstantEffect> mount_and_ending_effects();
// Every table above: what the registry runs by name, and what is counted as built.
std::vector<InstantEffect> all_instant_effects();

}  // namespace brennic::passives
