// Knockbacks cell by cell with their collisions, and traps springing, firing and fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleFixture.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TileFamily.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::test {
namespace {

class MoveServices : public RecordingServices {
public:
    void end_move(Character& c) override { log.push_back("end-move " + c.name); }
};

struct KnockbackBattle : BattleFixture {
    MoveServices moves;
    KnockbackBattle() { set_battle_services(*director, &moves); }
    // Steps until no knockback is left, recording the cells the object passed.
    std::vector<iVec2D> run(TacticsObject* o, int limit = 200) {
        std::vector<iVec2D> cells;
        for (int i = 0; i < limit && knockback->IsKnockedBack(o, false); ++i) {
            step();
            if (cells.empty() || !(cells.back() == o->cell)) cells.push_back(o->cell);
        }
        return cells;
    }
};

TEST(Knockback, ResolvesInLateUpdateBeforeTheCharacters) {
    KnockbackBattle b;
    Character* c = b.add("A", 1, 1, {2, 2});
    b.step();
    // A character's class id is lower, so only the manager's own priority puts it first.
    const ComponentArray& late = b.scene->phases[kLateUpdate].items;
    const auto at = [&](const Component* x) { return std::find(late.begin(), late.end(), x) - late.begin(); };
    ASSERT_LT(at(c), static_cast<std::ptrdiff_t>(late.size()));
    EXPECT_EQ(b.knockback->update_priority(), -1);
    EXPECT_LT(at(b.knockback), at(c));
}

TEST(Knockback, TheDirectionIsWorkedOutAgainForEveryCell) {
    KnockbackBattle b;
    Character* c = b.add("A", 1, 1, {2, 2});
    c->grid_object->knockback = {2, 1};
    ASSERT_TRUE(b.knockback->QueueKnockback(c->grid_object));
    EXPECT_FALSE(b.knockback->QueueKnockback(c->grid_object)) << "one knockback at a time";
    EXPECT_EQ(b.run(c->grid_object), (std::vector<iVec2D>{{3, 2}, {4, 3}}));
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{0, 0}));
    EXPECT_EQ(b.moves.log.back(), "end-move A");
}

TEST(Knockback, TwoPushedIntoOneCellBothBounceAndHitEachOther) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 2, {2, 5});
    Character* c = b.add("C", 1, 2, {4, 5});
    a->grid_object->knockback = {1, 0};
    c->grid_object->knockback = {-1, 0};
    b.knockback->QueueKnockback(a->grid_object);
    b.knockback->QueueKnockback(c->grid_object);
    b.step();
    ASSERT_EQ(b.knockback->moving.size(), 2u);
    for (const KnockbackEntry& e : b.knockback->moving) {
        EXPECT_TRUE(e.blocked);
        EXPECT_EQ(e.blocked_at, 0);
        ASSERT_EQ(e.hit.size(), 1u);
        EXPECT_NE(e.hit[0], e.object);
    }
    b.step(11);
    EXPECT_TRUE(b.knockback->moving.empty()) << "back after 12 steps";
    EXPECT_EQ(a->grid_object->cell, (iVec2D{2, 5}));
    EXPECT_EQ(c->grid_object->cell, (iVec2D{4, 5}));
    EXPECT_EQ(a->health, 9);
    EXPECT_EQ(c->health, 9);
}

// Collisions in a cell are found before pairs that would pass through each other: A and B would
// swap cells, but C is pushed into B's cell too, so A and C stop at once and B, which then runs
// into A still standing, stops a round later (and bounces later).
TEST(Knockback, CrowdedCellsStopPushesBeforeASwapDoes) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 2, {2, 5});
    Character* bee = b.add("B", 1, 2, {3, 5});
    Character* c = b.add("C", 1, 2, {3, 6});
    a->grid_object->knockback = {1, 0};
    bee->grid_object->knockback = {-1, 0};
    c->grid_object->knockback = {0, -1};
    for (Character* x : {a, bee, c}) ASSERT_TRUE(b.knockback->QueueKnockback(x->grid_object));
    b.knockback->ResolveKnockbacks();
    struct Want {
        Character* who;
        int32_t blocked_at;
        std::vector<TacticsObject*> hit;
    };
    const Want wants[] = {{a, 0, {c->grid_object}}, {bee, 1, {}}, {c, 0, {a->grid_object}}};
    ASSERT_EQ(b.knockback->moving.size(), 3u);
    for (const Want& w : wants) {
        const auto e = std::find_if(b.knockback->moving.begin(), b.knockback->moving.end(),
                                    [&](const KnockbackEntry& k) { return k.object == w.who->grid_object; });
        ASSERT_NE(e, b.knockback->moving.end()) << w.who->name;
        EXPECT_TRUE(e->blocked) << w.who->name;
        EXPECT_EQ(e->blocked_at, w.blocked_at) << w.who->name;
        EXPECT_EQ(e->hit, w.hit) << w.who->name;
    }
}

