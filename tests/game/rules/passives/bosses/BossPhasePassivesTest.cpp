// The mega dino's drop and return of its legs, the final boss's shield and its health, and
// Vorgrim's spawning phase, on the ability board: idle moments and turn ends raised through the
// battle's own routines, hits through ReceiveDamage, the turn controller's queue run by the
// controller and the delayed casts played out frame by frame on the battle's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/bosses/BossPhasePassives.h"
#include "game/rules/passives/bosses/FinalBossShield.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace boss_phase_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
namespace damage_type = characters::damage_type;

// An ability that does nothing but be cast at any cell of the board.
std::string at_any_cell(const std::string& name) {
    return name + " { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type spell } "
                  "  target { target_mode tile min_range 0 max_range 9 max_aoe 0 knockback_mode zero } } ";
}

// A hit that carries one status by name, as a cast's hit carries its effects.
void hit_carrying(Character* target, Character* from, const char* status) {
    DamageInstance d;
    d.amount = 0;
    d.type = damage_type::spell;
    d.source = from->grid_object;
    d.id = DamageInstance::NextID();
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(status), 1, 1.0, &RukObject::shared_null});
    target->ReceiveDamage(d);
}

// What the warnings say while the scope lasts.
struct Warnings {
    Warnings() {
        Logger::set_unattended(true);
        testing::internal::CaptureStderr();
    }
    std::string text() {
        if (!taken) said = testing::internal::GetCapturedStderr(), taken = true;
        Logger::set_unattended(false);
        return said;
    }
    ~Warnings() { text(); }
    std::string said;
    bool taken = false;
};

// --- The mega dino --------------------------------------------------------------------------------

struct CastSeen {
    std::string who;
    double at;
    iVec2D cell;
};

// The head H (on the board, so its casts show) and four legs, each with its own start cell apart
// from where it stands.
struct Dino {
    BoundBattle b{at_any_cell("Leave") + at_any_cell("Drop") + at_any_cell("Return")};
    Character* head = b.cat("H", {8, 8}, 2);
    std::vector<Character*> legs;
    MegaDinoDropController* controller = nullptr;

    explicit Dino(int leg_count, const std::string& data = "{ leg_leave Leave head_drop Drop leg_return Return }") {
        // The battle is under way: no opening pause holds the turn controller.
        b.control->start_delay = 0.0;
        b.give(head, "Drop");
        EXPECT_NE(b.attach("FormChanger", head, "{ initial_form OffMap OffMap { } Dropped { } }"), nullptr);
        for (int i = 0; i < leg_count; ++i) {
            Character* leg = b.cat("L" + std::to_string(i), {2 * i, 3}, 2);
            leg->tags = leg->base_tags = {"megadinoleg"};
            for (const char* a : {"Leave", "Return"}) b.give(leg, a);
            EXPECT_NE(b.attach("FormChanger", leg, "{ initial_form Default Default { } Raised { } }"), nullptr);
            legs.push_back(leg);
        }
        controller = static_cast<MegaDinoDropController*>(b.attach("MegaDinoDropController", head, data));
        EXPECT_NE(controller, nullptr);
        // Their start records the cells they start on; the test's own come after.
        b.scene->start_pending();
        head->start_cell = {8, 0};
        for (Character* leg : legs) leg->start_cell = leg->position() + iVec2D{0, 3};
    }

    void idle() { battlefield::battle_services(*b.director).passive_hook(*head, battlefield::PassiveHook::PreIdleUpkeep); }

