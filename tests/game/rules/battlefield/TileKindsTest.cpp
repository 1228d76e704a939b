// The tile types on a small board: what elements turn each type into, what burns, freezes,
// melts, grows and spreads over a few rounds, what tiles do to characters, and replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

using test::BattleField;

// Looks the tile up in the grid on each call instead of keeping a pointer, because a replacement
// puts another tile object in the cell. An empty cell reads as "(none)", so a failed comparison
// prints a name and nothing is dereferenced through null.
std::string tile_name(BattleField& f, iVec2D c) {
    TacticsTile* t = f.grid->tile_at(c, TacticsLayer::Tiles);
    return t ? t->type_name() : std::string("(none)");
}

TEST(TileKinds, EveryTypeSpawnsByNameWithItsRow) {
    BattleField f(6, 6);
    // One row of expected values: floor is compared with move_cost_floor, scale with cost_scale,
    // and flowers with the tile's own flower count. An element of none means the row has no
    // element to look for, not that the tile must have none.
    struct Case {
        const char* name;
        bool liquid;
        int32_t danger, floor, scale, flowers;
        bool conductive;
        Element element;
    };
    const Case cases[] = {
        {"BlankTile", false, 0, 0, 2, 0, false, Element::none},
        {"RoadTile", false, 0, 0, 1, 0, false, Element::none},
        {"RockTile", false, 0, 1, 2, 0, false, Element::rock},
        {"LavaTile", true, 200, 1, 2, 0, false, Element::very_hot},
        {"WaterTile", true, 0, 1, 2, 0, true, Element::lesser_water},
        {"SupercooledWater", true, 400, 1, 2, 0, true, Element::water},
        {"CreepTile", true, 100, 1, 2, 0, true, Element::greater_water},
        {"OilTile", true, 100, 1, 2, 0, false, Element::slide_forever},
        {"TallFlowerTile", false, 0, 0, 2, 3, false, Element::grass},
        {"IceShardsBig", false, 100, 1, 2, 0, false, Element::ice},
        {"TallBrambleTile", false, 150, 2, 2, 0, false, Element::grass},
        {"MetalTile", false, 100, 0, 2, 0, true, Element::metal},
        {"ShadowTile", false, 0, 0, 2, 0, false, Element::shadow},
    };
    for (const Case& k : cases) {
        TacticsTile* t = f.tile(k.name, {1, 1});
        // Stops the whole test on a name that does not spawn, since the lines below read through
        // the pointer.
        ASSERT_NE(t, nullptr) << k.name;
        EXPECT_EQ(t->type_name(), k.name);
        EXPECT_EQ(t->liquid != 0, k.liquid) << k.name;
        EXPECT_EQ(t->danger, k.danger) << k.name;
        EXPECT_EQ(t->move_cost_floor, k.floor) << k.name;
        EXPECT_EQ(t->cost_scale, k.scale) << k.name;
        EXPECT_EQ(t->flowers, k.flowers) << k.name;
        EXPECT_EQ(t->object->conductive != 0, k.conductive) << k.name;
        // Asks only that the named element is among the tile's elements; further ones would not
        // fail the row.
        if (k.element != Element::none) { EXPECT_TRUE(t->elements.has(k.element)) << k.name; }
        EXPECT_EQ(t->object->layer, TacticsLayer::Tiles);
        // All rows share the cell (1, 1), so the tile is taken off the grid before the next row
        // spawns there.
        t->object->RemoveFromGrid(true);
    }
    // The text key is built from the upper-cased type name without its underscore:
    // WaterTile_Current gives TILE_WATERTILECURRENT_NAME. A blank tile has an empty key, and an
    // unknown type name yields null instead of a default tile.
    EXPECT_EQ(f.tile("WaterTile_Current", {0, 0})->name_key, "TILE_WATERTILECURRENT_NAME");
    EXPECT_EQ(f.tile("BlankTile", {0, 1})->name_key, "");
    EXPECT_EQ(f.tile("NoSuchTile", {0, 2}), nullptr);
}

// What one set of elements turns a fresh tile into.
TEST(TileKinds, ElementReactionsTable) {
    // The elements of a row are applied together in one call, so rows with two of them show which
    // wins. Grass with fire and water burns, yet grass with earth and fire turns to dirt.
    struct Case {
        const char* tile;
        std::vector<Element> set;
        const char* becomes;
    };
    // Rows whose result equals their tile pin down a reaction that must not happen. Tall grass is
    // cut to grass by wind alone, but wind with water leaves it tall; ice melts to water under
    // fire, but fire with ice leaves it ice.
    const Case cases[] = {
        {"BlankTile", {Element::napalm, Element::bloom}, "FireTile"},
        {"BlankTile", {Element::bloom}, "FlowerTile"},
        {"BlankTile", {Element::grass}, "GrassTile"},
        {"BlankTile", {Element::earth}, "DirtTile"},
        {"DirtTile", {Element::earth}, "DirtTile"},
        {"DirtTile", {Element::wind}, "BlankTile"},
        {"RockTile", {Element::earth}, "RockTile"},
        {"StalagmiteTile", {Element::earth}, "StalagmiteTile"},
        {"GrassTile", {Element::water}, "TallGrassTile"},
        {"GrassTile", {Element::water, Element::heavy}, "GrassTile"},
        {"GrassTile", {Element::ice}, "IceShardsSmall"},
        {"GrassTile", {Element::bloom}, "FlowerTile"},
        {"GrassTile", {Element::fire, Element::water}, "FireTile"},
        {"GrassTile", {Element::earth, Element::fire}, "DirtTile"},
        {"TallGrassTile", {Element::wind}, "GrassTile"},
        {"TallGrassTile", {Element::wind, Element::water}, "TallGrassTile"},
        {"TallGrassTile", {Element::gravity}, "GrassTile"},
        {"TallGrassTile", {Element::ice}, "IceShardsBig"},
        {"TallGrassTile", {Element::bloom}, "TallFlowerTile"},
        {"FlowerTile", {Element::water}, "TallFlowerTile"},
        {"FlowerTile", {Element::bloom}, "FlowerTile"},
        {"TallFlowerTile", {Element::heavy}, "FlowerTile"},
        {"TallFlowerTile", {Element::ice}, "IceShardsBig"},
        {"FireTile", {Element::water}, "BlankTile"},
        {"FireTile", {Element::lesser_water}, "BlankTile"},
        {"LavaTile", {Element::ice}, "RockTile"},
        {"LavaTile", {Element::earth}, "LavaTile"},
        {"WaterTile", {Element::ice}, "IceTile"},
        {"WaterTile", {Element::ice, Element::fire}, "WaterTile"},
        {"WaterTile", {Element::ice, Element::heat}, "WaterTile"},
        {"WaterTile", {Element::earth}, "DirtTile"},
        {"IceTile", {Element::fire}, "WaterTile"},
        {"IceTile", {Element::fire, Element::ice}, "IceTile"},
        {"IceShardsBig", {Element::fire}, "WaterTile"},
        {"IceShardsBig", {Element::fire, Element::ice}, "IceTile"},
        {"IceShardsSmall", {Element::heat}, "WaterTile"},
        {"PackedSnowTile", {Element::wind}, "SnowTile"},
        {"PackedSnowTile", {Element::fire}, "WaterTile"},
        {"SnowTile", {Element::fire}, "WaterTile"},
        {"SnowTile", {Element::heat, Element::ice}, "IceTile"},
        {"SnowTile", {Element::wind}, "SnowTile"},
        {"OilTile", {Element::fire}, "FireTile"},
        {"OilTile", {Element::earth}, "DirtTile"},
        {"CreepTile", {Element::fire}, "CreepTile"},
        {"FloatingGlassTile", {Element::gravity}, "GlassTile"},
        {"GlassTile", {Element::gravity}, "GlassTile"},
        {"GlitchTile", {Element::earth}, "DirtTile"},
        {"BrambleTile", {Element::water}, "TallBrambleTile"},
        {"BrambleTile", {Element::ice}, "IceShardsBig"},
        {"BrambleTile", {Element::fire, Element::ice}, "FireTile"},
        {"TallBrambleTile", {Element::water}, "TallBrambleTile"},
        {"TallBrambleTile", {Element::ice}, "IceShardsBig"},
        {"TallBrambleTile", {Element::ice, Element::fire}, "FireTile"},
    };
    for (const Case& k : cases) {
        // Each row gets a board of its own, so the lone tile has no neighbours to react with and
        // nothing is left over from the row before.
        BattleField f(3, 3);
        f.tile(k.tile, {1, 1});
        // Lets the tile get past the frame it was laid in before the elements reach it; the tile
        // is then fetched from its cell again.
        f.step();
        ElementList set;
        for (Element e : k.set) set.add(e);
        // No step follows, so the change of type has to be complete when ApplyElements returns.
        f.grid->tile_at({1, 1}, TacticsLayer::Tiles)->ApplyElements(set);
        EXPECT_EQ(tile_name(f, {1, 1}), k.becomes) << k.tile << " with " << k.set.size() << " elements";
    }
}

