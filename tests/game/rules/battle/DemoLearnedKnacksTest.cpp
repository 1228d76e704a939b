// What the demo's cats learn beyond their first kit, each on the headless blank board in the cat
// that has it: the cat casts, is struck or takes its turns through the battle's own routine, and
// what the passive or the ability does is read off the board and held against the same board
// without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "tests/game/rules/battle/DemoClassBoard.h"

namespace brennic::demo_battle {
namespace {

const RukObject& knack_team() {
    static const RukObject team = RukObject::load_from_text(
        "Bramble { class Fighter sex 0 spells [Roar Headbutt] }\n"
        "Soot { class Hunter sex 1 spells [PinningShot Volley] }\n"
        "Marigold { class Mage sex 1 spells [Fireball Mend] }\n"
        "Pickle { class Colorless sex 0 move DefaultMove attack BasicMelee spells [Scratch] }\n"
        "Wisp { class Thief sex 1 spells [Backstab SlipAway] }\n");
    return team;
}

// The blank board with the five cats on the left. The cat of the class named learns the passive
// named (none: it learns nothing); the passives a class hands out at random are taken off every
// cat, so that only the one under test is at work.
struct KnackYard : DemoClassBoard {
    KnackYard(const std::string& cls, const std::string& passive, int32_t level = 1)
        : DemoClassBoard(knack_team(), learning_only(cls, passive, level),
                         {{"Bramble", {1, 3}}, {"Soot", {1, 5}}, {"Marigold", {2, 4}}, {"Pickle", {1, 7}}, {"Wisp", {0, 9}}}) {
        b->step(120);
    }
    Character* cat(const char* name) { return b->find(name); }
    // The board's rat put on the cell, with the health asked (0: its own).
    Character* rat_at(iVec2D cell, int32_t health = 0) {
        Character* f = b->find("Rat(8,5)");
        if (!f) return nullptr;
        f->grid_object->Move(cell, true, true);
        if (health > 0) f->health = health;
        return f;
    }
};

// A rat that dodges (its foes' luck aside) every blow dodges most of the hunter's shots, but
// none of those of a hunter with a keen eye: each of its six shots lands.
TEST(DemoLearnedKnacks, AKeenEyedHuntersShotsCannotBeDodged) {
    static const RukObject dodging = RukObject::load_from_text("v { chance 100% }").child("v");
    for (const char* passive : {"", "KeenEye"}) {
        SCOPED_TRACE(passive);
        KnackYard s("Hunter", passive);
        Character* soot = s.cat("Soot");
        ASSERT_NE(soot, nullptr);
        soot->grid_object->Move({2, 5}, true, true);
        Character* rat = s.rat_at({4, 5});
        ASSERT_NE(rat, nullptr);
        ASSERT_NE(attach_passive("DodgeChance", rat, dodging, false), nullptr);
        int32_t landed = 0;
        for (int shot = 0; shot < 6; ++shot) {
            rat->health = rat->max_health;
            const int32_t before = rat->health;
            s.cast(soot, soot->basic_attack, {4, 5});
            if (rat->health < before) ++landed;
        }
        if (std::string(passive) == "KeenEye") EXPECT_EQ(landed, 6);
        else EXPECT_LT(landed, 3);
    }
}

// A cornered cat brought to a third of its health by a rat's bite hisses at once and frightens
// the rat beside it; without the passive the rat is never frightened, nor is it while the bite
// leaves the cat above a third. (The fright is watched for at every step: the rat shakes it off
// as its turn ends.)
TEST(DemoLearnedKnacks, ACorneredCatHissesWhenBroughtLow) {
    const struct {
        const char* passive;
        bool brought_low;
        bool frightened;
    } cases[] = {{"", true, false}, {"Cornered", true, true}, {"Cornered", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + (c.brought_low ? " brought low" : " still well"));
        KnackYard s("Colorless", c.passive);
        Character* pickle = s.cat("Pickle");
        ASSERT_NE(pickle, nullptr);
        pickle->grid_object->Move({3, 2}, true, true);
        Character* rat = s.rat_at({4, 2});
        ASSERT_NE(rat, nullptr);
        const int32_t third = pickle->max_health / 3;
        ASSERT_GT(third, 1);
        // One point above a third: any bite brings it down to it; or at full health.
        const int32_t before = c.brought_low ? third + 1 : pickle->max_health;
        pickle->health = before;
        // The rat bites it in the rat's own turn, and the rounds go on to the next.
        s.b->services.script["Rat(8,5)"].assign(200, {cast(rat->basic_attack->definition_name(), "Pickle")});
        bool frightened = false;
        const int32_t from = s.b->control->round;
        ASSERT_TRUE(s.b->run_until(
            [&] {
                frightened = frightened || rat->status_stacks("Fear") > 0;
                if (pickle->health < before) s.b->services.script["Rat(8,5)"].assign(200, {});
                return pickle->health < before && s.b->control->round > from + 1;
            },
            200000));
        ASSERT_FALSE(pickle->dead);
        EXPECT_EQ(frightened, c.frightened);
    }
}

// A hurt fighter beside a mage with a warm presence heals 1 more over a round (2 at level 2) than
// beside a mage without it.
TEST(DemoLearnedKnacks, AWarmMageHealsTheAllyBesideItEveryTurn) {
    const struct {
        const char* passive;
        int32_t level;
        int32_t more;
    } cases[] = {{"", 1, 0}, {"WarmPresence", 1, 1}, {"WarmPresence", 2, 2}};
    int32_t plain_gain = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " level " + std::to_string(c.level));
        KnackYard s("Mage", c.passive, c.level);
        Character* bramble = s.cat("Bramble");
        ASSERT_NE(bramble, nullptr);
        bramble->grid_object->Move({3, 4}, true, true);
        bramble->health = 2;
        const int32_t from = s.b->control->round;
        ASSERT_TRUE(s.b->run_until([&] { return s.b->control->round > from + 1; }, 200000));
        const int32_t gain = bramble->health - 2;
        if (plain_gain < 0) plain_gain = gain;
        EXPECT_EQ(gain - plain_gain, c.more);
    }
}

