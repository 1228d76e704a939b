/*
 * Turns damage reports on a boss into a script of counted blows, stored beams and a change of
 * form. The countdown and the beam queue share one test for which blows count, and the queue looks
 * among its owner's passives to see whether a countdown still runs. Reports only record an
 * attacker or start the release; aiming and transforming wait for the idle upkeep, and both go
 * through the turn queue. Cells come in at the back of the list through the tile effect and leave
 * at the front as the release ability hits. A separate passive keeps a partner character in step
 * with the boss's hits, form and death.
 */
#include "game/rules/passives/bosses/BossCountdownStatuses.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace boss_countdown_detail {

// Callers rely on more than the answer: when it is true, the report's damage, source and source
// character are all non-null and can be followed without further checks.
bool counts(const Character* owner, const DamageReport& report) {
    if (report.health_damage <= 0 && report.shield_damage <= 0 && report.divine_shield_damage <= 0) return false;
    const DamageInstance* hit = report.damage;
    if (!hit || !hit->source || !hit->source->character || hit->source->character == owner) return false;
    return status_rules::is_blow(hit->type);
}

}  // namespace boss_countdown_detail

void FinalBossHitCountdown::OnInit() {
    // Ahead of the boss's other passives: they see the blow that ends the count as one without it.
    priority = -1;
    icon_frame = data ? data->child("icon").get_int_or(800) : 800;
    ready_icon_frame = data ? data->child("icon_ready").get_int_or(801) : 801;
}

StatusIconInfo FinalBossHitCountdown::get_icon_info() {
    StatusIconInfo icon = Status::get_icon_info();
    icon.frame = stacks <= 1 ? ready_icon_frame : icon_frame;
    icon.stacks = stacks;
    return icon;
}

// With 3 stacks, the first two counted blows leave 2 and 1, and the third removes the status and
// applies its list. Reports that arrive after the removal are ignored, so the list is applied
// once.
void FinalBossHitCountdown::OnReceivedDamageReport(const DamageReport& report) {
    if (removed || !boss_countdown_detail::counts(owner, report)) return;
    RemoveStacks(1);
    // RemoveStacks can set the flag tested above, so it has to be asked again. The names given are
    // settings that share the data with the statuses.
    if (removed) countdown_detail::apply_own_list(*this, {"stacks", "icon", "icon_ready"});
}

// --- The beam queue ------------------------------------------------------------------------------

namespace {

std::string ability_key(const RukObject* data, const char* key) {
    return data && data->child(key).exists() ? data->child(key).get_string() : "";
}

// The variants derive from FinalBossHitCountdown, so any of them still running holds the release
// back. One already removed no longer counts, even if that happened earlier in the same report.
bool countdown_runs(Character* owner) {
    bool runs = false;
    owner->for_each_passive([&](Passive* p) {
        if (!p->removed && p->has_type(class_id::FinalBossHitCountdown)) runs = true;
    });
    return runs;
}

// The smallest Manhattan distance from the cell to any cell of the character's footprint.
int distance_to(const Character* c, iVec2D cell) {
    // For a footprint of (2,2) and (3,2) and the cell (5,3), the distances are 4 and 3, so the
    // answer is 3.
    int best = std::numeric_limits<int>::max();
    for (iVec2D f : c->grid_object->occupied_tiles()) best = std::min(best, std::abs(f.x - cell.x) + std::abs(f.y - cell.y));
    return best;
}

// An ability its data does not name, or that the boss lacks, is none: the queue then never casts.
Ability* named_ability(Character* owner, const RukObject* data, const char* key) {
    const std::string name = ability_key(data, key);
    return name.empty() ? nullptr : owner->FindAbility(name, true);
}

}  // namespace

void FinalBossBeamQueue::OnInit() {
    if (!owner) return;
    // The pointers found here are kept and later compared by identity in OnAbilityHit. The
    // "transform" ability is looked up only when it is needed.
    release_ability = named_ability(owner, data, "release");
    queue_ability = named_ability(owner, data, "queue");
}

void FinalBossBeamQueue::OnAbilityHit(Ability* ability) {
    // The null test matters when the release ability was not found: a null ability would otherwise
    // match it.
    if (!ability || ability != release_ability) return;
    // With two cells stored, the first hit goes to the older, the second to the newer, and a third
    // finds the list empty and is skipped.
    if (queued_cells.empty()) {
        ability->skip_next_hit = true;
        return;
    }
    // The cast was queued at one cell only; retargeting it at each hit is what carries the beams
    // over the rest.
    ability->current_action.plain.target = queued_cells.front();
    queued_cells.erase(queued_cells.begin());
}

