// The life of one cast: the checks (with the name of the one that fails), payment, priming,
// the trigger, completion and reloading.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"

namespace brennic::abilities {

namespace {

std::string cell_text(iVec2D c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Reads only a real number node. A missing key, or a number written as text, gives the fallback,
// and no formula is evaluated.
double number_or(const RukObject& o, double fallback) {
    return o.type == RukObject::Type::Number ? o.number_value : fallback;
}

}  // namespace

// Checks everything except payment and returns the name of the first failed condition, or an empty
// string when none fails. The order of the checks therefore decides which reason is reported when
// several apply. The refresh comes first so that cost_info, X and the damage record are current
// before they are read.
std::string Ability::RequirementRefusal() {
    RefreshIfStale();
    const CostInfo& k = cost_info;
    if (k.cant_cast) return "cant_cast";
    if (!k.enabled_formula) return "enabled_formula";
    // The checks below all read the owner, so an ability without one is judged by the two flags
    // above alone.
    if (!owner) return "";
    const TacticsObject* o = owner->grid_object;
    if (is_move && owner->has_flag(20)) return "immobile";
    if (k.require_default_size && o && o->large) return "require_default_size";
    // A limit of zero or less means no limit. With a limit of 1 the first cast passes at a count
    // of 0, and the next is refused at 1.
    if (k.uses_per_fight > 0 && uses_this_fight >= k.uses_per_fight) return "uses_per_fight";
    if (k.X_cant_be_zero && x_value < 1) return "X_cant_be_zero";
    if (k.manacost_cant_be_zero && k.mana < 1) return "manacost_cant_be_zero";
    if (k.damage_cant_be_zero && damage_instance.amount == 0) return "damage_cant_be_zero";
    if (k.main_turn_only && owner_turn_kind(owner) != 0) return "main_turn_only";
    if (k.must_not_be_a_summon && owner->ability_state.is_summon) return "must_not_be_a_summon";
    if (k.must_be_offmap && !(owner_cell() == kOffMapCell)) return "must_be_offmap";
    // The threshold is a ceiling on health: with 10, an owner at 10 passes and one at 11 is
    // refused. The default of -1 turns the check off, as it does for the two requirements that
    // follow.
    if (k.requires_hp_threshold >= 0 && owner->health > k.requires_hp_threshold) return "requires_hp_threshold";
    if (k.requires_exact_character_aux >= 0 && k.requires_exact_character_aux != owner->ability_state.aux_counter)
        return "requires_exact_character_aux";
    // Compares the size of the basic attack's amount, whatever its sign: against a threshold of 5,
    // both 6 and -6 pass. An owner without a basic attack is refused.
    if (k.requires_attack_damage_threshold >= 0) {
        Ability* basic = owner_basic_attack(owner);
        if (!basic || std::abs(basic->damage_instance.amount) < k.requires_attack_damage_threshold)
            return "requires_attack_damage_threshold";
    }
    if (owner->dead && !k.can_cast_while_dead) return "dead";
    // The names, the minimums and kStatIndex are read with the same index, so a change to one list
    // must be made in all three. Slot 4 is minimum_cha and reads stat 5, while slot 5 is
    // minimum_spd and reads stat 4.
    static constexpr const char* kMinimumNames[7] = {"minimum_str", "minimum_dex", "minimum_con", "minimum_int",
                                                     "minimum_cha", "minimum_spd", "minimum_lck"};
    const int32_t minimums[7] = {k.minimum_str, k.minimum_dex, k.minimum_con, k.minimum_int,
                                 k.minimum_cha, k.minimum_spd, k.minimum_lck};
    // The stat order of the character is str, dex, con, int, spd, cha, lck.
    static constexpr int kStatIndex[7] = {0, 1, 2, 3, 5, 4, 6};
    for (int i = 0; i < 7; ++i)
        if (owner_stat(owner, kStatIndex[i]) < minimums[i]) return kMinimumNames[i];
    // PayCost adds the group to this list, so one paid cast blocks the owner's other abilities
    // that share the group name for as long as it stays listed.
    const auto& groups = owner->ability_state.used_cantrip_groups;
    if (!k.cantrip_group.empty() && std::find(groups.begin(), groups.end(), k.cantrip_group) != groups.end())
        return "cantrip_group";
    const Equipment* item = source_item_id >= 0 ? owner_equipped_item(owner, source_item_id) : nullptr;
    // An item with some durability left may pay more than it has, since on_complete stops the loss
    // at zero. The aux check below is stricter: the item must hold the whole cost. Without an
    // equipped source item neither check applies.
    if (k.durability > 0 && item && item->durability == 0) return "durability";
    if (k.item_aux > 0 && item && item->aux < k.item_aux) return "item_aux";
    const Equipment* weapon = owner_equipped_item(owner, owner_weapon_item_id(owner));
    if (k.requires_destructible_weapon && (!weapon || weapon->IsIndestructible())) return "requires_destructible_weapon";
    if (k.requires_weapon && !weapon) return "requires_weapon";
    if (k.requires_empty_trinket && !cat_trinket_slot_open(owner)) return "requires_empty_trinket";
    if (k.requires_consumed_trinket && owner->ability_state.consumed_trinket == "None") return "requires_consumed_trinket";
    if (k.move_points > 0 && owner->has_flag(20)) return "immobile";
    if (k.must_be_consuming && !owner_has_passive(owner, "Consuming")) return "must_be_consuming";
    if (k.must_not_be_consuming && owner_has_passive(owner, "Consuming")) return "must_not_be_consuming";
    if (k.must_be_first_action && owner->ability_state.actions_this_turn > 0) return "must_be_first_action";
    // Equal counts pass: after two moves and two actions the cast is allowed, after two moves and
    // three actions it is refused.
    if (k.must_be_first_nonmove_action && owner->ability_state.moves_this_turn < owner->ability_state.actions_this_turn)
        return "must_be_first_nonmove_action";
    return "";
}

// Requirements come before prices, so a missing requirement is reported even when the owner could
// not pay either. Without an owner there is nobody to charge, and the requirements alone decide.
std::string Ability::CastRefusal(bool allow_partial_payment) {
    std::string refusal = RequirementRefusal();
    if (!refusal.empty() || !owner) return refusal;
    const CostInfo& k = cost_info;
    if (owner_uses_mana(owner)) {
        const int32_t mana = owner_mana(owner);
        const bool partial = allow_partial_payment && k.can_pay_over_multiple_turns;
        // With a cost of 7 and 3 mana, full payment is refused but a partial one is accepted. With
        // no mana at all the partial one is refused too, unless the cost is below 1.
        if (partial ? !(mana > 0 || k.mana < 1) : mana < k.mana) return "mana";
    }
    if (owner_move_points(owner) < k.move_points) return "move_points";
    if (owner_act_points(owner) < k.act_points) return "act_points";
    if (owner->health < k.health) return "health";
    if (owner_coins(owner) < k.coins) return "coins";
    if (charge_counter < k.charge) return "charge";
    return "";
}

bool Ability::CanCast(bool allow_partial_payment) { return CastRefusal(allow_partial_payment).empty(); }

// Tests requirements, conditions and targets but not prices, so a true result does not promise
// that CanCast is also true.
bool Ability::CanUseNow() {
    if (!owner || is_off_board(owner->grid_object)) return false;
    return RequirementRefusal().empty() && MeetsCastConditions() && HasValidTargets();
}

// Returns true only when the whole price is met. A false result can still have taken mana as an
// instalment, so a caller must not read false as nothing having changed.
bool Ability::PayCost() {
    if (!owner) return CanCast(false);
    CostInfo& k = cost_info;
    if (CanCast(false)) {
        // Held: a mod's cost may be the int's bottom, a gain of two billion points.
        hold_add(owner_move_points(owner), -int64_t{k.move_points});
        hold_add(owner_act_points(owner), -int64_t{k.act_points});
        auto& groups = owner->ability_state.used_cantrip_groups;
        if (!k.cantrip_group.empty() && std::find(groups.begin(), groups.end(), k.cantrip_group) == groups.end())
            groups.push_back(k.cantrip_group);
        // The mana is taken from this local after the passives and auras have been told of the
        // spending, not from k.mana.
        int cost = k.mana;
        // The point hooks change the ability's own cost fields, after the points were taken: what
        // they change is what the next payment asks.
        owner->for_each_passive([&](Passive* p) {
            p->OnSpendMana(this, cost);
            if (k.act_points > 0) p->OnSpendActionPoint(this, k.act_points);
            if (k.move_points > 0) p->OnSpendMovePoint(this, k.move_points);
        });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraSpendMana(owner, this, cost); });
        if (owner_uses_mana(owner)) hold_add(owner_mana(owner), -int64_t{cost});
        // The price is passed as a negated gain, so a negative coin cost gives the owner coins.
        if (k.coins != 0) owner_gain_coins(owner, held_negation(k.coins));
        // The whole charge is spent, whatever the cost was: a counter of 3 with a charge cost of 1
        // also drops to 0. The two counts below rise here and nowhere in the free path, so free
        // casts do not use up uses_per_fight.
        charge_counter = 0;
        ++uses_this_fight;
        ++casts_this_turn;
        // The health price is dealt as a hit from the owner to itself, after the other prices are
        // settled. It can kill the owner, which is why trigger looks at the owner's life again
        // after paying.
        if (k.health > 0) {
            DamageInstance hit;
            hit.source = owner->grid_object;
            hit.amount = k.health;
            hit.type = 13;
            owner->ReceiveDamage(hit);
        }
        // The instalments belong to the cast just paid for. Left in place, they would make the
        // next one cheaper.
        mana_paid = 0;
        return true;
    }
    // An instalment hands over the mana at hand and lowers what is still owed. With a cost of 7
    // and 3 mana, mana_paid becomes 3 and k.mana becomes 4. The next refresh arrives at the same 4
    // by subtracting mana_paid from the definition's 7. No use is counted until the rest is paid.
    if (k.can_pay_over_multiple_turns && CanCast(true)) {
        const int32_t mana = owner_mana(owner);
        int cost = mana;
        owner->for_each_passive([&](Passive* p) { p->OnSpendMana(this, cost); });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraSpendMana(owner, this, cost); });
        hold_add(mana_paid, mana);
        k.mana = held(std::max<int64_t>(0, int64_t{k.mana} - mana));
        if (owner_uses_mana(owner)) hold_add(owner_mana(owner), -int64_t{cost});
    }
    return false;
}

