// The damage reactions on the ability board: a cast's hit lands through the damage pipeline, the
// turn controller then plays what the reaction queued, and the owner's cell, facing or its
// attacker's health tell what it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/rules/ai/Brains.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Lobbing.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace damage_reactions_test {

using namespace bound_test;

int distance(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The attacker A at (3,5) facing east, the owner O right in front of it at (4,5), both with brains.
struct Board {
    BoundBattle b;
    Character* a = nullptr;
    Character* o = nullptr;
    Board(const std::string& reaction, const std::string& data, iVec2D owner_cell = {4, 5}) {
        a = b.cat("A", {3, 5}, 2);
        o = b.cat("O", owner_cell, 1);
        ai::install_brains();
        for (Character* c : {a, o}) c->brain = ai::make_brain("GenericBrain", c, RukObject{});
        b.control->battle_began = true;
        EXPECT_NE(b.attach(reaction, o, data), nullptr) << reaction;
        b.frame();
    }
    // Plays what the hits queued, as the turn controller does between decisions.
    int drain() {
        int casts = 0;
        for (int guard = 0; guard < 50 && !b.control->actions.empty(); ++guard) {
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            if (action.kind() == TurnActionKind::UseAbility) {
                ++casts;
                EXPECT_TRUE(action.plain.extra) << "a reaction does not use up its owner's turn";
                if (Character* c = action.source()) {
                    c->DoAction(std::move(action));
                    b.settle();
                    c->FinishCast(false);
                }
                continue;
            }
            b.control->ExecuteAction(std::move(action));
        }
        return casts;
    }
    void strike() { b.strike(a, {1, 0}); }
};

// The common rules of every reaction, told by the step away: which hits it answers.
TEST(DamageReactions, OnlyABlowOrSpellFromAnotherCharacterMovesTheOwner) {
    struct Case {
        const char* name;
        int amount;
        int32_t type;
        bool by_itself;
        bool moves;
    };
    const Case cases[] = {
        {"a physical blow", 2, damage_type::physical, false, true},
        {"a spell", 2, 2, false, true},
        {"a status tick", 2, 5, false, false},
        {"a spell's cost", 2, 13, false, false},
        {"a spawn", 2, 14, false, false},
        {"its own blow", 2, damage_type::physical, true, false},
        {"a blow that did nothing", 0, damage_type::physical, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Board t("MoveAwayFromDamageSource", "{ }");
        t.b.hit(t.o, k.amount, k.by_itself ? t.o : t.a, k.type);
        t.drain();
        EXPECT_EQ(t.o->position() != iVec2D(4, 5), k.moves);
    }
}

TEST(DamageReactions, ASourceWithoutACharacterMovesNobody) {
    Board t("MoveAwayFromDamageSource", "{ }");
    DamageInstance d;
    d.amount = 2;
    d.type = damage_type::physical;
    d.source = t.b.add_character("Rock", {2, 2}, 0)->grid_object;
    d.source->character = nullptr;
    d.id = DamageInstance::NextID();
    t.o->ReceiveDamage(d);
    EXPECT_TRUE(t.b.control->actions.empty());
}

// Away: the farthest cells the move reaches, and among them the farthest from the hitter.
TEST(DamageReactions, StepsAwayToTheFarthestCellFromTheHitter) {
    for (const char* data : {"{ }", "{ move_far false }"}) {
        SCOPED_TRACE(data);
        Board t("MoveAwayFromDamageSource", data);
        t.strike();
        EXPECT_EQ(t.o->health, 18);
        EXPECT_EQ(t.drain(), 1);
        const iVec2D at = t.o->position();
        EXPECT_NE(at, iVec2D(4, 5));
        // From (4,5) with a reach of 3 no cell lies farther than 4 from the hitter's (3,5).
        EXPECT_EQ(distance(at, {3, 5}), 4);
        if (std::string(data) == "{ }") { EXPECT_EQ(distance(at, {4, 5}), 3); }
    }
}

// Towards: the farthest reachable cells, and among them the nearest to the hitter; a bolt from
// three cells away brings the owner to a cell beside the hitter's neighbours.
TEST(DamageReactions, ClosesInOnTheHitter) {
    struct Case {
        const char* data;
        int from_hitter;
        int walked;
    };
    const Case cases[] = {
        {"{ }", 2, 3},
        {"{ move_far false }", 1, 2},
        {"{ move_far false move_short true }", 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        Board t("MoveTowardsDamageSource", k.data, {6, 5});
        t.b.hit(t.o, 3, t.a, 2);
        EXPECT_EQ(t.o->health, 17);
        EXPECT_EQ(t.drain(), 1);
        EXPECT_EQ(distance(t.o->position(), {3, 5}), k.from_hitter);
        EXPECT_EQ(distance(t.o->position(), {6, 5}), k.walked);
    }
}

TEST(DamageReactions, AnOwnerAsCloseAsItGetsStaysButStillTurnsToTheHitter) {
    Board t("MoveTowardsDamageSource", "{ can_move_zero true face_towards_after true move_far false }");
    t.o->facing = {1, 0};
    t.strike();
    EXPECT_EQ(t.drain(), 0);
    EXPECT_EQ(t.o->position(), iVec2D(4, 5));
    EXPECT_EQ(t.o->facing, iVec2D(-1, 0));
}

TEST(DamageReactions, ATaggedHitterIsIgnored) {
    Board t("MoveTowardsDamageSource", "{ ignore_tagged_sources boss }", {6, 5});
    t.a->tags.push_back("boss");
    t.b.hit(t.o, 3, t.a, 2);
    EXPECT_EQ(t.drain(), 0);
    EXPECT_EQ(t.o->position(), iVec2D(6, 5));
}

// Three hits of one decision queue three callbacks; only the first moves.
TEST(DamageReactions, ReactsOncePerDecision) {
    Board t("MoveAwayFromDamageSource", "{ }");
    for (int i = 0; i < 3; ++i) t.b.hit(t.o, 1, t.a);
    EXPECT_EQ(t.b.control->actions.size(), 3u);
    EXPECT_EQ(t.drain(), 1);
    // A new decision lets it answer again.
    t.b.control->decision_count += 1;
    const iVec2D first = t.o->position();
    t.b.hit(t.o, 1, t.a);
    EXPECT_EQ(t.drain(), 1);
    EXPECT_NE(t.o->position(), first);
}

TEST(DamageReactions, AnyAttemptMovesEvenOnABlowThatDidNothing) {
    Board t("MoveAfterAnyAttemptedAttack", "{ weights default }");
    t.b.hit(t.o, 0, t.a);
    EXPECT_EQ(t.b.control->actions.size(), 1u);
    t.b.hit(t.o, 0, t.a, 5);
    EXPECT_EQ(t.b.control->actions.size(), 1u) << "a status tick is no attempt";
}

TEST(DamageReactions, AStunnedOrDeadOwnerDoesNotMove) {
    Board t("MoveAwayFromDamageSource", "{ }");
    t.b.hit(t.o, 1, t.a);
    t.o->dead = true;
    EXPECT_EQ(t.drain(), 0);
    EXPECT_EQ(t.o->position(), iVec2D(4, 5));
}

// The facing reactions turn at the owner's next late update.
TEST(DamageReactions, TurnsTowardsOrAwayFromTheLastHit) {
    struct Case {
        const char* reaction;
        iVec2D facing_before;
        iVec2D facing_after;
    };
    const Case cases[] = {
        {"FaceLastDamage", {1, 0}, {-1, 0}},       // struck in the back: turns round
        {"FaceLastDamage", {-1, 0}, {-1, 0}},      // already facing the hitter
        {"FaceAwayLastDamage", {-1, 0}, {1, 0}},   // turns its back
        {"FaceAwayLastDamage", {1, 0}, {1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.reaction) + " facing " + std::to_string(k.facing_before.x));
        Board t(k.reaction, "{ }");
        t.o->facing = k.facing_before;
        t.strike();
        t.b.frame();
        EXPECT_EQ(t.o->facing, k.facing_after);
    }
}

TEST(DamageReactions, CounterAttacksTheHitter) {
    struct Case {
        const char* data;
        iVec2D owner_facing;
        int attacker_health;
    };
    const Case cases[] = {
        {"{ }", {-1, 0}, 18},
        {"{ ability [Nothing attack] }", {-1, 0}, 18},
        {"{ without_orienting true }", {1, 0}, 20},  // the counter would have to turn it
        {"{ without_orienting true }", {-1, 0}, 18},
        {"{ chance 0 }", {-1, 0}, 20},
        {"{ ranged_only true }", {-1, 0}, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        Board t("CounterAttack", k.data);
        t.o->facing = k.owner_facing;
        t.strike();
        t.drain();
        EXPECT_EQ(t.a->health, k.attacker_health);
    }
}

// A blocked blow does nothing to the owner, which then strikes back once per decision.
// The reflex strikes with its own ability the enemy whose walk ends next to the owner at (6,5):
// once an action for each enemy, again after the owner's idle upkeep; an ally walks by untouched.
TEST(DamageReactions, CobraReflexStrikesAnEnemyThatEndsAMoveNextToIt) {
    Board t("CobraReflex", "Hit", {6, 5});
    Character* friend_of_o = t.b.cat("F", {6, 8}, 1);
    t.b.walk(friend_of_o, {6, 6});
    EXPECT_EQ(t.drain(), 0) << "an ally sets nothing off";
    t.b.walk(t.a, {5, 5});
    EXPECT_EQ(t.drain(), 1);
    EXPECT_EQ(t.a->health, 18);
    t.b.walk(t.a, {6, 4});
    EXPECT_EQ(t.drain(), 0) << "struck once within the action";
    t.o->idle_upkeep();
    t.b.walk(t.a, {7, 5});
    EXPECT_EQ(t.drain(), 1);
    EXPECT_EQ(t.a->health, 16);
    // The reflex's own ability goes with the passive.
    Passive* reflex = nullptr;
    for (Passive* p : t.o->get_passives())
        if (p && p->IsA("CobraReflex")) reflex = p;
    ASSERT_NE(reflex, nullptr);
    Ability* own = static_cast<CobraReflex*>(reflex)->ability;
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->is_basic_attack);
    reflex->Remove();
    EXPECT_TRUE(std::none_of(t.o->abilities.begin(), t.o->abilities.end(), [own](const auto& a) { return a.get() == own; }));
}

// Before the battle's first decision (a cast at its start) a blocked hit brings no counter.
TEST(DamageReactions, ChanceToBlockAndCounterBlocksAndStrikesBack) {
    struct Case {
        const char* data;
        int64_t decisions;
        int owner_health;
        int attacker_health;
    };
    const Case cases[] = {
        {"{ chance 1 }", 1, 20, 18},
        {"{ chance 1 }", 0, 20, 20},
        {"{ chance 0 }", 1, 18, 20},
        {"{ chance 1 ranged_only true }", 1, 18, 20},
        {"{ chance 1 backstab_only true }", 1, 18, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " after " + std::to_string(k.decisions) + " decisions");
        Board t("ChanceToBlockAndCounter", k.data);
        t.b.control->decision_count = k.decisions;
        t.o->facing = {-1, 0};
        t.strike();
        EXPECT_EQ(t.o->health, k.owner_health);
        t.drain();
        EXPECT_EQ(t.a->health, k.attacker_health);
    }
    Board t("ChanceToBlockAndCounter", "{ chance 1 }");
    t.b.control->decision_count = 1;
    t.o->facing = {-1, 0};
    for (int i = 0; i < 3; ++i) t.b.hit(t.o, 1, t.a);
    EXPECT_EQ(t.drain(), 1) << "one counter for the blocks of one decision";
}

// The cast of the ability reactions: the move at the farthest cell the owner faces.
TEST(DamageReactions, AbilityReactionCastsAfterItsTests) {
    struct Case {
        const char* data;
        iVec2D hitter;
        bool casts;
    };
    const Case cases[] = {
        {"{ ability Walk target_furthest_valid true }", {3, 5}, true},
        {"{ ability Walk target_furthest_valid true adjacent_only true }", {3, 5}, true},
        {"{ ability Walk target_furthest_valid true adjacent_only true }", {3, 4}, false},  // diagonal
        {"{ ability Walk target_furthest_valid true enemies_only true }", {3, 5}, true},
        {"{ ability Walk target_furthest_valid true chance 0 }", {3, 5}, false},
        {"{ ability Walk target_furthest_valid true match_knockback_direction true }", {3, 5}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " from " + std::to_string(k.hitter.y));
        Board t("AbilityReaction", k.data);
        t.a->grid_object->Move(k.hitter, true, false);
        t.b.hit(t.o, 2, t.a);
        t.drain();
        EXPECT_EQ(t.o->position() != iVec2D(4, 5), k.casts);
        if (k.casts) {
            EXPECT_EQ(distance(t.o->position(), {4, 5}), 3);
            EXPECT_GT(t.o->position().x, 4) << "a cell it faces";
        }
    }
}

TEST(DamageReactions, ImmediateAbilityReactionCastsInsideTheAnimationQueue) {
    struct Case {
        const char* data;
        int amount;
        bool casts;
    };
    const Case cases[] = {
        {"{ ability Walk target_furthest_valid true }", 2, true},
        {"{ ability Walk target_furthest_valid true }", 0, false},
        {"{ ability Walk target_furthest_valid true damage_threshold 3 }", 2, false},
        {"{ ability Walk target_furthest_valid true health_threshold 10 }", 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " for " + std::to_string(k.amount));
        Board t("ImmediateAbilityReaction", k.data);
        t.b.hit(t.o, k.amount, t.a);
        EXPECT_TRUE(t.b.control->actions.empty()) << "nothing goes through the turn queue";
        t.b.settle();
        EXPECT_EQ(t.o->position() != iVec2D(4, 5), k.casts);
    }
}

TEST(DamageReactions, ImmediateAbilityReactionWithNoFacedCellCastsNothingAndReactsAgain) {
    Board t("ImmediateAbilityReaction", "{ ability Walk target_furthest_valid true }", {9, 5});
    t.b.hit(t.o, 2, t.a);
    t.b.settle();
    EXPECT_EQ(t.o->position(), iVec2D(9, 5));
    t.o->facing = {-1, 0};
    t.b.hit(t.o, 2, t.a);
    t.b.settle();
    EXPECT_NE(t.o->position(), iVec2D(9, 5));
}

// An ally's blow makes the owner strike the cell it faces; a foe's does not.
TEST(DamageReactions, AllyDamageReactionAnswersAnAllysBlowOnly) {
    for (const int faction : {1, 2}) {
        SCOPED_TRACE(faction);
        Board t("AllyDamageReaction", "{ ability attack }");
        Character* ahead = t.b.cat("E", {5, 5}, 3);
        Character* hitter = t.b.cat("F", {4, 6}, faction);
        hitter->brain = ai::make_brain("GenericBrain", hitter, RukObject{});
        t.b.strike(hitter, {0, -1});
        EXPECT_EQ(t.o->health, 18);
        t.drain();
        t.b.settle();
        EXPECT_EQ(ahead->health, faction == 1 ? 18 : 20);
        EXPECT_EQ(hitter->health, 20);
    }
}

// --- Death rattles ---------------------------------------------------------------------------

// The owner dies of the hit and strikes as it falls: at the cell it faces
// (where E stands), or turned to its killer A.
TEST(DeathRattles, StrikesAsItFallsAtItsKillerWhenAskedTo) {
    struct Case {
        const char* data;
        bool killer_beside;  // A's blow, or a spell from afar
        bool has_killer;
        int a_health;
        int e_health;
    };
    const Case cases[] = {
        {"{ ability Hit }", true, true, 20, 18},
        {"{ ability Hit target_killer true }", true, true, 18, 20},
        {"{ ability Hit target_killer true }", false, true, 20, 18},        // out of reach: its own cell
        {"{ ability Hit must_target_killer true }", false, true, 20, 20},   // no rattle
        {"{ ability Hit must_target_killer true }", true, false, 20, 20},   // no killer (a tick)
        {"{ ability Hit target_killer true }", true, false, 20, 18},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.killer_beside ? " beside" : " afar") + (k.has_killer ? "" : " no killer"));
        Board t("DeathRattle", k.data);
        Character* e = t.b.cat("E", {5, 5}, 3);
        t.o->health = 2;
        if (!k.killer_beside) t.a->grid_object->Move({1, 5}, true, false);
        t.b.hit(t.o, 2, k.has_killer ? t.a : nullptr);
        ASSERT_TRUE(t.o->dead);
        t.b.settle();
        t.drain();
        t.b.settle();
        EXPECT_EQ(t.a->health, k.a_health);
        EXPECT_EQ(e->health, k.e_health);
    }
}

// The corpse waits for the rattle, even when overkilled, then goes; with "pop_corpse" false it stays.
TEST(DeathRattles, TheCorpseGoesOnceTheRattleHasPlayed) {
    struct Case {
        const char* data;
        int blow;
        bool popped;
    };
    const Case cases[] = {
        {"{ ability Hit }", 2, true},
        {"{ ability Hit }", 60, true},
        {"{ ability Hit pop_corpse false }", 2, false},
        {"{ ability Hit pop_corpse false is_dying_animation true }", 60, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " by " + std::to_string(k.blow));
        Board t("DeathRattle", k.data);
        t.o->health = 2;
        t.b.hit(t.o, k.blow, t.a);
        ASSERT_TRUE(t.o->dead);
        EXPECT_FALSE(t.o->corpse_popped) << "not before the rattle";
        EXPECT_TRUE(t.o->death_rattle_active || std::string(k.data).find("is_dying_animation") != std::string::npos);
        t.b.settle();
        EXPECT_EQ(t.o->corpse_popped, k.popped);
        EXPECT_FALSE(t.o->death_rattle_active);
        EXPECT_EQ(t.o->grid_object->removed != 0, k.popped);
    }
}

// A revive keeps the owner at 1 and casts; the once-only one casts on the first lethal hit only.
TEST(DeathRattles, ARevivalKeepsTheOwnerAtOneAndCasts) {
    struct Case {
        const char* reaction;
        int e_after_first;
        int e_after_second;
    };
    const Case cases[] = {
        {"DeathRattleRevive", 18, 18},
        {"UnlimitedDeathRattleRevive", 18, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reaction);
        Board t(k.reaction, "{ ability Hit }");
        Character* e = t.b.cat("E", {5, 5}, 3);
        t.o->health = 10;
        t.b.hit(t.o, 50, t.a);
        EXPECT_FALSE(t.o->dead);
        EXPECT_EQ(t.o->health, 1);
        t.b.settle();
        t.drain();
        t.b.settle();
        EXPECT_EQ(e->health, k.e_after_first);
        t.o->FinishCast(false);
        t.b.frame();
        t.b.hit(t.o, 50, t.a);
        EXPECT_EQ(t.o->health, 1);
        t.b.settle();
        t.drain();
        t.b.settle();
        EXPECT_EQ(e->health, k.e_after_second);
    }
}

TEST(DeathRattles, ARevivalEvenIfStunnedThawsTheOwnerFirst) {
    for (const char* data : {"{ ability Hit even_if_stunned true }", "{ ability Hit }"}) {
        SCOPED_TRACE(data);
        Board t("DeathRattleRevive", data);
        Character* e = t.b.cat("E", {5, 5}, 3);
        t.b.apply("Petrify", t.o, 2);
        ASSERT_EQ(live(t.o, "Petrify"), 1);
        // Stone takes one point of any blow: the last one.
        t.o->health = 1;
        t.b.hit(t.o, 50, t.a);
        EXPECT_EQ(t.o->health, 1);
        const bool thawed = std::string(data).find("even_if_stunned") != std::string::npos;
        EXPECT_EQ(live(t.o, "Petrify"), thawed ? 0 : 1);
        t.b.settle();
        t.drain();
        t.b.settle();
        EXPECT_EQ(e->health, thawed ? 18 : 20);
    }
}

}  // namespace damage_reactions_test