// A passive of the pushed character that hears the knockback hooks (the class borrows a name of
// the class table); at the end of the first push it pushes its owner once more, downwards.
class AsteroidKnockbackBounce : public DeriveComponentWithBoilerplate<AsteroidKnockbackBounce, Passive, 294> {
public:
    void OnKnockbackStart(KnockbackRecord& k) override {
        heard.push_back("start " + std::to_string(k.to.x) + "," + std::to_string(k.to.y));
    }
    void OnKnockbackEnd(const KnockbackRecord& k) override {
        heard.push_back("end " + std::to_string(k.to.x) + "," + std::to_string(k.to.y));
        if (!bounced && k.object) k.object->knockback = {0, 1}, bounced = true;
    }
    std::vector<std::string> heard;
    bool bounced = false;
};

class BusyServices : public MoveServices {
public:
    bool busy_moving(const Character&) const override { return busy; }
    bool busy = false;
};

TEST(Knockback, ThePushedCharactersPassivesHearAWaitingPushStartAndTheLastCellEnd) {
    KnockbackBattle b;
    BusyServices services;
    set_battle_services(*b.director, &services);
    Character* a = b.add("A", 1, 1, {2, 2});
    auto* ears = b.scene->AddComponent<AsteroidKnockbackBounce>(a->entity);
    a->mark_passives_dirty();
    a->grid_object->knockback = {2, 0};
    services.busy = true;
    ASSERT_TRUE(b.knockback->QueueKnockback(a->grid_object));
    b.step(3);
    EXPECT_EQ(b.knockback->deferred.size(), 1u) << "the push waits for the character's own move";
    services.busy = false;
    EXPECT_EQ(b.run(a->grid_object), (std::vector<iVec2D>{{3, 2}, {4, 2}, {4, 3}}));
    EXPECT_EQ(ears->heard, (std::vector<std::string>{"start 3,2", "end 4,2", "end 4,3"}));
}

TEST(Knockback, APushOffTheBoardBouncesAtOnce) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 1, {0, 0});
    a->grid_object->knockback = {-3, 0};
    b.knockback->QueueKnockback(a->grid_object);
    b.step(5);
    EXPECT_EQ(a->health, 10);
    b.step();
    EXPECT_EQ(a->health, 9) << "the impact comes at step 6";
    b.step(5);
    EXPECT_TRUE(b.knockback->IsKnockedBack(a->grid_object, false));
    b.step();
    EXPECT_FALSE(b.knockback->IsKnockedBack(a->grid_object, false));
    EXPECT_EQ(a->grid_object->cell, (iVec2D{0, 0}));
    EXPECT_EQ(a->grid_object->knockback, (iVec2D{0, 0}));
}

TEST(Knockback, AnIcyObjectSlidesOnUntilSomethingStopsIt) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 1, {5, 5});
    a->set_elements(ElementList(Element::ice));
    a->grid_object->knockback = {1, 0};
    b.knockback->QueueKnockback(a->grid_object);
    EXPECT_EQ(b.run(a->grid_object), (std::vector<iVec2D>{{6, 5}, {7, 5}, {8, 5}, {9, 5}}));
    a->knockback.no_slide = true;
    a->grid_object->knockback = {-1, 0};
    b.knockback->QueueKnockback(a->grid_object);
    EXPECT_EQ(b.run(a->grid_object), (std::vector<iVec2D>{{8, 5}}));
}

TEST(Knockback, AFastKnockbackAdvancesSeveralStepsAFrame) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 1, {5, 5});
    a->knockback.speed = 3;
    a->grid_object->knockback = {0, 1};
    b.knockback->QueueKnockback(a->grid_object);
    b.step(3);
    EXPECT_FALSE(b.knockback->IsKnockedBack(a->grid_object, false)) << "8 steps in 3 frames";
    EXPECT_EQ(a->grid_object->cell, (iVec2D{5, 6}));
}

Trap* lay(BattleFixture& b, const char* type, iVec2D cell) {
    auto streams = b.director->use_streams();
    auto* t = static_cast<Trap*>(SpawnTileOrTrap(type, b.scene, cell));
    b.step();  // starts it
    return t;
}

TEST(Traps, DamageTrapHurtsAndLetsTheKnockbackGoOnWhileABearTrapHolds) {
    for (const char* type : {"DamageTrap", "BearTrap"}) {
        KnockbackBattle b;
        Trap* t = lay(b, type, {3, 3});
        Character* c = b.add("A", 1, 1, {3, 3});
        c->grid_object->knockback = {2, 0};
        t->CharacterOnTileEndMove(c);
        EXPECT_TRUE(t->fired) << type;
        EXPECT_EQ(c->health, 5) << type;
        EXPECT_TRUE(t->object->removed) << type;
        const bool bear = std::string(type) == "BearTrap";
        EXPECT_EQ(b.knockback->IsKnockedBack(c->grid_object, false), !bear) << type;
        EXPECT_EQ(!b.moves.log.empty() && b.moves.log.back() == "end-move A", bear) << type;
        EXPECT_EQ(c->HasStatus("Immobile"), bear) << type;
    }
}