// A mage with a soul siphon that finishes a rat with its fireball in its own turn gets 2 mana back
// (3 at level 2) beyond what the same turn leaves a mage without it.
TEST(DemoLearnedKnacks, ASoulSiphoningMagesKillGivesItManaBack) {
    const struct {
        const char* passive;
        int32_t level;
        int32_t more;
    } cases[] = {{"", 1, 0}, {"SoulSiphon", 1, 2}, {"SoulSiphon", 2, 3}};
    int32_t plain_mana = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " level " + std::to_string(c.level));
        KnackYard s("Mage", c.passive, c.level);
        Character* marigold = s.cat("Marigold");
        ASSERT_NE(marigold, nullptr);
        Character* rat = s.rat_at({4, 4}, 1);
        ASSERT_NE(rat, nullptr);
        s.b->services.script["Marigold"].assign(200, {cast("Fireball", "Rat(8,5)")});
        marigold->mana = 0;
        ASSERT_TRUE(s.b->run_until([&] { return rat->dead && !s.b->control->IsBusy(); }, 200000));
        ASSERT_LT(marigold->mana, marigold->max_mana) << "the mana is not cut off at the top";
        if (plain_mana < 0) plain_mana = marigold->mana;
        EXPECT_EQ(marigold->mana - plain_mana, c.more);
    }
}

// A rogue with street smarts has Hiss as its bonus ability, and its hiss frightens the rat beside
// it; a rogue without it has no bonus ability.
TEST(DemoLearnedKnacks, AStreetSmartRogueHissesAsItsBonusAbility) {
    for (const char* passive : {"", "StreetSmarts"}) {
        SCOPED_TRACE(passive);
        KnackYard s("Thief", passive);
        Character* wisp = s.cat("Wisp");
        ASSERT_NE(wisp, nullptr);
        if (std::string(passive).empty()) {
            EXPECT_EQ(wisp->bonus_ability, nullptr);
            continue;
        }
        ASSERT_NE(wisp->bonus_ability, nullptr);
        EXPECT_EQ(wisp->bonus_ability->definition_name(), "Hiss");
        wisp->grid_object->Move({3, 2}, true, true);
        Character* rat = s.rat_at({4, 2});
        ASSERT_NE(rat, nullptr);
        s.cast(wisp, wisp->bonus_ability, {3, 2});
        EXPECT_GT(rat->status_stacks("Fear"), 0);
    }
}

