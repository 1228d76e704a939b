// The shown names of items, and of the abilities and passives an item names: keys and fallbacks,
// levels and their plus signs, the worn and broken marks, and the names an item carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "tests/engine/support/BareShell.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/TextGarbling.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Each row is a text key and its English text; SpawnTexts loads them all as one table. Braced
// parts are placeholders filled when a text is shown, so "Echo of {str_aux_active_name}" reads
// "Echo of Fireball++" for an item carrying Fireball3. PASSIVE_TOUGHER serves twice: as the level
// 2 name of Tough and as the level 2 description of Charmed.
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
    {"ITEM_DESC_HAT", "Keeps the sun off."},
    {"ITEM_DESC_ECHO", "Casts {str_aux_active_name}: {str_aux_active_desc}"},
    {"ITEM_DESC_CHARM", "{str_aux_passive_desc}"},
    {"ITEM_DESC_TAG", "Tag {aux} of {str_aux}, for {aux_cat_name}"},
    {"ITEM_TOOLTIP_ADDITION_PARASITE", "Parasite"},
    {"ITEM_TOOLTIP_ADDITION_CURSED", "Cursed"},
    {"ITEM_TOOLTIP_ADDITION_DURABILITY", "Lasts {amount} battles"},
    {"ITEM_TOOLTIP_ADDITION_DURABILITY_SINGULAR", "Lasts {amount} battle"},
    {"ITEM_TOOLTIP_ADDITION_USES", "{amount} uses"},
    {"ITEM_TOOLTIP_ADDITION_USES_SINGULAR", "{amount} use"},
    {"ITEM_TOOLTIP_ADDITION_QUEST_COMPLETE", "Quest done"},
    {"ITEM_TOOLTIP_ADDITION_QUEST_LOCATION", "Bring it to {chaptername}"},
    {"CHAPTER_ROOF", "the Rooftops"},
    {"ABILITY_BOLT_DESC", "Strikes one foe."},
    {"ABILITY_BOLT_OTHER", "Strikes one foe, badly."},
    {"PASSIVE_LUCKY_DESC", "Luck follows {Catname}."},
    {"PASSIVE_LUCKY_OTHER", "Some luck."},
    {"ABILITY_ROAR", "{Catname}'s Roar"},
    {"ABILITY_ROAR_DESC", "{Catname} roars; {catname's} foes tremble."},
    {"CATNAME_UNKNOWN_NAME", "Someone"},
    {"CATNAME_UNKNOWN_NAME_POSSESSIVE", "Someone's"},
    {"CATNAME_POSSESSIVE_FORMAT", "{catname}'s"},
};

// The items, abilities, passives and texts of the cases, installed for the life of the object.
struct SpawnTexts {
    // The cases change this installed content in place: the constructor puts its own items and
    // passives into it.
    test::InstalledContent content;
    // The entries differ in how a level gets its name: Fireball3 and Fireball0 share the name key
    // of Fireball, Bolt2 has a key of its own, Zap3 shares its base's key but turns the plus signs
    // off, and Nameless2 has no name. Spark and Plainspark differ only in that Spark has a class
    // and a second description for other classes.
    RukObject abilities = ruk(R"(
        Fireball { meta { name ABILITY_FIREBALL } }
        Fireball3 { meta { name ABILITY_FIREBALL } }
        Fireball0 { meta { name ABILITY_FIREBALL } }
        Bolt { meta { name ABILITY_BOLT } }
        Bolt2 { meta { name ABILITY_BIG_BOLT } }
        Zap { meta { name ABILITY_ZAP } }
        Zap3 { meta { name ABILITY_ZAP auto_plus_signs_on_name false } }
        Nameless2 { meta { } }
        Spark { meta { name ABILITY_BOLT desc ABILITY_BOLT_DESC desc_multiclass ABILITY_BOLT_OTHER class Mage } }
        Plainspark { meta { name ABILITY_BOLT desc ABILITY_BOLT_DESC } }
        Roar { meta { name ABILITY_ROAR desc ABILITY_ROAR_DESC } }
    )");

