// PNG files written a row at a time: read back by two other readers (the texture decoder and
// ImageMagick, which also checks every chunk's CRC), they hold exactly the rows given.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "common/RunCommand.h"
#include "common/TempFolder.h"
#include "rendering/PngWriter.h"
#include "rendering/Texture.h"

namespace brennic {
namespace {

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of every kind the filters meet: flat runs, gradients across and down, and noise (which
// does not compress, so its file spans many IDAT chunks).
std::vector<uint8_t> picture(int32_t w, int32_t h, uint32_t seed) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    std::mt19937 random(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const int32_t band = (y * 4) / h;
            if (band == 0) {
                p[0] = 40, p[1] = 200, p[2] = 7;
            } else if (band == 1) {
                p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(x + y);
            } else {
                p[0] = static_cast<uint8_t>(random()), p[1] = static_cast<uint8_t>(random()),
                p[2] = static_cast<uint8_t>(random());
            }
        }
    return rgb;
}

struct PngWriterFolder : test::TempFolder {
    PngWriterFolder() : TempFolder("quill_png_writer") {}
};

TEST(PngWriter, EveryRowReadsBackAsWrittenByTwoOtherReaders) {
    PngWriterFolder dir;
    ASSERT_FALSE(dir.path.empty());
    struct Size {
        int32_t w, h;
    };
    // One pixel; widths that are no multiple of anything; a picture of 1.4 MB of mostly noise.
    for (const Size s : {Size{1, 1}, Size{3, 2}, Size{1, 9}, Size{257, 5}, Size{641, 733}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const std::vector<uint8_t> rgb = picture(s.w, s.h, static_cast<uint32_t>(s.w * 31 + s.h));
        const std::string file = dir.file("p.png");
        std::vector<int32_t> asked;
        ASSERT_TRUE(write_png_rgb(file, s.w, s.h, [&](int32_t y, uint8_t* row) {
            asked.push_back(y);
            std::copy_n(&rgb[static_cast<size_t>(y) * s.w * 3], static_cast<size_t>(s.w) * 3, row);
        }));
        ASSERT_EQ(asked.size(), static_cast<size_t>(s.h));
        for (int32_t y = 0; y < s.h; ++y) ASSERT_EQ(asked[static_cast<size_t>(y)], y) << "rows are asked top first";

        const std::vector<uint8_t> bytes = bytes_of(file);
        std::optional<DecodedImage> decoded = decode_texture_image(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, s.w);
        EXPECT_EQ(decoded->height, s.h);
        EXPECT_EQ(decoded->channels, 3);
        EXPECT_TRUE(decoded->pixels == rgb) << "the texture decoder reads other pixels";

        bool ok = false;
        test::run_command("convert '" + file + "' -depth 8 rgb:'" + dir.file("p.rgb") + "' 2>&1", &ok);
        ASSERT_TRUE(ok) << "ImageMagick refuses the file";
        EXPECT_TRUE(bytes_of(dir.file("p.rgb")) == rgb) << "ImageMagick reads other pixels";
    }
}

TEST(PngWriter, RowsOfAWindowAreWrittenWithoutTheirAlpha) {
    PngWriterFolder dir;
    ASSERT_FALSE(dir.path.empty());
    // Alpha varies from pixel to pixel and must not reach the file, nor shift the colours.
    const int32_t w = 5, h = 3;
    auto rgba_row = [](int32_t y, uint8_t* row) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            p[0] = static_cast<uint8_t>(10 * y), p[1] = static_cast<uint8_t>(x), p[2] = 99,
            p[3] = static_cast<uint8_t>(17 * x + y);
        }
    };
    const std::string file = dir.file("shot.png");
    ASSERT_TRUE(write_png_dropping_alpha(file, w, h, rgba_row));
    const std::vector<uint8_t> bytes = bytes_of(file);
    std::optional<DecodedImage> decoded = decode_texture_image(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->channels, 3);
    ASSERT_EQ(decoded->width, w);
    ASSERT_EQ(decoded->height, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = &decoded->pixels[(static_cast<size_t>(y) * w + x) * 3];
            EXPECT_EQ(p[0], 10 * y) << x << ", " << y;
            EXPECT_EQ(p[1], x) << x << ", " << y;
            EXPECT_EQ(p[2], 99) << x << ", " << y;
        }
}

TEST(PngWriter, WhatCannotBeWrittenWholeLeavesNoFile) {
    PngWriterFolder dir;
    ASSERT_FALSE(dir.path.empty());
    auto grey = [](int32_t, uint8_t* row) { row[0] = row[1] = row[2] = 128; };
    EXPECT_FALSE(write_png_rgb(dir.file("empty.png"), 0, 4, grey));
    EXPECT_FALSE(write_png_rgb(dir.file("negative.png"), 4, -1, grey));
    EXPECT_FALSE(write_png_rgb(dir.file("no_rows.png"), 1, 1, PngRowSource{}));
    EXPECT_FALSE(write_png_rgb(dir.file("missing/folder.png"), 1, 1, grey));
    EXPECT_FALSE(write_png_dropping_alpha(dir.file("no_window_rows.png"), 1, 1, PngRowSource{}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));

    // A file that may not grow past 4 kB (a full disk, to the writer): the rows cannot all be
    // written, and the half-written file goes. In a child, so the limit stays there.
    const std::string file = dir.file("too_big.png");
    const std::vector<uint8_t> noise = picture(200, 200, 5);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = write_png_rgb(file, 200, 200, [&](int32_t y, uint8_t* row) {
            std::copy_n(&noise[static_cast<size_t>(y) * 600], 600, row);
        });
        _exit(!written && !std::filesystem::exists(file) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file that could not be written whole was reported written or left behind";
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace brennic
