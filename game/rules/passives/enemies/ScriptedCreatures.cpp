/*
 * Turns hits, ability use and the state of the board into scripted answers for the creatures
 * below. The damage hooks either rewrite a hit through its reference (wisp, plant) or react to one
 * (heads, wall). The update and late_update hooks compare a stored number with the present one and
 * act on the difference, so art and turn order catch up with the counters a frame at a time. The
 * shark goes furthest: it edits the turn list itself and remembers the turn ids it was given, to
 * recognise them when an action is asked for.
 */
#include "game/rules/passives/enemies/ScriptedCreatures.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/statuses/StatusRules.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

using battlefield::Element;
using battlefield::ElementList;

// --- The many-headed cat ---------------------------------------------------------------------

void MulticatHeads::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative || damage.amount <= 0 || !damage.source || !reaction_rules::blow_or_spell(damage.type)) return;
    if (damage.GetSourceCharacter() == owner) return;
    // The sum is made in 64 bits, so it cannot overflow before the cap: 0 becomes 1, 1 becomes 2,
    // and 2 stays 2.
    stacks = std::min(held(int64_t{stacks} + 1), 2);
}

// The points are set, not added: an owner with 3 move points left drops to 1. With no stack to
// spend nothing changes, and the art follows in late_update.
void MulticatHeads::OnAbilityComplete(Ability* ability, int) {
    if (!owner || !ability || !ability->IsBasicAttack(false) || stacks <= 0) return;
    owner->move_points = 1;
    owner->act_points = 1;
    stacks = std::max(stacks - 1, 0);
}

// Runs every frame, so it returns early while the wanted number is the one already applied. On a
// change the old variant is taken off before the new one goes on, and variant remembers which to
// take off next time. With heads_shown at 0 the variant is "1", at 2 it is "3".
void MulticatHeads::show_heads() {
    Character* o = owner;
    const std::string now = std::to_string(std::min(heads_shown + 1, 3));
    if (now == variant) return;
    if (!variant.empty()) o->RemoveAnimationVariant(variant);
    o->ApplyAnimationVariant(now);
    variant = now;
    o->Face(o->facing, true, false);
}

void MulticatHeads::late_update() {
    Character* o = owner;
    if (!o) return;
    show_heads();
    if (heads_shown < stacks) {
        // One head at a time, each with its growth, once the owner stands idle.
        CombatAnimationQueue* queue = o->combat_animation_queue;
        // heads_shown rises only when the queued animation runs. Without the busy check, every
        // frame until then would queue another growth for the same head.
        if (o->dead || !queue || queue->IsBusy()) return;
        // The callback runs later and may outlive this passive, so it holds a handle and checks it
        // instead of capturing this.
        PooledHandle<MulticatHeads> self(this);
        queue->QueueAnimation("growth", [self] {
            MulticatHeads* p = self.get();
            if (!p || !p->owner) return;
            ++p->heads_shown;
            p->show_heads();
        });
    } else if (stacks < heads_shown) {
        // Losing a head has no animation and goes one per call. show_heads has already run in this
        // call, so the art changes on the next one.
        --heads_shown;
    }
}

// --- The wall ----------------------------------------------------------------------------------

void Wall::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* o = owner;
    if (speculative || !o || damage.amount <= 0 || (damage.type != 1 && damage.type != 4)) return;
    // A hit without a source passes this test and still throws a corpse; only the wall's own
    // damage is left out.
    if (damage.source && damage.source == o->grid_object) return;
    battlefield::TacticsGrid* g = grid();
    if (!g) return;
    const iVec2D cell = g->random_open_tile(nullptr);
    if (!g->in_bounds(cell)) return;
    // The corpse starts 1 to 2.5 units high, at a fixed x and in the middle of the target cell's
    // row: a cell with y 3 gives 3.5. It therefore crosses the field along that row.
    const double h = 1.0 + 1.5 * random_unit(thread_random);
    Vec3D from{5.5, h, cell.y + 0.5};
    Character* corpse = characters::SpawnAndLobCharacter(o, nullptr, "BloatyCorpse", cell, from,
                                                         battlefield::TurnControl::SpawnIn::initiative);
    static const iVec2D kFacings[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const iVec2D facing = kFacings[random_index(4, thread_random)];
    if (corpse) corpse->Face(facing, false, false);
}

