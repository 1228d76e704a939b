// The battle-wide modifiers on a small battle of the rules alone: weathers added by name, the
// rules of battle start, round start, round end and turn end driven through the grid's weather
// table and the turn controller, spawns onto full and edge boards, strikes drawn from the rules
// stream on boards of other sizes, and characters thrown onto cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/content/ContentSource.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::content;
using namespace brennic::passives;

namespace {

// The default services: hooks reach the passives, every turn ends at once.
struct ModifierBattle {
    // The members go in reverse order of declaration, so the services die before the director that
    // was given their address. The destructor body therefore unhooks them first. The scene, grid
    // and controller are plain pointers to what the director's scene made, and nothing here
    // deletes them.
    std::unique_ptr<Director> director = std::make_unique<Director>();
    BattleServices services;
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    TurnControl* control = nullptr;
    std::shared_ptr<SpawnContent> spawn = std::make_shared<SpawnContent>();

    // Builds the scene in the order the later calls rely on: the streams are seeded and the
    // services set before the scene is created, then the grid and the optional turn controller
    // share one entity. With with_turns false the control stays null, so play_rounds must not be
    // called. Such a test calls the round and turn hooks by hand, and no round moves on under it.
    explicit ModifierBattle(uint32_t width = 10, uint32_t height = 10, uint64_t seed = 11, bool with_turns = true) {
        director->seed_random(seed);
        set_battle_services(*director, &services);
        scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        // The grid is resized before the controller or a character exists, so nothing has to be
        // moved to fit the new size.
        if (width != 10 || height != 10) grid->resize(width, height);
        if (with_turns) control = scene->AddComponent<TurnControl>(field);
        // The weather table of the tests, in the content's own text form. Dusk names an effect
        // that has no class, to show that the rest of a weather still attaches. The hints on
        // Drizzle and Cold are what the random choice of a weather compares with the level's
        // elements.
        spawn->weather = RukObject::load_from_text(
            "Drizzle { effects { Rain 2 } hint_persistent_elements [water] }\n"
            "Dusk { effects { Night 1 Nothing 1 } }\n"
            "Cold { effects { Snow 1 } hint_persistent_elements [ice] }\n");
        // The spawn content is set for the whole program and not for one director, so the
        // destructor clears it again. Otherwise the next test would find this battle's weathers.
        set_spawn_content(spawn);
    }
    ~ModifierBattle() {
        set_spawn_content(nullptr);
        set_battle_services(*director, nullptr);
    }

    // Makes a fighter of 10 health with its grid object and animation queue, without any content
    // behind it. A cell outside the grid, such as {-1, -1}, is allowed: the character then exists
    // in the scene but stands on no cell. The base initiative is what lies above 10, so an
    // initiative of 12 gives a base of 2.
    Character* add(const std::string& name, int16_t faction, iVec2D cell, int initiative = 10) {
        auto streams = director->use_streams();
        Entity* e = scene->create_entity();
        Character* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->initiative = initiative;
        c->base_initiative = initiative - 10;
        // The tiebreak is drawn while the director's streams are in use, which is why the guard is
        // taken at the top. Without a controller there is no order to break ties in, and nothing
        // is drawn.
        if (control) c->tiebreak = control->draw_tiebreak();
        c->faction = c->native_faction = c->base_faction = faction;
        c->health = c->max_health = 10;
        c->grid_object = scene->AddComponent<TacticsObject>(e);
        c->grid_object->solid = 1;
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        if (grid->in_bounds(cell)) c->grid_object->Move(cell, true, true);
        return c;
    }
    // Parses the data, attaches the passive to the grid by name and calls its battle start at
    // once. A rule that acts at battle start therefore sees just the characters added before this
    // call. The result is null when the name attaches nothing, so the tests check it before they
    // use it.
    Passive* attach(const std::string& name, const std::string& data_text) {
        auto streams = director->use_streams();
        // The parsed object is held by the fixture instead of this function, so a passive that
        // keeps a reference to its data can go on reading it after the call. The unique_ptr keeps
        // its address fixed while the vector grows.
        data.push_back(std::make_unique<RukObject>(RukObject::load_from_text(data_text)));
        // Data written as "x 1" parses to an object with the key x, and the passive is handed the
        // child alone, here the plain number 1. Text without that key is handed over whole.
        const RukObject& d = data.back()->type == RukObject::Type::Object && data.back()->contains("x")
                                 ? data.back()->child("x")
                                 : *data.back();
        Passive* p = attach_global_passive(name, grid, d);
        if (p) p->OnBattleStart();
        return p;
    }
    void step(int64_t n = 1) { FixedStepper(*director).step(n); }
    // Steps until the controller has started `rounds` more rounds (at most a minute of steps).
    void play_rounds(int rounds) {
        // The goal is counted from the present round: called in round 2 with 3, it runs until
        // round 5 has started. If the battle stalls, the loop ends after 3600 steps without an
        // error, so a test that depends on the rounds has to check the controller's round itself.
        const int32_t until = control->round + rounds;
        for (int i = 0; i < 3600 && control->round < until; ++i) step();
    }
    std::vector<std::unique_ptr<RukObject>> data;
};

// Adds up the stacks of every live component whose type name is the given one, so a status held as
// two separate passives still counts in full. The name must be that of a passive class, because
// the match is cast to Passive without a further check.
int32_t stacks_of(Character* c, std::string_view status) {
    int32_t n = 0;
    // A removed status can stay in the component list until it is swept. Entries that are null or
    // already marked destroyed are passed over, so that they do not count as stacks.
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->type_name() == status) n += static_cast<Passive*>(comp)->stacks;
    return n;
}

// Counts cells that hold a trap, not trap objects: two traps on one cell would count as one. The
// spawn test uses this to show that its traps lie on different cells.
int count_traps(TacticsGrid& g) {
    int n = 0;
    for (int32_t y = 0; y < static_cast<int32_t>(g.height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g.width); ++x)
            if (g.tile_at({x, y}, TacticsLayer::Traps)) ++n;
    return n;
}

}  // namespace

