// Bitmap-filled meshes drawn through the process-wide atlas on a GL context under Xvfb: the
// flush places and uploads what was drawn, repeating and clipped fills sample the right texels,
// a released slot that is reused shows its new bitmap, and a bitmap whose pixels never reached
// the atlas draws nothing instead of its neighbour's pixels.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineBits.h"
#include "rendering/Material.h"
#include "rendering/Texture.h"
#include "util/memory/ComponentPool.h"
#include "rendering/support/GlTestContext.h"

namespace brennic::swf {
namespace {

using test::GlTestContext;
using test::Picture;
using test::Rgb;

constexpr uint32_t kFillRed = 0xFF0000FFu, kFillWhite = 0xFFFFFFFFu, kFillBlue = 0xFFFF0000u;
const Rgb kRedRgb{255, 0, 0}, kWhiteRgb{255, 255, 255}, kBlueRgb{0, 0, 255};

// A bitmap tag with the test's pixels (RGBA, R in the low byte); no pixels means the decoder
// failed, as for a corrupt image.
struct TestBitmap : DefineBits {
    std::vector<uint32_t> image;
    TestBitmap(int w, int h, std::vector<uint32_t> rgba, bool repeating) : DefineBits(1), image(std::move(rgba)) {
        width = static_cast<uint16_t>(w);
        height = static_cast<uint16_t>(h);
        used_repeating = repeating;
        used_clipped = !repeating;
    }
    const uint32_t* decode_pixels() override { return image.empty() ? nullptr : image.data(); }
    void release_pixels() override {}
};

// 4 x 4: red where x + y is even, white elsewhere.
std::vector<uint32_t> checker() {
    std::vector<uint32_t> p(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p[static_cast<size_t>(y * 4 + x)] = (x + y) % 2 == 0 ? kFillRed : kFillWhite;
    return p;
}

// The full material the draws switch to, with the atlas's textures; the atlas stores plain
// RGBA so that probes can expect exact texels.
void full_material() {
    static Material* full = nullptr;
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    if (full == nullptr) {
        BitmapAtlasSettings s;
        s.compressed = false;
        s.size = 256;
        atlas.configure(s);
        full = new Material(GlTestContext::get().shader("default_full.shader"));
        full->standard = true;
    }
    // Bound on every use: a test may have emptied the atlas, whose textures are made again.
    atlas.init_textures();
    atlas.bind_textures(*full);
    DefaultFullMaterial = full;
    GlTestContext::get().default_material().standard = true;
    set_current_material(DefaultMaterial);
}

// A 40 x 40 quad at (x, y) whose fill coordinates run from t0 to t1 in both directions.
std::unique_ptr<Tesselator> quad(int32_t slot, float kind, float x, float y, float t0, float t1) {
    // Tesselators belong to their class's pool, which also frees them.
    std::unique_ptr<Tesselator> t(construct_in_class_pool<Tesselator>());
    t->tesselated = true;
    t->has_bitmap_fills = true;
    t->bitmap_slots.push_back(slot);
    const float p = static_cast<float>(slot);
    t->mesh.vertices.push_back({x, y, 1, 1, 1, 1, {t0, t0, p, kind}});
    t->mesh.vertices.push_back({x + 40, y, 1, 1, 1, 1, {t1, t0, p, kind}});
    t->mesh.vertices.push_back({x + 40, y + 40, 1, 1, 1, 1, {t1, t1, p, kind}});
    t->mesh.vertices.push_back({x, y + 40, 1, 1, 1, 1, {t0, t1, p, kind}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        t->mesh.indices.push_back(i);
    t->mesh.flags |= MeshArrays::kDynamic;
    return t;
}

class BitmapFillDraw : public ::testing::Test {
protected:
    void SetUp() override {
        QUILL_REQUIRE_GL();
        // Every test starts from an empty atlas, whatever the tests before it placed: the
        // atlas is one per process. Emptied before the material binds its textures again.
        BitmapFillAtlas& atlas = bitmap_fill_atlas();
        atlas.release_textures();
        atlas.reset_placement();
        atlas.layers.clear();
        atlas.layer_count = 0;
        full_material();
    }
};

TEST_F(BitmapFillDraw, RepeatingAndClippedFillsSampleTheUploadedTexels) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    TestBitmap repeating(4, 4, checker(), true), clipped(4, 4, checker(), false);
    const int32_t rs = atlas.register_bitmap(repeating), cs = atlas.register_bitmap(clipped);
    // Not smoothed: twice across 40 pixels, 5 pixels a texel. Clipped: half a bitmap of edge
    // texels on each side of the bitmap.
    auto a = quad(rs, 2, 0, 0, 0, 2);
    auto b = quad(cs, -2, 48, 0, -0.5f, 1.5f);
    const Picture p = test::render_scene(96, 48, [&] {
        a->draw();
        b->draw();
    });
    EXPECT_TRUE(atlas.slot(rs).uploaded && atlas.slot(cs).uploaded) << "the flush uploads what was drawn";
    EXPECT_EQ(current_material, DefaultMaterial) << "the full material is only for the draw";
    const struct { int x, y; Rgb want; } probes[] = {
        {2, 2, kRedRgb},   {7, 2, kWhiteRgb}, {12, 2, kRedRgb},  {17, 2, kWhiteRgb},
        {22, 2, kRedRgb},  {27, 2, kWhiteRgb}, {7, 7, kRedRgb},   {37, 37, kRedRgb},
        // Clipped: the bitmap spans x 58..78 and y 10..30, 5 pixels a texel; outside it the
        // edge texels extend.
        {49, 2, kRedRgb},  {49, 17, kWhiteRgb}, {60, 17, kWhiteRgb}, {65, 17, kRedRgb},
        {86, 2, kWhiteRgb}, {86, 38, kRedRgb},
    };
    for (const auto& pr : probes)
        EXPECT_EQ(p.at(pr.x, pr.y), pr.want) << "at " << pr.x << "," << pr.y;
    atlas.release_bitmap(rs);
    atlas.release_bitmap(cs);
}

TEST_F(BitmapFillDraw, ReleasedSlotReusedByAnotherBitmapShowsTheNewPixels) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    auto red = std::make_unique<TestBitmap>(4, 4, std::vector<uint32_t>(16, kFillRed), false);
    const int32_t s = atlas.register_bitmap(*red);
    auto first = quad(s, -2, 4, 4, 0, 1);
    EXPECT_EQ(test::render_scene(48, 48, [&] { first->draw(); }).at(24, 24), kRedRgb);

    atlas.release_bitmap(s);
    red.reset();
    // A blue bitmap three times as wide: it reuses the slot but not the old rectangle's size.
    TestBitmap blue(12, 4, std::vector<uint32_t>(48, kFillBlue), false);
    ASSERT_EQ(atlas.register_bitmap(blue), s) << "the freed slot is handed out again";
    auto second = quad(s, -2, 4, 4, 0, 1);
    const Picture p = test::render_scene(48, 48, [&] { second->draw(); });
    EXPECT_EQ(p.at(24, 24), kBlueRgb);
    EXPECT_EQ(p.at(5, 5), kBlueRgb);
    EXPECT_EQ(p.at(42, 42), kBlueRgb);
    atlas.release_bitmap(s);
}

TEST_F(BitmapFillDraw, NewLayerRemakesTheTextureWithEveryPlacedBitmap) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    // 200 x 200 with the border fills most of a 256 layer: each bitmap takes a layer of its own,
    // and each new layer makes the texture again, so the earlier bitmaps must come back.
    const uint32_t colours[3] = {kFillRed, kFillBlue, kFillWhite};
    const Rgb expected[3] = {kRedRgb, kBlueRgb, kWhiteRgb};
    std::vector<std::unique_ptr<TestBitmap>> bitmaps;
    std::vector<std::unique_ptr<Tesselator>> quads;
    std::vector<int32_t> slots;
    for (int i = 0; i < 3; ++i) {
        bitmaps.push_back(std::make_unique<TestBitmap>(200, 200, std::vector<uint32_t>(40000, colours[i]), false));
        slots.push_back(atlas.register_bitmap(*bitmaps.back()));
        quads.push_back(quad(slots.back(), -2, static_cast<float>(48 * i), 0, 0, 1));
    }
    const int32_t layers_before = atlas.layer_count;
    for (int shown = 1; shown <= 3; ++shown) {
        const Picture p = test::render_scene(144, 48, [&] {
            for (int i = 0; i < shown; ++i)
                quads[static_cast<size_t>(i)]->draw();
        });
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(p.at(48 * i + 20, 20), expected[i]) << "bitmap " << i << " with " << shown << " drawn";
    }
    EXPECT_GE(atlas.layer_count, layers_before + 2) << "the bitmaps did not need layers of their own";
    for (int32_t s : slots)
        atlas.release_bitmap(s);
}

// The texture starts as large as its first rectangles need and grows towards the layer size;
// each growth makes it again with every placed bitmap, which must keep drawing its own texels.
TEST_F(BitmapFillDraw, AGrowingAtlasKeepsItsPlacedBitmapsDrawable) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    atlas.reset_placement();
    // Earlier tests of the process may have added layers; emptied, none of them is needed anew.
    const int32_t layers = std::max(atlas.layer_count, 1);
    TestBitmap small(4, 4, checker(), false);
    const int32_t cs = atlas.register_bitmap(small);
    auto a = quad(cs, -2, 4, 4, 0, 1);
    // 10 pixels a texel: red where the texel's x + y is even.
    auto expect_checker = [](const Picture& p, const char* when) {
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
                EXPECT_EQ(p.at(4 + tx * 10 + 5, 4 + ty * 10 + 5), (tx + ty) % 2 == 0 ? kRedRgb : kWhiteRgb)
                    << when << ", texel " << tx << "," << ty;
    };
    expect_checker(test::render_scene(96, 48, [&] { a->draw(); }), "alone");
    EXPECT_EQ(atlas.texture_side(), BitmapFillAtlas::kFirstTextureSide);

