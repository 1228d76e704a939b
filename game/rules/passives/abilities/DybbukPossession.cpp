/*
 * Puts a possessed cat on its source's side, picks its actions while that lasts and casts the
 * source's exit ability when it ends. Set-up lends the cat a punch and builds the weights for
 * turning on itself. Each derived-stats pass then copies the dybbuk's faction or, once the dybbuk
 * is gone, removes the status. Real hits keep exit_direction up to date, and removal reads it to
 * choose where the dybbuk comes out.
 */
#include "game/rules/passives/abilities/DybbukPossession.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace dybbuk_rules {

// The highest x and y an exit may aim at, so aims are held to 0 to 9 on both axes.
constexpr int kBoardEdge = 9;

// An off-grid cat answers with the last board cell it held, so an exit can still be measured from
// there. Without a grid object the answer is kNoCell, and the caller tests it with in_bounds.
iVec2D board_cell(const Character* c) {
    if (!c->grid_object) return kNoCell;
    return c->off_grid() ? c->grid_object->last_board_cell : c->position();
}

}  // namespace dybbuk_rules

// --- The dybbuk's possession ----------------------------------------------------------------------

Character* DybbukPossessed::live_dybbuk() const {
    // Asked afresh at each use, so a dybbuk that died since the last hook counts as gone at the
    // next.
    Character* d = get_source();
    return d && !d->dead && !d->destroyed ? d : nullptr;
}

void DybbukPossessed::OnInit() {
    Status::OnInit();
    Character* cat = owner;
    if (!cat) return;
    // Marked in the tactical view as a boss of the dybbuk's side.
    cat->tactical_view_frame = "boss1";
    // Re-sorted by initiative: it now takes its turns as the dybbuk's.
    if (TurnControl* control = cat->FindSceneComponent<TurnControl>()) {
        control->RemoveCharacter(cat);
        control->AddCharacter(cat, TurnControl::SpawnIn::initiative, nullptr);
    }
    character_look(cat->director).play_once(*cat, "possess", {});
    dybbuk_weights = ai::MetricFromPresets(cat, "dybbuk_suicidal", "keep_distance");
    // Stays null when the data names no punch or none can be made, so each later use tests it.
    punch_self = lend_ability(cat, data ? data->child("punch_self_ability").get_string_or("") : std::string());
    if (Character* dybbuk = live_dybbuk()) {
        // Gathered before any is removed, since Remove may change the component list being walked.
        // The handles are asked again in case one removal ends another tag.
        std::vector<PooledHandle<Passive>> tags;
        for (Component* c : dybbuk->entity->components)
            if (c && !c->destroyed && c->has_type(class_id::DybbukManualExitTag) && !static_cast<Passive*>(c)->removed)
                tags.emplace_back(static_cast<Passive*>(c));
        for (const PooledHandle<Passive>& t : tags)
            if (Passive* p = t.get()) p->Remove();
    }
}

void DybbukPossessed::ModifyDerivedStats() {
    Character* dybbuk = live_dybbuk();
    if (!dybbuk) {
        Remove();
        return;
    }
    if (!owner) return;
    // Written on each pass, so a change of the dybbuk's own faction reaches the cat at the next
    // one.
    owner->faction = owner->native_faction = dybbuk->faction;
    // Lent: the battle's end still counts the cat on its own side.
    owner->faction_lent = true;
}

