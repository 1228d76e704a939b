/*
 * Gives board objects that exist as characters (ice, clouds, rocks, tires, gas cans, bombs, dice)
 * their reactions to hits, elements, round ends and knockback, and draws the face of a partner's
 * die. Handlers work mostly by rewriting the DamageInstance in place, by setting the owner's
 * knockback fields, or by ending the owner through die_alone or leave_board. Hits flagged
 * speculative are previews, so many lasting effects are held back for them. Blasts and bounces
 * send new damage through the board, where one object can set off another; flags and counters such
 * as triggered, detonated and charges bound those chains. Face changes take two stages: a hit
 * draws the die's next face, and Roll later makes it current.
 */
#include "game/rules/passives/field/BattleObjects.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

// Types 2 and 3 are not physical here, although SlotMachineRollPool accepts them in its own wider
// range. Changing this set alters the ice, cloud and tire reactions together.
bool object_physical(int32_t type) {
    switch (type) {
        case 1: case 4: case 9: case 10: case 11: case 12: return true;
        default: return false;
    }
}

// Heals, regeneration and the kinds that carry no harm.
bool object_harmless(int32_t type) { return type == 0 || type == 6 || type == 7 || type == 13 || type == 14; }

// Serves as a stamp for telling whether two calls fall in the same scene step. A passive with no
// entity or scene gets 0.
uint64_t object_step(const Passive& p) { return p.entity && p.entity->scene ? p.entity->scene->tick_count : 0; }

// The removed check lets several handlers ask for the same removal during one hit; only the first
// request acts.
void leave_board(Character* c) {
    if (c && c->grid_object && !c->grid_object->removed) c->grid_object->RemoveFromGrid(true);
}

void die_alone(Character* c) {
    if (c && !c->dead) c->Die(false, nullptr, false);
}

// The object uses its basic attack at once where it stands, and nothing cancels what that queues.
void object_goes_off(Character* c) {
    if (!c || !c->basic_attack) return;
    // DoAction has to come before the loop below, because the loop can only mark steps that are
    // already in the queue.
    c->DoAction(TurnAction::use_ability(c->basic_attack, c->position(), c->facing, c));
    if (c->combat_animation_queue)
        for (CombatAnimation& step : c->combat_animation_queue->steps) step.cancelable = false;
}

