/*
 * Moves the owner, and in a swap a second character too, by queueing a port-out and a port-in
 * animation whose callbacks do the work. The port-out shifts the owner silently to the target; the
 * port-in replays that shift as one counted move before it applies hits and contacts. The two
 * callbacks share the captured origin and the members holding the current action and the other
 * character's handle, so each OnTrigger clears its handle first. An owner without an animation
 * queue runs both callbacks at once, in the same order.
 */
#include "game/rules/abilities/TeleportAbility.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/OverlayAnimation.h"
#include "util/core/Random.h"

namespace brennic::abilities {

namespace {

// Without an owner or a queue the callback runs before this returns, so callers must have set up
// everything it reads before they call. An empty callback is allowed.
void queue_port_animation(Character* owner, const std::string& name, std::function<void()> callback, iVec2D facing) {
    if (!owner || !owner->combat_animation_queue) {
        if (callback) callback();
        return;
    }
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(name, std::move(callback));
    step.face_direction = facing;
    owner->combat_animation_queue->Enqueue(step, false);
}

// A move the hooks hear as one move from `origin`: silently back there, then to the cell.
void move_counted_from(TacticsObject* o, iVec2D origin, iVec2D to) {
    // The port-out has already put the object on its destination, so without this silent step back
    // the counted move would begin and end on the same cell.
    o->Move(origin, true, false);
    o->Move(to, false, false);
}

}  // namespace

void snap_display_to_cell(Character* c, iVec2D cell) {
    if (c) c->display_position = c->cell_display_position(cell);
}

// --- TeleportAbility ---------------------------------------------------------------------------

TeleportAbility::TeleportAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Settles the destination now and leaves the move itself to the two queued callbacks. Both check
// the owner again, since it may have left the grid by the time they run.
void TeleportAbility::OnTrigger() {
    // A handle left from an earlier cast would make the port-out turn the owner toward the wrong
    // character.
    placeholder_target = PooledHandle<Character>();
    const iVec2D origin = owner_cell();
    const RukObject& g = GetGraphics();
    TacticsObject* self = owner ? owner->grid_object : nullptr;
    // Taken by reference on purpose: stalking rewrites the target inside the current action, and
    // the callbacks read it from there later.
    iVec2D& target = current_action.plain.target;
    if (def("target").child("adjust_target").get_string_or("") == "stalk" && grid && self && grid->in_bounds(target)) {
        Character* victim = nullptr;
        for (TacticsObject* o : grid->occupants(target))
            if (o->character && layers_match(o->layer, TacticsLayer::Characters)) {
                victim = o->character;
                break;
            }
        if (victim && victim->grid_object) {
            const iVec2D f = victim->facing;
            std::vector<iVec2D> behind;
            // Walks the victim's own tiles on its rear side and steps one cell further back. A
            // one-cell victim on (5,5) facing (1,0) gives e = (5,5) and c = (4,5). Cells off the
            // grid or blocked are dropped.
            for (iVec2D e : victim->grid_object->edge_tiles(victim->grid_object->cell, {-f.x, -f.y})) {
                const iVec2D c = e - f;
                if (grid->in_bounds(c) && !grid->find_blocker(c, TacticsLayer::Characters, 0, self, false, true))
                    behind.push_back(c);
            }
            // One of the free cells behind is drawn at random. If there are none, the victim's own
            // cell is the starting point, and the search for the closest open tile below finds a
            // place from there.
            const iVec2D landing =
                behind.empty() ? target : behind[static_cast<size_t>(random_index(static_cast<int>(behind.size()), thread_random))];
            target = grid->closest_open_tile_for_object(landing, self);
            placeholder_target = PooledHandle<Character>(victim);
        }
    }
    // Decides when the self-damage falls: during the port-out, or with the castpoint of the
    // port-in. Castpoint receives the same flag, so the two places must stay in step.
    const bool mid_port_damage = g.child("self_damage_mid_port").get_bool_or(false);
    queue_port_animation(owner, cast_text_or(g.child("animation_out"), "portout"), [this, mid_port_damage] {
        if (!owner || !owner->grid_object) return;
        const iVec2D to = current_action.plain.target;
        owner->grid_object->Move(to, true, false);
        if (Character* victim = placeholder_target.get()) {
            owner->Face(owner->DirectionTo(victim), false, false);
            // The action's facing follows the turn, so that what the port-in does afterwards uses
            // the new direction.
            current_action.plain.facing = owner->facing;
        } else if (target_info.restrictions & (tr::must_be_directly_behind_character | tr::must_be_directly_behind_enemy)) {
            const bool enemies_only = target_info.restrictions & tr::must_be_directly_behind_enemy;
            // Collects living characters whose back is turned to one of the cells the owner now
            // covers. One that qualifies through several cell pairs is listed several times and is
            // that much likelier to be drawn.
            std::vector<Character*> backs;
            for (iVec2D cell : owner->grid_object->occupied_tiles(to))
                for (iVec2D d : kNeighbourOrder) {
                    const iVec2D next = cell + d;
                    if (!grid || !grid->in_bounds(next)) continue;
                    Character* other = grid->character_at(next, owner->grid_object->layer);
                    if (!other || other == owner || other->dead || !other->IsBackstab(d, next)) continue;
                    if (enemies_only && !owner->IsEnemy(other)) continue;
                    backs.push_back(other);
                }
            if (!backs.empty()) {
                Character* pick = backs[static_cast<size_t>(random_index(static_cast<int>(backs.size()), thread_random))];
                owner->Face(owner->DirectionTo(pick), false, false);
                current_action.plain.facing = owner->facing;
            }
        }
        snap_display_to_cell(owner, to);
        if (mid_port_damage) ApplySelfDamage();
    }, {0, 0});
    queue_port_animation(owner, cast_text_or(g.child("animation_in"), "portin"), [this, origin, mid_port_damage] {
        if (!owner || !owner->grid_object) return;
        TacticsObject* o = owner->grid_object;
        // The counted move comes before the castpoint, so hooks have heard of the arrival before
        // any cell is hit.
        move_counted_from(o, origin, current_action.plain.target);
        Castpoint(true, mid_port_damage);
        // The loop runs over a copy, so it stays valid even if a hit changes hit_cells. The cells
        // under the owner are then struck as well.
        const std::vector<iVec2D> cells = hit_cells;
        for (iVec2D c : cells) HitCell(c, -1, 255);
        for (iVec2D c : o->occupied_tiles()) HitCell(c, -1, 255);
        // Knockbacks from those hits are resolved before anyone still sharing the owner's cells is
        // settled elsewhere; only the characters settled that way exchange contact with the owner.
        if (KnockbackManager* k = owner->FindSceneComponent<KnockbackManager>()) k->ResolveKnockbacks();
        for (Character* other : settle_characters_off(owner)) {
            owner->MadeContact(other);
            other->MadeContact(owner);
        }
        owner->EndMove(true);
    }, {0, 0});
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// --- SwapperAbility ----------------------------------------------------------------------------

SwapperAbility::SwapperAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Exchanges the owner with the character on the target cell. In overlay mode the partner travels
// through its own pair of overlays; in other modes the port callbacks carry it. With nobody found,
// the cast simply finishes.
void SwapperAbility::OnTrigger() {
    partner = PooledHandle<Character>();
    TacticsObject* self = owner ? owner->grid_object : nullptr;
    const iVec2D target = current_action.plain.target;
    Character* found = grid && self && grid->in_bounds(target) ? grid->character_at(target, self->layer) : nullptr;
    if (!found) {
        QueueDisableSuperArmor();
        queue_cast_complete(*this);
        return;
    }
    partner = PooledHandle<Character>(found);
    const RukObject& g = GetGraphics();
    const std::string mode = cast_text_or(g.child("mode"), "overlay");
    const iVec2D origin = owner_cell();
    if (mode == "overlay") {
        // The partner sinks here and rises on the origin alongside the owner's port: it arrives
        // when its sinking overlay ends, which may be before or after the owner has ported out.
        const PooledHandle<Character> who(found);
        const std::string out_clip = cast_text_or(g.child("overlay_out"), "fx_DigDown");
        const std::string in_clip = cast_text_or(g.child("overlay_in"), "fx_DigUp");
        queue_owner_step(owner, [this, origin, who, out_clip, in_clip] {
            Character* p = who.get();
            if (!p || p == owner || !p->entity || !p->entity->scene) return;
            // The overlays outlive this step, so the owner's grid object is kept as a handle and
            // looked up again when each overlay gets its source.
            const PooledHandle<TacticsObject> from(owner ? owner->grid_object : nullptr);
            auto arrive = [who, from, origin, in_clip](long long value) {
                // Runs when the sinking overlay reports back. The partner is checked again because
                // it may have been destroyed while it sank.
                Character* q = who.get();
                if (!q || !q->grid_object || !q->entity || !q->entity->scene) return;
                q->grid_object->Move(origin, false, false);
                snap_display_to_cell(q, origin);
                auto risen = [who](long long) {
                    if (Character* r = who.get()) r->EndMove(true);
                };
                // Only the low byte of the reported value decides this flag: 0x100 gives false,
                // 0x101 gives true.
                if (auto* rise = q->entity->scene->AddComponent<OverlayAnimation>(
                        q->entity, in_clip, (value & 0xff) != 0, risen))
                    rise->source = from.get();
                // Overlaps are resolved on arrival because the owner may not have ported out yet
                // and may still stand on the origin.
                q->ResolveOverlaps();
            };
            if (auto* sink = p->entity->scene->AddComponent<OverlayAnimation>(p->entity, out_clip, true, arrive))
                sink->source = from.get();
        }, true);
    }
    queue_port_animation(owner, cast_text_or(g.child("animation_out"), "portout"), [this, origin, mode, target] {
        if (!owner || !owner->grid_object) return;
        Character* p = partner.get();
        // A partner whose overlay ended early already stands on the origin and must not be moved
        // off it again.
        if (p && p != owner && p->grid_object && !(p->grid_object->cell == origin)) {
            if (mode == "yeet") {
                // The owner leaves the origin first, so it does not stand in the way of the
                // partner being displaced there.
                owner->grid_object->Move(target, true, false);
                if (DisplacementManager* m = displacement_manager_of(owner))
                    m->DisplaceCharacterTo(p, origin, DisplacementManager::ForceUnlessHardBlocked, 0.0, nullptr, 0, 999,
                                           -1.0, 1.0, true);
                else
                    p->grid_object->Move(origin, false, false);
            } else {
                // Parking the partner off the map frees the target cell for the owner. In overlay
                // mode the arrive callback later fetches it from there.
                p->grid_object->Move(kOffMapCell, false, false);
            }
        }
        owner->grid_object->Move(target, true, false);
        snap_display_to_cell(owner, target);
    }, {0, 0});
    const iVec2D face = g.child("dont_orient").get_bool_or(false) ? iVec2D{0, 0} : current_action.plain.facing;
    queue_port_animation(owner, cast_text_or(g.child("animation_in"), "portin"), [this, origin, target, mode] {
        if (!owner || !owner->grid_object) return;
        move_counted_from(owner->grid_object, origin, target);
        owner->EndMove(true);
        Castpoint(true, false);
        Character* p = partner.get();
        // A mode with no way back of its own would leave the partner parked outside the grid
        // for the rest of the battle: it comes back on the origin instead. An overlay brings it
        // back itself, perhaps later.
        if (mode != "overlay" && p && p != owner && p->grid_object && p->grid_object->cell == kOffMapCell) {
            p->grid_object->Move(origin, false, false);
            snap_display_to_cell(p, origin);
            p->EndMove(true);
            settle_characters_off(p);
        }
        // The partner is hit only when the damage comes from the data, and only after it has been
        // put back.
        if (damage_from_data && p) HitCharacter(p, 255);
    }, face);
    QueueDisableSuperArmor();
    // Queued ahead of the completion step, so the cast does not complete before this wait is over.
    if (owner && owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForEffects();
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
