// Instant statuses that work on what a character holds swallowed or throws, take bodies off the
// board (at once, when the animations allow, or once the character is dead), pull a character into
// a black hole, change a cat's class, items and captivity, grow a character to four cells, make a
// charmed character strike, and play the boss fights' own steps: the final battlefield emptied,
// the dinosaur's legs stamping, a moon head cracking. Each is a row of one table, in byte order of
// the names.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace body_cat_boss_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// --- Statuses handed on -----------------------------------------------------------------------

using IntEval = std::function<int(const RukObject&, int, bool)>;
using DoubleEval = std::function<double(const RukObject&, double, bool)>;

// Each entry of the list as one application from the giver to the receiver, read with the given
// evaluators; one whose chance is below 1 is rolled with the giver's luck against the receiver's.
void apply_each_entry(const RukObject& data, DamageInstance* damage, Character* giver, Character* receiver,
                      const IntEval& ints, const DoubleEval& doubles) {
    for (const RukObject& entry : data) {
        const DamageInstance::StatusApplication e = DamageInstance::DecodeStatusApplication(entry, nullptr, ints, doubles);
        if (e.chance < 1.0) {
            const double luck = DamageInstance::StatusApplication::ChanceLuck(e, giver, receiver);
            if (!(random_luck_roll(-luck, thread_random) < e.chance)) continue;
        }
        apply_status(e.name, receiver, e.stacks, e.data, giver, damage, false, true);
    }
}

// The hit's ability reads the entries' expressions; without one, `fallback` does (none: the
// decoder's defaults).
void evaluators_of(DamageInstance* damage, Character* fallback, IntEval& ints, DoubleEval& doubles) {
    if (damage && damage->ability) {
        ints = damage->ability->eval_lambda();
        doubles = damage->ability->deval_lambda();
    } else if (fallback) {
        ints = [fallback](const RukObject& v, int d, bool quiet) { return fallback->deval_int(v, d, 0, 0, 0, 0, quiet); };
        doubles = [fallback](const RukObject& v, double d, bool quiet) { return fallback->deval(v, d, 0, 0, 0, 0, quiet); };
    }
}

// Every character the target holds swallowed receives the list, from the application's source.
void apply_to_consumed(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    IntEval ints;
    DoubleEval doubles;
    evaluators_of(damage, source, ints, doubles);
    for (Character* held : swallowed_characters(target)) apply_each_entry(data, damage, source, held, ints, doubles);
}

// The list lands on the target itself, from the hit's attacker, even when the target is an object.
void can_apply_to_inanimate(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    Character* attacker = damage ? damage->GetSourceCharacter() : nullptr;
    if (!attacker) return;
    IntEval ints;
    DoubleEval doubles;
    evaluators_of(damage, nullptr, ints, doubles);
    apply_each_entry(data, damage, attacker, target, ints, doubles);
}

// --- Swallowing -------------------------------------------------------------------------------

// The source, swallowed by the target, breaks free with a chance of amount percent, skewed by the
// target's luck against its own: spat out with the data's "ability", or let go. A failed try
// makes the target use its "fail_ability" at once, ahead of everything queued.
void chance_to_break_free(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    if (!source || !target->entity) return;
    std::vector<Consuming*> holding;
    for (Component* c : target->entity->components)
        if (c && c->has_type(Consuming::kTypeId) && static_cast<Consuming*>(c)->held() == source)
            holding.push_back(static_cast<Consuming*>(c));
    for (Consuming* consuming : holding) {
        const double luck = source == target ? 0.0 : target->luck_bonus - source->luck_bonus;
        const double roll = random_luck_roll(luck, thread_random);
        if (amount * 0.01 > roll) {
            const RukObject& ability = data.child("ability");
            if (ability.exists())
                consuming->SpitWithAbility(ability.get_string_or("none"));
            else
                consuming->Remove();
            continue;
        }
        const RukObject& fail = data.child("fail_ability");
        if (!fail.exists()) continue;
        Ability* use = target->FindAbility(fail.get_string_or("none"), true);
        TurnControl* control = target->FindSceneComponent<TurnControl>();
        if (!use || !control) continue;
        control->QueueCallbackFront([who = PooledHandle<Character>(target), name = fail.get_string_or("none")] {
            Character* t = who.get();
            if (!t || !t->brain) return;
            Ability* a = t->FindAbility(name, true);
            if (!a) return;
            TurnAction action = t->brain->ChooseBestActionForAbility(a, nullptr);
            if (action.kind() == TurnActionKind::None) return;
            action.plain.source = PooledHandle<Character>(t);
            action.plain.extra = true;
            t->DoAction(std::move(action));
        });
    }
}