// Round ends are called by hand on the first fire alone, so the fire it lights at (1, 0) neither
// spreads nor burns down here. Level 3 falls to 2, then 1, and the third call leaves a blank tile;
// the pointer to the old fire is not used after that.
TEST(TileKinds, FireSpreadsToPlantsAndBurnsDownOverThreeRoundEnds) {
    BattleField f(4, 1);
    auto* fire = static_cast<FireTile*>(f.tile("FireTile", {0, 0}));
    f.tile("GrassTile", {1, 0});
    f.tile("RockTile", {2, 0});
    f.step();
    EXPECT_EQ(fire->level, 3);
    // One round end does both jobs: it lights the grass beside the fire and takes a level off the
    // fire itself.
    fire->DoRoundEndStuff();
    EXPECT_EQ(tile_name(f, {1, 0}), "FireTile");
    EXPECT_EQ(tile_name(f, {2, 0}), "RockTile");
    EXPECT_EQ(fire->level, 2);
    fire->DoRoundEndStuff();
    EXPECT_EQ(fire->level, 1);
    fire->DoRoundEndStuff();
    EXPECT_EQ(tile_name(f, {0, 0}), "BlankTile");
}

// What the view is asked to show and play: particle bursts and sound events, in order.
class EffectLog final : public Presentation {
public:
    // Animations and numbers are dropped and is_busy answers false, so whatever asks is never told
    // to wait for the view. Only sounds and particles leave a trace.
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view e, Component*) override { heard.push_back("sound " + std::string(e)); }
    void play_particles(std::string_view d, Component*) override { heard.push_back("particles " + std::string(d)); }
    // Both kinds of event go into one list with a prefix, which keeps their order relative to each
    // other; two separate lists would lose it.
    std::vector<std::string> heard;
};

// Water on a fire puffs steam once; a fire replaced outright by water also hisses.
TEST(TileKinds, AFirePutOutByWaterSteamsOnceAndHissesWhenWaterTakesItsPlace) {
    using Heard = std::vector<std::string>;
    {
        // First way out: the water element is applied to the fire, which leaves a blank tile. The
        // whole list is compared, so a second puff or any sound would fail the test.
        BattleField f(3, 1);
        EffectLog view;
        f.director->set_presentation(&view);
        f.tile("FireTile", {0, 0})->ApplyElements(ElementList(Element::water));
        f.step();
        EXPECT_EQ(tile_name(f, {0, 0}), "BlankTile");
        EXPECT_EQ(view.heard, (Heard{"particles FireExtinguish"}));
        // The view is declared after the board and so is destroyed before it. Detaching it here
        // keeps the director from holding a pointer to a dead object while the board is torn down.
        f.director->set_presentation(nullptr);
    }
    {
        BattleField f(3, 1);
        EffectLog view;
        f.director->set_presentation(&view);
        TacticsTile* fire = f.tile("FireTile", {0, 0});
        f.step();
        // Second way out: the tile is swapped for water without any element being applied. The
        // steam has to come first and the hiss after it.
        fire->ReplaceWith("WaterTile", false);
        f.step();
        EXPECT_EQ(tile_name(f, {0, 0}), "WaterTile");
        EXPECT_EQ(view.heard, (Heard{"particles FireExtinguish", "sound FireExtinguish"}));
        f.director->set_presentation(nullptr);
    }
}

// Large and medium fires stand tall (a flyer over them is in the flames); a small one does not.
TEST(TileKinds, FireIsTallWhileItBurnsHighAndAgainWhenFanned) {
    // Level 3 and level 2 both count as tall; the mark drops to 0 on reaching level 1. Wind then
    // lifts the level from 1 straight back to 3, not by a single step, and the tall mark returns
    // in the same call.
    BattleField f(1, 1);
    auto* fire = static_cast<FireTile*>(f.tile("FireTile", {0, 0}));
    f.step();
    EXPECT_EQ(fire->tall, 1);
    fire->DoRoundEndStuff();
    EXPECT_EQ(fire->tall, 1);
    fire->DoRoundEndStuff();
    EXPECT_EQ(fire->level, 1);
    EXPECT_EQ(fire->tall, 0);
    fire->ApplyElements(ElementList(Element::wind));
    EXPECT_EQ(fire->level, 3);
    EXPECT_EQ(fire->tall, 1);
}

