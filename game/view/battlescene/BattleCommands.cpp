// The battle's console commands. Each handler holds its battle by a handle: the console never
// runs a command whose owner is gone, and the handle makes a late call harmless all the same.
#include "game/view/battlescene/BattleCommands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/view/debug/ContentAudits.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/effects/ScreenEffects.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "brennicswf/renderer/DisplayObject.h"

namespace brennic::battlescene {

// Every name that register_battle_commands puts on the console, in the same order. The two are
// kept in step by hand, so adding or renaming a command means changing both.
const std::vector<std::string> kBattleCommandNames = {
    "spawn", "spawntile", "load", "benchmark", "stress_test", "stress_test_fast", "fuzz_test", "fuzz_test_fast",
    "replay_test", "replay_test_fast", "replay_test_full", "passive", "status", "gen_status_tooltips_placeholder_file", "gen_character_tags_list", "gen_status_missing_icons_file", "global", "weather", "bind", "bind_passive", "win",
    "999", "wtf", "killall", "1hp", "takeover", "untakeover", "noui", "nohud", "equip", "swagout", "mutate", "voice", "zoomout", "music", "tileset",
    "play_sound"};

namespace {

constexpr const char* kLevelFolder = "levels";
constexpr const char* kMusicInfo = "audio/music/music_info.ruk";
// Seconds the music takes to fade over to the one asked for.
constexpr double kMusicFade = 0.5;
constexpr const char* kLevelSuffix = ".lvl";
// Where an item an equipped one displaces goes: the inventory's place for the cat's things.
constexpr int kDisplacedItemLocation = 3;
// Tile classes that are traps are laid by their own means, not over a blank tile.
constexpr const char* kTrapTiles[] = {"BearTrap", "DamageTrap", "LandMine", "SnareTrap", "Trap", "WebTrap"};
// The words of "spawn" that are no character name.
constexpr const char* kSpawnWords[] = {"champion",          "elite",                "chapter_enemy_small",
                                       "chapter_enemy_medium", "chapter_enemy_large", "chapter_corpse_small",
                                       "chapter_corpse_medium", "chapter_corpse_large"};
// The parts "mutate" reads for "any" and "all" (symmetric) and their "_asym" forms.
constexpr const char* kSymmetricParts[] = {"body", "head",     "tail", "legs",  "arms",
                                           "eyes", "eyebrows", "ears", "mouth", "texture"};
// Paired parts appear once per side, so "any_asym" draws from 15 names where "any" draws from 10,
// and can change one ear without the other.
constexpr const char* kAsymmetricParts[] = {"body", "head",     "tail",     "leg1", "leg2",  "arm1",   "arm2", "eye1",
                                            "eye2", "eyebrow1", "eyebrow2", "ear1", "ear2", "mouth", "texture"};
// The commands that start automatic play on a level path, and the run count each gives it.
constexpr const char* kAutoPlayCommands[] = {"benchmark", "stress_test", "stress_test_fast", "fuzz_test", "fuzz_test_fast"};
// Matched to kAutoPlayCommands by position: registration walks the names and takes the count at
// the same index, so both arrays need the same length and order.
constexpr int32_t kAutoPlayRuns[] = {LevelAutoPlay::kBenchmarkRuns, LevelAutoPlay::kStressTest, LevelAutoPlay::kStressTestFast,
                                     LevelAutoPlay::kFuzzTest, LevelAutoPlay::kFuzzTestFast};
constexpr const char* kReplayCommands[] = {"replay_test", "replay_test_fast", "replay_test_full"};
// A command's fruitless redraws of cells that hold no blank tile, shared by all its attempts.
constexpr int kSpawnTileRetries = 1000;

// Looks through all the director's scenes, since the console need not live in the battle's own.
// Null when there is no director or no console, and then no command is registered.
DebugConsole* find_console(const Component& from) {
    if (from.director == nullptr) return nullptr;
    for (Scene* s : from.director->scenes)
        if (auto* console = static_cast<DebugConsole*>(s->first_of_type(DebugConsole::kTypeId))) return console;
    return nullptr;
}

// Changes only the letters A to Z, whatever the locale; other bytes pass through.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Null without a turn control or while nobody has the turn. The commands that act on "the current
// character" all go through here and do nothing on null.
Character* current_character(const TacticsTest& battle) {
    const auto* control = battle.FindSceneComponent<TurnControl>();
    return control ? control->current_character : nullptr;
}

// Reads the present `faction`, so "win", "killall" and "999" judge a character by the side it is
// on at that moment.
bool allied(const Character& c) { return c.faction == 1; }

// The character's passive of that class that still acts, or null.
passives::Passive* live_passive(const Character& c, int32_t class_id) {
    // Compares the exact class id, so a passive of a derived class does not match. Removed
    // passives can still be in the list and are passed over.
    std::vector<passives::Passive*> all;
    c.get_all_passives(all);
    for (passives::Passive* p : all)
        if (p->type_id() == class_id && !p->removed) return p;
    return nullptr;
}

// "wtf": the acting character, and the one linked to it, cast everything for free.
void everything_free(TacticsTest& battle) {
    Character* acting = current_character(battle);
    if (acting == nullptr) return;
    // The linked character may be null. One that already has the passive is skipped, so repeating
    // the command does not stack it.
    for (Character* c : {acting, acting->linked_character.get()}) {
        if (c == nullptr || !c->is_live() || live_passive(*c, class_id::DebugWTF)) continue;
        passives::attach_passive_of_class("DebugWTF", c, RukObject::shared_null, false);
        ++c->passive_change_counter;
    }
}

// "noui" and "nohud": one argument "true" or "false" sets or clears, another word changes
// nothing; none or several toggle.
void set_or_toggle(bool& flag, const std::vector<std::string>& args) {
    if (args.size() == 1) {
        if (args[0] == "true") flag = true;
        if (args[0] == "false") flag = false;
        return;
    }
    flag = !flag;
}

// Both flag commands leave the battle's overlay of marks following the interface flag. A battle
// that skips its presentation keeps the overlay off whatever the flag says.
void overlay_follows_noui(TacticsTest& b) {
    if (auto* overlay = b.FindSceneComponent<battleui::ImmediateModeGameUI>()) overlay->disabled = b.noui || b.fast_mode;
}

// [count] name: the count when the first word is wholly a number (then the name follows).
bool count_and_name(const std::vector<std::string>& args, int64_t& count, std::string& name) {
    // For "3 Rat" the count is 3 and the name Rat; "Rat" alone counts as 1; "3" alone returns
    // false. INT64_MIN marks a word that is no number. A count of zero or less is let through, and
    // the callers' loops then make nothing.
    count = 1;
    if (args.empty()) return false;
    const int64_t n = whole_number_or(args[0], INT64_MIN);
    if (n == INT64_MIN) {
        name = args[0];
        return true;
    }
    if (args.size() < 2) return false;
    count = n;
    name = args[1];
    return true;
}

void spawn(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    int64_t count = 1;
    std::string name;
    if (!count_and_name(args, count, name)) {
        console.print("spawn needs a name after its count");
        return;
    }
    const characters::CharacterContent& content = characters::character_content();
    // Names beginning with "chapter_" pass without an entry of their own in the characters table;
    // any other unknown name stops here, before an entity is made.
    if (!content.characters.child(name).exists() && name.rfind("chapter_", 0) != 0) {
        console.print("No enemy named " + name);
        return;
    }
    std::string spawned = name;
    bool elite = false;
    // Buffs named after "elite" become the elite's list (a boss keeps its own and gains them, in
    // their boss form); a boss buff counts wherever it is named.
    std::vector<std::string> buffs;
    // Walks all the words, count and name included, and adds suffixes in the order typed: "Rat
    // champion elite" becomes "Rat_Champion_Elite".
    for (const std::string& word : args) {
        const std::string low = lower(word);
        if (low == "champion") spawned += "_Champion";
        if (low == "elite") {
            spawned += "_Elite";
            elite = true;
        }
        // Flags are matched in any case, buff names as typed. A plain elite buff counts only after
        // the word "elite", because `elite` is set as the words are read.
        if ((elite && content.elite_buffs.child(word).exists()) || content.boss_elite_buffs.child(word).exists())
            buffs.push_back(word);
    }
    Scene* scene = battle.owning_scene();
    auto* control = battle.FindSceneComponent<TurnControl>();
    int64_t made = 0;
    // `made` counts the characters that were really created, which the message below compares with
    // the count asked for.
    for (; made < count && scene && !scene->shutting_down; ++made) {
        Character* c = battle_services(*battle.director).create_character(scene->create_entity(), spawned, false, false);
        // A full battle takes no more: a count of a billion made an entity for each refusal.
        if (c == nullptr) break;
        if (elite) {
            // Assigning replaces the list an ordinary elite was created with, while a boss
            // appends. A buff found in the boss table is added with "Boss" in front, any other
            // under its own name.
            if (c->kind != CharacterKind::boss) {
                c->elite_buffs = buffs;
            } else {
                for (const std::string& buff : buffs)
                    c->elite_buffs.push_back(content.boss_elite_buffs.child(buff).exists() ? "Boss" + buff : buff);
            }
        }
        // Added only after its buffs are set, so the turn control receives the finished character.
        if (control) control->AddCharacter(c, TurnControl::SpawnIn::initiative, nullptr);
    }
    if (made < count)
        console.print("Spawned " + std::to_string(made) + " of " + std::to_string(count) + " " + spawned +
                      ": the battle holds as many characters as it takes");
    else
        console.print("Spawned " + spawned);
}

void spawntile(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    int64_t count = 1;
    std::string tile;
    if (!count_and_name(args, count, tile)) {
        console.print("spawntile needs a tile class after its count");
        return;
    }
    TacticsGrid* grid = battle.FindSceneComponent<TacticsGrid>();
    // One budget for the whole command, so that a board without blank tiles cannot hold the loop
    // forever. The first 999 misses cost nothing and each later one uses up an attempt: a count of
    // 5 on such a board ends after 1004 draws.
    int retries = kSpawnTileRetries;
    for (int64_t done = 0; grid && done < count;) {
        // The board's own size, whatever it is: y first, then x.
        const int32_t y = static_cast<int32_t>(random_unit(thread_random) * grid->cells.height);
        // The draw lies below 1, so the cast gives 0 to width - 1: 0.73 on a board 10 wide gives
        // column 7.
        const int32_t x = static_cast<int32_t>(random_unit(thread_random) * grid->cells.width);
        TacticsTile* t = grid->tile_at({x, y}, TacticsLayer::Tiles);
        // A cell without a tile uses up an attempt at once, unlike an occupied one, which is drawn
        // again.
        if (t == nullptr) {
            ++done;
            continue;
        }
        if (t->has_type(class_id::BlankTile)) {
            t->ReplaceWith(tile, false);
            ++done;
            continue;
        }
        if (--retries <= 0) ++done;
    }
    console.print("Spawned " + tile);
}

void load(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    const bool autoplay = args.size() >= 2 && args[1] == "auto";
    LevelLookup found = find_level_file(name);
    // What the search has to say is printed whether or not it found a level.
    for (const std::string& line : found.lines) console.print(line);
    if (found.path.empty()) {
        console.print("No level named " + name);
        return;
    }
    // On success the old battle scene is destroyed in this call, so `battle` must not be touched
    // afterwards; only the console and the words are.
    const std::string problem = replace_battle(*battle.director, found.path, autoplay);
    if (!problem.empty()) console.print("No level named " + name + ": " + problem);
}

// Replaces the battle's slow zoom-out (or the shared scene's) by a new one.
void zoom_out(TacticsTest& battle, const std::vector<std::string>& args) {
    // The whole word must be a number, otherwise the fallback stands: "zoomout x 3" uses factor 5
    // over 3 seconds.
    const auto real_or = [](const std::string& word, double fallback) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        return !word.empty() && end && *end == '\0' ? v : fallback;
    };
    const double factor = real_or(args[0], 5.0), seconds = real_or(args[1], 10.0);
    // The battle's own scene is searched first and the shared scene only when that has none. The
    // new zoom-out is created from the battle in either case.
    auto* old = battle.FindSceneComponent<effects::SlowZoomOut>();
    if (old == nullptr && battle.director && battle.director->shared_scene)
        old = static_cast<effects::SlowZoomOut*>(battle.director->shared_scene->first_of_type(effects::SlowZoomOut::kTypeId));
    if (old) old->destroy_entity();
    battle.CreateSceneComponent<effects::SlowZoomOut>(factor, seconds);
}

// Puts a new ability of the name into a spell slot of the character whose turn it is: the slot
// given, else the first of the four that is empty (or past the list), else the first.
void bind(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    // -1 stands for "choose a slot", so a word that is no number, or a negative one, acts like no
    // slot at all.
    int64_t slot = args.size() >= 2 ? whole_number_or(args[1], -1) : -1;
    if (!cats::cat_content().ability_definitions.child(name).exists()) {
        console.print("No ability named " + name);
        return;
    }
    Character* c = current_character(battle);
    if (c == nullptr) return;
    if (slot < 0) {
        slot = 0;
        // With spells {A, null, B} this picks slot 1; with a list of only two spells it picks slot
        // 2, which the resize below then creates. When all four are taken, slot 0 stays chosen and
        // its spell is replaced.
        for (int64_t s = 0; s < cats::CatAbilitySlots::kSpellCount; ++s)
            if (size_t(s) >= c->spells.size() || c->spells[size_t(s)] == nullptr) {
                slot = s;
                break;
            }
    }
    // A cat has four spell slots; a larger one is refused.
    if (slot >= cats::CatAbilitySlots::kSpellCount) return;
    // Grows the list just far enough, with nulls in the gaps, so that the slot can be read and
    // written below.
    if (c->spells.size() <= size_t(slot)) c->spells.resize(size_t(slot) + 1, nullptr);
    // The old ability is taken off through the character before its slot is overwritten, while the
    // pointer to it is still at hand.
    if (abilities::Ability* old = c->spells[size_t(slot)]) c->RemoveAbility(old, int32_t(slot));
    // The slot holds a plain pointer, so the ability is released into it.
    c->spells[size_t(slot)] = abilities::create_ability(c, name, nullptr).release();
    c->abilities_changed = true;
    // The cat's own data gets the name as well, so that character and cat agree on the slot. Slots
    // of 4 and above were turned away earlier.
    if (c->cat) c->cat->abilities.spells[size_t(slot)] = name;
    // Only a player's brain has buttons to rebuild; a character with another brain, or with none,
    // is left alone.
    if (auto* player = c->brain ? dynamic_cast<ai::PlayerBrain*>(c->brain) : nullptr) player->RefreshButtons();
}

// Puts a passive of the passives table into the first empty passive slot of the character whose
// turn it is (or a new one), its passives hearing the battle's start as if it had begun with them.
void bind_passive(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    // A second word that is no number gives level 1, not an error.
    const int32_t level = args.size() >= 2 ? int32_t(whole_number_or(args[1], 1)) : 1;
    if (!cats::passive_definition(name).exists()) {
        console.print("No passive named " + name);
        return;
    }
    Character* c = current_character(battle);
    if (c == nullptr) return;
    characters::PassiveEntryRecord record;
    record.owner = c;
    // For "None" the record keeps an empty entry, so the slot it lands in still counts as free for
    // the next call.
    if (name != "None") {
        // Allocated on the heap because the record keeps a pointer to it after this function has
        // returned.
        record.entry = new cats::CatPassiveSlot{name, level};
        record.extra = true;
        record.passives = c->attach_entry_passives(record.entry);
        // Read through handles, since the start hooks of one passive may make another go away;
        // such a handle gives null and is skipped.
        for (const PooledHandle<Passive>& h : record.passives)
            if (Passive* p = h.get()) {
                p->OnPreBattleStart();
                p->OnBattleStart();
            }
    }
    // A slot is free when its entry is null, which is how "None" leaves it.
    auto slot = std::find_if(c->passive_entries.begin(), c->passive_entries.end(),
                             [](const characters::PassiveEntryRecord& r) { return r.entry == nullptr; });
    if (slot != c->passive_entries.end()) *slot = std::move(record);
    else c->passive_entries.push_back(std::move(record));
    // Comes after the record is in the list, so that the recomputation can take the new passive
    // into account.
    c->recompute_item_effects();
    if (auto* player = c->brain ? dynamic_cast<ai::PlayerBrain*>(c->brain) : nullptr) player->RefreshButtons();
}

void damage_999(TacticsTest& battle) {
    const TacticsGrid* grid = battle.FindSceneComponent<TacticsGrid>();
    for (Character* c : scene_characters(battle)) {
        // The hit is aimed at a cell, so characters off the board are passed over, and without a
        // grid nobody is hit.
        if (allied(*c) || !c->kill_required_now || grid == nullptr || !grid->in_bounds(c->position())) continue;
        DamageInstance hit;
        hit.amount = 999;
        hit.type = characters::damage_type::spell;
        hit.target_cell = c->position();
        hit.cant_miss = true;
        hit.can_instapop = false;
        // Goes through the normal damage path, where "win" and "killall" call Die directly.
        c->ReceiveDamage(hit);
    }
}

// A value of a field that holds one value or a list, each in its text form.
void each_value(const RukObject& field, std::set<std::string>& into) {
    const auto text = [](const RukObject& v) {
        return v.type == RukObject::Type::String ? v.string_value : v.to_string();
    };
    if (field.type == RukObject::Type::Array) {
        for (const RukObject& v : field) into.insert(text(v));
    } else if (field.exists()) {
        into.insert(text(field));
    }
}

// Every tag of every character, in byte order, one a line in "tags.txt" of the user folder.
void write_character_tags(DebugConsole& console) {
    std::set<std::string> tags;
    for (const RukObject& c : characters::character_content().characters) {
        // Both spellings, "tag" and "tags", are gathered, and both may be present on one
        // character.
        each_value(c.child("properties").child("tag"), tags);
        each_value(c.child("properties").child("tags"), tags);
    }
    const std::string path = file_cache().user_folder + "tags.txt";
    // Binary mode keeps each line end a single byte on Windows too; an older file is emptied
    // first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& tag : tags) out << tag << "\n";
    // Closed before the check because buffered text may reach the disk only now, and a failure of
    // that shows in the stream's state afterwards.
    out.close();
    // The user folder may be missing or read-only: say so rather than pretend.
    if (!out) console.print("Could not write " + path);
}

// The content audits into the user folder; a folder that cannot take the file is named, so a
// report that was not written never passes for one that was.
void write_missing_status_icons(DebugConsole& console) {
    const std::string folder = file_cache().user_folder;
    if (!debug::write_missing_status_icons(folder)) console.print("Could not write " + folder + debug::kMissingStatusIconsFile);
}

void write_missing_keyword_tooltips(DebugConsole& console) {
    const std::string folder = file_cache().user_folder;
    if (!debug::write_missing_keyword_tooltips(content::spawn_content().keyword_tooltips, folder))
        console.print("Could not write " + folder + debug::kMissingKeywordTooltipsFile);
}

void weather(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    if (TacticsGrid* grid = battle.FindSceneComponent<TacticsGrid>()) grid->AddWeather(args[0], true);
    // The table decides only about the message; the grid has already been given the word.
    if (!content::spawn_content().weather.child(args[0]).exists()) console.print("No weather named " + args[0]);
}

// The voice set of the current cat, and its pitch when the second word is wholly a number.
void voice(TacticsTest& battle, const std::vector<std::string>& args) {
    Character* c = current_character(battle);
    if (c == nullptr || c->cat == nullptr) return;
    c->cat->visuals.voice = args[0];
    if (args.size() >= 2) {
        char* end = nullptr;
        const double pitch = std::strtod(args[1].c_str(), &end);
        // A pitch that is not wholly a number leaves the old one, while the voice set has changed
        // all the same.
        if (!args[1].empty() && end && *end == '\0') c->cat->visuals.pitch = pitch;
    }
    // The refresh is a hook that may not be installed, so it is tested before the call, here and
    // in the other commands that alter a cat.
    if (Character::cat_parts_refresh) Character::cat_parts_refresh(*c);
}

// Mutates one, a random or every part of the current cat: the variant given when the mutations
// have it, else one of the part's drawn at random.
void mutate(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    std::vector<std::string> parts;
    const std::string& word = args[0];
    if (word == "any") parts = {kSymmetricParts[random_index(int(std::size(kSymmetricParts)), thread_random)]};
    else if (word == "any_asym") parts = {kAsymmetricParts[random_index(int(std::size(kAsymmetricParts)), thread_random)]};
    else if (word == "all") parts.assign(std::begin(kSymmetricParts), std::end(kSymmetricParts));
    else if (word == "all_asym") parts.assign(std::begin(kAsymmetricParts), std::end(kAsymmetricParts));
    else parts = {word};
    // -1 stands for no variant; unless the mutations hold such a frame, the lookup below misses
    // and a variant is drawn.
    const int64_t variant = args.size() >= 2 ? whole_number_or(args[1], -1) : -1;
    const cats::CatContent& content = cats::cat_content();
    for (const std::string& name : parts) {
        std::optional<cats::CatPartID> part = cats::TryStringToCatPartID(name);
        // An unknown part is reported and carried on as `none` instead of ending the command, so
        // the lookups below settle what becomes of it.
        if (!part || *part == cats::CatPartID::none) {
            console.print("No mutatable part named: " + name);
            part = cats::CatPartID::none;
        }
        Character* c = current_character(battle);
        if (c == nullptr || c->cat == nullptr) continue;
        cats::MutationKey key{*part, int32_t(variant)};
        // Draws only when the variant asked for does not exist. If 900 is missing and the child
        // drawn from the part's group is named "12", the key becomes frame 12.
        if (!content.GetMutation(key).exists()) {
            const RukObject& group = content.mutations.child(cats::CatPartMutationGroup(*part));
            // Guards the draw: an empty or missing group has no index to choose.
            if (group.child_count() > 0) {
                const RukObject& drawn = group.children[size_t(random_index(group.child_count(), thread_random))];
                // The children's names are their frame numbers, and an unnamed child counts as
                // frame 0. A name that is no number leaves the key as it was, and the second
                // lookup then fails for this part.
                const int64_t frame = drawn.name.empty() ? 0 : whole_number_or(drawn.name, INT64_MIN);
                if (frame != INT64_MIN) key.frame = int32_t(frame);
            }
        }
        // Looked up again because the key may have changed since the first test.
        const RukObject& entry = content.GetMutation(key);
        if (!entry.exists()) {
            console.print("Could not mutate part: " + name);
            continue;
        }
        c->cat->SetPart(key);
        const RukObject& passives = entry.child("passives");
        // A container lists passives by name, each child also serving as its passive's data; a
        // single value is just a name and gets no data.
        if (passives.is_container()) {
            for (const RukObject& p : passives) characters::attach_passive(p.name, c, p, false);
        } else if (passives.exists()) {
            characters::attach_passive(passives.string_value, c, RukObject::shared_null, false);
        }
        // Follows the part and its passives, since both can alter the result. With "all" this runs
        // once for each part that was changed.
        c->recompute_stats(nullptr, true);
        c->recompute_item_effects();
        if (Character::cat_parts_refresh) Character::cat_parts_refresh(*c);
    }
}

void equip(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    // The name is checked before the character, so a misspelt item is reported even when no cat
    // has the turn.
    if (!cats::cat_content().items.child(name).exists()) {
        console.print("No item named " + name);
        return;
    }
    Character* c = current_character(battle);
    if (c == nullptr || c->cat == nullptr) return;
    // Equipping goes through the campaign's inventory: without a campaign the cat keeps its things.
    if (battle.FindSceneComponent<director::QuilDirector>() != nullptr)
        c->cat->EquipFromInventory(Equipment(name), kDisplacedItemLocation, false);
    // Runs with or without a campaign; the buttons are rebuilt last, after the item effects have
    // been worked out.
    c->recompute_item_effects();
    if (auto* player = c->brain ? dynamic_cast<ai::PlayerBrain*>(c->brain) : nullptr) player->RefreshButtons();
}

// A real number when the whole word is one; otherwise the fallback.
double real_number_or(const std::string& word, double fallback) {
    if (word.empty()) return fallback;
    // strtod reports a value out of range only through errno and does not clear it on success, so
    // an old error would spoil a good number. "1e999" and "0.5x" both give the fallback.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0') return fallback;
    return v;
}

// Random things for every player cat: each slot filled by chance with an item of its kind (what
// it displaces goes to the inventory), then a random number of mutations.
void swagout(TacticsTest& battle, const std::vector<std::string>& args) {
    // Two optional words: the chance of filling a slot, 0.66 by default, and the largest number of
    // mutations, 0 by default.
    const double chance = !args.empty() ? real_number_or(args[0], 0.66) : 0.66;
    const double factor = args.size() >= 2 ? real_number_or(args[1], 0.0) : 0.0;
    const RukObject& items = cats::cat_content().items;
    Character* active = current_character(battle);
    for (Character* c : scene_characters(battle)) {
        if (!c->is_player_cat || c->cat == nullptr) continue;
        for (const char* slot : {"weapon", "head", "face", "neck", "trinket"}) {
            // The draw lies from 0 up to but below 1, so a chance of 1 fills every slot and a
            // chance of 0 fills none.
            if (random_unit(thread_random) >= chance) continue;
            const std::string kind = slot;
            // An item without a "kind" counts as "none", which is none of the five slots, so it is
            // never handed out here.
            const RukObject& item = items.random_item_where(
                [&kind](const RukObject& i) {
                    const RukObject& k = i.child("kind");
                    return (k.exists() ? k.string_value : std::string("none")) == kind;
                },
                thread_random);
            // No item of this kind was found: the slot stays as it is.
            if (!item.exists()) continue;
            c->cat->EquipFromInventory(Equipment(item.name), kDisplacedItemLocation, false);
        }
        // Gives each whole number from 0 to a whole factor the same chance. With factor 3 the draw
        // is scaled by 4, so 0.95 becomes 3.8 and gives 3 mutations; factor 0 gives none.
        const int64_t mutations = int64_t(std::floor(random_unit(thread_random) * (factor + 1.0)));
        for (int64_t i = 0; i < mutations; ++i) c->cat->MutateRandomPiece(true, "none", {});
        // Worked out once per cat, after all its items and mutations, instead of after each
        // change.
        c->recompute_stats(nullptr, true);
        c->recompute_item_effects();
        if (Character::cat_parts_refresh) Character::cat_parts_refresh(*c);
        // Buttons are rebuilt only for the cat whose turn it is.
        if (c == active)
            if (auto* player = c->brain ? dynamic_cast<ai::PlayerBrain*>(c->brain) : nullptr) player->RefreshButtons();
    }
}

// The innate weathers of a map file: one name or a list.
void add_innate_weather(const std::string& map_file, std::vector<std::string>& into) {
    auto map = get_ruk_or_leave_out("data/maps/" + map_file, "content");
    // A map file that cannot be had adds no weather, and the tileset change goes on without it.
    if (!map) return;
    const RukObject& weather = map->object.child("innate_weather");
    if (weather.is_container()) {
        // An entry may carry the weather as its value or as its name; the value wins when it is
        // not empty.
        for (const RukObject& w : weather) into.push_back(w.string_value.empty() ? w.name : w.string_value);
    } else if (weather.exists()) {
        into.push_back(weather.string_value);
    }
}

void tileset(TacticsTest& battle, DebugConsole& console, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    const content::TilesetContent& tilesets = content::tileset_content();
    const RukObject& entry = tilesets.tilesets.child(name);
    // An unknown tileset, or the table's "default_tileset" entry, ends the command without a
    // message.
    if (name == "default_tileset" || !entry.exists() || battle.director == nullptr) return;
    Director& director = *battle.director;
    // Set before the battle is replaced at the end, because the new battle is to be built under
    // it.
    content::set_current_tileset(director.context, name);
    director::QuilDirector* campaign = battle.FindSceneComponent<director::QuilDirector>();
    if (campaign != nullptr) {
        // The presets are swapped first and the reverb in use is then set again by name, so that
        // the name is applied with the new presets.
        campaign->reverb_presets = entry.child("reverb");
        campaign->view()->set_reverb(*campaign, campaign->reverb_name);
        // Cleared here and filled again from the new map's file below, so weathers of the old map
        // do not linger.
        campaign->weathers.clear();
    }
    const std::string map_file = name + ".ruk";
    content::set_current_map(director.context, map_file);
    if (campaign != nullptr) add_innate_weather(map_file, campaign->weathers);
    // The music changes only when the music table has an entry named like the tileset; otherwise
    // what is playing goes on.
    if (auto info = get_ruk_or_leave_out(kMusicInfo, "music"); info && info->object.child(name).exists())
        if (auto* controller = battle.FindOrCreateSharedComponent<music::QuilsicController>()) {
            controller->layer = 0;
            controller->PlayMusic(name, kMusicFade, false);
        }
    // The battle starts again on its own level under the new tileset.
    const std::string level = battle.level_name;
    const std::string problem = replace_battle(director, level, false);
    if (!problem.empty()) console.print(problem);
}

// One automatic play at a time: a second command leaves the running one as it is. A level file
// that cannot be fought on, or a folder without any, is named and nothing starts: the battle stays.
void start_auto_play(TacticsTest& battle, DebugConsole& console, const std::string& level_path, int32_t runs) {
    Director& d = *battle.director;
    // The stress and fuzz commands switch the cats' testing kit on, even for a play already running.
    if (runs != LevelAutoPlay::kBenchmarkRuns) cats::set_fuzz_testing(d.context, true);
    // Also stops while the shared scene is missing or shutting down, since the play is added to it
    // below.
    if (d.shared_scene == nullptr || LevelAutoPlay::running(d) != nullptr || d.shared_scene->shutting_down) return;
    // A path ending in ".lvl" is a single level and has its file checked; anything else is taken
    // as a folder and must hold at least one level file, at any depth.
    if (ends_with(level_path, kLevelSuffix)) {
        if (const std::string problem = Level::file_problem(level_path); !problem.empty()) {
            console.print("No level named " + level_path + ": " + problem);
            return;
        }
    } else if (list_resource_files(level_path, kLevelSuffix, true).empty()) {
        console.print("No level files in " + level_path);
        return;
    }
    // Lives in the shared scene, not in the battle's, so that it outlasts the battles that are
    // destroyed and replaced while it runs.
    d.shared_scene->AddComponent<LevelAutoPlay>(d.shared_scene->create_entity(), level_path, runs);
}

void music(TacticsTest& battle, const std::vector<std::string>& args) {
    auto* controller = battle.FindOrCreateSharedComponent<music::QuilsicController>();
    if (controller == nullptr) return;
    controller->layer = 0;
    // The name is passed on without a look into the music table, unlike in "tileset".
    controller->PlayMusic(args[0], kMusicFade, false);
}

// The words each command completes with; the console sorts them and drops repeats.
void add_completions(DebugConsole& console) {
    const characters::CharacterContent& content = characters::character_content();
    for (const RukObject& c : content.characters) console.add_argument_option("spawn", c.name);
    for (const char* w : kSpawnWords) console.add_argument_option("spawn", w);
    for (const RukObject& b : content.elite_buffs) console.add_argument_option("spawn", b.name);
    for (const RukObject& b : content.boss_elite_buffs) console.add_argument_option("spawn", b.name);
    for (const auto& row : kTileFamily) {
        const std::string name(row.name);
        // Trap classes are only left out of the suggestions; "spawntile" itself does not refuse
        // them.
        if (std::find(std::begin(kTrapTiles), std::end(kTrapTiles), name) == std::end(kTrapTiles))
            console.add_argument_option("spawntile", name);
    }
    // Listed once and used twice: whole paths for the automatic play commands, shortened words for
    // "load".
    const std::vector<std::string> level_files = list_resource_files(kLevelFolder, kLevelSuffix, true);
    for (const std::string& path : level_files)
        for (const char* command : kAutoPlayCommands) console.add_argument_option(command, path);
    for (const std::string& w : level_load_words(level_files)) console.add_argument_option("load", w);
    const std::string& user = file_cache().user_folder;
    // Without a user folder there are no recordings to offer, and the search would otherwise run
    // on the bare "replays" folder.
    if (!user.empty())
        for (const std::string& w : replay_words(list_folder_files(user + "replays", ".txt", false), user))
            for (const char* command : kReplayCommands) console.add_argument_option(command, w);
    const std::vector<std::string_view> globals = passives::global_modifier_names();
    for (const auto& row : passives::passive_class_rows()) {
        const std::string_view name = row.name;
        // Statuses and battle-wide modifiers have the commands "status" and "global", so they are
        // kept out of the suggestions for "passive", along with the two base classes.
        if (name == "Status" || name == "GlobalModifier" || passives::find_status_row(name) != nullptr ||
            std::find(globals.begin(), globals.end(), name) != globals.end())
            continue;
        console.add_argument_option("passive", std::string(name));
    }
    for (const auto& row : passives::kStatusRows) console.add_argument_option("status", std::string(row.name));
    for (std::string_view g : globals) console.add_argument_option("global", std::string(g));
    for (const RukObject& w : content::spawn_content().weather) console.add_argument_option("weather", w.name);
    for (const RukObject& a : cats::cat_content().ability_definitions) console.add_argument_option("bind", a.name);
    for (const RukObject& p : cats::cat_content().passive_definitions) console.add_argument_option("bind_passive", p.name);
    for (const char* flag : {"noui", "nohud"}) {
        console.add_argument_option(flag, "true");
        console.add_argument_option(flag, "false");
    }
    // Parts such as "body" stand in both lists and are offered twice here; the console drops the
    // repeats.
    for (const char* part : kSymmetricParts) console.add_argument_option("mutate", part);
    for (const char* part : kAsymmetricParts) console.add_argument_option("mutate", part);
    for (const char* selector : {"any", "all", "any_asym", "all_asym"}) console.add_argument_option("mutate", selector);
    for (const auto& [set, meta] : cats::cat_content().voice_sets) console.add_argument_option("voice", set);
    for (const RukObject& item : cats::cat_content().items) console.add_argument_option("equip", item.name);
    for (const RukObject& t : content::tileset_content().tilesets)
        if (t.name != "default_tileset") console.add_argument_option("tileset", t.name);
    if (auto info = get_ruk_or_leave_out(kMusicInfo, "music"))
        for (const RukObject& entry : info->object) console.add_argument_option("music", entry.name);
}

}  // namespace