    // A bitmap that reaches far past the first side: the texture grows to the layer size.
    TestBitmap big(200, 200, std::vector<uint32_t>(40000, kFillBlue), false);
    const int32_t bs = atlas.register_bitmap(big);
    auto b = quad(bs, -2, 52, 4, 0, 1);
    const Picture both = test::render_scene(96, 48, [&] {
        a->draw();
        b->draw();
    });
    EXPECT_EQ(atlas.texture_side(), 256);
    EXPECT_EQ(atlas.layer_count, layers) << "the texture grew within its first layer";
    expect_checker(both, "after the growth");
    EXPECT_EQ(both.at(72, 24), kBlueRgb);
    EXPECT_EQ(both.at(53, 5), kBlueRgb);
    EXPECT_EQ(both.at(90, 42), kBlueRgb);
    // A later frame with nothing new to place reads the grown texture too.
    expect_checker(test::render_scene(96, 48, [&] { a->draw(); }), "a frame later");
    atlas.release_bitmap(cs);
    atlas.release_bitmap(bs);
}

// A scene change marks every bitmap shown so far as one that may give way. With every layer
// full, the next scene's bitmap then takes an earlier one's rectangle instead of a new layer; the
// earlier bitmap, shown again after a later change, is placed and uploaded again and draws its
// own pixels, not those of the bitmap that had taken its room.
TEST_F(BitmapFillDraw, SceneChangeLetsEarlierBitmapsGiveWayAndComeBack) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    atlas.reset_placement();
    // 200 x 200 with the border fills most of a 256 layer: one bitmap a layer, and the first
    // scene's bitmaps fill every layer there is.
    const int32_t layers = std::max(atlas.layer_count, 1);
    std::vector<std::unique_ptr<TestBitmap>> earlier;
    std::vector<std::unique_ptr<Tesselator>> earlier_quads;
    std::vector<int32_t> earlier_slots;
    for (int32_t i = 0; i < layers; ++i) {
        earlier.push_back(std::make_unique<TestBitmap>(200, 200, std::vector<uint32_t>(40000, kFillRed), false));
        earlier_slots.push_back(atlas.register_bitmap(*earlier.back()));
        earlier_quads.push_back(quad(earlier_slots.back(), -2, 4, 4, 0, 1));
    }
    test::render_scene(48, 48, [&] {
        for (auto& q : earlier_quads)
            q->draw();
    });
    ASSERT_EQ(atlas.layer_count, layers);

