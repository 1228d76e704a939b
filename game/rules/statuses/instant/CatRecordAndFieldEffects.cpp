// Instant statuses that change what a cat carries from fight to fight (its injuries, upgraded
// spells and passives, a mutation, statuses for its next fights, the wear of its items) or the
// fight itself: a counter of the character's own, its points, its extra turns, a debuff drawn at
// random, a mended moon head, a passive group taken off by its stack key, an enemy rerolled, a
// newcomer with no cell, everyone's attack on one target, a jump along the hit, a walk toward a
// tagged object, and the picture (background, ambient light, a burst of particles). Each is a
// row of one table, in byte order of the names.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace record_field_rows {

using items::Equipment;

bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}
// The key's value of an object, else the data itself.
const RukObject& field_or_self(const RukObject& data, const char* key) {
    return data.type == RukObject::Type::Object ? data.child(key) : data;
}
const RukObject& field(const RukObject& data, const char* key) {
    return data.type == RukObject::Type::Object ? data.child(key) : RukObject::shared_null;
}

bool shutting_down(const Character* c) { return !c->entity || !c->entity->scene || c->entity->scene->shutting_down; }

TurnControl* turn_control_of(Character* c) {
    return c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

// --- The cat's record.

// The cat's look, its injury's walk and the numbers its items and injuries give, after a change.
void refresh_after_injury(Character* t) {
    if (t->director) characters::character_look(t->director).refresh_cat_parts(*t);
    if (t->cat->last_injury != "none") t->ApplyAltAnimations(t->cat->last_injury);
    t->recompute_item_effects();
}

void popup_text(Character* t, const std::u16string& text, const char* style) {
    if (!shutting_down(t)) characters::PopupText(*t, text, style);
}

// Up to the amount of the cat's injuries are cured, one popup each; the look is refreshed even
// when none was.
void heal_random_injury(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!target->cat) return;
    for (int i = 0; i < amount; ++i) {
        const RukObject& cured = target->cat->RollInjury();
        if (!cured.exists()) break;
        StringsDatabase& strings = strings_database();
        const RukObject& key = cured.child("text");
        const std::u16string injury =
            strings.do_replacements(strings.lookup(is_text(key) ? key.get_string_or("") : std::string(), true));
        popup_text(target, localized_text("COMBAT_POPUP_CURED_INJURY", StringReplacements{{"{injury}", injury}}),
                   "injury_heal");
    }
    refresh_after_injury(target);
}

// One injury of the battle's rules (immunities, forced and prevented injuries); a refused one
// shows and refreshes nothing.
void random_injury(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    const RukObject& injury = target->GiveInjury("");
    if (!injury.exists()) return;
    const RukObject& key = injury.child("text");
    if (!shutting_down(target)) characters::PopupKey(*target, is_text(key) ? key.get_string_or("") : std::string(), "injury");
    refresh_after_injury(target);
}

// Each entry of the data waits on a player cat's record for its next fight.
void next_battle_status(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat || !target->is_player_cat) return;
    auto& waiting = target->cat->carried_state.lingering_entries;
    const auto keep = [&](const RukObject& entry) { waiting.push_back({entry, 1}); };
    if (data.is_container())
        for (const RukObject& entry : data) keep(entry);
    else if (data.exists())
        keep(data);
}

// A number under a name, as the data's reader makes one.
RukObject number_entry(const std::string& name, double value) {
    std::ostringstream text;
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        text << static_cast<int64_t>(value);
    else
        text << std::setprecision(17) << value;
    RukObject made = RukObject::load_from_text("v " + text.str()).child("v");
    made.name = name;
    return made;
}

// The numbers of the data join those already waiting under the same name: the stacks add up and
// the fights left are at least "fights".
void next_battle_status_stacks(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat || !target->is_player_cat || !data.is_container()) return;
    const RukObject& fights_value = data.child("fights");
    const int32_t fights = fights_value.type == RukObject::Type::Number ? fights_value.get_int_or(1) : 1;
    auto& waiting = target->cat->carried_state.lingering_entries;
    for (const RukObject& entry : data) {
        if (entry.type != RukObject::Type::Number || entry.name == "fights") continue;
        auto same = std::find_if(waiting.begin(), waiting.end(), [&](const cats::LingeringEntry& w) {
            return w.passive.name == entry.name && w.passive.type == RukObject::Type::Number;
        });
        if (same == waiting.end()) {
            waiting.push_back({entry, fights});
            continue;
        }
        same->passive = number_entry(entry.name, same->passive.number_value + entry.number_value);
        same->battles_left = std::max(same->battles_left, fights);
    }
}

