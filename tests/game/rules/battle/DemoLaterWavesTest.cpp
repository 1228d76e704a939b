// The second waves of the demo's map levels, played through the turn controller: once the first
// wave is beaten, the meadow's glutton swallows a cat whole and its zombie rat gets up once more
// after it falls and is burned by a holy blessing, the foundry's raccoon bouncer swaps
// places with the monk a cat strikes and takes the blow, the rooftop's prowler comes in hidden and
// bites from behind harder than from the front, and its beetle in a tin crawls out of its can when
// the can is beaten off. The glutton lets a rot fly out as it falls, and the prowler slips away from
// a cat that comes beside it; it comes in shrunk, walking farther and harder to hit. The glutton
// braces itself with a cat in its belly, and the monk's pebble hits harder from farther and draws
// the cat it strikes in beside the monk. The meadow's cutpurse runs off once its bites have filled
// its pockets, and the cat that fells it first collects the bounty on its head. The meadow's infested
// rat bursts into spiders as it falls, and the foundry's soot toad hops nearer to a cat that acts.
// The foundry's furnace imp comes in bearing a bite glyph that makes its swipes hurt more for as
// long as it holds it, and its copycat becomes a copy of the first cat its paw strikes. The alley's
// cur bounds after a cat that walks in its own turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

Character* wave_living(DemoBattle& b, const std::string& name) {
    for (Character* c : b.characters())
        if (c->name == name && !c->dead && c->grid_object && !c->grid_object->removed) return c;
    return nullptr;
}

bool wave_on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

// The enemies on the board, by definition name, sorted.
std::vector<std::string> wave_enemies(DemoBattle& b) {
    std::vector<std::string> names;
    for (Character* c : b.characters())
        if (!c->is_player_cat && !c->dead && c->kill_required_now && wave_on_board(c)) names.push_back(c->name);
    std::sort(names.begin(), names.end());
    return names;
}

// A battle of the level in which nobody acts of their own accord: every turn ends at once unless
// `plan` gives its character an action for it. The first wave falls at once, and the battle runs
// until the second has arrived.
struct SecondWaveBattle {
    DemoBattle b;
    std::function<TurnAction(Character&)> plan;

    // Heard at the end of every turn.
    std::function<void(Character&)> turn_end;

    // `team`: the cats in the team file's form, else the demo's team.
    explicit SecondWaveBattle(const char* level, const RukObject* team = nullptr) : b({.level = level, .team = team}) {
        b.services.after_turn = [this] {
            b.note_changes();
            if (turn_end && b.control->current_character) turn_end(*b.control->current_character);
        };
        choose_by_plan(b, plan);
        b.step();
        for (Character* c : b.characters())
            if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
    }
    bool arrived() {
        return b.run_until([&] { return b.level->current_wave >= 1 && !wave_enemies(b).empty(); }, 3000);
    }
    // `actor` takes `ability` at `cell` in its next turn, once; true when it did. `ready` is
    // called as the action is chosen.
    bool act(Character* actor, Ability* ability, iVec2D cell, const std::function<void()>& ready = nullptr) {
        bool done = false;
        plan = [&, actor, ability, cell](Character& c) {
            if (&c != actor || done) return TurnAction();
            done = true;
            if (ready) ready();
            return TurnAction::use_ability(ability, cell, c.GetFacingTowards(cell), &c);
        };
        const bool ran = b.run_until([&] { return done; }, 3000);
        b.finish_casts();
        b.step(30);
        plan = nullptr;
        return ran;
    }
    Character* cat(const char* name) { return b.find(name); }
};

TEST(DemoLaterWaves, TheMeadowsSecondWaveBringsAGluttonThatSwallowsACatBesideIt) {
    PassivesByName installed;
    SecondWaveBattle w("meadow");
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    EXPECT_EQ(w.b.level->max_wave, 1);
    ASSERT_TRUE(w.arrived()) << "no second wave";
    EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"Cutpurse", "Glutton", "InfestedRat", "Rat", "ZombieRat"}));
    Character* glutton = wave_living(w.b, "Glutton");
    ASSERT_NE(glutton, nullptr);
    EXPECT_EQ(glutton->grid_object->occupied_tiles().size(), 4u);

    Character* cat = w.cat("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D beside = glutton->position() + iVec2D{-1, 0};
    cat->grid_object->Move(beside, true, true);
    Ability* swallow = glutton->FindAbility("Swallow", false);
    ASSERT_NE(swallow, nullptr);
    ASSERT_TRUE(w.act(glutton, swallow, beside)) << "the glutton never had its turn";
    EXPECT_FALSE(wave_on_board(cat)) << "swallowed whole";
    EXPECT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat});
    EXPECT_EQ(w.b.grid->character_at(beside, battlefield::TacticsLayer::Characters), nullptr);
}

