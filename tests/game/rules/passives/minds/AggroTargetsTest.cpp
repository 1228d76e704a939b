// The aggro and taunt passives on the ability board: blows through ReceiveDamage, choices at the
// owner's recompute of its stats and at the frame's late update, and the taunts weighed by the
// owner's brain as it chooses where to cast.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace aggro_targets_test {

using namespace bound_test;
using brennic::test::WarningCapture;

// The hunter O (side 2) at (5, 5), its ally A (side 2) at (8, 8), its foes F at (1, 1) and G at
// (2, 8) (side 1).
struct Board {
    // Seek can be aimed only with an aggro target, while Zap has no such restriction and hits a
    // single cell for 3. Both reach 1 to 3 cells, and the tests place the foes within that reach
    // so that range never decides the result.
    BoundBattle b{"Seek { class MeleeAttackAbility damage_instance { damage 1 type spell } "
                  "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero restrictions [must_have_aggro_target] } } "
                  "Zap { class AOESpellAbility damage_instance { type spell damage 3 } "
                  "  target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } } "};
    Character* o = nullptr;
    Character* a = nullptr;
    Character* f = nullptr;
    Character* g = nullptr;
    Passive* passive = nullptr;
    // An empty name gives a board with no passive, for tests that must set health or forms before
    // the passive first chooses.
    Board(const std::string& name, const std::string& data) {
        o = b.cat("O", {5, 5}, 2);
        a = b.cat("A", {8, 8}, 2);
        f = b.cat("F", {1, 1}, 1);
        g = b.cat("G", {2, 8}, 1);
        b.control->battle_began = true;
        b.frame();
        if (!name.empty()) passive = b.attach(name, o, data);
        // A constructor cannot use the fatal ASSERT macros, which return from the function, so a
        // failed attach is only reported here.
        EXPECT_TRUE(name.empty() || passive) << name;
        b.frame();
    }
    Character* by_name(const std::string& n) const {
        for (Character* c : {o, a, f, g})
            if (c->name == n) return c;
        return nullptr;
    }
    // The aggro target as the owner's next recompute leaves it.
    std::string aggro() {
        // The recompute comes first because it clears the old target and lets the passives choose
        // again; reading the field alone could show a stale choice.
        o->recompute_stats(nullptr, false);
        Character* t = o->aggro_target.get();
        return t ? t->name : "none";
    }
    // Both flags are needed: a character marked as a player's cat without cat data is not counted
    // as one by PrioritizePlayerCats. The recompute then brings the new base health into the
    // stats.
    void make_cat(Character* c, int max_health) {
        c->is_player_cat = c->has_cat_data = true;
        c->base_health = max_health;
        c->recompute_stats(nullptr, false);
    }
};

