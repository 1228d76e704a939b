/*
 * Most of these passives rewrite numbers that a refresh has just worked out: the stat hooks change
 * the owner's, and the refresh hooks change an ability's damage or cost. Both count on the refresh
 * starting from unmodified values, so a bonus has to be added again each time and isn't undone by
 * hand. FullHealthAllStatsUp and ShoulderCheck also keep flags between calls, because one moves
 * current health and the other spreads a single strike over several hooks. The item and injury
 * passives act once, in OnInit. Template bodies live here and are instantiated explicitly for
 * their named classes.
 */
#include "game/rules/passives/stats/StatWeaponModifiers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/passives/abilities/AbilityRefreshModifiers.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/core/RoundUp.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TurnAction;
using battlefield::TurnActionKind;
using battlefield::TurnControl;

namespace {

// Health above the maximum counts as full too, so 12 of 10 passes. A null character is never at
// full health, which lets callers pass their owner unchecked.
bool at_full_health(const Character* c) { return c && c->health >= c->max_health; }

// The damage of every hit the refresh reads: the main hit and its splash.
template <class F> void each_hit(Ability& a, F&& f) {
    f(a.damage_instance);
    f(a.splash_damage);
}

}  // namespace

// --- Full health and empty mana ---------------------------------------------------------------

template <class Self, int32_t Id, FullHealthStat Stat>
void FullHealthBonus<Self, Id, Stat>::ModifyDerivedStats() {
    Character* c = this->owner;
    if (!at_full_health(c)) return;
    // The template argument settles the branch at compile time, so each instantiation contains
    // only its own stat's addition.
    if constexpr (Stat == FullHealthStat::crit_chance)
        hold_add(c->crit_chance, this->stacks);
    else
        hold_add(c->mana_regen, this->stacks);
}

template <class Self, int32_t Id, FullHealthStat Stat>
bool FullHealthBonus<Self, Id, Stat>::IsActive() {
    return at_full_health(this->owner);
}

// The member bodies are visible only in this source file, so a further variant needs its own line
// here or it will fail to link.
template class FullHealthBonus<FullHealthCritChance, class_id::FullHealthCritChance, FullHealthStat::crit_chance>;
template class FullHealthBonus<FullHealthManaRegen, class_id::FullHealthManaRegen, FullHealthStat::mana_regen>;

void FullHealthAllStatsUp::ModifyBaseStats() {
    Character* c = owner;
    if (!c) return;
    // The maximum is still the last refresh's: the raised constitution has not been derived yet.
    if (at_full_health(c)) {
        // The stats are raised on every refresh, but current health only on the change of state
        // that bonus_applied records. With 2 stacks, the first refresh at full health gives +2 to
        // each stat and +8 health; later ones repeat only the +2. The product is widened to 64
        // bits so that large stacks can't overflow before hold_add sees them.
        for (int32_t& v : c->stats) hold_add(v, stacks);
        if (!bonus_applied) hold_add(c->health, int64_t{4} * stacks);
        bonus_applied = true;
    } else if (bonus_applied) {
        // The first refresh below full health takes the extra back once. With 2 stacks, an owner
        // at 25 of 28 goes to 17, and clearing the flag keeps later refreshes from taking 8 more.
        hold_add(c->health, int64_t{-4} * stacks);
        bonus_applied = false;
    }
}

bool FullHealthAllStatsUp::IsActive() { return at_full_health(owner); }

// The factor is read once and kept. Missing data or data of another type gives 2.
void ManaRegenMultiplierIfManaEmpty::OnInit() {
    multiplier = data && data->type == RukObject::Type::Number ? data->get_number_or(2.0) : 2.0;
}

void ManaRegenMultiplierIfManaEmpty::ModifyDerivedStats() {
    if (!owner || owner->mana != 0) return;
    // This multiplies whatever regeneration has been gathered so far, so anything added by a later
    // hook is not multiplied.
    owner->mana_regen = static_cast<int32_t>(round_up(owner->mana_regen * multiplier));
}

bool ManaRegenMultiplierIfManaEmpty::IsActive() { return owner && owner->mana == 0; }

void SmallEnemiesIgnoreYou::ModifyDerivedStats() {
    if (owner) owner->ignored_by_small_enemies = true;
}

