/*
 * Decides when an enemy leaves the battle and what its leaving does to the cats. The base
 * condition answers action requests with a run-away action, while each subclass supplies the test
 * in ShouldRunAway and, where needed, the consequences in OnRunAway. The result is either kept in
 * run_now or worked out afresh at each request if the data allows mid-turn decisions. Some tests
 * also record state that later steps depend on, so they are not pure questions.
 */
#include "game/rules/passives/enemies/RunAwayConditions.h"

#include <algorithm>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/minds/MindStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

bool standing_on_board(const Character* c) { return c->grid_object && !c->grid_object->removed && !c->off_grid(); }

std::vector<Character*> player_cats(const Component& in) {
    std::vector<Character*> cats;
    for (Character* c : scene_characters(in))
        if (c->IsPlayerCatWithData()) cats.push_back(c);
    return cats;
}

}  // namespace

void CustomRunAwayCondition::OnInit() {
    const RukObject& mid_turn = data->child("allow_decision_mid_turn");
    // Only a real boolean turns this on; a number or a string in the data leaves it off.
    allow_decision_mid_turn = mid_turn.type == RukObject::Type::Bool && mid_turn.bool_value;
    priority = -1;
    active_while_dead = true;
}

TurnAction CustomRunAwayCondition::OnRequestAction() {
    // An immobile or stunned owner gets the empty action even if run_now is set; the flag is kept,
    // so it can still flee at a later request.
    if (!owner || owner->has_flag(static_cast<int>(Element::immobile)) || owner->has_flag(static_cast<int>(Element::stunned)))
        return TurnAction();
    if (allow_decision_mid_turn) run_now = ShouldRunAway();
    return run_now ? TurnAction(TurnActionKind::RunAway) : TurnAction();
}

bool RunWhenHasCoins::ShouldRunAway() {
    if (!owner) return false;
    const int coins = battlefield::coins_of(*owner);
    int count = kDefaultCount;
    // The threshold may be the data itself, as a bare number, or its "count" entry; otherwise the
    // default applies.
    if (data->type == RukObject::Type::Number)
        count = data->get_int_or(kDefaultCount);
    else if (data->contains("count"))
        count = data->child("count").get_int_or(kDefaultCount);
    return coins >= count;
}

bool RunWhenKittensDead::ShouldRunAway() {
    if (!owner || stacks == 0) return false;
    // One living allied kitten is enough to stay. With none in the scene, even if there never were
    // any, the owner leaves.
    for (Character* c : scene_characters(*this))
        if (!c->dead && c->name.starts_with("Kitten") && owner->IsAlly(c, true)) return false;
    return true;
}

bool RunWhenOutOfMana::ShouldRunAway() { return owner && owner->mana < 1; }

bool RunWhenWonFight::ShouldRunAway() {
    for (Character* c : player_cats(*this))
        if (!c->dead) return false;
    // Remembered for OnRunAway, which revives the dead cats only if this test has succeeded.
    won = true;
    return true;
}

void RunWhenWonFight::update() {
    if (!owner || owner->dead) return;
    // Raised on each update while the owner lives, so the defeat is held back until it can take
    // its leave; nothing here lowers it again.
    if (Level* level = FindSceneComponent<Level>()) level->hold_defeat = true;
}

void RunWhenWonFight::OnRunAway() {
    if (!won) return;
    for (Character* c : player_cats(*this))
        if (c->dead) c->Revive(0);
}

void RunWhenCatsTrappedOnceEach::OnInit() {
    // The base set-up must be called explicitly, or the priority and the mid-turn setting would be
    // lost. Registering globally lets the owner hear damage dealt to others.
    CustomRunAwayCondition::OnInit();
    RegisterGlobal();
}

bool RunWhenCatsTrappedOnceEach::ShouldRunAway() {
    // Cats are added whenever the question is asked and never dropped, so one that has since left
    // still counts. With 4, 7 and 9 seen but only 4 and 9 trapped, the answer stays false until 7
    // is hit.
    for (Character* c : player_cats(*this))
        if (std::find(seen_cats.begin(), seen_cats.end(), c->id) == seen_cats.end()) seen_cats.push_back(static_cast<int32_t>(c->id));
    for (int32_t cat_id : seen_cats)
        if (std::find(trapped_cats.begin(), trapped_cats.end(), cat_id) == trapped_cats.end()) return false;
    return true;
}

void RunWhenCatsTrappedOnceEach::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (speculative || !target || !target->IsPlayerCatWithData() || !damage.source || !damage.source->entity) return;
    const battlefield::Trap* trap = damage.source->entity->GetComponent<battlefield::Trap>();
    // Only traps laid by this owner count; previews and other sources of damage were turned away
    // above.
    if (!trap || trap->owner.get() != owner) return;
    const auto cat_id = static_cast<int32_t>(target->id);
    if (std::find(trapped_cats.begin(), trapped_cats.end(), cat_id) == trapped_cats.end()) trapped_cats.push_back(cat_id);
}

bool RunWhenLastPlayerCatIsCharmed::ShouldRunAway() {
    if (!owner) return false;
    bool any = false;
    for (Character* c : player_cats(*this)) {
        if (c->dead || !standing_on_board(c)) continue;
        any = true;
        // Compared with the owner's base faction, so a temporary change of its own side does not
        // alter the answer.
        if (c->faction != owner->base_faction) return false;
    }
    // With no living cat on the board there is nobody to have won over, so the answer is false.
    return any;
}

void RunWhenLastPlayerCatIsCharmed::OnRunAway() {
    if (!entity || !entity->scene) return;
    double delay = kFirstDelay;
    std::vector<int64_t> taken_ids;
    for (Character* c : player_cats(*this)) {
        if (c->dead || !standing_on_board(c) || !c->entity) continue;
        bool taken = false;
        for (Component* comp : c->entity->components) {
            if (!comp || comp->destroyed || comp->type_id() != Charmed::kTypeId) continue;
            const auto* charm = static_cast<const Charmed*>(comp);
            // Only cats this owner charmed itself leave with it; another charmer's cats stay.
            if (!charm->removed && charm->get_source() == owner) taken = true;
        }
        if (!taken) continue;
        if (c->cat && c->cat->id != -1) taken_ids.push_back(c->cat->id);
        // The cat may be gone by the time its turn to leave comes.
        const PooledHandle<Character> leaving(c);
        schedule_callback(entity->scene, delay, [leaving] {
            if (Character* cat = leaving.get()) cat->RunAway(false);
        });
        // Spaces out the departures: the first cat goes after kFirstDelay, the third after
        // kFirstDelay plus two steps.
        delay += kDelayStep;
    }
    // A later part of the game finds one of the cats taken under the data's key.
    if (taken_ids.empty() || data->type != RukObject::Type::Object || !data->contains("legacy_savekey")) return;
    const std::string key = data->child("legacy_savekey").get_string_or("");
    // The list is known not to be empty here, so the random index has a valid range. Cats with an
    // id of -1 still leave but are never the one recorded.
    const int64_t cat_id = taken_ids[static_cast<size_t>(random_index(static_cast<int>(taken_ids.size()), thread_random))];
    if (director) battle_services(*director).adventure.named_values[key] = cat_id;
}

void RunInXTurns::OnTurnBegin() {
    // Counted before the question is asked, so the test already includes the turn that is
    // beginning.
    ++turns_seen;
    run_now = ShouldRunAway();
}

}  // namespace brennic::passives
