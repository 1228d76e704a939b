// The enumerations and flag sets of an ability definition, with the data words that name them,
// and the two blocks (CostInfo, TargetInfo) that every refresh re-reads. The word tables are in
// value (or bit) order: a word's position is its stored value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/abilities/Uses.h"
#include "game/rules/battlefield/Elements.h"
#include "util/geometry/Vec.h"
#include "util/ruk/RukObject.h"

namespace brennic::abilities {

// Gives ability data its vocabulary: enumerations for modes with a single choice, bit sets for
// rules that combine, and the cost and target blocks that hold the results. A mode word becomes a
// number through word_value and its table. A flag word becomes a bit through its place in a list,
// and the masks in tr, ar and rb name those same bits for the code that tests them. Nothing here
// checks that enumerators, tables and masks agree, so a new entry must be made in each of them
// together.
enum class TargetMode : int32_t {
    tile = 0, direction = 1, direction8 = 2, random_tile = 3, random_closest_tile = 4,
    random_farthest_tile = 5, random_direction = 6, none = 7,
};
// Here, as in TargetMode and AOEMode, 0 is a working mode and none is the last value. Zeroed
// storage therefore means standard, not "no range".
enum class RangeMode : int32_t {
    standard = 0, ground_move = 1, water_move = 2, cross = 3, diagcross = 4, cross8 = 5, square = 6,
    custom = 7, last_targeted_tile = 8, map_edges = 9, special_tagged_tiles = 10, none = 11,
};
// A new mode needs a fresh number and a row in kAOEModeWords. Renumbering the existing ones would
// make the table's plain integers point at other modes without a compile error.
enum class AOEMode : int32_t {
    standard = 0, square = 1, line = 2, perpline = 3, cross = 4, pierce_cross = 5, diagcross = 6,
    cross8 = 7, occupied_tiles = 8, corner_square = 9, cone = 10, narrow_cone = 11, narrowest_cone = 12,
    cone8 = 13, circle = 14, custom = 15, all = 16, all_except_custom = 17, all_except_random = 18,
    all_except_random_empty = 19, all_except_edges = 20, map_edges = 21, hit_consumer = 22,
    area_around_all_player_cats = 23, none = 24,
};
// Shared by the range and the area in TargetInfo, which start from different defaults. Here 0 does
// mean none.
enum class SymmetryMode : int32_t { none = 0, four_way = 1, eight_way = 2, front_back = 3, left_right = 4 };
// The off value is called zero, and the data may write it as "zero" or "none". It is not what
// TargetInfo starts with, so leaving the mode out differs from writing "none".
enum class KnockbackMode : int32_t {
    zero = 0, orientation = 1, back_orientation = 2, left_orientation = 3, right_orientation = 4,
    character_to_target = 5, target_to_character = 6, character_to_tile = 7, tile_to_character = 8,
    target_to_tile = 9, tile_to_target = 10, to_map_center = 11, pull_to_character = 12,
    pull_to_character_plus1 = 13, perp_towards_facing = 14, perp_towards_facing_middle_pull = 15,
    tile_to_character_4snap = 16, character_to_tile_4snap = 17, pull_to_target = 18, random = 19, custom = 20,
};
// Kept apart from KnockbackMode so that a turn or flip can be combined with each of the
// directions, rather than needing an enumerator for every pair.
enum class KnockbackModifier : int32_t { none = 0, rotate_ccw = 1, rotate_cw = 2, flip = 3 };
// Names where an ability's X comes from. Some sources are counts or amounts and others, such as
// is_dead or alpha_exists, are yes-or-no states, yet they share one list because an ability holds
// a single source.
enum class XSource : int32_t {
    none = 0, current_mana = 1, current_health = 2, max_health = 3, current_shield = 4, storm_count = 5,
    set_by_passive = 6, enable_if_has_ammo = 7, this_ability_storm_count = 8, alpha_exists = 9,
    cast_count = 10, is_dead = 11, turn_count = 12, you_are_the_alpha = 13, is_at_max_mana = 14,
    basic_attack_damage = 15, random_0_to_N = 16,
};

// A data word and the value it stands for; several words may name one value.
struct EnumWord {
    // A view, not a copy: the tables below point it at string literals, which live as long as the
    // program. A row built from a temporary string would dangle.
    std::string_view word;
    int32_t value;
};

// The value is a bare int32_t so that one row type and one lookup serve all the enums; the caller
// casts the result back to the enum it belongs to.
inline constexpr EnumWord kTargetModeWords[] = {
    {"tile", 0}, {"direction", 1}, {"direction8", 2}, {"random_tile", 3}, {"random_closest_tile", 4},
    {"random_farthest_tile", 5}, {"random_direction", 6}, {"none", 7}};
// The data spells "8cross" where the enumerator is cross8, since a C++ name cannot begin with a
// digit. The same holds in the area table.
inline constexpr EnumWord kRangeModeWords[] = {
    {"standard", 0}, {"ground_move", 1}, {"water_move", 2}, {"cross", 3}, {"diagcross", 4}, {"8cross", 5},
    {"square", 6}, {"custom", 7}, {"last_targeted_tile", 8}, {"map_edges", 9}, {"special_tagged_tiles", 10},
    {"none", 11}};
// Some words also occur in the range table with other values: "cross" is 4 here and 3 there,
// "custom" is 15 here and 7 there. Looking a word up in the wrong table gives a valid but
// different mode.
inline constexpr EnumWord kAOEModeWords[] = {
    {"standard", 0}, {"square", 1}, {"line", 2}, {"perpline", 3}, {"cross", 4}, {"pierce_cross", 5},
    {"diagcross", 6}, {"8cross", 7}, {"occupied_tiles", 8}, {"corner_square", 9}, {"cone", 10},
    {"narrow_cone", 11}, {"narrowest_cone", 12}, {"cone8", 13}, {"circle", 14}, {"custom", 15}, {"all", 16},
    {"all_except_custom", 17}, {"all_except_random", 18}, {"all_except_random_empty", 19},
    {"all_except_edges", 20}, {"map_edges", 21}, {"hit_consumer", 22}, {"area_around_all_player_cats", 23},
    {"none", 24}};
inline constexpr EnumWord kSymmetryWords[] = {
    {"none", 0}, {"four_way", 1}, {"eight_way", 2}, {"front_back", 3}, {"left_right", 4}};
// The extra "none" row means that a row's index is not its value from there on: "orientation" is
// at index 2 but stands for 1. Read the value column and never the position.
inline constexpr EnumWord kKnockbackModeWords[] = {
    {"zero", 0}, {"none", 0}, {"orientation", 1}, {"back_orientation", 2}, {"left_orientation", 3},
    {"right_orientation", 4}, {"character_to_target", 5}, {"target_to_character", 6}, {"character_to_tile", 7},
    {"tile_to_character", 8}, {"target_to_tile", 9}, {"tile_to_target", 10}, {"to_map_center", 11},
    {"pull_to_character", 12}, {"pull_to_character_plus1", 13}, {"perp_towards_facing", 14},
    {"perp_towards_facing_middle_pull", 15}, {"tile_to_character_4snap", 16}, {"character_to_tile_4snap", 17},
    {"pull_to_target", 18}, {"random", 19}, {"custom", 20}};
// Left and right are second names for the two rotations: "rotate_left" and "rotate_ccw" both give
// 1, "rotate_right" and "rotate_cw" both give 2.
inline constexpr EnumWord kKnockbackModifierWords[] = {
    {"none", 0}, {"rotate_ccw", 1}, {"rotate_left", 1}, {"rotate_cw", 2}, {"rotate_right", 2}, {"flip", 3}};
// "custom" is a second word for set_by_passive, so both give 6, and code that sees the stored
// value cannot tell which one the data used.
inline constexpr EnumWord kXSourceWords[] = {
    {"none", 0}, {"current_mana", 1}, {"current_health", 2}, {"max_health", 3}, {"current_shield", 4},
    {"storm_count", 5}, {"set_by_passive", 6}, {"custom", 6}, {"enable_if_has_ammo", 7},
    {"this_ability_storm_count", 8}, {"alpha_exists", 9}, {"cast_count", 10}, {"is_dead", 11},
    {"turn_count", 12}, {"you_are_the_alpha", 13}, {"is_at_max_mana", 14}, {"basic_attack_damage", 15},
    {"random_0_to_N", 16}};

// A string, number or bool: a value with a text form.
inline bool is_text(const RukObject& o) {
    // Lists and other compound values fail, as does a missing entry that is none of these types.
    // meta_text and GetIconName read string_value once this passes, so they rely on it being
    // filled for numbers and bools too.
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

// The value of `word` in `words`, or `fallback` for a word the table does not hold.
template <size_t N> int32_t word_value(const EnumWord (&words)[N], std::string_view word, int32_t fallback) {
    // The first exact match wins, with case counting. In kTargetModeWords "direction8" gives 2,
    // while "Direction8" gives the fallback, so a misspelt word raises no error here and the
    // caller's fallback decides what it means.
    for (const EnumWord& w : words)
        if (w.word == word) return w.value;
    return fallback;
}

// The flag sets: position in the table is the bit.
inline constexpr std::string_view kTargetRestrictionWords[] = {
    "must_be_empty", "must_be_moveable", "must_be_swappable", "must_have_character", "must_have_corpse",
    "must_have_element", "aoe_must_be_displaceable", "must_have_line_of_sight", "must_have_liquid",
    "must_be_moveable_ignore_wall", "aoe_must_exist", "must_be_directly_behind_character",
    "must_be_adjacent_to_ally", "must_have_tag", "must_have_animate_character", "must_have_ally",
    "must_have_enemy", "must_be_directly_in_front_of_enemy", "aoe_must_be_force_displaceable",
    "must_have_familiar", "must_move", "must_have_living_character", "must_not_have_boss",
    "require_empty_tile_in_front", "must_be_movable_ignore_trample", "must_have_destructible_corpse",
    "must_have_buddy", "dash_must_move", "must_have_cat", "must_not_have_tag", "must_be_directly_behind_enemy",
    "must_target_alpha_if_exists", "must_have_player_cat", "must_be_adjacent_to_most_hurt_ally",
    "must_be_conductive", "must_fit_2x2", "diagonal_only", "must_match_locked_orientation",
    "must_be_adjacent_to_enemy", "must_have_aggro_target", "must_match_current_orientation",
    "must_target_cat_with_empty_or_destructible_weapon_slot", "must_fit_2x2_character",
    "must_not_be_knockback_immune_animate_character", "must_not_have_large_character", "cant_target_behind"};
// The list has 38 words, which is why the set needs a 64-bit field. Append new words at the end:
// one put in the middle moves each later word to another bit while the masks in ar stay where they
// are.
inline constexpr std::string_view kAOERestrictionWords[] = {
    "must_be_empty", "must_have_character", "allies_only", "enemies_only", "exclude_allies", "exclude_enemies",
    "exclude_blocking", "must_backstab", "exclude_redundant_tilechanges", "must_have_corpse",
    "must_have_animate_character", "must_have_line_of_sight", "must_have_piercing_line_of_sight",
    "familiars_only", "must_have_player_cat", "must_have_cat_with_empty_weapon_slot", "must_be_partially_empty",
    "must_not_have_known_trap", "must_not_have_corpse", "must_have_destructible_corpse",
    "must_have_line_of_sight_unpurgable", "character_has_turns_left", "must_have_low_health_character",
    "tile_must_have_element", "character_must_be_affected_by_tile_with_element", "must_have_cat",
    "must_have_corpse_or_sleeping", "exclude_direct_target", "must_have_tag", "checker_parity_even",
    "checker_parity_odd", "must_have_living_character", "must_have_enemy_or_robot",
    "must_have_target_line_of_sight", "must_have_aggro_target", "must_have_special_tag", "must_be_displaceable",
    "must_be_force_displaceable"};
inline constexpr std::string_view kRangeBonusWords[] = {"include_all_orthogonal", "include_adjacent_to_allies",
                                                        "include_alpha"};

// Bit numbers by name, so the checks read as the data does.
namespace tr {
// The shifted one is 64 bits wide because the bit numbers go up to 45; shifting a 32-bit int by 32
// or more is undefined. The macro is undefined again after rb so that it does not leak into files
// that include this header.
#define QUILL_BIT(name, n) inline constexpr uint64_t name = uint64_t{1} << n;
// Bit 5 belongs to the word must_have_element and has no mask here, so the numbers jump from 4 to
// 6. Keep the gap: closing it would put every later mask one bit away from its word. As an
// example, must_move is bit 20, or 1048576.
QUILL_BIT(must_be_empty, 0) QUILL_BIT(must_be_moveable, 1) QUILL_BIT(must_be_swappable, 2)
QUILL_BIT(must_have_character, 3) QUILL_BIT(must_have_corpse, 4) QUILL_BIT(aoe_must_be_displaceable, 6)
QUILL_BIT(must_have_line_of_sight, 7) QUILL_BIT(must_have_liquid, 8) QUILL_BIT(must_be_moveable_ignore_wall, 9)
QUILL_BIT(aoe_must_exist, 10) QUILL_BIT(must_be_directly_behind_character, 11)
QUILL_BIT(must_be_adjacent_to_ally, 12) QUILL_BIT(must_have_tag, 13) QUILL_BIT(must_have_animate_character, 14)
QUILL_BIT(must_have_ally, 15) QUILL_BIT(must_have_enemy, 16) QUILL_BIT(must_be_directly_in_front_of_enemy, 17)
QUILL_BIT(aoe_must_be_force_displaceable, 18) QUILL_BIT(must_have_familiar, 19) QUILL_BIT(must_move, 20)
QUILL_BIT(must_have_living_character, 21) QUILL_BIT(must_not_have_boss, 22)
QUILL_BIT(require_empty_tile_in_front, 23) QUILL_BIT(must_be_movable_ignore_trample, 24)
QUILL_BIT(must_have_destructible_corpse, 25) QUILL_BIT(must_have_buddy, 26) QUILL_BIT(dash_must_move, 27)
QUILL_BIT(must_have_cat, 28) QUILL_BIT(must_not_have_tag, 29) QUILL_BIT(must_be_directly_behind_enemy, 30)
QUILL_BIT(must_target_alpha_if_exists, 31) QUILL_BIT(must_have_player_cat, 32)
QUILL_BIT(must_be_adjacent_to_most_hurt_ally, 33) QUILL_BIT(must_be_conductive, 34) QUILL_BIT(must_fit_2x2, 35)
QUILL_BIT(diagonal_only, 36) QUILL_BIT(must_match_locked_orientation, 37) QUILL_BIT(must_be_adjacent_to_enemy, 38)
QUILL_BIT(must_have_aggro_target, 39) QUILL_BIT(must_match_current_orientation, 40)
QUILL_BIT(must_target_cat_with_empty_or_destructible_weapon_slot, 41) QUILL_BIT(must_fit_2x2_character, 42)
QUILL_BIT(must_not_be_knockback_immune_animate_character, 43) QUILL_BIT(must_not_have_large_character, 44)
QUILL_BIT(cant_target_behind, 45)
}  // namespace tr
namespace ar {
// Names shared with tr stand for other bits: must_have_character is bit 1 here and bit 3 there.
// Testing aoe_restrictions with a tr mask would compile and check a different rule, so always
// write the namespace.
QUILL_BIT(must_be_empty, 0) QUILL_BIT(must_have_character, 1) QUILL_BIT(allies_only, 2) QUILL_BIT(enemies_only, 3)
QUILL_BIT(exclude_allies, 4) QUILL_BIT(exclude_enemies, 5) QUILL_BIT(exclude_blocking, 6) QUILL_BIT(must_backstab, 7)
QUILL_BIT(exclude_redundant_tilechanges, 8) QUILL_BIT(must_have_corpse, 9) QUILL_BIT(must_have_animate_character, 10)
QUILL_BIT(must_have_line_of_sight, 11) QUILL_BIT(must_have_piercing_line_of_sight, 12) QUILL_BIT(familiars_only, 13)
QUILL_BIT(must_have_player_cat, 14) QUILL_BIT(must_have_cat_with_empty_weapon_slot, 15)
QUILL_BIT(must_be_partially_empty, 16) QUILL_BIT(must_not_have_known_trap, 17) QUILL_BIT(must_not_have_corpse, 18)
QUILL_BIT(must_have_destructible_corpse, 19) QUILL_BIT(must_have_line_of_sight_unpurgable, 20)
QUILL_BIT(character_has_turns_left, 21) QUILL_BIT(must_have_low_health_character, 22)
QUILL_BIT(tile_must_have_element, 23) QUILL_BIT(character_must_be_affected_by_tile_with_element, 24)
QUILL_BIT(must_have_cat, 25) QUILL_BIT(must_have_corpse_or_sleeping, 26) QUILL_BIT(exclude_direct_target, 27)
QUILL_BIT(must_have_tag, 28) QUILL_BIT(checker_parity_even, 29) QUILL_BIT(checker_parity_odd, 30)
QUILL_BIT(must_have_living_character, 31) QUILL_BIT(must_have_enemy_or_robot, 32)
QUILL_BIT(must_have_target_line_of_sight, 33) QUILL_BIT(must_have_aggro_target, 34)
QUILL_BIT(must_have_special_tag, 35) QUILL_BIT(must_be_displaceable, 36) QUILL_BIT(must_be_force_displaceable, 37)
}  // namespace ar
namespace rb {
// These masks are 64 bits wide but range_bonuses holds 32, so a bonus at bit 32 or above would be
// lost when stored.
QUILL_BIT(include_all_orthogonal, 0) QUILL_BIT(include_adjacent_to_allies, 1) QUILL_BIT(include_alpha, 2)
#undef QUILL_BIT
}  // namespace rb

// Untouched, this describes a cast that takes one act point and one charge and costs nothing else.
// Prices, conditions and permissions sit side by side, so a refresh can replace them as one block.
struct CostInfo {
    // GetUsesText reads mana and durability together: a durability cost above zero makes it show
    // what the item has left, and otherwise the mana price is the usual answer.
    int32_t move_points = 0, act_points = 1, health = 0, mana = 0, charge = 1, prime = 0, coins = 0,
            durability = 0, item_aux = 0, uses_per_fight = 0;
    // Conditions start false, so an ability has only those its data asks for. The last two start
    // true and work the other way round: the data has to switch refreshing off.
    bool requires_reload = false, require_default_size = false, cant_cast = false, main_turn_only = false,
         X_cant_be_zero = false, manacost_cant_be_zero = false, damage_cant_be_zero = false,
         requires_destructible_weapon = false, requires_weapon = false, requires_empty_trinket = false,
         requires_consumed_trinket = false, must_be_consuming = false, must_not_be_consuming = false,
         must_not_be_a_summon = false, must_be_offmap = false, must_be_first_action = false,
         must_be_first_nonmove_action = false, can_cast_while_dead = false, can_pay_over_multiple_turns = false,
         can_be_refreshed = true, can_self_refresh = true;
    // The default -1 marks a requirement that is not set, which leaves 0 free as a real value.
    int32_t requires_hp_threshold = -1, requires_exact_character_aux = -1, requires_attack_damage_threshold = -1;
    bool enabled_formula = true;
    // The lowest int32_t value works as "no minimum" without a special case, since no stat can be
    // below it. Zero and negative numbers remain usable as real minimums, which a default of 0 or
    // -1 would not allow.
    static constexpr int32_t kNoMinimum = INT32_MIN;
    int32_t minimum_str = kNoMinimum, minimum_dex = kNoMinimum, minimum_con = kNoMinimum, minimum_int = kNoMinimum,
            minimum_cha = kNoMinimum, minimum_spd = kNoMinimum, minimum_lck = kNoMinimum;
    std::string cantrip_group;
};

// The defaults describe a plain strike: one tile at distance 1, one hit, no extra area and no
// restrictions. Data therefore needs to name only what differs from that.
struct TargetInfo {
    TargetMode target_mode = TargetMode::tile;
    RangeMode range_mode = RangeMode::standard;
    int32_t min_range = 1, max_range = 1;
    std::vector<iVec2D> range_cells;
    // Eight-way by default, whereas aoe_symmetry starts at none, so leaving out the symmetry word
    // means different things for a range and for an area.
    SymmetryMode range_symmetry = SymmetryMode::eight_way;
    AOEMode aoe_mode = AOEMode::standard;
    // Splash starts at 1 while the area ends at 0, so by default no part of the area counts as
    // splash.
    int32_t min_aoe = 0, max_aoe = 0, splash_damage_aoe_begin = 1;
    std::vector<iVec2D> custom_aoe, custom_aoe_util, custom_aoe_mirror, custom_aoe_util_mirror;
    SymmetryMode aoe_symmetry = SymmetryMode::none;
    double aoe_chance = 1.0;
    // The target limits use -1 for unset. Equal hit counts give a fixed figure and unequal ones an
    // open one: with damage 3, a minimum and maximum of 3 show "3x3", while 2 and 4 show "3x?". A
    // maximum above 1 is also enough for the multi-hit shell frame.
    int32_t max_targets = -1, min_targets = -1, multihit_min = 1, multihit_max = 1;
    // Only hint_can_target_inanimate starts true. Two flags act outside targeting: uncounterable
    // makes IgnoredByCastReactions answer true before it looks at anything else, and
    // prioritize_face_camera lets a returning caster turn again after its brain has chosen a
    // facing.
    bool aoe_considers_character_size = false, aoe_rotate_around_character_center = false, aoe_excludes_self = false,
         aoe_leading_edge_only = false, dont_orient_aoe = false, range_excludes_blocking = false,
         range_considers_character_size = false, range_display_include_character_size = false,
         range_display_include_aoe = false, range_display_include_direction = false,
         aoe_display_exclude_restrictions = false, can_multihit = false, track_target = false,
         prioritize_dont_change_direction = false, prioritize_change_direction = false,
         allow_any_orientation = false, prioritize_face_camera = false, upgrade_straight_shot_to_targeted = false,
         upgrade_straight_shot_to_piercing = false, upgrade_straight_shot_to_boomerang = false,
         reverse_target_direction = false, delayed_trigger = false, aoe_hint_teamcast = false,
         throw_consumed_character = false, can_hit_targets_multiple_times = false, force_ai_target_as_spell = false,
         uncounterable = false, hint_can_target_empty = false, hint_can_target_inanimate = true,
         hint_can_target_static = false, hint_can_target_pickups = false;
    int32_t randomize_target_within_range = 0;
    // In fractions, unlike the whole cells of the range and area lists.
    Vec2D mouse_offset{0.0, 0.0};
    // Starts at character_to_tile and not at zero, so an ability without a knockback word still
    // has a direction ready; this field alone does not show that it pushes anything.
    KnockbackMode knockback_mode = KnockbackMode::character_to_tile;
    KnockbackModifier knockback_modifier = KnockbackModifier::none;
    // Takes masks from tr only. Zero means no restriction, and several bits may be set together.
    uint64_t restrictions = 0;
    // Takes masks from ar, whose numbering differs from that of the field above.
    uint64_t aoe_restrictions = 0;
    uint32_t range_bonuses = 0;
    // A restriction bit cannot carry an operand, so the elements, the tag and the health limit
    // have fields of their own beside the masks.
    ElementList target_requires_element;
    std::string target_requires_tag;
    int32_t low_health_character_threshold = 5;
    ElementList aoe_tile_requires_element;
    XSource x_source = XSource::none;
    // Separate from the trample stacks that GetDamageString and GetShellFrame show; those are
    // counted from the owner's passives and do not consult this flag.
    bool has_trample_effect = false;
};

}  // namespace brennic::abilities
