// The passives that steer whom their owner strikes, weighed by the owner's brain as it chooses
// where to cast (the previews go through the same hooks as real blows), and the blows that
// ReceiveDamage lands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/passives/minds/TargetPreferences.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace target_preferences_test {

using namespace bound_test;

// The chooser O (side 2) at (5, 5) with a brain; its foes F, at (5, 4) with 3 health, which a
// zap of 3 kills, and G at (5, 8) with 9 health.
struct Board {
    BoundBattle b{"Zap { class AOESpellAbility damage_instance { type spell damage 3 } "
                  "  target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } } "};
    Character* o = nullptr;
    Character* f = nullptr;
    Character* g = nullptr;
    // Declared after the battle, so it is destroyed before it, while the characters and scene the
    // ability was made for still stand.
    std::unique_ptr<Ability> zap;
    Board() {
        o = b.cat("O", {5, 5}, 2);
        f = b.cat("F", {5, 4}, 1);
        g = b.cat("G", {5, 8}, 1);
        // Exactly the zap's damage, so without a passive F is a kill and G, left with 6 of its 9,
        // is not.
        f->health = 3;
        g->health = 9;
        b.control->battle_began = true;
        ai::install_brains();
        o->brain = ai::make_brain("GenericBrain", o, RukObject{});
        zap.reset(b.own(o, "Zap"));
        b.frame();
    }
    // Asks the brain for its best use of the zap and names the foe standing on the chosen cell;
    // nothing is cast, so health and the passives' lists stay as the case set them.
    std::string chosen() {
        auto streams = b.director->use_streams();
        const TurnAction a = o->brain->ChooseBestActionForAbility(zap.get(), nullptr);
        // The target is read only from an action that uses an ability.
        if (a.kind() != TurnActionKind::UseAbility) return "nothing";
        return a.plain.target == f->position() ? "F" : a.plain.target == g->position() ? "G" : "elsewhere";
    }
};

TEST(TargetPreferences, ThePreviewsTheyChangeTurnTheBrainsChoice) {
    struct Case {
        const char* name;
        const char* passive;
        std::function<void(Board&)> set_up;
        const char* chosen;
    };
    const Case cases[] = {
        {"none: the kill nearby", "", [](Board&) {}, "F"},
        {"far away: the farther foe's preview is three times its blow", "PrioritizeFarAwayTargets", [](Board&) {}, "G"},
        {"different targets: a foe not yet struck is chosen as ever", "AlwaysHitDifferentTargets", [](Board&) {}, "F"},
        {"different targets: the foe struck this turn is worth nothing", "AlwaysHitDifferentTargets",
         [](Board& t) { t.b.hit(t.f, 1, t.o); }, "G"},
        {"different targets: a new turn forgets who was struck", "AlwaysHitDifferentTargets",
         [](Board& t) {
             // This leaves F at 2 health, still a kill for the zap, so only the list of struck
             // foes could turn the choice to G; the new turn clears it.
             t.b.hit(t.f, 1, t.o);
             t.b.begin_turn(t.o);
         },
         "F"},
        {"prioritised different targets: the foe struck this turn, out of reach of a kill, looks helped",
         "PrioritizeHitDifferentTargets",
         [](Board& t) {
             // After the blow of 1, F has 9 health, level with G and beyond a zap of 3, so neither
             // foe is a kill and the preview decides.
             t.f->health = 10;
             t.b.hit(t.f, 1, t.o);
         },
         "G"},
        {"a blow another dealt is not the owner's", "AlwaysHitDifferentTargets", [](Board& t) { t.b.hit(t.f, 1, t.g); }, "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board t;
        if (*c.passive) { ASSERT_NE(t.b.attach(c.passive, t.o), nullptr); }
        // Runs after the passive is attached, since the passive has to be there to notice the
        // blows the set-up lands.
        c.set_up(t);
        EXPECT_EQ(t.chosen(), c.chosen);
    }
}

// Real blows are left whole, and a character struck twice is remembered once.
TEST(TargetPreferences, RealBlowsStayWholeAndEachStruckCharacterIsRememberedOnce) {
    for (const char* name : {"PrioritizeFarAwayTargets", "AlwaysHitDifferentTargets", "PrioritizeHitDifferentTargets"}) {
        SCOPED_TRACE(name);
        Board t;
        // Two whole blows of 2 leave 16, where tripled ones would leave 8 and nullified ones 20.
        t.g->health = 20;
        Passive* p = t.b.attach(name, t.o);
        ASSERT_NE(p, nullptr);
        t.b.hit(t.g, 2, t.o);
        t.b.hit(t.g, 2, t.o);
        EXPECT_EQ(t.g->health, 16);
        // The cast gives null for the passives of another type, so the far-away one, which is in
        // neither cast, is checked for its damage alone.
        if (auto* list = dynamic_cast<AlwaysHitDifferentTargets*>(p)) { EXPECT_EQ(list->struck.size(), 1u); }
        if (auto* list = dynamic_cast<PrioritizeHitDifferentTargets*>(p)) { EXPECT_EQ(list->struck.size(), 1u); }
    }
}

TEST(BlockAllDamage, EveryBlowOnTheOwnerIsBlocked) {
    Board t;
    ASSERT_NE(t.b.attach("BlockAllDamage", t.g), nullptr);
    t.b.hit(t.g, 5, t.o);
    EXPECT_EQ(t.g->health, 9);
    // Less than F's 3 health, so a blow that lands in full shows as exactly 1 left.
    t.b.hit(t.f, 2, t.o);
    EXPECT_EQ(t.f->health, 1) << "only the owner's";
}

// Only what the owner itself charmed is avoided.
TEST(AvoidDamagingCharmedEnemies, TheOwnersOwnCharmsAreAvoided) {
    Board t;
    // On the owner's own side, so the two charms differ in who applied them and not in the side
    // they came from.
    Character* other = t.b.cat("X", {0, 0}, 2);
    ASSERT_NE(t.b.attach("AvoidDamagingCharmedEnemies", t.o), nullptr);
    // Read before the charms land, as the checks below measure the change and not a fixed
    // priority.
    const int plain_f = t.o->TauntPriority(t.f), plain_g = t.o->TauntPriority(t.g);
    t.b.apply("Charmed", t.f, 2, "", t.o);
    t.b.apply("Charmed", t.g, 2, "", other);
    // Two stacks of the charm still lower the priority by one.
    EXPECT_EQ(t.o->TauntPriority(t.f), plain_f - 1);
    EXPECT_EQ(t.o->TauntPriority(t.g), plain_g);
}

}  // namespace target_preferences_test
