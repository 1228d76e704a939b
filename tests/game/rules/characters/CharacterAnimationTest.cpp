// The characters' shared animation tables and their own aliases, the state the per-frame update
// chooses from a character's condition, the dying and dead states, the change of the dead state,
// and the late pass (shadow label, popups, the aim of a primed ability).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageNumber.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

using test::RecordingLook;

// The director holds a bare pointer to the view, so it is registered for exactly the fixture's
// lifetime. The destructor body runs before look and the base's director are destroyed, which
// leaves no moment when the director points at a dead view.
struct LookBattle : passive_test::Battle {
    RecordingLook look;
    LookBattle() { set_character_look(*director, &look); }
    ~LookBattle() { set_character_look(*director, nullptr); }
    // The update recomputes the numbers: the maximum is base + 4 x constitution 5.
    void set_max_health(Character* c, int32_t max) { c->base_health = max - 20; }
};

// A passive that keeps its owner alive on shields while the stats are recomputed (a name and id
// of the class table borrowed for the test).
class FinalBossShield : public passive_test::Recording<DeriveComponentWithBoilerplate<FinalBossShield, Passive, 903>> {
public:
    FinalBossShield() {
        // Every report of ModifyDerivedStats raises the flag again, so it is set while update()
        // recomputes the stats and still holds when the resting state is chosen.
        on_hook = [this](const std::string& hook) {
            if (hook == "ModifyDerivedStats") owner->shields_keep_alive = true;
        };
    }
};

// The rows are not in numeric order: 4 and 15 stand between 8 and 9. The list pins both the order
// and the set of states, so adding, dropping or moving a row has to be matched here.
TEST(CharacterAnimation, TheStateTableHoldsEveryStateOnceAndTheTransitionsInOrder) {
    std::vector<int32_t> states;
    for (const AnimStateRow& r : kCharacterStates) states.push_back(r.state);
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 7, 8, 4, 15, 9, 10, 11, 12, 13, 14}));
    // Stops the test on a mismatch, because row 3 is read next.
    ASSERT_EQ(std::size(kCharacterTransitions), 10u);
    EXPECT_EQ(kCharacterTransitions[3].from, kAnimWeak);
    EXPECT_EQ(kCharacterTransitions[3].to, kAnimHitUp);
    EXPECT_EQ(kCharacterTransitions[3].animation, "hit_jump");
}

// Aliases come in pairs, front at the even index and back at the odd one, so 28 entries are 14
// pairs. The prefix goes between the name and the facing letter on both sides: with "L", entry 27
// maps "meow" + "L" + "B" to "shoot" + "L" + "B".
TEST(CharacterAnimation, FallbackAliasesComeFrontThenBackForEveryPrefix) {
    struct Case {
        const char* prefix;
        size_t index;
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {"", 0, "weakF", "idleF"},
        {"", 1, "weakB", "idleB"},
        {"", 8, "boundF", "weakF"},
        {"", 20, "dying_offmapF", "dyingF"},
        {"", 22, "primedF", "chargingSpellHeavyF"},
        {"L", 27, "meowLB", "shootLB"},
        {"R", 24, "chargingSpellHeavyRF", "idleRF"},
    };
    for (const Case& c : cases) {
        const auto aliases = default_animation_aliases(c.prefix);
        ASSERT_EQ(aliases.size(), 28u);
        EXPECT_EQ(aliases[c.index].first, c.name) << c.prefix << " " << c.index;
        EXPECT_EQ(aliases[c.index].second, c.target) << c.prefix << " " << c.index;
    }
}

// One call writes three keys: the bare name and the name with F and with B. A second call for the
// same name overwrites all three instead of chaining through the first. Clearing takes the bare
// name, removes the three and tells the view with an empty target, the back facing last.
TEST(CharacterAnimation, AnAliasCoversBothFacingsAndReplacesAnEarlierOne) {
    LookBattle b;
    b.a->SetAnimationAlias("idle", "idle_sword");
    b.a->SetAnimationAlias("idle", "idle_axe");
    const std::map<std::string, std::string> want{{"idle", "idle_axe"}, {"idleF", "idle_axeF"}, {"idleB", "idle_axeB"}};
    EXPECT_EQ(b.a->animation_aliases, want);
    b.a->ClearAnimationAlias("idle");
    EXPECT_TRUE(b.a->animation_aliases.empty());
    EXPECT_EQ(b.look.alias_calls.back(), "idleB=") << "the view hears the clearing";
}