// The whole word must be a number that fits, so "12a", an empty word and an overflow all give the
// fallback. Callers that have to tell a failure from a value choose a fallback that nobody would
// type, such as INT64_MIN.
int64_t whole_number_or(const std::string& word, int64_t fallback) {
    if (word.empty()) return fallback;
    // Cleared first because strtoll sets errno on overflow but never resets it.
    errno = 0;
    char* end = nullptr;
    // Base 0 reads prefixes as C does: "0x10" is 16 and "010" is 8.
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || end == nullptr || *end != '\0') return fallback;
    return static_cast<int64_t>(v);
}

// Offers two words per level: "levels/alley/easy/alley.lvl" gives "alley/easy/alley" and "alley".
// A level directly in the folder gives one word. Repeats are possible, as when two folders hold
// files of the same name.
std::vector<std::string> level_load_words(const std::vector<std::string>& level_paths) {
    std::vector<std::string> out;
    const std::string prefix = std::string(kLevelFolder) + "/";
    for (const std::string& path : level_paths) {
        std::string stripped = path;
        if (stripped.rfind(prefix, 0) == 0) stripped.erase(0, prefix.size());
        if (ends_with(stripped, kLevelSuffix)) stripped.erase(stripped.size() - std::string(kLevelSuffix).size());
        // A file called just ".lvl" directly in the folder has nothing left to type and is passed
        // over.
        if (stripped.empty()) continue;
        out.push_back(stripped);
        const size_t slash = stripped.rfind('/');
        // The second test keeps a path that ends in a slash from adding an empty word.
        if (slash != std::string::npos && slash + 1 < stripped.size()) out.push_back(stripped.substr(slash + 1));
    }
    return out;
}

