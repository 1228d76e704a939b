// Knockbacks cell by cell with their collisions, and traps springing, firing and fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleFixture.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/WaterKittenTrap.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassivesByName.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::test {
namespace {

// Adds one line, "end-move " and the character's name, to the inherited log whenever a character's
// move is closed. The tests read the last entry to see that a finished or stopped push also ended
// the move.
class MoveServices : public RecordingServices {
public:
    void end_move(Character& c) override { log.push_back("end-move " + c.name); }
};

struct KnockbackBattle : BattleFixture {
    // Handed over by address in the constructor, so the director logs into this very object. A
    // test that needs other services calls set_battle_services again, and this log then gets
    // nothing more.
    MoveServices moves;
    KnockbackBattle() { set_battle_services(*director, &moves); }
    // Steps until no knockback is left, recording the cells the object passed.
    std::vector<iVec2D> run(TacticsObject* o, int limit = 200) {
        // The cell after the first step is always kept, later ones only when they differ from the
        // last. The start cell is missing from the expected lists because a push changes the cell
        // in its very first step. When the limit runs out the list is returned as it stands, so a
        // caller that must know the push ended checks IsKnockedBack itself.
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
    // Gives the position in the late update list, or the list's size for a component that isn't in
    // it. Hence the check that the character is found at all; a missing manager would get the size
    // and fail the last comparison.
    const auto at = [&](const Component* x) { return std::find(late.begin(), late.end(), x) - late.begin(); };
    ASSERT_LT(at(c), static_cast<std::ptrdiff_t>(late.size()));
    EXPECT_EQ(b.knockback->update_priority(), -1);
    EXPECT_LT(at(b.knockback), at(c));
}

TEST(Knockback, TheDirectionIsWorkedOutAgainForEveryCell) {
    KnockbackBattle b;
    Character* c = b.add("A", 1, 1, {2, 2});
    // From {2,2} the push {2,1} first goes straight right to {3,2}. What is left is {1,1}, a
    // diagonal, so the second cell is {4,3}. A direction kept from the start could not give both
    // steps.
    c->grid_object->knockback = {2, 1};
    ASSERT_TRUE(b.knockback->QueueKnockback(c->grid_object));
    EXPECT_FALSE(b.knockback->QueueKnockback(c->grid_object)) << "one knockback at a time";
    EXPECT_EQ(b.run(c->grid_object), (std::vector<iVec2D>{{3, 2}, {4, 3}}));
    // The push is used up cell by cell, so nothing may be left over that would start another one.
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{0, 0}));
    EXPECT_EQ(b.moves.log.back(), "end-move A");
}

TEST(Knockback, TwoPushedIntoOneCellBothBounceAndHitEachOther) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 2, {2, 5});
    Character* c = b.add("C", 1, 2, {4, 5});
    // Both aim at the empty cell {3,5} between them, A from the left and C from the right.
    a->grid_object->knockback = {1, 0};
    c->grid_object->knockback = {-1, 0};
    b.knockback->QueueKnockback(a->grid_object);
    b.knockback->QueueKnockback(c->grid_object);
    b.step();
    ASSERT_EQ(b.knockback->moving.size(), 2u);
    for (const KnockbackEntry& e : b.knockback->moving) {
        EXPECT_TRUE(e.blocked);
        // Counts the cells resolved before the stop: 0 means that neither got past its first one.
        EXPECT_EQ(e.blocked_at, 0);
        ASSERT_EQ(e.hit.size(), 1u);
        // With exactly one entry in the list, not being the object itself is enough to show that
        // it is the other one.
        EXPECT_NE(e.hit[0], e.object);
    }
    // One step is already done, so this makes 12: out towards the shared cell and back again. Each
    // then stands where it began and has lost one point of its 10 health.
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
    // Called directly instead of through a step, so the entries are seen right after the
    // collisions are worked out and before any frame has run.
    b.knockback->ResolveKnockbacks();
    struct Want {
        Character* who;
        int32_t blocked_at;
        std::vector<TacticsObject*> hit;
    };
    // A from {2,5} and C from {3,6} both want {3,5} and list each other. B wants {2,5}, where A
    // has stayed, and is blocked in the next round with an empty hit list: running into A this way
    // adds no entry.
    const Want wants[] = {{a, 0, {c->grid_object}}, {bee, 1, {}}, {c, 0, {a->grid_object}}};
    ASSERT_EQ(b.knockback->moving.size(), 3u);
    for (const Want& w : wants) {
        // Looked up by object, so the test doesn't depend on the order in which the manager keeps
        // its entries.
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
        // The end hook only writes a new push into the object and queues nothing; the manager has
        // to notice it and carry on. The flag limits this to one extra push, since the end of that
        // push calls the hook again.
        if (!bounced && k.object) k.object->knockback = {0, 1}, bounced = true;
    }
    std::vector<std::string> heard;
    bool bounced = false;
};