// What each weather brings the characters it reaches, once added by name.
TEST(Weathers, EachWeatherBringsItsElementsAndStatsToEveryCharacter) {
    // A weather by its name in the fixture's table, with the checks to run on a character of the
    // player's side and one of the enemy's after their stats were computed anew.
    struct Row {
        const char* weather;
        std::function<void(Character* ally, Character* enemy)> check;
    };
    const Row rows[] = {
        {"Drizzle",
         [](Character* ally, Character* enemy) {
             // The ally and the enemy are asked for different grades of water, so the row shows
             // both that the rain reaches either side and that it carries more than one grade.
             EXPECT_TRUE(ally->get_affecting_elements().has(Element::water));
             EXPECT_TRUE(enemy->get_affecting_elements().has(Element::lesser_water));
             EXPECT_FALSE(ally->get_affecting_elements().has(Element::ice));
         }},
        {"Cold", [](Character* ally, Character*) { EXPECT_TRUE(ally->get_affecting_elements().has(Element::ice)); }},
        {"Dusk",
         [](Character* ally, Character* enemy) {
             EXPECT_TRUE(ally->get_affecting_elements().has(Element::shadow));
             // The ally's regeneration is compared with the enemy's instead of a fixed number, so
             // the base value that both start from drops out and what remains is the night's one
             // point.
             EXPECT_EQ(ally->mana_regen, enemy->mana_regen + 1) << "the player's side regains one more";
             EXPECT_EQ(enemy->bonus_melee_damage, 1);
             EXPECT_EQ(enemy->bonus_ranged_damage, 1);
             EXPECT_EQ(ally->bonus_melee_damage, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weather);
        // Each row gets a battle of its own, since a weather stays on the grid and would add to
        // the next one's effects.
        ModifierBattle t;
        Character* ally = t.add("Cat", 1, {1, 1});
        Character* enemy = t.add("Rat", 2, {5, 5});
        // Dusk warns about its unknown effect as it is added. The capture takes that expected
        // message, and this test does not judge it.
        test::WarningCapture warnings;
        EXPECT_TRUE(t.grid->AddWeather(row.weather, false));
        EXPECT_FALSE(t.grid->AddWeather(row.weather, false)) << "a second add without force";
        // Bonuses of an aura enter a character's stats when the stats are computed, so both are
        // recomputed after the weather was added. Without this the damage and mana checks would
        // read the old numbers.
        ally->recompute_stats(nullptr, true);
        enemy->recompute_stats(nullptr, true);
        row.check(ally, enemy);
    }
}

TEST(Weathers, AnEffectOfNoClassIsWarnedOfAndTheRestAttaches) {
    ModifierBattle t;
    test::WarningCapture warnings;
    EXPECT_TRUE(t.grid->AddWeather("Dusk", false));
    EXPECT_EQ(warnings.count_containing("NO GLOBAL EFFECT NAMED Nothing"), 1u);
    // One passive from the two effects of Dusk: the known one was attached although its neighbour
    // failed. The size is asserted because the next lines index the list.
    ASSERT_EQ(t.grid->global_passives.size(), 1u);
    EXPECT_EQ(t.grid->global_passives[0]->type_name(), "Night");
    // Added before the battle began, the weather opens already falling.
    EXPECT_TRUE(static_cast<Night*>(t.grid->global_passives[0])->emitter.prewarmed);
    EXPECT_TRUE(t.grid->AddWeather("Unheard", false)) << "an unknown weather is listed and brings nothing";
    EXPECT_EQ(t.grid->weathers.back(), "Unheard");
    EXPECT_EQ(t.grid->global_passives.size(), 1u);
}

// The storm of the round's end lands a second after the round ends, once on every occupant of
// the board, whatever its size.
TEST(Weathers, ASandstormHitsEveryOccupantOnceASecondAfterTheRoundEnds) {
    // The board is 4 by 3 and the two characters stand in opposite corners, so a storm that
    // assumed another size would miss one or reach past the edge. There is no controller, so the
    // one round end is the one called below.
    ModifierBattle t(4, 3, 11, false);
    Character* a = t.add("Cat", 1, {0, 0});
    Character* b = t.add("Rat", 2, {3, 2});
    auto* storm = static_cast<Sandstorm*>(t.attach("Sandstorm", "x 1"));
    ASSERT_NE(storm, nullptr);
    // The hit is the single stack plus this extra damage: 1 + 2 = 3, which takes both from 10 to
    // 7. A storm that hit an occupant twice would leave 4.
    storm->extra_damage = 2;
    {
        // A hook called outside the stepper is run with the director's streams in use. The inner
        // scope gives them back before the steps that follow.
        auto streams = t.director->use_streams();
        storm->EndRound();
    }
    EXPECT_DOUBLE_EQ(storm->emitter.rate, 20.0) << "raised as the round ends";
    // Sixty steps make a second. After 55 the hit must still be waiting, and after the ten more
    // below, 65 in all, it must have landed and the emitter must be back at its resting rate.
    t.step(55);
    EXPECT_EQ(a->health, 10) << "not before a second has passed";
    t.step(10);
    EXPECT_DOUBLE_EQ(storm->emitter.rate, 1.0);
    EXPECT_EQ(a->health, 10 - 3);
    EXPECT_EQ(b->health, 10 - 3);
}

// The four dead stand for the cases the rule tells apart: an ordinary hostile, a bird of another
// hostile faction, a boss and one of the player's side. Health and the dead flag are set by hand,
// so no death handling runs first and all of them are still on the board when the round ends.
TEST(BattleModifiers, DeadHostileCharactersOnTheBoardReviveAtTheRoundEndButNotBirdsOrBosses) {
    ModifierBattle t(10, 10, 11, false);
    Character* rat = t.add("Rat", 2, {6, 6});
    Character* crow = t.add("Crow", 7, {8, 2});
    Character* boss = t.add("Boss", 2, {2, 2});
    Character* cat = t.add("Cat", 1, {1, 1});
    boss->kind = CharacterKind::boss;
    // An odd maximum makes the rounding visible. Half of 7 is 3.5 and the rat comes back with 4,
    // so the share is not cut down to 3.
    rat->max_health = 7;
    for (Character* c : {rat, crow, boss, cat}) {
        c->health = 0;
        c->dead = true;
    }
    Passive* revive = t.attach("GlobalEnemyAutoRevive", "x 0.5");
    ASSERT_NE(revive, nullptr);
    {
        auto streams = t.director->use_streams();
        revive->EndRound();
    }
    EXPECT_FALSE(rat->dead);
    EXPECT_EQ(rat->health, 4);
    EXPECT_TRUE(crow->dead) << "a bird stays dead";
    EXPECT_TRUE(boss->dead);
    EXPECT_TRUE(cat->dead) << "the player's side is not revived";
}

// Each row: a modifier and its data on a battle of an ally and two enemies, played for three
// rounds; what it has done by then. Ammo only holds its stacks, so they count what was handed out.
TEST(BattleModifiers, EachRuleActsAtItsMomentOverAFewRounds) {
    // The check is given the whole battle as well as the characters, because what a rule has
    // handed out is compared with the number of rounds the controller has started.
    struct Row {
        const char* name;
        const char* data;
        std::function<void(ModifierBattle&, Character* ally, Character* rat, Character* crow)> check;
    };
    const Row rows[] = {
        {"StatusCharactersOnRoundStart", "x { tag_filter any statuses { Ammo 1 } }",
         [](ModifierBattle& t, Character* ally, Character* rat, Character*) {
             // One Ammo per round start, so the stacks equal the round: 3 once the third round has
             // begun. The rat is checked too, as the filter "any" takes in both sides.
             EXPECT_EQ(stacks_of(ally, "Ammo"), t.control->round);
             EXPECT_EQ(stacks_of(rat, "Ammo"), t.control->round);
         }},
        {"StatusCharactersOnRoundEnd", "x { statuses { Ammo 2 } }",
         [](ModifierBattle& t, Character* ally, Character*, Character*) {
             // Round ends come one behind round starts.
             EXPECT_EQ(stacks_of(ally, "Ammo"), 2 * (t.control->round - 1));
         }},
        {"CharacterTypeGainsStatusAtBattleStart", "x { tag any statuses { Ammo 3 } }",
         [](ModifierBattle&, Character* ally, Character* rat, Character*) {
             EXPECT_EQ(stacks_of(ally, "Ammo"), 3) << "once, at battle start";
             EXPECT_EQ(stacks_of(rat, "Ammo"), 3);
         }},
        {"StatusRandomEnemiesOnBattleStart", "x { count 1 statuses { Ammo 1 } }",
         [](ModifierBattle&, Character* ally, Character* rat, Character* crow) {
             EXPECT_EQ(stacks_of(ally, "Ammo"), 0) << "the player's side is never served";
             // The one enemy served is drawn at random from the rat and the crow, so the test adds
             // up both instead of naming the winner.
             EXPECT_EQ(stacks_of(rat, "Ammo") + stacks_of(crow, "Ammo"), 1);
         }},
        {"GlobalHealthRegenAura", "x 2",
         [](ModifierBattle&, Character* ally, Character*, Character*) {
             ally->recompute_stats(nullptr, true);
             EXPECT_EQ(ally->health_regen, ally->base_health_regen + 2);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModifierBattle t;
        // The three initiatives differ, which fixes the turn order without the tiebreak.
        Character* ally = t.add("Cat", 1, {1, 1}, 12);
        Character* rat = t.add("Rat", 2, {6, 6}, 11);
        Character* crow = t.add("Crow", 7, {8, 2}, 10);
        ASSERT_NE(t.attach(row.name, row.data), nullptr);
        t.play_rounds(3);
        // play_rounds gives up silently at its limit. This stops a stalled battle from being
        // judged as if its rounds had been played.
        ASSERT_GE(t.control->round, 3);
        row.check(t, ally, rat, crow);
    }
}

// The rows show that the grades do not imply each other evenly. Water brings the greater and the
// lesser grade with it, while lesser water brings water but not the greater one. The word none
// gives nothing, and an unknown name is dropped without losing the fire beside it.
TEST(BattleModifiers, PersistentElementsReachEveryCharacterAndTheWaterGradesImplyEachOther) {
    struct Row {
        const char* data;
        std::vector<Element> in;
        std::vector<Element> out;
    };
    const Row rows[] = {
        {"x [water]", {Element::water, Element::greater_water, Element::lesser_water}, {}},
        {"x [lesser_water]", {Element::lesser_water, Element::water}, {Element::greater_water}},
        {"x [none]", {}, {Element::water}},
        {"x [fire nosuchthing]", {Element::fire}, {Element::water}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        ModifierBattle t;
        Character* c = t.add("Cat", 1, {2, 2});
        test::WarningCapture warnings;
        ASSERT_NE(t.attach("PersistentElement", row.data), nullptr);
        // The elements are asked for right after the attachment, with no recompute and no step
        // between. Unlike the stat bonuses, they are gathered at the moment of the question.
        const ElementList got = c->get_affecting_elements();
        for (Element e : row.in) EXPECT_TRUE(got.has(e)) << int(e);
        for (Element e : row.out) EXPECT_FALSE(got.has(e)) << int(e);
    }
}

// Traps are laid on free cells only; a board with no free cell lays nothing and says so.
TEST(BattleModifiers, SpawnsLandOnFreeCellsAndAFullBoardIsSkippedWithAMessage) {
    {
        // Six cells for four traps. As the count is of cells, 4 also means that no trap was laid
        // on top of another.
        ModifierBattle t(3, 2);
        ASSERT_NE(t.attach("SpawnExtraThingsOnBattleStart", "x { trap BearTrap number 4 }"), nullptr);
        EXPECT_EQ(count_traps(*t.grid), 4);
    }
    {
        ModifierBattle t(2, 2);
        // One character on each of the four cells leaves no free one, although the trap layer
        // itself is empty. A cell therefore counts as taken by its occupant.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x) t.add("Rock", 0, {x, y});
        test::WarningCapture warnings;
        ASSERT_NE(t.attach("SpawnExtraThingsOnBattleStart", "x { trap LandMine number 2 }"), nullptr);
        EXPECT_EQ(count_traps(*t.grid), 0);
        // A trap that found no cell must not be left lying at the coordinates outside the board
        // either.
        EXPECT_FALSE(t.grid->tile_at({-1, -1}, TacticsLayer::Traps));
        // The message comes once for every trap that could not be laid, so a number of 2 gives two
        // of them. The Flea below names no number and is tried once.
        EXPECT_EQ(warnings.count_containing("no free cell for a LandMine"), 2u);
        const size_t before = t.scene->component_count();
        ASSERT_NE(t.attach("SpawnExtraThingsOnBattleStart", "x { object Flea }"), nullptr);
        EXPECT_EQ(warnings.count_containing("no free cell for Flea"), 1u);
        // Only the modifier itself was added: no character was made for the full board.
        EXPECT_EQ(t.scene->component_count(), before + 1);
    }
}

// A list of two is an inclusive range and a plain number is the count itself, 0 included. A list
// with a single entry is no range: [7] gives 1 and not 7.
TEST(BattleModifiers, TheNumberOfSpawnsIsAnIntegerOrAnInclusiveRange) {
    ModifierBattle t;
    auto streams = t.director->use_streams();
    const RukObject range = RukObject::load_from_text("x [2 4]");
    const RukObject one = RukObject::load_from_text("x [7]");
    const RukObject zero = RukObject::load_from_text("x 0");
    std::set<int32_t> seen;
    // With 200 draws from three values, a value that can come up is practically sure to be seen.
    // The comparison with the exact set also catches a draw outside the range.
    for (int i = 0; i < 200; ++i) seen.insert(repetitions_of(range.child("x")));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(repetitions_of(one.child("x")), 1);
    EXPECT_EQ(repetitions_of(zero.child("x")), 0);
}

// A strike at every turn end: row, column and chance are three draws of the rules stream, and
// the cell lies on the board whatever its size.
TEST(SkyStrikes, TheStrikePatternFollowsACopyOfTheRulesStreamOnBoardsOfEverySize) {
    struct Size {
        uint32_t w, h;
    };
    // Width and height differ in three of the sizes, so a strike that swapped row and column would
    // show up as a wrong cell or one off the board.
    for (Size size : {Size{10, 10}, Size{7, 5}, Size{12, 8}, Size{3, 14}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ModifierBattle t(size.w, size.h, 2024);
        // Off the board, so that no strike lands on it and draws for the hit.
        Character* c = t.add("Cat", 1, {-1, -1});
        auto* bolt = static_cast<RandomLightning*>(t.attach("RandomLightning", "x 0.6"));
        ASSERT_NE(bolt, nullptr);
        // The rule strikes only for the character whose turn it is. Nothing sets that here, as the
        // battle is not stepped, so the test names the character itself.
        t.control->current_character = c;
        for (int turn = 0; turn < 40; ++turn) {
            // The copy is taken before the hook and foretells its draws in the same order: row,
            // column, chance. Changing that order in the rule changes the pattern for the same
            // seed, and this test then fails.
            Random copy = t.director->random;
            // A unit draw times the height, rounded down, gives a row: 0.99 on 5 rows is 4.95 and
            // so row 4, the last one. The column is found the same way from the width.
            const auto y = static_cast<int32_t>(std::floor(random_unit(copy) * size.h));
            const auto x = static_cast<int32_t>(std::floor(random_unit(copy) * size.w));
            const bool strikes = random_unit(copy) < 0.6;
            // Cleared before each turn end, so that a turn without a strike can be told from one
            // that left the cell of an earlier strike standing.
            bolt->last_strike = kNoCell;
            {
                auto streams = t.director->use_streams();
                run_turn_end_hooks(c);
            }
            // Both streams must give the same next number, which holds if the hook drew exactly as
            // often as the copy did. The chance is therefore drawn after the cell even when no
            // bolt falls. This look ahead moves the real stream on by one, and the next turn takes
            // a new copy after it.
            EXPECT_EQ(random_next(t.director->random), random_next(copy)) << "three draws per turn end";
            if (strikes) {
                EXPECT_EQ(bolt->last_strike, (iVec2D{x, y}));
                EXPECT_TRUE(t.grid->in_bounds(bolt->last_strike));
            } else {
                EXPECT_EQ(bolt->last_strike, kNoCell);
            }
        }
    }
}

TEST(SkyStrikes, OnlyTheCharacterWhoseTurnItIsCallsAStrikeAndAStrikeHitsItsCell) {
    // With a single cell and a chance of 1, any strike has to hit the character standing there, so
    // the outcome does not depend on the seed.
    ModifierBattle t(1, 1);
    Character* c = t.add("Cat", 1, {0, 0});
    Character* other = t.add("Rat", 2, {-1, -1});
    auto* bolt = static_cast<RandomLightning*>(t.attach("RandomLightning", "x 1"));
    t.control->current_character = c;
    // A copy kept from before the other character's turn end. If that hook had drawn even once,
    // the next numbers of the two streams would differ.
    Random before = t.director->random;
    {
        auto streams = t.director->use_streams();
        run_turn_end_hooks(other);
    }
    EXPECT_EQ(random_next(t.director->random), random_next(before)) << "no draw for another character's turn end";
    {
        auto streams = t.director->use_streams();
        run_turn_end_hooks(c);
    }
    EXPECT_EQ(bolt->last_strike, (iVec2D{0, 0}));
    // Only a loss of health is asked for. The size of the bolt's damage is left open here.
    EXPECT_LT(c->health, 10) << "the bolt lands on the only cell";
}

TEST(SkyStrikes, PickedCellsAreDistinctAndNeverHoldAStaticCharacter) {
    ModifierBattle t(3, 3);
    Character* statue = t.add("Statue", 0, {1, 1});
    statue->is_static = true;
    // The candidates are all nine cells, the statue's among them, so it is the picker that has to
    // leave that cell out.
    std::vector<iVec2D> all;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y) all.push_back({x, y});
    Random r(5, 6, 7, 8);
    for (int32_t n : {1, 4, 8, 20}) {
        const std::vector<iVec2D> picked = pick_random_cells(n, all, *t.grid, r);
        // Eight of the nine cells can be picked. Asking for 1, 4 or 8 gives that many, and asking
        // for 20 gives the 8 there are, with no repeats to fill the number.
        EXPECT_EQ(picked.size(), static_cast<size_t>(std::min(n, 8)));
        for (size_t i = 0; i < picked.size(); ++i) {
            EXPECT_NE(picked[i], (iVec2D{1, 1}));
            for (size_t j = 0; j < i; ++j) EXPECT_NE(picked[i], picked[j]);
        }
    }
}

// --- Throwing characters onto cells -----------------------------------------------------------

TEST(Lobbing, TheArcFollowsTheDistanceWithItsBounds) {
    // The rate in the rows is 12 / (d + 1): 3 for a distance of 3 and 6 for a distance of 1. The
    // height is a quarter of the distance, up to 2. A new character's arc is 0.5 high at distance
    // 1, where an existing one's is 0.25.
    struct Row {
        double d;
        double rate, height, existing_height, min_height;
    };
    const Row rows[] = {
        {3.0, 3.0, 0.75, 0.75, 0.0}, {1.0, 6.0, 0.5, 0.25, 0.0},  {12.0, 12.0 / 13.0, 2.0, 2.0, 0.0},
        {0.0, 12.0, 0.0, 3.0, 3.0},  {4.0, 12.0 / 5.0, 1.0, 3.0, 3.0}, {20.0, 12.0 / 21.0, 2.0, 2.0, 3.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.d);
        EXPECT_DOUBLE_EQ(new_character_arc(r.d).rate, r.rate);
        EXPECT_DOUBLE_EQ(new_character_arc(r.d).height, r.height);
        // The minimum height lifts the short throws of an existing character: at 0 and at 4 the
        // result is 3. At distance 20 the same minimum leaves the height at 2.
        EXPECT_DOUBLE_EQ(existing_character_arc(r.d, r.min_height).height, r.existing_height);
    }
    ModifierBattle t;
    Character* c = t.add("Cat", 1, {0, 0});
    // The offset is set to zero so that the distance expected below is that from the cell alone.
    c->grid_object->display_offset = {0.0, 0.0, 0.0};
    // From x 5 to x 2 is 3, and z is 2 at both ends. Had the height of 7 counted, the result would
    // be well above 3.
    EXPECT_DOUBLE_EQ(lob_distance(*c, {2, 2}, {5.0, 7.0, 2.0}), 3.0) << "the start's height does not count";
    EXPECT_DOUBLE_EQ(lob_distance(*c, {2, 2}, {500.0, 0.0, 2.0}), 10.0) << "farther than 100 counts as 10";
}

// A new character enters the turn order by its mode; one thrown while it is being taken away
// keeps no turn.
TEST(Lobbing, ANewCharacterEntersTheTurnOrderByItsModeAndOneBeingRemovedKeepsNone) {
    // Three throws, which differ in how the character is to enter the order and in whether it is
    // on its way out. All three characters are made off the board, so the throw is what gives them
    // their cell.
    ModifierBattle t;
    t.add("Cat", 1, {0, 0});
    // A round has to be under way first. Before that there is no running order that a spawned
    // character could join or be kept out of.
    t.play_rounds(1);
    // Looks the character up by the handle of each turn entry, so it tells whether a turn is held
    // at this moment, not whether the character ever had one.
    const auto has_turn = [&t](Character* c) {
        for (const TurnEntry& e : t.control->turns)
            if (e.character.get() == c) return true;
        return false;
    };
    Character* late = t.add("Late", 2, {-1, -1});
    LobNewCharacter(late, {4, 4}, {0, 0, 0}, TurnControl::SpawnIn::next_round);
    // Sent in for the next round, the character stands on the board but has no entry in the
    // present order.
    EXPECT_FALSE(has_turn(late));
    EXPECT_EQ(t.grid->character_at({4, 4}, TacticsLayer::Characters), late) << "on its cell for the grid at once";
    EXPECT_FALSE(late->snap_to_cell_on_start);

    Character* now = t.add("Now", 2, {-1, -1});
    LobNewCharacter(now, {5, 4}, {0, 0, 0}, TurnControl::SpawnIn::guaranteed_turn);
    EXPECT_TRUE(has_turn(now));

    Character* going = t.add("Going", 2, {-1, -1});
    // The character is given a turn first, so that the check after the throw shows the entry being
    // taken away and not merely never added.
    t.control->AddCharacter(going, TurnControl::SpawnIn::end_of_round, nullptr);
    ASSERT_TRUE(has_turn(going));
    // Set by hand to stand for an entity in the middle of its removal. The mode asks for a
    // guaranteed turn, and the removal still wins over it.
    going->entity->being_destroyed = true;
    LobNewCharacter(going, {6, 4}, {0, 0, 0}, TurnControl::SpawnIn::guaranteed_turn);
    EXPECT_FALSE(has_turn(going));
    // The flag is put back so that the scene is torn down with this entity in its ordinary state.
    going->entity->being_destroyed = false;
}

// Two refused spawns followed by two that succeed. The start position is handed over by reference:
// the spawn may replace it, and the caller then sees the value that was really used.
TEST(Lobbing, ASpawnOffTheBoardIsSkippedWithAMessageAndAFarStartIsReplaced) {
    ModifierBattle t(3, 3);
    Character* source = t.add("Cat", 1, {2, 1});
    test::WarningCapture warnings;
    Vec3D start{0, 0, 0};
    // The count of components is taken before the refused spawns. It shows that the cell is
    // checked before anything is made, so that no half-built character is left in the scene.
    const size_t before = t.scene->component_count();
    EXPECT_EQ(SpawnAndLobCharacter(source, nullptr, "Coin", kNotFound, start, TurnControl::SpawnIn::initiative), nullptr);
    // On a board of 3 columns the last one is 2, so column 3 is the first cell past the edge.
    EXPECT_EQ(SpawnCharacterOnCell(source, nullptr, "Coin", {3, 0}), nullptr);
    EXPECT_EQ(warnings.count_containing("Coin is not spawned"), 2u);
    EXPECT_EQ(t.scene->component_count(), before) << "nothing was made";

    Vec3D far{20.0, 5.0, 25.0};
    Character* coin = SpawnAndLobCharacter(source, nullptr, "Coin", {0, 0}, far, TurnControl::SpawnIn::initiative);
    ASSERT_NE(coin, nullptr);
    // The far start is replaced by the middle of the source's cell: {2, 1} becomes x 2.5 and z
    // 1.5.
    EXPECT_DOUBLE_EQ(far.x, 2.5);
    EXPECT_DOUBLE_EQ(far.z, 1.5);
    EXPECT_DOUBLE_EQ(coin->display_position.x, 2.5) << "shown at the start until its arc plays";
    // This start differs from the one above by one in z alone, 24 against 25, so the pair closes
    // in on the bound from both sides.
    Vec3D near{20.0, 5.0, 24.0};
    ASSERT_NE(SpawnAndLobCharacter(source, nullptr, "Coin", {1, 0}, near, TurnControl::SpawnIn::initiative), nullptr);
    EXPECT_DOUBLE_EQ(near.z, 24.0) << "a start within reach is kept";
}

// The demo's chapters bring weathers and a modifier to their battles: the alley's drizzle and
// health aura, set up by the level and acting on the board of the alley's own size (12 x 8).
TEST(DemoWeather, TheAlleysBattleIsFoughtInItsDrizzleWithItsModifier) {
    demo_battle::Options options;
    // Held outside the callback, so the content lives on after the scene was prepared and for as
    // long as the battle runs.
    std::shared_ptr<const SpawnContent> spawn;
    // The steps build on each other: the demo folder is chosen before content is read, the content
    // is set before the battle uses it, and the chapter's rules are put into the adventure state,
    // from which the battle takes its weathers and modifiers.
    options.prepare_scene = [&spawn](Scene& scene) {
        demo_battle::use_demo_folder();
        ContentErrors errors;
        spawn = SpawnContent::load(cats::cat_content().items, errors);
        EXPECT_TRUE(errors.messages().empty());
        set_spawn_content(spawn);
        take_chapter_battle_rules(battle_services(*scene.director).adventure, spawn->map_definition("alley.ruk"));
    };
    demo_battle::DemoBattle battle(options);
    // The other checks are about the alley, so its width is confirmed first. 12 also differs from
    // the default width of 10.
    ASSERT_EQ(battle.grid->width, 12u);
    std::vector<std::string> names;
    for (Passive* p : battle.grid->global_passives) names.push_back(p->type_name());
    EXPECT_NE(std::find(names.begin(), names.end(), "Rain"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "GlobalHealthRegenAura"), names.end());
    EXPECT_EQ(battle.grid->weathers, (std::vector<std::string>{"Drizzle"}));
    EXPECT_TRUE(battle.level->persistent_elements.has(Element::water)) << "hinted before the spawns";
    EXPECT_EQ(battle_services(*battle.director).adventure.battle_modifiers[0].battles_left, 98);
    // The characters are looked at after two steps, once the battle has begun to run and their
    // stats have been computed under the aura.
    battle.step(2);
    int regenerating = 0;
    for (Character* c : battle.characters()) {
        EXPECT_TRUE(c->get_affecting_elements().has(Element::water)) << c->name;
        // Static characters are left out, and for the rest it is enough that some regenerate. The
        // check on the elements, in contrast, holds for all.
        if (!c->is_static && c->health_regen >= 1) ++regenerating;
    }
    EXPECT_GT(regenerating, 0);
    // The content was set for the whole program and has to be cleared by hand, as no
    // ModifierBattle does it here.
    set_spawn_content(nullptr);
}

// The items the team wears bring their battle-wide passives: the rooftop has no health
// regeneration of its own, Marigold's bell collar gives every fighter some.
TEST(DemoWeather, TheTeamsWornItemsBringTheirBattleWidePassivesIntoTheBattle) {
    // The same battle is fought with the collar and without it. The second run shows that the
    // regeneration really comes from the item and not from the level or the cats.
    for (const bool worn : {true, false}) {
        SCOPED_TRACE(worn ? "worn" : "taken off");
        demo_battle::Options options;
        options.level = "rooftop";
        std::shared_ptr<const SpawnContent> spawn;
        // The cats live outside the callback, since the party holds pointers into this vector
        // while the items are taken.
        std::vector<cats::CatData> team;
        options.prepare_scene = [&](Scene& scene) {
            demo_battle::use_demo_folder();
            ContentErrors errors;
            spawn = SpawnContent::load(cats::cat_content().items, errors);
            set_spawn_content(spawn);
            // The team is filled completely before any pointer to a cat is taken. Adding to the
            // vector can move its elements, and pointers collected during this loop could end up
            // pointing at nothing.
            for (const RukObject& entry : demo_battle::demo_content().team)
                team.push_back(cats::cat_from_team_entry(entry, static_cast<int64_t>(team.size())));
            std::vector<const cats::CatData*> party;
            for (cats::CatData& cat : team) {
                // An empty piece in the neck slot takes the collar off. The other slots are
                // untouched, so the crown is still found in both runs.
                if (!worn) cat.equipment[items::Equipment::kNeck] = items::Equipment{};
                party.push_back(&cat);
            }
            AdventureState& adventure = battle_services(*scene.director).adventure;
            take_adventure_items(adventure, party, nullptr);
            EXPECT_EQ(std::count(adventure.items.begin(), adventure.items.end(), "BellCollar"), worn ? 1 : 0);
            EXPECT_EQ(std::count(adventure.items.begin(), adventure.items.end(), "PaperCrown"), 1);
        };
        demo_battle::DemoBattle battle(options);
        int auras = 0;
        for (Passive* p : battle.grid->global_passives) auras += p->type_name() == "GlobalHealthRegenAura";
        EXPECT_EQ(auras, worn ? 1 : 0);
        battle.step(2);
        // An equality instead of a plain expectation: with the collar on, every fighter must
        // regenerate, and with it off, none may.
        for (Character* c : battle.characters())
            if (!c->is_static) { EXPECT_EQ(c->health_regen >= 1, worn) << c->name; }
        set_spawn_content(nullptr);
    }
}

// The gust of a round's end: a second later every cell of the board, whatever its size, is hit
// with a push of the wind's strength along the wind, and the wind then turns.
TEST(Weathers, AWindyGustPushesAlongTheWindOnEveryCellOfTheBoard) {
    ModifierBattle t(12, 3, 11, false);
    std::vector<Character*> line;
    // One box stands at each end of the 12 columns. Both must be reached for the gust to have
    // covered the whole width.
    for (int32_t x : {0, 11}) line.push_back(t.add("Box", 0, {x, 2}));
    auto* windy = static_cast<Windy*>(t.attach("Windy", "x 4"));
    ASSERT_NE(windy, nullptr);
    t.step(1);
    EXPECT_DOUBLE_EQ(windy->emitter.rate, 2.0) << "calm: the square root of the stacks";
    // The wind that the particles follow is the wind's direction times the stacks, so it is
    // compared with the present wind and not with a fixed vector.
    EXPECT_DOUBLE_EQ(windy->particle_wind.x, windy->wind.x * 4.0);
    {
        auto streams = t.director->use_streams();
        windy->EndRound();
    }
    EXPECT_DOUBLE_EQ(windy->emitter.rate, 10.0) << "the gust";
    // Whatever the boxes received before is forgotten, so the identifiers found after the steps
    // belong to hits from this point on.
    for (Character* c : line) c->grid_object->received_damage_ids.clear();
    // A hundred steps are about 1.7 seconds: enough for the hit after one second and for the
    // emitter to calm down again.
    t.step(100);
    EXPECT_DOUBLE_EQ(windy->emitter.rate, 2.0) << "calm again once the gust is over";
    // Both ends of the board are hit by the one gust: the board is 12 wide, not 10.
    ASSERT_FALSE(line[0]->grid_object->received_damage_ids.empty());
    ASSERT_FALSE(line[1]->grid_object->received_damage_ids.empty());
    // Equal identifiers show that the two boxes were struck by one and the same hit and not by one
    // made for each cell.
    EXPECT_EQ(line[0]->grid_object->received_damage_ids.back(), line[1]->grid_object->received_damage_ids.back());
}

// The rule acts as a character starts. It is attached before the two are made, and their start is
// called by hand once the tag is in place. A tag set after the start would come too late for it.
TEST(BattleModifiers, FactionUprisingTurnsTheTaggedAgainstEveryone) {
    ModifierBattle t;
    ASSERT_NE(t.attach("FactionUprising", "x { tag rebel extra_statuses { Bleed 2 } }"), nullptr);
    Character* rebel = t.add("Rat", 2, {3, 3});
    rebel->tags = {"rebel"};
    Character* loyal = t.add("Rat", 2, {4, 4});
    for (Character* c : {rebel, loyal}) {
        auto streams = t.director->use_streams();
        c->start();
    }
    EXPECT_EQ(rebel->faction, 13);
    // The flag goes down together with the change of faction, so the tests treat both as one
    // result: a rebel in faction 13 that does not take a faction over.
    EXPECT_FALSE(rebel->inherit_faction);
    EXPECT_EQ(stacks_of(rebel, "Bleed"), 2);
    EXPECT_EQ(loyal->faction, 2);
    EXPECT_EQ(stacks_of(loyal, "Bleed"), 0);
}

TEST(BattleModifiers, NoCorpsesLeavesNoCorpseHitsAndLowGravityRaisesTheBoardsBonusOnce) {
    ModifierBattle t;
    Character* c = t.add("Rat", 2, {3, 3});
    ASSERT_NE(t.attach("NoCorpses", "x 1"), nullptr);
    // The corpse's health is one of the computed stats, so it falls to 0 with the recompute after
    // the modifier was attached.
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->corpse_health, 0);
    // The bonus belongs to the grid and not to a character. It is compared with its earlier value
    // and rises by the 2 stacks at the attachment, without a recompute.
    const int32_t before = t.grid->range_bonus;
    ASSERT_NE(t.attach("LowGravityRangeBoost", "x 2"), nullptr);
    EXPECT_EQ(t.grid->range_bonus, before + 2);
}

// --- Global auras of a character ---------------------------------------------------------------

TEST(GlobalAuras, FamiliarsOfTheOwnerMoveFartherAndEveryoneElseRegainsLessMana) {
    // Beside the familiar stand three characters that each fail in one way: a player's cat, one
    // that is barred from being a familiar, and one of the other side. Owner and familiar share
    // faction 1.
    ModifierBattle t;
    Character* owner = t.add("Witch", 1, {0, 0});
    Character* familiar = t.add("Toad", 1, {1, 0});
    Character* cat = t.add("Cat", 1, {2, 0});
    cat->is_player_cat = true;
    cat->has_cat_data = true;
    Character* stubborn = t.add("Owl", 1, {3, 0});
    stubborn->force_not_familiar = true;
    Character* enemy = t.add("Rat", 2, {4, 0});
    std::map<Character*, int32_t> before;
    for (Character* c : {familiar, cat, stubborn, enemy}) {
        // The movement without the aura is noted for each, because the rule is judged by the
        // difference it makes and not by an absolute value.
        c->recompute_stats(nullptr, true);
        before[c] = c->movement;
    }
    {
        auto streams = t.director->use_streams();
        const RukObject two = RukObject::load_from_text("x 2");
        ASSERT_NE(attach_passive_of_class("GlobalFamiliarMoveBoost", owner, two.child("x"), false), nullptr);
    }
    // The passive sits on its owner and is also listed with the grid's battle-wide ones. That list
    // is how it reaches characters other than the one that carries it.
    ASSERT_EQ(t.grid->global_passives.size(), 1u) << "the aura is on the grid's list";
    for (Character* c : {familiar, cat, stubborn, enemy}) c->recompute_stats(nullptr, true);
    EXPECT_EQ(familiar->movement, before[familiar] + 2);
    EXPECT_EQ(cat->movement, before[cat]) << "a player cat is never a familiar";
    EXPECT_EQ(stubborn->movement, before[stubborn]);
    EXPECT_EQ(enemy->movement, before[enemy]) << "not an ally of the owner";
    // The aura affects others alone, so its owner has no affecting aura in this battle, where no
    // other one was attached.
    EXPECT_EQ(owner->get_affecting_auras().size(), 0u) << "never its owner";
}

TEST(GlobalAuras, TheManaRegenAuraNeverLetsAnyoneRegainMoreThanNothing) {
    ModifierBattle t;
    Character* owner = t.add("Witch", 1, {0, 0});
    Character* other = t.add("Rat", 2, {4, 0});
    {
        auto streams = t.director->use_streams();
        const RukObject one = RukObject::load_from_text("x 1");
        ASSERT_NE(attach_passive_of_class("GlobalManaRegenAura", owner, one.child("x"), false), nullptr);
    }
    // The owner's regeneration is set by hand and the owner is not recomputed afterwards, as that
    // would overwrite it. The other character's recompute reads the value as it stands.
    owner->mana_regen = 3;
    other->recompute_stats(nullptr, true);
    // With one stack the other regains 0 while the owner regains 3, and -1 while the owner regains
    // 0. The owner's regeneration makes up for the loss, but does not lift the result above
    // nothing.
    EXPECT_EQ(other->mana_regen, 0);
    owner->mana_regen = 0;
    other->recompute_stats(nullptr, true);
    EXPECT_EQ(other->mana_regen, -1);
}

TEST(GlobalAuras, ManaBurnHitsWhoeverElseEndsATurnWithManaAndTheDrainWaitsAQuarterSecond) {
    ModifierBattle t(10, 10, 11, false);
    Character* owner = t.add("Witch", 1, {0, 0});
    Character* full = t.add("Rat", 2, {4, 0});
    Character* empty = t.add("Crow", 2, {5, 0});
    // The flag is set on all three, so a character that is spared is spared for its empty mana or
    // for being the owner, not because mana does not matter to it.
    for (Character* c : {full, empty, owner}) c->mana_matters = true;
    full->mana = 4;
    empty->mana = 0;
    owner->mana = 4;
    {
        auto streams = t.director->use_streams();
        const RukObject one = RukObject::load_from_text("x 1");
        ASSERT_NE(attach_passive_of_class("GlobalManaBurnAura", owner, one.child("x"), false), nullptr);
        for (Character* c : {full, empty, owner}) run_turn_end_hooks(c);
    }
    // The damage is the mana left at the turn's end: 4 mana takes 10 health to 6, and 0 mana gives
    // no hit at all. The owner has 4 as well and stays at 10.
    EXPECT_EQ(full->health, 10 - 4) << "a spell hit of its mana";
    EXPECT_EQ(empty->health, 10);
    EXPECT_EQ(owner->health, 10);

    ModifierBattle d(10, 10, 11, false);
    Character* witch = d.add("Witch", 1, {0, 0});
    Character* rat = d.add("Rat", 2, {4, 0});
    rat->mana_matters = true;
    rat->mana = 2;
    // Tells whether a delay is pending, as 1 or 0. It looks at the first one of the type and is no
    // count of them.
    const auto delays = [&d]() -> size_t {
        Component* c = d.scene->first_of_type(brennic::CallbackDelay::kTypeId);
        return c && !c->destroyed ? 1 : 0;
    };
    {
        auto streams = d.director->use_streams();
        const RukObject one = RukObject::load_from_text("x 1");
        ASSERT_NE(attach_passive_of_class("GlobalManaDrainAura", witch, one.child("x"), false), nullptr);
        run_turn_end_hooks(rat);
    }
    EXPECT_EQ(delays(), 1u);
    // Ten steps are a sixth of a second and twenty are a third, so the two checks lie on either
    // side of the quarter second.
    d.step(10);
    EXPECT_EQ(rat->mana, 2) << "not before a quarter second";
    d.step(10);
    EXPECT_EQ(rat->mana, 1) << "one point stolen";
}

// The brutal drain takes a point from everyone to whom mana matters as it arrives, and a point
// from every character once on arrival, the owner and those without mana included; later only the
// turn ends of the others to whom mana matters drain them. Stolen mana reaches the owner half a
// second after it is taken.
TEST(GlobalAuras, TheBrutalDrainTakesFromEveryoneOnArrivalAndFromTheOthersAtTheirTurnEnds) {
    ModifierBattle t(10, 10, 11, false);
    Character* owner = t.add("Witch", 1, {0, 0});
    Character* rat = t.add("Rat", 2, {4, 0});
    Character* crow = t.add("Crow", 2, {5, 0});
    for (Character* c : {owner, rat, crow}) {
        c->mana = c->max_mana = 5;
        // For the crow mana does not matter, although it has some. It shows that the drain is
        // decided by this flag and not by the amount of mana.
        c->mana_matters = c != crow;
    }
    // The owner gets room above its 5 mana, so that the stolen points which come back to it are
    // not lost at its maximum.
    owner->max_mana = 20;
    {
        auto streams = t.director->use_streams();
        const RukObject one = RukObject::load_from_text("x 1");
        ASSERT_NE(attach_passive_of_class("GlobalBrutalManaDrainAura", owner, one.child("x"), false), nullptr);
    }
    t.step(10);
    EXPECT_EQ(rat->mana, 5) << "not before a quarter second";
    t.step(20);
    EXPECT_EQ(rat->mana, 3) << "once as the aura arrives, once as a character first seen";
    EXPECT_EQ(crow->mana, 5) << "the drain takes nothing where mana does not matter";
    // Sixty steps have passed since the aura arrived: the quarter second until the points are
    // taken and the half second until they reach the owner have both gone by.
    t.step(30);
    // The owner drains itself on arrival and gets that point back with the rat's two.
    EXPECT_EQ(owner->mana, 5 - 1 + 1 + 2);

    // The mole joins after the first drain was dealt with, so the one point it loses can come only
    // from being seen for the first time.
    Character* mole = t.add("Mole", 2, {6, 0});
    mole->mana = mole->max_mana = 5;
    mole->mana_matters = true;
    t.step(30);
    EXPECT_EQ(mole->mana, 4) << "a newcomer is drained once on arrival";
    {
        auto streams = t.director->use_streams();
        // The owner ends a turn as well, to show that from now on its own turn end costs it
        // nothing.
        for (Character* c : {rat, mole, owner}) run_turn_end_hooks(c);
    }
    t.step(30);
    EXPECT_EQ(rat->mana, 2);
    EXPECT_EQ(mole->mana, 3);
    t.step(60);
    // Three points arrived since the owner stood at 7: the mole's on its arrival, and one each
    // from the turn ends of the rat and the mole.
    EXPECT_EQ(owner->mana, 7 + 3) << "the owner's own turn end drains it no more";
}

// A random weather for the fight, never one that hints at an element the level already holds;
// when every one does, an empty weather is added and brings nothing.
TEST(BattleModifiers, ARandomWeatherIsNeverOneWhoseElementTheLevelAlreadyHolds) {
    // Drizzle is barred by the water it hints at, so Cold must be the result every time. One seed
    // could pick it by luck. Over eight seeds, a free choice between two would do so about once in
    // 256 tries.
    for (int seed = 1; seed <= 8; ++seed) {
        ModifierBattle t(10, 10, static_cast<uint64_t>(seed));
        Level* level = t.scene->AddComponent<Level>(t.scene->create_entity());
        level->persistent_elements.add(Element::water);
        ASSERT_NE(t.attach("RandomWeatherEachFight", "x [Drizzle Cold]"), nullptr);
        EXPECT_EQ(t.grid->weathers, (std::vector<std::string>{"Cold"}));
        ASSERT_EQ(t.grid->global_passives.size(), 1u);
        EXPECT_EQ(t.grid->global_passives[0]->type_name(), "Snow");
    }
    ModifierBattle t;
    // This time the level holds the elements of both weathers on the list, so there is none left
    // to choose from.
    Level* level = t.scene->AddComponent<Level>(t.scene->create_entity());
    level->persistent_elements.add(Element::water);
    level->persistent_elements.add(Element::ice);
    test::WarningCapture warnings;
    ASSERT_NE(t.attach("RandomWeatherEachFight", "x [Drizzle Cold]"), nullptr);
    EXPECT_EQ(t.grid->weathers, (std::vector<std::string>{""}));
    EXPECT_TRUE(t.grid->global_passives.empty());
}

namespace {

// A heal or a push on a character, received as the game receives hits.
DamageInstance heal_of(int32_t amount, bool watery) {
    // A heal travels as a hit with a negative amount, so a heal of 3 is built with -3. It cannot
    // miss, which keeps chance out of the result, and it has an identifier of its own like any
    // other hit.
    DamageInstance heal;
    heal.type = damage_type::heal;
    heal.amount = -amount;
    heal.id = DamageInstance::NextID();
    heal.cant_miss = true;
    if (watery) heal.AddElement(Element::water);
    return heal;
}

}  // namespace

// The heat cuts heals that carry no water by its stacks, never below none; water on the
// character, under it, or in the heal, spares it.
TEST(Weathers, AHeatWaveCutsDryHealsButNeverTurnsThemIntoBlows) {
    // The cat stands at 4 health under a heat of 5. A dry heal of 3 would become -2 and is held at
    // none, leaving 4, while one of 7 gives 2 and leaves 6. Where water spares the heal, the full
    // 3 arrive and leave 7.
    struct Row {
        int32_t heal;
        bool watery, rain;
        const char* ground;
        int32_t health_after;
        bool icon;
    };
    const Row rows[] = {
        {3, false, false, "", 4, true},          {7, false, false, "", 6, true},
        {3, true, false, "", 7, true},           {3, false, true, "", 7, false},
        {3, false, false, "WaterTile", 7, false}, {3, false, false, "RockTile", 4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.heal) + (row.watery ? " watery" : "") + (row.rain ? " in the rain" : "") + " on " +
                     (*row.ground ? row.ground : "bare ground"));
        ModifierBattle t(10, 10, 11, false);
        if (*row.ground) { ASSERT_NE(SpawnTile(row.ground, t.scene, {3, 3}), nullptr); }
        Character* cat = t.add("Cat", 1, {3, 3});
        // Set well below the maximum of 10, so that a heal is limited by the heat alone and not by
        // the room left.
        cat->health = 4;
        auto* heat = static_cast<HeatWave*>(t.attach("HeatWave", "x 5"));
        ASSERT_NE(heat, nullptr);
        if (row.rain) { ASSERT_NE(t.attach("Rain", "x 1"), nullptr); }
        EXPECT_TRUE(heat->get_elements().has(Element::heat));
        // The icon speaks of the character and not of the heal. With the watery heal it is still
        // shown, because the cat itself is dry, while rain or a water tile takes it away.
        EXPECT_EQ(heat->get_aura_icon_info(cat).frame, row.icon ? 162 : -1);
        auto streams = t.director->use_streams();
        cat->ReceiveDamage(heal_of(row.heal, row.watery));
        EXPECT_EQ(cat->health, row.health_after);
    }
}

// A won battle gives no health back to a cat the heat dried out; one that drank, or stands in the
// rain, regains its constitution's share as ever.
TEST(Weathers, AHeatWaveLeavesTheDryUnhealedByAWonBattle) {
    struct Row {
        bool drank, rain, healed;
    };
    const Row rows[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.drank ? "drank" : "dry") + (row.rain ? " in the rain" : ""));
        ModifierBattle t(10, 10, 11, false);
        Character* fighter = t.add("Cat", 1, {3, 3});
        // The cat's record is a local made after the battle and is gone before it. The fighter's
        // pointer to it is therefore cleared at the end of the loop, before the battle is torn
        // down.
        cats::CatData record;
        fighter->cat = &record;
        fighter->drank_water = row.drank;
        ASSERT_NE(t.attach("HeatWave", "x 5"), nullptr);
        if (row.rain) { ASSERT_NE(t.attach("Rain", "x 1"), nullptr); }
        auto streams = t.director->use_streams();
        fighter->recompute_stats(nullptr, true);
        // Leaves room above the starting health of 1, so a heal that happened can be told from one
        // that did not.
        ASSERT_GT(fighter->max_health, 2);
        fighter->health = 1;
        // The result is read from the carried state of the cat's record, which is what the cat
        // takes on to its next battle.
        fighter->ApplyVictoryHealing(false);
        if (row.healed) {
            EXPECT_GT(record.carried_state.health, 1);
            // The health is the 1 it had plus the bonus count of its constitution, no higher than
            // the maximum.
            EXPECT_EQ(record.carried_state.health, std::min(1 + fighter->con_bonus_count, fighter->max_health));
        } else {
            EXPECT_EQ(record.carried_state.health, 1);
        }
        fighter->cat = nullptr;
    }
}

// A fire storm beside a rock storm turns into its burning twin at the next frame, and from then on
// the rock storm's round-end hit carries a burn.
TEST(SkyStrikes, AFireStormJoinsARockStormAndMakesItBurn) {
    ModifierBattle t(10, 10, 11, false);
    Character* rat = t.add("Rat", 2, {4, 4});
    auto* rocks = static_cast<Meteornado*>(t.attach("Meteornado", "x 1"));
    ASSERT_NE(rocks, nullptr);
    {
        auto streams = t.director->use_streams();
        rocks->EndRound();
    }
    // Seventy steps pass the second after which the rock falls. The single stack costs one health,
    // and no fire is near yet to add a burn.
    t.step(70);
    EXPECT_EQ(rat->health, 9) << "one rock, no burn yet";
    EXPECT_EQ(stacks_of(rat, "Burn"), 0);
    auto* fire = static_cast<FireStorm*>(t.attach("FireStorm", "x 0"));
    ASSERT_NE(fire, nullptr);
    // Read before any step: the storm still has its own clip, because the partner is looked for in
    // the update and not at the attachment.
    EXPECT_EQ(fire->emitter.clip, "FireStorm");
    t.step(1);
    EXPECT_EQ(fire->emitter.clip, "Firenado");
    // The link works both ways. The fire knows its rock storm, and the rock storm is told that its
    // hits now burn.
    EXPECT_EQ(fire->linked, rocks);
    EXPECT_TRUE(rocks->burning);
    {
        auto streams = t.director->use_streams();
        rocks->EndRound();
    }
    // The fire copies the rate of its partner in its own update. Right after the round's end it is
    // still 1, and one step later it follows to 20.
    EXPECT_DOUBLE_EQ(fire->emitter.rate, 1.0) << "the twin follows the surge from the next frame";
    t.step(1);
    EXPECT_DOUBLE_EQ(fire->emitter.rate, 20.0);
    t.step(70);
    EXPECT_GE(stacks_of(rat, "Burn"), 1);
}

// Judgement marks one more cell each round, never under a static character, and strikes them at the
// round's end; the flare strikes only the part of its diamond that lies on the board.
TEST(SkyStrikes, JudgementMarksMoreCellsEachRoundAndTheFlareStaysOnTheBoard) {
    {
        // Twelve cells less the statue's leave 11 that can be marked, so the twelfth round already
        // asks for more than there are.
        ModifierBattle t(4, 3, 11, false);
        Character* statue = t.add("Statue", 0, {1, 1});
        statue->is_static = true;
        auto* judgement = static_cast<JudgementDay*>(t.attach("JudgementDay", "x 3"));
        ASSERT_NE(judgement, nullptr);
        Character* rat = nullptr;
        {
        // The streams stay in use across all the rounds, since choosing cells draws from them.
        // Adding the rat takes them once more inside this scope.
        auto streams = t.director->use_streams();
        for (int round = 1; round <= 12; ++round) {
            judgement->OnRoundBegin();
            // The number grows with the rounds, 1 in the first and 5 in the fifth, and stops at 11
            // when no further cell is left.
            EXPECT_EQ(judgement->marked.size(), static_cast<size_t>(std::min(round, 11))) << "round " << round;
            for (iVec2D c : judgement->marked) EXPECT_FALSE(c == (iVec2D{1, 1})) << "under the statue";
            std::set<std::pair<int, int>> distinct;
            for (iVec2D c : judgement->marked) distinct.insert({c.x, c.y});
            EXPECT_EQ(distinct.size(), judgement->marked.size());
            // The marks are cleared by hand between the rounds, as no round end is played there.
            // The last ones are kept, because the strike below needs them.
            if (round < 12) judgement->marked.clear();
        }
        // The rat is put onto a marked cell after the marking, so it is sure to be hit whichever
        // cells were drawn.
        rat = t.add("Rat", 2, judgement->marked.front());
        // The marks are used up as the strike is queued, while the damage arrives in the steps
        // that follow: 3 points, from 10 to 7.
        judgement->OnRoundEndQueued();
        EXPECT_TRUE(judgement->marked.empty());
        }
        t.step(30);
        EXPECT_EQ(rat->health, 7);
    }
    {
        ModifierBattle t(10, 10, 11, false);
        Character* near = t.add("Near", 2, {2, 0});
        Character* far = t.add("Far", 2, {3, 0});
        auto* flare = static_cast<SolarFlare*>(t.attach("SolarFlare", "x { damage 4 }"));
        ASSERT_NE(flare, nullptr);
        // The target is moved to the corner by hand. Of the cells within two steps of it, those on
        // the board have x + y of at most 2, which makes 6. The near character at {2, 0} is on the
        // last of them, and the far one at {3, 0} is just outside.
        flare->target = {0, 0};
        EXPECT_EQ(flare->flare_cells().size(), 6u);
        {
            auto streams = t.director->use_streams();
            flare->OnRoundEndQueued();
        }
        t.step(60);
        EXPECT_EQ(near->health, 6);
        EXPECT_EQ(far->health, 10);
        EXPECT_TRUE(flare->flare_cells().empty()) << "nothing marked until the next round";
    }
}

// Low gravity lengthens pushes in their own direction; a damage boosted as its ability was read is
// not boosted again, and a received status hit is left alone.
TEST(BattleModifiers, LowGravityPushesFurtherOnceInTheirOwnDirection) {
    ModifierBattle t(10, 10, 11, false);
    Character* attacker = t.add("Cat", 1, {1, 1});
    auto* low = static_cast<LowGravityKnockbackBoost*>(t.attach("LowGravityKnockbackBoost", "x 2"));
    ASSERT_NE(low, nullptr);
    // The boost is 2 in the direction the push already has: 1 becomes 3 and -1 becomes -3. A
    // physical hit without any push gains one of 2. A hit without an ability, a status hit and one
    // already boosted keep their value.
    struct Row {
        int32_t type, knockback;
        bool with_ability, boosted_before;
        int32_t expected;
    };
    abilities::Ability some(attacker, std::string("Shove"));
    const Row rows[] = {
        {damage_type::physical, 0, true, false, 2},   {damage_type::physical, -1, true, false, -3},
        {damage_type::spell, 1, true, false, 3},      {damage_type::spell, 1, false, false, 1},
        {damage_type::status, 1, true, false, 1},     {damage_type::physical, 3, true, true, 3},
    };
    // The hook is called straight on a hit made by hand, so the rows test the rule alone, without
    // the rest of the damage handling.
    for (const Row& row : rows) {
        DamageInstance d;
        d.type = row.type;
        d.knockback = row.knockback;
        d.source = attacker->grid_object;
        d.direction = {1, 0};
        d.ability = row.with_ability ? &some : nullptr;
        d.low_gravity_boosted = row.boosted_before;
        low->CharacterInAuraReceiveDamage(attacker, d, false);
        EXPECT_EQ(d.knockback, row.expected) << "type " << row.type << " knockback " << row.knockback;
    }
    // The other way in: the ability's own damage is boosted as it is refreshed, and the hit is
    // marked. The mark is what keeps the received hit at its value, as in the last row above.
    some.damage_instance.type = damage_type::physical;
    some.damage_instance.knockback = 0;
    low->CharacterInAuraOnRefreshAbility(attacker, &some);
    EXPECT_EQ(some.damage_instance.knockback, 2);
    EXPECT_TRUE(some.damage_instance.low_gravity_boosted);
}

// The butterflies bring the player's side luck; the flies bite whoever ends its turn, but never a
// bug or the dead.
TEST(BattleModifiers, SwarmsBringLuckAndBites) {
    ModifierBattle t;
    Character* cat = t.add("Cat", 1, {1, 1});
    Character* rat = t.add("Rat", 2, {5, 5});
    ASSERT_NE(t.attach("ButterflySwarm", "x 2"), nullptr);
    cat->recompute_stats(nullptr, true);
    rat->recompute_stats(nullptr, true);
    // Two stacks give the player's side 2 luck. The rat serves as the measure, as the butterflies
    // bring it none.
    EXPECT_EQ(cat->stats[Character::kLck], rat->stats[Character::kLck] + 2);
    // A chance of 100% takes luck out of the bite, so a character that goes unbitten was spared by
    // a rule.
    auto* flies = static_cast<FlySwarm*>(t.attach("FlySwarm", "x \"100%\""));
    ASSERT_NE(flies, nullptr);
    Character* beetle = t.add("Beetle", 2, {7, 7});
    beetle->tags.push_back("bug");
    auto streams = t.director->use_streams();
    for (Character* c : {cat, beetle}) {
        // Each is made the one whose turn it is before its hook runs. The beetle is then spared
        // for its tag and not for want of a turn.
        t.control->current_character = c;
        flies->CharacterInAuraEndTurn(c);
    }
    EXPECT_EQ(cat->health, 9);
    EXPECT_EQ(stacks_of(cat, "Bleed"), 1);
    EXPECT_EQ(beetle->health, 10);
    t.control->current_character = rat;
    // The cat could be bitten, as shown above, but the turn is the rat's. The health stays at the
    // 9 left by the first bite.
    flies->CharacterInAuraEndTurn(cat);
    EXPECT_EQ(cat->health, 9) << "only the one whose turn it is";
}

// Volcanoes stand off the board's edge and never with anything immovable in their 3 x 3 block,
// their own kind included; without a puddle tile none is laid.
TEST(BattleModifiers, VolcanoesStandAwayFromTheEdgeAndFromTheImmovable) {
    // Several seeds are tried, since the places are drawn at random and one seed could keep the
    // distance by chance.
    for (const uint64_t seed : {3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        ModifierBattle t(7, 6, seed, false);
        Character* rock = t.add("Boulder", 0, {3, 3});
        // This flag is what makes the boulder immovable in the eyes of the rule. An ordinary
        // character does not have it.
        rock->knockback_immune = true;
        ASSERT_NE(t.attach("SpawnVolcanoOnBattleStart", "x { number 3 object Volcano }"), nullptr);
        std::vector<Character*> volcanoes;
        ComponentListRef<Character> all = t.grid->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i]->name == "Volcano") volcanoes.push_back(all[i]);
        EXPECT_EQ(volcanoes.size(), 3u);
        for (Character* v : volcanoes) {
            const iVec2D at = v->position();
            // On 7 by 6 cells a whole 3 x 3 block fits around columns 1 to 5 and rows 1 to 4.
            EXPECT_TRUE(at.x >= 1 && at.y >= 1 && at.x <= 5 && at.y <= 4) << at.x << "," << at.y;
            // The boulder at {3, 3} must lie outside the volcano's block, so the two are more than
            // one cell apart in at least one direction.
            EXPECT_TRUE(std::abs(at.x - 3) > 1 || std::abs(at.y - 3) > 1) << "the boulder's block";
        }
    }
    // Data that names no volcano is said to, and places none (the game does not end).
    {
        ModifierBattle t(7, 6, 11, false);
        test::WarningCapture warnings;
        ASSERT_NE(t.attach("SpawnVolcanoOnBattleStart", "x { number 2 }"), nullptr);
        EXPECT_EQ(warnings.count_containing("SpawnVolcanoOnBattleStart: its data names no \"object\""), 1u);
    }
    // A mod's count range ending at the int's top: volcanoes until no block is free.
    {
        ModifierBattle t(7, 6, 11, false);
        // Both ends are the greatest 32-bit int, so any reckoning that adds one to the upper end
        // would overflow. The placing has to stop when the free blocks run out, long before the
        // number is reached.
        ASSERT_NE(t.attach("SpawnVolcanoOnBattleStart", "x { number [2147483647 2147483647] object Volcano }"), nullptr);
        size_t volcanoes = 0;
        ComponentListRef<Character> all = t.grid->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) volcanoes += all[i]->name == "Volcano";
        // How many fit depends on where the first ones land. Two is the number that can be counted
        // on here.
        EXPECT_GE(volcanoes, 2u);
    }
    // The immovable fill every block: none is placed.
    ModifierBattle t(3, 3, 11, false);
    // A 3 by 3 board has a single cell with a whole block around it, and the boulder stands on it.
    t.add("Boulder", 0, {1, 1})->knockback_immune = true;
    ASSERT_NE(t.attach("SpawnVolcanoOnBattleStart", "x { number [2 2] object Volcano }"), nullptr);
    ComponentListRef<Character> all = t.grid->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) EXPECT_NE(all[i]->name, "Volcano");
}