TEST(CharacterAnimation, AVariantAliasesEveryAnimationTheClipHasInIt) {
    LookBattle b;
    // Labels carry the facing letter after the suffix. One facing is enough for a name to get all
    // three aliases, as "walk_swordB" shows; "attack_swordX" gives none because X is no facing;
    // "_swordF" has nothing before the suffix and yields the empty name with its F and B forms.
    b.look.labels = {"idleF", "idle_swordF", "idle_swordB", "walk_swordB", "attack_swordX", "_swordF"};
    b.a->ApplyAnimationVariant("_sword");
    const std::map<std::string, std::string> want{
        {"idle", "idle_sword"}, {"idleF", "idle_swordF"}, {"idleB", "idle_swordB"},
        {"walk", "walk_sword"}, {"walkF", "walk_swordF"}, {"walkB", "walk_swordB"},
        {"", "_sword"},         {"F", "_swordF"},         {"B", "_swordB"},
    };
    EXPECT_EQ(b.a->animation_aliases, want);
    b.a->ApplyAnimationVariant("_bow");
    EXPECT_EQ(b.a->animation_aliases, want) << "a suffix no label carries changes nothing";
    b.a->RemoveAnimationVariant("_sword");
    EXPECT_TRUE(b.a->animation_aliases.empty());
}

// The threshold is inclusive: with 5, a health of 5 is weak and 6 is idle, while a threshold of 0
// leaves even 1 health idle. A shield counts only with the keep-alive flag: 3 health and 4 shield
// rest in idle with it and in weak without it.
TEST(CharacterUpdate, RestingStateFollowsHealthShieldsAndThreshold) {
    struct Case {
        int32_t health, shield;
        bool shields_keep_alive;
        int32_t weak_threshold;
        int32_t state;
    };
    const Case cases[] = {
        {3, 0, false, 5, kAnimWeak},
        {3, 4, true, 5, kAnimIdle},
        {3, 4, false, 5, kAnimWeak},
        {5, 0, false, 5, kAnimWeak},
        {6, 0, false, 5, kAnimIdle},
        {1, 0, false, 0, kAnimIdle},
    };
    for (const Case& c : cases) {
        LookBattle b;
        b.a->health = c.health;
        b.set_max_health(b.a, 10);
        b.a->shield = c.shield;
        if (c.shields_keep_alive) b.add<FinalBossShield>(b.a, "keep");
        b.a->weak_threshold = c.weak_threshold;
        b.a->update();
        EXPECT_EQ(b.a->animation_state, c.state) << c.health << " health, " << c.shield << " shield";
    }
}

// A character counts as knocked back while the manager's moving list has an entry for its grid
// object. The state is chosen afresh at each update, so emptying the list is enough to bring idle
// back; a clip without the animation stays in idle throughout.
TEST(CharacterUpdate, AKnockedBackCharacterShowsKnockbackWhenItsClipHasIt) {
    for (bool has_it : {true, false}) {
        LookBattle b;
        b.set_max_health(b.a, 10);
        b.a->health = 10;
        if (has_it) b.look.animations = {"knockbackF"};
        auto* k = b.scene->AddComponent<KnockbackManager>(b.field);
        KnockbackEntry e;
        e.object = b.a->grid_object;
        k->moving.push_back(e);
        b.a->update();
        EXPECT_EQ(b.a->animation_state, has_it ? kAnimKnockback : kAnimIdle) << has_it;
        k->moving.clear();
        b.a->update();
        EXPECT_EQ(b.a->animation_state, kAnimIdle) << "back at rest once it stops";
    }
}

// The three sources are ranked: a forced state beats a primed ability, which beats the resting
// state. The ability is still primed when victory is forced, so the second check shows the
// precedence and not just a change of state.
TEST(CharacterUpdate, PrimedAndForcedStatesOverrideRest) {
    LookBattle b;
    b.set_max_health(b.a, 10);
    b.a->health = 10;
    Ability primed(b.a, "Fireball");
    b.a->primed_ability = &primed;
    b.a->update();
    EXPECT_EQ(b.a->animation_state, kAnimPrimed);
    EXPECT_EQ(b.a->animation_state_animation, "primed");
    b.a->forced_animation_state = kAnimVictory;
    b.a->update();
    EXPECT_EQ(b.a->animation_state, kAnimVictory);
    // The ability is a local declared after the battle and is destroyed first, so the pointer is
    // cleared before the battle is torn down.
    b.a->primed_ability = nullptr;
}

