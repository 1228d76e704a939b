// The meadow's old mole, with her own data from the demo: nobody else acts, and her turns alone
// dig the molehills. A cat two cells from her sees a hill thrown up between them at her first
// turn, is dragged under by the hill thrown up on it at her second, and at her third is handed to
// the hill beside her, bitten as her turn ends and let out on that hill's cell. A hill knocked
// flat under it instead cuts the one holding the cat off from her: that hill caves in and lets
// the cat out unhurt. Once she falls, every hill of hers caves in.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

bool on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

struct Meadow {
    DemoBattle b{{.level = "meadow"}};
    Character* mole = nullptr;
    Character* cat = nullptr;
    int mole_turns = 0;
    bool pending = false;
    // What stood after each of her turns.
    struct After {
        std::set<iVec2D> hills;
        bool cat_on_board = false;
        iVec2D cat_at;
        int32_t cat_health = 0;
        Character* holder = nullptr;
    };
    std::vector<After> after;

    Meadow() {
        // Nobody acts by choice: whatever happens comes from the mole's own passives.
        b.services.choose = [](Character&) { return TurnAction(TurnActionKind::BrainEndTurn); };
        // Read at the end of the turn after hers, once what her turn queued has played out.
        b.services.after_turn = [this] {
            if (b.control->current_character == mole) {
                pending = true;
                return;
            }
            if (!pending) return;
            pending = false;
            ++mole_turns;
            After a;
            for (Character* h : hills()) a.hills.insert(h->position());
            a.cat_on_board = on_board(cat);
            a.cat_at = cat->position();
            a.cat_health = cat->health;
            for (Character* h : hills())
                if (passives::swallowed_characters(h) == std::vector<Character*>{cat}) a.holder = h;
            after.push_back(a);
        };
        b.step();
        mole = b.find("OldMole(6,8)");
        cat = b.find("Bramble");
    }
    std::vector<Character*> hills() {
        std::vector<Character*> out;
        for (Character* c : b.characters())
            if (c->name == "Molehill" && !c->dead && !c->destroyed) out.push_back(c);
        return out;
    }
    bool run_to_turn(int n) { return b.run_until([&] { return mole_turns >= n; }, 20000); }
    // Bramble set down two cells from her, where her hills take it in by her second turn: the hill
    // holding it then (null if none does, or the turns never came).
    Character* cat_held_under_a_hill() {
        if (!mole || !cat) return nullptr;
        cat->grid_object->Move({8, 8}, true, true);
        return run_to_turn(2) ? after[1].holder : nullptr;
    }
};

TEST(DemoMole, HerHillsDragACatThroughHerTunnelsToHerBiteAndCaveInOnceSheFalls) {
    PassivesByName installed;
    Meadow m;
    ASSERT_TRUE(m.b.services.refusals.empty()) << m.b.services.refusals.front();
    ASSERT_NE(m.mole, nullptr) << "the meadow places her from the start";
    ASSERT_NE(m.cat, nullptr);
    m.cat->grid_object->Move({8, 8}, true, true);
    const int32_t health = m.cat->health;

    ASSERT_TRUE(m.run_to_turn(1)) << "her turn never came";
    EXPECT_EQ(m.after[0].hills, (std::set<iVec2D>{{7, 8}})) << "one hill a turn, beside her and toward the cat";
    EXPECT_TRUE(m.after[0].cat_on_board);

    ASSERT_TRUE(m.run_to_turn(2));
    EXPECT_FALSE(m.after[1].cat_on_board) << "dragged under";
    ASSERT_NE(m.after[1].holder, nullptr);
    EXPECT_EQ(m.after[1].holder->position(), (iVec2D{8, 8})) << "by the hill thrown up on it";
    EXPECT_EQ(m.after[1].cat_health, health) << "not yet bitten: no hill beside her holds it";
    EXPECT_EQ(m.after[1].hills, (std::set<iVec2D>{{7, 8}, {8, 8}}));

    ASSERT_TRUE(m.run_to_turn(3));
    EXPECT_TRUE(m.after[2].cat_on_board) << "let out after her bite";
    EXPECT_EQ(m.after[2].holder, nullptr);
    EXPECT_EQ(m.after[2].cat_at, (iVec2D{7, 8})) << "on the hill beside her that it was handed to";
    EXPECT_EQ(m.after[2].cat_health, health - 3) << "her bite";
    EXPECT_EQ(m.after[2].hills.size(), 3u);

    ASSERT_FALSE(m.hills().empty());
    m.mole->ReceiveDamage(sure_blow_from(m.cat, 99));
    ASSERT_TRUE(m.mole->dead);
    EXPECT_TRUE(m.b.run_until([&] { return m.hills().empty(); }, 3000)) << m.hills().size() << " hills still stand";
}

