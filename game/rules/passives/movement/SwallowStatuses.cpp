#include "game/rules/passives/movement/SwallowStatuses.h"

#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

bool lives(const Status* s) { return s && !s->destroyed && !s->removed; }

bool alive(const Character* c) { return c && !c->destroyed && !c->dead; }

characters::CharacterView& view_of(const Character& c) {
    return c.director ? characters::character_view(*c.director) : characters::character_view_headless();
}

// A mount-mode swallow draws the held cat on the swallower: asked for outright, or "auto" for a
// cat with looks; never for a character without cat parts.
bool mounts(const RukObject& d, const Character& held) {
    const RukObject& mode = d.child("mount_mode");
    const bool asked = (mode.type == RukObject::Type::Bool && mode.get_bool_or(false)) ||
                       (mode.get_string_or("") == "auto" && held.cat_parts && held.cat);
    return asked && held.cat_parts;
}

// The soaking a "wet" swallow gives as it takes its character in and again as it lets it go.
void soak(Character& c) {
    battlefield::ElementList water(battlefield::Element::water);
    water.add(battlefield::Element::greater_water);
    water.add(battlefield::Element::lesser_water);
    c.OnElementInfluence(water);
}

// What the swallow does to its character once it has flown in, each only where the data asks:
// queued at the front, so they run kill, contact, extra statuses, soaking, then the rest.
void queue_arrival(Consumed& consumed, const RukObject& d) {
    Character* eaten = consumed.owner;
    CombatAnimationQueue* queue = eaten ? eaten->combat_animation_queue : nullptr;
    if (!queue) return;
    const PooledHandle<Character> who(eaten);
    const PooledHandle<Character> eater(consumed.get_source());
    const PooledHandle<Passive> self(&consumed);
    if (d.child("wet").get_bool_or(false))
        queue->QueueCallbackFront([who] {
            if (Character* c = who.get()) soak(*c);
        }, false);
    if (d.contains("extra_statuses"))
        queue->QueueCallbackFront([who, eater, self] {
            Passive* p = self.get();
            Character* c = who.get();
            if (p && c && p->data) p->ApplyStatusList(&p->data->child("extra_statuses"), c, nullptr, 1, eater.get(), 0);
        }, false);
    if (d.child("force_contact").get_bool_or(false))
        queue->QueueCallbackFront([who, eater] {
            Character* c = who.get();
            Character* e = eater.get();
            if (!c || !e || c == e) return;
            c->MadeContact(e);
            e->MadeContact(c);
        }, false);
    if (d.child("kill_on_consume").get_bool_or(false))
        queue->QueueCallbackFront([who, eater] {
            Character* c = who.get();
            if (!c) return;
            if (Character* e = eater.get(); e && e->grid_object) c->last_damage_source = PooledHandle<TacticsObject>(e->grid_object);
            if (!c->dead) c->Die(true, nullptr, false);
            c->OnCorpsePop(true);
            if (c->grid_object) c->grid_object->RemoveFromGrid(true);
        }, false);
}

// The character flies from where it stood into the swallower's mouth; an "instant" swallow shows
// it gone at once.
void queue_fly_in(Consumed& consumed, const RukObject& d, Vec3D from) {
    Character* eaten = consumed.owner;
    CombatAnimationQueue* queue = eaten ? eaten->combat_animation_queue : nullptr;
    if (!queue) return;
    CombatAnimation fly;
    fly.kind = CombatAnimation::LeapOff;
    fly.owner = PooledHandle<Character>(eaten);
    fly.queue = queue;
    fly.cancelable = false;
    fly.no_grid_move = true;
    fly.start_position = from;
    fly.end_position = consumed.consumer_position;
    Character* eater = consumed.get_source();
    if (alive(eater)) {
        fly.end_position = eater->display_position + eater->GetProjectileOrigin();
        // It arrives as the swallower's animation closes its mouth.
        if (const int32_t frames = view_of(*eater).frames_until_label(*eater, "suckfinish"); frames > 0)
            fly.rate = 60.0 / frames;
    }
    if (d.child("instant").get_bool_or(false)) {
        fly.rate = 999999999.0;
        fly.start_position = Vec3D{-5000.0, 0.0, -5000.0};
        eaten->display_position = fly.start_position;
    }
    queue->Enqueue(fly, true);
}

}  // namespace

// --- The swallower's half ----------------------------------------------------------------------

