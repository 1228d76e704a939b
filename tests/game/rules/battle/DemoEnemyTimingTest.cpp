// When the demo's enemies act outside the plain order of turns, and what their bites make a cat do
// out of its own: a cast before anyone's first turn, a weakness that sets in a moment after a
// bite, a cat sent reeling off by one. Each is seen in a battle of the demo's levels as the turn
// controller plays it, and a run without the passive or effect shows the difference is its.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

void strip_timing_passive(Character& c, const std::string& class_name) {
    c.for_each_passive([&](Passive* p) {
        if (p->type_name() == class_name) p->Remove();
    });
}

// The rat king glares at the cats as his battle begins: when the first turn of the fight begins,
// the cats his glare fell on are weakened, none without his opening glare. His points for a turn
// he has not had yet do not hold the glare back.
TEST(DemoEnemyTiming, TheRatKingGlaresAtTheCatsBeforeTheFirstTurn) {
    PassivesByName installed;
    // The king aims the glare with his brain, as in the game.
    ai::install_brains();
    for (const bool opener : {true, false}) {
        SCOPED_TRACE(opener ? "with his opening glare" : "without");
        Script waiting;
        for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) waiting[name].assign(4, {});
        DemoBattle b({.level = "ratking"}, waiting);
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* king = nullptr;
        for (Character* c : b.characters())
            if (c->name == "RatKing") king = c;
        ASSERT_NE(king, nullptr);
        if (!opener) strip_timing_passive(*king, "AbilityOnBattleStart_UseAI");
        const auto& t = b.services.trace;
        ASSERT_TRUE(b.run_until([&] { return std::any_of(t.begin(), t.end(), [](const std::string& l) { return l.rfind("turn ", 0) == 0; }); },
                                kAlleyStepLimit))
            << "no turn began";
        int weakened = 0;
        for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) {
            Character* cat = b.find(name);
            ASSERT_NE(cat, nullptr) << name;
            EXPECT_LE(cat->status_stacks("Weakness"), 1) << name;
            weakened += cat->status_stacks("Weakness") > 0 ? 1 : 0;
        }
        // The cats stand side by side: a glare his brain aimed catches more than one.
        if (opener) EXPECT_GE(weakened, 2);
        else EXPECT_EQ(weakened, 0);
        EXPECT_EQ(king->status_stacks("Weakness"), 0) << "the glare spares his own side";
    }
}

// A battle of the level in which nobody acts of their own accord but `actor`, brought in beside
// the cat named: in each of its turns it casts `ability` at that cat.
struct OneActorBattle {
    DemoBattle b;
    Character* actor = nullptr;
    Character* victim = nullptr;
    Ability* ability = nullptr;
    OneActorBattle(const char* level, const char* enemy, const char* cat) : b({.level = level}) {
        victim = b.find(cat);
        EXPECT_NE(victim, nullptr) << cat;
        if (!victim) return;
        actor = spawn_near(b, enemy, victim->position() + iVec2D{1, 0});
        EXPECT_NE(actor, nullptr) << enemy;
        b.services.choose = [this](Character& c) {
            if (&c == actor && ability && ability->CanCast(false)) {
                const iVec2D at = victim->position();
                return TurnAction::use_ability(ability, at, c.GetFacingTowards(at), &c);
            }
            return TurnAction(TurnActionKind::BrainEndTurn);
        };
    }
    size_t turns_begun() const {
        const auto& t = b.services.trace;
        return std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.rfind("turn ", 0) == 0; });
    }
};

// The rot fly's bite weakens the cat it bit a moment after it lands: the bite itself leaves no
// Weakness, about half a second on the cat has 1, and no turn begins meanwhile. A plain peck in
// its place leaves none.
TEST(DemoEnemyTiming, TheRotFlysBiteWeakensTheCatItBitAMomentLater) {
    PassivesByName installed;
    for (const bool rot : {true, false}) {
        SCOPED_TRACE(rot ? "its rot bite" : "a peck");
        OneActorBattle w("meadow", "RotFly", "Bramble");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_NE(w.actor, nullptr);
        ASSERT_NE(w.actor->basic_attack, nullptr);
        EXPECT_EQ(w.actor->basic_attack->definition_name(), "RotBite");
        w.ability = rot ? w.actor->basic_attack : w.actor->FindOrCreateAbility("Peck");
        ASSERT_NE(w.ability, nullptr);
        const int health = w.victim->health;
        ASSERT_TRUE(w.b.run_until([&] { return w.victim->health < health; }, kAlleyStepLimit)) << "no bite ever landed";
        EXPECT_EQ(w.victim->status_stacks("Weakness"), 0) << "not as the bite lands";
        const size_t turns = w.turns_begun();
        const int64_t bitten = w.b.steps_run;
        const bool weakened = w.b.run_until([&] { return w.victim->status_stacks("Weakness") > 0; }, 120);
        if (!rot) {
            EXPECT_FALSE(weakened);
            continue;
        }
        ASSERT_TRUE(weakened) << "the rot never set in";
        EXPECT_EQ(w.victim->status_stacks("Weakness"), 1);
        const int64_t waited = w.b.steps_run - bitten;
        EXPECT_GE(waited, 20) << "a moment after the bite";
        EXPECT_LE(waited, 40);
        EXPECT_EQ(w.turns_begun(), turns) << "the battle waits for the rot";
    }
}

// The zombie rat's bite sends the cat it bit reeling off: after the bite the cat stands farther
// from the rat than before; bitten by a plain gnaw instead, it stays where it stood.
TEST(DemoEnemyTiming, TheZombieRatsBiteSendsTheCatItBitReelingOff) {
    PassivesByName installed;
    for (const bool rotten : {true, false}) {
        SCOPED_TRACE(rotten ? "its rotten gnaw" : "a plain gnaw");
        OneActorBattle w("meadow", "ZombieRat", "Bramble");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_NE(w.actor, nullptr);
        ASSERT_NE(w.actor->basic_attack, nullptr);
        EXPECT_EQ(w.actor->basic_attack->definition_name(), "RottenGnaw");
        w.ability = rotten ? w.actor->basic_attack : w.actor->FindOrCreateAbility("Gnaw");
        ASSERT_NE(w.ability, nullptr);
        const auto apart = [&] {
            const iVec2D p = w.victim->position(), q = w.actor->position();
            return std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
        };
        const iVec2D stood = w.victim->position();
        const int before = apart();
        const int health = w.victim->health;
        ASSERT_TRUE(w.b.run_until([&] { return w.victim->health < health; }, kAlleyStepLimit)) << "no bite ever landed";
        w.b.step(120);
        if (rotten)
            EXPECT_GT(apart(), before) << "it reeled off";
        else
            EXPECT_EQ(w.victim->position(), stood);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