    SpawnTexts() {
        // Expected values below depend on these definitions, so a changed number here changes
        // several cases. Helmet's divine_shield is a formula over the item's own durability: 4
        // gives 8 and 3 gives 6. Copy takes its bonuses from the item named in its str_aux, while
        // its description and durability stay its own. Deep has the lowest 32-bit frame, where
        // taking one away would overflow.
        content->items = ruk(R"(
            Hat { kind head name ITEM_HAT }
            Plain { kind head }
            Echo { kind trinket name ITEM_ECHO }
            Charm { kind neck name ITEM_CHARM }
            SunHat { kind head desc ITEM_DESC_HAT }
            Helmet { kind head desc ITEM_DESC_HAT shield 3 divine_shield "durability*2" str 1 cha -2 }
            Leech { kind neck desc ITEM_DESC_HAT parasite true cursed true }
            Wand { kind weapon desc ITEM_DESC_ECHO ability Zap }
            Locket { kind neck desc ITEM_DESC_CHARM }
            Tag { kind trinket desc ITEM_DESC_TAG frame 4 }
            Deep { kind trinket frame -2147483648 }
            Map { kind trinket desc ITEM_DESC_HAT quest_item true }
            Copy { kind trinket desc ITEM_DESC_HAT str_aux_is_copy_item_passive true }
        )");
        // A numbered object inside a passive holds what changes at that level. Charmed at level 2
        // replaces dex 1 by dex 2 and the "desc" key, but keeps shield 2 and "desc_multiclass"
        // from the top level. Tough has a name of its own at level 2 only.
        content->passive_definitions = ruk(R"(
            Lucky { name PASSIVE_LUCKY }
            Tough { name PASSIVE_LUCKY 2 { name PASSIVE_TOUGHER } }
            Stubborn { auto_plus_signs_on_name false }
            Charmed { class Mage desc PASSIVE_LUCKY_DESC desc_multiclass PASSIVE_LUCKY_OTHER shield 2
                      stats { dex 1 } 2 { stats { dex 2 } desc PASSIVE_TOUGHER } }
            Bare { }
        )");
        // The address of a member is handed over, so the definitions must stay alive, and this
        // object in place, until the destructor takes the pointer back.
        abilities::set_ability_definitions(&abilities);
        // The first row is the header that names the columns: the key and the language "en". The
        // texts follow as further rows of the same shape.
        CsvTable table = {{"key", "en"}};
        for (const auto& row : kSpawnTexts) table.push_back({row[0], row[1]});
        strings_database().load_table(table, "spawn.csv");
    }
    // Members are destroyed after this body has run, so the ability pointer is reset while the
    // definitions it points to still exist. The strings database is shared by the whole process;
    // its texts, and the placeholder values that showing a text leaves behind, would otherwise
    // reach the next test.
    ~SpawnTexts() {
        abilities::set_ability_definitions(nullptr);
        strings_database().clear();
        strings_database().clear_static_replacements();
    }
};

// The wear state goes into storage_state, which selects the worn or broken mark. The carried name
// goes into str_aux, which an item's text may use as an ability or a passive, depending on the
// placeholder in it.
Equipment spawn_item(const std::string& name, int32_t wear_state, const std::string& carried = {}) {
    Equipment item(name);
    item.storage_state = wear_state;
    item.str_aux = carried;
    return item;
}

// Items are built directly rather than through an inventory, so each case depends only on a
// definition, a wear state and a carried name.
TEST(SpawnDatabase, AnItemIsShownByItsNameKeyWithItsWearMarkAndTheNamesItCarries) {
    SpawnTexts texts;
    struct Case {
        Equipment item;
        const char* shown;
    };
    // States 3 and 4 both read as worn and 5 as broken; 0, 2 and 6 add no mark, so the mark does
    // not follow from a simple "at least 3". The mark is added even to the error text, as the
    // undefined Ghost shows. A carried ability that is unknown gets " (x)" after its name, a
    // carried passive that is unknown does not.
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
    // A null item is accepted and gives the error key's text, so callers get a visible name rather
    // than a crash.
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemName(nullptr)), "???");
}