// Does two jobs. For the random area modes it draws a new pattern on each call, even when do_prime
// is false, which is how refresh_data uses it. With do_prime set it then pays, shows the name and
// starts the priming animation, and returns whether the ability was primed.
bool Ability::Prime(bool do_prime, bool free) {
    const TargetInfo& t = target_info;
    if (t.aoe_mode == AOEMode::all_except_random || t.aoe_mode == AOEMode::all_except_random_empty) {
        std::vector<iVec2D> candidates;
        for (int32_t y = 0; y <= 9; ++y)
            for (int32_t x = 0; x <= 9; ++x) {
                const iVec2D c{x, y};
                if (t.aoe_mode == AOEMode::all_except_random_empty && grid && grid->in_bounds(c) &&
                    grid->has_character_at(c, TacticsLayer::Characters))
                    continue;
                candidates.push_back(c);
            }
        if (t.aoe_excludes_self) erase_cells(candidates, owner_cells_at(owner_cell()));
        // In 64 bits: a hostile min_aoe near the int's least would overflow the difference.
        const int64_t spread = std::clamp<int64_t>(int64_t{t.max_aoe} - t.min_aoe, 0, INT32_MAX - 1);
        // The count is drawn with both ends included: min_aoe 2 and max_aoe 5 give a spread of 3,
        // a draw from 0 to 3, and 2 to 5 cells. When max_aoe lies below min_aoe the spread is 0
        // and min_aoe is used. The upper clamp leaves room for the added 1 in an int.
        const int64_t n = t.min_aoe + int64_t{random_index(static_cast<int>(spread) + 1, thread_random)};
        aoe_pattern.clear();
        for (int32_t j = 0; j < n && j < static_cast<int32_t>(candidates.size()); ++j) {
            // A partial shuffle: each step swaps a random cell from the unpicked rest into place
            // j, so no cell is chosen twice. The loop ends early when the candidates run out.
            const int32_t pick = j + random_index(static_cast<int>(candidates.size()) - j, thread_random);
            std::swap(candidates[static_cast<size_t>(j)], candidates[static_cast<size_t>(pick)]);
            aoe_pattern.push_back(candidates[static_cast<size_t>(j)]);
        }
    }
    // The order of the tests matters: without do_prime nothing is paid, and a free priming does
    // not call PayCost.
    if (!do_prime || !(free || PayCost())) return false;
    if (ShouldAnimateName()) {
        show_ability_name(owner, GetDisplayName());
        queue_delay(owner, number_or(def("meta").child("animate_name_delay"), 0.4));
    }
    const RukObject& prime_animation = def("graphics").child("prime_animation");
    if (prime_animation.exists() && owner) {
        // The flag stays set until the queue calls back. The callback holds a bare this, so the
        // ability has to live until then.
        prime_animation_playing = true;
        queue_animation(owner, prime_animation.get_string(), [this] { prime_animation_playing = false; });
    }
    return true;
}