// Returns an empty string on success, otherwise the reason. The file is checked before anything is
// destroyed, so a level that cannot be fought on leaves the present battle standing. After success
// the caller's old battle and its components are gone.
std::string replace_battle(Director& director, const std::string& path, bool autoplay) {
    const std::string problem = Level::file_problem(Level::find_level_path(path));
    if (!problem.empty()) return problem;
    // The old scene goes first, since the new one is made under the same name.
    director.DestroyScene("Battle");
    if (open_battle(director, path, autoplay, false, false) == nullptr) return "the battle scene could not be made";
    return {};
}

TacticsTest* open_battle(Director& director, const std::string& path, bool autoplay, bool fast_mode, bool random_ai) {
    // A played battle's team comes into the new battle with its records.
    PlayedBattleServices* played = played_battle_services(director);
    // Both tests are needed: the played services must exist and also be the ones the director uses
    // now. Otherwise the battle opens the ordinary way.
    if (played && &battle_services(director) == played) {
        Scene* scene = director.CreateScene("Battle");
        // Null when the scene could not be made, which replace_battle turns into its message.
        return scene != nullptr ? set_up_played_battle(*scene, *played, path, autoplay, fast_mode, random_ai) : nullptr;
    }
    return start_battle_scene(director, path, autoplay, fast_mode, random_ai);
}