// An ability that plays its own animation when primed is not shown waiting in the primed loop;
// one with only a custom loop is.
TEST(CharacterUpdate, APrimedAbilityWithItsOwnPrimeAnimationLeavesTheCharacterAtRest) {
    struct Case {
        const char* graphics;
        int32_t state;
        const char* animation;
    };
    // A prime_animation decides the result even when a custom_priming_animation is given beside
    // it, as the last row shows. The custom loop by itself only replaces the name "primed" and
    // keeps the state.
    const Case cases[] = {
        {"", kAnimPrimed, "primed"},
        {"graphics { custom_priming_animation charge }", kAnimPrimed, "charge"},
        {"graphics { prime_animation windup }", kAnimIdle, ""},
        {"graphics { prime_animation windup custom_priming_animation charge }", kAnimIdle, ""},
    };
    for (const Case& k : cases) {
        LookBattle b;
        b.set_max_health(b.a, 10);
        b.a->health = 10;
        const RukObject def = RukObject::load_from_text(k.graphics);
        Ability primed(b.a, def, nullptr);
        b.a->primed_ability = &primed;
        b.a->update();
        EXPECT_EQ(b.a->animation_state, k.state) << k.graphics;
        // The name is compared only for primed rows; the empty names in the idle rows are
        // placeholders.
        if (k.state == kAnimPrimed) { EXPECT_EQ(b.a->animation_state_animation, k.animation) << k.graphics; }
        b.a->primed_ability = nullptr;
    }
}

TEST(CharacterUpdate, AHeadlessDeathStartsAtOnceAndLoopsDeadNextFrame) {
    LookBattle b;
    // With no view every animation is refused, and a refused dying animation counts as finished.
    // The first update therefore starts and ends the fall, and the second can already choose the
    // dead loop.
    set_character_look(*b.director, nullptr);
    b.a->health = 0;
    b.set_max_health(b.a, 10);
    b.a->dead = true;
    b.a->update();
    EXPECT_TRUE(b.a->death_animation_started) << "the refused animation completes at once";
    EXPECT_EQ(std::count(b.sounds.events.begin(), b.sounds.events.end(), "DeathSound"), 1)
        << "no dying animation, yet the body is heard falling";
    b.a->update();
    EXPECT_EQ(b.a->animation_state, kAnimDead);
    // The rattle is tested on a character already in the dead loop, so it must pull the state out
    // of dead and not merely delay it.
    b.a->death_rattle_active = true;
    b.a->update();
    EXPECT_NE(b.a->animation_state, kAnimDead) << "a death rattle keeps the dead loop away";
    b.a->dead = false;
    b.a->update();
    EXPECT_FALSE(b.a->death_animation_started) << "a revived character may die again";
}

TEST(CharacterUpdate, ACharacterInTheAirLandsBeforeItDies) {
    LookBattle b;
    b.look.animations = {"dyingF"};
    b.set_max_health(b.a, 10);
    b.a->health = 0;
    b.a->dead = true;
    // The animator's current state, not the character's own, tells whether the body is still in
    // the air. While it reports either hit state the death is held back, and the update after it
    // reports idle plays it.
    for (int32_t air : {kAnimHitUp, kAnimHitDown}) {
        b.look.animator_state = air;
        b.a->update();
        EXPECT_TRUE(b.look.played.empty()) << air;
    }
    b.look.animator_state = kAnimIdle;
    b.a->update();
    EXPECT_EQ(b.look.played, std::vector<std::string>{"dying"});
    EXPECT_TRUE(b.a->death_animation_started);
    EXPECT_EQ(b.sounds.events, std::vector<std::string>{"DeathSound"});
    // Clearing the flag imitates a completion that arrives when no death is under way. The stored
    // callback must check the flag and leave it false.
    b.a->death_animation_started = false;
    b.look.pending_done();
    EXPECT_FALSE(b.a->death_animation_started) << "a completion before the animation ran is ignored";
}

// Whether its art has a dying animation or not, a body that falls is heard falling, once.
TEST(CharacterUpdate, EveryDeathIsHeardOnceWithOrWithoutADyingAnimation) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "with its dying animation" : "without one");
        LookBattle b;
        if (animated) b.look.animations = {"dyingF"};
        b.set_max_health(b.a, 10);
        b.a->health = 0;
        b.a->dead = true;
        b.a->update();
        EXPECT_TRUE(b.a->death_animation_started);
        // The animated body needs its completion callback to end the fall; the other one finished
        // inside the first update. The two further updates would expose a sound tied to the dead
        // state or repeated each frame.
        if (animated) b.look.pending_done();
        b.a->update();
        b.a->update();
        EXPECT_EQ(std::count(b.sounds.events.begin(), b.sounds.events.end(), "DeathSound"), 1);
    }
}

