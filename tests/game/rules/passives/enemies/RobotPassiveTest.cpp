// The robot's passive on a small battle: electricity energizes it for one bonus turn instead of
// hurting it (once until its next turn ends), its own current does it nothing, the AI's preview
// of zapping it is a buff to the zapper's side until the zapper has granted it its turn, and it is
// metal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/enemies/RobotPassive.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/statuses/StatusArtLook.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::passives;

namespace {

struct Zap {
    bool electric;
    bool from_itself;
};

int popups(const passive_test::SoundLog& log) {
    return static_cast<int>(std::count(log.events.begin(), log.events.end(), "TextPopup_COMBAT_POPUP_ENERGIZED"));
}

DamageInstance zap(Character* from, int amount, bool electric) {
    DamageInstance d;
    d.source = from->grid_object;
    d.amount = amount;
    d.type = damage_type::spell;
    d.knockback = 2;
    d.cant_miss = true;
    d.can_backstab = false;
    if (electric) d.elements.add(Element::electric);
    d.AddEffect("Stun", 1, 1.0, false);
    d.id = DamageInstance::NextID();
    return d;
}

TEST(RobotPassive, ElectricityEnergizesItForOneBonusTurnInsteadOfHurtingIt) {
    struct Case {
        const char* what;
        const char* passive;
        std::vector<Zap> zaps;
        int health_lost;
        int bonus_turns;
        int popups;
        int strength_up;
    };
    const Case cases[] = {
        {"one electric hit", "Robot 1", {{true, false}}, 0, 1, 1, 0},
        {"a plain hit hurts", "Robot 1", {{false, false}}, 3, 0, 0, 0},
        {"two electric hits in one turn", "Robot 1", {{true, false}, {true, false}}, 0, 1, 1, 0},
        // Emptied before it lands: no current reaches it.
        {"its own current", "Robot 1", {{true, true}}, 0, 0, 0, 0},
        {"the alternate effect instead of a turn", "Robot { alternate_energized_effect { StrengthUp 2 } }",
         {{true, false}, {true, false}}, 0, 0, 2, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        passive_test::Fight t;
        Character* robot = t.b;
        auto* r = dynamic_cast<Robot*>(t.give(robot, k.passive));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(robot->get_elements().has(Element::metal));
        const int before = robot->health;
        for (const Zap& z : k.zaps) {
            DamageInstance d = zap(z.from_itself ? robot : t.a, 3, z.electric);
            robot->ReceiveDamage(d);
        }
        EXPECT_EQ(before - robot->health, k.health_lost);
        EXPECT_EQ(t.control->extra_turns[int64_t{robot->id}], k.bonus_turns);
        EXPECT_EQ(popups(t.sounds), k.popups);
        EXPECT_EQ(robot->status_stacks("StrengthUp"), k.strength_up);
        EXPECT_EQ(robot->status_stacks("Stun"), k.zaps[0].electric ? 0 : 1) << "an electric hit's stun goes with its harm";
    }
}

// Energy gained in a turn lasts until the end of the robot's next turn; only then can it be
// energized again.
TEST(RobotPassive, ItsEnergyLastsUntilTheEndOfItsNextTurn) {
    passive_test::Fight t;
    Character* robot = t.b;
    auto* r = dynamic_cast<Robot*>(t.give(robot, "Robot 1"));
    ASSERT_NE(r, nullptr);
    DamageInstance d = zap(t.a, 3, true);
    robot->ReceiveDamage(d);
    ASSERT_TRUE(r->energized);
    const StatusIconInfo lit = r->get_icon_info();
    EXPECT_EQ(lit.frame, 102);
    EXPECT_EQ(lit.display_order, 7);
    EXPECT_EQ(lit.stacks, 1);
    run_turn_end_hooks(robot);
    EXPECT_TRUE(r->energized) << "the turn it was zapped in is not its next";
    run_turn_begin_hooks(robot);
    run_turn_end_hooks(robot);
    EXPECT_FALSE(r->energized);
    EXPECT_FALSE(r->get_icon_info().has_icon());
    EXPECT_EQ(r->get_icon_info().stacks, 0);
    DamageInstance again = zap(t.a, 3, true);
    robot->ReceiveDamage(again);
    EXPECT_EQ(t.control->extra_turns[int64_t{robot->id}], 2) << "energized a second time";
}

// What the AI's preview makes of zapping a robot, and what the robot's own current becomes.
TEST(RobotPassive, ThePreviewCountsTheTurnAsABuffUntilGrantedAndItsOwnCurrentIsEmptied) {
    passive_test::Fight t;
    Character* robot = t.b;
    ASSERT_NE(dynamic_cast<Robot*>(t.give(robot, "Robot 1")), nullptr);
    {
        DamageInstance d = zap(t.a, 3, true);
        robot->for_each_passive([&](Passive* p) { p->OnReceiveDamage(d, true); });
        EXPECT_EQ(d.amount, 0);
        EXPECT_TRUE(d.HasEffect("GenericBuff")) << "the zapper's preview sees a buff";
        EXPECT_FALSE(d.HasEffect("Stun"));
    }
    // A real zap links the zapper's limiter: the next preview adds nothing.
    DamageInstance real = zap(t.a, 3, true);
    robot->ReceiveDamage(real);
    ASSERT_EQ(t.control->extra_turns[int64_t{robot->id}], 1);
    {
        DamageInstance d = zap(t.a, 3, true);
        robot->for_each_passive([&](Passive* p) { p->OnReceiveDamage(d, true); });
        EXPECT_FALSE(d.HasEffect("GenericBuff")) << "granted once this round";
        EXPECT_EQ(d.additive_value, 0.0);
    }
    // Once the zapper's first list holds the robot, the preview counts it a loss.
    auto* limiter = t.a->entity->GetComponent<ExtraTurnAILimiter>();
    ASSERT_NE(limiter, nullptr);
    limiter->first.emplace_back(robot);
    {
        DamageInstance d = zap(t.a, 3, true);
        robot->for_each_passive([&](Passive* p) { p->OnReceiveDamage(d, true); });
        EXPECT_EQ(d.additive_value, -999999.0);
    }
    {
        DamageInstance d = zap(robot, 3, true);
        robot->for_each_passive([&](Passive* p) { p->OnReceiveDamage(d, false); });
        EXPECT_EQ(d.type, damage_type::none);
        EXPECT_EQ(d.knockback, 0);
        EXPECT_TRUE(d.elements.empty());
        EXPECT_EQ(d.effects.size(), 0u);
    }
}

// The sparks the view shows around an energized robot: asked for once, spread over its footprint
// and height and thicker for a taller robot, off until it is energized, on until its energy is
// spent, and gone with the passive.
struct SparksLook : StatusArtLook {
    brennic::Scene* scene = nullptr;
    std::vector<std::string> asked;
    double x = 0, y = 0, z = 0, rate = 0;
    brennic::ComponentHandle add_particles(Character&, const std::string& name, double across, double up, double deep,
                                           double times) override {
        asked.push_back(name);
        x = across, y = up, z = deep, rate = times;
        return brennic::ComponentHandle(scene->AddComponent<brennic::characters::YOffsetController>(scene->create_entity()));
    }
};

TEST(RobotPassive, SparksFlyOffItWhileItIsEnergizedAndGoWithThePassive) {
    passive_test::Fight t;
    SparksLook look;
    look.scene = t.scene;
    set_status_art_look(*t.director, &look);
    Character* robot = t.b;
    robot->uifloaters_offset = 2.5;
    auto* r = dynamic_cast<Robot*>(t.give(robot, "Robot 1"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(look.asked, std::vector<std::string>{"PassiveEnergized"});
    EXPECT_EQ(look.x, 1.0);
    EXPECT_EQ(look.y, 2.5);
    EXPECT_EQ(look.z, 1.0);
    EXPECT_EQ(look.rate, 2.5);
    brennic::Component* sparks = r->emitter.get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->enabled) << "off until energized";
    DamageInstance d = zap(t.a, 3, true);
    robot->ReceiveDamage(d);
    brennic::FixedStepper(*t.director).step(1);
    EXPECT_TRUE(sparks->enabled);
    run_turn_begin_hooks(robot);
    run_turn_end_hooks(robot);
    brennic::FixedStepper(*t.director).step(1);
    EXPECT_FALSE(sparks->enabled) << "its energy is spent";
    r->Remove();
    brennic::FixedStepper(*t.director).step(1);
    EXPECT_EQ(r->emitter.get(), nullptr);
    set_status_art_look(*t.director, nullptr);
}

}  // namespace