namespace damage_reactions_test {

// --- Reactions of their own ------------------------------------------------------------------

// A cast at the owner's cell once its health lies in the band, once for its life; the strike
// lands on E in front of it.
TEST(SpecialReactions, AbilityHealthThresholdCastsOnceInsideTheBand) {
    struct Case {
        const char* data;
        int health;
        int shield;
        bool casts;
    };
    const Case cases[] = {
        {"{ ability Hit threshold 10 }", 10, 0, true},
        {"{ ability Hit threshold 10 }", 11, 0, false},
        {"{ ability Hit threshold 10 count_shield true }", 8, 5, false},
        {"{ ability Hit threshold 10 count_shield true }", 5, 5, true},
        {"{ ability Hit threshold 10 threshold_min 6 }", 5, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " at " + std::to_string(k.health));
        Board t("AbilityHealthThreshold", k.data);
        Character* e = t.b.cat("E", {5, 5}, 3);
        t.o->health = k.health;
        t.o->shield = k.shield;
        t.b.frame();
        t.drain();
        t.b.settle();
        EXPECT_EQ(e->health, k.casts ? 18 : 20);
        // Never again, however low it falls.
        t.o->FinishCast(false);
        t.o->health = 1;
        t.o->shield = 0;
        t.b.frame();
        t.drain();
        t.b.settle();
        if (k.casts) { EXPECT_EQ(e->health, 18); }
    }
}

// The eruption goes back along the hit's direction, to the farthest cell the ability reaches;
// two hits erupt once.
TEST(SpecialReactions, MiniVolcanoEruptsBackAlongTheHitOnce) {
    Board t("MiniVolcanoReaction", "{ ability Walk }");
    DamageInstance d;
    d.amount = 1;
    d.type = damage_type::physical;
    d.source = t.a->grid_object;
    d.direction = {0, 1};
    for (int i = 0; i < 2; ++i) {
        d.id = DamageInstance::NextID();
        t.o->ReceiveDamage(d);
    }
    t.b.settle();
    // Three cells off, within the eighth of the board below it: (3,7), (4,8) or (5,7).
    const iVec2D at = t.o->position();
    EXPECT_EQ(distance(at, {4, 5}), 3);
    EXPECT_GE(at.y - 5, 2 * std::abs(at.x - 4));
}

// Hurt, it casts "Leave" at once and then "Return" at the enemy that hurt it.
TEST(SpecialReactions, CherubimLeavesAndComesBackAtItsHitter) {
    Board t("CherubimReaction", "{ Leave Walk Return Hit }");
    t.strike();
    EXPECT_FALSE(t.b.control->actions.empty());
    t.drain();
    t.b.settle();
    EXPECT_LT(t.a->health, 20) << "the return strikes the hitter";
}

// A two-by-two owner at (4,4)-(5,5) facing east, its first spell the strike: a blow along its
// facing (from behind) makes it strike from its own cell and leaves gas one step behind its two rear
// cells, (3,4) and (3,5), but not where gas already stands.
TEST(SpecialReactions, FatsoVentsGasBehindAStruckBack) {
    struct Case {
        const char* name;
        iVec2D direction;
        int32_t type;
        int amount;
        bool gas_at_3_4_already;
        int new_clouds;
    };
    const Case cases[] = {
        {"a blow from behind", {1, 0}, damage_type::physical, 2, false, 2},
        {"a blow from behind where gas stands", {1, 0}, damage_type::physical, 2, true, 1},
        {"a blow from the front", {-1, 0}, damage_type::physical, 2, false, 0},
        {"a spell from behind", {1, 0}, 2, 2, false, 0},
        {"a blow that did nothing", {1, 0}, damage_type::physical, 0, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::InstalledCharacters content("GasCloud { properties { health 1 layer gas } }");
        Board t("FatsoBackstabReaction", "{ }", {4, 4});
        t.o->grid_object->set_footprint_2x2();
        t.o->grid_object->Move({4, 4}, false, false);
        t.o->facing = {1, 0};
        delete t.o->spells.front();
        t.o->spells.front() = t.b.own(t.o, "Hit");
        if (k.gas_at_3_4_already) characters::SpawnCharacterOnCell(t.a, nullptr, "GasCloud", {3, 4});
        auto clouds = [&] {
            int n = 0;
            for (Character* c : battlefield::scene_characters(*t.b.grid))
                if (c->name == "GasCloud" && !c->dead) ++n;
            return n;
        };
        const int before = clouds();
        DamageInstance d;
        d.amount = k.amount;
        d.type = k.type;
        d.source = t.a->grid_object;
        d.direction = k.direction;
        d.id = DamageInstance::NextID();
        t.o->ReceiveDamage(d);
        const int casts = t.drain();
        t.b.settle();
        EXPECT_EQ(clouds() - before, k.new_clouds);
        EXPECT_EQ(casts, k.new_clouds > 0 ? 1 : 0);
        // The strike from its own cell lands on its own front half.
        if (k.new_clouds > 0)
            EXPECT_LT(t.o->health, 20 - k.amount);
        else
            EXPECT_EQ(t.o->health, 20 - k.amount);
        if (k.new_clouds == 2) {
            for (iVec2D cell : {iVec2D{3, 4}, iVec2D{3, 5}})
                EXPECT_NE(t.b.grid->character_at(cell, battlefield::TacticsLayer::Gas), nullptr) << cell.x << "," << cell.y;
        }
    }
}

}  // namespace damage_reactions_test
