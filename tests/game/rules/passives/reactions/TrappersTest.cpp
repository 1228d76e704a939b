// Trappers, the decoy swap and the dybbuk's possession on the ability board: real walks and
// moves of grid objects raise the aura hooks, casts land their hits, the turn controller's
// decision step hears an enemy's cast, and the possessed cat's brain asks its passives.
#include <algorithm>
#include <string>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/passives/abilities/DecoySwapper.h"
#include "game/rules/passives/abilities/DybbukPossession.h"
#include "game/rules/passives/reactions/TrapperPassives.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace trapper_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

const char* kMoreAbilities =
    "Plant { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type status effects { Trapper_Status 3 } } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "DecoySwap { class SwapperAbility cost { act_points 0 } target { min_range 1 max_range 9 max_aoe 0 } } "
    "PunchSelf { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[0 0]] knockback_mode zero } } "
    "Pierce { class PierceDashAbility cost { act_points 0 } damage_instance { damage 3 } target { target_mode direction max_range 4 } } "
    "Leave { class TeleportAbility cost { act_points 0 } target { min_range 0 max_range 20 max_aoe 0 } } ";

struct Board {
    BoundBattle b{kMoreAbilities};
    Board() {
        b.lay_bare_ground();
        b.control->battle_began = true;
    }
    // Runs the scene's delays (0.05 s looks) until none is left, a bounded number of frames.
    void run_delays() {
        for (int i = 0; i < 200; ++i) {
            b.frame();
            b.settle();
            if (b.grid->GetSceneComponents<CallbackDelay>().size() == 0) return;
        }
    }
};

std::vector<iVec2D> sorted_cells(std::vector<iVec2D> c) {
    std::sort(c.begin(), c.end());
    return c;
}

// The reach of each trapper around its owner at (5, 5).
TEST(Trappers, TheirReachIsAPlusOfTheRangeOrTheOwnersCellAndItsNeighbours) {
    struct Case {
        const char* name;
        const char* data;
        size_t cells;
        iVec2D far_end;
    };
    const Case cases[] = {
        {"Trapper", "{ range 3 }", 12, {8, 5}},
        {"Trapper", "{ range two }", 4, {6, 5}},
        {"Trapper", "", 4, {5, 6}},
        {"Trapper_Status", "{ range 2 }", 8, {5, 3}},
        {"DisguisedTrapper", "", 5, {5, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.data);
        Board w;
        Character* t = w.b.cat("T", {5, 5}, 1);
        Passive* p = std::string(k.name) == "Trapper_Status" ? w.b.apply(k.name, t, 1, k.data) : w.b.attach(k.name, t, k.data);
        ASSERT_NE(p, nullptr);
        const std::vector<iVec2D> cells = sorted_cells(p->aura_cells);
        EXPECT_EQ(cells.size(), k.cells);
        EXPECT_TRUE(std::binary_search(cells.begin(), cells.end(), k.far_end));
        EXPECT_FALSE(std::binary_search(cells.begin(), cells.end(), iVec2D{6, 6})) << "no corners";
    }
}

// T stands at (3, 3) and strikes the cell ahead; M walks from (4, 5) to (4, 2), through (4, 3)
// beside T.
struct WalkCase {
    const char* what;
    const char* cls;
    const char* data;
    int mover_side;
    bool stunned;
    bool begun;
    bool movers_turn;
    iVec2D mover_after;
    int mover_health;
};
const WalkCase kWalks[] = {
    {"an enemy is struck and held where it steps in", "Trapper", "", 2, false, true, false, {4, 3}, 18},
    // The strike is made at the cell the victim stepped into, which it has left when the blow lands.
    {"without cancel_movement it walks on after the strike", "Trapper", "{ cancel_movement false }", 2, false, true, false, {4, 2}, 20},
    {"an ally walks by", "Trapper", "", 1, false, true, false, {4, 2}, 20},
    {"an ally is struck when enemies_only is false", "Trapper", "{ enemies_only false }", 1, false, true, false, {4, 3}, 18},
    {"a stunned trapper lets it by", "Trapper", "", 2, true, true, false, {4, 2}, 20},
    {"nothing before the battle begins", "Trapper", "", 2, false, false, false, {4, 2}, 20},
    {"non_active_turn_only spares the mover in its own turn", "Trapper", "{ non_active_turn_only true }", 2, false, true, true, {4, 2}, 20},
    {"the status strikes in the mover's turn", "Trapper_Status", "", 2, false, true, true, {4, 3}, 18},
    {"the disguised trapper without a disguise never strikes", "DisguisedTrapper", "", 2, false, true, false, {4, 2}, 20},
};

TEST(Trappers, AMoverSteppingIntoTheReachIsStruckAtOnce) {
    for (const WalkCase& k : kWalks) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, k.mover_side);
        const bool status = std::string(k.cls) == "Trapper_Status";
        Passive* p = status ? w.b.apply(k.cls, t, 1, k.data) : w.b.attach(k.cls, t, k.data);
        ASSERT_NE(p, nullptr);
        w.b.frame();
        w.b.control->battle_began = k.begun;
        if (k.stunned) w.b.apply("Stun", t, 1);
        if (k.movers_turn) w.b.control->current_character = m;
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->position(), k.mover_after);
        EXPECT_EQ(m->health, k.mover_health);
    }
}

