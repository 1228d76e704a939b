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
