// The map art as the drawn map reads it: node spots, red guide lines, one-way markers and camera
// limits out of a file another writer made, the guides and markers hidden; the demo's chapter art
// saying what its layout in demo/data/map_layouts says (the headless runs and the drawn map make
// the same map); and every node kind's clip with the frames its button and the cleared state go
// to.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DefineShape.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapArt.h"
#include "game/rules/map/MapNode.h"
#include "game/view/map/MapArtClip.h"
#include "tests/common/RunCommand.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/MapArtFixture.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukTokenReader.h"

using namespace brennic;
using namespace brennic::map;

namespace {

RukObject read_demo_ruk(const std::string& path) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/" + path);
    std::stringstream text;
    text << in.rdbuf();
    RukTokenReader reader;
    reader.tokenize_document(text.str());
    return RukObject::parse(reader);
}

swf::MovieClip* symbol_clip(const std::string& symbol) {
    swf::SWF& file = art_shell::undrawn_demo_swf("swfs/map.swf");
    auto found = file.dictionary.symbol_classes.find(symbol);
    if (found == file.dictionary.symbol_classes.end()) return nullptr;
    auto* clip = dynamic_cast<swf::MovieClip*>(
        file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate());
    if (clip != nullptr) clip->gotoFrame(0);
    return clip;
}

TEST(MapArt, EveryNodeClipOfTheDemoMapsStandsWhereItsLayoutPutsIt) {
    for (const char* symbol : {"MapArt_Tutorial", "MapArt_Alley", "MapArt_Rooftop"}) {
        SCOPED_TRACE(symbol);
        std::vector<std::string> problems;
        const MapArt layout = read_map_art(read_demo_ruk(std::string("data/map_layouts/") + symbol + ".ruk"), problems);
        EXPECT_TRUE(problems.empty());
        ASSERT_FALSE(layout.clips.empty());
        swf::MovieClip* art = symbol_clip(symbol);
        ASSERT_NE(art, nullptr) << "no symbol in swfs/map.swf";
        for (const MapArt::Clip& clip : layout.clips) {
            const swf::DisplayObject* child = art->getChildByName(clip.name);
            ASSERT_NE(child, nullptr) << "no clip named " << clip.name;
            EXPECT_NEAR(child->matrix.tx, clip.position.x, 0.05) << clip.name;
            EXPECT_NEAR(child->matrix.ty, clip.position.y, 0.05) << clip.name;
        }
        // The art's node clips are the layout's, no more: a clip the layout lacks would be a node
        // of the drawn map only. Quest hints, one-way markers and the camera's limits are no nodes.
        int named_spots = 0;
        for (uint32_t i = 0; i < art->children.size(); ++i)
            if (const swf::DisplayObject* c = art->children[i];
                c != nullptr && std::string(c->name) != "dots" && std::string(c->name) != "camera_bounds" &&
                std::string(c->name) != "oneway" &&
                !std::string(c->name).empty() && std::string(c->name).rfind("questdestination_", 0) != 0)
                ++named_spots;
        EXPECT_EQ(named_spots, int(layout.clips.size()));
        EXPECT_EQ(art->getChildByName("dots") != nullptr, layout.has_dots);
        // The drawn map's camera limits are the layout's, and the art splits there: the node
        // clips and the dots under the party, something in front of it after the limits.
        swf::DisplayObject* limits = art->getChildByName("camera_bounds");
        ASSERT_NE(limits, nullptr);
        ASSERT_TRUE(layout.camera_bounds.has_value());
        // Drawn without a window, a shape keeps only its placement: its outline is its
        // definition's.
        auto* shape = dynamic_cast<swf::DefineShape*>(
            art_shell::undrawn_demo_swf("swfs/map.swf").dictionary.get_character(limits->character_id));
        ASSERT_NE(shape, nullptr) << "the limits are a drawn shape";
        swf::Rect b = shape->bounds;
        b = {b.xmin + limits->matrix.tx, b.xmax + limits->matrix.tx, b.ymin + limits->matrix.ty, b.ymax + limits->matrix.ty};
        EXPECT_NEAR(b.xmin, layout.camera_bounds->x_min, 0.5);
        EXPECT_NEAR(b.xmax, layout.camera_bounds->x_max, 0.5);
        EXPECT_NEAR(b.ymin, layout.camera_bounds->y_min, 0.5);
        EXPECT_NEAR(b.ymax, layout.camera_bounds->y_max, 0.5);
        const int split = art->slotOf(limits);
        for (const MapArt::Clip& clip : layout.clips) EXPECT_LT(art->slotOf(art->getChildByName(clip.name)), split) << clip.name;
        EXPECT_LT(art->slotOf(art->getChildByName("dots")), split);
        EXPECT_GT(int(art->children.size()), split + 1) << "nothing stands in front of the party";
        delete art;
    }
}

