// The boss's hit countdowns, the disguise of side, the infestation, the growing blast and the
// statuses that go at a turn end or an idle moment, on the ability board: blows dealt through
// ReceiveDamage, turns begun and ended, the numbers recomputed, deaths and frames played.
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_countdown_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
namespace damage_type = characters::damage_type;

// O the boss (faction 1), F its foe (faction 2).
struct Arena {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);

    void blow(Character* from, int amount, int32_t type = damage_type::physical) { b.hit(o, amount, from, type); }
};

const char* const kCountdowns[] = {"FinalBossHitCountdown", "FinalBossHitCountdownZirar",
                                   "FinalBossHitCountdownExplosive", "FinalBossHitCountdownHoly"};

// Only a blow from another that costs the boss health or shield counts; the last stack applies the
// data's statuses to the boss and the countdown goes. Every name counts the same.
TEST(BossCountdowns, EachCountsDownTheBlowsThatCostTheBossSomething) {
    struct Case {
        const char* what;
        bool by_foe;
        int amount;
        int32_t type;
        bool shielded;
        bool counts;
    };
    const Case cases[] = {
        {"a foe's blow", true, 1, damage_type::physical, false, true},
        {"a foe's spell on the shield", true, 1, damage_type::spell, true, true},
        {"a foe's blow of nothing", true, 0, damage_type::physical, false, false},
        {"a foe's status sting", true, 1, damage_type::status, false, false},
        {"a blow of its own", false, 1, damage_type::physical, false, false},
    };
    for (const char* name : kCountdowns)
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << name << ", " << k.what);
            Arena a;
            ASSERT_NE(a.b.apply(name, a.o, 1, "{ stacks 2 statuses { StrengthUp 3 } }"), nullptr);
            if (k.shielded) a.o->shield = 5;
            a.blow(k.by_foe ? a.f : a.o, k.amount, k.type);
            EXPECT_EQ(a.o->status_stacks(name), k.counts ? 1 : 2);
            a.blow(a.f, 1);
            EXPECT_EQ(live(a.o, name), k.counts ? 0 : 1);
            EXPECT_EQ(a.o->status_stacks("StrengthUp"), k.counts ? 3 : 0);
        }
}

// The icon shows the count, and its ready frame once a blow is left; the data may name both.
TEST(BossCountdowns, TheIconTurnsReadyWithOneBlowLeft) {
    struct Case {
        const char* data;
        int frame;
        int ready;
    };
    for (const Case& k : {Case{"{ stacks 3 }", 800, 801}, Case{"{ stacks 3 icon 12 icon_ready 13 }", 12, 13}}) {
        SCOPED_TRACE(k.data);
        Arena a;
        Status* s = a.b.apply("FinalBossHitCountdownHoly", a.o, 1, k.data);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->get_icon_info().frame, k.frame);
        EXPECT_EQ(s->get_icon_info().stacks, 3);
        a.blow(a.f, 1);
        EXPECT_EQ(s->get_icon_info().frame, k.frame);
        a.blow(a.f, 1);
        EXPECT_EQ(s->get_icon_info().frame, k.ready);
        EXPECT_EQ(s->get_icon_info().stacks, 1);
    }
}