// The passive strikes once in its life; the status once until the battle is idle again, one
// stack a strike, and goes with its last.
TEST(Trappers, ThePassiveStrikesOnceAndTheStatusOnceAStackBetweenIdleMoments) {
    for (const char* cls : {"Trapper", "Trapper_Status"}) {
        SCOPED_TRACE(cls);
        const bool status = std::string(cls) == "Trapper_Status";
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, 2);
        Passive* p = status ? w.b.apply(cls, t, 2) : w.b.attach(cls, t);
        ASSERT_NE(p, nullptr);
        w.b.frame();
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
        if (status) EXPECT_EQ(p->stacks, 1);
        // Back out and in again before the battle rests: no second strike.
        w.b.walk(m, {5, 3});
        w.b.walk(m, {4, 3});
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
        t->idle_upkeep();
        w.b.walk(m, {5, 3});
        w.b.walk(m, {4, 3});
        t->FinishCast(false);
        EXPECT_EQ(m->health, status ? 16 : 18);
        EXPECT_EQ(live(t, cls), status ? 0 : 1);
    }
}

// An ability its owner lacks is the data's mistake: it is warned of by name and the trapper stays
// ready; the status makes the ability it names.
TEST(Trappers, AnAbilityTheOwnerLacksIsWarnedOfAndTheStatusMakesItsOwn) {
    struct Case {
        const char* cls;
        const char* data;
        int mover_health;
        size_t warnings;
    };
    const Case cases[] = {
        {"Trapper", "{ ability Nothing }", 20, 1},
        {"DisguisedTrapper", "Nothing", 20, 1},
        {"Trapper_Status", "{ ability Hit }", 18, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.data);
        brennic::test::WarningCapture warnings;
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {4, 5}, 2);
        const bool status = std::string(k.cls) == "Trapper_Status";
        ASSERT_NE(status ? static_cast<Passive*>(w.b.apply(k.cls, t, 1, k.data)) : w.b.attach(k.cls, t, k.data), nullptr);
        if (std::string(k.cls) == "DisguisedTrapper") w.b.apply("Disguised", t, 1);
        w.b.frame();
        w.b.walk(m, {4, 2});
        t->FinishCast(false);
        EXPECT_EQ(m->health, k.mover_health);
        EXPECT_EQ(warnings.count_containing("couldn't locate ability Nothing"), k.warnings);
        if (status) EXPECT_NE(t->FindAbility("Hit", true), nullptr);
    }
}

// An ally's cast plants the status by name with three stacks: the first enemy through is struck
// and two stacks stay.
TEST(Trappers, AStatusPlantedByAnAllysCastKeepsTwoOfThreeStacksAfterItsStrike) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* ally = w.b.cat("A", {2, 3}, 1);
    Character* m = w.b.cat("M", {4, 5}, 2);
    w.b.frame();
    w.b.cast(ally, ally->FindOrCreateAbility("Plant"), ally->position(), {1, 0});
    ASSERT_EQ(live(t, "Trapper_Status"), 1);
    w.b.walk(m, {4, 2});
    t->FinishCast(false);
    EXPECT_EQ(m->position(), (iVec2D{4, 3}));
    EXPECT_EQ(m->health, 18);
    EXPECT_EQ(t->status_stacks("Trapper_Status"), 2);
}