TEST(DemoLaterWaves, TheFoundrysBouncerSwapsPlacesWithTheMonkACatStrikesAndTakesTheBlow) {
    PassivesByName installed;
    SecondWaveBattle w("foundry");
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    EXPECT_EQ(w.b.level->max_wave, 1);
    ASSERT_TRUE(w.arrived()) << "no second wave";
    EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"Copycat", "FurnaceImp", "RaccoonBouncer", "RaccoonMonk", "SootToad"}));
    Character* monk = wave_living(w.b, "RaccoonMonk");
    Character* bouncer = wave_living(w.b, "RaccoonBouncer");
    ASSERT_NE(monk, nullptr);
    ASSERT_NE(bouncer, nullptr);
    EXPECT_EQ(bouncer->status_stacks("BodyGuard"), 2) << "it comes in on guard";

    // Two cats strike the monk in turn, from the west; the bouncer stands two cells south of it.
    monk->grid_object->Move({6, 4}, true, true);
    bouncer->grid_object->Move({6, 6}, true, true);
    Character* first = w.cat("Bramble");
    ASSERT_NE(first, nullptr);
    first->grid_object->Move({5, 4}, true, true);
    const int32_t monk_health = monk->health;
    const int32_t bouncer_health = bouncer->health;
    ASSERT_TRUE(w.act(first, first->basic_attack, {6, 4})) << "the cat never had its turn";
    EXPECT_EQ(bouncer->position(), (iVec2D{6, 4})) << "it stepped into the blow";
    EXPECT_EQ(monk->position(), (iVec2D{6, 6})) << "onto the bouncer's cell";
    EXPECT_EQ(monk->health, monk_health) << "the monk was spared";
    EXPECT_LT(bouncer->health, bouncer_health) << "the bouncer took it";
    EXPECT_EQ(bouncer->status_stacks("BodyGuard"), 1) << "a guard a stack";

    // A blow at the bouncer itself is no ally's: it stays where it is and keeps its last guard.
    // In the cat's next turn: the soot toad's hop after the first blow outlasts the steps the
    // first act waits.
    ASSERT_TRUE(w.b.run_until([&] { return w.b.control->current_character != first; }, 3000));
    const int32_t struck = bouncer->health;
    ASSERT_TRUE(w.act(first, first->basic_attack, {6, 4}));
    EXPECT_EQ(bouncer->position(), (iVec2D{6, 4}));
    EXPECT_EQ(monk->position(), (iVec2D{6, 6}));
    EXPECT_LT(bouncer->health, struck);
    EXPECT_EQ(bouncer->status_stacks("BodyGuard"), 1);
}

// The prowler comes in hidden; a bite from behind the cat (the cat faces away from it) hurts twice
// as much as the same bite from in front, and only it bleeds the cat; its first bite gives it away.
TEST(DemoLaterWaves, TheRooftopsProwlerComesInHiddenAndBitesHarderFromBehind) {
    struct Case {
        const char* what;
        iVec2D cat_facing;
        int32_t damage;
        int32_t bleed;
    };
    const Case cases[] = {
        {"from behind", {-1, 0}, 6, 2},
        {"from in front", {1, 0}, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PassivesByName installed;
        SecondWaveBattle w("rooftop");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        EXPECT_EQ(w.b.level->max_wave, 1);
        ASSERT_TRUE(w.arrived()) << "no second wave";
        EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"Firefly", "Prowler", "TinBeetle"}));
        Character* prowler = wave_living(w.b, "Prowler");
        ASSERT_NE(prowler, nullptr);
        EXPECT_EQ(prowler->status_stacks("StealthUntilBasicAttack"), 1) << "it comes in hidden";

        Character* cat = w.cat("Bramble");
        ASSERT_NE(cat, nullptr);
        prowler->grid_object->Move({6, 3}, true, true);
        cat->grid_object->Move({5, 3}, true, true);
        int32_t before = 0, after = -1, bleed = -1;
        // The cat turns as it pleases in its own turns: it faces as the case says when the bite
        // comes. The bite is read as the prowler's turn ends, before a round's end makes a
        // bleeding wound bleed.
        const auto face = [&] {
            cat->Face(k.cat_facing, true, false);
            before = cat->health + cat->shield;
        };
        w.turn_end = [&](Character& c) {
            if (&c != prowler || after >= 0) return;
            after = cat->health + cat->shield;
            bleed = cat->status_stacks("Bleed");
        };
        ASSERT_TRUE(w.act(prowler, prowler->basic_attack, {5, 3}, face)) << "the prowler never had its turn";
        ASSERT_GE(after, 0) << "the prowler's turn never ended";
        EXPECT_EQ(before - after, k.damage);
        EXPECT_EQ(bleed, k.bleed);
        EXPECT_EQ(prowler->status_stacks("StealthUntilBasicAttack"), 0) << "its bite gave it away";
    }
}

// The rooftop's prowler comes in shrunk by a stack: against the same prowler with the stack taken
// off, it walks 2 cells farther, is drawn at three quarters of its size, and a cat's blow at it keeps
// 85% of the chance to land that it has without (its hiding counts in both).
TEST(DemoLaterWaves, TheRooftopsProwlerComesInShrunkWalkingFartherAndHarderToHit) {
    struct Seen {
        int32_t reduce = -1, movement = -1;
        double scale = -1.0, accuracy = -1.0;
    };
    const auto seen = [](bool shrunk) {
        Seen out;
        SecondWaveBattle w("rooftop");
        EXPECT_TRUE(w.b.services.refusals.empty());
        EXPECT_TRUE(w.arrived()) << "no second wave";
        Character* prowler = wave_living(w.b, "Prowler");
        Character* cat = w.cat("Bramble");
        EXPECT_TRUE(prowler && cat);
        if (!prowler || !cat || !cat->basic_attack) return out;
        if (!shrunk)
            prowler->for_each_passive([](Passive* p) {
                if (p->type_name() == "Reduce") p->Remove();
            });
        w.b.step(5);
        prowler->recompute_stats(nullptr, false);
        out.reduce = prowler->status_stacks("Reduce");
        out.movement = prowler->movement;
        out.scale = prowler->draw_scale;
        prowler->grid_object->Move({6, 3}, true, true);
        cat->grid_object->Move({5, 3}, true, true);
        DamageInstance hit;
        cat->basic_attack->ConstructDamage(hit, cat->position(), prowler->position(), prowler->position(), {1, 0}, false,
                                           DamageInstance::NextID(), 0);
        hit.accuracy = 1.0;
        prowler->receive_damage_passives(hit, nullptr, false);
        out.accuracy = hit.accuracy;
        return out;
    };
    PassivesByName installed;
    const Seen with = seen(true);
    const Seen without = seen(false);
    EXPECT_EQ(with.reduce, 1) << "it arrives with one stack";
    EXPECT_EQ(without.reduce, 0);
    EXPECT_EQ(with.movement, without.movement + 2);
    EXPECT_DOUBLE_EQ(with.scale, 0.75 * without.scale);
    ASSERT_GT(without.accuracy, 0.0) << "a blow at it can land at all";
    EXPECT_NEAR(with.accuracy, 0.85 * without.accuracy, 1e-9);
}

