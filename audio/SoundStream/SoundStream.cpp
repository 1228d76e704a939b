// The stream's chunk queue, buffer filling and decoder thread.
#include "audio/SoundStream/SoundStream.h"

#include <algorithm>

#include "audio/SoundEffect/AudioEngine.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Runs a song from queueing to its end. QueueSongChunk opens a decoder per chunk, and the first
// accepted chunk fixes the rate and channels and makes the voice. Start then fills three buffers
// and submits two; from there every buffer end reported by the mixer raises pending, which lets
// DecoderThread submit the spare and refill the buffer just played. buffer_lock guards the chunk
// list and buffers against that thread, wake_lock guards its sleep, and Stop must join it before
// the voice goes away.
SoundStream::SoundStream(AudioEngine* e) : engine(e), bus(e ? e->music_main : nullptr) {
    for (int i = 0; i < 3; ++i) buffers[i] = &storage_[i];
}

SoundStream::~SoundStream() {
    Stop(false);
    if (voice && engine) engine->backend()->destroy_voice(voice);
    voice = nullptr;
}

bool SoundStream::QueueSongChunk(const std::string& path, int32_t on_finish) {
    std::shared_ptr<BinaryResource> file = get_binary_resource(path);
    if (!file)
        Logger::raise_error("Couldn't Find Song File: " + path);
    auto chunk = std::make_unique<SongChunk>();
    chunk->path = path;
    chunk->file = file;
    chunk->decoder = std::make_unique<OggStreamDecoder>();
    std::string problem;
    // The tests run in order and stop at the first problem; the last one assigns its text inside
    // the condition, so only a chunk of zero length gets it.
    if (!chunk->decoder->open(file->data, static_cast<size_t>(file->size), problem) ||
        !(problem = playable_format_problem(chunk->decoder->channels, chunk->decoder->rate)).empty() ||
        (chunk->decoder->length_frames == 0 && !(problem = "holds no samples").empty())) {
        Logger::warning("Song File Refused: " + path + " " + problem, "audio");
        return false;
    }
    if (chunk_count.load() > 0 || voice) {
        if (chunk->decoder->rate != rate) {
            Logger::warning("Song Chunk Mismatched Sample Rate: " + path, "audio");
            return false;
        }
        if (chunk->decoder->channels != channels) {
            Logger::warning("Song Chunk Mismatched Channels: " + path, "audio");
            return false;
        }
    }
    chunk->length = chunk->decoder->length_frames;
    chunk->on_finish = on_finish;
    // The decoder thread indexes chunks under this lock, and push_back may move the array.
    std::lock_guard lock(buffer_lock);
    if (chunk_count.load() == 0 && !voice) {
        rate = chunk->decoder->rate;
        channels = chunk->decoder->channels;
        // One second of interleaved floats: 44100 Hz stereo gives 88200 values per buffer.
        for (Buffer& b : storage_) b.data.assign(static_cast<size_t>(rate) * channels, 0.0f);
        AudioFormat f{kFormatFloat, static_cast<uint16_t>(channels), rate, rate * channels * 4,
                      static_cast<uint16_t>(channels * 4), 32};
        if (engine)
            voice = engine->backend()->create_source_voice(f, 1.0f, this, bus ? bus->voice : nullptr);
    }
    chunks.push_back(std::move(chunk));
    chunk_count += 1;
    return true;
}

void SoundStream::FillBuffer(Buffer& b) {
    b.frames = 0;
    b.end = false;
    b.start = decoded_frames;
    // Guards a queue of chunks that all give nothing: each may be passed once.
    int empty_passes = 0;
    while (!failed_) {
        const int32_t count = chunk_count.load();
        const int32_t index = std::min(current.load(), count - 1);
        SongChunk& chunk = *chunks[static_cast<size_t>(index)];
        OggStreamDecoder& d = *chunk.decoder;
        const uint64_t remaining = chunk.length > d.position ? chunk.length - d.position : 0;
        // A chunk's last buffer is kept at a quarter second or more, so that the decoder
        // always has time to answer before the queued audio runs out at a seam.
        uint32_t want = rate;
        // At rate 44100 with 50000 frames left, this reads 25000 now and leaves 25000, instead of
        // 44100 and then a scrap of 5900.
        if (remaining > rate && remaining < rate + rate / 4)
            want = static_cast<uint32_t>(remaining / 2);
        const uint32_t got = d.read(b.data.data(), want);
        if (d.failed()) {
            Logger::warning("Song File Damaged: " + chunk.path + " (decoding failed at frame " +
                                std::to_string(d.position) + "); the song stops there",
                            "audio");
            failed_ = true;
            b.frames = got;
            b.end = true;
            break;
        }
        // Comparing the position as well notices a chunk that ends exactly on a full read, without
        // needing another, empty read.
        const bool ended = got < want || d.position >= chunk.length;
        b.frames = got;
        if (ended) {
            const int32_t mode = chunk.on_finish.load();
            const bool last = index >= count - 1;
            // The mode is read only here, at the chunk's end. NextThenLoop rewinds only on the
            // last chunk, so with two such chunks the first passes on and the second repeats.
            if (mode == SongChunk::Loop || (mode == SongChunk::NextThenLoop && last))
                d.rewind();
            else if (last)
                b.end = true;
            else
                current = index + 1;
        }
        // A buffer holds frames of one chunk only; an empty read goes round again with the chunk
        // chosen above.
        if (got > 0 || b.end)
            break;
        // With two chunks, the fourth empty pass in a row ends the stream.
        if (++empty_passes > count + 1) {
            b.end = true;
            break;
        }
    }
    if (failed_)
        b.end = true;
    decoded_frames += b.frames;
}