TEST(TileKinds, AWeatherGivingTheKeepBurningBitKeepsFireAtItsLevel) {
    BattleField f(2, 1);
    auto* weather = f.scene->AddComponent<Passive>(f.scene->create_entity());
    // This one element in the weather is what the fire looks for. The passive sits on an entity of
    // its own, away from the tile, and is registered with the grid as a passive for the whole
    // board.
    weather->contributed_elements.add(Element::unnamed_34);
    f.grid->register_global_passive(weather);
    auto* fire = static_cast<FireTile*>(f.tile("FireTile", {0, 0}));
    f.step();
    // Five round ends are more than the three that burn a fire out from level 3, so a fire still
    // at 3 cannot merely have been slow to fade.
    for (int i = 0; i < 5; ++i) fire->DoRoundEndStuff();
    EXPECT_EQ(fire->level, 3);
    EXPECT_EQ(tile_name(f, {0, 0}), "FireTile");
}

// A fire's art follows its level: large and medium fires are the tall ones.
TEST(TileKinds, AFiresArtIsLargeMediumOrSmallByItsLevel) {
    // The art name is read right after each call with no step between, so it must change together
    // with the level: 3 is large, 2 medium, 1 small. Napalm on a small fire brings it back to
    // large at once.
    BattleField f(1, 1);
    auto* fire = static_cast<FireTile*>(f.tile("FireTile", {0, 0}));
    f.step();
    EXPECT_EQ(fire->art, "FireTile_Large");
    fire->DoRoundEndStuff();
    EXPECT_EQ(fire->art, "FireTile_Medium");
    fire->DoRoundEndStuff();
    EXPECT_EQ(fire->art, "FireTile_Small");
    fire->ApplyElements(ElementList(Element::napalm));
    EXPECT_EQ(fire->art, "FireTile_Large");
}

// Corner art: each corner's frame has a bit for each of its three cells that holds no live tile
// of the tile's own kind (off the board counts as none); a current joins plain water; a new
// neighbour or a replaced one changes the corners around it.
TEST(TileKinds, AutoTiledCornersJoinTheirKindAndFollowNewAndReplacedNeighbours) {
    BattleField f(5, 5);
    // Three roads make an L with its inner corner open at (2, 2). The grass at (0, 0) is a live
    // tile of another kind, so to the road at (1, 1) that cell counts the same as an empty one.
    for (iVec2D at : {iVec2D{1, 1}, iVec2D{2, 1}, iVec2D{1, 2}}) f.tile("RoadTile", at);
    f.tile("GrassTile", {0, 0});
    f.tile("WaterTile", {4, 4});
    f.tile("WaterTile_Current", {3, 4});
    auto* fire = f.tile("FireTile", {4, 0});
    f.step();
    struct Case {
        iVec2D at;
        uint8_t tr, tl, tu, td;
    };
    // The expected frames are put in the order of corner_frames and kCornerClips, so the four
    // fields of a row must stay in that order. The ASSERT leaves only this lambda; the test itself
    // goes on with the next check.
    auto check = [&](const Case& k, const char* when) {
        const TacticsTile* t = f.grid->tile_at(k.at, TacticsLayer::Tiles);
        ASSERT_NE(t, nullptr);
        const uint8_t want[4] = {k.tr, k.tl, k.tu, k.td};
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(t->corner_frames[corner], want[corner])
                << when << ": " << t->type_name() << " at " << k.at.x << "," << k.at.y << " corner "
                << TacticsTile::kCornerClips[corner];
    };
    // In a frame, 2 stands for the diagonal cell, and 1 and 4 for the two side cells of that
    // corner. For (1, 1) the last but one corner, tu, touches (2, 1), (1, 2) and (2, 2): both
    // sides are road and the diagonal is not, giving 2. The corner td touches no road at all,
    // giving 1 + 2 + 4 = 7.
    const Case laid[] = {
        {{1, 1}, 6, 6, 2, 7},
        {{2, 1}, 7, 1, 7, 3},
        {{1, 2}, 1, 7, 7, 6},
        // Off the board: (5, 4) and the row y = 5.
        {{4, 4}, 7, 3, 7, 3},
        {{3, 4}, 6, 7, 6, 7},
    };
    for (const Case& k : laid) check(k, "laid");
    // Fire does not take part in corner joining, so its frames stay 0 even though it has no fire
    // next to it. Or-ing the four values is zero only if each of them is.
    EXPECT_EQ(fire->corner_frames[0] | fire->corner_frames[1] | fire->corner_frames[2] | fire->corner_frames[3], 0);

    // A road laid at (2, 2) closes the L; the corner of (1, 1) across from it joins.
    f.tile("RoadTile", {2, 2});
    f.step();
    // The new road fills the diagonal of the tu corner, so its 2 goes to 0; the other three
    // corners do not touch (2, 2) and keep their frames.
    check({{1, 1}, 6, 6, 0, 7}, "closed");
    // For (2, 1) the new road is a side cell of tu, taking 4 off 7 to leave 3. It is also a side
    // cell of tl, whose 1 becomes 0.
    check({{2, 1}, 7, 0, 3, 3}, "closed");
    // Grass takes (2, 1): the corners of its neighbours no longer join it.
    ASSERT_NE(f.grid->tile_at({2, 1}, TacticsLayer::Tiles)->ReplaceWith("GrassTile", false), nullptr);
    // Read without a step, so ReplaceWith itself must refresh the neighbours. The lost road at (2,
    // 1) is a side cell of two corners of (1, 1): tr goes from 6 to 7 and tu from 0 to 1.
    check({{1, 1}, 7, 6, 1, 7}, "replaced");
    check({{2, 2}, 7, 3, 7, 1}, "replaced");
}

// The water at (2, 2) touches the lava only by a corner and must leave it alone for two steps.
// That check comes first, so the later change to rock can be put down to the water at (1, 0),
// which shares a side.
TEST(TileKinds, LavaCoolsBesideWaterButNotDiagonally) {
    BattleField f(3, 3);
    f.tile("LavaTile", {1, 1});
    f.tile("WaterTile", {2, 2});
    f.step(2);
    EXPECT_EQ(tile_name(f, {1, 1}), "LavaTile");
    f.tile("WaterTile", {1, 0});
    f.step(2);
    EXPECT_EQ(tile_name(f, {1, 1}), "RockTile");
}

TEST(TileKinds, CharactersBurnInFireOnceWhenEnteringAndAlwaysInLava) {
    BattleField f(5, 1);
    f.tile("FireTile", {1, 0});
    f.tile("FireTile", {2, 0});
    f.tile("LavaTile", {3, 0});
    f.tile("LavaTile", {4, 0});
    f.step();
    Character* c = f.character({0, 0});
    c->health = c->max_health = 100;
    TacticsObject* o = c->grid_object;
    o->Move({1, 0}, false, false);
    EXPECT_EQ(c->status_stacks("Burn"), 1);
    // Going from one fire to the next adds nothing: the stack gained on entering the first fire
    // stays at 1.
    o->Move({2, 0}, false, false);
    EXPECT_EQ(c->status_stacks("Burn"), 1);
    f.step();  // a new frame: a new damage id for the class
    o->Move({3, 0}, false, false);
    // Lava adds 4 stacks to the 1 from the fire. The second lava tile adds another 4, giving 9, so
    // moving from lava to lava is no protection as it was with fire.
    EXPECT_EQ(c->status_stacks("Burn"), 5);
    f.step();
    o->Move({4, 0}, false, false);
    EXPECT_EQ(c->status_stacks("Burn"), 9);
}

