// Sound files through SoundData and the in-memory mixer: WAV files from alsa-utils and sox in
// every format the engine plays come out as sox itself reads them; files the engine cannot play
// are refused by name and become a short silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEffect/SoundData.h"
#include "util/memory/LinearAllocator.h"
#include "util/memory/FrameAllocator.h"

namespace brennic::test {
namespace {

// Runs generated, copied and hand-written sound files through SoundData and compares what comes
// out with sox, oggdec or values worked out by hand. A test usually writes its files with the
// fixture's helpers, starts the engine, asks it for a SoundData by relative path, and loads that
// before reading frames, ranges or counted bytes. The play helper goes further and renders a voice
// through the NullAudioBackend, so its result covers the mixer too. Tests that read ranges reset
// the frame allocator once they have finished with the samples.
class SoundFiles : public AudioDataTest {
protected:
    // Plays data once at full volume on sfx_main and returns the mixed stereo output.
    std::vector<float> play(NullAudioBackend* backend, SoundData* data, uint64_t frames) {
        // load returns with the samples ready, unlike load_deferred, whose task has to be waited
        // for, so the voice can be created straight away.
        data->load();
        PlayingSound* s = engine->CreateVoice(data, nullptr, {}, nullptr, 1.0, 2.0, false);
        s->SetBus(engine->sfx_main);
        s->SetBasePitch(1.0);
        s->SetBaseVolume(1.0);
        s->Start();
        // Start comes before release, and s is not touched afterwards: from here on the voice is
        // left to the engine.
        s->release();
        // The whole output is rendered in one call, and the engine is updated only afterwards, so
        // no update falls in the middle of the sound.
        backend->render(static_cast<uint32_t>(frames));
        engine->update(1.0 / 60.0);
        return backend->take_output();
    }
};

struct WavCase {
    const char* name;
    // Pasted unchanged into the sox command as the output format, so it must hold valid sox
    // options.
    const char* sox_format;
    int channels;
};

const WavCase kWavCases[] = {
    {"u8", "-e unsigned-integer -b 8", 1},
    {"s16", "-e signed-integer -b 16", 2},
    {"s24 (extensible)", "-e signed-integer -b 24", 2},
    {"s32", "-e signed-integer -b 32", 1},
    {"f32", "-e floating-point -b 32", 2},
};

TEST_F(SoundFiles, WavFilesPlayAsSoxReadsThem) {
    NullAudioBackend* backend = start_engine();
    ASSERT_TRUE(engine);
    std::vector<std::pair<std::string, int>> files;
    for (const WavCase& c : kWavCases) {
        const std::string rel = std::string("audio/") + c.name + ".wav";
        // The file is written at 48000 Hz, so 0.2 s gives 9600 frames. The volume of 0.45 keeps
        // the mixed sines away from full scale, where clipping would blur the comparison.
        sox(std::string("-n -r 48000 -c ") + std::to_string(c.channels) + " " + c.sox_format, rel,
            "synth 0.2 sine 300-900 synth 0.2 sine mix 1234 vol 0.45");
        files.emplace_back(rel, c.channels);
    }
    for (const char* alsa : {"Front_Center.wav", "Noise.wav"}) {
        sh(std::string("mkdir -p audio && cp /usr/share/sounds/alsa/") + alsa + " audio/");
        files.emplace_back(std::string("audio/") + alsa, 1);
    }
    for (const auto& [rel, channels] : files) {
        // The quotes matter: a case name such as "s24 (extensible)" becomes part of the path, and
        // the shell would otherwise act on its space and parentheses.
        const std::vector<float> expected = raw_floats(run_command("sox '" + path(rel) + "' -t f32 -"));
        SoundData* data = engine->GetSoundData(rel);
        // expected holds interleaved values, so a stereo file of 9600 frames arrives as 19200
        // floats and is divided back to 9600.
        const uint64_t frames = expected.size() / static_cast<size_t>(channels);
        // The 480 extra frames leave a tail for the silence check at the end of the loop, which
        // reads the left value of frame frames + 5.
        const std::vector<float> out = play(backend, data, frames + 480);
        EXPECT_EQ(data->channels, channels) << rel;
        EXPECT_EQ(data->frame_count(), frames) << rel;
        ASSERT_GE(out.size(), frames * 2) << rel;
        double worst = 0.0;
        for (uint64_t i = 0; i < frames; ++i) {
            const float left = expected[i * static_cast<uint64_t>(channels)];
            // The output is stereo in each case, so a mono file must appear unchanged on both
            // sides, with no gain lost to panning.
            const float right = channels == 2 ? expected[i * 2 + 1] : left;
            worst = std::max({worst, std::fabs(double{out[i * 2]} - left), std::fabs(double{out[i * 2 + 1]} - right)});
        }
        // One sixteen-bit step is 1/32768, about 3.1e-5, so this limit catches an error of a
        // single step while allowing for float rounding.
        EXPECT_LT(worst, 1e-6) << rel;
        // After the sound, silence.
        EXPECT_EQ(out[frames * 2 + 10], 0.0f) << rel;
    }
}

// Covers two kinds of refusal: whole files with six channels, and files whose contents are cut or
// are not sound. Both must warn with the file's path and leave a short silent sound in place, so
// callers still get something playable.
TEST_F(SoundFiles, UnplayableFilesAreRefusedByNameAndPlaySilence) {
    WarningRecorder warnings;
    start_engine();
    sox("-n -r 48000 -c 6 -b 16", "audio/six.wav", "synth 0.1 sine 440");
    sox("-n -r 48000 -c 1 -b 16", "audio/whole.wav", "synth 0.5 sine 440");
    // The whole file holds 0.5 s of sixteen-bit mono, 48000 bytes of samples. Keeping 3000 bytes
    // leaves a header that promises far more data than follows.
    write("audio/cut.wav", read("audio/whole.wav").substr(0, 3000));
    ogg("-r 22050 -c 1", "synth 0.5 pluck C4", "audio/whole.ogg");
    write("audio/cut.ogg", read("audio/whole.ogg").substr(0, read("audio/whole.ogg").size() - 300));
    ogg("-r 22050 -c 6", "synth 0.5 pluck C4", "audio/six.ogg");
    write("audio/text.ogg", "this is not a sound at all, just a few words in a file");
    for (const char* rel : {"audio/six.wav", "audio/cut.wav", "audio/cut.ogg", "audio/six.ogg", "audio/text.ogg"}) {
        SoundData* data = engine->GetSoundData(rel);
        data->load();
        EXPECT_TRUE(warnings.saw(std::string("Sound File Refused: ") + rel)) << rel;
        EXPECT_EQ(data->counted_bytes, 0u) << rel;
        EXPECT_EQ(data->format.rate, 41000u) << rel;
        EXPECT_EQ(data->one_shot.bytes, 4096u) << rel;
    }
    // A missing file is no fault of the data: silence without a word.
    const size_t before = warnings.taken().size();
    SoundData* missing = engine->GetSoundData("audio/nowhere.ogg");
    missing->load();
    EXPECT_EQ(warnings.taken().size(), before);
    EXPECT_EQ(missing->frame_count(), 2048u) << "0.05 s at 41000 Hz";
    EXPECT_EQ(missing->counted_bytes, 0u);
    SoundData* good = engine->GetSoundData("audio/whole.ogg");
    good->load();
    EXPECT_EQ(good->sample_rate, 22050);
    // 0.5 s at 22050 Hz is 11025 samples, or 22050 bytes of PCM. The count must be strictly larger
    // because the compressed file is counted too.
    EXPECT_GT(good->counted_bytes, 22050u);
}

TEST_F(SoundFiles, StereoRangesOfMono8BitAreCentredPairsAndCutAtTheEnd) {
    start_engine();
    // Bytes 0, 128, 255, 64 as an 8-bit mono WAV written by hand (the layout is the format's).
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the low byte goes first: 8000 (0x1F40) becomes 40 1F 00
    // 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // PCM tag 1, one channel, 8000 Hz, 8000 bytes a second, one byte a frame, eight bits. The
    // explicit length of 4 is needed because the strings contain zero bytes, which would otherwise
    // end them early.
    const std::string fmt = std::string("\x01\x00\x01\x00", 4) + u32(8000) + u32(8000) + std::string("\x01\x00\x08\x00", 4);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(4) + std::string("\x00\x80\xff\x40", 4);
    write("audio/bytes.wav", wav + u32(static_cast<uint32_t>(body.size())) + body);
    SoundData* data = engine->GetSoundData("audio/bytes.wav");
    data->load();
    StereoSamples all = data->GetStereoSamplesRange(0, 100);
    // Eight-bit WAV is unsigned with its centre at 128, so a byte becomes (byte - 128) * 256: 0
    // gives -32768, 255 gives 127 * 256 = 32512, and 64 gives -16384. Each value appears twice,
    // for left and right.
    const std::vector<int16_t> expected = {-32768, -32768, 0, 0, 32512, 32512, -16384, -16384};
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(all[static_cast<uint32_t>(i)], expected[i]) << i;
    // The file has frames 0 to 3. A range from 4 starts at the end and is empty; one from 3 keeps
    // a single frame, which is two values.
    EXPECT_EQ(data->GetStereoSamplesRange(4, 9).size(), 0u);
    EXPECT_EQ(data->GetStereoSamplesRange(3, 9).size(), 2u);
    frame_allocator().reset();
}

TEST_F(SoundFiles, OggDataCountsSamplesAndFileAndLoadsAgainAfterUnload) {
    start_engine();
    ogg("-r 22050 -c 1", "synth 0.4 pluck C4 vol 0.7", "audio/meow.ogg");
    sh("oggdec -Q -b 16 -o audio/meow_ref.wav audio/meow.ogg");
    const std::vector<int16_t> ref = wav_samples16(read("audio/meow_ref.wav"));
    // 0.4 s at 22050 Hz is about 8820 frames; this also guarantees that the window from 1000 to
    // 1100 used below lies inside ref.
    ASSERT_GT(ref.size(), 4000u);
    const uint64_t file_bytes = read("audio/meow.ogg").size();
    // loaded_bytes is a static total shared by all SoundData, so the test compares differences
    // from this starting value.
    const uint64_t before = SoundData::loaded_bytes.load();

    SoundData* data = engine->GetSoundData("audio/meow.ogg");
    data->load_deferred();
    data->load_deferred();  // already requested: no second load
    ASSERT_TRUE(data->load_task.valid());
    // The wait has to come before the state and byte checks, since the deferred load may still be
    // running until then.
    data->load_task.wait();
    ASSERT_TRUE(data->is_loaded());
    EXPECT_EQ(data->counted_bytes, ref.size() * 2 + file_bytes) << "PCM plus the cached compressed file";
    EXPECT_EQ(SoundData::loaded_bytes.load() - before, data->counted_bytes);

    // A mono file reads back as oggdec's samples (within the one rounding step two decoders
    // may differ by), each twice.
    auto check_range = [&](const char* when) {
        StereoSamples range = data->GetStereoSamplesRange(1000, 1100);
        ASSERT_EQ(range.size(), 200u) << when;
        for (uint32_t i = 0; i < 100; ++i) {
            ASSERT_LE(std::abs(range[2 * i] - ref[1000 + i]), 1) << when << " frame " << i;
            ASSERT_EQ(range[2 * i + 1], range[2 * i]) << when << " frame " << i;
        }
        frame_allocator().reset();
    };
    check_range("first load");

    // uses is set by hand to imitate a playing sound; while it is nonzero, unload must return
    // false and leave the data in place.
    data->uses = 1;
    EXPECT_FALSE(data->unload()) << "a playing sound keeps its data";
    EXPECT_TRUE(data->is_loaded());
    data->uses = 0;
    EXPECT_TRUE(data->unload());
    EXPECT_FALSE(data->is_loaded());
    EXPECT_EQ(data->counted_bytes, 0u);
    // unload must take back exactly what the load added, or the shared total would drift with each
    // load and unload.
    EXPECT_EQ(SoundData::loaded_bytes.load(), before);
    EXPECT_EQ(data->GetStereoSamplesRange(0, 10).size(), 0u) << "nothing to read while unloaded";

    data->load_deferred();  // the next use loads it again
    data->load_task.wait();
    ASSERT_TRUE(data->is_loaded());
    check_range("second load");
}

// Left and right carry opposite signs in the stereo file, so swapped channels or a start that
// lands inside a pair would show up at once.
TEST_F(SoundFiles, SixteenBitRangesKeepStereoPairsAndDoubleMono) {
    start_engine();
    write_wav16("audio/stereo.wav", 48000, 2, {1, -1, 2, -2, 3, -3, 4, -4});
    write_wav16("audio/mono.wav", 48000, 1, {7, -8, 9});
    struct Case {
        const char* rel;
        // Positions count frames, not values, and end is exclusive: 1 to 3 of the stereo file
        // gives frames 1 and 2, that is {2, -2, 3, -3}.
        uint64_t start, end;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {"audio/stereo.wav", 1, 3, {2, -2, 3, -3}},
        {"audio/stereo.wav", 2, 100, {3, -3, 4, -4}},
        {"audio/mono.wav", 0, 3, {7, 7, -8, -8, 9, 9}},
        {"audio/mono.wav", 2, 2, {}},
    };
    for (const Case& c : cases) {
        SoundData* data = engine->GetSoundData(c.rel);
        data->load();
        StereoSamples got = data->GetStereoSamplesRange(c.start, c.end);
        ASSERT_EQ(got.size(), c.expected.size()) << c.rel << " " << c.start;
        for (uint32_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.expected[i]) << c.rel << " " << c.start << " " << i;
    }
    frame_allocator().reset();
}

// Every WAV layout the engine plays reads back as the 16-bit values sox itself converts it to,
// mono on both sides, with ranges cut at the end of the data. The full-scale sine reaches the
// top of the wider formats, whose rounding must not wrap past 32767.
struct WavRangeCase {
    const char* name;
    const char* sox_format;
    int channels;
    // Channels times bytes per sample in the file: 24-bit stereo is 2 * 3 = 6, so its 400 frames
    // must count as 2400 bytes.
    uint64_t data_bytes_per_frame;
};
const WavRangeCase kWavRangeCases[] = {
    {"u8 mono", "-e unsigned-integer -b 8", 1, 1},
    {"s16 stereo", "-e signed-integer -b 16", 2, 4},
    {"s24 stereo (extensible)", "-e signed-integer -b 24", 2, 6},
    {"s24 mono (plain)", "-t wavpcm -e signed-integer -b 24", 1, 3},
    {"s32 mono (extensible)", "-e signed-integer -b 32", 1, 4},
    {"f32 stereo", "-e floating-point -b 32", 2, 8},
    {"f32 mono", "-e floating-point -b 32", 1, 4},
};

TEST_F(SoundFiles, WavRangesInEveryPlayedFormatAreSoxsSixteenBitValues) {
    WarningRecorder warnings;
    start_engine();
    int n = 0;
    for (const WavRangeCase& c : kWavRangeCases) {
        SCOPED_TRACE(c.name);
        const std::string rel = "audio/range" + std::to_string(n++) + ".wav";
        // The rate is the input's, so no resampling stands between the sine and the file; the
        // clipping that full scale brings is wanted, so sox is told not to mention it.
        sox(std::string("-V1 -D -r 8000 -c ") + std::to_string(c.channels) + " -n " + c.sox_format, rel,
            c.channels == 2 ? "synth 0.05 sine 300 sine 470 gain -n" : "synth 0.05 sine 300 gain -n");
        // -D turns off sox's dither. With it on, noise would be added when going down to sixteen
        // bits and the reference could not be matched exactly.
        const std::string raw = run_command("sox -V1 -D '" + path(rel) + "' -t s16 -");
        std::vector<int16_t> known(raw.size() / 2);
        std::memcpy(known.data(), raw.data(), known.size() * 2);
        const uint64_t frames = known.size() / static_cast<size_t>(c.channels);
        // 0.05 s at 8000 Hz. The ranges below, such as 123 to 180, rely on this length.
        ASSERT_EQ(frames, 400u);
        std::vector<int16_t> stereo;
        for (uint64_t i = 0; i < frames; ++i) {
            stereo.push_back(known[i * static_cast<uint64_t>(c.channels)]);
            // Picks the last channel of the frame: for mono the index equals the one above and
            // doubles the sample, for stereo it is the right value.
            stereo.push_back(known[i * static_cast<uint64_t>(c.channels) + static_cast<uint64_t>(c.channels) - 1]);
        }

        SoundData* data = engine->GetSoundData(rel);
        data->load();
        ASSERT_EQ(data->frame_count(), frames);
        struct Range {
            // start and end are what is asked for; first and count are the frames that should come
            // back after cutting.
            uint64_t start, end, first, count;
        };
        const Range ranges[] = {
            {0, frames + 100, 0, frames},       // past the end: cut at the last frame
            {frames - 3, frames + 10, frames - 3, 3},
            {123, 180, 123, 57},
            {frames, frames + 5, 0, 0},         // starts at the end
            {frames + 10, frames + 20, 0, 0},   // wholly past it
            {7, 7, 0, 0},                       // an empty window
        };
        for (const Range& r : ranges) {
            StereoSamples got = data->GetStereoSamplesRange(r.start, r.end);
            ASSERT_EQ(got.size(), r.count * 2) << r.start << ".." << r.end;
            for (uint32_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], stereo[r.first * 2 + i]) << r.start << ".." << r.end << " value " << i;
        }
        frame_allocator().reset();

        double sum = 0;
        // Doubling a mono file leaves the mean unchanged, since the sum and the number of values
        // both double. The tight tolerance means the level has to agree with the sixteen-bit
        // values, even for wider formats.
        for (int16_t v : stereo) sum += std::fabs(v / 32768.0);
        EXPECT_NEAR(data->mean_absolute_level(), sum / static_cast<double>(stereo.size()), 1e-12);
        // Reading converts on demand: the cache still counts the file's data chunk only.
        EXPECT_EQ(data->counted_bytes, frames * c.data_bytes_per_frame);
    }
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(warnings.taken().empty()) << warnings.taken().front();
}

TEST_F(SoundFiles, UnknownExtensionStopsTheProgram) {
    // The threadsafe style runs the test binary afresh for the child process instead of continuing
    // from a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The extension match is case-sensitive: ".OGG" is unknown although ".ogg" plays. The exit
    // code 7 is set inside the statement, so it affects only the child process.
    EXPECT_EXIT(
        {
            exit_on_fatal_error(7);
            SoundData data("audio/LOUD.OGG");
            data.load();
        },
        testing::ExitedWithCode(7), "Unsupported Sound File: audio/LOUD.OGG");
}

}  // namespace
}  // namespace brennic::test