    atlas.mark_all_evictable();
    TestBitmap blue(200, 200, std::vector<uint32_t>(40000, kFillBlue), false);
    const int32_t bs = atlas.register_bitmap(blue);
    auto next = quad(bs, -2, 4, 4, 0, 1);
    EXPECT_EQ(test::render_scene(48, 48, [&] { next->draw(); }).at(24, 24), kBlueRgb);
    EXPECT_EQ(atlas.layer_count, layers) << "the new bitmap took an earlier one's room";
    size_t gone = earlier_slots.size();
    for (size_t i = 0; i < earlier_slots.size(); ++i)
        if (!atlas.slot(earlier_slots[i]).placed)
            gone = i;
    ASSERT_LT(gone, earlier_slots.size()) << "no earlier bitmap gave way";
    const BitmapSlot& evicted = atlas.slot(earlier_slots[gone]);
    EXPECT_FALSE(evicted.uploaded);
    EXPECT_NE(evicted.pixels, nullptr) << "an evicted bitmap keeps its prepared pixels";

    // The earlier scene comes back: its bitmap pushes the blue one out in turn.
    atlas.mark_all_evictable();
    const int32_t blue_layer = atlas.slot(bs).layer;
    const Picture back = test::render_scene(48, 48, [&] { earlier_quads[gone]->draw(); });
    EXPECT_EQ(back.at(24, 24), kRedRgb);
    EXPECT_EQ(back.at(5, 5), kRedRgb);
    EXPECT_TRUE(evicted.placed && evicted.uploaded);
    EXPECT_EQ(evicted.layer, blue_layer);
    EXPECT_FALSE(atlas.slot(bs).placed);
    EXPECT_EQ(atlas.layer_count, layers);
    atlas.release_bitmap(bs);
    for (int32_t s : earlier_slots)
        atlas.release_bitmap(s);
}

