// The passives an ability's definition lists under "bonus_passives": attached by the ability when
// it is built, they reload it, set its X, make it free or decide whether it may be cast, as hits,
// kills, deaths, coins, shields, mana payments, casts and turns happen on the test board.
#include <map>
#include <vector>

#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "game/rules/passives/abilities/AbilityBoundPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

// The ability that carries the passive under test: one charge, spent before the event.
std::string shot_with(const std::string& passive) {
    // X_is set_by_passive leaves X to the passive, so one definition serves both the reload rows
    // and the X rows. The passive text goes between the braces as it stands, so each entry must
    // bring its own value or its own block.
    return "Shot { cost { charge 1 mana 0 act_points 0 } target { X_is set_by_passive } bonus_passives { " + passive + " } }";
}

// One row of the reload table: a fresh board is built with the passive, the event is played once,
// and the charge is compared with what the row expects.
struct ReloadCase {
    // Copied into the definition of Shot by shot_with, value included, because some passives read
    // a bare number and others a block with keys.
    const char* passive;  // the bonus_passives entry
    // Must be one of the texts play_event knows; any other fails the test there.
    const char* event;
    // True when the event brings the spent charge back to 1, false when it must stay at 0.
    bool reloads;
};

// Plays one event of the board around the owner C: F is its enemy at (5, 5), A its ally at (1, 1).
void play_event(BoundBattle& b, const std::string& event, Character* c, Character* ally, Character* foe) {
    // Victims that must die are put at 1 health first, so that a hit of 5 kills whatever they
    // started with. The last argument of hit is who deals it: "foe dies" is dealt by the ally, so
    // it is neither a kill of the owner nor a death on its side. A negative amount heals. FAIL
    // leaves only this function, so the caller still runs its own check after an unknown event.
    if (event == "owner hit") b.hit(c, 2, foe);
    else if (event == "owner healed") b.hit(c, -2, foe);
    else if (event == "owner kills foe") { foe->health = 1; b.hit(foe, 5, c); }
    else if (event == "owner kills ally") { ally->health = 1; b.hit(ally, 5, c); }
    else if (event == "foe kills ally") { ally->health = 1; b.hit(ally, 5, foe); }
    else if (event == "foe dies") { foe->health = 1; b.hit(foe, 5, ally); }
    else if (event == "coins") c->GainCoins(3);
    else if (event == "lose coins") c->GainCoins(-3);
    else if (event == "divine shield") c->GainDivineShield(1, false);
    else if (event == "spend 2 mana") b.cast(c, c->spells[0], c->position() + iVec2D{2, 0});
    else if (event == "free cast") b.strike(c);
    else FAIL() << event;
}

// Each passive appears with an event it answers to, and many also with a near miss that must leave
// the charge alone, such as a kill by somebody else or a heal in place of a hit.
TEST(ReloadPassives, EachReloadsItsAbilityWhenItsEventHappens) {
    // The amounts matter in some rows. "owner hit" deals 2, so a total of 2 is reached and one of
    // 3 is not. "spend 2 mana" casts the owner's first spell, which the row with { mana 2 }
    // matches by its cost, while "free cast" is a strike that pays nothing. Losing coins goes
    // through the same GainCoins call with -3, and the row expects a reload there too.
    const ReloadCase cases[] = {
        {"ReloadOnAnyDamage 1", "owner hit", true},
        {"ReloadOnAnyDamage 1", "owner healed", false},
        {"ReloadOnKill 1", "owner kills foe", true},
        {"ReloadOnKill 1", "owner kills ally", true},
        {"ReloadOnKill 1", "foe kills ally", false},
        {"ReloadOnKillEnemy 1", "owner kills foe", true},
        {"ReloadOnKillEnemy 1", "owner kills ally", false},
        {"ReloadOnKillUnitWithStatus { status StrengthUp }", "owner kills foe", true},
        {"ReloadOnKillUnitWithStatus { status Bleed }", "owner kills foe", false},
        // The status and the tag are read under their keys: a bare name is no key.
        {"ReloadOnKillUnitWithStatus StrengthUp", "owner kills foe", false},
        {"ReloadOnKillTagged { tag beast }", "owner kills foe", true},
        {"ReloadOnKillTagged { tag bird }", "owner kills foe", false},
        {"ReloadOnKillTagged beast", "owner kills foe", false},
        {"ReloadOnAllyDies 1", "foe kills ally", true},
        {"ReloadOnAllyDies 1", "foe dies", false},
        // The owner is no cat: its allies' deaths never reload it.
        {"ReloadOnAllyCatDies 1", "foe kills ally", false},
        {"ReloadOnGainCoins 1", "coins", true},
        {"ReloadOnGainCoins 1", "lose coins", true},
        {"ReloadOnGainDivineShield 1", "divine shield", true},
        {"ReloadOnSpendMana 1", "spend 2 mana", true},
        {"ReloadOnSpendMana 1", "free cast", false},
        {"ReloadOnUseAbilityWithManaCost { mana 2 }", "spend 2 mana", true},
        {"ReloadOnUseAbilityWithManaCost 1", "spend 2 mana", false},
        {"ReloadOnTotalDamageReceived 2", "owner hit", true},
        {"ReloadOnTotalDamageReceived 3", "owner hit", false},
    };
    // The battle is built anew for every row, so a charge, a death or a status left by one event
    // can't leak into the next.
    for (const ReloadCase& k : cases) {
        BoundBattle b(shot_with(k.passive));
        Character* c = b.cat("C", {3, 3}, 1);
        Character* ally = b.cat("A", {1, 1}, 1);
        Character* foe = b.cat("F", {5, 3}, 2);
        // The foe always carries the beast tag and StrengthUp, which makes the rows for Bleed and
        // bird fail on the condition itself and not for want of any tag or status.
        foe->tags = {"beast"};
        b.apply("StrengthUp", foe, 1);
        Ability* shot = b.give(c, "Shot");
        ASSERT_EQ(shot->bonus_passives.size(), 1u) << k.passive;
        // This link is how the passive knows which ability to reload; the next test shows that one
        // attached without it reloads nothing.
        EXPECT_EQ(shot->bonus_passives[0].get()->granting_ability, shot);
        // Spent by hand just before the event, after the setup, so that a counter of 1 afterwards
        // can come only from the reload.
        shot->charge_counter = 0;
        play_event(b, k.event, c, ally, foe);
        EXPECT_EQ(shot->charge_counter, k.reloads ? 1 : 0) << k.passive << " on " << k.event;
    }
}