// Catching fire shows a popup naming what burns, unless the character is a lifeless thing, is
// of fire itself, or is a water creature in a mere fire.
TEST(TileKinds, CatchingFireShowsWhatBurnsOnlyOnThoseThatVisiblyBurn) {
    // The flag is an index set in the character's flags, with -1 for none; shown lists the texts
    // of the popups expected, in order.
    struct Case {
        const char* tile;
        int flag;  // -1: none
        bool inanimate;
        std::vector<std::string> shown;
    };
    // Flag 3 silences the popup in fire but not in lava, which is why it has a row for each tile.
    // Flag 66 silences it in fire although the burn itself still lands.
    const Case cases[] = {
        {"FireTile", -1, false, {"COMBAT_POPUP_FIRE"}},
        {"LavaTile", -1, false, {"COMBAT_POPUP_LAVA"}},
        {"FireTile", 3, false, {}},
        {"LavaTile", 3, false, {"COMBAT_POPUP_LAVA"}},
        {"FireTile", 66, false, {}},
        {"FireTile", -1, true, {}},
    };
    // With no strings loaded the popups show their keys as text, and the rows compare against
    // those keys.
    strings_database().clear();
    for (const Case& k : cases) {
        BattleField f(2, 1);
        f.tile(k.tile, {1, 0});
        f.step();
        Character* c = f.character({0, 0});
        c->health = c->max_health = 100;
        if (k.flag >= 0) c->flags.set(static_cast<size_t>(k.flag));
        c->inanimate = k.inanimate;
        // The character starts on a bare cell and walks in, because entering the tile is what sets
        // it alight.
        c->grid_object->Move({1, 0}, false, false);
        // A lifeless thing does not take the burn at all; everyone else does.
        EXPECT_EQ(c->status_stacks("Burn") >= 1, !k.inanimate) << k.tile << " flag " << k.flag;
        // The popups are gathered from the scene by type. Entries that are null or already
        // destroyed are skipped, and what remains must match in number as well as in text, so a
        // doubled popup fails.
        std::vector<std::string> shown;
        ComponentListRef<DamageNumber> all = c->GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) shown.push_back(wide_to_utf8(all[i]->text));
        EXPECT_EQ(shown, k.shown) << k.tile << " flag " << k.flag << " inanimate " << k.inanimate;
    }
}

TEST(TileKinds, CreepHurtsOnWadingInAndEachTurnButNotFromCreepToCreep) {
    BattleField f(4, 1);
    TacticsTile* first = f.tile("CreepTile", {1, 0});
    f.tile("CreepTile", {2, 0});
    f.step();
    Character* c = f.character({0, 0});
    c->health = c->max_health = 10;
    c->grid_object->Move({1, 0}, false, false);
    EXPECT_EQ(c->health, 9);
    // The step starts a new frame before the move. Without it, the rule of one hit per class and
    // frame could be what keeps the health at 9, and the test would not show that creep to creep
    // is free.
    f.step();
    c->grid_object->Move({2, 0}, false, false);
    EXPECT_EQ(c->health, 9);
    f.step();
    // The turn hook is called by hand on the tile the character now stands on; it costs the same 1
    // health as wading in did.
    f.grid->tile_at({2, 0}, TacticsLayer::Tiles)->CharacterBeginTurn(c);
    EXPECT_EQ(c->health, 8);
    // Creep drops a burn carried by any hit.
    DamageInstance burning;
    burning.AddEffectStacks("Burn", 3);
    // Called directly on the tile, with no attack around it, so the change to the hit can be read
    // from the instance. The effect is gone entirely, not reduced from its 3 stacks.
    first->ModifyOccupantDamage(c, burning, false);
    EXPECT_FALSE(burning.HasEffect("Burn"));
}

TEST(TileKinds, OneCharacterOnTwoTilesOfAClassIsHitOncePerFrame) {
    BattleField f(4, 4);
    f.tile("MetalTile", {1, 1});
    f.tile("MetalTile", {2, 1});
    f.tile("MetalTile", {1, 2});
    f.tile("MetalTile", {2, 2});
    f.step();
    Character* c = f.character({0, 0});
    c->health = c->max_health = 20;
    // With a 2x2 footprint, one move to (1, 1) enters all four metal tiles in the same frame. The
    // loss is 2 in total; four separate hits of 2 would have left 12 of the 20.
    c->grid_object->set_footprint_2x2();
    c->grid_object->Move({1, 1}, false, false);
    EXPECT_EQ(c->health, 18);
}

// Brambles prick whoever steps in (tall ones harder) with grass damage, never the dead; grass
// crosses them freely and the immune weigh only their danger.
TEST(TileKinds, BramblesPrickWalkersAndPriceTheirPaths) {
    // The field lost is the health taken from a start of 20 by a single step onto the tile.
    struct Case {
        const char* tile;
        bool dead;
        int lost;
    };
    const Case cases[] = {{"BrambleTile", false, 2}, {"TallBrambleTile", false, 4}, {"BrambleTile", true, 0}};
    for (const Case& k : cases) {
        BattleField f(3, 1);
        f.tile(k.tile, {1, 0});
        f.step();
        Character* c = f.character({0, 0});
        c->health = c->max_health = 20;
        // Marked dead while its health is still 20, so the unchanged health shows that the mark is
        // what spares it, not a lack of health to lose.
        c->dead = k.dead;
        c->grid_object->Move({1, 0}, false, false);
        EXPECT_EQ(20 - c->health, k.lost) << k.tile << (k.dead ? " dead" : "");
    }
    // The second half asks for path costs without moving anyone. The same walker is used three
    // times, changed only in its immunity and elements.
    BattleField f(3, 1);
    TacticsTile* tall = f.tile("TallBrambleTile", {1, 0});
    f.step();
    Character* walker = f.character({0, 0});
    const TilePathCost plain = tall->GetPathCost(walker);
    EXPECT_EQ(plain.move_cost_floor, 2);
    EXPECT_EQ(plain.danger, 150);
    walker->element_immunity.add(Element::grass);
    const TilePathCost immune = tall->GetPathCost(walker);
    // Immunity to grass takes away both movement costs but leaves the danger of 150, so a path
    // search still sees the tile as one to avoid.
    EXPECT_EQ(immune.move_cost, 0);
    EXPECT_EQ(immune.move_cost_floor, 0);
    EXPECT_EQ(immune.danger, 150);
    // The immunity is cleared first so that the next result comes from the walker's own element
    // alone. Being of grass removes the danger as well, but one step still costs 1.
    walker->element_immunity.clear();
    walker->set_elements(ElementList(Element::grass));
    const TilePathCost grass = tall->GetPathCost(walker);
    EXPECT_EQ(grass.move_cost, 1);
    EXPECT_EQ(grass.move_cost_floor, 0);
    EXPECT_EQ(grass.danger, 0);
    // A strict replacement of tall brambles by brambles is refused.
    EXPECT_EQ(tall->ReplaceWith("BrambleTile", true), nullptr);
    EXPECT_EQ(tile_name(f, {1, 0}), "TallBrambleTile");
}