// A puddle laid at the battle's start reaches as far as its radii say, and a mod's radius past
// the board covers the board: it neither lays nothing nor asks for billions of samples.
TEST(BattleModifiers, APuddleAtTheBattlesStartCoversWhatItsRadiiReach) {
    // The radii as text, with the fewest and the most cells that may turn to water. The puddle's
    // shape is drawn at random, so most rows give bounds instead of one number.
    struct Case {
        const char* radii;
        int at_least, at_most;
    };
    const Case cases[] = {
        {"min_radius 1 max_radius 1", 1, 9},
        {"min_radius 99999999999.0 max_radius 99999999999.0", 42, 42},
        {"min_radius 2 max_radius 2147483647", 6, 42},
        {"min_radius 0 max_radius 0", 0, 0},
        {"min_radius -99999999999.0 max_radius -99999999999.0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radii);
        ModifierBattle t(7, 6, 5, false);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                // The board starts without tiles, so a blank one is laid on each of the 42 cells
                // first. The puddle then has ground to turn into water.
                TacticsTile* tile =
                    battlefield::create_tile_of_class(battlefield::find_tile_class("BlankTile")->class_id, t.scene);
                ASSERT_NE(tile, nullptr);
                tile->object->Move({x, y}, true, false);
            }
        ASSERT_NE(t.attach("SpawnTilePuddleOnBattleStart", std::string("x { number 1 tile WaterTile ") + c.radii + " }"),
                  nullptr);
        int water = 0;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const TacticsTile* tile = t.grid->tile_at({x, y}, TacticsLayer::Tiles);
                water += tile != nullptr && tile->type_name() == std::string_view("WaterTile");
            }
        // A radius of 1 can wet at most the 3 x 3 cells around its middle. Radii far past the
        // board have to wet all 42 cells, and zero or negative ones none.
        EXPECT_GE(water, c.at_least);
        EXPECT_LE(water, c.at_most);
    }
}