// A spell slot whose spell has a next level, and (with passives) a passive slot of level 0 or 1;
// one of them, drawn each time, goes up a level.
template <bool WithPassives>
void permanent_upgrade(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    cats::CatData* cat = target->cat;
    if (!cat) return;
    for (int i = 0; i < amount; ++i) {
        std::vector<int> slots;
        for (int k = 0; k < cats::CatAbilitySlots::kSpellCount; ++k)
            if (cats::cat_content().NextLevelAbilityName(cat->abilities.spells[static_cast<size_t>(k)]) != "None")
                slots.push_back(k);
        if (WithPassives)
            for (int p = 0; p < 2; ++p) {
                const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[static_cast<size_t>(p)];
                if (slot.name != "None" && slot.level < 2) slots.push_back(-1 - p);
            }
        if (slots.empty()) continue;
        const int picked = slots[static_cast<size_t>(random_index(static_cast<int>(slots.size()), thread_random))];
        if (picked >= 0)
            cat->UpgradeAbility(picked);
        else
            cat->UpgradePassive(-1 - picked);
    }
    target->refresh_passives();
}

void random_tagged_mutation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    const RukObject& tag = field_or_self(data, "tag");
    target->cat->MutateRandomPiece(false, is_text(tag) ? tag.get_string_or("none") : std::string("none"), {});
}

// One step toward intact: broken becomes worn, worn becomes intact.
void mend_one_step(Equipment& item) {
    using content::SpawnDatabase;
    if (item.storage_state == SpawnDatabase::kBrokenState)
        item.storage_state = SpawnDatabase::kWornState;
    else if (item.storage_state == SpawnDatabase::kWornState || item.storage_state == SpawnDatabase::kWornLateState)
        item.storage_state = 2;
}

enum class Worn { All, Armour, Trinket, Weapon };
template <Worn Which>
void repair_condition(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->cat) return;
    auto& slots = target->cat->equipment;
    const auto mend = [&](int32_t slot) {
        Equipment& item = slots[static_cast<size_t>(slot)];
        if (item.id != -1) mend_one_step(item);
    };
    switch (Which) {
        case Worn::All:
            for (int32_t s = Equipment::kHead; s <= Equipment::kTrinket; ++s) mend(s);
            break;
        case Worn::Armour:
            for (int32_t s : {Equipment::kHead, Equipment::kFace, Equipment::kNeck}) mend(s);
            break;
        case Worn::Trinket:
            mend(Equipment::kTrinket);
            break;
        case Worn::Weapon:
            mend(Equipment::kWeapon);
            break;
    }
}

// --- The character's own counter.

// The maximum: "max" (or the data itself when it is a number), else the amount; the change:
// "change", else 1.
std::pair<int32_t, int32_t> counter_max_and_change(const RukObject& data, int amount) {
    const RukObject& max = field_or_self(data, "max");
    const RukObject& change = field(data, "change");
    return {max.type == RukObject::Type::Number ? max.get_int_or(amount) : amount,
            change.type == RukObject::Type::Number ? change.get_int_or(1) : 1};
}

void inc_aux_counter_clamped(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const auto [max, change] = counter_max_and_change(data, amount);
    int64_t counter = int64_t{target->ability_state.aux_counter} + change;
    counter = std::min<int64_t>(std::max<int64_t>(counter, 0), std::max(max, 0));
    target->ability_state.aux_counter = static_cast<int32_t>(counter);
}

// Round from the maximum back to 0, and from 0 down to the maximum.
void inc_aux_counter_cycle(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const auto [max, change] = counter_max_and_change(data, amount);
    const int64_t span = int64_t{max} + 1;
    if (span <= 0) return;
    const int64_t counter = int64_t{target->ability_state.aux_counter} + change;
    target->ability_state.aux_counter = static_cast<int32_t>((counter % span + span) % span);
}