    // Plays `seconds` of the battle, or up to the head's drop, and notes each cast as it starts,
    // with its time and cell.
    std::vector<CastSeen> play(double seconds) {
        std::vector<std::pair<Character*, Ability*>> watched;
        for (Character* c : legs)
            for (const char* a : {"Leave", "Return"}) watched.emplace_back(c, c->FindAbility(a, true));
        watched.emplace_back(head, head->FindAbility("Drop", true));
        std::map<Ability*, int64_t> serial;
        for (auto& [c, a] : watched) serial[a] = a->cast_serial;
        std::vector<CastSeen> seen;
        const int frames = static_cast<int>(seconds / b.director->dt) + 2;
        for (int f = 1; f <= frames; ++f) {
            b.frame();
            for (auto& [c, a] : watched)
                if (a->cast_serial != serial[a]) {
                    serial[a] = a->cast_serial;
                    seen.push_back({c->name + ":" + a->name, f * b.director->dt, a->current_action.plain.target});
                    c->FinishCast(false);
                    // What the real drop does to the head: it is on the board from then on.
                    // The drop ends the phase: a head that stays off the board would drop again at
                    // the next idle moment, as nothing but its form guards it.
                    if (c == head) return seen;
                }
        }
        return seen;
    }

    void drop_head() { head->entity->GetComponent<FormChanger>()->ChangeForm("Dropped", false); }

    void knock_down(int n) {
        for (int i = 0; i < n; ++i) legs[static_cast<size_t>(i)]->entity->GetComponent<FormChanger>()->ChangeForm("Raised", false);
    }
};

// Cast times are read at the frame they start: within a frame of their delay counted from
// `origin`, when the delays were made.
void expect_near_times(const std::vector<CastSeen>& seen, const std::vector<double>& times, double origin = 0.0) {
    ASSERT_EQ(seen.size(), times.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i].at, origin + times[i], 1.5 / 60.0) << seen[i].who;
}

// Fewer standing legs than "stable_legs" at an idle moment of the head off the board starts the
// drop; a head in any other form never drops. Down legs are out of their default form, dead or
// off the board.
TEST(MegaDinoDropController, TooFewStandingLegsAtAnIdleMomentStartTheDrop) {
    struct Case {
        const char* what;
        int raised;
        const char* head_form;
        const char* data;
        bool dead_leg;
        bool drops;
    };
    const Case kCases[] = {
        {"one of four legs raised", 1, "OffMap", "{ leg_leave Leave head_drop Drop leg_return Return }", false, false},
        {"two of four legs raised", 2, "OffMap", "{ leg_leave Leave head_drop Drop leg_return Return }", false, true},
        {"one raised and one dead", 1, "OffMap", "{ leg_leave Leave head_drop Drop leg_return Return }", true, true},
        {"every leg raised, head dropped", 4, "Dropped", "{ leg_leave Leave head_drop Drop leg_return Return }", false, false},
        {"two raised, two stand, two suffice", 2, "OffMap", "{ stable_legs 2 leg_leave Leave head_drop Drop }", false, false},
        {"none raised, five wanted", 0, "OffMap", "{ stable_legs 5 leg_leave Leave head_drop Drop }", false, true},
    };
    for (const Case& c : kCases) {
        Dino d(4, c.data);
        d.head->entity->GetComponent<FormChanger>()->ChangeForm(c.head_form, false);
        d.knock_down(c.raised);
        if (c.dead_leg) d.legs[3]->dead = true;
        d.b.control->actions.clear();
        d.idle();
        EXPECT_EQ(d.b.control->actions.size(), c.drops ? 1u : 0u) << c.what;
    }
}

// The drop: the four legs leave from where they stand 0.1 s apart, in an order the battle's rolls
// draw, and the head drops onto its start cell at 1.5 s.
TEST(MegaDinoDropController, TheLegsLeaveOneByOneAndTheHeadDropsOntoItsStartCell) {
    std::set<std::vector<std::string>> orders;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        Dino d(4);
        d.b.director->seed_random(seed);
        d.knock_down(2);
        // The turn controller finds the battle idle at the first frame and runs the drop it queued.
        const std::vector<CastSeen> seen = d.play(2.0);
        expect_near_times(seen, {0.0, 0.1, 0.2, 0.3, 1.5}, d.b.director->dt);
        ASSERT_EQ(seen.size(), 5u);
        std::vector<std::string> order;
        for (size_t i = 0; i < 4; ++i) {
            order.push_back(seen[i].who);
            const Character* leg = *std::find_if(d.legs.begin(), d.legs.end(),
                                                 [&](Character* l) { return seen[i].who == l->name + ":Leave"; });
            EXPECT_EQ(seen[i].cell, leg->position()) << seen[i].who << " leaves from where it stands";
        }
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 4u) << "each leg leaves once";
        orders.insert(order);
        EXPECT_EQ(seen[4].who, "H:Drop");
        EXPECT_EQ(seen[4].cell, (iVec2D{8, 0}));
    }
    EXPECT_GT(orders.size(), 1u) << "the order is drawn, not fixed";
}

