// Instant statuses that walk a character or make it use an ability outside its own choice, applied
// by name on the small ability board: who they refuse, what they queue and where the walks go, and
// the ability used on the spot along the facing or the hit's direction, at once or as the next step
// of the character's animation queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/ai/Brain.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using test::WarningCapture;

Character* thinking_cat(BoundBattle& b, const std::string& name, iVec2D cell, int faction) {
    Character* c = b.cat(name, cell, faction);
    c->brain = b.scene->AddComponent<ai::Brain>(c->entity);
    c->brain->owner = c;
    return c;
}

// Takes the front of the battle's queue, which must be a deferred step, and runs it.
void run_front_step(BoundBattle& b) {
    ASSERT_FALSE(b.control->actions.empty());
    TurnAction step = b.control->actions.front();
    b.control->actions.pop_front();
    ASSERT_EQ(step.kind(), TurnActionKind::Callback);
    step.callback();
}

struct RefusalRow {
    const char* status;
    const char* data;
    const char* state;  // "fine", "stunned", "immobile" or "dead"
    bool queues;
};

TEST(ForcedMoves, EachQueuesItsStepUnlessItsCharacterCannotAct) {
    const std::vector<RefusalRow> rows = {
        {"ForceImmediateMoveAndAttack", "", "fine", true},
        {"ForceImmediateMoveAndAttack", "", "stunned", false},
        {"ForceImmediateMoveAndAttack", "", "dead", false},
        // Held in place it still attacks from where it stands.
        {"ForceImmediateMoveAndAttack", "", "immobile", true},
        {"ForceMoveTowardsEnemies", "", "fine", true},
        {"ForceMoveTowardsEnemies", "", "stunned", false},
        {"ForceMoveTowardsEnemies", "", "immobile", false},
        {"ForceMoveTowardsEnemies", "", "dead", true},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " on a " + row.state + " target");
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        thinking_cat(b, "Enemy", {7, 4}, 2);
        b.frame();
        const std::string state = row.state;
        if (state == "stunned") c->flags.set(21);
        if (state == "immobile") c->flags.set(20);
        if (state == "dead") c->dead = true;
        EXPECT_EQ(b.apply(row.status, c, 1, row.data), nullptr);
        EXPECT_EQ(b.control->actions.size(), row.queues ? 1u : 0u);
        if (row.queues) { EXPECT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback); }
    }
}

// The walk is made at once, before the application returns; the attack comes next, from where the
// walk ended.
TEST(ForcedMoves, AnImmediateWalkAndAttackWalksAtOnceAndStrikesNext) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "immobile" : "free to walk");
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        // Held in place, it strikes what stands beside it.
        Character* enemy = thinking_cat(b, "Enemy", held ? iVec2D{3, 4} : iVec2D{5, 4}, 2);
        b.frame();
        if (held) c->flags.set(20);
        b.apply("ForceImmediateMoveAndAttack", c, 1);
        b.settle();
        c->FinishCast(false);
        EXPECT_EQ(c->position(), held ? (iVec2D{2, 4}) : (iVec2D{4, 4}));
        EXPECT_EQ(enemy->health, 20) << "the attack waits for its turn in the queue";
        run_front_step(b);
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction& attack = b.control->actions.front();
        EXPECT_EQ(attack.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(attack.plain.ability, c->basic_attack);
        EXPECT_TRUE(attack.plain.extra);
        {
            TurnAction strike = attack;
            b.control->actions.pop_front();
            c->DoAction(std::move(strike));
            b.settle();
            c->FinishCast(false);
            EXPECT_EQ(enemy->health, 18);
        }
    }
}

