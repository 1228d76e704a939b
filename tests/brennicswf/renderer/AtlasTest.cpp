// The bitmap atlas's preparation and placement, DXT5 blocks, the layer dump, and the gradient
// ramps, all without a GL context.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/ShapeRecords.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// A bitmap tag whose pixels the test gives: the decoder is not what is tested here.
struct FakeBitmap : DefineBits {
    std::vector<uint32_t> image;
    int decodes = 0;
    int releases = 0;

    FakeBitmap(int w, int h, uint32_t colour, bool repeating = false, bool clipped = true) : DefineBits(1) {
        width = static_cast<uint16_t>(w);
        height = static_cast<uint16_t>(h);
        image.assign(static_cast<size_t>(w) * h, colour);
        used_repeating = repeating;
        used_clipped = clipped;
    }
    const uint32_t* decode_pixels() override {
        ++decodes;
        return image.data();
    }
    void release_pixels() override { ++releases; }
};

BitmapAtlasSettings settings(bool compressed, int size = 4096) {
    BitmapAtlasSettings s;
    s.compressed = compressed;
    s.size = size;
    return s;
}

int32_t rect_w(const BitmapSlot& s) { return s.rect[1] - s.rect[0]; }
int32_t rect_h(const BitmapSlot& s) { return s.rect[3] - s.rect[2]; }

TEST(BitmapFillAtlas, PadsAndAlignsRectanglesByStorage) {
    struct Case {
        bool compressed;
        int32_t w, h;
    };
    // 100 × 60 plus a border of 8 on each side is 116 × 76: multiples of 32 when compressed
    // (every mip level stays on 4-pixel blocks), of 8 when not.
    for (const Case& c : {Case{true, 128, 96}, Case{false, 120, 80}}) {
        BitmapFillAtlas atlas;
        atlas.configure(settings(c.compressed));
        FakeBitmap bitmap(100, 60, kRed);
        const int32_t s = atlas.register_bitmap(bitmap);
        atlas.mark_needed(&s, 1);
        EXPECT_EQ(atlas.place_needed(), std::vector<int32_t>{s});
        const BitmapSlot& slot = atlas.slot(s);
        EXPECT_EQ(rect_w(slot), c.w);
        EXPECT_EQ(rect_h(slot), c.h);
        EXPECT_EQ(slot.image_rect[0], slot.rect[0] + 8);
        EXPECT_EQ(slot.image_rect[1], slot.rect[0] + 108);
        EXPECT_FLOAT_EQ(atlas.info(s).u_min, 8.0f / 4096.0f);
        EXPECT_FLOAT_EQ(atlas.info(s).v_max, 68.0f / 4096.0f);
        // Level 0 and three mip levels; DXT5 takes one byte a pixel.
        const uint64_t pixels = uint64_t(c.w) * c.h + (c.w / 2) * (c.h / 2) + (c.w / 4) * (c.h / 4) + (c.w / 8) * (c.h / 8);
        EXPECT_EQ(slot.pixel_bytes, c.compressed ? pixels : pixels * 4);
        EXPECT_EQ(bitmap.releases, 1);
    }
}

TEST(BitmapFillAtlas, FirstRectangleLandsInTheCornerAndLeavesTwoCandidates) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(false));
    atlas.AddLayer();
    const BitmapAtlasTextureInfo r = atlas.layers[0].try_place(120, 80, 7, false);
    EXPECT_EQ(r.layer, 0);
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.slot, 7);
    std::vector<std::pair<int, int>> left;
    for (const AtlasPoint& p : atlas.layers[0].candidates)
        left.emplace_back(p.x, p.y);
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{0, 80}, {120, 0}}));
}

TEST(BitmapFillAtlas, CandidatesAreTriedInSquareShellsAroundTheCorner) {
    CandidateSet set = {{32, 32}, {64, 0}, {0, 64}};
    std::vector<std::pair<int, int>> order;
    for (const AtlasPoint& p : set)
        order.emplace_back(p.x, p.y);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 64}, {64, 0}, {32, 32}}));
}