int32_t sign_of(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

// --- Ice ---------------------------------------------------------------------------------------

void IceBlockBehavior::OnReceiveDamage(DamageInstance& damage, bool) {
    // Raises the push to at least one cell: 0 becomes 1, while 3 stays 3. Fire and heat are left
    // out because they melt the block in OnElementInfluence instead of sliding it.
    if (object_physical(damage.type) && !damage.elements.has(Element::fire) && !damage.elements.has(Element::heat) &&
        damage.knockback < 1)
        damage.knockback = 1;
}

void IceBlockBehavior::OnElementInfluence(const ElementList& elements) {
    if (!owner || !owner->grid_object || owner->grid_object->removed) return;
    if (!elements.has(Element::fire) && !elements.has(Element::heat)) return;
    TacticsObject* body = owner->grid_object;
    // The footprint is read and turned to water while the block is still on the board; a block
    // covering several cells leaves water under each one that has a tile.
    if (TacticsGrid* g = grid())
        for (iVec2D cell : body->occupied_tiles(body->cell))
            if (TacticsTile* t = g->tile_at(cell, TacticsLayer::Tiles)) t->ReplaceWith("WaterTile", false);
    leave_board(owner);
}

// --- Clouds ------------------------------------------------------------------------------------

void GasCloudBehavior::OnInit() {
    priority = 99999;
    SetAuraRange(0, false);
}

void GasCloudBehavior::OnReceiveDamage(DamageInstance& damage, bool) {
    if (object_physical(damage.type)) damage.knockback = 0;
}

void GasCloudBehavior::OnRoundEnd() {
    // The stacks are the rounds left. A cloud with 3 goes to 2, then 1, and dies at the third
    // round end.
    hold_add(stacks, -1);
    if (stacks <= 0) die_alone(owner);
}

// Fire or wind takes the cloud off the board without a death, whereas running out of rounds kills
// it through die_alone.
void GasCloudBehavior::OnElementInfluence(const ElementList& elements) {
    if (elements.has(Element::fire) || elements.has(Element::wind)) leave_board(owner);
}

void GasCloudBehavior::CharacterInAuraBeginTurn(Character* in_aura) {
    // One id for every cloud in one step: a character under two clouds is poisoned once.
    static uint64_t shared_step = UINT64_MAX;
    // Both statics are shared by all clouds of this kind. The step starts at the largest value so
    // that the first call draws a fresh id even when the scene's step is 0.
    static int64_t shared_id = -1;
    if (object_step(*this) != shared_step) {
        shared_step = object_step(*this);
        shared_id = DamageInstance::NextID();
    }
    if (!in_aura || in_aura->dead || !in_aura->grid_object || !owner) return;
    DamageInstance poison;
    poison.elements.add(Element::poison);
    poison.AddEffect("Poison", 1, 1.0, false);
    poison.type = 8;
    // The hit does no damage of its own; it exists to deliver the poison element and one stack of
    // the effect.
    poison.amount = 0;
    poison.source = owner->grid_object;
    poison.id = shared_id;
    in_aura->grid_object->ReceiveDamage(poison, false);
}

void GasCloudBehavior2::OnReceiveDamage(DamageInstance& damage, bool) {
    if (object_physical(damage.type)) damage.knockback = 0;
}

// Counts one round off: 3 becomes 2 with no change, 2 becomes 1 and the cloud shrinks, 1 becomes 0
// and it dies. The tests are for exact values, so a cloud that starts at 1 dies without ever
// shrinking.
void GasCloudBehavior2::tick() {
    if (!owner || owner->dead) return;
    hold_add(stacks, -1);
    if (stacks == 1) {
        // The cloud's look shrinks with its last round: its facing suffix takes the form's name.
        owner->facing_animation = "Small";
        // Only the last letter of the old suffix survives. A suffix ending in B gives "SmallB";
        // anything else, including an empty one, gives "SmallF".
        const bool back = !owner->facing_suffix.empty() && owner->facing_suffix.back() == 'B';
        owner->SetFacingSuffix(owner->facing_animation + (back ? "B" : "F"));
    }
    if (stacks == 0) die_alone(owner);
}

void GasCloudBehavior2::OnRoundEndQueued() {
    // A cloud already counted down by another one's round end must not lose a second round, so its
    // own hook only reports that it did not act.
    if (ticked) {
        queued_hook_acted = false;
        return;
    }
    ticked = true;
    tick();
    // The first cloud to hear the round's end counts every other cloud down with it, so they all
    // shrink and go together, whatever order their round ends come in.
    std::vector<PooledHandle<GasCloudBehavior2>> clouds;
    // Handles are gathered before any cloud is ticked, since a tick can kill its owner and disturb
    // the characters and components being walked here.
    for (Character* c : battlefield::scene_characters(*this))
        if (c && c->entity)
            for (Component* k : c->entity->components)
                if (k && !k->destroyed && k != this && k->type_id() == class_id::GasCloudBehavior2)
                    clouds.emplace_back(static_cast<GasCloudBehavior2*>(k));
    for (const PooledHandle<GasCloudBehavior2>& h : clouds)
        if (GasCloudBehavior2* other = h.get(); other && !other->removed && !other->ticked) {
            // Marked before the tick, so that this cloud's own round end, whenever it comes, finds
            // the round already counted.
            other->ticked = true;
            other->tick();
        }
}

void GasCloudBehavior2::OnElementInfluence(const ElementList& elements) {
    // The blast must start before the cloud leaves the board, because blast() gives up once the
    // grid object is removed.
    if (elements.has(Element::fire)) blast();
    if (elements.has(Element::fire) || elements.has(Element::wind)) leave_board(owner);
}

// Plays the explosion and passes it a landing callback. Everything the landing needs is captured
// by value, because the cloud itself may no longer exist when the flames arrive.
void GasCloudBehavior2::blast() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || owner->grid_object->removed || !g || !entity || !entity->scene) return;
    const iVec2D at = owner->grid_object->cell;
    DamageInstance hit;
    // The centre hit and the four spread hits are all copies of this one, so the whole blast
    // carries a single id.
    hit.id = DamageInstance::NextID();
    hit.type = damage_type::spell;
    hit.amount = 5;
    hit.AddElement(Element::fire);
    hit.AddElement(Element::napalm);
    hit.target_cell = at;
    // The landing runs later, when the board may be gone. The handle then yields null and the
    // flames are dropped.
    PooledHandle<TacticsGrid> board(g);
    Scene* own_scene = entity->scene;
    // The flames land a frame after the art's moment: the cloud has left the board by then.
    auto land = [board, hit, at, own_scene](int64_t) {
        schedule_callback(own_scene, 1.0 / 30.0, [board, hit, at] {
            TacticsGrid* grid = board.get();
            if (!grid) return;
            // Each tile gets its own copy, so whatever one tile does to its hit cannot carry over
            // to the next.
            DamageInstance centre = hit;
            grid->damage_tile(centre, at);
            for (iVec2D d : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
                const iVec2D next = at + d;
                if (!grid->in_bounds(next)) continue;
                DamageInstance spread = hit;
                // Neighbouring cells catch fire without being hurt: the centre takes 5 with fire
                // and napalm, the four cells beside it take 0 with fire alone.
                spread.amount = 0;
                const auto napalm = static_cast<uint32_t>(Element::napalm);
                // Elements are bits packed 32 to a word. An element valued 34, for example, sits
                // in word 1 at bit 2, and clearing that bit leaves the others untouched.
                spread.elements.words[napalm / 32] &= ~(1u << (napalm % 32));
                spread.target_cell = next;
                grid->damage_tile(spread, next);
            }
        });
    };
    battlefield::SpawnSpellParticleAtPoint(own_scene, "FireBlastMedium", owner->grid_object->display_position(at),
                                           iVec2D{0, 0}, land, 0.0, -1);
}