// The body shows how many hits it still takes once it has fallen and the battle has settled, not
// while it falls; a body that takes none bursts then.
TEST(CharacterUpdate, AFallenBodyShowsItsCorpseCounterOnceItsDyingAnimationEnds) {
    // Returns the first live CorpseCounter on the character's entity, or null. Component slots may
    // be empty or hold destroyed components, so both are skipped before the type id is read, and
    // the matching id is what justifies the cast.
    auto counter = [](Character* c) -> Passive* {
        for (Component* comp : c->entity->components)
            if (comp && !comp->destroyed && comp->type_id() == class_id::CorpseCounter) return static_cast<Passive*>(comp);
        return nullptr;
    };
    // A battle under way (its characters set up, past its opening pause), stepped as the game steps it.
    auto under_way = [](LookBattle& battle) {
        battle.control->start_delay = -1.0;
        FixedStepper(*battle.director).step(1);
    };
    LookBattle b;
    b.look.animations = {"dyingF"};
    under_way(b);
    b.set_max_health(b.a, 10);
    b.a->base_corpse_health = 3;
    b.a->health = 0;
    b.a->dead = true;
    b.a->update();
    EXPECT_EQ(counter(b.a), nullptr) << "still falling";
    // Completing the animation ends the fall but adds nothing by itself. The counter comes with
    // the next battle step and takes its stacks from the corpse health, here 3.
    b.look.pending_done();
    EXPECT_EQ(counter(b.a), nullptr) << "fallen, but the battle has not settled since";
    FixedStepper(*b.director).step(1);
    ASSERT_NE(counter(b.a), nullptr);
    EXPECT_EQ(counter(b.a)->stacks, 3);
    EXPECT_FALSE(b.a->corpse_popped);

    // The same sequence without a view: the fall ends inside update(), so only the settling step
    // is left to wait for. With a corpse health of 0 that step bursts the body and no counter is
    // made.
    LookBattle frail;
    set_character_look(*frail.director, nullptr);
    under_way(frail);
    frail.set_max_health(frail.a, 10);
    frail.a->base_corpse_health = 0;
    frail.a->health = 0;
    frail.a->dead = true;
    frail.a->update();
    EXPECT_FALSE(frail.a->corpse_popped) << "fallen, but the battle has not settled since";
    FixedStepper(*frail.director).step(1);
    EXPECT_TRUE(frail.a->corpse_popped) << "no hits left: it bursts once the battle settles";
    EXPECT_EQ(counter(frail.a), nullptr);
}

// Both runs pick the off-map dying animation, since the character is off the map when it dies.
// Only the resting place differs: the corpse returns to the board unless allow_offmap_corpse is
// set.
TEST(CharacterUpdate, DyingOffTheMapBringsTheCorpseBackUnlessAllowed) {
    for (bool allowed : {false, true}) {
        LookBattle b;
        b.look.animations = {"dying_offmapF"};
        b.set_max_health(b.a, 10);
        b.a->health = 0;
        b.a->dead = true;
        b.a->allow_offmap_corpse = allowed;
        b.a->settled_cell = {1, 1};
        b.a->grid_object->Move(kOffMapCell, true, true);
        b.a->update();
        EXPECT_EQ(b.look.played, std::vector<std::string>{"dying_offmap"});
        if (allowed)
            EXPECT_EQ(b.a->grid_object->cell, kOffMapCell);
        else
            EXPECT_TRUE(b.grid->in_bounds(b.a->grid_object->cell)) << "back on the board";
    }
}

