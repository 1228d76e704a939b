// Ogg Vorbis reading against files that oggenc encoded and oggdec decoded: both decoding forms
// give oggdec's samples, and damaged or cut files are refused before the decoder sees them.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioTestSupport.h"
#include "audio/OggVorbis.h"

namespace brennic::test {
namespace {

struct EncodeCase {
    int quality;
    int channels;
    int rate;
};

// Several qualities, both channel counts the engine plays, and several rates.
const EncodeCase kEncodeCases[] = {{-1, 1, 22050}, {3, 2, 44100}, {8, 2, 48000}, {5, 2, 32000}, {0, 1, 8000}};

class OggDecoding : public AudioDataTest {};

TEST_F(OggDecoding, MatchesOggdecSampleForSample) {
    for (const EncodeCase& c : kEncodeCases) {
        const std::string name = "q" + std::to_string(c.quality) + "_c" + std::to_string(c.channels);
        // A chord with a sweep and noise: enough to exercise every part of the codec.
        sox("-n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -b 16", name + ".wav",
            "synth 1.3 sine 220-1760 synth 1.3 sine mix 330 synth 1.3 pinknoise mix vol 0.3");
        sh("oggenc -Q -q " + std::to_string(c.quality) + " -o " + name + ".ogg " + name + ".wav");
        sh("oggdec -Q -b 16 -o " + name + "_ref.wav " + name + ".ogg");
        const std::string file = read(name + ".ogg");
        const std::vector<int16_t> reference = wav_samples16(read(name + "_ref.wav"));
        ASSERT_FALSE(reference.empty()) << name;
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());

        OggPcm16 whole;
        std::string error;
        ASSERT_TRUE(decode_ogg_pcm16(bytes, file.size(), whole, error)) << name << ": " << error;
        EXPECT_EQ(whole.channels, static_cast<uint32_t>(c.channels)) << name;
        EXPECT_EQ(whole.rate, static_cast<uint32_t>(c.rate)) << name;
        ASSERT_EQ(whole.samples.size(), reference.size()) << name;

        OggStreamDecoder stream;
        ASSERT_TRUE(stream.open(bytes, file.size(), error)) << name << ": " << error;
        EXPECT_EQ(stream.length_frames * static_cast<uint64_t>(c.channels), reference.size()) << name;
        std::vector<float> floats(reference.size() + 64);
        uint64_t frames = 0;
        // Odd piece sizes, so reads cross the decoder's own frame boundaries.
        while (uint32_t got = stream.read(floats.data() + frames * static_cast<uint64_t>(c.channels), 777)) frames += got;
        EXPECT_FALSE(stream.failed()) << name;
        ASSERT_EQ(frames * static_cast<uint64_t>(c.channels), reference.size()) << name;

        // Two independent decoders of one codec: rounding may differ by one step, never more,
        // and almost every sample is identical.
        size_t differing = 0;
        int worst = 0;
        int worst_float = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            const int d = std::abs(whole.samples[i] - reference[i]);
            worst = std::max(worst, d);
            differing += d != 0;
            const long f = std::lround(std::clamp(floats[i] * 32768.0f, -32768.0f, 32767.0f));
            worst_float = std::max(worst_float, static_cast<int>(std::labs(f - reference[i])));
        }
        EXPECT_LE(worst, 1) << name;
        EXPECT_LE(worst_float, 1) << name;
        EXPECT_LT(differing, reference.size() / 100 + 1) << name;
    }
}

