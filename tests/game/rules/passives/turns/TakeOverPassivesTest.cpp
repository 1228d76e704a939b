// Turns taken out of the owner's hands: the ability used at each turn begin, one player's clock,
// the mutation's ability, and the sleep a demon holds. Each is driven by the brain's request for a
// choice, the battle's frames and idle upkeeps, the element influence of a mutation, turn begins
// and deaths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/turns/TakeOverPassives.h"
#include "game/rules/passives/turns/TurnBlockingStatuses.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace bound_test {
namespace {

using battlefield::Element;

// Zap costs no act points and reaches only the neighbouring cell in the chosen direction, so
// whether it can be used depends on where the foe stands.
const char* kTakeOverAbilities =
    "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

// Leaves out characters without a grid object or with a removed one. It does not look at the dead
// flag, so a corpse still on the grid would be listed.
std::vector<Character*> named(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed) out.push_back(c);
    return out;
}

// Hands the owner the mutation directly, with no tile or hit needed to bring it about.
void expose(Character* c) { c->OnElementInfluence(ElementList(Element::mutate)); }

// The battle's frames, the turn controller idle between them.
void idle_frames(BoundBattle& b, int n) {
    b.control->start_delay = -1.0;
    // Steps the director first and settles afterwards, so that a cast begun during the frames has
    // landed by the time a test reads the foe's health.
    FixedStepper(*b.director).step(n);
    b.settle();
}

