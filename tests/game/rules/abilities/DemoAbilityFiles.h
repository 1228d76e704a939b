// What the tests of the demo's abilities share: the demo's files read from the source tree, and
// the check of an ability's name and description in English and German.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/rules/abilities/AbilityFixture.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::abilities;
using namespace brennic::characters;

namespace ability_test {

inline std::string read_demo_file(const std::string& path) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The named files of demo/data/abilities, one after the other.
inline std::string demo_ability_files(std::initializer_list<const char*> files) {
    std::string all;
    for (const char* f : files) all += read_demo_file(std::string("demo/data/abilities/") + f) + "\n";
    return all;
}

struct AbilityTextCase {
    const char* ability;
    const char* en_name;
    const char* en_description;
    const char* de_name;
    const char* de_description;
};

// Loads the text table demo/data/text/<csv>, gives each ability to one caster and checks what it
// shows in both languages; leaves the strings database in English.
inline void expect_demo_ability_texts(const std::string& definitions, const std::string& csv,
                                      const std::vector<AbilityTextCase>& cases) {
    CsvTable table;
    parse_csv(table, read_demo_file("demo/data/text/" + csv));
    strings_database().load_table(table, csv);
    AbilityBattle b(definitions);
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    for (const AbilityTextCase& k : cases) {
        Ability* a = b.give(caster, k.ability);
        ASSERT_NE(a, nullptr) << k.ability;
        strings_database().set_language("en");
        EXPECT_EQ(wide_to_utf8(a->GetDisplayName()), k.en_name);
        EXPECT_EQ(wide_to_utf8(a->GetDescription()), k.en_description);
        strings_database().set_language("de");
        EXPECT_EQ(wide_to_utf8(a->GetDisplayName()), k.de_name);
        EXPECT_EQ(wide_to_utf8(a->GetDescription()), k.de_description);
    }
    strings_database().set_language("en");
    strings_database().clear_static_replacements();
}

}  // namespace ability_test