// Picks from the current target tiles, for the closest and farthest modes only among those tied
// for the best distance. With distances 2, 2 and 5, closest chooses between the first two and
// farthest takes the last. No tiles at all gives {0, 0}, the same value as the cell at that
// position.
iVec2D Ability::pick_random_target(TargetMode mode) {
    std::vector<iVec2D> cells = TargetTiles();
    if (mode == TargetMode::random_closest_tile || mode == TargetMode::random_farthest_tile) {
        const iVec2D at = owner_cell();
        int32_t best = mode == TargetMode::random_closest_tile ? INT32_MAX : INT32_MIN;
        for (iVec2D c : cells) {
            const int32_t d = distance_to_footprint(c, at);
            best = mode == TargetMode::random_closest_tile ? std::min(best, d) : std::max(best, d);
        }
        std::erase_if(cells, [&](iVec2D c) { return distance_to_footprint(c, at) != best; });
    }
    if (cells.empty()) return {0, 0};
    return cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
}

// Runs a cast from aiming to OnTrigger. The action is a copy, so the target and facing can be
// changed here without touching the caller's. Its extra field marks a free cast, and primed marks
// one whose price Prime has already dealt with.
void Ability::trigger(TurnAction action) {
    const bool dont_orient = def("graphics").child("dont_orient").get_bool_or(false);
    const RukObject& graphics = def("graphics");
    const double name_delay = number_or(def("meta").child("animate_name_delay"), 0.4);
    // A delayed ability comes through here twice. The first call primes, stores the action and
    // applies the delayed trigger; the later one arrives with primed set, skips this branch and
    // also skips the payment below.
    if (target_info.delayed_trigger && !action.plain.primed) {
        if (Prime(true, action.plain.extra)) {
            if (owner && !dont_orient) owner->Face(action.plain.facing, false, false);
            current_action = action;
            apply_delayed_trigger(owner, this);
        }
        // Primed or refused, nothing is cast now: the trigger fires it later.
        cast_done = true;
        return;
    }
    super_armor_active = temp_knockback_immune = false;
    hit_counter = 0;
    hit_count = 1;
    Logger::log("Trigger Ability " + name + " Target: " + cell_text(action.plain.target) + " Source: " + cell_text(owner_cell()),
                "abilities");
    const TargetMode mode = target_info.target_mode;
    // Chained casts set retarget_to_caster. By the time they run the caster may have moved, so an
    // ability without a chosen tile takes its cell and facing afresh.
    if (action.plain.retarget_to_caster && (IsDirectional() || mode == TargetMode::none)) {
        action.plain.target = owner_cell();
        action.plain.facing = owner_facing();
    }
    // Reads the target at the moment it is called, so the target must be assigned first.
    auto face_target = [&] { action.plain.facing = dont_orient ? owner_facing() : owner_facing_towards(owner, action.plain.target); };
    if (mode == TargetMode::random_tile || mode == TargetMode::random_closest_tile || mode == TargetMode::random_farthest_tile) {
        action.plain.target = pick_random_target(mode);
        face_target();
    } else if (mode == TargetMode::random_direction) {
        const std::vector<iVec2D> dirs = TargetDirections(action.plain.target);
        action.plain.facing = dont_orient ? owner_facing()
                                          : (dirs.empty() ? iVec2D{0, 0} : dirs[static_cast<size_t>(random_index(static_cast<int>(dirs.size()), thread_random))]);
    }
    // The candidates form a diamond around the target: a range of 1 gives the target itself and
    // its four neighbours. If none of them is valid, the target stays as it was.
    if (const int32_t R = target_info.randomize_target_within_range; R > 0) {
        std::vector<iVec2D> near;
        for (int32_t i = -R; i <= R; ++i)
            for (int32_t k = -R; k <= R; ++k) {
                const iVec2D c{action.plain.target.x + i, action.plain.target.y + k};
                if (std::abs(i) + std::abs(k) <= R && inside(c) && TargetIsValid(c, action.plain.facing)) near.push_back(c);
            }
        if (!near.empty()) action.plain.target = near[static_cast<size_t>(random_index(static_cast<int>(near.size()), thread_random))];
    }
    // X has to be settled before casting is set, because UpdateX does nothing during a cast. That
    // freezes X until on_complete. The refresh after it then brings costs and damage in line with
    // the final X.
    UpdateX();
    casting = true;
    RefreshIfStale();
    cast_serial = NextCastSerial();
    cast_done = castpoint_reached = false;
    chain_pending = chain_ability != nullptr;
    // This comes before payment, so a cast refused for being off the board costs nothing.
    if (!allow_offmap_casts && !inside(owner_cell())) {
        cast_done = true;
        return;
    }
    const bool free = action.plain.extra;
    // The cast ends here if the price was not fully met, which includes an instalment, or if
    // paying killed the owner. An owner who was already dead beforehand may go on, since the
    // requirements have their own say about that.
    if (!free && !action.plain.primed) {
        const bool was_alive = owner && !owner->dead;
        if (!PayCost() || (was_alive && owner->dead)) {
            cast_done = true;
            return;
        }
    }
    QueueSoundEvent("oncast");
    // A battle played without its presentation (automatic play) or with its HUD hidden shows no
    // name: the name's text is built in the strings' shared table, which battles played side by
    // side on several threads must leave alone.
    const BattleSceneRecord* record = owner ? battle_scene_record(*owner) : nullptr;
    const bool quiet = record && (record->fast_mode || record->nohud);
    if (ShouldAnimateName() && (!free || action.plain.show_name) && !quiet) {
        show_ability_name(owner, GetDisplayName());
        queue_delay(owner, name_delay);
    }
    if (owner && damage_instance.amount > 0) {
        const int32_t t = damage_instance.type;
        const bool hostile = t != damage_type::none && t != damage_type::heal && t != damage_type::regeneration &&
                             t != damage_type::spell_cost && t != damage_type::spawn;
        // A voice is presentation: its chance comes from the visual stream, so a drawn battle and
        // a headless one draw the same rules.
        if (hostile && random_unit(thread_visual_random) < 0.25) owner->PlayVoice("Angry");
    }
    if (graphics.child("darken_screen").get_bool_or(false)) {
        std::vector<Character*> bright;
        if (graphics.child("darken_screen_exclude_self").get_bool_or(false) && owner) bright.push_back(owner);
        const bool early = graphics.child("darken_screen_start_early").get_bool_or(false);
        if (early) {
            const bool on_tiles = graphics.child("darken_screen_exclude_characters_on_tile").get_bool_or(false);
            const iVec2D target = action.plain.target, facing = action.plain.facing;
            // The lit characters are looked up when the queue reaches this callback, not now, so
            // those standing on the tiles at that moment count. The target and facing are copied
            // because the action may have changed by then.
            queue_callback(owner, [this, bright, on_tiles, target, facing]() mutable {
                if (on_tiles && grid)
                    for (iVec2D c : AOETiles(target, facing))
                        if (inside(c))
                            for (Character* ch : grid->characters_at(c, TacticsLayer::Any)) bright.push_back(ch);
                darken_screen(owner, 100.0, bright);
            });
            queue_delay(owner, number_or(def("meta").child("animate_name_delay"), 0.5));
        } else {
            darken_screen(owner, 0.0, bright);
        }
    }
    current_action = action;
    cast_origin = owner_cell();
    if (mode == TargetMode::direction) current_action.plain.target = owner_cell();
    // A facing of {0, 0} means that none was chosen. It is filled in before the reversal below,
    // since negating zero would leave it unset.
    if (current_action.plain.facing == iVec2D{0, 0}) current_action.plain.facing = owner_facing_towards(owner, current_action.plain.target);
    if (graphics.child("reverse_orientation").get_bool_or(false))
        current_action.plain.facing = {-current_action.plain.facing.x, -current_action.plain.facing.y};

    // Temporary effects go on after payment and before OnTrigger, so they shape this cast but not
    // its price. The handles are kept so that on_complete can take them off, and the refresh lets
    // the damage and targeting records take the effects in.
    if (owner && (!temporary_statuses.empty() || !temporary_passives.empty())) {
        for (const DamageInstance::StatusApplication& s : temporary_statuses) {
            Status* applied = apply_status(s.name, owner, s.stacks, s.data, owner, nullptr, true, true);
            if (applied) active_temporary_effects.emplace_back(applied);
        }
        for (const RukObject* p : temporary_passives)
            if (Passive* made = attach_ability_passive(owner, p->name, *p, false, nullptr)) active_temporary_effects.emplace_back(made);
        RefreshIfStale();
    }
    if (!free && owner && (mode == TargetMode::tile || mode == TargetMode::direction || mode == TargetMode::direction8) && !IsBasicMove()) {
        iVec2D cell = current_action.plain.target;
        if (mode != TargetMode::tile) {
            const iVec2D ahead = current_action.plain.target + current_action.plain.facing;
            // A directional cast has no tile of its own, so the area cell nearest to the one ahead
            // of the caster is remembered. Facing {1, 0} from (4, 4), that is the cell nearest to
            // (5, 4), with ties drawn at random.
            std::vector<iVec2D> area = AOETiles(current_action.plain.target, current_action.plain.facing);
            int32_t best = INT32_MAX;
            for (iVec2D c : area) best = std::min(best, manhattan(c, ahead));
            std::erase_if(area, [&](iVec2D c) { return manhattan(c, ahead) != best; });
            cell = area.empty() ? kNoCell : area[static_cast<size_t>(random_index(static_cast<int>(area.size()), thread_random))];
        }
        if (inside(cell)) owner->ability_state.last_targeted_tile = cell;
    }
    if (owner) {
        owner->for_each_passive([&](Passive* p) { p->OnCastAbility(this); });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOnCastAbility(owner, this); });
    }
    // The next link is queued as a free cast aimed from the caster. The action holds a bare
    // pointer to an ability this one owns, so this ability must outlive it.
    if (chain_ability && owner) {
        TurnAction chained = current_action;
        chained.plain.extra = true;
        chained.plain.retarget_to_caster = true;
        chained.plain.ability = chain_ability.get();
        owner_set_pending_action(owner, std::move(chained));
    }
    if (!free && owner) {
        if (counts_for_storm) ++owner->ability_state.storm_count;
        if (IsWeaponAbility()) ++owner->ability_state.weapon_ability_casts;
        if (IsTrinketAbility()) ++owner->ability_state.trinket_ability_casts;
    }
    // The turn is queued so that it happens in step with the animations before it. The facing is
    // copied, as current_action can be replaced before the callback runs.
    if (owner && owner->use_turn_animations && !dont_orient) {
        const iVec2D facing = current_action.plain.facing;
        owner->QueueCallback(
            [this, facing] {
                owner->Face(facing, false, false);
                if (owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForAnimationFront({});
            },
            true);
    }
    if (graphics.child("precast_delay").exists()) queue_delay(owner, number_or(graphics.child("precast_delay"), 0.0));
    if (use_super_armor) QueueEnableSuperArmor();
    QueueSoundEvent("ontrigger");
    const RukObject& preturn = graphics.child("preturn_animation");
    if (preturn.exists()) queue_animation(owner, preturn.get_string(), nullptr);
    OnTrigger();
    if (def("target").child("lingering").get_bool_or(false) && owner && owner->combat_animation_queue)
        owner_keep_queue(owner);
}