TEST(BitmapFillAtlas, SmallAndBigBitmapsTakeTheirOwnScale) {
    BitmapAtlasSettings s = settings(false);
    s.scale_small = 0.5;
    s.scale_big = 0.25;
    BitmapFillAtlas atlas;
    atlas.configure(s);
    FakeBitmap small(1024, 1024, kRed), big(1025, 1024, kRed);
    for (FakeBitmap* b : {&small, &big}) {
        const int32_t slot = atlas.register_bitmap(*b);
        atlas.slot(slot).generate(atlas);
    }
    EXPECT_EQ(atlas.slot(0).width, 512);
    EXPECT_EQ(atlas.slot(1).width, 256);
    EXPECT_EQ(atlas.slot(1).height, 256);

    // A scale above 1 is taken as 1.
    s.scale_small = 2.0;
    atlas.configure(s);
    EXPECT_EQ(atlas.scale_small, 1.0);
}

TEST(BitmapFillAtlas, BorderRepeatsForRepeatingFillsAndExtendsEdgesForClippedOnes) {
    for (bool repeating : {false, true}) {
        BitmapFillAtlas atlas;
        atlas.configure(settings(false));
        FakeBitmap bitmap(4, 4, kBlue, repeating, !repeating);
        for (int y = 0; y < 4; ++y)
            bitmap.image[static_cast<size_t>(y) * 4] = kRed; // left column red
        const int32_t s = atlas.register_bitmap(bitmap);
        atlas.slot(s).generate(atlas);
        const BitmapSlot& slot = atlas.slot(s);
        const int32_t pw = 24; // align(4 + 16)
        // Level-0 column 7 is one left of the image: the left edge extended, or the right
        // column repeated.
        EXPECT_EQ(slot.pixels[10 * pw + 7], repeating ? kBlue : kRed) << repeating;
        EXPECT_EQ(slot.pixels[10 * pw + 8], kRed);
        // Column 12 is one right of the image: the first column again when repeating.
        EXPECT_EQ(slot.pixels[10 * pw + 12], repeating ? kRed : kBlue) << repeating;
    }
}

TEST(BitmapFillAtlas, BitmapsNoFillUsesAreNeverDecodedOrPlaced) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(true));
    FakeBitmap unused(16, 16, kRed, false, false);
    const int32_t s = atlas.register_bitmap(unused);
    atlas.mark_needed(&s, 1);
    EXPECT_TRUE(atlas.place_needed().empty());
    EXPECT_EQ(unused.decodes, 0);
    EXPECT_TRUE(atlas.slot(s).generated);
    EXPECT_FALSE(atlas.slot(s).placed);
    EXPECT_EQ(atlas.layer_count, 0);
}

TEST(BitmapFillAtlas, OversizedBitmapIsScaledDownWithAWarningInsteadOfEndingTheGame) {
    // 4090 pixels plus the border no longer fits a 4096 layer; it used to be fatal.
    swftest::LogCapture log;
    BitmapFillAtlas atlas;
    atlas.configure(settings(true));
    FakeBitmap huge(4090, 100, kGreen);
    huge.character_id = 42;
    const int32_t s = atlas.register_bitmap(huge);
    atlas.mark_needed(&s, 1);
    EXPECT_EQ(atlas.place_needed(), std::vector<int32_t>{s});
    const BitmapSlot& slot = atlas.slot(s);
    EXPECT_TRUE(slot.placed);
    EXPECT_LT(rect_w(slot), 4096);
    EXPECT_EQ(slot.width, atlas.max_image_side());
    EXPECT_EQ(atlas.max_image_side(), 4048); // 4064, the largest multiple of 32 below 4096, less 2 × 8
    EXPECT_TRUE(log.contains("bitmap 42")) << "the warning names the bitmap";
    EXPECT_TRUE(log.contains("too large for the bitmap atlas"));
}

TEST(BitmapFillAtlasDeathTest, RectangleAsLargeAsALayerIsFatal) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(true));
    EXPECT_DEATH(
        {
            swftest::StderrSink sink;
            atlas.fit_texture(4096, 64, 0);
        },
        "Bitmap Fill could not fit into atlas");
}