// "ReturnDinoLegs" carried by a hit on the head: the three legs come back to their start cells at
// 1.5, 1.6 and 1.7 s; a leg gone before its turn is skipped; a head without the controller does
// nothing; a controller whose data names no return ability warns and returns none.
TEST(MegaDinoDropController, ReturnDinoLegsOnAHitBringsTheLegsBackToTheirStartCells) {
    {
        Dino d(3);
        d.drop_head();
        hit_carrying(d.head, d.legs[0], "ReturnDinoLegs");
        const std::vector<CastSeen> seen = d.play(2.0);
        expect_near_times(seen, {1.5, 1.6, 1.7});
        std::set<std::string> who;
        for (const CastSeen& s : seen) {
            who.insert(s.who);
            const Character* leg = *std::find_if(d.legs.begin(), d.legs.end(), [&](Character* l) { return s.who == l->name + ":Return"; });
            EXPECT_EQ(s.cell, leg->start_cell) << s.who;
        }
        EXPECT_EQ(who.size(), 3u);
    }
    {
        Dino d(3);
        d.drop_head();
        hit_carrying(d.head, d.legs[0], "ReturnDinoLegs");
        Character* gone = d.legs[1];
        d.legs.erase(d.legs.begin() + 1);
        gone->destroy_entity();
        d.b.scene->cleanup();
        EXPECT_EQ(d.play(2.0).size(), 2u) << "the gone leg's step finds nobody";
    }
    {
        Dino d(3);
        d.drop_head();
        hit_carrying(d.legs[0], d.head, "ReturnDinoLegs");
        EXPECT_TRUE(d.play(2.0).empty()) << "a leg has no controller";
    }
    {
        Dino d(3, "{ leg_leave Leave head_drop Drop }");
        d.drop_head();
        Warnings w;
        hit_carrying(d.head, d.legs[0], "ReturnDinoLegs");
        EXPECT_NE(w.text().find("\"leg_return\""), std::string::npos) << w.text();
        EXPECT_TRUE(d.play(2.0).empty());
    }
}

// --- The final boss's shield ----------------------------------------------------------------------

// The boss O faces +x, so its front is toward -x; F strikes it.
struct Shielded {
    BoundBattle b{at_any_cell("Break")};
    Character* o = b.cat("O", {5, 5}, 1);
    Character* f = b.cat("F", {4, 5}, 2);
    FinalBossShield* shield = nullptr;
    FinalBossShieldHealth* health = nullptr;

    explicit Shielded(const std::string& health_data = "") {
        o->max_health = o->health = 5000;
        shield = static_cast<FinalBossShield*>(b.attach("FinalBossShield", o, ""));
        if (!health_data.empty()) health = static_cast<FinalBossShieldHealth*>(b.attach("FinalBossShieldHealth", o, health_data));
    }

    // A blow of F's whose hit arrives along `direction` (its fallback second); its health lost.
    int blow(int amount, iVec2D direction, iVec2D fallback = {0, 0}, int32_t type = damage_type::physical, bool with_ability = true,
             Character* from = nullptr) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = (from ? from : f)->grid_object;
        d.ability = with_ability ? f->basic_attack : nullptr;
        d.direction = direction;
        d.fallback_direction = fallback;
        d.id = DamageInstance::NextID();
        const int before = o->health;
        o->ReceiveDamage(d);
        return before - o->health;
    }
};

