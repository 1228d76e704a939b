// Decoding of image files made by another program (ImageMagick): every PNG colour type becomes
// what the core context can take, with alpha premultiplied; broken files decode to nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/RunCommand.h"
#include "rendering/Texture.h"

namespace brennic {
namespace {

struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/quill_textures_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of one colour written by ImageMagick with the given PNG colour type.
std::vector<uint8_t> magick_png(const TempFolder& dir, const std::string& size, const std::string& colour,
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
    TempFolder dir;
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
    TempFolder dir;
    const std::vector<uint8_t> png = magick_png(dir, "16x16", "rgb(1,2,3)", 2);
    EXPECT_FALSE(decode_texture_image(png.data(), png.size() / 2));
    const uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decode_texture_image(garbage, sizeof garbage));
    EXPECT_FALSE(decode_texture_image(nullptr, 0));
}

}  // namespace
}  // namespace brennic
