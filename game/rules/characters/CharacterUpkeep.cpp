// What a character does every frame and between actions: the animation state that follows its
// condition (idle, weak, knocked back, primed, dying, dead), the change of its dead state, the
// late pass (shadow label, popups, aim of a primed ability, a script hook's release), the idle
// upkeep after an action (idle hooks, removed passives, retired abilities, broken items,
// deferred recomputes, the knockback bookkeeping) and the equipment queries of a battle.
#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/content/SpawnDatabase.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::characters {

namespace {

// An item that breaks without a popup or a sound.
constexpr int32_t kSilentBreak = 1 << 6;

bool knocked_back(const Character& c) {
    const KnockbackManager* k = c.FindSceneComponent<KnockbackManager>();
    if (!k || !c.grid_object) return false;
    const auto in = [&](const std::vector<KnockbackEntry>& list) {
        return std::any_of(list.begin(), list.end(), [&](const KnockbackEntry& e) { return e.object == c.grid_object; });
    };
    return in(k->starting) || in(k->moving) || in(k->deferred);
}

// The primed state's loop: the primed ability's own priming animation, else that of a cast in
// progress that primes, else "primed".
std::string priming_animation(const Character& c) {
    const auto custom = [](const Ability* a) -> std::string {
        if (!a) return {};
        const RukObject& name = a->def("graphics").child("custom_priming_animation");
        return name.exists() ? name.get_string() : std::string();
    };
    if (std::string own = custom(c.primed_ability); !own.empty()) return own;
    if (c.casting && c.casting->target_info.delayed_trigger)
        if (std::string cast = custom(c.casting); !cast.empty()) return cast;
    return "primed";
}

}  // namespace

void Character::unlocked_update() {
    if (!portrait_clip) return;
    const double step = director ? director->dt : 1.0 / 60.0;
    const double rate = director ? director->context.update_rate : 60.0;
    const double entity_scale = entity ? entity->time_scale : 1.0;
    character_look(director).advance_portrait(*this, step * entity_scale * time_scale * rate);
}

void Character::update() {
    recompute_stats(casting, true);
    CharacterLook& look = character_look(director);
    const iVec2D cell = grid_object ? grid_object->cell : kNoCell;
    // The states chosen below take effect at the animator's next update; a character thrown up by
    // a hit is still in the air now.
    const int32_t shown = look.current_state(*this);

    // The state of a character at rest; the later steps override it.
    // Counted wide: uncapped health and a shield can each come near the type's limit.
    const int64_t keeping_alive = shields_keep_alive ? shield : 0;
    SetAnimationState(int64_t{health} + keeping_alive <= weak_threshold ? kAnimWeak : kAnimIdle);
    if (knocked_back(*this) && look.has_animation(*this, "knockback")) SetAnimationState(kAnimKnockback);
    if (Priming()) SetAnimationState(kAnimPrimed, priming_animation(*this));

    // The corpse of a character that died off the map lies on the battlefield, on the open cell
    // nearest to where it last stood. Where the corpse lies is a rule: it is decided at the first
    // update after the death whatever the picture is busy with, so a drawn battle and a headless
    // one put it on the same cell; only the dying animation waits for the animator.
    if (dead && !death_animation_started && cell == kOffMapCell && grid_object && grid_object->grid &&
        !allow_offmap_corpse && !first_component<CharacterLookup::Consumed>(entity)) {
        const iVec2D last = settled_cell == kNoCell ? start_cell : settled_cell;
        const iVec2D back = grid_object->grid->closest_open_tile_for_object(last, grid_object);
        if (grid_object->grid->in_bounds(back)) {
            grid_object->Move(back, true, true);
            died_off_map = true;
        }
    }
    if (!dead) died_off_map = false;

    // A body marked to vanish goes as soon as the character is dead.
    if (dead && vaporize_pending) {
        vaporize_pending = false;
        VaporizeCorpse();
    }

    // A character in the air lands before it starts dying.
    if (dead && shown != kAnimHitUp && shown != kAnimHitDown) {
        if (death_animation_started) {
            if (!death_rattle_active) SetAnimationState(kAnimDead);
        } else if (!look.one_shot_busy(*this)) {
            const bool off_map = died_off_map || (grid_object && grid_object->cell == kOffMapCell);
            // The completion comes at once when the animator refuses the animation; when it comes
            // before the animation ran although the clip has it, it is ignored.
            const bool accepted =
                look.play_once(*this, off_map ? "dying_offmap" : "dying", [self = PooledHandle<Character>(this)] {
                    Character* c = self.get();
                    if (!c) return;
                    if (!c->death_animation_started && character_look(c->director).has_animation(*c, "dying")) return;
                    c->death_animation_started = true;
                    // The fall ends with its clip when drawn but at once headless, while the
                    // blow that felled the body may still be landing (its knockback crashing the
                    // body into another, the later steps of its cast): a count shown then would
                    // take blows headless that land on a body still falling when drawn. A battle
                    // shows it when it next settles, the same moment drawn or not.
                    if (TurnControl* control = c->FindSceneComponent<TurnControl>()) {
                        c->corpse_counter_due = true;
                        control->corpse_counters_due = true;
                    } else {
                        c->RefreshCorpseCounter();
                    }
                });
            // A body without a dying animation of its own still falls, and is heard falling: its
            // refused animation has completed at once and started the death.
            if (accepted || death_animation_started) {
                death_animation_started = true;
                if (director) director->presentation().play_sound_event("DeathSound", this);
            }
        }
    } else if (!dead) {
        death_animation_started = false;
    }

    // A cast whose ability completed in this frame ends in this frame, and its follow-up starts.
    if (casting && (casting->cast_done || !casting->casting)) FinishCast(false);

    if (initiative != reported_initiative) {
        reported_initiative = initiative;
        if (TurnControl* control = FindSceneComponent<TurnControl>()) control->ResortMainTurn(this);
    }

    if (dead != dead_state_applied) {
        mark_passives_dirty();
        if (TacticsGrid* g = grid()) ++g->aura_stamp;
        dead_state_applied = dead;
        // Every live status hears it, also those that stop acting once their owner is dead.
        if (dead)
            for_each_passive_all([](Passive* p) {
                if (p->enabled && !p->removed && p->IsStatus()) p->OnOwnerDeath();
            });
    }

    // Asked for outside a hit (a vaporized object that was already dead): the corpse pops now.
    if (pop_corpse_now && dead) {
        if (!corpse_popped)
            PopCorpse(false);
        else if (!indestructible_corpse && grid_object)
            grid_object->RemoveFromGrid(!keep_corpse_offset);
    }
    pop_corpse_now = false;

    lowest_health = std::min(lowest_health, health);
    most_health_missing = std::max(most_health_missing, max_health - health);
    revivable_hit = false;
    if (forced_animation_state != -1) SetAnimationState(forced_animation_state);
}

