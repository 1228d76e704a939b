// Learning abilities, passives and disorders: refusals, side effects of a filled passive slot,
// random learning from pools, upgrades and class collars.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// A pool as content holds it: a list under a key.
RukObject pool_of(const std::string& list) { return ruk("pool " + list).child("pool"); }

// Builds the content the tests look names up in. The digit ending an ability's name is its level:
// Slash, Slash2 and Slash3 are one ability, and as there is no Slash4, the third has no next
// level. Gifted has three different item lists, one at the top and one each for levels 1 and 2, so
// the items handed out tell which list was read. Hunter's empty attack pool and its list of
// palettes lead to the fallback values in the collar test.
std::shared_ptr<CatContent> learning_content() {
    auto c = std::make_shared<CatContent>();
    c->classes = ruk(R"(
        Fighter { attack_pool [Punch Kick] graphics { palette 3 } }
        Hunter { attack_pool [] graphics { palette [5 6 7] } }
    )");
    c->ability_definitions = ruk(R"(
        Slash { } Slash2 { } Slash3 { } Hiss { } Zap { } Zap2 { } Punch { } Kick { } Claw { }
    )");
    c->passive_definitions = ruk(R"(
        Bare { lock_item_slot { slot [head face] } }
        Open { lock_item_slot { slot none } }
        Clawed { grant_ability Claw }
        Gifted { bonus_items [Coin] 1 { bonus_items [Gem] } 2 { bonus_items [Ring Coin] } }
        Plain { }
    )");
    c->items = ruk(R"(
        Hat { kind head } Mask { kind face } Collar { kind neck } Coin { kind modifier } Gem { kind modifier }
        Ring { kind trinket }
    )");
    return c;
}

CatData fresh_cat() {
    CatData cat;
    cat.id = 7;
    return cat;
}

std::array<std::string, 4> spells(const CatData& cat) { return cat.abilities.spells; }
// Slots 0 and 1 hold passives and slots 2 and 3 hold disorders, all in one array, so a test can
// check both kinds with a single comparison.
std::array<std::string, 4> passive_names(const CatData& cat) {
    std::array<std::string, 4> names;
    for (size_t i = 0; i < 4; ++i) names[i] = cat.abilities.passive_slots[i].name;
    return names;
}

// One refused attempt: "before" brings a new cat into the state that causes the refusal, and
// "learn" makes the attempt and passes on its result, which has to be false.
struct Refusal {
    const char* reason;
    std::function<void(CatData&)> before;
    std::function<bool(CatData&)> learn;
};

TEST(CatLearning, RefusalsLeaveTheCatUnchanged) {
    test::InstalledContent content(learning_content());
    auto fill_spells = [](CatData& c) { c.abilities.spells = {"Hiss", "Zap", "Kick", "Punch"}; };
    auto fill_passives = [](CatData& c) {
        c.abilities.passive_slots[0].name = "Plain";
        c.abilities.passive_slots[1].name = "Open";
    };
    auto fill_disorders = [](CatData& c) {
        c.abilities.passive_slots[2].name = "Plain";
        c.abilities.passive_slots[3].name = "Open";
    };
    // The flags matter here. AddAbility's second argument allows another level of a known ability,
    // so Slash3 is refused with false, while the full spell list refuses Slash even with true.
    // AddDisorder takes first whether a duplicate is allowed, then whether a taken slot may be
    // replaced. Its duplicate check covers the passive slots too: Plain in slot 0 blocks Plain as
    // a disorder, although both disorder slots are free and replacing is allowed.
    const Refusal cases[] = {
        {"the empty ability name", [](CatData&) {}, [](CatData& c) { return c.AddAbility("None", true); }},
        {"another level of a known ability", [](CatData& c) { c.abilities.spells[2] = "Slash"; },
         [](CatData& c) { return c.AddAbility("Slash3", false); }},
        {"no free spell slot", fill_spells, [](CatData& c) { return c.AddAbility("Slash", true); }},
        {"the empty passive name", [](CatData&) {}, [](CatData& c) { return c.AddPassive("None", -1, 1); }},
        {"both passive slots taken", fill_passives, [](CatData& c) { return c.AddPassive("Bare", -1, 1); }},
        {"the empty disorder name", [](CatData&) {}, [](CatData& c) { return c.AddDisorder("None", true, true); }},
        {"a disorder the cat has in any slot", [](CatData& c) { c.abilities.passive_slots[0].name = "Plain"; },
         [](CatData& c) { return c.AddDisorder("Plain", false, true); }},
        {"both disorder slots taken, no replacing", fill_disorders,
         [](CatData& c) { return c.AddDisorder("Bare", false, false); }},
        {"an empty pool", [](CatData&) {}, [](CatData& c) { return c.LearnRandomAbility(RukObject{}); }},
        {"every pool ability known in some level", [](CatData& c) { c.abilities.spells[0] = "Slash2"; },
         [](CatData& c) { return c.LearnRandomAbility(pool_of("[Slash Slash3]")); }},
        {"every pool passive held", fill_passives, [](CatData& c) { return c.LearnRandomPassive(pool_of("[Plain Open]")); }},
        {"every pool disorder held", fill_disorders, [](CatData& c) { return c.LearnRandomDisorder(pool_of("[Open Plain]")); }},
        {"no next level", [](CatData& c) { c.abilities.spells[0] = "Slash3"; }, [](CatData& c) { return c.UpgradeAbility(0); }},
        {"an empty spell slot has no next level", [](CatData&) {}, [](CatData& c) { return c.UpgradeAbility(1); }},
        {"a passive already at level 3", [](CatData& c) { c.abilities.passive_slots[1] = {"Plain", 3}; },
         [](CatData& c) { return c.UpgradePassive(1); }},
    };
    for (const Refusal& c : cases) {
        test::SeededRandom seeded(3);
        CatData cat = fresh_cat();
        c.before(cat);
        // The copy is taken after the preparation, so the comparison below shows just what the
        // refused attempt did. A refusal that had already filled a slot or changed a level would
        // fail here even if it returned false.
        const CatData before = cat;
        EXPECT_FALSE(c.learn(cat)) << c.reason;
        EXPECT_TRUE(cat == before) << c.reason;
    }
}

