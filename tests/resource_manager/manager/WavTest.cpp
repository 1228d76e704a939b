// WAV chunk reading on hand-made RIFF fixtures, on the WAV files shipped by alsa-utils and on
// files that sox makes at test time; expected values come from soxi and the RIFF layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempTree.h"
#include "common/RunCommand.h"
#include "resource_manager/ResourceWav.h"

namespace brennic::test {
namespace {

// Little-endian bytes, as RIFF stores its sizes: 44100 is 0xAC44 and becomes 44 AC 00 00. The
// braces build the string from four characters, so zero bytes stay in it.
std::string u32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// The size field holds the body's length without the padding. "xyz" is written with size 3 and
// then one zero byte, because the next chunk has to start at an even offset.
std::string chunk(const std::string& id, const std::string& body) {
    std::string c = id + u32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2)
        c.push_back('\0');
    return c;
}
// PCM, 2 channels, 44100 Hz, 176400 bytes/s, block 4, 16 bits.
const std::string kFmt16 = std::string("\x01\x00\x02\x00", 4) + u32(44100) + u32(176400) + std::string("\x04\x00\x10\x00", 4);
// The RIFF size counts the "WAVE" tag as well as the chunks, hence the 4. A 16-byte fmt chunk (24
// with its header) plus "abcd" as data (12) gives 40.
std::string riff(const std::string& chunks) { return "RIFF" + u32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// One input for parse_wav and its expected outcome. error_part is only a fragment that the error
// must contain, so the rest of the wording can change freely.
struct WavCase {
    const char* name;
    std::string bytes;
    bool ok;
    int32_t sample_bytes;  // when ok
    uint16_t channels;
    std::string error_part;  // when not ok
};

// The table copies kFmt16 while it is initialized, so it must stay below it in this file. The
// cases that overrun append their last chunk after riff() has computed its size. A data size of
// 0xFFFFFFFF would be -1 as a signed 32-bit count, so it has to be refused against the bytes that
// remain.
const WavCase kWavCases[] = {
    {"plain", riff(chunk("fmt ", kFmt16) + chunk("data", "abcd")), true, 4, 2, ""},
    {"other chunk first", riff(chunk("LIST", "meta") + chunk("fmt ", kFmt16) + chunk("data", "ab")), true, 2, 2, ""},
    {"odd chunk is padded", riff(chunk("LIST", "odd") + chunk("fmt ", kFmt16) + chunk("data", "xyz")), true, 3, 2, ""},
    {"fmt of 18 bytes", riff(chunk("fmt ", kFmt16 + std::string(2, '\0')) + chunk("data", "ab")), true, 2, 2, ""},
    {"data before fmt", riff(chunk("data", "abcdef") + chunk("fmt ", kFmt16)), true, 6, 2, ""},
    {"empty data", riff(chunk("fmt ", kFmt16) + chunk("data", "")), true, 0, 2, ""},
    {"not riff", "RIFX" + u32(4) + "WAVE", false, 0, 0, "is not a wav file"},
    {"too short for a tag", "RI", false, 0, 0, "out of bounds"},
    {"no data chunk", riff(chunk("fmt ", kFmt16)), false, 0, 0, "data"},
    {"fmt under 16 bytes", riff(chunk("fmt ", kFmt16.substr(0, 14)) + chunk("data", "ab")), false, 0, 0, "16 needed"},
    {"data past the end", riff(chunk("fmt ", kFmt16)) + "data" + u32(1000) + "ab", false, 0, 0, "left"},
    {"huge data size", riff(chunk("fmt ", kFmt16)) + "data" + u32(0xFFFFFFFFu), false, 0, 0, "left"},
    {"truncated fmt", riff("fmt " + u32(16) + "\x01\x00"), false, 0, 0, "past the end"},
    {"other chunk past the end", riff(chunk("fmt ", kFmt16)) + "junk" + u32(0x7FFFFFFF), false, 0, 0, "past the end"},
};

TEST(WavParse, ReadsChunksAndRefusesDamage) {
    for (const auto& c : kWavCases) {
        WavInfo info;
        std::string error;
        // info.samples points into this buffer, which belongs to the table and so outlives info.
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const bool ok = parse_wav(bytes, c.bytes.size(), info, error);
        ASSERT_EQ(ok, c.ok) << c.name << ": " << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
            continue;
        }
        EXPECT_EQ(info.sample_bytes, c.sample_bytes) << c.name;
        EXPECT_EQ(info.channels, c.channels) << c.name;
        // Each accepted case carries kFmt16, so rate and bit depth are constants here and not
        // table columns.
        EXPECT_EQ(info.sample_rate, 44100u) << c.name;
        EXPECT_EQ(info.bits_per_sample, 16u) << c.name;
        // An empty data chunk is accepted, but with a null pointer and not one to the end of the
        // buffer.
        if (c.sample_bytes == 0) {
            EXPECT_EQ(info.samples, nullptr) << c.name;
        } else {
            ASSERT_NE(info.samples, nullptr) << c.name;
            EXPECT_GE(info.samples, bytes);
            EXPECT_LE(info.samples + info.sample_bytes, bytes + c.bytes.size()) << c.name;
        }
    }
    WavInfo info;
    std::string error;
    // The table checks only lengths; this checks position. "odd" ends at offset 23 and fmt starts
    // at 24, so a reader that ignored the pad byte would lose the chunks after it.
    const std::string padded = riff(chunk("LIST", "odd") + chunk("fmt ", kFmt16) + chunk("data", "xyz"));
    ASSERT_TRUE(parse_wav(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(), info, error));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.samples), 3), "xyz");
}

