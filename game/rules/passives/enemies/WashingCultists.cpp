/*
 * Links washers to the creature they scrub through each washer's target handle, which its start or
 * the creature's cry sets. The washer's derived stats steer its brain toward the wash cells, and
 * its late update decides from position and facing whether it is washing. The creature scans the
 * scene for washers that wash it, keeps that result until its next idle upkeep, and picks its form
 * by it. When the target is dead or gone, the washer queues a single strike through the turn
 * controller.
 */
#include "game/rules/passives/enemies/WashingCultists.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/enemies/ActionRequests.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace {

// The cast to Passive is unchecked, so the component must already be known to be one;
// live_passive_of therefore tests the type first.
bool live(const Component* c) { return c && c->is_live() && !static_cast<const Passive*>(c)->removed; }

template <class T> T* live_passive_of(Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* x : c->entity->components)
        if (x && x->has_type(T::kTypeId) && live(x)) return static_cast<T*>(x);
    return nullptr;
}

// The live passives of the class in the scene, in the scene's order.
template <class T> std::vector<T*> live_in_scene(Scene* scene) {
    std::vector<T*> found;
    if (ComponentTypeList* list = scene ? scene->type_list(T::kTypeId) : nullptr)
        for (Component* c : *list)
            if (live(c)) found.push_back(static_cast<T*>(c));
    return found;
}

bool stunned(const Character& c) { return c.has_flag(21); }

template <class T> void shuffle(std::vector<T>& list, Random& r) {
    // Swaps from the end down: three entries take two draws, the first among indices 0 to 2, the
    // second among 0 and 1. A list of n takes n - 1 draws, an empty or single one none. The index
    // stays in range as long as random_unit stays below 1.
    for (size_t i = list.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(i));
        --i;
        std::swap(list[j], list[i]);
    }
}

}  // namespace

std::vector<iVec2D> back_cells(const Character& c) {
    if (!c.grid_object) return {};
    return c.grid_object->edge_tiles(c.position(), iVec2D{-c.facing.x, -c.facing.y});
}

// --- The creature that needs washing ---------------------------------------------------------