// Answers for every character alike whether it is still busy with a move of its own, so a test can
// hold a push back and let it go by changing one flag.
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
    // The passive was put straight on the entity, so the character has to be told that its set of
    // passives changed before the hooks can reach it.
    a->mark_passives_dirty();
    a->grid_object->knockback = {2, 0};
    services.busy = true;
    ASSERT_TRUE(b.knockback->QueueKnockback(a->grid_object));
    // Three steps pass while the character is busy. The push stays in the deferred list and is
    // neither dropped nor begun, which the start heard only later confirms.
    b.step(3);
    EXPECT_EQ(b.knockback->deferred.size(), 1u) << "the push waits for the character's own move";
    services.busy = false;
    EXPECT_EQ(b.run(a->grid_object), (std::vector<iVec2D>{{3, 2}, {4, 2}, {4, 3}}));
    // The start names the first cell, {3,2}, not the goal {4,2}. Passing {3,2} gives no end, and
    // the extra push to {4,3} gives an end but no second start.
    EXPECT_EQ(ears->heard, (std::vector<std::string>{"start 3,2", "end 4,2", "end 4,3"}));
}

TEST(Knockback, APushOffTheBoardBouncesAtOnce) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 1, {0, 0});
    // The corner leaves no cell to the left, so none of the three cells is travelled. The object
    // bounces in place, loses one point whatever the length of the push, and the remaining push is
    // cleared.
    a->grid_object->knockback = {-3, 0};
    b.knockback->QueueKnockback(a->grid_object);
    b.step(5);
    EXPECT_EQ(a->health, 10);
    b.step();
    EXPECT_EQ(a->health, 9) << "the impact comes at step 6";
    // Steps 7 to 11 are still part of the bounce; only step 12 frees the object.
    b.step(5);
    EXPECT_TRUE(b.knockback->IsKnockedBack(a->grid_object, false));
    b.step();
    EXPECT_FALSE(b.knockback->IsKnockedBack(a->grid_object, false));
    EXPECT_EQ(a->grid_object->cell, (iVec2D{0, 0}));
    EXPECT_EQ(a->grid_object->knockback, (iVec2D{0, 0}));
}

// A mod's knockback at the int's ends: the hit's push is held, not wrapped, and ends at the edge.
TEST(Knockback, AHitsPushAtTheIntsEndsEndsAtTheBoardsEdge) {
    struct Case {
        int32_t push, direction;
        bool right;
    };
    // The push is the amount times the direction. INT32_MIN times -1 would be 2147483648, one more
    // than an int32_t holds; wrapped, it would turn negative and send the character left instead
    // of right.
    for (const Case c : {Case{INT32_MAX, 1, true}, Case{INT32_MIN, 1, false}, Case{INT32_MIN, -1, true}}) {
        SCOPED_TRACE(c.push);
        SCOPED_TRACE(c.direction);
        KnockbackBattle b;
        Character* a = b.add("A", 1, 1, {3, 2});
        DamageInstance hit;
        hit.amount = 1;
        hit.type = damage_type::physical;
        hit.knockback = c.push;
        hit.direction = {c.direction, 0};
        hit.target_cell = a->grid_object->cell;
        hit.id = DamageInstance::NextID();
        a->ReceiveDamage(hit);
        // The larger limit leaves room for crossing the board and bouncing. The check after it
        // makes sure the push really ended and that run did not merely stop at its limit.
        b.run(a->grid_object, 2000);
        EXPECT_FALSE(b.knockback->IsKnockedBack(a->grid_object, false));
        EXPECT_EQ(a->grid_object->cell, (iVec2D{c.right ? int32_t(b.grid->width) - 1 : 0, 2}));
    }
}

