// Passives that reshape the owner's numbers or act at its turn ends: balanced stats, bleeding as
// strength, the heal after a won battle, bleeds ticked again, grass underfoot and a gulp that hurts.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/passives/damage/TriggerBleedOnBleed.h"
#include "game/rules/passives/defence/EndOfCombatRegen.h"
#include "game/rules/passives/enemies/GrassOnEndTurn.h"
#include "game/rules/passives/stats/BalanceStats.h"
#include "game/rules/passives/stats/VeinyBonus.h"
#include "game/rules/passives/triggers/AlluringDoodieEater.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bolt_test {
namespace {

using namespace bound_test;

// Balancing splits the sum of the seven stats evenly and hands the remainder to the highest
// stats, ties going luck, constitution, intelligence, speed, charisma, strength, dexterity.
TEST(StatPassives, BalancingEvensTheStatsAndHandsTheRemainderToTheHighest) {
    struct Case {
        std::array<int32_t, 7> before;
        std::array<int32_t, 7> after;
    };
    // str, dex, con, int, spd, cha, lck
    const Case cases[] = {
        {{10, 5, 5, 5, 5, 5, 6}, {6, 5, 6, 6, 6, 6, 6}},
        {{5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5}},
        {{1, 9, 5, 5, 5, 5, 6}, {5, 6, 5, 5, 5, 5, 5}},
        {{-10, 0, 0, 0, 0, 0, 0}, {-2, -2, -1, -1, -1, -2, -1}},
    };
    for (const Case& c : cases) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {4, 4}, 0);
        owner->base_stats = c.before;
        b.attach("BalanceStats", owner);
        owner->recompute_stats(nullptr, false);
        EXPECT_EQ(owner->stats, c.after) << c.before[0] << " " << c.before[1];
    }
}

// Bleeding on the owner is strength and shows on the icon; a bleed's own tick hurts a third.
TEST(StatPassives, BleedingIsStrengthAndItsTicksHurtAThird) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {4, 4}, 0);
    Character* plain = b.cat("Plain", {1, 1}, 0);
    auto* veiny = static_cast<VeinyBonus*>(b.attach("VeinyBonus", owner));
    ASSERT_NE(veiny, nullptr);
    EXPECT_EQ(veiny->get_icon_info().frame, -1) << "no icon without bleeding";
    for (Character* c : {owner, plain}) {
        b.apply("Bleed", c, 3, "", nullptr);
        apply_status("Bleed", c, 2, nullptr, c, nullptr, true, true);
        c->recompute_stats(nullptr, false);
    }
    EXPECT_EQ(owner->stats[Character::kStr], plain->stats[Character::kStr] + 5);
    const StatusIconInfo icon = veiny->get_icon_info();
    EXPECT_EQ(icon.frame, 35);
    EXPECT_EQ(icon.stacks, 5);
    const int before = owner->health, plain_before = plain->health;
    b.round_end(owner);
    b.round_end(plain);
    b.settle();
    EXPECT_EQ(plain_before - plain->health, 5) << "the two bleeds tick for 3 and 2";
    EXPECT_EQ(before - owner->health, 1) << "3 / 3 and 2 / 3";
}

// The healing after a won battle grows by the stacks.
TEST(StatPassives, TheHealingAfterAWonBattleGrowsByTheStacks) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {4, 4}, 0);
    owner->recompute_stats(nullptr, false);
    const int32_t plain = owner->victory_heal;
    b.apply("Bleed", owner, 1);
    b.attach("AddEndOfCombatRegen", owner, "3");
    owner->recompute_stats(nullptr, false);
    EXPECT_EQ(owner->victory_heal, plain + 3);
}

// Bleeds the owner applies make every bleed of the target tick once, a quarter second later,
// however many landed in that frame.
TEST(StatPassives, BleedsTheOwnerAppliesTickEveryBleedOfTheTargetOnceAMomentLater) {
    BoundBattle b;
    // Frames of 50 ms: the moment is five of them, too few for the battle to reach a round's end.
    b.director->dt = 0.05;
    Character* owner = b.cat("Owner", {4, 4}, 0);
    Character* target = b.cat("Target", {6, 4}, 1);
    b.attach("TriggerBleedOnBleed", owner);
    b.frame();
    apply_status("Bleed", target, 2, nullptr, owner, nullptr, true, true);
    apply_status("Bleed", target, 1, nullptr, owner, nullptr, true, true);
    // The same bleeds from a character without the passive wait for the round's end.
    Character* other = b.cat("Other", {1, 1}, 0);
    Character* control = b.cat("Control", {8, 8}, 1);
    apply_status("Bleed", control, 2, nullptr, other, nullptr, true, true);
    apply_status("Bleed", control, 1, nullptr, other, nullptr, true, true);
    const int before = target->health;
    for (int i = 0; i < 4; ++i) b.frame();
    EXPECT_EQ(target->health, before) << "not before a quarter second";
    for (int i = 0; i < 3; ++i) b.frame();
    b.settle();
    EXPECT_EQ(before - target->health, 3) << "each bleed ticked once";
    EXPECT_EQ(control->health, 20);
    const int after = target->health;
    for (int i = 0; i < 8; ++i) b.frame();
    b.settle();
    EXPECT_EQ(target->health, after) << "and only once";
    EXPECT_EQ(control->health, 20);
}

// Grass grows under the owner as its turn ends: a bare tile under it turns to grass, one beside it
// stays bare.
TEST(StatPassives, GrassGrowsUnderTheOwnerAsItsTurnEnds) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {4, 4}, 0);
    battlefield::SpawnTile("BlankTile", b.scene, {4, 4});
    battlefield::SpawnTile("BlankTile", b.scene, {5, 4});
    b.attach("GrassOnEndTurn", owner);
    b.begin_turn(owner);
    b.end_turn(owner);
    b.settle();
    auto name_at = [&](iVec2D c) {
        TacticsTile* t = b.grid->tile_at(c, TacticsLayer::Tiles);
        return t ? std::string(t->type_name()) : std::string("(none)");
    };
    EXPECT_EQ(name_at({4, 4}), "GrassTile");
    EXPECT_EQ(name_at({5, 4}), "BlankTile");
}

// As its turn ends the owner may gulp: the animation plays, and only as it ends does the meal's
// hit land. Without the animation, or when the chance fails, nothing happens.
TEST(StatPassives, AGulpAtTheTurnsEndHurtsTheOwnerAsTheAnimationEnds) {
    struct Case {
        const char* chance;
        bool has_gulp;
        bool gulps;
    };
    for (const Case& c : {Case{"1", true, true}, Case{"\"100%\"", true, true}, Case{"0", true, false}, Case{"1", false, false}}) {
        BoundBattle b;
        brennic::test::RecordingLook look;
        characters::set_character_look(*b.director, &look);
        Character* owner = b.cat("Owner", {4, 4}, 1);
        if (c.has_gulp) look.animations = {"gulp" + owner->facing_suffix};
        b.attach("AlluringDoodieEater", owner, std::string("{ chance ") + c.chance + " damage_instance { damage 4 type physical } }");
        b.end_turn(owner);
        const std::string what = std::string("chance ") + c.chance + (c.has_gulp ? "" : ", no gulp animation");
        EXPECT_EQ(look.played, c.gulps ? std::vector<std::string>{"gulp"} : std::vector<std::string>{}) << what;
        EXPECT_EQ(owner->health, 20) << "not before the gulp ends: " << what;
        if (look.pending_done) look.pending_done();
        EXPECT_EQ(owner->health, c.gulps ? 16 : 20) << what;
        characters::set_character_look(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace bolt_test