TurnAction DybbukPossessed::OnCharacterRequestAction(Character*) {
    Character* cat = owner;
    ai::Brain* brain = cat ? cat->brain : nullptr;
    // A cat with no brain or a player's brain gets an empty action: nothing is chosen for it here.
    if (!brain || brain->has_type(class_id::PlayerBrain)) return {};
    // It turns on itself once no other cat of the party is left standing to win the battle.
    bool suicidal = true;
    // One other active party cat that counts for the kill is enough to clear the flag.
    for (Character* c : battlefield::scene_characters(*cat))
        if (c && c != cat && !c->destroyed && c->kill_required && c->IsActivePartyCat()) suicidal = false;
    TurnAction action =
        brain->ChooseBestAbility(brain->GetUsableAbilities(true), suicidal ? &dybbuk_weights : &brain->metric, false, false);
    const bool nothing_better = action.kind() == TurnActionKind::None || action.kind() == TurnActionKind::EndTurn ||
                                action.kind() == TurnActionKind::BrainEndTurn;
    // The punch is only a fallback, for when the suicidal weights found nothing but ending the
    // turn. It is aimed at the cat's own cell, so the cat must be on the grid.
    if (suicidal && nothing_better && !cat->off_grid() && punch_self && punch_self->CanUse(false))
        action = TurnAction::use_ability(punch_self, cat->position(), cat->facing, cat);
    action.ai_chosen = 1;
    return action;
}

void DybbukPossessed::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Estimated hits must not turn the exit or tag the dybbuk.
    if (speculative || !owner) return;
    exit_direction = damage.direction;
    // Compared by pointer, so only the lent punch counts, not another ability of the same name.
    // This method just tags the dybbuk; the exit is cast from OnRemove.
    if (!punch_self || damage.ability != punch_self) return;
    exit_direction = owner->facing;
    if (Character* dybbuk = live_dybbuk())
        apply_status("DybbukManualExitTag", dybbuk, 1, nullptr, nullptr, nullptr, false, true);
}

void DybbukPossessed::OnRemove() {
    if (owner) owner->tactical_view_frame = "auto";
    take_back_lent_ability(owner, punch_self);
    Character* dybbuk = live_dybbuk();
    // When the status ends because the dybbuk is gone, this is null and no exit is cast.
    if (owner && dybbuk) leave_through_exit(dybbuk);
}

// The dybbuk leaves the cat for a free cell at least three steps away, toward exit_direction.
void DybbukPossessed::leave_through_exit(Character* dybbuk) {
    const std::string name = data ? data->child("exit_ability").get_string_or("") : std::string();
    Ability* exit = name.empty() ? nullptr : dybbuk->FindAbility(name, true);
    if (!exit) return;
    TacticsGrid* g = grid();
    const iVec2D from = dybbuk_rules::board_cell(owner);
    if (g && g->in_bounds(from)) {
        // From (7, 5) with direction (1, 0) the aim is x = 11, held to 9, so (9, 5). That is only
        // two steps away, so the search below passes it over for the closest cell that qualifies.
        const iVec2D aim{std::clamp(from.x + 4 * exit_direction.x, 0, dybbuk_rules::kBoardEdge),
                         std::clamp(from.y + 4 * exit_direction.y, 0, dybbuk_rules::kBoardEdge)};
        const iVec2D target = g->closest_condition_from_cell(aim, [g, from](iVec2D c) {
            // Steps are counted along the axes: (2, 1) away is three and will do, (1, 1) is two
            // and will not.
            if (std::abs(c.x - from.x) + std::abs(c.y - from.y) < 3) return false;
            return !g->has_character_at(c, TacticsLayer::Characters);
        });
        if (g->in_bounds(target)) {
            // It comes out of the cat: its picture starts where the cat's stands.
            dybbuk->display_position = owner->off_grid() ? owner->cell_display_position(from) : owner->display_position;
            // Several facings may fit the direction, and one is drawn at random. The turn comes
            // before the action is built because the action takes the dybbuk's facing.
            const std::vector<iVec2D> ways = battlefield::directions_towards(exit_direction);
            if (!ways.empty())
                dybbuk->Face(ways[static_cast<size_t>(random_index(static_cast<int>(ways.size()), thread_random))], true,
                             false);
            TurnAction leave = TurnAction::use_ability(exit, target, dybbuk->facing, dybbuk);
            leave.plain.extra = true;
            dybbuk->DoAction(std::move(leave), false);
        }
    }
    // The face the ghost gave the cat goes with it.
    if (owner->cat_parts)
        character_look(owner->director)
            .forget_cat_part_overrides(*owner, {"mouth", "eye1", "eye2", "eyebrow1", "eyebrow2", "palette"});
}

}  // namespace brennic::passives