// With no walk left an action point becomes a walk, and with no action left a walk point becomes an
// action (its attack charged again); the passives hear the point spent either way.
void interchange_move_act_points(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->move_points == 0 && target->act_points > 0) {
        target->for_each_passive([](Passive* p) {
            int one = 1;
            p->OnSpendActionPoint(nullptr, one);
        });
        ++target->move_points;
        --target->act_points;
    } else if (target->move_points > 0 && target->act_points == 0) {
        target->for_each_passive([](Passive* p) {
            int one = 1;
            p->OnSpendMovePoint(nullptr, one);
        });
        ++target->act_points;
        --target->move_points;
        if (Ability* attack = target->basic_attack) attack->charge_counter = attack->cost_info.charge;
    }
    if (target->basic_move) target->basic_move->refresh_data();
    if (target->basic_attack) target->basic_attack->refresh_data();
}

// --- The statuses of the character.

// Every registered debuff with an icon that a cleanse may take, one stack each, and a point off
// each stat; made on the first draw and kept.
const std::vector<std::pair<std::string_view, int>>& negative_status_pool() {
    static const std::vector<std::pair<std::string_view, int>> pool = [] {
        std::vector<std::pair<std::string_view, int>> p;
        for (const StatusRow& row : kStatusRows)
            if (row.type == StatusType::Debuff && row.icon.has_icon() && !(row.flags & 0x02)) p.emplace_back(row.name, 1);
        for (std::string_view stat : {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp", "SpeedUp",
                                      "CharismaUp", "LuckUp", "AllStatsUp", "DamageUp"})
            p.emplace_back(stat, -1);
        return p;
    }();
    return pool;
}

void random_negative_status(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    const auto& pool = negative_status_pool();
    const auto& [name, stacks] = pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))];
    apply_status(std::string(name), target, stacks, nullptr, source, nullptr, false, true);
}

// Every passive of the stack key ("key", the empty key for those without one), of the class
// "type" when the data names one.
void remove_status_by_stack_key(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const RukObject& key_value = field_or_self(data, "key");
    const std::string key = is_text(key_value) ? key_value.get_string_or("") : std::string();
    const RukObject& type_value = field(data, "type");
    const std::string type = is_text(type_value) ? type_value.get_string_or("") : std::string();
    target->for_each_passive([&](Passive* p) {
        if (p->removed || p->GetStackKey("") != key) return;
        if (!type.empty() && !p->IsA(type)) return;
        p->Remove();
    });
}

// The cracked head closes again, and its forms lose the cracked look.
void reform_moon_head(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    MoonHeadCrackedVisual* head = target->GetComponent<MoonHeadCrackedVisual>();
    if (!head) return;
    head->cracked = false;
    if (FormChanger* forms = target->GetComponent<FormChanger>()) forms->SetAnimationSuffixTail("");
}

// --- The battle's picture.

// The systems of "particle_system" (or the data's own text) burst from the character, "amount"
// particles of them, along the hit's direction when there is a hit.
void particle_burst(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    if (shutting_down(target) || !burst_particles) return;
    const RukObject& system = field_or_self(data, "particle_system");
    const RukObject& count = field(data, "amount");
    const Vec3D velocity = damage ? Vec3D{double(damage->direction.x), 0.0, double(damage->direction.y)} : Vec3D{0.0, 0.0, 0.0};
    burst_particles(*target, is_text(system) ? system.get_string_or("") : std::string(),
                    count.type == RukObject::Type::Number ? count.get_int_or(-1) : -1, velocity);
}

void play_background(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!shutting_down(target) && play_battle_background) play_battle_background(*target, amount > 0);
}

// Over the data's seconds (a data that is no number is reported, and its reading used).
void remove_ambient_light_effects(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!shutting_down(target) && fade_ambient_light_back) fade_ambient_light_back(*target, data.get_number());
}

// --- The fight's course.

// The first of the character's dispersed extra turns (at least one, as many as the amount) leave
// the round; the turn now running stays.
void remove_extra_dispersed_turn(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    int left = std::max(amount, 1);
    for (auto it = control->turns.begin(); it != control->turns.end() && left > 0;) {
        if (it != control->position && it->kind == battlefield::TurnKind::Dispersed && battlefield::entry_of(*it, target)) {
            it = control->turns.erase(it);
            --control->extra_turns[int64_t{target->id}];
            --left;
        } else {
            ++it;
        }
    }
}