// A victim pushed toward the trapper is looked at again 0.05 s later, when the push is spent; one
// sharing its cell with a knockback-immune character is never held there.
TEST(Trappers, APushTowardTheTrapperWaitsAndAKnockbackImmuneSharerLetsTheVictimBy) {
    {
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {5, 3}, 2);
        ASSERT_NE(w.b.attach("Trapper", t), nullptr);
        w.b.frame();
        m->grid_object->knockback = {-2, 1};
        m->grid_object->Move({4, 3}, false, false);
        EXPECT_EQ(m->health, 20) << "not struck mid-step";
        EXPECT_GT(w.b.grid->GetSceneComponents<CallbackDelay>().size(), 0u);
        m->grid_object->knockback = {0, 0};
        w.run_delays();
        t->FinishCast(false);
        EXPECT_EQ(m->health, 18);
    }
    {
        Board w;
        Character* t = w.b.cat("T", {3, 3}, 1);
        Character* m = w.b.cat("M", {5, 3}, 2);
        Character* rock = w.b.add_character("Rock", {4, 3}, 0);
        rock->grid_object->solid = 0;
        rock->knockback_immune = rock->base_knockback_immune = true;
        ASSERT_NE(w.b.attach("Trapper", t), nullptr);
        w.b.frame();
        m->grid_object->Move({4, 3}, false, false);
        w.run_delays();
        EXPECT_EQ(m->health, 20);
    }
}

// A dash through the trapper is not struck on its way: each step into the reach looks again 0.05 s
// later, and the strike comes once the dash is over.
TEST(Trappers, ADashAcrossTheTrapperIsStruckOnlyOnceItHasEnded) {
    Board w;
    w.b.add_displacement_manager();
    Character* t = w.b.cat("T", {5, 5}, 1);
    Character* m = w.b.cat("M", {2, 5}, 2);
    ASSERT_NE(w.b.attach("Trapper", t), nullptr);
    w.b.frame();
    w.b.cast(m, m->FindOrCreateAbility("Pierce"), m->position(), {1, 0});
    ASSERT_EQ(m->position(), (iVec2D{6, 5}));
    EXPECT_EQ(m->health, 20) << "not struck mid-dash";
    EXPECT_GT(w.b.grid->GetSceneComponents<CallbackDelay>().size(), 0u);
    w.run_delays();
    t->FinishCast(false);
    EXPECT_EQ(m->health, 18);
}

// A trapper that walks itself with "on_self_move" strikes a neighbour where it stops: the enemy
// rather than the ally beside it.
TEST(Trappers, OnItsOwnMoveTheTrapperStrikesTheEnemyBesideIt) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* enemy = w.b.cat("E", {6, 3}, 2);
    Character* ally = w.b.cat("A", {5, 4}, 1);
    ASSERT_NE(w.b.attach("Trapper", t, "{ on_self_move true enemies_only false }"), nullptr);
    w.b.frame();
    w.b.walk(t, {5, 3});
    ASSERT_EQ(t->position(), (iVec2D{5, 3}));
    w.b.settle();
    EXPECT_EQ(enemy->health, 18);
    EXPECT_EQ(ally->health, 20);
}

// The disguised trapper strikes only while disguised, and its strike takes the disguise off.
TEST(Trappers, TheDisguisedTrapperStrikesWhileDisguisedAndIsUnmasked) {
    Board w;
    Character* t = w.b.cat("T", {3, 3}, 1);
    Character* m = w.b.cat("M", {4, 5}, 2);
    ASSERT_NE(w.b.attach("DisguisedTrapper", t), nullptr);
    ASSERT_NE(w.b.apply("Disguised", t, 1), nullptr);
    w.b.frame();
    w.b.walk(m, {4, 2});
    t->FinishCast(false);
    EXPECT_EQ(m->position(), (iVec2D{4, 3}));
    EXPECT_EQ(m->health, 18);
    EXPECT_EQ(live(t, "Disguised"), 0);
    w.b.walk(m, {5, 3});
    w.b.walk(m, {4, 3});
    t->FinishCast(false);
    EXPECT_EQ(m->health, 18) << "unmasked, it waits for the next disguise";
}

// --- The decoy swap -------------------------------------------------------------------------------

using bound_test::DicerBrain;

// E's turn: it decides on the cast, the controller asks every character's passives, and the
// queue plays out until E has ended its turn.
void decide(Board& w, Character* decider, Ability* ability, iVec2D target, iVec2D facing,
            std::initializer_list<Character*> everyone) {
    auto* brain = w.b.scene->AddComponent<DicerBrain>(decider->entity);
    brain->init(decider, RukObject::shared_null);
    decider->brain = brain;
    brain->decision = TurnAction::use_ability(ability, target, facing, decider);
    w.b.control->current_character = decider;
    w.b.control->running_turn_id = 1;
    for (int frame = 0; frame < 600 && !brain->decided; ++frame) w.b.frame();
    for (int frame = 0; frame < 1200; ++frame) {
        w.b.frame();
        w.b.settle();
        for (Character* c : everyone) c->FinishCast(false);
        if (w.b.control->current_character != decider) break;
    }
}