// The blow that fells V knocks its body into O. The crash lands while the body falls (a drawn fall
// outlasts it) and takes nothing from the count the body shows once the battle has settled.
TEST(Knockback, ABodyKnockedIntoAnotherByTheBlowThatFelledItKeepsItsCount) {
    KnockbackBattle b;
    Character* k = b.add("K", 1, 1, {2, 2});
    Character* v = b.add("V", 1, 2, {3, 2});
    Character* o = b.add("O", 1, 2, {4, 2});
    DamageInstance blow;
    // Not so much more than its health that the body bursts at once.
    blow.amount = 12;
    blow.type = damage_type::physical;
    blow.knockback = 1;
    // V stands at {3,2} and is pushed one cell right, straight into O at {4,2}.
    blow.direction = {1, 0};
    blow.source = k->grid_object;
    blow.target_cell = v->grid_object->cell;
    blow.id = DamageInstance::NextID();
    v->ReceiveDamage(blow);
    ASSERT_TRUE(v->dead);
    b.run(v->grid_object);
    EXPECT_LT(o->health, 10) << "the body crashed into O";
    // The status comes only when the battle settles, so its absence here proves that the crash
    // fell in the time before the count is shown.
    EXPECT_FALSE(v->HasStatus("CorpseCounter")) << "the battle has not settled yet";
    // Past the battle's opening pause, when it first settles.
    b.step(60);
    EXPECT_FALSE(v->corpse_popped);
    // One stack is the full count for this body; had the crash been charged to it, this would be
    // lower.
    EXPECT_EQ(v->status_stacks("CorpseCounter"), 1);
}

TEST(Knockback, AnIcyObjectSlidesOnUntilSomethingStopsIt) {
    KnockbackBattle b;
    Character* a = b.add("A", 1, 1, {5, 5});
    // Being of ice is what makes the object slide: a push worth a single cell carries it over
    // four, from {5,5} to {9,5}.
    a->set_elements(ElementList(Element::ice));
    a->grid_object->knockback = {1, 0};
    b.knockback->QueueKnockback(a->grid_object);
    EXPECT_EQ(b.run(a->grid_object), (std::vector<iVec2D>{{6, 5}, {7, 5}, {8, 5}, {9, 5}}));
    // This switches the sliding off although the element stays, so the push back covers just the
    // one cell it is worth.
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
    // At speed 3 two frames make 6 steps, too few for the 8 that one cell takes; the third brings
    // it to 9 and finishes the push.
    b.step(3);
    EXPECT_FALSE(b.knockback->IsKnockedBack(a->grid_object, false)) << "8 steps in 3 frames";
    EXPECT_EQ(a->grid_object->cell, (iVec2D{5, 6}));
}

// Lays a trap and runs one step so that it is started. The cast is unchecked, so the type must
// name a trap that can be spawned. The step counts for everything else in the battle too, such as
// traps already fading.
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
        // The push is only set, never queued by the test. If the character is being knocked back
        // afterwards, the trap itself has passed the push on to the manager.
        c->grid_object->knockback = {2, 0};
        t->CharacterOnTileEndMove(c);
        EXPECT_TRUE(t->fired) << type;
        EXPECT_EQ(c->health, 5) << type;
        EXPECT_TRUE(t->object->removed) << type;
        const bool bear = std::string(type) == "BearTrap";
        // The two types part here. After a DamageTrap the push goes on and the move is still open;
        // a BearTrap drops the push, ends the move at once and leaves the character Immobile. Both
        // take 5 of its 10 health and are removed.
        EXPECT_EQ(b.knockback->IsKnockedBack(c->grid_object, false), !bear) << type;
        // The empty check comes first because back() on an empty log is undefined, and the
        // DamageTrap case may well have logged nothing.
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
    // A flier doesn't even trigger the trap, so the same trap is still unsprung for the second
    // call.
    t->OnSteppedOn(c);
    EXPECT_FALSE(t->triggered);
    c->grid_object->always_triggers_traps = 1;
    t->OnSteppedOn(c);
    EXPECT_TRUE(t->fired);
    // The trap fires and is spent, yet the hit takes nothing from a flier.
    EXPECT_EQ(c->health, 10);
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{1, 0})) << "it keeps its knockback";
}