// The same passive attached by name, with no ability behind it, reloads nothing.
TEST(ReloadPassives, WithoutAGrantingAbilityNothingIsReloaded) {
    // Shot needs some passive in its list, and FreeFirstCast is one that does not answer to
    // damage. The hit below can therefore reload the ability only through the loose passive.
    BoundBattle b(shot_with("FreeFirstCast 1"));
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    Ability* shot = b.give(c, "Shot");
    // Attached to the character directly and not through an ability's definition, so the passive
    // hears the same hit but has no ability to act on.
    Passive* loose = b.attach("ReloadOnAnyDamage", c, "1");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->granting_ability, nullptr);
    shot->charge_counter = 0;
    b.hit(c, 2, foe);
    EXPECT_EQ(shot->charge_counter, 0);
}

TEST(ReloadPassives, TheDamageTotalAddsHealthShieldAndDivineLossesAndStartsAgain) {
    BoundBattle b(shot_with("ReloadOnTotalDamageReceived 3"));
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    Ability* shot = b.give(c, "Shot");
    // The cast gives access to the running total, so the test can check the reset itself as well
    // as its effect on the charge.
    auto* p = static_cast<ReloadOnTotalDamageReceived*>(shot->bonus_passives[0].get());
    shot->charge_counter = 0;
    b.hit(c, 1, foe);
    EXPECT_EQ(shot->charge_counter, 0);
    // With 2 of shield the next hit of 2 is taken by the shield and no health is lost. The total
    // still goes from 1 to 3 and reaches the threshold, which shows that shield losses count like
    // health.
    c->shield = 2;
    b.hit(c, 2, foe);
    EXPECT_EQ(shot->charge_counter, 1) << "1 of health and 2 of shield reach 3";
    // Reaching the threshold empties the total. Were it kept at 3, the hit of 2 below would make 5
    // and reload again.
    EXPECT_EQ(p->total, 0);
    shot->charge_counter = 0;
    b.hit(c, 2, foe);
    EXPECT_EQ(shot->charge_counter, 0) << "counting starts from 0 again";
    EXPECT_EQ(p->total, 2);
}

TEST(ReloadPassives, AnElementalHitReloadsAndTheWaterKinCount) {
    // The elements text is written into the passive's data, as a single name or a bracketed list,
    // while the hit carries exactly one element bit.
    struct Case {
        const char* elements;
        battlefield::Element hit;
        bool reloads;
    };
    using battlefield::Element;
    // A passive that lists water answers to greater water, and one that lists lesser water answers
    // to water, but lesser water alone does not answer to a bare greater water bit. Fire against
    // ice shows that unrelated elements do not match.
    const Case cases[] = {
        {"fire", Element::fire, true},
        {"fire", Element::ice, false},
        {"[water ice]", Element::greater_water, true},
        {"lesser_water", Element::water, true},
        // A hit of greater water alone: adding it would bring its kin, so its bit is set bare.
        {"lesser_water", Element::greater_water, false},
    };
    for (const Case& k : cases) {
        BoundBattle b(shot_with(std::string("ReloadOnElementalDamageReceived { elements ") + k.elements + " }"));
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("F", {5, 3}, 2);
        Ability* shot = b.give(c, "Shot");
        b.frame();
        shot->charge_counter = 0;
        // The damage is put together here and passed to ReceiveDamage directly, since the test
        // must control which element bits are set.
        DamageInstance d;
        d.amount = 1;
        d.type = damage_type::spell;
        d.source = foe->grid_object;
        // The element's number is its bit position in an array of 32-bit words: number 37, for
        // instance, would be word 37 / 32 = 1, bit 37 % 32 = 5.
        const auto bit = static_cast<uint32_t>(k.hit);
        d.elements.words[bit / 32] |= 1u << (bit % 32);
        c->ReceiveDamage(d);
        EXPECT_EQ(shot->charge_counter, k.reloads ? 1 : 0) << k.elements;
    }
}

// --- X.

int x_of(BoundBattle& b, Character* c, Ability* a) {
    // The passives get their chance to write X during the recompute and the refresh, so UpdateX
    // has to come after both; read earlier, x_value could still be the one from before the event.
    c->recompute_stats(nullptr, true);
    b.refresh(c);
    a->UpdateX();
    return a->x_value;
}

// The first number is X at no health and the second is X at full health, with a straight line
// between them.
TEST(XPassives, TheHealthInterpolationFollowsTheHealthBar) {
    struct Case {
        const char* data;
        int health;
        int x;
    };
    // The rows fit a full bar of 20. For [10 2] at 15 health, X is 10 + (2 - 10) * 15 / 20 = 4,
    // and at 10 health it is 10 - 4 = 6. A single number is the same at any health, while a list
    // of one runs from that number down to 1 at full health.
    const Case cases[] = {{"[10 2]", 20, 2}, {"[10 2]", 10, 6}, {"[10 2]", 0, 10}, {"[10 2]", 15, 4},
                          {"5", 3, 5}, {"[4]", 20, 1}, {"[4]", 0, 4}};
    for (const Case& k : cases) {
        BoundBattle b(shot_with(std::string("XIsMultipliedPercentHealth ") + k.data));
        Character* c = b.cat("C", {3, 3}, 1);
        Ability* shot = b.give(c, "Shot");
        c->health = k.health;
        b.frame();
        EXPECT_EQ(x_of(b, c, shot), k.x) << k.data << " at " << k.health;
    }
}

