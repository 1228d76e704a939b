/*
 * Makes new characters on the board during a cast, from a named object and, if the definition asks
 * for it, a copied or built cat. OnTrigger queues the animation, each of its castpoints runs
 * SpawnRepetition, and that calls SpawnAt for the cells of its share. SpawnAt draws the name,
 * makes the cat data and the character, sets it up and either places it at once or sends it
 * through the air. A character in flight is finished by OnLanded, which works from handles because
 * the ability may be gone by then. The repetitions share hit_cells, hit_counter and cast_serial.
 */
#include "game/rules/abilities/SpawnAbility.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::abilities {

using battlefield::TurnControl;
using cats::CatData;

namespace {

// The cell that stands for being off the board. OnTrigger compares the owner's cell with it, and a
// lobbed character is parked there for its flight.
constexpr iVec2D kOffMap{-4000, -4000};
constexpr Vec3D kUp{0.0, 1.0, 0.0};

bool spawn_aims_at_cells(TargetMode m) {
    return m == TargetMode::tile || m == TargetMode::random_tile || m == TargetMode::random_closest_tile ||
           m == TargetMode::random_farthest_tile;
}

const RukObject& spawn_block(const Ability& a) { return a.def("spawn"); }

// A fresh copy of a cat for a new character: not a stored cat, nothing of the battle carried.
CatData* copy_for_spawn(const CatData& from) {
    // The caller owns the copy. The id -1 marks a cat that is not stored, so the original's id
    // must be read from the original.
    auto* copy = new CatData(from);
    copy->id = -1;
    copy->ResetCarriedBattleState();
    return copy;
}

// Without "clone_items" a copy wears only what its class gives it (none for the item's cat).
void settle_copied_items(CatData& copy, bool clone_items, bool innate) {
    if (clone_items) {
        // Cloned items stay in their slots but get new ids, so that a copy and its original never
        // share one.
        for (int k = 0; k < cats::EquipmentSlots::kCount; ++k)
            if (!copy.equipment[k].empty()) copy.equipment[k].id = items::next_equipment_id();
        return;
    }
    // Every slot is emptied first, or the copy would keep the original's gear beside its innate
    // items.
    for (int k = 0; k < cats::EquipmentSlots::kCount; ++k) copy.equipment[k] = items::Equipment{};
    if (innate) copy.EquipInnateItems();
}

}  // namespace

SpawnAbility::SpawnAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    // Only a lobbed spawn that aims at cells or has a target limit gets the boost by default, and
    // an explicit Bool in the definition overrides it. In other cases the value left by the base
    // constructor stands.
    if (def("graphics").child("lob").get_bool_or(false) &&
        (spawn_aims_at_cells(target_info.target_mode) || target_info.max_targets > 0)) {
        low_gravity_boostable = true;
        const RukObject& forced = def("target").child("low_gravity_boostable");
        if (forced.type == RukObject::Type::Bool) low_gravity_boostable = forced.bool_value;
    }
}