// Where the corpse lies is a rule: headless (no animation is ever accepted), with an animator
// busy for a while and with one that plays the death at once, the corpse is back on the same open
// cell at the first update, and the dying animation that plays later is still the off-map one.
TEST(CharacterUpdate, ACorpseFromOffTheMapLiesOnTheSameCellHeadlessAndDrawn) {
    // The order matters: headless fills cells[0], and the closing checks compare the busy and the
    // accepting run against it.
    enum class View { headless, busy, accepting };
    std::vector<iVec2D> cells;
    for (View view : {View::headless, View::busy, View::accepting}) {
        LookBattle b;
        if (view == View::headless) set_character_look(*b.director, nullptr);
        b.look.animations = {"dying_offmapF"};
        b.look.busy = view == View::busy;
        // B stands where A last stood, so A's corpse needs another cell.
        b.b->grid_object->solid = 1;
        b.b->grid_object->Move({1, 1}, true, true);
        b.set_max_health(b.a, 10);
        b.a->health = 0;
        b.a->dead = true;
        b.a->settled_cell = {1, 1};
        b.a->grid_object->Move(kOffMapCell, true, true);
        // Ties between equally near cells are drawn from the battle's rules stream.
        auto streams = b.director->use_streams();
        b.a->update();
        const iVec2D at = b.a->grid_object->cell;
        ASSERT_TRUE(b.grid->in_bounds(at)) << int(view);
        EXPECT_NE(at, (iVec2D{1, 1})) << "not on the other character";
        EXPECT_EQ(std::abs(at.x - 1) + std::abs(at.y - 1), 1) << "next to where it last stood";
        cells.push_back(at);
        // The cell is settled while the animator is still busy, and the animation follows at the
        // next update. By then the body is back on the board, so the off-map choice has to survive
        // from the first update instead of being read from the present cell.
        if (view == View::busy) {
            EXPECT_TRUE(b.look.played.empty());
            b.look.busy = false;
            b.a->update();
        }
        if (view != View::headless) {
            EXPECT_EQ(b.look.played, std::vector<std::string>{"dying_offmap"}) << int(view);
        }
        EXPECT_EQ(b.a->grid_object->cell, at) << "the corpse stays where the rules put it";
    }
    EXPECT_EQ(cells[1], cells[0]);
    EXPECT_EQ(cells[2], cells[0]);
}

TEST(CharacterUpdate, DeathIsActedOnOnceStatusesHearIt) {
    LookBattle b;
    auto* status = b.add<passive_test::AIControlNextTurn>(b.a, "s");
    b.set_max_health(b.a, 10);
    b.a->health = 0;
    b.a->dead = true;
    // The stamp and the recorded lines are taken before the first update, so both differences
    // cover exactly the two updates. The hook and the stamp each advance once, and
    // dead_state_applied stays set afterwards.
    const uint64_t stamp = b.grid->aura_stamp;
    b.take();
    b.a->update();
    b.a->update();
    const auto lines = b.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "s:OnOwnerDeath()"), 1);
    EXPECT_EQ(b.grid->aura_stamp, stamp + 1);
    EXPECT_TRUE(b.a->dead_state_applied);
    (void)status;
}

// With a maximum of 12, healths of 10, 4 and 9 give a lowest of 4 and a most missing of 12 - 4 =
// 8. The recovery to 9 must not disturb either record, and the hit flag lasts no longer than one
// update.
TEST(CharacterUpdate, KeepsTheLowestHealthAndMostMissingAndClearsTheRevivableHit) {
    LookBattle b;
    b.set_max_health(b.a, 12);
    for (int32_t h : {10, 4, 9}) {
        b.a->health = h;
        b.a->revivable_hit = true;
        b.a->update();
        EXPECT_FALSE(b.a->revivable_hit);
    }
    EXPECT_EQ(b.a->lowest_health, 4);
    EXPECT_EQ(b.a->most_health_missing, 8);
}

// The pop is requested on a body that cannot be popped. The request flag must still be cleared, or
// it would stay pending for later updates, while the grid object remains on the board.
TEST(CharacterUpdate, AnIndestructibleCorpseIsNotPoppedButTheRequestEnds) {
    LookBattle b;
    b.set_max_health(b.a, 10);
    b.a->health = 0;
    b.a->dead = true;
    b.a->base_corpse_health = 999999;
    b.a->corpse_popped = true;
    b.a->pop_corpse_now = true;
    b.a->update();
    EXPECT_FALSE(b.a->pop_corpse_now);
    EXPECT_FALSE(b.a->grid_object->removed);
}

TEST(CharacterLateUpdate, TheShadowShowsWhoseTurnItIsAndWhichSide) {
    struct Case {
        bool player_cat;
        int16_t faction;
        bool current;
        const char* label;
    };
    // The player labels need both a player's cat and faction 1: the same cat on faction 2 gets the
    // plain label, and a character of faction 1 that is no player's cat gets the ally one. The
    // active half depends only on being the current character.
    const Case cases[] = {
        {true, 1, true, "player_active"},    {true, 1, false, "player_inactive"},
        {true, 2, false, "inactive"},        {false, 1, false, "ally_inactive"},
        {false, 2, true, "active"},          {false, 2, false, "inactive"},
    };
    for (const Case& c : cases) {
        LookBattle b;
        CatData cat;
        b.a->is_player_cat = c.player_cat;
        b.a->has_cat_data = c.player_cat;
        b.a->cat = c.player_cat ? &cat : nullptr;
        b.a->faction = c.faction;
        b.control->current_character = c.current ? b.a : b.b;
        b.a->late_update();
        EXPECT_EQ(b.look.shadow, c.label) << c.player_cat << " " << c.faction << " " << c.current;
        // The cat record is a local that dies before the battle, so the link is cut here.
        b.a->cat = nullptr;
    }
}

