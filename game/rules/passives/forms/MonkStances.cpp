/*
 * Keeps a character's stance as an index into the data's list and derives its basic attack from
 * it. The instant statuses at the end look up a MonkStances on the target, or on the character
 * whose hit carried them, and change it through SwitchTo, which stores the index, plays the
 * change, tells the owner's passives and has the item effects recomputed. The conditional passives
 * test the same index, while the previewing ones test a flag that set_monk_stance_preview sets.
 */
#include "game/rules/passives/forms/MonkStances.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Stance arithmetic that never divides by an empty list: with no stances every stance is 0.
int32_t wrap(int32_t s, int32_t n) { return n <= 0 ? 0 : ((s % n) + n) % n; }

// An object counts as a list too: its children are taken by position and their keys play no part.
bool is_list(const RukObject& d) { return d.type == RukObject::Type::Object || d.type == RukObject::Type::Array; }

}  // namespace

int32_t MonkStances::count() const {
    const RukObject& d = *data;
    // Null is sorted out first, since it is no list either and would otherwise count as one
    // stance.
    if (d.type == RukObject::Type::Null) return 0;
    return is_list(d) ? static_cast<int32_t>(d.children.size()) : 1;
}

// With three stances, stance 2 leads to wrap(3, 3) = 0. With a single one the result is always 0.
int32_t MonkStances::next() const { return wrap(stance + 1, count()); }

// A scalar answers with its own text whatever the index; a list answers "default" outside its
// range instead of reading past its end.
std::string MonkStances::entry(int32_t index) const {
    const RukObject& d = *data;
    if (!is_list(d)) return d.type == RukObject::Type::Null ? "default" : d.get_string_or("default");
    if (index < 0 || index >= static_cast<int32_t>(d.children.size())) return "default";
    return d.children[static_cast<size_t>(index)].get_string_or("default");
}

void MonkStances::OnSpawnIn() {
    refreshes_item_effects = true;
    if (owner) owner->recompute_item_effects();
}

void MonkStances::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    // SwitchTo takes any number, so the index is brought into range here before use: stance 1 with
    // one entry becomes 0, and -1 with two entries becomes 1.
    stance = wrap(stance, count());
    if (count() == 0) return;
    const std::string name = entry(stance);
    if (name != "default") basic_attack = name;
}

bool MonkStances::SwitchTo(int32_t new_stance) {
    if (new_stance == stance) return false;
    // Stored before anything else, so the hooks and the recomputation below already read the new
    // stance. Without an owner this is the whole change, and the result is still true.
    stance = new_stance;
    if (owner) {
        CharacterLook& look = characters::character_look(owner->director);
        if (stance == 0) {
            look.play_once_uninterruptible(*owner, "MonkRangedToMelee", nullptr);
            owner->SetAnimationAlias("idle", "MonkIdle");
        } else if (stance == 1) {
            look.play_once_uninterruptible(*owner, "MonkMeleeToRanged", nullptr);
            owner->SetAnimationAlias("idle", "MonkRangedIdle");
        }
        // Disabled passives hear it too: only the removed ones are left out.
        const std::vector<Passive*>& list = owner->get_passives();
        // A count rather than a flag: a hook may switch the stance again and start a walk inside
        // this one. The loop goes by index and reads the size anew at each step, so it holds no
        // iterator that a growing list would invalidate.
        ++owner->passive_iteration;
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i]->removed && !list[i]->destroyed) list[i]->OnStanceSwitch(this);
        --owner->passive_iteration;
        // Runs after the hooks, so it takes in what they changed.
        owner->recompute_item_effects();
    }
    return true;
}

MonkStances* monk_stances_of(const Character* c) {
    return c && c->entity ? c->entity->GetComponent<MonkStances>() : nullptr;
}

template <class Self, int32_t Id, int32_t Stance> bool PassiveWhileInMonkStance<Self, Id, Stance>::CheckCondition() {
    Character* o = this->owner;
    if (!o) return false;
    MonkStances* s = stances.get();
    if (!s) {
        s = this->template GetLiveComponent<MonkStances>();
        stances = PooledHandle<MonkStances>(s);
    }
    if (s) return s->stance == Stance;
    // Without stances the attack decides, and both conditions can fail: an attack that is neither
    // ranged nor of a physical type counts as neither.
    const Ability* attack = o->basic_attack;
    if (!attack) return false;
    const DamageInstance& d = attack->damage_instance;
    if constexpr (Stance == 1) return d.ranged;
    return !d.ranged && (d.type == damage_type::physical || d.type == damage_type::physical_spell);
}

// The template's body is in this source file, so both versions are instantiated here for other
// files to link against.
template class PassiveWhileInMonkStance<PassiveWhileInMonkMeleeStance, class_id::PassiveWhileInMonkMeleeStance, 0>;
template class PassiveWhileInMonkStance<PassiveWhileInMonkRangedStance, class_id::PassiveWhileInMonkRangedStance, 1>;

void set_monk_stance_preview(Character* c, bool ranged, bool on) {
    if (!c || !c->entity) return;
    // The flag must be set before RefreshCondition, because CheckCondition returns just that flag.
    auto flag = [&](auto* p) {
        p->previewing = on;
        p->RefreshCondition();
        abilities::bump_refresh_counter(c);
    };
    if (ranged)
        for (auto* p : c->entity->GetLiveComponents<PassiveWhilePreviewingMonkRangedStance>()) flag(p);
    else
        for (auto* p : c->entity->GetLiveComponents<PassiveWhilePreviewingMonkMeleeStance>()) flag(p);
}

namespace {

// The attacker whose hit carried the status: the hit's source object's character.
MonkStances* stances_of_hitter(DamageInstance* damage) {
    if (!damage || !damage->source) return nullptr;
    return monk_stances_of(damage->source->character);
}

void refund_strike(MonkStances* s, int amount) {
    if (amount != 1 || !s->owner) return;
    Character* o = s->owner;
    // Raises the points to at least one: 0 becomes 1, while 3 stays 3.
    o->act_points = std::max(o->act_points, 1);
    if (Ability* attack = o->basic_attack) {
        attack->charge_counter = attack->cost_info.charge;
        attack->refresh_data();
    }
}

}  // namespace

void monk_stance_switch(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (MonkStances* s = monk_stances_of(target)) s->SwitchTo(s->next());
}

void stance_switch_to_melee(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (MonkStances* s = monk_stances_of(target)) s->SwitchTo(0);
}

void stance_switch_to_ranged(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (MonkStances* s = monk_stances_of(target)) s->SwitchTo(1);
}

void stance_switch_to_melee_on_connect(DamageInstance* damage, Character*, Character*, int amount, const RukObject&) {
    if (MonkStances* s = stances_of_hitter(damage)) {
        s->SwitchTo(0);
        // Not tied to SwitchTo's result: a hit landed while already in this stance refunds the
        // strike too.
        refund_strike(s, amount);
    }
}

void stance_switch_to_ranged_on_connect(DamageInstance* damage, Character*, Character*, int amount, const RukObject&) {
    if (MonkStances* s = stances_of_hitter(damage)) {
        s->SwitchTo(1);
        refund_strike(s, amount);
    }
}

}  // namespace brennic::passives
