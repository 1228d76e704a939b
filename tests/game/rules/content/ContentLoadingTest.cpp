// Loading the content database from folders a modder could write: broken files and entries end in
// messages naming the file and the entry, the rest loads; variants and templates are completed
// once, at load, as a plain model of their rules completes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "tests/game/support/DataFolder.h"
#include "util/core/Random.h"

using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::content;

namespace brennic {
namespace {

namespace fs = std::filesystem;

bool has_message(const ContentErrors& errors, const std::string& start) {
    for (const std::string& m : errors.messages())
        if (m.rfind(start, 0) == 0) return true;
    return false;
}

std::string all_messages(const ContentErrors& errors) {
    std::string out;
    for (const std::string& m : errors.messages()) out += m + "\n";
    return out;
}

class ContentLoadingFolder : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quill_contentload_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Every required single file, empty, so that a test's own files are all it says.
        write_required_files();
    }
    void write_required_files() {
        for (const std::string& path : required_content_files()) write(path, "");
        write("data/catgen.ruk", kCatgen);
    }
    static constexpr const char* kCatgen =
        "num_textures 1 num_palettes 1 num_wrinkles 1 num_grayhair 1 num_claws 1 num_bodies 1 num_heads 1 "
        "num_tails 1 num_legs 1 num_ears 1 num_eyes 1 num_brows 1 num_mouths 1 voice_pitch_range_low 0 "
        "voice_pitch_range_high 1";
};

// The demo holds every file the content needs, and what it names exists.
class ContentLoadingDemo : public test::DataFolderTest {};

TEST_F(ContentLoadingDemo, TheDemoLoadsWithoutAMessage) {
    use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
    ContentErrors errors;
    std::shared_ptr<ContentDatabase> database = load_game_content(errors);
    EXPECT_TRUE(errors.empty()) << all_messages(errors);
    const SpawnContent& spawn = *database->get<SpawnContent>();
    const CatContent& cats = *database->get<CatContent>();
    EXPECT_EQ(spawn.chapter_names, (std::vector<std::string>{"alley", "rooftop", "meadow"}));
    EXPECT_EQ(spawn.chapter_ids.at("meadow"), 2);
    EXPECT_EQ(spawn.reverse_paths.at("meadow"), (std::vector<std::string>{"rooftop", "alley"}));
    EXPECT_EQ(spawn.medium_enemy_pools, (std::vector<std::string>{"Crow", "Pigeon", "Rat"}));
    EXPECT_EQ(spawn.elite_buff_icon_frames.count("Tough"), 1u);
    for (const char* rarity : {"common", "uncommon", "rare", "very_rare", "legendary"})
        EXPECT_FALSE(spawn.item_pools.GetItemPool(std::string("loot") + rarity).entries.empty()) << rarity;
    Random r;
    random_seed(r, 5);
    for (const char* pool : {"alley_loot", "rare_loot", "boss_loot", "shop_stock"})
        for (int i = 0; i < 20; ++i) {
            const std::string item = spawn.item_pools.RollItem(pool, 1.5, cats.items, r);
            EXPECT_TRUE(cats.items.contains(item)) << pool << " gave " << item;
        }
    // Every chapter's placeholders are characters the demo defines.
    const CharacterContent& characters = *database->get<CharacterContent>();
    for (const char* map : {"alley.ruk", "rooftop.ruk", "meadow.ruk"})
        for (const char* size : {"small", "medium", "large"})
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(characters.has(spawn.roll_chapter_enemy(map, size, "default", r))) << map << " " << size;
}

// One hostile folder per row: the message it must give, and what must still load.
struct HostileCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> removed;
    std::vector<std::string> messages;
    // A character and an item that must load despite the problem.
    const char* loaded_character;
    const char* loaded_item;
};

