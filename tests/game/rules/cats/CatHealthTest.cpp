// A cat's maximum health, shields and carried health between battles.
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

// Checks how a cat's maximum health, shields and carried health follow from its stats, passives,
// equipment and body mutation, using the small content built here. The tests install this content
// before they make a cat, because item kinds and bonuses are looked up in it by name. The maximum
// comes first: adding health, clamping and constitution changes then keep the carried health
// within the limit it sets. The helmet and the set also carry a shield of 9, which no expected
// shield total contains.
std::shared_ptr<CatContent> health_content() {
    auto c = std::make_shared<CatContent>();
    c->passive_definitions = ruk(R"(
        Big { max_health 20 }
        Growing { max_health 5 2 { max_health 10 } }
        Blocker { passives { HPGainBlock true } }
        Guarded { shield 2 divine_shield one 2 { shield 4 divine_shield 1 } }
        Armoured { passives { HeadArmorPassiveMultiplierBonus 1 } }
    )");
    c->items = ruk(R"(
        Helm { kind head max_health 3 shield 9 set Pair }
        Boots { kind trinket max_health 1 set Pair }
    )");
    c->item_setbonuses = ruk(R"(Pair { pieces_required 2 max_health 4 shield 9 })");
    c->mutations = ruk(R"(body { 7 { max_health 2 shield 1 divine_shield 1 } })");
    return c;
}

// Constitution is the one stat set here. With con 5 the maximum is exactly 20, so whatever a
// passive, item or mutation adds shows as the difference from 20.
CatData cat_with_con(int32_t con) {
    CatData cat;
    cat.base_stats.con = con;
    return cat;
}

TEST(CatHealth, MaximumIsFourPerConstitutionPlusExtraAndAtLeastOne) {
    test::InstalledContent content(health_content());
    struct Case {
        const char* what;
        int32_t con;
        std::vector<std::pair<std::string, int>> passives;
        std::vector<std::string> items;
        int32_t body_frame;
        int32_t expected;
    };
    // The floor of 1 applies to the finished sum: con -3 with Big is -12 + 20 = 8, while con 0
    // alone is 0 and becomes 1. A level block replaces the top-level number instead of adding to
    // it, so Growing at level 2 gives 20 + 10 = 30, not 35. Armoured doubles the helmet's 3 to 6
    // and leaves the boots at 1; the set adds its 4 once.
    const Case cases[] = {
        {"con 5", 5, {}, {}, 0, 20},
        {"con 0", 0, {}, {}, 0, 1},
        {"con -3 and a passive's 20", -3, {{"Big", 1}}, {}, 0, 8},
        {"a level's own value", 5, {{"Growing", 2}}, {}, 0, 30},
        {"the top level's value", 5, {{"Growing", 1}}, {}, 0, 25},
        {"items, a doubled head and the set", 5, {{"Armoured", 1}}, {"Helm", "Boots"}, 0, 20 + 6 + 1 + 4},
        {"a mutation", 5, {}, {}, 7, 22},
    };
    for (const Case& c : cases) {
        CatData cat = cat_with_con(c.con);
        for (size_t i = 0; i < c.passives.size(); ++i)
            cat.abilities.passive_slots[i] = {c.passives[i].first, c.passives[i].second};
        // The item picks its own slot through GetKind, so two items of the same kind in one case
        // would leave just the later one worn.
        for (const std::string& name : c.items) {
            Equipment e(name);
            cat.equipment[e.GetKind()] = e;
        }
        cat.visuals.parts[kPartBody].frame = c.body_frame;
        EXPECT_EQ(cat.GetMaxHealth(), c.expected) << c.what;
    }
}

TEST(CatHealth, ShieldsComeFromPassiveSlotsAndMutationsOnly) {
    test::InstalledContent content(health_content());
    CatData cat;
    cat.abilities.passive_slots[2] = {"Guarded", 1};
    cat.equipment[Equipment::kHead] = Equipment("Helm");
    cat.equipment[Equipment::kTrinket] = Equipment("Boots");
    EXPECT_EQ(cat.GetShield(), 2);
    // The word "one" is not a number and counts as 0, so level 1 has no divine shield.
    EXPECT_EQ(cat.GetDivineShield(), 0);
    // Level 2 reads its own block: shield 4 plus 1 from body frame 7 is 5, and divine shield 1 + 1
    // is 2.
    cat.abilities.passive_slots[2].level = 2;
    cat.visuals.parts[kPartBody].frame = 7;
    EXPECT_EQ(cat.GetShield(), 5);
    EXPECT_EQ(cat.GetDivineShield(), 2);
}