namespace {

// The level's lying debris, as the battle's view makes it; here a bare stand-in of its class.
class Debris : public DeriveComponentWithBoilerplate<Debris, Instantiatable_InCombat, 688> {};

// Makes what the modifiers ask for as the view would, as debris stand-ins, and counts it by name.
struct ObjectMaker {
    std::map<std::string, int> made;
    ObjectMaker() {
        // The hook is shared by the whole program and captures this object's address. It must not
        // outlive the maker, so the destructor takes it away. In the tests the maker is declared
        // after the battle and is gone before it.
        make_in_combat_object = [this](const std::string& name, Scene& scene, const RukObject&) -> Instantiatable_InCombat* {
            // One name plays the thing the view cannot make. It is refused before the count, so it
            // never appears in the tally.
            if (name == "NoSuchThing") return nullptr;
            ++made[name];
            return scene.AddComponent<Debris>(scene.create_entity());
        };
    }
    ~ObjectMaker() { make_in_combat_object = nullptr; }
};

// Counts what is still alive. Objects already marked destroyed are left out even if the scene has
// not dropped them yet.
int live_debris(ModifierBattle& t) {
    int n = 0;
    ComponentListRef<Debris> all = t.grid->GetSceneComponents<Debris>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed) ++n;
    return n;
}

}  // namespace