void SpawnAbility::OnTrigger() {
    const RukObject& g = GetGraphics();
    // An owner that is off the board has no place from which to be seen casting, so its picture is
    // set on the board for the animation and put back afterwards. Its grid cell stays as it is.
    const bool offmap = allow_offmap_casts && owner && owner->grid_object && owner->grid_object->cell == kOffMap;
    if (offmap) {
        const iVec2D a = g.child("offmap_spawn_from_prev_position").get_bool_or(false) ? owner->grid_object->last_board_cell
                                                                                        : current_action.plain.target;
        const bool offscreen = g.child("do_animation_offscreen").get_bool_or(false);
        const bool centre = g.child("offmap_center_on_target").get_bool_or(true);
        queue_owner_step(
            owner,
            [held = PooledHandle<Character>(owner), a, offscreen, centre] {
                Character* c = held.get();
                if (!c || offscreen) return;
                const Vec3D o = c->grid_object ? c->grid_object->display_offset : Vec3D{0.5, 0.0, 0.5};
                // Centred on cell (3, 4) the owner is shown at x 3.5, z 4.5 on the ground;
                // otherwise its own display offset is added to the cell.
                c->display_position = centre ? Vec3D{a.x + 0.5, 0.0, a.y + 0.5} : Vec3D{a.x + o.x, o.y, a.y + o.z};
            },
            true);
    }
    QueueSpawnAnimation();
    // Queued behind the animation, so the owner is shown where it cast until the last repetition
    // is over.
    if (offmap)
        queue_owner_step(
            owner,
            [held = PooledHandle<Character>(owner)] {
                Character* c = held.get();
                if (!c || !c->grid_object) return;
                c->display_position = c->cell_display_position(c->grid_object->cell);
            },
            true);
    // The armour goes before the completion is queued, so the cast ends without it.
    if (use_super_armor) QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

void SpawnAbility::QueueSpawnAnimation() {
    // A roll of 0 still gives one repetition; the castpoint, and with it the whole spawn, hangs on
    // the animation's callback.
    const int32_t count = std::max(1, roll_hit_count(*this));
    hit_count = count;
    const bool stagger = def("target").child("stagger_multihit_targets").get_bool_or(false);
    const RukObject& g = GetGraphics();
    // The step carries the same count that SpawnRepetition receives, which is how the last
    // repetition knows itself.
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(cast_text_or(g.child("animation"), "shoot"),
                                                                    [this, stagger, count] { SpawnRepetition(stagger, count); });
    step.callback_count = count;
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
}

void SpawnAbility::SpawnRepetition(bool stagger, int32_t count) {
    if (hit_counter == 0) {
        // The castpoint must come before hit_cells is read. The shuffle happens only here, as a
        // new order in a later repetition could give one cell two characters and another none.
        Castpoint(true, true);
        if (stagger) random_shuffle(hit_cells, thread_random);
    } else {
        cast_serial = NextCastSerial();
    }
    const RukObject& spawn = spawn_block(*this);
    // An object of another size is placed once, at the target, instead of once per cell. With
    // stagger only the first repetition then finds a cell, since later ones start at index 1 or
    // beyond.
    if (spawn.child("size").get_number_or(1.0) != 1.0) hit_cells = {current_action.plain.target};
    const size_t first = stagger ? static_cast<size_t>(hit_counter) : 0;
    const size_t step = stagger ? static_cast<size_t>(count) : 1;
    // Holds the ids of the team cats copied in this repetition; the next one starts with an empty
    // list and may copy them again.
    std::vector<int64_t> team_cloned;
    // Spawning can run hits and passives, so the loop works on its own copy of the cells.
    const std::vector<iVec2D> cells = hit_cells;
    // With stagger and 2 repetitions over 5 cells, the first takes indices 0, 2, 4 and the second
    // 1, 3.
    for (size_t i = first; i < cells.size(); i += step) SpawnAt(cells[i], team_cloned);
    ++hit_counter;
    // The caster pays only after the last repetition has spawned its characters.
    if (hit_counter == count) ApplySelfDamage();
}

std::string SpawnAbility::DrawObjectName() {
    const RukObject& object = spawn_block(*this).child("object");
    std::string object_name;
    // A list gives one entry at random, the upper bound being excluded. An empty list leaves the
    // name empty, which SpawnAt reports. The placeholders are tested after the draw, so a list may
    // contain them too.
    if (object.type == RukObject::Type::Array) {
        if (object.child_count() > 0)
            object_name = object.children[static_cast<size_t>(random_int(0, static_cast<int>(object.child_count()), thread_random))]
                       .get_string_or("");
    } else {
        object_name = object.get_string_or("");
    }
    if (object_name == "RANDOM_1X1_ENEMY") {
        const std::vector<std::string>& pools = content::spawn_content().medium_enemy_pools;
        return pools.empty() ? std::string() : pools[static_cast<size_t>(random_int(0, static_cast<int>(pools.size()), thread_random))];
    }
    static constexpr std::pair<const char*, const char*> kChapterPools[] = {
        {"RANDOM_SPECIFIC_CHAPTER_ENEMY_SMALL", "small"},
        {"RANDOM_SPECIFIC_CHAPTER_ENEMY_MEDIUM", "medium"},
        {"RANDOM_SPECIFIC_CHAPTER_ENEMY_LARGE", "large"},
    };
    for (const auto& [placeholder, size] : kChapterPools) {
        if (object_name != placeholder) continue;
        const std::string chapter = spawn_block(*this).child("chapter").get_string_or("");
        const auto& maps = content::spawn_content().maps;
        // Maps are keyed by file name: the chapter "woods" is looked up as "woods.ruk".
        const auto found = maps.find(chapter + ".ruk");
        if (found == maps.end()) {
            Logger::warning(this->name + ": no chapter map \"data/maps/" + chapter + ".ruk\" for " + object_name, "abilities");
            return std::string();
        }
        const RukObject& list = found->second.child("enemy_pools").child(size);
        // A pool may be a single name instead of a list; if it is neither, the name comes out
        // empty.
        if (list.child_count() == 0) return list.get_string_or("");
        return list.children[static_cast<size_t>(random_int(0, static_cast<int>(list.child_count()), thread_random))]
            .get_string_or("");
    }
    return object_name;
}

// Builds a cat out of the caster's allies: fixed stats and basic abilities, then one random spell
// from each ally that knows any and, if asked for, up to two passives. The caller owns the result.
CatData* make_flesh_golem(Character* caster, const std::string& appearance, bool include_passives) {
    auto golem = std::make_unique<CatData>();
    golem->visuals.Load(cats::cat_content().custom_cats.child(appearance).child("graphics"));
    golem->id = -1;
    golem->ResetCarriedBattleState();
    golem->base_stats = cats::CatStats::all(5);
    golem->abilities = cats::CatAbilitySlots{};
    golem->abilities.basic_attack = "BasicMelee";
    golem->abilities.basic_move = "DefaultMove";
    StringsDatabase& db = strings_database();
    golem->name = db.do_replacements(db.lookup("FAMILIAR_FLESHGOLEM_NAME", true));
    std::vector<Character*> allies;
    if (caster && caster->entity && caster->entity->scene) {
        ComponentListRef<Character> all = caster->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            Character* c = all[i];
            // Only living allies on the board that have cat data can give something.
            if (c && !c->destroyed && c->IsAlly(caster, false) && c->has_cat_data && c->cat && !c->dead && c->grid_object &&
                !c->grid_object->removed)
                allies.push_back(c);
        }
    }
    // The shuffle keeps the scene's order from deciding whose spell is added first.
    random_shuffle(allies, thread_random);
    for (Character* ally : allies) {
        std::vector<std::string> known;
        for (const std::string& spell : ally->cat->abilities.spells)
            if (!spell.empty() && spell != "None") known.push_back(spell);
        if (known.empty()) continue;
        golem->AddAbility(known[static_cast<size_t>(random_int(0, static_cast<int>(known.size()), thread_random))], true);
    }
    if (include_passives) {
        // A second shuffle makes the givers of passives independent of the order used for the
        // spells.
        random_shuffle(allies, thread_random);
        int added = 0;
        for (Character* ally : allies) {
            if (added == 2) break;
            std::vector<const cats::CatPassiveSlot*> slots;
            for (int s : {cats::CatAbilitySlots::kPassive0, cats::CatAbilitySlots::kPassive1}) {
                const cats::CatPassiveSlot& slot = ally->cat->abilities.passive_slots[static_cast<size_t>(s)];
                if (!slot.name.empty() && slot.name != "None") slots.push_back(&slot);
            }
            // An ally without a passive uses up neither of the two places. As added is both the
            // count and the slot index, the golem's slots fill without a gap.
            if (slots.empty()) continue;
            const cats::CatPassiveSlot* chosen = slots[static_cast<size_t>(random_int(0, static_cast<int>(slots.size()), thread_random))];
            golem->SetPassiveSlot(chosen->name, added, chosen->level);
            ++added;
        }
    }
    return golem.release();
}

