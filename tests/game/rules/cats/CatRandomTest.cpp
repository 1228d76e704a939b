// Random cats, the class set-up with its starting kit, and strays shaped by furniture, on the
// demo's content.
#include <gtest/gtest.h>

#include <set>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using test::ruk;

TEST(RandomCat, DrawOrderGivesTheSameCatWhateverGenderIsAsked) {
    test::InstalledContent content(test::demo_content());
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        CatData any, male;
        {
            test::SeededRandom s(seed);
            any.Randomize(3, false);
        }
        {
            test::SeededRandom s(seed);
            male.Randomize(0, false);
        }
        EXPECT_EQ(any.seed, male.seed);
        EXPECT_EQ(any.base_stats, male.base_stats);
        EXPECT_EQ(any.abilities.spells, male.abilities.spells);
        EXPECT_EQ(male.sex, 0);
        EXPECT_EQ(male.gender, 0);
        EXPECT_EQ(any.gender, any.sex);
        EXPECT_EQ(any.base_stats.sum(), 35);
        for (int i = 0; i < CatStats::kCount; ++i) EXPECT_TRUE(any.base_stats[i] >= 3 && any.base_stats[i] <= 7);
        // Without a game: born on day 0, Colorless at level 0, one spell of the Colorless pool.
        EXPECT_EQ(any.birth_day, 0);
        EXPECT_EQ(any.class_name, "Colorless");
        EXPECT_EQ(any.level, 0);
        EXPECT_EQ(any.abilities.birth_spells, any.abilities.spells);
        const std::set<std::string> colorless = {"Scratch", "Hiss", "Pounce", "Groom", "Zoomies"};
        EXPECT_TRUE(colorless.count(any.abilities.spells[0])) << any.abilities.spells[0];
        EXPECT_EQ(any.abilities.spells[1], "None");
        EXPECT_EQ(any.abilities.basic_move, "DefaultMove");
        EXPECT_EQ(any.abilities.basic_attack, "BasicMelee");
        EXPECT_FALSE(any.name.empty());
        EXPECT_GT(any.personality.fertility, 1.0);
        EXPECT_LE(any.personality.fertility, 1.25);
        EXPECT_NE(any.personality.libido, 0.5);
    }
}

TEST(RandomCat, SexAndPersonalityFollowTheirChances) {
    test::InstalledContent content(test::demo_content());
    int neither = 0, female = 0, gay = 0, straight = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        test::SeededRandom s(1000 + i);
        CatData c;
        c.Randomize(3, false);
        neither += c.sex == 2;
        female += c.sex == 1;
        gay += c.personality.sexuality > 0.9;
        straight += c.personality.sexuality < 0.1;
    }
    EXPECT_NEAR(neither / double(n), 0.1, 0.02);
    EXPECT_NEAR(female / double(n), 0.45, 0.03);
    // Gay with 0.1 (plus 0.09 x 0.1 of the free draws), straight 0.81 plus the same.
    EXPECT_NEAR(gay / double(n), 0.109, 0.02);
    EXPECT_NEAR(straight / double(n), 0.819, 0.02);
}

TEST(RandomCat, AGameDatesTheBirthAndGivesNamesFromItsDatabase) {
    test::InstalledContent content(test::demo_content());
    SimpleCatGame game;
    game.day = 30;
    ScopedCatGame scope(&game);
    test::SeededRandom s(9);
    CatData c;
    c.Randomize(1, false);
    EXPECT_EQ(c.birth_day, 28);
    EXPECT_EQ(c.sex, 1);
    const std::set<std::u16string> female = {u"Luna", u"Mittens", u"Daisy", u"Penny", u"Tilly",
                                             u"Mabel", u"Willow", u"Hazel", u"Poppy", u"Clementine"};
    EXPECT_TRUE(female.count(c.name));  // a given gender never takes a neutral name
}