// Each swarm brings its critters as it is attached, but none in a fast battle; the swarms with a
// rule keep it there.
TEST(BattleModifiers, SwarmsReleaseTheirCrittersUnlessTheBattleRunsFast) {
    struct Row {
        const char* swarm;
        const char* critter;
        int count;
    };
    const Row rows[] = {
        {"ButterflySwarm", "Butterfly", 50}, {"FireflySwarm", "Firefly", 200}, {"FlySwarm", "Fly", 500},
        {"VisualFlySwarm", "Fly", 500},      {"CockroachSwarm", "Cockroach", 500},
    };
    for (const Row& row : rows)
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::string(row.swarm) + (fast ? " fast" : ""));
            ModifierBattle t;
            ObjectMaker maker;
            BattleSceneRecord record;
            record.fast_mode = fast;
            // The record is set before the swarm is attached, because the critters are made during
            // the attachment and the fast mode is asked for then.
            set_battle_scene_record(*t.scene, &record);
            ASSERT_NE(t.attach(row.swarm, "x 1"), nullptr);
            EXPECT_EQ(maker.made[row.critter], fast ? 0 : row.count);
            // The lookup above puts the name into the map even when nothing was made, with a count
            // of 0. One entry is therefore right in both runs, and a second would mean another
            // kind of critter.
            EXPECT_EQ(maker.made.size(), 1u);
            // The record is a local that ends before the battle does, so the scene is made to
            // forget it first.
            set_battle_scene_record(*t.scene, nullptr);
        }
}

