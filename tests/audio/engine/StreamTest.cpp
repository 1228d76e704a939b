// Streamed songs on the in-memory mixer: chunk sequences come out sample for sample as the
// decoder gives each chunk, with no gap at any seam, and end cleanly; chunks the engine cannot
// take are refused by name. Also the sample-capture effect on its own.
#include <gtest/gtest.h>

#include <FAPO.h>

#include <chrono>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEffect/SampleCaptureEffect.h"
#include "audio/SoundStream/SoundStream.h"

namespace brennic::test {
namespace {

// Each test writes its songs as Ogg files, queues them on a SoundStream, lets play() render a
// fixed span, and compares the left channel with what decoded() reads from the same files. Time
// passes only when a test renders, so results do not hang on the machine's speed. The comparisons
// are exact, so a single dropped, doubled or shifted frame at a seam fails.
class Streams : public AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        // start_engine() also sets up engine, which is why engine is checked straight after; the
        // pointer it returns is kept for rendering.
        backend = start_engine();
        ASSERT_TRUE(engine);
    }
    // Every frame of a chunk as the decoder reads it.
    std::vector<float> decoded(const std::string& rel) {
        const std::string bytes = read(rel);
        OggStreamDecoder d;
        std::string error;
        EXPECT_TRUE(d.open(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) << error;
        // The buffer is sized in samples (frames times channels) while read() counts frames.
        // Asking for the whole stated length and expecting exactly that many back means a file
        // that states too much fails here, so use this only on undamaged files.
        std::vector<float> out(d.length_frames * d.channels);
        EXPECT_EQ(d.read(out.data(), static_cast<uint32_t>(d.length_frames)), d.length_frames);
        return out;
    }
    // Renders in tenths of a second, letting the decoder answer each buffer end, as a real
    // device's pace would.
    std::vector<float> play(SoundStream& stream, double seconds) {
        stream.Start();
        engine->backend()->start(stream.voice, kCommitNow);
        std::vector<float> out;
        // 4800 frames are a tenth of a second at 48 kHz, so 3.5 seconds makes 35 rounds and 168000
        // frames.
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            backend->render(4800);
            // Rendering on while the decoder is still working could run the voice dry and put
            // silence into the output that no real device would hear. The wait gives up after
            // about five seconds without failing; the caller's comparison then shows what is
            // missing.
            for (int k = 0; k < 5000 && stream.busy(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::vector<float> part = backend->take_output();
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    // The left channel of the mix (every stream here is mono, so both channels are equal).
    static std::vector<float> left(const std::vector<float>& stereo) {
        // The mix is interleaved left, right, so frame i has its left sample at 2 * i and the
        // result has one entry per frame.
        std::vector<float> l(stereo.size() / 2);
        for (size_t i = 0; i < l.size(); ++i) l[i] = stereo[i * 2];
        return l;
    }
    // The output may be longer than what is wanted, never shorter. All differences are counted but
    // only the first is located, since one lost frame makes nearly everything after it differ.
    static void expect_prefix(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_GE(got.size(), want.size()) << what;
        size_t bad = 0;
        size_t first_bad = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i] != want[i] && bad++ == 0) first_bad = i;
        EXPECT_EQ(bad, 0u) << what << ": first difference at frame " << first_bad << ": " << got[first_bad] << " for "
                           << want[first_bad] << ", next " << got[first_bad + 1] << " for " << want[first_bad + 1];
    }
    NullAudioBackend* backend = nullptr;
};

TEST_F(Streams, IntroThenLoopRepeatsWithoutAGap) {
    ogg("-r 48000 -c 1", "synth 1.3 pluck A3", "intro.ogg");
    ogg("-r 48000 -c 1", "synth 0.7 sine 660 fade 0 0.7 0.05", "loop.ogg");
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("intro.ogg", SongChunk::Next));
    ASSERT_TRUE(stream.QueueSongChunk("loop.ogg", SongChunk::Loop));
    // Five seconds are rendered but only four compared, so the output surely covers the wanted
    // part.
    const std::vector<float> out = left(play(stream, 5.0));
    std::vector<float> want = decoded("intro.ogg");
    const std::vector<float> loop = decoded("loop.ogg");
    while (want.size() < 48000 * 5 - 48000) want.insert(want.end(), loop.begin(), loop.end());
    // The intro is 62400 frames and the loop 33600, so four loops reach 196800 and are cut here to
    // 192000. That checks the seam from intro to loop and three from the loop to itself.
    want.resize(48000 * 4);
    expect_prefix(out, want, "intro then loops");
    // A looping last chunk has no end, so the decoder must still be at work.
    EXPECT_TRUE(stream.decoder_running());
}

TEST_F(Streams, SingleChunkPlaysOnceAndItsDecoderEnds) {
    ogg("-r 48000 -c 1", "synth 2.5 pluck C4", "once.ogg");
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("once.ogg", SongChunk::Next));
    // The extra 1.5 seconds after the 2.5 second chunk give the decoder time to end and leave a
    // tail that must be pure silence.
    const std::vector<float> out = left(play(stream, 4.0));
    const std::vector<float> want = decoded("once.ogg");
    expect_prefix(out, want, "the chunk");
    for (size_t i = want.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(stream.decoder_running());
    // An empty queue shows that the voice has played out its last buffer and none was left behind.
    EXPECT_EQ(engine->backend()->get_state(stream.voice).buffers_queued, 0u);
}

TEST_F(Streams, ChunksThatGoOnThenLoopRepeatTheLast) {
    ogg("-r 48000 -c 1", "synth 0.6 sine 300", "a.ogg");
    ogg("-r 48000 -c 1", "synth 0.9 sine 400", "b.ogg");
    ogg("-r 48000 -c 1", "synth 0.5 sine 500", "c.ogg");
    SoundStream stream(engine);
    // The same mode acts in two ways: a and b have a chunk after them and go on, while c is the
    // last and repeats.
    for (const char* f : {"a.ogg", "b.ogg", "c.ogg"}) ASSERT_TRUE(stream.QueueSongChunk(f, SongChunk::NextThenLoop));
    const std::vector<float> out = left(play(stream, 4.0));
    std::vector<float> want = decoded("a.ogg");
    const std::vector<float> b = decoded("b.ogg");
    const std::vector<float> c = decoded("c.ogg");
    want.insert(want.end(), b.begin(), b.end());
    while (want.size() < 48000 * 3) want.insert(want.end(), c.begin(), c.end());
    // a and b make 72000 frames and three rounds of c add 72000 more, which is exactly the 144000
    // compared.
    want.resize(48000 * 3);
    expect_prefix(out, want, "a, b, then c again and again");
}

TEST_F(Streams, WholeSecondsEndCleanlyAfterTheLastFullBuffer) {
    ogg("-r 48000 -c 1", "synth 2 sine 440 fade 0 2 0.1", "two.ogg");
    const std::vector<float> want = decoded("two.ogg");
    // The case depends on this exact length: the audio ends on a whole second, with no partly
    // filled stretch to mark the end, and the stream must still finish.
    ASSERT_EQ(want.size(), 96000u);
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("two.ogg", SongChunk::Next));
    const std::vector<float> out = left(play(stream, 3.5));
    expect_prefix(out, want, "two seconds");
    // Frame 96100 lies just past the song, where a repeated or stale buffer would be heard.
    EXPECT_EQ(out[96000 + 100], 0.0f);
    EXPECT_FALSE(stream.decoder_running());
}