// Closes the cast: wears the item, tells the passives, removes the temporary effects, and only
// then lets X and the refresh move again. Free casts cost the item nothing.
void Ability::on_complete() {
    const bool free = current_action.plain.extra;
    if (!free && owner && source_item_id >= 0) {
        if (Equipment* item = owner_equipped_item(owner, source_item_id)) {
            // Items with a negative durability, or with flag 0x800, are not worn. With 1 left and
            // a cost of 3 the result is -2, which is set to 0 and then marks the item through the
            // flags below.
            if (cost_info.durability > 0 && item->durability >= 0 && !(item->flags & 0x800)) {
                item->durability -= cost_info.durability;
                if (item->durability <= 0) {
                    item->durability = 0;
                    if (item_is_consumable(*item)) item->flags |= 0x40;
                    if (HasTag("weapon_throw")) item->flags |= 0x200;
                }
            }
            if (cost_info.item_aux != 0) hold_add(item->aux, -int64_t{cost_info.item_aux});
        }
    }
    if (damage_instance.HasEffect("Displace")) clear_displaced_cells(owner);
    if (owner) {
        // The hooks are told whether a chain follows, so chain_pending may be cleared only after
        // both loops.
        owner->for_each_passive([&](Passive* p) { p->OnAbilityComplete(this, chain_pending); });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraAbilityComplete(owner, this, chain_pending); });
    }
    // An effect may have ended during the cast, in which case its handle gives null and there is
    // nothing to remove.
    for (PooledHandle<Passive>& h : active_temporary_effects)
        if (Passive* p = h.get()) p->Remove();
    active_temporary_effects.clear();
    if (def("graphics").child("darken_screen_start_early").get_bool_or(false)) release_darkness(owner);
    // casting must be cleared before UpdateX, which would otherwise return at once and keep the X
    // of the finished cast.
    casting = false;
    UpdateX();
    chain_pending = false;
    cast_again_pending = false;
    if (owner) bump_refresh_counter(owner);
}