// The fixture's symbol at its first frame, loaded with the hooks given.
struct FixtureArt {
    explicit FixtureArt(bool drawn) {
        swf::install_display_hooks();
        if (drawn) swf::install_drawing_display_hooks();
        file.load_from_memory("fixture.swf", map_fixture::map_art_swf(), false, 1.0);
        EXPECT_TRUE(file.ok()) << file.error;
        auto found = file.dictionary.symbol_classes.find(map_fixture::kSymbol);
        if (found == file.dictionary.symbol_classes.end()) return;
        root = dynamic_cast<swf::MovieClip*>(
            file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate());
        if (root != nullptr) root->gotoAndStop(0);
    }
    ~FixtureArt() {
        if (root != nullptr) swf::DisplayObject::release(root);
    }
    swf::DisplayObject* with_character(uint16_t id) const {
        for (uint32_t i = 0; i < root->children.size(); ++i)
            if (root->children[i] != nullptr && root->children[i]->character_id == id) return root->children[i];
        return nullptr;
    }
    swf::SWF file;
    swf::MovieClip* root = nullptr;
};

// Loaded to be drawn a shape is a sprite; loaded without drawing, a plain placement. The map
// reads the same layout from both.
TEST(MapArt, ReadsNodeSpotsGuidesOneWaysAndLimitsFromArtAnotherWriterMade) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "loaded to draw" : "loaded without drawing");
        FixtureArt art(drawn);
        ASSERT_NE(art.root, nullptr);
        const MapArt read = read_map_art_clip(*art.root);
        std::vector<std::string> names;
        for (const MapArt::Clip& c : read.clips) names.push_back(c.name);
        EXPECT_EQ(names, (std::vector<std::string>{"gate", "boss", "oneway", "camera_bounds"}));
        ASSERT_GE(read.clips.size(), 2u);
        EXPECT_EQ(read.clips[0].position, (Vec2D{100, 400}));
        EXPECT_EQ(read.clips[1].position, (Vec2D{400, 400}));
        // The black road is drawn for the player; only the red line links.
        ASSERT_EQ(read.guides.size(), 1u);
        EXPECT_EQ(read.guides[0], (std::vector<Vec2D>{{100, 400}, {400, 400}}));
        ASSERT_EQ(read.oneways.size(), 1u);
        EXPECT_EQ(read.oneways[0].position, (Vec2D{250, 400}));
        EXPECT_NEAR(std::cos(read.oneways[0].rotation * M_PI / 180.0), -1.0, 1e-6) << read.oneways[0].rotation;
        ASSERT_TRUE(read.camera_bounds.has_value());
        EXPECT_NEAR(read.camera_bounds->x_min, 20, 1e-3);
        EXPECT_NEAR(read.camera_bounds->x_max, 620, 1e-3);
        EXPECT_NEAR(read.camera_bounds->y_min, 100, 1e-3);
        EXPECT_NEAR(read.camera_bounds->y_max, 500, 1e-3);
        EXPECT_FALSE(read.has_dots);

        hide_map_art_guides(*art.root);
        EXPECT_FALSE(art.with_character(1)->drawn()) << "the guide line";
        EXPECT_FALSE(art.root->getChildByName("oneway")->drawn());
        EXPECT_TRUE(art.with_character(2)->drawn()) << "the road";
        EXPECT_TRUE(art.root->getChildByName("gate")->drawn());
        EXPECT_TRUE(art.root->getChildByName("camera_bounds")->drawn());
    }
}

