// The spawners of fixed moments on the ability board: the level's start raises the battle-start
// hooks (and starts what they made in a further pass), the turn controller's idle frame the
// settled spawn, a character's turn end the turn-end spawn.
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/Level.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/spawns/TimedSpawners.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace timed_spawner_test {
namespace {

using namespace bound_test;

// Spawner makes another Spawner unless the chain tag stops it; Egg is plain.
const char* kCharacters =
    "Egg { properties { } } Spawner { properties { } passives { SpawnOnBattleStart { object Egg prevent_chain_tag hatched } } } "
    "Chain { properties { } passives { SpawnOnBattleStart { object Chain chance 1 } } }";

// The character content is declared before the battle, so it is installed first and outlives the
// characters built from it.
struct Board {
    Board() { b.lay_bare_ground(); }
    InstalledCharacters installed{kCharacters};
    BoundBattle b;

    // Asks for a position within the board as well as a grid object, so a spawn that never got a
    // cell is not counted as made.
    std::vector<Character*> named(const std::string& name) {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*b.grid))
            if (c->name == name && !c->destroyed && c->grid_object && b.grid->in_bounds(c->position())) out.push_back(c);
        return out;
    }
    void start_level() {
        auto* level = b.scene->AddComponent<Level>(b.grid->entity);
        level->start();
        b.settle();
    }
};

