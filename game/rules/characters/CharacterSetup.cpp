// A character's set-up from its definition: the name resolution (variants, chapter placeholders,
// alternative spawns), then presentation and grid settings, the stat block, abilities, brain and
// passives, in that fixed order. Also what the character owns and gives back at its end.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/SpawnContent.h"
#include "util/geometry/Color.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"
#include "util/text/Strings.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"
#include "util/core/HeldInt.h"

namespace brennic::characters {
namespace {

// Turns a requested name into a content definition and fills a Character from it, falling back to
// a default wherever a key is missing. A spawn record enters through InitFromSpawnRecord, which
// sets the variant flags first and then hands over either to init or to the set-up from a cat. The
// init method settles definition, kind and champion_multiplier, and init_presentation and
// init_stat_block read these from the members, so both must run after it has set them. Several
// rolls share thread_random, so moving one changes what the later ones yield from the same seed.
// Bad data that cannot be defaulted leaves through data_error as an exception. The raw pointers
// gathered on the way are freed by release_owned.
bool setup_ends_with(std::string_view s, std::string_view tail) {
    // The size test has to come first: the subtraction is unsigned and would wrap for a tail
    // longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A product with the champion multiplier, truncated toward zero.
int32_t scaled(int32_t value, double multiplier) { return held_from_double(std::trunc(value * multiplier)); }

// A present key read strictly: a value that is not a number counts as 0. Reported through the ruk
// error callback it would end the game naming neither the character nor the file that asked for
// it; a warning names both.
int32_t strict_int(const RukObject& v, const std::string& who, const std::string& asked_by) {
    // Callers test exists() before coming here, so an absent key keeps its earlier value and only
    // a present, non-numeric one is warned about.
    if (v.type == RukObject::Type::Number) return v.int_value;
    // Every character of the definition a battle brings in reads it.
    Logger::warning_once(who + ": key \"" + v.name + "\" is not a number; it counts as 0 (asked for by " +
                             (asked_by.empty() ? "(no file named)" : asked_by) + ")",
                         "content");
    return 0;
}

// Gives the position of a word in the list, and 0 when it is not there. The first word therefore
// doubles as the meaning of any misspelt value. Callers cast the result to an enum or store it as
// a mode number, so the order of their lists is part of the data's meaning and must not be
// rearranged alone.
int32_t index_of(std::string_view text, std::initializer_list<std::string_view> words) {
    int32_t i = 0;
    for (std::string_view w : words) {
        if (w == text) return i;
        ++i;
    }
    return 0;
}

// Colour of a tint key: one text, [text amount], [r g b] or [r g b amount].
struct TintValue {
    double r = 1, g = 1, b = 1, amount = 0;
};
// The number of items decides the form. With no items the tint stays white at the default amount.
// Two items are a colour name and an amount, so three numbers are needed before the values are
// taken as r, g and b; a fourth replaces the default amount.
TintValue read_tint(const RukObject& v, double default_amount) {
    TintValue t;
    t.amount = default_amount;
    const int n = v.child_count();
    auto colour_text = [&t](const RukObject& c) {
        const Color col = color_from_name(c.get_string_or("white"), Color(1, 1, 1));
        t.r = col.r;
        t.g = col.g;
        t.b = col.b;
    };
    if (n == 1) {
        colour_text(v.item(0));
    } else if (n == 2) {
        colour_text(v.item(0));
        t.amount = v.item(1).get_number_or(default_amount);
    } else if (n >= 3) {
        t.r = v.item(0).get_number_or(1.0);
        t.g = v.item(1).get_number_or(1.0);
        t.b = v.item(2).get_number_or(1.0);
        if (n >= 4) t.amount = v.item(3).get_number_or(default_amount);
    }
    return t;
}

}  // namespace

// One hook per thread, so a thread that wants saved cats found must set its own. While it is
// empty, or when it returns null, InitFromSpawnRecord ignores the record's cat_uid and sets the
// character up by name.
thread_local std::function<CatData*(Character&, int64_t id)> Character::cat_lookup;

// Never returns, and callers count on that: the code after a failed check goes on as if the value
// were valid. The file that asked for the character is added to the message here, so callers only
// describe the fault.
[[noreturn]] void Character::data_error(const std::string& message) const {
    throw CharacterDataError(message + " (asked for by " + (requested_by.empty() ? "(no file named)" : requested_by) + ")");
}

Level* Character::battle_level() const { return FindSceneComponent<Level>(); }

// Null without a scene or a director, so callers must test it. The result points into the
// director's battle services and is not a copy.
const AdventureState* Character::adventure() const {
    if (!scene || !scene->director) return nullptr;
    return &battle_services(*scene->director).adventure;
}

void Character::init(const std::string& requested_name, bool from_cat, bool level_spawn) {
    const CharacterContent& content = character_content();
    std::string n = requested_name;
    bool make_corpse = false;

    // 1. Variant suffixes, only for names without a definition of their own.
    if (!content.has(n)) {
        // The suffixes are tested one after the other on the shortened name, so a name ending in
        // "_Elite_Champion" loses both. The flags are only raised here, never lowered, which keeps
        // those a spawn record set beforehand. An elite also counts as a champion.
        if (setup_ends_with(n, "_Champion")) {
            n.resize(n.size() - 9);
            is_champion = champion_or_elite = true;
        }
        if (setup_ends_with(n, "_Elite")) {
            n.resize(n.size() - 6);
            is_champion = is_elite = champion_or_elite = true;
        }
    }
    // 2. Chapter placeholders.
    if (n.rfind("chapter_", 0) == 0) {
        static constexpr std::string_view sizes[] = {"small", "medium", "large"};
        for (std::string_view size : sizes) {
            if (n == "chapter_enemy_" + std::string(size)) {
                n = roll_chapter_character(false, std::string(size));
                break;
            }
            if (n == "chapter_corpse_" + std::string(size)) {
                n = roll_chapter_character(true, std::string(size));
                make_corpse = true;
                break;
            }
        }
    }
    // 3. Alternative spawns.
    const RukObject* d = &content.definition(n);
    // A picked definition may have a pool of its own, so the choice is repeated. The limit of 10
    // ends the loop when definitions name each other in a circle; the last one picked is then used
    // although it still has a pool. The pick "self" stops at the current definition.
    for (int picks = 0; picks < 10 && d->child("alt_spawn_pool").exists(); ++picks) {
        const RukObject& pick = d->child("alt_spawn_pool").random_weighted_item_by(
            [](const RukObject& c) {
                // An entry's weight is its "weight" child or, without one, its own number. "Rat 3"
                // thus weighs 3, while an entry holding only a text weighs 1.
                const RukObject& w = c.child("weight");
                const RukObject& v = w.exists() ? w : c;
                return v.type == RukObject::Type::Number ? v.number_value : 1.0;
            },
            thread_random);
        const std::string key = pick.name.empty() ? pick.get_string_or("") : pick.name;
        if (to_lower(key) == "self") break;
        n = key;
        d = &content.definition(n);
    }
    const RukObject& props = d->child("properties");
    // 4. Champion eligibility.
    if (props.child("inanimate").get_bool_or(false) || props.child("type").get_string_or("normal") == "object" ||
        !props.child("can_be_champion").get_bool_or(true))
        is_champion = champion_or_elite = false;

    // Stored before the existence check and before the init steps, whose error messages and
    // warnings quote it.
    name = n;
    const RukObject& graphics = d->child("graphics");
    piece_alt_frame = graphics.child("piece_alt_frame").get_int_or(1);
    kind_label = "Unknown";
    if (!d->exists()) data_error("No Character Named " + n);
    // Only the address is kept, and keyword_tooltips later points into the same tree. The loaded
    // character content must therefore outlive the character.
    definition = d;
    // A character read from data has no health until its numbers or its start give it one.
    health = kNotSet;
    // An explicit key has the last word, even over the eligibility test above; without the key the
    // flag keeps its value.
    is_champion = props.child("champion").get_bool_or(is_champion);
    is_elite = props.child("elite").get_bool_or(is_elite);
    // Items have to go before the recomputations at the end of init, or the stats would be worked
    // out with equipment the character may not carry.
    if (cat && props.child("disallow_items").exists()) disallow_items(props.child("disallow_items"));
    // The word's position is cast straight to the enum, so this list must follow the order of
    // CharacterKind. An unknown type counts as "normal".
    kind = static_cast<CharacterKind>(index_of(props.child("type").get_string_or("normal"),
                                               {"normal", "small", "boss", "cat", "object"}));
    const Level* level = battle_level();
    const BattleDifficulty* difficulty = level ? &level->difficulty : nullptr;
    if (kind == CharacterKind::boss && difficulty && difficulty->boss_elite_buffs > 0)
        is_champion = is_elite = champion_or_elite = true;
    // The multiplier hangs on champion_or_elite and not on the two finer flags. It must be set
    // before init_presentation scales the shields and init_stat_block scales the health. Ordinary
    // champions get 2.0; a boss takes the level's figure, or 1.0 outside a level.
    if (champion_or_elite) {
        champion_multiplier =
            kind == CharacterKind::boss ? (difficulty ? difficulty->boss_health_multiplier : 1.0) : 2.0;
        champion_min_health = 5;
    }
    // Presentation goes first because the stat block builds on what it sets: base_faction decides
    // on default coins, and deathpoof_size from the footprint is raised or replaced there.
    init_presentation(from_cat);
    init_stat_block(level_spawn);
    // A character made from a cat takes none of these from the definition. The pointers are raw
    // and belong to the character; release_owned deletes them.
    if (!from_cat) {
        const RukObject& basic_abilities = d->child("abilities");
        basic_move = create_own_ability(basic_abilities.child("move").get_string_or("DefaultMove"));
        basic_attack = create_own_ability(basic_abilities.child("attack").get_string_or("None"));
        for (const RukObject& s : basic_abilities.child("spells")) spells.push_back(create_own_ability(s.get_string_or("Error")));
    }
    const RukObject& ai = d->child("ai");
    std::string brain_name = ai.child("brain").get_string_or("GenericBrain");
    // A battle that plays itself gives the player's characters an AI brain; its scene says which.
    if (brain_name == "PlayerBrain") {
        // The scene's record is asked first and auto_play_brain second. If both are empty the name
        // stays "PlayerBrain".
        const std::string stand_in = player_brain_stand_in(battle_scene_record(*this));
        if (!stand_in.empty())
            brain_name = stand_in;
        else if (!auto_play_brain.empty())
            brain_name = auto_play_brain;
    }
    // A null result leaves the present brain in place.
    if (Brain* b = attach_brain(brain_name, this, ai)) brain = b;
    for (const RukObject& p : d->child("passives")) attach_passive(p.name, this, p, false);
    if (cat && !props.child("catdata_ignore_skills").get_bool_or(false))
        for (const RukObject& p : cat_content().class_definition(cat->class_name).child("innate_passives"))
            attach_passive(p.name, this, p, false);
    // The stat block has already recomputed once, but before the brain and passives were attached;
    // this pass runs with them in place.
    recompute_stats(nullptr, false);
    if (cat && owns_cat_copy) recompute_item_effects();
    // Set only by a "chapter_corpse_" placeholder. Without a director nothing but the flag is
    // recorded.
    if (make_corpse) {
        become_corpse_at_init = true;
        if (scene && scene->director) battle_services(*scene->director).start_as_corpse(*this);
    }
    // Equal initiatives fall in an order random per battle and the same every round.
    if (TurnControl* control = FindSceneComponent<TurnControl>())
        tiebreak = control->draw_tiebreak();
}

std::string Character::roll_chapter_character(bool corpse, const std::string& size) {
    // An installed roller replaces the pools altogether, for enemies and corpses alike.
    if (chapter_roller) return chapter_roller(*this, corpse, size);
    // The pools of the chapter map the director plays; outside a director, the first chapter's.
    const std::string map = scene && scene->director ? current_map(scene->director->context) : "alley.ruk";
    const SpawnContent& spawn = spawn_content();
    return corpse ? spawn.roll_chapter_corpse(map, size, "default", character_content().characters, thread_random)
                  : spawn.roll_chapter_enemy(map, size, "default", thread_random);
}

// Needs a cat, which init checks before calling. With "all", each slot is emptied first and the
// innate items are put back afterwards; the other way round they would be wiped too. Otherwise the
// value is a list of names, and each slot holding one of them is cleared.
void Character::disallow_items(const RukObject& disallowed) {
    if (disallowed.get_string_or("") == "all") {
        for (Equipment& e : cat->equipment.slots) e = Equipment{};
        cat->EquipInnateItems();
        return;
    }
    for (Equipment& e : cat->equipment.slots)
        for (const RukObject& name_entry : disallowed)
            if (!e.empty() && e.name == name_entry.get_string_or("")) e = Equipment{};
}

void Character::init_presentation(bool from_cat) {
    const RukObject& graphics = definition->child("graphics");
    const RukObject& props = definition->child("properties");
    const bool boss = kind == CharacterKind::boss;

    shadow_clip = graphics.child("shadow").get_string_or("DefaultShadow");
    const RukObject& clip = graphics.child("movieclip");
    // An array offers several looks, and one is drawn for each character set up. The fallback
    // "_CAT" stands for a cat's body, which is why a cat is made below when the character has
    // none.
    movieclip_name = clip.type == RukObject::Type::Array ? clip.random_item(thread_random).get_string_or("_CAT")
                                                          : clip.get_string_or("_CAT");
    if (movieclip_name == "_CAT" && !cat) MakeCustomCat();
    shadow_size = graphics.child("shadow_size").get_number_or(1.0);
    // The key counts from 1 and the index from 0: the default 2 becomes 1. The subtraction is done
    // in 64 bits so that the smallest int cannot overflow.
    portrait_index = held(int64_t{graphics.child("portrait").get_int_or(2)} - 1);
    const RukObject& tint = graphics.child("tint");
    // A tint in the data replaces the champion's look instead of adding to it. Cats and bosses get
    // no automatic tint.
    if (tint.exists()) {
        const TintValue t = read_tint(tint, 0.5);
        apply_tint(t.r, t.g, t.b, t.amount);
    } else if (champion_or_elite && !cat && !boss) {
        apply_tint(0.5, 0.5, 0.5, 0.2);
    }
    if (const RukObject& flat = graphics.child("flat_tint"); flat.exists()) {
        const TintValue t = read_tint(flat, 0.25);
        // A flat tint blends toward the colour: the picture is dimmed by the amount and that share
        // of the colour is added. Pure red at 0.25 multiplies each channel by 0.75 and adds 0.25
        // to red. This overwrites the multiplier of a plain tint set just before.
        color_add = {static_cast<float>(t.r * t.amount), static_cast<float>(t.g * t.amount),
                     static_cast<float>(t.b * t.amount)};
        color_multiply.fill(static_cast<float>(1.0 - t.amount));
    }
    sinks = !graphics.child("dont_sink").get_bool_or(false);
    always_huge_mask = graphics.child("always_huge_mask").get_bool_or(false);
    shade_occluded_objects = graphics.child("shade_occluded_objects").get_bool_or(false);
    art_flip = graphics.child("art_flip").get_int_or(1);
    display_name = graphics.child("name").get_string_or("???");
    tooltip = graphics.child("tooltip").get_string_or("");
    if (graphics.child("keyword_tooltips").exists()) keyword_tooltips = &graphics.child("keyword_tooltips");
    if (display_name == "_CAT" && !from_cat)
        display_name = wide_to_utf8(cat_content().GenerateCatName(3, false));
    refresh_shown_name();
    default_projectile = graphics.child("default_projectile").get_string_or("Projectile");
    default_attack_animation = graphics.child("default_attack_animation").get_string_or("attack");
    tactical_view_frame = graphics.child("tactical_view_frame").get_string_or("auto");
    const RukObject& offset = graphics.child("projectile_spawn_offset");
    projectile_spawn_offset = {offset.item(0).get_number_or(0.5), offset.item(1).get_number_or(0.75)};
    // A value that is not a list is dropped as a whole; the defaults in the line above cover only
    // single missing items.
    if (!offset.is_container()) projectile_spawn_offset = {0.5, 0.75};
    uifloaters_offset = graphics.child("uifloaters_offset").get_number_or(1.0);
    no_horizontal_flip = graphics.child("no_horizontal_flip").get_bool_or(false);
    move_speed_multiplier = graphics.child("move_speed_multiplier").get_number_or(1.0);
    // Both keys work together, with 18 frames as normal speed: move_speed_sync_frames 9 and a
    // multiplier of 1.5 give 18 / 9 * 1.5 = 3.
    move_speed_multiplier = 18.0 / graphics.child("move_speed_sync_frames").get_number_or(18.0) * move_speed_multiplier;
    use_turn_animations = graphics.child("use_turn_animations").get_bool_or(false);
    no_splatter = graphics.child("no_splatter").get_bool_or(false);
    for (const RukObject& a : graphics.child("non_blocking_animations"))
        non_blocking_animations.push_back(a.get_string_or(""));

    // Grid and behaviour.
    const RukObject& lock = props.child("lock_orientation");
    lock_orientation = {lock.item(0).get_int_or(0), lock.item(1).get_int_or(0)};
    if (!lock.is_container()) lock_orientation = {0, 0};
    always_face_forward = props.child("always_face_forward").get_bool_or(false);
    const RukObject& start = props.child("start_orientation");
    // Each missing item of the start orientation falls back to the same axis of the lock, and
    // without a list the lock itself is the start. An orientation of (0, 0) means none is given,
    // and Face is then not called.
    facing = start.is_container() ? iVec2D{start.item(0).get_int_or(lock_orientation.x), start.item(1).get_int_or(lock_orientation.y)}
                                  : lock_orientation;
    two_fronts = props.child("two_fronts").get_bool_or(false);
    two_fronts_switch = props.child("two_fronts_switch").get_bool_or(false);
    target_facing = facing;
    // Turning to the start orientation is what applies a locked orientation, facing forward and
    // the art's flip; a set field alone would draw the character the wrong way round.
    if (facing != iVec2D{0, 0}) Face(facing, true, false);
    const std::string size = props.child("size").get_string_or("1x1");
    if (size != "1x1" && size != "2x2" && size != "3x3" && size != "5x10" && size != "gemini")
        data_error("Unsupported character size: " + size + " in " + name);
    if (grid_object) grid_object->set_footprint(size);
    // Only a first value. In the stat block a boss raises it to at least 4, so a 2x2 boss keeps 5;
    // a small character is set to 2; and the deathpoof_size key, read last, overrides them all.
    if (size == "2x2" || size == "3x3") deathpoof_size = 5;
    if (size == "2x2" || size == "3x3" || size == "5x10") flags.set(static_cast<size_t>(str_to_element("heavy")));
    const int32_t f = Faction::StrToFaction(props.child("faction").get_string_or("enemies"));
    // All three start equal. base_faction is the one the stat block tests when it decides on
    // default coins.
    faction = native_faction = base_faction = static_cast<int16_t>(f);
    inherit_faction = props.child("inherit_faction").get_bool_or(false);
    // A missing key and a misspelt one differ: the first gives "unallied" (1), the second falls to
    // "nothing" (0).
    move_block = static_cast<MoveBlock>(index_of(props.child("move_block").get_string_or("unallied"),
                                                 {"nothing", "unallied", "everything", "everything_even_when_dead"}));
    aoe_pierce_mode = index_of(props.child("aoe_pierce_mode").get_string_or("pierce"), {"pierce", "receive_and_block", "block"});
    if (grid_object) grid_object->layer = str_to_tacticslayer(props.child("layer").get_string_or("characters"));
    // Touched only when the key is there, so the value the character already has survives a silent
    // definition.
    if (props.child("blocking").exists()) blocking = props.child("blocking").get_bool_or(true);
    mouseover_priority = props.child("mouseover_priority").get_int_or(mouseover_priority);
    uncapturable = props.child("uncapturable").get_bool_or(false);
    capture_as_cat = props.child("capture_as_cat").get_bool_or(false);

    // Truncated like other champion products: a shield of 3 becomes 6 at 2.0 and 4 at 1.5.
    shield = scaled(props.child("shield").get_int_or(0), champion_multiplier);
    divine_shield = scaled(props.child("divine_shield").get_int_or(0), champion_multiplier);

    // The rest of the keys are read between the stat block's steps; see init_stat_block.
}

void Character::apply_tint(double r, double g, double b, double amount) {
    // Moves each channel from 1 toward the colour by the amount. The champion's grey of 0.5 at 0.2
    // gives 1 - 0.5 * 0.2 = 0.9, a slight darkening.
    color_multiply = {static_cast<float>(1 - (1 - r) * amount), static_cast<float>(1 - (1 - g) * amount),
                      static_cast<float>(1 - (1 - b) * amount)};
}

void Character::init_stat_block(bool level_spawn) {
    const RukObject& props = definition->child("properties");
    const RukObject& st = definition->child("stats");
    // The order must match the stat indices such as kStr and kCon, which the rules below use on
    // the same array.
    static constexpr const char* stat_keys[kStatCount] = {"strength", "dexterity", "constitution", "intelligence",
                                                          "speed", "charisma", "luck"};
    for (int i = 0; i < kStatCount; ++i) base_stats[static_cast<size_t>(i)] = st.child(stat_keys[i]).get_int_or(5);
    auto key_int = [&props](const char* key, int32_t def) { return props.child(key).get_int_or(def); };
    base_movement = key_int("base_movement", 4);
    base_initiative = key_int("base_initiative", 0);
    base_health = key_int("base_health", 0);
    base_mana = key_int("base_mana", 0);
    base_health_regen = key_int("base_health_regen", 0);
    base_mana_regen = key_int("base_mana_regen", 0);
    base_initial_mana = key_int("base_initial_mana", 0);
    base_melee_damage_bonus = key_int("base_melee_damage_bonus", 0);
    base_ranged_damage_bonus = key_int("base_ranged_damage_bonus", 0);
    base_bonus_range = key_int("base_bonus_range", 0);
    base_bonus_melee_range = key_int("base_bonus_melee_range", 0);
    base_bonus_spell_range = key_int("base_bonus_spell_range", 0);
    base_backstab_bonus = props.child("backstab_bonus").get_number_or(1.25);
    base_backstab_bonus_add = key_int("backstab_bonus_add", 0);
    base_crit_chance = key_int("base_crit_chance", -999);
    base_crit_multiplier = props.child("crit_multiplier").get_number_or(2.0);

    // Behaviour flags from mana_matters to access_to_player_inventory.
    auto flag = [&props](const char* key, bool def) { return props.child(key).get_bool_or(def); };
    mana_matters = flag("mana_matters", false);
    view_bleeding_characters_as_enemies = flag("view_bleeding_characters_as_enemies", false);
    view_bugs_as_enemies = flag("view_bugs_as_enemies", false);
    aggro_target_is_enemy = flag("aggro_target_is_enemy", false);
    is_player_cat = flag("is_player_cat", false);
    force_not_familiar = flag("force_not_familiar", false);
    base_contact_damage = DamageInstance{};
    // Thorns strike back only once a passive arms them.
    base_contact_damage.from_data = false;
    base_contact_damage.type = damage_type::from_passive;
    base_contact_damage.amount = 0;
    base_contact_damage.source = grid_object;
    // The second record is copied once the first is complete, and the current ones are then copied
    // from the base ones; a change to the base fields has to stay above these copies.
    base_contact_damage_second = base_contact_damage;
    contact_damage_second = base_contact_damage_second;
    contact_damage = base_contact_damage;
    backstab_vulnerability = 0;
    can_be_backstabbed = base_can_be_backstabbed = flag("can_be_backstabbed", true);
    knockback_immune = base_knockback_immune = flag("knockback_immune", false);
    can_collect_coins = flag("can_collect_coins", false);
    can_eat_food = flag("can_eat_food", false);
    access_to_player_inventory = flag("access_to_player_inventory", false);

    // Averages, then totals at the character's own stats; worked out wide and held, as a mod's
    // numbers may sit at the int's ends.
    const auto& s = base_stats;
    struct Rule {
        const char* key;
        int32_t* field;
        int64_t offset;
    };
    // An average is what a character with a stat of 5 should show for health, mana, initiative and
    // crit chance. average_health 30 stores 30 - 20 = 10; with constitution 5 the total is 10 + 4
    // * 5 = 30 again, with 7 it is 38. A present average replaces the matching base_ key.
    const Rule averages[] = {
        {"average_movement", &base_movement, 0},
        {"average_initiative", &base_initiative, -10},
        {"average_health", &base_health, -20},
        {"average_mana", &base_mana, -15},
        {"average_health_regen", &base_health_regen, 0},
        {"average_mana_regen", &base_mana_regen, 0},
        {"average_initial_mana", &base_initial_mana, 0},
        {"average_melee_damage_bonus", &base_melee_damage_bonus, 0},
        {"average_ranged_damage_bonus", &base_ranged_damage_bonus, 0},
        {"average_bonus_range", &base_bonus_range, 0},
        {"average_bonus_melee_range", &base_bonus_melee_range, 0},
        {"average_bonus_spell_range", &base_bonus_spell_range, 0},
        {"average_crit_chance", &base_crit_chance, -10},
    };
    for (const Rule& r : averages)
        if (props.child(r.key).exists()) *r.field = held(strict_int(props.child(r.key), name, requested_by) + r.offset);
    // A total is what this character shows at its own stats, so their share is taken out: health
    // 30 at constitution 7 stores 30 - 28 = 2. The halves truncate toward zero: movement 5 at
    // speed 8 stores 5 - 3 / 2 = 4. Totals run after the averages and win when both keys are
    // present.
    const Rule totals[] = {
        {"movement", &base_movement, -(int64_t{s[kSpd]} - 5) / 2},
        {"initiative", &base_initiative, -2 * int64_t{s[kSpd]}},
        {"health", &base_health, -4 * int64_t{s[kCon]}},
        {"mana", &base_mana, -3 * int64_t{s[kCha]}},
        {"health_regen", &base_health_regen, 0},
        {"mana_regen", &base_mana_regen, -int64_t{s[kInt]}},
        {"initial_mana", &base_initial_mana, -int64_t{s[kCha]}},
        {"melee_damage_bonus", &base_melee_damage_bonus, -int64_t{s[kStr]} + 5},
        {"ranged_damage_bonus", &base_ranged_damage_bonus, -(int64_t{s[kDex]} - 5) / 2},
        {"bonus_range", &base_bonus_range, 0},
        {"bonus_melee_range", &base_bonus_melee_range, 0},
        {"bonus_spell_range", &base_bonus_spell_range, 0},
        {"crit_chance", &base_crit_chance, -2 * int64_t{s[kLck]}},
    };
    for (const Rule& r : totals)
        if (props.child(r.key).exists()) *r.field = held(strict_int(props.child(r.key), name, requested_by) + r.offset);

    // Champion health.
    if (champion_or_elite) {
        const int32_t con = s[kCon];
        // The whole health is multiplied, not just the base, and constitution's share is then
        // taken out again. Base 2 at constitution 7 and 2.0 gives a total of 60 and a base of 60 -
        // 28 = 32. The minimum applies to the total: 1 doubled is 2 and is raised to 5.
        const double total = static_cast<double>(int64_t{base_health} + 4 * int64_t{con}) * champion_multiplier;
        base_health = held_from_double(std::trunc(std::max(total, static_cast<double>(champion_min_health)) - 4.0 * con));
        if (kind != CharacterKind::boss) {
            hold_add(base_melee_damage_bonus, 1);
            hold_add(base_ranged_damage_bonus, 1);
            hold_add(base_movement, 1);
        }
    }
    base_health_template = base_health;

    // Mutation.
    if (const RukObject& m = st.child("mutate"); m.exists()) {
        const std::string mode = m.child("mode").get_string_or("cap");
        if (mode != "cap" && mode != "reroll") data_error("Unknown Mutate mode " + mode + " in " + name);
        // Mutation must follow the rules above, which took out the share of the unmutated stats.
        // With health 30 at constitution 7 the base is 2, and a mutation to 9 then yields 38. Done
        // earlier, the subtraction would cancel the change.
        CatStats cs;
        for (int i = 0; i < kStatCount; ++i) cs[i] = base_stats[static_cast<size_t>(i)];
        cs.mutate(m.child("add").get_int_or(0), m.child("sub").get_int_or(0), m.child("min").get_int_or(0),
                  m.child("max").get_int_or(std::numeric_limits<int32_t>::max()), mode == "reroll");
        for (int i = 0; i < kStatCount; ++i) base_stats[static_cast<size_t>(i)] = cs[i];
    }
    // Without this key health stays at kNotSet. A champion's value is scaled too, truncated: 7 at
    // 1.5 gives 10.
    if (const RukObject& ih = props.child("initial_health"); ih.exists()) {
        health = strict_int(ih, name, requested_by);
        if (champion_or_elite) health = scaled(health, champion_multiplier);
    }
    // Uses the mutated charisma. initial_mana 8 at charisma 6 stored a base of 2, so the character
    // starts with 8, or with 11 if mutation made it 9. Negative sums start at 0.
    mana = held(std::max<int64_t>(int64_t{base_initial_mana} + base_stats[kCha], 0));

    flying = flag("flying", false);
    ignore_tiles = flag("ignore_tiles", false);
    tall = flag("tall", grid_object ? grid_object->tall != 0 : false);
    if (grid_object) grid_object->always_triggers_traps = flag("always_triggers_traps", false);
    turn_order.dispersed_bonus_turns = key_int("dispersed_bonus_turns", 0);
    turn_order.evenly_dispersed_bonus_turns = key_int("evenly_dispersed_bonus_turns", 0);
    turn_order.stacked_bonus_turns = key_int("stacked_bonus_turns", 0);
    turn_order.round_start_bonus_turns = key_int("round_start_bonus_turns", 0);
    turn_order.round_end_bonus_turns = key_int("round_end_bonus_turns", 0);
    turn_order.takes_main_turn = flag("takes_main_turn", true);
    turn_order.dispersed_bonus_turns_consider_initiative = flag("dispersed_bonus_turns_consider_initiative", true);
    turn_order.dispersed_bonus_turns_before_cats = flag("dispersed_bonus_turns_before_cats", false);
    turn_order.disperse_main_turns = flag("disperse_main_turns", false);
    turn_order.first_turn_is_main_turn = flag("first_turn_is_main_turn", false);
    turn_order.last_turn_is_main_turn = flag("last_turn_is_main_turn", false);
    turn_order.takes_turns = flag("takes_turns", true);
    inanimate = flag("inanimate", false);
    is_static = flag("static", false);
    speculative_inanimate = flag("speculative_inanimate", false);
    // By default whatever is not inanimate must be killed, so inanimate has to be read first.
    // can_be_overkilled and may_flee below take their defaults from it as well.
    kill_required = kill_required_now = flag("kill_required", !inanimate);
    ignore_mouseover = flag("ignore_mouseover", false);
    can_grant_extra_turns = flag("can_grant_extra_turns", true);
    visually_spiky = flag("visually_spiky", false);
    tile_desire_cost = key_int("tile_desire_cost", 0);
    allow_offmap_corpse = flag("allow_offmap_corpse", false);
    champion_growth = champion_or_elite && kind != CharacterKind::boss ? 1 : 0;

    const RukObject& corpse = props.child("corpse_health");
    base_corpse_health = corpse.get_int_or(1);
    // The word is no number, so the read above gave 1; it is replaced by a fixed large health
    // along with the flag.
    if (corpse.get_string_or("") == "indestructible") {
        indestructible_corpse = true;
        base_corpse_health = 999999;
    }
    if (grid_object) grid_object->pickup_type = key_int("pickup_type", 0);
    status_display_count_max = definition->child("graphics").child("status_display_count_max").get_int_or(-1);
    auto_run_priority = index_of(props.child("auto_run_priority").get_string_or("default"), {"default", "stationary", "support"});
    can_be_overkilled = flag("can_be_overkilled", !(kind == CharacterKind::object || inanimate));
    base_ai_scale = ai_scale = props.child("ai_scale").get_number_or(kind == CharacterKind::small ? 0.5 : 1.0);
    kind_label = kind == CharacterKind::boss     ? "Boss"
                 : kind == CharacterKind::object ? "Object"
                 : kind == CharacterKind::cat    ? "Cat"
                                                 : "Enemy";
    if (kind == CharacterKind::boss) deathpoof_size = std::max(deathpoof_size, 4);
    if (kind == CharacterKind::small) deathpoof_size = 2;

    // Initiative variation, only past the first act.
    const AdventureState* adv = adventure();
    if (adv && adv->act != 0) {
        const RukObject& v = props.child("initiative_variation");
        // Without the key, an ordinary level spawn gets -4 to 5 and others get 0 to 0, which
        // changes nothing. A key applies to bosses too, and a missing end of its range takes the
        // default for that end.
        const bool wide = level_spawn && kind != CharacterKind::boss;
        hold_add(base_initiative, random_int_inclusive(v.item(0).get_int_or(wide ? -4 : 0), v.item(1).get_int_or(wide ? 5 : 0),
                                                     thread_random));
    }
    const RukObject& coins = props.child("held_coins");
    // A pair is an inclusive range and a number a fixed sum. The default purse needs the key to be
    // absent, and is denied to inanimate things, allies and characters with a spawn record, whose
    // index is set before init runs. Small characters and objects get none by default.
    if (coins.type == RukObject::Type::Array && coins.child_count() == 2) {
        held_coins = random_int_inclusive(coins.item(0).get_int_or(0), coins.item(1).get_int_or(0), thread_random);
    } else if (coins.type == RukObject::Type::Number) {
        held_coins = coins.int_value;
    } else if (!coins.exists() && !inanimate && spawn_record_index == -1 &&
               base_faction != Faction::StrToFaction("allies")) {
        if (kind == CharacterKind::boss)
            held_coins = random_int_inclusive(0, 5, thread_random);
        else if (kind == CharacterKind::normal || kind == CharacterKind::cat)
            held_coins = random_int_inclusive(0, 2, thread_random);
    }
    // Has to come before weak_threshold, whose default is a third of max_health in whole numbers:
    // 20 gives 6.
    recompute_stats(nullptr, false);
    may_flee = flag("can_run", !(kind == CharacterKind::boss || inanimate));
    weak_threshold = props.child("weak_threshold").get_int_or(max_health / 3);
    deathpoof_size = key_int("deathpoof_size", deathpoof_size);
    for (const RukObject& e : props.child("elements")) {
        Element el{};
        if (!find_element(e.get_string_or(""), el)) data_error("Unknown element " + e.get_string_or("") + " of " + name);
        flags.set(static_cast<size_t>(el));
    }
    // Both spellings are read and their entries add up. Tags are stored in lower case, so
    // comparisons must use lower case.
    for (const char* key : {"tag", "tags"})
        for (const RukObject& t : props.child(key)) tags.push_back(to_lower(t.get_string_or("")));
    for (const char* key : {"hidden_tag", "hidden_tags"})
        for (const RukObject& t : props.child(key)) {
            // A hidden tag goes into both lists: a search of tags finds it, and hidden_tags marks
            // which ones are hidden.
            tags.push_back(to_lower(t.get_string_or("")));
            hidden_tags.push_back(to_lower(t.get_string_or("")));
        }
    for (const RukObject& t : props.child("inanimate_can_receive_specific_statuses"))
        inanimate_status_whitelist.push_back(t.get_string_or(""));
    // Copied after all keys are read; a tag added below this point would be missing from the base
    // lists.
    base_tags = tags;
    base_hidden_tags = hidden_tags;
}

void Character::InitFromSpawnRecord(const SpawnRecord& record, int32_t record_index) {
    spawn_record_index = record_index;
    // The shift binds tighter than the mask, so these are bits 2, 3 and 4: a value of 12 sets
    // is_champion and champion_or_elite but not is_elite. They must be set before init, which
    // derives the multiplier from them.
    is_champion = (record.variant_bits >> 2 & 1) != 0;
    champion_or_elite = (record.variant_bits >> 3 & 1) != 0;
    is_elite = (record.variant_bits >> 4 & 1) != 0;
    elite_buffs = record.elite_buffs;
    if (auto it = record.extra.find("cat_uid"); it != record.extra.end() && cat_lookup) {
        // A value that is not a whole decimal number names no cat.
        uint64_t uid = 0;
        bool ok = !it->second.empty();
        for (char ch : it->second) {
            // The bound keeps uid * 10 + 9 within 64 bits, so an overlong number is refused
            // instead of wrapping round to some other cat's id.
            if (ch < '0' || ch > '9' || uid > (std::numeric_limits<uint64_t>::max() - 9) / 10) {
                ok = false;
                break;
            }
            uid = uid * 10 + static_cast<uint64_t>(ch - '0');
        }
        if (ok)
            if (CatData* c = cat_lookup(*this, static_cast<int64_t>(uid))) {
                // The return matters, as falling through would set the character up a second time.
                InitFromCatData(record.name, c, true, false);
                return;
            }
    }
    init(record.name, false, false);
}

// Lists are emptied and freed pointers set to null, so a second call finds nothing left to delete.
void Character::release_owned() {
    auto drop = [](std::vector<Ability*>& list) {
        for (Ability* a : list) delete a;
        list.clear();
    };
    // The bonus slot holds what the rebuild of the slots made for it, which is the character's,
    // or an ability that one of its lists already owns: freed here only in the first case.
    auto held = [this](const Ability* a) {
        auto in = [a](const std::vector<Ability*>& list) { return std::find(list.begin(), list.end(), a) != list.end(); };
        for (const std::unique_ptr<Ability>& own : abilities)
            if (own.get() == a) return true;
        return a == basic_move || a == basic_attack || in(spells) || in(extra_abilities) || in(retired_abilities) ||
               in(stored_abilities);
    };
    // Must come before anything is deleted or cleared, since the test searches those very lists.
    // Later, an ability shared with a list would look unowned and be deleted twice.
    if (bonus_ability && !held(bonus_ability)) delete bonus_ability;
    bonus_ability = nullptr;
    delete basic_move;
    delete basic_attack;
    basic_move = basic_attack = nullptr;
    drop(spells);
    drop(extra_abilities);
    drop(retired_abilities);
    drop(stored_abilities);
    stored_ability_slots.clear();
    for (PassiveEntryRecord& r : passive_entries)
        if (r.extra) delete r.entry;
    passive_entries.clear();
    // A borrowed cat is neither freed nor forgotten: the pointer is cleared only when the copy was
    // the character's own.
    if (owns_cat_copy) delete cat;
    if (owns_cat_copy) cat = nullptr;
    owns_cat_copy = false;
}

}  // namespace brennic::characters
