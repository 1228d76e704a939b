// Every hitting kind lets its caster's passives hear each hit before it lands, under both names
// of the hook, and lets them cancel it: the cancelled hit still counts, the others land.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace ability_test {
namespace {

// A caster's passive (borrowing a class name of the table) that hears every hit and cancels the
// second one of the cast (cancelling the first would also skip the cast point that picks the
// cells the later hits strike).
class AfterImage : public DeriveComponentWithBoilerplate<AfterImage, Passive, 214> {
public:
    void OnAttackTrigger(Ability*) override { ++triggers; }
    void OnAbilityHit(Ability* ability) override {
        if (hits++ == 1) ability->skip_next_hit = true;
    }
    int triggers = 0;
    int hits = 0;
};

struct HitHookCase {
    const char* definition;  // of "Hit", cast from `from` at `target` facing `facing`
    iVec2D from, target, facing, victim;
    int hit_steps;    // hits the passive hears
    int health_lost;  // by the victim, with the second hit cancelled
};

TEST(HitHooks, EveryHittingKindLetsTheCastersPassivesHearAndCancelEachHit) {
    // The melee kinds' own target block: one cell ahead, three hits.
    const std::string melee = " target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero multihit 3 } ";
    const HitHookCase cases[] = {
        {"class MeleeAttackAbility damage_instance { damage 1 }", {4, 4}, {4, 4}, {1, 0}, {5, 4}, 3, 2},
        {"class MultiHitMeleeAttackAbility damage_instance { damage 1 } graphics { start a loop b end c }", {4, 4},
         {4, 4}, {1, 0}, {5, 4}, 3, 2},
        {"class PlaceholderMeleeAttackAbility damage_instance { damage 1 } target { min_range 1 max_range 1 max_aoe 0 "
         "knockback_mode zero multihit 3 }",
         {4, 4}, {5, 4}, {1, 0}, {5, 4}, 3, 2},
        {"class RangedAttackAbility damage_instance { damage 1 } target { min_range 1 max_range 6 aoe_mode standard "
         "min_aoe 0 max_aoe 0 knockback_mode zero multihit 3 }",
         {4, 2}, {4, 7}, {0, 1}, {4, 7}, 3, 2},
        // One step per cell of the cross, nearest first: the victim's cell is the second.
        {"class MultiTargetRangedAttackAbility damage_instance { damage 1 } target { min_range 1 max_range 6 "
         "aoe_mode standard min_aoe 0 max_aoe 1 knockback_mode zero multihit_target_distance_sort true }",
         {4, 2}, {4, 7}, {0, 1}, {4, 7}, 5, 0},
        // The volleys of a straight shot share the cast's id: one of them strikes.
        {"class StraightShotRanged damage_instance { damage 1 } target { target_mode direction max_aoe 5 "
         "knockback_mode zero multihit 3 }",
         {2, 4}, {2, 4}, {1, 0}, {4, 4}, 3, 1},
        {"class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 6 min_aoe 0 max_aoe 0 "
         "knockback_mode zero multihit 3 }",
         {4, 2}, {4, 7}, {0, 1}, {4, 7}, 3, 2},
    };
    for (const HitHookCase& k : cases) {
        const std::string def = k.definition;
        const bool custom_target = def.find(" target {") != std::string::npos;
        AbilityBattle b("Hit { " + def + (custom_target ? "" : melee) + " }");
        b.scene->AddComponent<KnockbackManager>(b.scene->create_entity());
        b.scene->AddComponent<DisplacementManager>(b.scene->create_entity())->grid = b.grid;
        Character* caster = b.add_character("Cat", k.from, 1);
        Character* victim = b.add_character("E", k.victim, 2);
        victim->facing = {-k.facing.x, -k.facing.y};
        auto* listener = b.scene->AddComponent<AfterImage>(caster->entity);
        listener->init(1, nullptr, true);
        caster->mark_passives_dirty();
        Ability* a = b.give(caster, "Hit");
        caster->DoAction(TurnAction::use_ability(a, k.target, k.facing, caster));
        for (int frames = 0; a->casting && frames < 3000; ++frames) FixedStepper(*b.director).step(1);
        EXPECT_FALSE(a->casting) << def;
        EXPECT_EQ(listener->hits, k.hit_steps) << def;
        EXPECT_EQ(listener->triggers, k.hit_steps) << def << ": the hook's other name hears the same hits";
        EXPECT_EQ(a->hit_counter, k.hit_steps) << def << ": the cancelled hit still counts";
        EXPECT_EQ(10 - victim->health, k.health_lost) << def;
    }
}

}  // namespace
}  // namespace ability_test
