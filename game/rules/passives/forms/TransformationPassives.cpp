/*
 * Replaces a character with another when it or its buddy dies, when statuses pile up, when an
 * element touches it or when its turns run out. The death passives build the successor themselves:
 * spawn_successor puts it on the board and into the turn order, then announce tells the scene. The
 * other triggers take a name from the data and leave the swap to TransformCharacter. Work queued
 * for later holds its characters by handle and looks them up again when it runs, since they may be
 * gone by then.
 */
#include "game/rules/passives/forms/TransformationPassives.h"

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AbilityTypes.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;
using characters::TransformCharacter;

namespace transformation_detail {

namespace {

// The length is tested first: with a text shorter than the tail the unsigned start position would
// wrap round and compare would throw.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// A filled list gives one entry at random, so two reads of the same key may differ. Callers read
// it once and go on with that result.
std::string text_or_pick(const RukObject& key, const std::string& fallback) {
    if (key.type == RukObject::Type::Array && key.child_count() > 0) return key.random_item(thread_random).get_string_or(fallback);
    return abilities::is_text(key) ? key.get_string_or(fallback) : fallback;
}

// A key that is missing or not text means "keep_turns".
TurnControl::SpawnIn spawn_mode(const RukObject& key) {
    return TurnControl::str_to_spawnin(abilities::is_text(key) ? key.get_string_or("keep_turns") : "keep_turns");
}

// Needs an owner with a grid object, and gives null without one or when nothing could be spawned.
// Callers must test the result before announcing it or clearing the old body away.
Character* spawn_successor(Passive& p) {
    Character* owner = p.owner;
    if (!owner || !owner->grid_object) return nullptr;
    TacticsObject* old_object = owner->grid_object;
    owner->held_coins = 0;
    std::string name = text_or_pick(p.data->child("obj"), "");
    owner->OnPreSpawnCharacter(name);
    // A champion is followed by a champion: "X" becomes "X_Champion", while a name that already
    // ends so is left alone.
    if (owner->is_champion && !ends_with(name, "_Champion")) name += "_Champion";
    // Nothing of that name: the corpse stays where it fell rather than vanish off the board.
    Character* made = characters::SpawnInPlaceOf(old_object, name, owner->owning_scene(), owner->facing);
    if (!made) return nullptr;
    // The successor takes over the owner's sides only if it came with a faction other than 0; with
    // 0 it keeps its own.
    if (made->faction != 0) {
        made->faction = owner->faction;
        made->native_faction = owner->native_faction;
        made->base_faction = owner->base_faction;
    }
    // Started at once, not in the scene's next pass: it is on the board, with its spawn-in hooks
    // run, before the spawner hears of it and before it is filed in the turn order.
    if (made->entity) made->entity->start_components();
    owner->OnSpawnCharacter(made, nullptr);
    if (TurnControl* control = owner->FindSceneComponent<TurnControl>()) {
        const RukObject& first = p.data->child("first_turn");
        // Here the default is "initiative", unlike spawn_mode's. The successor is added while the
        // owner, which the call is also given, has not yet been removed from the turn order.
        control->AddCharacter(made, TurnControl::str_to_spawnin(abilities::is_text(first) ? first.get_string_or("initiative") : "initiative"),
                              owner);
        control->RemoveCharacter(owner);
    }
    return made;
}

// Moves a push that is still pending to the successor. Both the grid object's push and the
// character's own knockback are copied before the manager queues the new object; a zero push
// leaves everything as it is.
void hand_over_knockback(Character& from, Character& to) {
    if (!from.grid_object || !to.grid_object || from.grid_object->knockback == iVec2D{0, 0}) return;
    to.grid_object->knockback = from.grid_object->knockback;
    to.knockback = from.knockback;
    if (auto* manager = from.FindSceneComponent<battlefield::KnockbackManager>()) manager->QueueKnockback(to.grid_object);
}

void announce(Character& from, Character& to) {
    for (Character* c : battlefield::scene_characters(from)) c->OnCharacterTransforms(&from, &to);
    if (from.director) characters::character_view(*from.director).retarget_placeholders(from, to);
}

}  // namespace transformation_detail

using namespace transformation_detail;

namespace {

// The turn rule of a timed or threshold transformation: keep the turns with 5 and 6, end the one
// running with 6; any other rule waits for a turn by initiative.
Character* transform_by_mode(Character* owner, const std::string& name, TurnControl::SpawnIn mode) {
    const bool keep = mode == TurnControl::SpawnIn::keep_turns || mode == TurnControl::SpawnIn::keep_turns_end_turn;
    return TransformCharacter(owner, name, keep, false, mode == TurnControl::SpawnIn::keep_turns_end_turn);
}

}  // namespace

// --- On death -------------------------------------------------------------------------------

void TransformOnDeath::set_owner_flags(bool on) {
    // The three flags move together, with can_be_overkilled the reverse of the other two.
    if (!owner) return;
    owner->no_splatter = on;
    owner->can_be_overkilled = !on;
    owner->transforms_on_death = on;
}

void TransformOnDeath::OnInit() { set_owner_flags(true); }

// OnInit sets the flags in any case, and only later toggling asks "can_be_toggled". With it false,
// disabling the passive leaves them set, so enabling has nothing to restore.
void TransformOnDeath::on_enable() {
    Passive::on_enable();
    if (data && data->child("can_be_toggled").get_bool_or(true)) set_owner_flags(true);
}

void TransformOnDeath::on_disable() {
    if (data && data->child("can_be_toggled").get_bool_or(true)) set_owner_flags(false);
}

void TransformOnDeath::OnOwnCorpsePop() {
    if (!owner) return;
    // The successor comes only when the corpse pops, not at the moment of death as in the
    // immediate kind below.
    Character* made = spawn_successor(*this);
    if (made) announce(*owner, *made);
}

void TransformOnDeathImmediately::OnInit() {
    if (!owner) return;
    // The passive still has work after the owner's death: OnKnockedBack passes later pushes on to
    // the successor.
    active_while_dead = true;
    owner->no_splatter = true;
    owner->can_be_overkilled = false;
    owner->transforms_on_death = true;
}

void TransformOnDeathImmediately::OnDeath(Character*, const KillerList*) {
    if (!owner || !owner->grid_object) return;
    // The push of the killing blow is read before the owner steps off its cell.
    const iVec2D push = owner->grid_object->knockback;
    Character* made = spawn_successor(*this);
    if (!made) return;
    if (push != iVec2D{0, 0}) {
        // Written back first, because hand_over_knockback reads the push from the owner's grid
        // object and does nothing when it is zero.
        owner->grid_object->knockback = push;
        hand_over_knockback(*owner, *made);
    }
    // Kept for OnKnockedBack, which may be called after this swap is over.
    successor = PooledHandle<Character>(made);
    announce(*owner, *made);
    // The successor already stands in the owner's place, so the old body goes at once: marked dead
    // if it is not yet, its corpse popped, then taken off the grid.
    if (!owner->dead) owner->Die(true, nullptr, false);
    owner->OnCorpsePop(true);
    owner->grid_object->RemoveFromGrid(true);
}

void TransformOnDeathImmediately::OnKnockedBack(const DamageInstance&) {
    // Until the swap has happened the handle is empty, and a push stays with the owner alone.
    Character* made = successor.get();
    if (!owner || !made || made->dead) return;
    hand_over_knockback(*owner, *made);
}

// --- When the buddy dies ----------------------------------------------------------------------

void TransformWhenBuddyDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    const Buddy* buddy = entity ? entity->GetComponent<Buddy>() : nullptr;
    if (!buddy || !dead || buddy->buddy.get() != dead || !owner) return;
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    const std::string name = data ? data->get_string_or("") : "";
    // Both characters are held by handle and the name is copied, because the callback runs later
    // from the turn control's queue and not inside this death hook.
    PooledHandle<Character> self(owner);
    PooledHandle<Character> partner(dead);
    control->QueueCallback([self, partner, name] {
        if (Character* c = self.get()) TransformCharacter(c, name, false, true, false);
        // The buddy is seen to even if the owner is gone by now.
        Character* b = partner.get();
        if (!b) return;
        if (!b->dead) b->Die(true, nullptr, false);
        // An indestructible corpse is neither popped nor removed; it stays on the board.
        if (b->definition && b->definition->child("properties").child("corpse_health").get_string_or("") == "indestructible") return;
        b->OnCorpsePop(false);
        // Popping may already have taken the body off the grid, or may not have gone through, so
        // both are checked before removing it.
        if (b->grid_object && !b->grid_object->removed && b->corpse_popped) b->grid_object->RemoveFromGrid(true);
    });
}

