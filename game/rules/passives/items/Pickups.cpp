/*
 * Things lying on the board are collected here and turned into coins, health, shield, mana or
 * statuses. Characters ending a move nearby, the pickup's own movement and certain hits all lead
 * to CollectBy, which asks CanCollect, tells the passives on both sides, hands out the effect and
 * takes the pickup off the grid. The passives speak first because they may refuse the collector or
 * set alt_effect, which replaces the normal OnCollected. Stacks hold the pickup's size and must
 * stay untouched until everyone has been served.
 */
#include "game/rules/passives/items/Pickups.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TacticsLayer;

namespace {

// The collecting statuses a hit may carry, in the order they are looked for.
struct CollectingStatus {
    const char* name;
    // The status's own data replaces what the pickup normally gives.
    bool alt_effects;
    // Skips CanCollect, so appetite and filters do not matter.
    bool force;
};
constexpr CollectingStatus kCollectingStatuses[] = {
    {"CollectsPickups", false, false},
    {"CollectsPickupsWithAltEffects", true, false},
    {"ForceCollectsPickups", false, true},
    {"ForceCollectsPickupsWithAltEffects", true, true},
};

// A missing or non-numeric entry counts as 0, so data without a frame_range ends at frame 0.
int32_t number_or_zero(const RukObject& v) { return v.type == RukObject::Type::Number ? v.get_int_or(0) : 0; }

}  // namespace

Pickup* pickup_of(const Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(Pickup::kTypeId)) return static_cast<Pickup*>(k);
    return nullptr;
}

// --- The pickup -------------------------------------------------------------------------------

void Pickup::OnCollected(Character*, int) {}

bool Pickup::CanCollect(Character* collector, bool force) {
    // Even a null collector passes here when forced; CollectBy turns it away beforehand.
    if (force) return true;
    if (!collector) return false;
    bool allowed = collector->can_eat_food;
    // This replaces the appetite test rather than adding to it: a living character that cannot eat
    // food may still collect.
    if (data->type == RukObject::Type::Object && data->child("anything_eats").get_bool_or(false))
        allowed = !collector->inanimate && collector->kind != characters::CharacterKind::object;
    // Passives get the last word through the reference, and where two disagree, the one visited
    // later wins.
    collector->for_each_passive([&](Passive* p) { p->CanCollectPickup(this, allowed); });
    return allowed;
}

void Pickup::prerender() {
    // Child frames count from 0 while GetFrame counts from 1: a single coin shows child frame 0.
    if (owner && owner->director) characters::character_look(owner->director).show_child_frame(*owner, "coin", GetFrame() - 1);
}

void Pickup::OnInit() {
    SetAuraRange(0, false);
    const RukObject& range = data->type == RukObject::Type::Object ? data->child("frame_range") : RukObject::shared_null;
    const int32_t first = number_or_zero(range.item(0)), last = number_or_zero(range.item(1));
    // Only the art's variety: drawn from the visual stream, so a drawn battle and a headless one
    // (and one with pickups and one without) draw the same rules.
    frame = last > first ? random_int_inclusive(first, last, thread_visual_random) : first;
    // The strict getter reports a forced frame that is not a number through the ruk error callback.
    if (data->type == RukObject::Type::Object && data->contains("force_frame")) frame = data->child("force_frame").get_int();
}

void Pickup::OnMove() {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    // The pickup came to them: everyone on its new cell is offered it, and CollectBy turns away
    // the pickup's own character.
    for (Character* c : g->characters_at(owner->grid_object->cell, TacticsLayer::Any)) CollectBy(c, 1, false);
}