void DustCloudBehavior::OnInit() {
    priority = 99999;
    SetAuraRange(0, false);
}

void DustCloudBehavior::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (object_physical(damage.type)) damage.knockback = 0;
    // A preview must not kill the cloud, so only a real, harmful hit with damage counts. Dust
    // damage spares it.
    if (!speculative && damage.amount > 0 && !object_harmless(damage.type) && !damage.elements.has(Element::dust))
        die_alone(owner);
}

void DustCloudBehavior::OnElementInfluence(const ElementList& elements) {
    if (elements.has(Element::wind)) die_alone(owner);
}

// Physical attacks on anyone under the cloud miss, in previews as well as in real hits. Wind and
// dust attacks get through.
void DustCloudBehavior::CharacterInAuraReceiveDamage(Character*, DamageInstance& damage, bool) {
    if (object_physical(damage.type) && !damage.elements.has(Element::wind) && !damage.elements.has(Element::dust))
        damage.missed = true;
}

// --- Rocks and tires ---------------------------------------------------------------------------

void SmallRockBehavior::OnInit() {
    // These are the values for data that omits the fields: 5 collision damage, a push of 10 and no
    // chaining.
    damage = data->child("damage").get_int_or(5);
    knockback = data->child("knockback").get_int_or(10);
    chain = data->child("chain").get_bool_or(false);
}

void SmallRockBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (!owner) return;
    // An empty preview shows no push, but a real hit of type 1 or 4 moves the rock even when it
    // does no damage.
    if (speculative && hit.amount <= 0 && hit.knockback == 0) return;
    if (hit.type != 1 && hit.type != 4 && hit.knockback <= 0) return;
    // The rock's own push is added in the direction the hit already has: with 10, a hit of 2
    // becomes 12, -2 becomes -12 and 0 becomes 10.
    if (!hit.HasEffect("BypassRockKnockback")) hold_add(hit.knockback, hit.knockback < 0 ? -int64_t{knockback} : knockback);
    // Taking the larger value keeps a stronger collision damage that something else has already
    // set. The chain value below follows the same rule.
    owner->knockback.damage_override = std::max(owner->knockback.damage_override, damage);
    if (chain) owner->knockback.chain_knockback = std::max(owner->knockback.chain_knockback, 1);
}

void TireBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (speculative || !owner || !owner->grid_object || charges <= 0) return;
    // Every real hit costs a charge, even a harmless one that causes no bounce. This ends the
    // exchange when two neighbouring tires keep hitting each other.
    --charges;
    TacticsGrid* g = grid();
    if (g && !object_harmless(hit.type) && (object_physical(hit.type) || hit.amount != 0 || hit.knockback != 0)) {
        const int64_t step = static_cast<int64_t>(object_step(*this));
        // All bounces this tire makes within one step share one id; the first bounce of a later
        // step draws a new one.
        if (step != id_frame) {
            id_frame = step;
            damage_id = DamageInstance::NextID();
        }
        DamageInstance bounce;
        bounce.type = 1;
        bounce.amount = 0;
        bounce.source = owner->grid_object;
        bounce.id = damage_id;
        // The bounce passes on a strong push and lifts a weak one: 7 stays 7, while 2, 0 or a
        // negative value becomes 3.
        bounce.knockback = hit.knockback >= 4 ? hit.knockback : 3;
        const iVec2D at = owner->grid_object->cell;
        for (iVec2D d : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
            const iVec2D next = at + d;
            if (!g->in_bounds(next)) continue;
            const TacticsGrid::CellOccupants there = g->occupants(next);
            for (TacticsObject* o : there) {
                if (o == owner->grid_object) continue;
                DamageInstance copy = bounce;
                // The push points away from the tire, so an object on the cell at {1, 0} from it
                // is sent further along {1, 0}.
                copy.direction = d;
                copy.target_cell = next;
                o->ReceiveDamage(copy, false);
            }
        }
    }
    if (hit.elements.has(Element::wind) && hit.knockback > 0)
        if (FormChanger* changer = form_changer_of(owner)) {
            // Turns the tire a quarter against the wind before it stands up: wind along {1, 0}
            // leaves it facing {0, 1}, so its rolling line lies across the push.
            owner->Face({-hit.direction.y, hit.direction.x}, false, false);
            changer->ChangeForm("Up", false);
        }
}

// An upright tire rolls when struck along its facing, from front or back, and tips over when
// struck from any other direction. A hit without direction changes nothing. Previews get the same
// push and collision figures, but never change the form.
void UpTireBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (!owner || (!object_physical(hit.type) && hit.knockback <= 0)) return;
    const iVec2D f = owner->facing;
    int32_t& collision = owner->knockback.damage_override;
    if (hit.direction == f || hit.direction == iVec2D{-f.x, -f.y}) {
        hit.knockback = std::max(hit.knockback, 10);
        collision = std::max(collision, stacks);
        // Bonuses add to the larger of the two base values: with 4 stacks, an earlier override of
        // 3 and a bonus of 2, the collision deals 6.
        for (uint32_t i = 0; i < hit.effects.size(); ++i)
            if (hit.effects[i].is("BonusKnockbackDamage")) collision += hit.effects[i].stacks;
    } else if (!(hit.direction == iVec2D{0, 0})) {
        hit.knockback = std::max(hit.knockback, 1);
        collision = std::max(collision, stacks);
        if (!speculative)
            if (FormChanger* changer = form_changer_of(owner)) changer->ChangeForm("Down", false);
    }
}