TEST(MutateViaAbility, OneExposureOrTwoBeforeTheIdleUpkeepCastsTheAttackOnceInTheBattle) {
    BoundBattle b{kTakeOverAbilities};
    Character* c = b.cat("Mutant", {3, 3}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    // The attack falls on the cell ahead, so the owner has to face {1, 0} from {3, 3} to reach the
    // foe at {4, 3}.
    c->facing = {1, 0};
    b.frame();
    auto* p = static_cast<MutateViaAbility*>(b.attach("MutateViaAbility", c));
    ASSERT_NE(p, nullptr);
    idle_frames(b, 3);
    EXPECT_EQ(foe->health, 20) << "nothing without a mutation";
    // Both exposures come before a frame has passed, so they must merge into one cast. The foe
    // goes from 20 to 18; a second cast would have brought it to 16.
    expose(c);
    expose(c);
    EXPECT_TRUE(p->exposed);
    idle_frames(b, 5);
    EXPECT_EQ(foe->health, 18) << "the basic attack on the cell ahead, once";
    EXPECT_TRUE(p->ability_used);
    // ability_used stays set after the cast, so a later exposure finds the passive spent and the
    // health does not move.
    expose(c);
    idle_frames(b, 5);
    EXPECT_EQ(foe->health, 18) << "used once in the battle";
}

TEST(MutateViaAbility, AnAbilityTheOwnerLacksLeavesItIdleForALaterExposure) {
    BoundBattle b{kTakeOverAbilities};
    Character* c = b.cat("Mutant", {3, 3}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    b.frame();
    auto* p = static_cast<MutateViaAbility*>(b.attach("MutateViaAbility", c, "{ ability Zap }"));
    expose(c);
    idle_frames(b, 5);
    EXPECT_FALSE(p->ability_used);
    // A failed attempt may leave neither flag set. With both clear, the passive is still free to
    // answer the exposure that follows once the owner has the ability.
    EXPECT_FALSE(p->cast_queued);
    EXPECT_EQ(foe->health, 20);
    // Given it, a later exposure casts it.
    c->spells.push_back(b.own(c, "Zap"));
    expose(c);
    idle_frames(b, 5);
    EXPECT_TRUE(p->ability_used);
}

TEST(MoveAndUseAbility, TheOwnerUsesItsAbilityFromTurnBeginWhileItFindsAUse) {
    BoundBattle b{kTakeOverAbilities};
    ai::install_brains();
    Character* c = b.cat("Zapper", {3, 3}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    c->brain = ai::make_brain("GenericBrain", c, RukObject::load_from_text(""));
    b.frame();
    auto* p = static_cast<MoveAndUseAbilityEachTurnBeginIfPossible*>(b.attach("MoveAndUseAbilityEachTurnBeginIfPossible", c, "Zap"));
    ASSERT_NE(p, nullptr);
    // The passive makes the ability only because the owner has none of that name, and keeps the
    // pointer so that it can take the same one away on removal.
    ASSERT_NE(p->created_ability, nullptr) << "made for an owner that lacks it";
    EXPECT_EQ(c->FindAbility("Zap", true), p->created_ability);
    // Not armed before a turn begins.
    EXPECT_EQ(p->OnCharacterRequestAction(c).kind(), TurnActionKind::None);
    b.begin_turn(c);
    EXPECT_TRUE(p->armed);
    // The brain is taken through its own turn begin and asked for a choice, which shows that the
    // passive's answer reaches the brain. The later requests go straight to the passive.
    c->brain->BeginTurn(0);
    const TurnAction choice = c->brain->GetChoice();
    ASSERT_EQ(choice.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(choice.plain.ability, p->created_ability);
    EXPECT_TRUE(p->armed) << "a use found keeps it armed for the next request";
    // Out of reach from here: a move toward a cell it can use it from.
    foe->grid_object->Move({7, 3}, true, false);
    // The foe is now four cells from the owner, and Zap reaches one. The passive answers with the
    // owner's basic move instead, and remains armed so that the next request can try the ability
    // again.
    const TurnAction walk = p->OnCharacterRequestAction(c);
    ASSERT_EQ(walk.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(walk.plain.ability, c->basic_move);
    EXPECT_TRUE(p->armed);
    // Nothing to aim at: it gives up for the turn.
    foe->grid_object->Move(battlefield::kOffMapCell, true, false);
    // Off the board and dead, the only foe leaves neither a target nor a cell worth walking to.
    // The passive then answers with no action and disarms itself, unlike after a walk.
    foe->Die(true, nullptr, false);
    EXPECT_EQ(p->OnCharacterRequestAction(c).kind(), TurnActionKind::None);
    EXPECT_FALSE(p->armed);
    p->Remove();
    EXPECT_EQ(c->FindAbility("Zap", true), nullptr) << "taken away with the passive";
}

using passive_test::SoundLog;

TEST(RealTimePressureOneUnit, ThePlayersSecondsRunDownAboveTheOwnerAndThenItActs) {
    BoundBattle b{kTakeOverAbilities};
    ai::install_brains();
    SoundLog sounds;
    b.director->set_presentation(&sounds);
    struct Shown {
        std::string text;
        Vec3D at;
    };
    std::vector<Shown> shown;
    // A shared hook that now holds a reference to the local vector above, so it has to be cleared
    // before this test returns.
    show_countdown_popup = [&shown](Component&, Vec3D at, const std::string& text) { shown.push_back({text, at}); };
    Character* cat = b.cat("Cat", {2, 2}, 1);
    Character* rat = b.cat("Rat", {3, 2}, 2);
    cat->brain = ai::make_brain("PlayerBrain", cat, RukObject::load_from_text(""));
    rat->brain = ai::make_brain("GenericBrain", rat, RukObject::load_from_text(""));
    b.frame();
    Passive* clock = b.attach("RealTimePressure_OneUnit", cat, "3");
    // The rat gets the same clock with the same setting. Only its brain differs, which makes it
    // the control for a clock that runs for a player's choice alone.
    Passive* rat_clock = b.attach("RealTimePressure_OneUnit", rat, "3");
    ASSERT_NE(clock, nullptr);
    b.control->start_delay = 1e9;
    cat->brain->BeginTurn(0);
    rat->brain->BeginTurn(0);
    // The fixture's cat holds abilities made by hand, which working out its items would replace
    // by its cat's own: they count as worked out for this turn.
    static_cast<ai::PlayerBrain*>(cat->brain)->item_effects_done = true;
    TurnAction forced;
    // The cap of 300 steps is five seconds at 60 steps a second, longer than the full 3.5, so a
    // clock that never forces an action ends the loop and fails the check below it. The loop stops
    // at the first ability chosen.
    for (int i = 0; i < 60 * 5 && forced.kind() != TurnActionKind::UseAbility; ++i) {
        TurnAction a = cat->brain->GetChoice();
        // The rat is asked as often as the cat, so its clock does not stand still merely for want
        // of requests.
        rat->brain->GetChoice();
        if (a.kind() == TurnActionKind::UseAbility) forced = a;
        FixedStepper(*b.director).step(1);
    }
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    // The order matters as well as the texts: one popup for each second left, then the marks when
    // time is up.
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "!!!"})) << "the rat's own clock never runs";
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown[0].at.y, cat->display_position.y + 0.5) << "above the owner";
    EXPECT_EQ(forced.kind(), TurnActionKind::UseAbility);
    int ticks = 0;
    // Each match adds 1. The prefix is compared because the events end differently; four of them
    // fit the four popups.
    for (const std::string& e : sounds.events) ticks += e.starts_with("TimerChallengeCountdown_");
    EXPECT_EQ(ticks, 4);
    // A setting of 3 gives a full time of 3.5, and the rat's clock has not lost any of it.
    EXPECT_DOUBLE_EQ(static_cast<RealTimePressure_OneUnit*>(rat_clock)->time_left, 3.5);
    // A new choice starts from the full time again.
    FixedStepper(*b.director).step(1);
    EXPECT_DOUBLE_EQ(static_cast<RealTimePressure_OneUnit*>(clock)->time_left, 3.5);
    show_countdown_popup = nullptr;
    // The log is declared after the battle and is destroyed before it, so the director must let go
    // of it here.
    b.director->set_presentation(nullptr);
}

// The debug takeover puts the player in charge at the next frame and gives the owner's own brain
// back when it ends, also when another brain took charge meanwhile; the brain it made goes.
TEST(DebugBrainTakeover, TheReplacedBrainComesBackWhoeverIsInCharge) {
    for (const bool other_in_charge : {false, true}) {
        SCOPED_TRACE(other_in_charge ? "another brain in charge" : "the player in charge");
        BoundBattle b{kTakeOverAbilities};
        ai::install_brains();
        Character* rat = b.cat("Rat", {3, 2}, 2);
        ai::Brain* own = ai::make_brain("GenericBrain", rat, RukObject::load_from_text(""));
        rat->brain = own;
        Passive* takeover = b.attach("DebugBrainTakeover", rat);
        ASSERT_NE(takeover, nullptr);
        // Attaching does not swap the brain yet. The replacement happens in the frame that
        // follows, which is why the player's brain is read only after it.
        EXPECT_EQ(rat->brain, own) << "the owner thinks with its own brain until the next frame";
        b.frame();
        ai::Brain* player = rat->brain;
        ASSERT_NE(player, own);
        ASSERT_TRUE(player && player->has_type(ai::PlayerBrain::kTypeId));
        // The player's brain is still on the entity but no longer the one in charge. Removal
        // therefore cannot find it through the character's brain pointer, and has to restore the
        // original over a brain it did not make.
        if (other_in_charge) rat->brain = ai::make_brain("NoBrain", rat, RukObject::load_from_text(""));
        takeover->Remove();
        EXPECT_EQ(rat->brain, own);
        // Looks through the entity's components, as the pointer on the character says nothing
        // about brains left behind. A destroyed brain may still be listed and is not counted as
        // left.
        for (ai::Brain* left : rat->entity->GetComponents<ai::Brain>())
            EXPECT_FALSE(!left->destroyed && left->has_type(ai::PlayerBrain::kTypeId)) << "the player's brain is gone";
    }
}

TEST(SleepParalysis, TheSleeperSleepsWhileItsDemonStandsFarAwayAndWakesWhenItDies) {
    BoundBattle b;
    Character* c = b.cat("Sleeper", {2, 2}, 1);
    b.frame();
    Status* s = b.apply("SleepParalysis", c, 3);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->removed);
    std::vector<Character*> demons = named(b, "SleepParalysisDemon");
    ASSERT_EQ(demons.size(), 1u);
    Character* demon = demons[0];
    // The distance is the sum of both axes from the sleeper's cell at {2, 2}; a demon at {4, 4}
    // would be at 4 and too near.
    EXPECT_GT(std::abs(demon->position().x - 2) + std::abs(demon->position().y - 2), 4);
    // The status answers the request itself by ending the turn, so the sleeper never gets to
    // choose.
    EXPECT_EQ(s->OnCharacterRequestAction(c).kind(), TurnActionKind::EndTurn);
    // A passing frame must not end the sleep by itself. Without this step, the removal after the
    // hit could not be put down to the demon's death.
    b.frame();
    EXPECT_FALSE(s->removed) << "the demon stands";
    b.hit(demon, 100);
    EXPECT_TRUE(s->removed) << "the demon's death wakes the sleeper";
}