iVec2D Character::NearestPrimedTarget(const std::vector<iVec2D>& cells, const Character& c) {
    if (cells.empty()) return {0, 0};
    const iVec2D r = c.position() + c.primed_target_offset();
    iVec2D best = cells.front();
    for (const iVec2D& cell : cells)
        if (manhattan(cell, r) < manhattan(best, r)) best = cell;
    return best;
}

std::vector<iVec2D> Character::NearestPrimedTargets(const std::vector<iVec2D>& cells, const Character& c) {
    std::vector<iVec2D> out;
    if (cells.empty()) return out;
    const iVec2D r = c.position() + c.primed_target_offset();
    const int best = manhattan(NearestPrimedTarget(cells, c), r);
    for (const iVec2D& cell : cells)
        if (manhattan(cell, r) == best) out.push_back(cell);
    return out;
}

std::string Character::ShadowLabel() const {
    std::string prefix;
    if (IsPlayerCatWithData() && cat) {
        if (!Faction::AreEnemies(faction, 1)) prefix = "player_";
    } else if (Faction::AreAllied(faction, 1)) {
        prefix = "ally_";
    }
    const TurnControl* control = FindSceneComponent<TurnControl>();
    const bool its_turn = control && control->current_character == this;
    return prefix + (its_turn ? "active" : "inactive");
}

void Character::keep_primed_aim() {
    Ability* a = primed_ability;
    if (!a) return;
    // The aim is kept in rules terms: the facing it records is the one the character settles on,
    // not the one its picture shows while a turn waits for a busy animator, so a drawn battle
    // fires the ability the way a headless one does.
    const TargetMode mode = a->target_info.target_mode;
    if (mode == TargetMode::tile) {
        Character* target = a->primed_target.get();
        TacticsGrid* g = grid();
        const iVec2D at = target && target->grid_object ? target->grid_object->cell : kNoCell;
        if (target && g && g->in_bounds(at)) {
            current_action.plain.target = at - position();
            FaceCell(at, false);
            current_action.plain.facing = settled_facing();
        } else {
            // The old aim wins while it is still a valid cell (distance 0); a draw from the rules
            // stream happens only when several cells are equally near, which rules state alone
            // decides, however many frames the picture takes.
            const std::vector<iVec2D> nearest = NearestPrimedTargets(a->target_cells(), *this);
            if (nearest.empty()) {
                CancelPrimed();
            } else {
                const iVec2D pick = nearest.size() == 1
                                        ? nearest.front()
                                        : nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
                current_action.plain.target = pick - position();
                current_action.plain.facing = settled_facing();
            }
        }
    } else if (mode != TargetMode::direction8) {
        current_action.plain.facing = settled_facing();
    }
    if (primed_ability && get_elements().has(Element::stunned)) CancelPrimed();
    if (primed_ability && brain)
        brain->DrawAbilityAOE(primed_ability, position() + primed_target_offset(), primed_target_facing(), 20);
}