TEST(TileKinds, WaterFreezesHitsOnItsOccupantAndDropsBurns) {
    BattleField f(3, 3);
    TacticsTile* water = f.tile("WaterTile", {1, 1});
    auto* multiplier = f.scene->AddComponent<TileDamageMultiplier>(f.scene->create_entity());
    f.step();
    Character* c = f.character({1, 1});
    // The field flagged is passed as the last argument of ModifyOccupantDamage; ally and other are
    // the two factors given to the multiplier for that row.
    struct Case {
        std::vector<Element> set;
        bool flagged;
        int32_t ally, other;
        int32_t freeze;
    };
    // The multiplier scales the stack only when flagged is false: factors of 3 give 1 stack in the
    // first row. With 3 and 5 the result is 3, and with 0 and 5 it is 0, so the ally factor is the
    // one used. Fire or heat in the same hit stops the freeze.
    const Case cases[] = {
        {{Element::ice}, true, 3, 3, 1},
        {{Element::ice}, false, 1, 1, 1},
        {{Element::ice}, false, 3, 5, 3},
        {{Element::ice}, false, 0, 5, 0},
        {{Element::ice, Element::fire}, false, 1, 1, 0},
        {{Element::ice, Element::heat}, true, 1, 1, 0},
        {{Element::fire}, true, 1, 1, 0},
    };
    // The owner is the very character being hit, which puts the hit on the ally side of the
    // multiplier.
    multiplier->owner = c;
    f.grid->register_global_passive(multiplier);
    for (const Case& k : cases) {
        multiplier->ally_factor = k.ally;
        multiplier->other_factor = k.other;
        // A new instance for each row, because the call changes it in place and stacks would
        // otherwise carry over. Each one starts with 2 stacks of Burn, and water must drop them in
        // every row, including those with fire.
        DamageInstance d;
        for (Element e : k.set) d.elements.add(e);
        d.AddEffectStacks("Burn", 2);
        water->ModifyOccupantDamage(c, d, k.flagged);
        EXPECT_EQ(d.EffectStacks("Freeze"), k.freeze);
        EXPECT_FALSE(d.HasEffect("Burn"));
    }
}

TEST(TileKinds, HitsOnCharactersInLiquidsAreChangedByTheLiquid) {
    BattleField f(3, 1);
    f.tile("WaterTile", {0, 0});
    f.tile("CreepTile", {1, 0});
    f.tile("RockTile", {2, 0});
    f.step();
    Character* wet = f.character({0, 0});
    Character* crept = f.character({1, 0});
    Character* dry = f.character({2, 0});
    // The same hit goes through damage_tile in all three cells, so the differences between the
    // characters come from the ground. Unlike the direct calls above, this covers the grid's own
    // handling as well as the tile's.
    for (iVec2D c : {iVec2D{0, 0}, iVec2D{1, 0}, iVec2D{2, 0}}) {
        DamageInstance d;
        d.elements.add(Element::ice);
        d.AddEffectStacks("Burn", 2);
        f.grid->damage_tile(d, c);
    }
    // Ice meeting the water around a character freezes it, and the water tile adds its own
    // stack to that same effect; creep is water too, but adds nothing of its own.
    EXPECT_EQ(wet->status_stacks("Freeze"), 2);
    EXPECT_EQ(wet->status_stacks("Burn"), 0);
    EXPECT_EQ(crept->status_stacks("Freeze"), 1);
    EXPECT_EQ(crept->status_stacks("Burn"), 0);
    // Rock is no liquid and leaves the 2 stacks of Burn as they were, which shows that the hit
    // does deliver them where nothing takes them away.
    EXPECT_EQ(dry->status_stacks("Burn"), 2);
}

// The ground's elements act on whoever stands on it: water thrown at a character on frozen
// ground freezes it, unless the hit or the air around it is hot.
TEST(TileKinds, AWaterHitFreezesACharacterStandingOnFrozenGround) {
    struct Case {
        const char* ground;
        bool heat_wave;
        int32_t freeze;
    };
    // The four frozen grounds freeze the character and the two plain ones do not. The last row
    // repeats the ice tile with heat in the air, where the same splash must give no stack.
    const Case cases[] = {
        {"IceTile", false, 1}, {"SnowTile", false, 1}, {"PackedSnowTile", false, 1},
        {"IceShardsSmall", false, 1}, {"RockTile", false, 0}, {"BlankTile", false, 0},
        {"IceTile", true, 0},
    };
    for (const Case& k : cases) {
        BattleField f(3, 1);
        f.tile(k.ground, {1, 0});
        // The heat comes from a passive registered for the whole board; neither the splash nor the
        // ground carries it.
        if (k.heat_wave) {
            auto* weather = f.scene->AddComponent<Passive>(f.scene->create_entity());
            weather->contributed_elements.add(Element::heat);
            f.grid->register_global_passive(weather);
        }
        f.step();
        Character* c = f.character({1, 0});
        c->health = c->max_health = 20;
        DamageInstance splash;
        splash.elements.add(Element::water);
        // Takes the accuracy roll out of the test, so a row cannot fail through a miss.
        splash.cant_miss = true;
        f.grid->damage_tile(splash, {1, 0});
        EXPECT_EQ(c->status_stacks("Freeze"), k.freeze) << k.ground << (k.heat_wave ? " in the heat" : "");
    }
}