// The fighter's roar is refused while it stands above half its health; at half it roars and
// weakens the rat two cells off.
TEST(DemoLearnedKnacks, AFighterRoarsOnlyAtHalfItsHealth) {
    KnackYard s("", "");
    Character* bramble = s.cat("Bramble");
    ASSERT_NE(bramble, nullptr);
    bramble->grid_object->Move({3, 4}, true, true);
    Character* rat = s.rat_at({5, 4});
    ASSERT_NE(rat, nullptr);
    Ability* roar = KnackYard::spell(bramble, "Roar");
    ASSERT_NE(roar, nullptr);
    bramble->act_points = 1;
    bramble->mana = 5;
    bramble->health = bramble->max_health / 2 + 1;
    roar->refresh_data();
    EXPECT_NE(roar->CastRefusal(false), "") << "above half its health";
    bramble->health = bramble->max_health / 2;
    s.cast(bramble, roar, bramble->position());
    EXPECT_EQ(rat->status_stacks("Weakness"), 2);
}

// A rogue playing dead, bitten down by the rat beside it, keeps its turns while it lies dead, and
// its swipe hurts the rat; a rogue without it has no turn once it is down. It stays down either
// way.
TEST(DemoLearnedKnacks, ARogueThatPlaysDeadSwipesFromWhereItFell) {
    for (const char* passive : {"", "PlayDead"}) {
        SCOPED_TRACE(passive);
        const bool plays_dead = std::string(passive) == "PlayDead";
        KnackYard s("Thief", passive);
        Character* wisp = s.cat("Wisp");
        ASSERT_NE(wisp, nullptr);
        ASSERT_NE(wisp->basic_attack, nullptr);
        EXPECT_EQ(wisp->basic_attack->definition_name(), "BasicMelee") << "standing, it has its own blow";
        wisp->grid_object->Move({3, 2}, true, true);
        Character* rat = s.rat_at({4, 2});
        ASSERT_NE(rat, nullptr);
        wisp->health = 1;
        // The rat bites until Wisp is down, then only waits.
        s.b->services.script["Rat(8,5)"].assign(200, {cast(rat->basic_attack->definition_name(), "Wisp")});
        s.b->services.script["Wisp"].assign(200, {cast("PlayDeadSwipe", "Rat(8,5)")});
        ASSERT_TRUE(s.b->run_until([&] { return wisp->dead; }, 200000)) << "the rat never bit Wisp down";
        s.b->services.script["Rat(8,5)"].assign(200, {});
        const int32_t rats_health = rat->health;
        const size_t from = s.b->services.trace.size();
        const int32_t round = s.b->control->round;
        ASSERT_TRUE(s.b->run_until([&] { return s.b->control->round > round + 2 || rat->dead; }, 200000));
        size_t turns = 0, swipes = 0;
        for (size_t i = from; i < s.b->services.trace.size(); ++i) {
            const std::string& line = s.b->services.trace[i];
            turns += line == "turn Wisp" ? 1 : 0;
            swipes += line == "Wisp PlayDeadSwipe Rat(8,5)" ? 1 : 0;
        }
        EXPECT_TRUE(wisp->dead);
        if (plays_dead) {
            EXPECT_GE(turns, 2u);
            EXPECT_GE(swipes, 1u);
            EXPECT_LT(rat->health, rats_health) << "the downed cat's swipe did not land";
            ASSERT_NE(wisp->basic_attack, nullptr);
            EXPECT_EQ(wisp->basic_attack->definition_name(), "PlayDeadSwipe");
        } else {
            EXPECT_EQ(turns, 0u);
            EXPECT_EQ(rat->health, rats_health);
        }
    }
}

