// Conduction regions against a flood fill over random boards, and electric hits spreading over
// water and the conductive characters in it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/game/rules/battlefield/BattlefieldFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

using test::BattleField;

// A conductive character; flying ones conduct only through conductive neighbours.
Character* conductor(BattleField& f, iVec2D at, bool flying = false) {
    Character* c = f.character(at, 2);
    c->grid_object->conductive = 1;
    c->grid_object->flying = flying ? 1 : 0;
    c->flying = flying;
    // The maximum health the stats give (base + 4 x constitution 5) holds the 50.
    c->base_health = 30;
    c->health = c->max_health = 50;
    return c;
}

TEST(Conduction, RegionsAreTheConnectedBodiesOfConductiveTilesAndCharacters) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BattleField f(7, 6, seed);
        Random rng;
        random_seed(rng, seed * 31);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const double r = random_unit(rng);
                if (r < 0.35) f.tile("WaterTile", {x, y});
                else if (r < 0.45) f.tile("CreepTile", {x, y});
                else if (r < 0.6) f.tile("RockTile", {x, y});
                const double c = random_unit(rng);
                if (c < 0.2) conductor(f, {x, y}, false);
                else if (c < 0.28) conductor(f, {x, y}, true);
                else if (c < 0.35) f.character({x, y}, 1);
            }
        // Reference: union-find over (cell, mode) nodes.
        const int n = 7 * 6 * 2;
        std::vector<int> parent(n);
        for (int i = 0; i < n; ++i) parent[i] = i;
        auto find = [&](int i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        auto node = [](iVec2D c, int mode) { return (c.y * 7 + c.x) * 2 + (mode == kConductTileMode ? 0 : 1); };
        auto conducts = [&](iVec2D c, int mode) {
            for (const TacticsObject* o : f.grid->occupants(c)) {
                if (!o->conductive) continue;
                if (mode == kConductTileMode && static_cast<int>(o->layer) <= 2) return true;
                if (mode == kConductCharacterMode && o->layer == TacticsLayer::Characters) return true;
            }
            return false;
        };
        auto grounded_link = [&](iVec2D c) {
            for (const TacticsObject* o : f.grid->occupants(c))
                if (o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any))
                    return o->conductive && !o->flying;
            return false;
        };
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x)
                for (int mode : {kConductTileMode, kConductCharacterMode}) {
                    const iVec2D c{x, y};
                    if (!conducts(c, mode)) continue;
                    for (iVec2D d : {iVec2D{1, 0}, iVec2D{0, 1}}) {
                        const iVec2D m = c + d;
                        if (f.grid->in_bounds(m) && conducts(m, mode)) parent[find(node(c, mode))] = find(node(m, mode));
                    }
                    const int other = mode == kConductTileMode ? kConductCharacterMode : kConductTileMode;
                    if (grounded_link(c) && conducts(c, other)) parent[find(node(c, mode))] = find(node(c, other));
                }
        f.grid->refresh_conduct_regions();
        std::map<int, int> region_of_root;
        std::map<int, int> root_of_region;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x)
                for (int mode : {kConductTileMode, kConductCharacterMode}) {
                    const iVec2D c{x, y};
                    const TacticsGrid::CellRegions& r = f.grid->regions.cells[f.grid->regions.index_of(x, y)];
                    const int got = static_cast<uint8_t>(mode == kConductTileMode ? r.tile_region : r.character_region);
                    if (!conducts(c, mode)) {
                        EXPECT_EQ(got, 0) << "seed " << seed;
                        continue;
                    }
                    ASSERT_NE(got, 0) << "seed " << seed;
                    const int root = find(node(c, mode));
                    // The same region exactly when the same component.
                    auto [a, fresh_a] = region_of_root.emplace(root, got);
                    EXPECT_EQ(a->second, got) << "seed " << seed << " cell " << x << "," << y;
                    auto [b, fresh_b] = root_of_region.emplace(got, root);
                    EXPECT_EQ(b->second, root) << "seed " << seed << " cell " << x << "," << y;
                }
        EXPECT_TRUE(f.grid->region_cells(0).empty());
    }
}