// The steps of a case run in order on one board, so each expectation rests on the blows and
// changes before it. "F" after a blow that should not count means the earlier choice was kept.
TEST(AggroTargets, EachChoosesItsVictimAsItsRuleSays) {
    using Act = std::function<void(Board&)>;
    struct Step {
        const char* what;
        Act act;
        const char* aggro;
    };
    struct Case {
        const char* passive;
        std::vector<Step> steps;
        // Runs before the passive is attached, so the health it sets is what the first choice
        // sees.
        Act before = [](Board&) {};
    };
    // The first two passives mirror each other: one counts blows on the owner's allies but not on
    // the owner, the other the reverse. For both, a blow from the owner's own side leaves the
    // target alone. The first also ignores a blow of 0 and keeps its victim after death.
    const Case cases[] = {
        {"AggroTargetIsLastEnemyThatDealtDamage",
         {{"nothing struck yet", [](Board&) {}, "none"},
          {"a foe striking the owner itself", [](Board& t) { t.b.hit(t.o, 2, t.f); }, "none"},
          {"a foe striking the owner's ally", [](Board& t) { t.b.hit(t.a, 2, t.f); }, "F"},
          {"another foe's blow of nothing", [](Board& t) { t.b.hit(t.a, 0, t.g); }, "F"},
          {"the ally struck by its own side", [](Board& t) { t.b.hit(t.a, 2, t.o); }, "F"},
          {"the other foe striking the ally", [](Board& t) { t.b.hit(t.a, 2, t.g); }, "G"},
          {"its victim dead", [](Board& t) { t.b.hit(t.g, 100, t.a); }, "G"}}},
        {"AggroTargetIsLastAttackedBy",
         {{"a foe striking the ally", [](Board& t) { t.b.hit(t.a, 2, t.f); }, "none"},
          {"a foe striking the owner", [](Board& t) { t.b.hit(t.o, 2, t.f); }, "F"},
          {"the owner's ally striking it", [](Board& t) { t.b.hit(t.o, 2, t.a); }, "F"},
          {"the other foe striking it", [](Board& t) { t.b.hit(t.o, 2, t.g); }, "G"}}},
        {"AggroTargetIsLowestHealthEnemyTillItDies",
         {{"the weaker foe", [](Board&) {}, "F"},
          {"kept when the other falls lower", [](Board& t) { t.g->health = 2; }, "F"},
          {"the next weakest once it dies", [](Board& t) { t.b.hit(t.f, 100, t.a); }, "G"},
          {"kept while it stands off the board... until it leaves it",
           [](Board& t) { t.g->grid_object->Move({-50, -50}, true, false); }, "G"}},
         [](Board& t) { t.f->health = 5, t.g->health = 10; }},
        {"AggroTargetIsLowestMaxHealthCat",
         {{"no player's cat among the foes", [](Board&) {}, "none"},
          {"the frailer of two cats",
           [](Board& t) {
               // Maximum health is compared, so 10 against 30 picks F. The choice is made during
               // the frame, which is why the step runs one before the recompute in aggro().
               t.make_cat(t.f, 10);
               t.make_cat(t.g, 30);
               t.b.frame();
           },
           "F"},
          {"the other once it is the frailer, at the next frame",
           [](Board& t) {
               // F rises from 10 to 40 while G stays at 30, so the choice must pass to G; this
               // victim is not held on to.
               t.make_cat(t.f, 40);
               t.b.frame();
           },
           "G"},
          {"none once no cat is left", [](Board& t) { t.b.hit(t.g, 1000, t.a); t.b.hit(t.f, 1000, t.a); t.b.frame(); }, "none"}}},
        {"AggroTargetIsCurrentTurn",
         {{"no one's turn", [](Board&) {}, "none"},
          {"a foe's turn",
           [](Board& t) {
               // The passive follows whoever holds the turn, whichever side that is, and the frame
               // lets it notice the change.
               t.b.control->current_character = t.f;
               t.b.frame();
           },
           "F"},
          {"an ally's turn too",
           [](Board& t) {
               t.b.control->current_character = t.a;
               t.b.frame();
           },
           "A"},
          {"not its own turn",
           [](Board& t) {
               // The owner is the one character refused here: its own turn leaves no target
               // instead of keeping A from the step before.
               t.b.control->current_character = t.o;
               t.b.frame();
           },
           "none"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passive);
        Board t("", "");
        c.before(t);
        t.passive = t.b.attach(c.passive, t.o);
        ASSERT_NE(t.passive, nullptr);
        // Some of these passives choose in the late update, so a frame must pass before the first
        // step is checked.
        t.b.frame();
        for (const Step& s : c.steps) {
            s.act(t);
            EXPECT_EQ(t.aggro(), s.aggro) << s.what;
        }
        t.passive->Remove();
        EXPECT_EQ(t.aggro(), "none") << "the recompute clears what no passive chooses again";
    }
}

// A tie is broken by the battle's draw, and every tied foe can be drawn.
TEST(AggroTargets, ATieOfTheWeakestIsDrawnAmongThemAll) {
    // Gathers the distinct victims over up to 24 seeds and stops once both have turned up. If the
    // tie always fell the same way, the list would end with one name and fail the last check.
    std::vector<std::string> seen;
    for (uint64_t seed = 1; seed <= 24 && seen.size() < 2; ++seed) {
        Board t("", "");
        t.f->health = t.g->health = 4;
        // The seed is set before the passive is attached, so whichever moment it draws at already
        // uses this seed.
        t.b.director->seed_random(seed);
        auto streams = t.b.director->use_streams();
        t.b.attach("AggroTargetIsLowestHealthEnemyTillItDies", t.o);
        const std::string got = t.aggro();
        EXPECT_TRUE(got == "F" || got == "G") << got;
        if (std::find(seen.begin(), seen.end(), got) == seen.end()) seen.push_back(got);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// The aggro target it chose is the only character the owner's casts that need one may aim at.
TEST(AggroTargets, ACastThatNeedsAnAggroTargetAimsOnlyAtIt) {
    Board t("AggroTargetIsLastAttackedBy", "");
    Ability* seek = t.b.own(t.o, "Seek");
    // Both foes end up two cells from the owner at (5, 5), on opposite sides and within Seek's
    // reach, so a refusal can only come from the aggro restriction.
    t.f->grid_object->Move({5, 3}, true, false);
    t.g->grid_object->Move({5, 7}, true, false);
    t.b.refresh(t.o);
    EXPECT_FALSE(seek->TargetIsValid(t.f->position(), {0, -1})) << "no aggro target yet";
    t.b.hit(t.o, 1, t.f);
    // The blow only records the attacker; the aggro target that Seek checks changes at the
    // recompute.
    t.o->recompute_stats(nullptr, false);
    EXPECT_TRUE(seek->TargetIsValid(t.f->position(), {0, -1}));
    EXPECT_FALSE(seek->TargetIsValid(t.g->position(), {0, 1}));
    // The test owns the ability that own() returned and must free it while the board still stands.
    delete seek;
}

// Pack hunters of one faction share their victim; another faction hunts alone.
TEST(PackHunting, TheHuntersOfOneFactionShareTheirVictim) {
    Board t("", "");
    Character* mate = t.b.cat("M", {7, 2}, 2);
    Character* stranger = t.b.cat("S", {9, 0}, 3);
    // G at 4 is weaker than F at 9, so a lone hunter starts on G.
    t.f->health = 9;
    t.g->health = 4;
    t.b.attach("PackHunting", t.o);
    t.b.frame();
    EXPECT_EQ(t.aggro(), "G") << "the weakest foe";
    Passive* second = t.b.attach("PackHunting", mate);
    Passive* alone = t.b.attach("PackHunting", stranger);
    // Raising G above F before the newcomers take their first frame separates the two rules:
    // choosing afresh by health would now favour F (9) over G (12), so the mate can reach G only
    // by joining the hunt.
    t.g->health = 12;
    t.b.frame();
    mate->recompute_stats(nullptr, false);
    stranger->recompute_stats(nullptr, false);
    EXPECT_EQ(t.aggro(), "G") << "the pack keeps the victim it hunts";
    EXPECT_EQ(mate->aggro_target.get(), t.g) << "the newcomer joins the hunt";
    EXPECT_NE(stranger->aggro_target.get(), t.g) << "another faction chooses for itself";
    // The victim ranks exactly one above the other foe. Taking the difference leaves out whatever
    // priority both share.
    EXPECT_EQ(t.o->TauntPriority(t.g) - t.o->TauntPriority(t.f), 1);
    // The death is followed by a frame before the targets are read, since the pack picks its next
    // victim there; both hunters must then agree on F.
    t.b.hit(t.g, 1000, t.a);
    t.b.frame();
    EXPECT_EQ(t.aggro(), "F") << "a new victim once it dies";
    mate->recompute_stats(nullptr, false);
    EXPECT_EQ(mate->aggro_target.get(), t.f);
    (void)second;
    (void)alone;
}

// The taunts as the owner's brain weighs a spell it could cast at either of two foes: the
// killable one wins on its score, unless a taunt ranks the other above it.
TEST(TauntPriorities, ATauntOutranksEveryScoreTheBrainWeighs) {
    // The passive and its stacks go on the owner; set_up may change any character or attach a
    // taunt elsewhere. An empty passive name means the owner gets none.
    struct Case {
        const char* name;
        const char* passive;
        int stacks;
        std::function<void(Board&)> set_up;
        const char* chosen;
    };
    const Case cases[] = {
        {"no taunt: the kill", "", 0, [](Board&) {}, "F"},
        {"the player's cat", "PrioritizePlayerCats", 1, [](Board& t) { t.make_cat(t.g, 20); }, "G"},
        {"a cat without its data is none", "PrioritizePlayerCats", 1, [](Board& t) { t.g->is_player_cat = true; }, "F"},
        {"the aggro target", "PrioritizeAggroTarget", 4,
         [](Board& t) {
             // The passive has to be in place before the blow it is to remember, and the recompute
             // then makes G the aggro target for the taunt to read.
             t.b.attach("AggroTargetIsLastAttackedBy", t.o);
             t.b.hit(t.o, 1, t.g);
             t.o->recompute_stats(nullptr, false);
         },
         "G"},
        {"the weakest, health and shield counted", "PrioritizeWeakestEnemy", 1,
         [](Board& t) {
             // Shield adds to health: F counts as 3 + 10 = 13 against G's 6, so G is the weakest
             // although F has less health.
             t.f->shield = 10;
             t.g->health = 6;
         },
         "G"},
        {"the one that always taunts", "", 0, [](Board& t) { t.b.attach("TauntAlways", t.g); }, "G"},
        {"a taunt on the attacker itself draws nobody", "", 0, [](Board& t) { t.b.attach("TauntAlways", t.o); }, "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board t("", "");
        // The brains are installed before one is made by name.
        ai::install_brains();
        t.o->brain = ai::make_brain("GenericBrain", t.o, RukObject{});
        // Both foes stand three cells from the owner, at the far end of Zap's range, so neither is
        // favoured by distance.
        t.f->grid_object->Move({5, 2}, true, false);
        t.g->grid_object->Move({5, 8}, true, false);
        // Zap deals 3, so F at 3 health is the kill that wins on score when no taunt applies. It
        // is set before set_up, which may shield F.
        t.f->health = 3;
        c.set_up(t);
        if (*c.passive) {
            Passive* p = t.b.attach(c.passive, t.o);
            ASSERT_NE(p, nullptr);
            p->stacks = c.stacks;
        }
        // Taunts that rank the characters do so once a frame, so the changes above count only
        // after this one.
        t.b.frame();
        auto streams = t.b.director->use_streams();
        std::unique_ptr<Ability> zap(t.b.own(t.o, "Zap"));
        double score = 0.0;
        // The brain returns one action for this ability; its target cell is then matched to a foe,
        // and a cell holding neither fails the test instead of passing as a wrong name.
        const TurnAction chosen = t.o->brain->ChooseBestActionForAbility(zap.get(), &score);
        ASSERT_EQ(chosen.kind(), TurnActionKind::UseAbility);
        Character* at = chosen.plain.target == t.f->position() ? t.f : chosen.plain.target == t.g->position() ? t.g : nullptr;
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->name, c.chosen);
    }
}

TEST(TauntPriorities, TheWeakestRankHighestAndEqualsShareARank) {
    Board t("PrioritizeWeakestEnemy", "");
    // Health and shield give O 12, A 8, F 5 + 3 = 8 and G 3. The ranks climb from the toughest: 12
    // is 1, both 8s share 2, and 3 is 3. The owner and its ally are ranked along with the foes.
    t.o->health = 12;
    t.a->health = 8;
    t.f->health = 5;
    t.f->shield = 3;
    t.g->health = 3;
    t.b.frame();
    EXPECT_EQ(t.o->TauntPriority(t.o), 1);
    EXPECT_EQ(t.o->TauntPriority(t.a), 2);
    EXPECT_EQ(t.o->TauntPriority(t.f), 2);
    EXPECT_EQ(t.o->TauntPriority(t.g), 3);
    // At 20 G is now tougher than O's 12, yet its rank stays 3 until the next frame ranks everyone
    // again and puts it at 1.
    t.g->health = 20;
    EXPECT_EQ(t.o->TauntPriority(t.g), 3) << "ranked once a frame";
    t.b.frame();
    EXPECT_EQ(t.o->TauntPriority(t.g), 1);
}

// The sleeping guard at (5, 5) faces right; a blow travelling right lands on its back.
TEST(CerberubsAggroTargetBehavior, ABlowOnItsBackThatHurtsWakesItUntilItsFormIsChanged) {
    struct Blow {
        const char* what;
        iVec2D direction;
        int amount;
        int shield;
        bool wakes;
    };
    // The owner faces {1, 0}, so a blow travelling the same way comes from behind. The amount of
    // the blow is what matters, not the health lost: 2 into a shield of 5 still wakes the guard,
    // while 0 does not.
    const Blow blows[] = {
        {"a blow on its back", {1, 0}, 2, 0, true},
        {"a blow from the front", {-1, 0}, 2, 0, false},
        {"a blow on its back that the shield takes", {1, 0}, 2, 5, true},
        {"a blow on its back of nothing", {1, 0}, 0, 0, false},
    };
    for (const Blow& blow : blows) {
        SCOPED_TRACE(blow.what);
        Board t("", "");
        // The form changer goes on before the guard, which changes the owner's form through it.
        ASSERT_NE(t.b.attach("FormChanger", t.o, "{ initial_form Asleep Asleep { } Awake { } Other { } }"), nullptr);
        t.o->facing = {1, 0};
        Passive* guard = t.b.attach("CerberubsAggroTargetBehavior", t.o, "{ alert_form Awake }");
        ASSERT_NE(guard, nullptr);
        t.b.frame();
        // The shield is set after the frame and right before the blow, so it is whole when the
        // blow lands.
        t.o->shield = blow.shield;
        // The hit is built by hand because its direction decides the result.
        DamageInstance d;
        d.amount = blow.amount;
        d.type = damage_type::physical;
        d.direction = blow.direction;
        d.source = t.f->grid_object;
        d.id = DamageInstance::NextID();
        t.o->ReceiveDamage(d);
        FormChanger* forms = form_changer_of(t.o);
        ASSERT_NE(forms, nullptr);
        EXPECT_EQ(forms->current_form, blow.wakes ? "Awake" : "Asleep");
        EXPECT_EQ(t.aggro(), blow.wakes ? "F" : "none");
        // The remaining checks need an awake guard, so the rows that leave it asleep end here.
        if (!blow.wakes) continue;
        t.b.hit(t.o, 2, t.g);
        // The same blow on the back now comes from G with an id of its own. It would have woken a
        // sleeping guard and made G the target, so keeping F shows that an awake guard ignores it.
        d.source = t.g->grid_object;
        d.id = DamageInstance::NextID();
        t.o->ReceiveDamage(d);
        EXPECT_EQ(t.aggro(), "F") << "a second blow while awake changes nothing";
        // Turned away first, so that the turn can be seen. F at (1, 1) is 4 cells off along both
        // axes from (5, 5), and the expected facing is along x.
        t.o->facing = {0, 1};
        t.b.settle();
        t.b.frame();
        EXPECT_TRUE(t.o->facing == (iVec2D{-1, 0})) << "it turns toward its target";
        // Leaving the alert form by some other means ends the hunt: at the next frame the guard
        // returns to Asleep, not staying in Other, and drops its target.
        forms->ChangeForm("Other", false);
        t.b.frame();
        EXPECT_EQ(forms->current_form, "Asleep") << "back to sleep";
        EXPECT_EQ(t.aggro(), "none") << "and its target forgotten";
    }
}

// The forms are there, Awake included; only the key that names the alert form is left out of the
// guard's data.
TEST(CerberubsAggroTargetBehavior, WithoutItsAlertFormItWarnsAndNeverWakes) {
    // Capturing starts before the board is built, so a warning given while the passive is attached
    // is caught.
    WarningCapture warnings;
    Board t("", "");
    ASSERT_NE(t.b.attach("FormChanger", t.o, "{ initial_form Asleep Asleep { } Awake { } }"), nullptr);
    t.o->facing = {1, 0};
    ASSERT_NE(t.b.attach("CerberubsAggroTargetBehavior", t.o, "{ }"), nullptr);
    t.b.frame();
    bool named = false;
    // One and the same warning has to name both the passive and its owner O.
    for (const std::string& w : warnings.texts)
        named = named || (w.find("CerberubsAggroTargetBehavior") != std::string::npos && w.find("O") != std::string::npos);
    EXPECT_TRUE(named);
    // This is the blow that wakes the guard in the test above, 2 from behind, so staying asleep
    // comes down to the missing key.
    DamageInstance d;
    d.amount = 2;
    d.type = damage_type::physical;
    d.direction = {1, 0};
    d.source = t.f->grid_object;
    d.id = DamageInstance::NextID();
    t.o->ReceiveDamage(d);
    EXPECT_EQ(form_changer_of(t.o)->current_form, "Asleep");
    EXPECT_EQ(t.aggro(), "none");
}

}  // namespace aggro_targets_test