// --- The wisp ----------------------------------------------------------------------------------

void WispDodge::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // A hit already missed costs no dodge, and types 2 and 3 count only when an ability dealt
    // them. A preview is rewritten in place and spends nothing, so any number of previews leave
    // the dodge for the real hit.
    Character* o = owner;
    if (!o || damage.missed || stacks < 1) return;
    const int32_t t = damage.type;
    const bool dodgeable = t == 1 || t == 4 || t == 9 || t == 10 || t == 11 || t == 12 ||
                           ((t == 2 || t == 3) && damage.ability);
    if (!dodgeable) return;
    if (speculative) {
        if (!damage_detail::ally_check_passes(this, damage, speculative)) return;
        damage.type = 6;
        damage.amount = 0;
        damage.elements.clear();
        // The effects are emptied before GenericDebuff is added; in the other order the new entry
        // would be wiped too.
        damage.effects.count = 0;
        damage.knockback = 0;
        damage.AddEffect("GenericDebuff", 1, 1.0, true);
        return;
    }
    // The miss shows its popup and plays the dodge where the hit is taken.
    damage.missed = true;
    --stacks;
}

void WispDodge::late_update() {
    if (!owner) return;
    if (stacks > 0)
        owner->ClearAnimationAlias("idle");
    else
        owner->SetAnimationAlias("idle", "idleSpent");
}

// --- The plant ---------------------------------------------------------------------------------

void BumblefootButtFart::Puff() {
    Character* o = owner;
    TacticsGrid* g = grid();
    if (removed || !o || !o->grid_object || !g) return;
    DamageInstance puff;
    puff.type = damage_type::spell;
    puff.amount = 0;
    puff.knockback = 1;
    puff.source = o->grid_object;
    // The id is drawn once, outside the loops, so every hit of this puff carries the same one.
    puff.id = DamageInstance::NextID();
    puff.AddEffect("Poison", 1, 1.0, false);
    const iVec2D at = o->grid_object->cell;
    const std::vector<iVec2D> feet = o->grid_object->occupied_tiles(at);
    const auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
    for (iVec2D cell : o->grid_object->neighbor_tiles(at, true)) {
        // The push is measured from the nearest cell the creature covers, not from its origin. For
        // a body on (2,2) to (3,3), cell (4,3) is nearest to (3,3) and is pushed (1,0), while the
        // corner (4,4) is pushed (1,1). Where one axis is longer, only that axis counts.
        iVec2D nearest = feet.empty() ? at : feet.front();
        int32_t best = std::abs(cell.x - nearest.x) + std::abs(cell.y - nearest.y);
        for (iVec2D f : feet)
            if (const int32_t d = std::abs(cell.x - f.x) + std::abs(cell.y - f.y); d < best) best = d, nearest = f;
        const iVec2D off{cell.x - nearest.x, cell.y - nearest.y};
        iVec2D push{0, 0};
        if (std::abs(off.x) >= std::abs(off.y)) push.x = sign(off.x);
        if (std::abs(off.y) >= std::abs(off.x)) push.y = sign(off.y);
        if (!g->in_bounds(cell)) continue;
        puff.direction = push;
        puff.target_cell = cell;
        const TacticsGrid::CellOccupants there = g->occupants(cell);
        for (TacticsObject* occupant : there) {
            if (!occupant) continue;
            // ReceiveDamage takes the hit by a reference it may write to, so each occupant gets
            // its own copy and no change carries over to the next.
            DamageInstance copy = puff;
            occupant->ReceiveDamage(copy, false);
        }
    }
}

// Gives the first match that is neither destroyed nor removed, or null. The type is checked before
// the cast, which relies on it.
BumblefootButtFart* find_butt_fart(Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(class_id::BumblefootButtFart) && !static_cast<Passive*>(k)->removed)
            return static_cast<BumblefootButtFart*>(k);
    return nullptr;
}

