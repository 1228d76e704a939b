/*
 * Runs two passives that make a character pass for scenery or hover as a trap. Disguised lays a
 * prop over its owner and removes itself on a real turn or on damage, then lets a waiting owner
 * into the turn order. FloatingRockTrap watches the four straight lines around its owner, bobs
 * while it waits, and flings the owner at a mover who ends its move on one of them. Both keep
 * handles to what the view made for them and give those back in OnRemove, so an ending should go
 * through Remove.
 */
#include "game/rules/passives/looks/PropStatuses.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The kind of the turns a round's upkeep gives: a disguise outlasts those.
constexpr int32_t kRoundUpkeepTurn = 6;
constexpr const char* kPropClips[] = {"static_1x1_a", "static_1x1_b", "static_1x1_c"};

bool revealed(Character& c) {
    Level* level = c.FindSceneComponent<Level>();
    return level && level->ShowHiddenThingsActive();
}

// A passive of the class on the entity that has not gone, other than `besides`.
bool live_passive(const Component* c, int32_t class_id, const Component* besides) {
    // Both flags count: a passive can be marked removed while its component is still on the
    // entity's list.
    if (!c || c == besides || c->destroyed || !c->has_type(class_id)) return false;
    return !static_cast<const Passive*>(c)->removed;
}

bool in_turn_order(const TurnControl& control, const Character* c) {
    for (const TurnEntry& e : control.turns)
        if (e.character.get() == c) return true;
    return false;
}

}  // namespace

// --- The disguise ------------------------------------------------------------------------------

void Disguised::OnInit() {
    if (prop.get() || !owner) return;
    // Drawn headless too, so that a drawn battle and a headless one draw alike.
    const auto pick = static_cast<size_t>(random_unit(thread_random) * 3.0);
    // A draw of 0.5 gives 1.5, cut to 1, the second clip. The bound keeps the index inside the
    // table should the draw ever reach 1.
    prop_clip = kPropClips[pick < 3 ? pick : 2];
    if (Director* d = owner->director) prop_clip = content::TilesetEntry(d->context, prop_clip, "auto");
    if (!owner->entity || !owner->entity->scene || owner->entity->scene->shutting_down) return;
    owner->disguised = true;
    prop = status_art_look(owner->director).lay_disguise(*owner, prop_clip);
    // Shows the right state at once, so a battle that already reveals hidden things does not wait
    // for the next late update.
    late_update();
}

void Disguised::late_update() {
    if (!owner || !prop.get()) return;
    status_art_look(owner->director).show_disguise(*owner, prop, revealed(*owner));
}

void Disguised::OnTurnBegin() {
    if (owner && owner->turn_kind != kRoundUpkeepTurn) Remove();
}

// Only damage that took something from health or a shield ends the disguise; a hit that comes to 0
// in all three leaves it on.
void Disguised::OnReceivedDamageReport(const DamageReport& report) {
    if (report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0) Remove();
}

// The flag is set again whenever base stats are worked out, not only at set-up.
void Disguised::ModifyBaseStats() {
    if (owner) owner->disguised = true;
}

void Disguised::OnRemove() {
    if (!owner) return;
    status_art_look(owner->director).drop_disguise(*owner, prop);
    // With the handle empty, late_update stops asking the view to show the dropped prop.
    prop = {};
    // Another disguise still hides it.
    bool still = false;
    // This passive is passed as the one to leave out, since it may still be on the list and would
    // otherwise keep its owner disguised.
    if (owner->entity)
        for (const Component* c : owner->entity->components) still = still || live_passive(c, kTypeId, this);
    owner->disguised = still;
    // The wait to join the fight ends with the disguise.
    Passive* waiting = nullptr;
    if (owner->entity)
        for (Component* c : owner->entity->components)
            if (!waiting && live_passive(c, class_id::SkipFirstRounds, nullptr)) waiting = static_cast<Passive*>(c);
    // An owner that was not waiting keeps its place in the turn order as it is.
    if (!waiting) return;
    waiting->Remove();
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    // The owner joins by initiative, and only when no entry holds it yet, so it does not get a
    // second one.
    if (control && !in_turn_order(*control, owner)) control->AddCharacter(owner, TurnControl::SpawnIn::initiative, nullptr);
}

