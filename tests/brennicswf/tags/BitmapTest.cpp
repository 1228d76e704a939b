// Bitmap tags: lossless formats and row padding, JPEG/PNG streams with alpha planes, and the
// guards against huge sizes, broken zlib data and colour indices past the table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/DefineBits.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace brennic;
using namespace swftest;

namespace {

// Builds bitmap tags in memory, wraps them into a whole file, loads it and compares the result of
// decode_pixels with known colours. A decoded pixel is a 32-bit word with red in the lowest byte
// and alpha in the highest. Most kinds of bad image data still let the file load, and show up as a
// null pixel pointer plus a log message, so a LogCapture is created before the load. The tag
// builders write character id 1, which bitmap() looks up. The last test reads a compiled file from
// disk and searches for the id instead.
std::vector<uint8_t> deflate(const std::vector<uint8_t>& raw) {
    // compressBound gives the worst-case size to allocate; compress then overwrites n with the
    // real length, which the resize below trims to.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(n);
    compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(n);
    return out;
}

std::vector<uint8_t> lossless(uint16_t code, uint8_t format, uint16_t w, uint16_t h, const std::vector<uint8_t>& raw,
                              int table_size = -1, bool compressed = true) {
    // Codes 20 and 36 are the lossless tags without and with alpha. The colour count byte belongs
    // to format 3 only and holds the count minus one, so a table of 3 is written as 2; the default
    // of -1 leaves the byte out. Passing compressed as false stores the body as it is, to imitate
    // data that is not zlib.
    Bits b;
    b.u16(1);
    b.u8(format);
    b.u16(w);
    b.u16(h);
    if (table_size >= 0)
        b.u8(static_cast<uint32_t>(table_size - 1));
    b.raw(compressed ? deflate(raw) : raw);
    return tag(code, b.bytes);
}

swf::DefineBits* bitmap(swf::SWF& s) { return s.dictionary.bitmap_at(1); }

TEST(Bitmap, ColourMappedRowsArePaddedToFourBytes) {
    // Width 5: index rows of 8 bytes. Table: red, green, blue.
    std::vector<uint8_t> raw = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // The padding holds 9, an index outside the three-entry table, so reading it as a pixel would
    // show. Pixel 5 is the first of the second row: it is blue only if the decoder steps 8 bytes
    // per row instead of 5.
    const uint8_t rows[2][8] = {{0, 1, 2, 0, 1, 9, 9, 9}, {2, 2, 2, 2, 2, 9, 9, 9}};
    for (const auto& r : rows)
        raw.insert(raw.end(), r, r + 8);
    auto s = load(file(cat({lossless(20, 3, 5, 2, raw, 3), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineBits* b = bitmap(*s);
    ASSERT_NE(b, nullptr);
    const uint32_t* px = b->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF0000FFu);
    EXPECT_EQ(px[1], 0xFF00FF00u);
    EXPECT_EQ(px[2], 0xFFFF0000u);
    EXPECT_EQ(px[4], 0xFF00FF00u);
    EXPECT_EQ(px[5], 0xFFFF0000u);
    EXPECT_EQ(px[9], 0xFFFF0000u);
    b->release_pixels();
    EXPECT_EQ(b->decode_pixels(), nullptr); // released: the body is gone
}

TEST(Bitmap, FifteenBitRowsArePaddedToFourBytes) {
    // Width 3: 6 bytes of pixels padded to 8. Pixel 0 pure red (31 << 10), pixel 2 blue 16.
    std::vector<uint8_t> raw = {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0xAA, 0xAA,
                                0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xAA};
    auto s = load(file(cat({lossless(20, 4, 3, 2, raw), show_frame()})));
    const uint32_t* px = bitmap(*s)->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF0000FFu);
    EXPECT_EQ(px[1], 0xFF00FF00u);
    // Rounding, or repeating the high bits to widen the value, would give 132 (0x84) here rather
    // than 131 (0x83).
    EXPECT_EQ(px[2], 0xFF830000u); // 16 * 255 / 31 = 131.6, truncated
    EXPECT_EQ(px[3], 0xFFFFFFFFu);
    EXPECT_EQ(px[4], 0xFF000000u);
}

TEST(Bitmap, ThirtyTwoBitPixels) {
    // The bytes of a pixel are stored as alpha, red, green, blue. Tag 36 keeps the alpha.
    auto v2 = load(file(cat({lossless(36, 5, 1, 1, {0x80, 0x40, 0x20, 0x10}), show_frame()})));
    const uint32_t* p2 = bitmap(*v2)->decode_pixels();
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2[0], 0x80102040u); // R 0x40, G 0x20, B 0x10, A 0x80
    // Tag 20 has no alpha, so the first byte of each pixel is ignored: 0x12 and 0x00 both come out
    // as 0xFF.
    auto v1 = load(file(cat({lossless(20, 5, 2, 1, {0x12, 1, 2, 3, 0x00, 4, 5, 6}), show_frame()})));
    const uint32_t* p1 = bitmap(*v1)->decode_pixels();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1[0], 0xFF030201u);
    EXPECT_EQ(p1[1], 0xFF060504u);
}

TEST(Bitmap, PremultipliedTableEntriesAreKept) {
    // Table entries in tag 36 are four bytes, red first. The values must pass through unchanged:
    // dividing the alpha back out would turn red 10 into 10 * 255 / 40 = 63.
    std::vector<uint8_t> raw = {10, 20, 30, 40, 0, 0, 0, 0};
    // Three indices and one padding byte.
    raw.insert(raw.end(), {1, 0, 1, 0});
    auto s = load(file(cat({lossless(36, 3, 3, 1, raw, 2), show_frame()})));
    const uint32_t* px = bitmap(*s)->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0x00000000u);
    EXPECT_EQ(px[1], 0x281E140Au);
}