// --- A strong battle's strength ---------------------------------------------------------------

void BonusDamageToPermanentStr::OnBattleEnd() {
    if (!owner || owner->dead || !entity) return;
    for (Component* c : entity->components) {
        // Statuses that are no longer live are passed over, so they can't stand in for the first
        // one.
        if (!c || !c->is_live() || !c->has_type(class_id::DamageUp)) continue;
        // Only the first damage status counts.
        if (static_cast<Passive*>(c)->stacks >= 10 && owner->cat) {
            cats::CatStats delta;
            delta.str = 1;
            // The other six stats are written as 0, so the permanent gain is strength alone.
            delta.dex = delta.con = delta.int_ = delta.spd = delta.cha = delta.lck = 0;
            owner->cat->AddPermanentStats(delta);
        }
        // The search ends at the first live DamageUp even when it is too small: 6 stacks followed
        // by a second status of 12 earn nothing.
        return;
    }
}

// --- Weapons ----------------------------------------------------------------------------------

void BoostWeaponDamage::OnRefreshAbility(Ability* a) {
    if (!a || !a->IsWeaponAbility()) return;
    int32_t bonus = 1;
    double crit = 0.0;
    // An object may give both values, while a plain number sets only the damage and leaves the
    // crit chance unchanged.
    if (data && data->type == RukObject::Type::Object) {
        bonus = data->child("damage").get_int_or(1);
        crit = data->child("crit_chance").get_percent_or(0.0);
    } else if (data && data->type == RukObject::Type::Number) {
        bonus = data->get_int_or(1);
    }
    DamageInstance& d = a->damage_instance;
    const bool boosted_kind = d.type == damage_type::physical || d.type == damage_type::spell ||
                              d.type == damage_type::status_spell || d.type == damage_type::physical_spell ||
                              d.type == damage_type::trap || d.type == damage_type::knockblock ||
                              d.type == damage_type::generic_physical || d.type == damage_type::trample;
    // A positive amount is raised whatever its type, but a zero amount only for the listed types,
    // so a weapon of another type that deals nothing stays at 0. With a bonus of 2, 3 becomes 5.
    // Splash damage is not touched.
    if (d.amount > 0 || (d.amount == 0 && boosted_kind)) {
        d.amount += bonus;
        d.crit_chance += crit;
    }
    // Healing is a negative amount, so the bonus is subtracted: with a bonus of 2, -3 becomes -5.
    // It gains no crit chance.
    if (d.amount < 0) d.amount -= bonus;
}

void WeaponDamageMultiplierBonus::OnInit() { priority = 10; }

void WeaponDamageMultiplierBonus::OnRefreshAbility(Ability* a) {
    if (!a || !a->IsWeaponAbility()) return;
    const int total = CombinedStackCount("same_type");
    if (total == 0 || a->damage_instance.amount == 0) return;
    // The combined total is applied in one step: a total of 2 turns 4 into 12. The place among
    // other refresh hooks matters, since (3 + 1) * 2 is 8 but 3 * 2 + 1 is 7.
    a->damage_instance.amount *= total + 1;
}

// --- Spells -----------------------------------------------------------------------------------

template <class Self, int32_t Id, SpellCostRule Rule>
void SpellCostSetter<Self, Id, Rule>::OnRefreshAbility(Ability* a) {
    if (!a || !a->IsSpell()) return;
    // Mana is overwritten, so a spell may become cheaper or dearer. Charge is only ever raised:
    // with 2 stacks, a charge of 1 becomes 2 and a charge of 3 stays.
    if constexpr (Rule == SpellCostRule::mana_cost)
        a->cost_info.mana = this->stacks;
    else
        a->cost_info.charge = std::max(a->cost_info.charge, this->stacks);
}

template class SpellCostSetter<SetSpellCosts, class_id::SetSpellCosts, SpellCostRule::mana_cost>;
template class SpellCostSetter<MakeSpellsRequireCharge, class_id::MakeSpellsRequireCharge, SpellCostRule::charge>;

// --- Strikes that follow ----------------------------------------------------------------------

