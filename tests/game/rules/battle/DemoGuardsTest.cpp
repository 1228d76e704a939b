// What the demo's own data makes its fighters do beyond their blows: the mage's spells reach
// farther, the beetle knows no fear and snaps at a cat walking past it, a crow heals the birds
// that end their turn beside it, and the rat king hisses his rage once his court is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

Ability* spell_named(Character* c, const std::string& name) {
    for (Ability* a : c->spells)
        if (a && a->name == name) return a;
    return nullptr;
}

TEST(DemoGuards, TheMagesSpellsReachOneCellFartherAndOnlyTheMages) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    b.step();
    Character* mage = b.find("Marigold");
    Character* fighter = b.find("Bramble");
    Character* other = b.find("Pickle");
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(other, nullptr);
    struct Row {
        Character* cat;
        const char* spell;
        int32_t max_range;
    };
    // Their data: Fireball 4, Mend 3, Rekindle 2; Slash and Scratch 1.
    const Row rows[] = {
        {mage, "Fireball", 5},
        {mage, "Mend", 4},
        {mage, "Rekindle", 3},
        {fighter, "Slash", 1},
        {other, "Scratch", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spell);
        Ability* a = spell_named(r.cat, r.spell);
        ASSERT_NE(a, nullptr);
        a->RefreshIfStale();
        EXPECT_EQ(a->target_info.max_range, r.max_range);
    }
    // The mage throws a fireball at a cell five cells away on the open board, and not six.
    mage->grid_object->Move({0, 9}, true, true);
    Ability* fireball = spell_named(mage, "Fireball");
    fireball->RefreshIfStale();
    const std::vector<iVec2D> cells = fireball->TargetTilesFrom(mage->position());
    EXPECT_NE(std::find(cells.begin(), cells.end(), iVec2D{5, 9}), cells.end());
    EXPECT_EQ(std::find(cells.begin(), cells.end(), iVec2D{6, 9}), cells.end());
}

TEST(DemoGuards, TheBeetleKnowsNoFearWhereARatIsFrightened) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    b.step();
    Character* beetle = spawn_near(b, "Beetle", {5, 2});
    Character* rat = b.find("Rat(8,5)");
    Character* cat = b.find("Pickle");
    ASSERT_NE(beetle, nullptr);
    ASSERT_NE(rat, nullptr);
    ASSERT_NE(cat, nullptr);
    b.step();
    apply_status("Fear", beetle, 1, nullptr, cat, nullptr, false, true);
    apply_status("Fear", rat, 1, nullptr, cat, nullptr, false, true);
    EXPECT_EQ(beetle->status_stacks("Fear"), 0);
    EXPECT_GT(rat->status_stacks("Fear"), 0) << "the rat has no such shell";
    apply_status("Freeze", beetle, 1, nullptr, cat, nullptr, false, true);
    EXPECT_GT(beetle->status_stacks("Freeze"), 0) << "only fear is shrugged off";
}

// A cat walks along a row that passes beside the beetle: it is bitten on the first cell next to
// the beetle and stops there, short of where it meant to go.
TEST(DemoGuards, TheBeetleSnapsAtACatWalkingPastAndStopsIt) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    b.step();
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    cat->grid_object->Move({1, 1}, true, true);
    Character* beetle = spawn_near(b, "Beetle", {3, 0});
    ASSERT_NE(beetle, nullptr);
    ASSERT_EQ(beetle->position(), (iVec2D{3, 0}));
    ASSERT_TRUE(b.run_until([&] { return beetle->started && b.control->battle_began; }, 600));
    Ability* move = cat->basic_move;
    ASSERT_NE(move, nullptr);
    move->RefreshIfStale();
    const iVec2D goal{4, 1};
    const std::vector<iVec2D> reach = move->TargetTiles();
    ASSERT_NE(std::find(reach.begin(), reach.end(), goal), reach.end()) << "the walk is within the cat's reach";
    const int32_t health = cat->health;
    cat->move_points = std::max(cat->move_points, 4);
    cat->DoAction(TurnAction::use_ability(move, goal, cat->GetFacingTowards(goal), cat));
    b.step(240);
    EXPECT_NE(cat->position(), (iVec2D{1, 1})) << "it set out";
    EXPECT_NE(cat->position(), goal) << "stopped on the way";
    EXPECT_LE(cat->position().x, 3) << "on the first cell beside the beetle at the latest";
    EXPECT_LT(cat->health, health) << "and bitten";
}