TEST_F(BitmapFillDraw, BitmapWhosePixelsNeverReachedTheAtlasDrawsNothing) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    // A red bitmap takes a corner of the atlas first; the broken one's table entry is empty,
    // and an empty entry must not read the texels at the atlas's corner.
    TestBitmap red(4, 4, std::vector<uint32_t>(16, kFillRed), false);
    TestBitmap broken(4, 4, {}, false);
    const int32_t rs = atlas.register_bitmap(red), bs = atlas.register_bitmap(broken);
    auto shown = quad(rs, -1, 0, 0, 0, 1);
    auto missing = quad(bs, -2, 48, 0, 0, 1);
    // A slot past the end of the table (registered after the last upload) draws nothing too.
    TestBitmap late(4, 4, std::vector<uint32_t>(16, kFillRed), false);
    const Picture p = test::render_scene(144, 48, [&] {
        shown->draw();
        missing->draw();
    });
    EXPECT_EQ(p.at(20, 20), kRedRgb);
    EXPECT_FALSE(atlas.slot(bs).placed);
    for (int x : {49, 68, 86})
        EXPECT_EQ(p.at(x, 20), test::kClearRgb) << "at " << x;

    const int32_t ls = atlas.register_bitmap(late);
    auto beyond = quad(ls, -2, 96, 0, 0, 1);
    // Drawn inside a flush, after the atlas's upload for that flush ran: not in the table yet.
    const Picture q = test::render_scene(144, 48, [&] {
        draw_list().add_callback([&] { beyond->draw(); });
    });
    EXPECT_EQ(q.at(116, 20), test::kClearRgb);
    atlas.release_bitmap(rs);
    atlas.release_bitmap(bs);
    atlas.release_bitmap(ls);
}

// Whether the atlas's layered texture, as the full material holds it, stores compressed blocks.
bool atlas_texture_compressed() {
    const Texture* texture = DefaultFullMaterial->texture_units[1].texture;
    GLint compressed = 0;
    glGetTextureLevelParameteriv(texture->name(), 0, GL_TEXTURE_COMPRESSED, &compressed);
    return compressed != 0;
}

TEST_F(BitmapFillDraw, ACompressedAtlasShownAsPlainColoursHoldsTheColoursItsBlocksDecodeTo) {
    BitmapFillAtlas& atlas = bitmap_fill_atlas();
    BitmapAtlasSettings compressed;
    compressed.compressed = true;
    compressed.size = 256;
    atlas.configure(compressed);
    // 8 x 8 colours no block of two end colours holds exactly: the blocks change them.
    std::vector<uint32_t> ramp(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ramp[y * 8 + x] = 0xFF000000u | (37u * x + 11u * y) << 16 | (29u * y) << 8 | (255u - 31u * x);
    TestBitmap bitmap(8, 8, ramp, false);
    const int32_t slot = atlas.register_bitmap(bitmap);
    // Not smoothed, 5 pixels a texel: each probe reads one texel as the texture holds it.
    auto q = quad(slot, -2, 0, 0, 0, 1);
    auto texels = [](const Picture& p) {
        std::vector<Rgb> out;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out.push_back(p.at(x * 5 + 2, y * 5 + 2));
        return out;
    };

    atlas.upload_decoded = true;
    const std::vector<Rgb> plain = texels(test::render_scene(40, 40, [&] { q->draw(); }));
    EXPECT_FALSE(atlas_texture_compressed()) << "shown as plain colours";
    atlas.upload_decoded = false;
    const std::vector<Rgb> blocks = texels(test::render_scene(40, 40, [&] { q->draw(); }));
    EXPECT_TRUE(atlas_texture_compressed()) << "the next flush makes the texture compressed again";
    EXPECT_TRUE(atlas.slot(slot).uploaded);

    // The driver rounds the thirds between a block's end colours its own way: within one step.
    int changed = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(test::near(plain[i], blocks[i], 1))
            << "texel " << i % 8 << "," << i / 8 << ": " << plain[i] << " against " << blocks[i];
        const Rgb source{static_cast<uint8_t>(ramp[i] & 0xFF), static_cast<uint8_t>(ramp[i] >> 8 & 0xFF),
                         static_cast<uint8_t>(ramp[i] >> 16 & 0xFF)};
        changed += test::near(blocks[i], source, 3) ? 0 : 1;
    }
    EXPECT_GT(changed, 8) << "the fixture must be one the blocks change";
    atlas.release_bitmap(slot);
    BitmapAtlasSettings plain_settings;
    plain_settings.compressed = false;
    plain_settings.size = 256;
    atlas.configure(plain_settings);
}

}  // namespace
}  // namespace brennic::swf