std::string run(const std::string& cmd) {
    std::string out = brennic::test::run_command(cmd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// An absolute path and the format tag expected in its fmt chunk: 1 for PCM, 3 for float, 0xFFFE
// for the extensible form.
struct RealWav {
    std::string path;
    uint16_t format_tag;
};

class RealWavs : public ResourceTest {};

TEST_F(RealWavs, MatchSoxiOnShippedAndGeneratedFiles) {
    std::vector<RealWav> files;
    for (const auto& e : std::filesystem::directory_iterator("/usr/share/sounds/alsa"))
        if (e.path().extension() == ".wav")
            files.push_back({e.path().string(), 1});
    ASSERT_FALSE(files.empty()) << "alsa-utils sample sounds are missing";
    const std::string gen = tree.prefix("gen");
    // Float, 24-bit six-channel (written as WAVE_FORMAT_EXTENSIBLE) and 8-bit with an odd length.
    ASSERT_EQ(std::system(("sox -n -e floating-point -b 32 -r 22050 -c 1 " + gen + "float.wav synth 0.1 sine 440").c_str()), 0);
    ASSERT_EQ(std::system(("sox -n -b 24 -r 48000 -c 6 " + gen + "multi24.wav synth 0.05 sine 440").c_str()), 0);
    // 167 mono samples of one byte each make an odd data chunk, which needs a pad byte.
    ASSERT_EQ(std::system(("sox -n -b 8 -r 8000 -c 1 " + gen + "odd8.wav synth 167s sine 300").c_str()), 0);
    files.push_back({gen + "float.wav", 3});
    files.push_back({gen + "multi24.wav", 0xFFFE});
    files.push_back({gen + "odd8.wav", 1});

    // With "/" as the data root, an absolute path without its first slash works as a resource
    // name.
    use_roots({"/"});
    for (const auto& f : files) {
        auto wav = ResourceManager::get<WAVResource>(f.path.substr(1));
        ASSERT_TRUE(wav) << f.path;
        const uint32_t channels = std::stoul(run("soxi -c " + f.path));
        const uint32_t rate = std::stoul(run("soxi -r " + f.path));
        const uint32_t bits = std::stoul(run("soxi -b " + f.path));
        // soxi -s counts samples per channel, so the byte count below multiplies by channels: 2400
        // frames of six 24-bit channels are 43200 bytes.
        const uint64_t frames = std::stoull(run("soxi -s " + f.path));
        EXPECT_EQ(wav->format_tag, f.format_tag) << f.path;
        EXPECT_EQ(wav->channels, channels) << f.path;
        EXPECT_EQ(wav->sample_rate, rate) << f.path;
        EXPECT_EQ(wav->bits_per_sample, bits) << f.path;
        EXPECT_EQ(wav->block_align, channels * bits / 8) << f.path;
        EXPECT_EQ(wav->byte_rate, rate * channels * bits / 8) << f.path;
        EXPECT_EQ(static_cast<uint64_t>(wav->sample_bytes), frames * channels * bits / 8) << f.path;
        const auto file_size = std::filesystem::file_size(f.path);
        EXPECT_LE(wav->samples + wav->sample_bytes, wav->file->data + file_size) << f.path;
    }
    // Confirms that the fixture really has the pad byte, so the size check above covers that case.
    EXPECT_EQ(std::filesystem::file_size(gen + "odd8.wav") % 2, 0u) << "sox pads the odd data chunk";
}

// The first file has a valid fmt chunk but claims 9999 data bytes where 2 follow; the second has
// no RIFF tag. Both give null, not a partly filled resource.
TEST_F(RealWavs, RefusedFileGivesNoResource) {
    use_roots({tree.prefix("D")});
    tree.write("D/bad.wav", "RIFF" + u32(100) + "WAVE" + "fmt " + u32(16) + kFmt16 + "data" + u32(9999) + "ab");
    tree.write("D/text.wav", "hello, not a sound");
    EXPECT_EQ(ResourceManager::get<WAVResource>("bad.wav"), nullptr);
    EXPECT_EQ(ResourceManager::get<WAVResource>("text.wav"), nullptr);
}

TEST_F(RealWavs, ReleaseDropsTheSoundButHoldersKeepTheirSamples) {
    use_roots({tree.prefix("D")});
    const std::string bytes = riff(chunk("fmt ", kFmt16) + chunk("data", "abcd"));
    tree.write("D/s.wav", bytes);
    auto held = ResourceManager::get<WAVResource>("s.wav");
    ASSERT_TRUE(held);
    ResourceManager::release<WAVResource>("s.wav");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->samples), 4), "abcd");
    // held is still alive, so its address cannot be reused and a different pointer proves that the
    // sound was loaded again.
    EXPECT_NE(ResourceManager::get<WAVResource>("s.wav"), held);
}

}  // namespace
}  // namespace brennic::test