std::vector<iVec2D> JohnnyNeedsWashing::GetWashCells() {
    // Emptiness is the only sign of a stale cache, so a result that came out empty is worked out
    // again at the next call.
    if (!wash_cells.empty() || !owner || !owner->grid_object) return wash_cells;
    const iVec2D f = owner->facing;
    std::vector<iVec2D> cells;
    // Every neighbour of a back cell but the one toward the owner.
    for (iVec2D d : back_cells(*owner)) {
        // Facing (1, 0) with a back cell at (4, 5), these give (3, 5), (4, 6) and (4, 4); the
        // neighbour left out is (5, 5).
        cells.push_back({d.x - f.x, d.y - f.y});
        cells.push_back({d.x - f.y, d.y + f.x});
        cells.push_back({d.x + f.y, d.y - f.x});
    }
    // Sorting brings equal cells together, which unique needs. With three back cells in a row, the
    // middle one turns up twice, as a side neighbour of both others.
    std::sort(cells.begin(), cells.end(), [](iVec2D a, iVec2D b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    const std::vector<iVec2D> own = owner->grid_object->occupied_tiles(owner->position());
    std::erase_if(cells, [&own](iVec2D c) { return std::find(own.begin(), own.end(), c) != own.end(); });
    wash_cells = cells;
    return wash_cells;
}

// Callers check the owner first, because an empty target would compare equal to a null owner.
bool JohnnyNeedsWashing::any_washer_washing() const {
    for (JohnnyWasher* w : live_in_scene<JohnnyWasher>(scene))
        if (w->washing && w->target.get() == owner) return true;
    return false;
}

void JohnnyNeedsWashing::OnMove() { wash_cells.clear(); }

void JohnnyNeedsWashing::late_update() {
    // Turning on the spot changes the wash cells without a move, so the cache is dropped here as
    // well as in OnMove.
    wash_cells.clear();
    if (!owner) return;
    // Only ever raised here: a washer that stops does not undo the washed form before the next
    // idle upkeep.
    if (any_washer_washing()) washed = true;
    const RukObject& d = data ? *data : RukObject::shared_null;
    if (FormChanger* forms = form_changer_of(owner))
        forms->ChangeForm(d.child(washed ? "form_washed" : "form_unwashed").get_string_or(""), false);
}

void JohnnyNeedsWashing::OnIdleUpkeep() {
    // Cleared and then tested again, so the washed state carries on only while some washer is
    // still at work.
    washed = false;
    cast_running = false;
    if (owner && any_washer_washing()) washed = true;
}

// --- The washer ------------------------------------------------------------------------------

void JohnnyWasher::Follow(Character* crier) {
    target = PooledHandle<Character>(crier);
    // A null crier clears the target and leaves the washer's facing as it is.
    if (owner && crier) owner->Face(owner->DirectionTo(crier), false, false);
}

void JohnnyWasher::start() {
    // A target that is already set is kept. Otherwise the first creature in the washer's own scene
    // is taken, or in the director's shared scene when its own has none.
    if (target.get() || !owner) return;
    std::vector<JohnnyNeedsWashing*> needing = live_in_scene<JohnnyNeedsWashing>(scene);
    if (needing.empty() && director && director->shared_scene)
        needing = live_in_scene<JohnnyNeedsWashing>(director->shared_scene);
    if (!needing.empty() && needing.front()->owner) Follow(needing.front()->owner);
}

void JohnnyWasher::ModifyDerivedStats() {
    Character* t = target.get();
    // Goes through the target's live passive, so a creature that no longer has one stops steering
    // the washer even though the handle still points at it.
    JohnnyNeedsWashing* needs = live_passive_of<JohnnyNeedsWashing>(t);
    if (!owner || !needs) return;
    owner->aggro_target = PooledHandle<Character>(t);
    // The brain measures its way to the creature from the cells behind it, so it walks the washer
    // round to the creature's back rather than to its nearest side.
    (owner->IsEnemy(t) ? owner->enemy_source_cells : owner->ally_source_cells) = needs->GetWashCells();
}

// The owner must not be null; late_update checks that. A washer at (3, 5) facing (1, 0) looks at
// (4, 5): the creature, an ally, must hold that cell, and it must be among the creature's back
// cells.
bool JohnnyWasher::is_washing_now(Character* t) const {
    if (!t || !owner->grid_object) return false;
    TacticsGrid* g = grid();
    if (!g) return false;
    const iVec2D faced{owner->position().x + owner->facing.x, owner->position().y + owner->facing.y};
    const std::vector<iVec2D> behind = back_cells(*t);
    return g->character_at(faced, battlefield::TacticsLayer::Characters) == t && owner->IsAlly(t) &&
           std::find(behind.begin(), behind.end(), faced) != behind.end();
}

void JohnnyWasher::late_update() {
    if (!owner) return;
    const bool was = washing;
    Character* t = target.get();
    washing = is_washing_now(t);
    if (owner->dead || stunned(*owner) || owner->casting) washing = false;
    if (washing) {
        owner->SetAnimationAlias("idle", "wash");
        owner->SetAnimationAlias("weak", "wash");
        // Played on the update where washing begins, not on those that follow.
        if (!was && director) director->presentation().play_sound_event("JohnnyWashSoothe", t);
    } else {
        owner->SetAnimationAlias("idle", "idleCultist");
        owner->SetAnimationAlias("weak", "weakCultist");
    }
    if (washing != was) owner->SetAnimationState(owner->animation_state, owner->animation_state_animation);
    // A null target counts as gone, whether the creature vanished or none was ever found.
    if (t && !t->dead) return;
    if (queued || stunned(*owner) || owner->dead || cast_running) return;
    queue_strike();
}

// One strike once the creature is gone; a strike that cannot go ahead when its turn comes keeps
// the mark set, so the washer does not try again.
void JohnnyWasher::queue_strike() {
    TurnControl* control = entity->FindSceneComponent<TurnControl>();
    if (!control) return;
    queued = true;
    control->QueueCallbackFront([self = PooledHandle<JohnnyWasher>(this)] {
        JohnnyWasher* w = self.get();
        if (!w || !w->owner) return;
        Character* o = w->owner;
        // From here cast_running is the block against another try, so each early return below
        // leaves it raised.
        w->queued = false;
        w->cast_running = true;
        if (o->dead || o->off_grid()) return;
        const RukObject& d = w->data ? *w->data : RukObject::shared_null;
        // A stunned washer queues no strike, so the data's key matters only for a stun that lands
        // between the queueing and this callback.
        if (stunned(*o) && !d.child("even_if_stunned").get_bool_or(false)) return;
        Ability* a = enemy_rules::find_ability(o, enemy_rules::ability_name_keyed(w->data));
        if (!a || !a->CanUse(false)) return;
        TurnAction strike = TurnAction::use_ability(a, o->position(), o->facing, o);
        strike.plain.extra = true;
        // The lasting block once the strike goes out: only this callback lowers the flag, and
        // late_update queues no other while it is up.
        w->queued = true;
        o->DoAction(strike);
        w->cast_running = false;
    });
}

// --- The cry ---------------------------------------------------------------------------------

namespace {

constexpr const char* kSummoned = "CultistWasher";

void johnny_cries_for_washers(DamageInstance*, Character* crier, Character*, int amount, const RukObject&) {
    if (!crier || !crier->entity || !crier->entity->scene || crier->entity->scene->shutting_down) return;
    Scene* scene = crier->entity->scene;
    TacticsGrid* grid = static_cast<TacticsGrid*>(scene->first_of_type(TacticsGrid::kTypeId));
    TurnControl* control = crier->FindSceneComponent<TurnControl>();
    std::vector<Character*> washers;
    // Without a grid nobody qualifies, and the cry ends before it summons.
    for (Character* c : battlefield::scene_characters(*crier))
        if (c->faction != 7 && battlefield::Faction::AreEnemies(1, c->faction) && grid && c->grid_object &&
            grid->in_bounds(c->position()) && !c->dead && live_passive_of<JohnnyWasher>(c))
            washers.push_back(c);
    const int n = static_cast<int>(washers.size());
    // When the cry asks for fewer washers than there are, chance decides which of them are called.
    shuffle(washers, thread_random);
    for (int i = 0; i < std::min(n, amount); ++i) {
        if (control) control->AddBonusTurn(washers[static_cast<size_t>(i)], false);
        // Relies on the filter above, which admitted only characters with a live washer passive. A
        // washer is retargeted even when there is no turn controller to give it a bonus turn.
        live_passive_of<JohnnyWasher>(washers[static_cast<size_t>(i)])->target = PooledHandle<Character>(crier);
    }
    // Below three washers, summoning tops the field up to three at most: with 1 present and an
    // amount of 4, one is called and min(4, 2) = 2 are summoned. From three on, only the excess is
    // summoned: 4 present and 6 asked gives 2, while 3 present and 2 asked gives -1, so none.
    const int to_summon = n < 3 ? std::min(amount, 3 - n) : amount - n;
    if (to_summon <= 0 || !grid) return;
    std::vector<iVec2D> border;
    const int32_t w = static_cast<int32_t>(grid->width), h = static_cast<int32_t>(grid->height);
    // Rows and columns both list the corners: a 5 by 4 board gives 18 entries for 14 cells. The
    // search below drops the repeats, so no cell is favoured and no two summons share one.
    for (int32_t x = 0; x < w; ++x) border.insert(border.end(), {iVec2D{x, 0}, iVec2D{x, h - 1}});
    for (int32_t y = 0; y < h; ++y) border.insert(border.end(), {iVec2D{0, y}, iVec2D{w - 1, y}});
    std::vector<iVec2D> cells;
    for (iVec2D c : border)
        if (grid->in_bounds(c) && !grid->has_character_at(c, battlefield::TacticsLayer::Characters) &&
            std::find(cells.begin(), cells.end(), c) == cells.end())
            cells.push_back(c);
    shuffle(cells, thread_random);
    // With too few free border cells, fewer washers are summoned.
    const size_t count = std::min(static_cast<size_t>(to_summon), cells.size());
    for (size_t i = 0; i < count; ++i) {
        Character* made = characters::SpawnCharacter(kSummoned, scene);
        // A name the content lacks was reported as it failed.
        if (!made) continue;
        made->spawnin_animation_override = "summonspawnin";
        // Moved before it is turned, since the direction to the crier depends on the cell it
        // stands on.
        if (made->grid_object) made->grid_object->Move(cells[i], false, false);
        made->Face(made->DirectionTo(crier), false, false);
        // The crier replaces a creature that start may have picked; if start runs later, it keeps
        // this target.
        if (JohnnyWasher* washer = live_passive_of<JohnnyWasher>(made)) washer->target = PooledHandle<Character>(crier);
        if (control) control->AddCharacter(made, TurnControl::SpawnIn::guaranteed_turn, nullptr);
    }
}

constexpr InstantEffect kWashingCultistEffects[] = {
    {"JohnnyCriesForWashers", &johnny_cries_for_washers},
};

}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const InstantEffect> washing_cultist_effects() { return kWashingCultistEffects; }

}  // namespace brennic::passives