void SoundStream::Submit(const Buffer& b) {
    // An empty buffer must not go out: a play_length of 0 means the whole buffer.
    if (b.frames == 0 || !voice)
        return;
    AudioBufferDesc d;
    d.bytes = b.frames * channels * 4;
    d.data = reinterpret_cast<const uint8_t*>(b.data.data());
    d.play_length = b.frames;
    d.context = this;
    engine->backend()->submit_buffer(voice, d);
}

void SoundStream::Start() {
    // A decoder thread that has finished still counts as joinable, so a restart needs Stop first.
    if (!voice || thread.joinable())
        return;
    stop = false;
    {
        std::lock_guard lock(buffer_lock);
        FillBuffer(*buffers[0]);
        FillBuffer(*buffers[1]);
        FillBuffer(*buffers[2]);
        Submit(*buffers[0]);
        Submit(*buffers[1]);
    }
    // Set before the thread exists, so that a thread finishing quickly cannot have its own false
    // overwritten.
    thread_active_ = !buffers[0]->end && !buffers[1]->end;
    if (thread_active_)
        thread = std::thread([this] { DecoderThread(); });
}

void SoundStream::on_buffer_end(void*) {
    // Holding wake_lock keeps this increment from falling between the decoder thread's check of
    // pending and its wait, where the wake-up would be lost.
    std::lock_guard lock(wake_lock);
    pending += 1;
    wake.notify_one();
}

void SoundStream::DecoderThread() {
    while (!stop.load()) {
        {
            std::unique_lock lock(wake_lock);
            if (pending.load() == 0 && !stop.load())
                wake.wait(lock);
        }
        if (stop.load())
            break;
        // Also catches a wake-up without cause, as the wait above is not in a loop of its own.
        if (pending.load() <= 0)
            continue;
        std::lock_guard lock(buffer_lock);
        // With A played, B playing and C spare, the order becomes B, C, A. C is submitted before A
        // is refilled, so decoding has B's playing time to finish.
        Buffer* played = buffers[0];
        buffers[0] = buffers[1];
        buffers[1] = buffers[2];
        buffers[2] = played;
        Submit(*buffers[1]);
        if (buffers[1]->end) {
            pending -= 1;
            break;
        }
        FillBuffer(*buffers[2]);
        // Lowered only after the refill, so busy() stays true while the work lasts.
        pending -= 1;
    }
    thread_active_ = false;
}

void SoundStream::Stop(bool in_operation_set) {
    if (voice && engine)
        engine->backend()->stop(voice, in_operation_set ? 1 : kCommitNow);
    if (thread.joinable()) {
        {
            // Taken for the same reason as in on_buffer_end: a stop set between check and wait
            // would leave the join below hanging.
            std::lock_guard lock(wake_lock);
            stop = true;
            wake.notify_one();
        }
        thread.join();
    }
}

// A new mode counts from the next time the decoder reaches the chunk's end, which comes before
// that end is heard.
void SoundStream::set_chunk_finish(size_t index, int32_t on_finish) {
    if (index < chunks.size()) chunks[index]->on_finish = on_finish;
}

std::vector<uint64_t> SoundStream::chunk_lengths() {
    std::vector<uint64_t> out;
    for (const auto& c : chunks) out.push_back(c->length);
    return out;
}

std::vector<int32_t> SoundStream::chunk_finishes() {
    std::vector<int32_t> out;
    for (const auto& c : chunks) out.push_back(c->on_finish.load());
    return out;
}

uint64_t SoundStream::samples_played() const {
    if (!voice || !engine)
        return 0;
    return engine->backend()->get_state(voice).samples_played;
}

}  // namespace brennic