void FinalBossBeamQueue::queue_cast(Ability* ability, iVec2D target, iVec2D facing, bool show_name) {
    // Callers pass abilities that may be null; such a cast is dropped here without a word.
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    if (!control || !ability) return;
    TurnAction cast = TurnAction::use_ability(ability, target, facing, owner);
    // The boss's script, not its choice: it goes off as the queue reaches it, even an ability that
    // would otherwise be primed for a turn, and no cast reaction answers it.
    cast.plain.extra = true;
    cast.plain.show_name = show_name;
    control->QueueAction(cast);
}

void FinalBossBeamQueue::OnReceivedDamageReport(const DamageReport& report) {
    if (!owner || !boss_countdown_detail::counts(owner, report)) return;
    // No null checks are needed, since counts() has already passed.
    Character* attacker = report.damage->source->character;
    if (countdown_runs(owner)) {
        // A tracked enemy is never swapped for one who is not.
        if (!tracked_attacker.get() || owner->IsEnemy(attacker)) tracked_attacker = PooledHandle<Character>(attacker);
        return;
    }
    // The count is over, so an attacker still waiting to be aimed at is dropped and no further
    // cell is queued for that blow.
    tracked_attacker = {};
    // Further blows before the next idle upkeep must not queue a second release.
    if (released) return;
    if (!queued_cells.empty()) queue_cast(release_ability, queued_cells.front(), owner->facing, true);
    // Set even when no cell was stored, so that the transformation follows all the same.
    released = true;
}