TEST(CatLearning, NamesFillTheFirstFreeSlots) {
    test::InstalledContent content(learning_content());
    CatData cat = fresh_cat();
    cat.abilities.spells[0] = "Slash";
    // Slash is already known, so this succeeds because the second argument is true. The new level
    // takes a slot of its own and leaves Slash where it is.
    EXPECT_TRUE(cat.AddAbility("Slash2", true));
    EXPECT_TRUE(cat.AddAbility("Hiss", false));
    EXPECT_EQ(spells(cat), (std::array<std::string, 4>{"Slash", "Slash2", "Hiss", "None"}));

    // Slot -1 means the first free one of the two passive slots. The same passive may be held
    // twice, so the second call fills slot 1, and the third fails because both slots are taken,
    // not because of the name.
    EXPECT_TRUE(cat.AddPassive("Plain", -1, 1));
    EXPECT_TRUE(cat.AddPassive("Plain", -1, 2));
    EXPECT_FALSE(cat.AddPassive("Plain", -1, 1));
    EXPECT_TRUE(cat.AddPassive("Open", 1, 2));  // an explicit slot replaces
    EXPECT_EQ(passive_names(cat), (std::array<std::string, 4>{"Plain", "Open", "None", "None"}));
    EXPECT_EQ(cat.abilities.passive_slots[1].level, 2);

    EXPECT_TRUE(cat.AddDisorder("Bare", false, false));
    // The duplicate is accepted because the second argument is true. The first Bare took slot 2,
    // so this one goes to slot 3, and both calls leave replacing switched off.
    EXPECT_TRUE(cat.AddDisorder("Bare", true, false));
    EXPECT_EQ(cat.abilities.passive_slots[3].name, "Bare");
    EXPECT_EQ(cat.abilities.passive_slots[3].level, 1);
}

TEST(CatLearning, ADisorderReplacesOneOfTwoAtRandom) {
    test::InstalledContent content(learning_content());
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // A second generator with the same seed foretells the draw: below 0.5 the new disorder
        // goes to slot 2, otherwise to slot 3. This fixes both the split and the fact that the
        // choice is the first draw made.
        Random replay{0, 0, 0, 0};
        random_seed(replay, seed);
        const int expected_slot = random_unit(replay) < 0.5 ? 2 : 3;
        test::SeededRandom seeded(seed);
        CatData cat = fresh_cat();
        cat.abilities.passive_slots[2].name = "Plain";
        cat.abilities.passive_slots[3].name = "Open";
        EXPECT_TRUE(cat.AddDisorder("Bare", false, true));
        EXPECT_EQ(cat.abilities.passive_slots[static_cast<size_t>(expected_slot)].name, "Bare") << seed;
        // The slots are 2 and 3, so 5 minus one of them is the other. It must still hold what it
        // held before: Open in slot 3 or Plain in slot 2.
        EXPECT_EQ(cat.abilities.passive_slots[static_cast<size_t>(5 - expected_slot)].name, expected_slot == 2 ? "Open" : "Plain");
    }
}

