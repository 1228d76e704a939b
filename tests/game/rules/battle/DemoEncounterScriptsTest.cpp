// Creatures of the demo whose fights follow a script of their own, played through the turn
// controller. The tutorial's young rat king cannot be beaten before he has dropped his loose brick,
// his blows spare the last cat standing, and from the ninth round he runs off and leaves the court
// to the cats. The rooftop's firefly darts aside from the first blow struck at it after each of its
// turns begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/enemies/EncounterScripts.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoDataNames.h"

namespace brennic::demo_battle {
namespace {

const RukObject& tutorial_team() {
    static const RukObject team = demo_names::read_ruk(std::string(QUILL_SOURCE_DIR) + "/demo/data/tutorial_team.ruk");
    return team;
}

bool on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

// A level's battle in which nobody acts of their own accord: every turn ends at once unless
// `plan` gives its character an action for it.
struct Board {
    DemoBattle b;
    std::function<TurnAction(Character&)> plan;

    explicit Board(const Options& options) : b(options) {
        choose_by_plan(b, plan);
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

// The rooftop's second wave brings the firefly, which plays its turns by its own brain. Two cats
// are put beside it where its turn left it: the first one's blow is dodged whole, the second one's
// lands before its next turn, and that turn readies it again. (Cats placed beside it before its
// turn would find it flown off, out of their reach.)
TEST(DemoFirefly, TheRooftopsFireflyDodgesOneBlowBetweenTwoOfItsTurns) {
    PassivesByName installed;
    ai::install_brains();
    Board roof({.level = "rooftop"});
    ASSERT_TRUE(roof.b.services.refusals.empty()) << roof.b.services.refusals.front();
    for (Character* c : roof.b.characters())
        if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
    Character* fly = nullptr;
    ASSERT_TRUE(roof.b.run_until([&] { return roof.b.level->current_wave >= 1 && (fly = roof.named("Firefly")); }, 3000))
        << "the second wave brought no firefly";
    ASSERT_NE(fly->brain, nullptr);
    const auto dodges = [&] {
        for (Passive* p : fly->get_passives())
            if (p && p->type_name() == "WispDodge") return p->stacks;
        return -1;
    };
    ASSERT_EQ(dodges(), 1);

    Character* bramble = roof.b.find("Bramble");
    Character* pickle = roof.b.find("Pickle");
    ASSERT_TRUE(bramble && pickle);
    // Tougher than it is, so that the landing blow leaves it standing for its next turn.
    fly->base_health = fly->max_health = fly->health = 30;
    const int health = fly->health;
    int fly_turns = 0;
    std::vector<iVec2D> moved_from;  // where the fly stood as each of its turns began
    std::vector<Character*> struck_by;
    std::vector<std::pair<int, int>> after;  // health, dodges left
    roof.plan = [&](Character& c) {
        if (&c == fly) {
            if (moved_from.size() == static_cast<size_t>(fly_turns)) moved_from.push_back(fly->position());
            return fly->brain->Think();
        }
        if (fly_turns == 0 || fly->dead || (&c != bramble && &c != pickle)) return TurnAction();
        if (std::find(struck_by.begin(), struck_by.end(), &c) != struck_by.end()) return TurnAction();
        struck_by.push_back(&c);
        return Board::use(c, c.basic_attack, fly->position());
    };
    bool placed = true;
    iVec2D landed{-1, -1};
    roof.b.services.after_turn = [&] {
        Character* now = roof.b.control->current_character;
        if (now == fly && ++fly_turns == 1) {
            landed = fly->position();
            // Two free cells beside it, for the two cats.
            placed = false;
            std::vector<iVec2D> free;
            for (iVec2D d : {iVec2D{-1, 0}, iVec2D{0, -1}, iVec2D{0, 1}, iVec2D{1, 0}}) {
                const iVec2D cell = fly->position() + d;
                if (roof.b.grid->in_bounds(cell) && !roof.b.grid->has_character_at(cell, TacticsLayer::Characters))
                    free.push_back(cell);
            }
            if (free.size() < 2) return;
            bramble->grid_object->Move(free[0], true, true);
            pickle->grid_object->Move(free[1], true, true);
            placed = bramble->position() == free[0] && pickle->position() == free[1];
            return;
        }
        if (fly_turns > 0 && (now == fly || now == bramble || now == pickle) && after.size() < 3) after.push_back({fly->health, dodges()});
    };
    ASSERT_TRUE(roof.b.run_until([&] { return after.size() >= 3 || fly->dead; }, 6000));
    ASSERT_TRUE(placed) << "no two free cells beside the fly";
    ASSERT_EQ(struck_by.size(), 2u) << "both cats struck before the fly's next turn";
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], std::make_pair(health, 0)) << "the first blow is dodged and spends the dodge";
    EXPECT_LT(after[1].first, health) << "the second blow lands";
    EXPECT_EQ(after[1].second, 0);
    EXPECT_EQ(after[2].second, 1) << "its own turn readies it again";
    ASSERT_GE(moved_from.size(), 1u);
    // It flew at the cats in its first turn, so the cats were put beside the cell it flew to.
    EXPECT_NE(landed, moved_from[0]) << "the fly kept to its cell";
}

}  // namespace
}  // namespace brennic::demo_battle