TEST(Traps, FliersPassOverUnlessTheyAlwaysTriggerAndThenTakeNoDamage) {
    KnockbackBattle b;
    Trap* t = lay(b, "DamageTrap", {3, 3});
    Character* c = b.add("A", 1, 1, {3, 3});
    c->grid_object->flying = 1;
    c->grid_object->knockback = {1, 0};
    t->OnSteppedOn(c);
    EXPECT_FALSE(t->triggered);
    c->grid_object->always_triggers_traps = 1;
    t->OnSteppedOn(c);
    EXPECT_TRUE(t->fired);
    EXPECT_EQ(c->health, 10);
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{1, 0})) << "it keeps its knockback";
}

TEST(Traps, SetUpOfTheTypes) {
    KnockbackBattle b;
    Trap* mine = lay(b, "LandMine", {1, 1});
    EXPECT_TRUE(mine->damage.elements.has(Element::explosion));
    EXPECT_EQ(mine->damage.EffectStacks("HitExplosion"), 5);
    EXPECT_EQ(mine->damage.amount, 5);
    EXPECT_EQ(mine->faction, 5);
    EXPECT_EQ(mine->danger, 200);
    Trap* snare = lay(b, "SnareTrap", {2, 2});
    EXPECT_EQ(snare->damage.amount, 0);
    EXPECT_EQ(snare->name_key, "TRAP_SNARETRAP_NAME");
    Trap* web = lay(b, "WebTrap", {4, 4});
    EXPECT_EQ(web->damage.EffectStacks("Webbed"), 1);
    Character* bug = b.add("Beetle", 1, 2, {4, 4});
    bug->tags = {"bug"};
    EXPECT_FALSE(web->CanTrigger(bug));
    EXPECT_EQ(web->damage.type, damage_type::trap);
}

TEST(Traps, HostileTrapsFadeInOneSecondAndLayingASecondSpringsTheFirst) {
    KnockbackBattle b;
    Trap* bear = lay(b, "BearTrap", {1, 1});
    Trap* mine = lay(b, "LandMine", {5, 5});
    b.step(30);
    EXPECT_NEAR(bear->opacity, 0.5, 0.05);
    b.step(31);
    EXPECT_EQ(bear->opacity, 0.0);
    EXPECT_EQ(mine->opacity, 1.0) << "allied to every side: never fades";
    Trap* second = lay(b, "DamageTrap", {5, 5});
    EXPECT_TRUE(mine->triggered);
    EXPECT_FALSE(second->triggered);
}

// Every tile and trap name spawns its own class on an entity of its own; "Trap" alone and names
// of no tile are warned of and spawn nothing, so one typo in a level never ends the game.
TEST(Traps, EveryTileNameSpawnsItsClassAndTheBareTrapOrAnUnknownNameIsWarnedOf) {
    WarningCapture warnings;
    KnockbackBattle b;
    size_t spawned = 0;
    for (const battlefield::TileClassInfo& row : battlefield::kTileFamily) {
        // The plain trap needs a graphic; the water kitten trap is still to come.
        if (row.name == "Trap" || row.name == "WaterKittenTrap") continue;
        const size_t entities = b.scene->entities.size();
        TacticsTile* t = SpawnTileOrTrap(row.name, b.scene, {3, 3});
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->type_name(), row.name);
        EXPECT_EQ(b.scene->entities.size(), entities + 1) << row.name;
        ++spawned;
    }
    EXPECT_EQ(spawned, 34u);
    EXPECT_TRUE(warnings.texts.empty());
    for (const char* name : {"Trap", "trap", "WaterTile ", "FlySwarm", ""}) {
        const size_t entities = b.scene->entities.size();
        EXPECT_EQ(SpawnTileOrTrap(name, b.scene, {3, 3}), nullptr) << name;
        EXPECT_EQ(b.scene->entities.size(), entities) << name;
    }
    EXPECT_EQ(warnings.count_containing(std::string(kPlainTrapWarning)), 1u);
    for (const char* name : {"trap", "WaterTile ", "FlySwarm"})
        EXPECT_EQ(warnings.count_containing("NO TILE NAMED " + std::string(name)), 1u) << name;
    for (const char* name : {"WaterKittenTrap"}) {
        EXPECT_EQ(SpawnTileOrTrap(name, b.scene, {3, 3}), nullptr) << name;
        EXPECT_EQ(warnings.count_containing("the tile class " + std::string(name) + " is still to come"), 1u) << name;
    }
    EXPECT_EQ(warnings.texts.size(), 6u);
}

}  // namespace
}  // namespace brennic::test