TEST(CatLearning, RandomLearningDrawsOnceAmongTheCandidates) {
    test::InstalledContent content(learning_content());
    struct Case {
        const char* what;
        const char* pool;
        std::vector<std::string> candidates;
        std::function<bool(CatData&, const RukObject&)> learn;
        std::function<std::string(const CatData&)> learned;
    };
    // Knowing Slash and Zap rules out Slash3 and Zap2 and leaves Hiss and Kick. The passive pool
    // loses Open, which is held, and None, which is no passive at all. The candidates keep the
    // order of the pool, since the drawn index is looked up in this list, and each row must have
    // exactly two of them to match the draw below.
    const Case cases[] = {
        {"abilities skip every level of known ones", "[Slash3 Hiss Zap2 Kick]", {"Hiss", "Kick"},
         [](CatData& c, const RukObject& p) { return c.LearnRandomAbility(p); },
         [](const CatData& c) { return c.abilities.spells[2]; }},
        {"passives skip the two passive slots", "[Open Bare None Clawed]", {"Bare", "Clawed"},
         [](CatData& c, const RukObject& p) { return c.LearnRandomPassive(p); },
         [](const CatData& c) { return c.abilities.passive_slots[1].name; }},
        {"disorders skip the two disorder slots", "[Plain Bare Open]", {"Plain", "Bare"},
         [](CatData& c, const RukObject& p) { return c.LearnRandomDisorder(p); },
         [](const CatData& c) { return c.abilities.passive_slots[3].name; }},
    };
    for (const Case& c : cases) {
        for (uint64_t seed = 10; seed < 16; ++seed) {
            Random replay{0, 0, 0, 0};
            random_seed(replay, seed);
            const std::string expected = c.candidates[static_cast<size_t>(random_index(2, replay))];
            test::SeededRandom seeded(seed);
            CatData cat = fresh_cat();
            // Each kind has a free place left, so learning never has to replace anything: spell
            // slot 2, passive slot 1 and disorder slot 3, the places the "learned" functions read.
            cat.abilities.spells = {"Slash", "Zap", "None", "None"};
            cat.abilities.passive_slots[0].name = "Open";
            cat.abilities.passive_slots[1].name = "None";
            cat.abilities.passive_slots[2].name = "Open";
            cat.abilities.passive_slots[3].name = "None";
            const RukObject pool = pool_of(c.pool);
            ASSERT_TRUE(c.learn(cat, pool)) << c.what;
            EXPECT_EQ(c.learned(cat), expected) << c.what << " seed " << seed;
            // One draw only: the stream stands where the replay does.
            EXPECT_EQ(random_next(thread_random), random_next(replay)) << c.what;
        }
    }
}