TEST(TileKinds, WindTurnsWaterIntoACurrentThatPushesAlongItsDirection) {
    BattleField f(4, 1);
    f.tile("WaterTile", {0, 0});
    f.tile("WaterTile", {1, 0});
    f.tile("RockTile", {2, 0});
    f.step();
    // The wind element turns the water into a current, and the direction of the hit becomes the
    // direction of the current; both have to be set on the instance.
    DamageInstance gust;
    gust.elements.add(Element::wind);
    gust.direction = {1, 0};
    f.grid->damage_tile(gust, {0, 0});
    TacticsTile* current = f.grid->tile_at({0, 0}, TacticsLayer::Tiles);
    ASSERT_EQ(current->type_name(), "WaterTile_Current");
    EXPECT_EQ(current->direction, (iVec2D{1, 0}));
    // Plain water does not replace a running current.
    EXPECT_EQ(current->ReplaceWith("WaterTile", false), current);
    Character* swimmer = f.character({0, 0});
    std::vector<TacticsObject*> pushed;
    // Takes the place of the grid's own handling, so the push is recorded and not carried out. The
    // swimmer stays in the cell, and the knockback can be read before anything uses it up.
    f.grid->queue_knockback = [&](TacticsObject* o) { pushed.push_back(o); };
    // The current keeps to one push per round. The first call pushes the swimmer by twice the
    // direction, (2, 0); the second comes in the same round, so the list stays at one entry.
    f.grid->round_number = 1;
    current->DoRoundEndStuff();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(swimmer->grid_object->knockback, (iVec2D{2, 0}));
    EXPECT_TRUE(swimmer->current_carried);
    current->DoRoundEndStuff();
    EXPECT_EQ(pushed.size(), 1u);
}

TEST(TileKinds, SupercooledWaterThawsWithoutIceWeatherAndFreezesUnderASteppingCharacter) {
    BattleField f(3, 1);
    f.tile("SupercooledWater", {0, 0});
    f.step();
    EXPECT_EQ(tile_name(f, {0, 0}), "WaterTile");

    // The icy weather must be registered before the second tile is laid; without it, one step is
    // enough to turn supercooled water into plain water, as just seen.
    auto* weather = f.scene->AddComponent<Passive>(f.scene->create_entity());
    weather->contributed_elements.add(Element::ice);
    f.grid->register_global_passive(weather);
    f.tile("SupercooledWater", {2, 0});
    f.step();
    EXPECT_EQ(tile_name(f, {2, 0}), "SupercooledWater");
    Character* c = f.character({1, 0});
    // The freeze lands during the move itself, while the tile turns to ice only after a delay. It
    // is unchanged 6 steps later and has become ice by the 18th.
    c->grid_object->Move({2, 0}, false, false);
    EXPECT_EQ(c->status_stacks("Freeze"), 1);
    f.step(6);
    EXPECT_EQ(tile_name(f, {2, 0}), "SupercooledWater");
    f.step(12);
    EXPECT_EQ(tile_name(f, {2, 0}), "IceTile");
}

TEST(TileKinds, SnowStopsASlideAndIsPackedByItsStepper) {
    BattleField f(3, 1);
    f.tile("SnowTile", {1, 0});
    f.step();
    Character* c = f.character({0, 0});
    // Set by hand to stand for a slide still in progress; entering the snow must clear it to zero
    // within the same move.
    c->grid_object->knockback = {2, 0};
    c->grid_object->Move({1, 0}, false, false);
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{0, 0}));
    // The move has already replaced the snow, so the tile is fetched from the cell again. The cast
    // gives null for any other type, which the next line turns into a clear stop.
    auto* packed = dynamic_cast<PackedSnowTile*>(f.grid->tile_at({1, 0}, TacticsLayer::Tiles));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->packer.get(), c);
    // Without an animation running the packer is let go and the floor cost drops.
    f.step();
    EXPECT_EQ(packed->packer.get(), nullptr);
    EXPECT_EQ(packed->move_cost_floor, 0);
}

TEST(TileKinds, GlassShattersUnderPhysicalHitsOnly) {
    // The flag change_tile adds a ChangeTile effect to the hit; after is the tile found one step
    // later.
    struct Case {
        int32_t type, amount;
        bool change_tile;
        const char* after;
    };
    // A hit breaks the glass if its type is physical or trap and its amount is above 0. A spell of
    // the same amount leaves it whole, and so does a physical hit that carries ChangeTile.
    const Case cases[] = {
        {damage_type::physical, 3, false, "BlankTile"},
        {damage_type::spell, 3, false, "GlassTile"},
        {damage_type::physical, 0, false, "GlassTile"},
        {damage_type::physical, 3, true, "GlassTile"},
        {damage_type::trap, 1, false, "BlankTile"},
    };
    for (const Case& k : cases) {
        BattleField f(2, 1);
        f.tile("GlassTile", {0, 0});
        f.step();
        DamageInstance d;
        d.type = k.type;
        d.amount = k.amount;
        if (k.change_tile) d.AddEffectStacks("ChangeTile", 1);
        f.grid->damage_tile(d, {0, 0});
        // The result is read one step after the hit, so the test does not require the break to
        // happen within damage_tile.
        f.step();
        EXPECT_EQ(tile_name(f, {0, 0}), k.after) << k.type << " " << k.amount;
    }
}

TEST(TileKinds, FloatingGlassCutsStopsAndFalls) {
    BattleField f(2, 1);
    f.tile("FloatingGlassTile", {1, 0});
    f.step();
    Character* c = f.character({0, 0});
    c->health = c->max_health = 10;
    // A slide under way again, so that the entry can show all its effects at once: 2 health lost,
    // one stack of Bleed and the knockback cleared.
    c->grid_object->knockback = {1, 0};
    c->grid_object->Move({1, 0}, false, false);
    EXPECT_EQ(c->health, 8);
    EXPECT_EQ(c->status_stacks("Bleed"), 1);
    EXPECT_EQ(c->grid_object->knockback, (iVec2D{0, 0}));
    f.step();
    // After one more step the pane lies on the ground as ordinary glass, with the character still
    // in the cell.
    EXPECT_EQ(tile_name(f, {1, 0}), "GlassTile");
}

TEST(TileKinds, TallPlantsHalvePhysicalAccuracyAfterTheirFirstFrame) {
    BattleField f(2, 1);
    TacticsTile* grass = f.tile("TallGrassTile", {0, 0});
    Character* hider = f.character({0, 0});
    Character* shooter = f.character({1, 0}, 2);
    // Builds a fresh hit each time and returns the accuracy the tile leaves on it. The shooter is
    // given as the source, and the hook is called directly, so no roll is made and the value can
    // be compared exactly.
    auto attack = [&](int32_t type, bool fire, bool cant_miss) {
        DamageInstance d;
        d.type = type;
        d.source = shooter->grid_object;
        d.cant_miss = cant_miss;
        if (fire) d.elements.add(Element::fire);
        grass->ModifyOccupantDamage(hider, d, false);
        return d.accuracy;
    };
    // This must run before any step: in the frame it was laid, the grass gives no cover. After the
    // step the same hit comes back at 0.5.
    EXPECT_EQ(attack(damage_type::physical, false, false), 1.0);  // the tile's first frame
    f.step();
    EXPECT_EQ(attack(damage_type::physical, false, false), 0.5);
    EXPECT_EQ(attack(damage_type::generic_physical, false, false), 0.5);
    EXPECT_EQ(attack(damage_type::spell, false, false), 1.0);
    // Fire in a physical hit sees through the cover, and so does a hit that cannot miss; both keep
    // their full accuracy of 1.0.
    EXPECT_EQ(attack(damage_type::physical, true, false), 1.0);
    EXPECT_EQ(attack(damage_type::physical, false, true), 1.0);
}