// Decides what happens to a push still pending when a knockback ends, using the same split as a
// hit: along the facing it rolls on, otherwise it tips over.
void UpTireBehavior::OnKnockbackEnd(const KnockbackRecord&) {
    if (!owner || !owner->grid_object) return;
    iVec2D& pending = owner->grid_object->knockback;
    if (pending == iVec2D{0, 0}) return;
    iVec2D d{sign_of(pending.x), sign_of(pending.y)};
    // Keeps the stronger axis, so {3, -1} becomes {1, 0}. Equal parts stay diagonal: {2, 2}
    // becomes {1, 1}, which matches no straight facing and tips the tire.
    if (std::abs(pending.x) > std::abs(pending.y)) d.y = 0;
    else if (std::abs(pending.y) > std::abs(pending.x)) d.x = 0;
    const iVec2D f = owner->facing;
    if (!(d == f) && !(d == iVec2D{-f.x, -f.y})) {
        pending = d;
        if (FormChanger* changer = form_changer_of(owner)) changer->ChangeForm("Down", false);
    } else {
        pending = {d.x * 10, d.y * 10};
    }
}

// --- Gas cans ----------------------------------------------------------------------------------

void GasCanBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (speculative || !owner || !hit.elements.has(Element::fire)) return;
    die_alone(owner);
    // When the fire came from the can's own attack, the can is also taken off the board.
    if (hit.source && hit.source == owner->grid_object) leave_board(owner);
}

void GasCanBehavior::OnElementInfluence(const ElementList& elements) {
    if (triggered || !elements.has(Element::fire)) return;
    // Set before the attack, so that fire from its own blast reaching this cell cannot start a
    // second one.
    triggered = true;
    object_goes_off(owner);
}

// --- Bombs ------------------------------------------------------------------------------------

void BombBehavior::update() {
    Passive::update();
    if (!owner || owner->dead || !owner->brain || !owner->basic_attack) return;
    // Redrawn on each update from the current position and facing, so the marked area follows a
    // bomb that is moved.
    owner->brain->DrawAbilityAOE(owner->basic_attack, owner->position(), owner->facing, 20);
}

void BombBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (speculative || !owner) return;
    if (hit.elements.has(Element::fire)) {
        // Its own blast takes the bomb away instead of setting it off again.
        if (hit.source && hit.source == owner->grid_object) leave_board(owner);
        hit.force_play_hit_animation = true;
        if (owner->entity)
            for (Component* c : owner->entity->components)
                if (c && !c->destroyed && c->type_id() == class_id::CorpseCounter) static_cast<Passive*>(c)->stacks = 999;
        // A burning bomb is not pushed, whatever knockback the hit brought.
        hit.knockback = 0;
    }
    // Water kills the bomb without using its attack, so it does not explode.
    if (hit.elements.has(Element::water)) die_alone(owner);
}

void BombBehavior::OnElementInfluence(const ElementList& elements) {
    Character* o = owner;
    if (!o) return;
    if (elements.has(Element::water)) {
        die_alone(o);
        // Defused before it ever stood on the board: it goes without a death to watch.
        if (!o->started) o->death_animation_started = true;
    }
    if (detonated || !elements.has(Element::fire) || elements.has(Element::unnamed_34)) return;
    // Set before the attack check and the blow, so a bomb gets one detonation at most, even when
    // the blow's own fire comes back to it.
    detonated = true;
    if (!o->basic_attack) return;
    // The blow is built first, from the position and facing held before the queued movement is
    // cancelled and the animator restarted.
    TurnAction blow = TurnAction::use_ability(o->basic_attack, o->position(), o->facing, o);
    o->CancelQueuedMovement(true);
    if (o->director) character_view(*o->director).restart_animator(*o);
    o->corpse_popped = false;
    o->DoAction(std::move(blow));
    if (o->combat_animation_queue)
        for (CombatAnimation& step : o->combat_animation_queue->steps) step.cancelable = false;
}

// A real, damaging ability hit from a character makes the machine cast one entry of its data at
// random. The child's name is the ability to cast, its weight sets the odds, and the striker's
// luck enters the draw.
void SlotMachineRollPool::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative || !owner || !data || damage.amount <= 0 || !damage.ability) return;
    const int32_t t = damage.type;
    if (!((t >= 1 && t <= 4) || (t >= 9 && t <= 12))) return;
    const Character* striker = damage.source ? damage.source->character : nullptr;
    if (!striker || data->children.empty()) return;
    const RukObject& pick = data->random_weighted_item(striker->luck_bonus, "weight", thread_random);
    if (pick.exists() && !pick.name.empty()) QueueCastNoTargetAbility(pick.name, false, true);
}