TEST(Conduction, AnElectricHitOnAPoolStrikesItsWholeRegionOnce) {
    BattleField f(6, 2);
    for (int32_t x : {0, 1, 2}) f.tile("WaterTile", {x, 0});
    f.tile("WaterTile", {5, 0});
    f.step();
    Character* wader = conductor(f, {2, 0});
    Character* flyer = conductor(f, {0, 0}, true);  // over the pool, with no conductor beside it
    Character* dry = f.character({1, 0}, 2);         // not conductive: its cell's conduct hits tiles only
    dry->base_health = 30;
    dry->health = dry->max_health = 50;
    Character* other_pool = conductor(f, {5, 0});
    DamageInstance zap;
    zap.amount = 3;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, {1, 0});
    ASSERT_EQ(f.grid->pending_conducts.size(), 1u);
    DamageInstance again = zap;
    again.id = DamageInstance::NextID();
    f.grid->damage_tile(again, {2, 0});
    EXPECT_EQ(f.grid->pending_conducts.size(), 1u);  // the same region waits already
    f.step();
    EXPECT_TRUE(f.grid->pending_conducts.empty());
    EXPECT_EQ(wader->health, 50 - 3 - 3);  // the second direct hit, then the conducted one
    EXPECT_EQ(flyer->health, 50);
    EXPECT_EQ(dry->health, 50 - 3);  // only the direct hit on its cell
    EXPECT_EQ(other_pool->health, 50);
}

// A metal floor conducts as water does: the hit on one plate reaches whoever stands on the others.
TEST(Conduction, AnElectricHitOnAMetalFloorReachesTheConductorsOnIt) {
    BattleField f(5, 1);
    for (int32_t x : {0, 1, 2}) f.tile("MetalTile", {x, 0});
    f.tile("RockTile", {4, 0});
    f.step();
    Character* on_metal = conductor(f, {2, 0});
    Character* on_rock = conductor(f, {4, 0});  // out of touch with the other conductor
    DamageInstance zap;
    zap.amount = 3;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, {0, 0});
    ASSERT_EQ(f.grid->pending_conducts.size(), 1u);
    f.step();
    EXPECT_EQ(on_metal->health, 50 - 3);
    EXPECT_EQ(on_rock->health, 50);
}

TEST(Conduction, AFlyingConductorJoinsThroughAGroundedNeighbour) {
    BattleField f(3, 1);
    f.tile("WaterTile", {0, 0});
    f.step();
    Character* grounded = conductor(f, {0, 0});
    Character* flyer = conductor(f, {1, 0}, true);
    Character* far = conductor(f, {2, 0}, true);
    DamageInstance zap;
    zap.amount = 2;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, {0, 0});
    f.step();
    EXPECT_EQ(grounded->health, 48);  // the conduct carries the id of the hit it already took
    EXPECT_EQ(flyer->health, 48);
    EXPECT_EQ(far->health, 48);
}

TEST(Conduction, ConductedDamageStartsNoNewConductAndEffectsHoldTheHit) {
    BattleField f(2, 1);
    f.tile("WaterTile", {0, 0});
    f.tile("WaterTile", {1, 0});
    f.step();
    std::vector<std::function<void()>> effects;
    f.grid->spawn_effect = [&](std::string_view clip, iVec2D, iVec2D, std::function<void()> hit,
                              const TacticsGrid::EffectArt&) {
        EXPECT_EQ(clip, "WaterConduct");
        effects.push_back(std::move(hit));
    };
    Character* c = conductor(f, {1, 0});
    DamageInstance zap;
    zap.amount = 1;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, {0, 0});
    f.step();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(c->health, 50);
    for (auto& hit : effects) hit();
    EXPECT_EQ(c->health, 49);
    EXPECT_TRUE(f.grid->pending_conducts.empty());
    DamageInstance conducted = zap;
    conducted.elements.add(Element::conducted);
    conducted.id = DamageInstance::NextID();
    f.grid->damage_tile(conducted, {0, 0});
    EXPECT_TRUE(f.grid->pending_conducts.empty());
}