TEST(RandomCat, DataFillsStatsAndSlots) {
    auto c = test::small_content();
    c->classes = ruk("Colorless { attack_pool [Bite] }");
    test::InstalledContent content(c);
    test::SeededRandom s(4);
    CatData cat;
    cat.Randomize(3, false);
    EXPECT_EQ(cat.abilities.basic_move, "DefaultMove");  // no move_pool
    EXPECT_EQ(cat.abilities.basic_attack, "Bite");
    const std::string move = cat.abilities.basic_move;
    cat.abilities.spells = {"A", "B", "C", "D"};
    cat.abilities.passive_slots[1] = {"Old", 2};
    cat.LoadFromRuk(ruk("base_stats { str 9 dex x } passives { disorder1 Sad }"));
    EXPECT_EQ(cat.base_stats.str, 9);
    EXPECT_EQ(cat.abilities.spells, (std::array<std::string, 4>{"None", "None", "None", "None"}));
    EXPECT_EQ(cat.abilities.basic_attack, "Bite");
    EXPECT_EQ(cat.abilities.basic_move, move);
    EXPECT_EQ(cat.abilities.passive_slots[1], (CatPassiveSlot{"None", 1}));
    EXPECT_EQ(cat.abilities.passive_slots[3], (CatPassiveSlot{"Sad", 1}));
}

TEST(ClassSetUp, AClassIsSetOnceAndTheLevelFollowsTheKit) {
    test::InstalledContent content(test::demo_content());
    test::SeededRandom s(21);
    struct Case {
        const char* what;
        std::string start_class;
        int start_level;
        std::string new_class;
        bool kit;
        std::string end_class;
        int end_level;
        int32_t palette_override;
    };
    const Case cases[] = {
        {"classed cat keeps its class", "Hunter", 3, "Fighter", true, "Hunter", 3, -7},
        {"Colorless at level 1", "Colorless", 1, "Colorless", true, "Colorless", 1, -7},
        {"Colorless kit at level 0", "Colorless", 0, "Colorless", true, "Colorless", 1, -1},
        // Without the kit the first class leaves the level at 0.
        {"first class without kit", "Colorless", 0, "Fighter", false, "Fighter", 0, 3},
        {"first class with kit", "Colorless", 0, "Fighter", true, "Fighter", 1, 3},
        {"palette list", "Colorless", 0, "Hunter", true, "Hunter", 1, -69},
        {"palette list without kit", "Colorless", 0, "Jester", false, "Jester", 0, -69},
    };
    for (const Case& c : cases) {
        CatData cat;
        cat.class_name = c.start_class;
        cat.level = c.start_level;
        cat.visuals.palette_override = -7;
        cat.set_class(c.new_class, c.kit);
        EXPECT_EQ(cat.class_name, c.end_class) << c.what;
        EXPECT_EQ(cat.level, c.end_level) << c.what;
        EXPECT_EQ(cat.visuals.palette_override, c.palette_override) << c.what;
    }
}