TEST(CharacterLateUpdate, NoHealthLeftKillsUnlessShieldsKeepItUpOrItIsAnObject) {
    struct Case {
        int32_t health, shield, divine;
        bool keep_alive, inanimate, dies;
    };
    // The flag alone saves nobody: -3 health with no shield dies. With the flag, one point of
    // either shield kind is enough; without it, 4 shield do not help. An inanimate character
    // survives at 0.
    const Case cases[] = {
        {0, 0, 0, false, false, true},  {-3, 0, 0, true, false, true},  {0, 1, 0, true, false, false},
        {0, 0, 1, true, false, false},  {0, 4, 0, false, false, true},  {0, 0, 0, false, true, false},
        {1, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        LookBattle b;
        b.a->health = c.health;
        b.a->shield = c.shield;
        b.a->divine_shield = c.divine;
        b.a->shields_keep_alive = c.keep_alive;
        b.a->inanimate = c.inanimate;
        b.a->late_update();
        EXPECT_EQ(b.a->dead, c.dies) << c.health << " " << c.shield << " " << c.divine << " " << c.keep_alive << " "
                                     << c.inanimate;
        b.a->late_update();
        EXPECT_EQ(b.a->dead, c.dies) << "once dead it is not killed again";
    }
}

// The queued injury words become floating words of the battle scene above the character, in
// queue order, once each.
TEST(CharacterLateUpdate, QueuedPopupsAppearOnceInOrder) {
    // With the database empty a word is shown as its own key, so the expected text is the style's
    // prefix plus the key, "i:" + "INJURY_LIMP".
    strings_database().clear();
    LookBattle b;
    set_damage_text_styles(*b.director, RukObject::load_from_text("injury { prefix \"i:\" }"));
    b.a->pending_damage_popups = {"INJURY_LIMP", "INJURY_BLIND"};
    b.a->late_update();
    // The second pass finds an empty queue; a queue that was not emptied would show each word
    // twice.
    b.a->late_update();
    std::vector<std::string> shown;
    ComponentListRef<DamageNumber> all = b.a->GetSceneComponents<DamageNumber>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        if (!all[i] || all[i]->destroyed) continue;
        shown.push_back(wide_to_utf8(all[i]->text));
        EXPECT_EQ(all[i]->GetFollowedCharacter(), b.a);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"i:INJURY_LIMP", "i:INJURY_BLIND"}));
    EXPECT_TRUE(b.a->pending_damage_popups.empty());
    // The pass also notes where the character stood at its end.
    b.a->display_position = {2.5, 0.25, 1.5};
    b.a->late_update();
    EXPECT_EQ(b.a->last_world_position.x, 2.5);
    EXPECT_EQ(b.a->last_world_position.y, 0.25);
    EXPECT_EQ(b.a->last_world_position.z, 1.5);
}

TEST(CharacterLateUpdate, NearestPrimedTargetsMeasureFromTheCellPlusTheOffset) {
    LookBattle b;  // a stands at (1, 1)
    // The offset (2, 0) from (1, 1) puts the measuring point at (3, 1). From there (3, 2), (4, 1)
    // and (3, 0) are each one step away and (0, 0) is four. Ties keep the order of the list.
    b.a->current_action.plain.target = {2, 0};
    const std::vector<iVec2D> cells{{0, 0}, {3, 2}, {4, 1}, {3, 1}, {3, 0}};
    EXPECT_EQ(Character::NearestPrimedTarget(cells, *b.a), (iVec2D{3, 1})) << "distance 0 wins";
    const std::vector<iVec2D> around{{0, 0}, {3, 2}, {4, 1}, {3, 0}};
    EXPECT_EQ(Character::NearestPrimedTarget(around, *b.a), (iVec2D{3, 2})) << "the first of the nearest";
    EXPECT_EQ(Character::NearestPrimedTargets(around, *b.a), (std::vector<iVec2D>{{3, 2}, {4, 1}, {3, 0}}));
    // An empty list gives (0, 0), which is also a real cell, so the result alone does not tell
    // that nothing was found.
    EXPECT_EQ(Character::NearestPrimedTarget({}, *b.a), (iVec2D{0, 0}));
}