TEST_F(OggDecoding, RefusesDamagedAndCutFiles) {
    ogg("-r 22050 -c 1", "synth 2 pluck C4", "good.ogg");
    const std::string good = read("good.ogg");
    // The last page starts at the last "OggS" in the file.
    const size_t last_page = good.rfind("OggS");
    ASSERT_NE(last_page, std::string::npos);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
    struct Damage {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Damage cases[] = {
        {"cut in a page", good.substr(0, good.size() - 100), "cut short"},
        {"last page missing", good.substr(0, last_page), "cut short"},
        {"flipped byte", flipped, "checksum"},
        {"not ogg", std::string("RIFF....WAVEfmt ") + std::string(40, '\0'), "no Ogg page"},
        {"empty", "", "empty"},
        {"header cut", good.substr(0, 20), "header"},
    };
    for (const Damage& d : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(d.bytes.data());
        std::string error;
        EXPECT_FALSE(check_ogg_pages(bytes, d.bytes.size(), error)) << d.name;
        EXPECT_NE(error.find(d.reason), std::string::npos) << d.name << ": " << error;
        OggPcm16 pcm;
        EXPECT_FALSE(decode_ogg_pcm16(bytes, d.bytes.size(), pcm, error)) << d.name;
        OggStreamDecoder stream;
        EXPECT_FALSE(stream.open(bytes, d.bytes.size(), error)) << d.name;
    }
    std::string error;
    EXPECT_TRUE(check_ogg_pages(reinterpret_cast<const uint8_t*>(good.data()), good.size(), error)) << error;
}

// The Ogg page checksum, computed bit by bit (independently of the reader's table).
uint32_t page_crc(const std::string& page) {
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(i >= 22 && i < 26 ? 0 : page[i])) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void put_le32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

uint32_t get_le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// Rewrites one 32-bit field of the comment header in place (its offset counted from the end of
// the vendor string when after_vendor) and gives its page a correct checksum again, so only the
// Vorbis layer is wrong.
std::string with_comment_field(std::string file, bool after_vendor, size_t offset, uint32_t value) {
    const size_t header = file.find("\x03vorbis");
    size_t at = header + 7;
    if (after_vendor)
        at += 4 + get_le32(file, at);
    put_le32(file, at + offset, value);
    const size_t page = file.rfind("OggS", header);
    const size_t segments = static_cast<uint8_t>(file[page + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += static_cast<uint8_t>(file[page + 27 + i]);
    put_le32(file, page + 22, page_crc(file.substr(page, length)));
    return file;
}

// A comment header whose lengths lie passes the page checks, and the decoder trusts them: a
// huge count crashed its clean-up, a short vendor length a free(), a huge comment length made
// it allocate 2 GiB. Each is refused before the decoder sees it.
TEST_F(OggDecoding, RefusesCommentHeadersThatClaimMoreThanTheyHold) {
    sh("sox -q -n -r 22050 -c 1 -b 16 -t wav - synth 0.5 sine 440 | oggenc -Q -c ARTIST=cat -c TITLE=purr -o c.ogg -");
    const std::string good = read("c.ogg");
    ASSERT_NE(good.find("\x03vorbis"), std::string::npos);
    const uint32_t vendor = get_le32(good, good.find("\x03vorbis") + 7);
    struct Lie {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Lie cases[] = {
        {"comment count 0x10000000", with_comment_field(good, true, 0, 0x10000000u), "counts 268435456 comments"},
        {"vendor length one short", with_comment_field(good, false, 0, vendor - 1), "comment header"},
        {"vendor length past the packet", with_comment_field(good, false, 0, 0x7FFFFFF0u), "vendor length (2147483632)"},
        {"comment length 0x7FFFFFF0", with_comment_field(good, true, 4, 0x7FFFFFF0u), "claims 2147483632 bytes"},
        {"second comment a byte long", with_comment_field(good, true, 8 + get_le32(good, good.find("\x03vorbis") + 11 + vendor + 4), 13),
         "comment header"},
    };
    for (const Lie& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        std::string error;
        ASSERT_TRUE(check_ogg_pages(bytes, c.bytes.size(), error)) << c.name << ": " << error;
        EXPECT_NE(vorbis_comment_fault(bytes, c.bytes.size()).find(c.reason), std::string::npos)
            << c.name << ": " << vorbis_comment_fault(bytes, c.bytes.size());
        OggPcm16 pcm;
        EXPECT_FALSE(decode_ogg_pcm16(bytes, c.bytes.size(), pcm, error)) << c.name;
        EXPECT_NE(error.find("comment header"), std::string::npos) << c.name << ": " << error;
        OggStreamDecoder stream;
        EXPECT_FALSE(stream.open(bytes, c.bytes.size(), error)) << c.name;
    }
    EXPECT_EQ(vorbis_comment_fault(reinterpret_cast<const uint8_t*>(good.data()), good.size()), "");
    OggPcm16 pcm;
    std::string error;
    EXPECT_TRUE(decode_ogg_pcm16(reinterpret_cast<const uint8_t*>(good.data()), good.size(), pcm, error)) << error;
}

TEST(OggFormat, EngineTakesMonoAndStereoWithinFAudioRates) {
    EXPECT_EQ(playable_format_problem(1, 8000), "");
    EXPECT_EQ(playable_format_problem(2, 192000), "");
    EXPECT_NE(playable_format_problem(6, 48000).find("6 channels"), std::string::npos);
    EXPECT_NE(playable_format_problem(0, 48000), "");
    EXPECT_NE(playable_format_problem(2, 999).find("999 Hz"), std::string::npos);
    EXPECT_NE(playable_format_problem(2, 200001), "");
}

}  // namespace
}  // namespace brennic::test
