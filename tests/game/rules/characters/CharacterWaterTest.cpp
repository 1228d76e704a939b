// Characters standing in water, headless: the late update finds the water clip under the whole
// footprint, sinks the picture by a tenth of a unit and tells the look; out of water, flying,
// jumping or not sinking, the picture stands on the floor and the look hears "dry".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/characters/CharacterAnimation.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"

namespace brennic {
namespace {

class WaterRecordingLook : public CharacterLook {
public:
    struct Call {
        std::string water;
        bool in_water;
    };
    std::vector<Call> calls;
    void show_water(Character& c, bool in_water) override { calls.push_back({c.water_overlay_name, in_water}); }
};

struct WaterBattleField : test::BattleField {
    WaterRecordingLook look;
    WaterBattleField() { set_character_look(*director, &look); }
    ~WaterBattleField() { set_character_look(*director, nullptr); }
};

enum class WaterFootprint { One, TwoByTwo };

struct WaterStandCase {
    const char* what;
    std::vector<const char*> tiles;  // under the footprint's cells in order; "" for a bare cell
    WaterFootprint footprint;
    double height;                   // the picture's height before the pass
    bool flying, sinks;
    const char* water;               // the water clip the pass finds
    bool in_water;
    double height_after;
};

const WaterStandCase kWaterStandCases[] = {
    {"a cell of water", {"WaterTile"}, WaterFootprint::One, 0.0, false, true, "WaterShroud", true, -0.1},
    {"already sunk", {"WaterTile"}, WaterFootprint::One, -0.1, false, true, "WaterShroud", true, -0.1},
    {"lava is a water of its own", {"LavaTile"}, WaterFootprint::One, 0.0, false, true, "LavaShroud", true, -0.1},
    {"dry grass", {"GrassTile"}, WaterFootprint::One, 0.0, false, true, "none", false, 0.0},
    {"a bare cell", {""}, WaterFootprint::One, 0.0, false, true, "none", false, 0.0},
    {"stepped out of the water", {"RoadTile"}, WaterFootprint::One, -0.1, false, true, "none", false, 0.0},
    {"a tiny dip is levelled", {"GrassTile"}, WaterFootprint::One, 0.00005, false, true, "none", false, 0.0},
    {"a fall below the floor goes on", {"GrassTile"}, WaterFootprint::One, -2.0, false, true, "none", false, -2.0},
    {"two by two, all water", {"WaterTile", "WaterTile", "WaterTile", "WaterTile"}, WaterFootprint::TwoByTwo, 0.0, false,
     true, "WaterShroud", true, -0.1},
    {"two by two, one cell dry", {"WaterTile", "WaterTile", "GrassTile", "WaterTile"}, WaterFootprint::TwoByTwo, 0.0, false,
     true, "none", false, 0.0},
    {"jumping over water", {"WaterTile"}, WaterFootprint::One, 0.5, false, true, "WaterShroud", false, 0.5},
    {"flying over water", {"WaterTile"}, WaterFootprint::One, 0.0, true, true, "none", false, 0.0},
    {"a character that never sinks", {"WaterTile"}, WaterFootprint::One, 0.0, false, false, "WaterShroud", false, 0.0},
};

TEST(CharacterWater, TheLateUpdateSinksACharacterWhollyInWaterAndTellsTheLook) {
    for (const WaterStandCase& w : kWaterStandCases) {
        WaterBattleField f;
        Character* c = f.character({3, 3});
        TacticsObject* o = c->grid_object;
        ASSERT_NE(o, nullptr);
        if (w.footprint == WaterFootprint::TwoByTwo) o->set_footprint_2x2();
        o->flying = w.flying;
        c->sinks = w.sinks;
        const std::vector<iVec2D> cells = o->occupied_tiles(o->cell);
        ASSERT_EQ(cells.size(), w.tiles.size()) << w.what;
        std::vector<TacticsTile*> placed;
        for (size_t i = 0; i < cells.size(); ++i)
            placed.push_back(std::string(w.tiles[i]).empty() ? nullptr : f.tile(w.tiles[i], cells[i]));
        c->display_position = {3.5, w.height, 3.5};

        c->late_update();
        EXPECT_EQ(c->water_overlay_name, w.water) << w.what;
        // The tile that chose the water is the last water cell of the footprint.
        const void* chooser = std::string(w.water) == "none" ? nullptr : placed.back();
        EXPECT_EQ(c->water_overlay_tile, chooser) << w.what;
        EXPECT_DOUBLE_EQ(c->display_position.y, w.height_after) << w.what;
        ASSERT_EQ(f.look.calls.size(), 1u) << w.what;
        EXPECT_EQ(f.look.calls[0].water, w.water) << w.what << ": the look sees the water already chosen";
        EXPECT_EQ(f.look.calls[0].in_water, w.in_water) << w.what;

        // The rules read every cell of the footprint, in its order: the water under all of them,
        // and the tiles stood on (a water cell's only when the whole footprint is in water).
        const bool wet = std::string(w.water) != "none";
        EXPECT_EQ(o->is_in_water(o->cell), wet) << w.what;
        std::vector<TacticsTile*> standing;
        if (!w.flying)
            for (TacticsTile* t : placed)
                if (t && (wet || !t->liquid)) standing.push_back(t);
        EXPECT_EQ(c->get_standing_tiles(), standing) << w.what;
    }
}

// Headless the rules sink the picture all the same, so a drawn battle and a headless one keep the
// same positions; a character that walks out stands on the floor again.
TEST(CharacterWater, HeadlessTheCharacterSinksAndRisesWithNothingToDraw) {
    test::BattleField f;
    Character* c = f.character({2, 2});
    f.tile("WaterTile", {2, 2});
    f.tile("GrassTile", {3, 2});
    c->display_position = {2.5, 0.0, 2.5};
    c->late_update();
    EXPECT_DOUBLE_EQ(c->display_position.y, -0.1);
    EXPECT_EQ(c->water_overlay_name, "WaterShroud");
    c->grid_object->Move({3, 2}, true, false);
    c->late_update();
    EXPECT_DOUBLE_EQ(c->display_position.y, 0.0);
    EXPECT_EQ(c->water_overlay_name, "none");
    EXPECT_EQ(c->water_overlay_tile, nullptr);
}

}  // namespace
}  // namespace brennic
