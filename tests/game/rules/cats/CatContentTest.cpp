// Cat content from data folders: the demo's loads clean, and every unknown name a data file
// gives (a body part, a class, an ability, a passive) becomes a message naming the file and
// the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatGame.h"
#include "resource_manager/ResourceTypes.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/support/DataFolder.h"
#include "util/core/Random.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::cats;
using namespace brennic::content;

namespace brennic {
namespace {

namespace fs = std::filesystem;

class CatContentFolder : public test::DataFolderTest {};

TEST_F(CatContentFolder, TheDemoLoadsWithoutErrors) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    auto content = CatContent::load(errors);
    for (const std::string& m : errors.messages()) ADD_FAILURE() << m;
    EXPECT_EQ(content->catgen.num_heads, 6);
    EXPECT_TRUE(content->classes.contains("Fighter"));
    EXPECT_TRUE(content->ability_definitions.contains("Fireball2"));
    EXPECT_TRUE(content->passive_pools.contains("birth_defects"));
    EXPECT_TRUE(content->voice_sets.at("gravel").distinctly_male);
    EXPECT_TRUE(content->voice_sets.at("old_tom").cat_swears);
    EXPECT_EQ(content->male_names.size(), 10u);
    EXPECT_EQ(content->GetAbilityPool("Fighter").child_count(), 5);
    EXPECT_EQ(content->GetPassivePool("disorders").child_count(), 5);
    // Every class's pools joined, Colorless included.
    EXPECT_EQ(content->GetAbilityPool("Jester").child_count(), 26);
    EXPECT_EQ(content->NextLevelAbilityName("Slash"), "Slash2");
    EXPECT_EQ(content->NextLevelAbilityName("Slash2"), "None");
    EXPECT_EQ(content->GetMutation({CatPartID::ear2, 8}).child("lck").get_int_or(0), 1);
}

// Every passive and disorder of the demo names its card and describes it in each of the demo's
// languages: the card of one without shows the passive's class name.
TEST_F(CatContentFolder, EveryDemoPassiveHasANameAndADescriptionInEveryLanguage) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    auto content = CatContent::load(errors);
    StringsDatabase& strings = strings_database();
    for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", false))
        if (table) strings.load_table(table->rows, "data/text");
    ASSERT_GT(content->passive_definitions.child_count(), 20);
    for (const char* language : {"en", "de"}) {
        strings.set_language(language);
        for (const RukObject& passive : content->passive_definitions)
            for (const char* field : {"name", "desc"}) {
                const std::string key = passive.child(field).get_string_or("");
                EXPECT_FALSE(key.empty()) << passive.name << " has no " << field;
                if (!key.empty()) { EXPECT_NE(wide_to_utf8(strings.get_text(key)), key) << passive.name << " " << language; }
            }
    }
    strings.clear();
}

std::vector<std::string> pool_names(const RukObject& pool) {
    std::vector<std::string> out;
    for (const RukObject& e : pool) out.push_back(e.get_string_or(""));
    return out;
}

// The joined pools are the unlocked classes' pools, then the pool of their own name; one content
// serves every director, so two games with other unlocks each get their own.
TEST(CatContentPools, JoinedPoolsFollowTheRunningGamesUnlockedClasses) {
    CatContent content;
    content.classes = RukObject::load_from_text(
        "Colorless { ability_pool [Swat] passive_pool [Lucky] } Fighter { ability_pool [Slash] passive_pool [Tough] } "
        "Mage { ability_pool [Zap] passive_pool [Wise] } Jester { ability_pool [Juggle] passive_pool [Silly] }");
    SimpleCatGame fighter, mage;
    fighter.unlocked = {"Colorless", "Fighter"};
    mage.unlocked = {"Colorless", "Mage", "Jester"};
    {
        ScopedCatGame running(&fighter);
        EXPECT_EQ(pool_names(content.GetAbilityPool("Jester")), (std::vector<std::string>{"Swat", "Slash", "Juggle"}));
        EXPECT_EQ(pool_names(content.GetAbilityPool("AnyUnlocked")), (std::vector<std::string>{"Swat", "Slash"}));
        EXPECT_EQ(pool_names(content.GetAbilityPool("JesterMinusColorless")), (std::vector<std::string>{"Slash"}));
        EXPECT_EQ(pool_names(content.GetPassivePool("Jester")), (std::vector<std::string>{"Lucky", "Tough"}));
    }
    {
        ScopedCatGame running(&mage);
        // A class named like the pool adds its own pool after the union: its entries come twice.
        EXPECT_EQ(pool_names(content.GetAbilityPool("Jester")),
                  (std::vector<std::string>{"Swat", "Zap", "Juggle", "Juggle"}));
        EXPECT_EQ(pool_names(content.GetPassivePool("AnyUnlocked")), (std::vector<std::string>{"Lucky", "Wise", "Silly"}));
    }
    ScopedCatGame running(&fighter);
    EXPECT_EQ(pool_names(content.GetAbilityPool("AnyUnlocked")), (std::vector<std::string>{"Swat", "Slash"}));
}