// A null result has two meanings: with skip false the character is spawned without cat data, with
// skip true nothing is spawned at all. A non-null result belongs to the caller.
CatData* SpawnAbility::MakeCatData(bool& skip, std::vector<int64_t>& team_cloned) {
    skip = false;
    const RukObject& spawn = spawn_block(*this);
    const RukObject& kind_value = spawn.child("catdata");
    if (!kind_value.exists()) return nullptr;
    const std::string kind = kind_value.get_string_or("");
    const bool clone_items = spawn.child("clone_items").get_bool_or(false);
    CatData* copy = nullptr;
    // Cleared each time, or SpawnAt could link this character's items to those of an earlier
    // clone.
    cloned_item_ids.fill(-1);
    if (kind == "clone" || kind == "clone_consumed") {
        // A caster that has swallowed nobody (or whose meal is gone, or who swallowed no cat)
        // spawns plainly.
        const CatData* from = nullptr;
        if (kind == "clone") {
            from = owner && owner->has_cat_data ? owner->cat : nullptr;
        } else if (owner) {
            const std::vector<Character*> held = abilities::swallowed_by(owner);
            if (!held.empty() && held.front() && held.front()->has_cat_data) from = held.front()->cat;
        }
        if (!from) return nullptr;
        copy = copy_for_spawn(*from);
        settle_copied_items(*copy, clone_items, true);
        // Only a slot filled in both original and copy is remembered. If slot 2 held item 17, the
        // copy's item has a new id and cloned_item_ids[2] is 17.
        if (clone_items)
            for (int k = 0; k < cats::EquipmentSlots::kCount; ++k)
                if (!from->equipment[k].empty() && !copy->equipment[k].empty())
                    cloned_item_ids[static_cast<size_t>(k)] = from->equipment[k].id;
    } else if (kind == "fleshgolem") {
        return make_flesh_golem(owner, spawn.child("appearance").get_string_or("GolemCat"),
                                spawn.child("include_passives").get_bool_or(false));
    } else if (kind == "teamclone") {
        std::vector<const CatData*> left;
        if (cats::CatGame* game = cats::current_cat_game()) {
            cats::CatDatabase* db = game->cat_database();
            for (const CatData* cat : game->GetAdventureCats()) {
                if (!cat || std::find(team_cloned.begin(), team_cloned.end(), cat->id) != team_cloned.end()) continue;
                // The database's version of the cat is preferred; the adventure's own is used when
                // the database has none.
                const CatData* stored = db ? db->GetCat(cat->id) : nullptr;
                left.push_back(stored ? stored : cat);
            }
        }
        // With 3 adventure cats and 4 cells in one repetition, the fourth cell stays empty instead
        // of getting a plain character.
        if (left.empty()) {
            skip = true;
            return nullptr;
        }
        const CatData* chosen = left[static_cast<size_t>(random_int(0, static_cast<int>(left.size()), thread_random))];
        // The id is taken from the chosen cat, since the copy made next has -1.
        team_cloned.push_back(chosen->id);
        copy = copy_for_spawn(*chosen);
        settle_copied_items(*copy, clone_items, true);
    } else if (kind == "item_aux_catid") {
        const items::Equipment* item = GetSourceItem();
        cats::CatGame* game = cats::current_cat_game();
        cats::CatDatabase* db = game ? game->cat_database() : nullptr;
        // The item's aux holds the id of a cat. A negative or unknown id gives null, and the
        // character comes without a cat.
        const CatData* from = item && item->aux >= 0 && db ? db->GetCat(item->aux) : nullptr;
        if (!from) return nullptr;
        copy = copy_for_spawn(*from);
        // Without "clone_items" this copy wears nothing, not even what its class would give it.
        settle_copied_items(*copy, clone_items, false);
    } else {
        // A mod's misspelt kind must not end the game: the character comes without a cat.
        Logger::warning("ability " + name + ": unsupported cat data \"" + kind + "\" in spawn.catdata; spawned without one",
                        "abilities");
        return nullptr;
    }
    return copy;
}