void Pickup::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Fire does not collect a pickup that burns, even if the hit carries a collecting status;
    // ManaPickup handles fire in OnElementInfluence.
    if (speculative || (burns && damage.elements.has(Element::fire))) return;
    Character* source = damage.source ? damage.source->character : nullptr;
    for (uint32_t i = 0; i < damage.effects.size(); ++i) {
        const DamageInstance::StatusApplication e = damage.effects[i];
        for (const CollectingStatus& s : kCollectingStatuses) {
            if (!e.is(s.name)) continue;
            // Set before CollectBy, which reads it when it hands out the effect.
            if (s.alt_effects) alt_effect = e.data;
            // A hit without a source has no one to collect for (the Parts leave it open).
            CollectBy(source, e.stacks, s.force);
            return;
        }
    }
    TacticsGrid* g = grid();
    if (!source || !damage.ability || !damage.incidentally_collects_pickups || !g || !owner || !owner->grid_object) return;
    const iVec2D cell = owner->grid_object->cell;
    // A character on the cell, or a snapshot of one, keeps the pickup from being taken in passing
    // by an attack.
    if (g->has_character_at(cell, TacticsLayer::Characters) || g->character_snapshot_at(cell)) return;
    CollectBy(source, 1, false);
}

void Pickup::CharacterInAuraEndMove(Character* mover) {
    if (mover != owner) CollectBy(mover, 1, false);
}

void Pickup::CollectBy(Character* collector, int value, bool force) {
    // The collecting_ flag stops a second collection that begins inside one of the callbacks
    // below.
    if (!collector || !owner || collector == owner || collecting_) return;
    if (owner->grid_object && owner->grid_object->removed) return;
    if (collector->dead || !CanCollect(collector, force)) return;
    collecting_ = true;
    // The callbacks below can destroy the pickup or its collector, so both are looked up again
    // through handles before further use.
    const PooledHandle<Pickup> self(this);
    const PooledHandle<Character> main(collector);
    Character* const picked = owner;
    // Must run before the effect is given: TaggedPickupEffectReplacement sets alt_effect in this
    // call.
    collector->for_each_passive([&](Passive* p) { p->OnCollectPickup(picked, true); });
    picked->for_each_passive([&](Passive* p) { p->OnCollectPickupData(collector); });
    if (!self.get()) return;
    // A copy, taken after the main collector's passives have run, so callbacks that change the
    // member list cannot disturb the loops. Extras added later than this get nothing.
    const std::vector<PooledHandle<Character>> extras = extra_collectors;
    for (const PooledHandle<Character>& h : extras) {
        Character* extra = h.get();
        if (!extra) continue;
        // False marks someone who shares the pickup without having collected it.
        extra->for_each_passive([&](Passive* p) { p->OnCollectPickup(picked, false); });
        picked->for_each_passive([&](Passive* p) { p->OnCollectPickupData(extra); });
    }
    if (!self.get()) return;
    auto give = [&](Character* to) {
        if (!to) return;
        if (alt_effect) {
            // TaggedPickupEffectReplacement passes its whole data as the effect, so its "tag"
            // entry must not be read as a status.
            static const std::vector<std::string> kLeftOut{"tag"};
            ApplyStatusList(alt_effect, to, &kLeftOut, value, owner, stacks);
        } else {
            OnCollected(to, value);
        }
    };
    give(main.get());
    // Extras receive the full value each; nothing is split with the main collector.
    for (const PooledHandle<Character>& h : extras) give(h.get());
    if (!self.get()) return;
    // Zeroed only now, because amount_for reads stacks for each receiver.
    stacks = 0;
    extra_collectors.clear();
    collecting_ = false;
    if (owner && owner->grid_object) owner->grid_object->RemoveFromGrid(true);
}

int32_t Pickup::amount_for(const Character* collector, int value) const {
    const double m = collector ? collector->loot_multiplier : 1.0;
    // Cut toward zero once, after all three factors: 3 stacks at 1.5 give 4 for value 1, but 9 for
    // value 2.
    const double amount = std::trunc(static_cast<double>(stacks) * m * static_cast<double>(value));
    // Clamped while still a double, since converting an out-of-range double to int32_t is
    // undefined.
    return static_cast<int32_t>(std::clamp(amount, -2147483648.0, 2147483647.0));
}

void Pickup::sound_on(Character* collector, const char* event) {
    if (collector && collector->director) collector->director->presentation().play_sound_event(event, collector);
}

// --- Coins --------------------------------------------------------------------------------------