// The meadow's glutton lets a last rot fly out as it falls, thrown onto a free cell close to where it
// fell; without its death spawn none comes.
TEST(DemoLaterWaves, TheMeadowsGluttonLetsARotFlyOutAsItFalls) {
    for (const bool spawn : {true, false}) {
        SCOPED_TRACE(spawn ? "with its death spawn" : "without");
        PassivesByName installed;
        SecondWaveBattle w("meadow");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* glutton = wave_living(w.b, "Glutton");
        ASSERT_NE(glutton, nullptr);
        if (!spawn)
            glutton->for_each_passive([](Passive* p) {
                if (p->type_name() == "SpawnOnDowned") p->Remove();
            });
        const std::vector<iVec2D> body = glutton->grid_object->occupied_tiles();
        const auto flies = [&] {
            std::vector<Character*> out;
            for (Character* c : w.b.characters())
                if (c->name == "RotFly" && !c->dead && wave_on_board(c)) out.push_back(c);
            return out;
        };
        ASSERT_TRUE(flies().empty());
        // A fall with no blow: the flies it sheds when hurt stay out of it.
        glutton->Die(true, nullptr, false);
        w.b.run_until([&] { return !flies().empty(); }, 600);
        const std::vector<Character*> now = flies();
        if (!spawn) {
            EXPECT_TRUE(now.empty()) << "a fly came without the passive";
            continue;
        }
        ASSERT_EQ(now.size(), 1u) << "one fly crawls out";
        EXPECT_EQ(now[0]->faction, glutton->faction);
        // Within two cells of the four cells it filled.
        const iVec2D at = now[0]->position();
        std::string filled;
        for (iVec2D c : body) filled += " " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_TRUE(std::any_of(body.begin(), body.end(), [&](iVec2D c) { return std::abs(c.x - at.x) + std::abs(c.y - at.y) <= 2; }))
            << at.x << "," << at.y << " from" << filled;
        EXPECT_FALSE(w.b.level->victory) << "the fly still fights";
    }
}

// A cat that ends a walk beside the rooftop's prowler sends it a step away at once, out of its turn.
TEST(DemoLaterWaves, TheRooftopsProwlerSlipsAwayFromACatThatComesBesideIt) {
    for (const bool slips : {true, false}) {
        SCOPED_TRACE(slips ? "with its slip" : "without");
        PassivesByName installed;
        // The step away is its brain's choice of cell.
        ai::install_brains();
        SecondWaveBattle w("rooftop");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* prowler = wave_living(w.b, "Prowler");
        ASSERT_NE(prowler, nullptr);
        if (!slips)
            prowler->for_each_passive([](Passive* p) {
                if (p->type_name() == "MoveAwayWhenEnemyAdjacent") p->Remove();
            });
        Character* cat = w.cat("Bramble");
        ASSERT_NE(cat, nullptr);
        prowler->grid_object->Move({6, 3}, true, true);
        cat->grid_object->Move({3, 3}, true, true);
        ASSERT_TRUE(w.act(cat, cat->basic_move, {5, 3})) << "the cat never had its turn";
        ASSERT_EQ(cat->position(), (iVec2D{5, 3})) << "the walk was refused";
        w.b.step(120);
        const iVec2D now = prowler->position();
        const int gap = std::abs(now.x - 5) + std::abs(now.y - 3);
        if (slips) EXPECT_GT(gap, 1) << "it stayed beside the cat at " << now.x << "," << now.y;
        else EXPECT_EQ(now, (iVec2D{6, 3}));
    }
}

// The meadow's glutton braces itself once a cat is in its belly: its swallow hands it 1 Brace, and
// the swallowed cat none.
TEST(DemoLaterWaves, TheMeadowsGluttonBracesItselfWithACatInItsBelly) {
    PassivesByName installed;
    SecondWaveBattle w("meadow");
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    ASSERT_TRUE(w.arrived()) << "no second wave";
    Character* glutton = wave_living(w.b, "Glutton");
    ASSERT_NE(glutton, nullptr);
    Character* cat = w.cat("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D beside = glutton->position() + iVec2D{-1, 0};
    cat->grid_object->Move(beside, true, true);
    Ability* swallow = glutton->FindAbility("Swallow", false);
    ASSERT_NE(swallow, nullptr);
    ASSERT_EQ(glutton->status_stacks("Brace"), 0);
    ASSERT_TRUE(w.act(glutton, swallow, beside)) << "the glutton never had its turn";
    ASSERT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat}) << "swallowed whole";
    EXPECT_EQ(glutton->status_stacks("Brace"), 1);
    EXPECT_EQ(cat->status_stacks("Brace"), 0);
}