TEST(SpawnDatabase, AbilityNamesTakeAPlusPerLevelOnlyWhenTheyShareTheirBasesKey) {
    SpawnTexts texts;
    // The number at the end of an ability's name is its level, and level n adds n - 1 plus signs:
    // Fireball3 shares the key of Fireball, so it becomes "Fireball" and two signs. Bolt2 has
    // another key than Bolt and is shown by its own text alone.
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

// A cat with the reading disorder sees the texts about it garbled, the plus signs of a level
// left whole; a level's own name is shown as it stands.
TEST(SpawnDatabase, ADyslexicCatSeesItsTextsGarbledButNotThePlusSigns) {
    // Garbling depends on the cat's seed, so the expected texts are computed with the same
    // function and cat instead of being written out.
    SpawnTexts texts;
    cats::CatData cat;
    cat.seed = 4242;
    // The disorder is recognised by the passive's name in a slot; an otherwise default cat is
    // enough to carry it.
    cat.abilities.passive_slots[2].name = "Dyslexia";
    // The cat is captured by reference, so each change of seed in the loop below is seen by the
    // next call. Both words must come out changed before the loop ends, or the checks could pass
    // without any garbling.
    auto garbled = [&](const char* text) { return wide_to_utf8(cats::apply_dyslexia(utf8_to_wide(text), &cat)); };
    // Some cats happen to read a short word right; this one must not.
    while (garbled("Fireball") == "Fireball" || garbled("Lucky Paw") == "Lucky Paw") ++cat.seed;
    // The signs are appended after garbling: the expected text garbles "Fireball" alone and then
    // adds two signs for level 3.
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::AbilityName("Fireball3", &cat)), garbled("Fireball") + "++");
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::PassiveName("Lucky", 3, &cat)), garbled("Lucky Paw") + "++");
    // Level 2 of Tough has its own name, which takes a path without garbling, unlike the shared
    // names above.
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::PassiveName("Tough", 2, &cat)), "Tougher");
    // Without a cat the same ability is shown unchanged, so the garbling comes from the cat passed
    // in and not from state left by the calls above.
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::AbilityName("Fireball3")), "Fireball++");
}

// An ability's texts speak of the character using it: a character of no cat by its shown name,
// one of a cat by the cat's, and with no character the cat given or nobody in particular.
TEST(SpawnDatabase, AbilityTextsNameTheCharacterUsingThem) {
    // The character's shown name, "Boss Moss", differs from its cat's name, "Moss", on purpose:
    // only so can the cases tell which of the two was used.
    SpawnTexts texts;
    characters::Character rat;
    rat.shown_name = u"Rat King";
    cats::CatData cat;
    cat.name = u"Moss";
    characters::Character moss;
    moss.shown_name = u"Boss Moss";
    moss.cat = &cat;
    struct Case {
        const char* what;
        const cats::CatData* cat;
        const characters::Character* character;
        const char* name;
        const char* description;
    };
    // Each row checks the name and the description, which between them use the plain and the
    // possessive form. For the rat, "{Catname} roars; {catname's} foes tremble." becomes "Rat King
    // roars; Rat King's foes tremble." The placeholders are set anew for every row, so no name may
    // linger from the row before.
    const Case cases[] = {
        {"a character of no cat", nullptr, &rat, "Rat King's Roar", "Rat King roars; Rat King's foes tremble."},
        {"a character of a cat", nullptr, &moss, "Moss's Roar", "Moss roars; Moss's foes tremble."},
        {"a cat alone", &cat, nullptr, "Moss's Roar", "Moss roars; Moss's foes tremble."},
        {"nobody", nullptr, nullptr, "Someone's Roar", "Someone roars; Someone's foes tremble."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::AbilityName("Roar", c.cat, c.character)), c.name) << c.what;
        EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::AbilityDescription("Roar", c.cat, c.character)), c.description)
            << c.what;
    }
}

