// The mask of a drawn battle character and the water around it, with the demo's art: the set-up
// gives each character a hidden "CharacterMask" on an entity of its own that its picture is cut
// by; standing in water the picture sinks and is cut at the waterline (pixels read back, the
// line worked out from the mask's ground point), unless the mask's lower part is kept on; the
// water clip shows on a water cell and not on a dry one, is replaced with another water and
// warned about when the art lacks it; art without the mask leaves the picture unmasked with a
// warning; and an overlay that hides its character takes the character's mask and depth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/OverlayAnimation.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterMask.h"
#include "game/view/characters/CharacterPictures.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/ruk/RukObject.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;

namespace brennic {
namespace {

// Art pixels per world unit, as the battle's art is drawn.
constexpr double kMaskPpu = 60.0;
constexpr int kMaskPictureW = 240, kMaskPictureH = 240;
// Where the character's ground point stands in the picture.
constexpr int kGroundX = 120, kGroundY = 200;

struct MaskStage {
    art_shell::DemoArtShell shell;
    AnimatorCharacterView view;
    Director director;
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;

    explicit MaskStage(std::vector<std::string> files = {"swfs/combat.swf", "swfs/cats.swf", "swfs/creatures.swf"})
        : shell(std::move(files), true) {
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        director.seed_random(5);
        director.context.shell = &shell;
        install_cat_head_placements(&shell);
        install_character_look(director);
        set_character_view(director, &view);
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(8, 8);
    }
    ~MaskStage() {
        set_character_view(director, nullptr);
        set_character_look(director, nullptr);
        director.destroy_all();
        set_cat_head_placement_source({});
    }

    // A character drawn from `clip` ("_CAT": the cat art) standing on the cell, set up as the
    // game sets up its characters' graphics.
    Character* character(const std::string& clip, iVec2D cell) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        o->Move(cell, true, false);
        c->name = clip;
        c->movieclip_name = clip;
        c->shadow_clip = "DefaultShadow";
        c->overlay_clip = "default";
        c->display_position = o->display_position(cell);
        SetUpCharacterGraphics(*c);
        return c;
    }

    void step(int n = 1) { FixedStepper(director).step(n); }
};

RendererIso* stage_mask_of(const Character& c) { return c.overlay_renderer.get_as<RendererIso>(); }
RendererIso* stage_water_of(const Character& c) { return c.water_renderer.get_as<RendererIso>(); }

// The picture's world point `centre` at (kGroundX, kGroundY); world units to pixels, height up.
Matrix4 mask_picture_matrix(Vec3D centre) {
    const Vec2D c = iso_project(centre);
    Matrix4 m;
    m.m[0] = float(kMaskPpu);
    m.m[5] = float(-kMaskPpu);
    m.m[12] = float(kGroundX - kMaskPpu * c.x);
    m.m[13] = float(kGroundY + kMaskPpu * c.y);
    return m;
}

// Draws the renderers where their transforms stand, with the ground point of `centre` at
// (kGroundX, kGroundY).
test::Picture draw_mask_stage_renderers(Character& c, const std::vector<RendererIso*>& renderers, Vec3D centre) {
    for (RendererIso* r : renderers) {
        r->pixels_per_unit = kMaskPpu;
        r->y_sign = -1;
        r->sync_display_object();
        r->transform->always_update();
    }
    if (RendererIso* mask = stage_mask_of(c)) {
        mask->pixels_per_unit = kMaskPpu;
        mask->y_sign = -1;
        mask->sync_display_object();
        mask->transform->always_update();
    }
    if (c.cat_parts) c.cat_parts->prerender();
    set_current_material(DefaultMaterial);
    test::Picture p = test::render_scene(kMaskPictureW, kMaskPictureH, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        s.multiply_transform(mask_picture_matrix(centre));
        for (RendererIso* r : renderers) r->draw_to_camera();
        s.pop();
    });
    if (c.cat_parts) c.cat_parts->postrender();
    return p;
}

// The picture of the character itself, standing where the rules put it.
test::Picture draw_masked_character(Character& c) {
    c.renderer->transform->position = c.display_position;
    return draw_mask_stage_renderers(c, {c.renderer}, {c.display_position.x, 0.0, c.display_position.z});
}

int mask_drawn_pixels_in_rows(const test::Picture& p, int from, int to) {
    int n = 0;
    for (int y = std::max(from, 0); y < std::min(to, p.height); ++y)
        for (int x = 0; x < p.width; ++x) n += test::near(p.at(x, y), test::kClearRgb, 2) ? 0 : 1;
    return n;
}