// The foundry's monk in its sling stance: a pebble slung from 4 cells off hits 2 harder than one
// from 2 cells off (1 for each cell past the second), and a pebble that lands draws the cat in
// beside the monk.
TEST(DemoLaterWaves, TheFoundrysMonksPebbleHitsHarderFromFartherAndDrawsTheCatIn) {
    // What the pebble took from the cat, and how far from the monk the cat then stood.
    const auto pebble_from = [](int cells) {
        PassivesByName installed;
        SecondWaveBattle w("foundry");
        EXPECT_TRUE(w.b.services.refusals.empty());
        EXPECT_TRUE(w.arrived()) << "no second wave";
        Character* monk = wave_living(w.b, "RaccoonMonk");
        Character* bouncer = wave_living(w.b, "RaccoonBouncer");
        Character* cat = w.cat("Bramble");
        EXPECT_TRUE(monk && bouncer && cat);
        if (!monk || !bouncer || !cat) return std::pair{-1, -1};
        // Out of the bouncer's reach, so that it swaps with no one.
        bouncer->grid_object->Move({9, 0}, true, true);
        monk->grid_object->Move({7, 9}, true, true);
        const iVec2D at{7 - cells, 9};
        cat->grid_object->Move(at, true, true);
        Ability* pebble = monk->FindOrCreateAbility("MonkPebble");
        EXPECT_NE(pebble, nullptr);
        if (!pebble) return std::pair{-1, -1};
        const int32_t before = cat->health + cat->shield;
        EXPECT_TRUE(w.act(monk, pebble, at)) << "the monk never had its turn";
        const iVec2D now = cat->position(), m = monk->position();
        return std::pair{before - (cat->health + cat->shield), std::abs(now.x - m.x) + std::abs(now.y - m.y)};
    };
    const auto near = pebble_from(2), far = pebble_from(4);
    EXPECT_GT(near.first, 0) << "the pebble lands";
    EXPECT_EQ(far.first, near.first + 2);
    EXPECT_EQ(near.second, 1) << "drawn in beside the monk";
    EXPECT_EQ(far.second, 1) << "drawn in beside the monk";
}

TEST(DemoLaterWaves, TheRooftopsBeetleCrawlsOutOfItsTinWhenTheTinIsBeatenOff) {
    PassivesByName installed;
    SecondWaveBattle w("rooftop");
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    ASSERT_TRUE(w.arrived()) << "no second wave";
    Character* tin = wave_living(w.b, "TinBeetle");
    ASSERT_NE(tin, nullptr);
    EXPECT_EQ(wave_living(w.b, "Beetle"), nullptr);
    const iVec2D cell = tin->position();
    Character* cat = w.cat("Soot");
    ASSERT_NE(cat, nullptr);
    DamageInstance blow = sure_blow_from(cat, tin->health + tin->shield + 5);
    tin->ReceiveDamage(blow);
    ASSERT_TRUE(tin->dead);
    ASSERT_TRUE(w.b.run_until([&] { return wave_living(w.b, "Beetle") != nullptr; }, 600)) << "no beetle came out";
    Character* beetle = wave_living(w.b, "Beetle");
    EXPECT_EQ(beetle->position(), cell) << "on the tin's cell";
    EXPECT_EQ(beetle->faction, tin->faction);
    EXPECT_FALSE(wave_on_board(tin));
    EXPECT_FALSE(w.b.level->victory) << "the beetle still fights";
    EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"Beetle", "Firefly", "Prowler"}));
}

// The second waves come in long after the cats began to outnumber the first, when any enemy that
// may flee runs at its first turn. Their heavy hitters stand their ground and keep the rest of
// their side on the board with them: the meadow's glutton, whose brain swallows the cat beside it
// and squeezes it, and whose fall lets the cat out again once the battle rests; the foundry's
// monk with its bouncer; the rooftop's beetle in its tin with the prowler.
TEST(DemoLaterWaves, TheSecondWavesStandTheirGroundWhenTheyComeInLate) {
    PassivesByName installed;
    ai::install_brains();
    const struct Level {
        const char* level;
        const char* stands;
    } levels[] = {{"meadow", "Glutton"}, {"foundry", "RaccoonMonk"}, {"rooftop", "TinBeetle"}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        SecondWaveBattle w(l.level);
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        // As the countdown stands after a long first wave: the flee is certain for one that may.
        w.b.control->flee_countdown = -3;
        const std::vector<std::string> wave = wave_enemies(w.b);
        Character* stander = wave_living(w.b, l.stands);
        ASSERT_NE(stander, nullptr);
        EXPECT_FALSE(stander->may_flee);
        Character* cat = w.cat("Pickle");
        ASSERT_NE(cat, nullptr);
        cat->grid_object->Move(stander->position() + iVec2D{-1, 0}, true, true);
        std::vector<std::string> used;
        std::map<std::string, int> turns;
        w.turn_end = [&](Character& c) { ++turns[c.name]; };
        w.plan = [&](Character& c) {
            if (c.is_player_cat || !c.brain) return TurnAction();
            TurnAction a = c.brain->Think();
            if (a.kind() == TurnActionKind::UseAbility) used.push_back(c.name + " " + a.plain.ability->name);
            return a;
        };
        // Two rounds of the wave's turns.
        ASSERT_TRUE(w.b.run_until([&] { return turns[l.stands] >= 2; }, 6000)) << "its turns never came";
        // What the wave calls in besides (the monk's nightmare) may join it.
        const std::vector<std::string> now = wave_enemies(w.b);
        EXPECT_TRUE(std::includes(now.begin(), now.end(), wave.begin(), wave.end())) << "the whole wave stays on the board";
        if (std::string(l.level) != "meadow") continue;

        // A cat beside it at its first turn: a swallow is worth more than the bite it could give.
        const auto first_blow = std::find_if(used.begin(), used.end(), [](const std::string& u) {
            return u.starts_with("Glutton ") && u != "Glutton DefaultMove";
        });
        ASSERT_NE(first_blow, used.end()) << "its brain never struck";
        EXPECT_EQ(*first_blow, "Glutton Swallow");
        EXPECT_NE(std::find(used.begin(), used.end(), "Glutton Squeeze"), used.end()) << "nor squeezed what it held";
        ASSERT_EQ(passives::swallowed_characters(stander), std::vector<Character*>{cat});
        w.plan = nullptr;
        stander->Die(true, nullptr, false);
        ASSERT_TRUE(w.b.run_until([&] { return wave_on_board(cat); }, 600)) << "the fallen glutton kept the cat";
        EXPECT_FALSE(cat->HasStatus("Consumed"));
    }
}

// The demo's team with Marigold wearing the vial of holy water, which lets her bless.
RukObject team_with_holy_water() {
    RukObject team = demo_content().team;
    RukObject& items = team.child_ref("Marigold").child_ref("items");
    EXPECT_EQ(items.type, RukObject::Type::Object) << "the team's Marigold wears items";
    EXPECT_FALSE(items.contains("trinket"));
    items.insert("trinket", RukObject::load_from_text("vial HolyWaterVial").child("vial"));
    return team;
}