Character* Consuming::held() const {
    const Consumed* c = consumed_status.get();
    return lives(c) ? c->owner : nullptr;
}

void Consuming::AttachConsumed(Consumed* consumed, const RukObject& d) {
    // Whatever an earlier swallow of this status left goes first.
    let_go();
    consumed_status = PooledHandle<Consumed>(consumed);
    const RukObject& drop = d.child("drop_on_death");
    if (drop.type == RukObject::Type::Bool && !drop.get_bool_or(true)) removed_on_death = false;
    if (drop.get_string_or("") == "deferred") {
        removed_on_death = false;
        deferred_drop = true;
    }
    if (d.child("drop_body_ability").type == RukObject::Type::String)
        drop_body_ability = d.child("drop_body_ability").get_string_or("");
    Character* inside = consumed ? consumed->owner : nullptr;
    if (!owner || !inside) return;
    if (mounts(d, *inside))
        mount_parts = ComponentHandle(view_of(*owner).mount(*owner, *inside));
    else
        view_of(*owner).muffle_sounds(*owner, *inside);
}

void Consuming::let_go() {
    Consumed* c = consumed_status.get();
    consumed_status = {};
    if (lives(c) && c->owner) view_of(*c->owner).unmuffle_sounds(*c->owner);
    Component* mounted = mount_parts.get();
    mount_parts = {};
    if (mounted && !mounted->destroyed) mounted->destroy();
    // Its removal spits the held character out.
    if (lives(c)) c->Remove();
}

void Consuming::late_update() {
    if (removed) return;
    const Consumed* c = consumed_status.get();
    // The cat drawn on the swallower keeps the looks and colours of the one inside.
    if (Component* mounted = mount_parts.get(); mounted && !mounted->destroyed && lives(c) && c->owner && owner)
        view_of(*owner).refresh_mount(*mounted, *owner, *c->owner);
    if (!lives(c) || !c->owner || (c->owner->grid_object && c->owner->grid_object->removed)) Remove();
}

void Consuming::OnRemove() { let_go(); }

void Consuming::SpitWithAbility(const std::string& ability_name) {
    Ability* ability = owner ? owner->FindAbility(ability_name, true) : nullptr;
    TurnControl* control = owner && owner->entity ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (!ability || !control) {
        Remove();
        return;
    }
    control->QueueCallbackFront([self = PooledHandle<Consuming>(this), ability_name] {
        Consuming* c = self.get();
        if (!c || c->removed || !lives(c->consumed_status.get()) || !c->owner || !c->owner->brain) return;
        Character* eater = c->owner;
        Ability* a = eater->FindAbility(ability_name, true);
        if (!a) return;
        // The spit is the best the swallower can do while it is chosen; its own score comes back
        // afterwards.
        const double score = a->ai_base_score;
        const bool locked = a->ai_base_score_locked;
        a->ai_base_score = 999999.0;
        a->ai_base_score_locked = true;
        TurnAction action = eater->brain->ChooseBestActionForAbility(a, nullptr);
        a->ai_base_score = score;
        a->ai_base_score_locked = locked;
        a->refresh_data();
        if (action.kind() == TurnActionKind::None) return;
        action.plain.source = PooledHandle<Character>(eater);
        action.plain.extra = true;
        eater->DoAction(std::move(action));
    });
}

void Consuming::OnPreIdleUpkeep() {
    const Character* inside = held();
    if (!drop_body_ability.empty() && inside && inside->dead) SpitWithAbility(drop_body_ability);
}

void Consuming::OnIdleUpkeep() {
    if (deferred_drop && owner && owner->dead) Remove();
}

// The swallower's own corpse popping, not one it killed.
void Consuming::OnOwnCorpsePop() {
    if (!deferred_drop || !owner) return;
    // The corpse makes room: the held character may land where it lay.
    if (owner->grid_object) owner->grid_object->Move(battlefield::kOffMapCell, true, false);
    Remove();
}

void Consuming::OnCharacterTransforms(Character* from, Character* to) {
    Consumed* c = consumed_status.get();
    if (!lives(c) || !from || from != c->owner || !to) return;
    // The swallow carries over to the new form.
    apply_status("Consumed", to, 1, c->data, owner, nullptr, false, true);
}

// --- The swallowed character's half ------------------------------------------------------------

// --- Spitting when hit ----------------------------------------------------------------------------