void Character::late_update() {
    // Whatever took the last health this frame (a cost, a drain written straight to the number),
    // the character dies here unless its shields keep it up; an object is never killed here.
    const bool shielded = shield >= 1 || divine_shield >= 1;
    if (!inanimate && !dead && health < 1 && (!shielded || !shields_keep_alive)) Die(false, nullptr, false);
    ResolveOverlapsWhenStill();
    // After the overlaps, where the character now stands: in water it sinks under its overlay.
    UpdateWater();
    keep_primed_aim();
    // A turn the animator was too busy to show is shown once it is free.
    const CharacterView& pictures = director ? character_view(*director) : character_view_headless();
    if (facing != target_facing && !pictures.animating(*this)) Face(target_facing, false, false);
    CharacterLook& look = character_look(director);
    look.set_shadow_label(*this, ShadowLabel());
    // Each queued injury word rises above the character, in queue order.
    for (const std::string& key : pending_damage_popups) PopupKey(*this, key, "injury");
    pending_damage_popups.clear();
    last_world_position = display_position;
    if (forced_animation_state != -1) SetAnimationState(forced_animation_state);
    if (look.hook_waiting(*this) && !look.projectiles_in_flight(*this)) HookReturn();
}

void Character::HookReturn() { character_look(director).release_hook(*this); }

bool Character::idle_upkeep() {
    // A queued cast its owner could not make (stunned, dead, off the board) left its passive
    // marked as casting; between actions no cast runs, so each passive may cast again.
    for_each_passive([](Passive* p) { p->cast_running = false; });
    for_each_passive([](Passive* p) { p->OnIdleUpkeep(); });
    recomputing = true;
    // Removed passives go only now, between actions, when no walk of the list can be running.
    std::vector<Component*> removed;
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(Passive::kTypeId) && static_cast<Passive*>(c)->removed) removed.push_back(c);
    for (Component* c : removed) scene->destroy_component(c, true);
    if (!removed.empty()) passives_dirty = true;

    if (abilities_retired) {
        abilities_retired = false;
        refresh_player_bar();
    }
    const PlayerBrain* player = brain && brain->has_type(PlayerBrain::kTypeId) ? static_cast<PlayerBrain*>(brain) : nullptr;
    const Ability* pending_cast =
        pending_action.kind() == TurnActionKind::UseAbility ? pending_action.plain.ability : nullptr;
    // The player's bar shows the cards it was last filled with until its brain fills it again:
    // none of them is freed before that.
    const bool bar_behind = player && player->bar_rebuilt;
    bool deleted_any = false;
    for (Ability*& a : retired_abilities) {
        if (!a || bar_behind || (player && a == player->selected_ability) || a == primed_ability || a == casting ||
            a == pending_cast)
            continue;
        delete a;
        a = nullptr;
        deleted_any = true;
    }
    if (deleted_any) {
        std::erase(retired_abilities, nullptr);
        refresh_player_bar();
    }

    if (cat) {
        bool broke = false;
        for (const Equipment* worn : list_equipped_items(cat->equipment)) {
            Equipment* item = cat->equipment.FindById(worn->id);
            if (!item) continue;
            if (item->ShouldBeDestroyed()) {
                broke |= BreakEquipment(item, false);
            } else {
                item->flags &= ~(kSilentBreak | Equipment::kBroken | (1 << 9));
            }
        }
        if (broke) {
            recompute_item_effects();
            refresh_player_bar();
        }
    }

    recomputing = false;
    if (item_effects_pending) {
        item_effects_pending = false;
        recompute_item_effects();
        refresh_player_bar();
    }
    if (passives_refresh_pending) {
        passives_refresh_pending = false;
        refresh_passives();
    }

    knockback = KnockbackState{};
    knock_hit_counted = false;
    knockback_budget = 25;
    last_damage_source = {};
    being_pulled_in = false;

    Settings* settings = director ? director->context.settings : nullptr;
    return settings && settings->get_bool("extra_debug_asserts", false, true);
}