// The partner is struck by a hit of the amount from the cast's aim, which makes no contact and
// pushes nobody, and then touches the target both ways (unless it is the target).
void collide(DamageInstance* damage, Character* target, Character* partner, iVec2D origin, int amount) {
    Ability* ability = damage->ability;
    if (amount != 0 && partner->grid_object && ability->owner && ability->owner->grid_object) {
        DamageInstance hit;
        ability->ConstructDamage(hit, ability->owner->grid_object->cell, ability->current_action.plain.target, origin,
                                 ability->current_action.plain.facing, false, -1, 255);
        hit.amount = amount;
        hit.no_contact = true;
        hit.knockback = 0;
        hit.direction = {0, 0};
        hit.fallback_direction = {0, 0};
        partner->grid_object->ReceiveDamage(hit, false);
    }
    if (target == partner) return;
    target->MadeContact(partner);
    partner->MadeContact(target);
}

// The character the source holds swallowed is the one that collides.
void collide_with_consumed(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    if (!source || !source->grid_object || !damage || !damage->ability) return;
    const std::vector<Character*> held = swallowed_characters(source);
    if (held.empty()) return;
    collide(damage, target, held.front(), source->grid_object->cell, amount);
}

// The character the hit's throw took hold of is the one that collides.
void collide_with_throw_target(DamageInstance* damage, Character* target, Character* source, int amount,
                               const RukObject&) {
    if (!damage || !damage->ability) return;
    auto* thrower = dynamic_cast<abilities::ThrowAbility*>(damage->ability);
    Character* partner = thrower ? thrower->toss_target.get() : nullptr;
    if (!partner) return;
    if (amount != 0 && (!source || !source->grid_object)) return;
    collide(damage, target, partner, source && source->grid_object ? source->grid_object->cell : iVec2D{0, 0}, amount);
}

// The target is torn off the board, every step it had queued dropped, and drawn into the black
// hole (the source), where it falls out of the battle. Once.
void black_hole_suck(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (target->being_pulled_in || !source) return;
    if (target->grid_object) target->grid_object->Move({-4000, -4000}, false, false);
    target->CancelQueuedAnimations();
    target->CancelPrimed();
    if (CombatAnimationQueue* queue = target->combat_animation_queue) {
        queue->CancelQueued(true);
        CombatAnimation pull;
        pull.kind = CombatAnimation::FallToDeath;
        pull.start_position = target->display_position;
        pull.end_position = {source->display_position.x, source->display_position.y + 0.5, source->display_position.z};
        pull.rate = 4.0;
        pull.cancelable = false;
        queue->Enqueue(pull, false);
    }
    target->being_pulled_in = true;
}

// --- Bodies taken off the board ---------------------------------------------------------------

// Marked to go once dead; a dead body or a corpse goes now, splattering even when it usually would
// not (an indestructible corpse stays).
void corpse_vaporizer(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->vaporize_pending = true;
    if (!target->dead && !target->counts_as_corpse) return;
    target->VaporizeCorpse();
}