// The meadow's zombie rat: the blessing Marigold casts burns it where it mends a cat; felled, the
// rat gets up once more on its corpse as a zombie, weaker and still burned by the blessing, and
// felled again it stays down.
TEST(DemoLaterWaves, TheMeadowsZombieRatGetsUpOnceAndAHolyBlessingBurnsIt) {
    PassivesByName installed;
    const RukObject team = team_with_holy_water();
    SecondWaveBattle w("meadow", &team);
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    ASSERT_TRUE(w.arrived()) << "no second wave";
    Character* zombie = wave_living(w.b, "ZombieRat");
    ASSERT_NE(zombie, nullptr);
    Character* marigold = w.cat("Marigold");
    Character* bramble = w.cat("Bramble");
    ASSERT_TRUE(marigold && bramble);
    Ability* bless = marigold->FindAbility("Bless", true);

    ASSERT_NE(bless, nullptr) << "the vial's ability";
    zombie->grid_object->Move({6, 4}, true, true);
    marigold->grid_object->Move({4, 4}, true, true);
    bramble->grid_object->Move({4, 5}, true, true);
    bramble->health -= 5;
    w.b.note_changes();

    // A blessing cast at a cell: what it does to whoever stands there.
    const auto bless_at = [&](Character* target) {
        marigold->mana = marigold->max_mana;
        const int32_t before = target->health;
        EXPECT_TRUE(w.act(marigold, bless, target->position())) << "Marigold never had her turn";
        return target->health - before;
    };
    EXPECT_EQ(bless_at(bramble), 3) << "it mends a cat";
    EXPECT_EQ(bless_at(zombie), -3) << "it burns the undead";

    // Felled by a blow no greater than it has left, so that its corpse stays on the board.
    const int32_t strength = zombie->stats[Character::kStr];
    DamageInstance blow = sure_blow_from(bramble, zombie->health + zombie->shield);
    zombie->ReceiveDamage(blow);
    ASSERT_TRUE(zombie->dead);
    ASSERT_TRUE(w.b.run_until([&] { return !zombie->dead; }, 600)) << "it stayed down";
    w.b.step(30);
    EXPECT_EQ(w.b.deaths[zombie->id], 1);
    EXPECT_EQ(zombie->position(), (iVec2D{6, 4})) << "up on its corpse";
    EXPECT_EQ(zombie->health, 4);
    EXPECT_EQ(zombie->status_stacks("Zombie"), 1);
    EXPECT_EQ(zombie->status_stacks("AutoReanimate"), 0) << "it rises once";
    EXPECT_EQ(zombie->stats[Character::kStr], strength - 2) << "weaker than before";
    EXPECT_TRUE(zombie->IsEnemy(bramble)) << "still of the rats' side";
    EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"Cutpurse", "Glutton", "InfestedRat", "Rat", "ZombieRat"}))
        << "still to be beaten";
    // Undead twice over (the rat's own nature and the zombie it rose as), it is still burned once.
    EXPECT_EQ(bless_at(zombie), -3);

    blow = sure_blow_from(bramble, zombie->health + zombie->shield + 5);
    zombie->ReceiveDamage(blow);
    ASSERT_TRUE(zombie->dead);
    w.b.step(600);
    EXPECT_TRUE(zombie->dead) << "felled again, it stays down";
    EXPECT_EQ(w.b.deaths[zombie->id], 2);
}

// The meadow's cutpurse, brought beside Bramble once the second wave is in: each of its bites
// pockets 2 coins without taking any from the cats, and the turn after its pockets reach 5 it runs
// off the board with them instead of biting again; a cutpurse without the passive stays and bites
// on.
TEST(DemoLaterWaves, TheMeadowsCutpurseRunsOffOnceItsPocketsHoldFiveCoins) {
    PassivesByName installed;
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "with its passive" : "without");
        SecondWaveBattle w("meadow");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* cutpurse = wave_living(w.b, "Cutpurse");
        Character* bramble = w.cat("Bramble");
        ASSERT_NE(cutpurse, nullptr) << "the meadow's second wave brings its cutpurse";
        ASSERT_NE(bramble, nullptr);
        cutpurse->grid_object->Move(w.b.grid->closest_open_tile({bramble->position() + iVec2D(1, 0)}, cutpurse->grid_object, false), true,
                                    true);
        if (!passive) strip_passives_of_class(*cutpurse, "RunWhenHasCoins");
        cutpurse->held_coins = 1;
        // From here the script plays every turn: everyone waits but the cutpurse, which bites.
        const std::string label = w.b.label(*cutpurse);
        w.b.services.choose = nullptr;
        w.b.services.script = all_wait(w.b, 200);
        w.b.services.script[label] = std::vector<std::vector<Step>>(12, std::vector<Step>{cast("FilchingBite", "Bramble")});
        // The cats draw on the party's purse: the bites must leave it as it was.
        ASSERT_TRUE(bramble->access_to_player_inventory);
        w.b.services.grant_party_coins(6);
        const int32_t party_coins = w.b.services.party_coins();
        // After each of the cutpurse's turns: its coins and whether it still stands on the board.
        std::vector<std::pair<int32_t, bool>> after;
        w.turn_end = [&](Character& c) {
            if (&c == cutpurse) after.emplace_back(cutpurse->held_coins, wave_on_board(cutpurse));
        };
        w.b.run_until([&] { return after.size() >= 4 || !wave_on_board(cutpurse); }, kAlleyStepLimit);
        const auto& t = w.b.services.trace;
        const auto bites = std::count(t.begin(), t.end(), label + " FilchingBite Bramble");
        if (passive) {
            ASSERT_FALSE(wave_on_board(cutpurse)) << "it ran off";
            EXPECT_FALSE(cutpurse->dead);
            EXPECT_EQ(bites, 2) << "two bites filled its pockets";
            EXPECT_EQ(cutpurse->held_coins, 5) << "it took its coins along";
            ASSERT_GE(after.size(), 2u);
            EXPECT_EQ(after[0], std::make_pair(3, true));
            EXPECT_EQ(after[1], std::make_pair(5, true));
        } else {
            ASSERT_EQ(after.size(), 4u);
            EXPECT_TRUE(wave_on_board(cutpurse));
            EXPECT_EQ(bites, 4);
            EXPECT_EQ(cutpurse->held_coins, 9);
        }
        EXPECT_EQ(w.b.services.party_coins(), party_coins) << "the bites take no coins from the cats";
        EXPECT_EQ(bramble->held_coins, 0);
    }
}

