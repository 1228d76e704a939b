// Statuses that answer an enemy's decision before it is carried out, on the ability board: the
// enemy's brain decides in its turn, the turn controller hands the decision to every character's
// passives and plays the queue out frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/reactions/EnemyDecisionStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace enemy_decision_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

using bound_test::DicerBrain;

const char* kMoreAbilities =
    "Zap { class MeleeAttackAbility cost { mana 2 act_points 0 } damage_instance { damage 3 type spell } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Sweep { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0] [2 0] [3 0] [1 1] [1 -1] [2 1] [2 -1]] "
    "  knockback_mode zero } } "
    "Guard { class SwapperAbility graphics { mode sideways } "
    "  target { min_range 1 max_range 9 max_aoe 0 knockback_mode zero } } ";

// O owns the status; A is O's ally; E, the enemy, and F, E's ally, decide.
struct Board {
    BoundBattle b{kMoreAbilities};
    Character* o;
    Character* a;
    Character* e;
    Character* f;

    Board(iVec2D o_at, iVec2D a_at, iVec2D e_at, iVec2D f_at) {
        o = b.cat("O", o_at, 1);
        a = b.cat("A", a_at, 1);
        e = b.cat("E", e_at, 2);
        f = b.cat("F", f_at, 2);
    }

    // The decider's turn: it decides on the cast, the controller asks every passive, and the
    // queue plays out until the decider has ended its turn.
    void decide(Character* decider, Ability* ability, iVec2D target, iVec2D facing) {
        auto* brain = b.scene->AddComponent<DicerBrain>(decider->entity);
        brain->init(decider, RukObject::shared_null);
        decider->brain = brain;
        brain->decision = TurnAction::use_ability(ability, target, facing, decider);
        b.control->current_character = decider;
        b.control->running_turn_id = 1;
        for (int frame = 0; frame < 600 && !brain->decided; ++frame) b.frame();
        for (int frame = 0; frame < 1200; ++frame) {
            b.frame();
            b.settle();
            b.land_spell_particles();
            for (Character* c : {o, a, e, f}) c->FinishCast(false);
            if (b.control->current_character != decider) break;
        }
    }
};