// Restores the charge and, at the limit, one use. An ability that may not refresh itself is left
// alone while it is being cast.
void Ability::Reload() {
    if (!cost_info.can_self_refresh && owner) {
        // Still being cast: the owner's current cast, or an earlier link of the chain now running.
        const std::vector<Ability*>& chain = owner->chained_casts;
        if (owner->casting == this || std::find(chain.begin(), chain.end(), this) != chain.end()) return;
    }
    if (!cost_info.can_be_refreshed) return;
    charge_counter = cost_info.charge;
    // Gives back a single use rather than all of them: with a limit of 3, a count of 3 becomes 2,
    // while a count of 1 stays as it is.
    if (cost_info.uses_per_fight > 0 && uses_this_fight >= cost_info.uses_per_fight) uses_this_fight = cost_info.uses_per_fight - 1;
}

// Nothing is queued for an event the definition does not name. The event text is copied into the
// callback, which runs after this call has returned.
void Ability::QueueSoundEvent(const std::string& event) {
    if (!def("sounds").child(event).exists() || !owner) return;
    owner->QueueCallback([this, event] { PlaySoundEvent(event); }, true);
}

// Checks again what the queueing already checked, and the director too, because time has passed
// when this runs from the queue. An event such as oncast takes its settings from oncast_volume,
// oncast_pitch and oncast_delay.
void Ability::PlaySoundEvent(const std::string& event) {
    const RukObject& sounds = def("sounds");
    if (!sounds.child(event).exists() || !owner || !owner->director) return;
    owner->director->presentation().play_scaled_sound_event(sounds.child(event).get_string(), owner,
                                                            number_or(sounds.child(event + "_volume"), 1.0),
                                                            number_or(sounds.child(event + "_pitch"), 1.0),
                                                            number_or(sounds.child(event + "_delay"), 0.0));
}

// The switch is queued, so it takes effect at its place among the animations rather than at the
// call. This one does not look at use_super_armor; trigger does so before calling it.
void Ability::QueueEnableSuperArmor() {
    if (owner) owner->QueueCallback([this] { super_armor_active = true; }, true);
}
void Ability::QueueDisableSuperArmor() {
    if (owner && use_super_armor) owner->QueueCallback([this] { super_armor_active = false; }, true);
}
void Ability::QueueEnableTempKnockbackImmune() {
    if (owner) owner->QueueCallback([this] { temp_knockback_immune = true; }, true);
}
void Ability::QueueDisableTempKnockbackImmune() {
    if (owner) owner->QueueCallback([this] { temp_knockback_immune = false; }, true);
}

}  // namespace brennic::abilities