TEST(Traps, SetUpOfTheTypes) {
    KnockbackBattle b;
    // Each trap gets a cell of its own, because laying one on an occupied cell springs the trap
    // already there.
    Trap* mine = lay(b, "LandMine", {1, 1});
    EXPECT_TRUE(mine->damage.elements.has(Element::explosion));
    EXPECT_EQ(mine->damage.EffectStacks("HitExplosion"), 5);
    EXPECT_EQ(mine->damage.amount, 5);
    EXPECT_EQ(mine->faction, 5);
    EXPECT_EQ(mine->danger, 200);
    Trap* snare = lay(b, "SnareTrap", {2, 2});
    EXPECT_EQ(snare->damage.amount, 0);
    // The key is built from the class name in capitals: SnareTrap gives TRAP_SNARETRAP_NAME.
    EXPECT_EQ(snare->name_key, "TRAP_SNARETRAP_NAME");
    Trap* web = lay(b, "WebTrap", {4, 4});
    EXPECT_EQ(web->damage.EffectStacks("Webbed"), 1);
    Character* bug = b.add("Beetle", 1, 2, {4, 4});
    // It is the tag that keeps the web from triggering, not the character's name.
    bug->tags = {"bug"};
    EXPECT_FALSE(web->CanTrigger(bug));
    EXPECT_EQ(web->damage.type, damage_type::trap);
}

// A web is torn by a damaging hit that has a source, whatever carried it (an ability, a
// passive's blow, a push into it), and burnt by fire; heals, pure status hits and hits from
// nowhere leave it.
TEST(Traps, AWebIsTornByAHitWithASourceAndBurntByFire) {
    struct Case {
        const char* what;
        bool with_source;
        int32_t type;
        int32_t amount;
        bool fire;
        bool torn;
    };
    // Three things must hold for a tear: a source, an amount above zero and a type other than
    // status. The last three rows each break just one of them. The type itself matters little, as
    // the physical, knockblock and spell rows show.
    const Case cases[] = {
        {"a blow without an ability", true, damage_type::physical, 3, false, true},
        {"a push into it", true, damage_type::knockblock, 2, false, true},
        {"a fire hit", true, damage_type::spell, 2, true, true},
        {"a heal", true, damage_type::spell, -2, false, false},
        {"a status hit", true, damage_type::status, 3, false, false},
        {"a hit from nowhere", false, damage_type::physical, 3, false, false},
    };
    for (const Case& k : cases) {
        KnockbackBattle b;
        Trap* web = lay(b, "WebTrap", {4, 4});
        Character* attacker = b.add("A", 1, 2, {1, 1});
        DamageInstance d;
        d.source = k.with_source ? attacker->grid_object : nullptr;
        d.type = k.type;
        d.amount = k.amount;
        if (k.fire) d.elements = ElementList(Element::fire);
        d.id = DamageInstance::NextID();
        // The hit goes to the trap's grid object, which is what can be struck, and not to the trap
        // component.
        web->object->ReceiveDamage(d, false);
        EXPECT_EQ(web->object->removed, k.torn) << k.what;
    }
}