void CoinPickup::OnCollected(Character* collector, int value) {
    if (!collector) return;
    collector->GainCoins(amount_for(collector, value));
    Scene* own_scene = owner && owner->entity ? owner->entity->scene : nullptr;
    if (!own_scene || own_scene->shutting_down || !owner->grid_object) return;
    // Chosen by the pile's own stacks, before loot multiplier and value: 2 is small, 5 medium, 6
    // large.
    const char* effect = stacks <= 2 ? "MoneyPickupSmall" : stacks <= 5 ? "MoneyPickupMedium" : "MoneyPickupLarge";
    if (auto* shine = own_scene->AddComponent<battlefield::SpellParticle>(own_scene->create_entity()))
        shine->init(effect, -1, owner->grid_object->cell, 0.0, RukObject::shared_null, {});
}

// Neither the food test nor the collector's CanCollectPickup passives are asked, so type filters
// do not affect coins.
bool CoinPickup::CanCollect(Character* collector, bool force) { return force || (collector && collector->can_collect_coins); }

// Piles above 10 keep the look of 10.
int32_t CoinPickup::GetFrame() { return std::clamp(stacks, 1, 10); }

void CoinPickup::CharacterInAuraEndMove(Character* mover) {
    if (!mover || mover == owner) return;
    // A coin pile that moves onto this one is merged, not collected: 4 and 3 become 7 here, and
    // the mover is emptied and leaves the grid.
    if (CoinPickup* other = mover->entity ? mover->entity->GetComponent<CoinPickup>() : nullptr) {
        // Added in 64 bits, so two huge piles stop at the int32_t limit instead of overflowing.
        stacks = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(stacks) + other->stacks, INT32_MIN, INT32_MAX));
        other->stacks = 0;
        if (mover->grid_object) mover->grid_object->RemoveFromGrid(true);
        return;
    }
    if (mover->can_collect_coins && !mover->dead) CollectBy(mover, 1, false);
}

// --- Food -----------------------------------------------------------------------------------------

void HealthPickup::OnCollected(Character* collector, int value) {
    if (!collector) return;
    const int32_t before = collector->health;
    collector->GainHealth(amount_for(collector, value), owner, false, false, false, false);
    // Unchanged health means the meal did nothing for the collector, so one with access to the
    // party's inventory stores it instead.
    if (collector->health == before && collector->access_to_player_inventory && collector->director) {
        const double stored = data->type == RukObject::Type::Object ? data->child("stored_food_value").get_number_or(0.0) : 0.0;
        // The pickup's stacks play no part here: a stored value of 5 at loot multiplier 1.5 and
        // value 1 gives 7.
        const double more = std::trunc(stored * collector->loot_multiplier * static_cast<double>(value));
        // The run's food lives with the campaign, which the battle reaches through its services;
        // they keep the count within what a save accepts.
        if (more != 0.0)
            battlefield::battle_services(*collector->director)
                .grant_party_food(static_cast<int32_t>(std::clamp(more, -2147483648.0, 2147483647.0)));
    }
    // Eating ends starvation even when no health was gained; the cat's other flags stay as they
    // were.
    if (collector->cat) collector->cat->flags &= ~cats::cat_flags::kStarving;
    sound_on(collector, "EatFood");
}

// --- Pools ------------------------------------------------------------------------------------

namespace {

// Left undefined in general, so a pool pickup without its own specialization fails to compile.
template <class Self> struct PickupPool;
template <> struct PickupPool<ArmorPickup> {
    static void gain(Character& c, int32_t n) { c.GainShield(n, false); }
    static constexpr const char* kSound = "EatScrap";
};
template <> struct PickupPool<DivineShieldPickup> {
    static void gain(Character& c, int32_t n) { c.GainDivineShield(n, false); }
    static constexpr const char* kSound = "EatBlessing";
};
template <> struct PickupPool<ManaPickup> {
    static void gain(Character& c, int32_t n) { c.GainMana(n, true); }
    static constexpr const char* kSound = "EatCatnip";
};

}  // namespace

template <class Self, int32_t Id> void PoolPickup<Self, Id>::OnCollected(Character* collector, int value) {
    if (!collector) return;
    PickupPool<Self>::gain(*collector, this->amount_for(collector, value));
    Pickup::sound_on(collector, PickupPool<Self>::kSound);
}