TEST(FinalBossShield, BlocksBlowsFromTheFrontOnly) {
    struct Case {
        const char* what;
        iVec2D direction, fallback;
        int32_t type;
        bool with_ability;
        bool blocked;
    };
    const Case kCases[] = {
        {"straight ahead", {-1, 0}, {0, 0}, damage_type::physical, true, true},
        {"from behind", {1, 0}, {0, 0}, damage_type::physical, true, false},
        {"from the side", {0, 1}, {0, 0}, damage_type::physical, true, false},
        {"diagonal with the front axis", {-2, 2}, {0, 0}, damage_type::physical, true, true},
        {"diagonal behind", {1, -1}, {0, 0}, damage_type::physical, true, false},
        {"mostly sideways", {-1, 2}, {0, 0}, damage_type::physical, true, false},
        {"no direction, the second from the front", {0, 0}, {-1, 0}, damage_type::physical, true, true},
        {"no direction at all", {0, 0}, {0, 0}, damage_type::physical, true, false},
        {"a spell with an ability", {-1, 0}, {0, 0}, damage_type::spell, true, true},
        {"a spell without one", {-1, 0}, {0, 0}, damage_type::spell, false, false},
        {"a trample", {-1, 0}, {0, 0}, damage_type::trample, false, true},
        {"a status's damage", {-1, 0}, {0, 0}, damage_type::status, true, false},
    };
    for (const Case& c : kCases) {
        Shielded s;
        EXPECT_EQ(s.blow(3, c.direction, c.fallback, c.type, c.with_ability) == 0, c.blocked) << c.what;
    }
    Shielded s;
    EXPECT_GT(s.blow(3, {-1, 0}, {0, 0}, damage_type::physical, true, s.o), 0) << "its own blow";
}

// A block is answered with the boss's attack on the blocker once the queue plays; a second block
// while that answer waits queues none; a counter the boss lacks is warned of; a broken shield
// answers nothing.
TEST(FinalBossShield, AnswersABlockWithOneCounterOnTheAttacker) {
    {
        Shielded s;
        s.blow(3, {-1, 0});
        const size_t queued = s.o->combat_animation_queue->steps.size();
        EXPECT_EQ(queued, 2u) << "the wait for the running animation, then the counter";
        s.blow(3, {-1, 0});
        EXPECT_EQ(s.o->combat_animation_queue->steps.size(), queued) << "no second counter";
        EXPECT_TRUE(s.shield->reacting);
        EXPECT_EQ(s.f->health, 20);
        s.b.settle();
        EXPECT_EQ(s.f->health, 18) << "one strike of the boss's attack";
        EXPECT_FALSE(s.shield->reacting);
    }
    {
        Shielded s;
        s.shield->data = &s.b.keep("Ghost");
        Warnings w;
        s.blow(3, {-1, 0});
        s.b.settle();
        EXPECT_NE(w.text().find("\"Ghost\""), std::string::npos) << w.text();
        EXPECT_EQ(s.f->health, 20);
        EXPECT_FALSE(s.shield->reacting) << "free to react to the next block";
    }
    {
        Shielded s("{ state_health 1 break_ability Break }");
        s.blow(3, {-1, 0});
        ASSERT_TRUE(s.health->broken);
        s.b.settle();
        EXPECT_EQ(s.f->health, 20) << "the broken shield does not strike back";
        EXPECT_FALSE(s.shield->reacting);
    }
}