// The bounty on the meadow's cutpurse: it carries the bounty's icon as it comes in, and the cat
// whose slash fells it comes away with 1 to every stat, still held two of its turns later; no
// other cat gets any.
TEST(DemoLaterWaves, TheCatThatFellsTheMeadowsCutpurseCollectsItsBounty) {
    PassivesByName installed;
    SecondWaveBattle w("meadow");
    ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
    ASSERT_TRUE(w.arrived()) << "no second wave";
    Character* cutpurse = wave_living(w.b, "Cutpurse");
    Character* bramble = w.cat("Bramble");
    ASSERT_NE(cutpurse, nullptr);
    ASSERT_NE(bramble, nullptr);
    EXPECT_EQ(cutpurse->status_stacks("StatBounty"), 1);
    EXPECT_EQ(bramble->status_stacks("AllStatsUp"), 0);
    const iVec2D beside = w.b.grid->closest_open_tile({bramble->position() + iVec2D(1, 0)}, cutpurse->grid_object, false);
    cutpurse->grid_object->Move(beside, true, true);
    cutpurse->health = 1;
    bramble->recompute_stats(nullptr, false);
    const auto before = bramble->stats;
    Ability* slash = bramble->FindAbility("Slash", false);
    ASSERT_NE(slash, nullptr);
    ASSERT_TRUE(w.act(bramble, slash, beside)) << "Bramble never had its turn";
    ASSERT_TRUE(cutpurse->dead) << "the slash felled it";
    EXPECT_EQ(bramble->status_stacks("AllStatsUp"), 1);
    int bramble_turns = 0;
    w.turn_end = [&](Character& c) {
        if (&c == bramble) ++bramble_turns;
    };
    ASSERT_TRUE(w.b.run_until([&] { return bramble_turns >= 2; }, 3000));
    EXPECT_EQ(bramble->status_stacks("AllStatsUp"), 1);
    bramble->recompute_stats(nullptr, false);
    for (int stat = 0; stat < Character::kStatCount; ++stat) EXPECT_EQ(bramble->stats[stat] - before[stat], 1) << "stat " << stat;
    for (Character* c : w.b.characters())
        if (c != bramble && c->is_player_cat) { EXPECT_EQ(c->status_stacks("AllStatsUp"), 0) << w.b.label(*c); }
}

// The meadow's infested rat comes in with two spiders nesting in it: the cat's blow that fells it
// bursts its corpse into two tiny spiders of the rats' side beside where it fell; without the nest
// its corpse lets nothing out.
TEST(DemoLaterWaves, TheMeadowsInfestedRatsCorpseBurstsIntoTwoSpidersOfItsSide) {
    for (const bool nest : {true, false}) {
        SCOPED_TRACE(nest ? "with its nest" : "without");
        PassivesByName installed;
        SecondWaveBattle w("meadow");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* rat = wave_living(w.b, "InfestedRat");
        Character* bramble = w.cat("Bramble");
        ASSERT_TRUE(rat && bramble);
        EXPECT_EQ(rat->status_stacks("SpiderInfested"), 2) << "it comes in with the nest";
        if (!nest) strip_passives_of_class(*rat, "SpiderInfested");
        rat->grid_object->Move({6, 4}, true, true);
        bramble->grid_object->Move({5, 4}, true, true);
        rat->health = 1;
        rat->shield = 0;
        w.b.note_changes();
        const auto spiders = [&] {
            std::vector<Character*> out;
            for (Character* c : w.b.characters())
                if (c->name == "TinySpider" && !c->dead && wave_on_board(c)) out.push_back(c);
            return out;
        };
        ASSERT_TRUE(spiders().empty());
        ASSERT_TRUE(w.act(bramble, bramble->basic_attack, {6, 4})) << "Bramble never had its turn";
        ASSERT_TRUE(rat->dead) << "the blow felled it";
        w.b.run_until([&] { return !spiders().empty(); }, 600);
        const std::vector<Character*> now = spiders();
        if (!nest) {
            EXPECT_TRUE(now.empty()) << "a spider came without the nest";
            continue;
        }
        ASSERT_EQ(now.size(), 2u) << "one spider a stack";
        for (Character* spider : now) {
            const iVec2D at = spider->position();
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            EXPECT_EQ(spider->faction, rat->faction);
            EXPECT_TRUE(spider->IsEnemy(bramble));
            EXPECT_LE(std::abs(at.x - 6) + std::abs(at.y - 4), 2) << "beside where the rat fell";
        }
        EXPECT_NE(now[0]->position(), now[1]->position());
        EXPECT_FALSE(w.b.level->victory) << "the spiders still fight";
    }
}