// --- The hovering rock -------------------------------------------------------------------------

namespace {
constexpr int kWatchedCells = 10;
constexpr int kRayCells = 10;
constexpr int kFlungCells = 10;
// Used twice in strike: for a behaviour whose data gives no damage, and when the sum comes to 0.
constexpr int kDefaultStrike = 5;
constexpr iVec2D kLines[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Also false for a missing grid object, which line_to relies on, as it reads the mover's without a
// test.
bool on_character_layer(const TacticsObject* o) {
    return o && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any);
}
}  // namespace

// Swings between 0.1 and 0.5 and so never touches the ground: a phase of 0 gives 0.3, pi/4 gives
// 0.5 and 3pi/4 gives 0.1. One swing takes a phase of pi, about 3.1 seconds at normal speed.
double FloatingRockTrap::hover_height(double at) { return std::sin(2.0 * at) * 0.2 + 0.3; }

void FloatingRockTrap::OnInit() {
    if (!owner || !owner->entity) return;
    auto* lift = owner->entity->GetComponent<YOffsetController>();
    if (!lift && owner->entity->scene && !owner->entity->scene->shutting_down)
        lift = owner->entity->scene->AddComponent<YOffsetController>(owner->entity);
    hover = ComponentHandle(lift);
    // A random start keeps several rocks from bobbing in step.
    phase = random_unit(thread_random) * 2.0 * std::numbers::pi;
    ClearAuraTiles();
    // Emptied first so that a repeated set-up does not double the offsets. The loop then puts in
    // 40: ten cells in each of four directions.
    aura_offsets.clear();
    for (int i = 1; i <= kWatchedCells; ++i)
        for (iVec2D d : {iVec2D{1, 0}, iVec2D{0, 1}, iVec2D{-1, 0}, iVec2D{0, -1}}) aura_offsets.push_back({d.x * i, d.y * i});
    SetAuraTiles(owner->position());
    rings = status_art_look(owner->director).add_hover_rings(*owner);
}

// The source's faction is copied now because the strike is judged later, when the source may be
// gone; a dead source leaves the earlier value. just_applied opens a grace period in which moves
// and hits do not end the hover and movers do not set it off.
void FloatingRockTrap::OnStacksAdded(int) {
    Character* from = get_source();
    if (from && !from->dead) source_faction = from->faction;
    just_applied = true;
}

// Ends the grace period; from here on a move of the owner brings the rock down.
void FloatingRockTrap::OnIdleUpkeep() { just_applied = false; }

void FloatingRockTrap::OnMove() {
    if (!just_applied) Remove();
}

void FloatingRockTrap::OnAppliedStatuses(DamageInstance& d) {
    // Spares the rock from damage that comes along with the status itself.
    if (just_applied) return;
    const int32_t t = d.type;
    const bool blow = t == damage_type::physical || t == damage_type::spell || t == damage_type::status_spell ||
                      t == damage_type::physical_spell || t == damage_type::trap || t == damage_type::knockblock ||
                      t == damage_type::generic_physical || t == damage_type::trample;
    // A hit that spares life brings the rock down whoever deals it.
    if ((d.GetSourceCharacter() && d.amount > 0 && blow) || d.non_lethal) Remove();
}

// Written as base stats are worked out, so the owner counts as flying only through this passive's
// part in them.
void FloatingRockTrap::ModifyBaseStats() {
    if (owner && owner->grid_object) owner->grid_object->flying = 1;
}