// An enemy of one cell becomes another of the map's enemies, keeping its turns; never a player's
// cat or a boss.
void reroll_enemy(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if ((target->is_player_cat && target->cat) || target->IsBoss()) return;
    const std::string map = target->director ? content::current_map(target->director->context) : "alley.ruk";
    const characters::CharacterContent& characters = characters::character_content();
    std::vector<std::string> candidates;
    const auto consider = [&](const RukObject& entry) {
        if (!is_text(entry)) return;
        const std::string name = entry.get_string_or("");
        if (name == target->name || !characters.has(name)) return;
        const RukObject& size = characters.definition(name).child("properties").child("size");
        if (is_text(size) && size.get_string_or("1x1") != "1x1") return;
        candidates.push_back(name);
    };
    for (const RukObject& pool : content::spawn_content().map_definition(map).child("enemy_pools")) {
        if (pool.is_container())
            for (const RukObject& name : pool) consider(name);
        else
            consider(pool);
    }
    if (candidates.empty()) return;
    const std::string& chosen = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    characters::TransformCharacter(target, chosen, true, false, false);
}

// The first live passive of the hit's dealer that lets its hits choose its aggro target takes the
// character struck; nothing without a hit or a dealer.
void get_aggro_target(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    Character* dealer = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!dealer || !dealer->entity) return;
    for (Component* c : dealer->entity->get_components_by_type(class_id::AggroTargetIsGovernedByHitEffect))
        if (c && c->is_live()) {
            static_cast<AggroTargetIsGovernedByHitEffect*>(c)->marked = PooledHandle<Character>(target);
            return;
        }
}

// A newcomer of the data's name joins the turns by its initiative, with no cell of its own.
void global_spawn_character(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // No data names nobody; data that is not a name is reported by the reading.
    if (shutting_down(target) || !target->director || !data.exists()) return;
    TurnControl* control = turn_control_of(target);
    // Without turns to join it would stand in the scene doing nothing.
    if (!control) return;
    Scene* scene = target->entity->scene;
    Character* made =
        battlefield::battle_services(*target->director).create_character(scene->create_entity(), data.get_string(), false, false);
    if (made) control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
}

// Every enemy of the target but the applier, neither stunned nor dead, takes a step at the back
// of the queue: its attack at the target, when it can reach it then, goes first.
void mass_attack_this(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == source || c->dead || c->has_flag(21) || !c->IsEnemy(target)) continue;
        control->QueueCallback([attacker = PooledHandle<Character>(c), victim = PooledHandle<Character>(target),
                                turns = PooledHandle<TurnControl>(control)] {
            Character* a = attacker.get();
            Character* v = victim.get();
            TurnControl* t = turns.get();
            if (!a || !v || !t) return;
            Ability* attack = a->basic_attack ? a->basic_attack : a->FindAbility("weapon", true);
            if (!attack) return;
            TurnAction action = ai::find_action_hitting_target(a->brain, attack, v);
            if (action.kind() == TurnActionKind::None) return;
            action.plain.source = PooledHandle<Character>(a);
            t->QueueActionFront(std::move(action));
        });
    }
}

// --- Moves.

// A jump of the amount (and the low gravity's reach) along the hit's push, which the jumper then
// carries as its own push instead of the hit.
void jump_knockback(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (!damage || !target->grid_object) return;
    TacticsGrid* grid = target->FindSceneComponent<TacticsGrid>();
    auto* flights = target->FindSceneComponent<characters::DisplacementManager>();
    if (!grid || !flights) return;
    const int distance = amount + grid->range_bonus;
    const iVec2D d = damage->direction;
    const iVec2D from = target->grid_object->cell;
    flights->DisplaceCharacterTo(target, {from.x + distance * d.x, from.y + distance * d.y},
                                 characters::DisplacementManager::BlockedBehavior(2), 0.0, {}, 0, 999, -1.0, 1.0, true);
    if (target->knockback_immune) return;
    const double k = damage->knockback;
    target->grid_object->knockback = {static_cast<int32_t>(k * d.x), static_cast<int32_t>(k * d.y)};
    damage->knockback = 0;
}