TEST_F(ContentLoadingFolder, HostileFoldersEndInMessagesAndTheRestLoads) {
    const std::vector<HostileCase> cases = {
        {"a missing single file",
         {{"data/characters/c.ruk", "Rat { hp 3 }"}, {"data/items/i.ruk", "Cane { rarity common }"}},
         {"data/weather.ruk"},
         {"data/weather.ruk: key \"\": is missing; it is read as an empty table"},
         "Rat",
         "Cane"},
        {"a variant cycle",
         {{"data/characters/c.ruk", "Rat { hp 3 } A { variant_of B } B { variant_of C } C { variant_of A }"},
          {"data/items/i.ruk", "Cane { rarity common }"}},
         {},
         {"data/characters/c.ruk: key \"C\": Character \"C\" is a variant of \"A\", which leads back to it",
          "data/characters/c.ruk: key \"B\": Character \"B\" is a variant of \"C\", which is left out",
          "data/characters/c.ruk: key \"A\": Character \"A\" is a variant of \"B\", which is left out"},
         "Rat",
         "Cane"},
        {"a variant of itself",
         {{"data/characters/c.ruk", "Rat { hp 3 } Ouro { variant_of Ouro }"}, {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/c.ruk: key \"Ouro\": Character \"Ouro\" is a variant of \"Ouro\", which leads back to it"},
         "Rat",
         "Cane"},
        {"a variant of a missing base",
         {{"data/characters/c.ruk", "Rat { hp 3 }"},
          {"data/items/i.ruk", "Cane { rarity common } Cane2 { variant_of Caen } Cane3 { variant_of Cane2 }"}},
         {},
         {"data/items/i.ruk: key \"Cane2\": Item \"Cane2\" is a variant of \"Caen\", which no file defines",
          "data/items/i.ruk: key \"Cane3\": Item \"Cane3\" is a variant of \"Cane2\", which is left out"},
         "Rat",
         "Cane"},
        {"an entry of the wrong type",
         {{"data/characters/c.ruk", "Rat { hp 3 } Broken 5 Listed [a b]"}, {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/c.ruk: key \"Broken\": Object definition is not an object; it is left out",
          "data/characters/c.ruk: key \"Listed\": Object definition is not an object; it is left out"},
         "Rat",
         "Cane"},
        {"a file that does not parse",
         {{"data/characters/c.ruk", "Rat { hp 3 }"}, {"data/characters/d.ruk", "Bat { hp 2"}, {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/d.ruk: key \"\": RUK ERROR: missing a '}' somewhere; the file is left out"},
         "Rat",
         "Cane"},
        {"a file whose include is missing",
         {{"data/characters/c.ruk", "Rat { hp 3 }"}, {"data/characters/d.ruk", "#include gone.ruk\nBat { hp 2 }"},
          {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/d.ruk: key \"\": RUK ERROR: Could not locate include file: gone.ruk (in file: "
          "data/characters/d.ruk); the file is left out"},
         "Rat",
         "Cane"},
        {"a variant_of that is no name",
         {{"data/characters/c.ruk", "Rat { hp 3 } Odd { variant_of { Rat 1 } }"}, {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/c.ruk: key \"Odd\": Character \"Odd\" has a variant_of that is not a name"},
         "Rat",
         "Cane"},
        {"a duplicate definition",
         {{"data/characters/a.ruk", "Rat { hp 3 legs 4 }"}, {"data/characters/b.ruk", "Rat { hp 5 }"},
          {"data/items/i.ruk", "Cane { }"}},
         {},
         {"data/characters/b.ruk: key \"Rat\": Object \"Rat\" defined in multiple places"},
         "Rat",
         "Cane"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "data/characters");
        fs::remove_all(root_ / "data/items");
        write_required_files();
        for (const auto& [path, text] : c.files) write(path, text);
        for (const std::string& path : c.removed) fs::remove(root_ / path);
        use_root(root_.string() + "/");
        ContentErrors errors;
        std::shared_ptr<ContentDatabase> database = load_game_content(errors);
        ASSERT_EQ(errors.messages().size(), c.messages.size()) << all_messages(errors);
        for (const std::string& m : c.messages) EXPECT_TRUE(has_message(errors, m)) << m << "\n" << all_messages(errors);
        EXPECT_TRUE(database->get<CharacterContent>()->has(c.loaded_character));
        EXPECT_TRUE(database->get<CatContent>()->items.contains(c.loaded_item));
        // The one missing file reads as an empty table, never as nothing.
        EXPECT_EQ(database->get<SpawnContent>()->weather.type, RukObject::Type::Object);
    }
}

TEST_F(ContentLoadingFolder, ADuplicateIsReplacedInPlaceByTheLaterFile) {
    write("data/classes/a.ruk", "Fighter { hp 1 mana 2 } Mage { hp 1 }");
    write("data/classes/b.ruk", "Fighter { hp 7 }");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto cats = CatContent::load(errors);
    EXPECT_TRUE(has_message(errors, "data/classes/b.ruk: key \"Fighter\": Class \"Fighter\" defined in multiple places"))
        << all_messages(errors);
    ASSERT_EQ(cats->classes.child_count(), 2);
    EXPECT_EQ(cats->classes.item(0).name, "Fighter");
    EXPECT_EQ(cats->classes.child("Fighter").child("hp").get_int_or(0), 7);
    EXPECT_FALSE(cats->classes.child("Fighter").child("mana").exists());
}

TEST_F(ContentLoadingFolder, AbilitiesTakeTheirTemplateAndTheirVariantsTheirBase) {
    write("data/ability_templates/t.ruk",
          "template_bolt { cost { mana 3 hp 0 } range 4 tags [ranged magic] meta { name BOLT } }");
    write("data/abilities/a.ruk",
          "Sparkbolt { template bolt cost { mana 5 } tags [melee] }\n"
          "Sparkbolt2 { variant_of Sparkbolt range 6 }\n"
          "Plain { cost { mana 1 } }\n"
          "Broken { template bolt variant_of Plain }\n"
          "NullBase { template bolt variant_of null }\n"
          "Lost { template nothing }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto cats = CatContent::load(errors);
    const RukObject& bolt = cats->ability_definitions.child("Sparkbolt");
    EXPECT_EQ(bolt.child("cost").child("mana").get_int_or(0), 5);
    EXPECT_TRUE(bolt.child("cost").child("hp").exists());
    EXPECT_EQ(bolt.child("range").get_int_or(0), 4);
    // Arrays merge element by element: the first is replaced, the second kept.
    EXPECT_EQ(bolt.child("tags").item(0).get_string_or(""), "melee");
    EXPECT_EQ(bolt.child("tags").item(1).get_string_or(""), "magic");
    EXPECT_EQ(bolt.child("meta").child("name").get_string_or(""), "BOLT");
    const RukObject& bolt2 = cats->ability_definitions.child("Sparkbolt2");
    EXPECT_EQ(bolt2.child("range").get_int_or(0), 6);
    EXPECT_EQ(bolt2.child("cost").child("mana").get_int_or(0), 5);
    EXPECT_FALSE(cats->ability_definitions.contains("Broken"));
    EXPECT_FALSE(cats->ability_definitions.contains("NullBase")) << "a variant_of of no value is still a variant_of";
    EXPECT_FALSE(cats->ability_definitions.contains("Lost"));
    EXPECT_TRUE(has_message(errors, "data/abilities/a.ruk: key \"NullBase\": Ability has both template and variant defined: NullBase"))
        << all_messages(errors);
    EXPECT_TRUE(has_message(errors, "data/abilities/a.ruk: key \"Broken\": Ability has both template and variant "
                                    "defined: Broken"))
        << all_messages(errors);
    EXPECT_TRUE(has_message(errors, "data/abilities/a.ruk: key \"Lost\": Ability template nothing does not exist"))
        << all_messages(errors);
}

// An ability given twice, by two files or twice in one, is said with the file of the later
// definition, which is the one the game uses (a mod's file overrides the base's this way).
TEST_F(ContentLoadingFolder, AnAbilityDefinedTwiceIsSaidAndTheLaterDefinitionIsUsed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
        int range;
    };
    const Case cases[] = {
        {"two files",
         {{"data/abilities/a.ruk", "Vanish { range 2 cost { mana 1 } } Hop { range 1 }"},
          {"data/abilities/b.ruk", "Vanish { range 5 }"}},
         "data/abilities/b.ruk: key \"Vanish\": Ability \"Vanish\" defined in multiple places",
         5},
        {"one file twice",
         {{"data/abilities/a.ruk", "Vanish { range 2 } Hop { range 1 } Vanish { range 3 }"}},
         "data/abilities/a.ruk: key \"Vanish\": Ability \"Vanish\" defined in multiple places",
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(root_ / "data/abilities");
        for (const auto& [path, text] : k.files) write(path, text);
        use_root(root_.string() + "/");
        ContentErrors errors;
        auto cats = CatContent::load(errors);
        size_t said = 0;
        for (const std::string& m : errors.messages()) said += m.find("defined in multiple places") != std::string::npos;
        EXPECT_EQ(said, 1u) << all_messages(errors);
        EXPECT_TRUE(has_message(errors, k.message)) << all_messages(errors);
        const RukObject& vanish = cats->ability_definitions.child("Vanish");
        EXPECT_EQ(vanish.child("range").get_int_or(0), k.range);
        EXPECT_FALSE(vanish.child("cost").exists()) << "the later definition stands alone, never merged";
        EXPECT_EQ(cats->ability_definitions.child("Hop").child("range").get_int_or(0), 1);
    }
}

// The content keeps its definitions as its own tables: the resource cache lets go of each
// definition file it read, so that the next load reads it again (a broken one is reported again,
// not passed over as the broken tree a first load left behind), while a tree someone else still
// holds is copied for the content, never emptied under its holder.
TEST_F(ContentLoadingFolder, EveryLoadReadsTheDefinitionOriginsAgainAndLeavesAHeldTreeWhole) {
    write("data/items/i.ruk", "Cane { power 1 }");
    write("data/characters/c.ruk", "Rat { hp 3 }");
    write("data/characters/d.ruk", "Bat { hp 2");
    use_root(root_.string() + "/");
    const std::string broken = "data/characters/d.ruk: key \"\": RUK ERROR: missing a '}' somewhere";
    auto power = [](const ContentDatabase& d) { return d.get<CatContent>()->items.child("Cane").child("power").get_int_or(0); };

    ContentErrors first;
    EXPECT_EQ(power(*load_game_content(first)), 1);
    EXPECT_TRUE(has_message(first, broken)) << all_messages(first);

    const auto held = ResourceManager::get<RukResource>("data/items/i.ruk");
    ASSERT_TRUE(held);
    write("data/items/i.ruk", "Cane { power 2 }");
    ContentErrors second;
    EXPECT_EQ(power(*load_game_content(second)), 1);  // the held tree, read before the file changed
    EXPECT_TRUE(has_message(second, broken)) << all_messages(second);
    EXPECT_EQ(held->object.child("Cane").child("power").get_int_or(0), 1);

    ContentErrors third;
    EXPECT_EQ(power(*load_game_content(third)), 2);
    EXPECT_TRUE(has_message(third, broken)) << all_messages(third);
    EXPECT_EQ(held->object.child("Cane").child("power").get_int_or(0), 1);
}

// A mod's own file of a folder joins the base's (files load in the order of their paths): its definition of a name the base has replaces
// the base's (and is said), and its variant builds on that replacement.
TEST_F(ContentLoadingFolder, AModsFilesOverrideAndExtendTheBase) {
    write("data/items/i.ruk", "Cane { rarity common power 1 }");
    write("mods/canes/data/items/more_canes.ruk", "Cane { rarity rare power 4 } Cane2 { variant_of Cane power 6 }");
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({root_.string() + "/", root_.string() + "/mods/canes/"});
    ContentErrors errors;
    auto cats = CatContent::load(errors);
    EXPECT_EQ(cats->items.child("Cane").child("power").get_int_or(0), 4);
    EXPECT_EQ(cats->items.child("Cane2").child("rarity").get_string_or(""), "rare");
    EXPECT_EQ(cats->items.child("Cane2").child("power").get_int_or(0), 6);
    EXPECT_TRUE(has_message(errors, "data/items/more_canes.ruk: key \"Cane\": Item \"Cane\" defined in multiple places "
                                    "(mod folder"))
        << all_messages(errors);
}

// A character's passive or brain that no class answers to is named at load with its file and
// entry; in battle it would only be warned of, and a brainless character stands through its turns.
TEST_F(ContentLoadingFolder, ACharactersPassiveOrBrainOfNoClassIsNamedWithItsFileAndEntry) {
    write("data/characters/c.ruk",
          "Rat { ai { brain GenericBrain } passives { DodgeChance 5 } }\n"
          "Crow { ai { brain GenricBrain } ai_if_spawned_as_enemy { brain RandomBrain } }\n"
          "Toad { ai { brain PlayerBrain } ai_if_spawned_as_enemy { brain Brain } passives { Dodgechance 5 } }\n"
          "Mole { ai { decision_weights careful } }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto characters = CharacterContent::load(errors);
    const std::vector<std::string> expected = {
        R"(data/characters/c.ruk: key "Toad.passives.Dodgechance": no passive or status class named "Dodgechance" (no mod folder))",
        R"(data/characters/c.ruk: key "Crow.ai.brain": no brain named "GenricBrain" (no mod folder))",
        R"(data/characters/c.ruk: key "Toad.ai_if_spawned_as_enemy.brain": no brain named "Brain" (no mod folder))",
    };
    std::vector<std::string> got;
    for (const std::string& m : errors.messages())
        if (m.find("c.ruk") != std::string::npos) got.push_back(m);
    EXPECT_EQ(got, expected) << all_messages(errors);
    EXPECT_EQ(characters->characters.child_count(), 4);
}

// A weight preset a character's AI names and the presets lack is named at load with its file and
// entry; in battle the brain would only warn and play on with the default weights.
TEST_F(ContentLoadingFolder, ACharactersWeightPresetThatDoesNotExistIsNamedWithItsFileAndEntry) {
    write("data/ai_presets/decision_presets.ruk", "careful { damage_ally -10 }\n");
    write("data/ai_presets/move_presets.ruk", "near { distance_to_enemy -1 }\n");
    write("data/characters/c.ruk",
          "Mole { ai { decision_weights careful move_weights near } }\n"
          "Vole { ai { decision_weights carefull } ai_if_spawned_as_enemy { brain GenericBrain move_weights Near } }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto characters = CharacterContent::load(errors);
    const std::vector<std::string> expected = {
        R"(data/characters/c.ruk: key "Vole.ai.decision_weights": no decision weights named "carefull" (no mod folder))",
        R"(data/characters/c.ruk: key "Vole.ai_if_spawned_as_enemy.move_weights": no move weights named "Near" (no mod folder))",
    };
    EXPECT_EQ(errors.messages(), expected) << all_messages(errors);
    EXPECT_EQ(characters->characters.child_count(), 2);
}

// Every other place whose names the battle builds by name holds one bad name beside a good one:
// each bad name is said once at load, with its file and entry, and the good ones are not.
TEST_F(ContentLoadingFolder, EveryNameTheBattleBuildsByNameIsCheckedWithItsFileAndEntry) {
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"data/passives/p.ruk", "Sturdy { passives { DodgeChance 5 } 2 { passives { DodgeChance 9 DodgeChanse 10 } } }",
         R"(data/passives/p.ruk: key "Sturdy.2.passives.DodgeChanse": no passive or status class named "DodgeChanse")"},
        {"data/abilities/a.ruk",
         "Swipe { class MeleeAttackAbility bonus_passives { DodgeChance 5 Dodgechance 5 } }\n"
         "Poke { class 5 }\nProd { class true }\n",
         R"(data/abilities/a.ruk: key "Swipe.bonus_passives.Dodgechance": no passive or status class named "Dodgechance")"},
        {"data/abilities/a.ruk", nullptr,
         R"(data/abilities/a.ruk: key "Poke.class": no ability class named "5"; the ability is left out)"},
        {"data/abilities/a.ruk", nullptr,
         R"(data/abilities/a.ruk: key "Prod.class": no ability class named "true"; the ability is left out)"},
        {"data/items/i.ruk",
         "Charm { str_aux_is_copy_ability { bonus_passives { DodgeChance 1 Dodgy 1 } } global_passives { Rain 1 Rian 1 } }",
         R"(data/items/i.ruk: key "Charm.str_aux_is_copy_ability.bonus_passives.Dodgy": no passive or status class named "Dodgy")"},
        {"data/items/i.ruk", nullptr, R"(data/items/i.ruk: key "Charm.global_passives.Rian": no global modifier named "Rian")"},
        {"data/classes/c.ruk", "Fighter { innate_passives { DodgeChance 5 Stordy 1 } }",
         R"(data/classes/c.ruk: key "Fighter.innate_passives.Stordy": no passive or status class named "Stordy")"},
        {"data/elite_buffs.ruk", "Tough { passives { DodgeChance 5 Toughness 1 } }",
         R"(data/elite_buffs.ruk: key "Tough.passives.Toughness": no passive or status class named "Toughness")"},
        {"data/boss_elite_buffs.ruk", "Tough { passives { DodgeChance 5 Dodgy 1 } }",
         R"(data/boss_elite_buffs.ruk: key "Tough.passives.Dodgy": no passive or status class named "Dodgy")"},
        {"data/weather.ruk", "Drizzle { effects { Rain 1 Rian 1 } }",
         R"(data/weather.ruk: key "Drizzle.effects.Rian": no global modifier named "Rian")"},
        {"data/maps/alley.ruk",
         "battle_modifiers [ { class GlobalHealthRegenAura data 1 } { class DodgeChance data 1 } ]",
         R"(data/maps/alley.ruk: key "battle_modifiers.1.class": no global modifier named "DodgeChance")"},
        {"data/tilesets.ruk", "alley { global_objects { Firefly { count 2 } Fireflies { count 2 } } }",
         R"(data/tilesets.ruk: key "alley.global_objects.Fireflies": no object named "Fireflies")"},
        {"data/characters/c.ruk",
         "Mole { passives { FormChanger { initial_form Open Open { ai { brain GenericBrain } } Shut { ai { brain "
         "PatternBrian } } } } }\n"
         "Vole { passives { ReplaceBrain { brain RandomBrian } } }\n"
         "Shrew { passives { ReplaceBrain { brain RandomBrain } } }\n",
         R"(data/characters/c.ruk: key "Mole.passives.FormChanger.Shut.ai.brain": no brain named "PatternBrian")"},
        {"data/characters/c.ruk", nullptr,
         R"(data/characters/c.ruk: key "Vole.passives.ReplaceBrain.brain": no brain named "RandomBrian")"},
    };
    std::vector<std::string> expected;
    for (const auto& k : cases) {
        if (k.text) write(k.file, k.text);
        expected.push_back(std::string(k.message) + " (no mod folder)");
    }
    use_root(root_.string() + "/");
    ContentErrors errors;
    load_game_content(errors);
    std::vector<std::string> got;
    for (const std::string& m : errors.messages())
        for (const auto& k : cases)
            if (m.rfind(k.file, 0) == 0) {
                got.push_back(m);
                break;
            }
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << all_messages(errors);
}

// A die's size is checked as its character loads: one without a usable "dice_size" is named by
// file and entry, one with a size is not.
TEST_F(ContentLoadingFolder, ADieWithoutAUsableSizeIsNamedWithItsFileAndEntry) {
    write("data/characters/d.ruk",
          "Die { passives { DiceBehavior { dice_size 6 } } }\n"
          "BlankDie { passives { DiceBehavior { knockback_damage 2 } } }\n"
          "WordDie { passives { DiceBehavior { dice_size six } } }\n"
          "FlatDie { variant_of Die passives { DiceBehavior { dice_size 0 } } }\n");
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto characters = CharacterContent::load(errors);
    const std::vector<std::string> expected = {
        R"(data/characters/d.ruk: key "BlankDie.passives.DiceBehavior": a die needs its "dice_size" (no mod folder))",
        R"(data/characters/d.ruk: key "WordDie.passives.DiceBehavior": its "dice_size" is not a number (no mod folder))",
        R"(data/characters/d.ruk: key "FlatDie.passives.DiceBehavior": its "dice_size" is under one face (no mod folder))",
    };
    std::vector<std::string> got;
    for (const std::string& m : errors.messages())
        if (m.find("d.ruk") != std::string::npos) got.push_back(m);
    EXPECT_EQ(got, expected) << all_messages(errors);
    EXPECT_EQ(characters->characters.child_count(), 4) << "the faulty dice still load";
}

// Ten thousand characters, each a variant of the one before: one pass, no limit, no deep stack.
TEST_F(ContentLoadingFolder, TenThousandEntriesInOneVariantChainLoad) {
    std::string text = "C0 { hp 1 tags [a] }\n";
    for (int i = 1; i < 10000; ++i)
        text += "C" + std::to_string(i) + " { variant_of C" + std::to_string(i - 1) + " f" + std::to_string(i % 7) +
                " " + std::to_string(i) + " }\n";
    write("data/characters/many.ruk", text);
    use_root(root_.string() + "/");
    ContentErrors errors;
    auto characters = CharacterContent::load(errors);
    EXPECT_TRUE(errors.empty()) << all_messages(errors);
    ASSERT_EQ(characters->characters.child_count(), 10000);
    const RukObject& last = characters->definition("C9999");
    EXPECT_EQ(last.child("hp").get_int_or(0), 1);
    // Each key holds the value of the latest variant that gives it.
    EXPECT_EQ(last.child("f3").get_int_or(0), 9999);
    EXPECT_EQ(last.child("f5").get_int_or(0), 9994);
    EXPECT_EQ(last.child("tags").item(0).get_string_or(""), "a");
    EXPECT_EQ(characters->file_of("C9999"), "data/characters/many.ruk");
}

// --- The plain model: the rules of deep merge and of variants, written out directly.

void model_merge(RukObject& into, const RukObject& from) {
    using T = RukObject::Type;
    if (into.type == T::Object && from.type == T::Object) {
        std::map<std::string, int> seen;
        for (const RukObject& c : from.children) {
            const int k = seen[c.name]++;
            int found = -1, n = 0;
            for (size_t i = 0; i < into.children.size(); ++i)
                if (into.children[i].name == c.name && n++ == k) found = static_cast<int>(i);
            if (found >= 0)
                model_merge(into.children[size_t(found)], c);
            else
                into.children.push_back(c);
        }
        into.reindex();
    } else if (into.type == T::Array && from.type == T::Array) {
        for (size_t i = 0; i < from.children.size(); ++i) {
            if (i < into.children.size())
                model_merge(into.children[i], from.children[i]);
            else
                into.children.push_back(from.children[i]);
        }
    } else {
        const std::string name = into.name;
        into = from;
        into.name = name;
    }
}

// Passes over the pending entries: one whose base is complete is completed; a pass that completes
// nothing ends the loading, and what still waits (cycles, missing bases) is left out.
std::map<std::string, std::string> model_variants(const RukObject& table) {
    std::map<std::string, RukObject> done;
    std::vector<const RukObject*> pending;
    for (const RukObject& e : table.children) pending.push_back(&e);
    bool moved = true;
    while (moved && !pending.empty()) {
        moved = false;
        std::vector<const RukObject*> next;
        for (const RukObject* e : pending) {
            const RukObject& base = e->child("variant_of");
            if (!base.exists()) {
                done[e->name] = *e;
                moved = true;
            } else if (auto it = done.find(base.string_value); it != done.end()) {
                RukObject merged = it->second;
                model_merge(merged, *e);
                done[e->name] = merged;
                moved = true;
            } else {
                next.push_back(e);
            }
        }
        pending = std::move(next);
    }
    std::map<std::string, std::string> out;
    for (auto& [name, entry] : done) out[name] = entry.to_string();
    return out;
}

RukObject random_value(Random& r, int depth) {
    RukObject v;
    const int kind = random_int(0, depth > 2 ? 2 : 4, r);
    if (kind == 0) {
        v = RukObject::load_from_text("x " + std::to_string(random_int(0, 9, r))).child("x");
    } else if (kind == 1 || kind == 2) {
        v = RukObject::load_from_text(std::string("x ") + "s" + std::to_string(random_int(0, 3, r))).child("x");
    } else if (kind == 3) {
        v.type = RukObject::Type::Array;
        for (int i = random_int(0, 3, r); i > 0; --i) v.insert(random_value(r, depth + 1));
    } else {
        v.type = RukObject::Type::Object;
        for (int i = random_int(0, 3, r); i > 0; --i)
            v.insert("k" + std::to_string(random_int(0, 3, r)), random_value(r, depth + 1));
    }
    return v;
}

TEST(ContentVariants, MatchTheModelOnASeededTableOfGeneratedInputs) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random r;
        random_seed(r, seed);
        WorkTable work;
        work.table.type = RukObject::Type::Object;
        const int count = random_int(1, 24, r);
        for (int i = 0; i < count; ++i) {
            RukObject entry;
            entry.type = RukObject::Type::Object;
            for (int f = random_int(0, 4, r); f > 0; --f)
                entry.insert("k" + std::to_string(random_int(0, 4, r)), random_value(r, 1));
            // About half are variants; some of a name no entry has, some in cycles.
            if (random_int(0, 1, r) == 0) {
                RukObject base;
                base = RukObject::load_from_text("x E" + std::to_string(random_int(0, count + 2, r))).child("x");
                entry.insert("variant_of", base);
            }
            work.table.insert("E" + std::to_string(i), entry);
        }
        const std::map<std::string, std::string> want = model_variants(work.table);
        ContentErrors errors;
        const RukObject expanded = expand_variants(work, "Item", "data/items", errors);
        std::map<std::string, std::string> got;
        for (const RukObject& e : expanded.children) got[e.name] = e.to_string();
        EXPECT_EQ(got, want);
        // And a lookup by name finds each completed entry, whether or not one was left out.
        for (const auto& [name, text] : want) EXPECT_EQ(expanded.child(name).to_string(), text) << name;
        // Every entry left out is said once.
        EXPECT_EQ(errors.messages().size(), static_cast<size_t>(count) - want.size());
    }
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// A battle holds definitions of the content it started with: the events are not reloaded under
// it. Outside a battle the new events replace the old, and whoever still holds the old content
// reads it unchanged.
// A name given twice is the later entry, to a lookup and to a variant built on it; the completed
// table answers lookups by name with none of its entries left out and with one.
TEST(ContentVariants, LookupsFindTheCompletedEntriesAndTheLaterOfARepeatedName) {
    for (const bool one_left_out : {false, true}) {
        SCOPED_TRACE(one_left_out ? "one left out" : "none left out");
        std::string text = "Cane { power 1 } Staff { power 3 } Cane { power 2 weight 1 } "
                           "Cane2 { variant_of Cane power 5 } Cane3 { variant_of Cane2 }";
        if (one_left_out) text += " Lost { variant_of Nowhere }";
        WorkTable work;
        work.table = RukObject::load_from_text(text);
        ContentErrors errors;
        const RukObject out = expand_variants(work, "Item", "data/items", errors);
        EXPECT_EQ(errors.messages().size(), one_left_out ? 1u : 0u) << all_messages(errors);
        ASSERT_EQ(out.child_count(), 5);
        EXPECT_EQ(out.item(1).name, "Staff");
        EXPECT_EQ(out.item(4).name, "Cane3");
        EXPECT_EQ(out.child("Cane").child("power").get_int_or(0), 2);
        EXPECT_EQ(out.child("Staff").child("power").get_int_or(0), 3);
        EXPECT_EQ(out.child("Cane2").child("power").get_int_or(0), 5);
        EXPECT_EQ(out.child("Cane2").child("weight").get_int_or(0), 1);
        EXPECT_EQ(out.child("Cane3").child("power").get_int_or(0), 5);
        EXPECT_EQ(out.child("Cane3").child("weight").get_int_or(0), 1);
        EXPECT_FALSE(out.contains("Lost"));
    }
}

TEST_F(ContentLoadingFolder, EventsReloadOutsideABattleOnly) {
    write("data/events/e.ruk", "Stray { coins 2 main { options { go { } } } } Flood { coins 0 main { options { go { } } } }");
    use_root(root_.string() + "/");
    ContentErrors errors;
    Director director;
    director.context.use_content(load_game_content(errors));
    const std::shared_ptr<const ContentDatabase> before = director.context.content;
    write("data/events/e.ruk", "Stray { coins 5 main { options { go { } } } }");

    director.CreateScene("Battle");
    EXPECT_FALSE(hot_reload_events(director, errors));
    EXPECT_EQ(director.context.content, before);

    director.DestroyScene("Battle");
    director.update();
    ASSERT_TRUE(hot_reload_events(director, errors));
    const SpawnContent& now = *director.context.content->get<SpawnContent>();
    EXPECT_EQ(now.events.child("Stray").child("coins").get_int_or(0), 5);
    EXPECT_FALSE(now.events.contains("Flood"));
    EXPECT_TRUE(director.context.content->frozen());
    EXPECT_EQ(before->get<SpawnContent>()->events.child("Stray").child("coins").get_int_or(0), 2);
    // The other tables are the same tables, not copies.
    EXPECT_EQ(director.context.content->get<CatContent>(), before->get<CatContent>());

    // A file broken since the first load was the ruk error that ended the game; it is named and
    // left out like any other, and the reload goes on.
    write("data/events/e.ruk", "Stray { coins 6 main { options { go { } } }");
    write("data/events/f.ruk", "Flood { coins 1 main { options { go { } } } }");
    ContentErrors later;
    ASSERT_TRUE(hot_reload_events(director, later));
    EXPECT_FALSE(director.context.content->get<SpawnContent>()->events.contains("Stray"));
    EXPECT_TRUE(director.context.content->get<SpawnContent>()->events.contains("Flood"));
    ASSERT_EQ(later.messages().size(), 1u) << all_messages(later);
    EXPECT_NE(later.messages()[0].find("data/events/e.ruk: key \"\": RUK ERROR: missing a '}' somewhere; the file is left out"),
              std::string::npos)
        << later.messages()[0];
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// The damage numbers' styles are the director's content, not a file read beside it.
TEST(ContentOfTheDirector, DamageTextStylesComeFromTheDirectorsContent) {
    Director director;
    auto database = std::make_shared<ContentDatabase>();
    auto spawn = std::make_shared<SpawnContent>();
    spawn->damage_text_styles = RukObject::load_from_text("Fire { scale 2 }");
    database->put<SpawnContent>("spawn", spawn);
    director.context.use_content(database);
    const RukObject& styles = brennic::characters::damage_text_styles(director);
    EXPECT_EQ(&styles, &spawn->damage_text_styles);
    EXPECT_EQ(styles.child("Fire").child("scale").get_int_or(0), 2);
}

}  // namespace
}  // namespace brennic
