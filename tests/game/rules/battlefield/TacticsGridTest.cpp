// The board and its occupants: cell order, layers, blocking, footprints, movement, hits.
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

using test::BattleField;

// An occupant with neither character nor tile, standing on a chosen layer with a sort key.
TacticsObject* plain(BattleField& f, iVec2D at, TacticsLayer layer, int32_t sort_key, bool solid = false) {
    auto* o = f.scene->AddComponent<TacticsObject>(f.scene->create_entity());
    o->layer = layer;
    o->sort_key = sort_key;
    o->solid = solid ? 1 : 0;
    o->Move(at, true, false);
    return o;
}

// The kinds arrive in the reverse of the expected order, ground first, so arrival alone cannot
// pass. Within one kind it does decide: two characters share the cell and character_at returns the
// earlier.
TEST(TacticsGrid, CellListsPutCharactersBeforeTrapsBeforeTilesAndKeepArrivalOrder) {
    BattleField f;
    TacticsObject* ground = plain(f, {2, 2}, TacticsLayer::Tiles, 2);
    TacticsObject* trap = plain(f, {2, 2}, TacticsLayer::Traps, 1);
    Character* first = f.character({2, 2});
    Character* second = f.character({2, 2});
    const auto& list = f.grid->occupants({2, 2});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], first->grid_object);
    EXPECT_EQ(list[1], second->grid_object);
    EXPECT_EQ(list[2], trap);
    EXPECT_EQ(list[3], ground);
    EXPECT_EQ(f.grid->character_at({2, 2}, TacticsLayer::Characters), first);
}

// A tile on the Tiles layer is missed when tile_at is asked for Any, though tiles_at finds it with
// the same argument.
TEST(TacticsGrid, OnlyTileAtTreatsTheAnyLayerOneSided) {
    BattleField f;
    auto* ground = f.scene->AddComponent<TacticsTile>(f.scene->create_entity());
    ground->object->Move({1, 1}, true, false);
    EXPECT_EQ(f.grid->tile_at({1, 1}, TacticsLayer::Any), nullptr);
    EXPECT_EQ(f.grid->tile_at({1, 1}, TacticsLayer::Tiles), ground);
    EXPECT_EQ(f.grid->tiles_at({1, 1}, TacticsLayer::Any), std::vector<TacticsTile*>{ground});
    // The other side of the rule: a tile whose own layer is Any answers a query for a different
    // layer, here Traps.
    ground->object->layer = TacticsLayer::Any;
    EXPECT_EQ(f.grid->tile_at({1, 1}, TacticsLayer::Traps), ground);
}

TEST(TacticsGrid, OutsideTheBoardIsEmptyButBlocks) {
    BattleField f;
    // Column 10 and row 10 lie just past the fixture's default board, as cells count from 0. A
    // step off the edge is blocked, while a character lookup there returns null.
    EXPECT_TRUE(f.grid->find_blocker({-1, 0}, TacticsLayer::Any, 0, nullptr, false, true));
    EXPECT_TRUE(f.grid->find_blocker({10, 3}, TacticsLayer::Any, 0, nullptr, false, true));
    EXPECT_EQ(f.grid->character_at({-1, 0}, TacticsLayer::Any), nullptr);
    EXPECT_TRUE(f.grid->blocks_movement(nullptr, {0, 10}, nullptr, false));
    EXPECT_FALSE(f.grid->find_blocker({3, 3}, TacticsLayer::Any, 0, nullptr, false, true));
}

TEST(TacticsGrid, FindBlockerHonoursIgnoreLayerPickupTypeAndImmovability) {
    BattleField f;
    Character* c = f.character({4, 4});
    TacticsObject* o = c->grid_object;
    o->pickup_type = 3;
    struct Case {
        TacticsLayer layer;
        int32_t pickup;
        const TacticsObject* ignore;
        bool immovable_only;
        bool knockback_immune;
        bool blocks;
    };
    // Each row asks about the same character, of pickup type 3. It stops blocking when the layer
    // differs, when it is the ignored object, when the asked pickup type is also 3 (2 still
    // blocks), or when only immovable occupants count and it is not immune to knockback.
    const Case cases[] = {
        {TacticsLayer::Characters, 0, nullptr, false, false, true},
        {TacticsLayer::Any, 0, nullptr, false, false, true},
        {TacticsLayer::Traps, 0, nullptr, false, false, false},
        {TacticsLayer::Characters, 0, o, false, false, false},
        {TacticsLayer::Characters, 3, nullptr, false, false, false},
        {TacticsLayer::Characters, 2, nullptr, false, false, true},
        {TacticsLayer::Characters, 0, nullptr, true, false, false},
        {TacticsLayer::Characters, 0, nullptr, true, true, true},
    };
    for (const Case& k : cases) {
        c->knockback_immune = k.knockback_immune;
        EXPECT_EQ(f.grid->find_blocker({4, 4}, k.layer, k.pickup, k.ignore, k.immovable_only, true), k.blocks)
            << "layer " << int(k.layer) << " pickup " << k.pickup;
    }
}