// --- A pile of statuses -----------------------------------------------------------------------

void TransformOnStatusThreshold::late_update() {
    if (!owner || !entity || !data) return;
    const int32_t wanted = class_id_of(data->child("status").get_string_or(""));
    // A status name that yields no positive class id ends the check here, before it can match
    // anything.
    if (wanted <= 0) return;
    int sum = 0;
    // Stacks are added up over all live statuses of the wanted type: one with 2 and another with 3
    // make 5, which reaches a threshold of 5.
    for (Component* c : entity->components)
        if (c && c->is_live() && c->has_type(class_id::Status) && c->has_type(wanted)) sum += static_cast<Passive*>(c)->stacks;
    if (sum < data->child("threshold").get_int_or(0)) return;
    transform_by_mode(owner, data->child("object").get_string_or(""), spawn_mode(data->child("initiative")));
}

// --- An element -------------------------------------------------------------------------------

void TransformOnElementInfluence::OnInit() {
    element = data ? battlefield::str_to_element(data->child("element").get_string_or("none")) : battlefield::Element::none;
}

void TransformOnElementInfluence::OnElementInfluence(const ElementList& elements) {
    if (!owner || element == battlefield::Element::none || !elements.has(element)) return;
    Character* made = TransformCharacter(owner, data->child("object").get_string_or(""), true, true, false);
    // The influence reached only the old form, so it is passed on for the new form's own passives
    // to react to.
    if (made) made->OnElementInfluence(elements);
}

