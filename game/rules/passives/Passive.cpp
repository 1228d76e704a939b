/*
 * Carries a passive through its life: set-up from data, hooks, auras on the grid's cells, casts
 * for its owner, removal. Set-up finds the owner on the same entity and then exchanges elements
 * with it; without an owner, the grid is found through the scene. Turn hooks come in pairs, one
 * called at once and one that waits its turn in a character's animation queue. Casts pass through
 * the turn or animation queue under two shared flags, so one passive has one cast under way at a
 * time. Work that may run later holds pooled handles and looks everything up again when it runs.
 */
#include "game/rules/passives/Passive.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

// The pause that follows a queued hook which acted, given to the character's animation queue or,
// at round end, to the turn controller.
constexpr double kQueuedHookPause = 0.25;

// Null, objects and arrays are not plain: a stack_key written as one of those is passed over for
// the fallback.
bool is_plain_value(const RukObject& node) {
    return node.type == RukObject::Type::String || node.type == RukObject::Type::Number ||
           node.type == RukObject::Type::Bool;
}

// An offset given for the facing (1, 0), turned to the owner's cardinal facing about the centre of
// its footprint; other facings leave it as it is. Halves truncate toward zero.
iVec2D rotate_offset_by_facing(iVec2D o, iVec2D facing, int32_t footprint) {
    // Worked for a footprint of 2, so sx = sy = 1: the offset (1, 0) facing (0, 1) becomes ((2 -
    // 0) / 2, (2 - 1 + 1) / 2) = (1, 1), the next corner of the same square. With a footprint of 1
    // the offset (2, 0) becomes (0, 2).
    const int32_t sx = footprint - 1, sy = footprint - 1;
    if (facing == iVec2D{0, 1}) return {(sx + sy - 2 * o.y) / 2, (2 * o.x - sx + sy) / 2};
    if (facing == iVec2D{-1, 0}) return {sx - o.x, sy - o.y};
    if (facing == iVec2D{0, -1}) return {(2 * o.y - sy + sx) / 2, (sy + sx - 2 * o.x) / 2};
    return o;
}

}  // namespace

// Lower values come first, and each later field is read only on a tie in those before it. The id
// comes last so that two passives of one class and priority still have a fixed order between them.
bool passive_before(const Passive* a, const Passive* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    const int32_t ua = a->update_priority(), ub = b->update_priority();
    if (ua != ub) return ua < ub;
    const int32_t ta = a->type_id(), tb = b->type_id();
    if (ta != tb) return ta < tb;
    return a->id < b->id;
}

void sort_passives(std::vector<Passive*>& passives) { std::stable_sort(passives.begin(), passives.end(), passive_before); }

// Points at the shared null node instead of nullptr, so the code below can read `data` without a
// test.
Passive::Passive() : data(&RukObject::shared_null) {}

ElementList Passive::get_elements() { return contributed_elements; }

TacticsGrid* Passive::grid() const {
    if (owner) return owner->grid();
    return entity ? entity->FindSceneComponent<TacticsGrid>() : nullptr;
}

bool Passive::IsStatus() const { return has_type(class_id::Status); }

// --- Set-up ---------------------------------------------------------------------------------

void Passive::init(int, const RukObject*, Character*) {
    // This overload sets nothing up: no owner, stacks or hooks, only the warning. Classes that
    // take stacks and data this way need their own.
    Logger::warning("this version of init should not be called on raw passives ever", "error");
}

// The node is kept by pointer, not copied, so it has to outlive the passive. A bare number is the
// stack count itself (3 gives 3), an object gives its "stacks" entry, and anything else gives 0.
void Passive::init(const RukObject* init_data) {
    data = init_data ? init_data : &RukObject::shared_null;
    int from_data = 0;
    if (data->type == RukObject::Type::Number)
        from_data = data->get_int_or(0);
    else if (data->contains("stacks"))
        from_data = data->child("stacks").get_int_or(0);
    init(from_data, nullptr, true);
}