// Dead at once without its coins, credited to the source; the body goes only once its running
// animation has played out.
void defer_vaporize(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->held_coins = 0;
    target->last_damage_source =
        source && source->grid_object ? PooledHandle<TacticsObject>(source->grid_object) : PooledHandle<TacticsObject>();
    if (!target->dead) target->Die(false, nullptr, false);
    target->death_animation_started = true;
    const auto take_body = [who = PooledHandle<Character>(target)] {
        Character* t = who.get();
        if (!t) return;
        t->no_splatter = true;
        if (!t->dead) t->Die(true, nullptr, false);
        t->PopCorpse(true);
    };
    if (CombatAnimationQueue* queue = target->combat_animation_queue)
        queue->QueueWaitForAnimationFront(take_body);
    else
        take_body();
}

// Every other character that stands against the player's side (birds excepted), or is dead, or an
// object, leaves the final battlefield without a death scene; the player's cats stay.
void clear_final_boss_battlefield(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == source) continue;
        const bool hostile = c->faction != faction_id::birds && Faction::AreEnemies(faction_id::allies, c->faction);
        if (!hostile && !c->dead && !c->inanimate) continue;
        if (c->IsPlayerCatWithData()) continue;
        if (c->grid_object) c->grid_object->Move({-4000, -4000}, false, false);
        c->suppress_death_hooks = true;
        c->no_splatter = true;
        if (!c->dead) c->Die(true, nullptr, false);
        c->OnCorpsePop(true);
        if (c->grid_object && !c->grid_object->removed) c->grid_object->RemoveFromGrid(true);
    }
}

// --- Cats: captivity, class, items ------------------------------------------------------------

void capture_familiar(DamageInstance*, Character* target, Character*, int, const RukObject&) { target->Capture(); }

// The character whose turn it is sees its buttons again after its items changed.
// The cat takes the class of the data's "class" at the level it had, without the class's bonus
// items; the character takes on the class's animations and refreshes its looks and abilities.
void change_cat_class(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    cats::CatData& cat = *target->cat;
    const std::string name = (data.type == RukObject::Type::Object ? data.child("class") : data).get_string_or("");
    const int32_t level = cat.level;
    cat.class_name = "Colorless";
    cat.level = 0;
    cat.set_class(name, false);
    cat.level = level;
    const RukObject& graphics = cats::cat_content().class_definition(cat.class_name).child("graphics");
    for (const RukObject& alias : graphics.child("alt_animations")) target->SetAnimationAlias(alias.name, alias.get_string_or(""));
    characters::character_look(target->director).refresh_cat_parts(*target);
    target->recompute_item_effects();
}

// A copy of the source cat's weapon, temporary and under an id of its own, goes into the target
// cat's open weapon slot; the source's passives hear that their weapon was handed on.
void clone_weapon_temp(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!source || !target->cat || !source->cat || !target->cat->IsItemSlotOpen(Equipment::kWeapon)) return;
    const Equipment& weapon = source->cat->equipment[Equipment::kWeapon];
    if (weapon.empty()) return;
    Equipment copy = weapon;
    copy.id = Equipment(weapon.name).id;
    copy.flags |= Equipment::kTemporary;
    if (!target->cat->TryEquipToEmptySlot(copy, 5)) return;
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
    Equipment* given = &target->cat->equipment[Equipment::kWeapon];
    // Told under the source's own weapon's id, so what is bound to that weapon follows the copy.
    const int64_t handed_id = weapon.id;
    source->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(target, given, handed_id); });
}

// The names of an item list, item pools opened into their items (a pool met again is not
// opened a second time, so a pool that names itself ends).
void expand_items(const std::string& name, std::vector<std::string>& out, std::vector<std::string>& opened) {
    const content::ItemPools& pools = content::spawn_content().item_pools;
    if (!pools.HasItemPool(name)) {
        out.push_back(name);
        return;
    }
    if (std::find(opened.begin(), opened.end(), name) != opened.end()) return;
    opened.push_back(name);
    for (const content::ItemPoolEntry& e : pools.GetItemPool(name).entries) expand_items(e.name, out, opened);
}

