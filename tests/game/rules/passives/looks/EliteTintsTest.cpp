// The elites' tints on the ability board: what each step of the scene asks the character's view
// to compose onto its colour, by the data's shape, alive and dead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/characters/CharacterView.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace elite_tints_test {
namespace {

using namespace bound_test;

struct Composed {
    float multiply[3];
    float add[3];
};

// Records every tint composed onto each character during the steps.
struct TintRecorder : characters::CharacterView {
    void compose_tint(Character& c, const float (&m)[3], const float (&a)[3]) override {
        if (&c == watched) seen.push_back({{m[0], m[1], m[2]}, {a[0], a[1], a[2]}});
    }
    Character* watched = nullptr;
    std::vector<Composed> seen;
};

TEST(EliteTints, EachStepComposesTheDatasColourOntoTheCharacter) {
    struct Case {
        const char* passive;
        const char* data;
        Composed expected;
    };
    const Case cases[] = {
        {"EliteTint", "[red 1]", {{1, 0, 0}, {0, 0, 0}}},
        {"EliteTint", "red", {{1, 0.5f, 0.5f}, {0, 0, 0}}},
        {"EliteTint", "[0 0.5 1]", {{0.5f, 0.75f, 1}, {0, 0, 0}}},
        {"EliteTint", "[0 0 0 0.2]", {{0.8f, 0.8f, 0.8f}, {0, 0, 0}}},
        {"EliteFlatTint", "red", {{0.75f, 0.75f, 0.75f}, {0.25f, 0, 0}}},
        {"EliteFlatTint", "[blue 0.5]", {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}},
        {"EliteFlatTint", "[red]", {{0.75f, 0.75f, 0.75f}, {0.25f, 0, 0}}},
        // A colour the table does not hold is white, and the game goes on.
        {"EliteFlatTint", "nosuchcolour", {{0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.25f}}},
        // A shape the data does not describe changes nothing.
        {"EliteTint", "[1 2 3 4 5]", {{1, 1, 1}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " " + c.data);
        BoundBattle b;
        Character* elite = b.cat("Elite", {4, 4}, 2);
        TintRecorder view;
        view.watched = elite;
        characters::set_character_view(*b.director, &view);
        ASSERT_NE(b.attach(c.passive, elite, c.data), nullptr);
        b.frame();
        ASSERT_EQ(view.seen.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(view.seen[0].multiply[i], c.expected.multiply[i], 1e-6) << "multiply " << i;
            EXPECT_NEAR(view.seen[0].add[i], c.expected.add[i], 1e-6) << "add " << i;
        }
        // The corpse keeps its colour.
        elite->Die(false, nullptr, true);
        b.frame();
        EXPECT_EQ(view.seen.size(), 2u);
        characters::set_character_view(*b.director, nullptr);
    }
}

// Records the art colours set on each character.
struct ArtColourRecorder : characters::CharacterView {
    void set_art_colour(Character& c, const float (&m)[4], const float (&a)[4]) override {
        if (&c == watched) seen.push_back({m[0], m[1], m[2], m[3], a[0], a[1], a[2], a[3]});
    }
    Character* watched = nullptr;
    std::vector<std::vector<float>> seen;
};

TEST(ArtTints, TheArtsOwnColourIsSetOnceAsThePassiveArrives) {
    struct Case {
        const char* passive;
        const char* data;
        std::vector<float> expected;  // empty: nothing set
        bool warned;
    };
    const Case cases[] = {
        {"IllusionTint", "", {0.8f, 0.8f, 1, 0.7f, 0, 0, 0, 0}, false},
        {"IllusionTint", "0.4", {0.8f, 0.8f, 1, 0.4f, 0, 0, 0, 0}, false},
        {"IllusionTint", "thin", {0.8f, 0.8f, 1, 0.7f, 0, 0, 0, 0}, false},
        {"AdvancedTint", "[1 0.5 0.25 0.9 10 20 30 -5]", {1, 0.5f, 0.25f, 0.9f, 10, 20, 30, -5}, false},
        // Fewer than eight numbers, or one that is no number, would blank a channel.
        {"AdvancedTint", "[1 0.5 0.25]", {}, true},
        {"AdvancedTint", "[1 0.5 0.25 0.9 10 twenty 30 0]", {}, true},
        {"AdvancedTint", "", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " " + c.data);
        brennic::test::WarningCapture warnings;
        BoundBattle b;
        Character* who = b.cat("Who", {4, 4}, 2);
        ArtColourRecorder view;
        view.watched = who;
        characters::set_character_view(*b.director, &view);
        ASSERT_NE(b.attach(c.passive, who, c.data), nullptr);
        for (int i = 0; i < 3; ++i) b.frame();
        if (c.expected.empty()) {
            EXPECT_TRUE(view.seen.empty());
        } else {
            ASSERT_EQ(view.seen.size(), 1u) << "once, as it arrives";
            for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(view.seen[0][i], c.expected[i], 1e-6) << i;
        }
        bool named = false;
        for (const std::string& text : warnings.texts) named = named || text.find("AdvancedTint of Who") != std::string::npos;
        EXPECT_EQ(named, c.warned);
        characters::set_character_view(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace elite_tints_test