void ChanceToSpitOnDamage::OnReceivedDamageReport(const DamageReport& report) {
    const DamageInstance* d = report.damage;
    if (!owner || !owner->entity || !d || !d->ability) return;
    const RukObject& k = data_of(*this);
    const int32_t dealt = report.health_damage + report.shield_damage + report.divine_shield_damage;
    const bool pushed = d->knockback != 0;
    if (!(dealt > 0 || (dealt == 0 && pushed && k.child("even_on_0_damage_if_knockback").get_bool_or(false)))) return;
    // The blows and spells, collisions and tramples; not the damage of statuses.
    if (!status_rules::is_blow(d->type)) return;
    if (k.child("backstabs_only").get_bool_or(false) && !owner->IsBackstabbedBy(*d)) return;
    const double chance = k.child("flat_chance").get_percent_or(0.0) + k.child("chance_per_damage").get_percent_or(0.01) * dealt;
    std::vector<PooledHandle<Consuming>> holding;
    for (Component* c : owner->entity->components)
        if (c && !c->destroyed && c->has_type(Consuming::kTypeId)) holding.emplace_back(static_cast<Consuming*>(c));
    for (const PooledHandle<Consuming>& handle : holding) {
        Consuming* consuming = handle.get();
        Character* held = consuming ? consuming->held() : nullptr;
        if (!held) continue;
        const double luck = held == owner ? 0.0 : owner->luck_bonus - held->luck_bonus;
        if (!(chance > random_luck_roll(luck, thread_random))) continue;
        if (k.contains("ability"))
            consuming->SpitWithAbility(k.child("ability").get_string_or("none"));
        else
            consuming->Remove();
    }
}

// --- The swallowed character's half ------------------------------------------------------------

void Consumed::OnInit() {
    if (!owner) return;
    const RukObject& d = data_of(*this);
    const RukObject& mount = d.child("mount_mode");
    if (mount.type == RukObject::Type::Bool && mount.get_bool_or(false) && (!owner->cat_parts || !owner->cat)) {
        Remove();
        return;
    }
    const Vec3D stood_at = owner->display_position;
    // Until a swallower is seen, a spit puts the character back where it stood, never at a corner
    // of the board.
    if (owner->grid_object && owner->grid_object->grid && owner->grid_object->grid->in_bounds(owner->position())) {
        consumer_cell = owner->position();
        consumer_facing = owner->facing;
        consumer_position = stood_at;
    }
    if (owner->grid_object) owner->grid_object->Move(battlefield::kOffMapCell, true, false);
    priority = -999;
    const std::string struggle = d.type == RukObject::Type::String ? d.get_string_or("")
                                                                    : d.child("struggle_ability").get_string_or("");
    if (!struggle.empty()) {
        priority = 999999;
        struggle_ability = struggle;
        // Its way out takes the place of its attack, and the attack comes back as it leaves.
        refreshes_item_effects = true;
    }
    Character* eater = get_source();
    if (alive(eater)) {
        Status* half = apply_status_as<Consuming>(eater, stacks, data, owner, nullptr, false, true);
        if (half && half->has_type(Consuming::kTypeId)) {
            auto* consuming = static_cast<Consuming*>(half);
            consuming_status = PooledHandle<Consuming>(consuming);
            consuming->AttachConsumed(this, d);
        }
    }
    // A swallower that is gone, or did not take its half, makes no swallow: the character is let
    // go at once and nothing of the swallow is done to it.
    late_update();
    if (removed) return;
    // Whatever the swallowed character was about to do is off.
    owner->InterruptActions();
    owner->CancelQueuedMovement(true);
    owner->CancelPrimed();
    queue_arrival(*this, d);
    queue_fly_in(*this, d, stood_at);
    keep_corpse = d.child("do_not_pop_corpse").get_bool_or(false);
    removed_on_death = d.child("drop_on_self_death").get_bool_or(false);
}

void Consumed::record_consumer() {
    const Character* eater = get_source();
    if (!alive(eater) || !eater->grid_object) return;
    const battlefield::TacticsGrid* grid = eater->grid_object->grid;
    if (!grid || !grid->in_bounds(eater->position())) return;
    consumer_cell = eater->position();
    consumer_facing = eater->facing;
    consumer_position = eater->display_position;
}

void Consumed::late_update() {
    if (removed || !owner) return;
    const Character* eater = get_source();
    if (!alive(eater)) {
        // A swallower whose half of the pair outlives its death ("drop_on_death" false or
        // "deferred") holds on until that half lets go; one that is gone, or died without it,
        // lets go now.
        if (!eater || eater->destroyed || !lives(consuming_status.get())) Remove();
        return;
    }
    record_consumer();
    if (!lives(consuming_status.get())) Remove();
}