// --- After some turns -------------------------------------------------------------------------

template <class Self, int32_t Id> void TimedTransformation<Self, Id>::OnInit() { this->priority = 999; }

// "turns" is a number or a range with both ends included: [2, 4] rolls 2, 3 or 4, while [3] and a
// plain 3 both give 3. Without the key the stacks stay as they were given.
template <class Self, int32_t Id> void TimedTransformation<Self, Id>::start() {
    Status::start();
    const RukObject& turns = this->data->child("turns");
    if (!turns.exists()) return;
    const bool list = turns.type == RukObject::Type::Array && turns.child_count() > 0;
    const int lo = list ? turns.children[0].get_int_or(0) : turns.get_int_or(0);
    const int hi = list && turns.child_count() >= 2 ? turns.children[1].get_int_or(lo) : lo;
    this->stacks = random_int_inclusive(lo, hi, thread_random);
}

template <class Self, int32_t Id> void TimedTransformation<Self, Id>::count_down() {
    // The owner is fetched before Remove can run, since the rest works on it after the status has
    // been taken off.
    Character* holder = this->owner;
    if (this->stacks > 0) {
        this->stacks -= 1;
        this->OnStacksRemoved(1);
        if (this->stacks == 0) this->Remove();
    }
    // Goes on only when the status is removed and no stacks are left. With 1 stack, this call
    // lowers it to 0, removes the status and transforms; with 3, the first two calls stop here. A
    // holder that has died does not transform.
    if (!this->removed || this->stacks >= 1 || !holder || holder->dead) return;
    const RukObject& config = *this->data;
    const std::string name = text_or_pick(config.child("object"), "");
    const TurnControl::SpawnIn mode = spawn_mode(config.child("initiative"));
    const RukObject& animation = config.child("animation");
    // With no animation named, or no queue to play it, the change happens at once.
    if (!animation.exists() || !holder->combat_animation_queue) {
        transform_by_mode(holder, name, mode);
        return;
    }
    // The old form plays its change before it steps aside; its art goes on playing off the board
    // until the queue has run, and only then leaves the board's display.
    characters::CombatAnimationQueue* queue = holder->combat_animation_queue;
    PooledHandle<Character> self(holder);
    // The callback captures copies and not the status, which has been removed by now and may not
    // outlast the animation.
    queue->QueueAnimation(animation.get_string_or(""), [self, name, mode] {
        Character* c = self.get();
        if (!c) return;
        // Set only around the transformation itself, so a later removal from the board is not
        // affected by it.
        c->keep_display_on_transform = true;
        Character* made = transform_by_mode(c, name, mode);
        c->keep_display_on_transform = false;
        // The old form, still playing out on the same cell, is drawn just behind the new one.
        if (made) {
            c->display_position.x -= 0.01;
            c->display_position.z -= 0.01;
        }
        // Holds the old form's queue until the callback below has run; that one releases it and
        // takes the old form's grid object off the board.
        if (c->combat_animation_queue) c->combat_animation_queue->keep_queue = true;
    });
    queue->QueueCallback(
        [self] {
            // Looked up anew, since the old form may have gone between the two callbacks.
            Character* c = self.get();
            if (!c) return;
            if (c->combat_animation_queue) c->combat_animation_queue->keep_queue = false;
            if (c->grid_object) c->grid_object->RemoveFromGrid(true);
        },
        false);
}

// Both timed kinds share the code above and are instantiated here, where the template's body is
// visible.
template class TimedTransformation<TransformInXTurns, class_id::TransformInXTurns>;
template class TimedTransformation<TransformAfterXTurns, class_id::TransformAfterXTurns>;

}  // namespace brennic::passives