TEST(DemoMole, AHillKnockedFlatCutsTheOneHoldingACatOffAndItCavesInLettingTheCatOut) {
    PassivesByName installed;
    Meadow m;
    ASSERT_NE(m.cat, nullptr);
    const int32_t health = m.cat->health;
    Character* holder = m.cat_held_under_a_hill();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->position(), (iVec2D{8, 8}));
    Character* between = nullptr;
    for (Character* h : m.hills())
        if (h->position() == iVec2D{7, 8}) between = h;
    ASSERT_NE(between, nullptr);
    ASSERT_EQ(m.hills().size(), 2u) << "nothing but the hill between links the holding one to her";

    between->ReceiveDamage(sure_blow_from(m.b.find("Soot"), 99));
    ASSERT_TRUE(between->dead);
    EXPECT_TRUE(m.b.run_until([&] { return holder->dead && on_board(m.cat); }, 3000)) << "cut off, it caves in";
    EXPECT_EQ(m.cat->position(), (iVec2D{8, 8})) << "where the hill stood";
    EXPECT_EQ(m.cat->health, health) << "let out unhurt";
    EXPECT_FALSE(m.mole->dead) << "she still stands";
}

// Knocked away from her hills while she stands, the hills no longer reach her: they cave in at
// once and the cat one of them held comes out where that hill stood.
TEST(DemoMole, KnockedAwayFromHerHillsSheLeavesThemCutOffAndTheyLetTheCatOut) {
    PassivesByName installed;
    Meadow m;
    ASSERT_NE(m.cat_held_under_a_hill(), nullptr);
    ASSERT_FALSE(on_board(m.cat));

    const iVec2D away{3, 6};
    ASSERT_TRUE(m.b.grid->characters_at(away, TacticsLayer::Characters).empty());
    // Not a silent placement: the move she makes when a blow knocks her back.
    m.mole->grid_object->Move(away, false, true);
    EXPECT_TRUE(m.b.run_until([&] { return m.hills().empty() && on_board(m.cat); }, 3000))
        << m.hills().size() << " hills still stand";
    EXPECT_EQ(m.cat->position(), (iVec2D{8, 8})) << "where the hill that held it stood";
    EXPECT_FALSE(m.mole->dead) << "she still stands";
}

// Knocked away from her hills she may fall where none touches her; every hill caves in all the
// same, and the cat one of them held comes out, so that the fight can still be ended.
TEST(DemoMole, FallingAwayFromHerHillsSheStillLeavesNoHillStandingNorACatInside) {
    PassivesByName installed;
    Meadow m;
    ASSERT_NE(m.cat_held_under_a_hill(), nullptr) << "the cat is held under a hill";
    ASSERT_FALSE(on_board(m.cat));
    ASSERT_EQ(m.hills().size(), 2u);

    const iVec2D away{3, 6};
    ASSERT_TRUE(m.b.grid->characters_at(away, TacticsLayer::Characters).empty());
    m.mole->grid_object->Move(away, true, true);
    m.b.step(5);
    ASSERT_EQ(m.mole->position(), away);
    for (Character* h : m.hills())
        ASSERT_GT(std::abs(h->position().x - away.x) + std::abs(h->position().y - away.y), 1) << "a hill touches her";

    m.mole->ReceiveDamage(sure_blow_from(m.b.find("Soot"), 99));
    ASSERT_TRUE(m.mole->dead);
    EXPECT_TRUE(m.b.run_until([&] { return m.hills().empty(); }, 3000)) << m.hills().size() << " hills still stand";
    EXPECT_TRUE(m.b.run_until([&] { return on_board(m.cat); }, 3000)) << "the cat stays inside";
    EXPECT_FALSE(m.cat->dead);
}

}  // namespace
}  // namespace brennic::demo_battle