// A cat wearing the bow on its head lands every blow with an ability as a 999-damage piercing
// critical hit, through the shield; a preview, another head item or a blow without an ability
// keeps the rule off.
TEST(FinalBossShield, TheBowWearersBlowsGoThroughForNineHundredNinetyNine) {
    struct Case {
        const char* what;
        const char* head_item;
        bool with_ability;
        int lost;
    };
    const Case kCases[] = {
        {"the bow", "TinksBow", true, 999},
        {"another hat", "StrawHat", true, 0},
        {"the bow without an ability", "TinksBow", false, 0},
    };
    for (const Case& c : kCases) {
        Shielded s("{ state_health [100] }");
        cats::CatData record;
        record.equipment[items::Equipment::kHead].name = c.head_item;
        s.f->cat = &record;
        EXPECT_EQ(s.blow(5, {-1, 0}, {0, 0}, damage_type::physical, c.with_ability), c.lost) << c.what;
        s.f->cat = nullptr;
    }
    Shielded s;
    cats::CatData record;
    record.equipment[items::Equipment::kHead].name = "TinksBow";
    s.f->cat = &record;
    DamageInstance preview;
    preview.amount = 5;
    preview.type = damage_type::physical;
    preview.source = s.f->grid_object;
    preview.ability = s.f->basic_attack;
    preview.direction = {-1, 0};
    s.shield->OnReceivedDamage(preview, true);
    EXPECT_EQ(preview.amount, 5);
    EXPECT_TRUE(preview.blocked) << "a preview shows the block";
    s.f->cat = nullptr;
}

// Only blocked damage drains the pools, the excess of a pool is lost, and the last pool's end
// breaks the shield and casts the break ability from the boss's cell; without pools every block
// moves a state on and nothing breaks.
TEST(FinalBossShieldHealth, BlockedDamageDrainsThePoolsStateByState) {
    struct Case {
        const char* what;
        const char* data;
        std::vector<int> blocks;
        int state_index, state_health;
        bool broken;
    };
    const Case kCases[] = {
        {"into the second pool", "{ state_health [10 20] break_ability Break }", {4, 7}, 1, 20, false},
        {"through both pools", "{ state_health [10 20] break_ability Break }", {4, 7, 20}, 1, 0, true},
        {"one number, one pool", "{ state_health 15 break_ability Break }", {15}, 0, 0, true},
        {"just short", "{ state_health 15 break_ability Break }", {14}, 0, 1, false},
        {"no pools", "{ break_ability Break }", {1, 1, 1}, 3, 0, false},
    };
    for (const Case& c : kCases) {
        Shielded s(c.data);
        s.o->abilities.push_back(std::unique_ptr<Ability>(s.b.own(s.o, "Break")));
        Ability* brk = s.o->FindAbility("Break", true);
        const int64_t serial = brk->cast_serial;
        for (int amount : c.blocks) s.blow(amount, {-1, 0});
        s.blow(50, {1, 0});
        EXPECT_EQ(s.health->state_index, c.state_index) << c.what << ": an unblocked blow drains nothing";
        EXPECT_EQ(s.health->state_health, c.state_health) << c.what;
        EXPECT_EQ(s.health->broken, c.broken) << c.what;
        s.b.settle();
        EXPECT_EQ(brk->cast_serial != serial, c.broken) << c.what;
        if (c.broken) { EXPECT_EQ(brk->current_action.plain.target, s.o->position()) << c.what; }
    }
}

// "SignalFinalBossShieldBroke" carried by a hit before the last pool runs dry: the shield still
// breaks, but casts nothing. A break ability the boss lacks is warned of and skipped.
TEST(FinalBossShieldHealth, TheSignalOnAHitKeepsTheBreakAbilityUncast) {
    {
        Shielded s("{ state_health [5] break_ability Break }");
        s.o->abilities.push_back(std::unique_ptr<Ability>(s.b.own(s.o, "Break")));
        Ability* brk = s.o->FindAbility("Break", true);
        const int64_t serial = brk->cast_serial;
        hit_carrying(s.o, s.f, "SignalFinalBossShieldBroke");
        EXPECT_TRUE(s.health->broken_signal);
        EXPECT_FALSE(s.health->broken);
        s.blow(5, {-1, 0});
        EXPECT_TRUE(s.health->broken);
        s.b.settle();
        EXPECT_EQ(brk->cast_serial, serial);
    }
    {
        Shielded s;
        hit_carrying(s.o, s.f, "SignalFinalBossShieldBroke");
        EXPECT_EQ(find_shield_health(s.o), nullptr) << "a boss without the health is left as it is";
    }
    {
        Shielded s("{ state_health [5] break_ability NoSuchAbility }");
        Warnings w;
        s.blow(5, {-1, 0});
        s.b.settle();
        EXPECT_TRUE(s.health->broken);
        EXPECT_NE(w.text().find("NoSuchAbility"), std::string::npos) << w.text();
    }
}