// A class is its pools' own: a class named like the pool, or a class's group ("Class.group"),
// replaces the pool table's entry of that name, and a class without the group makes the pool
// empty; a name of no class, or a class that keeps no list of that kind, keeps the table's entry. The joined pools add the class of their own
// name after the union, not the table's entry.
TEST(CatContentPools, AClassOrItsGroupWinsOverThePoolTablesEntryOfTheSameName) {
    CatContent content;
    content.classes = RukObject::load_from_text(
        "Fighter { ability_pool [Slash] passive_pool [Tough] ability_groups { brawl [Punch Kick] } } "
        "Mage { ability_pool [Zap] } Jester { ability_pool [Juggle] passive_pool [Silly] }");
    content.ability_pools = RukObject::load_from_text(
        "Fighter.brawl [TablePunch] Mage.storm [TableStorm] Nobody.group [Kept] Fighter [TableSlash] "
        "Jester [TableJuggle]");
    content.passive_pools = RukObject::load_from_text("Fighter [TableTough] Mage [TableWise] disorders [Twitch]");
    enum Kind { kAbility, kPassive };
    const std::tuple<Kind, const char*, std::vector<std::string>> cases[] = {
        {kAbility, "Fighter.brawl", {"Punch", "Kick"}},
        {kAbility, "Mage.storm", {}},
        {kAbility, "Nobody.group", {"Kept"}},
        {kAbility, "Fighter", {"Slash"}},
        {kAbility, "Mage", {"Zap"}},
        {kAbility, "Jester", {"Slash", "Zap", "Juggle", "Juggle"}},
        {kPassive, "Fighter", {"Tough"}},
        // The class keeps no passive pool of its own: the table's entry stands.
        {kPassive, "Mage", {"TableWise"}},
        {kPassive, "disorders", {"Twitch"}},
    };
    for (const auto& [kind, name, want] : cases) {
        const RukObject& pool = kind == kAbility ? content.GetAbilityPool(name) : content.GetPassivePool(name);
        EXPECT_EQ(pool_names(pool), want) << (kind == kAbility ? "ability " : "passive ") << name;
    }
}

// The names follow the language: the demo's German lists once German is chosen, the English
// ones for a language without lists of its own, and the loaded lists again after a change back.
TEST_F(CatContentFolder, CatNamesFollowTheLanguageAfterItChanges) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    // Texts in three languages, of which only two have name lists.
    strings_database().load_table(CsvTable{{"key", "en", "de", "fr"}, {"HELLO", "Hello", "Hallo", "Bonjour"}},
                                  "languages.csv");
    strings_database().set_language("en");
    ContentErrors errors;
    auto content = CatContent::load(errors);
    auto names_of_language = [&](const char* language, const char* gender) {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/catnames_" + gender + "_" + language + ".txt");
        std::set<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.insert(line);
        return out;
    };
    auto draws = [&](int32_t sex) {
        std::set<std::string> out;
        random_seed(thread_random, 3);
        for (int i = 0; i < 200; ++i) out.insert(wide_to_utf8(content->GenerateCatName(sex, true)));
        return out;
    };
    EXPECT_EQ(draws(0), names_of_language("en", "male"));
    strings_database().set_language("de");
    EXPECT_EQ(draws(0), names_of_language("de", "male"));
    EXPECT_EQ(draws(1), names_of_language("de", "female"));
    strings_database().set_language("fr");
    EXPECT_EQ(draws(1), names_of_language("en", "female"));
    strings_database().set_language("en");
    EXPECT_EQ(draws(0), names_of_language("en", "male"));
    strings_database().clear();
}