// Must follow the PickupPool specializations, which these instantiations use.
template class PoolPickup<ArmorPickup, class_id::ArmorPickup>;
template class PoolPickup<DivineShieldPickup, class_id::DivineShieldPickup>;
template class PoolPickup<ManaPickup, class_id::ManaPickup>;

void ManaPickup::OnInit() {
    Pickup::OnInit();
    // Makes OnReceivedDamage ignore fire hits, so the catnip burns instead of being collected by
    // them.
    burns = true;
}

void ManaPickup::OnElementInfluence(const ElementList& elements) {
    TacticsGrid* g = grid();
    if (!elements.has(Element::fire) || !g || !owner || !owner->grid_object || owner->dead) return;
    const TacticsObject* me = owner->grid_object;
    // Only catnip lying on the board burns: a catnip passive given to a fighter in a fire's reach
    // does not kill it.
    if (me->layer != TacticsLayer::Pickups || me->removed || !me->is_on_grid()) return;
    std::vector<iVec2D> cells = me->occupied_tiles(me->cell);
    for (iVec2D c : me->neighbor_tiles(me->cell, false)) cells.push_back(c);
    std::vector<Character*> reached;
    for (iVec2D c : cells)
        for (Character* who : g->characters_at(c, TacticsLayer::Characters))
            if (who && who != owner && who->mana_matters && std::find(reached.begin(), reached.end(), who) == reached.end())
                reached.push_back(who);
    // Everyone reached gets the full stacks, without the loot multiplier: 3 stacks give two
    // neighbours 3 each.
    const int32_t amount = stacks;
    for (Character* who : reached) {
        who->GainMana(amount, true);
        Pickup::sound_on(who, "SmokeCatnip");
    }
    owner->Die(true, nullptr, false);
}

// --- Statuses from data -------------------------------------------------------------------------

void ModularPickup::OnCollected(Character* collector, int value) {
    if (!collector) return;
    static const std::vector<std::string> kLeftOut{"sound_event"};
    // Without a "statuses" entry the whole data is the list, which is why "sound_event" has to be
    // left out of it.
    const RukObject* list = data->type == RukObject::Type::Object && data->contains("statuses") ? &data->child("statuses") : data;
    ApplyStatusList(list, collector, &kLeftOut, value, owner, 0);
    const std::string event =
        data->type == RukObject::Type::Object ? data->child("sound_event").get_string_or("GenericPickup") : "GenericPickup";
    sound_on(collector, event.c_str());
}

void StatusCollector::OnCollectPickupData(Character* collector) {
    // This sits on the pickup, so its owner is the source and the collector the target. It runs
    // before the pickup's own effect, and again for each extra collector.
    if (collector) ApplyDataStatuses(collector, owner, 1, "statuses", 0);
}

// --- The collectors' passives -----------------------------------------------------------------

template <class Self, int32_t Id, bool Allows>
void PickupTypeFilter<Self, Id, Allows>::CanCollectPickup(Pickup* pickup, bool& allowed) {
    const std::string tag = this->data->get_string_or("");
    // Without a match allowed stays as it was, so filters can be combined. A whitelist match lets
    // in even a collector that cannot eat food.
    if (pickup && pickup->owner && !tag.empty() && pickup->owner->has_tag(tag)) allowed = Allows;
}

template class PickupTypeFilter<BlacklistPickupType, class_id::BlacklistPickupType, false>;
template class PickupTypeFilter<WhitelistPickupType, class_id::WhitelistPickupType, true>;

void TaggedPickupEffectReplacement::OnCollectPickup(Character* picked, bool collector) {
    // Only the main collector's replacement counts; a sharer's is ignored.
    if (!collector || !picked || !picked->entity) return;
    Pickup* pickup = pickup_of(picked);
    // An effect already set, by the hit or by an earlier passive, is kept.
    if (!pickup || pickup->alt_effect) return;
    const std::string tag = data->child("tag").get_string_or("");
    if (tag == "any" || picked->has_tag(tag)) pickup->alt_effect = data;
}

}  // namespace brennic::passives