// The boss marks what its "queue" ability strikes while a countdown runs, aims it at whoever hit
// it at the next idle moment, releases a beam on the marked cells at the first blow after the
// countdown, one cell per strike (a strike with none left is skipped), and then transforms.
TEST(BossBeamQueue, MarkedCellsAreStruckInTurnOnceTheCountdownIsGone) {
    const std::string at_range = "target { target_mode tile min_range 0 max_range 9 max_aoe 0 knockback_mode zero } } ";
    BoundBattle b("Mark { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type spell "
                  "  effects { FinalBossQueueBeam 1 } } " + at_range +
                  "Beam { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 4 type spell } " + at_range +
                  "Shift { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 0 type spell } " + at_range);
    b.lay_bare_ground();
    Character* o = b.cat("O", {3, 3}, 1);
    Character* f = b.cat("F", {6, 3}, 2);
    for (const char* name : {"Mark", "Beam", "Shift"}) o->spells.push_back(b.own(o, name));
    Ability* mark = o->spells[1];
    Ability* beam = o->spells[2];
    // The idle moment as the turn controller gives it to each character when its queue runs dry.
    auto idle = [&](Character* c) { battlefield::battle_services(*b.director).passive_hook(*c, battlefield::PassiveHook::PreIdleUpkeep); };
    auto* q = static_cast<FinalBossBeamQueue*>(b.attach("FinalBossBeamQueue", o, "{ queue Mark release Beam transform Shift }"));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->queue_ability, mark);
    ASSERT_EQ(q->release_ability, beam);

    // The hit effect stores the cells the boss's hits land on, a cell struck twice twice; another's
    // hit stores nothing.
    auto land_mark = [&](Character* from, iVec2D cell) {
        DamageInstance d;
        d.amount = 0;
        d.type = damage_type::spell;
        d.source = from->grid_object;
        d.id = DamageInstance::NextID();
        d.target_cell = cell;
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("FinalBossQueueBeam"), 1, 1.0,
                                                              &RukObject::shared_null});
        b.grid->damage_tile(d, cell);
    };
    land_mark(o, f->position());
    EXPECT_EQ(q->queued_cells, (std::vector<iVec2D>{{6, 3}}));
    land_mark(f, {3, 4});
    EXPECT_EQ(q->queued_cells.size(), 1u);

    // While the countdown runs a blow is answered at the idle moment by a mark next to the
    // attacker (its own cell is marked already).
    b.apply("FinalBossHitCountdown", o, 1, "{ stacks 2 }");
    b.hit(o, 1, f);
    b.control->actions.clear();
    idle(o);
    ASSERT_FALSE(b.control->actions.empty());
    const TurnAction aimed = b.control->actions.back();
    EXPECT_EQ(aimed.plain.ability, mark);
    EXPECT_EQ(std::abs(aimed.plain.target.x - 6) + std::abs(aimed.plain.target.y - 3), 1);
    b.control->actions.clear();

    // The blow that ends the countdown releases the beam at the first marked cell.
    b.hit(o, 1, f);
    EXPECT_EQ(live(o, "FinalBossHitCountdown"), 0);
    ASSERT_FALSE(b.control->actions.empty());
    EXPECT_EQ(b.control->actions.back().plain.ability, beam);
    EXPECT_EQ(b.control->actions.back().plain.target, (iVec2D{6, 3}));
    b.control->actions.clear();
    b.hit(o, 1, f);
    EXPECT_TRUE(b.control->actions.empty()) << "released once";

    // Each strike of the beam takes the oldest marked cell, wherever it was aimed, one cell a
    // strike; with none left the strike is skipped and the cast never reaches its hit.
    q->queued_cells.push_back({7, 7});
    b.cast(o, beam, {3, 6});
    EXPECT_EQ(beam->current_action.plain.target, (iVec2D{6, 3}));
    EXPECT_TRUE(beam->castpoint_reached);
    EXPECT_EQ(q->queued_cells, (std::vector<iVec2D>{{7, 7}}));
    q->queued_cells.clear();
    b.cast(o, beam, {3, 6});
    EXPECT_FALSE(beam->castpoint_reached);
    EXPECT_FALSE(beam->skip_next_hit);

    // The next idle moment after the release transforms the boss.
    b.control->actions.clear();
    idle(o);
    ASSERT_FALSE(b.control->actions.empty());
    EXPECT_EQ(b.control->actions.back().plain.ability, o->spells[3]);
    EXPECT_FALSE(q->released);
}