// A name list is split at its line feeds: an empty line of a file with Windows line ends is a
// lone carriage return, an empty name; an empty line of bare line feeds is no name; a line of
// blanks is an empty name; every name is trimmed.
TEST_F(CatContentFolder, ANameFilesLinesAreNamesWhateverItsLineEnds) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Windows line ends", "Moss\r\n\r\nPip\r\n", {"Moss", "", "Pip"}},
        {"bare line feeds", "Moss\n\nPip\n", {"Moss", "Pip"}},
        {"blanks and no final line feed", " Moss \n  \n\tPip", {"Moss", "", "Pip"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root_ = fs::temp_directory_path() / ("quill_catnames_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        for (const char* gender : {"male", "female", "neutral"}) write(std::string("data/catnames_") + gender + "_en.txt", c.text);
        use_root(root_.string() + "/");
        ContentErrors errors;
        auto content = CatContent::load(errors);
        EXPECT_EQ(content->male_names, c.names);
        EXPECT_EQ(content->neutral_names, c.names);
        fs::remove_all(root_);
    }
}

TEST_F(CatContentFolder, UnknownNamesAreReportedWithTheirFileAndEntry) {
    root_ = fs::temp_directory_path() / ("quill_catcontent_" + std::to_string(::getpid()));
    write("data/catgen.ruk", "num_textures 2 num_palettes 2 num_wrinkles 1 num_grayhair 1 num_claws 0 "
                             "num_bodies 2 num_heads two num_tails 2 num_legs 2 num_ears 2 num_eyes 2 "
                             "num_brows 2 num_mouths 2 voice_pitch_range_low 0.1");
    write("data/classes/cats.ruk", "Fighter { ability_pool [Slash Slahs] passive_pool [Tough] }");
    write("data/abilities/a.ruk", "Slash { meta { class Figther } }");
    // A disorder's class is one no cat has, and sound.
    write("data/passives/p.ruk", "Tough { class Fighter passives { MulticlassLevelUp Wizard } } Itchy { class Disorder }");
    write("data/injuries.ruk", "torn { id 1 scars { ears 2 wing 1 } }");
    write("data/mutations/m.ruk", "fins { 1 { } } ears { 2 { } }");
    write("data/special_strays.ruk", "ghost { catdata nobody }");
    use_root(root_.string() + "/");
    ContentErrors errors;
    CatContent::load(errors);
    const std::vector<std::string> expected = {
        "data/catgen.ruk: key \"num_claws\": must be at least 1",
        "data/catgen.ruk: key \"num_heads\": is not a number",
        "data/catgen.ruk: key \"voice_pitch_range_high\": does not exist",
        "data/classes/cats.ruk: key \"Fighter.ability_pool\": no ability named \"Slahs\"",
        "data/abilities/a.ruk: key \"Slash.meta.class\": no class named \"Figther\"",
        "data/passives/p.ruk: key \"Tough.passives.MulticlassLevelUp\": no class named \"Wizard\"",
        "data/mutations/m.ruk: key \"fins\": unknown cat part: fins",
        "data/injuries.ruk: key \"torn.scars.wing\": unknown cat part: wing",
        "data/special_strays.ruk: key \"ghost.catdata\": no custom cat named \"nobody\"",
    };
    ASSERT_EQ(errors.messages().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(errors.messages()[i].rfind(expected[i], 0), 0u) << errors.messages()[i];
}

// A file of a mod that does not parse is left out with a message naming it; the rest loads.
TEST_F(CatContentFolder, AFileThatDoesNotParseIsLeftOutNamingTheFile) {
    root_ = fs::temp_directory_path() / ("quill_catcontent_broken_" + std::to_string(::getpid()));
    write("data/abilities/a.ruk", "Slash { cost { mana 1 } }");
    write("data/abilities/b.ruk", "Broken { cost { mana 2 }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto content = CatContent::load(errors);
    EXPECT_TRUE(content->ability_definitions.contains("Slash"));
    EXPECT_FALSE(content->ability_definitions.contains("Broken"));
    int about_b = 0;
    for (const std::string& m : errors.messages())
        if (m.rfind("data/abilities/b.ruk: ", 0) == 0) {
            ++about_b;
            EXPECT_NE(m.find("the file is left out"), std::string::npos) << m;
        }
    EXPECT_EQ(about_b, 1);
}

// A modder's typo in an ability (a misspelt restriction, a formula that does not parse) leaves
// that ability out with a message naming the file, the ability and the key; the rest loads.
TEST_F(CatContentFolder, AnAbilityWithAMisspeltRestrictionOrABrokenFormulaIsLeftOutNamingFileAbilityAndKey) {
    root_ = fs::temp_directory_path() / ("quill_catcontent_typo_" + std::to_string(::getpid()));
    write("data/abilities/a.ruk", "Slash { cost { mana \"str * 2\" } damage_instance { damage \"50%\" } }\n"
                                  "Lunge { target { restrictions [must_have_enemy must_be_adjacnet_to_enemy] } }\n");
    write("data/abilities/b.ruk", "Smash { damage_instance { damage \"str * (\" } }\n"
                                  "Sweep { target { aoe_restrictions enemies_olny } meta { tooltip_values [1 \"dex +\"] } }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto content = CatContent::load(errors);
    EXPECT_TRUE(content->ability_definitions.contains("Slash"));
    for (const char* gone : {"Lunge", "Smash", "Sweep"}) EXPECT_FALSE(content->ability_definitions.contains(gone)) << gone;
    const std::vector<std::string> expected = {
        "data/abilities/a.ruk: key \"Lunge.target.restrictions\": unknown restriction \"must_be_adjacnet_to_enemy\"; "
        "the ability is left out",
        "data/abilities/b.ruk: key \"Smash.damage_instance.damage\": the formula \"str * (\" does not compile; the "
        "ability is left out",
        "data/abilities/b.ruk: key \"Sweep.target.aoe_restrictions\": unknown aoe restriction \"enemies_olny\"; the "
        "ability is left out",
        "data/abilities/b.ruk: key \"Sweep.meta.tooltip_values\": the formula \"dex +\" does not compile; the ability "
        "is left out",
    };
    // (The folder has no catgen.ruk: its complaints are not this test's.)
    std::vector<std::string> about_abilities;
    for (const std::string& m : errors.messages())
        if (m.rfind("data/abilities/", 0) == 0) about_abilities.push_back(m);
    ASSERT_EQ(about_abilities.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(about_abilities[i].rfind(expected[i], 0), 0u) << about_abilities[i];
}

}  // namespace
}  // namespace brennic