void DualWield::OnAbilityComplete(Ability* a, int) {
    // A strike a passive issued (this one's own among them) sets off nothing more.
    if (!a || !owner || !a->IsBasicAttack(false) || a->current_action.plain.extra) return;
    // An owner without a "weapon" ability gets no second strike. The pending repeats are not
    // consulted, so a completion with repeats still to come queues one as well.
    if (!owner->FindAbility("weapon", true)) return;
    QueueCastFacingTargetAbility("weapon", false);
}

void ShoulderCheck::OnInit() { priority = 10; }

void ShoulderCheck::OnEndMove() {
    if (!owner || blocked) return;
    // A move that ends while some other kind of ability is being cast does not arm the check.
    if (!owner->casting || owner->casting->is_move) check_pending = true;
}

// The first upkeep lifts the initial block for good. Clearing the boost here also ends one whose
// strike never completed, and this must come before check(), which may set it again. The pending
// mark is taken and cleared in one step, so one arming gives one check.
void ShoulderCheck::OnPreIdleUpkeep() {
    blocked = boosted = false;
    if (std::exchange(check_pending, false)) check();
}

void ShoulderCheck::OnRefreshAbility(Ability* a) {
    if (!a || !boosted || !a->IsBasicAttack(false)) return;
    const double m = data ? data->get_percent_or(1.0) : 1.0;
    int32_t& amount = a->damage_instance.amount;
    const double product = amount * m;
    // Rounding goes away from zero, so a fractional part strengthens damage and healing alike: at
    // 1.5 times, 3 becomes 5 and -3 becomes -5.
    amount = static_cast<int32_t>(amount >= 1 ? std::ceil(product) : std::floor(product));
}

void ShoulderCheck::OnAbilityComplete(Ability*, int repeat_pending) {
    // The boost lasts until no repeats are pending. The counter is then bumped so that abilities
    // are read again without it.
    if (repeat_pending || !boosted) return;
    boosted = false;
    abilities::bump_refresh_counter(owner);
}

// Looks for someone to hit from the owner's present cell and facing, then issues the basic attack
// as an action. The attack's target mode decides how the search runs.
void ShoulderCheck::check() {
    Character* c = owner;
    Ability* attack = c ? c->basic_attack : nullptr;
    TacticsGrid* grid = c ? c->grid() : nullptr;
    if (!attack || !grid || !c->grid_object) return;
    const iVec2D at = c->position();
    const iVec2D facing = c->facing;
    // A cell qualifies when it holds a living character other than the owner that is neither
    // inanimate nor an object. Allegiance is not tested, so an ally in front qualifies too.
    const auto candidate = [&](iVec2D cell) {
        if (!grid->in_bounds(cell)) return false;
        for (Character* o : grid->characters_at(cell, TacticsLayer::Characters))
            if (o != c && !o->inanimate && o->kind != CharacterKind::object && !o->dead) return true;
        return false;
    };
    const std::vector<iVec2D> targets = attack->TargetTilesFrom(at);
    bool found = false;
    iVec2D target = at;
    const TargetMode mode = attack->target_info.target_mode;
    if (mode == TargetMode::direction || mode == TargetMode::none) {
        // An attack aimed by direction needs only one candidate anywhere in its area. The target
        // remains the owner's own cell, and the facing carries the aim.
        for (iVec2D cell : attack->AOETiles(at, facing))
            if (candidate(cell)) {
                found = true;
                break;
            }
    } else {
        std::vector<iVec2D> collected;
        const std::vector<iVec2D> footprint = c->grid_object->occupied_tiles(at);
        // Otherwise the owner's front edge is pushed forward one to nine cells, and only cells the
        // attack can target are kept.
        for (int i = 1; i <= 9; ++i) {
            for (iVec2D cell : c->grid_object->edge_tiles(at + iVec2D{facing.x * i, facing.y * i}, facing))
                if (candidate(cell) && std::find(targets.begin(), targets.end(), cell) != targets.end())
                    collected.push_back(cell);
            // Cells from shorter steps stay in the list, so sorting and removing duplicates gives
            // each cell a single chance in the draw below.
            std::sort(collected.begin(), collected.end());
            collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
            if (collected.empty()) continue;
            int32_t nearest = INT32_MAX;
            // Distance is taken from the whole footprint, so a large owner measures from its
            // closest cell. Of candidates at 2, 2 and 4, the draw is between the two at 2.
            for (iVec2D cell : collected) nearest = std::min(nearest, battlefield::min_cell_distance(footprint, cell));
            std::vector<iVec2D> closest;
            for (iVec2D cell : collected)
                if (battlefield::min_cell_distance(footprint, cell) == nearest) closest.push_back(cell);
            target = closest[static_cast<size_t>(random_int(0, static_cast<int>(closest.size()), thread_random))];
            found = true;
        }
    }
    // This must come before the boost is set, or a strike that is not made would leave it on.
    if (!found || c->has_flag(21)) return;
    TurnAction strike(TurnActionKind::UseAbility);
    strike.plain.ability = attack;
    strike.plain.target = target;
    strike.plain.facing = facing;
    strike.plain.source = PooledHandle<Character>(c);
    // Marks the strike as issued by a passive, which keeps DualWield from following it with a
    // weapon strike.
    strike.plain.extra = true;
    // The boost and the bump precede the action, so that the attack is re-read with the multiplied
    // damage before it lands.
    boosted = true;
    abilities::bump_refresh_counter(c);
    c->DoAction(std::move(strike), false);
}

