// Decoding of image files made by another program (ImageMagick): every PNG colour type becomes
// what the core context can take, with alpha premultiplied; broken files decode to nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/RunCommand.h"
#include "common/TempFolder.h"
#include "rendering/Texture.h"

namespace brennic {
namespace {

struct TextureImageFolder : test::TempFolder {
    TextureImageFolder() : TempFolder("quill_textures") {}
};

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of one colour written by ImageMagick with the given PNG colour type.
std::vector<uint8_t> magick_png(const TextureImageFolder& dir, const std::string& size, const std::string& colour,
                                int colour_type) {
    const std::string file = dir.path + "/image.png";
    bool ok = false;
    test::run_command("convert -size " + size + " 'xc:" + colour + "' -define png:color-type=" +
                          std::to_string(colour_type) + " -define png:bit-depth=8 " + file,
                      &ok);
    EXPECT_TRUE(ok) << "ImageMagick could not write " << colour;
    std::vector<uint8_t> bytes = read_bytes(file);
    EXPECT_GT(bytes.size(), 26u);
    if (bytes.size() > 26) {
        EXPECT_EQ(bytes[25], colour_type) << "the file is not of the PNG colour type asked for";
    }
    return bytes;
}

struct ImageCase {
    const char* colour;
    int png_type;
    int channels;
    std::vector<uint8_t> texel;
};

const ImageCase kImages[] = {
    // Grey: expanded to opaque RGBA.
    {"gray(100)", 0, 4, {100, 100, 100, 255}},
    // Grey with alpha: grey premultiplied, trunc(200 x 128 / 255) = 100.
    {"rgba(200,200,200,0.50196)", 4, 4, {100, 100, 100, 128}},
    // RGB stays RGB.
    {"rgb(10,20,30)", 2, 3, {10, 20, 30}},
    // RGBA: red 255 at alpha 128 becomes 128; transparent becomes all zero.
    {"rgba(255,64,0,0.50196)", 6, 4, {128, 32, 0, 128}},
    {"rgba(255,255,255,0)", 6, 4, {0, 0, 0, 0}},
};

TEST(TextureImage, EveryColourTypeDecodesToWhatTheCoreContextTakes) {
    TextureImageFolder dir;
    for (const ImageCase& c : kImages) {
        const std::vector<uint8_t> png = magick_png(dir, "3x2", c.colour, c.png_type);
        const std::optional<DecodedImage> image = decode_texture_image(png.data(), png.size());
        ASSERT_TRUE(image) << c.colour;
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->channels, c.channels) << c.colour;
        ASSERT_EQ(image->pixels.size(), 6u * static_cast<size_t>(c.channels));
        // The last texel: odd widths must not be padded.
        const std::vector<uint8_t> last(image->pixels.end() - c.channels, image->pixels.end());
        EXPECT_EQ(last, c.texel) << c.colour;
    }
}

TEST(TextureImage, BrokenAndTruncatedFilesDecodeToNothing) {
    TextureImageFolder dir;
    const std::vector<uint8_t> png = magick_png(dir, "16x16", "rgb(1,2,3)", 2);
    EXPECT_FALSE(decode_texture_image(png.data(), png.size() / 2));
    const uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decode_texture_image(garbage, sizeof garbage));
    EXPECT_FALSE(decode_texture_image(nullptr, 0));
}

uint32_t crc32_of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG chunk with its checksum; length_field overrides the declared length.
std::string chunk(const std::string& type, const std::string& data, int64_t length_field = -1) {
    const uint32_t length = length_field < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length_field);
    return be32(length) + type + data + be32(crc32_of(type + data));
}