// The owner and the stacks are set before any hook runs, since the hooks read them. With
// run_on_init false only OnInit is skipped; OnApplied and the exchange of elements still happen.
void Passive::init(int new_stacks, const RukObject*, bool run_on_init) {
    if (Scene* s = owning_scene()) created_tick = static_cast<int64_t>(s->tick_count);
    owner = entity ? entity->GetComponent<Character>() : nullptr;
    if (owner) {
        owner->mark_passives_dirty();
        ++owner->passive_change_counter;
    }
    stacks = new_stacks;
    if (run_on_init) OnInit();
    OnApplied();
    if (refreshes_item_effects && owner) owner->recompute_item_effects();
    if (owner) {
        // Elements pass both ways: first this passive hears those already affecting the owner,
        // then its own are told to the owner's passives and to the tiles under it.
        OnElementInfluence(owner->get_affecting_elements());
        const ElementList mine = get_elements();
        if (!mine.empty()) {
            owner->for_each_passive([&](Passive* p) { p->OnElementInfluence(mine); });
            // The ground under the owner feels them too: a burning status lights the oil it stands in.
            owner->for_each_standing_tile([&](TacticsTile* t) { t->ApplyElements(mine); });
        }
    }
}

// --- Removal --------------------------------------------------------------------------------

void Passive::Remove() {
    // The flag is raised before OnRemove is called, so a hook that calls Remove again returns
    // here, and end() later sees that OnRemove has had its turn.
    if (removed) return;
    removed = true;
    if (owner) owner->mark_passives_dirty();
    disable();
    // The characters an aura reached gather theirs afresh: a removed aura, fight-wide ones
    // included, stays registered until its block is freed, and its reach ends now.
    if (TacticsGrid* g = grid()) {
        const auto& globals = g->global_passives;
        // The stamp moves only for a passive that has aura cells or is in the global list;
        // removing any other leaves the gathered auras as they are.
        if (!aura_cells.empty() || std::find(globals.begin(), globals.end(), this) != globals.end()) ++g->aura_stamp;
    }
    OnRemove();
    if (refreshes_item_effects && owner) owner->recompute_item_effects();
}

void Passive::end() {
    // A fight-wide passive has no owner, and the grid's lists must not keep it once it is gone:
    // they are walked every turn and the block goes back to the pool at the next clean-up.
    ClearAuraTiles();
    if (TacticsGrid* g = grid()) {
        // The size is compared because unregistering is asked of every passive, listed or not, and
        // only one that was really taken out should make the characters gather their auras again.
        const size_t before = g->global_passives.size();
        g->unregister_global_passive(this);
        if (g->global_passives.size() != before) ++g->aura_stamp;
    }
    // From here on the work is for the owner, so a passive without one gets OnRemove through
    // Remove and not from here.
    if (!owner) return;
    owner->mark_passives_dirty();
    // A passive destroyed without a call to Remove, as when its entity goes, still gets its
    // OnRemove, once.
    if (!removed) OnRemove();
    // An owner on its way out is not asked to work out its item effects again.
    const bool owner_going = owner->destroyed || (owner->entity && owner->entity->being_destroyed);
    if (refreshes_item_effects && !owner_going) owner->recompute_item_effects();
}

void Passive::on_enable() {
    if (owner) owner->mark_passives_dirty();
    // Cleared before being set, or the passive would stand twice in the list of a cell it already
    // covered. With no owner, get_aura_tiles here answers no cells, so the zero centre is not
    // used.
    ClearAuraTiles();
    SetAuraTiles(owner ? owner->position() : iVec2D{});
}

// A disabled passive stays in the list but its hooks are skipped, so what it gave the owner's
// abilities goes at their next read.
void Passive::on_disable() {
    if (owner) owner->mark_passives_dirty();
}

// --- Hooks with a base behaviour --------------------------------------------------------------

StatusIconInfo Passive::get_icon_info() {
    StatusIconInfo icon;
    icon.stacks = stacks;
    return icon;
}

// run_queued sets queued_hook_acted before it calls the hook, and these empty bases clear it
// again. An override is therefore taken to have acted, and earns the pause, unless it calls its
// base last or clears the flag itself.
void Passive::OnTurnBeginQueued() { queued_hook_acted = false; }
void Passive::OnTurnEndQueued() { queued_hook_acted = false; }
void Passive::OnRoundEndQueued() { queued_hook_acted = false; }
void Passive::CharacterInAuraBeginTurnQueued(Character*) { queued_hook_acted = false; }
void Passive::CharacterInAuraEndTurnQueued(Character*) { queued_hook_acted = false; }