// The tileset objects come in the numbers the data gives and go with the modifier; the level's
// debris goes at once when the clearing is attached, and debris made after it stays.
TEST(BattleModifiers, TilesetObjectsComeAndGoWithTheirModifierAndTheLevelsDebrisIsCleared) {
    ModifierBattle t;
    ObjectMaker maker;
    // These stand for the objects the level laid itself. They are made through the same hook but
    // before any modifier, so no modifier owns them.
    for (int i = 0; i < 3; ++i) make_in_combat_object("LevelDebris", *t.scene, RukObject());
    ASSERT_EQ(live_debris(t), 3);
    // Four ways to give a number: a range, a plain count, none at all, and a thing that cannot be
    // made. The last one is skipped without spoiling the others.
    Passive* objects = t.attach("AddTilesetObjects", "x { Butterfly { count [2 4] } Cockroach { count 3 } Fly { } NoSuchThing { } }");
    ASSERT_NE(objects, nullptr);
    EXPECT_GE(maker.made["Butterfly"], 2);
    EXPECT_LE(maker.made["Butterfly"], 4);
    EXPECT_EQ(maker.made["Cockroach"], 3);
    EXPECT_EQ(maker.made["Fly"], 1) << "no count makes one";
    // The butterflies were drawn and are read from the tally. The fixed rest is 3 cockroaches and
    // 1 fly.
    const int scattered = maker.made["Butterfly"] + 4;
    EXPECT_EQ(live_debris(t), 3 + scattered);
    objects->Remove();
    // The check follows a step, in which the removal is carried out.
    t.step();
    EXPECT_EQ(live_debris(t), 3) << "what it scattered goes with it";
    ASSERT_NE(t.attach("ClearDefaultDebris", "x 1"), nullptr);
    t.step();
    EXPECT_EQ(live_debris(t), 0) << "the level's debris was cleared";
    // Made while the clearing is still attached. The clearing acts once on what it finds and does
    // not keep watch.
    for (int i = 0; i < 2; ++i) make_in_combat_object("LaterDebris", *t.scene, RukObject());
    t.step();
    EXPECT_EQ(live_debris(t), 2) << "debris made later stays";
}

