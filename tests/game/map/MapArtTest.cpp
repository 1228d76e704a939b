// The demo's map art against what the map's rules read without drawing it: every node clip of a
// chapter's art stands where its layout in demo/data/map_layouts puts it (the headless runs and
// the drawn map lay out the same nodes), and every node kind's clip has the frames its button
// and the cleared state go to.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DefineShape.h"
#include "game/rules/map/MapArt.h"
#include "game/rules/map/MapNode.h"
#include "tests/game/support/DemoArtShell.h"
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
        // of the drawn map only. Quest hints and the camera's limits are no nodes.
        int named_spots = 0;
        for (uint32_t i = 0; i < art->children.size(); ++i)
            if (const swf::DisplayObject* c = art->children[i];
                c != nullptr && std::string(c->name) != "dots" && std::string(c->name) != "camera_bounds" &&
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
