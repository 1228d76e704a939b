// The step an area spell queues for its cast: one play of its animation (or its shot), turned to
// the cast's facing unless its art keeps the caster's own, whose castpoints carry every rolled hit;
// and the wait for what it sent off, which a cast marked for an immediate repeat may skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/rules/abilities/AbilityFixture.h"

namespace ability_test {
namespace {

struct AreaCastStepCase {
    std::string graphics;
    std::string multihit;
    bool cast_again = false;
    // What the queue holds after the trigger.
    std::string animation;
    int32_t callback_count = 1;
    iVec2D face{0, 0};
    bool waits_for_effects = true;
};

TEST(AreaSpellCastStep, OneAnimationStepCarriesEveryHitTurnedAsTheArtSays) {
    const AreaCastStepCase cases[] = {
        {"", "", false, "shoot", 1, {0, 1}, true},
        {"animation zap", "multihit 3", false, "zap", 3, {0, 1}, true},
        {"dont_orient true", "multihit 2", false, "shoot", 2, {1, 0}, true},
        {"use_projectile true projectile Pebble", "multihit 3", false, "shoot", 1, {0, 1}, true},
        {"pseudoprojectile Puff dont_orient true", "", false, "shoot", 1, {1, 0}, true},
        {"allow_no_wait_repeat true", "", false, "shoot", 1, {0, 1}, true},
        {"allow_no_wait_repeat true", "", true, "shoot", 1, {0, 1}, false},
        {"", "", true, "shoot", 1, {0, 1}, true},
    };
    for (const AreaCastStepCase& k : cases) {
        const std::string def = "Burst { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 "
                                "max_range 6 min_aoe 0 max_aoe 0 " +
                                k.multihit + " } graphics { " + k.graphics + " } }";
        AbilityBattle b(def);
        Character* caster = b.add_character("Cat", {4, 2}, 1);
        caster->facing = {1, 0};
        Ability* a = b.give(caster, "Burst");
        a->cast_again_pending = k.cast_again;
        caster->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, caster));
        CombatAnimationQueue* q = caster->combat_animation_queue;
        std::vector<const CombatAnimation*> steps;
        if (q->running()) steps.push_back(&q->current);
        for (const CombatAnimation& s : q->steps) steps.push_back(&s);
        int animations = 0, waits = 0;
        for (const CombatAnimation* s : steps) {
            waits += s->kind == CombatAnimation::WaitForEffects;
            if (s->kind != CombatAnimation::Animation) continue;
            ++animations;
            EXPECT_EQ(s->name, k.animation) << def;
            EXPECT_EQ(s->callback_count, k.callback_count) << def;
            EXPECT_EQ(s->face_direction, k.face) << def;
        }
        EXPECT_EQ(animations, 1) << def << ": the animation plays once, however many hits it carries";
        EXPECT_EQ(waits, k.waits_for_effects ? 1 : 0) << def;
    }
}

// Every rolled hit still lands, one per castpoint or at the animation's end.
TEST(AreaSpellCastStep, EveryRolledHitLandsFromTheOneAnimation) {
    AbilityBattle b("Burst { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 6 "
                    "min_aoe 0 max_aoe 0 knockback_mode zero multihit 3 can_multihit true } }");
    Character* caster = b.add_character("Cat", {4, 2}, 1);
    Character* victim = b.add_character("E", {4, 7}, 2);
    Ability* a = b.give(caster, "Burst");
    caster->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, caster));
    b.settle();
    EXPECT_EQ(a->hit_counter, 3);
    EXPECT_EQ(10 - victim->health, 3);
}

}  // namespace
}  // namespace ability_test