// Through the fogged monocle some of the mage's fireballs (an arcane spell) go wrong: the cast
// stops, the rat is spared and the mage's own punch hurts it instead. Without it no cast turns
// into a punch.
TEST(DemoLearnedKnacks, AFoggedMonocleTurnsSomeArcaneSpellsIntoAPunchInTheFace) {
    // What a cast costs the mage without the monocle (the fight has set it burning); a punch costs
    // more than that.
    int32_t plain_loss = 0;
    for (const bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "worn" : "not worn");
        // The cats learn nothing at random, as in the other yards.
        DemoClassBoard s(knack_team(), [worn, plain = learning_only("", "", 1)](CatData& cat, size_t i) {
            plain(cat, i);
            if (worn && cat.class_name == "Mage") {
                items::Equipment monocle("FoggedMonocle");
                monocle.id = 9200;
                cat.equipment[Equipment::kFace] = monocle;
            }
        }, {{"Bramble", {1, 3}}, {"Soot", {1, 5}}, {"Marigold", {2, 4}}, {"Pickle", {1, 7}}, {"Wisp", {0, 9}}});
        s.b->step(120);
        Character* marigold = s.b->find("Marigold");
        ASSERT_NE(marigold, nullptr);
        Character* rat = s.b->find("Rat(8,5)");
        ASSERT_NE(rat, nullptr);
        rat->grid_object->Move({6, 4}, true, true);
        // A fireball may miss as any spell may: a spared rat alone is no punch.
        int spared = 0, punched = 0;
        for (int i = 0; i < 12; ++i) {
            rat->health = rat->max_health;
            marigold->health = marigold->max_health;
            const int32_t rats = rat->health, own = marigold->health;
            s.cast(marigold, KnackYard::spell(marigold, "Fireball"), {6, 4});
            const int32_t loss = own - marigold->health;
            if (rat->health == rats) ++spared;
            if (!worn) {
                plain_loss = std::max(plain_loss, loss);
                continue;
            }
            if (loss <= plain_loss) continue;
            ++punched;
            EXPECT_EQ(rat->health, rats) << "cast " << i << " punched the mage, yet the fireball went off";
        }
        if (worn) {
            EXPECT_GT(punched, 0);
            EXPECT_LT(punched, 12);
        } else {
            EXPECT_LE(spared, 2) << "no more than a miss now and then";
        }
    }
}

// A colorless cat that has learned the zoomies takes another turn right after the one it casts
// them in, before any other fighter's, and strikes the rat beside it in that turn; the zoomies
// come once a fight, and after the extra turn the others' turns come between its own again. A cat
// without them takes no turn out of order.
TEST(DemoLearnedKnacks, ACatWithTheZoomiesTakesAnotherTurnRightAfterItsOwn) {
    for (const bool learned : {false, true}) {
        SCOPED_TRACE(learned ? "learned" : "not learned");
        const RukObject team = RukObject::load_from_text(
            std::string("Bramble { class Fighter sex 0 spells [Slash] }\n"
                        "Pickle { class Colorless sex 0 move DefaultMove attack BasicMelee spells [Scratch") +
            (learned ? " Zoomies" : "") + "] }\n");
        DemoClassBoard s(team, learning_only("", "", 1), {{"Bramble", {1, 3}}, {"Pickle", {0, 9}}});
        s.b->step(120);
        Character* pickle = s.b->find("Pickle");
        ASSERT_NE(pickle, nullptr);
        ASSERT_NE(pickle->basic_attack, nullptr);
        Character* rat = s.b->find("Rat(8,5)");
        ASSERT_NE(rat, nullptr);
        // The rat beside it does not dodge, and the board's other fighters wait through every turn.
        strip_passives_of_class(*rat, "DodgeChance");
        rat->grid_object->Move({1, 9}, true, true);
        for (Character* c : s.b->characters())
            if (c != pickle) s.b->services.script[s.b->label(*c)].assign(400, {});
        // Every turn it tries the zoomies first, then its blow at the rat.
        const std::string blow = "Pickle " + pickle->basic_attack->definition_name() + " Rat(8,5)";
        s.b->services.script["Pickle"].assign(200, {cast("Zoomies", "Pickle"), cast(pickle->basic_attack->definition_name(), "Rat(8,5)")});
        const size_t from = s.b->services.trace.size();
        std::vector<size_t> turns;
        ASSERT_TRUE(s.b->run_until(
            [&] {
                turns.clear();
                for (size_t i = from; i < s.b->services.trace.size(); ++i)
                    if (s.b->services.trace[i] == "turn Pickle") turns.push_back(i);
                return turns.size() >= 4 && !s.b->control->IsBusy();
            },
            200000));
        const std::vector<std::string>& trace = s.b->services.trace;
        // The lines between two of its turns.
        auto between = [&](size_t k) { return std::vector<std::string>(trace.begin() + long(turns[k]) + 1, trace.begin() + long(turns[k + 1])); };
        auto holds_line = [](const std::vector<std::string>& lines, const std::string& l) {
            return std::find(lines.begin(), lines.end(), l) != lines.end();
        };
        auto other_turns = [](const std::vector<std::string>& lines) {
            return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("turn ", 0) == 0; });
        };
        if (learned) {
            EXPECT_TRUE(holds_line(between(0), "Pickle Zoomies Pickle"));
            EXPECT_FALSE(holds_line(between(0), blow)) << "the zoomies were the turn's action";
            EXPECT_EQ(other_turns(between(0)), 0) << "the extra turn comes right after";
            EXPECT_TRUE(holds_line(between(1), blow)) << "the extra turn has its action";
            EXPECT_GT(other_turns(between(1)), 0) << "one extra turn, then the others' turns";
            for (size_t k : {1u, 2u}) EXPECT_FALSE(holds_line(between(k), "Pickle Zoomies Pickle")) << "once a fight";
            EXPECT_EQ(other_turns(between(2)), other_turns(between(1)));
        } else {
            for (size_t k : {0u, 1u, 2u}) {
                EXPECT_TRUE(holds_line(between(k), blow));
                EXPECT_GT(other_turns(between(k)), 0);
            }
        }
        EXPECT_LT(rat->health, rat->max_health);
        EXPECT_EQ(pickle->status_stacks("TakeBonusTurnWithStatus"), 0);
    }
}