void Character::refresh_player_bar() {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control || control->current_character != this || !brain || !brain->has_type(PlayerBrain::kTypeId)) return;
    static_cast<PlayerBrain*>(brain)->bar_rebuilt = true;
}

equipment_bonus Character::GetEquipmentBonus() {
    equipment_bonus bonus{1, 1, 1, 1, 1, 1, 0};
    // The grants of item sets come from the set definitions below; their passives must not count
    // twice.
    std::vector<const Passive*> from_sets;
    for (const ItemEffectRecord& r : item_effect_entries)
        if (!r.set_name.empty())
            if (const Passive* p = r.passive.get()) from_sets.push_back(p);
    for_each_passive([&](Passive* p) {
        if (p->linked_item_id != -1 || std::find(from_sets.begin(), from_sets.end(), p) != from_sets.end()) return;
        bonus.AddBonus(p->type_name(), p->stacks);
    });
    if (cat) {
        for (const Equipment* item : list_equipped_items(cat->equipment))
            for (const RukObject& entry : item_definition(item->name).child("passives"))
                bonus.AddBonus(entry.name, entry.get_int_or(0));
        for (const std::string& set : list_active_item_sets(cat->equipment, bonus.set_bonus))
            for (const RukObject& entry : item_set_definition(set).child("passives"))
                bonus.AddBonus(entry.name, entry.get_int_or(0));
    }
    return bonus;
}

Equipment* Character::FindEquippedItem(int64_t item_id) {
    if (!cat) return nullptr;
    for (int slot : {0, 1, 2, 3, 4})
        if (cat->equipment[slot].id == item_id) return &cat->equipment[slot];
    return nullptr;
}

bool Character::TransformEquipment(const std::string& from_item, const std::string& to_item) {
    if (!cat) return false;
    Equipment* item = nullptr;
    for (int slot : {0, 1, 2, 3, 4})
        if (!cat->equipment[slot].empty() && cat->equipment[slot].name == from_item) {
            item = &cat->equipment[slot];
            break;
        }
    if (!item) return false;
    // The counters of the item's abilities: the last of its abilities, then the last of its
    // extra abilities, which wins.
    constexpr int32_t kNoCharges = -999;
    int32_t charges = kNoCharges, uses = 0, casts = 0;
    auto remember = [&](const Ability* a) {
        if (!a || a->source_item_id != item->id) return;
        charges = a->charge_counter;
        uses = a->uses_this_fight;
        casts = a->casts_this_turn;
    };
    for (const Ability* a : get_abilities(true)) remember(a);
    for (const Ability* a : extra_abilities) remember(a);
    const int64_t old_id = item->id;
    item->name = to_item;
    item->id = items::next_equipment_id();
    const int64_t new_id = item->id;
    for_each_passive([&](Passive* p) { p->OnTransformEquipment(new_id, old_id); });
    recompute_item_effects();
    auto restore = [&](Ability* a) {
        if (!a || a->source_item_id != new_id) return;
        a->uses_this_fight = uses;
        a->casts_this_turn = casts;
        if (charges != kNoCharges) a->charge_counter = charges;
    };
    for (Ability* a : get_abilities(true)) restore(a);
    for (Ability* a : extra_abilities) restore(a);
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (control && control->current_character == this && brain && brain->has_type(PlayerBrain::kTypeId))
        static_cast<PlayerBrain*>(brain)->RefreshButtons();
    return true;
}

bool Character::BreakEquipment(Equipment* item, bool force) {
    if (!item) return false;
    if (item->IsIndestructible() && !force) {
        item->durability = -1;
        return false;
    }
    for_each_passive([&](Passive* p) { p->OnBreakEquipment(item); });
    if (!(item->flags & kSilentBreak)) {
        std::u16string text = strings_database().lookup("COMBAT_POPUP_ITEMBROKE", true);
        const std::u16string item_name = SpawnDatabase::ItemName(item);
        // Replaced as plain text: the name's own markup and braces are not read again.
        for (size_t at = text.find(u"{item}"); at != std::u16string::npos; at = text.find(u"{item}", at + item_name.size()))
            text.replace(at, 6, item_name);
        PopupText(*this, text, "equipment_broke");
        if (director) director->presentation().play_sound_event("EquipmentBrokeInCombat", this);
    }
    if (cat) cat->UnequipItem(*item, 4, true);
    return true;
}

void Character::CopyKnockbackState(Character& to) const {
    to.knockback = knockback;
    to.knock_hit_counted = knock_hit_counted;
    to.knockback_budget = knockback_budget;
}

}  // namespace brennic::characters