// The foundry's soot toad hops after whoever acts: a cat's step brings it, out of its turn, nearer
// to the cat than the step alone did; without its goggling it stays where it sat.
TEST(DemoLaterWaves, TheFoundrysSootToadHopsNearerToACatThatActs) {
    for (const bool hops : {true, false}) {
        SCOPED_TRACE(hops ? "with its hop" : "without");
        PassivesByName installed;
        SecondWaveBattle w("foundry");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* toad = wave_living(w.b, "SootToad");
        Character* bramble = w.cat("Bramble");
        ASSERT_TRUE(toad && bramble);
        if (!hops) strip_passives_of_class(*toad, "BloatEyePassive2");
        toad->grid_object->Move({8, 8}, true, true);
        bramble->grid_object->Move({2, 8}, true, true);
        w.b.note_changes();
        ASSERT_TRUE(w.act(bramble, bramble->basic_move, {3, 8})) << "Bramble never had its turn";
        w.b.step(300);
        ASSERT_EQ(bramble->position(), (iVec2D{3, 8})) << "the step was taken";
        const iVec2D at = toad->position();
        if (!hops) {
            EXPECT_EQ(at, (iVec2D{8, 8})) << "it stayed where it sat";
            continue;
        }
        EXPECT_LT(std::abs(at.x - 3) + std::abs(at.y - 8), 5) << "it hopped nearer: " << at.x << "," << at.y;
        EXPECT_TRUE(toad->IsEnemy(bramble));
    }
}

