// Lookups by name in the loaded content: ability levels, the voice-set draw and the seeded item
// bonuses of an item whose str_aux holds no number.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/core/Random.h"
#include "resource_manager/FurnitureInfo.h"
#include "tests/game/support/DataFolder.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

#include <unistd.h>

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

TEST(AbilityLevelNames, NextAndBaseLevels) {
    CatContent c;
    c.ability_definitions = RukObject::load_from_text("Hiss { } Hiss2 { } Hiss3 { } Bolt10 { } Bolt8 { } 6 { } Jab3 { }");
    struct Case {
        const char* name;
        bool keep;
        const char* next;
    };
    const Case cases[] = {
        {"Hiss", false, "Hiss2"}, {"Hiss2", false, "Hiss3"}, {"Hiss3", false, "None"}, {"Hiss3", true, "Hiss3"},
        {"Bolt9", false, "Bolt10"}, {"Bolt07", false, "Bolt8"}, {"5", false, "6"}, {"Jab", false, "None"},
    };
    for (const Case& k : cases) EXPECT_EQ(c.NextLevelAbilityName(k.name, k.keep), k.next) << k.name;
    EXPECT_EQ(c.BaseAbilityName("Hiss3"), "Hiss");
    EXPECT_EQ(c.BaseAbilityName("Jab3"), "Jab3");
    EXPECT_TRUE(same_base_ability("Hiss", "Hiss3"));
    EXPECT_FALSE(same_base_ability("Hiss", "Hissy"));
}

// The draw repeats only a bounded number of times: a filter that accepts no voice set ends in an
// unfiltered draw instead of drawing for ever.
TEST(VoiceSetDraw, AFilterThatAcceptsNoneEndsInAnUnfilteredDraw) {
    CatContent c;
    c.catgen.root = RukObject::load_from_text("voice_sets { low { weight 3 } high { weight 1 } bare { weight 1 } }");
    c.voice_sets["low"].distinctly_male = true;
    c.voice_sets["high"].distinctly_female = true;
    Random rules, visual;
    ScopedRandomStreams streams(random_seed(rules, 9), random_seed(visual, 10));
    std::set<std::string> female, any;
    for (int i = 0; i < 200; ++i) {
        female.insert(c.RandomVoiceSet([](const VoiceMetaInfo& m) { return m.distinctly_female; }));
        any.insert(c.RandomVoiceSet([](const VoiceMetaInfo&) { return false; }));
    }
    EXPECT_EQ(female, (std::set<std::string>{"high"}));
    EXPECT_EQ(any, (std::set<std::string>{"low", "high", "bare"}));
    // No voice sets at all: a name, empty, and no hang.
    CatContent none;
    EXPECT_EQ(none.RandomVoiceSet([](const VoiceMetaInfo&) { return true; }), "");
}

// An item whose str_aux holds no leading number seeds its bonuses with 0, as "0" does: the same
// stats every time, whatever item was rolled before.
TEST(ItemSeededBonuses, AStrAuxWithoutDigitsSeedsZero) {
    test::InstalledContent content;
    content->items = RukObject::load_from_text("Charm { kind trinket passives { RandomSeededStatModifier [3 -2] } }");
    auto stats_of = [](const std::string& str_aux) {
        Equipment e("Charm");
        e.str_aux = str_aux;
        return ItemStats(e);
    };
    const CatStats zero = stats_of("0");
    EXPECT_EQ(stats_of(""), zero);
    EXPECT_EQ(stats_of("Ribbon"), zero);
    EXPECT_EQ(stats_of("99999999999999999999999"), zero);
    EXPECT_EQ(stats_of("12abc"), stats_of("12"));
    EXPECT_EQ(zero.sum(), 1);
}

// Furniture texts and prices: the stat lines in their order, doubled for the rare version, the
// amounts rounded half away from zero, and the price from the stats and the footprint.
class FurnitureTexts : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("quill_furniture_" + std::to_string(::getpid()));
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->furniture_effects = RukObject::load_from_text(
            "Sofa { name F_SOFA desc F_SOFA_DESC Comfort 2 Appeal -1 }\n"
            "Odd { name F_ODD Comfort 0.4 Stimulation 0.5 Health -0.5 }\n"
            "Sick { name F_SICK Health -3 }\n"
            "Shelf { name F_SHELF Comfort 3 }\n"
            "Lab { name F_LAB Evolution 1 }\n");
        content::set_spawn_content(spawn);
        CsvTable table = {{"key", "en"},
                          {"F_SOFA", "Sofa"},
                          {"F_SOFA_DESC", "Soft."},
                          {"FURNITURE_RARE_FORMAT", "Rare {furniturename}"},
                          {"HOUSE_FURNITURE_STAT_COMFORT", "Comfort{amount}"},
                          {"HOUSE_FURNITURE_STAT_STIMULATION", "Stimulation{amount}"},
                          {"HOUSE_FURNITURE_STAT_APPEAL", "Appeal{amount}"},
                          {"HOUSE_FURNITURE_STAT_HEALTH", "Health{amount}"},
                          {"HOUSE_FURNITURE_STAT_MUTATION", "Mutation{amount}"}};
        strings_database().load_table(table, "furniture.csv");
        // Shelf: 2 solid and 4 surface cells.
        FurnitureMetaResource meta;
        FurnitureFootprint& shelf = meta.footprints["Shelf"];
        shelf.tiles[0] = shelf.tiles[1] = 1;
        for (int i = 2; i < 6; ++i) shelf.tiles[size_t(i)] = 2;
        const std::vector<uint8_t> bytes = meta.encode();
        write("data/furniture_info.data", std::string(bytes.begin(), bytes.end()));
        use_root(root_.string() + "/");
    }
    void TearDown() override {
        content::set_spawn_content(nullptr);
        strings_database().clear();
        test::DataFolderTest::TearDown();
    }
};

