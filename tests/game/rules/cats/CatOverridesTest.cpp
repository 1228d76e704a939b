// Which basic attack and move a cat fights with, and which worn item supplies them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

using test::ruk;

// Resolves a cat's basic attack and move through layers of overrides and checks that the reported
// item id agrees with the layer that won. The first test dresses a fresh cat for each case from
// this content, then asks for the two names and the two item ids. The second swaps in another
// mutation table and counts the entries that match the frames shown.
std::shared_ptr<CatContent> override_content() {
    auto c = std::make_shared<CatContent>();
    c->passive_definitions = ruk(R"(
        Biter { override_basic_attack Bite }
        Polite { override_basic_attack None override_move None }
        Leaper { 2 { override_move Leap } }
    )");
    c->items = ruk(R"(
        Sword { kind weapon attack Slash }
        Ring { kind trinket attack Zap move Blink }
        Hat { kind head move Hop }
        Plain { kind face }
    )");
    c->mutations = ruk(R"(mouth { 3 { override_basic_attack Chomp override_move Crawl } })");
    return c;
}

TEST(CatOverrides, PassivesThenItemsThenMutationsThenTheCatsOwn) {
    test::InstalledContent content(override_content());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> passives;
        std::vector<std::string> items;
        int32_t mouth_frame;
        std::string attack, move;
        const char* attack_item;  // the item that supplies the attack, or null
        const char* move_item;
    };
    const Case cases[] = {
        {"no overrides", {}, {}, 1, "BasicMelee", "DefaultMove", nullptr, nullptr},
        {"'None' overrides nothing", {{"Polite", 1}}, {}, 1, "BasicMelee", "DefaultMove", nullptr, nullptr},
        {"a passive beats a weapon", {{"Biter", 1}}, {"Sword"}, 1, "Bite", "DefaultMove", nullptr, nullptr},
        {"the weapon beats the trinket", {}, {"Sword", "Ring"}, 1, "Slash", "Blink", "Sword", "Ring"},
        {"the trinket beats the head", {}, {"Hat", "Ring"}, 1, "Zap", "Blink", "Ring", "Ring"},
        {"the head item's move", {}, {"Hat", "Plain"}, 1, "BasicMelee", "Hop", nullptr, "Hat"},
        {"a level-only override at level 1", {{"Leaper", 1}}, {}, 1, "BasicMelee", "DefaultMove", nullptr, nullptr},
        {"a level-only override at its level", {{"Leaper", 2}}, {"Hat"}, 1, "BasicMelee", "Leap", nullptr, nullptr},
        {"a mutation after the items", {}, {"Sword"}, 3, "Slash", "Crawl", "Sword", nullptr},
    };
    // Attack and move are resolved apart from each other. In the last case the Sword supplies
    // Slash, so the mouth's Chomp loses, but the Sword has no move and the mouth's Crawl is used.
    for (const Case& c : cases) {
        CatData cat;
        cat.abilities.basic_attack = "BasicMelee";
        cat.abilities.basic_move = "DefaultMove";
        for (size_t i = 0; i < c.passives.size(); ++i)
            cat.abilities.passive_slots[i] = {c.passives[i].first, c.passives[i].second};
        // The slot comes from the item's kind, not from its place in the list: Hat is listed
        // before Ring, yet the trinket's Blink beats the head's Hop. Two items of one kind in a
        // case would overwrite each other.
        for (const std::string& name : c.items) {
            Equipment e(name);
            cat.equipment[e.GetKind()] = e;
        }
        // Frame 3 has an entry in the mouth table and frame 1 has none, so this number switches
        // the mutation layer on or off.
        cat.visuals.parts[kPartMouth].frame = c.mouth_frame;
        // Finds the expected id among the worn items. -1 stands for "no item supplies it"; -2
        // marks a name that isn't worn, so a mistyped case can't pass as -1.
        auto id_of = [&](const char* name) -> int64_t {
            if (!name) return -1;
            for (const Equipment& e : cat.equipment.slots)
                if (e.name == name) return e.id;
            return -2;
        };
        EXPECT_EQ(cat.GetBasicAttack(), c.attack) << c.what;
        EXPECT_EQ(cat.GetMove(), c.move) << c.what;
        // The id must be -1 when something other than an item wins, even with a weapon worn:
        // Biter's Bite beats the Sword, and the Sword's id must not be returned.
        EXPECT_EQ(cat.GetBasicAttackItemId(), id_of(c.attack_item)) << c.what;
        EXPECT_EQ(cat.GetMoveItemId(), id_of(c.move_item)) << c.what;
    }
}

TEST(CatOverrides, PartMutationsFollowTheFramesAPartShows) {
    test::InstalledContent content(override_content());
    // Replaces the table after it was installed, so the calls below must see the new entries and
    // not the mouth overrides from the builder.
    content->mutations = ruk(R"(legs { 2 { } 5 { } } mouth { 3 { } })");
    CatData cat;
    cat.visuals.parts[kPartLeg1].frame = 5;
    cat.visuals.parts[kPartLeg2].frame = 2;
    cat.visuals.parts[kPartArm1].frame = 5;
    // The legs show 5 and 2, which are two entries; leg1 alone shows 5, which is one. The arms
    // have no table of their own and use the legs entry, where arm1's 5 matches and the untouched
    // arm2 adds nothing.
    EXPECT_EQ(cat.GetPartMutations(CatPartID::legs).size(), 2u);
    EXPECT_EQ(cat.GetPartMutations(CatPartID::leg1).size(), 1u);
    EXPECT_EQ(cat.GetPartMutations(CatPartID::arms).size(), 1u);
    // The mouth was left at its default frame, which isn't 3, so having a table isn't enough to
    // count.
    EXPECT_EQ(cat.GetPartMutations(CatPartID::mouth).size(), 0u);
    // Asked before and after wearing the Sword, because its definition in the content must not
    // count as being equipped.
    EXPECT_FALSE(cat.HasItemEquipped("Sword"));
    cat.equipment[Equipment::kWeapon] = Equipment("Sword");
    EXPECT_TRUE(cat.HasItemEquipped("Sword"));
}

}  // namespace
}  // namespace brennic