TEST_F(Streams, FinishModeChangedWhilePlayingReleasesALoopingChunk) {
    ogg("-r 48000 -c 1", "synth 0.5 sine 300", "bar.ogg");
    ogg("-r 48000 -c 1", "synth 0.5 sine 700", "after.ogg");
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("bar.ogg", SongChunk::Loop));
    ASSERT_TRUE(stream.QueueSongChunk("after.ogg", SongChunk::NextThenLoop));
    // play() takes its output as it goes, so what is taken further down holds only audio rendered
    // after the mode change.
    std::vector<float> out = left(play(stream, 1.5));
    // The first chunk has a successor, so its new mode means going on to that one instead of
    // repeating.
    stream.set_chunk_finish(0, SongChunk::NextThenLoop);
    // This repeats the pacing of play() without starting the stream a second time; 40 rounds are
    // four seconds, room for audio already queued to play out before the switch.
    for (int i = 0; i < 40; ++i) {
        backend->render(4800);
        for (int k = 0; k < 5000 && stream.busy(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::vector<float> later = left(backend->take_output());
    const std::vector<float> after = decoded("after.ogg");
    // Somewhere after the change the second chunk starts and then repeats.
    const auto at = std::search(later.begin(), later.end(), after.begin(), after.begin() + 2000);
    // The first 2000 frames of the second chunk must appear unbroken. Their position is left open,
    // because it depends on how much of the first chunk was queued when its mode changed.
    EXPECT_NE(at, later.end()) << "the second chunk was reached";
    EXPECT_EQ(stream.chunk_finishes()[0], SongChunk::NextThenLoop);
}

TEST_F(Streams, UnplayableChunksAreRefusedByNameAndTheRestPlays) {
    WarningRecorder warnings;
    ogg("-r 48000 -c 1", "synth 0.5 sine 300", "first.ogg");
    ogg("-r 44100 -c 1", "synth 0.5 sine 300", "other_rate.ogg");
    ogg("-r 48000 -c 2", "synth 0.5 sine 300", "stereo.ogg");
    // Half the bytes leave a file that begins well but stops early; it must be refused when
    // queued, not found out during play.
    write("cut.ogg", read("first.ogg").substr(0, read("first.ogg").size() / 2));
    SoundStream stream(engine);
    EXPECT_TRUE(stream.QueueSongChunk("first.ogg", SongChunk::Next));
    EXPECT_FALSE(stream.QueueSongChunk("other_rate.ogg", SongChunk::Next));
    EXPECT_FALSE(stream.QueueSongChunk("stereo.ogg", SongChunk::Next));
    EXPECT_FALSE(stream.QueueSongChunk("cut.ogg", SongChunk::Next));
    EXPECT_TRUE(warnings.saw("Song Chunk Mismatched Sample Rate: other_rate.ogg"));
    EXPECT_TRUE(warnings.saw("Song Chunk Mismatched Channels: stereo.ogg"));
    EXPECT_TRUE(warnings.saw("Song File Refused: cut.ogg"));
    // A refused chunk takes no place in the list, so the good chunk plays as if it were alone.
    EXPECT_EQ(stream.chunk_count.load(), 1);
    const std::vector<float> out = left(play(stream, 1.0));
    expect_prefix(out, decoded("first.ogg"), "the one good chunk");
}

// Raises the granule position of a file's last page (its stated length) by a second and puts
// the page's checksum right: the pages are sound, but the stream ends before its stated end,
// as a file damaged inside its audio would.
const char* const kOverstateLength = R"(
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
last = data.rfind(b'OggS')
granule = int.from_bytes(data[last + 6:last + 14], 'little') + 48000
data[last + 6:last + 14] = granule.to_bytes(8, 'little')
data[last + 22:last + 26] = b'\0\0\0\0'
crc = 0
for b in data[last:]:
    crc ^= b << 24
    for _ in range(8):
        crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
data[last + 22:last + 26] = crc.to_bytes(4, 'little')
open(sys.argv[2], 'wb').write(data)
)";

TEST_F(Streams, ASongThatFailsMidwayStopsThereCleanly) {
    WarningRecorder warnings;
    ogg("-r 48000 -c 1", "synth 1.5 sine 300", "whole.ogg");
    ogg("-r 48000 -c 1", "synth 0.5 sine 900", "next.ogg");
    write("overstate.py", kOverstateLength);
    sh("/usr/bin/python3 overstate.py whole.ogg failing.ogg");
    // The expected audio comes from the undamaged file, since decoded() would fail on the length
    // the altered one states: 120000 frames for 72000 of audio.
    const std::vector<float> audio = decoded("whole.ogg");
    SoundStream stream(engine);
    ASSERT_TRUE(stream.QueueSongChunk("failing.ogg", SongChunk::Next)) << "its pages are sound";
    ASSERT_TRUE(stream.QueueSongChunk("next.ogg", SongChunk::Loop));
    const std::vector<float> out = left(play(stream, 4.0));
    expect_prefix(out, audio, "the part that decodes");
    // The decoder gives the last packet untrimmed (its end is misstated), then nothing: the
    // song stops there and the next chunk never plays.
    for (size_t i = audio.size() + 2048; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "silence after, frame " << i;
    // The damage shows only once decoding reaches the end, so this warning comes during play,
    // after the chunk was accepted.
    EXPECT_TRUE(warnings.saw("Song File Damaged: failing.ogg"));
    EXPECT_FALSE(stream.decoder_running());
    // The whole-file decoder refuses the same file.
    const std::string bytes = read("failing.ogg");
    OggPcm16 pcm;
    std::string error;
    EXPECT_FALSE(decode_ogg_pcm16(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

// A missing file is treated more harshly than a damaged one: it ends the program instead of
// returning false. The file lookup comes before any use of the engine, so a null engine will do.
TEST(StreamDeathTest, MissingSongFileStopsTheProgram) {
    // This style runs the test program afresh for the child process instead of only forking, which
    // matters where other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            exit_on_fatal_error(9);
            SoundStream stream(nullptr);
            stream.QueueSongChunk("audio/music/nowhere.ogg", SongChunk::Next);
        },
        testing::ExitedWithCode(9), "Couldn't Find Song File: audio/music/nowhere.ogg");
}

// The capture effect driven as the mixer drives it: locked once, then buffers processed.
class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        fapo = create_sample_capture_effect();
        format.wFormatTag = 3;
        format.nChannels = 2;
        format.nSamplesPerSec = 48000;
        format.wBitsPerSample = 32;
        // One frame is two channels of four bytes, and the byte rate below follows from it.
        format.nBlockAlign = 8;
        format.nAvgBytesPerSec = 48000 * 8;
    }
    // Each test's last lock succeeds, so the unlock here has a lock to match; Release then gives
    // up the reference taken in SetUp.
    void TearDown() override {
        fapo->UnlockForProcess(fapo);
        fapo->Release(fapo);
    }
    // Only the output's rate can differ from the input's. Both arrays hold two entries so that a
    // count of two describes real buffers, and process() must stay within the 2000 frames promised
    // here.
    uint32_t lock(uint32_t inputs, uint32_t out_rate) {
        FAudioWaveFormatEx out = format;
        out.nSamplesPerSec = out_rate;
        FAPOLockForProcessBufferParameters in[2] = {{&format, 2000}, {&format, 2000}};
        FAPOLockForProcessBufferParameters outs[2] = {{&out, 2000}, {&out, 2000}};
        return fapo->LockForProcess(fapo, inputs, in, inputs, outs);
    }
    // Frames numbered from first: left = n, right = -n.
    void process(uint32_t first, uint32_t n) {
        std::vector<float> buffer;
        for (uint32_t i = 0; i < n; ++i) {
            buffer.push_back(static_cast<float>(first + i));
            buffer.push_back(-static_cast<float>(first + i));
        }
        // Input and output are the same buffer, so the effect works in place and any change to the
        // audio would show in it. n must be at least 1 for the check below.
        FAPOProcessBufferParameters p{buffer.data(), FAPO_BUFFER_VALID, n};
        fapo->Process(fapo, 1, &p, 1, &p, 1);
        EXPECT_EQ(buffer[0], static_cast<float>(first)) << "the audio passes unchanged";
    }
    // The effect reads the destination's address from the start of the record and copies the ring
    // there. Filling with 123 exposes samples it fails to write, and setting byte 8 to 0xFF first
    // proves that it writes the 0 itself.
    std::vector<float> read_ring() {
        std::vector<float> out(2048, 123.0f);
        uint8_t record[16] = {};
        float* dest = out.data();
        std::memcpy(record, &dest, sizeof(dest));
        record[8] = 0xFF;
        fapo->GetParameters(fapo, record, 16);
        EXPECT_EQ(record[8], 0);
        return out;
    }
    FAPO* fapo = nullptr;
    FAudioWaveFormatEx format{};
};

TEST_F(Capture, RefusesTwoBuffersOrDifferingRates) {
    EXPECT_EQ(lock(2, 48000), 0x80070057u);
    EXPECT_EQ(lock(1, 44100), 0x80070057u);
    // The refusals must leave the effect unlocked and usable, so a proper lock still works after
    // them.
    EXPECT_EQ(lock(1, 48000), 0u);
}

TEST_F(Capture, KeepsTheNewest1024FramesOldestFirst) {
    ASSERT_EQ(lock(1, 48000), 0u);
    process(0, 100);
    std::vector<float> ring = read_ring();
    // With 100 frames seen, the 924 older places read as silence and the new frames sit at the
    // end.
    for (size_t i = 0; i < 924 * 2; ++i) ASSERT_EQ(ring[i], 0.0f) << i;
    EXPECT_EQ(ring[924 * 2], 0.0f);
    EXPECT_EQ(ring[2047 - 1], 99.0f);
    EXPECT_EQ(ring[2047], -99.0f);
    process(100, 1500);  // more than the ring: its last 1024 frames stay
    ring = read_ring();
    // Frames 0 to 1599 have gone by, so the oldest one kept is 1600 - 1024 = 576.
    EXPECT_EQ(ring[0], 576.0f);
    EXPECT_EQ(ring[2046], 1599.0f);
    // A small block after a large one pushes out just the ten oldest frames, moving the start from
    // 576 to 586; the order must hold wherever the ring's write position stands.
    process(1600, 10);
    ring = read_ring();
    EXPECT_EQ(ring[0], 586.0f);
    EXPECT_EQ(ring[2046], 1609.0f);
}

}  // namespace
}  // namespace brennic::test
