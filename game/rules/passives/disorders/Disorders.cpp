/*
 * Gives cats' disorders and related passives their effect by answering the hooks a battle calls on
 * them. Forced actions come back as a TurnAction, where an empty one means the passive has no move
 * to make. Cast hooks queue callbacks that cancel or follow the cast, refresh hooks rewrite an
 * ability's cost, range or damage, and stat, damage and turn hooks act on the owner. Settings come
 * from each passive's data and stacks. What must outlast a battle goes into the cat's permanent
 * stats or the level of its passive slot, while marks such as did and used live on the passive
 * itself. Families of similar passives share one template body, and if constexpr picks the branch
 * for each.
 */
#include "game/rules/passives/disorders/Disorders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

using abilities::Ability;
using battlefield::TacticsLayer;
using status_rules::is_blow;

namespace {

const iVec2D kFourWays[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The text of a string, number or boolean; empty for anything else.
std::string scalar_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool
               ? v.get_string_or("")
               : std::string();
}

// The weights of two presets; a missing preset is reported and the brain's own weights stand.
ai::SpeculativeAbilityMetric presets_or_own(Character* c, const std::string& decision, const std::string& move) {
    // A preset name may come straight from a passive's data, so a bad one is caught here and does
    // not end the turn with an exception. A character with no brain gets a default metric.
    try {
        return ai::MetricFromPresets(c, decision, move);
    } catch (const ai::AIPresetError& e) {
        Logger::warning(e.what(), "construction");
        return c->brain ? c->brain->metric : ai::SpeculativeAbilityMetric{};
    }
}

// A true result also guarantees that basic_move is set, so callers use the pointer without testing
// it again.
bool usable_move(Character* c) { return c && c->basic_move && c->basic_move->CanUse(false); }

// A cast on the owner's behalf marked as such (extra) is not the owner's own decision.
bool uncounted(const Ability* a) { return a && a->current_action.plain.extra; }

// The hit the data's key describes, built by the owner with its own expression values.
DamageInstance owner_hit(Character* o, const RukObject& def) {
    DamageInstance d;
    d.Decode(def, o->grid_object,
             [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
             [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
    // Source and id are set after Decode, so the data cannot replace them, and every hit built
    // here gets an id of its own.
    d.source = o->grid_object;
    d.id = DamageInstance::NextID();
    return d;
}

// The cat entry a passive was attached for, or null.
CatPassiveSlot* linked_entry(const Passive& p) { return static_cast<CatPassiveSlot*>(p.reserved); }

// Cancels the rest of the owner's cast: every cancelable step still queued goes.
void cancel_rest_of_cast(Character* o) {
    if (o) o->CancelQueuedAnimations();
}

// The short wait of a character that lost its thought: its "thinking" animation, or a second.
void queue_thinking(Character* o) {
    if (!o || !o->combat_animation_queue) return;
    if (characters::character_look(o->director).has_animation(*o, "thinking"))
        o->combat_animation_queue->QueueAnimation("thinking", nullptr);
    else
        o->combat_animation_queue->QueueDelay(1.0, nullptr);
}

}  // namespace

// Reads a text the passive cannot do without. A missing or non-text value is logged with the
// passive's type name and comes back empty, so a caller gets no exception, just an empty string.
std::string required_text(const Passive& p, const RukObject& data, const char* key) {
    const RukObject& v = data.child(key);
    if (is_text(v)) return v.get_string_or("");
    Logger::warning(std::string(p.type_name()) + ": its data has no text under \"" + key + "\"", "construction");
    return {};
}

// The same for passives whose whole data is the text, with no key to look under.
std::string required_text(const Passive& p, const RukObject& data) {
    if (is_text(data)) return data.get_string_or("");
    Logger::warning(std::string(p.type_name()) + ": its data is not text", "construction");
    return {};
}

// Looks at the cat's two disorder slots only, so the result is 0, 1 or 2, and 0 for a character
// without a cat. A slot counts unless its name is "None". The per-disorder bonuses and cost cuts
// below multiply their stacks by this.
int32_t disorder_count(const Character* c) {
    if (!c || !c->cat) return 0;
    int32_t n = 0;
    for (int slot : {cats::CatAbilitySlots::kDisorder0, cats::CatAbilitySlots::kDisorder1})
        n += c->cat->abilities.passive_slots[static_cast<size_t>(slot)].name != "None";
    return n;
}

// --- Forced actions -------------------------------------------------------------------------

TurnAction Rabies::OnCharacterRequestAction(Character* acting) {
    // The acting character, when given, takes the place of the owner, so the choice is made with
    // that character's brain and attack.
    Character* o = acting ? acting : owner;
    // The passive forces nothing while intelligence is above 0; the owner then acts as it
    // otherwise would.
    if (!o || !o->brain || !o->basic_attack || o->stats[Character::kInt] > 0) return {};
    // An even draw between two presets, made again at each request, so the same character may
    // follow a different one from one action to the next.
    const char* preset = random_unit(thread_random) >= 0.5 ? "rabies_enemy" : "rabies_any";
    const ai::SpeculativeAbilityMetric metric = presets_or_own(o, preset, preset);
    // The basic attack is the only candidate handed to the brain, so the metric decides where the
    // attack goes and not which ability is used.
    TurnAction choice = o->brain->ChooseBestAbility({o->basic_attack}, &metric, true, false);
    choice.ai_chosen = 1;
    return choice;
}

// Turns intelligence into strength for good, one point of each per stack: with 2 stacks the cat
// loses 2 intelligence and gains 2 strength. The change goes to the cat and not to the battle
// character, so repeated battles add up, and since the forced attack waits for intelligence of 0
// or less, they also bring it nearer.
void Rabies::OnBattleEnd() {
    if (!owner || !owner->cat) return;
    cats::CatStats lose{0, 0, 0, 0, 0, 0, 0};
    lose[Character::kInt] = -stacks;
    owner->cat->AddPermanentStats(lose);
    cats::CatStats gain{0, 0, 0, 0, 0, 0, 0};
    gain[Character::kStr] = stacks;
    owner->cat->AddPermanentStats(gain);
}

// Draws the cell evenly from those the basic move can reach, and the facing separately from the
// four directions, so the owner may end up facing another way than it walked.
TurnAction MoveRandomly::OnCharacterRequestAction(Character* acting) {
    Character* o = acting ? acting : owner;
    if (!usable_move(o)) return {};
    const std::vector<iVec2D> cells = o->basic_move->TargetTiles();
    // random_index needs at least one entry to draw from, so an empty list ends here.
    if (cells.empty()) return {};
    const iVec2D cell = cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
    const iVec2D facing = kFourWays[random_index(4, thread_random)];
    TurnAction a = TurnAction::use_ability(o->basic_move, cell, facing, o);
    a.ai_chosen = 1;
    return a;
}

// Walks the owner towards the nearest thing it craves. The admit test marks the goal cells, the
// optimizer measures distances to them, and the reachable cell with the smallest distance wins,
// with ties drawn at random. CoinGreed looks for coin pickups, and the other variant for a
// character with the tag named in the data.
template <class Self, int32_t Id> TurnAction GreedFor<Self, Id>::OnCharacterRequestAction(Character* acting) {
    Character* o = acting ? acting : this->owner;
    if (!usable_move(o) || !o->brain) return {};
    battlefield::TacticsGrid* g = o->grid();
    if (!g) return {};
    std::function<bool(iVec2D)> admit;
    if constexpr (std::is_same_v<Self, CoinGreed>) {
        if (o->has_flag(20) || o->has_flag(21)) return {};
        // With no coin pickup in the scene there is no goal, so the distance grid is not built at
        // all.
        if (!o->template FindSceneComponent<CoinPickup>()) return {};
        admit = [g](iVec2D cell) {
            // Only the character that character_at gives for the pickup layer is tested for being
            // a coin.
            Character* first = g->character_at(cell, TacticsLayer::Pickups);
            return first && first->entity && first->entity->template GetComponent<CoinPickup>();
        };
    } else {
        const std::string tag = this->data->get_string_or("");
        // The tag is captured by value, so the test holds its own copy and does not reach back
        // into the data for each cell.
        admit = [g, tag](iVec2D cell) {
            for (Character* c : g->characters_at(cell, TacticsLayer::Any))
                if (c && c->has_tag(tag)) return true;
            return false;
        };
    }
    const std::vector<iVec2D> candidates = o->basic_move->TargetTiles();
    if (candidates.empty()) return {};
    ai::TargetOptimizer* opt = o->brain->optimizer();
    if (!opt) return {};
    const dynamic_grid<int> distance = opt->distance_grid(o, admit);
    auto at = [&](iVec2D c) {
        // Negative coordinates are ruled out before the casts to unsigned, which would turn them
        // into huge values. A cell outside the grid counts as unreached instead of indexing past
        // the array.
        if (c.x < 0 || c.y < 0 || static_cast<uint32_t>(c.x) >= distance.width || static_cast<uint32_t>(c.y) >= distance.height)
            return ai::TargetOptimizer::kUnreached;
        return distance.cells[distance.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
    };
    int best = INT_MAX;
    // The first pass finds the smallest distance and the second keeps each cell that has it. For
    // distances 4, 2, 2 and 7 the best is 2, and the two middle cells go into the draw.
    for (iVec2D c : candidates) best = std::min(best, at(c));
    std::vector<iVec2D> kept;
    for (iVec2D c : candidates)
        if (at(c) == best) kept.push_back(c);
    // No step is forced when even the best cell is at 9000 or more, or when the owner already
    // stands on one of the best cells. The second test stops it from pacing between cells that are
    // equally near.
    if (best >= 9000 || std::find(kept.begin(), kept.end(), o->position()) != kept.end()) return {};
    const iVec2D cell = kept[static_cast<size_t>(random_index(static_cast<int>(kept.size()), thread_random))];
    TurnAction a = TurnAction::use_ability(o->basic_move, cell, iVec2D{0, 0}, o);
    a.ai_chosen = 1;
    return a;
}

// The template bodies are defined in this source file, so each variant is instantiated explicitly
// for code that sees only the declaration. A new variant needs its own line here or it will not
// link.
template class GreedFor<CoinGreed, class_id::CoinGreed>;
template class GreedFor<TagGreed, class_id::TagGreed>;

// Lets the optimizer pick the destination under the preset named in the data. Data that is not a
// plain value, or is empty text, falls back to "default". If the drawn cell is the one the owner
// already stands on, no action is forced.
TurnAction MoveAutomatically::OnCharacterRequestAction(Character* acting) {
    Character* o = acting ? acting : owner;
    if (!usable_move(o) || !o->brain || !o->brain->optimizer()) return {};
    std::string preset = scalar_text(*data);
    if (preset.empty()) preset = "default";
    const std::vector<iVec2D> best =
        o->brain->optimizer()->best_targets(o, o->basic_move, presets_or_own(o, "default", preset));
    if (best.empty()) return {};
    const iVec2D cell = best[static_cast<size_t>(random_index(static_cast<int>(best.size()), thread_random))];
    if (cell == o->position()) return {};
    return TurnAction::use_ability(o->basic_move, cell, iVec2D{0, 0}, o);
}

// --- Casts cancelled or replaced ------------------------------------------------------------

void ConfusionEffectOnTaggedAbilities::OnCastAbility(Ability* ability) {
    // The tag in the data selects which abilities can confuse the owner. Casts marked extra are
    // passed over, since the owner did not decide on them.
    if (!owner || !ability || uncounted(ability) || !ability->HasTag(data->get_string_or(""))) return;
    ShowTextPopup("COMBAT_POPUP_CONFUSED");
    PlayTick("");
    queue_thinking(owner);
    // The popup and the thinking pause have already happened for each matching cast; only a roll
    // below 0.33 goes on to lose the cast and strike the owner. A roll of 0.5 leaves the cast
    // running.
    if (random_luck_roll(owner->luck_bonus, thread_random) >= 0.33) return;
    // The callback holds a pooled handle and not a bare pointer, because the passive may be gone
    // by the time the queue reaches it. The owner is read again through the handle for the same
    // reason.
    owner->QueueCallback(
        [self = PooledHandle<ConfusionEffectOnTaggedAbilities>(this)] {
            ConfusionEffectOnTaggedAbilities* p = self.get();
            Character* o = p ? p->owner : nullptr;
            if (!o) return;
            cancel_rest_of_cast(o);
            // Other characters' passives hear of the confusion before the blow lands, so they
            // react while the owner has not yet taken the damage.
            if (Scene* s = o->owning_scene())
                for_every_character_passive(s, [o](Passive* other) { other->OnEnemyConfused(o); });
            // Art that shows the blow with its own animation lands it as the animation ends, and
            // plays no hit reaction over it.
            const bool animated = characters::character_look(o->director).has_animation(*o, "punchSelf");
            auto punch = [self, animated] {
                // The punch may itself run later, after the animation, so the handle and the owner
                // are checked once more.
                ConfusionEffectOnTaggedAbilities* q = self.get();
                Character* me = q ? q->owner : nullptr;
                if (!me) return;
                // The blow is as strong as the owner's strength but at least 1: strength 6 deals
                // 6, and strength 0 or -2 deals 1.
                DamageInstance hit = q->MakeDamageInstance(std::max(1, me->stats[Character::kStr]), me, false);
                hit.source = me->grid_object;
                hit.id = DamageInstance::NextID();
                hit.hit_tag = "damagesource_confusion";
                hit.force_no_hit_animation = animated;
                me->ReceiveDamage(hit);
            };
            // Put at the front of the queue, the punch plays before whatever is still waiting
            // there. Without that animation or a queue, the blow lands at once.
            if (animated && o->combat_animation_queue)
                o->combat_animation_queue->QueueAnimationFront("punchSelf", punch);
            else
                punch();
        },
        true);
}

void DejaVu::OnCastAbility(Ability* ability) {
    if (!owner || !ability || uncounted(ability) || ability->IgnoredByCastReactions()) return;
    // Data without a readable chance gives 0.0, which is never above a roll that starts at 0, so
    // the cast then goes through.
    if (!(data->get_percent_or(0.0) > random_unit(thread_random))) return;
    owner->QueueCallback(
        [self = PooledHandle<DejaVu>(this)] {
            DejaVu* p = self.get();
            if (!p || !p->owner) return;
            p->ShowTextPopup("COMBAT_POPUP_DEJAVU");
            p->PlayTick("");
            // The cancel comes before the thinking pause is queued; the other way round, the pause
            // would be among the queued steps when they are cleared.
            cancel_rest_of_cast(p->owner);
            queue_thinking(p->owner);
        },
        true);
}

// A range of 1 is enough, because the only cell that matters is the one next to the owner's back.
void Paranoia::OnInit() { SetAuraRange(1, false); }

void Paranoia::CharacterInAuraEndMove(Character* mover) {
    if (!owner || !mover || mover == owner || !mover->grid_object) return;
    // An owner at (4, 4) facing (1, 0) has its back to (3, 4).
    const iVec2D behind = owner->position() - owner->facing;
    for (iVec2D c : mover->grid_object->occupied_tiles())
        if (c == behind) {
            // One occupied tile on that cell is enough, and the return after it keeps a mover with
            // several tiles from drawing more than one cast. Data without an ability name uses
            // "attack".
            std::string ability = scalar_text(data->child("ability"));
            QueueCastTargetedAbility(ability.empty() ? "attack" : ability, mover, false, false);
            return;
        }
}

// --- Turns and spawn-time life ------------------------------------------------------------

void Hypomania::OnInit() {
    // Keeps the passive's hooks active if the owner dies. The bonus turns, one per stack, are
    // added once, here at the start.
    active_while_dead = true;
    if (owner) hold_add(owner->turn_order.stacked_bonus_turns, stacks);
}

void Hypomania::OnRoundEnd() {
    if (owner) owner->turn_order.takes_turns = false;
}

// Rolls for life or death as the owner spawns. For StartDead the chance in the data is that of
// being a corpse, 1.0 if absent; for SchrodingerDisorder it is that of living, 0.5 if absent. With
// a chance of 0.5 and a roll of 0.7, the first stays alive and the second becomes a corpse.
template <class Self, int32_t Id> void SpawnLifeRoll<Self, Id>::OnSpawnIn() {
    Character* o = this->owner;
    if (!o) return;
    if constexpr (std::is_same_v<Self, StartDead>) {
        if (this->data->get_percent_or(1.0) > random_luck_roll(o->luck_bonus, thread_random)) o->MakeCorpse();
    } else {
        // The luck is negated because a low roll means life here, while in the branch above it
        // means death. Survivors start at full health.
        if (this->data->get_percent_or(0.5) <= random_luck_roll(-o->luck_bonus, thread_random))
            o->MakeCorpse();
        else
            o->health = o->max_health;
    }
}

template class SpawnLifeRoll<StartDead, class_id::StartDead>;
template class SpawnLifeRoll<SchrodingerDisorder, class_id::SchrodingerDisorder>;

void CapMovementAbilityRange::OnRefreshAbility(Ability* a) {
    // A teleport crosses no cells, so it is no walk to shorten.
    if (!a || !((a->is_move && !a->is_teleport) || a->is_dash || a->is_jump)) return;
    // The maximum is capped first and the minimum is then pulled down to it, so the range never
    // ends up inverted: 2 to 5 becomes 1 to 1. A maximum of 0 stays 0.
    a->target_info.max_range = std::min(a->target_info.max_range, 1);
    a->target_info.min_range = std::min(a->target_info.min_range, a->target_info.max_range);
}

void MoveSpeedMultiplier::OnInit() {
    // Multiplying, where setting would overwrite, lets several such passives combine: 0.5 and 0.5
    // leave a quarter of the speed.
    if (owner) owner->move_speed_multiplier *= data->get_number_or(1.0);
}

// --- Abilities, spells and costs ----------------------------------------------------------

void DisableAbilities::OnRefreshAbility(Ability* a) {
    if (!a || !owner) return;
    const std::string what = scalar_text(*data);
    // A word that matches none of the cases leaves the ability alone. The flag is only ever raised
    // here, so a ban set by another passive is not lifted.
    bool off = false;
    if (what == "all_items")
        off = a->source_item_id != -1 && a != owner->basic_attack && a != owner->basic_move;
    else if (what == "all_spells")
        off = a->IsSpell();
    else if (what == "basic_attack")
        off = a->IsBasicAttack(false);
    else if (what == "basic_move")
        off = a->IsBasicMove() || (!a->parent_ability && (a == owner->basic_move || a->slot_code == -2));
    if (off) a->cost_info.cant_cast = true;
}

void OverrideBasicAttack::OnInit() {
    refreshes_item_effects = true;
    // The sum is made in 64 bits, so an extreme adjustment cannot overflow before held receives
    // it.
    priority = held(int64_t{10} + data->child("priority_adjustment").get_int_or(0));
}

void OverrideBasicAttack::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    basic_attack = required_text(*this, *data, "attack");
}

namespace {

// A cost above 0 never falls below 1, and a free ability stays free: 5 lowered by 7 gives 1, 5
// lowered by 2 gives 3, and 0 lowered by 3 gives 0.
int32_t lowered_cost(int32_t cost, int32_t by) { return std::max(cost - by, cost > 0 ? 1 : 0); }

// The worn items whose definition marks them as parasites.
int32_t parasite_count(const Character* c) {
    if (!c || !c->cat) return 0;
    int32_t n = 0;
    // Empty equipment slots are skipped before the definition lookup, by id and by name.
    for (const items::Equipment& e : c->cat->equipment.slots)
        if (e.id != -1 && !e.name.empty() && cats::item_definition(e.name).child("parasite").get_bool_or(false)) ++n;
    return n;
}

// A spell the cat was born with: in its first three slots still the base it was born with there,
// or of the same base as any of its four birth spells.
bool innate_spell(const Character* c, const Ability* a) {
    // Needs a character with a cat; the cost rule that calls it returns early when there is none.
    const cats::CatAbilitySlots& s = c->cat->abilities;
    // This pass matches the ability by pointer and compares the slot with its own birth slot; the
    // loop after it compares base names only.
    for (size_t i = 0; i < c->spells.size() && i < 3; ++i)
        if (c->spells[i] == a && cats::same_base_ability(s.spells[i], s.birth_spells[i])) return true;
    for (const std::string& born : s.birth_spells)
        if (born != "None" && cats::base_ability_name(born) == cats::base_ability_name(a->name)) return true;
    return false;
}

}  // namespace

// Each delta is added to mana, so the defaults make innate spells 2 cheaper and learned ones 2
// dearer.
void Autism::OnInit() {
    innate_delta = data->child("innate").get_int_or(-2);
    learned_delta = data->child("learned").get_int_or(2);
}

// Adjusts the cost whenever an ability is refreshed. The variants differ in which part of the cost
// they touch and in where the amount comes from: a fixed value, the data, or stacks times a count
// of disorders or parasites.
template <class Self, int32_t Id> void CostRule<Self, Id>::OnRefreshAbility(Ability* a) {
    Character* o = this->owner;
    if (!a || !o) return;
    abilities::CostInfo& cost = a->cost_info;
    if constexpr (std::is_same_v<Self, AllSpellsCostActPoints>) {
        if (a->IsSpell()) cost.act_points = 1;
    } else if constexpr (std::is_same_v<Self, AllSpellsCostCharge>) {
        // An ability that already has a charge cost keeps it; only a cost of 0 is filled in.
        if (a->IsSpell() && cost.charge == 0) cost.charge = this->data->child("charge").get_int_or(0);
    } else if constexpr (std::is_same_v<Self, ReduceSpellCostsPerDisorder>) {
        cost.mana = lowered_cost(cost.mana, this->stacks * disorder_count(o));
    } else if constexpr (std::is_same_v<Self, ReduceSpellCostsPerParasite>) {
        cost.mana = lowered_cost(cost.mana, this->stacks * parasite_count(o));
    } else if constexpr (std::is_same_v<Self, Autism>) {
        if (!o->cat || !a->IsSpell()) return;
        const Autism& self = static_cast<const Autism&>(*this);
        const int32_t delta = innate_spell(o, a) ? self.innate_delta : self.learned_delta;
        // The floor matches lowered_cost: with a delta of -2, mana 3 becomes 1, mana 1 stays 1 and
        // mana 0 stays 0. With a delta of +2, a free spell costs 2.
        cost.mana = std::max(cost.mana + delta, cost.mana > 0 ? 1 : 0);
    }
}

template class CostRule<AllSpellsCostActPoints, class_id::AllSpellsCostActPoints>;
template class CostRule<AllSpellsCostCharge, class_id::AllSpellsCostCharge>;
template class CostRule<ReduceSpellCostsPerDisorder, class_id::ReduceSpellCostsPerDisorder>;
template class CostRule<ReduceSpellCostsPerParasite, class_id::ReduceSpellCostsPerParasite>;
template class CostRule<Autism, class_id::Autism>;

// Exchanges two digits in the decimal text of a number and reads it back. With 6 and 9, 16 becomes
// 19 and 96 becomes 69, and a minus sign is left as it is.
int32_t swap_digits(int32_t value, int32_t a, int32_t b) {
    std::string text = std::to_string(value);
    const char ca = static_cast<char>('0' + a), cb = static_cast<char>('0' + b);
    for (char& ch : text) {
        if (ch == ca)
            ch = cb;
        else if (ch == cb)
            ch = ca;
    }
    errno = 0;
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 0);
    // The original value stands when the new text cannot be read to its end or does not fit 32
    // bits. Swapping 1 and 9 in 1999999999 gives 9111111111, which is too large, so 1999999999
    // comes back. Both errno and the range are tested because long is 32 bits wide on some
    // platforms and 64 on others.
    if (errno != 0 || !end || *end != '\0' || read < INT32_MIN || read > INT32_MAX) return value;
    return static_cast<int32_t>(read);
}

void Dyslexia::OnInit() {
    priority = -999999;
    // Data with fewer than two entries leaves both digits at their declared values.
    if (data->type == RukObject::Type::Array && data->children.size() >= 2) {
        digit_a = data->children[0].get_int_or(0);
        digit_b = data->children[1].get_int_or(0);
    }
}

void Dyslexia::OnRefreshAbility(Ability* a) {
    // The basic move is left alone. For other abilities the mana cost and all three damage amounts
    // are swapped, so what is shown and what is dealt change together.
    if (!a || !owner || a == owner->basic_move || a->IsBasicMove()) return;
    a->cost_info.mana = swap_digits(a->cost_info.mana, digit_a, digit_b);
    for (DamageInstance* d : {&a->damage_instance, &a->splash_damage, &a->self_damage})
        d->amount = swap_digits(d->amount, digit_a, digit_b);
}

// The mark covers one turn: it is cleared here, set by a matching cast and read when the turn's
// end is queued.
void DamageIfDidntUseSpecificAbility::OnTurnBegin() { used = false; }

void DamageIfDidntUseSpecificAbility::OnCastAbility(Ability* a) {
    // Compares base names, so a variant of the named ability also satisfies the rule.
    if (a && cats::same_base_ability(a->name, required_text(*this, *data, "ability"))) used = true;
}

void DamageIfDidntUseSpecificAbility::OnTurnEndQueued() {
    if (used || !owner) return;
    DamageOwner(data->child("damage").get_int(), nullptr, false, nullptr, false);
    // Set only when the damage was dealt, which tells the caller that this hook did something.
    queued_hook_acted = true;
}

void TourettesMeows::draw_timer() {
    const RukObject& d = data->child("duration");
    // A single number gives a fixed wait, a list gives its lower and upper bound, and anything
    // else gives 10. For a list of 5 and 15, a roll of 0.3 waits 5 + 10 * 0.3 = 8.
    double lo = 10.0, hi = 10.0;
    if (d.type == RukObject::Type::Number) {
        lo = hi = d.get_number_or(10.0);
    } else if (d.type == RukObject::Type::Array) {
        lo = d.children.size() > 0 ? d.children[0].get_number_or(10.0) : 10.0;
        hi = d.children.size() > 1 ? d.children[1].get_number_or(10.0) : 10.0;
    }
    meow_timer = lo + (hi - lo) * random_unit(thread_random);
}

void TourettesMeows::OnInit() { draw_timer(); }

void TourettesMeows::update() {
    if (!owner || owner->dead || removed) return;
    const Director* d = director;
    // Without a director the step is taken as one sixtieth. The countdown stands still while the
    // owner is dead.
    meow_timer -= d ? d->dt : 1.0 / 60.0;
    if (meow_timer >= 0.0) return;
    const RukObject& pool = data->child("pool");
    if (pool.child_count() > 0) owner->PlayVoice(pool.random_item(thread_random).get_string_or(""));
    // A new wait is drawn even when the pool is empty; otherwise the timer would stay below 0 and
    // come back here on each update.
    draw_timer();
}

void Triskaidekaphobia::OnInit() { active_while_dead = true; }

void Triskaidekaphobia::OnCastAbility(Ability* a) {
    // The count is kept in the level of the cat's own slot entry and not on this object, so it
    // carries on from one battle to the next. Casts marked extra do not count.
    if (CatPassiveSlot* entry = linked_entry(*this); entry && a && a->IsSpell() && !uncounted(a)) ++entry->level;
}

void Triskaidekaphobia::OnPreIdleUpkeep() {
    CatPassiveSlot* entry = linked_entry(*this);
    // Death comes when the level exceeds the stacks, not when it reaches them: with 13 stacks,
    // level 13 still lives and level 14 dies.
    if (!entry || !owner || entry->level <= stacks || owner->dead) return;
    // Traces of the last blow are cleared before Die, so this death is not put down to whoever hit
    // the owner last.
    owner->last_damage_source = {};
    owner->died_from_damage = false;
    owner->death_name = "cursed";
    owner->Die(false, nullptr, false);
}

void PassiveLevelUpAtCombatEnd::OnBattleEnd() {
    // Nothing is raised for a passive that is not attached through a cat's slot, as there is no
    // entry to hold the level.
    if (CatPassiveSlot* entry = linked_entry(*this)) hold_add(entry->level, stacks);
}

void PassiveLevelScaledStatus::OnBattleStart() {
    if (CatPassiveSlot* entry = linked_entry(*this)) ApplyDataStatuses(owner, owner, 1, "statuses", entry->level);
}

// --- Health, damage and statuses ----------------------------------------------------------

template <class Self, int32_t Id, class Base> void HealthRule<Self, Id, Base>::OnInit() {
    if constexpr (std::is_same_v<Self, OverrideMaxHealth> || std::is_same_v<Self, OverrideMaxMana>) this->priority = 999999;
}

// Runs in the derived stat pass, so each variant works on values computed earlier in it. The
// overrides replace the value outright with their stacks, while the regeneration bonus adds to
// what is there.
template <class Self, int32_t Id, class Base> void HealthRule<Self, Id, Base>::ModifyDerivedStats() {
    Character* o = this->owner;
    if (!o) return;
    if constexpr (std::is_same_v<Self, HPGainBlock>) {
        o->health_regen = 0;
        o->victory_heal = 0;
    } else if constexpr (std::is_same_v<Self, OverrideMaxHealth>) {
        o->max_health = this->stacks;
    } else if constexpr (std::is_same_v<Self, OverrideMaxMana>) {
        o->max_mana = this->stacks;
    } else if constexpr (std::is_same_v<Self, ExhaustionRoundChange>) {
        o->exhaustion_round = this->stacks;
    } else if constexpr (std::is_same_v<Self, BonusHealthRegenPerDisorder>) {
        const int64_t more = int64_t{this->stacks} * this->stacks * disorder_count(o);
        // The product is made in 64 bits because it can pass 32: 50000 stacks with one disorder
        // already give 2.5 billion. The cap at half the 32-bit maximum leaves room for the
        // regeneration already present.
        if (more > 0) o->health_regen += static_cast<int32_t>(std::min<int64_t>(more, INT32_MAX / 2));
    } else if constexpr (std::is_same_v<Self, Scleroderma>) {
        auto& self = static_cast<Scleroderma&>(*this);
        if (self.first_time) {
            // The shield must be taken from the maximum before it is cut to 1: 30 health becomes 1
            // health and a shield of 29. The pass runs again on later recomputes, and first_time
            // keeps it from granting the shield each time.
            o->GainShield(std::max(0, o->max_health - 1), false);
            self.first_time = false;
        }
        o->max_health = 1;
    }
}

template <class Self, int32_t Id, class Base>
void HealthRule<Self, Id, Base>::OnReceivedDamage(DamageInstance& damage, bool) {
    if constexpr (std::is_same_v<Self, HPGainBlock>)
        if (damage.amount < 0) damage.amount = 0;
}

template class HealthRule<HPGainBlock, class_id::HPGainBlock>;
template class HealthRule<OverrideMaxHealth, class_id::OverrideMaxHealth>;
template class HealthRule<OverrideMaxMana, class_id::OverrideMaxMana>;
template class HealthRule<ExhaustionRoundChange, class_id::ExhaustionRoundChange>;
template class HealthRule<BonusHealthRegenPerDisorder, class_id::BonusHealthRegenPerDisorder>;
template class HealthRule<Scleroderma, class_id::Scleroderma>;

// Adds the same amount to every base stat: 2 stacks with both disorder slots filled give +4 each.
void AllStatsUpPerDisorder::ModifyBaseStats() {
    if (!owner) return;
    const int32_t by = stacks * disorder_count(owner);
    for (int32_t& s : owner->stats) s += by;
}

// Applies the statuses in the data at the end of a turn in which the required deed is missing. The
// hooks below set did, each for its own variant, and have an empty body for the others.
template <class Self, int32_t Id> void UnlessDidPassive<Self, Id>::OnTurnEnd() {
    if (!did) this->ApplyDataStatuses(this->owner, this->owner, 1, "statuses", 0);
    // Cleared after the check, so for Diabetes a meal counts from one turn end to the next,
    // including one that comes between the owner's turns.
    if constexpr (std::is_same_v<Self, Diabetes>) did = false;
}

template <class Self, int32_t Id> void UnlessDidPassive<Self, Id>::OnCollectPickup(Character* pickup, bool) {
    if constexpr (std::is_same_v<Self, Diabetes>)
        if (pickup && pickup->has_tag("food")) did = true;
}

template <class Self, int32_t Id> void UnlessDidPassive<Self, Id>::OnReceivedDamageReport(const DamageReport& report) {
    // Being hit by an ability tagged "meat" counts as eating, just as a pickup tagged "food" does.
    if constexpr (std::is_same_v<Self, Diabetes>)
        if (report.damage && report.damage->ability && report.damage->ability->HasTag("meat")) did = true;
}

template <class Self, int32_t Id>
void UnlessDidPassive<Self, Id>::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if constexpr (std::is_same_v<Self, TheHunger>)
        if (target && target != this->owner &&
            (report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0))
            did = true;
}

template <class Self, int32_t Id> void UnlessDidPassive<Self, Id>::OnCastAbility(Ability* a) {
    if constexpr (std::is_same_v<Self, StatusOnTurnEndIfDidntCastSpells>)
        if (a && a->IsSpell()) did = true;
}

template class UnlessDidPassive<Diabetes, class_id::Diabetes>;
template class UnlessDidPassive<TheHunger, class_id::TheHunger>;
template class UnlessDidPassive<StatusOnTurnEndIfDidntCastSpells, class_id::StatusOnTurnEndIfDidntCastSpells>;

// Spawns the named character on a random free cell behind c and lobs it there. Returns null when
// there is no grid, no footprint or no free cell, which lets a caller make further effects depend
// on the drop.
Character* drop_behind(Character* c, const std::string& name) {
    TacticsGrid* g = c ? c->grid() : nullptr;
    if (!g || !c->grid_object) return nullptr;
    const RukObject& layer_word = characters::character_content().definition(name).child("properties").child("layer");
    // Whether a cell is free is judged on the layer the new character will occupy, so something on
    // another layer does not block it.
    const TacticsLayer layer = battlefield::str_to_tacticslayer(layer_word.get_string_or("characters"));
    std::vector<iVec2D> cells;
    // The footprint's back edge, one step further back: the cells next to it.
    const iVec2D back{-c->facing.x, -c->facing.y};
    // For a footprint two cells wide this yields two candidates, so a larger character can drop at
    // either. Cells off the grid or already taken are left out.
    for (iVec2D e : c->grid_object->edge_tiles(c->position(), back))
        if (const iVec2D p = e + back; g->in_bounds(p) && !g->has_character_at(p, layer)) cells.push_back(p);
    if (cells.empty()) return nullptr;
    const iVec2D to = cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
    Vec3D start = c->display_position;
    start.y += 0.5;
    return characters::SpawnAndLobCharacter(c, nullptr, name, to, start, battlefield::TurnControl::SpawnIn::initiative);
}

void PoopWhenHit::OnAppliedStatuses(DamageInstance& damage) {
    if (!owner || damage.amount <= 0) return;
    switch (damage.type) {
        case 0: case 6: case 7: case 13: case 14: return;
        default: break;
    }
    // Blows the owner deals to itself cause no drop.
    if (damage.source && damage.source == owner->grid_object) return;
    // A dead owner drops only for the blow that killed it: it was alive when that one landed.
    if (owner->dead && owner->last_hit.was_dead) return;
    if (data->child("chance").get_percent_or(1.0) > random_unit(thread_random))
        drop_behind(owner, data->child("object").get_string_or("Poop"));
}

void PoopOnTurnEnd::OnTurnEnd() {
    if (!owner || owner->dead) return;
    if (!(data->get_percent_or(1.0) > random_unit(thread_random))) return;
    // The damage and the popup follow only a real drop; with no free cell behind it the owner gets
    // neither.
    if (!drop_behind(owner, "Poop")) return;
    DamageOwner(1, nullptr, false, nullptr, false);
    ShowTextPopup("COMBAT_POPUP_BADPOOP");
}

void SelfDamageWhenDealDamage::OnDealtDamageReport(Character* target, const DamageReport& report) {
    // The test for the owner as target also keeps the blow sent back below from setting off
    // another one.
    if (!owner || owner->kind == characters::CharacterKind::object || !report.damage || target == owner) return;
    if (report.health_damage <= 0 && report.shield_damage <= 0 && report.divine_shield_damage <= 0) return;
    switch (report.damage->type) {
        case 0: case 6: case 7: case 13: case 14: return;
        default: break;
    }
    DamageInstance back = owner_hit(owner, data->child("damage_instance"));
    back.target_cell = owner->position();
    owner->ReceiveDamage(back);
}

void DamageNeighborsOnEndMove::OnEndMove() {
    battlefield::TacticsGrid* g = grid();
    // Moves made before the owner has started do not strike anyone.
    if (!owner || !owner->started || !owner->grid_object || !g) return;
    // Built once and reused with a new cell and direction each time, so every neighbour is struck
    // under the same id.
    DamageInstance hit = owner_hit(owner, data->child("damage_instance"));
    for (iVec2D dir : kFourWays)
        for (iVec2D cell : owner->grid_object->edge_tiles(owner->position(), dir)) {
            // One step out from each edge reaches cells that share a side with the footprint, not
            // the diagonal ones.
            const iVec2D next = cell + dir;
            if (!g->in_bounds(next)) continue;
            hit.target_cell = next;
            hit.direction = dir;
            for (Character* c : g->characters_at(next, TacticsLayer::Any))
                if (c && c != owner) c->ReceiveDamage(hit);
        }
}

void ScaledStatusOnBleedDamage::OnAppliedStatuses(DamageInstance& damage) {
    // The bleed damage goes in as the scale where other callers pass 1, so a bleed of 3 applies
    // the statuses with 3.
    if (damage.passive && damage.passive->IsA("Bleed") && damage.amount > 0)
        ApplyDataStatuses(owner, owner, damage.amount, "statuses", 0);
}

namespace {

// An array is represented by its first entry. An empty array or a missing value gives an empty
// list.
ElementList elements_named(const RukObject& v, std::string_view passive) {
    ElementList out;
    const RukObject& first = v.type == RukObject::Type::Array ? (v.children.empty() ? RukObject::shared_null : v.children[0]) : v;
    if (first.exists()) out.add(battlefield::passive_element(first.get_string_or(""), passive));
    return out;
}

}  // namespace

void AddStatusesToReceivedElementalDamage::OnInit() {
    elements = elements_named(data->child("elements"), "AddStatusesToReceivedElementalDamage");
}

void AddStatusesToReceivedElementalDamage::OnReceiveDamage(DamageInstance& damage, bool) {
    if (!owner || !damage.elements.shares(elements)) return;
    Character* o = owner;
    for (const RukObject& entry : data->children) {
        // The element list sits among the statuses in the same data, so it is passed over and not
        // decoded as one.
        if (entry.name == "elements") continue;
        damage.AddEffect(DamageInstance::DecodeStatusApplication(
            entry, o->grid_object,
            [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
            [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); }));
    }
}

void AddStatusesIfPersistentWeatherElement::OnInit() {
    battlefield::TacticsGrid* g = grid();
    if (!owner || !g) return;
    const ElementList wanted = elements_named(data->child("elements"), "AddStatusesIfPersistentWeatherElement");
    // Checked once, when the passive starts; weather that arrives later does not bring the
    // statuses from here.
    if (!g->global_elements().shares(wanted)) return;
    const std::vector<std::string> skip{"elements"};
    // The statuses may stand under their own key or directly in the data. In the second form
    // "elements" is their neighbour, which is why it is on the skip list.
    const RukObject& list = data->contains("statuses") ? data->child("statuses") : *data;
    ApplyStatusList(&list, owner, &skip, 1, owner, 0);
}

void WobblyCat::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // Speculative hits return before the roll, so trying out an attack neither spends a random
    // number nor changes the damage.
    if (speculative || !owner || !damage.ability || !is_blow(damage.type)) return;
    if (apply_detail::character_of(damage.source) == owner) return;
    if (!(data->get_percent_or(0.25) > random_unit(thread_random))) return;
    damage.blocked = true;
    damage.amount = 0;
    damage.knockback = 10;
}

void MutateAfterXTurns::OnTurnEnd() {
    if (removed) return;
    // With 3 stacks, three turn ends count 3, 2, 1 down to 0; on the third the passive removes
    // itself and then mutates the owner. A dead owner is not mutated, and the test for removed at
    // the top keeps it from happening twice.
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
    if (removed && stacks <= 0 && owner && !owner->dead) owner->OnElementInfluence(ElementList(battlefield::Element::mutate));
}

void EnrageOnDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!owner || !damage_detail::ally_check_passes(this, damage, speculative) || damage.amount < 1) return;
    if (!apply_detail::character_of(damage.source)) return;
    if (!is_blow(damage.type)) return;
    if (damage.source == owner->grid_object) return;
    // A hit that already carries the effect is left as it is, so a second copy is not added to the
    // same blow.
    if (damage.HasEffect("Enrage")) return;
    damage.AddEffect("Enrage", stacks, 1.0, false);
}

}  // namespace brennic::passives
