// Worn items' own looks: the demo's items have art at the frames their data names, an item made
// of pieces shows the pieces its record picks (on the cat as on its icon), and "TintItem"
// passives colour the item unless the record is one they ignore.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/WornItemLooks.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Fnv1a.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;
using namespace brennic::items;

namespace brennic {
namespace {

swf::SWF& worn_item_art() { return art_shell::undrawn_demo_swf("swfs/cats.swf"); }

std::string demo_file_text(const std::string& path) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo's worn items as the content database reads them.
struct DemoItems {
    DemoItems() {
        auto content = std::make_shared<CatContent>();
        content->items = RukObject::load_from_text(demo_file_text("data/items/worn_items.ruk"));
        set_cat_content(content);
    }
    ~DemoItems() { set_cat_content(nullptr); }
};

// The named pieces below a display object, depth first.
void collect_pieces(swf::DisplayObject* o, std::vector<swf::MovieClip*>& out) {
    auto* holder = o != nullptr && (o->kind() == 1 || o->kind() == 2) ? static_cast<swf::DisplayObjectContainer*>(o) : nullptr;
    if (holder == nullptr) return;
    for (uint32_t i = 0; i < holder->children.size(); ++i) {
        swf::DisplayObject* child = holder->children[i];
        if (child == nullptr) continue;
        if (child->kind() == 2 && child->name[0] != '\0') out.push_back(static_cast<swf::MovieClip*>(child));
        collect_pieces(child, out);
    }
}

TEST(WornItemLooks, EveryDemoItemHasItsOwnArtAtTheFrameItsDataNames) {
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&worn_item_art()}; });
    const RukObject items = RukObject::load_from_text(demo_file_text("data/items/worn_items.ruk"));
    ASSERT_GT(items.child_count(), 10);
    const std::map<std::string, std::string> clip_of = {
        {"head", "HeadItemF"}, {"face", "FaceItemF"}, {"neck", "NeckItemF"}, {"weapon", "Weapon"}, {"trinket", "Trinket"}};
    // Two items at one frame of one clip would look the same, unless one tints the picture it shares.
    std::map<std::pair<std::string, int64_t>, std::string> taken;
    for (const RukObject& item : items) {
        SCOPED_TRACE(item.name);
        const std::string clip_name = clip_of.at(item.child("kind").get_string_or(""));
        const int64_t frame = item.child("frame").get_int_or(-1);
        ASSERT_GE(frame, 1);
        if (!item.child("passives").child("TintItem").exists()) {
            EXPECT_TRUE(taken.emplace(std::make_pair(clip_name, frame), item.name).second) << "frame " << frame << " of " << clip_name;
        }
        std::unique_ptr<swf::DisplayObject, void (*)(swf::DisplayObject*)> art(shell.instantiate(clip_name), &swf::DisplayObject::release);
        auto* clip = dynamic_cast<swf::MovieClip*>(art.get());
        ASSERT_NE(clip, nullptr);
        ASSERT_GE(clip->frameCount(), frame) << "the clip ends before the item's frame";
        clip->gotoAndStop(static_cast<int32_t>(frame - 1));
        EXPECT_TRUE(clip->hasDrawableContent());
    }
}

TEST(WornItemLooks, PiecesTakeTheFramesTheRecordPicksAndOnlyForItemsMadeOfPieces) {
    DemoItems demo;
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&worn_item_art()}; });
    auto scarf_art = [&shell] {
        auto* clip = dynamic_cast<swf::MovieClip*>(shell.instantiate("NeckItemF"));
        clip->gotoAndStop(3);  // PatchworkScarf's frame 4
        return std::unique_ptr<swf::MovieClip, void (*)(swf::DisplayObject*)>(clip, &swf::DisplayObject::release);
    };
    Equipment scarf("PatchworkScarf");
    std::vector<std::vector<int32_t>> seen;
    for (const char* aux : {"", "red", "Tabitha's"}) {
        SCOPED_TRACE(aux);
        scarf.str_aux = aux;
        auto art = scarf_art();
        randomize_item_piece_frames(art.get(), &scarf);
        std::vector<swf::MovieClip*> pieces;
        collect_pieces(art.get(), pieces);
        ASSERT_EQ(pieces.size(), 3u) << "patch1, patch2, patch3";
        std::vector<int32_t> frames;
        for (swf::MovieClip* piece : pieces) {
            const std::string key = std::string(aux) + ":" + piece->name;
            EXPECT_EQ(piece->current_frame, static_cast<int32_t>(fnv1a64(key) % 4u)) << piece->name;
            EXPECT_FALSE(piece->playing());
            frames.push_back(piece->current_frame);
        }
        // The same record again: the same pieces.
        auto again = scarf_art();
        randomize_item_piece_frames(again.get(), &scarf);
        std::vector<swf::MovieClip*> again_pieces;
        collect_pieces(again.get(), again_pieces);
        for (size_t i = 0; i < again_pieces.size(); ++i) EXPECT_EQ(again_pieces[i]->current_frame, frames[i]);
        seen.push_back(frames);
    }
    EXPECT_TRUE(seen[0] != seen[1] || seen[1] != seen[2]) << "different records usually differ";
    // An item whose data does not ask for it, and no record at all, leave the pieces alone.
    Equipment plain("BellCollar");
    plain.str_aux = "red";
    for (const Equipment* record : {static_cast<const Equipment*>(&plain), static_cast<const Equipment*>(nullptr)}) {
        auto art = scarf_art();
        std::vector<swf::MovieClip*> pieces;
        collect_pieces(art.get(), pieces);
        std::vector<int32_t> before;
        for (swf::MovieClip* p : pieces) before.push_back(p->current_frame);
        randomize_item_piece_frames(art.get(), record);
        for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i]->current_frame, before[i]);
    }
}