// Returns the new character, or null if none was made. The order matters: the faction, passives
// and final cell are settled before the character is placed, and the turn order comes last.
Character* SpawnAbility::SpawnAt(iVec2D s, std::vector<int64_t>& team_cloned) {
    if (!owner || !owner->entity || !owner->entity->scene) return nullptr;
    Scene* scene = owner->entity->scene;
    const RukObject& spawn = spawn_block(*this);
    const RukObject& g = GetGraphics();
    std::string object_name = DrawObjectName();
    if (object_name.empty()) {
        Logger::warning(this->name + ": its \"spawn\" names no \"object\" to make; nothing is spawned", "abilities");
        return nullptr;
    }
    // The owner hears the drawn name before the character exists.
    owner->OnPreSpawnCharacter(object_name);

    bool skip = false;
    std::unique_ptr<CatData> cat(MakeCatData(skip, team_cloned));
    if (skip) return nullptr;
    Character* x = cat ? characters::SpawnCharacterFromCatData(object_name, cat.get(), scene) : characters::SpawnCharacter(object_name, scene);
    if (!x) return nullptr;
    // The clone's items are new items; what was bound to the originals may follow them.
    if (cat && x->cat)
        for (int k = 0; k < cats::EquipmentSlots::kCount; ++k) {
            const int64_t former = cloned_item_ids[static_cast<size_t>(k)];
            if (former < 0 || x->cat->equipment[k].empty()) continue;
            // The owner's passives get the new item together with the id of the one it was copied
            // from.
            owner->for_each_passive([&](Passive* p) { p->OnItemCloned(x, &x->cat->equipment[k], former); });
        }
    if (spawn.child("start_dead").get_bool_or(false) && scene->director)
        battlefield::battle_services(*scene->director).start_as_corpse(*x);
    x->spawnin_animation_override = spawn.child("spawnin_animation").get_string_or("");

    std::string faction = spawn.child("faction").get_string_or("default");
    // "auto" lets the character keep its own faction if both it and the owner have a non-zero one;
    // if either is 0 it takes the owner's.
    if (faction == "auto") faction = x->faction != 0 && owner->faction != 0 ? "default" : "self";
    if (faction != "default") {
        const int16_t f =
            faction == "self" ? owner->faction : static_cast<int16_t>(battlefield::Faction::StrToFaction(faction));
        // The current, native and base factions are set together and inheritance is switched off,
        // so that none of them still names the old side.
        x->faction = x->native_faction = x->base_faction = f;
        x->inherit_faction = false;
    }
    for (const RukObject& entry : spawn.child("additional_passives").children)
        characters::attach_passive(entry.name, x, entry, false);

    // The redirect comes before the bounds test, because a search that finds no open tile is
    // caught there.
    if (spawn.child("redirect_location_if_blocked").get_bool_or(false) && grid && x->grid_object)
        s = grid->closest_open_tile_for_object(s, x->grid_object);
    // A full board leaves no cell for it: nothing is spawned, and the log says why.
    if (grid && !grid->in_bounds(s)) {
        Logger::warning(object_name + " is not spawned by " + this->name + ": no free cell is left on the board", "abilities");
        // The character already exists at this point, so giving up means destroying its entity.
        x->destroy_entity();
        return nullptr;
    }

    const iVec2D facing_from = owner_cell();
    const iVec2D face = KnockbackDirection(facing_from, current_action.plain.target, s, current_action.plain.facing);
    const bool fall = g.child("fall_from_sky").get_bool_or(false);
    if (spawn.child("lob").get_bool_or(false) || fall) {
        // Parked off the board, so that it fills no cell while it flies.
        if (x->grid_object) x->grid_object->Move(kOffMap, true, false);
        const Vec3D p = owner->display_position;
        Vec3D start = p + owner->GetProjectileOrigin() + kUp * g.child("lob_yoff").get_number_or(0.0);
        const Vec3D o = x->grid_object ? x->grid_object->display_offset : Vec3D{0.5, 0.0, 0.5};
        // Measured from where the owner is drawn to where the character will stand, height
        // included.
        const double dx = p.x - (s.x + o.x), dy = p.y - o.y, dz = p.z - (s.y + o.z);
        const double d = std::sqrt(dy * dy + dx * dx + dz * dz);
        CombatAnimation lob;
        lob.kind = CombatAnimation::Arc;
        lob.target_cell = s;
        lob.play_land = true;
        lob.owner = PooledHandle<Character>(x);
        // A longer throw has a lower rate and a higher arc: distance 3 gives rate 3 and height
        // 0.75, distance 5 gives rate 2 and height 1.25. The height stays between 0.5 and 2 unless
        // "lob_height" sets it, and that value is not clamped.
        lob.rate = 12.0 / (d + 1.0) * g.child("lob_speed").get_number_or(1.0);
        lob.magnitude = std::clamp(d / 4.0, 0.5, 2.0);
        if (g.child("lob_height").type == RukObject::Type::Number) lob.magnitude = g.child("lob_height").number_value;
        // A fall replaces the throw's start, height and rate: it begins 15 above the middle of the
        // cell and ignores the distance and "lob_speed".
        if (fall) {
            start = Vec3D{s.x + 0.5, 15.0, s.y + 0.5};
            lob.magnitude = 0.0;
            lob.rate = 1.5;
            lob.hit_reaction = true;
            // The second value goes from 1 through 0.75 at half time to 0 at the end, so the drop
            // starts slowly and gathers speed.
            lob.arc = [](double t) { return characters::ArcShape{t, 1.0 - t * t, false}; };
            const RukObject& spread = g.child("fall_randomize_timing");
            if (spread.type == RukObject::Type::Number) {
                const double r = spread.number_value;
                // Spreads the landings of several characters: 0.4 multiplies the rate by 0.8 to
                // 1.2, giving 1.2 to 1.8.
                lob.rate *= 1.0 + random_double(-r / 2.0, r / 2.0, thread_random);
            }
        }
        lob.start_position = start;
        if (x->combat_animation_queue) x->combat_animation_queue->Enqueue(lob, false);
        // The character is drawn at the start of the arc from now on, before the queued flight has
        // run its first step.
        x->snap_to_cell_on_start = false;
        x->display_position = start;
        x->Face(face, true, false);
        PooledHandle<Character> held(x);
        // The landing is queued behind the arc and checks its handle, as the character may be gone
        // by then. Without a queue there is no flight to wait for, and it lands at once.
        if (x->combat_animation_queue)
            x->combat_animation_queue->QueueCallback(
                [held, landing = landing_of()] {
                    if (Character* landed = held.get()) OnLanded(landed, landing);
                },
                true);
        else
            OnLanded(x, landing_of());
        const RukObject& auto_cast = spawn.child("auto_cast_on_spawn");
        if (auto_cast.exists()) {
            // The ability is looked up on the new character, not on the caster, and goes to the
            // front of the action queue, aimed at the landing cell.
            Ability* cast = x->FindAbility(auto_cast.get_string_or(""), false);
            if (cast)
                if (TurnControl* control = x->FindSceneComponent<TurnControl>())
                    control->QueueActionFront(battlefield::TurnAction::use_ability(cast, s, x->facing, x));
        }
    } else {
        if (damage_from_data && x->grid_object) {
            // The character is marked as having already received this serial, so its own arrival
            // does not hurt it. The hits come before it moves in and cover the footprint it would
            // have at s.
            x->grid_object->received_damage_ids.push_back(cast_serial);
            for (iVec2D c : x->grid_object->occupied_tiles(s)) HitCell(c, cast_serial, 255);
        }
        if (x->grid_object) x->grid_object->Move(s, false, false);
        x->Face(face, true, false);
        if (spawn.child("face_camera").get_bool_or(false)) {
            // Two of the four facings are turned: (1, 0) becomes (0, -1) and (0, 1) becomes (-1,
            // 0). The other two stay.
            if (x->facing == iVec2D{1, 0}) x->Face({0, -1}, true, false);
            if (x->facing == iVec2D{0, 1}) x->Face({-1, 0}, true, false);
        }
        // A character placed directly gets its statuses here; one in flight gets them on landing.
        ApplyPostSpawnStatuses(x);
    }

    x->held_coins = 0;
    x->inherit_elite_buffs = spawn.child("inherit_elite_buffs").get_bool_or(true);
    // The passives hear of the character once it is placed or its flight is queued, so a lobbed
    // one may still be off the board.
    owner->OnSpawnCharacter(x, this);

    if (spawn.child("trigger_battle_start").get_bool_or(false)) {
        std::vector<Character*> begun;
        // The character gets the battle start hooks even if it was started earlier; one removed
        // from the grid is started but hears neither hook.
        if (!x->started) x->start();
        if (!x->grid_object || !x->grid_object->removed) {
            begun.push_back(x);
            x->for_each_passive([](Passive* p) { p->OnPreBattleStart(); });
        }
        // Starting a character may bring further ones into the scene, so the list is fetched again
        // until a pass finds nobody left to start.
        for (bool more = true; more;) {
            more = false;
            ComponentListRef<Character> all = x->GetSceneComponents<Character>();
            for (uint32_t i = 0; i < all.size(); ++i) {
                Character* c = all[i];
                if (!c || c->destroyed || c->started) continue;
                c->start();
                more = true;
                if (c->grid_object && c->grid_object->removed) continue;
                begun.push_back(c);
                c->for_each_passive([](Passive* p) { p->OnPreBattleStart(); });
            }
        }
        // Runs only after all of them have heard OnPreBattleStart, so no battle start hook meets a
        // character that is still unprepared.
        for (Character* c : begun) c->for_each_passive([](Passive* p) { p->OnBattleStart(); });
    }

    const RukObject& first_turn = spawn.child("first_turn");
    // Without a text in "first_turn" the character is certain of its turn.
    const TurnControl::SpawnIn mode = TurnControl::str_to_spawnin(is_text(first_turn) ? first_turn.string_value : "guaranteed_turn");
    if (TurnControl* control = x->FindSceneComponent<TurnControl>()) control->AddCharacter(x, mode, nullptr);
    return x;
}