// The elements are tested one by one, so a hit of both water and fire heals and also brings three
// Burn. Taking the absolute value first keeps an amount that is already negative from turning into
// harm: 4 and -4 both end as -4.
void Plant::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!damage_detail::ally_check_passes(this, damage, speculative)) return;
    if (damage.elements.has(Element::water)) damage.amount = -std::abs(damage.amount);
    if (damage.elements.has(Element::grass) && damage.NegateHarmful()) damage.negated = true;
    if (damage.elements.has(Element::fire)) damage.AddEffectStacks("Burn", 3);
}

// The name is changed through its reference, so the caller goes on with "None" in place of
// "Poison". The amount is left as it was.
void Plant::OnReceiveStatus(Character*, std::string& name, int&, const RukObject*, DamageInstance*) {
    if (name == "Poison") name = "None";
}

ElementList Plant::get_elements() { return ElementList(Element::grass); }

// --- The shark ---------------------------------------------------------------------------------

namespace {

bool bleeds(const Character* c) { return c && c->get_elements().has(battlefield::Element::blood); }

}  // namespace

// Kept so that update can give the brain its own setting back once nobody bleeds.
void SharkySmellsBlood::OnInit() {
    if (owner && owner->brain) saved_animate_choice = owner->brain->animate_choice;
}

// Grants or withdraws only the difference from the last count. Going from 2 bleeders to 3 adds one
// turn, and from 3 to 1 takes two away. A new round counts from 0 again, so 2 bleeders then bring
// two fresh turns. The starting last_round of -100 makes the first update take that path.
void SharkySmellsBlood::update() {
    if (removed || !owner) return;
    battlefield::TurnControl* control = owner->FindSceneComponent<battlefield::TurnControl>();
    TacticsGrid* board = grid();
    if (!control || !board) return;
    int32_t previous = bleeding;
    if (control->round != last_round) {
        last_round = control->round;
        granted.clear();
        previous = 0;
    }
    int32_t count = 0;
    for (Character* c : battlefield::scene_characters(*this))
        if (!c->dead && c->grid_object && !c->grid_object->removed && board->in_bounds(c->position()) && bleeds(c) &&
            owner->IsEnemy(c))
            ++count;
    bleeding = count;
    if (count != previous && owner->cat_parts) {
        characters::CharacterLook& look = characters::character_look(owner->director);
        look.set_colour_set(*owner, count > 0 ? "bloodthirsty" : "default");
        owner->SetAnimationAlias("idle", count > 0 ? "ThiefIdle" : "idle");
        if (owner->director) look.restart_state_animation(*owner);
    }
    for (int32_t i = previous; i < count; ++i) {
        const int32_t turn_id = control->AddRoundEndTurn(owner, false);
        if (turn_id == -1) break;
        granted.push_back(turn_id);
    }
    for (int32_t i = count; i < previous; ++i) {
        // The search starts after the running entry, so the turn being played is never erased.
        // Main turns are passed over, and the extra-turn count is lowered along with the erased
        // entry.
        auto it = control->position == control->turns.end() ? control->turns.end() : std::next(control->position);
        while (it != control->turns.end() && !(it->kind != battlefield::TurnKind::Main && battlefield::entry_of(*it, owner))) ++it;
        if (it == control->turns.end()) break;
        control->turns.erase(it);
        --control->extra_turns[int64_t{owner->id}];
    }
    if (owner->brain) owner->brain->animate_choice = count == 0 ? saved_animate_choice : false;
}

int SharkySmellsBlood::TauntPriority(Character* other) { return bleeds(other) ? 1 : 0; }

// Answers only during a turn listed in granted; in the owner's main turn the empty action leaves
// the decision to others. The range check comes before the cast, since a wider id cut to 32 bits
// could match a granted one by chance.
TurnAction SharkySmellsBlood::OnCharacterRequestAction(Character* acting) {
    battlefield::TurnControl* control = owner ? owner->FindSceneComponent<battlefield::TurnControl>() : nullptr;
    if (!control || control->running_turn_id < 0 || control->running_turn_id > INT32_MAX) return TurnAction();
    const auto turn_id = static_cast<int32_t>(control->running_turn_id);
    if (std::find(granted.begin(), granted.end(), turn_id) == granted.end()) return TurnAction();
    return status_rules::ai_takeover(acting);
}

}  // namespace brennic::passives