// A brain that keeps the aims it was asked to draw (a name of the class table borrowed).
class PatternBrain : public DeriveComponentWithBoilerplate<PatternBrain, brennic::ai::Brain, 1452> {
public:
    struct Aim {
        iVec2D cell, facing;
        int32_t frames;
    };
    std::vector<Aim> aims;
    // Every call is appended, so the size of aims counts the draws and an unchanged size proves
    // that none was made.
    void DrawAbilityAOE(Ability*, iVec2D cell, iVec2D facing, int32_t frames) override {
        aims.push_back({cell, facing, frames});
    }
};

// An ability whose valid target cells the test sets.
class AimCellsAbility : public Ability {
public:
    using Ability::Ability;
    std::vector<iVec2D> cells;
    std::vector<iVec2D> TargetTiles() override { return cells; }
};

// The ability is a member of this struct and is destroyed before the base's battle. The destructor
// body therefore unprimes it first, so the character never holds a pointer to a dead ability.
struct PrimedBattle : LookBattle {
    AimCellsAbility ability{a, "Fireball"};
    PatternBrain* brain = nullptr;
    PrimedBattle() {
        a->started = true;
        a->Face({1, 0}, true, false);
        brain = scene->AddComponent<PatternBrain>(a->entity);
        a->brain = brain;
        a->primed_ability = &ability;
    }
    ~PrimedBattle() { a->primed_ability = nullptr; }
    // The character keeps its aim as an offset from its own cell; adding the position gives the
    // board cell the tests compare.
    iVec2D aim() const { return a->position() + a->primed_target_offset(); }
    // A fingerprint of the rules generator's state. The tests only compare it before and after a
    // pass, to tell whether a random draw was made.
    uint64_t rules_stream() const { return director->random.s0 ^ director->random.s1; }
    void late() {
        auto streams = director->use_streams();
        a->late_update();
    }
};

TEST(CharacterLateUpdate, APrimedAbilityFollowsItsTargetThenKeepsAValidCellThenIsDropped) {
    PrimedBattle b;  // a stands at (1, 1)
    b.ability.primed_target = PooledHandle<Character>(b.b);
    // The target at (4, 1) lies straight ahead of (1, 1), so the facing stays (1, 0). The move to
    // (1, 3) puts it straight along y, and the facing must become (0, 1).
    b.b->grid_object->Move({4, 1}, true, true);
    b.late();
    EXPECT_EQ(b.aim(), (iVec2D{4, 1}));
    EXPECT_EQ(b.a->facing, (iVec2D{1, 0}));
    b.b->grid_object->Move({1, 3}, true, true);
    b.late();
    EXPECT_EQ(b.aim(), (iVec2D{1, 3})) << "the aim follows the target";
    EXPECT_EQ(b.a->facing, (iVec2D{0, 1})) << "and the character turns toward it";
    EXPECT_EQ(b.a->primed_target_facing(), (iVec2D{0, 1}));
    ASSERT_EQ(b.brain->aims.size(), 2u);
    EXPECT_EQ(b.brain->aims[1].cell, (iVec2D{1, 3}));
    EXPECT_EQ(b.brain->aims[1].facing, (iVec2D{0, 1}));
    EXPECT_EQ(b.brain->aims[1].frames, 20);

    // The target is gone: the old cell stays while it is valid, and no draw is made for it.
    b.ability.primed_target = {};
    b.ability.cells = {{0, 0}, {1, 3}, {2, 3}};
    uint64_t before = b.rules_stream();
    b.late();
    EXPECT_EQ(b.aim(), (iVec2D{1, 3}));
    EXPECT_EQ(b.rules_stream(), before);

    // It is no longer valid: one of the three nearest cells, drawn from the rules stream, and
    // kept from then on.
    const std::vector<iVec2D> nearest{{1, 2}, {0, 3}, {2, 3}};
    // Distances are measured from the old aim (1, 3): the last three cells are one step away and
    // (3, 0) is five. The tie is broken by a draw, so the test accepts any of the three and checks
    // that the stream moved.
    b.ability.cells = {{3, 0}, {1, 2}, {0, 3}, {2, 3}};
    b.late();
    const iVec2D picked = b.aim();
    EXPECT_NE(std::find(nearest.begin(), nearest.end(), picked), nearest.end()) << picked.x << "," << picked.y;
    EXPECT_NE(b.rules_stream(), before);
    before = b.rules_stream();
    // The picked cell is valid now, so these passes take the keeping path: same aim and no further
    // draw.
    for (int i = 0; i < 3; ++i) b.late();
    EXPECT_EQ(b.aim(), picked);
    EXPECT_EQ(b.rules_stream(), before);

    // No valid cell at all: the ability is unprimed and its aim no longer drawn.
    b.ability.cells.clear();
    const size_t drawn = b.brain->aims.size();
    b.late();
    EXPECT_EQ(b.a->primed_ability, nullptr);
    EXPECT_EQ(b.brain->aims.size(), drawn);
}