// A preview shows a class on any cat, classed or not, without its kit: the name, the first basic
// attack of the class (the Jester's placeholder; a Colorless preview keeps the attack), the
// class's placeholder spell and passive in the first free slots, and its palette; the level stays.
TEST(ClassSetUp, APreviewShowsTheClassesAttackPlaceholdersAndPaletteWithoutItsKit) {
    test::InstalledContent content(test::demo_content());
    struct Case {
        const char* what;
        std::string start_class;
        std::string preview;
        std::string attack;
        int32_t palette_override;
    };
    const Case cases[] = {
        {"a class", "Colorless", "Fighter", "BasicMelee", 3},
        {"a palette list", "Colorless", "Hunter", "BasicShot", -69},
        {"the jester", "Colorless", "Jester", "ATTACK_PLACEHOLDER_JesterBasic", -69},
        {"back to colorless", "Fighter", "Colorless", "OwnAttack", -1},
        {"a classed cat too", "Mage", "Hunter", "BasicShot", -69},
    };
    for (const Case& c : cases) {
        CatData cat;
        cat.class_name = c.start_class;
        cat.level = 0;
        cat.abilities.basic_attack = "OwnAttack";
        cat.abilities.spells[0] = "Scratch";
        cat.abilities.passive_slots[0] = {"Lucky", 1};
        const uint64_t draws_before = thread_random.get().s0;
        cat.PreviewClass(c.preview);
        EXPECT_EQ(cat.class_name, c.preview) << c.what;
        EXPECT_EQ(cat.abilities.basic_attack, c.attack) << c.what;
        EXPECT_EQ(cat.abilities.spells[0], "Scratch") << c.what;
        EXPECT_EQ(cat.abilities.spells[1], "STARTER_PLACEHOLDER_" + c.preview) << c.what;
        EXPECT_EQ(cat.abilities.passive_slots[0].name, "Lucky") << c.what;
        EXPECT_EQ(cat.abilities.passive_slots[1].name, "STARTER_PLACEHOLDER_" + c.preview) << c.what;
        EXPECT_EQ(cat.visuals.palette_override, c.palette_override) << c.what;
        EXPECT_EQ(cat.level, 0) << c.what;
        EXPECT_EQ(thread_random.get().s0, draws_before) << c.what << ": a preview draws nothing";
    }
}

TEST(ClassSetUp, TheKitGivesAStartingSpellPassiveInnateItemAndBonusItemsOnAnAdventure) {
    test::InstalledContent content(test::demo_content());
    SimpleCatGame game;
    game.on_adventure = game.adventure_started = true;
    ScopedCatGame scope(&game);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        test::SeededRandom s(seed);
        CatData cat;
        cat.abilities.passive_slots[0] = {"ManaFlow", 1};
        cat.set_class("Mage", true);
        EXPECT_EQ(cat.level, 1);
        EXPECT_TRUE(cat.abilities.spells[0] == "Fireball" || cat.abilities.spells[0] == "Frost")
            << cat.abilities.spells[0];
        EXPECT_EQ(cat.abilities.basic_attack, "BasicZap");
        // The simplified first-run draw never gives a complicated passive.
        EXPECT_EQ(cat.abilities.passive_slots[1].name, "Scholar");
        ASSERT_FALSE(game.backpack.empty());
        EXPECT_EQ(game.backpack.back().name, "ManaCrystal");
        game.backpack.clear();
    }
    // After four ended runs the plain draw is used, which may give a complicated passive.
    game.properties = {{"SeenLevelupActiveAbilitiesCounter_Mage", 4}};
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        test::SeededRandom s(seed);
        CatData cat;
        cat.set_class("Mage", true);
        seen.insert(cat.abilities.passive_slots[0].name);
    }
    EXPECT_TRUE(seen.count("SkillShare"));
    EXPECT_TRUE(seen.count("ManaFlow"));

    // Outside an adventure no bonus items reach the backpack; the innate item is worn.
    game.on_adventure = false;
    game.backpack.clear();
    test::SeededRandom s(5);
    CatData fighter;
    fighter.abilities.passive_slots[0] = {"ManaFlow", 1};
    fighter.set_class("Fighter", true);
    EXPECT_TRUE(game.backpack.empty());
    EXPECT_EQ(fighter.equipment[2].name, "FighterCollar");
}

