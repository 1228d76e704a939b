/*
 * Runs two kinds of status: infestations that burst from a corpse, and a worm that strikes from
 * its burrow. The infestations record their side on landing, stay through death and hand the burst
 * to shared corpse helpers. The worm moves itself off the board, listens to every character's move
 * end and queues a callback when one stops on its burrow. That callback checks everything again
 * before it queues the strike, and the status ends once the worm finishes a move on the board.
 */
#include "game/rules/passives/movement/InfestationStatuses.h"

#include <algorithm>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/spawns/CorpseStatuses.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void Infested::OnInit() {
    // Both flags are set before the early return, because the status must outlive its owner to
    // hear the corpse pop, even when it has no living applier.
    active_while_dead = true;
    removed_on_death = false;
    Character* from = get_source();
    if (!from || from->dead) return;
    // Name and side are copied now, so the applier's later death changes nothing. A champion named
    // "Rat" gives "Rat_Champion".
    spawn_name = from->name + (from->is_champion ? "_Champion" : "");
    spawn_faction = from->faction;
}

void Infested::OnDeath(Character*, const KillerList*) { corpse_detail::pop_with_corpse(*this); }

void Infested::OnOwnCorpsePop() {
    corpse_detail::burst(*this, [this] { return spawn_name; }, owner, spawn_faction);
}

void SpiderInfested::OnInit() {
    active_while_dead = true;
    removed_on_death = false;
    if (Character* from = get_source()) spawn_faction = from->faction;
    // Comes after the applier's side so that it wins, and also works without an applier. With the
    // override at 2 and an applier on side 0, this status takes 2 and the next one from that
    // applier takes 0.
    if (spider_infested_faction_override != -1) {
        spawn_faction = spider_infested_faction_override;
        spider_infested_faction_override = -1;
    }
}

void SpiderInfested::OnDeath(Character*, const KillerList*) { corpse_detail::pop_with_corpse(*this); }

void SpiderInfested::OnOwnCorpsePop() {
    Character* from = get_source();
    // The applier is looked up again at the pop and passed on only if still alive; the side comes
    // from the landing and needs no applier.
    corpse_detail::burst(*this, [] { return std::string("TinySpider"); }, from && !from->dead ? from : nullptr,
                         spawn_faction);
}

// --- The burrowed worm ------------------------------------------------------------------------

namespace {
constexpr iVec2D kUnderground{-4000, -4000};
constexpr int kStunned = 21;
}  // namespace

std::vector<iVec2D> DeathwormUnderground::burrow_cells() const {
    const TacticsObject* body = owner ? owner->grid_object : nullptr;
    return body ? body->occupied_tiles(body->last_board_cell) : std::vector<iVec2D>{};
}

void DeathwormUnderground::OnInit() {
    // Fight-wide, so it hears every character's move end.
    RegisterGlobal();
    TacticsObject* body = owner ? owner->grid_object : nullptr;
    if (!body) return;
    // Off the board; the grid object remembers the burrow as its last cell on the board.
    body->Move(kUnderground, true, false);
    // The drawn position is set along with the cell. The grid's y becomes the display's z, and the
    // height comes from the offset alone.
    owner->display_position = {kUnderground.x + body->display_offset.x, body->display_offset.y,
                               kUnderground.y + body->display_offset.z};
}

void DeathwormUnderground::CharacterInAuraEndMove(Character* mover) {
    if (triggered || !owner || !mover || !mover->grid_object || owner->has_flag(kStunned)) return;
    TacticsGrid* grid = owner->grid();
    // A worm standing on the board does not ambush; its last board cell counts as a burrow only
    // while it is away.
    if (!grid || grid->in_bounds(owner->grid_object->cell)) return;
    const std::vector<iVec2D> burrow = burrow_cells();
    bool on_burrow = false;
    // One shared cell is enough, so a large mover wakes the worm with any part of its body.
    for (iVec2D c : mover->grid_object->occupied_tiles())
        if (std::find(burrow.begin(), burrow.end(), c) != burrow.end()) on_burrow = true;
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    if (!on_burrow || !control) return;
    // Blocks a second strike while this one waits in the queue.
    triggered = true;
    // Handles: the worm or the mover may be gone by the time the queue reaches the strike.
    const PooledHandle<Character> worm(owner), stepper(mover);
    const ComponentHandle self(this);
    control->QueueAction(TurnAction::make_callback([worm, stepper, self, control]() {
        auto* status = static_cast<DeathwormUnderground*>(self.get());
        if (!status || status->removed) return;
        // Cleared before the remaining checks, so a strike that comes to nothing still lets a
        // later step on the burrow queue another.
        status->triggered = false;
        Character* w = worm.get();
        // Stun is tested again because it may have landed while the callback waited.
        if (!w || !w->grid_object || w->has_flag(kStunned)) return;
        const iVec2D burrow_cell = w->grid_object->last_board_cell;
        const Character* m = stepper.get();
        // If the stepper is gone, the burrow cell stands in for its position and the strike still
        // goes ahead.
        const iVec2D facing = w->GetFacingTowardsFrom(burrow_cell, m && m->grid_object ? m->position() : burrow_cell);
        const std::string name = status->data ? status->data->get_string_or("") : "";
        Ability* bite = name.empty() ? nullptr : w->FindAbility(name, true);
        if (!bite) {
            // Bad data leaves the worm asleep rather than ending the fight, but never silently.
            if (!status->missing_strike_reported)
                Logger::warning("DeathwormUnderground on character \"" + w->name + "\" " +
                                    (name.empty() ? std::string("names no ability to strike with")
                                                  : "names the ability \"" + name + "\", which it does not have") +
                                    "; the worm does not strike",
                                "content");
            status->missing_strike_reported = true;
            return;
        }
        TurnAction strike = TurnAction::use_ability(bite, burrow_cell, facing, w);
        strike.plain.extra = true;
        w->Face(facing, false, false);
        // Queued at the front, so the strike comes before actions already waiting.
        control->QueueActionFront(strike);
    }));
}

void DeathwormUnderground::OnEndMove() {
    TacticsGrid* grid = owner ? owner->grid() : nullptr;
    // Still being out of bounds keeps the status, so only a move that ends on the board closes the
    // burrow.
    if (grid && owner->grid_object && grid->in_bounds(owner->grid_object->cell)) Remove();
}

void DeathwormUnderground::update() {
    Status::update();
    if (removed || !draw_area_indicator) return;
    battlefield::Level* level = FindSceneComponent<battlefield::Level>();
    // The status's id goes into the indicator's key, so id 7 draws under "dwtrap7".
    if (level && level->ShowHiddenThingsActive()) draw_area_indicator(*this, burrow_cells(), "dwtrap" + std::to_string(id));
}

}  // namespace brennic::passives