// Shown as one of another side, the owner is taken for a friend by that side until its own next
// turn starts; one who sees hidden things is not fooled.
TEST(FactionDisguise, TheOwnerPassesForOneOfTheFactionItShowsUntilItsTurnStarts) {
    for (bool sees_hidden : {false, true}) {
        SCOPED_TRACE(sees_hidden ? "a foe that sees hidden things" : "a plain foe");
        Arena a;
        a.f->sees_hidden = sees_hidden;
        ASSERT_TRUE(a.f->IsEnemy(a.o));
        auto* guise = static_cast<FactionDisguise*>(a.b.apply("FactionDisguise", a.o, 1));
        ASSERT_NE(guise, nullptr);
        EXPECT_EQ(guise->faction, -1);
        a.o->recompute_stats(nullptr, false);
        EXPECT_TRUE(a.f->IsEnemy(a.o)) << "no faction shown yet";
        guise->faction = a.f->faction;
        a.o->recompute_stats(nullptr, false);
        EXPECT_EQ(a.f->IsEnemy(a.o), sees_hidden);
        a.b.begin_turn(a.o);
        EXPECT_EQ(live(a.o, "FactionDisguise"), 0);
        a.o->recompute_stats(nullptr, false);
        EXPECT_TRUE(a.f->IsEnemy(a.o));
    }
}

// A bounty loads its stacks onto what the owner carries, once, as it lands; a character that
// spends from the party's purse carries nothing more.
TEST(EventBounty, TheBountyIsCoinsTheHuntedCarries) {
    for (bool party_purse : {false, true}) {
        SCOPED_TRACE(party_purse ? "party purse" : "own purse");
        Arena a;
        a.o->held_coins = 2;
        a.o->access_to_player_inventory = party_purse;
        ASSERT_NE(a.b.apply("EventBounty", a.o, 5, "", a.f), nullptr);
        EXPECT_EQ(a.o->held_coins, party_purse ? 2 : 7);
        a.b.apply("EventBounty", a.o, 3, "", a.f);
        EXPECT_EQ(a.o->held_coins, party_purse ? 2 : 7) << "the larger count stays; nothing more is loaded";
        EXPECT_EQ(a.o->status_stacks("EventBounty"), 5);
    }
}

// A popped corpse bursts into a character per stack, on the infester's side, on the free cells
// nearest the body: of the infester's kind for an infestation, tiny spiders for a spider one; a
// corpse that stays bursts into nothing.
TEST(Infested, APoppedCorpseBurstsIntoItsBroodOnTheInfestersSide) {
    struct Case {
        const char* what;
        const char* status;
        int stacks;
        bool indestructible;
        int spawned;
        const char* kind;
    };
    for (const Case& k : {Case{"two stacks", "Infested", 2, false, 2, "F"},
                          Case{"a corpse that stays", "Infested", 2, true, 0, "F"},
                          Case{"spiders", "SpiderInfested", 2, false, 2, "TinySpider"},
                          Case{"spiders in a corpse that stays", "SpiderInfested", 1, true, 0, "TinySpider"}}) {
        SCOPED_TRACE(k.what);
        Arena a;
        // A side of its own, which a spawned character would not take by chance.
        a.f->faction = a.f->native_faction = a.f->base_faction = 5;
        ASSERT_NE(a.b.apply(k.status, a.o, k.stacks, "", a.f), nullptr);
        a.o->base_corpse_health = k.indestructible ? 999999 : 3;
        a.o->recompute_stats(nullptr, true);
        a.blow(a.f, static_cast<int>(a.o->health));
        ASSERT_TRUE(a.o->dead);
        a.b.frame();
        a.b.frame();
        std::vector<Character*> brood;
        for (Character* c : battlefield::scene_characters(*a.b.control))
            if (c != a.o && c != a.f && !c->destroyed) brood.push_back(c);
        ASSERT_EQ(static_cast<int>(brood.size()), k.spawned);
        for (Character* c : brood) {
            EXPECT_EQ(c->name, k.kind);
            EXPECT_EQ(c->faction, a.f->faction);
            const iVec2D at = c->position();
            EXPECT_LE(std::abs(at.x - 3) + std::abs(at.y - 3), 2) << at.x << "," << at.y;
            EXPECT_FALSE(at == a.f->position());
        }
        if (k.spawned == 2) EXPECT_FALSE(brood[0]->position() == brood[1]->position());
        EXPECT_EQ(live(a.o, k.status), k.indestructible ? 0 : 1);
    }
}

