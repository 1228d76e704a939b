// The fight's course: a mass attack on the target, and the aggro a hit marks.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// T stands at (4, 4); its enemies around it, and the applier among them.
TEST(MassAttack, EveryEnemyButTheApplierThatCanActStrikesTheTargetWhenTheQueueReachesIt) {
    BoundBattle b;
    Character* t = b.cat("T", {4, 4}, 2);
    Character* source = b.cat("Source", {4, 5}, 1);
    Character* west = b.cat("West", {3, 4}, 1);
    Character* east = b.cat("East", {5, 4}, 1);
    Character* far = b.cat("Far", {8, 8}, 1);
    Character* stunned = b.cat("Stunned", {4, 3}, 1);
    // Stunned stands right beside T, so this flag alone keeps it from joining the attack.
    stunned->flags.set(21);
    Character* dead = b.cat("Dead", {0, 0}, 1);
    dead->dead = true;
    b.cat("Friend", {6, 6}, 2);
    b.frame();
    // Source is an enemy of T and next to it as well, and is left out only because it applies the
    // status.
    EXPECT_EQ(b.apply("MassAttackThis", t, 1, "", source), nullptr);
    // West, East and Far: each a step at the back of the queue.
    ASSERT_EQ(b.control->actions.size(), 3u);
    std::vector<std::string> attackers;
    // Each step is run from the front and may put an attack there. An attack is taken off and
    // carried out by hand before the next step runs. A step that brings none, like Far's, is
    // passed over.
    while (!b.control->actions.empty()) {
        run_front_step(b);
        if (b.control->actions.empty() || b.control->actions.front().kind() != TurnActionKind::UseAbility) continue;
        // Copied out before pop_front, which destroys the element at the front.
        TurnAction attack = b.control->actions.front();
        b.control->actions.pop_front();
        Character* by = attack.plain.source.get();
        ASSERT_NE(by, nullptr);
        EXPECT_EQ(attack.plain.ability, by->basic_attack);
        EXPECT_TRUE(attack.plain.extra) << by->name << "'s attack is forced";
        attackers.push_back(by->name);
        by->DoAction(std::move(attack));
        b.settle();
        by->FinishCast(false);
    }
    EXPECT_EQ(attackers, (std::vector<std::string>{"West", "East"})) << "Far cannot reach T";
    // Two strikes land and take 4 of T's 20 health.
    EXPECT_EQ(t->health, 16);
    (void)west, (void)east, (void)far;
}

// A strikes B with a hit that carries the status; A's passive (its data in the row) takes B.
struct AggroRow {
    const char* what;
    // Given to both of A's passives alike, so a difference between them comes from their order.
    const char* data;
    int b_faction;
    bool b_dead;
    bool with_hit;
    // Whether A ends up going for B, which is not the same as B being marked.
    bool taken;
};

TEST(HitGovernedAggro, AHitMarksWhatItStruckAsItsDealersAggroTarget) {
    const AggroRow rows[] = {
        {"an enemy struck", "", 2, false, true, true},
        {"an ally struck", "", 1, false, true, false},
        {"an ally struck, allies allowed", "{ enemies_only false }", 1, false, true, true},
        {"a dead enemy: still the one to go for", "", 2, true, true, true},
        {"no hit", "", 2, false, false, false},
    };
    for (const AggroRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        Character* a = b.cat("A", {3, 3}, 1);
        Character* target = b.cat("B", {4, 3}, row.b_faction);
        // The same passive is attached twice to show which one takes the mark.
        auto* first = dynamic_cast<AggroTargetIsGovernedByHitEffect*>(b.attach("AggroTargetIsGovernedByHitEffect", a, row.data));
        auto* second = dynamic_cast<AggroTargetIsGovernedByHitEffect*>(b.attach("AggroTargetIsGovernedByHitEffect", a, row.data));
        ASSERT_TRUE(first && second);
        DamageInstance hit;
        // The hit is never dealt. It only carries its dealer and an id to the status.
        hit.source = a->grid_object;
        hit.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status("GetAggroTarget", target, 1, nullptr, a, row.with_hit ? &hit : nullptr, false, true), nullptr);
        // The mark depends on the hit alone: an ally struck is marked too, and is turned down only
        // when the target is chosen.
        EXPECT_EQ(first->marked.get(), row.with_hit ? target : nullptr);
        EXPECT_EQ(second->marked.get(), nullptr) << "only the first passive of the dealer";
        // B dies after it was marked and before A's stats are worked out, so the dead row tests a
        // mark that outlasts its target's life.
        target->dead = row.b_dead;
        // The mark becomes A's aggro target here. An ally is refused unless the data sets
        // enemies_only to false.
        a->recompute_stats(nullptr, true);
        EXPECT_EQ(a->aggro_target.get(), row.taken ? target : nullptr);
    }
}

}  // namespace
}  // namespace record_and_field_effects_test