// Bounces once off whatever blocked the asteroid. The end of that bounce finds the flag set,
// clears it and stops, so two walls cannot keep it moving forever; a later blocked knockback can
// bounce again.
void AsteroidKnockbackBounce::OnKnockbackEndLate(const KnockbackRecord& entry) {
    if (bounced || !entry.blocked) {
        bounced = false;
        return;
    }
    bounced = true;
    TacticsObject* body = owner ? owner->grid_object : nullptr;
    TacticsGrid* board = grid();
    if (!body || !board) return;
    // The y part is mirrored, then the weaker axis is dropped. Equal parts keep the diagonal, so
    // {1, 1} becomes {1, -1}. The random draw below may reverse the result.
    iVec2D v{entry.direction.x, -entry.direction.y};
    if (std::abs(v.x) < std::abs(v.y)) v.x = 0;
    else if (std::abs(v.y) < std::abs(v.x)) v.y = 0;
    if (static_cast<int64_t>(random_next(thread_random)) <= 0) v = iVec2D{0, 0} - v;
    bool closed = false;
    // The whole footprint is tried at its shifted place. One cell off the board, or one holding
    // another static character on a matching layer, closes that way and sends the asteroid in the
    // opposite direction.
    for (const iVec2D cell : body->occupied_tiles(body->cell + v)) {
        if (!board->in_bounds(cell)) {
            closed = true;
            break;
        }
        for (const TacticsObject* o : board->occupants(cell))
            if (o != body && o->character && o->character->is_static &&
                (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any))
                closed = true;
    }
    if (closed) v = iVec2D{0, 0} - v;
    // The stacks are the length of the bounce: {0, -1} with 3 stacks gives {0, -3}.
    body->knockback = {v.x * stacks, v.y * stacks};
}

// Returns an empty string when the size is usable, otherwise a phrase that OnInit puts into its
// warning. Existence is tested before type, and type before value, so the message names the first
// thing wrong.
std::string dice_size_fault(const RukObject* data) {
    const RukObject* size = data && data->type == RukObject::Type::Object ? &data->child("dice_size") : nullptr;
    if (!size || !size->exists()) return "a die needs its \"dice_size\"";
    if (size->type != RukObject::Type::Number) return "its \"dice_size\" is not a number";
    if (size->get_int_or(0) < 1) return "its \"dice_size\" is under one face";
    return "";
}

void DiceBehavior::OnInit() {
    const std::string fault = dice_size_fault(data);
    if (!fault.empty()) {
        Logger::warning("DiceBehavior of " + (owner ? owner->name : std::string("no character")) + ": " + fault +
                            "; it keeps the face it was given",
                        "construction");
        // A size of 0 also switches off the draw in OnReceivedDamage, so such a die never changes
        // its face by being hit.
        dice_size = 0;
    } else {
        dice_size = data->child("dice_size").get_int_or(0);
    }
    // A die without a size (its data's mistake) keeps the face it was given.
    if (dice_size > 0) stacks = random_index(dice_size, thread_random);
    // Minus one means that no roll is waiting; 0 cannot serve for that because it is a valid face.
    next_face = -1;
    rolling = false;
}

// Makes the face drawn by the last hit current. With nothing waiting, the die keeps its face and
// only the rolling state ends.
void DiceBehavior::Roll() {
    if (next_face >= 0) stacks = next_face;
    next_face = -1;
    rolling = false;
}

void DiceBehavior::prerender() {
    if (owner && owner->director) characters::character_look(owner->director).show_child_frame(*owner, "dice", stacks);
}