// The second argument of Move marks a forced move. The voluntary one to {1, 1} leaves the
// occupancy stamp alone; the forced one to {5, 1} raises it and sets previous_cell, but
// last_voluntary_cell stays at {1, 1}.
TEST(TacticsGrid, MovingToTheSameCellChangesNoCounter) {
    BattleField f;
    Character* c = f.character({1, 1});
    const uint64_t occupancy = f.grid->occupancy_stamp;
    c->grid_object->Move({1, 1}, false, false);
    EXPECT_EQ(f.grid->occupancy_stamp, occupancy);
    EXPECT_EQ(c->grid_object->last_voluntary_cell, (iVec2D{1, 1}));
    c->grid_object->Move({5, 1}, true, false);
    EXPECT_GT(f.grid->occupancy_stamp, occupancy);
    EXPECT_EQ(c->grid_object->last_voluntary_cell, (iVec2D{1, 1}));
    EXPECT_EQ(c->grid_object->previous_cell, (iVec2D{1, 1}));
    EXPECT_TRUE(f.grid->occupants({1, 1}).empty());
    EXPECT_EQ(f.grid->character_at({5, 1}, TacticsLayer::Characters), c);
}

TEST(TacticsObject, FootprintsListTheirCellsEdgesAndNeighbours) {
    BattleField f;
    TacticsObject* o = f.character({0, 0})->grid_object;
    // Neighbours are not clipped to the board: {-1, 0} and {0, -1} are listed for an object in the
    // corner.
    EXPECT_EQ(o->neighbor_tiles({0, 0}, false), (CellList{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    // The two cells mirror each other: 2 + 7 and 3 + 6 both make 9. Directions mirror with them,
    // so a step of {1, 0} at {2, 3} is {-1, 0} at {7, 6}.
    o->set_footprint_gemini();
    EXPECT_EQ(o->occupied_tiles({2, 3}), (CellList{{2, 3}, {7, 6}}));
    EXPECT_EQ(o->direction_for_cell({1, 0}, {2, 3}, {7, 6}), (iVec2D{-1, 0}));
    EXPECT_EQ(o->direction_for_cell({1, 0}, {2, 3}, {2, 3}), (iVec2D{1, 0}));
    // The 3x3 footprint is centred on its cell. A diagonal step gives one corner, a straight one
    // gives the three cells of that side with the middle first, and {2, 0}, which is no single
    // step, gives none.
    o->set_footprint_3x3();
    EXPECT_EQ(o->edge_tiles({0, 0}, {1, 1}), (CellList{{1, 1}}));
    EXPECT_TRUE(o->edge_tiles({0, 0}, {2, 0}).empty());
    EXPECT_EQ(o->edge_tiles({0, 0}, {-1, 0}), (CellList{{-1, 0}, {-1, 1}, {-1, -1}}));
    // Here the given cell is the low corner rather than the centre: {4, 4} covers up to {5, 5}.
    o->set_footprint_2x2();
    EXPECT_EQ(o->occupied_tiles({4, 4}), (CellList{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(o->set_footprint("5x10"));
    EXPECT_EQ(o->occupied_tiles({0, 0}).size(), 50u);
    EXPECT_FALSE(o->set_footprint("4x4"));
}

// A cell holds more occupants than a speculated hit copies in place (eight): every one of them
// is weighed, in the cell's order, and nothing is applied.
TEST(TacticsGrid, ASpeculatedHitWeighsEveryOccupantOfACrowdedCellInItsOrder) {
    BattleField f;
    std::vector<Character*> crowd;
    for (int i = 0; i < 10; ++i) crowd.push_back(f.character({2, 2}, 1, false));
    // Leaving out index 0 and then index 9 puts the gap once among the first eight and once past
    // them. Nine targets must come back each time.
    for (const size_t skipped : {size_t(0), size_t(9)}) {
        DamageInstance hit;
        hit.amount = 3;
        hit.id = DamageInstance::NextID();
        const std::vector<SpeculativeDamageResult> results =
            f.grid->speculative_damage_tile(hit, {2, 2}, false, true, crowd[skipped]->grid_object);
        std::vector<Character*> weighed, expected;
        for (const SpeculativeDamageResult& r : results) weighed.push_back(r.target);
        for (Character* c : crowd)
            if (c != crowd[skipped]) expected.push_back(c);
        EXPECT_EQ(weighed, expected) << "skipping " << skipped;
    }
    for (Character* c : crowd) EXPECT_EQ(c->health, c->max_health);
}

TEST(TacticsObject, ALargeObjectTakesOneDamageOnceOverAllItsCells) {
    BattleField f;
    Character* c = f.character({3, 3});
    c->health = c->max_health = 20;
    // A move to the cell it already holds changes no occupancy, so the object leaves first, takes
    // its new footprint at {8, 8} and comes back with a real move that enters all four cells.
    c->grid_object->Move({8, 8}, true, false);
    c->grid_object->set_footprint_2x2();
    c->grid_object->Move({3, 3}, true, false);
    DamageInstance hit;
    hit.amount = 4;
    hit.id = DamageInstance::NextID();
    // The object stands in all four cells hit, but one id counts once: 20 - 4 = 16, not 4. The
    // copy with a fresh id is a new hit and brings it to 12.
    for (iVec2D cell : CellList{{3, 3}, {4, 3}, {3, 4}, {4, 4}}) f.grid->damage_tile(hit, cell);
    EXPECT_EQ(c->health, 16);
    DamageInstance other = hit;
    other.id = DamageInstance::NextID();
    f.grid->damage_tile(other, {4, 4});
    EXPECT_EQ(c->health, 12);
}

// The character still points to its object after removal, so calls on it must change nothing: the
// hit reports false and the move leaves the cell at kNoCell.
TEST(TacticsObject, ARemovedObjectIgnoresHitsAndMoves) {
    BattleField f;
    Character* c = f.character({3, 3});
    c->grid_object->RemoveFromGrid(true);
    DamageInstance hit;
    hit.amount = 4;
    EXPECT_FALSE(c->grid_object->ReceiveDamage(hit, false));
    c->grid_object->Move({4, 4}, false, false);
    EXPECT_EQ(c->grid_object->cell, kNoCell);
    EXPECT_TRUE(f.grid->occupants({3, 3}).empty());
    EXPECT_TRUE(f.grid->occupants({4, 4}).empty());
}

// Any is a wildcard on the side of the damage only. An object whose own layer is Any is still
// missed by damage aimed at Characters, the reverse of how tile_at treats such a tile.
TEST(TacticsObject, DamageOnOneLayerReachesOnlyThatLayerUnlessItIsAny) {
    BattleField f;
    Character* c = f.character({3, 3});
    DamageInstance tiles_only;
    tiles_only.layer = static_cast<uint8_t>(TacticsLayer::Tiles);
    EXPECT_FALSE(c->grid_object->ReceiveDamage(tiles_only, false));
    c->grid_object->layer = TacticsLayer::Any;
    DamageInstance characters;
    characters.layer = static_cast<uint8_t>(TacticsLayer::Characters);
    EXPECT_FALSE(c->grid_object->ReceiveDamage(characters, false));
    DamageInstance any;
    EXPECT_TRUE(c->grid_object->ReceiveDamage(any, false));
}

TEST(TacticsGrid, LineOfSightStopsAtCharactersButNotAtAdjacentTargets) {
    BattleField f;
    Character* viewer = f.character({0, 0});
    f.character({1, 0});
    EXPECT_TRUE(f.grid->line_of_sight(viewer, {1, 0}));
    EXPECT_FALSE(f.grid->line_of_sight(viewer, {3, 0}));
    // This is asked while {0, 1} is still empty; the character placed there next would stand in
    // the way.
    EXPECT_TRUE(f.grid->line_of_sight(viewer, {0, 5}));
    // An exact diagonal passes a corner whose two side cells hold characters; a ray that only
    // grazes such a corner is blocked.
    f.character({0, 1});
    f.character({1, 1});
    Character* v2 = f.character({5, 5});
    f.character({6, 5});
    f.character({5, 6});
    EXPECT_TRUE(f.grid->line_of_sight(v2, {7, 7}));
}

TEST(TacticsGrid, MovementIsBlockedByTheOccupantsMoveBlockModeAndAlliance) {
    struct Case {
        MoveBlock occupant_mode;
        int16_t occupant_faction;
        bool occupant_dead;
        MoveBlock mover_mode;
        bool mover_flies, mover_phases, mover_tramples, occupant_large;
        bool blocks;
    };
    using M = MoveBlock;
    // The mover has faction 1. Both modes have a say: nothing on either side lets it pass a living
    // enemy, and everything on either side stops it even at an ally. A dead enemy under unallied
    // frees the cell, while everything_even_when_dead keeps it blocked.
    const Case cases[] = {
        {M::unallied, 1, false, M::unallied, false, false, false, false, false},  // an ally
        {M::unallied, 2, false, M::unallied, false, false, false, false, true},   // an enemy
        {M::unallied, 2, true, M::unallied, false, false, false, false, false},   // a dead enemy
        {M::everything, 1, false, M::unallied, false, false, false, false, true},
        {M::everything_even_when_dead, 1, true, M::unallied, false, false, false, false, true},
        {M::nothing, 2, false, M::unallied, false, false, false, false, false},
        {M::unallied, 2, false, M::nothing, false, false, false, false, false},
        {M::unallied, 1, false, M::everything, false, false, false, false, true},
        {M::unallied, 2, false, M::unallied, true, false, false, false, false},   // flies over
        {M::unallied, 2, false, M::unallied, false, true, false, false, false},   // phases through
        {M::unallied, 2, false, M::unallied, false, false, true, false, false},   // tramples
        {M::unallied, 2, false, M::unallied, false, false, true, true, true},     // not a large one
    };
    for (const Case& k : cases) {
        // A board of its own for each row keeps the occupants and flags of earlier rows out.
        BattleField f(4, 4);
        Character* occupant = f.character({1, 1}, k.occupant_faction);
        occupant->move_block = k.occupant_mode;
        occupant->dead = k.occupant_dead;
        occupant->grid_object->large = k.occupant_large ? 1 : 0;
        Character* mover = f.character({0, 0}, 1, false);
        mover->move_block = k.mover_mode;
        mover->grid_object->flying = k.mover_flies ? 1 : 0;
        mover->grid_object->phasing = k.mover_phases ? 1 : 0;
        mover->trample = k.mover_tramples;
        EXPECT_EQ(f.grid->blocks_movement(mover, {1, 1}, nullptr, false), k.blocks)
            << int(k.occupant_mode) << " faction " << k.occupant_faction << " mover " << int(k.mover_mode);
        // Naming the occupant as the object to ignore clears the cell in every row, whatever the
        // modes say.
        EXPECT_EQ(f.grid->blocks_movement(mover, {1, 1}, occupant->grid_object, false), false);
        // The costs of the mover's paths follow the same test.
        const CostGrid costs = f.grid->movement_costs(mover, false);
        EXPECT_EQ(costs.cells[costs.index_of(1, 1)].enter == kImpassable, k.blocks);
    }
}

TEST(TacticsGrid, TagsSelectCharactersAndAnySelectsTheLivingActors) {
    BattleField f;
    Character* a = f.character({0, 0});
    a->tags = {"beast"};
    Character* b = f.character({1, 0});
    b->kind = CharacterKind::object;
    Character* c = f.character({2, 0});
    c->tags = {"beast"};
    c->grid_object->RemoveFromGrid(true);
    // The tag is stored as beast and asked for as Beast, so letter case does not count. The third
    // character has left the grid, which takes it out of both results; the second is on it, but
    // its kind keeps it out of "any".
    EXPECT_EQ(f.grid->characters_with_tag("Beast"), std::vector<Character*>{a});
    EXPECT_EQ(f.grid->characters_with_tag("any"), std::vector<Character*>{a});
}

TEST(TacticsGrid, GlobalModifiersAreThePassivesOnTheGridsEntityInPassiveOrder) {
    BattleField f;
    auto* late = f.scene->AddComponent<Passive>(f.grid->entity);
    late->priority = 5;
    auto* early = f.scene->AddComponent<Passive>(f.grid->entity);
    early->priority = -1;
    // The list is refreshed by a frame, so the passives just added need one step to appear.
    // Priority -1 comes before 5 although it was added later.
    f.step();
    EXPECT_EQ(f.grid->global_modifiers(), (std::vector<Passive*>{early, late}));
    std::vector<Passive*> seen;
    // The walk keeps to its two passives although a third is attached during the first call. The
    // size test attaches just one, so the list holds 3 after the next step.
    f.grid->for_each_global_modifier([&](Passive* p) {
        seen.push_back(p);
        // One attached during the walk is seen from the next frame's list on.
        if (seen.size() == 1) f.scene->AddComponent<Passive>(f.grid->entity);
    });
    EXPECT_EQ(seen.size(), 2u);
    f.step();
    EXPECT_EQ(f.grid->global_modifiers().size(), 3u);
}

TEST(TacticsLayer, NamesMapToLayersAndAnUnknownNameIsFatal) {
    EXPECT_EQ(str_to_tacticslayer("all"), TacticsLayer::Any);
    EXPECT_EQ(str_to_tacticslayer("any"), TacticsLayer::Any);
    EXPECT_EQ(str_to_tacticslayer("traps"), TacticsLayer::Traps);
    EXPECT_EQ(str_to_tacticslayer("self"), TacticsLayer::Self);
    EXPECT_DEATH(str_to_tacticslayer("floor"), "no layer named floor");
}

TEST(GridDirections, DirectionsFacingsAndDistances) {
    // On a tie such as {3, -3} the cardinal direction goes to x, while dominant_direction keeps
    // both axes.
    EXPECT_EQ(cardinal_direction({3, -3}), (iVec2D{1, 0}));
    EXPECT_EQ(dominant_direction({3, -3}), (iVec2D{1, -1}));
    EXPECT_EQ(dominant_direction({0, 0}), (iVec2D{0, 0}));
    EXPECT_EQ(cardinal_direction({-1, 4}), (iVec2D{0, 1}));
    EXPECT_EQ(CellList(directions_towards({2, 5})), (CellList{{0, 1}}));
    EXPECT_EQ(CellList(directions_towards({-2, 2})), (CellList{{-1, 0}, {0, 1}}));
    EXPECT_EQ(CellList(directions_towards({0, 0})), (CellList{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
    struct Facing {
        iVec2D d;
        int32_t flip;
        const char* letter;
    };
    // The longer axis decides, with x winning the tie of {2, 2}: +x gives B and -y gives F
    // unflipped, while -x gives F and +y gives B with the flip at -1. No direction gives flip 0
    // and no letter.
    for (const Facing& k : {Facing{{2, 2}, 1, "B"}, Facing{{0, -1}, 1, "F"}, Facing{{-3, 1}, -1, "F"},
                            Facing{{1, 4}, -1, "B"}, Facing{{0, 0}, 0, ""}}) {
        const SpriteFacing s = facing_from_direction(k.d);
        EXPECT_EQ(s.flip, k.flip) << k.d.x << "," << k.d.y;
        EXPECT_EQ(s.letter, k.letter) << k.d.x << "," << k.d.y;
    }
    // One trailing F goes first, then one trailing B: walkBF loses both, but walkFB ends in B,
    // loses only that and keeps its F.
    EXPECT_EQ(strip_facing_suffix("walkBF"), "walk");
    EXPECT_EQ(strip_facing_suffix("walkFB"), "walkF");
    // Distance counts steps along the axes: {5, 5} to {4, 4} is 1 + 1 = 2. An empty list on either
    // side yields INT32_MAX, so it cannot pass for a near one.
    EXPECT_EQ(min_cell_distance(CellList{}, iVec2D{1, 1}), INT32_MAX);
    EXPECT_EQ(min_cell_distance(CellList{{0, 0}, {5, 5}}, iVec2D{4, 4}), 2);
    EXPECT_EQ(min_cell_distance(CellList{{0, 0}}, CellList{}), INT32_MAX);
    EXPECT_EQ(min_cell_distance(CellList{{0, 0}, {9, 9}}, CellList{{7, 9}, {2, 1}}), 2);
    // Both {0, 0} and {4, 0} are 3 steps from {2, 1}, and the first listed wins; from {4, 0} the
    // offset would be {-2, 1}.
    EXPECT_EQ(offset_from_closest_cell(CellList{{0, 0}, {4, 0}, {0, 4}}, iVec2D{2, 1}), (iVec2D{2, 1}));
    EXPECT_EQ(offset_from_closest_cell(CellList{}, iVec2D{2, 1}), (iVec2D{0, 0}));
}

}  // namespace
}  // namespace brennic