// A conducted hit does not carry the first hit's push to every cell of the region: without an
// ability to aim it, it pushes nowhere (and so strikes no one from behind by that direction).
TEST(Conduction, AConductedHitKeepsNoPushOfTheHitThatStartedIt) {
    BattleField f(3, 1);
    for (int32_t x : {0, 1, 2}) f.tile("WaterTile", {x, 0});
    f.step();
    Character* wader = conductor(f, {2, 0});
    std::vector<std::function<void()>> effects;
    f.grid->spawn_effect = [&](std::string_view, iVec2D, iVec2D, std::function<void()> hit, const TacticsGrid::EffectArt&) {
        effects.push_back(std::move(hit));
    };
    DamageInstance zap;
    zap.amount = 1;
    zap.knockback = 1;
    zap.direction = {1, 0};
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, {0, 0});
    f.step();
    ASSERT_EQ(effects.size(), 3u);
    for (auto& hit : effects) hit();
    EXPECT_EQ(wader->health, 49);
    EXPECT_EQ(wader->grid_object->knockback, (iVec2D{0, 0}));
}

TEST(Conduction, APreviewCollectsTheConductedHitsWithoutApplyingThem) {
    BattleField f(3, 1);
    f.tile("WaterTile", {0, 0});
    f.tile("WaterTile", {1, 0});
    f.step();
    Character* a = conductor(f, {1, 0});
    DamageInstance zap;
    zap.amount = 4;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->speculative_damage_tile(zap, {0, 0}, false, false, nullptr);
    ASSERT_EQ(f.grid->speculative_conducts.size(), 1u);
    const std::vector<SpeculativeDamageResult> preview = f.grid->PopSpeculativeConducts(false, false);
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].target, a);
    EXPECT_EQ(preview[0].amount, 4);
    EXPECT_EQ(a->health, 50);
    EXPECT_TRUE(f.grid->speculative_conducts.empty());
    f.grid->speculative_damage_tile(zap, {1, 0}, false, true, nullptr);  // no spread
    EXPECT_TRUE(f.grid->speculative_conducts.empty());
}

// Region ids are one byte. A board of more separate pools than ids (a level larger than the
// usual board) gives the first pools an id each and the rest none: no pool shares another's id,
// so a hit on one never reaches a pool across the board.
TEST(Conduction, PoolsBeyondTheLastRegionIdShareNoOtherPoolsId) {
    constexpr int32_t kWidth = 30, kHeight = 20;
    BattleField f(kWidth, kHeight);
    std::vector<iVec2D> pools;  // in the order the regions are numbered: row by row
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if ((x + y) % 2 == 0) {
                f.tile("WaterTile", {x, y});
                pools.push_back({x, y});
            }
    ASSERT_EQ(pools.size(), 300u);
    f.step();
    // Pool 257 would take id 1 again if the ids wrapped.
    Character* far = conductor(f, pools[256]);
    f.grid->refresh_conduct_regions();
    for (size_t k = 0; k < pools.size(); ++k) {
        const iVec2D c = pools[k];
        const TacticsGrid::CellRegions& r =
            f.grid->regions.cells[f.grid->regions.index_of(uint32_t(c.x), uint32_t(c.y))];
        const int expected = k < 254 ? int(k) + 1 : 0;
        EXPECT_EQ(int(static_cast<uint8_t>(r.tile_region)), expected) << "pool " << k + 1;
    }
    const std::vector<RegionCell> first = f.grid->region_cells(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].cell, pools[0]);

    DamageInstance zap;
    zap.amount = 3;
    zap.elements.add(Element::electric);
    zap.id = DamageInstance::NextID();
    f.grid->damage_tile(zap, pools[0]);
    f.step();
    EXPECT_EQ(far->health, 50);
}

// The body that would take the 255th id spans two cells: it gets none and the refresh ends,
// where the stored id would read "not visited" and its cells would be flooded for ever.
TEST(Conduction, ABodyPastTheLastRegionIdEndsTheRefresh) {
    BattleField f(510, 1);
    for (int32_t x = 0; x < 508; x += 2) f.tile("WaterTile", {x, 0});  // 254 single pools
    f.tile("WaterTile", {508, 0});
    f.tile("WaterTile", {509, 0});
    f.step();
    f.grid->refresh_conduct_regions();
    auto tile_region = [&](int32_t x) {
        return int(static_cast<uint8_t>(f.grid->regions.cells[f.grid->regions.index_of(uint32_t(x), 0)].tile_region));
    };
    EXPECT_EQ(tile_region(506), 254);
    EXPECT_EQ(tile_region(508), 0);
    EXPECT_EQ(tile_region(509), 0);
}

}  // namespace
}  // namespace brennic
