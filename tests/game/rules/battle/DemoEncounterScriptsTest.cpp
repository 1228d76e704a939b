// Creatures of the demo whose fights follow a script of their own, played through the turn
// controller. The tutorial's young rat king cannot be beaten before he has dropped his loose brick,
// his blows spare the last cat standing, and from the ninth round he runs off and leaves the court
// to the cats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/enemies/EncounterScripts.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

const RukObject& tutorial_team() {
    static const RukObject team = [] {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/tutorial_team.ruk", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return RukObject::load_from_text(text.str());
    }();
    return team;
}

bool on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

// A level's battle in which nobody acts of their own accord: every turn ends at once unless
// `plan` gives its character an action for it.
struct Board {
    DemoBattle b;
    std::function<TurnAction(Character&)> plan;

    explicit Board(const Options& options) : b(options) {
        b.services.choose = [this](Character& c) {
            if (plan) {
                TurnAction a = plan(c);
                if (a.kind() != TurnActionKind::None) return a;
            }
            return TurnAction(TurnActionKind::BrainEndTurn);
        };
        b.step();
    }
    Character* named(const std::string& name) {
        for (Character* c : b.characters())
            if (c->name == name && !c->dead && on_board(c)) return c;
        return nullptr;
    }
    // Runs until `actor` has had `turns` more turns of its own.
    bool turns_of(Character* actor, int turns) {
        int seen = 0;
        b.services.after_turn = [&] {
            if (b.control->current_character == actor) ++seen;
        };
        const bool ran = b.run_until([&] { return seen >= turns; }, 6000);
        b.finish_casts();
        b.step(30);
        b.services.after_turn = nullptr;
        return ran;
    }
    static TurnAction use(Character& c, Ability* a, iVec2D at) { return TurnAction::use_ability(a, at, c.GetFacingTowards(at), &c); }
};

// The boss level with the tutorial's two cats.
struct Court : Board {
    Character* king = nullptr;
    Character* whiskers = nullptr;
    Character* clementine = nullptr;

    Court() : Board({.level = "ratking_young", .team = &tutorial_team()}) {
        king = named("RatKingYoung");
        whiskers = b.find("Whiskers");
        clementine = b.find("Clementine");
    }
    TutorialBossRiggedFight* rig() const { return king ? king->entity->GetComponent<TutorialBossRiggedFight>() : nullptr; }
};

TEST(DemoTutorialBoss, TheYoungRatKingCannotFallBeforeHisBrickAndFallsAfterIt) {
    PassivesByName installed;
    Court court;
    ASSERT_TRUE(court.b.services.refusals.empty()) << court.b.services.refusals.front();
    ASSERT_NE(court.king, nullptr);
    ASSERT_NE(court.whiskers, nullptr);
    ASSERT_NE(court.clementine, nullptr);
    ASSERT_NE(court.rig(), nullptr) << "the young king's fight is rigged";
    Ability* brick = court.king->FindAbility("ColorlessCat_BoulderDrop", false);
    ASSERT_NE(brick, nullptr);
    EXPECT_FALSE(brick->CastRefusal(false).empty()) << "the brick is not loose yet as the fight begins";

    // Whiskers claws the king from beside him every turn; the king is worn down to 3 health.
    const iVec2D beside = court.king->position() + iVec2D{-1, 0};
    court.whiskers->grid_object->Move(beside, true, true);
    court.king->health = 3;
    Ability* claw = court.whiskers->basic_attack;
    ASSERT_NE(claw, nullptr);
    court.plan = [&](Character& c) {
        if (&c == court.whiskers && claw->CastRefusal(false).empty()) return court.use(c, claw, court.king->position());
        return TurnAction();
    };
    ASSERT_TRUE(court.turns_of(court.whiskers, 2));
    EXPECT_FALSE(court.king->dead);
    EXPECT_EQ(court.king->health, 1) << "no blow brings him below 1 health, and at 1 every blow is blocked";

    // Once the brick is loose he drops it on Clementine (two cats stand, so it lands); from then on
    // he can be beaten.
    const int clementine_before = court.clementine->health;
    bool dropped = false;
    court.plan = [&](Character& c) {
        if (&c == court.king && !dropped && brick->CastRefusal(false).empty()) {
            const std::vector<iVec2D> cells = brick->TargetTiles();
            if (std::find(cells.begin(), cells.end(), court.clementine->position()) == cells.end())
                court.clementine->grid_object->Move(court.king->position() + iVec2D{0, -1}, true, true);
            dropped = true;
            return court.use(c, brick, court.clementine->position());
        }
        return TurnAction();
    };
    ASSERT_TRUE(court.b.run_until([&] { return dropped; }, 20000)) << "the brick never came loose";
    court.b.finish_casts();
    court.b.step(60);
    EXPECT_TRUE(court.rig()->boulder_dropped);
    EXPECT_EQ(court.clementine->health, clementine_before - 4) << "with two cats standing the brick lands";
    court.plan = [&](Character& c) {
        if (&c == court.whiskers && !court.king->dead && claw->CastRefusal(false).empty())
            return court.use(c, claw, court.king->position());
        return TurnAction();
    };
    ASSERT_TRUE(court.turns_of(court.whiskers, 1));
    EXPECT_TRUE(court.king->dead) << "after the brick the king falls";
}

