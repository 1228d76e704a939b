// A passive that learns the kinds of creature its owner hits: met where the owner's attack deals
// its hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/passives/stats/Study.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

// Builds a small board for each test, attaches the passive to C and lets C strike the rat on the
// next cell, then reads the passive's studied list and the status stacks on each creature. Tags
// are set before the strike, since they decide both what is learnt and who gets Marked. The first
// test follows two kinds through a repeated strike, the second the passive's short data form.
TEST(Study, EachKindHitIsLearntOnceRaisingIntelligenceAndMarkingEveryEnemyOfIt) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* rat = b.cat("Rat", {4, 3}, 2);
    rat->tags = {"rat", "beast", "secret"};
    rat->hidden_tags = {"secret"};
    Character* other_rat = b.cat("OtherRat", {7, 7}, 2);
    other_rat->tags = {"rat"};
    Character* wolf = b.cat("Wolf", {7, 1}, 2);
    wolf->tags = {"beast"};
    Character* pet_rat = b.cat("PetRat", {1, 1}, 1);
    pet_rat->tags = {"rat"};
    // Two kinds at stacks 1 give IntelligenceUp 2; marked 2 counts per kind, so the rat, being
    // both, ends with 2 + 2 = 4.
    auto* study = static_cast<Study*>(b.attach("Study", c, "{ stacks 1 marked 2 }"));
    ASSERT_NE(study, nullptr);

    // A hit that no ability of the owner made teaches nothing.
    b.hit(rat, 1, c);
    EXPECT_TRUE(study->studied.empty());

    b.strike(c);
    EXPECT_EQ(study->studied, (std::vector<std::string>{"rat", "beast"})) << "in the target's order, the hidden one left out";
    EXPECT_EQ(c->status_stacks("IntelligenceUp"), 2) << "once for each kind";
    EXPECT_EQ(rat->status_stacks("Marked"), 4) << "it is both kinds";
    EXPECT_EQ(other_rat->status_stacks("Marked"), 2);
    EXPECT_EQ(wolf->status_stacks("Marked"), 2);
    EXPECT_EQ(pet_rat->status_stacks("Marked"), 0) << "an ally of the owner is never marked";

    b.strike(c);
    EXPECT_EQ(study->studied.size(), 2u) << "a kind is learnt once";
    EXPECT_EQ(c->status_stacks("IntelligenceUp"), 2);
}

TEST(Study, WithoutMarkedNoEnemyIsMarked) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* rat = b.cat("Rat", {4, 3}, 2);
    rat->tags = {"rat"};
    // Bare data sets the stacks alone: one kind learnt gives IntelligenceUp 3.
    auto* study = static_cast<Study*>(b.attach("Study", c, "3"));
    ASSERT_NE(study, nullptr);
    b.strike(c);
    EXPECT_EQ(study->studied, (std::vector<std::string>{"rat"}));
    EXPECT_EQ(c->status_stacks("IntelligenceUp"), 3) << "its stacks";
    EXPECT_EQ(rat->status_stacks("Marked"), 0);
}

}  // namespace
}  // namespace bound_test