void FinalBossBeamQueue::OnPreIdleUpkeep() {
    if (!owner) return;
    TacticsGrid* grid = owner->grid();
    // Aiming goes before transforming: if both are pending, the transformation waits for a later
    // upkeep.
    if (Character* attacker = tracked_attacker.get(); attacker && grid && attacker->grid_object && owner->grid_object) {
        const std::vector<iVec2D> footprint = attacker->grid_object->occupied_tiles();
        iVec2D aim = footprint[static_cast<size_t>(random_index(static_cast<int>(footprint.size()), thread_random))];
        // The attacker may stand off the board, which leaves its footprint no use as an aim.
        if (!grid->in_bounds(aim)) {
            // The enemies nearest the boss instead: the living first, else the fallen.
            std::vector<iVec2D> cells;
            // The test on dead reads backwards: with living true it keeps those whose dead flag is
            // false. The second pass over the fallen runs only if the first found no cell.
            for (bool living : {true, false}) {
                for (Character* c : battlefield::scene_characters(*this))
                    if (c && c->grid_object && c->dead != living && owner->IsEnemy(c) && grid->in_bounds(c->position()))
                        for (iVec2D f : c->grid_object->occupied_tiles()) cells.push_back(f);
                if (!cells.empty()) break;
            }
            // Sorting brings equal cells together for unique, and makes the roll below depend on
            // the cells and not on the order of the characters in the scene.
            std::sort(cells.begin(), cells.end(), [](iVec2D l, iVec2D r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
            cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
            if (!cells.empty()) {
                int nearest = std::numeric_limits<int>::max();
                for (iVec2D c : cells) nearest = std::min(nearest, distance_to(owner, c));
                std::vector<iVec2D> best;
                for (iVec2D c : cells)
                    if (distance_to(owner, c) == nearest) best.push_back(c);
                aim = best[static_cast<size_t>(random_index(static_cast<int>(best.size()), thread_random))];
            }
        }
        // Cells already stored are refused, so the queue ability is aimed at a new one. If no aim
        // was found above, the bounds test below guards the cast.
        const iVec2D target = grid->closest_condition_from_cell(aim, [this](iVec2D c) {
            return std::find(queued_cells.begin(), queued_cells.end(), c) == queued_cells.end();
        });
        if (grid->in_bounds(target)) queue_cast(queue_ability, target, owner->GetFacingTowards(target));
        // Cleared whether or not a cast was queued, so one tracked blow gives at most one aim.
        tracked_attacker = {};
    } else if (released) {
        released = false;
        // Cells the release left over would otherwise stay marked as a danger area and be fired in
        // the next round.
        queued_cells.clear();
        queue_cast(named_ability(owner, data, "transform"), owner->position(), owner->facing);
    }
}

void FinalBossBeamQueue::late_update() {
    Passive::late_update();
    if (!owner || owner->dead || !release_ability || queued_cells.empty() || !draw_area_indicator) return;
    std::vector<iVec2D> area;
    for (iVec2D c : queued_cells)
        for (iVec2D a : release_ability->AreaCells(c, owner->facing)) area.push_back(a);
    // The areas of neighbouring beams overlap; sorting and removing doubles leaves each cell in
    // the drawn area once.
    std::sort(area.begin(), area.end(), [](iVec2D l, iVec2D r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
    area.erase(std::unique(area.begin(), area.end()), area.end());
    // The key joins the passive's id and the number of cells: id 7 with 5 cells gives "7fbbq|5".
    if (!area.empty()) draw_area_indicator(*this, area, std::to_string(id) + "fbbq|" + std::to_string(area.size()));
}

void FinalBossQueueBeam::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int, const RukObject*) {
    Character* source = damage.source ? damage.source->character : nullptr;
    if (!source || !source->entity) return;
    // Only the first live queue on the source takes the cell, hence the return; a source without
    // one stores nothing.
    for (Component* c : source->entity->get_components_by_type(FinalBossBeamQueue::kTypeId))
        if (c && c->enabled && !c->destroyed && !static_cast<Passive*>(c)->removed) {
            static_cast<FinalBossBeamQueue*>(c)->queued_cells.push_back(cell);
            return;
        }
}

namespace {

// The character's live form changer.
PooledHandle<Passive> live_form_changer(Character* c) {
    if (c && c->entity)
        for (Component* k : c->entity->components)
            if (k && !k->destroyed && k->has_type(FormChanger::kTypeId) && !static_cast<Passive*>(k)->removed)
                return PooledHandle<Passive>(static_cast<Passive*>(k));
    return {};
}

}  // namespace

void FinalBossSyncAnimations::late_update() {
    Character* o = owner;
    if (removed || !o || !entity) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // The partner and both form changers are kept as handles and sought again on later updates
    // while they are missing, so the partner may join the scene after the boss.
    if (!other.get()) {
        const std::string partner = d.child("other_character").get_string_or("");
        ComponentListRef<Character> all = GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && all[i] != o && !partner.empty() && all[i]->name == partner) other = PooledHandle<Character>(all[i]);
    }
    if (!own_forms.get()) own_forms = live_form_changer(o);
    Character* partner = other.get();
    if (partner && !other_forms.get()) other_forms = live_form_changer(partner);
    auto* mine = static_cast<FormChanger*>(own_forms.get());
    auto* theirs = static_cast<FormChanger*>(other_forms.get());
    // Nothing is remembered about a follow-up already made: the forms are compared anew at each
    // update, and a partner in the middle of a cast is left until a later one.
    if (!mine || !theirs || !partner || partner->casting || mine->current_form == theirs->current_form) return;
    // The key is the form the boss is in now, not the one it left. A form without an entry moves
    // the partner nowhere.
    const std::string ability = d.child("other_form_change_abilities").child(mine->current_form).get_string_or("");
    if (Ability* a = partner->FindAbility(ability, true)) {
        // The partner follows the boss now, never a turn later through a primed cast.
        TurnAction follow = TurnAction::use_ability(a, partner->position(), partner->facing, partner);
        follow.plain.extra = true;
        partner->DoAction(std::move(follow));
    }
}

void FinalBossSyncAnimations::OnReceivedDamageReport(const DamageReport& report) {
    // Called first so that the partner handle is filled even if no update has run yet, and so that
    // a change of form comes ahead of the hit animation.
    late_update();
    Character* partner = other.get();
    if (!partner || !partner->director) return;
    const bool lost = report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0;
    if (!lost && !(report.damage && report.damage->force_play_hit_animation)) return;
    // A critical that cost nothing, played only because the hit forces its animation, shows as a
    // plain "hit".
    characters::character_view(*partner->director).play(*partner, report.crit && lost ? "critical" : "hit", nullptr);
}

void FinalBossSyncAnimations::OnDeath(Character*, const KillerList*) {
    late_update();
    Character* partner = other.get();
    // Also ends the chain if the partner carries a passive like this one that points back at the
    // boss.
    if (!partner || partner->dead) return;
    // Cleared before Die, so that the death finds no earlier blow to be put down to.
    partner->last_damage_source = {};
    partner->Die(false, nullptr, false);
}

}  // namespace brennic::passives
