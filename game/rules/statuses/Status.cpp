/*
 * Sets a status up on its owner, changes its stack count, and removes it once the count hits zero
 * or the owner dies. RemoveStacks and TickDown leave counts below zero alone, so endless statuses
 * last. The callbacks at the end run before a status lands: the target's passives, then the
 * source's, may rewrite its name and amount in place.
 */
#include "game/rules/statuses/Status.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

bool IsBuffStatus(const Passive* p) { return p->IsStatus() && IsBuffStatusName(p->type_name(), p->stacks); }
bool IsDebuffStatus(const Passive* p) { return p->IsStatus() && IsDebuffStatusName(p->type_name(), p->stacks); }
bool IsPurgeableStatus(const Passive* p) { return p->IsStatus() && IsPurgeableStatusName(p->type_name()); }
unsigned GetStatusFlags(const Passive* p) {
    return p->IsStatus() ? get_status_flags(p->type_name()) : 0u;
}

Status::Status() = default;

void Status::play_apply_sound() {
    if (director) director->presentation().play_sound_event("StatusApply_" + type_name(), this);
}

void Status::init(int new_stacks, const RukObject* init_data, Character* applied_by) {
    data = init_data ? init_data : &RukObject::shared_null;
    stacks = new_stacks;
    const RukObject& tickdown = data->child("tickdown_this_turn");
    // Only a boolean true counts. It lets a guarded TickDown take a stack without waiting for
    // turn_began to be set later.
    turn_began = tickdown.type == RukObject::Type::Bool && tickdown.bool_value;
    auto stacks_from_data = [&] {
        if (data->contains("stacks")) stacks = data->child("stacks").get_int_or(stacks);
    };
    // A count in the data wins over the argument: applied with 3 and data "stacks" 5, it starts at
    // 5, and OnInit already sees that.
    stacks_from_data();
    set_source(applied_by);
    owner = entity ? entity->GetComponent<Character>() : nullptr;
    active_while_dead = true;
    OnInit();
    // Judged only after OnInit, which may clear removed_on_death so that the status can land on a
    // corpse.
    const bool dead_owner = removed_on_death && owner && owner->dead && !owner->taking_corpse_hit;
    const bool immune = owner && owner->element_immunity.shares(get_elements());
    if (dead_owner || immune) {
        // It never lived: it hears nothing more, OnRemove on its destruction included.
        removed = true;
        if (owner) owner->mark_passives_dirty();
        if (scene) scene->destroy_component(this, true);
        return;
    }
    // The base set-up, not this class's overload of it: OnInit ran above and OnStacksAdded
    // comes last, once.
    Passive::init(stacks, data, false);
    play_apply_sound();
    // Count and source are set again, so whatever OnInit or the base set-up did to them does not
    // last.
    stacks = new_stacks;
    stacks_from_data();
    set_source(applied_by);
    OnStacksAdded(stacks);
}

void Status::init(const RukObject* init_data) {
    Passive::init(init_data);
    play_apply_sound();
}

void Status::init(int new_stacks, const RukObject* init_data, bool run_on_init) {
    // The data overload passes no node on; the one it stored stays.
    if (init_data) data = init_data;
    Passive::init(new_stacks, init_data, run_on_init);
    play_apply_sound();
    OnStacksAdded(stacks);
}

StatusIconInfo Status::get_icon_info() {
    StatusIconInfo icon = get_status_icon(type_name(), false);
    icon.stacks = stacks;
    return icon;
}

void Status::OnOwnerDeath() {
    if (!removed_on_death || (owner && owner->keep_statuses_on_death)) return;
    // Zeroed before the hook, which therefore reads 0 and gets the old count as its argument.
    const int old = stacks;
    stacks = 0;
    if (old != 0) OnStacksRemoved(old);
    Remove();
}

DamageInstance Status::MakeDamageInstance(int amount, Character* constructor, bool skip_construct) {
    DamageInstance damage = Passive::MakeDamageInstance(amount, nullptr, true);
    Character* from = get_source();
    damage.source = from ? from->grid_object : nullptr;
    if (!skip_construct) {
        Character* builder = constructor ? constructor : owner;
        // Runs after the source is filled in, so these hooks can read it.
        if (builder) builder->for_each_passive([&](Passive* p) { p->OnConstructDamage(damage); });
    }
    return damage;
}

void Status::stacks_moved() {
    if (owner) abilities::bump_refresh_counter(owner);
}

void Status::SetStacks(int n, Character* new_source) {
    const int old = stacks;
    if (n == old) return;
    stacks = n;
    if (n > old) {
        set_source(new_source);
        // Widened because a rise from -1 to the largest int does not fit in 32 bits.
        stacks_added(held(int64_t{n} - old));
    } else {
        stacks_removed(held(int64_t{old} - n));
    }
    if (stacks == 0) Remove();
}

// Takes no more than is held: 3 stacks less 5 reports 3 and removes the status.
void Status::RemoveStacks(int n) {
    if (stacks > 0) {
        const int taken = std::min(n, stacks);
        stacks -= taken;
        if (taken != 0) stacks_removed(taken);
    }
    if (stacks == 0) Remove();
}

// Not capped at what is held, and negative counts change too. The amount reported is the real
// change, not n.
void Status::SubtractStacks(int n, bool remove_at_zero) {
    const int32_t before = stacks;
    stacks = saturated_stacks(before, -static_cast<int64_t>(n));
    if (stacks != before) stacks_removed(before - stacks);
    if (remove_at_zero && stacks == 0) Remove();
}

void Status::TickDown(bool guarded) {
    if (guarded && !turn_began) return;
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
    }
    // Read again after the hook, so a status whose hook raises the count stays.
    if (stacks == 0) Remove();
}

void Status::make_permanent() {
    // Tested before the flag is cleared, so a status that already outlived death keeps its
    // active_while_dead.
    if (removed_on_death) active_while_dead = false;
    removed_on_death = false;
}

namespace {
// Compared by length first: nearly every name asked is not "None".
bool is_none(const std::string& name) { return name.size() == 4 && name == std::string_view("None"); }
}  // namespace

void OnAppliedStatusCallback(Character* source, Character* target, std::string& status_name, int& stacks,
                             const RukObject* status_data, DamageInstance* damage) {
    if (target && target->may_filter_received_statuses())
        target->for_each_passive([&](Passive* p) {
            // Checked anew for each passive: one that renames the status to "None" silences those
            // after it, while any other change is what the next one receives.
            if (p->filters_incoming_statuses && !is_none(status_name))
                p->OnReceiveStatus(source, status_name, stacks, status_data, damage);
        });
    OnOutgoingStatusCallback(source, target, status_name, stacks, status_data, damage);
}

void OnOutgoingStatusCallback(Character* source, Character* target, std::string& status_name, int& stacks,
                              const RukObject* status_data, DamageInstance* damage) {
    if (source && source->may_filter_applied_statuses())
        source->for_each_passive([&](Passive* p) {
            if (p->filters_outgoing_statuses && !is_none(status_name))
                p->OnApplyStatus(target, status_name, stacks, status_data, damage);
        });
}

}  // namespace brennic::passives