void register_battle_commands(TacticsTest& battle) {
    DebugConsole* console = find_console(battle);
    if (console == nullptr) return;
    const PooledHandle<TacticsTest> self(&battle);
    using Args = std::vector<std::string>;
    // Wraps a handler so that it runs only while the battle still exists; after that the call does
    // nothing. The handler gets the battle by reference and need not test it.
    const auto with_battle = [self](auto body) {
        return [self, body](Args args) {
            if (TacticsTest* b = self.get()) body(*b, args);
        };
    };
    // The same guard for handlers that also print. The console is held by a plain pointer, since
    // it is the console itself that runs the handler.
    const auto printing = [self, console](auto body) {
        return [self, console, body](Args args) {
            if (TacticsTest* b = self.get()) body(*b, *console, args);
        };
    };
    // The number is the fewest words a command takes: handlers registered with 1 read args[0], and
    // "zoomout" with 2 reads args[1], without a check of their own. Those with 0 have to test for
    // missing words.
    console->register_command(&battle, "spawn", 1, printing(spawn));
    console->register_command(&battle, "spawntile", 1, printing(spawntile));
    console->register_command(&battle, "load", 1, printing(load));
    for (size_t i = 0; i < std::size(kAutoPlayCommands); ++i)
        console->register_command(&battle, kAutoPlayCommands[i], 1,
                                  printing([runs = kAutoPlayRuns[i]](TacticsTest& b, DebugConsole& c, const Args& args) {
                                      // `runs` was copied into the handler at registration, as the
                                      // loop index no longer exists when the command is typed.
                                      start_auto_play(b, c, args[0], runs);
                                  }));
    for (const char* name : kReplayCommands) {
        // Plain "replay_test" leaves both flags false. They are worked out here and copied, so the
        // handler does not depend on `name` later.
        const bool fast = std::string(name) == "replay_test_fast", full = std::string(name) == "replay_test_full";
        console->register_command(&battle, name, 0, printing([fast, full](TacticsTest& b, DebugConsole& c, const Args& args) {
            // Without a word the recording "replay_info.txt" is used; false is reported as nothing
            // found.
            if (!LevelAutoPlay::ReplayTest(*b.director, args.empty() ? "replay_info.txt" : args[0], fast, full))
                c.print("no replay info found");
        }));
    }
    console->register_command(&battle, "passive", 1, with_battle([](TacticsTest& b, const Args& args) {
        // The level is 1 when the second word is missing or is no number; "status" below treats
        // its stacks the same way.
        if (Character* c = current_character(b))
            passives::attach_passive_at_level(args[0], c, args.size() >= 2 ? int(whole_number_or(args[1], 1)) : 1);
    }));
    console->register_command(&battle, "status", 1, with_battle([](TacticsTest& b, const Args& args) {
        if (Character* c = current_character(b))
            passives::apply_status(args[0], c, args.size() >= 2 ? int(whole_number_or(args[1], 1)) : 1, nullptr,
                                   nullptr, nullptr, false, true);
    }));
    // The three file commands use only the console and the content tables, so they go without the
    // battle guard.
    console->register_command(&battle, "gen_status_tooltips_placeholder_file", 0,
                              [console](Args) { write_missing_keyword_tooltips(*console); });
    console->register_command(&battle, "gen_character_tags_list", 0,
                              [console](Args) { write_character_tags(*console); });
    console->register_command(&battle, "gen_status_missing_icons_file", 0,
                              [console](Args) { write_missing_status_icons(*console); });
    console->register_command(&battle, "global", 1, with_battle([](TacticsTest& b, const Args& args) {
        passives::attach_global_passive(args[0], b.FindSceneComponent<TacticsGrid>(), 1);
    }));
    console->register_command(&battle, "weather", 1, printing(weather));
    console->register_command(&battle, "bind", 1, printing(bind));
    console->register_command(&battle, "bind_passive", 1, printing(bind_passive));
    console->register_command(&battle, "win", 0, with_battle([](TacticsTest& b, const Args&) {
        // Kills only the opponents that have to die for the battle to be won; "killall" takes the
        // other opponents as well.
        for (Character* c : scene_characters(b))
            if (!allied(*c) && c->kill_required_now && !c->dead) c->Die(false, nullptr, false);
    }));
    console->register_command(&battle, "999", 0, with_battle([](TacticsTest& b, const Args&) { damage_999(b); }));
    console->register_command(&battle, "wtf", 0, with_battle([](TacticsTest& b, const Args&) { everything_free(b); }));
    console->register_command(&battle, "killall", 0, with_battle([](TacticsTest& b, const Args&) {
        for (Character* c : scene_characters(b))
            if (!allied(*c) && !c->dead) c->Die(false, nullptr, false);
    }));
    console->register_command(&battle, "1hp", 0, with_battle([](TacticsTest& b, const Args&) {
        for (Character* c : scene_characters(b)) {
            // Applies to both sides, the player's included. Taking the minimum keeps a character
            // at 0 from being lifted back to 1. Only `shield` is cleared; `divine_shield` keeps
            // its value.
            c->health = std::min(c->health, 1);
            c->shield = 0;
        }
    }));
    // The player plays every character while the takeover lasts; "untakeover" gives them back.
    console->register_command(&battle, "takeover", 0, with_battle([](TacticsTest& b, const Args&) {
        // Skips characters already taken over, so there is at most one such passive from this
        // command on each, and "untakeover" has to remove only the one it finds.
        for (Character* c : scene_characters(b))
            if (!live_passive(*c, class_id::DebugBrainTakeover))
                passives::attach_passive_of_class("DebugBrainTakeover", c, RukObject::shared_null, false);
    }));
    console->register_command(&battle, "untakeover", 0, with_battle([](TacticsTest& b, const Args&) {
        for (Character* c : scene_characters(b))
            if (passives::Passive* p = live_passive(*c, class_id::DebugBrainTakeover)) p->Remove();
    }));
    console->register_command(&battle, "noui", 0, with_battle([](TacticsTest& b, const Args& args) {
        set_or_toggle(b.noui, args);
        overlay_follows_noui(b);
    }));
    console->register_command(&battle, "nohud", 0, with_battle([](TacticsTest& b, const Args& args) {
        set_or_toggle(b.nohud, args);
        overlay_follows_noui(b);
    }));
    console->register_command(&battle, "equip", 1, printing(equip));
    console->register_command(&battle, "swagout", 0, with_battle(swagout));
    console->register_command(&battle, "mutate", 1, printing(mutate));
    console->register_command(&battle, "voice", 1, with_battle(voice));
    console->register_command(&battle, "zoomout", 2, with_battle(zoom_out));
    console->register_command(&battle, "music", 1, with_battle(music));
    console->register_command(&battle, "tileset", 1, printing(tileset));
    console->register_command(&battle, "play_sound", 1, with_battle([](TacticsTest& b, const Args& args) {
        // The sound plays at the current character, or at the battle itself when nobody has the
        // turn.
        Component* at = current_character(b);
        if (at == nullptr) at = &b;
        if (b.director) b.director->presentation().play_sound_event(args[0], at);
    }));
    // Comes last, when all the commands that the suggestions belong to have been registered.
    add_completions(*console);
}

}  // namespace brennic::battlescene
