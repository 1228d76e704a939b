// Streamed music: a sequence of Ogg Vorbis song chunks decoded while they play, gaplessly, on
// one float source voice. A decoder thread keeps three one-second buffers in rotation (two
// queued on the voice, one spare), woken by the voice's buffer-end callback. Each chunk says
// what happens when it ends: go on, loop itself, or go on and loop the last chunk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/OggVorbis.h"
#include "audio/backend/AudioBackend.h"

namespace brennic {

class AudioBus;
class AudioEngine;
class BinaryResource;

struct SongChunk {
    enum OnFinish : int32_t { Next = 0, Loop = 1, NextThenLoop = 2 };

    std::string path;
    std::shared_ptr<BinaryResource> file;
    std::unique_ptr<OggStreamDecoder> decoder;
    // Written by the music director while the decoder thread reads it.
    std::atomic<int32_t> on_finish{Next};
    uint64_t length = 0;  // frames
};

class SoundStream : public VoiceCallback {
public:
    explicit SoundStream(AudioEngine* engine);
    ~SoundStream() override;
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Appends a chunk. A missing file is fatal ("Couldn't Find Song File: "); a damaged one,
    // one the engine cannot play, or one whose rate or channels differ from the first chunk's
    // is refused with a warning naming it (false) and the stream goes on without it.
    bool QueueSongChunk(const std::string& path, int32_t on_finish);
    // Decodes the first buffers and queues them; the caller then starts the voice.
    void Start();
    void Stop(bool in_operation_set);
    void on_buffer_end(void* context) override;

    // Main thread only, like QueueSongChunk: the list only grows there, so reading it needs no
    // lock, and the finish mode itself is atomic for the decoder thread.
    void set_chunk_finish(size_t index, int32_t on_finish);
    std::vector<uint64_t> chunk_lengths();
    std::vector<int32_t> chunk_finishes();
    uint64_t samples_played() const;
    // True while the decoder still has buffer ends to answer (tests wait for this to clear).
    bool busy() const { return pending.load() > 0 && thread_active_.load(); }
    bool decoder_running() const { return thread_active_.load(); }

    struct Buffer {
        std::vector<float> data;
        uint32_t frames = 0;
        uint64_t start = 0;
        bool end = false;
    };

    AudioVoice* voice = nullptr;
    AudioEngine* engine;
    AudioBus* bus = nullptr;
    Buffer* buffers[3] = {};
    std::thread thread;
    std::condition_variable wake;
    std::mutex wake_lock;
    std::mutex buffer_lock;
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<SongChunk>> chunks;
    std::atomic<int32_t> current{0};
    std::atomic<int32_t> chunk_count{0};
    std::atomic<int32_t> pending{0};
    uint32_t rate = 0;
    uint32_t channels = 0;
    uint64_t decoded_frames = 0;

private:
    void FillBuffer(Buffer& buffer);
    void Submit(const Buffer& buffer);
    void DecoderThread();
    Buffer storage_[3];
    std::atomic<bool> thread_active_{false};
    bool failed_ = false;
};

}  // namespace brennic
