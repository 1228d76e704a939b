// The battle's developer console commands, registered by each battle scene with itself as their
// owner, so that they stop with it, and the words offered to complete their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/battlefield/LevelLookup.h"
#include "game/view/battlescene/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::battlescene {

class TacticsTest;

// The commands, in the order they are registered (the console lists them sorted).
extern const std::vector<std::string> kBattleCommandNames;

// An argument read as a whole number with the base its prefix gives ("0x" hexadecimal, a leading
// "0" octal), or `fallback` when the word is not wholly one.
int64_t whole_number_or(const std::string& word, int64_t fallback);

// What "load" makes of a level name is `find_level_file` (LevelLookup.h).

// The words "load" completes with, from level file paths ("levels/house_bosses/boss1.lvl" gives
// "house_bosses/boss1" and "boss1").
std::vector<std::string> level_load_words(const std::vector<std::string>& level_paths);

// Replaces the running battle by one on the level file at `path`. When the file cannot be fought
// on, nothing changes and the answer says why; empty when the new battle was set up.
std::string replace_battle(Director& director, const std::string& path, bool autoplay);

// The battle of the level file at `path` in a new scene "Battle", with its flags: the AI plays the
// player's side, presentation extras are skipped, that AI is the random one. A played battle's
// team comes in with its records. Null when the scene cannot be made.
TacticsTest* open_battle(Director& director, const std::string& path, bool autoplay, bool fast_mode, bool random_ai);

// Registers the commands with the console, when there is one, and their completion words.
void register_battle_commands(TacticsTest& battle);

}  // namespace brennic::battlescene