TEST(BitmapFillAtlas, EvictionTakesOnlyEvictableSlotsAndNeverOneNeededThisFrame) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(false, 256));
    // Each 200 × 200 bitmap pads to 216 × 216: one per 256 layer.
    FakeBitmap a(200, 200, kRed), b(200, 200, kBlue), c(200, 200, kGreen);
    const int32_t sa = atlas.register_bitmap(a), sb = atlas.register_bitmap(b), sc = atlas.register_bitmap(c);
    atlas.mark_needed(&sa, 1);
    atlas.place_needed();
    EXPECT_EQ(atlas.layer_count, 1);
    // a was needed: b gets a new layer rather than pushing it out.
    atlas.mark_needed(&sb, 1);
    atlas.place_needed();
    EXPECT_EQ(atlas.layer_count, 2);
    EXPECT_TRUE(atlas.slot(sa).placed);

    // A scene change: both may now give way, but b is drawn again this frame (it comes first
    // in the pass) and so is kept. Big rectangles try the newest layer first: b's is refused,
    // and c pushes a out of the first.
    atlas.mark_all_evictable();
    const int32_t both[] = {sb, sc};
    atlas.mark_needed(both, 2);
    atlas.place_needed();
    EXPECT_EQ(atlas.layer_count, 2);
    EXPECT_EQ(atlas.slot(sc).layer, 0);
    EXPECT_EQ(atlas.slot(sb).layer, 1);
    EXPECT_TRUE(atlas.slot(sb).placed);
    EXPECT_FALSE(atlas.slot(sa).placed);
    EXPECT_EQ(atlas.slot(sa).layer, -1);
    EXPECT_TRUE(atlas.slot(sa).generated) << "an evicted slot keeps its prepared pixels";
    EXPECT_NE(atlas.slot(sa).pixels, nullptr);
}

TEST(BitmapFillAtlas, ReleasedSlotGivesItsRectangleBackAndIsReused) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(false));
    FakeBitmap a(100, 100, kRed), b(50, 50, kBlue);
    const int32_t sa = atlas.register_bitmap(a);
    atlas.mark_needed(&sa, 1);
    atlas.place_needed();
    atlas.release_bitmap(sa);
    EXPECT_TRUE(atlas.layers[0].rects.empty());
    EXPECT_EQ(atlas.layers[0].candidates.size(), 1u);
    EXPECT_EQ(atlas.layers[0].candidates.begin()->x, 0);
    EXPECT_EQ(atlas.slot(sa).pixels, nullptr);
    const int32_t sb = atlas.register_bitmap(b);
    EXPECT_EQ(sb, sa);
    EXPECT_EQ(atlas.slot(sb).source, &b);
}

TEST(BitmapFillAtlas, GeneratorThreadPreparesEveryUsedSlotOnce) {
    BitmapFillAtlas atlas;
    atlas.configure(settings(true));
    std::vector<std::unique_ptr<FakeBitmap>> bitmaps;
    for (int i = 0; i < 12; ++i) {
        bitmaps.push_back(std::make_unique<FakeBitmap>(20 + i, 30, kRed, false, i % 3 != 0));
        atlas.register_bitmap(*bitmaps.back());
    }
    atlas.start_generation();
    // The render thread may prepare a slot itself meanwhile; the busy byte keeps it single.
    for (int32_t s = 0; s < 12; ++s)
        atlas.slot(s).generate(atlas);
    atlas.stop_generation();
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(atlas.slot(i).generated);
        EXPECT_EQ(bitmaps[static_cast<size_t>(i)]->decodes, i % 3 != 0 ? 1 : 0) << i;
        EXPECT_EQ(atlas.slot(i).pixels != nullptr, i % 3 != 0) << i;
    }
}

TEST(BitmapFillAtlas, ManyThreadsRegisterWithoutLosingASlot) {
    BitmapFillAtlas atlas;
    std::vector<std::unique_ptr<FakeBitmap>> bitmaps;
    for (int i = 0; i < 400; ++i)
        bitmaps.push_back(std::make_unique<FakeBitmap>(1, 1, kRed));
    std::vector<std::thread> threads;
    std::vector<int32_t> got(400, -1);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < 400; i += 4)
                got[static_cast<size_t>(i)] = atlas.register_bitmap(*bitmaps[static_cast<size_t>(i)]);
        });
    for (auto& th : threads)
        th.join();
    std::sort(got.begin(), got.end());
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(got[static_cast<size_t>(i)], i);
}