// The decoder trusted the chunk lengths: an IDAT declaring 2 GiB in an 82-byte file made it
// reserve that much, and an empty first IDAT reached a copy through a null pointer. Both are
// refused before the decoder runs, with the reason.
TEST(TextureImage, ChunksThatLieAboutTheirLengthsAreRefused) {
    TextureImageFolder dir;
    const std::vector<uint8_t> made = magick_png(dir, "4x4", "rgb(1,2,3)", 2);
    const std::string real(made.begin(), made.end());
    const std::string signature = real.substr(0, 8);
    const std::string ihdr = real.substr(8, 25);
    const size_t idat = real.find("IDAT") - 4;
    const std::string ihdr_huge = chunk("IHDR", be32(20000) + be32(20000) + std::string("\x08\x02\x00\x00\x00", 5));
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"82 bytes asking for 2 GiB",
         signature + ihdr + chunk("IDAT", std::string(25, 'x'), 0x80000000u).substr(0, 37) + chunk("IEND", ""),
         "PNG chunk IDAT at byte 33 declares 2147483648 bytes but only 37 remain"},
        {"empty first IDAT", real.substr(0, idat) + chunk("IDAT", "") + real.substr(idat),
         "PNG IDAT chunk at byte " + std::to_string(idat) + " is empty"},
        {"side over the limit", signature + ihdr_huge + real.substr(idat), "PNG size 20000x20000 is outside 1..16384"},
        {"not a PNG", "GIF89a" + std::string(40, '\0'), "not a PNG file"},
        {"no IEND: the decoder took zero bytes past the end for a chunk without a name", real.substr(0, real.size() - 12),
         "PNG stream has no IEND chunk"},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        std::string reason;
        EXPECT_FALSE(decode_texture_image(bytes, c.bytes.size(), &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        reason.clear();
        EXPECT_FALSE(decode_png_rgba(bytes, c.bytes.size(), &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    EXPECT_EQ(cases[0].bytes.size(), 82u);
    std::string reason = "stale";
    const auto fine = decode_png_rgba(made.data(), made.size(), &reason);
    ASSERT_TRUE(fine);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(fine->channels, 4);
    EXPECT_EQ((std::vector<uint8_t>(fine->pixels.begin(), fine->pixels.begin() + 4)), (std::vector<uint8_t>{1, 2, 3, 255}));
}

// The decoder reads zero bits past the end of a deflate stream, and some endings then decode
// to copies without end: these 146 bytes made 2 GiB in half a minute, whatever size the
// header declared. The image data is inflated first and must give exactly the bytes its
// header declares, so no file makes more work than it holds.
TEST(TextureImage, ImageDataThatDoesNotInflateToItsDeclaredSizeIsRefused) {
    TextureImageFolder dir;
    const std::vector<uint8_t> made = magick_png(dir, "4x4", "rgb(1,2,3)", 2);
    const std::vector<uint8_t> larger = magick_png(dir, "16x16", "rgb(1,2,3)", 2);
    const std::string real(made.begin(), made.end());
    const std::string signature = real.substr(0, 8);
    const std::string ihdr = real.substr(8, 25);
    const size_t idat = real.find("IDAT") - 4;
    const std::string rest = real.substr(idat);
    const std::string larger_rest = std::string(larger.begin(), larger.end()).substr(idat);
    auto rgb_header = [](uint32_t w, uint32_t h) {
        return chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5));
    };
    const std::string endless =
        std::string("\x78\x01\xed\xfd\x01\x0c\x18\x36\x0c\xc3\x30\x08", 12) + std::string(95, '\0') +
        std::string("\x18", 1) + std::string(8, '\0') + std::string("\x80\x00\x7c", 3) + std::string(7, '\0') +
        std::string("\x03\x00\x00\x40\x07\xe8\x00\x1d\xa0\x03\x74\x80\x0e\xd0\x01\x3a\x40\x07\xe8\x00", 20);
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"146 bytes of deflate that go on past their end", signature + ihdr + chunk("IDAT", endless) + chunk("IEND", ""),
         "PNG image data is not a sound deflate stream"},
        {"the data of a larger image", signature + ihdr + larger_rest,
         "PNG image data inflates to more than the 52 bytes its size declares"},
        {"the data of a smaller image", signature + rgb_header(4, 8) + rest,
         "PNG image data inflates to 52 of the 104 bytes its size declares"},
        {"data cut short", signature + ihdr + chunk("IDAT", real.substr(idat + 8, 10)) + chunk("IEND", ""),
         "PNG image data ends before its deflate stream does"},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        std::string reason;
        EXPECT_FALSE(decode_texture_image(bytes, c.bytes.size(), &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    // Interlaced rows are counted pass by pass.
    const std::string file = dir.path + "/interlaced.png";
    bool ok = false;
    test::run_command("convert -size 13x7 'xc:rgb(9,8,7)' -interlace PNG -define png:color-type=2 " + file, &ok);
    ASSERT_TRUE(ok);
    const std::vector<uint8_t> interlaced = read_bytes(file);
    ASSERT_GT(interlaced.size(), 28u);
    ASSERT_EQ(interlaced[28], 1) << "ImageMagick wrote no interlaced file";
    std::string reason;
    const auto image = decode_texture_image(interlaced.data(), interlaced.size(), &reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_EQ(image->width, 13);
    EXPECT_EQ((std::vector<uint8_t>(image->pixels.begin(), image->pixels.begin() + 3)), (std::vector<uint8_t>{9, 8, 7}));
}

}  // namespace
}  // namespace brennic