// --- Vorgrim's spawning phase ---------------------------------------------------------------------

// A strike at the cell ahead, free or too dear for the caster's 10 mana.
std::string spell(const std::string& name, bool ready) {
    return name + " { class MeleeAttackAbility cost { " + (ready ? "act_points 0" : "mana 50") +
           " } damage_instance { damage 3 type spell } "
           "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";
}

// V the boss with spells A and B (too dear for its mana, or free) and C; F a foe beside it.
struct Vorgrim {
    BoundBattle b;
    Character* v;
    Character* f;
    T3VorgrimSpawningPhase* phase = nullptr;

    explicit Vorgrim(bool a_ready, bool b_ready, bool c_ready = true)
        : b(spell("A", a_ready) + spell("B", b_ready) + spell("C", c_ready)) {
        v = b.cat("V", {2, 2}, 1);
        f = b.cat("F", {2, 3}, 2);
        for (const char* name : {"A", "B", "C"}) v->spells.push_back(b.own(v, name));
        ai::install_brains();
        v->brain = ai::make_brain("GenericBrain", v, RukObject{});
        phase = static_cast<T3VorgrimSpawningPhase*>(b.attach("T3VorgrimSpawningPhase", v, "{ spell_use_groups [[A B] [C]] }"));
        EXPECT_NE(phase, nullptr);
        // Started, as the battle's characters are before any turn ends.
        b.frame();
    }

    // The turn of F ends; then the turn controller runs the callback that ending queued.
    std::vector<std::string> turn_end_casts() {
        b.control->actions.clear();
        b.end_turn(f);

        std::vector<std::string> names;
        if (b.control->actions.empty()) return names;
        run_queue_callbacks_only();
        for (const TurnAction& a : b.control->actions)
            if (a.plain.ability) names.push_back(a.plain.ability->name);
        return names;
    }
    // The turn controller runs the callback at the front of its queue; the cast that put at the
    // front, taken off the queue (none when it put none).
    TurnAction run_next() {
        TurnAction next = b.control->actions.front();
        b.control->actions.pop_front();
        b.control->ExecuteAction(std::move(next));
        if (b.control->actions.empty() || b.control->actions.front().kind() != TurnActionKind::UseAbility) return {};
        TurnAction cast = b.control->actions.front();
        b.control->actions.pop_front();
        return cast;
    }
    void run_queue_callbacks_only() {
        std::deque<TurnAction> callbacks;
        std::swap(callbacks, b.control->actions);
        for (TurnAction& a : callbacks) b.control->ExecuteAction(std::move(a));
    }
};

TEST(T3VorgrimSpawningPhase, EachTurnEndCastsAReadySpellOfTheFirstGroupThatHasOne) {
    struct Case {
        const char* what;
        bool a, b, c;
        std::set<std::string> cast;
    };
    const Case kCases[] = {
        {"the first group spent", false, false, true, {"C"}},
        {"A ready keeps C uncast", true, false, true, {"A"}},
        {"both of the first group ready", true, true, true, {"A", "B"}},
        {"nothing ready", false, false, false, {}},
    };
    for (const Case& c : kCases) {
        Vorgrim w(c.a, c.b, c.c);
        std::set<std::string> seen;
        for (int turn = 0; turn < 16; ++turn) {
            const std::vector<std::string> cast = w.turn_end_casts();
            EXPECT_LE(cast.size(), 1u) << c.what;
            seen.insert(cast.begin(), cast.end());
        }
        EXPECT_EQ(seen, c.cast) << c.what;
    }
}