// Over many draws the range's both ends come up and nothing outside it.
TEST(BattleModifiers, TheTilesetObjectsCountDrawsEveryNumberOfItsRange) {
    std::set<int> seen;
    // Each battle draws once, so the seeds provide the variety. With 39 draws a value of three
    // stays unseen about once in several million tries.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        ModifierBattle t(10, 10, seed);
        ObjectMaker maker;
        ASSERT_NE(t.attach("AddTilesetObjects", "x { Fly { count [2 4] } }"), nullptr);
        seen.insert(maker.made["Fly"]);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

// Whoever steps onto flowers once the battle has begun is caught, if it is the owner's enemy (or
// anyone, with "enemies_only" false); stepping onto other ground, or before the battle, is not.
TEST(GlobalAuras, TheFlowerTrapperCatchesTheOwnersEnemiesOnFlowers) {
    // The stacks are counted after one step of each walker. The third row gives its status
    // directly beside the switch instead of in a block named "statuses", so both ways of writing
    // the data are read.
    struct Row {
        const char* data;
        const char* ground;
        bool begun;
        int rat_stacks, ally_stacks;
    };
    const Row rows[] = {
        {"x { statuses { Ammo 2 } }", "FlowerTile", true, 2, 0},
        {"x { statuses { Ammo 2 } }", "TallFlowerTile", true, 2, 0},
        {"x { Ammo 1 enemies_only false }", "FlowerTile", true, 1, 1},
        {"x { statuses { Ammo 2 } }", "DirtTile", true, 0, 0},
        {"x { statuses { Ammo 2 } }", "FlowerTile", false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.data) + " " + row.ground + (row.begun ? "" : " before the battle"));
        ModifierBattle t(10, 10, 11, true);
        Character* owner = t.add("Witch", 1, {0, 0});
        Character* ally = t.add("Toad", 1, {0, 5});
        Character* rat = t.add("Rat", 2, {5, 0});
        // One tile beside the ally and one beside the rat, both of the same ground, so one move
        // takes each of them onto it.
        ASSERT_NE(SpawnTile(row.ground, t.scene, {1, 5}), nullptr);
        ASSERT_NE(SpawnTile(row.ground, t.scene, {6, 0}), nullptr);
        t.step();
        // Set after the step, so that the row's value stands whatever the controller did in it.
        t.control->battle_began = row.begun;
        {
            auto streams = t.director->use_streams();
            const RukObject d = RukObject::load_from_text(row.data);
            // The parsed text ends with this scope, while the aura is used after it. A copy of the
            // child is therefore kept in the fixture's list, and the aura is given that copy.
            t.data.push_back(std::make_unique<RukObject>(d.child("x")));
            ASSERT_NE(attach_passive_of_class("GlobalFlowerTrapperAura", owner, *t.data.back(), false), nullptr);
        }
        // Starts what was just added without running a whole step, so the aura is in place before
        // the two walk and no turn moves on in between.
        t.scene->start_pending();
        {
            auto streams = t.director->use_streams();
            rat->grid_object->Move({6, 0}, false, false);
            ally->grid_object->Move({1, 5}, false, false);
        }
        EXPECT_EQ(stacks_of(rat, "Ammo"), row.rat_stacks);
        EXPECT_EQ(stacks_of(ally, "Ammo"), row.ally_stacks);
    }
}