// A parasite takes a slot: the first item of the shuffled pool whose slot is not locked and does
// not hold the same item already goes on, cursed, and the item it replaces breaks.
void destroy_equipment_and_attach_parasite(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    cats::CatData& cat = *target->cat;
    std::vector<std::string> names, opened;
    const RukObject& pool = data.type == RukObject::Type::Object ? data.child("pool") : data;
    if (pool.is_container()) {
        for (const RukObject& e : pool) expand_items(e.get_string_or(""), names, opened);
    } else if (pool.exists()) {
        expand_items(pool.get_string_or(""), names, opened);
    }
    random_shuffle(names, thread_random);
    Equipment chosen;
    bool found = false;
    for (const std::string& name : names) {
        Equipment item(name);
        const int kind = item.GetKind();
        const Equipment* slot = cat.equipment.GetSlot(kind);
        if (slot && !slot->empty() && slot->name == item.name) continue;
        if (cat.IsItemSlotLocked(kind)) continue;
        chosen = item;
        found = true;
        break;
    }
    if (!found) return;
    if (Equipment* worn = cat.equipment.GetSlot(chosen.GetKind()); worn && !worn->empty())
        target->BreakEquipment(worn, true);
    if (!chosen.IsCursed()) chosen.flags |= Equipment::kCursedMark;
    cat.EquipFromInventory(chosen, 4, true);
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
}

// One elite buff the target may still take, drawn from the boss table for a boss: its passives
// stay on a dead owner but rest while it is dead, and its name is recorded.
void add_random_elite_buff(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    const characters::CharacterContent& content = characters::character_content();
    const bool boss = target->kind == characters::CharacterKind::boss;
    const RukObject& table = boss ? content.boss_elite_buffs : content.elite_buffs;
    if (!table.is_container()) return;
    std::vector<std::string> unique_held;
    for (const std::string& held : target->elite_buffs) {
        const RukObject& d = content.GetEliteBuff(held, boss, nullptr);
        if (d.child("unique").get_bool_or(false)) unique_held.push_back(held.rfind("Boss", 0) == 0 ? held.substr(4) : held);
    }
    const RukObject& props = target->definition->child("properties");
    const TurnControl* control = target->FindSceneComponent<TurnControl>();
    const bool battle_began = control && control->round > 0;
    const AdventureState* adventure = target->director ? &battle_services(*target->director).adventure : nullptr;
    std::vector<const RukObject*> candidates;
    for (const RukObject& e : table) {
        if (e.child("requires_corpse").get_bool_or(false) && props.child("corpse_health").get_int_or(1) < 1) continue;
        if (!e.child("rollable").get_bool_or(true)) continue;
        if (e.child("specific_chapter").exists() &&
            e.child("specific_chapter").get_int_or(0) != (adventure ? adventure->chapter : 0))
            continue;
        if (e.child("only_at_battle_start").get_bool_or(false) && battle_began) continue;
        if (e.child("unique").get_bool_or(false) &&
            std::find(unique_held.begin(), unique_held.end(), e.name) != unique_held.end())
            continue;
        bool banned = false;
        for (const RukObject& b : props.child("banned_elite_buffs")) banned = banned || b.get_string_or("") == e.name;
        if (!banned) candidates.push_back(&e);
    }
    if (candidates.empty()) return;
    const RukObject& pick = *candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    const std::string name = boss ? "Boss" + pick.name : pick.name;
    bool from_boss_table = false;
    const RukObject& buff = content.GetEliteBuff(name, boss, &from_boss_table);
    for (const RukObject& p : buff.child("passives")) {
        Passive* made = attach_passive(p.name, target, p, true);
        if (!made || !made->IsStatus()) continue;
        auto* status = static_cast<Status*>(made);
        if (status->removed_on_death) status->active_while_dead = false;
        status->removed_on_death = false;
    }
    target->elite_buffs.push_back(from_boss_table ? "Boss" + pick.name : pick.name);
}

// --- The chaos boss --------------------------------------------------------------------------