// Fire takes the web and sets its ground alight, whether a hit brings it or a spreading fire
// reaches the cell; a plain tear takes the web and leaves the ground as it was.
TEST(Traps, AWebInFireLeavesItsGroundBurningAndATornOneLeavesItAsItWas) {
    struct Case {
        const char* what;
        bool hit;
        bool fire;
        const char* ground_after;
    };
    const Case cases[] = {
        {"a fire hit", true, true, "FireTile"},
        {"a spreading fire", false, true, "FireTile"},
        {"a blow", true, false, "BlankTile"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KnockbackBattle b;
        {
            auto streams = b.director->use_streams();
            // A known plain tile goes under the web first, so that the tile found at the end shows
            // whether the ground was changed.
            ASSERT_NE(battlefield::SpawnTile("BlankTile", b.scene, {4, 4}), nullptr);
        }
        Trap* web = lay(b, "WebTrap", {4, 4});
        Character* attacker = b.add("A", 1, 2, {1, 1});
        if (k.hit) {
            DamageInstance d;
            d.source = attacker->grid_object;
            d.type = damage_type::spell;
            d.amount = 2;
            if (k.fire) d.elements = ElementList(Element::fire);
            d.id = DamageInstance::NextID();
            web->object->ReceiveDamage(d, false);
        } else {
            // Spreading fire brings no damage and no source, only the element, so it reaches the
            // web by this call and not through ReceiveDamage.
            web->ApplyElements(ElementList(Element::fire));
        }
        b.step();
        // Once the step has run, a trap without an object and one whose object is marked removed
        // both count as gone.
        EXPECT_TRUE(web->object == nullptr || web->object->removed);
        TacticsTile* ground = b.grid->tile_at({4, 4}, TacticsLayer::Tiles);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->type_name(), k.ground_after);
    }
}

TEST(Traps, HostileTrapsFadeInOneSecondAndLayingASecondSpringsTheFirst) {
    KnockbackBattle b;
    Trap* bear = lay(b, "BearTrap", {1, 1});
    Trap* mine = lay(b, "LandMine", {5, 5});
    b.step(30);
    // A full fade takes about 60 steps. The steps spent in laying the two traps count as well, and
    // the tolerance of 0.05 covers them.
    EXPECT_NEAR(bear->opacity, 0.5, 0.05);
    b.step(31);
    EXPECT_EQ(bear->opacity, 0.0);
    EXPECT_EQ(mine->opacity, 1.0) << "allied to every side: never fades";
    Trap* second = lay(b, "DamageTrap", {5, 5});
    // The new trap springs the old one in its cell and stays unsprung itself.
    EXPECT_TRUE(mine->triggered);
    EXPECT_FALSE(second->triggered);
}

// Every tile and trap name spawns its own class on an entity of its own; "Trap" alone and names
// of no tile are warned of and spawn nothing, so one typo in a level never ends the game.
TEST(Traps, EveryTileNameSpawnsItsClassAndTheBareTrapOrAnUnknownNameIsWarnedOf) {
    // Declared before the battle, so it also catches warnings raised while the battle is set up;
    // the list must still be empty after all the valid names.
    WarningCapture warnings;
    KnockbackBattle b;
    size_t spawned = 0;
    for (const battlefield::TileClassInfo& row : battlefield::kTileFamily) {
        // The plain trap needs a graphic.
        if (row.name == "Trap") continue;
        const size_t entities = b.scene->entities.size();
        TacticsTile* t = SpawnTileOrTrap(row.name, b.scene, {3, 3});
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->type_name(), row.name);
        // Exactly one more entity means that no tile shares one with another, even though all of
        // them go to the same cell.
        EXPECT_EQ(b.scene->entities.size(), entities + 1) << row.name;
        ++spawned;
    }
    // The number of names in the table without the plain Trap. It has to be changed along with the
    // table, and it also catches a row that got lost.
    EXPECT_EQ(spawned, 35u);
    EXPECT_TRUE(warnings.texts.empty());
    // Names must match exactly: neither the small first letter in "trap" nor the trailing space in
    // "WaterTile " is forgiven.
    for (const char* name : {"Trap", "trap", "WaterTile ", "FlySwarm", ""}) {
        const size_t entities = b.scene->entities.size();
        EXPECT_EQ(SpawnTileOrTrap(name, b.scene, {3, 3}), nullptr) << name;
        EXPECT_EQ(b.scene->entities.size(), entities) << name;
    }
    EXPECT_EQ(warnings.count_containing(std::string(kPlainTrapWarning)), 1u);
    for (const char* name : {"trap", "WaterTile ", "FlySwarm"})
        EXPECT_EQ(warnings.count_containing("NO TILE NAMED " + std::string(name)), 1u) << name;
    // Five bad names, five warnings: each is reported once, and the plain trap has a text of its
    // own.
    EXPECT_EQ(warnings.texts.size(), 5u);
}

// The characters named WaterKitten in the scene.
std::vector<Character*> kittens(BattleFixture& b) {
    std::vector<Character*> out;
    for (Character* c : scene_characters(*b.grid))
        if (c->name == WaterKittenTrap::kKittenName && !c->destroyed) out.push_back(c);
    return out;
}