// --- What a cat brings ------------------------------------------------------------------------

void EquipRandomTemporaryItemFromPool::OnInit() {
    if (!owner || !owner->cat || !data) return;
    const cats::CatContent& cats = cats::cat_content();
    const content::SpawnContent& spawn = content::spawn_content();
    content::DirectorPools* running = content::running_pools();
    const content::ItemPools& pools = running ? running->item_pools(spawn, cats.items) : spawn.item_pools;
    // The entries are copied because the shuffle below must not reorder the shared pool.
    std::vector<content::ItemPoolEntry> entries = pools.GetItemPool(data->get_string_or("")).entries;
    // A Fisher-Yates shuffle: with three entries, the last place is drawn from indices 0 to 2,
    // then the middle one from 0 to 1. An empty list or a single entry skips the loop.
    for (size_t i = entries.size(); i >= 2; --i) {
        const auto j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        if (j != i - 1) std::swap(entries[j], entries[i - 1]);
    }
    bool equipped = false;
    for (const content::ItemPoolEntry& entry : entries) {
        const RukObject& kind = cats::item_definition(entry.name).child("kind");
        const int32_t slot = items::str_to_equipment_kind(kind.get_string_or("none"));
        // Entries are tried in shuffled order until one is equipped, so an item without an open
        // slot costs only its own try.
        if (!owner->cat->IsItemSlotOpen(slot)) continue;
        items::Equipment item(entry.name);
        item.flags |= items::Equipment::kTemporary;
        if (owner->cat->TryEquipToEmptySlot(item, 5)) {
            equipped = true;
            break;
        }
    }
    if (!equipped) return;
    // The item went on after the cat's effects had a chance to be counted, so they are worked out
    // again. The buttons need redrawing only when it is the owner's turn.
    owner->recompute_item_effects();
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (control && control->current_character == owner)
        if (auto* brain = entity->GetComponent<ai::PlayerBrain>()) brain->RefreshButtons();
}

void StatusPerInjury::OnInit() {
    if (!owner || !owner->cat || !data) return;
    const RukObject& injury = data->child("injury");
    // A mod's slip is told and costs the cat nothing, rather than ending the game.
    if (injury.type == RukObject::Type::Null) {
        Logger::warning(owner->name + ": StatusPerInjury names no \"injury\"; it gives nothing", "construction");
        return;
    }
    int32_t count = owner->cat->GetInjuryCount(injury.get_string_or(""));
    const RukObject& cap = data->child("cap");
    // The cap applies only when it is a number: 5 injuries with a cap of 3 count as 3.
    if (cap.type == RukObject::Type::Number && count > cap.get_int_or(0)) count = cap.get_int_or(0);
    const RukObject& statuses = data->child("statuses");
    // Without a "statuses" child the data itself serves as the list, and these two keys must not
    // be taken for statuses. A negative count, as from a negative cap, is raised to 0.
    static const std::vector<std::string> kSkipped = {"cap", "injury"};
    ApplyStatusList(statuses.type != RukObject::Type::Null ? &statuses : data, owner, &kSkipped, std::max(count, 0),
                    owner, 0);
}

}  // namespace brennic::passives