TEST(Dxt5, DecodesInterpolatedAlphaByThePublishedFormula) {
    // a0 = 255 > a1 = 0: index 2 is (6·255 + 1·0) / 7.
    uint8_t block[16] = {255, 0};
    uint64_t bits = 0;
    for (int j = 0; j < 16; ++j)
        bits |= uint64_t{2} << (3 * j);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    uint8_t out[16 * 4] = {};
    decode_dxt5_block(0, 0, 4, block, out);
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(out[4 * j + 3], 218);
}

TEST(Dxt5, ColourEndpointsExpandAndInterpolate) {
    // c0 = pure red 5:6:5 (0xF800), c1 = black; index 2 = 2/3 red, 3 = 1/3 red.
    uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0x00, 0b11100100, 0, 0, 0};
    uint8_t out[16 * 4] = {};
    decode_dxt5_block(0, 0, 4, block, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[8], 170);
    EXPECT_EQ(out[12], 85);
    EXPECT_EQ(out[3], 255);
}

TEST(Dxt5, CompressedFlatColoursComeBackWithinTheirQuantisation) {
    std::vector<uint32_t> image(8 * 4);
    for (int i = 0; i < 32; ++i)
        image[static_cast<size_t>(i)] = i % 8 < 4 ? 0x80204080u : 0xFF00FF00u;
    uint8_t blocks[32];
    compress_dxt5(blocks, reinterpret_cast<const uint8_t*>(image.data()), 8, 4);
    std::vector<uint32_t> back(32);
    decode_dxt5_block(0, 0, 8, blocks, reinterpret_cast<uint8_t*>(back.data()));
    decode_dxt5_block(4, 0, 8, blocks + 16, reinterpret_cast<uint8_t*>(back.data()));
    for (int i = 0; i < 32; ++i)
        for (int c = 0; c < 4; ++c) {
            const int want = static_cast<int>((image[static_cast<size_t>(i)] >> (8 * c)) & 0xFF);
            const int got = static_cast<int>((back[static_cast<size_t>(i)] >> (8 * c)) & 0xFF);
            EXPECT_NEAR(got, want, 4) << i << " channel " << c;
        }
}

TEST(BitmapFillAtlas, DumpWritesEachLayerAsAPngOfItsUploadedSlots) {
    for (bool compressed : {false, true}) {
        BitmapFillAtlas atlas;
        atlas.configure(settings(compressed, 256));
        FakeBitmap bitmap(40, 20, 0xFF336699u);
        const int32_t s = atlas.register_bitmap(bitmap);
        atlas.mark_needed(&s, 1);
        atlas.place_needed();
        atlas.slot(s).uploaded = true; // what the GL upload would have set
        const std::string prefix = ::testing::TempDir() + "atlas_dump_" + (compressed ? "c" : "u");
        atlas.dump_layers(prefix);
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load((prefix + "0.png").c_str(), &w, &h, &n, 4);
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 256);
        const unsigned char* p = png + (10 * 256 + 20) * 4; // inside the image
        EXPECT_NEAR(p[0], 0x99, compressed ? 4 : 0);
        EXPECT_NEAR(p[1], 0x66, compressed ? 4 : 0);
        EXPECT_NEAR(p[2], 0x33, compressed ? 4 : 0);
        EXPECT_EQ(p[3], 0xFF);
        const unsigned char* outside = png + (200 * 256 + 200) * 4;
        EXPECT_EQ(outside[3], 0);
        stbi_image_free(png);
        std::remove((prefix + "0.png").c_str());
    }
}

// --- gradient ramps

GradientKey key_of(std::vector<GradRecord> stops, uint8_t interpolation = 0, uint8_t spread = 0, float focal = 0) {
    Gradient g;
    g.spread = spread;
    g.interpolation = interpolation;
    g.count = static_cast<uint8_t>(stops.size());
    g.records = std::move(stops);
    g.focal_point = focal;
    return GradientAtlas::make_key(g);
}

