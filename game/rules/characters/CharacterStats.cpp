// A character's derived values: every number that follows from its base values, its passives,
// the auras that reach it and the tiles it stands on, recomputed in two hook passes.
#include <algorithm>
#include <tuple>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "util/core/HeldInt.h"

namespace brennic::characters {
namespace {

// Halves a value toward zero, as every stat division does.
constexpr int32_t half(int32_t v) { return v / 2; }
// A derived figure worked out wide and held to the figure's range: stats a mod or a pile of
// stacks drives near the limits must not wrap round into nonsense.
constexpr int32_t derived(int64_t v) { return held(v); }

}  // namespace

void Character::recompute_stats(Ability* ability, bool /*flag*/) {
    if (passive_iteration != 0 && passives_dirty) return;
    // What the change test compares.
    auto snapshot = [this] {
        return std::tuple(stats, initiative, movement, max_health, max_mana, health_regen, mana_regen,
                          bonus_melee_damage, bonus_ranged_damage, bonus_basic_spell_damage, bonus_range,
                          bonus_spell_range, bonus_melee_range, backstab_bonus, backstab_bonus_add);
    };
    const auto before = snapshot();

    overheal_allowed = overmana_allowed = false;
    recompute_scratch_flag = recompute_flag_a = recompute_flag_b = recompute_flag_c = false;
    backstab_all_sides = backstab_front_too = backstab_diagonal = backstab_side = false;
    shields_keep_alive = fades_instead_of_dying = false;
    // Held only while a passive that sees what hides says so again below.
    sees_hidden = false;
    // Only the aggro passives choose a victim (and the cells around it), and each writes its own again below.
    aggro_target = {};
    enemy_source_cells.clear();
    ally_source_cells.clear();
    no_health_only_shield = false;
    bonus_spell_damage_display = 0;
    champion_growth = champion_or_elite && kind != CharacterKind::boss ? 1 : 0;

    static const ElementList conductive_elements = [] {
        ElementList e;
        for (const char* n : {"water", "metal", "greater_water", "lesser_water"}) {
            Element el{};
            if (find_element(n, el)) e.add(el);
        }
        return e;
    }();
    if (grid_object) {
        grid_object->keep_display = 0;
        grid_object->conductive = get_elements().shares(conductive_elements) ? 1 : 0;
    }
    ai_scale = base_ai_scale;
    exhaustion_round = cat && cat->old_age_stage == 2 ? 5 : 10;
    kill_required_now = kill_required;
    if (grid_object) {
        grid_object->flying = flying;
        grid_object->tall = tall;
        grid_object->ignores_tiles = ignore_tiles;
        grid_object->phasing = 0;
        grid_object->avoids_traps = base_grid_flag;
    }
    can_be_backstabbed = base_can_be_backstabbed;
    can_be_backstabbed_extra = base_can_be_backstabbed_extra;
    knockback_immune = base_knockback_immune;
    counts_as_corpse = false;
    ignored_by_small_enemies = false;
    extra_dispersed_turns = 0;
    contact_damage = base_contact_damage;
    contact_damage_second = base_contact_damage_second;
    if (!keep_linked_character) linked_character = {};
    const PooledHandle<Character> kept_link = linked_character;
    recompute_list_a.clear();
    recompute_list_b.clear();
    indestructible_corpse = base_corpse_health > 999998;
    const std::string note_before = std::move(recompute_note);
    recompute_note.clear();

    stats = base_stats;
    tags = base_tags;
    hidden_tags = base_hidden_tags;
    faction = native_faction = base_faction;
    faction_lent = false;
    converted = false;
    // Only a turning status marks the character turned, and each does so again below.
    turned = false;
    ability_state.is_alpha = false;
    faction_override = -1;
    recompute_factor = 1.0;
    backstab_vulnerability = 0;
    recompute_bits_a = recompute_bits_b = 0;
    // Only passives open free paths, and each adds its own again below.
    set_free_tile_elements({});
    // Only passives make the character immune to an element, and each adds its own again below.
    element_immunity.clear();

    double scale = base_scale;
    double shadow_scale = shadow_size;
    if (kind != CharacterKind::boss) {
        const double growth = (champion_or_elite ? 1.15 : 1.0) * (elite_buff_count > 0 ? 1.1 : 1.0);
        scale *= growth;
        shadow_scale *= growth;
    }
    if (cat && cat->IsKitten()) {
        scale *= 0.7;
        shadow_scale *= 0.7;
    }
    draw_scale = scale;
    shadow_draw_scale = shadow_scale;

    const bool outer = !recomputing;
    recomputing = true;

    auto standing_pass = [this](auto&& fn) { for_each_standing_tile([&](TacticsTile* t) { fn(t); }); };
    for_each_passive([&](Passive* p) {
        p->ModifyBaseStats();
        if (ability) p->ModifyAbilityBaseStats(ability);
    });
    for_each_affecting_aura([this](Passive* p) { p->CharacterInAuraModifyBaseStats(this); });
    standing_pass([this](TacticsTile* t) { t->PreModifyOccupantStats(this); });

    const auto& s = stats;
    movement = std::max(derived(int64_t(half(derived(int64_t(s[kSpd]) - 5))) + base_movement), 1);
    initiative = derived(int64_t(base_initiative) + 2 * int64_t(s[kSpd]));
    max_health = std::max(derived(int64_t(base_health) + 4 * int64_t(s[kCon])), 1);
    max_mana = std::max(derived(3 * int64_t(s[kCha]) + base_mana), 0);
    health_regen = std::max(base_health_regen, 0);
    mana_regen = std::max(derived(int64_t(base_mana_regen) + s[kInt]), 0);
    bonus_melee_damage = derived(int64_t(base_melee_damage_bonus) + s[kStr] - 5);
    bonus_ranged_damage = derived(int64_t(half(derived(int64_t(s[kDex]) - 5))) + base_ranged_damage_bonus);
    bonus_basic_spell_damage = 0;
    bonus_range = base_bonus_range;
    bonus_melee_range = base_bonus_melee_range;
    bonus_spell_range = base_bonus_spell_range;
    backstab_bonus = base_backstab_bonus;
    backstab_bonus_add = base_backstab_bonus_add;
    crit_chance = std::max(derived(int64_t(base_crit_chance) + 2 * int64_t(s[kLck])), 0);
    crit_multiplier = base_crit_multiplier;
    loot_multiplier = 1.0;
    corpse_health = base_corpse_health;
    con_bonus_count = std::min(std::max(s[kCon], 0), 5) + std::max(half(derived(int64_t(s[kCon]) - 5)), 0);
    // The healing after a won battle is that same constitution bonus; passives of the second
    // pass (exhaustion) may take it away.
    victory_heal = con_bonus_count;
    luck_bonus = (double(s[kLck]) - 5) * 0.1;

    for_each_passive([&](Passive* p) {
        p->ModifyDerivedStats();
        if (ability) p->ModifyAbilityDerivedStats(ability);
    });
    for_each_affecting_aura([this](Passive* p) { p->CharacterInAuraModifyDerivedStats(this); });
    standing_pass([this](TacticsTile* t) { t->ModifyOccupantStats(this); });
    champion_growth = std::max(champion_growth, 0);
    if (keep_linked_character) linked_character = kept_link;

    const bool at_rest = !grid_object ||
                         (grid_object->cell.x == grid_object->previous_cell.x &&
                          grid_object->cell.y == grid_object->previous_cell.y) ||
                         (grid_object->previous_cell.x == -5000 && grid_object->previous_cell.y == -5000);
    if (started && at_rest) {
        if (!overheal_allowed) health = std::min(health, max_health);
        if (!overmana_allowed) mana = std::min(mana, max_mana);
    }
    if (outer) {
        recomputing = false;
        if (item_effects_pending) {
            item_effects_pending = false;
            recompute_item_effects();
        }
    }
    // The abilities evaluate their formulas against these figures when they read their data; a
    // figure that moved makes them read it again at their next use, and only then.
    if (before != snapshot() || note_before != recompute_note) {
        ++stats_version;
        ++ability_state.refresh_counter;
    }
}

}  // namespace brennic::characters