// Each row bounds the number of eggs: equal bounds ask for an exact count, and only the range [2
// 4] may vary. A number list of one, [3], does not mean three but falls back to one.
TEST(SpawnOnBattleStart, TheLevelsStartThrowsItsCountOfThingsAroundTheOwner) {
    struct Case {
        const char* what;
        const char* data;
        const char* owner_tag;
        int lo, hi;
    };
    const Case cases[] = {
        {"one by default", "{ object Egg }", "", 1, 1},
        {"a count", "{ object Egg number 3 }", "", 3, 3},
        {"a range", "{ object Egg number [2 4] }", "", 2, 4},
        {"a list of one counts as one", "{ object Egg number [3] }", "", 1, 1},
        {"a chance of none", "{ object Egg number 3 chance 0 }", "", 0, 0},
        {"a list of names draws one", "{ object [Egg] number 2 }", "", 2, 2},
        {"an owner carrying the chain tag", "{ object Egg prevent_chain_tag hatched }", "hatched", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        if (*k.owner_tag) owner->tags.push_back(k.owner_tag), owner->base_tags.push_back(k.owner_tag);
        ASSERT_NE(w.b.attach("SpawnOnBattleStart", owner, k.data), nullptr);
        w.start_level();
        const std::vector<Character*> eggs = w.named("Egg");
        EXPECT_GE(static_cast<int>(eggs.size()), k.lo);
        EXPECT_LE(static_cast<int>(eggs.size()), k.hi);
        for (Character* e : eggs) {
            const iVec2D at = e->position();
            // A sum of up to 2 takes in the diagonal neighbours, such as (6,6) with 1 + 1, but
            // also a cell two steps away in a straight line.
            EXPECT_LE(std::abs(at.x - 5) + std::abs(at.y - 5), 2) << "next to the owner";
            EXPECT_NE(at, (iVec2D{5, 5}));
        }
    }
}

// A spawned thing that carries the same spawner and chain tag does not spawn again.
TEST(SpawnOnBattleStart, TheChainTagStopsASpawnedSpawner) {
    // The owner lacks the tag and so makes one Spawner, which is given "hatched". The Spawner's
    // own passive names the same tag and is therefore stopped, which shows as an absent Egg.
    Board w;
    Character* owner = w.b.cat("Owner", {5, 5}, 2);
    ASSERT_NE(w.b.attach("SpawnOnBattleStart", owner, "{ object Spawner prevent_chain_tag hatched }"), nullptr);
    w.start_level();
    const std::vector<Character*> spawners = w.named("Spawner");
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_TRUE(spawners[0]->has_tag("hatched"));
    EXPECT_TRUE(w.named("Egg").empty()) << "the spawned spawner carries the tag";
}

// An elite's twin takes the elite's buffs as they are; any other spawn takes their minion form.
TEST(SpawnOnBattleStart, AnElitesTwinKeepsItsBuffsWhereAMinionTakesTheirMinionForm) {
    // Tough names Sturdy as its minion form and Quick names none, so an Imp gets Sturdy and Quick
    // while the twin keeps Tough and Quick. Both spawning passives must treat a twin alike.
    struct Case {
        const char* passive;
        const char* object;
        std::vector<std::string> buffs;
    };
    const Case cases[] = {
        {"SpawnOnBattleStart", "twin", {"Tough", "Quick"}},
        {"SpawnOnceWhenSettled", "twin", {"Tough", "Quick"}},
        {"SpawnOnBattleStart", "Imp", {"Sturdy", "Quick"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.object);
        auto content = std::make_shared<characters::CharacterContent>();
        content->characters = RukObject::load_from_text(
            "Owner { properties { elite true can_be_champion false } } Imp { properties { elite true can_be_champion false } }");
        content->elite_buffs = RukObject::load_from_text("Tough { minion_alt Sturdy } Quick { }");
        // These rows need elite buffs, so they install their own content in place of the shared
        // list of characters.
        characters::set_character_content(content);
        {
            // The inner block ends the battle before the content is taken away below, so no
            // character outlives the data it was made from.
            BoundBattle b;
            b.lay_bare_ground();
            Character* owner = b.cat("Owner", {5, 5}, 2);
            owner->is_elite = true;
            // The count is set by hand and has to agree with the two names in the list.
            owner->elite_buff_count = 2;
            owner->elite_buffs = {"Tough", "Quick"};
            ASSERT_NE(b.attach(k.passive, owner, std::string("{ object ") + k.object + " }"), nullptr);
            // Each passive waits for its own moment: one for the level's start, the other for an
            // idle update of the turn controller.
            if (std::string(k.passive) == "SpawnOnBattleStart") {
                b.scene->AddComponent<Level>(b.grid->entity)->start();
            } else {
                b.frame();
                b.control->start_delay = -1.0;
                b.control->update();
            }
            b.settle();
            std::vector<Character*> made;
            for (Character* c : battlefield::scene_characters(*b.grid))
                if (c != owner && !c->destroyed && c->spawner.get() == owner) made.push_back(c);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->elite_buffs, k.buffs);
        }
        characters::set_character_content(nullptr);
    }
}

TEST(SpawnOnceWhenSettled, TheFirstIdleFrameSpawnsOnceAndThePassiveGoes) {
    Board w;
    Character* owner = w.b.cat("Owner", {5, 5}, 2);
    Passive* p = w.b.attach("SpawnOnceWhenSettled", owner, "{ object Egg number 2 }");
    ASSERT_NE(p, nullptr);
    w.b.frame();
    // The delay is put below zero so that the very next update counts as an idle one and not as
    // part of the wait before the battle.
    w.b.control->start_delay = -1.0;
    w.b.control->update();
    w.b.settle();
    EXPECT_EQ(w.named("Egg").size(), 2u);
    EXPECT_TRUE(p->removed);
    // A second idle update with the passive already gone must add nothing to the two eggs.
    w.b.control->update();
    w.b.settle();
    EXPECT_EQ(w.named("Egg").size(), 2u) << "once";
}

TEST(SpawnOnBattleStartRandomEmptyTile, TheThingsFindFreeCellsOfTheWholeBoardAsTheyStart) {
    Board w;
    Character* owner = w.b.cat("Owner", {0, 0}, 2);
    ASSERT_NE(w.b.attach("SpawnOnBattleStartRandomEmptyTile", owner, "{ object Egg number 5 }"), nullptr);
    w.start_level();
    const std::vector<Character*> eggs = w.named("Egg");
    ASSERT_EQ(eggs.size(), 5u);
    // Compares each pair once. Five eggs on five different cells show that each choice takes
    // account of the cells the earlier ones took.
    for (size_t i = 0; i < eggs.size(); ++i)
        for (size_t j = i + 1; j < eggs.size(); ++j) EXPECT_NE(eggs[i]->position(), eggs[j]->position());
}

// Passives with the same stack_key make one roll between them. Two chances of 0.5 add up to 1, so
// the spawn is certain, and the larger of the counts 1 and 2 gives two eggs, not three. Without a
// key each acts for itself, and 1 + 2 gives three.
TEST(SpawnEachTurn, PassivesOfOneStackKeyActAsOneAtTheOwnersTurnEnd) {
    struct Case {
        const char* what;
        std::vector<const char*> passives;
        size_t eggs;
    };
    const Case cases[] = {
        {"one a turn", {"{ object Egg }"}, 1},
        {"a chance of none", {"{ object Egg chance 0 }"}, 0},
        {"a list counts as one", {"{ object Egg number [3 4] }"}, 1},
        {"two of one key: chances added, the larger count",
         {"{ object Egg chance 0.5 stack_key x }", "{ object Egg chance 0.5 number 2 stack_key x }"}, 2},
        {"two without a key act each", {"{ object Egg }", "{ object Egg number 2 }"}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* owner = w.b.cat("Owner", {5, 5}, 2);
        // The passives of a row all sit on one owner, since the stacking is between passives of
        // the same character.
        for (const char* d : k.passives) ASSERT_NE(w.b.attach("SpawnEachTurn", owner, d), nullptr);
        w.b.frame();
        // The turn's end is called directly, once, so the counts are for a single turn and no turn
        // order is needed.
        owner->EndTurn();
        w.b.settle();
        EXPECT_EQ(w.named("Egg").size(), k.eggs);
    }
}

}  // namespace
}  // namespace timed_spawner_test