TEST(SpawnDatabase, PassiveNamesUseTheLevelsOwnNameElsePlusSigns) {
    SpawnTexts texts;
    // A level's own name applies to that level alone: Tough is "Tougher" at 2, but at 3 it returns
    // to the top-level name with two signs, not "Tougher+". Stubborn has no name, so its
    // identifier is shown, and its flag keeps the signs away. An undefined passive still gets its
    // signs: level 2 gives "Unknown+".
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
std::string tooltip_of(const Equipment& item) { return wide_to_utf8(content::SpawnDatabase::ItemTooltip(item)); }

// The expected texts fix the order of the parts: bonuses on one line, then the description, then
// the additions, each on a line of its own. A part with nothing to say leaves no empty line.
TEST(SpawnDatabase, AnItemsTooltipListsBonusesDescriptionAndItsAdditions) {
    SpawnTexts texts;
    // A quest item's destination is an index into chapter_names, counted from 0. Destination 1 is
    // "roof", which chapter_id_enum maps to CHAPTER_ROOF, whose text is "the Rooftops".
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->chapter_names = {"alley", "roof"};
    spawn->chapter_id_enum = ruk("chapter_names { roof CHAPTER_ROOF }");
    content::set_spawn_content(spawn);
    Equipment helmet("Helmet");
    helmet.durability = 4;
    Equipment wand("Wand");
    // A weapon that grants an ability counts its durability as uses, so 1 reads "1 use" where the
    // hat below reads "Lasts 1 battle". One is the singular in both; other counts use the plural
    // key.
    wand.durability = 1;
    wand.str_aux = "Spark";
    Equipment worn_once("SunHat");
    worn_once.durability = 1;
    // At durability 0 the line about lasting is left out rather than shown as "Lasts 0 battles".
    Equipment spent("SunHat");
    spent.durability = 0;
    Equipment charm("Locket");
    charm.str_aux = "Charmed";
    Equipment tag("Tag");
    tag.aux = 12;
    tag.str_aux = "Bob";
    Equipment no_quest("Map");
    Equipment quest("Map");
    quest.hint_destination = 1;
    // Copied after the destination is set, so this item still has one. The complete flag wins over
    // it: only "Quest done" is shown, without the place.
    Equipment quest_done = quest;
    quest_done.flags |= content::SpawnDatabase::kQuestCompleteFlag;
    // Destination 9 lies past the two chapters, so the line is dropped instead of reading outside
    // the list.
    Equipment quest_beyond = quest;
    quest_beyond.hint_destination = 9;
    // The formula copied from Helmet uses the copy's own durability: 1 * 2 gives a divine shield
    // of 2, while the real Helmet with durability 4 shows 8.
    Equipment copy("Copy");
    copy.str_aux = "Helmet";
    copy.durability = 1;
    const Equipment sun_hat("SunHat"), plain("Plain"), leech("Leech");
    // The table holds pointers to the items above, so a later change to one of them would alter
    // its case.
    const std::pair<const Equipment*, const char*> cases[] = {
        {&sun_hat, "Keeps the sun off."},
        {&plain, "???"},
        {&helmet,
         "+3[nbsp][img:shield], +8[nbsp][img:divineshield], +1[nbsp][img:str], -2[nbsp][img:cha]\nKeeps the sun off.\n"
         "Lasts 4 battles"},
        {&leech, "Keeps the sun off.\nParasite\nCursed"},
        {&wand, "Casts Bolt: Strikes one foe, badly.\n1 use"},
        {&worn_once, "Keeps the sun off.\nLasts 1 battle"},
        {&spent, "Keeps the sun off."},
        // A passive's description with its bonuses, for no cat: another class than the passive's.
        {&charm, "+2[nbsp][img:shield], +1[nbsp][img:dex]\nSome luck."},
        {&tag, "Tag 12 of Bob, for unknown cat"},
        {&no_quest, "Keeps the sun off."},
        {&quest, "Keeps the sun off.\nBring it to the Rooftops"},
        {&quest_done, "Keeps the sun off.\nQuest done"},
        {&quest_beyond, "Keeps the sun off."},
        // Its stats and shields are those of the item it copies.
        {&copy, "+3[nbsp][img:shield], +2[nbsp][img:divineshield], +1[nbsp][img:str], -2[nbsp][img:cha]\n"
                "Keeps the sun off.\nLasts 1 battle"},
    };
    for (const auto& [item, shown] : cases) EXPECT_EQ(tooltip_of(*item), shown) << item->name;
    // The destructor body of SpawnTexts does not undo this setting, so the test does it here. The
    // checks in the loop are EXPECT, which lets the test go on to this line when one fails.
    content::set_spawn_content(nullptr);
}

// Covers which description key is chosen: "desc" for a cat of the definition's own class,
// "desc_multiclass" for another class or for no cat.
TEST(SpawnDatabase, DescriptionsFollowTheCatsClassAndTheLevelsOwnKeys) {
    SpawnTexts texts;
    cats::CatData mage, fighter;
    mage.class_name = "Mage";
    mage.name = u"Tibbles";
    fighter.class_name = "Fighter";
    using content::SpawnDatabase;
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::AbilityDescription("Spark", &mage)), "Strikes one foe.");
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::AbilityDescription("Spark", &fighter)), "Strikes one foe, badly.");
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::AbilityDescription("Spark")), "Strikes one foe, badly.");
    // Plainspark has no "desc_multiclass", so even a fighter gets the plain "desc".
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::AbilityDescription("Plainspark", &fighter)), "Strikes one foe.");
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::AbilityDescription("Nothing")), "error! no desc");
    // The cat's placeholders fill the text, and stay set for the next text.
    const std::string shown_name = wide_to_utf8(mage.GetDisplayName(false));
    // The expected name is taken from GetDisplayName, the form the placeholder uses, rather than
    // written out as the raw name.
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::PassiveDescription("Charmed", 1, &mage)),
              "+2[nbsp][img:shield], +1[nbsp][img:dex]\nLuck follows " + shown_name + ".");
    // This reads the placeholder directly, with no cat given, and so shows that the value lives in
    // the strings database and outlasts the call that set it.
    EXPECT_EQ(wide_to_utf8(strings_database().get_text("{Catname}")), shown_name);
    // The level object's stats and "desc" replace the top level's, key by key.
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::PassiveDescription("Charmed", 2, &mage)),
              "+2[nbsp][img:shield], +2[nbsp][img:dex]\nTougher");
    // The fighter gets the new dex of level 2 but still "Some luck.", because the level object
    // replaces "desc" and not "desc_multiclass".
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::PassiveDescription("Charmed", 2, &fighter)),
              "+2[nbsp][img:shield], +2[nbsp][img:dex]\nSome luck.");
    // A passive without a description has another fallback text than an ability without one.
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::PassiveDescription("Bare", 1)), "DESC MISSING");
    EXPECT_EQ(wide_to_utf8(SpawnDatabase::PassiveName("Lucky", 3, &mage)), "Lucky Paw++");
}