// A foe that ends its turn with mana is struck first; one without mana, or to whom mana does not
// matter, or the owner's ally, is let be.
TEST(TallTumorManaBurn, AFoeEndingItsTurnWithManaIsStruckFirst) {
    struct Case {
        const char* what;
        char decider;
        int mana;
        bool mana_matters;
        const char* data;
        int lost;
    };
    const Case cases[] = {
        {"a foe with mana left", 'E', 4, true, "Hit", 2},
        {"the basic attack when the data names none", 'E', 4, true, "", 2},
        {"a foe without mana", 'E', 0, true, "Hit", 0},
        {"a foe to whom mana does not matter", 'E', 4, false, "Hit", 0},
        {"the owner's ally", 'A', 4, true, "Hit", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w({4, 3}, {3, 3}, {5, 3}, {8, 8});
        w.o->facing = {1, 0};
        ASSERT_NE(w.b.attach("TallTumorManaBurn", w.o, k.data), nullptr);
        Character* d = k.decider == 'E' ? w.e : w.a;
        // The decider's one action: it turns where it faces, which costs nothing and strikes no one.
        auto* brain = w.b.scene->AddComponent<DicerBrain>(d->entity);
        brain->init(d, RukObject::shared_null);
        d->brain = brain;
        brain->decided = true;
        w.b.control->current_character = d;
        w.b.control->running_turn_id = 1;
        d->mana = k.mana;
        d->mana_matters = k.mana_matters;
        const int before = d->health;
        for (int frame = 0; frame < 600; ++frame) {
            w.b.frame();
            w.b.settle();
            for (Character* c : {w.o, w.a, w.e, w.f}) c->FinishCast(false);
            if (w.b.control->current_character != d) break;
        }
        EXPECT_NE(w.b.control->current_character, d) << "the turn ended";
        EXPECT_EQ(d->health, before - k.lost);
    }
}

// The enemy's spell is cancelled, though paid for; a strike, or an ally's spell, is not. A
// stack a spell.
TEST(EnemyDecisionStatuses, ACounterspellCancelsTheNextEnemySpell) {
    struct Case {
        const char* what;
        char decider;  // 'E' the enemy, 'A' the owner's ally
        bool spell;
        int stacks;
        int owner_health;
        int spell_paid;  // times the spell was paid for
        int stacks_after;
    };
    const Case cases[] = {
        {"an enemy's spell", 'E', true, 1, 20, 1, 0},
        {"an enemy's spell, one of two", 'E', true, 2, 20, 1, 1},
        {"an enemy's strike", 'E', false, 1, 18, 0, 1},
        {"an ally's spell", 'A', true, 1, 17, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w({4, 3}, {3, 3}, {5, 3}, {8, 8});
        ASSERT_NE(w.b.apply("Counterspell", w.o, k.stacks), nullptr);
        Character* d = k.decider == 'E' ? w.e : w.a;
        // The enemy strikes west at O beside it; either casts its spell, a zap of the cell
        // beside it, at O.
        delete d->spells[0];
        d->spells[0] = w.b.own(d, "Zap");
        if (k.spell)
            w.decide(d, d->spells[0], d->position(), d->GetFacingTowards(w.o->position()));
        else
            w.decide(d, d->basic_attack, d->position(), {-1, 0});
        EXPECT_EQ(w.o->health, k.owner_health);
        EXPECT_EQ(d->spells[0]->uses_this_fight, k.spell_paid);
        EXPECT_EQ(w.o->status_stacks("Counterspell"), k.stacks_after);
    }
}

// The guard swaps itself onto the struck ally's cell before the enemy's blow, and takes it; a
// stack an interception. Blows that miss its allies, and an ally's own casts, are let be.
TEST(EnemyDecisionStatuses, ABodyGuardSwapsInFrontOfAnAllyAboutToBeStruck) {
    struct Case {
        const char* what;
        char decider;
        iVec2D facing;  // the decider strikes the cell beside it this way
        bool immobile;
        int stacks;
        bool swapped;
        int stacks_after;
    };
    const Case cases[] = {
        {"the enemy strikes the ally", 'E', {-1, 0}, false, 1, true, 0},
        {"the enemy strikes the ally, two stacks", 'E', {-1, 0}, false, 2, true, 1},
        {"the enemy strikes away", 'E', {1, 0}, false, 1, false, 1},
        {"the guard cannot move", 'E', {-1, 0}, true, 1, false, 1},
        {"the ally's friend strikes it", 'F', {0, 1}, false, 1, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // E stands east of A; F is O's own ally here, standing north of A.
        Board w({1, 1}, {5, 3}, {6, 3}, {5, 2});
        w.f->faction = w.f->native_faction = w.f->base_faction = 1;
        ASSERT_NE(w.b.apply("BodyGuard", w.o, k.stacks, "{ ability Guard }"), nullptr);
        if (k.immobile) w.o->flags.set(static_cast<size_t>(Element::immobile));
        Character* d = k.decider == 'E' ? w.e : w.f;
        w.decide(d, d->basic_attack, d->position(), k.facing);
        if (k.swapped) {
            EXPECT_EQ(w.o->position(), (iVec2D{5, 3}));
            EXPECT_EQ(w.a->position(), (iVec2D{1, 1}));
            EXPECT_EQ(w.o->health, 18);
            EXPECT_EQ(w.a->health, 20);
        } else {
            EXPECT_EQ(w.o->position(), (iVec2D{1, 1}));
            EXPECT_EQ(w.o->health, 20);
        }
        EXPECT_EQ(w.o->status_stacks("BodyGuard"), k.stacks_after);
    }
}

// The owner jumps with its jump ability out of the area the enemy is about to strike, and is not
// hit; a stack a jump. A blow that misses it, or a stunned owner, makes no jump.
TEST(EnemyDecisionStatuses, ABackflipJumpsOutOfTheStruckArea) {
    struct Case {
        const char* what;
        iVec2D facing;
        bool stunned;
        int stacks;
        bool jumped;
        int stacks_after;
    };
    const Case cases[] = {
        {"struck", {-1, 0}, false, 1, true, 0},
        {"struck, two stacks", {-1, 0}, false, 2, true, 1},
        {"the blow goes the other way", {1, 0}, false, 1, false, 1},
        {"stunned", {-1, 0}, true, 1, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w({4, 3}, {1, 8}, {5, 3}, {8, 8});
        auto* flip = static_cast<BackflipWhenTargeted*>(w.b.apply("BackflipWhenTargeted", w.o, k.stacks, "{ ability Walk }"));
        ASSERT_NE(flip, nullptr);
        ASSERT_NE(flip->jump_ability, nullptr);
        if (k.stunned) w.o->flags.set(static_cast<size_t>(Element::stunned));
        w.decide(w.e, w.e->basic_attack, w.e->position(), k.facing);
        EXPECT_EQ(!(w.o->position() == iVec2D{4, 3}), k.jumped);
        EXPECT_EQ(w.o->health, k.jumped || k.facing.x > 0 ? 20 : 18);
        EXPECT_EQ(w.o->status_stacks("BackflipWhenTargeted"), k.stacks_after);
    }
}

// Where cells out of the area are left to jump to, the jump lands on one of them, whichever the
// draws: the owner is never caught by a wide sweep.
TEST(EnemyDecisionStatuses, ABackflipPrefersTheCellsOutOfTheArea) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        brennic::test::SeededRandom draws(seed);
        Board w({4, 3}, {1, 8}, {5, 3}, {8, 8});
        ASSERT_NE(w.b.apply("BackflipWhenTargeted", w.o, 1, "{ ability Walk }"), nullptr);
        Ability* sweep = w.b.own(w.e, "Sweep");
        w.e->abilities.emplace_back(sweep);
        const std::vector<iVec2D> area = sweep->AreaCells(w.e->position(), {-1, 0});
        w.decide(w.e, sweep, w.e->position(), {-1, 0});
        EXPECT_EQ(std::count(area.begin(), area.end(), w.o->position()), 0);
        EXPECT_EQ(w.o->health, 20);
    }
}

// The chance of the passive form is rolled, skewed by luck: a sure one always jumps and stays, a
// chance of 0% never does.
TEST(EnemyDecisionPassives, AChanceToBackflipJumpsAsItsChanceSays) {
    for (const bool sure : {true, false}) {
        SCOPED_TRACE(sure ? "100%" : "0%");
        Board w({4, 3}, {1, 8}, {5, 3}, {8, 8});
        Passive* flip = w.b.attach("ChanceToBackflip", w.o, sure ? "{ ability Walk chance 100% }" : "{ ability Walk chance 0% }");
        ASSERT_NE(flip, nullptr);
        w.decide(w.e, w.e->basic_attack, w.e->position(), {-1, 0});
        EXPECT_EQ(!(w.o->position() == iVec2D{4, 3}), sure);
        EXPECT_EQ(w.o->health, sure ? 20 : 18);
        EXPECT_FALSE(flip->removed) << "no count to use up";
    }
}

// The guarding passive steps in for an ally about to be struck that its filter admits (by the
// beginning of its name or by a tag), with the ability it makes for itself; it never runs out.
TEST(EnemyDecisionPassives, AProtectorGuardsTheStruckAllyItsFilterAdmits) {
    struct Case {
        const char* what;
        const char* data;
        bool swapped;
    };
    const Case cases[] = {
        {"any ally", "{ ability Guard }", true},
        {"by the name's beginning", "{ ability Guard target_filter A }", true},
        {"by a tag", "{ ability Guard target_filter ward }", true},
        {"neither name nor tag", "{ ability Guard target_filter Knight }", false},
        {"no ability of that name", "{ ability NoSuchGuard }", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w({1, 1}, {5, 3}, {6, 3}, {8, 8});
        ASSERT_NE(w.b.attach("AddTag", w.a, "ward"), nullptr);
        ASSERT_NE(w.b.attach("ProtectTargetedAllies", w.o, k.data), nullptr);
        w.decide(w.e, w.e->basic_attack, w.e->position(), {-1, 0});
        EXPECT_EQ(w.o->position() == (iVec2D{5, 3}), k.swapped);
        EXPECT_EQ(w.a->health, k.swapped ? 20 : 18);
        EXPECT_EQ(live(w.o, "ProtectTargetedAllies"), 1);
    }
}

// The dodging passive jumps with an ability of the owner's own out of the area about to be struck;
// a blow elsewhere, or an ability the owner lacks, makes no jump.
TEST(EnemyDecisionPassives, ADodgerJumpsOutOfTheStruckAreaWithItsOwnAbility) {
    struct Case {
        const char* what;
        const char* data;
        iVec2D facing;
        bool jumped;
    };
    const Case cases[] = {
        {"struck", "{ ability Walk }", {-1, 0}, true},
        {"the blow goes the other way", "{ ability Walk }", {1, 0}, false},
        {"an ability it lacks", "{ ability Guard }", {-1, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w({4, 3}, {1, 8}, {5, 3}, {8, 8});
        ASSERT_NE(w.b.attach("DodgeWhenTargeted", w.o, k.data), nullptr);
        w.decide(w.e, w.e->basic_attack, w.e->position(), k.facing);
        EXPECT_EQ(!(w.o->position() == iVec2D{4, 3}), k.jumped);
        EXPECT_EQ(w.o->health, k.jumped || k.facing.x > 0 ? 20 : 18);
    }
}

}  // namespace
}  // namespace enemy_decision_test