TEST(CharacterMask, TheSetUpGivesEachCharacterAHiddenMaskOfItsOwnThatItsPictureIsCutBy) {
    for (const char* clip : {"Pigeon", "_CAT"}) {
        SCOPED_TRACE(clip);
        MaskStage s;
        Character* c = s.character(clip, {2, 2});
        ASSERT_NE(c->renderer, nullptr);
        RendererIso* mask = stage_mask_of(*c);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->clip_name, "CharacterMask");
        EXPECT_NE(mask->entity, c->entity) << "on an entity of its own";
        EXPECT_EQ(mask->layer, kCharacterMaskLayer);
        EXPECT_FALSE(mask->visible) << "hidden until the character stands in water";
        ASSERT_NE(mask->get_movieclip(), nullptr);
        EXPECT_EQ(mask->get_movieclip()->currentLabel(), "default");
        EXPECT_FALSE(mask->get_movieclip()->playing());
        auto* picture = dynamic_cast<MaskedRendererIso*>(c->renderer);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->mask.get(), mask);

        // The character goes, and its mask with it.
        const ComponentHandle mask_handle(mask);
        c->destroy_entity();
        s.scene->cleanup();
        EXPECT_FALSE(mask_handle.valid());
    }
}

// In water the picture sinks a tenth of a unit (6 pixels here) and the mask, standing on the
// ground point, keeps only what lies above it: every row above the ground point's row is drawn
// as without the mask, every row below it is empty. A character that always shows its whole
// picture keeps its lower part on, and so does one out of water (the mask is hidden).
TEST(CharacterMask, InWaterThePictureIsCutAtTheWaterlineUnlessItsMaskKeepsItsLowerPart) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    struct Case {
        const char* clip;
        const char* tile;
        bool huge;
        bool cut;
    };
    const Case cases[] = {
        {"Pigeon", "WaterTile", false, true},  {"_CAT", "WaterTile", false, true},
        {"Raccoon", "WaterTile", false, true}, {"Pigeon", "WaterTile", true, false},
        {"Pigeon", "GrassTile", false, false}, {"_CAT", "GrassTile", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.clip) + " on " + k.tile + (k.huge ? ", always huge" : ""));
        MaskStage s;
        SpawnTile(k.tile, s.scene, {3, 3});
        Character* c = s.character(k.clip, {3, 3});
        c->always_huge_mask = k.huge;
        s.step(1);
        RendererIso* mask = stage_mask_of(*c);
        ASSERT_NE(mask, nullptr);
        const bool wet = std::string(k.tile) == "WaterTile";
        EXPECT_EQ(mask->visible, wet);
        EXPECT_DOUBLE_EQ(c->display_position.y, wet ? -0.1 : 0.0);
        if (wet) {
            EXPECT_EQ(mask->transform->position.x, c->display_position.x);
            EXPECT_EQ(mask->transform->position.y, 0.0) << "the mask stands on the ground";
            EXPECT_EQ(mask->transform->position.z, c->display_position.z);
        }

        const test::Picture masked = draw_masked_character(*c);
        const bool shown = mask->visible;
        mask->visible = false;
        const test::Picture whole = draw_masked_character(*c);
        mask->visible = shown;

        // The waterline is the mask's ground point, the picture's kGroundY; the rows beside it
        // may blend.
        const int below = mask_drawn_pixels_in_rows(whole, kGroundY + 1, kMaskPictureH);
        const int above = mask_drawn_pixels_in_rows(whole, 0, kGroundY - 1);
        ASSERT_GT(above, 50) << "the character is drawn";
        if (wet) {
            ASSERT_GT(below, 10) << "a sunken picture reaches below the waterline";
        }
        int differ_above = 0, drawn_below = 0;
        for (int y = 0; y < kMaskPictureH; ++y)
            for (int x = 0; x < kMaskPictureW; ++x) {
                if (y < kGroundY - 1) differ_above += test::near(masked.at(x, y), whole.at(x, y), 2) ? 0 : 1;
                if (y > kGroundY + 1 && !test::near(masked.at(x, y), test::kClearRgb, 2)) ++drawn_below;
            }
        EXPECT_EQ(differ_above, 0) << "above the waterline the picture is whole";
        if (k.cut)
            EXPECT_EQ(drawn_below, 0) << "below the waterline nothing is drawn";
        else
            EXPECT_EQ(drawn_below, mask_drawn_pixels_in_rows(whole, kGroundY + 2, kMaskPictureH)) << "nothing is cut";
    }
}