void DiceBehavior::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (!owner) return;
    if (hit.type == damage_type::physical || hit.type == damage_type::physical_spell) {
        hit.knockback = 10;
        int32_t& collision = owner->knockback.damage_override;
        // Assigned rather than raised, so an earlier override is replaced. The bonuses are added
        // before a preview empties the effect list they are read from.
        collision = data ? data->child("knockback_damage").get_int_or(5) : 5;
        for (uint32_t i = 0; i < hit.effects.size(); ++i)
            if (hit.effects[i].is("BonusKnockbackDamage")) collision += hit.effects[i].stacks;
        // The preview replaces the hit's damage, effects and elements with a plain buff or debuff
        // sign, judged by the face now showing. A striker who is neither ally nor enemy gets no
        // sign.
        if (speculative) {
            hit.amount = 0;
            hit.effects.count = 0;
            hit.elements = ElementList();
            Character* striker = hit.source ? hit.source->character : nullptr;
            if (striker && (striker->IsAlly(owner) || striker->IsEnemy(owner))) {
                // For the striker's own side a low face is the good roll; for its foes the high one.
                const bool good = (stacks < dice_size / 2) == striker->IsAlly(owner);
                if (good) {
                    if (!hit.HasEffect("GenericBuff")) hit.AddEffect("GenericBuff", 100, 1.0, false);
                    collision = 10;
                    hit.additive_value = 999999.0;
                } else {
                    hit.knockback = 0;
                    hit.AddEffect("GenericDebuff", 100, 1.0, false);
                    hit.additive_value = -999999.0;
                }
            }
        }
    }
    if (!speculative && !object_harmless(hit.type) && hit.amount > 0) {
        hit.hit_animation_alt = "roll";
        // Only stored here; the current face stays until Roll. A second hit before then replaces
        // the first draw.
        if (dice_size > 0) next_face = random_index(dice_size, thread_random);
    }
}

// --- The dicer's art -----------------------------------------------------------------------------

int32_t DicerArt::palette_count() const {
    if (!data || !data->exists()) return 0;
    return data->is_container() ? static_cast<int32_t>(data->children.size()) : 1;
}

int32_t DicerArt::palette_row(int32_t index) const {
    // Callers may pass a face number beyond the listed rows; it falls back to row 0, as does an
    // entry that is not a number.
    if (!data || index < 0 || index >= palette_count()) return 0;
    const RukObject& entry = data->is_container() ? data->children[static_cast<size_t>(index)] : *data;
    return entry.type == RukObject::Type::Number ? entry.get_int_or(0) : 0;
}

void DicerArt::OnInit() {
    palette_index = 0;
    if (owner && owner->director) characters::character_look(owner->director).set_palette(*owner, palette_row(0));
}

void DicerArt::update() {
    // Cleared on every update, so a die that has left or lost its partner does not leave an old
    // face on show.
    shown_face = 0;
    die_rolling = false;
    if (!owner) return;
    const Buddy* buddy = owner->GetComponent<Buddy>();
    Character* partner = buddy && buddy->has_buddy ? buddy->buddy.get() : nullptr;
    // Without a partner character to read from, the face comes from the brain's own dice_index, if
    // there is such a brain.
    if (!partner) {
        if (const ai::DicerBrain* brain = owner->GetComponent<ai::DicerBrain>()) shown_face = brain->dice_index;
        return;
    }
    const DiceBehavior* die = partner->GetComponent<DiceBehavior>();
    if (!die) return;
    // Adding one keeps 0 free for "no die to show". An absorbed die still shows its face although
    // it is off the board.
    if ((partner->grid_object && partner->grid_object->is_on_grid()) || die->absorbed) shown_face = die->face() + 1;
    die_rolling = die->rolling;
    // Art without palette rows keeps its colours.
    if (die_rolling && palette_count() > 0) palette_index = (palette_index + 1) % palette_count();
}

void DicerArt::prerender() {
    if (!owner || !owner->director) return;
    characters::CharacterLook& look = characters::character_look(owner->director);
    look.show_child_frame(*owner, "dice", face);
    if (die_rolling) {
        look.play_child(*owner, "forehead");
    } else {
        look.show_child_frame(*owner, "forehead", shown_face);
        // At rest the palette follows the face shown, and the next roll's colour cycle starts from
        // there.
        palette_index = shown_face;
    }
    look.set_palette(*owner, palette_row(palette_index));
}

}  // namespace brennic::passives
