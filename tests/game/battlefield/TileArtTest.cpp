// The ground tiles drawn with the demo's art: auto-tiled road shows the corners its tile worked
// out, again when a neighbour changes, and a fire's clip, layer and light follow its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlefield/TileArt.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/particles/ParticleWorld.h"
#include "tests/game/rules/battlefield/BattlefieldFixture.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;

namespace tile_art_test {
namespace {

using namespace brennic;

struct DrawnField : test::BattleField {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/combat.swf")}; }};
    DrawnField() : test::BattleField(4, 4) {
        director->context.shell = &shell;
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    }
    RendererIso* ground(iVec2D at) {
        TacticsTile* t = grid->tile_at(at, TacticsLayer::Tiles);
        return t && t->entity ? t->entity->GetComponent<RendererIso>() : nullptr;
    }
    // The frames the corner clips "tr", "tl", "tu" and "td" of a tile's art show.
    std::vector<int32_t> corners(iVec2D at) {
        std::vector<int32_t> out;
        RendererIso* r = ground(at);
        for (const char* name : TacticsTile::kCornerClips) {
            auto* clip = r ? dynamic_cast<swf::MovieClip*>(r->find_child(name)) : nullptr;
            out.push_back(clip ? clip->current_frame : -1);
        }
        return out;
    }
};

TEST(TileArt, RoadShowsTheCornersItsTileWorkedOutAndFollowsAReplacedNeighbour) {
    DrawnField f;
    f.tile("RoadTile", {1, 1});
    f.tile("RoadTile", {2, 1});
    f.step();
    EXPECT_GT(keep_tile_art(*f.scene), 0);
    ASSERT_NE(f.ground({1, 1}), nullptr);
    EXPECT_EQ(f.ground({1, 1})->clip_name, "RoadTile");
    // (1, 1) joins (2, 1) on its "tr" and "tu" corners only by their first cell.
    EXPECT_EQ(f.corners({1, 1}), (std::vector<int32_t>{6, 7, 6, 7}));
    EXPECT_EQ(f.corners({2, 1}), (std::vector<int32_t>{7, 3, 7, 3}));
    ASSERT_NE(f.grid->tile_at({2, 1}, TacticsLayer::Tiles)->ReplaceWith("GrassTile", false), nullptr);
    f.step();
    keep_tile_art(*f.scene);
    EXPECT_EQ(f.corners({1, 1}), (std::vector<int32_t>{7, 7, 7, 7}));
}

TEST(TileArt, AFiresClipLayerAndLightFollowItsLevel) {
    DrawnField f;
    f.scene->AddComponent<Lighting>(f.scene->create_entity())->init(RukObject::shared_null);
    auto* fire = static_cast<FireTile*>(f.tile("FireTile", {1, 1}));
    f.step();
    keep_tile_art(*f.scene);
    struct Case {
        const char* clip;
        int32_t layer;
        double light_size;
        float add_alpha;
    };
    const Case cases[] = {
        {"FireTile_Large", kTileAmongCharactersLayer, 1.0, 1.0f},
        {"FireTile_Medium", kTileAmongCharactersLayer, 0.5, 0.75f},
        {"FireTile_Small", kTileGroundLayer, 0.5, 0.75f},
    };
    for (const Case& k : cases) {
        if (&k != &cases[0]) {
            fire->DoRoundEndStuff();
            f.step();
            keep_tile_art(*f.scene);
        }
        std::vector<RendererIso*> shown;
        ComponentListRef<RendererIso> all = fire->GetSceneComponents<RendererIso>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && all[i]->entity == fire->entity) shown.push_back(all[i]);
        ASSERT_EQ(shown.size(), 1u) << k.clip << ": the clip of the level before goes";
        EXPECT_EQ(shown[0]->clip_name, k.clip);
        EXPECT_EQ(shown[0]->layer, k.layer) << k.clip;
        EXPECT_EQ(shown[0]->tag & 1, 1) << k.clip << ": the fire's own art is not lit";
        const auto* light = fire->entity->GetComponent<LightSource>();
        ASSERT_NE(light, nullptr) << k.clip;
        EXPECT_EQ(light->size, k.light_size) << k.clip;
        EXPECT_EQ(light->add.a, k.add_alpha) << k.clip;
        const auto* shimmer = fire->entity->GetComponent<ParticleEmitter>();
        ASSERT_NE(shimmer, nullptr) << k.clip << ": heat shimmers over the fire";
        EXPECT_EQ(shimmer->name, "Lava_Distortion");
    }
}

// Every ground tile the demo's levels lay has its art, and so has what rain makes of it: wet
// weeds grow tall (drawn in two parts, the front among the characters); a fire put out leaves
// the blank cell, which has no art by design.
TEST(TileArt, TheDemosGroundTilesAndWhatRainMakesOfThemAreDrawn) {
    DrawnField f;
    const std::string texts = test::read_file_text(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/battle.csv");
    const std::vector<std::string> laid = {"GrassTile", "DirtTile", "WaterTile", "FireTile", "RoadTile"};
    for (size_t i = 0; i < laid.size(); ++i) f.tile(laid[i], {int32_t(i % 4), int32_t(i / 4)});
    const auto drawn = [&](const char* when) {
        f.step();
        keep_tile_art(*f.scene);
        for (size_t i = 0; i < laid.size(); ++i) {
            TacticsTile* t = f.grid->tile_at({int32_t(i % 4), int32_t(i / 4)}, TacticsLayer::Tiles);
            ASSERT_NE(t, nullptr) << laid[i];
            if (t->art == "none") continue;
            EXPECT_NE(f.ground(t->cell()), nullptr) << when << ": " << t->type_name() << " has no art \"" << t->art << "\"";
            // What the tile box under the pointer shows of it (a tile without a name shows none).
            if (!t->name_key.empty()) {
                EXPECT_NE(texts.find("\n" + t->name_key + ","), std::string::npos) << when << ": " << t->name_key << " is not in the demo's texts";
            }
        }
    };
    drawn("as laid");
    for (size_t i = 0; i < laid.size(); ++i)
        if (TacticsTile* t = f.grid->tile_at({int32_t(i % 4), int32_t(i / 4)}, TacticsLayer::Tiles))
            t->OnElements(ElementList(Element::water));
    EXPECT_EQ(f.grid->tile_at({0, 0}, TacticsLayer::Tiles)->type_name(), "TallGrassTile");
    drawn("after rain");
}

// A glitch has no art of its own: drawn with the demo's particles, squares of its particle
// "GlitchTile" keep blinking up out of its cell, each shown by its clip.
TEST(TileArt, AGlitchShowsByItsParticlesOverItsCell) {
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "particles.ruk", std::ios::binary);
    test::ParticleWorld world({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/battleui.swf"}, false);
    world.director.context.shell = &shell;
    // Particles make their clips through the start-up's lookup of the loaded art, as in the game.
    widget_hooks().instantiate_symbol = [&shell](const std::string& name) { return shell.instantiate(name); };
    auto* grid = world.scene->AddComponent<TacticsGrid>(world.scene->create_entity());
    grid->resize(4, 4);
    TacticsTile* glitch = SpawnTile("GlitchTile", world.scene, {2, 1});
    ASSERT_NE(glitch, nullptr);
    world.step();
    EXPECT_EQ(keep_tile_art(*world.scene), 1);
    world.step(60);
    keep_tile_art(*world.scene);
    const auto* emitter = glitch->entity->GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->name, "GlitchTile");
    EXPECT_EQ(glitch->entity->GetComponents<ParticleEmitter>().size(), 1u) << "one emitter however often the art is kept";
    int32_t shown = 0;
    const Vec3D at = glitch->object->display_position({2, 1});
    for (const ComponentHandle& h : emitter->systems)
        if (const auto* system = h.get_as<ParticleSystem>()) {
            EXPECT_EQ(system->definition.movieclip_name, "MoteGlitch");
            EXPECT_FALSE(system->clip_warned) << "its clip could not be made";
            for (uint32_t i = 0; i < system->slot_count(); ++i) {
                const Particle& p = system->slots()[i];
                if (!p.live() || p.display == nullptr) continue;
                ++shown;
                EXPECT_LT(std::abs(p.x - at.x), 0.6) << "a square far from its cell";
                EXPECT_LT(std::abs(p.z - at.z), 0.6) << "a square far from its cell";
            }
        }
    EXPECT_GT(shown, 0);
    widget_hooks().instantiate_symbol = nullptr;
}

}  // namespace
}  // namespace tile_art_test