// A walk (the data's "ability", else "move") to a cell of its reach nearest to a character that
// carries the data's "tag", unless it stands on one already or none can be reached.
void force_move_towards_tagged_object(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (target->has_flag(21) || target->has_flag(20)) return;
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    const RukObject& ability_value = field(data, "ability");
    const RukObject& tag_value = field(data, "tag");
    control->QueueCallback([who = PooledHandle<Character>(target),
                            move = is_text(ability_value) ? ability_value.get_string_or("move") : std::string("move"),
                            tag = is_text(tag_value) ? tag_value.get_string_or("") : std::string(),
                            turns = PooledHandle<TurnControl>(control)] {
        Character* t = who.get();
        TurnControl* queue = turns.get();
        if (!t || !queue || !t->grid_object) return;
        Ability* ability = t->FindOrCreateAbility(move);
        ai::TargetOptimizer* optimizer = ability ? ai::scene_target_optimizer(*t) : nullptr;
        if (!optimizer) return;
        const std::vector<iVec2D> candidates = ability->target_cells();
        if (candidates.empty()) return;
        // The cells of every tagged character, whatever layer it stands on.
        std::set<std::pair<int32_t, int32_t>> tagged;
        for (Character* c : battlefield::scene_characters(*t))
            if (c->grid_object && !c->grid_object->removed && c->has_tag(tag))
                for (iVec2D p : c->grid_object->occupied_tiles()) tagged.insert({p.x, p.y});
        const dynamic_grid<int> distances =
            optimizer->distance_grid(t, [&](iVec2D p) { return tagged.count({p.x, p.y}) != 0; });
        const auto distance_at = [&](iVec2D p) {
            if (p.x < 0 || p.y < 0 || uint32_t(p.x) >= distances.width || uint32_t(p.y) >= distances.height) return 9999;
            return distances.cells[distances.index_of(uint32_t(p.x), uint32_t(p.y))];
        };
        int best = 9999;
        for (iVec2D p : candidates) best = std::min(best, distance_at(p));
        if (best >= 9000) return;
        std::vector<iVec2D> nearest;
        for (iVec2D p : candidates)
            if (distance_at(p) == best) nearest.push_back(p);
        if (std::find(nearest.begin(), nearest.end(), t->position()) != nearest.end()) return;
        const iVec2D cell = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
        TurnAction walk = TurnAction::use_ability(ability, cell, t->GetFacingTowards(cell), t);
        walk.plain.source = PooledHandle<Character>(t);
        walk.plain.extra = true;
        queue->QueueActionFront(std::move(walk));
    });
}

constexpr InstantEffect kCatRecordAndFieldEffects[] = {
    {"ForceMoveTowardsTaggedObject", &force_move_towards_tagged_object},
    {"GetAggroTarget", &get_aggro_target},
    {"GlobalSpawnCharacter", &global_spawn_character},
    {"HealRandomInjury", &heal_random_injury},
    {"IncAuxCounterClamped", &inc_aux_counter_clamped},
    {"IncAuxCounterCycle", &inc_aux_counter_cycle},
    {"InterchangeMoveActPoints", &interchange_move_act_points},
    {"JumpKnockback", &jump_knockback},
    {"MassAttackThis", &mass_attack_this},
    {"NextBattleStatus", &next_battle_status},
    {"NextBattleStatusStacks", &next_battle_status_stacks},
    {"ParticleBurst", &particle_burst},
    {"PermanentUpgradeRandomActive", &permanent_upgrade<false>},
    {"PermanentUpgradeRandomActiveOrPassive", &permanent_upgrade<true>},
    {"PlayBackground", &play_background},
    {"RandomInjury", &random_injury},
    {"RandomNegativeStatus", &random_negative_status},
    {"RandomTaggedMutation", &random_tagged_mutation},
    {"ReformMoonHead", &reform_moon_head},
    {"RemoveAmbientLightEffects", &remove_ambient_light_effects},
    {"RemoveExtraDispersedTurn", &remove_extra_dispersed_turn},
    {"RemoveStatusByStackKey", &remove_status_by_stack_key},
    {"RepairAllCondition", &repair_condition<Worn::All>},
    {"RepairArmorCondition", &repair_condition<Worn::Armour>},
    {"RepairTrinketCondition", &repair_condition<Worn::Trinket>},
    {"RepairWeaponCondition", &repair_condition<Worn::Weapon>},
    {"RerollEnemy", &reroll_enemy},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCatRecordAndFieldEffects); ++i) {
        if (i > 0 && !(kCatRecordAndFieldEffects[i - 1].name < kCatRecordAndFieldEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCatRecordAndFieldEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace record_field_rows

std::span<const InstantEffect> cat_record_and_field_effects() { return record_field_rows::kCatRecordAndFieldEffects; }

}  // namespace brennic::passives