TEST(WornItemLooks, TintPassivesColourTheItemUnlessTheRecordIsIgnored) {
    auto content = std::make_shared<CatContent>();
    content->items = RukObject::load_from_text(
        "Plain { kind head }"
        "Two { kind head passives { TintItem { mul [0.5 0.25] add 0.1 } TintItem { mul 0 ignore_if_str_aux_equals [skip other] } } }"
        "Listed { kind head passives [ Other ] }");
    set_cat_content(content);
    struct Case {
        const char* item;
        const char* str_aux;
        swf::ColorTransform tint;
    };
    const Case cases[] = {
        {"Plain", "", {}},
        {"Missing", "", {}},
        {"Listed", "", {}},
        // The second applies and replaces the first: all multipliers 0, the offsets back to 0.
        {"Two", "", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        // Ignored for this record: the first one's, with missing multipliers 1 and one offset for all.
        {"Two", "skip", {{0.5f, 0.25f, 1, 1}, {0.1f, 0.1f, 0.1f, 0.1f}}},
    };
    for (const Case& c : cases) {
        Equipment worn;
        worn.name = c.item;
        worn.str_aux = c.str_aux;
        const swf::ColorTransform got = item_tint(worn);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(got.mult[i], c.tint.mult[i]) << c.item << " " << c.str_aux << " mult " << i;
            EXPECT_FLOAT_EQ(got.add[i], c.tint.add[i]) << c.item << " " << c.str_aux << " add " << i;
        }
    }
    set_cat_content(nullptr);
}

// A cat wearing the demo's tinted paper crown and patchwork scarf, drawn from the demo's art.
TEST(WornItemLooks, ACatShowsItsWornItemsTintedAndWithTheirPieces) {
    DemoItems demo;
    worn_item_art();
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&worn_item_art()}; });
    Director director;
    director.context.shell = &shell;
    Scene* scene = director.CreateScene("Cats");
    scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    Entity* e = scene->create_entity();
    auto* renderer = scene->AddComponent<Renderer>(e, std::string("none"));
    renderer->set_display_object(shell.instantiate("FlatCat"));
    CatData cat;
    Equipment crown("PaperCrown");
    Equipment scarf("PatchworkScarf");
    scarf.str_aux = "Tabitha's";
    cat.equipment[Equipment::kHead] = crown;
    cat.equipment[Equipment::kNeck] = scarf;
    auto* parts = scene->AddComponent<CatParts>(e, static_cast<const CatData*>(&cat), std::string(), false);
    ASSERT_NE(parts, nullptr);
    // The crown's frame and its tint from worn_items.ruk: mul [1 0.8 0.55 1] add [0.05 0 0 0].
    const CatPartSlot& head_item = parts->slots[kSlotHeadItem];
    auto* crown_clip = dynamic_cast<swf::MovieClip*>(head_item.clips[0].clip);
    ASSERT_NE(crown_clip, nullptr);
    EXPECT_EQ(crown_clip->current_frame, 3);
    const swf::ColorTransform& tint = head_item.container->color_transform;
    const float mult[] = {1, 0.8f, 0.55f, 1}, add[] = {0.05f, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(tint.mult[i], mult[i]) << i;
        EXPECT_FLOAT_EQ(tint.add[i], add[i]) << i;
    }
    // The record is left as it was, and the neck item (no tint) keeps its own colours.
    EXPECT_FLOAT_EQ(parts->slots[kSlotNeckItem].container->color_transform.mult[1], 1);
    // The scarf's pieces, front and back variants alike, at the frames the record picks.
    std::vector<swf::MovieClip*> pieces;
    collect_pieces(parts->slots[kSlotNeckItem].clips[0].clip, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    for (swf::MovieClip* piece : pieces)
        EXPECT_EQ(piece->current_frame, static_cast<int32_t>(fnv1a64(std::string("Tabitha's:") + piece->name) % 4u)) << piece->name;
    // Refreshed with a crown of an ignored record: no tint.
    cat.equipment[Equipment::kHead].str_aux = "plain";
    parts->refresh();
    EXPECT_FLOAT_EQ(parts->slots[kSlotHeadItem].container->color_transform.mult[2], 1);
    director.destroy_all();
}

}  // namespace
}  // namespace brennic