TEST(CharacterLateUpdate, AStunnedCharacterLosesItsPrimedAbilityAndOtherModesKeepTheirFacing) {
    struct Case {
        TargetMode mode;
        bool stunned;
        bool primed_after;
        iVec2D facing_after;
    };
    const Case cases[] = {
        {TargetMode::tile, true, false, {1, 0}},
        {TargetMode::direction, false, true, {1, 0}},
        {TargetMode::direction8, false, true, {0, -1}},
        {TargetMode::direction, true, false, {1, 0}},
    };
    for (const Case& k : cases) {
        PrimedBattle b;
        b.ability.target_info.target_mode = k.mode;
        b.ability.primed_target = PooledHandle<Character>(b.b);
        // The action's facing (0, -1) is set apart from the character's (1, 0), so the result
        // tells which one survives. Only the direction8 row keeps the action's own.
        b.a->current_action.plain.facing = {0, -1};
        if (k.stunned) b.a->set_elements(ElementList(Element::stunned));
        b.late();
        EXPECT_EQ(b.a->primed_ability != nullptr, k.primed_after) << int(k.mode) << k.stunned;
        EXPECT_EQ(b.a->primed_target_facing(), k.facing_after) << int(k.mode) << k.stunned;
    }
}

// The aim is a rule: with the animator busy the picture turns later, but the primed ability is
// aimed with the same cell and facing as headless, and the late update shows the turn once the
// animator is free.
TEST(CharacterLateUpdate, ABusyAnimatorDelaysTheTurnButNotTheAim) {
    // Two battles that differ only in the view, so any difference in aim would come from the
    // picture. The headless one turns at once; the drawn one has to ask an animator that is busy.
    PrimedBattle headless, drawn;
    test::TurningView view;
    set_character_view(*drawn.director, &view);
    for (PrimedBattle* b : {&headless, &drawn}) {
        b->a->use_turn_animations = true;
        b->ability.primed_target = PooledHandle<Character>(b->b);
        b->b->grid_object->Move({1, 3}, true, true);
    }
    view.busy = true;
    headless.late();
    drawn.late();
    EXPECT_EQ(headless.a->facing, (iVec2D{0, 1}));
    EXPECT_EQ(drawn.a->facing, (iVec2D{1, 0})) << "the picture waits";
    EXPECT_EQ(drawn.a->primed_target_facing(), headless.a->primed_target_facing());
    EXPECT_EQ(drawn.aim(), headless.aim());
    EXPECT_TRUE(view.played.empty());

    view.busy = false;
    // No new Face call is made here: the late update itself retries the waiting turn. The facing
    // is checked after finish() has completed the animation.
    drawn.late();
    EXPECT_EQ(view.played, std::vector<std::string>{"turnFlip"}) << "the turn is retried once the animator is free";
    view.finish();
    EXPECT_EQ(drawn.a->facing, (iVec2D{0, 1}));
    // The view was declared after both battles and is destroyed first, so it is unregistered
    // before it goes.
    set_character_view(*drawn.director, nullptr);
}

// An instant turn made while an animated one waited is the one that stays: the late update's
// retry does not turn the character back to the older request.
TEST(CharacterLateUpdate, TheRetriedTurnDoesNotUndoALaterInstantTurn) {
    LookBattle b;
    test::TurningView view;
    set_character_view(*b.director, &view);
    Character* c = b.a;
    c->started = true;
    c->use_turn_animations = true;
    c->Face({1, 0}, true, false);
    view.busy = true;
    // An animated request that meets a busy animator leaves the facing at (1, 0) and waits. The
    // instant turn after it must also discard the waiting request, otherwise the late update would
    // play it and end at (-1, 0).
    c->Face({-1, 0}, false, false);
    EXPECT_EQ(c->facing, (iVec2D{1, 0}));
    c->Face({0, -1}, true, false);
    view.busy = false;
    c->late_update();
    EXPECT_EQ(c->facing, (iVec2D{0, -1}));
    EXPECT_TRUE(view.played.empty());
    set_character_view(*b.director, nullptr);
}

}  // namespace
}  // namespace brennic
