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
// Those that break what a cat wears (WornItemEffects.cpp).
std::span<const InstantEffect> worn_item_effects();
// Those that end a character's life (DeathEffects.cpp).
std::span<const InstantEffect> death_effects();
// Those that cleanse or double a target's statuses (StatusCountEffects.cpp).
std::span<const InstantEffect> status_count_effects();
// The one that makes a heal from an enemy heal nothing (EnemyHealRefusal.cpp).
std::span<const InstantEffect> enemy_heal_refusal_effects();
// The flesh golem's drain of its side's cats (FleshGolemDrain.cpp).
std::span<const InstantEffect> flesh_golem_effects();
// The one that stretches a run-away count (RunAwayDelay.cpp).
std::span<const InstantEffect> run_away_delay_effects();
// Those that work on the statuses, stats, health and items of their target (StatusHandlerEffects.cpp).
std::span<const InstantEffect> status_handler_effects();
// Those that work on items (ItemEffects.cpp).
std::span<const InstantEffect> item_effects();
// The one that deals a hit of its own (DamageEffect.cpp).
std::span<const InstantEffect> damage_effects();
// Those that give health, mana or coins (GainEffects.cpp).
std::span<const InstantEffect> gain_effects();
// Those that bring on weathers and fight-wide modifiers (FieldModifierEffects.cpp).
std::span<const InstantEffect> field_modifier_effects();
// The one that copies spells back to the applier (SpellCopyEffect.cpp).
std::span<const InstantEffect> spell_copy_effects();
// The one that clears the player's queued choice (QueuedInputEffect.cpp).
std::span<const InstantEffect> queued_input_effects();
// Those that take a body away or keep it from turning (BodyRemovalEffects.cpp).
std::span<const InstantEffect> body_removal_effects();
// Those that settle, jump, fling, throw or pull characters across the board (DisplacementEffects.cpp).
std::span<const InstantEffect> displacement_effects();
// The chance of a repeat of the cast that carries it (RepeatCastStatuses.cpp).
std::span<const InstantEffect> repeat_cast_effects();
// Those that walk a character or make it use an ability on the spot (ForcedMoves.cpp).
std::span<const InstantEffect> forced_move_effects();
// Those that change what a cat carries from fight to fight (CatRecordEffects.cpp).
std::span<const InstantEffect> cat_record_effects();
// Those that change a character's own counter and points (CounterEffects.cpp).
std::span<const InstantEffect> counter_effects();
// Those that pick the character's own statuses (OwnStatusEffects.cpp).
std::span<const InstantEffect> own_status_effects();
// Those that change only the battle's picture (BattlePictureEffects.cpp).
std::span<const InstantEffect> battle_picture_effects();
// Those that change the fight's course (FightCourseEffects.cpp).
std::span<const InstantEffect> fight_course_effects();
// Those that move the character (MoveEffects.cpp).
std::span<const InstantEffect> move_effects();
// Those that hand their data's statuses on (HandedOnStatusEffects.cpp).
std::span<const InstantEffect> handed_on_effects();
// Those that work on what a character holds swallowed or throws (SwallowedEffects.cpp).
std::span<const InstantEffect> swallowed_effects();
// Those that take bodies off the board (VaporizeEffects.cpp).
std::span<const InstantEffect> vaporize_effects();
// Those that change a cat's captivity, class and items (CatEffects.cpp).
std::span<const InstantEffect> cat_effects();
// The chaos boss's own (ChaosBossEffects.cpp).
std::span<const InstantEffect> chaos_boss_effects();
// Those that play a character's own animations (AnimationEffects.cpp).
std::span<const InstantEffect> animation_effects();
// The one that grows a character to four cells (EnlargeEffect.cpp).
std::span<const InstantEffect> enlarge_effects();
// Those that make a charmed character strike (CharmedAttackEffects.cpp).
std::span<const InstantEffect> charmed_attack_effects();
// The one that disguises the source as the target's side (FactionDisguiseEffect.cpp).
std::span<const InstantEffect> faction_disguise_effects();
// The one of water drunk (DrinkWaterEffect.cpp).
std::span<const InstantEffect> drink_water_effects();
// The one that changes the tiles under a character (TileChangeEffect.cpp).
std::span<const InstantEffect> tile_change_effects();
// Those that only change what is seen and heard of their target (PresentationEffects.cpp).
std::span<const InstantEffect> presentation_effects();
// Those that turn a spell, an item or the character into another (TransformEffects.cpp).
std::span<const InstantEffect> transform_effects();
// Those that work on what the target wears (GearEffects.cpp).
std::span<const InstantEffect> gear_effects();
// The one that gives a cat a named injury (InjuryEffect.cpp).
std::span<const InstantEffect> injury_effects();
// The one that swallows a small character whole (SwallowWhole.cpp).
std::span<const InstantEffect> swallow_whole_effects();
// The one that sets everyone down anew (BoardScramble.cpp).
std::span<const InstantEffect> board_scramble_effects();
// The one that sets a flag of the campaign's save (SaveFlagEffect.cpp).
std::span<const InstantEffect> save_flag_effects();
// The one that begins or grows a sandstorm (SandstormEffect.cpp).
std::span<const InstantEffect> sandstorm_effects();
// The one that lays creep ahead of the target (CreepEffect.cpp).
std::span<const InstantEffect> creep_effects();
// The one that makes the turns wait (TurnDelayEffect.cpp).
std::span<const InstantEffect> turn_delay_effects();
// The one that makes conditionals ask at once (ConditionRecheckEffect.cpp).
std::span<const InstantEffect> condition_recheck_effects();
// The one that swaps the source back at its turn's end (SwapBackEffect.cpp).
std::span<const InstantEffect> swap_back_effects();
// Those that make the Mangler strike or turn (ManglerMonster.cpp).
std::span<const InstantEffect> mangler_effects();
// The one that tells a wereman's receiver to turn it (WeremanTransformation.cpp).
std::span<const InstantEffect> wereman_effects();
// The one that makes its source a copy of a party cat (CopyCatStatus.cpp).
std::span<const InstantEffect> copy_cat_effects();
// Those that move the campaign's progress on, or hand a bound item to a cat (ProgressionEffects.cpp).
std::span<const InstantEffect> progression_effects();
// The one that puts a cat on a mount (MountEffects.cpp).
std::span<const InstantEffect> mount_effects();
// The one that steals a target's demonic glyphs (DemonicGlyphStealer.cpp).
std::span<const InstantEffect> demonic_glyph_effects();
// The one that adds spirit bomb charges (SpiritBombCharges.cpp).
std::span<const InstantEffect> spirit_bomb_effects();
// The one that changes the parts a cat is drawn with (CatPartsTransform.cpp).
std::span<const InstantEffect> cat_parts_effects();
// The one that ends the run (GameEndingEffect.cpp).
std::span<const InstantEffect> game_ending_effects();
// Every table above: what the registry runs by name, and what is counted as built.
std::vector<InstantEffect> all_instant_effects();

}  // namespace brennic::passives