TEST(SleepParalysis, ALivingDemonDiesWithTheSleepAndADemonThatLeavesWakesTheSleeper) {
    {
        BoundBattle b;
        Character* c = b.cat("Sleeper", {2, 2}, 1);
        b.frame();
        // With a single stack, one turn begun and ended is enough to run the sleep out, and the
        // demon must then die without being hit.
        Status* s = b.apply("SleepParalysis", c, 1);
        Character* demon = named(b, "SleepParalysisDemon").at(0);
        b.begin_turn(c);
        b.end_turn(c);
        EXPECT_TRUE(s->removed) << "its stacks ran out";
        EXPECT_TRUE(demon->dead) << "the demon goes with the sleep";
    }
    {
        BoundBattle b;
        Character* c = b.cat("Sleeper", {2, 2}, 1);
        b.frame();
        Status* s = b.apply("SleepParalysis", c, 3);
        Character* demon = named(b, "SleepParalysisDemon").at(0);
        // The demon is moved off the board alive, so this covers a departure that brings no death
        // with it. The sleep is checked after the next frame.
        demon->grid_object->Move(battlefield::kOffMapCell, true, false);
        b.frame();
        EXPECT_TRUE(s->removed) << "a demon off the board holds no sleep";
    }
}

TEST(SleepParalysis, WithNoFreeCellFarEnoughForTheDemonTheSleepEndsAtOnce) {
    BoundBattle b;
    // From the centre of a 3 by 3 grid the farthest cells are the corners, at a distance of 2, so
    // no cell is more than 4 away.
    b.grid->resize(3, 3);
    Character* c = b.cat("Sleeper", {1, 1}, 1);
    b.frame();
    Status* s = b.apply("SleepParalysis", c, 3);
    // Both outcomes are accepted: no status returned, or one returned already removed. The checks
    // below hold for either, as no demon stands and no stacks remain.
    EXPECT_TRUE(s == nullptr || s->removed);
    EXPECT_TRUE(named(b, "SleepParalysisDemon").empty());
    EXPECT_EQ(c->status_stacks("SleepParalysis"), 0);
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// A cat's spell cast from its slot turns into one of the demo's unlocked spells; a basic attack
// and a character without a cat are left alone.
TEST(AlliesScrambleSpellAfterCast, ACatsSlottedSpellTurnsIntoARandomUnlockedOne) {
    // Kept as a local for the whole test, since the pool of unlocked spells is read from the
    // installed content again at the end.
    test::InstalledContent content(test::demo_content());
    BoundBattle b;
    Character* c = b.cat("Scrambler", {3, 3}, 1);
    Character* rat = b.cat("Rat", {3, 6}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 2);
    (void)foe;
    cats::CatData cat;
    // The character holds a plain pointer to a local that is destroyed before the battle, so it is
    // cleared on the last line of the test.
    c->cat = &cat;
    b.frame();
    ASSERT_NE(b.attach("AlliesScrambleSpellAfterCast", c, "2"), nullptr);
    b.strike(c);
    EXPECT_EQ(c->status_stacks("TransformedAbility"), 0) << "a basic attack stays";
    // The rat casts a real spell, so the only thing that spares it is the missing cat; the strike
    // before it spared the cat because it was no spell.
    b.cast(rat, rat->spells[0], {3, 4});
    EXPECT_EQ(rat->status_stacks("TransformedAbility"), 0) << "no cat, no scramble";
    // The caster here is the owner of the passive, so the effect is not limited to its allies.
    b.cast(c, c->spells[0], {5, 3});
    Status* s = nullptr;
    c->for_each_passive([&](Passive* p) {
        if (p->has_type(TransformedAbility::kTypeId)) s = static_cast<Status*>(p);
    });
    ASSERT_NE(s, nullptr) << "its own cast is scrambled too";
    // The passive's setting of 2 becomes the stacks of the status it leaves.
    EXPECT_EQ(s->stacks, 2);
    const std::string& into = static_cast<TransformedAbility*>(s)->replacement;
    const RukObject& pool = cats::cat_content().GetAbilityPool("AnyUnlocked");
    bool listed = false;
    // The replacement is picked at random, so the test can only ask whether its name is in the
    // pool. An entry that is not a string reads as empty.
    for (const RukObject& e : pool) listed = listed || e.get_string_or("") == into;
    EXPECT_TRUE(listed) << into;
    c->cat = nullptr;
}

}  // namespace
}  // namespace bound_test