// The fixture is what the file format says it is: an independent parser (python3-yaswfp) finds
// the same placements and line colours in it.
TEST(MapArt, TheArtFixtureReadsTheSameInAnIndependentParser) {
    if (!test::run_command("/usr/bin/python3 -c 'import yaswfp' 2>&1").empty())
        GTEST_SKIP() << "python3-yaswfp is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quill_map_art_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        const std::vector<uint8_t> bytes = map_fixture::map_art_swf();
        std::ofstream(dir / "art.swf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(dir / "dump.py") << R"PY(
import sys
import yaswfp.swfparser as p
for t in p.parsefile(sys.argv[1]).tags:
    if t.name == "DefineShape3":
        for l in t.Shapes.LineStyles.LineStyles:
            print("shape", t.ShapeId, "line", *l.Color)
    if t.name == "DefineSprite":
        for c in t.ControlTags:
            if c.name == "PlaceObject2":
                print("place", c.CharacterId, getattr(c, "Name", "-"), (c.Matrix.TranslateX or 0) // 20, (c.Matrix.TranslateY or 0) // 20)
)PY";
    }
    const std::string out = test::run_command("/usr/bin/python3 " + (dir / "dump.py").string() + " " + (dir / "art.swf").string() + " 2>&1");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(out,
              "shape 1 line 255 0 0 255\n"
              "shape 2 line 0 0 0 255\n"
              "place 2 - 0 0\n"
              "place 1 - 0 0\n"
              "place 4 gate 100 400\n"
              "place 4 boss 400 400\n"
              "place 4 oneway 250 400\n"
              "place 3 camera_bounds 20 100\n");
}

// The map the rules make from a demo chapter's art and from its layout: the same nodes where the
// same clips stand, the same links in the same order, the same limits and dots. So a headless run
// and the drawn game walk the same map.
TEST(MapArt, EveryDemoChaptersArtMakesTheMapItsLayoutMakes) {
    const std::string maps = std::string(QUILL_SOURCE_DIR) + "/demo/data/maps/";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const RukObject description = read_demo_ruk("data/maps/" + name);
        const std::string symbol = description.child("graphics").get_string_or("");
        if (symbol.empty()) continue;
        auto make = [&](bool from_art) {
            MapInputs in;
            in.art = [&](const std::string& s) -> std::optional<MapArt> {
                if (from_art) {
                    swf::MovieClip* clip = symbol_clip(s);
                    if (clip == nullptr) return std::nullopt;
                    MapArt art = read_map_art_clip(*clip);
                    delete clip;
                    return art;
                }
                std::vector<std::string> problems;
                MapArt art = read_map_art(read_demo_ruk("data/map_layouts/" + s + ".ruk"), problems);
                EXPECT_TRUE(problems.empty());
                return art;
            };
            Random rules{0, 0, 0, 0}, visual{0, 0, 0, 0};
            random_seed(rules, 5);
            random_seed(visual, 6);
            content::ContentErrors errors;
            std::string refusal;
            auto map = ChapterMap::make(name, description, in, rules, visual, errors, refusal);
            EXPECT_NE(map, nullptr) << refusal;
            return map;
        };
        const auto drawn = make(true);
        const auto headless = make(false);
        if (drawn == nullptr || headless == nullptr) continue;
        ++compared;
        auto describe = [](const ChapterMap& m) {
            std::ostringstream out;
            for (const MapNode* n : m.nodes) {
                out << n->name << " " << n->position.x << "," << n->position.y << " " << int(n->type) << " ->";
                for (const MapNode* s : n->next) out << " " << s->name;
                out << "\n";
            }
            out << "camera " << m.camera_bounds.x_min << " " << m.camera_bounds.x_max << " " << m.camera_bounds.y_min
                << " " << m.camera_bounds.y_max << " dots " << m.path_dots.size() << "\n";
            return out.str();
        };
        EXPECT_EQ(describe(*drawn), describe(*headless));
        int links = 0;
        for (const MapNode* n : drawn->nodes) links += int(n->next.size());
        EXPECT_GT(links, 0);
    }
    EXPECT_GE(compared, 3) << "the tutorial, the alley and the rooftop";
}

TEST(MapArt, EveryNodeKindsClipHasTheButtonAndClearedFrames) {
    std::vector<std::string> symbols{"MapNode_Locked"};
    for (int t = 0; t < kMapNodeTypeCount; ++t)
        for (const bool hard : {false, true})
            if (std::string art(type_art(MapNodeType(t), hard)); art != "None") symbols.push_back(art);
    for (const std::string& symbol : symbols) {
        SCOPED_TRACE(symbol);
        swf::MovieClip* clip = symbol_clip(symbol);
        ASSERT_NE(clip, nullptr) << "no symbol in swfs/map.swf";
        for (const char* label : {"up", "over", "down", "disabled", "enable", "cleared_up", "cleared_over", "cleared_down"})
            EXPECT_TRUE(clip->hasLabel(label)) << label;
        EXPECT_NE(clip->getChildByName("bounds"), nullptr) << "the button's hit area";
        delete clip;
    }
}

}  // namespace