TEST(Bitmap, BadDataGivesNoPixels) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tag_bytes;
        const char* log;
    };
    // The sizes in the messages can be worked out: 4 x 4 pixels of 4 bytes need 64, and a table of
    // 2 x 3 bytes plus two padded rows of 8 needs 22. The first two rows are refused for their
    // dimensions, whatever their data holds.
    const Case cases[] = {
        {"huge", lossless(20, 5, 65535, 65535, {0, 0, 0, 0}), "outside 1..4096"},
        {"zero width", lossless(20, 5, 0, 3, {}), "outside 1..4096"},
        {"not zlib", lossless(20, 5, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}, -1, false), "does not inflate"},
        {"short data", lossless(20, 5, 4, 4, std::vector<uint8_t>(20, 7)), "needs 64"},
        {"short rows", lossless(20, 3, 5, 2, std::vector<uint8_t>(12, 0), 2), "needs 22"},
        {"unknown format", lossless(20, 7, 2, 2, std::vector<uint8_t>(16, 0)), "unknown bitmap format"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message from an earlier row from satisfying this
        // one.
        LogCapture log;
        auto s = load(file(cat({c.tag_bytes, show_frame()})));
        ASSERT_TRUE(s->ok()) << c.what << ": " << s->error;
        EXPECT_EQ(bitmap(*s)->decode_pixels(), nullptr) << c.what;
        EXPECT_TRUE(log.contains(c.log)) << c.what;
    }
}

TEST(Bitmap, ColourIndexPastTheTableIsTransparent) {
    LogCapture log;
    // One white table entry, then the indices 7 and 0 and two padding bytes. Only the pixel with
    // the bad index is cleared, alpha included; the rest of the image still decodes.
    std::vector<uint8_t> raw = {255, 255, 255, 7, 0, 0, 0};
    auto s = load(file(cat({lossless(20, 3, 2, 1, raw, 1), show_frame()})));
    const uint32_t* px = bitmap(*s)->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1], 0xFFFFFFFFu);
    EXPECT_TRUE(log.contains("colour index past the table"));
}

// The stb writers may deliver their output in several pieces, so every call appends to the vector
// passed as the context.
void append_bytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> png_2x2() {
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> out;
    // The last argument is the row stride: 2 pixels x 3 bytes. With no alpha channel in the
    // source, the decoded pixels must be opaque.
    stbi_write_png_to_func(append_bytes, &out, 2, 2, 3, rgb, 6);
    return out;
}

TEST(Bitmap, JpegTwoHoldingPngWarnsAndDecodes) {
    LogCapture log;
    Bits b;
    b.u16(1);
    b.raw(png_2x2());
    auto s = load(file(cat({tag(21, b.bytes), show_frame()})), false, "img.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_TRUE(log.contains("WARNING: TEXTURE ENCODED AS JPG INSTEAD OF PNG in img.swf"));
    swf::DefineBits* bits = bitmap(*s);
    // This tag has no size fields of its own, so width and height come from the image stream and
    // are already known after loading, before any pixels are decoded.
    EXPECT_EQ(bits->width, 2);
    EXPECT_EQ(bits->height, 2);
    const uint32_t* px = bits->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF0000FFu);
    EXPECT_EQ(px[3], 0xFFFFFFFFu);
}