void Passive::OnTurnBeginReset() { turn_began = true; }

// This and the rider's request both end in OnCharacterRequestAction, with the owner or the mount
// as the character asked for, so a class that overrides that one hook answers both.
TurnAction Passive::OnRequestAction() { return OnCharacterRequestAction(owner); }

TurnAction Passive::OnRiderRequestAction(Character* mount) { return OnCharacterRequestAction(mount); }

// Keeps the link when the item changes form: linked to 7, a change from 7 to 9 leaves it linked to
// 9, while a change of any other item is ignored.
void Passive::OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) {
    if (linked_item_id == old_item_id) linked_item_id = new_item_id;
}

bool Passive::IsActive() { return true; }

DamageInstance Passive::MakeDamageInstance(int amount, Character* constructor, bool skip_construct) {
    DamageInstance damage;
    damage.source = owner ? owner->grid_object : nullptr;
    damage.passive = this;
    damage.amount = amount;
    damage.type = damage_type::from_passive;
    // The hit lands where the owner stands: the backstab test and the hit's effects read the cell.
    if (owner) damage.target_cell = owner->position();
    // The passives of `constructor`, who need not be the owner, may alter the hit through
    // OnConstructDamage. They run last, when source, amount, type and cell are filled in; with no
    // constructor or with skip_construct the hit goes out as given.
    if (constructor && !skip_construct)
        constructor->for_each_passive([&](Passive* p) { p->OnConstructDamage(damage); });
    return damage;
}

