// The answers to an enemy's spell on the ability board: the enemy's own cast of its spell raises
// the cast hook of the battle-wide auras, and the turn controller's queue plays what they queued.
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/passives/reactions/EnemyCastReactions.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace enemy_cast_test {
namespace {

using namespace bound_test;

enum class Cast { Spell, Strike, TriggeredSpell };

struct Board {
    BoundBattle b;
    Character* caster = b.cat("Caster", {3, 5}, 2);
    Character* o = b.cat("O", {4, 5}, 1);
    Board() {
        ai::install_brains();
        for (Character* c : {caster, o}) c->brain = ai::make_brain("GenericBrain", c, RukObject{});
        b.control->battle_began = true;
    }
    void cast(Cast how) {
        caster->mana = 10;
        if (how == Cast::Strike) {
            b.strike(caster, {1, 0});
            return;
        }
        if (how == Cast::Spell) {
            b.cast(caster, caster->spells[0], o->position());
            return;
        }
        TurnAction forced = TurnAction::use_ability(caster->spells[0], o->position(), {1, 0}, caster);
        forced.plain.extra = true;
        caster->DoAction(forced);
        b.settle();
        caster->FinishCast(false);
    }
    // Plays what the reactions queued, as the turn controller does between decisions; the casts
    // each source made.
    int drain(Character* of) {
        int casts = 0;
        for (int guard = 0; guard < 50 && !b.control->actions.empty(); ++guard) {
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            if (action.kind() == TurnActionKind::UseAbility) {
                EXPECT_TRUE(action.plain.extra) << "a reaction is a triggered cast";
                if (Character* c = action.source()) {
                    casts += c == of;
                    c->DoAction(std::move(action));
                    b.settle();
                    c->FinishCast(false);
                }
                continue;
            }
            b.control->ExecuteAction(std::move(action));
        }
        b.settle();
        return casts;
    }
};

TEST(EnemySpellReactions, AnEnemysOwnSpellAloneSetsThemOff) {
    struct Case {
        const char* cls;
        const char* data;
        Cast how;
        int faction;
        bool answers;
    };
    const Case cases[] = {
        {"AbilityOnEnemyCastSpell", "{ ability Hit }", Cast::Spell, 2, true},
        {"AbilityOnEnemyCastSpell", "{ ability Hit }", Cast::Strike, 2, false},
        {"AbilityOnEnemyCastSpell", "{ ability Hit }", Cast::TriggeredSpell, 2, false},
        {"AbilityOnEnemyCastSpell", "{ ability Hit }", Cast::Spell, 1, false},
        {"CounterAttackAfterEnemyCastSpell", "{ ability Hit }", Cast::Spell, 2, true},
        {"CounterAttackAfterEnemyCastSpell", "{ ability Hit }", Cast::Strike, 2, false},
        {"StatusOnEnemyCastSpell", "{ statuses { Brace 1 } }", Cast::Spell, 2, true},
        {"StatusOnEnemyCastSpell", "{ Brace 1 }", Cast::Spell, 2, true},
        {"StatusOnEnemyCastSpell", "{ Brace 1 }", Cast::TriggeredSpell, 2, false},
    };
    for (const Case& k : cases) {
        const std::string cls = k.cls;
        SCOPED_TRACE(cls + " " + k.data + " faction " + std::to_string(k.faction) + " cast " + std::to_string(int(k.how)));
        Board t;
        t.caster->faction = t.caster->base_faction = t.caster->native_faction = static_cast<int16_t>(k.faction);
        ASSERT_NE(t.b.attach(k.cls, t.o, k.data), nullptr);
        t.b.frame();
        // The reaction's strike faces the caster: the owner stands to its right, facing left.
        t.o->facing = {-1, 0};
        const int before = t.caster->health;
        t.cast(k.how);
        const int casts = t.drain(t.o);
        if (cls == "StatusOnEnemyCastSpell") {
            EXPECT_EQ(t.o->status_stacks("Brace"), k.answers ? 1 : 0);
            continue;
        }
        // The untargeted answer is cast from inside its queued step; the counter is queued as a cast.
        if (cls == "CounterAttackAfterEnemyCastSpell") { EXPECT_EQ(casts, k.answers ? 1 : 0); }
        EXPECT_EQ(t.caster->health, before - (k.answers ? 2 : 0)) << "the strike lands on the caster";
    }
}

// One spell sets off every stackable answer of the same ability in one step: each strikes once.
TEST(AbilityAfterEnemyCastSpell_Stackable, TheAnswersOfOneAbilityFireTogetherOnce) {
    Board t;
    std::vector<Character*> answerers, dummies;
    for (int i = 0; i < 3; ++i) {
        Character* a = t.b.cat("Answerer", {1 + 3 * i, 1}, 1);
        a->facing = {0, 1};
        Character* d = t.b.cat("Dummy", {1 + 3 * i, 2}, 3);
        ASSERT_NE(t.b.attach("AbilityAfterEnemyCastSpell_Stackable", a, "{ ability Hit }"), nullptr);
        answerers.push_back(a);
        dummies.push_back(d);
    }
    t.b.frame();
    t.cast(Cast::Spell);
    EXPECT_EQ(t.b.control->actions.size(), 3u) << "a step queued by each";
    t.drain(nullptr);
    for (Character* d : dummies) EXPECT_EQ(d->health, 18) << "struck once, in the first step";
    t.cast(Cast::TriggeredSpell);
    t.drain(nullptr);
    for (Character* d : dummies) EXPECT_EQ(d->health, 18);
}

// The monk answers an enemy's own cast of each kind from that kind's list: the first ability it
// has, aimed by its brain, played ahead of everything queued.
TEST(MonkCatReactionAbilities, EachKindOfCastIsAnsweredFromItsOwnList) {
    struct Case {
        const char* what;
        const char* data;
        Cast how;
        int lost;
    };
    const Case cases[] = {
        {"a spell, past a name it lacks, with the strike", "{ spell [ Nothing Hit ] attack Walk }", Cast::Spell, 2},
        {"a basic attack, past a spell its brain finds no aim for, with the strike", "{ spell Walk attack [ Bolt Hit ] }",
         Cast::Strike, 2},
        {"a basic attack whose list holds only what has no aim", "{ spell Hit attack Bolt }", Cast::Strike, 0},
        {"a basic attack no list answers", "{ spell Hit }", Cast::Strike, 0},
        {"a spell a passive set off", "{ spell Hit }", Cast::TriggeredSpell, 0},
        {"a list of names it lacks", "{ spell [ Nothing Never ] }", Cast::Spell, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board t;
        ASSERT_NE(t.b.attach("MonkCatReactionAbilities", t.o, k.data), nullptr);
        t.b.frame();
        t.o->facing = {-1, 0};
        t.o->mana = 10;
        t.cast(k.how);
        const int before = t.caster->health;
        EXPECT_EQ(t.drain(t.o), k.lost ? 1 : 0);
        EXPECT_EQ(t.caster->health, before - k.lost);
    }
}

// A confused character's cast turns into a blow at itself (certain when the one who confused it
// is far luckier); the owner gains its statuses only when that character is its enemy.
TEST(StatusOnEnemyConfused, AFoesBlowAtItselfGivesTheOwnerItsStatuses) {
    struct Case {
        const char* what;
        const char* data;
        char confused;  // 'C' the caster, its enemy; 'A' an ally of the owner; 'O' the owner
        int brace;
    };
    const Case cases[] = {
        {"a foe", "{ statuses { Brace 2 } }", 'C', 2},
        {"a foe, the whole data the list", "{ Brace 1 }", 'C', 1},
        {"an ally", "{ Brace 1 }", 'A', 0},
        {"the owner itself", "{ Brace 1 }", 'O', 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board t;
        Character* ally = t.b.cat("Ally", {8, 8}, 1);
        Character* lucky = t.b.cat("Lucky", {0, 0}, 3);
        lucky->base_stats[Character::kLck] = lucky->stats[Character::kLck] = 100;
        ASSERT_NE(t.b.attach("StatusOnEnemyConfused", t.o, k.data), nullptr);
        t.b.frame();
        Character* c = k.confused == 'C' ? t.caster : k.confused == 'A' ? ally : t.o;
        ASSERT_NE(t.b.apply("Confusion", c, 2, "", lucky), nullptr);
        const int before = c->health;
        c->mana = 10;
        t.b.cast(c, c->spells[0], lucky->position());
        t.b.settle();
        EXPECT_LT(c->health, before) << "it struck itself";
        EXPECT_EQ(t.o->status_stacks("Brace"), k.brace);
    }
}

// A character that ends a walk beside the owner sends it one step away, played from the queue; the
// walker starts at (1, 5), the owner stands at (4, 5).
TEST(MoveAwayWhenEnemyAdjacent, AWalkEndingBesideTheOwnerSendsItAStepAway) {
    struct Case {
        const char* what;
        const char* data;
        bool ally;
        iVec2D walk_to;
        bool steps;
    };
    const Case cases[] = {
        {"a foe beside it", "", false, {3, 5}, true},
        {"a foe at its corner", "", false, {3, 4}, false},
        {"a foe farther off", "", false, {2, 5}, false},
        {"an ally beside it", "", true, {3, 5}, false},
        {"an ally beside it when any walker counts", "{ enemies_only false weights stay_far_always_move }", true, {3, 5}, true},
        {"a foe beside it, by a move it lacks", "{ move_ability Leap }", false, {3, 5}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board t;
        Character* walker = t.caster;
        t.b.cat("FarFoe", {9, 0}, 2);
        if (k.ally) walker->faction = walker->base_faction = walker->native_faction = 1;
        walker->grid_object->Move({1, 5}, true, false);
        ASSERT_NE(t.b.attach("MoveAwayWhenEnemyAdjacent", t.o, k.data), nullptr);
        t.b.frame();
        t.b.walk(walker, k.walk_to);
        ASSERT_TRUE(walker->position() == k.walk_to);
        t.drain(t.o);
        EXPECT_EQ(!(t.o->position() == iVec2D{4, 5}), k.steps);
    }
}

// By default once for each turn of anybody; with "once_per_turn" false once until it is idle again.
TEST(MoveAwayWhenEnemyAdjacent, ItStepsAwayOnceATurnOrOnceUntilIdle) {
    for (const bool per_turn : {true, false}) {
        SCOPED_TRACE(per_turn ? "once a turn" : "once until idle");
        Board t;
        t.caster->grid_object->Move({1, 5}, true, false);
        ASSERT_NE(t.b.attach("MoveAwayWhenEnemyAdjacent", t.o, per_turn ? "{ weights stay_far_always_move }" : "{ once_per_turn false weights stay_far_always_move }"), nullptr);
        t.b.frame();
        // From the first side with room, so that each walk enters the owner's side anew.
        auto approach = [&] {
            const iVec2D at = t.o->position();
            for (iVec2D d : {iVec2D{-1, 0}, iVec2D{0, -1}, iVec2D{1, 0}, iVec2D{0, 1}}) {
                const iVec2D from{at.x + 2 * d.x, at.y + 2 * d.y}, to{at.x + d.x, at.y + d.y};
                if (!t.b.grid->in_bounds(from) || !t.b.grid->occupants(from).empty() || !t.b.grid->occupants(to).empty()) continue;
                t.caster->grid_object->Move({9, 9}, true, false);
                t.caster->grid_object->Move(from, true, false);
                t.caster->move_points = 5;
                t.b.walk(t.caster, to);
                EXPECT_EQ(manhattan(t.caster->position(), at), 1);
                break;
            }
            t.drain(t.o);
            return !(t.o->position() == at);
        };
        EXPECT_TRUE(approach());
        EXPECT_FALSE(approach()) << "not twice before the flag is cleared";
        if (per_turn)
            t.b.begin_turn(t.caster);
        else
            t.o->idle_upkeep();
        EXPECT_TRUE(approach());
    }
}

}  // namespace
}  // namespace enemy_cast_test