// A burrowed worm leaves the board, and a move that ends on its burrow (not beside it) queues its
// strike there, put at the front of the queue when the queue reaches it; a stunned worm sleeps on,
// and the worm back on the board is no longer burrowed.
TEST(DeathwormUnderground, AMoveEndingOnTheBurrowWakesTheWormToStrikeThere) {
    for (bool stunned : {false, true}) {
        SCOPED_TRACE(stunned ? "stunned" : "awake");
        BoundBattle b;
        Character* w = b.cat("W", {5, 5}, 1);
        Character* m = b.cat("M", {5, 2}, 2);
        ASSERT_NE(b.apply("DeathwormUnderground", w, 1, "Hit"), nullptr);
        EXPECT_TRUE(w->off_grid());
        EXPECT_EQ(w->grid_object->last_board_cell, (iVec2D{5, 5}));
        if (stunned) b.apply("Stun", w, 2);
        b.control->actions.clear();
        b.walk(m, {5, 4});
        EXPECT_TRUE(b.control->actions.empty()) << "beside the burrow";
        b.walk(m, {5, 5});
        if (stunned) {
            EXPECT_TRUE(b.control->actions.empty());
            continue;
        }
        ASSERT_EQ(b.control->actions.size(), 1u);
        TurnAction wake = b.control->actions.front();
        b.control->actions.pop_front();
        ASSERT_EQ(wake.kind(), TurnActionKind::Callback);
        wake.callback();
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction strike = b.control->actions.front();
        EXPECT_EQ(strike.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(strike.plain.ability, w->basic_attack);
        EXPECT_EQ(strike.plain.target, (iVec2D{5, 5}));
        EXPECT_EQ(strike.plain.source.get(), w);
        // Back on the board, it is burrowed no more.
        w->grid_object->Move({5, 6}, false, false);
        w->EndMove(false);
        EXPECT_EQ(live(w, "DeathwormUnderground"), 0);
    }
}

// The stacks are the X of every ability whose name begins with the blast's name, and of no other.
TEST(IncreaseCumulativeBlastDamage, TheStacksAreTheXOfEveryCumulativeBlast) {
    const std::string blast = " target { X_is set_by_passive } damage_instance { damage X type spell } } ";
    BoundBattle b("CumulativeBlast {" + blast + "CumulativeBlastBig {" + blast + "CumulativeBlas {" + blast +
                  "ACumulativeBlast {" + blast);
    Character* o = b.cat("O", {3, 3}, 1);
    std::vector<Ability*> abilities;
    for (const char* name : {"CumulativeBlast", "CumulativeBlastBig", "CumulativeBlas", "ACumulativeBlast"}) {
        abilities.push_back(b.own(o, name));
        o->spells.push_back(abilities.back());
    }
    b.apply("IncreaseCumulativeBlastDamage", o, 4);
    b.refresh(o);
    b.refresh(o);
    const bool grows[] = {true, true, false, false};
    for (size_t i = 0; i < abilities.size(); ++i) {
        SCOPED_TRACE(abilities[i]->definition_name());
        EXPECT_EQ(abilities[i]->x_value, grows[i] ? 4 : 0);
        EXPECT_EQ(abilities[i]->damage_instance.amount == 4, grows[i]);
    }
}

// One goes at its owner's turn end, the other at its owner's next idle moment.
TEST(PlainStatuses, AStatusMayGoAtTheTurnEndOrAtTheNextIdleMoment) {
    Arena a;
    a.b.apply("DoubleLoot", a.o, 1);
    a.b.apply("ExistUntilIdleUpkeep", a.o, 1);
    a.o->idle_upkeep();
    EXPECT_EQ(live(a.o, "ExistUntilIdleUpkeep"), 0);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 1);
    a.b.begin_turn(a.o);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 1);
    a.b.end_turn(a.o);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 0);
}

}  // namespace
}  // namespace boss_countdown_test