// Unlike lay, this runs no step and checks the class before the cast, returning null on a
// mismatch. Google Test allows ASSERT only in functions returning void, so the callers make that
// check themselves.
WaterKittenTrap* lay_kitten_trap(BattleFixture& b, iVec2D centre) {
    TacticsTile* t = SpawnTileOrTrap("WaterKittenTrap", b.scene, centre);
    EXPECT_NE(t, nullptr);
    return t && t->has_type(class_id::WaterKittenTrap) ? static_cast<WaterKittenTrap*>(t) : nullptr;
}

TEST(WaterKittenTrap, IsAnUnseenTrapOverEveryCellWithinTwoStepsOfItsCentre) {
    KnockbackBattle b;
    WaterKittenTrap* trap = lay_kitten_trap(b, {5, 5});
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->art, "none");
    ASSERT_NE(trap->object, nullptr);
    EXPECT_EQ(trap->object->layer, TacticsLayer::Traps);
    // Offsets from the centre with |x| + |y| of at most 2, in rows of 1, 3, 5, 3 and 1, 13 in all.
    // Vectors are compared in order, so the footprint must be built row by row from the top, left
    // to right.
    const std::vector<iVec2D> diamond = {{0, -2}, {-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {-1, 0}, {0, 0},
                                         {1, 0},  {2, 0},   {-1, 1}, {0, 1},  {1, 1},  {0, 2}};
    EXPECT_EQ(trap->object->footprint, diamond);
    // Three tips of the diamond and one cell on its slanted edge, {6,6}, whose offset {1,1} makes
    // two steps. The cell {6,7} has the offset {1,2} and falls outside.
    for (iVec2D c : {iVec2D{5, 3}, iVec2D{3, 5}, iVec2D{6, 6}, iVec2D{7, 5}}) {
        const auto& here = b.grid->tiles_at(c, TacticsLayer::Traps);
        EXPECT_NE(std::find(here.begin(), here.end(), trap), here.end()) << c.x << "," << c.y;
    }
    EXPECT_TRUE(b.grid->tiles_at({6, 7}, TacticsLayer::Traps).empty()) << "three steps away";
    EXPECT_FALSE(trap->triggered);
}

// Who ends a move where, and whether a kitten comes: only a cat of the player's side within two
// steps of the centre, and not a small one or an object.
TEST(WaterKittenTrap, OnlyACatOfThePlayersSideWithinTwoStepsCallsTheKitten) {
    struct Case {
        const char* what;
        int16_t faction;
        CharacterKind kind;
        iVec2D cell;
        bool calls;
    };
    // The small character and the object stand one step from the centre, well within reach, so
    // only their kind can keep the kitten away. The normal kind counts as a cat here just as the
    // cat kind does.
    const Case cases[] = {
        {"a cat two steps away", 1, CharacterKind::normal, {5, 7}, true},
        {"a cat on the centre", 1, CharacterKind::cat, {5, 5}, true},
        {"an enemy two steps away", 2, CharacterKind::normal, {5, 7}, false},
        {"a cat three steps away", 1, CharacterKind::normal, {6, 7}, false},
        {"a small character of the side", 1, CharacterKind::small, {5, 6}, false},
        {"an object of the side", 1, CharacterKind::object, {5, 6}, false},
    };
    for (const Case& k : cases) {
        KnockbackBattle b;
        WaterKittenTrap* trap = lay_kitten_trap(b, {5, 5});
        ASSERT_NE(trap, nullptr);
        Character* c = b.add("Mover", 5, k.faction, k.cell);
        c->kind = k.kind;
        c->EndMove(false);
        // EndMove springs the trap at once, before any step; the kitten itself is looked for only
        // after the steps that follow.
        EXPECT_EQ(trap->triggered, k.calls) << k.what;
        b.step(45);
        const std::vector<Character*> called = kittens(b);
        ASSERT_EQ(called.size(), k.calls ? 1u : 0u) << k.what;
        if (!k.calls) continue;
        ASSERT_NE(called[0]->grid_object, nullptr);
        const iVec2D at = called[0]->grid_object->cell;
        // Here the mover holds the centre, so the kitten has to take one of the four cells beside
        // it. In the other calling case the centre is free and the kitten must land exactly there.
        if (k.cell == iVec2D{5, 5})
            EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 5), 1) << "the nearest free cell: " << at.x << "," << at.y;
        else
            EXPECT_EQ(at, (iVec2D{5, 5})) << k.what;
    }
}