TEST(DemoGuards, ACrowHealsABirdThatEndsItsTurnBesideItButNotARat) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    b.step();
    Character* crow = spawn_near(b, "Crow", {5, 0});
    ASSERT_NE(crow, nullptr);
    Character* pigeon = spawn_near(b, "Pigeon", crow->position() + iVec2D{1, 0});
    Character* rat = spawn_near(b, "Rat", crow->position() + iVec2D{-1, 0});
    ASSERT_NE(pigeon, nullptr);
    ASSERT_NE(rat, nullptr);
    b.step();
    for (Character* c : {pigeon, rat}) {
        c->ReceiveDamage(sure_blow_from(b.find("Soot"), 3));
        ASSERT_FALSE(c->dead);
    }
    const int32_t pigeon_health = pigeon->health, rat_health = rat->health;
    pigeon->EndTurn();
    rat->EndTurn();
    b.step(60);
    EXPECT_EQ(pigeon->health, pigeon_health + 1);
    EXPECT_EQ(rat->health, rat_health) << "the crow's care is for birds";

    // Away from the crow a bird's turn heals nothing.
    pigeon->grid_object->Move(b.grid->closest_open_tile({{0, 9}}, pigeon->grid_object, false), true, true);
    b.step();
    const int32_t away = pigeon->health;
    pigeon->EndTurn();
    b.step(60);
    EXPECT_EQ(pigeon->health, away);
}

int frightened(const std::vector<Character*>& cats) {
    int n = 0;
    for (Character* c : cats) n += c->status_stacks("Fear") > 0 ? 1 : 0;
    return n;
}

// The cats stand around the rat king and only wait; he acts by his own brain. His brain may hiss
// at them in his own turns; his rage is the fright that comes outside them.
TEST(DemoGuards, TheRatKingHissesOnceWhenNoOtherRodentOfHisCourtIsLeft) {
    PassivesByName installed;
    Script waiting;
    for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) waiting[name].assign(80, {});
    DemoBattle b({.level = "ratking"}, waiting);
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    b.step();
    Character* king = nullptr;
    for (Character* c : b.characters())
        if (c->name == "RatKing") king = c;
    ASSERT_NE(king, nullptr);
    const std::string kings_turn = "turn " + b.label(*king);
    std::vector<Character*> cats;
    const std::vector<iVec2D> around{{-1, 0}, {-1, 1}, {2, 0}, {2, 1}};
    for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) {
        Character* cat = b.find(name);
        ASSERT_NE(cat, nullptr) << name;
        const iVec2D at = b.grid->closest_open_tile({king->position() + around[cats.size()]}, cat->grid_object, false);
        cat->grid_object->Move(at, true, true);
        cats.push_back(cat);
    }
    auto rodents = [&] {
        std::vector<Character*> out;
        for (Character* c : b.characters())
            if (c != king && !c->dead && c->has_tag("rodent") && c->grid_object && c->grid_object->is_on_grid()) out.push_back(c);
        return out;
    };
    auto in_kings_turn = [&] {
        for (auto it = b.services.trace.rbegin(); it != b.services.trace.rend(); ++it)
            if (it->rfind("turn ", 0) == 0) return *it == kings_turn;
        return false;
    };
    // Steps n times; counts the frights that came outside the king's turns.
    int rages = 0, was = frightened(cats);
    auto watch = [&](int n) {
        for (int i = 0; i < n; ++i) {
            b.step();
            const int now = frightened(cats);
            if (now > was && !in_kings_turn()) ++rages;
            was = now;
        }
    };
    watch(40);
    ASSERT_FALSE(rodents().empty());
    // His court falls, the waves that climb out of the drains too.
    for (int round = 0; round < 6 && !rodents().empty(); ++round) {
        for (Character* r : rodents()) {
            EXPECT_EQ(rages, 0) << "a rodent of his court still stands";
            r->ReceiveDamage(sure_blow_from(cats[0], 999));
            watch(40);
        }
        watch(120);
    }
    ASSERT_TRUE(rodents().empty());
    watch(120);
    EXPECT_EQ(rages, 1) << "the cats around him are frightened as his court is gone";
    // Once a fight: with the court still gone, rounds later no second rage has come.
    watch(3000);
    EXPECT_EQ(rages, 1);
    EXPECT_FALSE(king->dead);
}

