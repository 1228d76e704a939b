// Conditional passives switch a bundle of passives and statuses with a condition about their owner:
// one table of conditions, each played through the battle's hits, kills, casts, shields, statuses
// and frames, then the switching itself.
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

struct ConditionCase {
    const char* passive;
    const char* keys;  // further keys of its data
    const char* event;
    bool before;
    bool after;
};

void happen(BoundBattle& b, Character* c, Character* foe, const std::string& e) {
    if (e.empty()) return;
    if (e == "hit 2") b.hit(c, 2, foe);
    else if (e == "hit 6") b.hit(c, 6, foe);
    else if (e == "bolt") b.cast(c, c->spells[0], c->position() + iVec2D{2, 0});
    else if (e == "strike") b.strike(c);
    else if (e == "extra bolt") {
        TurnAction a = TurnAction::use_ability(c->spells[0], c->position() + iVec2D{2, 0}, {1, 0}, c);
        a.plain.extra = true;
        c->DoAction(a);
        b.settle();
        c->FinishCast(false);
    } else if (e == "shield") c->GainShield(2, false);
    else if (e == "luck up") b.apply("LuckUp", c, 1);
    else if (e == "kill") { foe->health = 1; b.hit(foe, 3, c); }
    else if (e == "speed 8") { c->base_stats[Character::kSpd] = 8; c->recompute_stats(nullptr, true); }
    // Strength 3 at most, with the StrengthUp the case starts with and the one its bundle brings.
    else if (e == "strength 3") { c->base_stats[Character::kStr] = 1; c->recompute_stats(nullptr, true); }
    else if (e == "lesser water") c->set_elements(battlefield::ElementList(battlefield::Element::lesser_water));
    else if (e == "bare greater water") {
        battlefield::ElementList only;
        const auto bit = static_cast<uint32_t>(battlefield::Element::greater_water);
        only.words[bit / 32] |= 1u << (bit % 32);
        c->set_elements(only);
    } else if (e == "dies") b.hit(c, 100, foe);
    else if (e == "cannot move") c->flags.set(20);
    else if (e == "its turn") b.control->current_character = c;
    else if (e == "foe's turn") b.control->current_character = foe;
    else ADD_FAILURE() << e;
}

bool bundle_on(Character* c, ConditionalPassive* p) {
    Passive* wrapped = p->wrapped_passives.empty() ? nullptr : p->wrapped_passives[0].get();
    const bool passive_on = wrapped && wrapped->enabled;
    // A dead owner refuses the bundle's status; its passives still switch.
    if (!c->dead) {
        EXPECT_EQ(passive_on, c->status_stacks("IntelligenceUp") == 2)
            << "the wrapped passive and the bundle's status switch together";
    }
    EXPECT_EQ(passive_on, p->IsActive());
    return passive_on;
}

TEST(ConditionalPassives, EachConditionSwitchesItsBundleWhenItsStateChanges) {
    const ConditionCase cases[] = {
        {"ConditionalPassive", "", "hit 6", true, true},
        {"PassiveAtFullHealth", "", "hit 2", true, false},
        {"PassiveWhenAtFullMana", "", "bolt", true, false},
        {"PassiveAtHealthThreshold", "mode less threshold 15", "hit 6", false, true},
        {"PassiveAtHealthThreshold", "mode equal threshold 18", "hit 2", false, true},
        {"PassiveAtHealthThreshold", "mode greater threshold 18", "hit 2", true, false},
        {"PassiveAtManaThreshold", "mode less_or_equal threshold 8", "bolt", false, true},
        {"PassiveAtManaThreshold", "threshold 10", "bolt", true, false},
        {"PassiveWhileShielded", "", "shield", false, true},
        {"PassiveWhileHasStatus", "status LuckUp", "luck up", false, true},
        {"PassiveWhileNotHasStatus", "status LuckUp", "luck up", true, false},
        {"PassiveUntilGetKill", "", "kill", true, false},
        {"PassiveAfterXKills", "stacks 1", "kill", false, true},
        {"PassiveAfterXKills", "stacks 2", "kill", false, false},
        {"PassiveUntilCastSpell", "", "strike", true, true},
        {"PassiveUntilCastSpell", "", "extra bolt", true, true},
        {"PassiveUntilCastSpell", "", "bolt", true, false},
        {"PassiveAtStatThreshold", "mode greater_or_equal_any threshold { spd 8 }", "speed 8", false, true},
        {"PassiveAtStatThreshold", "mode less_or_equal threshold { str 3 }", "strength 3", false, true},
        {"PassiveAtStatThreshold", "mode sideways", "strength 3", true, true},
        {"PassiveWhenAffectedByElement", "element water", "lesser water", false, true},
        {"PassiveWhenAffectedByElement", "element lesser_water", "bare greater water", false, false},
        {"PassiveWhenAffectedByElement", "element greater_water", "lesser water", false, true},
        {"PassiveWhenDead", "", "dies", false, true},
        {"PassiveAtZeroMovement", "", "cannot move", false, true},
        // Without a turn running there is no turn it is not taking.
        {"PassiveWhileNotTakingTurn", "", "foe's turn", false, true},
        {"PassiveIfFirstWithStackKey", "", "", true, true},
        // Conditions on equipment need a cat record; without one they never hold.
        {"PassiveIfEmptyWeapon", "", "", false, false},
        {"PassiveIfHasHead", "", "", false, false},
        {"PassiveWhenOnTile", "tile Trap", "", false, false},
    };
    for (const ConditionCase& k : cases) {
        BoundBattle b;
        b.control->current_character = nullptr;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {5, 3}, 2);
        b.frame();
        // A marker the owner already holds, which the bundle raises to 2; no condition of the table reads
        // the stat it raises.
        b.apply("IntelligenceUp", c, 1);
        auto* p = dynamic_cast<ConditionalPassive*>(
            b.attach(k.passive, c, std::string("{ passives { AddDamage 1 IntelligenceUp { stacks 1 chance 0 } } ") + k.keys + " }"));
        ASSERT_NE(p, nullptr) << k.passive;
        b.frame();
        EXPECT_EQ(bundle_on(c, p), k.before) << k.passive << " " << k.keys;
        happen(b, c, foe, k.event);
        // Two frames: a condition that keeps its answer switches nothing more.
        b.frame();
        b.frame();
        EXPECT_EQ(bundle_on(c, p), k.after) << k.passive << " " << k.keys << " after " << k.event;
    }
}