// O (2, 3) has spawned a decoy at (7, 7); E at (3, 3) strikes the cell its decision faces.
struct DecoyCase {
    const char* what;
    int decider_side;
    iVec2D decider_facing;
    bool decoy_tagged;
    bool owner_stunned;
    bool swaps;
};
const DecoyCase kDecoys[] = {
    {"an enemy's strike at the owner lands on the decoy swapped in", 2, {-1, 0}, true, false, true},
    {"a strike that misses the owner swaps nothing", 2, {1, 0}, true, false, false},
    {"an ally's strike swaps nothing", 1, {-1, 0}, true, false, false},
    {"without a tagged decoy nothing happens", 2, {-1, 0}, false, false, false},
    {"a stunned owner does not swap", 2, {-1, 0}, true, true, false},
};

TEST(DecoySwapper, AnEnemysCastAtTheOwnerIsMetByASwapWithADecoyFirst) {
    for (const DecoyCase& k : kDecoys) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* o = w.b.cat("O", {2, 3}, 1);
        Character* decoy = w.b.cat("Decoy", {7, 7}, 1);
        decoy->spawner = PooledHandle<Character>(o);
        if (k.decoy_tagged) decoy->tags = decoy->base_tags = {"decoy"};
        Character* e = w.b.cat("E", {3, 3}, k.decider_side);
        auto* s = static_cast<DecoySwapper*>(w.b.apply("DecoySwapper", o, 1));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->swap_ability, nullptr);
        EXPECT_EQ(s->swap_ability->name, "DecoySwap");
        w.b.frame();
        if (k.owner_stunned) w.b.apply("Stun", o, 1);
        decide(w, e, e->basic_attack, e->position(), k.decider_facing, {o, decoy, e});
        const bool struck_at_owner = k.decider_facing == iVec2D{-1, 0};
        EXPECT_EQ(o->position(), (k.swaps ? iVec2D{7, 7} : iVec2D{2, 3}));
        EXPECT_EQ(decoy->position(), (k.swaps ? iVec2D{2, 3} : iVec2D{7, 7}));
        EXPECT_EQ(o->health, struck_at_owner && !k.swaps ? 18 : 20);
        EXPECT_EQ(decoy->health, k.swaps ? 18 : 20);
    }
}

// The lent ability goes with the status.
TEST(DecoySwapper, TheSwapAbilityGoesWithTheStatus) {
    Board w;
    Character* o = w.b.cat("O", {2, 3}, 1);
    Status* s = w.b.apply("DecoySwapper", o, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(o->FindAbility("DecoySwap", true), nullptr);
    s->Remove();
    EXPECT_EQ(o->FindAbility("DecoySwap", true), nullptr);
}

// --- The dybbuk's possession ----------------------------------------------------------------------

const char* kPossession = "{ punch_self_ability PunchSelf exit_ability Leave }";

struct Possession {
    Board w;
    Character* cat = w.b.cat("C", {4, 4}, 1);
    Character* dybbuk = w.b.cat("D", {8, 8}, 2);
    Possession() {
        dybbuk->abilities.push_back(std::unique_ptr<Ability>(w.b.own(dybbuk, "Leave")));
        w.b.frame();
    }
    DybbukPossessed* possess() { return static_cast<DybbukPossessed*>(w.b.apply("DybbukPossessed", cat, 1, kPossession, dybbuk)); }
};

// The possession lends the punch, clears the dybbuk's exit tag and puts the cat on the dybbuk's
// side while the dybbuk lives; the dybbuk's death ends it and takes the punch back.
TEST(DybbukPossessed, TheCatFightsForTheDybbukUntilTheDybbukIsGone) {
    Possession p;
    ASSERT_NE(p.w.b.apply("DybbukManualExitTag", p.dybbuk, 1), nullptr);
    DybbukPossessed* s = p.possess();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 0);
    // Taken out of the turn order and put back by initiative.
    EXPECT_TRUE(std::any_of(p.w.b.control->turns.begin(), p.w.b.control->turns.end(),
                            [&](const TurnEntry& e) { return e.character.get() == p.cat; }));
    ASSERT_NE(s->punch_self, nullptr);
    EXPECT_EQ(p.cat->FindAbility("PunchSelf", true), s->punch_self);
    p.cat->recompute_stats(nullptr, true);
    EXPECT_EQ(p.cat->faction, p.dybbuk->faction);
    EXPECT_TRUE(p.cat->IsAlly(p.dybbuk));
    p.dybbuk->dead = true;
    p.cat->recompute_stats(nullptr, true);
    EXPECT_EQ(live(p.cat, "DybbukPossessed"), 0);
    EXPECT_EQ(p.cat->FindAbility("PunchSelf", true), nullptr);
    EXPECT_EQ(p.cat->faction, 1);
}