TEST(TileKinds, AHeavyWalkerTramplesTallGrassAndAFlyerDoesNot) {
    BattleField f(3, 1);
    f.tile("TallGrassTile", {0, 0});
    f.tile("TallGrassTile", {2, 0});
    f.step();
    Character* walker = f.character({0, 0});
    // Flags are indexed by element value, so this sets the heavy element's own flag on the
    // character.
    walker->flags.set(static_cast<size_t>(Element::heavy));
    Character* flyer = f.character({2, 0});
    flyer->flags.set(static_cast<size_t>(Element::heavy));
    // Flying is recorded both on the grid object and on the character, and the test sets both to
    // keep them in agreement. Both characters are heavy, so flying is the difference that spares
    // the grass.
    flyer->grid_object->flying = 1;
    flyer->flying = true;
    // Neither character moves: standing on the grass during a step is enough to trample it.
    f.step();
    EXPECT_EQ(tile_name(f, {0, 0}), "GrassTile");
    EXPECT_EQ(tile_name(f, {2, 0}), "TallGrassTile");
}

TEST(TileKinds, FlowersRaiseRegenerationAndCountFlowers) {
    BattleField f(2, 1);
    TacticsTile* flower = f.tile("FlowerTile", {0, 0});
    TacticsTile* tall = f.tile("TallFlowerTile", {1, 0});
    Character* c = f.character({0, 0});
    // Counted from 0: a character's own mana regeneration is 1 until its numbers are worked out.
    c->mana_regen = 0;
    // The hook is called directly, so each call adds to what is there. The flower brings health
    // regeneration to 2, and the tall one adds 3 more for 5, the same 3 as its flower count.
    flower->ModifyOccupantStats(c);
    EXPECT_EQ(c->health_regen, 2);
    EXPECT_EQ(c->mana_regen, 2);
    tall->ModifyOccupantStats(c);
    EXPECT_EQ(c->health_regen, 5);
    EXPECT_EQ(tall->flowers, 3);
}

TEST(TileKinds, IceMakesPhysicalHitsPushOnlyWhenTheWholeFootprintIsOnIce) {
    BattleField f(3, 3);
    TacticsTile* ice = f.tile("IceTile", {0, 0});
    f.tile("IceTile", {1, 0});
    f.tile("IceTile", {0, 1});
    f.tile("IceTile", {1, 1});
    f.tile("RockTile", {2, 1});
    f.step();
    Character* c = f.character({2, 2});
    c->grid_object->set_footprint_2x2();
    // From (0, 0) the 2x2 footprint covers exactly the four ice tiles, so a physical hit gains a
    // knockback of 1.
    c->grid_object->Move({0, 0}, true, false);
    DamageInstance melee;
    melee.type = damage_type::physical;
    ice->ModifyOccupantDamage(c, melee, false);
    EXPECT_EQ(melee.knockback, 1);
    DamageInstance spell;
    spell.type = damage_type::spell;
    ice->ModifyOccupantDamage(c, spell, false);
    EXPECT_EQ(spell.knockback, 0);
    // One column to the right, the footprint takes in the rock at (2, 1). The same ice tile is
    // asked again, and the push is gone because not every cell under the character is ice.
    c->grid_object->Move({1, 0}, true, false);
    DamageInstance half;
    half.type = damage_type::physical;
    ice->ModifyOccupantDamage(c, half, false);
    EXPECT_EQ(half.knockback, 0);
}

TEST(TileKinds, StalagmitesDropOnEarthOncePerFallAndRollOncePerRound) {
    BattleField f(2, 1);
    auto* s = static_cast<StalagmiteTile*>(f.tile("StalagmiteTile", {0, 0}));
    f.step();
    Character* c = f.character({0, 0});
    c->health = c->max_health = 20;
    // The fall lands when its effect hits; hold it to see that a second trigger does nothing.
    std::vector<std::function<void()>> held;
    // The effect hook is replaced by one that stores the hit callback, so the test decides when
    // the stone lands.
    f.grid->spawn_effect = [&](std::string_view clip, iVec2D, iVec2D, std::function<void()> hit,
                              const TacticsGrid::EffectArt&) {
        EXPECT_EQ(clip, "StalactiteFall");
        held.push_back(std::move(hit));
    };
    DamageInstance quake;
    quake.elements.add(Element::earth);
    f.grid->damage_tile(quake, {0, 0});
    // A second trigger by another element while the first fall is still in the air. Only one
    // callback may be held, since a second would mean double damage.
    s->ApplyElements(ElementList(Element::quake));
    ASSERT_EQ(held.size(), 1u);
    // Placed in the cell after the fall began but before it lands. It loses 5 health like the
    // first character, so those struck are picked at the moment of landing.
    Character* late = f.character({0, 0});
    late->health = late->max_health = 20;
    held[0]();
    EXPECT_EQ(c->health, 15);
    EXPECT_EQ(late->health, 15);
    EXPECT_EQ(tile_name(f, {0, 0}), "StalagmiteTile");
    // The mark is cleared on landing; the tile itself stays a stalagmite.
    EXPECT_EQ(s->falling, 0);
    held.clear();
    f.grid->round_number = 4;
    // Copies of the generator's state show whether a roll was made, whatever its outcome. The
    // first round end changes the state, and the second, in the same round, must leave it as it
    // was.
    const Random before = thread_random;
    s->DoRoundEndStuff();
    const Random after_first = thread_random;
    EXPECT_NE(before.s0, after_first.s0);
    s->DoRoundEndStuff();
    EXPECT_EQ(thread_random.get().s0, after_first.s0);
}

TEST(TileKinds, ToxicNeverNamesOneStatTwiceAndLuckTurnsChangesUp) {
    BattleField f(1, 1);
    TacticsTile* toxic = f.tile("ToxicTile", {0, 0});
    f.step();
    Character* c = f.character({0, 0});
    // Luck so great that every roll goes its way.
    c->base_stats[Character::kLck] = 505;
    // The raised base stat has to be worked into the character's numbers before the tile's rolls
    // can take it into account.
    c->recompute_stats(nullptr, true);
    // The statuses that still count, in the order they landed.
    auto statuses = [c] {
        std::vector<Status*> out;
        for (Component* comp : c->entity->components)
            if (comp && !comp->destroyed && comp->has_type(Status::kTypeId) && !static_cast<Status*>(comp)->removed)
                out.push_back(static_cast<Status*>(comp));
        return out;
    };
    // The choice of stats is random, so the turn is repeated to give a repeated stat many chances
    // to show up.
    for (int i = 0; i < 20; ++i) {
        // The lambda returns a list of its own, so removing statuses does not disturb the walk
        // over the entity's components. Without this, the two new statuses could not be told from
        // those of earlier turns.
        for (Status* s : statuses()) s->Remove();
        f.step();
        toxic->CharacterBeginTurn(c);
        const std::vector<Status*> now = statuses();
        ASSERT_EQ(now.size(), 2u);
        // Each stat change is a status type of its own, so two different type names mean two
        // different stats. Both stand at +1 because luck turns the changes upward.
        EXPECT_NE(now[0]->type_name(), now[1]->type_name());
        EXPECT_EQ(now[0]->stacks, 1);
        EXPECT_EQ(now[1]->stacks, 1);
    }
}