TEST_F(FurnitureTexts, NamesTooltipsAndPrices) {
    using content::SpawnDatabase;
    EXPECT_EQ(SpawnDatabase::FurnitureName("Sofa", false), u"Sofa");
    EXPECT_EQ(SpawnDatabase::FurnitureName("Sofa", true), u"Rare Sofa");
    EXPECT_EQ(SpawnDatabase::FurnitureTooltip("Sofa", false), u"Comfort 2\nAppeal-1\nSoft.");
    EXPECT_EQ(SpawnDatabase::FurnitureTooltip("Sofa", true), u"Comfort 4\nAppeal-2\nSoft.");
    EXPECT_EQ(SpawnDatabase::FurnitureTooltip("Odd", false), u"Comfort 0\nStimulation 1\nHealth-1");
    EXPECT_EQ(SpawnDatabase::FurnitureTooltip("Lab", false), u"Mutation 1");
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Sick", false), 10);
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Shelf", false), 100);
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Shelf", true), 300);
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Nothing", false), 10);
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Nothing", true), 120);
    // Evolution weighs four: (60 x 4) / 3 = 80, x 1.25 = 100.
    EXPECT_EQ(SpawnDatabase::FurniturePrice("Lab", false), 200);
}

// Set bonus texts and the keyword lists of tooltips.
struct KeywordContent {
    test::InstalledContent content;
    RukObject abilities = RukObject::load_from_text(
        "Zap { requires_reload 2 start_reloaded true hit { status Bleed } }\n"
        "Loop { effects { BonusAbility Loop } Stun 2 }\n");
    KeywordContent() {
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->keyword_tooltips = RukObject::load_from_text("Bleed { } Stun { } Shock { }");
        content::set_spawn_content(spawn);
        abilities::set_ability_definitions(&abilities);
        content->item_setbonuses = RukObject::load_from_text(
            "Pair { shield 2 str 1 desc SET_PAIR }\nOdd { shield yes }\nZero { shield 0 dex -1 }");
        content->items = RukObject::load_from_text(
            "Wand { passives { BonusAbility { ability Zap } TeamBonusAbility Zap Shock [3 1] } }\n"
            "Hex { cursed true keyword_tooltips { Stun 4 } passives { BonusAbility Zap } }");
        CsvTable table = {{"key", "en"}, {"SET_PAIR", "Twins"}};
        strings_database().load_table(table, "sets.csv");
    }
    ~KeywordContent() {
        abilities::set_ability_definitions(nullptr);
        content::set_spawn_content(nullptr);
        strings_database().clear();
    }
};

TEST(SetBonusDescription, ShieldsStatsAndTheDescription) {
    KeywordContent k;
    using content::SpawnDatabase;
    EXPECT_EQ(SpawnDatabase::SetBonusDescription("Pair"), u"+2[nbsp][img:shield], +1[nbsp][img:str]\nTwins");
    EXPECT_EQ(SpawnDatabase::SetBonusDescription("Odd"), u"+1[nbsp][img:shield]\nunknown item");
    EXPECT_EQ(SpawnDatabase::SetBonusDescription("Zero"), u"+0[nbsp][img:shield], -1[nbsp][img:dex]\nunknown item");
    EXPECT_EQ(SpawnDatabase::SetBonusDescription("Nothing"), u"unknown item");
}

TEST(KeywordLists, KeywordsAbilitiesReloadsAndCurses) {
    KeywordContent k;
    using content::KeywordEntry;
    using content::SpawnDatabase;
    using List = std::vector<KeywordEntry>;
    // The granted ability comes once, with its own keywords after it; a status names its keyword.
    EXPECT_EQ(SpawnDatabase::GetItemKeywords(Equipment("Wand")),
              (List{{"Zap", 0, true}, {"ReloadB", 2, false}, {"Bleed", 1, false}, {"Shock", 3, false}}));
    // A definition's own list replaces everything else; a cursed item ends with the curse.
    EXPECT_EQ(SpawnDatabase::GetItemKeywords(Equipment("Hex")), (List{{"Stun", 4, false}, {"Cursed", 1, false}}));
    // An ability that grants itself is walked once more through the grant, then never again.
    EXPECT_EQ(SpawnDatabase::GetKeywords(k.abilities.child("Loop")),
              (List{{"Loop", 0, true}, {"Stun", 2, false}, {"Stun", 2, false}}));
}

}  // namespace
}  // namespace brennic