// The starting spell and passive come from the class's own lists when it keeps them, else from the
// pool table's entry named like the class.
TEST(ClassSetUp, TheKitDrawsFromTheClasssOwnListElseThePoolTablesEntryOfTheClass) {
    test::InstalledContent content(test::demo_content());
    content->classes.insert("Monk", ruk("Monk { move_pool [DefaultMove] attack_pool [BasicZap] }").child("Monk"));
    content->ability_pools.insert("Monk", ruk("p [Zap Mend]").child("p"));
    content->passive_pools.insert("Monk", ruk("p [Scholar]").child("p"));
    content->passive_pools.insert("Mage", ruk("p [SkillShare]").child("p"));
    content->clear_pool_caches();
    std::set<std::string> mage_passives;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        test::SeededRandom s(seed);
        CatData monk;
        monk.set_class("Monk", true);
        EXPECT_TRUE(monk.abilities.spells[0] == "Zap" || monk.abilities.spells[0] == "Mend") << monk.abilities.spells[0];
        EXPECT_EQ(monk.abilities.passive_slots[0].name, "Scholar");
        CatData mage;
        mage.set_class("Mage", true);
        mage_passives.insert(mage.abilities.passive_slots[0].name);
        EXPECT_TRUE(mage.abilities.spells[0] == "Fireball" || mage.abilities.spells[0] == "Frost") << "its starter abilities";
    }
    // The Mage keeps a passive list of its own, which the table's one-passive entry does not replace.
    EXPECT_GT(mage_passives.size(), 1u);
}

// The simplified starting passive (never one of the class's complicated passives) is drawn with
// chance 1 - 0.25 per ended run with the class, and never in a sandbox start.
TEST(ClassSetUp, RunsEndedAndTheSandboxDecideTheSimplifiedStartingPassive) {
    test::InstalledContent content(test::demo_content());
    struct Case {
        const char* what;
        int64_t runs_ended;
        bool sandbox;
        bool always_simple;  // only "Scholar", the Mage's one passive that is not complicated
    };
    const Case cases[] = {
        {"first run", 0, false, true},
        {"first run in a sandbox", 0, true, false},
        {"three runs ended", 3, false, false},
        {"four runs ended", 4, false, false},
    };
    for (const Case& c : cases) {
        SimpleCatGame game;
        game.sandbox_flag = c.sandbox;
        game.properties = {{"SeenLevelupActiveAbilitiesCounter_Mage", c.runs_ended}};
        ScopedCatGame scope(&game);
        std::set<std::string> seen;
        for (uint64_t seed = 1; seed <= 80; ++seed) {
            test::SeededRandom s{seed};
            CatData cat;
            cat.set_class("Mage", true);
            seen.insert(cat.abilities.passive_slots[0].name);
        }
        if (c.always_simple)
            EXPECT_EQ(seen, std::set<std::string>{"Scholar"}) << c.what;
        else
            EXPECT_TRUE(seen.count("SkillShare") || seen.count("ManaFlow")) << c.what;
    }
}

// With the content's fuzz-test flag the kit is the automatic tester's: two passives of the
// class's or Colorless's pool, three spells of the class's ability pool (each may be upgraded),
// perhaps disorders, items and mutations; never the one starter ability of the normal kit.
TEST(ClassSetUp, TheFuzzTestKitFillsTheSlotsFromThePools) {
    auto c = test::demo_content();
    c->fuzz_test = true;
    test::InstalledContent content(c);
    const std::set<std::string> fighter_spells = {"Slash", "Headbutt", "Roar", "Cleave", "PuffUp"};
    const std::set<std::string> passives = {"Lucky", "Sturdy", "Nimble", "NineLives", "Cornered", "ThickHide", "SkillShare", "Brawler", "Bulldozer"};
    const std::set<std::string> disorders = {"None", "DejaVu", "Clumsy", "Jittery", "Sleepy", "Forgetful"};
    int upgraded_spells = 0, upgraded_passives = 0, with_disorder = 0, with_items = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        test::SeededRandom s{seed};
        CatData cat;
        cat.Randomize(3, false);
        cat.set_class("Fighter", true);
        EXPECT_EQ(cat.level, 1);
        for (size_t i = 1; i < 4; ++i) {
            const std::string& spell = cat.abilities.spells[i];
            EXPECT_TRUE(fighter_spells.count(std::string(base_ability_name(spell)))) << seed << " " << spell;
            upgraded_spells += spell != base_ability_name(spell);
        }
        for (size_t i = 0; i < 2; ++i) {
            const CatPassiveSlot& slot = cat.abilities.passive_slots[i];
            EXPECT_TRUE(passives.count(slot.name)) << seed << " " << slot.name;
            upgraded_passives += slot.level == 2;
        }
        for (size_t i = 2; i < 4; ++i) {
            EXPECT_TRUE(disorders.count(cat.abilities.passive_slots[i].name)) << seed;
            with_disorder += cat.abilities.passive_slots[i].name != "None";
        }
        for (int kind = 0; kind < EquipmentSlots::kCount; ++kind)
            with_items += kind != Equipment::kNeck && cat.equipment[kind].id != -1;
        EXPECT_EQ(cat.equipment[Equipment::kNeck].name, "FighterCollar");
    }
    EXPECT_GT(upgraded_spells, 0);
    EXPECT_GT(upgraded_passives, 0);
    EXPECT_GT(with_disorder, 0);
    EXPECT_GT(with_items, 0);
}