// These functions are called directly, without the tooltip around them, so a failure here points
// to reading the definition and not to the text.
TEST(SpawnDatabase, ItemShieldsAndIconsReadTheDefinition) {
    SpawnTexts texts;
    Equipment helmet("Helmet");
    helmet.durability = 3;
    // The shield is the plain number 3 and merely happens to equal the durability; the divine
    // shield follows the durability, 3 * 2 = 6.
    EXPECT_EQ(ItemShield(helmet), 3);
    EXPECT_EQ(ItemDivineShield(helmet), 6);
    Equipment copy("Copy");
    copy.str_aux = "Nobody";
    EXPECT_EQ(ItemShield(copy), 0) << "a copy of no item gives nothing";
    // The clip follows the definition's "kind", not the item's name. An item with no definition
    // has no kind and gives "None", and its frame is -1, which no valid frame gives because the
    // first one becomes 0.
    EXPECT_EQ(ItemIconClip("Helmet"), "HeadItemIcon");
    EXPECT_EQ(ItemIconClip("Leech"), "NeckItemIcon");
    EXPECT_EQ(ItemIconClip("Wand"), "WeaponIcon");
    EXPECT_EQ(ItemIconClip("Tag"), "TrinketIcon");
    EXPECT_EQ(ItemIconClip("Ghost"), "None");
    EXPECT_EQ(ItemIconFrameByName("Ghost"), -1);
    // Frames count from 1; the icon's is one less, held at a mod's int bottom.
    EXPECT_EQ(ItemIconFrameByName("Tag"), 3);
    // One less than the lowest 32-bit value cannot be represented, so the result stays at that
    // value instead of overflowing.
    EXPECT_EQ(ItemIconFrameByName("Deep"), INT32_MIN);
}