// The water clip stands under a character on a water cell, stopped at the character's label, at
// its place on the ground; a character on a dry cell has none and keeps its shadow. Drawn, the
// ripple's middle shows its fill (4aa0d8 at alpha a0) over the clear colour.
TEST(CharacterMask, TheWaterClipShowsUnderACharacterInWaterAndNotOnADryCell) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    MaskStage s;
    SpawnTile("WaterTile", s.scene, {2, 2});
    SpawnTile("GrassTile", s.scene, {4, 2});
    Character* wet = s.character("Pigeon", {2, 2});
    Character* dry = s.character("Crow", {4, 2});
    s.step(2);
    RendererIso* water = stage_water_of(*wet);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->clip_name, "WaterShroud");
    EXPECT_TRUE(water->visible);
    EXPECT_EQ(water->layer, kCharacterWaterLayer);
    EXPECT_NE(water->entity, wet->entity);
    EXPECT_DOUBLE_EQ(water->transform->position.x, wet->display_position.x);
    EXPECT_DOUBLE_EQ(water->transform->position.y, 0.0);
    EXPECT_DOUBLE_EQ(water->transform->position.z, wet->display_position.z);
    auto* ring = dynamic_cast<swf::MovieClip*>(water->get_container()->first_child());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->currentLabel(), "default");
    EXPECT_FALSE(wet->shadow->shadow_renderer->visible) << "the water hides the shadow";
    EXPECT_EQ(stage_water_of(*dry), nullptr);
    EXPECT_TRUE(dry->shadow->shadow_renderer->visible);
    EXPECT_FALSE(stage_mask_of(*dry)->visible);

    const test::Picture p = draw_mask_stage_renderers(*wet, {water}, {wet->display_position.x, 0.0, wet->display_position.z});
    const double a = 0xa0 / 255.0;
    const auto over = [a](int top, int under) { return static_cast<int>(std::lround(top * a + under * (1 - a))); };
    const test::Rgb fill{over(0x4a, test::kClearRgb.r), over(0xa0, test::kClearRgb.g), over(0xd8, test::kClearRgb.b)};
    EXPECT_TRUE(test::near(p.at(kGroundX, kGroundY), fill, 3)) << p.at(kGroundX, kGroundY);
    // Well outside the ripple (40 x 14 art pixels, a little more as it swells): the clear colour.
    EXPECT_TRUE(test::near(p.at(kGroundX, kGroundY - 30), test::kClearRgb, 2)) << p.at(kGroundX, kGroundY - 30);

    // Out of the water the clip is hidden and the shadow back.
    wet->grid_object->Move({3, 5}, true, false);
    wet->display_position = wet->grid_object->display_position({3, 5});
    s.step(1);
    ASSERT_EQ(stage_water_of(*wet), water);
    EXPECT_FALSE(water->visible);
    EXPECT_FALSE(stage_mask_of(*wet)->visible);
    EXPECT_TRUE(wet->shadow->shadow_renderer->visible);
    EXPECT_DOUBLE_EQ(wet->display_position.y, 0.0);
}

// Another water replaces the clip; a water whose clip the art lacks is drawn without one, named
// once in a warning however long the character stands in it.
TEST(CharacterMask, AnotherWaterReplacesTheClipAndAMissingClipIsWarnedAboutOnce) {
    MaskStage s;
    SpawnTile("WaterTile", s.scene, {2, 2});
    SpawnTile("LavaTile", s.scene, {5, 5});
    // A liquid whose clip no demo file has.
    SpawnTile("OilTile", s.scene, {5, 1})->shroud_name = "MudShroud";
    Character* c = s.character("Pigeon", {2, 2});
    s.step(1);
    const auto walk_to = [&](iVec2D cell, int steps) {
        c->grid_object->Move(cell, true, false);
        c->display_position = c->grid_object->display_position(cell);
        s.step(steps);
    };
    const ComponentHandle water(stage_water_of(*c));
    ASSERT_TRUE(water.valid());
    walk_to({5, 5}, 1);
    EXPECT_FALSE(water.valid()) << "the old water's clip goes";
    ASSERT_NE(stage_water_of(*c), nullptr);
    EXPECT_EQ(stage_water_of(*c)->clip_name, "LavaShroud");
    EXPECT_TRUE(stage_water_of(*c)->visible);

    test::WarningCapture warnings;
    const ComponentHandle lava(stage_water_of(*c));
    walk_to({5, 1}, 5);
    EXPECT_FALSE(lava.valid());
    EXPECT_EQ(stage_water_of(*c), nullptr);
    EXPECT_EQ(c->water_overlay_name, "MudShroud");
    EXPECT_TRUE(stage_mask_of(*c)->visible) << "the picture still sinks and is cut";
    EXPECT_DOUBLE_EQ(c->display_position.y, -0.1);
    EXPECT_EQ(warnings.count_containing("\"MudShroud\""), 1u);
    walk_to({2, 2}, 1);
    ASSERT_NE(stage_water_of(*c), nullptr);
    EXPECT_EQ(stage_water_of(*c)->clip_name, "WaterShroud");
}

