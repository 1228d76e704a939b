// The final boss's hit countdowns and its beam queue.

#include "tests/game/rules/passives/bosses/ArenaFixture.h"

#include <functional>

namespace boss_countdown_test {
namespace {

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

// The casts the beam queue puts on the turn queue are the boss's script: each goes off as the queue
// reaches it, even an ability that the boss would otherwise prime for a turn, and the release names
// itself as it is cast.
TEST(BossBeamQueue, ItsCastsGoOffAsTheQueueReachesThemEvenAbilitiesThatWouldBePrimed) {
    const std::string at_range = "target { target_mode tile min_range 0 max_range 9 max_aoe 0 knockback_mode zero } } ";
    const std::string primed = "class MeleeAttackAbility cost { act_points 0 prime 1 } ";
    BoundBattle b("Mark { " + primed + "damage_instance { damage 0 type spell } " + at_range + "Beam { " + primed +
                  "damage_instance { damage 0 type spell } " + at_range + "Shift { " + primed +
                  "damage_instance { damage 0 type spell } " + at_range);
    b.lay_bare_ground();
    Character* o = b.cat("O", {3, 3}, 1);
    Character* f = b.cat("F", {6, 3}, 2);
    for (const char* name : {"Mark", "Beam", "Shift"}) o->spells.push_back(b.own(o, name));
    auto idle = [&](Character* c) { battlefield::battle_services(*b.director).passive_hook(*c, battlefield::PassiveHook::PreIdleUpkeep); };
    auto* q = static_cast<FinalBossBeamQueue*>(b.attach("FinalBossBeamQueue", o, "{ queue Mark release Beam transform Shift }"));
    ASSERT_NE(q, nullptr);
    b.control->actions.clear();

    struct Step {
        const char* what;
        std::function<void()> raise;
        Ability* cast;
        bool named;
    };
    const Step steps[] = {
        {"the mark at the attacker",
         [&] {
             b.apply("FinalBossHitCountdown", o, 1, "{ stacks 2 }");
             b.hit(o, 1, f);
             idle(o);
         },
         o->spells[1], false},
        {"the release at the first blow after the countdown",
         [&] {
             q->queued_cells = {f->position()};
             b.hit(o, 1, f);
         },
         o->spells[2], true},
        {"the change of form at the next idle moment", [&] { idle(o); }, o->spells[3], false},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        k.raise();
        ASSERT_EQ(b.control->actions.size(), 1u);
        EXPECT_EQ(b.control->actions.front().plain.ability, k.cast);
        EXPECT_EQ(b.control->actions.front().plain.show_name, k.named);
        const int64_t before = k.cast->cast_serial;
        EXPECT_EQ(b.play_queued_casts(), 1);
        EXPECT_EQ(o->primed_ability, nullptr) << "not primed";
        EXPECT_NE(k.cast->cast_serial, before) << "cast at once";
    }
}

}  // namespace
}  // namespace boss_countdown_test