// Uses the demo's real definitions and texts in place of the fixture's, so an item added to the
// demo without a name or a description text fails here.
TEST(SpawnDatabase, TheDemosItemsHaveShownNamesInItsTexts) {
    test::InstalledContent demo{test::demo_content()};
    for (const char* file : {"items.csv", "battle.csv", "inventory.csv"}) {
        std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "text" / file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that cannot be opened also reads as empty text, so this stops the test with the
        // file's name instead of a long list of missing keys.
        ASSERT_FALSE(text.empty()) << file;
        CsvTable table;
        parse_csv(table, text);
        // The three tables add up in one database; loading one does not drop the texts of those
        // before it.
        strings_database().load_table(table, file);
    }
    strings_database().set_language("en");
    // Without any items the loop below would check nothing and pass.
    ASSERT_GT(demo->items.child_count(), 0);
    for (const RukObject& definition : demo->items) {
        const std::string key = definition.child("name").get_string_or("");
        EXPECT_TRUE(strings_database().has_text(key)) << definition.name << ": no text for \"" << key << "\"";
        const std::string desc = definition.child("desc").get_string_or("");
        EXPECT_TRUE(strings_database().has_text(desc)) << definition.name << ": no description \"" << desc << "\"";
    }
    const Equipment tin_can("TinCanHelmet");
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemTooltip(tin_can)), "+1[nbsp][img:con]\nStill smells of sardines.");
    // The same item is shown again after the switch: the language is looked up on each call, and
    // the bonus part is the same in both.
    strings_database().set_language("de");
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemTooltip(tin_can)), "+1[nbsp][img:con]\nRiecht noch nach Sardinen.");
    strings_database().set_language("en");
    Equipment helmet("TinCanHelmet");
    helmet.storage_state = content::SpawnDatabase::kBrokenState;
    EXPECT_EQ(wide_to_utf8(content::SpawnDatabase::ItemName(&helmet)), "Tin Can Helmet [s:.7][c:FF0000]broken[/c][/s]");
    // The raw text is wanted here, with its "{item}" placeholder still unfilled.
    EXPECT_EQ(wide_to_utf8(strings_database().lookup("COMBAT_POPUP_ITEMBROKE", true)), "{item} broke!");
    // No SpawnTexts is in use here, so the shared database is emptied by hand.
    strings_database().clear();
    strings_database().clear_static_replacements();
}


// Settings kept as text, the way the settings file keeps them, defaults stored when asked.
struct TextSettings : Settings {
    // Held as text by key, so a case can supply exactly what a settings file would contain and
    // look at exactly what was written back.
    std::map<std::string, std::string> values;
    bool has(const std::string& key) const override { return values.count(key) != 0; }
    // A stored value always wins over the default. Only a missing key is written, and only when
    // store is true, so asking twice changes nothing the second time.
    std::string get_string(std::string key, std::string d, bool store) override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        if (store) values[key] = d;
        return d;
    }
    void set_string(std::string key, std::string v) override { values[key] = v; }
    // Only the exact text "true" counts as true; any other stored text reads as false, whatever
    // the default is.
    bool get_bool(std::string key, bool d, bool store) override {
        return get_string(key, d ? "true" : "false", store) == "true";
    }
    void set_bool(std::string key, bool v) override { values[key] = v ? "true" : "false"; }
    // Unlike the readers above, this one always stores a missing default. A stored text must start
    // with a number, since std::stoi throws otherwise.
    int get_int(std::string key, int d) override { return std::stoi(get_string(key, std::to_string(d), true)); }
    void set_int(std::string key, int v) override { values[key] = std::to_string(v); }
};


