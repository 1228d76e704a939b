// The Mangler's walking attack: its way, its marks and its strikes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/bosses/ManglerMonster.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/text/Strings.h"

namespace boss_difficulty_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// A Mangler on the board whose attack is the cats' strike; it has started.
ManglerMonsterPassive* mangler_on(BoundBattle& b, Character* c) {
    // The data names the ability the Mangler attacks with. A failed cast is reported with EXPECT
    // because ASSERT returns no value and cannot be used in a function that returns one. The frame
    // afterwards lets the passive start, so callers see its direction already set.
    auto* m = dynamic_cast<ManglerMonsterPassive*>(b.attach("ManglerMonsterPassive", c, "Hit"));
    EXPECT_NE(m, nullptr);
    b.frame();
    return m;
}

TEST(ManglerMonsterPassive, StartsFacingLeftAndAfterACastNeverTurnsStraightBackUnlessThatIsTheOnlyWay) {
    struct Case {
        const char* name;
        iVec2D cell;
        std::vector<iVec2D> statics;
        std::set<iVec2D> allowed;
    };
    // The Mangler starts facing {-1, 0}, so {1, 0} is the way back. At {0, 0} both {-1, 0} and {0,
    // -1} leave the board, which leaves {0, 1}; a rock on that cell closes it too, and only the
    // way back remains.
    const std::vector<Case> cases = {
        {"three ways open", {5, 5}, {}, {{-1, 0}, {0, 1}, {0, -1}}},
        {"in a corner", {0, 0}, {}, {{0, 1}}},
        {"only the way back", {0, 0}, {{0, 1}}, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<iVec2D> seen;
        // The new way is drawn at random, so a single round proves little. Every round must give
        // an allowed way, and all rounds together must give each allowed way at least once.
        for (int round = 0; round < 24; ++round) {
            BoundBattle b;
            Character* m = b.cat("Mangler", c.cell, 2);
            for (iVec2D at : c.statics) b.cat("Rock", at, 0)->is_static = true;
            ManglerMonsterPassive* mangler = mangler_on(b, m);
            ASSERT_EQ(mangler->direction, (iVec2D{-1, 0}));
            EXPECT_EQ(m->facing, (iVec2D{-1, 0}));
            b.strike(m, {-1, 0});
            EXPECT_TRUE(c.allowed.count(mangler->direction)) << ivec_to_string(mangler->direction);
            EXPECT_EQ(m->facing, mangler->direction);
            seen.insert(mangler->direction);
        }
        EXPECT_EQ(seen, c.allowed) << "every open way but the one back comes up";
    }
}

// While it stands idle its next strike's cells are marked under a key of its own and its way.
TEST(ManglerMonsterPassive, MarksWhereItsNextStrikeLandsWhileIdle) {
    BoundBattle b;
    Character* m = b.cat("Mangler", {5, 5}, 2);
    std::vector<std::pair<std::string, std::vector<iVec2D>>> marks;
    const auto saved = draw_area_indicator;
    // The replacement hook records every mark in the order drawn, so the last entry is the most
    // recent one.
    draw_area_indicator = [&](Component&, const std::vector<iVec2D>& cells, const std::string& key) {
        marks.emplace_back(key, cells);
    };
    ManglerMonsterPassive* mangler = mangler_on(b, m);
    b.frame();
    ASSERT_FALSE(marks.empty());
    // The key joins the passive's id, a fixed tag and the direction, so two Manglers, or one that
    // has turned, mark under different keys.
    EXPECT_EQ(marks.back().first, std::to_string(mangler->id) + "mmp" + ivec_to_string({-1, 0}));
    EXPECT_EQ(marks.back().second, (std::vector<iVec2D>{{4, 5}}));
    // Emptied before the death, so whatever is found afterwards was drawn by a dead Mangler.
    marks.clear();
    m->Die(true, nullptr, false);
    b.frame();
    EXPECT_TRUE(marks.empty()) << "the dead mark nothing";
    draw_area_indicator = saved;
}

TEST(ManglerMonsterPassive, AttackStrikesAlongItsWayUnlessStunned) {
    for (bool stunned : {false, true}) {
        SCOPED_TRACE(stunned ? "stunned" : "free");
        BoundBattle b;
        Character* m = b.cat("Mangler", {5, 5}, 2);
        Character* ahead = b.cat("Ahead", {4, 5}, 1);
        Character* behind = b.cat("Behind", {6, 5}, 1);
        mangler_on(b, m);
        if (stunned) b.apply("Stun", m, 1);
        b.apply("ManglerAttack", m, 1);
        b.settle();
        // The strike takes 2 of the 20 health from the cell ahead, {5, 5} plus {-1, 0}. The
        // character behind keeps its 20 in both rounds, which shows that the strike follows the
        // Mangler's way and does not hit all around.
        EXPECT_EQ(ahead->health, stunned ? 20 : 18);
        EXPECT_EQ(behind->health, 20);
    }
    // The same command on a character without the passive: it has no attack to trigger, so the
    // neighbour stays at full health.
    BoundBattle b;
    Character* plain = b.cat("Plain", {5, 5}, 2);
    Character* ahead = b.cat("Ahead", {4, 5}, 1);
    b.apply("ManglerAttack", plain, 1);
    b.settle();
    EXPECT_EQ(ahead->health, 20) << "no Mangler, no attack";
}

// The command's strike goes off at once, also when its ability is one a character would otherwise
// prime for a turn.
TEST(ManglerMonsterPassive, AttackGoesOffAtOnceEvenWithAnAbilityThatWouldBePrimed) {
    BoundBattle b("Chomp { class MeleeAttackAbility cost { act_points 0 prime 1 } damage_instance { damage 2 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* m = b.cat("Mangler", {5, 5}, 2);
    Character* ahead = b.cat("Ahead", {4, 5}, 1);
    m->spells.push_back(b.own(m, "Chomp"));
    // Attached directly because the helper above always names the ordinary strike as the attack.
    ASSERT_NE(b.attach("ManglerMonsterPassive", m, "Chomp"), nullptr);
    b.frame();
    b.apply("ManglerAttack", m, 1);
    b.settle();
    // Both checks are needed. An empty primed slot would also be seen if nothing had happened, and
    // the 2 damage shows that the ability really went off.
    EXPECT_EQ(m->primed_ability, nullptr);
    EXPECT_EQ(ahead->health, 18);
}

// The partner's command turns the Mangler: without data always away from where it goes, with true
// it may keep going.
TEST(ManglerMonsterPassive, ThePartnersShuffleTurnsItAwayUnlessTheDataLetsItKeepItsWay) {
    for (bool may_keep : {false, true}) {
        SCOPED_TRACE(may_keep ? "data true" : "no data");
        std::set<iVec2D> seen;
        // The turn is random, so the ways are gathered over many fresh boards. The partner stands
        // far off at {1, 1} and blocks none of the four cells around the Mangler.
        for (int round = 0; round < 32; ++round) {
            BoundBattle b;
            Character* m = b.cat("Mangler", {5, 5}, 2);
            Character* partner = b.cat("Partner", {1, 1}, 2);
            ManglerMonsterPassive* mangler = mangler_on(b, m);
            auto* buddy = dynamic_cast<Buddy*>(b.attach("Buddy", partner));
            ASSERT_NE(buddy, nullptr);
            // The command lands on the partner, not on the Mangler; this link is how it finds whom
            // to turn.
            buddy->buddy = PooledHandle<Character>(m);
            b.apply("ManglerShuffle", partner, 1, may_keep ? "true" : "", partner);
            seen.insert(mangler->direction);
            EXPECT_EQ(m->facing, mangler->direction);
        }
        // The Mangler starts on {-1, 0}. Without data that way must never come up, leaving three;
        // with true it must come up at least once, making four.
        EXPECT_EQ(seen.count({-1, 0}), may_keep ? 1u : 0u);
        EXPECT_EQ(seen.size(), may_keep ? 4u : 3u);
    }
}

}  // namespace
}  // namespace boss_difficulty_test
