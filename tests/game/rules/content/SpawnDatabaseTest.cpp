// The shown names of items, and of the abilities and passives an item names: keys and fallbacks,
// levels and their plus signs, the worn and broken marks, and the names an item carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

const char* kSpawnTexts[][2] = {
    {"ITEM_NAME_ERROR", "???"},
    {"ITEM_HAT", "Straw Hat"},
    {"ITEM_ECHO", "Echo of {str_aux_active_name}"},
    {"ITEM_CHARM", "Charm of {str_aux_passive_name}"},
    {"ITEM_NAME_ADDITION_WORN", "worn"},
    {"ITEM_NAME_ADDITION_BROKEN", "broken"},
    {"ABILITY_FIREBALL", "Fireball"},
    {"ABILITY_BOLT", "Bolt"},
    {"ABILITY_BIG_BOLT", "Big Bolt"},
    {"ABILITY_ZAP", "Zap"},
    {"PASSIVE_LUCKY", "Lucky Paw"},
    {"PASSIVE_TOUGHER", "Tougher"},
};

// The items, abilities, passives and texts of the cases, installed for the life of the object.
struct SpawnTexts {
    test::InstalledContent content;
    RukObject abilities = ruk(R"(
        Fireball { meta { name ABILITY_FIREBALL } }
        Fireball3 { meta { name ABILITY_FIREBALL } }
        Fireball0 { meta { name ABILITY_FIREBALL } }
        Bolt { meta { name ABILITY_BOLT } }
        Bolt2 { meta { name ABILITY_BIG_BOLT } }
        Zap { meta { name ABILITY_ZAP } }
        Zap3 { meta { name ABILITY_ZAP auto_plus_signs_on_name false } }
        Nameless2 { meta { } }
    )");

    SpawnTexts() {
        content->items = ruk(R"(
            Hat { kind head name ITEM_HAT }
            Plain { kind head }
            Echo { kind trinket name ITEM_ECHO }
            Charm { kind neck name ITEM_CHARM }
        )");
        content->passive_definitions = ruk(R"(
            Lucky { name PASSIVE_LUCKY }
            Tough { name PASSIVE_LUCKY 2 { name PASSIVE_TOUGHER } }
            Stubborn { auto_plus_signs_on_name false }
        )");
        abilities::set_ability_definitions(&abilities);
        CsvTable table = {{"key", "en"}};
        for (const auto& row : kSpawnTexts) table.push_back({row[0], row[1]});
        strings_database().load_table(table, "spawn.csv");
    }
    ~SpawnTexts() {
        abilities::set_ability_definitions(nullptr);
        strings_database().clear();
        strings_database().clear_static_replacements();
    }
};

Equipment spawn_item(const std::string& name, int32_t wear_state, const std::string& carried = {}) {
    Equipment item(name);
    item.storage_state = wear_state;
    item.str_aux = carried;
    return item;
}

TEST(SpawnDatabase, AnItemIsShownByItsNameKeyWithItsWearMarkAndTheNamesItCarries) {
    SpawnTexts texts;
    struct Case {
        Equipment item;
        const char* shown;
    };
    const Case cases[] = {
        {spawn_item("Hat", 0), "Straw Hat"},
        {spawn_item("Hat", 2), "Straw Hat"},
        {spawn_item("Hat", 3), "Straw Hat [s:.7][c:660000]worn[/c][/s]"},
        {spawn_item("Hat", 4), "Straw Hat [s:.7][c:660000]worn[/c][/s]"},
        {spawn_item("Hat", 5), "Straw Hat [s:.7][c:FF0000]broken[/c][/s]"},
        {spawn_item("Hat", 6), "Straw Hat"},
        // No "name", or no definition at all: the error key's text.
        {spawn_item("Plain", 0), "???"},
        {spawn_item("Ghost", 5), "??? [s:.7][c:FF0000]broken[/c][/s]"},
        {spawn_item("Echo", 0, "Fireball3"), "Echo of Fireball++"},
        {spawn_item("Echo", 0, "Unknown"), "Echo of Unknown (x)"},
        {spawn_item("Charm", 0, "Lucky"), "Charm of Lucky Paw"},
        {spawn_item("Charm", 0, "Nobody"), "Charm of Nobody"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemName(&c.item)), c.shown)
            << c.item.name << " " << c.item.storage_state << " " << c.item.str_aux;
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemName(nullptr)), "???");
}

TEST(SpawnDatabase, AbilityNamesTakeAPlusPerLevelOnlyWhenTheyShareTheirBasesKey) {
    SpawnTexts texts;
    const std::pair<const char*, const char*> cases[] = {
        {"Fireball", "Fireball"},
        {"Fireball3", "Fireball++"},
        // Level 0 is no level 1: the keys are compared, and no plus sign is added.
        {"Fireball0", "Fireball"},
        {"Bolt2", "Big Bolt"},
        {"Zap3", "Zap"},
        {"Nothing", "Nothing (x)"},
        // No name of its own: its fallback key differs from the base's "None".
        {"Nameless2", "Nameless2 (x)"},
    };
    for (const auto& [ability, shown] : cases)
        EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::AbilityName(ability)), shown) << ability;
}

TEST(SpawnDatabase, PassiveNamesUseTheLevelsOwnNameElsePlusSigns) {
    SpawnTexts texts;
    const struct {
        const char* passive;
        int32_t level;
        const char* shown;
    } cases[] = {
        {"Lucky", 1, "Lucky Paw"},
        {"Lucky", 3, "Lucky Paw++"},
        {"Tough", 2, "Tougher"},
        {"Tough", 3, "Lucky Paw++"},
        {"Stubborn", 3, "Stubborn"},
        {"Unknown", 2, "Unknown+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::PassiveName(c.passive, c.level)), c.shown)
            << c.passive << " " << c.level;
}

// The demo's items as its own files give them: each has a shown name in its text table, and a
// broken one reads as the battle's popup shows it.
TEST(SpawnDatabase, TheDemosItemsHaveShownNamesInItsTexts) {
    test::InstalledContent demo{test::demo_content()};
    for (const char* file : {"items.csv", "battle.csv"}) {
        std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "text" / file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(text.empty()) << file;
        CsvTable table;
        parse_csv(table, text);
        strings_database().load_table(table, file);
    }
    strings_database().set_language("en");
    ASSERT_GT(demo->items.child_count(), 0);
    for (const RukObject& definition : demo->items) {
        const std::string key = definition.child("name").get_string_or("");
        EXPECT_TRUE(strings_database().has_text(key)) << definition.name << ": no text for \"" << key << "\"";
    }
    Equipment helmet("TinCanHelmet");
    helmet.storage_state = content::SpawnDatabase::kBrokenState;
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemName(&helmet)), "Tin Can Helmet [s:.7][c:FF0000]broken[/c][/s]");
    EXPECT_EQ(wide_to_utf8(strings_database().lookup("COMBAT_POPUP_ITEMBROKE", true)), "{item} broke!");
    strings_database().clear();
    strings_database().clear_static_replacements();
}

}  // namespace
}  // namespace brennic