// "T3VorgrimTriggerInitialSpawns" carried by a hit: two casts; with one "VorgrimMiniInitial" cell
// the first aims at it and the second is aimed by the brain at the foe.
TEST(T3VorgrimSpawningPhase, TheOpeningOnAHitAimsAtTheLevelsCellsThenLetsTheBrainChoose) {
    Vorgrim w(false, false, true);
    Level* level = w.b.scene->AddComponent<Level>(w.b.scene->create_entity());
    level->tag_locations["VorgrimMiniInitial"] = {{4, 7}};
    w.b.control->actions.clear();
    hit_carrying(w.v, w.f, "T3VorgrimTriggerInitialSpawns");
    ASSERT_EQ(w.b.control->actions.size(), 2u) << "two casts wait their turn";
    const TurnAction aimed = w.run_next();
    ASSERT_EQ(aimed.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(aimed.plain.ability, w.v->spells[3]);
    EXPECT_EQ(aimed.plain.target, (iVec2D{4, 7}));
    EXPECT_EQ(aimed.plain.facing, w.v->facing);
    EXPECT_FALSE(aimed.plain.extra) << "a cast of its own turn, primed when the spell primes";
    const TurnAction chosen = w.run_next();
    ASSERT_EQ(chosen.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(chosen.plain.ability, w.v->spells[3]);
    EXPECT_EQ(chosen.plain.facing, (iVec2D{0, 1})) << "the brain turns the boss's strike to the foe beside it";
    EXPECT_EQ(chosen.source(), w.v);

    Vorgrim none(false, false, true);
    none.b.control->actions.clear();
    hit_carrying(none.f, none.v, "T3VorgrimTriggerInitialSpawns");
    EXPECT_TRUE(none.b.control->actions.empty()) << "the foe has no spawning phase";
}

// The opening's order and the pick among ready spells are drawn from the second stream: the
// battle's own rolls are where they were after the boss's casts are chosen.
TEST(T3VorgrimSpawningPhase, ItsDrawsComeFromTheSecondStreamAndLeaveTheBattlesRollsAlone) {
    Vorgrim w(true, true, true);
    Level* level = w.b.scene->AddComponent<Level>(w.b.scene->create_entity());
    level->tag_locations["VorgrimMiniInitial"] = {{4, 7}, {5, 7}, {6, 7}};
    auto streams = w.b.director->use_streams();
    w.b.control->actions.clear();
    hit_carrying(w.v, w.f, "T3VorgrimTriggerInitialSpawns");
    ASSERT_EQ(w.b.control->actions.size(), 2u);
    const Random rules = thread_random, visual = thread_visual_random;
    const TurnAction first = w.run_next();
    const TurnAction second = w.run_next();
    ASSERT_EQ(first.kind(), TurnActionKind::UseAbility);
    ASSERT_EQ(second.kind(), TurnActionKind::UseAbility);
    EXPECT_TRUE(rules.s0 == thread_random.get().s0 && rules.s1 == thread_random.get().s1 && rules.s2 == thread_random.get().s2 &&
                rules.s3 == thread_random.get().s3)
        << "the battle's rolls untouched by the two picks";
    EXPECT_FALSE(visual.s0 == thread_visual_random.get().s0 && visual.s1 == thread_visual_random.get().s1)
        << "the picks drew from the second stream";
}

// A group name the boss lacks is left out with a warning naming it.
TEST(T3VorgrimSpawningPhase, ANameTheBossLacksIsLeftOutWithAWarning) {
    BoundBattle b(at_any_cell("C"));
    Character* v = b.cat("V", {2, 2}, 1);
    v->spells.push_back(b.own(v, "C"));
    Warnings w;
    auto* phase = static_cast<T3VorgrimSpawningPhase*>(b.attach("T3VorgrimSpawningPhase", v, "{ spell_use_groups [[Ghost] [C]] }"));
    ASSERT_NE(phase, nullptr);
    EXPECT_NE(w.text().find("\"Ghost\""), std::string::npos) << w.text();
    ASSERT_EQ(phase->spell_groups.size(), 2u);
    EXPECT_TRUE(phase->spell_groups[0].empty());
    EXPECT_EQ(phase->spell_groups[1], std::vector<Ability*>{v->spells[1]});
}

}  // namespace
}  // namespace boss_phase_test