// The mask's entity may go first (a scene being cleared): the picture is then drawn whole and the
// water step touches nothing that is gone.
TEST(CharacterMask, AMaskThatWentFirstLeavesThePictureWhole) {
    MaskStage s;
    SpawnTile("WaterTile", s.scene, {2, 2});
    Character* c = s.character("Pigeon", {2, 2});
    ASSERT_NE(stage_mask_of(*c), nullptr);
    stage_mask_of(*c)->destroy_entity();
    s.step(3);
    EXPECT_EQ(stage_mask_of(*c), nullptr);
    EXPECT_EQ(static_cast<MaskedRendererIso*>(c->renderer)->mask.get(), nullptr);
    EXPECT_DOUBLE_EQ(c->display_position.y, -0.1);
    ASSERT_NE(stage_water_of(*c), nullptr);
    EXPECT_TRUE(stage_water_of(*c)->visible);
}

// Art without the mask: the character is set up and drawn unmasked, and a warning names the clip.
TEST(CharacterMask, ArtWithoutTheMaskLeavesThePictureUnmaskedWithAWarning) {
    test::WarningCapture warnings;
    MaskStage s({"swfs/combat.swf"});
    Character* c = s.character("DemoFighter", {1, 1});
    ASSERT_NE(c->renderer, nullptr);
    EXPECT_EQ(stage_mask_of(*c), nullptr);
    EXPECT_EQ(dynamic_cast<MaskedRendererIso*>(c->renderer)->mask.get(), nullptr);
    EXPECT_EQ(warnings.count_containing("\"CharacterMask\""), 1u);
    SpawnTile("WaterTile", s.scene, {1, 1});
    s.step(2);
    EXPECT_DOUBLE_EQ(c->display_position.y, -0.1) << "it still sinks";
}

// An overlay that hides its character stands in for it: it is cut by the character's mask and
// sorted at its depth, also when those change while it plays; one that leaves the character in
// view keeps its own.
TEST(CharacterMask, AnOverlayThatHidesItsCharacterTakesItsMaskAndDepth) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        MaskStage s;
        Character* c = s.character("Pigeon", {2, 2});
        auto* picture = static_cast<MaskedRendererIso*>(c->renderer);
        picture->depth_offset = {0.25, 0.0, 0.25};
        auto* o = s.scene->AddComponent<OverlayAnimation>(c->entity, std::string("Crow"), hide, nullptr);
        ASSERT_NE(o, nullptr);
        auto* overlay = dynamic_cast<MaskedRendererIso*>(o->overlay_renderer.get());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->mask.get(), hide ? stage_mask_of(*c) : nullptr);
        EXPECT_EQ(overlay->depth_offset.x, hide ? 0.25 : 0.0);
        picture->depth_offset = {-0.5, 0.0, -0.5};
        s.step(1);
        EXPECT_EQ(overlay->depth_offset.z, hide ? -0.5 : 0.0) << "it follows the character's depth";
        EXPECT_EQ(overlay->mask.get(), hide ? stage_mask_of(*c) : nullptr);
    }
}

// The first and the last row the picture draws in; -1, -1 when it draws nothing.
std::pair<int, int> drawn_rows(const test::Picture& p) {
    int first = -1, last = -1;
    for (int y = 0; y < p.height; ++y)
        if (mask_drawn_pixels_in_rows(p, y, y + 1) > 0) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

// A YOffset moves the whole picture by its offset in world units, down for a positive one and up
// for a negative one, at once; at 60 pixels a unit, half a unit is 30 rows. Taken away, it leaves
// the picture on its place at the next drawn frame.
TEST(YOffset, TheOwnersPictureIsDrawnThatFarBelowOrAboveItsPlace) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    struct Case {
        const char* offset;
        int rows_down;
    };
    for (const Case k : {Case{"-0.5", -30}, Case{"0.25", 15}}) {
        SCOPED_TRACE(k.offset);
        MaskStage s;
        Character* c = s.character("Pigeon", {3, 3});
        s.step(1);
        const auto [top, bottom] = drawn_rows(draw_masked_character(*c));
        ASSERT_GE(top, 0) << "the character is drawn";
        ASSERT_LT(bottom, kMaskPictureH - 1) << "the picture has room to move";

        const RukObject data = RukObject::load_from_text(std::string("v ") + k.offset);
        passives::Passive* p = passives::attach_passive_of_class("YOffset", c, data.child("v"), true);
        ASSERT_NE(p, nullptr);
        s.step(1);
        const auto [moved_top, moved_bottom] = drawn_rows(draw_masked_character(*c));
        EXPECT_NEAR(moved_top - top, k.rows_down, 1);
        EXPECT_NEAR(moved_bottom - bottom, k.rows_down, 1);

        p->Remove();
        s.step(1);
        EXPECT_EQ(drawn_rows(draw_masked_character(*c)), std::make_pair(top, bottom));
    }
}

}  // namespace
}  // namespace brennic