// A blow that a shield takes before health (not piercing).
DamageInstance mantle_blow(Character* from, int32_t amount) {
    DamageInstance d = sure_blow_from(from, amount);
    d.piercing = false;
    return d;
}

// The crow queen's mantle of feathers takes the first blows; the blow that tears the last of it
// away makes her shriek her fury at the cats beside her at once, outside her turn, and a mantle
// that grows back and is torn again brings it again. A blow the mantle holds brings nothing.
TEST(DemoGuards, TheCrowQueenShrieksHerFuryWhenHerMantleIsTornAway) {
    PassivesByName installed;
    Script waiting;
    for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) waiting[name].assign(80, {});
    DemoBattle b({.level = "crowqueen"}, waiting);
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    b.step();
    // She drops in once her guards have fallen.
    for (Character* c : b.characters())
        if (c->name == "Crow" && !c->dead) c->Die(true, nullptr, false);
    Character* queen = nullptr;
    ASSERT_TRUE(b.run_until(
        [&] {
            for (Character* c : b.characters())
                if (c->name == "CrowQueen" && !c->dead && c->grid_object && c->grid_object->is_on_grid()) queen = c;
            return queen != nullptr;
        },
        400));
    b.step(60);
    EXPECT_EQ(queen->shield, 6) << "her mantle";
    std::vector<Character*> cats;
    for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) {
        cats.push_back(b.find(name));
        ASSERT_NE(cats.back(), nullptr) << name;
    }
    // The cats close round her wherever she stands now.
    auto surround = [&] {
        const std::vector<iVec2D> around{{-1, 0}, {-1, 1}, {2, 0}, {2, 1}};
        for (size_t i = 0; i < cats.size(); ++i) {
            const iVec2D at = b.grid->closest_open_tile({queen->position() + around[i]}, cats[i]->grid_object, false);
            cats[i]->grid_object->Move(at, true, true);
        }
    };
    // Her other frights are kept out of the watch: she waits through her turns, and her shriek at
    // each round's end is taken from her.
    b.services.script[b.label(*queen)].assign(200, {});
    queen->for_each_passive([](Passive* p) {
        if (p->IsA("AbilityOnRoundEnd")) p->Remove();
    });
    b.step();
    // Steps n times; counts the steps in which a cat beside her was frightened.
    int furies = 0;
    auto watch = [&](int n) {
        std::vector<int> fear;
        for (Character* cat : cats) fear.push_back(cat->status_stacks("Fear"));
        for (int step = 0; step < n; ++step) {
            b.step();
            bool frightened = false;
            for (size_t i = 0; i < cats.size(); ++i) {
                const int now = cats[i]->status_stacks("Fear");
                frightened = frightened || now > fear[i];
                fear[i] = now;
            }
            furies += frightened ? 1 : 0;
        }
    };
    const int64_t health = queen->health;
    surround();
    queen->ReceiveDamage(mantle_blow(cats[0], 5));
    watch(40);
    EXPECT_EQ(queen->shield, 1);
    EXPECT_EQ(queen->health, health) << "the mantle took it all";
    EXPECT_EQ(furies, 0) << "some of the mantle holds";
    surround();
    queen->ReceiveDamage(mantle_blow(cats[1], 5));
    watch(40);
    EXPECT_EQ(queen->shield, 0);
    EXPECT_EQ(queen->health, health - 4) << "what the mantle could not take";
    EXPECT_EQ(furies, 1) << "the mantle is gone";
    surround();
    queen->ReceiveDamage(mantle_blow(cats[2], 3));
    watch(40);
    EXPECT_EQ(furies, 1) << "no mantle left to tear";
    // A new mantle, torn again.
    queen->shield = 2;
    watch(40);
    surround();
    queen->ReceiveDamage(mantle_blow(cats[3], 4));
    watch(40);
    EXPECT_EQ(furies, 2);
    EXPECT_FALSE(queen->dead);
}