TEST(WaterKittenTrap, SpringsOnceAndItsKittenTakesItsFirstTurnAtTheEndOfTheRound) {
    KnockbackBattle b;
    WaterKittenTrap* trap = lay_kitten_trap(b, {5, 5});
    ASSERT_NE(trap, nullptr);
    Character* first = b.add("First", 5, 1, {0, 0});
    Character* second = b.add("Second", 9, 1, {1, 0});
    // Into the first round, so that its turn list stands; then both walk onto the trap.
    for (int i = 0; i < 100 && b.control->round < 1; ++i) b.step();
    ASSERT_EQ(b.control->round, 1);
    ASSERT_TRUE(kittens(b).empty());
    // Both goals are one step from the centre and leave {5,5} itself free for the kitten. The
    // first EndMove springs the trap; the second finds it sprung already.
    for (auto [c, to] : {std::pair{first, iVec2D{5, 4}}, std::pair{second, iVec2D{4, 5}}}) {
        c->grid_object->Move(to, true, true);
        c->EndMove(false);
    }
    b.step(2);
    ASSERT_EQ(kittens(b).size(), 1u) << "two cats on the trap in one turn call one kitten";
    Character* kitten = kittens(b)[0];
    EXPECT_EQ(kitten->grid_object->cell, (iVec2D{5, 5}));
    // The kitten goes after everyone already in the round, whatever its initiative says.
    ASSERT_FALSE(b.control->turns.empty());
    std::vector<const Character*> order;
    for (const auto& entry : b.control->turns) order.push_back(entry.character.get());
    EXPECT_EQ(order.back(), kitten);

    // Moving on it again calls no second kitten.
    first->grid_object->Move({6, 5}, true, true);
    first->EndMove(false);
    b.step(45);
    EXPECT_EQ(kittens(b).size(), 1u);
}

TEST(WaterKittenTrap, ItsCentreIsMarkedWhileASideThatSeesHiddenThingsLivesAndUntilItSprings) {
    KnockbackBattle b;
    std::vector<std::string> marks;
    const auto saved = passives::draw_area_indicator;
    // Takes the place of the drawing function and notes the keys. It refers to the local marks, so
    // it must not stay installed once this test is over.
    passives::draw_area_indicator = [&marks](Component&, const std::vector<iVec2D>& cells, const std::string& key) {
        // Only a drawing of the centre cell alone is noted; one covering the whole diamond would
        // not count.
        if (cells == std::vector<iVec2D>{{5, 5}}) marks.push_back(key);
    };
    b.scene->AddComponent<Level>(b.scene->create_entity());
    WaterKittenTrap* trap = lay_kitten_trap(b, {5, 5});
    ASSERT_NE(trap, nullptr);
    // Eight steps from the centre, so the seer neither springs the trap nor has to be near it for
    // the mark to show.
    Character* seer = b.add("Seer", 5, 1, {1, 1});
    b.step(2);
    EXPECT_TRUE(marks.empty()) << "nobody sees hidden things";
    {
        PassivesByName by_name;
        ASSERT_NE(characters::attach_passive("ShowHiddenThings", seer, 1), nullptr);
    }
    seer->mark_passives_dirty();
    b.step(2);
    ASSERT_FALSE(marks.empty());
    // The trap's id is part of the key, which keeps the marks of several traps apart.
    EXPECT_EQ(marks.back(), std::to_string(trap->id) + "dwtrap");
    // Set by hand without any move, so the mark can vanish only because of this flag. The list is
    // emptied next, so that only drawings made from here on are seen.
    trap->triggered = true;
    marks.clear();
    b.step(2);
    EXPECT_TRUE(marks.empty()) << "a sprung trap shows nothing";
    passives::draw_area_indicator = saved;
}

}  // namespace
}  // namespace brennic::test