// The status of the bundle comes afresh at each switch on and goes at each switch off; the wrapped
// passive keeps its own state across switches.
TEST(ConditionalPassives, SwitchingOffAndOnAgainReappliesTheStatusesAndKeepsThePassives) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    auto* p = dynamic_cast<ConditionalPassive*>(b.attach("PassiveWhileShielded", c, "{ passives { XIsCountDeaths 1 LuckUp 2 } }"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->wrapped_passives.size(), 1u);
    ASSERT_EQ(p->status_entries.size(), 1u);
    auto* counter = static_cast<Passive*>(p->wrapped_passives[0].get());
    EXPECT_FALSE(counter->enabled) << "it exists, disabled, while the condition never held";
    c->GainShield(1, false);
    b.frame();
    EXPECT_EQ(c->status_stacks("LuckUp"), 2);
    EXPECT_TRUE(counter->enabled);
    counter->stacks = 7;
    c->shield = 0;
    b.frame();
    EXPECT_FALSE(c->HasStatus("LuckUp"));
    EXPECT_FALSE(counter->enabled);
    c->GainShield(1, false);
    b.frame();
    EXPECT_EQ(c->status_stacks("LuckUp"), 2);
    EXPECT_EQ(counter->stacks, 7);
    // Disabling the conditional passive switches the bundle off; enabling it switches it back.
    p->disable();
    EXPECT_FALSE(c->HasStatus("LuckUp"));
    EXPECT_FALSE(counter->enabled);
    p->enable();
    EXPECT_EQ(c->status_stacks("LuckUp"), 2);
    EXPECT_TRUE(counter->enabled);
    // Removal takes the wrapped passives away for good.
    p->Remove();
    EXPECT_FALSE(c->HasStatus("LuckUp"));
    EXPECT_TRUE(counter->removed);
}

TEST(ConditionalPassives, TheDeadOwnersBundleWaitsForTheDeathAnimationsAndThenStaysOn) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    auto* p = dynamic_cast<PassiveWhenDead*>(b.attach("PassiveWhenDead", c, "{ passives { XIsCountDeaths 1 } }"));
    ASSERT_NE(p, nullptr);
    b.hit(c, 100, foe);
    ASSERT_TRUE(c->dead);
    c->combat_animation_queue->QueueCallback([] {}, false);
    ASSERT_TRUE(c->combat_animation_queue->IsBusy());
    b.scene->run_fixed_phases();
    EXPECT_FALSE(p->IsActive()) << "the death animations play first";
    b.settle();
    b.frame();
    EXPECT_TRUE(p->IsActive());
    ASSERT_EQ(p->wrapped_passives.size(), 1u);
    EXPECT_TRUE(p->wrapped_passives[0].get()->enabled);
    EXPECT_TRUE(p->wrapped_passives[0].get()->active_while_dead) << "the bundle works while its owner is dead";
    c->combat_animation_queue->QueueCallback([] {}, false);
    b.scene->run_fixed_phases();
    EXPECT_TRUE(p->IsActive()) << "once on it stays on while dead";
    b.settle();
    c->Revive(5);
    b.frame();
    EXPECT_FALSE(p->IsActive());
}

}  // namespace
}  // namespace bound_test