// The foundry's furnace imp comes in with the second wave bearing a bite glyph, and its swipe (2)
// hits 1 harder while the glyph is on it; a glyph stolen off it takes the 1 along.
TEST(DemoLaterWaves, TheFoundrysFurnaceImpHitsHarderWhileItBearsItsBiteGlyph) {
    struct Case {
        const char* what;
        bool stolen;
        int32_t damage;
    };
    const Case cases[] = {
        {"bearing its glyph", false, 3},
        {"its glyph stolen", true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PassivesByName installed;
        SecondWaveBattle w("foundry");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* imp = wave_living(w.b, "FurnaceImp");
        ASSERT_NE(imp, nullptr);
        EXPECT_EQ(imp->status_stacks("DemonicGlyph_Bite"), 1) << "it comes in bearing the glyph";
        Character* cat = w.cat("Bramble");
        ASSERT_NE(cat, nullptr);
        if (k.stolen) {
            passives::apply_status("StealDemonicGlyph", imp, 1, nullptr, cat, nullptr, false, true);
            EXPECT_EQ(imp->status_stacks("DemonicGlyph_Bite"), 0);
            w.b.step(2);
        }
        imp->grid_object->Move({6, 3}, true, true);
        cat->grid_object->Move({5, 3}, true, true);
        int32_t before = 0, after = -1;
        w.turn_end = [&](Character& c) {
            if (&c == imp && after < 0) after = cat->health + cat->shield;
        };
        ASSERT_TRUE(w.act(imp, imp->basic_attack, {5, 3}, [&] { before = cat->health + cat->shield; }))
            << "the imp never had its turn";
        // The soot toad's hops after the swipe may hold the turn's end back a while.
        w.b.run_until([&] { return after >= 0; }, 600);
        ASSERT_GE(after, 0) << "the imp's turn never ended";
        EXPECT_EQ(before - after, k.damage);
    }
}

// The foundry's copycat comes in with the second wave holding a cat's record of its own. The
// party cat its paw strikes it copies: that cat's class with the class's own passives, stats, worn
// items (each a new item of its own) and attack, in place of the paw, while its own id and coat
// stay; a foe of the cats that the paw strikes is not copied. A felled copy stays down as the cats
// win.
TEST(DemoLaterWaves, TheFoundrysCopycatBecomesACopyOfTheCatItsPawStrikes) {
    struct Case {
        const char* struck;
        bool copied;
        const char* class_name;
        const char* attack;
    };
    const Case cases[] = {
        {"Soot", true, "Hunter", "BasicShot"},
        {"Bramble", true, "Fighter", "BasicMelee"},
        {"FurnaceImp", false, "", "MimicPaw"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.struck);
        PassivesByName installed;
        SecondWaveBattle w("foundry");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        Character* copycat = wave_living(w.b, "Copycat");
        ASSERT_NE(copycat, nullptr);
        ASSERT_TRUE(copycat->cat && copycat->owns_cat_copy) << "it comes in with a record of its own";
        ASSERT_NE(copycat->basic_attack, nullptr);
        ASSERT_EQ(copycat->basic_attack->name, "MimicPaw");
        Character* struck = k.copied ? w.cat(k.struck) : wave_living(w.b, k.struck);
        ASSERT_NE(struck, nullptr);
        const cats::CatData own = *copycat->cat;
        const std::string own_class = own.class_name;
        const int32_t own_max_health = copycat->max_health;
        const auto own_stats = copycat->stats;
        const int32_t own_health = copycat->health;

        copycat->grid_object->Move({6, 3}, true, true);
        struck->grid_object->Move({5, 3}, true, true);
        const int32_t before = struck->health + struck->shield;
        ASSERT_TRUE(w.act(copycat, copycat->basic_attack, {5, 3})) << "the copycat never had its turn";
        w.b.run_until([&] { return !w.b.control->current_character || w.b.control->current_character != copycat; }, 600);
        EXPECT_GT(before - (struck->health + struck->shield), 0) << "the paw's swipe landed";

        ASSERT_NE(copycat->basic_attack, nullptr);
        EXPECT_EQ(copycat->basic_attack->name, k.attack);
        EXPECT_EQ(copycat->HasStatus("T2CopyCatInternal"), k.copied);
        if (!k.copied) {
            EXPECT_EQ(copycat->cat->class_name, own_class);
            EXPECT_EQ(copycat->stats, own_stats);
            EXPECT_EQ(copycat->max_health, own_max_health);
            continue;
        }
        EXPECT_EQ(copycat->stats, struck->stats) << "the cat's stats";
        // The copycat's health beside its constitution (5 less 4 for each of its own 3) stays its
        // own; the rest of the cat's comes along, its class's health passive with it (a fighter's 2).
        EXPECT_EQ(struck->max_health - copycat->max_health, 7);
        EXPECT_EQ(copycat->health, own_health) << "no health given";
        EXPECT_EQ(before - (struck->health + struck->shield), 1) << "the paw's swipe";
        const cats::CatData& model = *struck->cat;
        EXPECT_EQ(copycat->cat->class_name, k.class_name);
        EXPECT_EQ(model.class_name, k.class_name);
        EXPECT_EQ(copycat->cat->name, model.name) << "it takes the cat's name too";
        EXPECT_EQ(copycat->cat->id, own.id) << "its own id";
        EXPECT_EQ(copycat->cat->visuals.texture, own.visuals.texture) << "its own coat";
        EXPECT_EQ(copycat->cat->visuals.palette, own.visuals.palette);
        int worn = 0;
        for (int slot = 0; slot < cats::EquipmentSlots::kCount; ++slot) {
            const items::Equipment& mine = copycat->cat->equipment[slot];
            const items::Equipment& theirs = model.equipment[slot];
            EXPECT_EQ(mine.name, theirs.name) << "slot " << slot;
            if (theirs.name.empty()) continue;
            ++worn;
            EXPECT_NE(mine.id, theirs.id) << "a copy of the item, not the cat's own";
        }
        EXPECT_GT(worn, 0) << "the cat wears something to copy";
        EXPECT_TRUE(copycat->IsEnemy(struck)) << "still a foe of the cats";

        // Felled with the rest of its wave, it stays down as the cats win, though the class it
        // copied gets a fallen cat of its own back up at a won battle's end.
        w.plan = nullptr;
        for (Character* c : w.b.characters())
            if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
        ASSERT_TRUE(w.b.run_until([&] { return w.b.services.victories > 0; }, 6000)) << "the cats' win never came";
        EXPECT_TRUE(copycat->dead);
        EXPECT_EQ(w.b.services.defeats, 0);
    }
}

// A cur tags along after the alley's second wave and bounds after a cat that walks in its own
// turn: before that cat's turn is over the cur has walked, out of its turn, to the cat's heels. A
// walk by one of the cur's own side leaves it where it stood, and without its chase a cat's walk
// does too. The alley's last wave comes once the rest of the wave is beaten, the cur standing or not.
TEST(DemoLaterWaves, TheAlleysCurBoundsAfterACatThatWalksInItsOwnTurn) {
    for (const bool chases : {true, false}) {
        SCOPED_TRACE(chases ? "with its chase" : "without");
        PassivesByName installed;
        // The cur's own brain aims its bound, as in the running game.
        ai::install_brains();
        SecondWaveBattle w("alley");
        ASSERT_TRUE(w.b.services.refusals.empty()) << w.b.services.refusals.front();
        ASSERT_TRUE(w.arrived()) << "no second wave";
        // The cur tags along: the wave is beaten without it.
        EXPECT_EQ(wave_enemies(w.b), (std::vector<std::string>{"BinSpider", "Pigeon", "Raccoon"}));
        Character* cur = wave_living(w.b, "AlleyCur");
        Character* pigeon = wave_living(w.b, "Pigeon");  // the elite
        Character* bramble = w.cat("Bramble");
        ASSERT_TRUE(cur && pigeon && bramble);
        if (!chases) strip_passives_of_class(*cur, "Terminator2Chase");
        cur->grid_object->Move({9, 6}, true, true);
        bramble->grid_object->Move({2, 6}, true, true);
        pigeon->grid_object->Move({11, 1}, true, true);
        // Where the cur stood as the turn of the one walking ended: the pigeon's, then Bramble's.
        std::vector<iVec2D> cur_at_end_of;
        Character* walking = nullptr;
        w.turn_end = [&](Character& c) {
            if (&c == walking) cur_at_end_of.push_back(cur->position());
            if (&c == walking) walking = nullptr;
        };

        walking = pigeon;
        ASSERT_TRUE(w.act(pigeon, pigeon->basic_move, {11, 0})) << "the pigeon never had its turn";
        ASSERT_TRUE(w.b.run_until([&] { return !cur_at_end_of.empty(); }, 600)) << "the pigeon's turn never ended";
        EXPECT_EQ(pigeon->position(), (iVec2D{11, 0})) << "the pigeon's walk was taken";
        EXPECT_EQ(cur_at_end_of[0], (iVec2D{9, 6})) << "its own side's walk is not chased";

        ASSERT_EQ(cur_at_end_of.size(), 1u);
        walking = bramble;
        ASSERT_TRUE(w.act(bramble, bramble->basic_move, {4, 6})) << "Bramble never had her turn";
        ASSERT_TRUE(w.b.run_until([&] { return cur_at_end_of.size() >= 2; }, 600)) << "Bramble's turn never ended";
        ASSERT_EQ(bramble->position(), (iVec2D{4, 6})) << "the walk was taken";
        const iVec2D at = cur_at_end_of[1];
        if (!chases) {
            EXPECT_EQ(at, (iVec2D{9, 6})) << "it stayed where it stood";
            continue;
        }
        EXPECT_LE(std::abs(at.x - 4) + std::abs(at.y - 6), 2) << "it bounded to her heels: " << at.x << "," << at.y;

        // The rest of the wave falls: the yard dog comes with the cur still on its feet, and once
        // the dog falls too the alley is won.
        for (Character* c : w.b.characters())
            if (c != cur && !c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
        ASSERT_TRUE(w.b.run_until([&] { return w.b.level->current_wave >= 2 && wave_living(w.b, "YardDog"); }, 3000))
            << "the cur held off the last wave";
        EXPECT_FALSE(w.b.level->victory);
        for (Character* c : w.b.characters())
            if (c != cur && !c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
        ASSERT_TRUE(w.b.run_until([&] { return w.b.level->victory || w.b.level->defeat; }, 3000)) << "the battle never ended";
        EXPECT_TRUE(w.b.level->victory);
        EXPECT_FALSE(cur->dead);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