// A punch at itself tags the dybbuk by name and points the way out along the cat's facing; any
// other hit points it the way the hit came.
TEST(DybbukPossessed, APunchAtItselfTagsTheDybbukAndSetsTheWayOut) {
    Possession p;
    DybbukPossessed* s = p.possess();
    ASSERT_NE(s, nullptr);
    p.w.b.hit(p.cat, 1, p.dybbuk);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 0);
    p.cat->facing = {0, 1};
    p.w.b.cast(p.cat, s->punch_self, p.cat->position(), {0, 1});
    EXPECT_LT(p.cat->health, 19);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 1);
    EXPECT_EQ(s->exit_direction, (iVec2D{0, 1}));
}

// The cat's own brain thinks for it: with no other party cat left to win the battle, and nothing
// better to do, it punches itself; a player's brain is left alone.
TEST(DybbukPossessed, TheLastPartyCatPunchesItselfWhenItHasNothingBetterToDo) {
    struct Case {
        const char* what;
        bool player_brain;
        bool other_party_cat;
        bool punches;
    };
    const Case cases[] = {
        {"the last party cat punches itself", false, false, true},
        {"another party cat standing: it thinks with its brain's weights", false, true, false},
        {"a player's brain gets no override", true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Possession p;
        Character* cat = p.cat;
        // Nothing of its own to use but the lent punch.
        for (Ability* a : cat->get_abilities(true)) delete a;
        cat->basic_move = cat->basic_attack = nullptr;
        cat->spells.clear();
        cat->brain = k.player_brain ? ai::make_brain("PlayerBrain", cat, RukObject{}) : p.w.b.scene->AddComponent<ai::Brain>(cat->entity);
        cat->brain->owner = cat;
        if (k.other_party_cat) {
            Character* friend_cat = p.w.b.cat("F", {1, 1}, 1);
            friend_cat->is_player_cat = friend_cat->has_cat_data = true;
            friend_cat->cat_id = 5;
            battlefield::AdventureCat record;
            record.id = 5;
            battle_services(*p.w.b.director).adventure.cats.push_back(record);
        }
        DybbukPossessed* s = p.possess();
        ASSERT_NE(s, nullptr);
        const TurnAction choice = cat->brain->GetChoice();
        const bool punch = choice.kind() == TurnActionKind::UseAbility && choice.plain.ability == s->punch_self;
        EXPECT_EQ(punch, k.punches);
        if (punch) EXPECT_EQ(choice.plain.target, cat->position());
    }
}

// When the possession ends the dybbuk leaves by its exit ability for a free cell at least three
// steps from the cat, searched around a point four steps along the way out, kept on the board.
TEST(DybbukPossessed, TheDybbukLeavesAtLeastThreeStepsAwayAlongTheWayOut) {
    struct Case {
        iVec2D cat_cell;
        iVec2D way_out;
        iVec2D expected;
    };
    const Case cases[] = {
        {{4, 4}, {1, 0}, {8, 4}},
        {{8, 4}, {1, 0}, {9, 2}},  // the aim (12, 4) is clamped to (9, 4), only 1 step away
    };
    for (const Case& k : cases) {
        Possession p;
        p.cat->grid_object->Move(k.cat_cell, true, false);
        DybbukPossessed* s = p.possess();
        ASSERT_NE(s, nullptr);
        s->exit_direction = k.way_out;
        s->Remove();
        p.w.b.settle();
        const iVec2D at = p.dybbuk->position();
        EXPECT_GE(std::abs(at.x - k.cat_cell.x) + std::abs(at.y - k.cat_cell.y), 3);
        if (k.cat_cell == iVec2D{4, 4}) EXPECT_EQ(at, k.expected);
        EXPECT_EQ(p.dybbuk->facing, k.way_out);
    }
}

}  // namespace
}  // namespace trapper_test