TEST(SpawnDatabase, KeepsTheSettingsReadEveryFrameAndWritesTheirDefaults) {
    struct Case {
        bool handheld;
        std::map<std::string, std::string> stored;
        double tooltip, statusbar, meow, meow_house;
        int32_t max_status;
        bool collapse;
    };
    // Volumes are stored as percentages and kept as fractions: "50" becomes 0.5. They are held
    // between 0 and 1, and the scales between 0.5 and 2. A handheld changes only the default of
    // the two scales, to 4/3; a stored scale takes its place.
    const Case cases[] = {
        {false, {}, 1.0, 1.0, 1.0, 1.0, 4, true},
        {true, {}, 4.0 / 3.0, 4.0 / 3.0, 1.0, 1.0, 4, true},
        {false,
         {{"ui_tooltip_scale", "1.100000"}, {"ui_statusbar_scale", "0.9"}, {"MeowVolume", "50"},
          {"MeowVolumeHouse", "25"}, {"max_status_display", "7"}, {"collapse_multiple_elite_buffs", "false"}},
         1.1, 0.9, 0.5, 0.25, 7, false},
        // A scale that is no number keeps the default and the stored text as it stands.
        {false, {{"ui_tooltip_scale", "big"}}, 1.0, 1.0, 1.0, 1.0, 4, true},
        // Hand-edited sizes and volumes far out of their range take the nearer end: a bar a billion
        // times its size covered the board, a meow of -5 % still sounded, one of 5000 % blasted.
        {false,
         {{"ui_tooltip_scale", "0"}, {"ui_statusbar_scale", "999999999"}, {"MeowVolume", "-5"}, {"MeowVolumeHouse", "5000"}},
         0.5, 2.0, 0.0, 1.0, 4, true},
    };
    for (const Case& c : cases) {
        Director director;
        TextSettings settings;
        settings.values = c.stored;
        test::BareShell shell;
        shell.handheld = c.handheld;
        // Settings and shell must be in place before the component is added, because the fields
        // are checked right after that, with no update in between.
        director.context.settings = &settings;
        director.context.shell = &shell;
        Scene* shared = director.shared_scene;
        auto* db = shared->AddComponent<content::SpawnDatabase>(shared->create_entity());
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(content::SpawnDatabase::of(*db), db) << "asked twice, one database";
        EXPECT_NEAR(db->ui_tooltip_scale, c.tooltip, 1e-6);
        EXPECT_NEAR(db->ui_statusbar_scale, c.statusbar, 1e-6);
        EXPECT_NEAR(db->meow_volume, c.meow, 1e-6);
        EXPECT_NEAR(db->meow_volume_house, c.meow_house, 1e-6);
        EXPECT_EQ(db->max_status_display, c.max_status);
        EXPECT_EQ(db->collapse_multiple_elite_buffs, c.collapse);
        // Holds for every case, also where a value was stored: reading fills in the keys that were
        // missing and leaves none out.
        for (const char* key : {"ui_tooltip_scale", "ui_statusbar_scale", "MeowVolume", "MeowVolumeHouse",
                                "max_status_display", "collapse_multiple_elite_buffs"})
            EXPECT_TRUE(settings.has(key)) << key << " is written with its default";
        if (c.stored.empty()) {
            EXPECT_EQ(settings.values["max_status_display"], "4");
            EXPECT_EQ(settings.values["MeowVolume"], "100");
            // The default is written with six decimals, 1.333333, and a whole number without any.
            // The rounding is about 3.3e-7, which is within the 1e-6 allowed for the kept value
            // above.
            EXPECT_EQ(settings.values["ui_tooltip_scale"], c.handheld ? "1.333333" : "1");
        }
    }
}

TEST(SpawnDatabase, AChangedSettingIsReadAtTheNextFixedStep) {
    Director director;
    TextSettings settings;
    director.context.settings = &settings;
    Scene* shared = director.shared_scene;
    auto* db = shared->AddComponent<content::SpawnDatabase>(shared->create_entity());
    ASSERT_NE(db, nullptr);
    // The default is checked first, so the later 2 can only come from the changed setting.
    EXPECT_EQ(db->max_status_display, 4);
    settings.set_string("max_status_display", "2");
    settings.set_string("MeowVolume", "40");
    // The component keeps its own copies of the settings, so a new value shows up only once the
    // director has run. After the updates "40" is kept as 0.4.
    director.update();
    director.update();
    EXPECT_EQ(db->max_status_display, 2);
    EXPECT_NEAR(db->meow_volume, 0.4, 1e-6);
}

}  // namespace
}  // namespace brennic
