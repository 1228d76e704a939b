// The elites' tints on the ability board: what each step of the scene asks the character's view
// to compose onto its colour, by the data's shape, alive and dead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/characters/CharacterView.h"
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

}  // namespace
}  // namespace elite_tints_test