std::vector<iVec2D> Passive::get_aura_tiles(iVec2D centre) {
    std::vector<iVec2D> cells;
    if (aura_offsets.empty() || !owner) return cells;
    // A missing grid object or a size below 1 counts as one cell, and a fraction is dropped: 2.5
    // gives 2.
    const int32_t footprint =
        owner->grid_object && owner->grid_object->size >= 1.0 ? static_cast<int32_t>(owner->grid_object->size) : 1;
    auto turned = [&](iVec2D o) { return aura_turns_with_facing ? rotate_offset_by_facing(o, owner->facing, footprint) : o; };
    // Spreads the offsets from each cell the owner covers, so a larger body reaches further;
    // otherwise they are laid once, from the centre alone.
    if (aura_from_footprint && owner->grid_object) {
        for (iVec2D c : owner->grid_object->occupied_tiles(centre))
            for (iVec2D o : aura_offsets) cells.push_back(c + turned(o));
    } else {
        for (iVec2D o : aura_offsets) cells.push_back(centre + turned(o));
    }
    // Each cell must come up once, or the aura would enter its list twice. Offsets (0, 0) and (1,
    // 0) spread from the covered cells (4, 4) and (5, 4) give (5, 4) two times; sorting brings the
    // equal cells together for unique to drop.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

// --- Turn dispatch ----------------------------------------------------------------------------

template <class Hook> void Passive::run_queued(Character* queue_of, Hook hook, bool round_end) {
    // The closure may wait in the queue until the passive or the character is gone, so it holds
    // handles, not pointers. A passive that is gone runs nothing; a character that is gone only
    // loses the pause.
    PooledHandle<Passive> self(this);
    PooledHandle<Character> at(queue_of);
    auto closure = [self, at, hook]() {
        Passive* p = self.get();
        if (!p) return;
        p->queued_hook_acted = true;
        hook(p);
        if (!p->queued_hook_acted) return;
        if (Character* c = at.get())
            if (c->combat_animation_queue) c->combat_animation_queue->QueueDelayFront(kQueuedHookPause, {});
    };
    CombatAnimationQueue* queue = queue_of ? queue_of->combat_animation_queue : nullptr;
    // A busy queue takes the hook behind what it is already playing; with an idle queue, or none,
    // the hook runs before this call returns.
    if (queue && queue->IsBusy()) {
        queue->QueueCallback(std::move(closure), false);
        return;
    }
    closure();
    // Only a fight-wide passive can hold up the turn controller itself: it has no queue of its own.
    if (round_end && !queue_of && queued_hook_acted)
        if (TurnControl* control = entity ? entity->FindSceneComponent<TurnControl>() : nullptr)
            control->pause = kQueuedHookPause;
}

// OnTurnBegin is called at once, while OnTurnBeginQueued may still be waiting behind animations,
// so neither hook can count on the other having run first. EndTurn and EndRound work the same way.
void Passive::BeginTurn() {
    run_queued(owner, [](Passive* p) { p->OnTurnBeginQueued(); }, false);
    OnTurnBegin();
}

void Passive::EndTurn() {
    run_queued(owner, [](Passive* p) { p->OnTurnEndQueued(); }, false);
    OnTurnEnd();
}

// Passing true lets a passive without an owner hold up the turn controller after its hook acted;
// the turn hooks do not do this.
void Passive::EndRound() {
    run_queued(owner, [](Passive* p) { p->OnRoundEndQueued(); }, true);
    OnRoundEnd();
}

// The hook waits in the queue of the character inside the aura, not in that of the aura's owner.
// That character is also the hook's argument, so it is held by a handle of its own and the hook is
// skipped once it is gone.
void Passive::AuraBeginTurn(Character* in_aura) {
    PooledHandle<Character> c(in_aura);
    run_queued(in_aura, [c](Passive* p) {
        if (Character* ch = c.get()) p->CharacterInAuraBeginTurnQueued(ch);
    }, false);
    CharacterInAuraBeginTurn(in_aura);
}

void Passive::AuraEndTurn(Character* in_aura) {
    PooledHandle<Character> c(in_aura);
    run_queued(in_aura, [c](Passive* p) {
        if (Character* ch = c.get()) p->CharacterInAuraEndTurnQueued(ch);
    }, false);
    CharacterInAuraEndTurn(in_aura);
}

// --- Auras ------------------------------------------------------------------------------------

void Passive::SetAuraRange(int radius, bool square) {
    if (!owner) return;
    // Has to come before SetAuraTiles, which empties aura_cells without taking the passive off
    // those cells' lists.
    ClearAuraTiles();
    aura_offsets.clear();
    radius = std::clamp(radius, -1, kFarthestReach);  // nothing past it is on a board
    // Radius 0 gives the owner's own cell; radius 1 gives five cells as a diamond and nine as a
    // square. At -1 the loops would count from 1 up to -1, so they do not run and the aura reaches
    // nothing.
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (std::abs(x) + std::abs(y) <= radius || square) aura_offsets.push_back({x, y});
    SetAuraTiles(owner->position());
}

// The cell has a list of auras: on the board, and inside the size the lists are kept for (a grid
// whose size was set without laying its cells anew has fewer lists than cells).
static bool has_aura_list(const TacticsGrid& g, iVec2D cell) {
    return g.in_bounds(cell) && static_cast<uint32_t>(cell.x) < g.width && static_cast<uint32_t>(cell.y) < g.height;
}

void Passive::SetAuraTiles(iVec2D centre) {
    aura_cells.clear();
    TacticsGrid* g = grid();
    for (iVec2D cell : get_aura_tiles(centre)) {
        // Recorded even without a grid or off the board, so a cell in aura_cells need not hold
        // this passive in its list; ClearAuraTiles makes the same has_aura_list test before it
        // looks.
        aura_cells.push_back(cell);
        if (!g) continue;
        ++g->aura_stamp;
        if (has_aura_list(*g, cell)) g->auras_at(cell).push_back(this);
    }
}

void Passive::ClearAuraTiles() {
    // The grid is looked up only when there are cells to leave, so a passive without an aura skips
    // the search.
    TacticsGrid* g = aura_cells.empty() ? nullptr : grid();
    for (iVec2D cell : aura_cells) {
        if (!g) break;
        ++g->aura_stamp;
        if (!has_aura_list(*g, cell)) continue;
        std::vector<Passive*>& list = g->auras_at(cell);
        // The lists hold bare pointers, so the passive has to be out of each of them before its
        // memory is given back; end() calls this for that reason.
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
    aura_cells.clear();
}

void Passive::RegisterGlobal() {
    TacticsGrid* g = grid();
    if (!g) return;
    // Joins the list before its elements are spread, and joins it even when it has none to spread.
    g->register_global_passive(this);
    const ElementList mine = get_elements();
    if (mine.empty() || !entity) return;
    ComponentListRef<Character> characters = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < characters.size(); ++i) {
        Character* c = characters[i];
        // Only presence on the grid is tested, not life, so the dead who still lie there feel the
        // elements too.
        if (c->grid_object && !c->off_grid()) c->OnElementInfluence(mine);
    }
    ComponentListRef<TacticsTile> tiles = GetSceneComponents<TacticsTile>();
    for (uint32_t i = 0; i < tiles.size(); ++i) {
        TacticsTile* t = tiles[i];
        if (!t->destroyed && t->object && t->object->is_on_grid()) t->ApplyElements(mine);
    }
}

// --- Stacking by key --------------------------------------------------------------------------

std::string Passive::GetStackKey(std::string fallback) const {
    // "same_type" stands for the class's own name. A plain stack_key in the data wins over any
    // fallback, so passives of different classes can share a group by naming the same key.
    if (fallback == "same_type") fallback = type_name();
    const RukObject& key = data->child("stack_key");
    if (is_plain_value(key)) return key.get_string_or(fallback);
    return fallback;
}

bool Passive::IsFirstWithStackKey(std::string fallback) {
    const std::string key = GetStackKey(fallback);
    // An empty key means no grouping: the passive counts as the first of its kind, and
    // GetAllWithStackKey finds no others.
    if (key.empty() || !owner) return true;
    const std::vector<Passive*>& list = owner->get_passives();
    // Raised for the length of the walk and lowered after it. The loop leaves by break for this
    // reason: a return from inside would keep the count raised.
    ++owner->passive_iteration;
    bool answer = true;
    // The others are given the raw fallback, not the resolved key, so that "same_type" turns into
    // each one's own class name. The first match in list order settles the answer.
    for (Passive* p : list)
        if (p->GetStackKey(fallback) == key) {
            answer = p == this;
            break;
        }
    --owner->passive_iteration;
    return answer;
}

std::vector<Passive*> Passive::GetAllWithStackKey(std::string fallback, bool exclude_self) {
    std::vector<Passive*> found;
    const std::string key = GetStackKey(fallback);
    if (key.empty() || !owner) return found;
    owner->for_each_passive([&](Passive* p) {
        if ((p != this || !exclude_self) && p->GetStackKey(fallback) == key) found.push_back(p);
    });
    return found;
}

// Lets a group act once with its full strength: with stacks 2, 3 and 1 under one key, the first in
// the list answers 6 and the other two answer 0.
int Passive::CombinedStackCount(std::string fallback) {
    if (!IsFirstWithStackKey(fallback)) return 0;
    int total = stacks;
    for (Passive* p : GetAllWithStackKey(fallback, true)) hold_add(total, p->stacks);
    return total;
}

// --- Casting on the owner's behalf ------------------------------------------------------------

Ability* Passive::castable_now(const std::string& name, Ability* stored) const {
    if (!owner || owner->dead || owner->off_grid()) return nullptr;
    // Flag 21 bars the cast unless the data holds even_if_stunned as a true boolean; a number 1 or
    // a string does not count.
    if (owner->has_flag(21)) {
        const RukObject& even = data->child("even_if_stunned");
        if (!(even.type == RukObject::Type::Bool && even.bool_value)) return nullptr;
    }
    // Looked up by name again when the cast is due, since the owner's abilities may have changed
    // while it waited; the one found at queueing time is the fallback.
    Ability* ability = owner->FindAbility(name, true);
    if (!ability) ability = stored;
    if (!ability || !ability->CanUse(false)) return nullptr;
    return ability;
}

Ability* Passive::start_queued_cast(const std::string& name, Ability* stored) {
    // cast_pending covers the wait in the queue and cast_running the cast itself. The QueueCast
    // functions turn down a new request while either is set.
    cast_pending = false;
    cast_running = true;
    // A skipped cast leaves cast_running set: the owner's idle upkeep clears it.
    return castable_now(name, stored);
}

TurnAction Passive::own_cell_cast(Ability* ability) const {
    TurnAction cast = TurnAction::use_ability(ability, owner->position(), owner->facing, owner);
    cast.plain.extra = true;
    return cast;
}

// `aim` runs when the queue reaches the callback, not now, so the target is chosen from the board
// as it stands then. Callers must have tested `owner`, which is read here without a test.
template <class Aim> void Passive::queue_aimed_cast(std::string name, bool once, Aim aim) {
    TurnControl* control = entity->FindSceneComponent<TurnControl>();
    if (!control) return;
    Ability* stored = owner->FindOrCreateAbility(name);
    // Set only once a controller is known to take the callback; raised without one, nothing would
    // lower it and later requests would be refused.
    cast_pending = true;
    PooledHandle<Passive> self(this);
    control->QueueCallbackFront([self, name = std::move(name), stored, once, aim]() {
        Passive* p = self.get();
        Ability* a = p ? p->start_queued_cast(name, stored) : nullptr;
        if (!a) return;
        TurnAction cast = aim(p, a);
        // When no target was found nothing is queued and cast_once_used stays as it was, so a
        // passive that casts once may still try again later.
        if (cast.kind() != TurnActionKind::None) {
            cast.plain.source = PooledHandle<Character>(p->owner);
            cast.plain.extra = true;
            if (once) p->cast_once_used = true;
            if (TurnControl* tc = p->entity->FindSceneComponent<TurnControl>()) tc->QueueActionFront(std::move(cast));
        }
        p->cast_running = false;
    });
}

void Passive::QueueCastNoTargetAbility(std::string ability, bool once, bool through_animation_queue) {
    if (cast_running || cast_pending || (once && cast_once_used) || !owner) return;
    TurnControl* control = entity->FindSceneComponent<TurnControl>();
    CombatAnimationQueue* queue = owner->combat_animation_queue;
    // Only the queue that will be used has to exist: the owner's animation queue or the turn
    // controller.
    if (through_animation_queue ? !queue : !control) return;
    Ability* stored = owner->FindOrCreateAbility(ability);
    cast_pending = true;
    PooledHandle<Passive> self(this);
    auto closure = [self, name = std::move(ability), stored, once]() {
        Passive* p = self.get();
        Ability* a = p ? p->start_queued_cast(name, stored) : nullptr;
        if (!a) return;
        // Marked before DoAction, and cast_running is lowered only after it, so whatever the cast
        // sets off before DoAction returns cannot make this passive queue the same cast again.
        if (once) p->cast_once_used = true;
        p->owner->DoAction(p->own_cell_cast(a));
        p->cast_running = false;
    };
    if (through_animation_queue)
        queue->QueueCallback(std::move(closure), false);
    else
        control->QueueCallbackFront(std::move(closure));
}

void Passive::QueueCastTargetedAbility(std::string ability, Character* target, bool once, bool) {
    // `once` holds here as it does for the other queued casts: a passive told to cast once must
    // not cast again because this variant was the one it used.
    if (cast_running || cast_pending || (once && cast_once_used) || !owner) return;
    // The target may be gone by the time the turn queue reaches the cast.
    PooledHandle<Character> aim(target);
    // A target that is gone gives an empty action, which queue_aimed_cast treats as no cast.
    queue_aimed_cast(std::move(ability), once, [aim](Passive* p, Ability* a) {
        Character* victim = aim.get();
        return victim ? find_action_hitting_target(p->owner->brain, a, victim) : TurnAction{};
    });
}

// Takes no `once`, so cast_once_used is neither read nor set here; the unnamed flag is not read
// either.
void Passive::QueueCastFacingTargetAbility(std::string ability, bool) {
    if (cast_running || cast_pending || !owner) return;
    queue_aimed_cast(std::move(ability), false, [](Passive* p, Ability* a) { return p->AutoTargetAction(a); });
}

void Passive::QueueCastAITargetedAbility(std::string ability, bool once, bool) {
    if (cast_running || cast_pending || (once && cast_once_used) || !owner) return;
    queue_aimed_cast(std::move(ability), once, [](Passive* p, Ability* a) {
        // An owner without a brain has nobody to choose for it and gets the empty action, so
        // nothing is cast.
        return p->owner->brain ? p->owner->brain->ChooseBestActionForAbility(a, nullptr) : TurnAction{};
    });
}

namespace {

// Where the owner walks before a cast at `victim`: among the cells `move` reaches, those nearest
// (in steps) to a cell from which `ability` hits the victim, then the shortest walk; when no such
// cell can be reached, those from which the owner's footprint lies nearest the victim's. One of the
// equally good drawn from the battle's rules stream; the owner's own cell when there is none.
iVec2D walk_to_cast_from(Character* o, Ability* move, Ability* ability, Character* victim) {
    const iVec2D here = o->position();
    TacticsGrid* grid = o->grid();
    ai::TargetOptimizer* optimizer = ai::scene_target_optimizer(*o);
    // The caller reads the owner's own cell as "no walk", so each case that cannot be worked out
    // answers `here`.
    if (!grid || !optimizer || !victim->grid_object || !grid->in_bounds(victim->position())) return here;
    const std::vector<iVec2D> reach = move->TargetTiles();
    if (reach.empty()) return here;
    const std::vector<iVec2D> from = optimizer->cells_that_can_hit(victim, ability);
    const dynamic_grid<int> to_cast = optimizer->distance_grid(
        o, [&](iVec2D c) { return std::find(from.begin(), from.end(), c) != from.end(); });
    const DistanceGrid walk = grid->movement_distances(o, here, false);
    // Cells outside the grid, a grid without cells and negative distances all count as 9999, far
    // beyond any real walk, so they lose to any cell with a path.
    const auto steps = [](const auto& g, iVec2D c) {
        const bool inside = c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < g.width && static_cast<uint32_t>(c.y) < g.height;
        const int v = inside && g.cells ? static_cast<int>(g.cells[g.index_of(c.x, c.y)]) : -1;
        return v < 0 ? 9999 : v;
    };
    std::vector<iVec2D> best;
    double lowest = 0.0;
    for (iVec2D c : reach) {
        // One step nearer to a casting cell outweighs any walk under 1000 steps: a cell 8 steps
        // away that can cast scores 8 and beats one 3 steps away that is still a step short, at
        // 1003.
        const double score = steps(walk, c) + 1000.0 * steps(to_cast, c);
        if (best.empty() || score < lowest - 1e-4) best.assign(1, c), lowest = score;
        else if (std::abs(score - lowest) <= 1e-4) best.push_back(c);
    }
    // This draw and the one in the fallback below take from a shared random stream, so adding,
    // dropping or moving one can change what later draws give.
    iVec2D pick = best[static_cast<size_t>(random_index(static_cast<int>(best.size()), thread_random))];
    // A cell with a path to a casting cell scores far lower than one without, so if the pick has
    // none, none of the reachable cells does, and closeness to the victim decides instead.
    if (steps(to_cast, pick) > 9998) {
        const std::vector<iVec2D> theirs = victim->grid_object->occupied_tiles();
        best.clear();
        int nearest = 0;
        for (iVec2D c : reach) {
            // The distance is the smallest between any two covered cells: a mover on (1, 1) and
            // (2, 1) is 2 + 1 = 3 from a victim on (4, 2).
            int d = std::numeric_limits<int>::max();
            for (iVec2D mine : o->grid_object->occupied_tiles(c))
                for (iVec2D t : theirs) d = std::min(d, std::abs(mine.x - t.x) + std::abs(mine.y - t.y));
            if (best.empty() || d < nearest) best.assign(1, c), nearest = d;
            else if (d == nearest) best.push_back(c);
        }
        pick = best[static_cast<size_t>(random_index(static_cast<int>(best.size()), thread_random))];
    }
    return pick;
}

}  // namespace

void Passive::QueueMoveAndCastTargetedAbility(std::string ability, std::string move_ability, Character* target) {
    if (cast_running || cast_pending || !owner || !entity) return;
    TurnControl* control = entity->FindSceneComponent<TurnControl>();
    if (!control) return;
    Ability* stored = owner->FindOrCreateAbility(ability);
    Ability* stored_move = owner->FindOrCreateAbility(move_ability);
    cast_pending = true;
    PooledHandle<Passive> self(this);
    PooledHandle<Character> aim(target);
    // Goes to the back of the queue, unlike the other casts, so the choice to walk is made after
    // what was already waiting. The two pieces it adds then go to the front, the cast first and
    // the walk ahead of it.
    control->QueueCallback([self, aim, ability = std::move(ability), move_ability = std::move(move_ability), stored, stored_move]() {
        Passive* p = self.get();
        TurnControl* tc = p && p->entity ? p->entity->FindSceneComponent<TurnControl>() : nullptr;
        if (!tc || !p->owner) return;
        const auto find = [](Character* o, const std::string& name, Ability* fallback) {
            Ability* a = o->FindAbility(name, true);
            return a ? a : fallback;
        };
        // Queued first, so that it runs after the walk that goes in front of it.
        tc->QueueCallbackFront([self, aim, ability, stored, find]() {
            Passive* q = self.get();
            if (!q || !q->owner) return;
            // cast_pending stays set through the walk and falls only here, so no other cast of
            // this passive can slip in between.
            q->cast_pending = false;
            q->cast_running = true;
            Character* o = q->owner;
            if (o->dead || o->has_flag(21)) return;
            Character* victim = aim.get();
            // Ability and aim are worked out afresh, because the walk may have changed what can be
            // hit and from where.
            Ability* a = find(o, ability, stored);
            TurnAction cast = victim && a ? find_action_hitting_target(o->brain, a, victim) : TurnAction{};
            if (cast.kind() != TurnActionKind::None) {
                cast.plain.source = PooledHandle<Character>(o);
                cast.plain.extra = true;
                if (TurnControl* c = q->entity->FindSceneComponent<TurnControl>()) c->QueueActionFront(std::move(cast));
            }
            q->cast_running = false;
        });
        Character* o = p->owner;
        Character* victim = aim.get();
        Ability* a = find(o, ability, stored);
        Ability* move = find(o, move_ability, stored_move);
        // Leaving here gives up only the walk; the cast queued above still comes and makes its own
        // tests. Flag 20 stops the walk, flag 21 the cast.
        if (o->dead || o->has_flag(20) || !victim || !a || !move) return;
        // The victim can be hit from where the owner stands, so no walk is needed.
        if (find_action_hitting_target(o->brain, a, victim).kind() != TurnActionKind::None) return;
        const iVec2D cell = walk_to_cast_from(o, move, a, victim);
        if (cell == o->position()) return;
        TurnAction walk = TurnAction::use_ability(move, cell, o->facing, o);
        walk.plain.extra = true;
        tc->QueueActionFront(std::move(walk));
    });
}

// Acts at once, past both queues and the pending and running flags. It uses only an ability the
// owner already has and, unlike the queued casts, does not create a missing one.
void Passive::CastAbilityNow(std::string ability, bool even_if_stunned) {
    if (!owner || owner->dead || owner->off_grid()) return;
    if (owner->has_flag(21) && !even_if_stunned) return;
    Ability* a = owner->FindAbility(ability, true);
    if (!a || !a->CanUse(false)) return;
    owner->DoAction(own_cell_cast(a));
}

TurnAction Passive::AutoTargetAction(Ability* ability) { return auto_target_action(owner, ability); }

void Passive::PlayTick(const std::string& effect) {
    if (!director) return;
    // An empty effect falls back on the class: "Tick_" followed by the type name.
    director->presentation().play_sound_event(effect.empty() ? "Tick_" + type_name() : effect, owner);
}

void Passive::ShowTextPopup(const std::string& text, Character* at) {
    if (!director) return;
    director->presentation().play_sound_event("TextPopup_" + text, this);
    // Without a character given, the popup shows over the owner; a passive with neither plays the
    // sound event alone.
    if (!at) at = owner;
    if (at) PopupKey(*at, text, "text_popup");
}

// --- Geometry ---------------------------------------------------------------------------------

bool Passive::CellsHitCharacter(const std::vector<iVec2D>& cells, Character* who) const {
    // No character given means the owner. One covered cell among `cells` is enough for a hit, so a
    // large body is hit at its edge too.
    if (!who) who = owner;
    if (!who || !who->grid_object) return false;
    for (iVec2D covered : who->grid_object->occupied_tiles(who->position()))
        if (std::find(cells.begin(), cells.end(), covered) != cells.end()) return true;
    return false;
}

bool Passive::ActionHitsOwner(const TurnAction& action) const {
    // Moves and other actions that use no ability never count as hitting the owner.
    if (!owner || action.kind() != TurnActionKind::UseAbility || !action.plain.ability) return false;
    return CellsHitCharacter(action.plain.ability->AreaCells(action.plain.target, action.plain.facing), owner);
}

}  // namespace brennic::passives