std::vector<uint8_t> jpeg_8x8() {
    // One flat colour survives JPEG compression almost unchanged, which lets the test that uses it
    // compare a single pixel within a small tolerance.
    std::vector<uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 40;
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(append_bytes, &out, 8, 8, 3, rgb.data(), 95);
    return out;
}

TEST(Bitmap, JpegOneIsJoinedWithTheFileTables) {
    // Split a JPEG the way DefineBits files are made: the quantisation tables in JPEGTables,
    // the frame, Huffman tables and scan in the DefineBits tag, each with its own markers.
    const auto jpeg = jpeg_8x8();
    // Finds the baseline frame header, FF C0, starting after the two-byte start marker. If none is
    // found, sof stays 0 and the assertion below stops the test before the split.
    size_t sof = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_GT(sof, 2u);
    // The first part keeps the original start marker and gains an end marker; the second gains a
    // start marker and keeps the original end. Joining them therefore has to cope with an end and
    // a start marker in the middle.
    std::vector<uint8_t> tables(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof));
    tables.insert(tables.end(), {0xFF, 0xD9});
    std::vector<uint8_t> image = {0xFF, 0xD8};
    image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof), jpeg.end());
    Bits body;
    body.u16(1);
    body.raw(image);
    LogCapture log;
    auto s = load(file(cat({tag(8, tables), tag(6, body.bytes), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineBits* b = bitmap(*s);
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(b->height, 8);
    const uint32_t* px = b->decode_pixels();
    ASSERT_NE(px, nullptr);
    // Index 27 is row 3, column 3 of the 8 x 8 image.
    EXPECT_NEAR(static_cast<int>(px[27] & 0xFF), 200, 12);
    EXPECT_NEAR(static_cast<int>((px[27] >> 8) & 0xFF), 40, 12);
    EXPECT_EQ(px[27] >> 24, 0xFFu);
    // Without tables the image alone lacks its quantisation: whatever it decodes to, the
    // decode stays inside its buffers (the sanitizers check).
    auto alone = load(file(cat({tag(6, body.bytes), show_frame()})));
    ASSERT_TRUE(alone->ok());
    bitmap(*alone)->decode_pixels();
    bitmap(*alone)->release_pixels();
}

TEST(Bitmap, JpegThreeTakesItsAlphaPlane) {
    const auto png = png_2x2();
    for (bool good_alpha : {true, false}) {
        LogCapture log;
        Bits b;
        b.u16(1);
        // The 32-bit field is the length of the image data, which is also the offset from there to
        // the compressed alpha plane.
        b.u32(static_cast<uint32_t>(png.size()));
        b.raw(png);
        // The plane needs one byte per pixel, four here. The bad one is valid zlib but yields only
        // two bytes, so it is dropped and the image stays opaque.
        b.raw(good_alpha ? deflate({0, 64, 128, 255}) : deflate({1, 2}));
        auto s = load(file(cat({tag(35, b.bytes), show_frame()})));
        ASSERT_TRUE(s->ok()) << s->error;
        const uint32_t* px = bitmap(*s)->decode_pixels();
        ASSERT_NE(px, nullptr);
        if (good_alpha) {
            // Red stays 0xFF although alpha is 0: the plane is put beside the colours and does not
            // scale them.
            EXPECT_EQ(px[0], 0x000000FFu);
            EXPECT_EQ(px[1], 0x4000FF00u);
            EXPECT_EQ(px[3], 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(px[1], 0xFF00FF00u);
            EXPECT_TRUE(log.contains("alpha plane does not inflate"));
        }
    }
}

TEST(Bitmap, JpegThreeAlphaOffsetPastTheTagIsRefused) {
    Bits b;
    b.u16(1);
    // The offset claims 1000 bytes where 3 follow. Unlike undecodable image data, this makes the
    // whole load fail, with an error that names the tag.
    b.u32(1000);
    b.raw({1, 2, 3});
    auto s = load(file(cat({tag(35, b.bytes), show_frame()})), false, "a.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("DefineBitsJPEG3"), std::string::npos) << s->error;
}

TEST(Bitmap, UndecodableStreamGivesNoPixels) {
    LogCapture log;
    Bits b;
    b.u16(1);
    // The start marker is right but FF 00 is not a segment marker. The file still loads, and only
    // this bitmap has no pixels.
    b.raw({0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3});
    auto s = load(file(cat({tag(21, b.bytes), show_frame()})));
    ASSERT_TRUE(s->ok());
    EXPECT_EQ(bitmap(*s)->decode_pixels(), nullptr);
    EXPECT_TRUE(log.contains("cannot be decoded"));
}

// A PNG chunk: big-endian length, type, data and the CRC over type and data.
std::vector<uint8_t> png_chunk(const char* type, const std::vector<uint8_t>& data, int64_t stated_length = -1) {
    // stated_length changes the length field alone. The data and its CRC stay correct, so a wrong
    // length is the only thing wrong with the chunk.
    const uint32_t n = stated_length >= 0 ? static_cast<uint32_t>(stated_length) : static_cast<uint32_t>(data.size());
    std::vector<uint8_t> c = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                              static_cast<uint8_t>(n)};
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    // The CRC leaves out the length, hence the offset of 4.
    const uLong crc = crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        c.push_back(static_cast<uint8_t>(crc >> shift));
    return c;
}

// A 1x1 RGBA PNG; `before_data` goes between the header and the image data.
std::vector<uint8_t> png_1x1(const std::vector<uint8_t>& before_data, int64_t idat_length = -1,
                             uint32_t width = 1) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width, height 1, bit depth 8, colour type 6 (RGBA), then compression, filter and interlace
    // methods of 0: 13 bytes in all. Changing the width leaves the image data at one pixel.
    const std::vector<uint8_t> ihdr = {static_cast<uint8_t>(width >> 24), static_cast<uint8_t>(width >> 16),
                                       static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0, 0, 0, 1,
                                       8, 6, 0, 0, 0};
    const auto idat = deflate({0, 0x11, 0x22, 0x33, 0xFF}); // filter byte, then one pixel
    png = cat({png, png_chunk("IHDR", ihdr), before_data, png_chunk("IDAT", idat, idat_length),
               png_chunk("IEND", {})});
    return png;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

// The image decoder trusts PNG chunk lengths: an empty first IDAT made it copy through a null
// pointer, and an IDAT claiming 1.5 GB in a 90-byte stream made it allocate that much. Such
// streams are refused, naming the chunk, before the decoder sees them.
TEST(Bitmap, PngWithBrokenChunksIsRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        const char* message;
    };
    // Byte 33 is where the first chunk after the header starts: 8 signature bytes plus 25 for IHDR
    // (length 4, type 4, data 13, CRC 4). The cut at 40 leaves 7 bytes of the next chunk, one
    // short of its length and type.
    const Case cases[] = {
        {"empty first IDAT", png_1x1(png_chunk("IDAT", {})), "PNG IDAT chunk at byte 33 is empty"},
        {"IDAT length past the stream", png_1x1({}, 0x5B022059),
         "PNG chunk IDAT at byte 33 declares 1526866009 bytes but only"},
        {"width past the atlas", png_1x1({}, -1, 5000), "PNG size 5000x1 is outside 1..4096"},
        {"no header", cat({std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, png_chunk("IEND", {})}),
         "does not start with its 13-byte IHDR chunk"},
        {"cut inside a chunk header", cut(png_1x1({}), 40), "is cut off"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Bits b;
        b.u16(1);
        b.raw(c.png);
        auto s = load(file(cat({tag(21, b.bytes), show_frame()})));
        ASSERT_TRUE(s->ok()) << c.what << ": " << s->error;
        // A refused stream never supplies a size, so the width stays 0.
        EXPECT_EQ(bitmap(*s)->width, 0) << c.what;
        EXPECT_EQ(bitmap(*s)->decode_pixels(), nullptr) << c.what;
        EXPECT_TRUE(log.contains("image stream refused: ")) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what;
    }
    // The same stream with sound chunks decodes, and an empty IDAT after the data is harmless.
    LogCapture log;
    Bits b;
    b.u16(1);
    const auto empty_idat = png_chunk("IDAT", {});
    b.raw(png_1x1({}));
    // An IEND chunk without data is 12 bytes long, so this places the empty IDAT right before it,
    // after the real image data.
    b.bytes.insert(b.bytes.end() - 12, empty_idat.begin(), empty_idat.end());
    auto s = load(file(cat({tag(21, b.bytes), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    const uint32_t* px = bitmap(*s)->decode_pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF332211u);
}

TEST(Bitmap, JpegWithOversizedHuffmanTableIsRefused) {
    // Found by fuzzing: a DHT segment whose 16 symbol counts sum to 4080 made the image decoder
    // write past its Huffman tables.
    LogCapture log;
    // The segment length 0x40 is 64: 2 length bytes, the table id, 16 counts and the 45 filler
    // bytes added below. The length is consistent, so the sum of the counts, 16 x 255 = 4080, has
    // to be what triggers the refusal.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x40, 0x00};
    for (int i = 0; i < 16; ++i)
        jpeg.push_back(0xFF);
    jpeg.resize(jpeg.size() + 45, 0x01);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    Bits b;
    b.u16(1);
    b.raw(jpeg);
    auto s = load(file(cat({tag(21, b.bytes), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_EQ(bitmap(*s)->width, 0);
    EXPECT_EQ(bitmap(*s)->decode_pixels(), nullptr);
    EXPECT_TRUE(log.contains("JPEG Huffman table holds more than 256 symbols"));

    // The same table behind a segment length too short to hold it: the decoder still reads it.
    std::vector<uint8_t> short_segment = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x00};
    for (int i = 0; i < 16; ++i)
        short_segment.push_back(0xFF);
    short_segment.resize(short_segment.size() + 64, 0x01);
    Bits b2;
    b2.u16(1);
    b2.raw(short_segment);
    auto s2 = load(file(cat({tag(21, b2.bytes), show_frame()})));
    ASSERT_TRUE(s2->ok()) << s2->error;
    EXPECT_EQ(bitmap(*s2)->decode_pixels(), nullptr);

    // Fill bytes before the start marker: still a JPEG to the decoder (found by fuzzing).
    std::vector<uint8_t> filled = {0xFF};
    filled.insert(filled.end(), jpeg.begin(), jpeg.end());
    Bits b3;
    b3.u16(1);
    b3.raw(filled);
    auto s3 = load(file(cat({tag(21, b3.bytes), show_frame()})));
    ASSERT_TRUE(s3->ok()) << s3->error;
    EXPECT_EQ(bitmap(*s3)->decode_pixels(), nullptr);
}

// The hook lambdas capture nothing, so they share their state with the test through these globals.
// The test sets both before installing the hooks, which keeps a repeated run independent of the
// last one.
int32_t g_next_slot = 0;
std::vector<int32_t> g_released;

TEST(Bitmap, AtlasRegistrationAndRelease) {
    auto& hooks = swf::loader_hooks();
    g_next_slot = 10;
    g_released.clear();
    hooks.register_bitmap = [](swf::DefineBits&) { return g_next_slot++; };
    hooks.release_bitmap = [](int32_t slot) { g_released.push_back(slot); };
    {
        // The slot is already set after loading, without a call to decode_pixels. The inner scope
        // destroys the file while the release hook is still installed, and that is what records
        // slot 10.
        auto s = load(file(cat({lossless(36, 5, 1, 1, {1, 2, 3, 4}), show_frame()})));
        EXPECT_EQ(bitmap(*s)->atlas_slot, 10);
    }
    // The hooks are global, so they are cleared before the final check to keep later tests from
    // calling them.
    hooks.register_bitmap = nullptr;
    hooks.release_bitmap = nullptr;
    EXPECT_EQ(g_released, std::vector<int32_t>{10});
}

TEST(Bitmap, PngInAJpegTagMadeByARealCompilerDecodesToItsPixels) {
    // fixtures/as3/BitmapMain.hx, compiled by haxe: the image is a DefineBitsJPEG2 holding PNG data
    // (straight alpha, kept as decoded). make_bitmap_png.py says what every pixel holds.
    LogCapture log;
    // If the file cannot be opened, the vector is empty and the assertion on ok() below reports
    // it.
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/as3/bitmap_png.swf", std::ios::binary);
    const std::vector<uint8_t> haxe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto s = load(haxe, false, "bitmap_png.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_TRUE(log.contains("WARNING: TEXTURE ENCODED AS JPG INSTEAD OF PNG in bitmap_png.swf"));
    swf::DefineBits* bits = nullptr;
    // The compiler chose the character id, so the loop takes the first bitmap in the dictionary.
    for (uint32_t id = 0; id < s->dictionary.characters.size() && bits == nullptr; ++id)
        bits = s->dictionary.bitmap_at(id);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->code, 21);
    EXPECT_EQ(bits->width, 5);
    EXPECT_EQ(bits->height, 3);
    const uint32_t* px = bits->decode_pixels();
    ASSERT_NE(px, nullptr);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            // Shifts bind tighter than |, so each term fills one byte. At x = 2, y = 1 the bytes
            // are red 100, green 80, blue 200 and alpha 128, giving 0x80C85064; with premultiplied
            // alpha, red would be about 50.
            const uint32_t expected = x * 50 | (y * 80) << 8 | 200u << 16 | (x == 2 ? 128u : 255u) << 24;
            EXPECT_EQ(px[y * 5 + x], expected) << x << "," << y;
        }
    bits->release_pixels();
}

} // namespace