// A darkening takes its fraction off each channel: one number for all three, a list of three for
// each; a battle that opens under it is dark at once, one it joins darkens at its speed.
TEST(FieldLights, ADarkeningTakesItsFractionOffEachChannelAndFadesInOnceTheBattleHasBegun) {
    // A factor is what remains of a channel: an amount of 0.2 leaves 0.8. Without an amount, a
    // quarter is taken off. The steps tell how long the darkening has been fading in when it is
    // read.
    struct Case {
        const char* data;
        bool begun;
        int steps;
        std::array<double, 3> factors;
    };
    const Case cases[] = {
        {"x { amount 0.5 }", false, 0, {0.5, 0.5, 0.5}},
        {"x 0.5", false, 0, {0.5, 0.5, 0.5}},
        {"x { amount [0.2 0.4 0.6] }", false, 0, {0.8, 0.6, 0.4}},
        {"x { amount \"30%\" }", false, 0, {0.7, 0.7, 0.7}},
        {"x { }", false, 0, {0.75, 0.75, 0.75}},
        {"x { amount 0.5 speed 0.5 }", true, 0, {1.0, 1.0, 1.0}},
        {"x { amount 0.5 speed 0.5 }", true, 60, {0.75, 0.75, 0.75}},
        {"x { amount 0.5 speed 0.5 }", true, 180, {0.5, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        ModifierBattle t;
        // Set before the attachment, because the darkening decides then whether it opens at full
        // strength or has to fade in.
        t.control->battle_began = c.begun;
        auto* dim = static_cast<LowerAmbientLight*>(t.attach("LowerAmbientLight", c.data));
        ASSERT_NE(dim, nullptr) << c.data;
        // The speed is the share of the way covered in a second. At 0.5, after 60 steps, half of
        // the 0.5 has been taken off and 0.75 remains. After 180 steps the way is complete and the
        // factor rests at 0.5.
        t.step(c.steps);
        const std::array<double, 3> f = dim->ambient_factors();
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(f[i], c.factors[i], 1e-9) << c.data << " after " << c.steps << " steps, channel " << i;
    }
}

// Rays stand on their rounded positions with their kind's clip, fade in over a second, and one
// that follows a tag keeps over the character carrying it; other keys make no ray, and the rays
// are not a battle-wide passive of the grid.
TEST(FieldLights, GodRaysStandWhereTheirDataSaysFadeInAndFollowATaggedCharacter) {
    ModifierBattle t;
    Character* guide = t.add("Guide", 1, {5, 5});
    // The tag is given before the rays are attached, as the character to follow is looked up then.
    guide->tags.push_back("lantern");
    auto* rays = static_cast<SpecialGodRays*>(t.attach(
        "SpecialGodRays", "x { smallray_clip Beam Big { position [2.4 3.6] } Small { position [7 1] follow_character_tag lantern } "
                          "Small { position [1 1] follow_character_tag nobody } Medium { position [4 4] } }"));
    ASSERT_NE(rays, nullptr);
    EXPECT_TRUE(std::find(t.grid->global_passives.begin(), t.grid->global_passives.end(), rays) == t.grid->global_passives.end());
    ASSERT_EQ(rays->rays.size(), 3u) << "a key neither Big nor Small makes no ray";
    // The clip named in the data is for small rays alone, so the big one keeps the default of its
    // kind.
    EXPECT_EQ(rays->rays[0].clip, "GodRay");
    EXPECT_EQ(rays->rays[0].size, 2);
    // 2.4 goes down to 2 and 3.6 up to 4, so positions are rounded to the nearest whole and not
    // cut off.
    EXPECT_DOUBLE_EQ(rays->rays[0].position.x, 2.0);
    EXPECT_DOUBLE_EQ(rays->rays[0].position.y, 4.0);
    EXPECT_EQ(rays->rays[1].clip, "Beam");
    EXPECT_EQ(rays->rays[1].size, 1);
    EXPECT_EQ(rays->rays[1].followed.get(), guide->grid_object);
    EXPECT_EQ(rays->rays[2].followed.get(), nullptr) << "no one carries the tag";
    t.step(30);
    EXPECT_NEAR(rays->fade, 0.5, 1e-9);
    // The guide is moved where it is shown, not on the grid: its cell is still {5, 5}. The ray
    // takes the x and z of the shown place as its own x and y.
    guide->display_position = {3.25, 0.0, 6.5};
    t.step(40);
    // Seventy steps in all are more than the second of the fade, and the value stops at 1.
    EXPECT_DOUBLE_EQ(rays->fade, 1.0);
    EXPECT_DOUBLE_EQ(rays->rays[1].position.x, 3.25) << "over the guide where it is shown";
    EXPECT_DOUBLE_EQ(rays->rays[1].position.y, 6.5);
    EXPECT_DOUBLE_EQ(rays->rays[2].position.x, 1.0) << "where its position put it";
    EXPECT_DOUBLE_EQ(rays->rays[0].position.x, 2.0);
}

// A won battle with the modifier ends with one more item of its pool in the backpack; the pool
// is the data's "pool", or the data itself.
TEST(BattleModifiers, AWonBattleFindsOneMoreItemOfItsPoolForTheBackpack) {
    for (const char* data : {"x { pool loot }", "x loot"}) {
        // The inventory is made first and the game points at it, so it outlives both the game and
        // the battle that puts the item in.
        items::Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        // Makes this the current game for the length of the scope, which is how the win finds the
        // shared backpack.
        cats::ScopedCatGame scope{&game};
        demo_battle::Options options;
        std::shared_ptr<const SpawnContent> spawn;
        options.prepare_scene = [&spawn](Scene&) {
            demo_battle::use_demo_folder();
            ContentErrors errors;
            spawn = SpawnContent::load(cats::cat_content().items, errors);
            set_spawn_content(spawn);
        };
        demo_battle::DemoBattle battle(options);
        const RukObject d = RukObject::load_from_text(data);
        // Attached straight to the demo's grid after the battle was set up, and without a battle
        // start, as the rule acts at the end.
        ASSERT_NE(attach_global_passive("FindExtraItemFromPoolOnBattleEnd", battle.grid, d.child("x")), nullptr);
        battle.level->forced_win = true;
        // The win is forced, but its effects run over the following steps. The loop waits for them
        // for at most 600 steps, ten seconds, and the assertion after it tells a finished win from
        // one that ran out of time.
        for (int i = 0; i < 600 && !battle.level->victory_effects_done; ++i) battle.step(1);
        ASSERT_TRUE(battle.level->victory_effects_done) << data;
        // Exactly one item, so the rule neither misses the win nor acts on it more than once.
        ASSERT_EQ(inventory.backpack.size(), 1u) << data;
        EXPECT_TRUE(cats::cat_content().items.contains(inventory.backpack.begin()->second.name)) << data;
        set_spawn_content(nullptr);
    }
}