TEST(CatHealth, AddHealthReportsTheChangeActuallyMade) {
    test::InstalledContent content(health_content());
    struct Case {
        const char* what;
        int32_t health;
        int32_t delta;
        bool dead;
        bool blocked;
        int32_t after;
        int32_t change;
    };
    // Every cat has con 5: maximum 20.
    const Case cases[] = {
        {"a full cat takes a hit", kFullHealth, -5, false, false, 15, -5},
        {"a full cat is healed", kFullHealth, 5, false, false, 20, 0},
        {"above its maximum (not full)", 25, -5, false, false, 15, -5},
        {"healing stops at the maximum", 18, 5, false, false, 20, 2},
        {"loss stops at 1", 10, -100, false, false, 1, -9},
        {"a dead cat stays at 0", 10, -5, true, false, 0, -10},
        {"blocked healing changes nothing", 12, 5, false, true, 12, 0},
        {"blocked healing does not stop a loss", 12, -5, false, true, 7, -5},
    };
    for (const Case& c : cases) {
        CatData cat = cat_with_con(5);
        cat.carried_state.health = c.health;
        cat.carried_state.dead = c.dead;
        if (c.blocked) cat.abilities.passive_slots[0] = {"Blocker", 1};
        // The change is counted after the full mark or an excess has been brought to the maximum:
        // 25 with -5 goes from 20 to 15 and reports -5, not -10. The dead cat falls from 10 to 0
        // and reports -10, not the -5 asked for.
        EXPECT_EQ(cat.AddHealth(c.delta), c.change) << c.what;
        EXPECT_EQ(cat.carried_state.health, c.after) << c.what;
    }
}

TEST(CatHealth, ClampAfterTheMaximumChanged) {
    test::InstalledContent content(health_content());
    CatData cat = cat_with_con(5);
    cat.carried_state.health = kFullHealth;
    // Clamping replaces the full mark by the real number, so the cat would no longer follow a
    // later rise of its maximum as a full one.
    cat.ClampHealth();
    EXPECT_EQ(cat.carried_state.health, 20);
    cat.carried_state.health = -4;
    cat.ClampHealth();
    EXPECT_EQ(cat.carried_state.health, 1);
    // Death goes before the lower limit of 1: the same clamp now gives 0.
    cat.carried_state.dead = true;
    cat.ClampHealth();
    EXPECT_EQ(cat.carried_state.health, 0);
}

TEST(CatHealth, PermanentConstitutionMovesHealthWithTheMaximum) {
    test::InstalledContent content(health_content());
    CatData up = cat_with_con(5);
    up.carried_state.health = 12;
    // Constitution 6 lifts the maximum from 20 to 24 and the carried health gains the same 4. The
    // return value is the change in health, not the new health.
    EXPECT_EQ(up.AddPermanentConstitution(1), 4);
    EXPECT_EQ(up.carried_state.health, 16);
    EXPECT_EQ(up.permanent_stats.con, 1);

    CatData down = cat_with_con(5);
    down.carried_state.health = 12;
    EXPECT_EQ(down.AddPermanentConstitution(-1), -4);
    EXPECT_EQ(down.carried_state.health, 8);

    // Only constitution counts; a full cat stays at its new maximum.
    CatData full = cat_with_con(5);
    // The third value is constitution: 5 + 2 = 7 makes the maximum 28. The result is 0 although
    // the maximum rose by 8, because a full cat was at its maximum before and still is.
    EXPECT_EQ(full.AddPermanentStats(CatStats{1, 0, 2, 0, 0, 0, 0}), 0);
    EXPECT_EQ(full.carried_state.health, 28);
    EXPECT_EQ(full.permanent_stats, (CatStats{1, 0, 2, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace brennic