namespace {

void apply_post_spawn_statuses(Character* x, const RukObject& statuses, Character* caster) {
    for (const RukObject& entry : statuses.children) {
        // The entry's name is the status and its number the amount. Any other type gives the
        // amount 0, and the whole entry is passed along for its details.
        const int amount = entry.type == RukObject::Type::Number ? static_cast<int>(entry.int_value) : 0;
        passives::apply_status(entry.name, x, amount, &entry, caster, nullptr, false, true);
    }
}

}  // namespace

void SpawnAbility::ApplyPostSpawnStatuses(Character* x) {
    apply_post_spawn_statuses(x, spawn_block(*this).child("post_spawn_statuses"), owner);
}

// Gathers what the landing needs while the ability still exists; the ability and the caster go in
// as handles.
SpawnAbility::Landing SpawnAbility::landing_of() {
    return Landing{handle(), PooledHandle<Character>(owner), GetGraphics().child("bounce_on_hit").get_bool_or(false),
                   spawn_block(*this).child("post_spawn_statuses")};
}

// Ends a flight in one of three ways: the character stays where it came down, bounces to the
// nearest open tile, or dies when there is none. It uses no live ability of its own, only what the
// landing carries.
void SpawnAbility::OnLanded(Character* x, const Landing& landing) {
    if (!x->grid_object) return;
    TacticsObject* object = x->grid_object;
    const iVec2D at = object->cell;
    // Null if the ability has gone meanwhile: the landing then does no damage, but the statuses
    // are still applied.
    auto* ability = static_cast<SpawnAbility*>(landing.ability.get());
    if (ability && ability->damage_from_data) {
        // As with direct placement, the character is marked first so that its own impact passes it
        // by.
        object->received_damage_ids.push_back(ability->cast_serial);
        for (iVec2D c : object->occupied_tiles(at)) ability->HitCell(c, ability->cast_serial, 255);
    }
    TacticsGrid* grid = ability ? ability->grid : x->FindSceneComponent<TacticsGrid>();
    // "bounce_on_hit" forces a bounce even from a free cell. Otherwise only an occupant of the
    // same layer that is mirrored or immune to knockback does, since it cannot be pushed aside.
    bool blocked = landing.bounce_on_hit;
    if (!blocked && grid) {
        for (iVec2D c : object->occupied_tiles(at))
            for (TacticsObject* other : grid->occupants(c)) {
                if (other == object || other->layer != object->layer) continue;
                if (other->mirrored || (other->character && other->character->knockback_immune)) blocked = true;
            }
    }
    iVec2D to = at;
    if (blocked && grid) to = grid->closest_open_tile(object->occupied_tiles(at), object, x->HasTrample());
    // Without a grid the target is still the landing cell, so the function returns here and the
    // code below can rely on the grid.
    if (!blocked || to == at) {
        x->EndMove(true);
        apply_post_spawn_statuses(x, landing.statuses, landing.caster.get());
        return;
    }
    // A target outside the board means that no tile is open: the character dies, unless it is dead
    // already, and its body leaves the grid.
    if (!grid->in_bounds(to)) {
        if (!x->dead) x->Die(false, nullptr, false);
        x->OnCorpsePop(true);
        object->RemoveFromGrid(true);
        return;
    }
    // The grid cell changes at once and the bounce only shows the way there, so the new tile is
    // taken before the character is seen to reach it.
    object->Move(to, true, false);
    PooledHandle<Character> held(x);
    // With no queue to show the bounce, the move ends and the statuses come right away.
    if (!x->combat_animation_queue) {
        x->EndMove(true);
        apply_post_spawn_statuses(x, landing.statuses, landing.caster.get());
        return;
    }
    // Pushed to the front latest first: the bounce, then its end.
    x->combat_animation_queue->QueueCallbackFront(
        [held, landing] {
            // The move ends and the statuses are applied only after the bounce, and only if the
            // character still exists.
            if (Character* c = held.get()) {
                c->EndMove(true);
                apply_post_spawn_statuses(c, landing.statuses, landing.caster.get());
            }
        },
        true);
    CombatAnimation bounce;
    bounce.kind = CombatAnimation::Arc;
    bounce.target_cell = to;
    // The bounce starts where the character is drawn now, not at its new cell, or it would jump
    // there first.
    bounce.start_position = x->display_position;
    bounce.play_land = true;
    bounce.magnitude = 1.5;
    bounce.rate = 3.0;
    bounce.owner = held;
    x->combat_animation_queue->Enqueue(bounce, true);
}

}  // namespace brennic::abilities