uint32_t texel(const GradientKey& key, int column) {
    uint32_t row[256];
    GradientAtlas::fill_row(key, row);
    return row[column];
}

TEST(GradientAtlas, RowZeroIsOpaqueWhiteBeforeAnythingIsAdded) {
    GradientAtlas atlas;
    EXPECT_EQ(atlas.row_count(), 1);
    ASSERT_TRUE(atlas.rebuild());
    ASSERT_EQ(atlas.pixels().size(), 256u * 2);
    for (uint32_t t : atlas.pixels())
        EXPECT_EQ(t, 0xFFFFFFFFu);
    EXPECT_FALSE(atlas.rebuild()) << "nothing new, nothing rebuilt";
    atlas.add_gradient(key_of({{0, 0, 0, 0, 255}, {255, 255, 255, 255, 255}}));
    ASSERT_TRUE(atlas.rebuild());
    EXPECT_EQ(atlas.pixels().size(), 256u * 4);
}

TEST(GradientAtlas, SpreadAndFocalPointDoNotMakeANewRow) {
    GradientAtlas atlas;
    const std::vector<GradRecord> stops = {{0, 255, 0, 0, 255}, {255, 0, 0, 255, 255}};
    const int32_t a = atlas.add_gradient(key_of(stops, 0, 0, 0.0f));
    const int32_t b = atlas.add_gradient(key_of(stops, 0, 2, 0.5f));
    const int32_t c = atlas.add_gradient(key_of(stops, 1));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, a);
    EXPECT_EQ(c, 2) << "linear-RGB interpolation is another ramp";
}

TEST(GradientAtlas, RampValuesAtKnownColumns) {
    struct Case {
        const char* name;
        std::vector<GradRecord> stops;
        uint8_t interpolation;
        int column;
        uint32_t expected;
    };
    const std::vector<GradRecord> black_white = {{0, 0, 0, 0, 255}, {255, 255, 255, 255, 255}};
    const Case cases[] = {
        {"halfway in sRGB", black_white, 0, 128, 0xFF808080u},
        {"halfway in linear light", black_white, 1, 128, 0xFFBCBCBCu},
        {"ends", black_white, 0, 0, 0xFF000000u},
        {"last column is position 1", black_white, 0, 255, 0xFFFFFFFFu},
        {"single stop everywhere", {{100, 10, 20, 30, 40}}, 0, 3, 0x281E140Au},
        {"single stop everywhere, far end", {{100, 10, 20, 30, 40}}, 0, 250, 0x281E140Au},
        {"before the first stop", {{128, 255, 0, 0, 255}, {200, 0, 0, 255, 255}}, 0, 10, 0xFF0000FFu},
        {"after the last stop", {{128, 255, 0, 0, 255}, {200, 0, 0, 255, 255}}, 0, 240, 0xFFFF0000u},
        {"alpha mixes linearly", {{0, 0, 0, 0, 0}, {255, 0, 0, 0, 255}}, 1, 51, 0x33000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texel(key_of(c.stops, c.interpolation), c.column), c.expected) << c.name;
}

TEST(GradientAtlas, RowsFromManyThreadsAreOnePerDistinctGradient) {
    GradientAtlas atlas;
    std::vector<std::thread> threads;
    std::vector<std::vector<int32_t>> got(4, std::vector<int32_t>(50));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                got[static_cast<size_t>(t)][static_cast<size_t>(i)] =
                    atlas.add_gradient(key_of({{0, static_cast<uint8_t>(i), 0, 0, 255}}));
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(atlas.row_count(), 51);
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(got[static_cast<size_t>(t)], got[0]);
    ASSERT_TRUE(atlas.rebuild());
    // Each row holds its own gradient, in both of its texel rows.
    for (int i = 0; i < 50; ++i) {
        const size_t row = static_cast<size_t>(got[0][static_cast<size_t>(i)]);
        EXPECT_EQ(atlas.pixels()[row * 512 + 7], 0xFF000000u | static_cast<uint32_t>(i));
        EXPECT_EQ(atlas.pixels()[row * 512 + 256 + 7], 0xFF000000u | static_cast<uint32_t>(i));
    }
}

} // namespace
