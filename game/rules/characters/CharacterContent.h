// The character definitions a battle builds its combatants from ("data/characters/*.ruk") and
// the elite buff tables, loaded once from the data folders and then only read. Also the narrow
// ways the set-up makes abilities, passives and brains by name: the construction-by-name tables
// install their makers here; until they do, abilities are plain abilities of the name, and
// passive and brain classes nobody registered are not made.
//
// The rules reach the tables through character_content(): the table of the content database of
// the director whose work runs on the thread, which the game loads once at start-up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/rules/characters/Uses.h"
#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::ai {
class Brain;
}  // namespace brennic::ai
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::characters {

class Character;

// A definition the set-up cannot use (an unknown name, size or mutate mode). The message names
// the definition and the file that asked for it; the battle set-up logs it and leaves the
// character out instead of ending the program.
struct CharacterDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CharacterContent {
public:
    // By character name; a missing name reads as the null node.
    RukObject characters;
    // The file each definition came from.
    content::DefinitionOrigins origins;
    RukObject elite_buffs;
    RukObject boss_elite_buffs;
    // The AI's named weight presets ("data/ai_presets/"), each a table of presets by name.
    RukObject decision_presets;
    RukObject move_presets;

    static std::shared_ptr<CharacterContent> load(ContentErrors& errors);
    const RukObject& definition(std::string_view name) const { return characters.child(name); }
    bool has(std::string_view name) const { return characters.child(name).exists(); }
    // The file that holds the definition, or the folder when it is unknown.
    std::string file_of(std::string_view name) const;
    // An elite buff by name: a "Boss" prefix is dropped; the boss table serves when `boss` is set
    // or the normal table lacks the name (then *from_boss_table is set).
    const RukObject& GetEliteBuff(std::string_view name, bool boss, bool* from_boss_table) const;
};

// The character table of the running director's content (running_context()); outside a
// director's work, or where its content has none, the process's default below. Never null:
// before any is set it is an empty content.
const CharacterContent& character_content();
// The process's default, for code that runs outside any director's work.
void set_character_content(std::shared_ptr<const CharacterContent> content);

// --- Construction by name. Each maker is installed by the table that knows the classes.
struct CharacterMakers {
    // An ability of a definition name for its owner.
    std::function<Ability*(Character* owner, const std::string& name)> ability;
    // A passive or status of a class name with its data (`flag` as the data form takes it).
    std::function<Passive*(const std::string& class_name, Character* owner, const RukObject& data, bool flag)>
        passive_with_data;
    // The level form: a passive of a class name at a level.
    std::function<Passive*(const std::string& class_name, Character* owner, int level)> passive_with_level;
    std::function<Brain*(const std::string& class_name, Character* owner, const RukObject& ai)> brain;
};
CharacterMakers& character_makers();

// Null for "None" and the empty name; otherwise the installed maker's ability, or a plain
// ability of the name. The caller owns it.
Ability* CreateAbility(Character* owner, const std::string& name);
// Null when no maker knows the class.
Passive* attach_passive(const std::string& class_name, Character* owner, const RukObject& data, bool flag);
Passive* attach_passive(const std::string& class_name, Character* owner, int level);
Brain* attach_brain(const std::string& class_name, Character* owner, const RukObject& ai);

// Whether the character named may take a stronger variant (the callers add "_Champion" or
// "_Elite" themselves).
bool UpgradeSpawnToChampion(const std::string& name, bool allow_boss);

}  // namespace brennic::characters