void Consumed::OnRemove() {
    if (alive(get_source())) record_consumer();
    if (owner && data_of(*this).child("wet").get_bool_or(false)) soak(*owner);
    if (spit_on_remove && owner && owner->grid_object && owner->grid_object->cell == battlefield::kOffMapCell) spit();
    Consuming* half = consuming_status.get();
    consuming_status = {};
    if (lives(half)) half->Remove();
    // Out alive, it may be brought back again; one that died inside stays beyond revival.
    if (made_unrevivable && owner && !owner->dead) owner->unrevivable = false;
    made_unrevivable = false;
}

void Consumed::spit() {
    battlefield::TacticsObject* body = owner->grid_object;
    battlefield::TacticsGrid* grid = body->grid ? body->grid : owner->FindSceneComponent<battlefield::TacticsGrid>();
    Character* eater = get_source();
    const bool eater_on_board = alive(eater) && eater->grid_object && !eater->grid_object->removed && grid &&
                                grid->in_bounds(eater->position());
    iVec2D cell = battlefield::kNotFound;
    if (grid) {
        const iVec2D ahead = consumer_cell + consumer_facing;
        cell = grid->closest_condition_weighted(
            consumer_cell,
            [&](iVec2D at) {
                if (eater_on_board && at == eater->position()) return false;
                return grid->footprint_fits(body, at, false);
            },
            [&](iVec2D at) { return -static_cast<double>(std::abs(at.x - ahead.x) + std::abs(at.y - ahead.y)); });
    }
    if (!grid || !grid->in_bounds(cell)) {
        // Nowhere to land: it dies inside.
        if (!owner->dead) owner->Die(true, nullptr, false);
        owner->OnCorpsePop(true);
        body->RemoveFromGrid(true);
        return;
    }
    const Vec3D start = eater_on_board ? eater->display_position + eater->GetProjectileOrigin() : consumer_position;
    characters::LobExistingCharacter(owner, cell, start, true, 0.0);
}

ElementList Consumed::get_elements() {
    return struggle_ability.empty() ? ElementList(Element::immobile, Element::stunned) : ElementList(Element::immobile);
}

TurnAction Consumed::OnRequestAction() { return struggle_ability.empty() ? TurnAction::end_turn() : TurnAction(); }

void Consumed::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    if (!struggle_ability.empty()) basic_attack = struggle_ability;
}

void Consumed::ModifyDerivedStats() {
    if (!owner) return;
    // The numbers' recomputation does not clear the flag: the swallow gives it back as it ends,
    // unless something else had set it first.
    if (!owner->unrevivable) made_unrevivable = true;
    owner->unrevivable = true;
    if (keep_corpse) owner->indestructible_corpse = true;
}

void Consumed::ModifyFloaterPosition(Vec3D& position, double& height) {
    const Character* eater = get_source();
    if (!eater) return;
    position = eater->display_position;
    height = data_of(*this).child("use_source_offset").get_bool_or(false) ? eater->uifloaters_offset : 1.0;
}

std::vector<Character*> swallowed_characters(const Character* eater) {
    std::vector<Character*> held;
    if (!eater || !eater->entity) return held;
    for (Component* c : eater->entity->components) {
        if (!c || !c->has_type(Consuming::kTypeId) || !c->is_live()) continue;
        if (Character* h = static_cast<const Consuming*>(c)->held()) held.push_back(h);
    }
    return held;
}

void free_swallowed_unspat(Character* swallowed) {
    Consumed* inside = swallowed && swallowed->entity ? swallowed->GetLiveComponent<Consumed>() : nullptr;
    if (!inside) return;
    inside->spit_on_remove = false;
    inside->Remove();
}

void drop_consumed(Character* eater) {
    if (!eater || !eater->entity) return;
    // Gathered first: each removal spits a character out, which may change the entity's list.
    std::vector<PooledHandle<Consuming>> holding;
    for (Component* c : eater->entity->components)
        if (c && !c->destroyed && c->has_type(Consuming::kTypeId) && !static_cast<Consuming*>(c)->removed)
            holding.emplace_back(static_cast<Consuming*>(c));
    for (const PooledHandle<Consuming>& h : holding)
        if (Consuming* c = h.get(); c && !c->removed) c->Remove();
}

}  // namespace brennic::passives