// When the queue reaches it, the walk toward the enemies goes to a best cell as near them as the
// walk reaches, by the move the data names or else the basic move; one beside an enemy stays beside.
TEST(ForcedMoves, AWalkTowardTheEnemiesEndsNearerThem) {
    struct Row {
        const char* data;
        iVec2D enemy;
        bool walks;
    };
    const std::vector<Row> rows = {
        {"", {8, 4}, true},
        {"Walk", {8, 4}, true},
        // Written with a stack count, the number names no move: the basic move walks.
        {"1", {8, 4}, true},
        {"", {3, 4}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("data '") + row.data + "', enemy at " + std::to_string(row.enemy.x));
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        thinking_cat(b, "Enemy", row.enemy, 2);
        b.frame();
        b.apply("ForceMoveTowardsEnemies", c, 1, row.data);
        run_front_step(b);
        if (!row.walks) {
            EXPECT_TRUE(b.control->actions.empty());
            continue;
        }
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction& walk = b.control->actions.front();
        EXPECT_EQ(walk.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(walk.plain.ability->name, "Walk");
        EXPECT_TRUE(walk.plain.extra);
        const auto gap = [&](iVec2D cell) { return std::abs(cell.x - row.enemy.x) + std::abs(cell.y - row.enemy.y); };
        EXPECT_EQ(gap(walk.plain.target), std::max(1, gap({2, 4}) - 3)) << "as near as the walk of 3 reaches";
    }
}

// The brain picks where the move goes when the queue reaches it: the move named under "ability",
// else the one named "Move", also when the entry is written with a stack count.
TEST(ForcedMoves, AMoveChosenByTheBrainUsesTheNamedMoveOrElseMove) {
    struct Row {
        const char* data;
        const char* used;
    };
    // A misspelt preset of weights is a modder's slip: the move is still made, on the brain's own.
    const std::vector<Row> rows = {{"", "Move"}, {"1", "Move"}, {"{ ability Walk }", "Walk"}, {"{ move_weights nosuch }", "Move"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("data '") + row.data + "'");
        BoundBattle b("Move { class MoveAbility cost { move_points 1 act_points 0 } "
                      "  target { range_mode ground_move min_range 1 max_range 2 aoe_mode none restrictions [must_be_moveable must_move] } }");
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        c->abilities.push_back(abilities::create_ability(c, "Move", nullptr));
        thinking_cat(b, "Enemy", {8, 4}, 2);
        b.frame();
        EXPECT_EQ(b.apply("UseMoveAbilityWithAI", c, 1, row.data), nullptr);
        run_front_step(b);
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction& move = b.control->actions.front();
        EXPECT_EQ(move.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(move.plain.ability->name, row.used);
        EXPECT_TRUE(move.plain.extra) << "a free move of the character's";
    }
}

// A walk whose character is gone by the time the queue reaches it is skipped.
TEST(ForcedMoves, AQueuedWalkOfACharacterThatIsGoneDoesNothing) {
    for (const char* status : {"ForceMoveTowardsEnemies"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        thinking_cat(b, "Enemy", {8, 4}, 2)->tags.push_back("beacon");
        b.frame();
        b.apply(status, c, 1, "{ tag beacon }");
        b.scene->destroy_component(c, true);
        b.frame();
        run_front_step(b);
        EXPECT_TRUE(b.control->actions.empty());
    }
}

// The ability the data names, made for the character and used on its own cell: along its facing,
// or along the hit's direction; at once, or as the next step of its animation queue.
TEST(ForcedMoves, AnAbilityUsedOnTheSpotStrikesAlongTheFacingOrTheHitsDirection) {
    struct Row {
        const char* status;
        const char* data;
        bool stunned;
        const char* hit;  // "", or a hit coming from the right along "(-1, 0)", or one with no direction "(0, 0)"
        bool waits_for_the_queue;
        int right_health, left_health;  // the enemies at (5, 4) and (3, 4)
    };
    const std::vector<Row> rows = {
        {"ImmediateUseAbility", "Hit", false, "", false, 18, 20},
        {"ImmediateUseAbility", "{ ability Hit }", false, "", false, 18, 20},
        {"ImmediateUseAbility", "Hit", true, "", false, 20, 20},
        {"ImmediateUseAbility", "{ ability Hit even_if_stunned true }", true, "", false, 18, 20},
        {"ImmediateUseAbility", "Nothing", false, "", false, 20, 20},
        {"ImmediateUseDirectionalAbility", "Hit", false, "(-1, 0)", false, 20, 18},
        {"ImmediateUseDirectionalAbility", "Hit", false, "", false, 20, 20},
        // A hit with no direction still makes the use, along the facing (to the left there).
        {"ImmediateUseDirectionalAbility", "Hit", false, "(0, 0)", false, 20, 18},
        {"ImmediateUseAbility_Instant", "Hit", false, "", true, 18, 20},
        {"ImmediateUseAbility_Instant", "Hit", true, "", true, 18, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data + (row.stunned ? " stunned" : "") +
                     (*row.hit ? std::string(" with a hit along ") + row.hit : std::string()));
        WarningCapture warnings;
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* right = b.cat("Right", {5, 4}, 2);
        Character* left = b.cat("Left", {3, 4}, 2);
        b.frame();
        if (row.stunned) c->flags.set(21);
        const bool directionless = std::string(row.hit) == "(0, 0)";
        if (directionless) c->facing = {-1, 0};
        DamageInstance hit;
        hit.direction = directionless ? iVec2D{0, 0} : iVec2D{-1, 0};
        hit.source = right->grid_object;
        EXPECT_EQ(apply_status(row.status, c, 1, &b.keep(row.data), right, *row.hit ? &hit : nullptr, false, true),
                  nullptr);
        if (row.waits_for_the_queue) {
            EXPECT_EQ(right->health, 20) << "not before the queue runs";
            EXPECT_TRUE(c->combat_animation_queue->IsBusy());
        }
        b.settle();
        c->FinishCast(false);
        EXPECT_EQ(right->health, row.right_health);
        EXPECT_EQ(left->health, row.left_health);
    }
}

// The use is free, so what the ability would cost does not stop it: a strike at the usual cost of
// an act point goes ahead with none left. An ability with no target in reach is not used, and the
// one made for the use stays with the character; a dead character has none made.
TEST(ForcedMoves, AnAbilityUsedOnTheSpotNeedsATargetInReachButNotItsCost) {
    const char* abilities =
        "Swipe { class MeleeAttackAbility damage_instance { damage 2 type physical } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
        "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type physical } "
        "  self_damage { damage 1 type physical } "
        "  target { min_range 1 max_range 2 max_aoe 0 restrictions [must_have_enemy] knockback_mode zero } } ";
    struct Row {
        const char* status;
        const char* ability;
        bool dead;
        iVec2D enemy;
        bool made;
        int enemy_health, own_health;
    };
    const Row rows[] = {
        {"ImmediateUseAbility", "Swipe", false, {5, 4}, true, 18, 20},
        {"ImmediateUseDirectionalAbility", "Swipe", false, {5, 4}, true, 18, 20},
        {"ImmediateUseAbility_Instant", "Swipe", false, {5, 4}, true, 18, 20},
        // The enemy in reach: the zap lands on the cat's own cell and costs it its health.
        {"ImmediateUseAbility", "Zap", false, {6, 4}, true, 20, 19},
        // Three cells away: out of the zap's reach.
        {"ImmediateUseAbility", "Zap", false, {7, 4}, true, 20, 20},
        {"ImmediateUseDirectionalAbility", "Zap", false, {7, 4}, true, 20, 20},
        {"ImmediateUseAbility_Instant", "Zap", false, {7, 4}, true, 20, 20},
        {"ImmediateUseAbility", "Swipe", true, {5, 4}, false, 20, 0},
        {"ImmediateUseAbility_Instant", "Swipe", true, {5, 4}, false, 20, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.ability + (row.dead ? " dead" : "") + " enemy at x " +
                     std::to_string(row.enemy.x));
        BoundBattle b(abilities);
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* enemy = b.cat("Enemy", row.enemy, 2);
        b.frame();
        c->facing = {1, 0};
        c->act_points = 0;
        if (row.dead) {
            c->health = 0;
            c->dead = true;
        }
        const size_t before = c->abilities.size();
        DamageInstance hit;
        hit.direction = {1, 0};
        hit.source = enemy->grid_object;
        apply_status(row.status, c, 1, &b.keep(row.ability), enemy, &hit, false, true);
        ASSERT_EQ(c->abilities.size(), before + (row.made ? 1 : 0));
        if (row.made) { EXPECT_EQ(c->abilities.back()->definition_name(), row.ability); }
        b.settle();
        c->FinishCast(false);
        EXPECT_EQ(enemy->health, row.enemy_health);
        EXPECT_EQ(c->health, row.own_health);
        EXPECT_EQ(c->act_points, 0);
    }
}

// The queued use resolves its cast whole at once when the queue reaches it: its hit lands in that
// same frame, before a long wait queued earlier ends, and the earlier steps keep their order.
TEST(ForcedMoves, AnInstantUseLandsItsHitBeforeTheStepsQueuedEarlierGoOn) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* right = b.cat("Right", {5, 4}, 2);
    b.frame();
    std::vector<int> order;
    c->combat_animation_queue->QueueDelay(30.0, [&] { order.push_back(1); });
    c->combat_animation_queue->QueueCallback([&] { order.push_back(2); }, true);
    EXPECT_EQ(apply_status("ImmediateUseAbility_Instant", c, 1, &b.keep("Hit"), nullptr, nullptr, false, true), nullptr);
    EXPECT_EQ(right->health, 20) << "not before the queue reaches it";
    b.frame();
    EXPECT_EQ(right->health, 18);
    EXPECT_TRUE(order.empty()) << "the earlier wait is still running";
    b.settle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(right->health, 18) << "the hit lands once";
}

// A forced use shows its ability's name only when its data asks: a forced cast otherwise goes by
// without one.
TEST(ForcedMoves, AForcedUseShowsTheAbilitysNameOnlyWhenItsDataAsks) {
    struct NamesSeen : abilities::AbilityPresentation {
        std::vector<std::u16string> names;
        void show_name_popup(Character*, const std::u16string& name) override { names.push_back(name); }
        void darken(Character*, double, const std::vector<Character*>&) override {}
        void release_darkness(Character*) override {}
        void show_beam_piece(Character*, const abilities::BeamPiece&) override {}
    };
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "show_name true" : "no show_name");
        BoundBattle b(
            "Shout { class MeleeAttackAbility cost { act_points 0 } meta { name Shout } "
            "  damage_instance { damage 0 } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } ");
        Character* c = b.cat("Cat", {4, 4}, 1);
        b.frame();
        NamesSeen seen;
        abilities::AbilityPresentation* before = abilities::set_ability_presentation(&seen);
        b.apply("ForceUseAbility", c, 1, asked ? "{ ability Shout show_name true }" : "{ ability Shout }");
        run_front_step(b);
        ASSERT_FALSE(b.control->actions.empty());
        TurnAction use = b.control->actions.front();
        b.control->actions.pop_front();
        ASSERT_EQ(use.kind(), TurnActionKind::UseAbility);
        EXPECT_TRUE(use.plain.extra);
        c->DoAction(std::move(use));
        b.settle();
        c->FinishCast(false);
        abilities::set_ability_presentation(before);
        EXPECT_EQ(seen.names.size(), asked ? 1u : 0u);
    }
}