TEST(TileKinds, GlitchConfusesEnemiesAndScramblesPlayerCats) {
    BattleField f(2, 1);
    TacticsTile* glitch = f.tile("GlitchTile", {1, 0});
    f.step();
    Character* cat = f.character({0, 0});
    // Both marks are set to make this a player's cat. Such a cat gets Scrambled on entering, and
    // the late turn hook gives it no Confusion.
    cat->is_player_cat = cat->has_cat_data = true;
    cat->grid_object->Move({1, 0}, false, false);
    EXPECT_EQ(cat->status_stacks("Scrambled"), 1);
    glitch->CharacterBeginTurnLate(cat);
    EXPECT_EQ(cat->status_stacks("Confusion"), 0);
    f.step();
    Character* enemy = f.character({0, 0}, 2);
    enemy->grid_object->Move({1, 0}, false, false);
    EXPECT_EQ(enemy->status_stacks("Confusion"), 1);
    f.step();
    // The enemy gains one stack of Confusion on entering and a second from the hook late in its
    // turn.
    glitch->CharacterBeginTurnLate(enemy);
    EXPECT_EQ(enemy->status_stacks("Confusion"), 2);
}

TEST(TacticsTile, ReplacementToItsOwnTypeOrARefusedTypeCreatesNothing) {
    BattleField f(2, 1);
    TacticsTile* grass = f.tile("GrassTile", {0, 0});
    // The component count is taken to prove that neither call builds a tile and then throws it
    // away: asking for the same type returns the tile itself, and an unknown type returns null.
    const size_t before = f.scene->component_count();
    EXPECT_EQ(grass->ReplaceWith("GrassTile", false), grass);
    EXPECT_EQ(grass->ReplaceWith("NoSuchTile", false), nullptr);
    EXPECT_EQ(f.scene->component_count(), before);
    TacticsTile* flower = f.tile("FlowerTile", {1, 0});
    // The second argument makes the replacement strict: flowers then refuse to become plain grass
    // and null comes back. The same request without it goes through.
    EXPECT_EQ(flower->ReplaceWith("GrassTile", true), nullptr);
    EXPECT_EQ(tile_name(f, {1, 0}), "FlowerTile");
    EXPECT_NE(flower->ReplaceWith("GrassTile", false), nullptr);
    EXPECT_EQ(tile_name(f, {1, 0}), "GrassTile");
}

TEST(TacticsTile, ACellMayReturnToATypeOnceAFrame) {
    BattleField f(1, 1);
    f.tile("GrassTile", {0, 0});
    f.step();
    // Fetches the tile from the cell on each call, because after a flip the earlier pointer no
    // longer stands for what is there.
    auto flip = [&](const char* name) { return f.grid->tile_at({0, 0}, TacticsLayer::Tiles)->ReplaceWith(name, false); };
    ASSERT_NE(flip("DirtTile"), nullptr);   // A -> B
    ASSERT_NE(flip("GrassTile"), nullptr);  // back to A: allowed, sets the guard
    EXPECT_EQ(flip("DirtTile"), nullptr);   // B again: refused while the guard is set
    EXPECT_EQ(tile_name(f, {0, 0}), "GrassTile");
    // The guard lasts for the frame; after a step the change refused above is allowed.
    f.step();
    EXPECT_NE(flip("DirtTile"), nullptr);
    EXPECT_EQ(tile_name(f, {0, 0}), "DirtTile");
}

TEST(TacticsTile, RandomDifferentTileDrawsAmongTheOtherTypes) {
    // The candidates of a random replacement, less the tile's own type.
    const std::vector<std::string> others = {
        "BrambleTile",   "TallBrambleTile", "CreepTile",    "OilTile",        "ToxicTile",     "FireTile",
        "GlassTile",     "FloatingGlassTile", "TallGrassTile", "FlowerTile",   "TallFlowerTile", "IceTile",
        "IceShardsSmall", "IceShardsBig",   "LavaTile",     "GlitchTile",     "RoadTile",      "RockTile",
        "DirtTile",      "StalagmiteTile",  "WaterTile",    "SupercooledWater"};
    int changed = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BattleField f(1, 1, seed);
        TacticsTile* grass = f.tile("GrassTile", {0, 0});
        // The copy must be taken after the tile is laid and before the replacement, so that it
        // makes the same draw the tile is about to make without using it up.
        Random copy = thread_random;
        // The order of the list matters, since the draw is turned into an index: with 22 names a
        // draw of 0.5 gives 11, which is IceTile. A type added, removed or moved in the tile's own
        // list must be changed here too.
        const std::string drawn = others[static_cast<size_t>(random_unit(copy) * static_cast<double>(others.size()))];
        // Null does not mean failure for this name: the cell has changed all the same, so the
        // result is read from the grid. No step comes between, which leaves a drawn tile no time
        // to change further.
        EXPECT_EQ(grass->ReplaceWith("RandomDifferentTile", false), nullptr);
        EXPECT_EQ(tile_name(f, {0, 0}), drawn) << seed;
        ++changed;
    }
    EXPECT_EQ(changed, 40);
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

TEST(TileKinds, AShadowTileCostsFlagThirteenNothingOnTopOfItsStep) {
    test::BattleField f(4, 4);
    TacticsTile* shadow = f.tile("ShadowTile", {1, 1});
    ASSERT_NE(shadow, nullptr);
    Character* plain = f.character({0, 0});
    Character* marked = f.character({2, 2});
    marked->flags.set(13);
    // Elements the tile would otherwise weigh play no part.
    plain->flags.set(0);
    // The step itself costs 1 for both characters. The flag removes only the floor cost, which is
    // 1 for the plain character even though the tile's own move_cost_floor is 0, so GetPathCost
    // works it out for the character asking.
    for (auto [c, floor] : {std::pair{plain, 1}, std::pair{marked, 0}}) {
        const TilePathCost cost = shadow->GetPathCost(c);
        EXPECT_EQ(cost.move_cost, 1);
        EXPECT_EQ(cost.move_cost_floor, floor);
        EXPECT_EQ(cost.danger, 0);
    }
}

}  // namespace
}  // namespace brennic