// Five abilities on one owner each carry a different counter, so every event below is also heard
// by the other four. Each is read right after its own event.
TEST(XPassives, CountersGrowWithTheirEvents) {
    BoundBattle b(shot_with("XIsIncreaseEachTurn 2") + " " +
                  "Taken { target { X_is set_by_passive } bonus_passives { XIsTimesDamageTaken 3 } } "
                  "Deaths { target { X_is set_by_passive } bonus_passives { XIsCountDeaths 2 } } "
                  "Heals { target { X_is set_by_passive } bonus_passives { XIsOtherHealsThisTurn 1 } } "
                  "Stacks { target { X_is set_by_passive } bonus_passives { XIsCountStatusStacks StrengthUp } } ");
    Character* c = b.cat("C", {3, 3}, 1);
    Character* ally = b.cat("A", {1, 1}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    Ability* turns = b.give(c, "Shot");
    Ability* taken = b.give(c, "Taken");
    Ability* deaths = b.give(c, "Deaths");
    Ability* heals = b.give(c, "Heals");
    Ability* stacks = b.give(c, "Stacks");
    // Two ended turns at 2 each give the 4 expected of XIsIncreaseEachTurn.
    b.end_turn(c);
    b.end_turn(c);
    EXPECT_EQ(x_of(b, c, turns), 4);
    // The first hit does 1 damage and counts 3; the second does none and must add nothing, or X
    // would be 6.
    b.hit(c, 1, foe);
    b.hit(c, 0, foe);
    EXPECT_EQ(x_of(b, c, taken), 3) << "only a hit that did damage counts";
    // The ally deals the killing blow, so the death counts although the owner had no part in it:
    // one death times 2 gives 2.
    foe->health = 1;
    b.hit(foe, 3, ally);
    EXPECT_EQ(x_of(b, c, deaths), 2);
    // Lowered first so that the ally has room for all 3 points of the heal, in case its health was
    // full.
    ally->health = 5;
    b.hit(ally, -3, c);
    // The owner heals itself for 2. If that counted, X would be 5 and not the 3 given to the ally.
    b.hit(c, -2, c);
    EXPECT_EQ(x_of(b, c, heals), 3) << "the owner's heals of itself do not count";
    // The count covers one turn, so the start of the owner's next turn puts it back to 0.
    b.begin_turn(c);
    EXPECT_EQ(x_of(b, c, heals), 0);
    // Two applications of the same status add up, and X is the sum of 2 and 3, not the number of
    // applications.
    b.apply("StrengthUp", c, 2);
    b.apply("StrengthUp", c, 3);
    EXPECT_EQ(x_of(b, c, stacks), 5);
}

TEST(XPassives, TaggedCharactersAreCountedEveryFrame) {
    BoundBattle b(shot_with("XIsLivingCharactersWithTag crow") + " " +
                  "Allies { target { X_is set_by_passive } bonus_passives { XIsLivingAlliesWithTag crow } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Character* ally = b.cat("A", {1, 1}, 1);
    Character* foe = b.cat("F", {5, 3}, 2);
    // All three get the same tag, so only the side tells the two passives apart. It is set in both
    // tags and base_tags because x_of recomputes the stats before X is read.
    for (Character* x : {c, ally, foe}) x->tags = x->base_tags = {"crow"};
    Ability* all = b.give(c, "Shot");
    Ability* allies = b.give(c, "Allies");
    // The passives count during the frame, so one must pass between setting the tags and reading
    // X, and again after the kill below.
    b.frame();
    EXPECT_EQ(x_of(b, c, all), 3);
    EXPECT_EQ(x_of(b, c, allies), 2) << "the owner counts itself";
    // Only living characters count: with the foe dead, the owner and its ally remain, which makes
    // 2.
    foe->health = 1;
    b.hit(foe, 5, c);
    b.frame();
    EXPECT_EQ(x_of(b, c, all), 2);
}

TEST(XPassives, TheRampGrowsEachTurnAndFallsBackToItsShareAfterTheCast) {
    BoundBattle b("Ramp { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                  "target { X_is set_by_passive min_range 1 max_range 3 max_aoe 0 knockback_mode zero } "
                  "bonus_passives { XIsRampAndReset { stacks 1 reset_percent \"50%\" } } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* ramp = b.give(c, "Ramp");
    // Three ended turns add 1 each to the starting stack of 1, hence X is 1 + 3 = 4.
    for (int i = 0; i < 3; ++i) b.end_turn(c);
    EXPECT_EQ(x_of(b, c, ramp), 4);
    // The cast keeps half of what has grown since the start: 50% of 3 is 1.5, which is cut to 1.
    // The starting stack is not halved, so X comes back as 2.
    b.cast(c, ramp, {4, 3});
    EXPECT_EQ(x_of(b, c, ramp), 2) << "3 becomes 1 and X is 1 + 1";
}

TEST(XPassives, TheSpellStormRampCountsTheOwnersOwnOtherSpells) {
    BoundBattle b("Storm { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                  "target { X_is set_by_passive min_range 1 max_range 3 max_aoe 0 knockback_mode zero } "
                  "bonus_passives { XIsSpellStormRampAndReset { stacks 0 reset_percent 0 } } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* storm = b.give(c, "Storm");
    // These two casts are the only ones that should count. The ramp starts from 0 stacks, so X
    // equals the number of spells counted.
    b.cast(c, c->spells[0], {5, 3});
    b.cast(c, c->spells[0], {5, 3});
    b.strike(c);
    // This action is built by hand so that it can be marked as extra before it runs, a cast that
    // the game adds and the player did not choose. It then has to be settled and finished here,
    // step by step.
    TurnAction extra = TurnAction::use_ability(c->spells[0], {5, 3}, {1, 0}, c);
    extra.plain.extra = true;
    c->DoAction(extra);
    b.settle();
    c->FinishCast(false);
    EXPECT_EQ(x_of(b, c, storm), 2) << "two chosen spells; the strike and the extra cast do not count";
    // With reset_percent 0 nothing is kept, and the ramp's own cast is not counted as another
    // spell, so X is 0 and not 1.
    b.cast(c, storm, {4, 3});
    EXPECT_EQ(x_of(b, c, storm), 0);
}

// --- Free casts.

TEST(FreeCastPassives, TheFirstCastIsFreeAndTheNextCostsAgain) {
    struct Case {
        const char* passive;
        std::vector<int> costs;  // the mana cost before each cast, turns begin between "|" marks
    };
    // A -1 begins a new main turn and casts nothing. So 0, 3, -1, 0 reads: free, full price of 3,
    // new turn, free again. The EachMatch row ends in 3 because a new turn does not give its free
    // cast back.
    const Case cases[] = {
        {"FreeFirstCast 1", {0, 3, -1, 0}},
        {"FreeFirstCastEachMatch 1", {0, 3, -1, 3}},
        {"FreeFirstCastAndAfterSpendMana 1", {0, 3, -1, 0}},
    };
    for (const Case& k : cases) {
        BoundBattle b("Nova { class MeleeAttackAbility cost { mana 3 act_points 0 } damage_instance { damage 1 } "
                      "target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } bonus_passives { " +
                      std::string(k.passive) + " } }");
        Character* c = b.cat("C", {3, 3}, 1);
        // Mana is switched on, and 10 is enough for every row: the dearest one pays 0 + 3 + 3 = 6.
        c->mana_matters = true;
        c->mana = 10;
        Ability* nova = b.own(c, "Nova");
        c->spells.push_back(nova);
        for (int cost : k.costs) {
            // No cost is checked for this entry; the turn is begun, settled, and the loop moves on
            // to the next number.
            if (cost < 0) {
                c->BeginTurn(TurnKind::Main);
                b.settle();
                continue;
            }
            // The cost is worked out by the refresh, so it must come after the previous cast or
            // turn and before the check.
            b.refresh(c);
            EXPECT_EQ(nova->cost_info.mana, cost) << k.passive;
            b.cast(c, nova, {5, 3});
        }
    }
}

// No turn begins in this test, so the second free cast can come only from the mana paid for the
// other spell.
TEST(FreeCastPassives, PayingForAnotherSpellMakesTheNextCastFreeAgain) {
    BoundBattle b("Nova { class MeleeAttackAbility cost { mana 3 act_points 0 } damage_instance { damage 1 } "
                  "target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } "
                  "bonus_passives { FreeFirstCastAndAfterSpendMana 1 } }");
    Character* c = b.cat("C", {3, 3}, 1);
    c->mana_matters = true;
    c->mana = 10;
    Ability* nova = b.give(c, "Nova");
    // Uses up the free first cast, which puts the price back to 3 at the next refresh.
    b.cast(c, nova, {5, 3});
    b.refresh(c);
    EXPECT_EQ(nova->cost_info.mana, 3);
    // The owner's first spell costs mana, and that payment is what makes Nova free again.
    b.cast(c, c->spells[0], {5, 3});
    b.refresh(c);
    EXPECT_EQ(nova->cost_info.mana, 0);
}

TEST(FreeCastPassives, ManaPaidForOtherSpellsGoesTowardTheAbility) {
    // The price of 9 is far above what the two casts below pay, so the ability stays partly paid
    // and the sum can be read.
    BoundBattle b("Big { cost { mana 9 act_points 0 can_pay_over_multiple_turns true } "
                  "bonus_passives { AbsorbManaFromOtherSpells 1 } }");
    Character* c = b.cat("C", {3, 3}, 1);
    c->mana_matters = true;
    Ability* big = b.give(c, "Big");
    // Each cast of the first spell pays 2 mana, and both payments are credited to Big: 2 + 2 = 4
    // of the 9.
    b.cast(c, c->spells[0], {5, 3});
    b.cast(c, c->spells[0], {5, 3});
    EXPECT_EQ(big->mana_paid, 4);
}

// --- Enabling.

struct EnableCase {
    const char* passive;
    // A text for set_up; an empty one leaves the board as it was built.
    const char* setup;
    bool castable;
};

// Brings about the condition a row asks for. A text that matches no branch changes nothing, which
// the rows with an empty setup rely on, so a new setup text needs its own branch here.
void set_up(BoundBattle& b, Character* c, Character* foe, const std::string& what) {
    if (what == "health 7") c->health = 7;
    else if (what == "health 8") c->health = 8;
    else if (what == "strength up") b.apply("StrengthUp", c, 1);
    else if (what == "struck") b.strike(c);
    else if (what == "moves 2 acts 0") { c->move_points = 2; c->act_points = 0; }
    else if (what == "moves 0 acts 0") { c->move_points = 0; c->act_points = 0; }
    else if (what == "moves 1 acts 1") { c->move_points = 1; c->act_points = 1; }
    else if (what == "aggro") {
        // Only an aggro passive keeps an aggro target through a recompute: the foe strikes and
        // becomes it.
        b.attach("AggroTargetIsLastAttackedBy", c);
        b.hit(c, 1, foe);
    }
    else if (what == "crow") {
        // The crow stands on the owner's side and has the owner as its spawner.
        Character* crow = b.cat("Crow", {0, 0}, 1);
        crow->tags = crow->base_tags = {"crow"};
        crow->spawner = PooledHandle<Character>(c);
    } else if (what.rfind("babies", 0) == 0) {
        // "babies N [grown|dead|foreign]": N of its allies with a form changer in the form
        // "CaveBaby", spawned by the owner, unless they grew up, died or were spawned by another.
        const int n = what[7] - '0';
        // The count is the single digit right after "babies ", so "babies 2 dead" makes two. They
        // stand at (0, 0), (1, 0) and so on, away from the owner at (3, 3).
        for (int i = 0; i < n; ++i) {
            Character* baby = b.cat("Baby", {i, 0}, 1);
            baby->spawner = PooledHandle<Character>(what.find("foreign") != std::string::npos ? foe : c);
            b.attach("FormChanger", baby, "{}");
            form_changer_of(baby)->current_form = what.find("grown") != std::string::npos ? "Caveman" : "CaveBaby";
            // Only the first baby dies, so "babies 2 dead" leaves one alive, which is below the
            // limit of 2 and keeps the ability castable.
            if (i == 0 && what.find("dead") != std::string::npos) baby->dead = true;
        }
    } else if (what == "walled in") {
        // Enemies on the four straight neighbours are enough to count as trapped; the diagonal
        // cells stay open.
        for (iVec2D d : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) b.cat("Wall", c->position() + d, 2);
    }
}

TEST(EnablingPassives, TheGrantingAbilityIsCastableOnlyWhileItsConditionHolds) {
    // Most conditions are tested from both sides. The percent rows use 1 and 0, the two ends of
    // the chance, so the result does not depend on luck. InterchangeDisabler refuses in the rows
    // where move and act points are equal, 0 and 0 or 1 and 1.
    const EnableCase cases[] = {
        {"AbilityEnabledAtHealthThreshold \"50%\"", "health 7", true},
        {"AbilityEnabledAtHealthThreshold \"50%\"", "health 8", false},
        {"AbilityEnabledAtHealthThreshold 8", "health 8", true},
        {"AbilityEnabledOncePerFightAtHealthThreshold 9", "health 8", true},
        {"AbilityEnabledIfHasStatus StrengthUp", "strength up", true},
        {"AbilityEnabledIfHasStatus StrengthUp", "", false},
        {"AbilityEnabledIfNotHasStatus StrengthUp", "strength up", false},
        {"AbilityEnabledIfNotHasStatus StrengthUp", "", true},
        {"AbilityEnabledIfBasicAttackUsedThisTurn 1", "", false},
        {"AbilityEnabledIfBasicAttackUsedThisTurn 1", "struck", true},
        {"InterchangeDisabler 1", "moves 2 acts 0", true},
        {"InterchangeDisabler 1", "moves 0 acts 0", false},
        {"InterchangeDisabler 1", "moves 1 acts 1", false},
        {"AbilityEnabledIfNoAggroTarget 1", "", true},
        {"AbilityEnabledIfNoAggroTarget 1", "aggro", false},
        {"AbilityDisableIfLivingCrow 1", "", true},
        {"AbilityDisableIfLivingCrow 1", "crow", false},
        {"AbilityEnabledIfMovementTrapped 1", "", false},
        {"AbilityEnabledIfMovementTrapped 1", "walled in", true},
        {"AbilityEnabledPercentEachTurn 1", "", true},
        {"AbilityEnabledPercentEachTurn 0", "", false},
        {"CaveWomanBirthControl 2", "babies 1", true},
        {"CaveWomanBirthControl 2", "babies 2", false},
        {"CaveWomanBirthControl 2", "babies 2 dead", true},
        {"CaveWomanBirthControl 2", "babies 2 grown", true},
        {"CaveWomanBirthControl 2", "babies 2 foreign", true},
    };
    for (const EnableCase& k : cases) {
        BoundBattle b("Gate { cost { act_points 0 } bonus_passives { " + std::string(k.passive) + " } }");
        Character* c = b.cat("C", {3, 3}, 1);
        // Half of 15 is 7.5, which puts the 50% threshold between the two health setups: 7 is
        // under it and 8 is over it. The row with a flat 8 shows that being exactly at the
        // threshold is enough.
        c->max_health = 15;
        c->health = 15;
        Character* foe = b.cat("F", {6, 6}, 2);
        Ability* gate = b.give(c, "Gate");
        // Runs after the ability is given, so its passive is already attached and hears a strike
        // or a hit made by the setup.
        set_up(b, c, foe, k.setup);
        // Some conditions are looked up in the frame and the refresh then writes cant_cast, so the
        // two are run in this order before the check.
        b.frame();
        b.refresh(c);
        EXPECT_EQ(!gate->cost_info.cant_cast, k.castable) << k.passive << " with " << k.setup;
    }
}

TEST(EnablingPassives, OncePerRoundAndOncePerFightLatchAfterACast) {
    const std::string castable = "class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                                 "target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } ";
    // The threshold of 99 is meant never to stand in the way: health stays below it, so the only
    // thing that can refuse Fight is its having been cast.
    BoundBattle b("Round { " + castable + "bonus_passives { AbilityEnabledOncePerRound 1 } } "
                  "Fight { " + castable + "bonus_passives { AbilityEnabledOncePerFightAtHealthThreshold 99 } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* round = b.give(c, "Round");
    Ability* fight = b.give(c, "Fight");
    b.refresh(c);
    EXPECT_FALSE(round->cost_info.cant_cast) << "castable in the first round before any round begins";
    b.cast(c, round, {4, 3});
    b.cast(c, fight, {4, 3});
    b.refresh(c);
    EXPECT_TRUE(round->cost_info.cant_cast);
    EXPECT_TRUE(fight->cost_info.cant_cast);
    // The round is announced to the passives directly, without running a whole round of the board.
    // It reaches the abilities' own passives too, and only the latch kept per round opens again.
    c->for_each_passive([](Passive* p) { p->OnRoundBegin(); });
    b.refresh(c);
    EXPECT_FALSE(round->cost_info.cant_cast);
    EXPECT_TRUE(fight->cost_info.cant_cast) << "once a fight";
}

TEST(RewritingPassives, ModifyAbilityReplacesOnlyTheKeysItHas) {
    // Plain rewrites only meta and must keep its cost of 4 mana and 2 act points; Cheap rewrites
    // both cost keys. Together they show that keys which are not named survive.
    BoundBattle b("Plain { cost { mana 4 act_points 2 } bonus_passives { ModifyAbility { meta { is_weapon true } } } } "
                  "Cheap { cost { mana 4 act_points 2 } bonus_passives { ModifyAbility { cost { mana 1 act_points 0 } } } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* plain = b.give(c, "Plain");
    Ability* cheap = b.give(c, "Cheap");
    b.refresh(c);
    EXPECT_EQ(plain->cost_info.mana, 4);
    EXPECT_EQ(plain->cost_info.act_points, 2);
    EXPECT_TRUE(plain->is_weapon);
    EXPECT_EQ(cheap->cost_info.mana, 1);
    EXPECT_EQ(cheap->cost_info.act_points, 0);
    EXPECT_EQ(cheap->bonus_passives[0].get()->priority, -999999);
}

// Every refresh makes the owner's weapon abilities count as basic attacks again; its other
// abilities stay what they are, and without the passive a weapon is no basic attack.
TEST(RewritingPassives, WeaponAbilitiesCountAsBasicAttacks) {
    for (bool with_passive : {true, false}) {
        SCOPED_TRACE(with_passive ? "with the passive" : "without it");
        BoundBattle b("Sword { cost { act_points 0 } meta { is_weapon true } } Spell { cost { act_points 0 } }");
        Character* c = b.cat("C", {3, 3}, 1);
        Ability* sword = b.give(c, "Sword");
        Ability* spell = b.give(c, "Spell");
        // The braces keep the macro, which expands to an if with an else of its own, from tangling
        // with this if.
        if (with_passive) { ASSERT_NE(b.attach("WeaponCountsAsBasicAttack", c), nullptr); }
        b.refresh(c);
        EXPECT_EQ(sword->IsBasicAttack(false), with_passive);
        EXPECT_FALSE(spell->IsBasicAttack(false));
        b.refresh(c);
        EXPECT_EQ(sword->IsBasicAttack(false), with_passive) << "set again by the next refresh";
    }
}

TEST(RewritingPassives, TheBasicAttacksEffectsAreCopiedOntoTheAbility) {
    // Claw has every effect worth copying: an element, a status and a knockback of 2. Its damage
    // of 1 differs from Copy's 3, so it would show if the amount were carried over.
    BoundBattle b("Claw { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 knockback 2 "
                  "  elements fire effects { Bleed 2 } } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } "
                  "Copy { damage_instance { damage 3 knockback 1 } bonus_passives { CopyBasicAttackEffects 1 } }");
    Character* c = b.cat("C", {3, 3}, 1);
    // The old basic attack is freed before the pointer is overwritten, since nothing would point
    // to it afterwards.
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Claw");
    Ability* copy = b.give(c, "Copy");
    b.refresh(c);
    EXPECT_TRUE(copy->damage_instance.HasEffect("Bleed"));
    EXPECT_TRUE(copy->damage_instance.elements.has(battlefield::Element::fire));
    // Knockback is added, 1 of its own and 2 from Claw, while the damage stays at Copy's own 3 and
    // does not become 4.
    EXPECT_EQ(copy->damage_instance.knockback, 3);
    EXPECT_EQ(copy->damage_instance.amount, 3);
}

// Pieces worn by the owner's cat: a piece counts towards the set its definition names (or towards
// every set with "*"), once however often it names it; a cast waits for a named piece.
TEST(ItemPassives, WornPiecesCountTowardsTheirSetAndEnableACast) {
    // One row: the passive on Gate, the piece worn on the head, and what is expected of X or of
    // the cast.
    struct Case {
        const char* passive;
        const char* head;  // the worn head piece; the weapon is always the Sword of set Knight
        int x;             // the X written, or -1 for the castability row
        bool castable;
    };
    // The Sword always gives 1 to Knight. Helm adds 1, Twice adds 1 although it names the set two
    // times, Star adds 1 through "*", and Cap adds none. Neither Helm nor Sword belongs to Moon,
    // hence 0. For a list of items one worn piece is enough: [Crown Sword] passes on the Sword
    // alone.
    const Case cases[] = {
        {"XIsArmorSetCount { set Knight }", "Helm", 2, true},
        {"XIsArmorSetCount { set Knight }", "Twice", 2, true},
        {"XIsArmorSetCount { set Knight }", "Star", 2, true},
        {"XIsArmorSetCount { set Knight }", "Cap", 1, true},
        {"XIsArmorSetCount { set Moon }", "Helm", 0, true},
        {"AbilityEnabledIfSpecificItemEquipped Helm", "Helm", -1, true},
        {"AbilityEnabledIfSpecificItemEquipped Helm", "Cap", -1, false},
        {"AbilityEnabledIfSpecificItemEquipped [Crown Sword]", "Cap", -1, true},
        {"AbilityEnabledIfSpecificItemEquipped [Crown Rag]", "Cap", -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " wearing " + k.head);
        BoundBattle b("Gate { cost { act_points 0 } target { X_is set_by_passive } bonus_passives { " + std::string(k.passive) + " } }");
        // The item definitions have to be installed before the stats are recomputed, because the
        // sets are looked up there by the names of the worn pieces.
        brennic::test::InstalledContent content;
        content->items = brennic::test::ruk(R"(
            Helm { kind head set Knight }
            Twice { kind head set [Knight Knight] }
            Star { kind head set [Moon "*"] }
            Cap { kind head }
            Sword { kind weapon set Knight }
        )");
        // Lives on this iteration's stack and is declared after the battle, so it is destroyed
        // before it; the character only borrows its address.
        cats::CatData record;
        record.equipment[items::Equipment::kHead] = items::Equipment(k.head);
        record.equipment[items::Equipment::kWeapon] = items::Equipment("Sword");
        Character* c = b.cat("C", {3, 3}, 1);
        c->cat = &record;
        c->has_cat_data = true;
        Ability* gate = b.give(c, "Gate");
        c->recompute_stats(nullptr, false);
        b.frame();
        b.refresh(c);
        // The castability rows carry -1 and say nothing about X.
        if (k.x >= 0) { EXPECT_EQ(gate->x_set_by_passive, k.x); }
        EXPECT_EQ(!gate->cost_info.cant_cast, k.castable);
        // Lets go of the record before it goes out of scope, so the battle is not torn down with a
        // character pointing to a dead object.
        c->cat = nullptr;
    }
}

// A throw bound to the buddy takes nobody but the buddy; one bound to dry land takes nobody
// who stands even partly in water. Other throws of the owner take whom they would.
TEST(ThrowPassives, AThrowTakesOnlyTheBuddyOrOnlyThoseOnDryLand) {
    const std::string toss = "class ThrowAbility damage_instance { damage 1 } target { min_range 1 max_range 5 max_aoe 0 knockback_mode zero } ";
    BoundBattle b("BuddyToss { " + toss + "bonus_passives { TossTargetIsBuddy 1 } } "
                  "DryToss { " + toss + "bonus_passives { TossTargetIsNotInWater 1 } } "
                  "Toss { " + toss + "}");
    // The thrower stands between an ally and an enemy, both one cell away, so either could be
    // taken and the choice is left to the rules of each throw.
    Character* c = b.cat("C", {4, 4}, 1);
    Character* pal = b.cat("Pal", {5, 4}, 1);
    Character* foe = b.cat("Foe", {3, 4}, 2);
    // The cast gives null if the definition did not build a ThrowAbility; the assertion below
    // stops the test before such a pointer is used.
    auto* to_buddy = dynamic_cast<abilities::ThrowAbility*>(b.give(c, "BuddyToss"));
    auto* to_dry = dynamic_cast<abilities::ThrowAbility*>(b.give(c, "DryToss"));
    auto* plain = dynamic_cast<abilities::ThrowAbility*>(b.give(c, "Toss"));
    ASSERT_TRUE(to_buddy && to_dry && plain);
    EXPECT_TRUE(to_buddy->ThrowTargets({1, 0}).empty()) << "no buddy yet: nobody";
    Buddy* buddy = static_cast<Buddy*>(b.attach("Buddy", c, "{ obj Pal }"));
    ASSERT_NE(buddy, nullptr);
    // The buddy is named in the data and is looked up on the board when a frame runs, so the
    // handle can be checked only after this.
    b.frame();
    ASSERT_EQ(buddy->buddy.get(), pal);
    EXPECT_EQ(to_buddy->ThrowTargets({1, 0}), std::vector<Character*>{pal}) << "the buddy, though an enemy stands by";
    EXPECT_EQ(plain->ThrowTargets({1, 0}), std::vector<Character*>{foe}) << "another throw prefers the enemy";

    EXPECT_EQ(to_dry->ThrowTargets({1, 0}), std::vector<Character*>{foe});
    // Water is put under the enemy only. The dry throw must now pass over it and take the ally,
    // while the plain throw still takes the enemy.
    ASSERT_NE(SpawnTile("WaterTile", b.scene, {3, 4}), nullptr);
    EXPECT_EQ(to_dry->ThrowTargets({1, 0}), std::vector<Character*>{pal}) << "the enemy stands in water";
    EXPECT_EQ(plain->ThrowTargets({1, 0}), std::vector<Character*>{foe});
}

// Once "TheChild" has come into the battle, the granting ability's damage, splash and self damage
// grow by the passive's own at every refresh; before, they are the ability's alone.
TEST(RewritingPassives, TheFinalBossNukeHitsHarderOnceTheChildHasCome) {
    BoundBattle b("Nuke { damage_instance { damage 3 } splash_damage { damage 1 } "
                  "  bonus_passives { NukeQuestFinalBossModifications { damage_instance { damage 4 } splash_damage { damage 2 } } } }");
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* nuke = b.give(c, "Nuke");
    // A frame and a refresh without the child give the plain amounts, 3 and 1, to compare with
    // later.
    b.frame();
    b.refresh(c);
    EXPECT_EQ(nuke->damage_instance.amount, 3);
    EXPECT_EQ(nuke->splash_damage.amount, 1);
    // Remembered, not assumed, so that the check at the end tells whether the passive changed the
    // mark.
    const bool self_damage_defined = nuke->self_damage.from_data;
    Character* child = b.cat("TheChild", {8, 8}, 2);
    child->name = "TheChild";
    // The passive needs a frame with the child present to notice it; only then is the child
    // destroyed.
    b.frame();
    child->destroy_entity();
    // Two frames pass with the child removed, so the refresh can't rely on finding it and must use
    // what the passive remembered. The amounts are then 3 + 4 = 7 and 1 + 2 = 3.
    b.frame();
    b.frame();
    b.refresh(c);
    EXPECT_EQ(nuke->damage_instance.amount, 7) << "and for good, even once the child has gone";
    EXPECT_EQ(nuke->splash_damage.amount, 3);
    EXPECT_EQ(nuke->self_damage.amount, 0) << "no self damage named: none added";
    EXPECT_EQ(nuke->self_damage.from_data, self_damage_defined) << "nor marked as defined";
}

// Who holds whom swallowed, as the swallowing statuses report it to the rules.
struct Swallowed {
    // Static because the link is a plain function pointer: the lambda put there can capture
    // nothing and has to reach the table without an object. All instances share it, so only one
    // should be alive at a time.
    static inline std::map<const Character*, std::vector<Character*>> held;
    // The previous reader is saved before it is replaced. An eater with no entry in the table
    // holds nobody and gets an empty list.
    Swallowed() {
        saved = abilities::passive_links().swallowed_characters_of;
        abilities::passive_links().swallowed_characters_of = [](const Character* eater) {
            auto it = held.find(eater);
            return it == held.end() ? std::vector<Character*>{} : it->second;
        };
    }
    // Gives the game's reader back and empties the table, whose keys point to characters of a
    // battle that is about to end.
    ~Swallowed() {
        abilities::passive_links().swallowed_characters_of = saved;
        held.clear();
    }
    std::vector<Character*> (*saved)(const Character*) = nullptr;
};

// What the owner holds swallowed feeds its ability: the first one's maximum health is X (kept
// when it holds nobody), and its tag decides a cast both ways.
TEST(SwallowingPassives, TheSwallowedCharacterGivesXAndDecidesACast) {
    // Gulp is defined with cant_cast true, so it becomes castable only if the passive writes the
    // flag in both directions.
    BoundBattle b("Spit { cost { act_points 0 } target { X_is set_by_passive } bonus_passives { XIsConsumedCharacterMaxHP 1 } } "
                  "Gulp { cost { act_points 0 cant_cast true } bonus_passives { AbilityEnableIfConsumedCharacterHasTag fish } }");
    Swallowed swallowed;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* fish = b.cat("Fish", {0, 0}, 2);
    fish->max_health = 13;
    fish->tags = fish->base_tags = {"fish"};
    Character* rock = b.cat("Rock", {0, 1}, 2);
    rock->max_health = 40;
    Ability* spit = b.give(c, "Spit");
    Ability* gulp = b.give(c, "Gulp");
    // A value none of the characters could give, so an X left alone can be told from one written
    // as 0.
    spit->x_set_by_passive = 7;
    c->recompute_stats(nullptr, false);
    b.refresh(c);
    EXPECT_EQ(spit->x_set_by_passive, 7) << "nobody held: X stays";
    EXPECT_TRUE(gulp->cost_info.cant_cast);
    // The order counts: the fish is first, so X is 13 and not the rock's 40.
    Swallowed::held[c] = {fish, rock};
    c->recompute_stats(nullptr, false);
    b.refresh(c);
    EXPECT_EQ(spit->x_set_by_passive, 13) << "the first one held";
    EXPECT_FALSE(gulp->cost_info.cant_cast) << "both ways: the data's own cant_cast is overruled";
    // With only the rock held, X moves to 40 and the fish tag is missing, so the refresh has to
    // take the permission back.
    Swallowed::held[c] = {rock};
    c->recompute_stats(nullptr, false);
    b.refresh(c);
    EXPECT_EQ(spit->x_set_by_passive, 40);
    EXPECT_TRUE(gulp->cost_info.cant_cast) << "no fish inside";
}

// The moon head's finisher waits for the first living cat on the board to be held by a moonboss
// (or for no cat to be there) with stacks above 0, the other way round with stacks below 0.
TEST(SwallowingPassives, TheMoonHeadsFinisherFollowsTheFirstLivingCat) {
    // One row: the stacks of the passive, who holds which cat, and whether the finisher may be
    // cast.
    struct Case {
        int stacks;
        const char* board;  // "held", "free", "no cat", "first dead" (the second cat is held)
        bool castable;
    };
    // The rows with 1 and -1 are opposites on the same board. With 0 stacks the passive leaves the
    // finisher castable although the cat is free, where 1 would refuse it.
    const Case cases[] = {
        {1, "held", true},  {1, "free", false},  {1, "no cat", true},  {1, "first dead", true},
        {-1, "held", false}, {-1, "free", true}, {-1, "no cat", false}, {0, "free", true},
        {1, "held by another", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stacks << " " << k.board);
        BoundBattle b("Finish { cost { act_points 0 } bonus_passives { MoonHeadFinisherEnabler " + std::to_string(k.stacks) + " } }");
        Swallowed swallowed;
        // Head has the moonboss tag and Other has not, so "held by another" shows that being
        // swallowed is not enough: the one holding the cat must be a moonboss.
        Character* head = b.cat("Head", {8, 8}, 2);
        head->tags = head->base_tags = {"moonboss"};
        Character* other = b.cat("Other", {8, 7}, 2);
        // Declared after the battle and so destroyed before it, which is why the pointers to them
        // are cleared at the end of the loop.
        cats::CatData records[2];
        const std::string board = k.board;
        if (board != "no cat") {
            Character* first = b.cat("First", {1, 1}, 1);
            Character* second = b.cat("Second", {1, 2}, 1);
            // Having a record is what makes these two cats. Head, Other and the finisher's owner
            // get none, so on the "no cat" board nobody qualifies.
            first->cat = &records[0];
            second->cat = &records[1];
            first->has_cat_data = second->has_cat_data = true;
            if (board == "held") Swallowed::held[head] = {first};
            if (board == "held by another") Swallowed::held[other] = {first};
            // The dead first cat must be passed over. The second one is then the first living cat,
            // and it is held, so 1 stack allows the cast.
            if (board == "first dead") {
                first->dead = true;
                Swallowed::held[head] = {second};
            }
        }
        Character* c = b.cat("C", {5, 5}, 2);
        Ability* finish = b.give(c, "Finish");
        b.frame();
        b.refresh(c);
        EXPECT_EQ(!finish->cost_info.cant_cast, k.castable);
        for (Character* ch : {head, other}) ch->cat = nullptr;
        b.frame();
        // The two cats were local to the block above, so every character of the scene is visited
        // to drop its record before the records go out of scope.
        ComponentListRef<Character> all = c->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) all[i]->cat = nullptr;
    }
}

}  // namespace
}  // namespace bound_test
