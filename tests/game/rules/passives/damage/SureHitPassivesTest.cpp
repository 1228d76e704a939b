// Passives whose owner's hits cannot miss, met where a hit is built from an ability, and passives
// that lend the owner an element of the ground, met where the owner's elements are gathered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace sure_hit_test {
namespace {

using namespace passive_test;

// One row pairs a passive with a hit and the expected flag. An empty `passive` is the baseline:
// the owner gets none, so the hit keeps its chance to miss.
struct SureRow {
    const char* passive;
    const char* hit;  // the ability's damage_instance
    bool basic_attack;
    bool cant_miss;
};

TEST(SureHitPassives, TheHitsOfTheKindsEachNamesCannotMiss) {
    // The near misses matter as much as the matches: "type spell damage 2 ranged true" stays
    // missable under RangedTrueShot, because the hit's type counts and not its ranged flag.
    // Likewise a status hit stays missable even as the basic attack.
    const std::vector<SureRow> rows = {
        {"", "type physical damage 2", false, false},
        {"TrueShot 1", "type physical damage 2", false, true},
        {"TrueShot 1", "type physical_spell damage 2", false, true},
        {"TrueShot 1", "type knockblock damage 2", false, true},
        {"TrueShot 1", "type trample damage 2", false, true},
        {"TrueShot 1", "type spell damage 2", false, false},
        {"TrueShot 1", "type status damage 2", false, false},
        {"RangedTrueShot 1", "type ranged damage 2", false, true},
        {"RangedTrueShot 1", "type physical damage 2", false, false},
        {"RangedTrueShot 1", "type spell damage 2 ranged true", false, false},
        {"BasicAttackCantMiss 1", "type spell damage 2", true, true},
        {"BasicAttackCantMiss 1", "type physical damage 2", true, true},
        {"BasicAttackCantMiss 1", "type physical damage 2", false, false},
        {"BasicAttackCantMiss 1", "type status damage 2", true, false},
    };
    for (const SureRow& row : rows) {
        SCOPED_TRACE(std::string(row.passive) + " on " + row.hit + (row.basic_attack ? " (basic attack)" : ""));
        Fight t;
        if (*row.passive) { ASSERT_NE(t.give(t.a, row.passive), nullptr); }
        // The row's text goes inside the braces, so "type ranged damage 2" loads as
        // "damage_instance { type ranged damage 2 }".
        const RukObject definition = RukObject::load_from_text(std::string("damage_instance { ") + row.hit + " }");
        Ability ability(t.a, definition, nullptr);
        // Set before the refresh and the build, so that the ability already counts as the owner's
        // basic attack in both.
        if (row.basic_attack) t.a->basic_attack = &ability;
        ability.refresh_data();
        DamageInstance hit;
        const iVec2D at = t.b->position();
        ability.ConstructDamage(hit, t.a->position(), at, at, iVec2D{1, 0}, false, DamageInstance::NextID(), 0);
        EXPECT_EQ(hit.cant_miss, row.cant_miss);
        // `ability` is a local declared after `t` and so destroyed first; without this the
        // character would hold a dangling pointer while the fight is torn down.
        t.a->basic_attack = nullptr;
    }
}

// A hit no ability built (a passive's, a status's) is left to its own chance.
TEST(SureHitPassives, AHitThatNoAbilityBuiltCanStillMiss) {
    Fight t;
    ASSERT_NE(t.give(t.a, "TrueShot 1"), nullptr);
    DamageInstance d;
    d.type = damage_type::physical;
    d.amount = 2;
    // Same passive and physical type as a table row that cannot miss; here the hook is called
    // directly on a hit with no ability set.
    t.a->OnConstructDamage(d);
    EXPECT_FALSE(d.cant_miss);
}

TEST(SureHitPassives, WalkersCountAsStandingInTheirElement) {
    for (const auto& [passive, element] : {std::pair{"WaterWalk 1", battlefield::Element::swimming},
                                           std::pair{"GoopWalk 1", battlefield::Element::unnamed_28}}) {
        SCOPED_TRACE(passive);
        Fight t;
        // Shows the element is not there beforehand, so the later check can only pass through the
        // passive.
        EXPECT_FALSE(t.a->get_elements().has(element));
        Passive* p = t.give(t.a, passive);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(t.a->get_elements().has(element));
        EXPECT_FALSE(t.b->get_elements().has(element));
        // No frame or turn runs before the next check: the element must be gone as soon as the
        // passive is removed.
        p->Remove();
        EXPECT_FALSE(t.a->get_elements().has(element));
    }
}

}  // namespace
}  // namespace sure_hit_test