// With one cat left, at 1 health and beside him, the king's own brain plays six of his turns: his
// claws and his brick never fell it.
TEST(DemoTutorialBoss, TheYoungRatKingsBlowsSpareTheLastCatStanding) {
    PassivesByName installed;
    ai::install_brains();
    Court court;
    ASSERT_NE(court.king, nullptr);
    ASSERT_NE(court.whiskers, nullptr);
    ASSERT_NE(court.clementine, nullptr);
    court.clementine->Die(true, nullptr, false);
    court.whiskers->grid_object->Move(court.king->position() + iVec2D{-1, 0}, true, true);
    court.whiskers->health = 1;
    court.plan = [&](Character& c) {
        if (&c == court.king) return c.brain->Think();
        return TurnAction();
    };
    int king_acted = 0;
    std::vector<iVec2D> bricks;
    court.b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c != court.king || a.kind() != TurnActionKind::UseAbility || !a.plain.ability) return;
        ++king_acted;
        if (a.plain.ability->name == "ColorlessCat_BoulderDrop") bricks.push_back(a.plain.target);
    };
    ASSERT_TRUE(court.turns_of(court.king, 6));
    EXPECT_GT(king_acted, 0) << "the king did nothing at all";
    EXPECT_FALSE(court.whiskers->dead);
    EXPECT_EQ(court.whiskers->health, 1);
    ASSERT_FALSE(bricks.empty()) << "in six turns his brick never came loose";
    EXPECT_TRUE(court.rig()->boulder_dropped);
    for (const iVec2D& at : bricks) {
        EXPECT_NE(at, court.whiskers->position()) << "it fell beside the cat, not on it";
        const iVec2D d = at - court.whiskers->position();
        EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 2);
    }
}

// From the ninth round the king leaves his court, and the cats win the fight he ran from.
TEST(DemoTutorialBoss, FromTheNinthRoundTheYoungRatKingRunsOffAndTheCatsWin) {
    PassivesByName installed;
    ai::install_brains();
    Court court;
    ASSERT_NE(court.king, nullptr);
    for (Character* c : court.b.characters())
        if (!c->is_player_cat && c != court.king && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
    court.plan = [&](Character& c) {
        if (&c == court.king) return c.brain->Think();
        return TurnAction();
    };
    ASSERT_TRUE(court.turns_of(court.king, 1));
    EXPECT_TRUE(on_board(court.king)) << "before the ninth round he stays";
    court.b.control->round = 9;
    bool ran_off = false;
    court.b.services.before_action = [&](Character& c, const TurnAction& a) {
        if (&c == court.king && a.kind() == TurnActionKind::RunAway) ran_off = true;
    };
    // Once he has left, the king's character may be gone: only the battle's own list is asked.
    const auto king_on_board = [&] {
        for (Character* c : court.b.characters())
            if (c->name == "RatKingYoung" && !c->dead && on_board(c)) return true;
        return false;
    };
    court.b.run_until([&] { return ran_off && court.b.services.victories > 0; }, 6000);
    EXPECT_TRUE(ran_off) << "he never ran off";
    EXPECT_FALSE(king_on_board());
    EXPECT_EQ(court.b.services.victories, 1);
    EXPECT_EQ(court.b.services.defeats, 0);
}

}  // namespace
}  // namespace brennic::demo_battle