// The first live passive of the class on the character's entity.
template <class T> T* live_passive(Character* c) {
    if (!c->entity) return nullptr;
    for (Component* x : c->entity->components)
        if (x && x->has_type(T::kTypeId) && x->is_live() && !static_cast<Passive*>(x)->removed) return static_cast<T*>(x);
    return nullptr;
}

// Mid-teleport the boss faces its locked cell as it will from where the teleport lands.
void chaos_boss_flip_mid_teleport(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    LockOrientationFaceTile* lock = live_passive<LockOrientationFaceTile>(target);
    if (!lock || !damage || !damage->ability) return;
    lock->FaceFrom(damage->ability->current_action.plain.target);
}

void chaos_boss_form_change(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (ChaosBossFormChangeGuide* guide = live_passive<ChaosBossFormChangeGuide>(target)) guide->ChangeForm();
}

// --- Looks and size ---------------------------------------------------------------------------

// The idle animation becomes the data's, when the character's art has it.
void alternate_idle_animation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    if (!characters::character_look(target->director).has_animation(*target, name)) return;
    target->SetAnimationAlias("idle", name);
}

// Every standing leg of the dinosaur, in its default form, plays the data's animation.
void dino_leg_animation(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    characters::CharacterLook& look = characters::character_look(target->director);
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c->dead || !c->grid_object || !c->grid() || !c->grid()->in_bounds(c->grid_object->cell)) continue;
        if (!c->has_tag("megadinoleg")) continue;
        const FormChanger* form = c->entity->GetComponent<FormChanger>();
        if (!form || form->current_form != "Default") continue;
        look.play_once(*c, name, {});
    }
}

// The moon head cracks: its form's animations take the visual's suffix, and the first crack plays
// the hit's "crack" reaction.
void crack_moon_head(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    MoonHeadCrackedVisual* visual = nullptr;
    for (Component* c : target->entity->components)
        if (c && c->has_type(MoonHeadCrackedVisual::kTypeId)) {
            visual = static_cast<MoonHeadCrackedVisual*>(c);
            break;
        }
    if (!visual) return;
    const bool was_cracked = visual->cracked;
    visual->cracked = true;
    if (FormChanger* form = target->entity->GetComponent<FormChanger>())
        form->SetAnimationSuffixTail(visual->data ? visual->data->get_string_or("") : std::string());
    if (!was_cracked && damage) damage->hit_animation_alt = "crack";
}

// Twice the size: a trampler on four cells, drawn and shadowed twice as large as its definition
// says, anchored at the lowest corner of where it stood and where the cast aimed.
void enlarge(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    attach_passive("Trample", target, amount);
    TacticsObject* o = target->grid_object;
    if (!o) return;
    o->set_footprint_2x2();
    const RukObject& graphics = target->definition->child("graphics");
    target->base_scale = 2.0 * graphics.child("scale").get_number_or(1.0);
    target->shadow_size = 2.0 * graphics.child("shadow_size").get_number_or(1.0);
    if (damage && damage->ability) {
        iVec2D corner = o->cell;
        for (iVec2D c : damage->ability->hit_cells) {
            corner.x = std::min(corner.x, c.x);
            corner.y = std::min(corner.y, c.y);
        }
        o->Move({-100, -100}, true, false);
        o->Move(corner, true, false);
    }
    target->display_position = o->display_position(o->cell);
    target->recompute_stats(nullptr, false);
}

// --- Minds, sides and drinks ------------------------------------------------------------------

// The charmed strike, played once the queue reaches it: the target is charmed for a turn and
// strikes at once with its basic attack, aimed by its brain or (facing) along where it looks.
template <bool Facing>
void charmed_force_attack(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    if (!damage || target->has_flag(kStunnedFlag) || target->dead) return;
    TurnControl* control = target->entity ? target->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    control->QueueCallback([who = PooledHandle<Character>(target),
                            by = PooledHandle<Character>(source),
                            hit = std::make_shared<DamageInstance>(*damage),
                            data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t) return;
        apply_status("TempCharmed", t, 1, data.get(), by.get(), hit.get(), false, true);
        t->recompute_stats(nullptr, false);
        Ability* attack = t->basic_attack ? t->basic_attack : t->FindAbility("weapon", true);
        if (!attack) return;
        attack->refresh_data();
        TurnAction action;
        if constexpr (Facing) {
            action = ai::auto_target_action(t, attack);
        } else {
            if (!t->brain) return;
            action = t->brain->ChooseBestActionForAbility(attack, nullptr);
        }
        if (action.kind() == TurnActionKind::None) return;
        action.plain.source = PooledHandle<Character>(t);
        action.plain.extra = true;
        t->DoAction(std::move(action));
    });
}