// A rat between two fighters bites the one it picks of its own accord; once the other has puffed
// itself up in its own turn, the rat bites that one instead. The puffed-up fur lasts until the
// fighter's next turn begins.
TEST(DemoLearnedKnacks, APuffedUpFighterDrawsTheRatsBite) {
    std::string bitten_of_its_own_accord;
    for (const bool puffed : {false, true}) {
        SCOPED_TRACE(puffed ? "puffed up" : "not puffed up");
        const RukObject team = RukObject::load_from_text(
            "Bramble { class Fighter sex 0 spells [Slash PuffUp] }\n"
            "Thistle { class Fighter sex 1 spells [Slash PuffUp] }\n");
        // The rat chooses its blow with the brain of its data.
        ai::install_brains();
        DemoClassBoard s(team, learning_only("", "", 1), {{"Bramble", {3, 4}}, {"Thistle", {3, 6}}});
        s.b->step(120);
        Character* rat = s.b->find("Rat(8,5)");
        ASSERT_NE(rat, nullptr);
        strip_passives_of_class(*rat, "DodgeChance");
        rat->grid_object->Move({3, 5}, true, true);
        // Only the rat thinks for itself; everyone else waits.
        for (Character* c : s.b->characters())
            if (c != rat) s.b->services.script[s.b->label(*c)].assign(400, {});
        s.b->services.script.erase("Rat(8,5)");
        s.b->services.thinks = [rat](const Character& c) { return &c == rat; };
        Character* puffer = nullptr;
        if (puffed) {
            ASSERT_FALSE(bitten_of_its_own_accord.empty());
            const std::string other = bitten_of_its_own_accord == "Bramble" ? "Thistle" : "Bramble";
            puffer = s.b->find(other.c_str());
            ASSERT_NE(puffer, nullptr);
            // It puffs itself up in its own turn, and then only waits.
            s.b->services.script[other].assign(400, {cast("PuffUp", other)});
            ASSERT_TRUE(s.b->run_until([&] { return puffer->status_stacks("Taunting") > 0 && !s.b->control->IsBusy(); }, 200000));
            s.b->services.script[other].assign(400, {});
            EXPECT_EQ(puffer->status_stacks("Taunting"), 1);
        }
        Character* fighters[] = {s.b->find("Bramble"), s.b->find("Thistle")};
        ASSERT_TRUE(fighters[0] && fighters[1]);
        for (Character* f : fighters) f->health = f->max_health;
        ASSERT_TRUE(s.b->run_until(
            [&] {
                return std::any_of(std::begin(fighters), std::end(fighters), [](Character* f) { return f->health < f->max_health; }) &&
                       !s.b->control->IsBusy();
            },
            200000))
            << "the rat never bit";
        std::string bitten;
        for (Character* f : fighters)
            if (f->health < f->max_health) bitten += s.b->label(*f);
        if (!puffed) {
            bitten_of_its_own_accord = bitten;
            EXPECT_TRUE(bitten == "Bramble" || bitten == "Thistle") << bitten;
            continue;
        }
        EXPECT_EQ(bitten, s.b->label(*puffer));
        const size_t from = s.b->services.trace.size();
        const std::string its_turn = "turn " + s.b->label(*puffer);
        ASSERT_TRUE(s.b->run_until(
            [&] {
                return std::find(s.b->services.trace.begin() + long(from), s.b->services.trace.end(), its_turn) != s.b->services.trace.end() &&
                       !s.b->control->IsBusy();
            },
            200000));
        EXPECT_EQ(puffer->status_stacks("Taunting"), 0) << "its next turn has begun";
    }
}

}  // namespace
}  // namespace brennic::demo_battle