void FloatingRockTrap::unlocked_update() {
    if (!owner) return;
    // Falls back to a sixtieth of a second without a director. Both time scales apply: a step of
    // 1/60 at half speed moves the phase by 1/120.
    const double step = director ? director->dt : 1.0 / 60.0;
    phase += step * (entity ? entity->time_scale : 1.0) * time_scale;
    const double height = hover_height(phase);
    // Asked again every drawn frame; the picture follows at the controller's pace.
    if (auto* lift = static_cast<YOffsetController*>(hover.get())) lift->target_offset = -height;
    status_art_look(owner->director).hover(*owner, rings, height);
}

void FloatingRockTrap::OnRemove() {
    if (owner) status_art_look(owner->director).land(*owner, rings);
    // It no longer asks for a height: its picture comes down as fast as it may rise.
    rings = {};
}

// Sets the trap off for a mover that is not an ally of the source's faction. An object must be an
// outright enemy, so a neutral character triggers it and a neutral crate does not. Nothing happens
// before the battle has begun.
void FloatingRockTrap::CharacterInAuraEndMove(Character* mover) {
    if (!owner || !mover || mover == owner || !owner->started) return;
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control || !control->battle_began) return;
    const auto mine = static_cast<int16_t>(source_faction), theirs = static_cast<int16_t>(mover->faction);
    if (Faction::AreAllied(mine, theirs)) return;
    if (mover->kind == CharacterKind::object && !Faction::AreEnemies(mine, theirs)) return;
    // triggered keeps a second mover from starting another strike once one is queued.
    if (just_applied || triggered || !on_character_layer(mover->grid_object) || owner->casting) return;
    const iVec2D line = line_to(*mover);
    if (line.x != 0 || line.y != 0) strike(*mover, line);
}

// Gives the unit step from the rock toward the mover, or {0, 0} when no line meets it. Lines are
// tried in the order of kLines from each edge tile on that side, so a wide rock can hit along any
// of its rows and the first match wins.
iVec2D FloatingRockTrap::line_to(const Character& mover) const {
    const TacticsObject* rock = owner->grid_object;
    const TacticsGrid* g = grid();
    if (!rock || !g) return {0, 0};
    const std::vector<iVec2D> body = mover.grid_object->occupied_tiles();
    auto holds_mover = [&](iVec2D c) {
        for (iVec2D b : body)
            if (b == c) return true;
        return false;
    };
    // Whoever stands between does not shield the mover.
    for (iVec2D d : kLines)
        for (iVec2D start : rock->edge_tiles(rock->cell, d))
            for (int k = 0; k < kRayCells; ++k) {
                const iVec2D c{start.x + d.x * k, start.y + d.y * k};
                // Leaving the grid ends only this ray; the next edge tile or direction is still
                // tried.
                if (!g->in_bounds(c)) break;
                if (holds_mover(c)) return d;
            }
    return {0, 0};
}

void FloatingRockTrap::strike(const Character& mover, iVec2D d) {
    TacticsObject* rock = owner->grid_object;
    int32_t damage = 0;
    if (owner->entity)
        for (const Component* c : owner->entity->components)
            if (live_passive(c, class_id::SmallRockBehavior, nullptr))
                damage += static_cast<const Passive*>(c)->data->child("damage").get_int_or(kDefaultStrike);
    // Behaviours add up: one with 3 and one without a number give 3 + 5 = 8. No behaviour at all
    // gives 5.
    owner->knockback.damage_override = damage != 0 ? damage : kDefaultStrike;
    // Blown back from the one it flies at.
    const iVec2D towards = mover.position() - owner->position();
    // Comes before Remove, while the rock still hovers, so the burst appears at its present
    // height.
    status_art_look(owner->director).hover_burst(*owner, hover_height(phase), -towards.x, -towards.y);
    // A line of {0, -1} becomes a push of {0, -10}. The push and the damage are both set before
    // the object is queued.
    rock->knockback = {d.x * kFlungCells, d.y * kFlungCells};
    if (KnockbackManager* manager = owner->FindSceneComponent<KnockbackManager>()) manager->QueueKnockback(rock);
    triggered = true;
    Remove();
}

}  // namespace brennic::passives