// The source takes on a disguise of the target's side, asking its own passives first.
void faction_disguise_source(DamageInstance* damage, Character* target, Character* source, int amount,
                             const RukObject& data) {
    if (!source) return;
    Status* made = apply_status("FactionDisguise", source, amount, &data, source, damage, false, true);
    if (made && made->has_type(FactionDisguise::kTypeId))
        static_cast<FactionDisguise*>(made)->faction = target->native_faction;
}

// Water drunk: the heat of a heat wave spares the character.
void drink_water(DamageInstance*, Character* target, Character*, int, const RukObject&) { target->drank_water = true; }

// Every tile under the character turns into one of the data's "tile" kinds that it is not already.
void change_tiles_under(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    TacticsGrid* grid = target->grid();
    if (!grid || !target->grid_object) return;
    const RukObject& kinds = data.child("tile");
    for (iVec2D cell : target->grid_object->occupied_tiles()) {
        TacticsTile* tile = grid->tile_at(cell, TacticsLayer::Tiles);
        if (!tile) continue;
        const std::string current = tile->type_name();
        const RukObject& pick =
            kinds.random_item_where([&current](const RukObject& e) { return e.get_string_or("") != current; }, thread_random);
        tile->ReplaceWith(pick.get_string_or(""), false);
    }
}

constexpr InstantEffect kBodyCatAndBossEffects[] = {
    {"AddRandomEliteBuff", &add_random_elite_buff},
    {"AlternateIdleAnimation", &alternate_idle_animation},
    {"ApplyToConsumed", &apply_to_consumed},
    {"BlackHoleSuck", &black_hole_suck},
    {"CanApplyToInanimate", &can_apply_to_inanimate},
    {"CaptureFamiliar", &capture_familiar},
    {"ChanceToBreakFree", &chance_to_break_free},
    {"ChangeCatClass", &change_cat_class},
    {"ChangeTilesUnder", &change_tiles_under},
    {"ChaosBossFlipMidTeleport", &chaos_boss_flip_mid_teleport},
    {"ChaosBossFormChange", &chaos_boss_form_change},
    {"CharmedFacingForceAttack", &charmed_force_attack<true>},
    {"CharmedForceAttack", &charmed_force_attack<false>},
    {"ClearFinalBossBattlefield", &clear_final_boss_battlefield},
    {"CloneWeaponTemp", &clone_weapon_temp},
    {"CollideWithConsumed", &collide_with_consumed},
    {"CollideWithThrowTarget", &collide_with_throw_target},
    {"CorpseVaporizer", &corpse_vaporizer},
    {"CrackMoonHead", &crack_moon_head},
    {"DeferVaporize", &defer_vaporize},
    {"DestroyEquipmentAndAttachParasite", &destroy_equipment_and_attach_parasite},
    {"DinoLegAnimation", &dino_leg_animation},
    {"DrinkWater", &drink_water},
    {"Enlarge", &enlarge},
    {"FactionDisguiseSource", &faction_disguise_source},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kBodyCatAndBossEffects); ++i) {
        if (i > 0 && !(kBodyCatAndBossEffects[i - 1].name < kBodyCatAndBossEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kBodyCatAndBossEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace body_cat_boss_rows

std::span<const InstantEffect> body_cat_and_boss_effects() { return body_cat_boss_rows::kBodyCatAndBossEffects; }

}  // namespace brennic::passives