// Bramble, beside the rat king, strikes at him (or at a rat of his court) in his first two turns;
// everyone else waits. The first cat's blow that hurts the king brings his guard from behind the
// throne up to Bramble within Bramble's own turn, to strike him; the second blow, or a blow on a
// mere rat, brings nothing, and without its passive the guard stays put.
TEST(DemoGuards, TheRatKingsGuardRushesOnceAtTheFirstCatToHurtTheKing) {
    PassivesByName installed;
    struct Case {
        const char* what;
        const char* target;
        iVec2D bramble;
        bool passive;
        bool rushes;
    };
    const Case cases[] = {
        {"a blow on the king", "RatKing(9,4)", {8, 4}, true, true},
        {"a blow on a rat of his court", "Rat(8,2)", {7, 2}, true, false},
        {"a blow on the king, the guard without its passive", "RatKing(9,4)", {8, 4}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DemoBattle b({.level = "ratking", .placed = {{"Bramble", k.bramble}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {1, 3}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* guard = b.find("RatGuard(11,5)");
        Character* bramble = b.find("Bramble");
        Character* target = b.find(k.target);
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(bramble, nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(guard->name, "RatGuard");
        if (!k.passive) strip_passives_of_class(*guard, "SecurityBotProtect");
        target->health = target->max_health;
        b.services.script = all_wait(b);
        b.services.script["Bramble"] = {{cast("Slash", k.target)}, {cast("Slash", k.target)}};
        // The guard's blows, by the turn of Bramble's they came in (0 outside his turns), and at
        // the end of each of his turns the health of whom he struck and the guard's distance to him.
        std::vector<int> blows, target_health, guard_distance, bramble_health;
        int bramble_turns = 0;
        const int bramble_start = bramble->health;
        b.services.before_action = [&](Character& c, const TurnAction& a) {
            if (&c == guard && a.kind() == TurnActionKind::UseAbility && a.plain.ability == guard->basic_attack)
                blows.push_back(b.control->current_character == bramble ? bramble_turns + 1 : 0);
        };
        b.services.after_turn = [&] {
            b.note_changes();
            if (b.control->current_character != bramble) return;
            ++bramble_turns;
            target_health.push_back(target->health);
            bramble_health.push_back(bramble->health);
            const iVec2D d = guard->position() - bramble->position();
            guard_distance.push_back(std::abs(d.x) + std::abs(d.y));
        };
        ASSERT_TRUE(b.run_until([&] { return bramble_turns >= 2; }, kAlleyStepLimit));
        ASSERT_EQ(target_health.size(), 2u);
        EXPECT_LT(target_health[0], target->max_health) << "Bramble's first blow hurt " << k.target;
        if (k.rushes) {
            EXPECT_EQ(blows, std::vector<int>{1}) << "one blow, in Bramble's first turn";
            EXPECT_EQ(guard_distance[0], 1) << "it ran up beside Bramble";
            EXPECT_LT(bramble_health[0], bramble_start) << "and its blow hurt him";
        } else {
            EXPECT_TRUE(blows.empty());
            EXPECT_EQ(bramble_health[1], bramble_start) << "nobody struck back";
            EXPECT_EQ(guard->position(), iVec2D(11, 5)) << "it stayed behind the throne";
        }
    }
}

// Everyone waits; a cat's blow corners the king. Mangy rats climb out of the two drains of his
// court: one at once, before his next turn, then one as his squeak is ready again (three of his
// turns later), two in all. Without his spawning phase none comes, as he only waits.
TEST(DemoGuards, TheCorneredRatKingCallsRatsOutOfTheDrainsBetweenTurns) {
    PassivesByName installed;
    // His brain picks the drain of each later call, as in a battle that plays itself.
    ai::install_brains();
    const std::vector<iVec2D> drains{{6, 0}, {6, 9}};
    for (const bool phase : {true, false}) {
        SCOPED_TRACE(phase ? "with his spawning phase" : "without it");
        DemoBattle b({.level = "ratking"});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* king = b.find("RatKing(9,4)");
        Character* bramble = b.find("Bramble");
        ASSERT_NE(king, nullptr);
        ASSERT_NE(bramble, nullptr);
        // The phase sleeps with his cornered form until he is cornered.
        if (!phase)
            king->for_each_passive_all([](Passive* p) {
                if (p->type_name() == "T3VorgrimSpawningPhase") p->Remove();
            });
        b.services.script = all_wait(b, 60);
        const std::string kings_turn = "turn " + b.label(*king);
        // The newcomers hunt; the cats are kept whole so that the fight goes on.
        std::vector<Character*> cats;
        for (const char* name : {"Bramble", "Soot", "Marigold", "Pickle"}) cats.push_back(b.find(name));
        b.services.after_turn = [&] {
            for (Character* c : cats)
                if (c && !c->dead) c->health = c->max_health;
        };
        std::vector<int> known;
        for (Character* c : b.characters()) known.push_back(c->id);
        struct Arrival {
            iVec2D cell;
            bool in_kings_turn;
            int kings_turns_since;
        };
        std::vector<Arrival> arrivals;
        size_t cornered_at = 0;
        auto kings_turns_since = [&] {
            return static_cast<int>(std::count(b.services.trace.begin() + static_cast<std::ptrdiff_t>(cornered_at),
                                               b.services.trace.end(), kings_turn));
        };
        auto watch = [&](int n) {
            for (int i = 0; i < n; ++i) {
                b.step();
                for (Character* c : b.characters())
                    if (std::find(known.begin(), known.end(), c->id) == known.end()) {
                        known.push_back(c->id);
                        EXPECT_EQ(c->name, "MangyRat");
                        arrivals.push_back({c->position(), b.control->current_character == king, kings_turns_since()});
                    }
            }
        };
        // Crowned, through his first turns, nothing climbs out.
        ASSERT_TRUE(b.run_until([&] { return std::count(b.services.trace.begin(), b.services.trace.end(), kings_turn) >= 2; },
                                kAlleyStepLimit));
        ASSERT_TRUE(b.run_until([&] { return b.control->current_character == bramble; }, kAlleyStepLimit));
        watch(1);
        EXPECT_TRUE(arrivals.empty()) << "no rat while he is crowned";
        king->health = 13;
        cornered_at = b.services.trace.size();
        king->ReceiveDamage(sure_blow_from(bramble, 6));
        ASSERT_LE(king->health, 10);
        ASSERT_FALSE(king->dead);
        ASSERT_TRUE(b.run_until([&] { watch(1); return kings_turns_since() >= 1; }, kAlleyStepLimit));
        const size_t before_his_turn = arrivals.size();
        ASSERT_TRUE(b.run_until([&] { watch(1); return kings_turns_since() >= 10; }, 20000));
        if (!phase) {
            EXPECT_TRUE(arrivals.empty());
            continue;
        }
        ASSERT_EQ(before_his_turn, 1u) << "one rat before his next turn; the second opening call finds the squeak spent";
        EXPECT_FALSE(arrivals[0].in_kings_turn);
        EXPECT_EQ(arrivals[0].kings_turns_since, 0);
        ASSERT_EQ(arrivals.size(), 2u) << "two rats a fight";
        for (const Arrival& a : arrivals) {
            SCOPED_TRACE(ScriptedServices::cell_text(a.cell));
            EXPECT_NE(std::find(drains.begin(), drains.end(), a.cell), drains.end()) << "out of a drain";
        }
        EXPECT_EQ(arrivals[1].kings_turns_since, 3) << "ready again as his third turn since has begun";
        EXPECT_FALSE(king->dead);
    }
}

// The king keeps his face to the gate of his hall, toward cell (2,2): after he walks south he
// still faces west, and a cat striking him from the east, behind him, does not turn him. Without
// the lock his walk turns him away from the gate.
TEST(DemoGuards, TheRatKingKeepsFacingTheGateOfHisHallWhereverHeWalks) {
    PassivesByName installed;
    const iVec2D west{-1, 0};
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "with the lock" : "without it");
        DemoBattle b({.level = "ratking", .placed = {{"Bramble", {11, 7}}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {1, 3}}}});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* king = b.find("RatKing(9,4)");
        Character* bramble = b.find("Bramble");
        ASSERT_NE(king, nullptr);
        ASSERT_NE(bramble, nullptr);
        // Set up before the level stood him on his cell, he still faces the gate as the fight opens.
        if (locked) { EXPECT_EQ(king->facing, west) << "as the fight opens"; }
        if (!locked) {
            strip_passives_of_class(*king, "LockOrientationFaceTile");
            king->lock_orientation = {0, 0};
        }
        // Turned away from the gate before his walk: the lock holds him to it, and without it
        // nothing brings him back.
        king->Face({1, 0}, false, false);
        b.services.script = all_wait(b);
        b.services.script["RatKing(9,4)"] = {{walk({9, 6})}};
        // The king's cell (9,6) is two cells from Bramble: he slashes at the king's cell beside him.
        b.services.script["Bramble"] = {{}, {cast_at("Slash", {10, 7})}};
        int kings_turns = 0, brambles_turns = 0;
        iVec2D after_walk{0, 0};
        const int health = king->health;
        b.services.after_turn = [&] {
            if (b.control->current_character == king && ++kings_turns == 1) after_walk = king->facing;
            if (b.control->current_character == bramble) ++brambles_turns;
        };
        ASSERT_TRUE(b.run_until([&] { return kings_turns >= 1 && brambles_turns >= 2; }, kAlleyStepLimit));
        ASSERT_EQ(king->position(), (iVec2D{9, 6})) << "he walked south";
        if (!locked) {
            EXPECT_NE(after_walk, west);
            continue;
        }
        EXPECT_EQ(after_walk, west);
        const std::vector<std::string>& trace = b.services.trace;
        EXPECT_NE(std::find(trace.begin(), trace.end(), "Bramble Slash (10,7)"), trace.end()) << "Bramble slashed at him";
        EXPECT_LT(king->health, health) << "Bramble's blow from behind landed";
        EXPECT_EQ(king->facing, west) << "and did not turn him";
    }
}

// Bramble slashes at a rat of the court and at the king, from one side of each or from the other,
// with his victim turned one way or the other first; the blow lands from behind when it drives
// the way its victim looks, and only that blow is raised a quarter. The facing is taken as the
// blow comes, before anything can turn the victim. The king has walked south first: his lock
// then keeps him looking west at the gate whatever he is turned to, so for him only the blow
// from the east is one from behind; unlocked, either side can be his back.
TEST(DemoGuards, OnlyABlowFromBehindARatOrTheRatKingIsABackstab) {
    PassivesByName installed;
    const iVec2D west{-1, 0}, east{1, 0};
    struct Case {
        const char* what;
        const char* target;
        bool locked;
        iVec2D turned;    // the way the victim is turned just before the blow
        iVec2D bramble;   // where Bramble stands
        iVec2D aim;       // the victim's cell next to him that he slashes at
        iVec2D looks;     // the victim's facing as the blow comes
        bool behind;
    };
    // The king stands on (9,6) to (10,7) once he has walked; a rat of his court on (8,2).
    const Case cases[] = {
        {"a rat looking west, struck from the east", "Rat(8,2)", false, west, {9, 2}, {8, 2}, west, true},
        {"a rat looking west, struck from the west", "Rat(8,2)", false, west, {7, 2}, {8, 2}, west, false},
        {"a rat looking east, struck from the west", "Rat(8,2)", false, east, {7, 2}, {8, 2}, east, true},
        {"a rat looking east, struck from the east", "Rat(8,2)", false, east, {9, 2}, {8, 2}, east, false},
        {"the locked king, struck from the east", "RatKing(9,4)", true, east, {11, 7}, {10, 7}, west, true},
        {"the locked king, struck from the west", "RatKing(9,4)", true, east, {8, 6}, {9, 6}, west, false},
        {"the unlocked king looking west, struck from the east", "RatKing(9,4)", false, west, {11, 7}, {10, 7}, west, true},
        {"the unlocked king looking west, struck from the west", "RatKing(9,4)", false, west, {8, 6}, {9, 6}, west, false},
        {"the unlocked king looking east, struck from the west", "RatKing(9,4)", false, east, {8, 6}, {9, 6}, east, true},
        {"the unlocked king looking east, struck from the east", "RatKing(9,4)", false, east, {11, 7}, {10, 7}, east, false},
    };
    // What a blow from in front took off each victim, the measure of the one from behind.
    std::map<std::string, int> from_in_front;
    for (const bool from_behind : {false, true}) {
        for (const Case& k : cases) {
            if (k.behind != from_behind) continue;
            SCOPED_TRACE(k.what);
            DemoBattle b({.level = "ratking", .placed = {{"Bramble", k.bramble}, {"Soot", {1, 5}}, {"Marigold", {2, 6}}, {"Pickle", {1, 3}}}});
            ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
            Character* victim = b.find(k.target);
            Character* king = b.find("RatKing(9,4)");
            Character* bramble = b.find("Bramble");
            ASSERT_NE(victim, nullptr);
            ASSERT_NE(king, nullptr);
            ASSERT_NE(bramble, nullptr);
            ASSERT_EQ(bramble->position(), k.bramble);
            if (!k.locked) {
                strip_passives_of_class(*victim, "LockOrientationFaceTile");
                victim->lock_orientation = {0, 0};
            }
            b.services.script = all_wait(b);
            b.services.script["RatKing(9,4)"] = {{walk({9, 6})}};
            b.services.script["Bramble"] = {{}, {cast_at("Slash", k.aim)}};
            int brambles_turns = 0, before = 0;
            iVec2D looks{0, 0};
            bool slashed = false;
            b.services.before_action = [&](Character& c, const TurnAction& a) {
                if (&c != bramble || a.kind() != TurnActionKind::UseAbility || a.plain.ability->name != "Slash") return;
                slashed = true;
                victim->Face(k.turned, true, false);
                looks = victim->facing;
                before = victim->health;
            };
            b.services.after_turn = [&] {
                if (b.control->current_character == bramble) ++brambles_turns;
            };
            ASSERT_TRUE(b.run_until([&] { return brambles_turns >= 2; }, kAlleyStepLimit));
            ASSERT_EQ(king->position(), (iVec2D{9, 6})) << "the king walked south";
            ASSERT_TRUE(slashed);
            EXPECT_EQ(looks, k.looks);
            const int loss = before - victim->health;
            ASSERT_GT(loss, 0) << "the slash landed";
            if (!k.behind) {
                // Both blows from in front of a victim take the same.
                if (from_in_front.count(k.target)) { EXPECT_EQ(loss, from_in_front[k.target]); }
                from_in_front[k.target] = loss;
                continue;
            }
            ASSERT_GT(from_in_front[k.target], 0);
            // A quarter more, rounded up.
            EXPECT_EQ(loss, (from_in_front[k.target] * 5 + 3) / 4);
        }
    }
}

}  // namespace
}  // namespace brennic::demo_battle