TEST(CatLearning, APassiveInASlotLocksGrantsAndHandsOutItems) {
    test::InstalledContent content(learning_content());
    Inventory inventory;
    SimpleCatGame game;
    game.shared_inventory = &inventory;
    ScopedCatGame scope(&game);
    CatData cat = fresh_cat();
    // Being listed among the adventure cats puts the cat in the party. That decides where items
    // taken off it end up: in the backpack of the shared inventory.
    game.adventure_cats = {&cat};
    // These named copies keep their ids, so the items can still be recognised once the cat's slots
    // have been emptied.
    const Equipment hat("Hat"), mask("Mask"), collar("Collar");
    cat.equipment[Equipment::kHead] = hat;
    cat.equipment[Equipment::kFace] = mask;
    cat.equipment[Equipment::kNeck] = collar;

    cat.SetPassiveSlot("Open", 0, 1);
    EXPECT_EQ(cat.equipment[Equipment::kHead].id, hat.id);
    // Bare locks head and face, so both items come off at once, while the collar on the neck
    // stays. Open, set just before, names the slot "none" and takes nothing off.
    cat.SetPassiveSlot("Bare", 0, 1);
    EXPECT_EQ(cat.equipment[Equipment::kHead].id, -1);
    EXPECT_EQ(cat.equipment[Equipment::kFace].id, -1);
    EXPECT_EQ(cat.equipment[Equipment::kNeck].id, collar.id);
    // Taken off into the automatic place: the backpack, as the cat is in the party.
    EXPECT_EQ(inventory.backpack.count(hat.id), 1u);
    EXPECT_EQ(inventory.backpack.count(mask.id), 1u);

    // The granted ability goes into the first free spell slot, so setting a passive can use up a
    // spell slot as well.
    cat.SetPassiveSlot("Clawed", 1, 1);
    EXPECT_EQ(cat.abilities.spells[0], "Claw");

    // Bonus items only once an adventure has started, from the level-1 list.
    cat.SetPassiveSlot("Gifted", 2, 1);
    EXPECT_TRUE(game.backpack.empty());
    game.on_adventure = game.adventure_started = true;
    // Gem comes from the level 1 block although the passive is set at level 2; neither the
    // top-level Coin nor the level 2 list is used.
    cat.SetPassiveSlot("Gifted", 2, 2);
    ASSERT_EQ(game.backpack.size(), 1u);
    EXPECT_EQ(game.backpack[0].name, "Gem");
    // Setting the passive at level 0 hands out nothing, so the backpack still holds one item.
    cat.SetPassiveSlot("Gifted", 2, 0);
    EXPECT_EQ(game.backpack.size(), 1u);

    // An upgrade hands out only the new level's own list, and only for a cat with a class.
    cat.abilities.passive_slots[2].level = 1;
    EXPECT_TRUE(cat.UpgradePassive(2));
    EXPECT_EQ(game.backpack.size(), 1u);
    // The level field is what changes between the two upgrades: at 0 the passive rises without any
    // items, at 1 the same step from level 1 to 2 adds Ring and Coin. The passive's level is put
    // back by hand first, which hands out nothing itself.
    cat.level = 1;
    cat.abilities.passive_slots[2].level = 1;
    EXPECT_TRUE(cat.UpgradePassive(2));
    ASSERT_EQ(game.backpack.size(), 3u);
    EXPECT_EQ(game.backpack[1].name, "Ring");
    EXPECT_EQ(game.backpack[2].name, "Coin");
    // Gifted has no block for level 3, so the passive rises but the backpack stays at three items.
    // It does not fall back to a lower level's list.
    EXPECT_TRUE(cat.UpgradePassive(2));
    EXPECT_EQ(cat.abilities.passive_slots[2].level, 3);
    EXPECT_EQ(game.backpack.size(), 3u);
}

TEST(CatLearning, UpgradesAndCollars) {
    test::InstalledContent content(learning_content());
    CatData cat = fresh_cat();
    cat.abilities.spells[1] = "Slash";
    EXPECT_TRUE(cat.UpgradeAbility(1));
    EXPECT_EQ(cat.abilities.spells[1], "Slash2");

    struct Case {
        const char* class_name;
        std::string attack;
        int32_t palette_override;
    };
    // Jester is not in the content and gets an attack name built from the class name. Fighter
    // takes Punch, the first of its pool, and its single palette number. Hunter's empty pool gives
    // BasicMelee, and its palette list gives -69 instead of one of the listed numbers. Colorless
    // keeps the cat's own attack. The earlier override of 12 survives in none of the rows.
    const Case cases[] = {
        {"Jester", "ATTACK_PLACEHOLDER_JesterBasic", -1},
        {"Fighter", "Punch", 3},
        {"Hunter", "BasicMelee", -69},
        {"Colorless", "OwnAttack", -1},
    };
    for (const Case& c : cases) {
        CatData collared = fresh_cat();
        collared.abilities.basic_attack = "OwnAttack";
        collared.visuals.palette_override = 12;
        collared.SetCollarClass(c.class_name);
        EXPECT_EQ(collared.class_name, c.class_name);
        EXPECT_EQ(collared.abilities.basic_attack, c.attack) << c.class_name;
        EXPECT_EQ(collared.visuals.palette_override, c.palette_override) << c.class_name;
        EXPECT_EQ(collared.abilities.spells[0], std::string("STARTER_PLACEHOLDER_") + c.class_name);
        EXPECT_EQ(collared.abilities.passive_slots[0].name, std::string("STARTER_PLACEHOLDER_") + c.class_name);
    }
}

}  // namespace
}  // namespace brennic