// A strike whose hit makes its target strike back with the same strike would trade blows without
// end: the casts one decision forces are bounded, the one past the bound is named, and the
// battle goes on to its next decision.
TEST(ForcedMoves, AHitThatForcesTheSameCastBackStopsAtTheBoundOfForcedCasts) {
    WarningCapture warnings;
    BoundBattle b(
        "Echo { class MeleeAttackAbility cost { act_points 0 } "
        "  damage_instance { damage 0 type status_spell effects { ImmediateUseAbility { stacks 1 ability Echo } } } "
        "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* a = b.cat("A", {4, 4}, 1);
    Character* z = b.cat("Z", {5, 4}, 2);
    z->facing = {-1, 0};
    b.frame();
    a->spells.push_back(b.own(a, "Echo"));  // a slot: the character owns it
    b.cast(a, a->spells.back(), a->position(), {1, 0});
    for (int i = 0; i < 20 && (a->combat_animation_queue->IsBusy() || z->combat_animation_queue->IsBusy()); ++i) b.settle();
    EXPECT_EQ(warnings.count_containing("\"Echo\" of character"), 1u);
    EXPECT_EQ(b.control->forced_casts_since_decision, TurnControl::kMaxForcedCasts + 1);
    // Each forced strike is made for its striker: the two hold what the bound let through.
    EXPECT_LE(a->abilities.size() + z->abilities.size(), size_t(TurnControl::kMaxForcedCasts) + 10);
}

}  // namespace
}  // namespace brennic