TEST(Strays, FurnitureShapesStrays) {
    test::InstalledContent content(test::demo_content());
    SimpleCatGame game;
    game.unlocked = {"Colorless", "Fighter", "Jester"};
    ScopedCatGame scope(&game);
    // Without furniture the stray stays the random cat it was.
    {
        test::SeededRandom s(3);
        CatData stray;
        stray.Randomize(3, false);
        const CatData before = stray;
        stray.ShapeStray(nullptr);
        EXPECT_EQ(stray, before);
    }
    // Appeal 4: 0 or 1 extra point, class spells with chance 0.04 (only Fighter is unlocked).
    FurnitureEffects appeal{{{"Appeal", 4}}};
    int extra = 0, spells = 0;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        test::SeededRandom s(500 + i);
        CatData stray;
        stray.Randomize(3, false);
        const int sum = stray.base_stats.sum();
        stray.ShapeStray(&appeal);
        extra += stray.base_stats.sum() - sum;
        EXPECT_LE(stray.base_stats.sum() - sum, 1);
        const std::set<std::string> fighter = {"Slash", "Headbutt", "Roar", "Cleave"};
        spells += fighter.count(stray.abilities.spells[0]) > 0;
        EXPECT_EQ(stray.flags & cat_flags::kNoBreeding, 0u);
    }
    // Extra point when floor(0.2 + 1.2u) is 1: u >= 2/3, less the points a 7 cannot take.
    EXPECT_NEAR(extra / double(n), 0.30, 0.05);
    EXPECT_NEAR(spells / double(n), 0.04, 0.015);
}

TEST(Strays, SpecialAndPartnerStrays) {
    auto c = test::demo_content();
    c->special_strays = ruk("old_tom { catdata old_tom gender male no_breed true } "
                            "moonpaw { catdata moonpaw gender any }");
    test::InstalledContent content(c);
    SimpleCatGame game;
    ScopedCatGame scope(&game);
    FurnitureEffects special{{{"SpecialStrayChance", 1}, {"GayStrayChance", 1}}};
    std::set<std::string> voices;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        test::SeededRandom s(seed);
        CatData stray;
        stray.Randomize(3, false);
        const int32_t sex = stray.sex;
        stray.ShapeStray(&special);
        voices.insert(stray.visuals.voice);
        if (stray.visuals.voice == "old_tom") {
            EXPECT_EQ(stray.sex, 0);
            EXPECT_NE(stray.flags & cat_flags::kNoBreeding, 0u);
        } else {
            EXPECT_EQ(stray.visuals.voice, "chirpy");
            EXPECT_EQ(stray.sex, sex);  // "any" keeps the random sex
            EXPECT_EQ(stray.flags & cat_flags::kNoBreeding, 0u);
        }
        // Special strays are never partner strays: the sexuality is the random one.
        EXPECT_LT(stray.personality.sexuality, 1.0);
    }
    EXPECT_EQ(voices, (std::set<std::string>{"old_tom", "chirpy"}));
}