namespace bound_test {
namespace {

// An illusion of a character of the other side counts that character as an ally once it carries
// the modifier; the linked character, and anyone once the link is gone, gives it no priority.
TEST(SchizoIllusionAIModifier, TheIllusionSidesWithItsOriginalWhoLeavesItAlone) {
    BoundBattle b;
    Character* illusion = b.cat("Illusion", {3, 3}, 2);
    Character* original = b.cat("Original", {6, 3}, 1);
    Character* stranger = b.cat("Stranger", {6, 6}, 1);
    b.frame();
    // Only a handle is stored, so the link does not keep the original alive. The end of the test
    // depends on that.
    illusion->illusion_link = PooledHandle<Character>(original);
    // The two stand on different sides, 2 and 1, so without the modifier they are foes and the
    // priority is the plain 0.
    EXPECT_FALSE(illusion->IsAlly(original)) << "the link alone changes nothing";
    EXPECT_EQ(illusion->TauntPriority(original), 0);
    ASSERT_NE(b.attach("SchizoIllusionAIModifier", illusion), nullptr);
    b.frame();
    struct Case {
        const char* what;
        Character* other;
        bool ally;
        int priority;
    };
    const Case cases[] = {{"its original", original, true, -10},
                          {"a stranger of the same side", stranger, false, 0},
                          {"no one asking while the link holds", nullptr, false, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(illusion->IsAlly(k.other), k.ally) << k.what;
        EXPECT_EQ(illusion->TauntPriority(k.other), k.priority) << k.what;
    }
    // The original carries no modifier and still judges by side, so the alliance holds in one
    // direction only.
    EXPECT_FALSE(original->IsAlly(illusion)) << "only the illusion's view changes";
    b.scene->destroy_component(original, true);
    b.frame();
    // The same null argument gave 0 while the link held. Once the original is destroyed the link
    // leads to nobody, and a null now matches it and gets -10, while a living stranger still does
    // not.
    EXPECT_EQ(illusion->TauntPriority(nullptr), -10) << "the link is gone";
    EXPECT_EQ(illusion->TauntPriority(stranger), 0);
}

}  // namespace
}  // namespace bound_test