// A partner stray pairs with the house's same-sex couples: O is one of them at random and W one
// of them of O's gender. A stray that is not neutral takes O's gender (and a new name); every
// partner stray is drawn to its own gender, learns a spell of O's class and a passive of W's.
TEST(Strays, APartnerStrayTakesItsPartnersGenderAndLearnsFromTheirClasses) {
    test::InstalledContent content(test::demo_content());
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("House");
    CatDatabase* db = scene->AddComponent<CatDatabase>(scene->create_entity());
    SimpleCatGame game;
    game.database = db;
    ScopedCatGame scope(&game);
    CatData* queen;
    CatData* tom;
    {
        test::SeededRandom s(17);
        queen = db->CreateCat(1);
        tom = db->CreateCat(0);
    }
    queen->class_name = "Mage";
    tom->class_name = "Hunter";
    game.couple_ids = {queen->id, tom->id};
    const std::set<std::string> mage_spells = {"Fireball", "Frost", "Zap", "Mend"};
    const std::set<std::string> hunter_spells = {"Volley", "PinningShot", "Pounce", "Trap"};
    const std::set<std::string> mage_passives = {"ManaFlow", "Scholar", "SkillShare", "Spellweaver", "WarmPresence", "SoulSiphon"};
    const std::set<std::string> hunter_passives = {"Nimble", "Sharpshooter", "Lucky", "TrophyHunter", "KeenEye"};
    FurnitureEffects partner{{{"GayStrayChance", 1e6}}};
    int as_queen = 0, as_tom = 0, neutral = 0, renamed = 0;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        test::SeededRandom s{seed};
        CatData stray;
        stray.Randomize(3, false);
        const CatData before = stray;
        stray.ShapeStray(&partner);
        // The random cat's one spell stays in slot 0; the partner spell takes the next slot.
        const std::string& spell = stray.abilities.spells[1];
        const bool mage = mage_spells.count(spell) > 0;
        ASSERT_TRUE(mage || hunter_spells.count(spell)) << seed << " " << spell;
        EXPECT_TRUE((mage ? mage_passives : hunter_passives).count(stray.abilities.passive_slots[0].name))
            << seed << " " << stray.abilities.passive_slots[0].name;
        if (before.gender == 2) {
            EXPECT_EQ(stray.gender, 2) << seed;
            EXPECT_EQ(stray.sex, before.sex) << seed;
            EXPECT_EQ(stray.name, before.name) << seed;
            ++neutral;
        } else {
            const int32_t partners_gender = mage ? 1 : 0;
            EXPECT_EQ(stray.gender, partners_gender) << seed;
            EXPECT_EQ(stray.sex, partners_gender) << seed;
            if (before.gender != partners_gender) {
                EXPECT_NE(stray.name, before.name) << seed;
                ++renamed;
            }
        }
        EXPECT_GE(stray.personality.sexuality, 0.5) << seed;
        EXPECT_LT(stray.personality.sexuality, 1.0) << seed;
        as_queen += mage;
        as_tom += !mage;
    }
    EXPECT_GT(as_queen, 0);
    EXPECT_GT(as_tom, 0);
    EXPECT_GT(neutral, 0);
    EXPECT_GT(renamed, 0);

    // Without couples a partner stray pairs with nobody: no partner spell or passive, and its
    // own random nature.
    game.couple_ids.clear();
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        test::SeededRandom s{seed};
        CatData stray;
        stray.Randomize(3, false);
        const CatData before = stray;
        stray.ShapeStray(&partner);
        EXPECT_EQ(stray.abilities, before.abilities) << seed;
        EXPECT_EQ(stray.gender, before.gender) << seed;
        EXPECT_EQ(stray.personality, before.personality) << seed;
    }
}

}  // namespace
}  // namespace brennic
