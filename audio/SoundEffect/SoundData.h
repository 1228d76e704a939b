// One sound-effect file (Ogg Vorbis or WAV) as 16-bit or WAV-native samples ready for source
// voices. The engine keeps one per path for the whole run; the samples are decoded on first
// use on a worker thread, counted against the sample cache and freed again by its eviction.
// A WAV plays its own bytes and keeps no 16-bit copy: sample reads convert what they need.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "audio/backend/AudioBackend.h"
#include "util/memory/CustomVector.h"

namespace brennic {

class WAVResource;
class BinaryResource;

using StereoSamples = CustomVectorInterface<int16_t, TemporaryPodBuffer<2>>;

class SoundData {
public:
    explicit SoundData(std::string path);
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Decodes on the calling thread; nothing when already loaded. A file that cannot be
    // played becomes a short silence, with a warning naming it when it exists but is damaged
    // or in a format the engine does not take.
    void load();
    // Starts load() once on a worker thread.
    void load_deferred();
    // Frees the samples; false while a sound uses them.
    bool unload();
    // Interleaved left/right 16-bit values of frames [start, end), in frame memory, converted
    // from whatever PCM or float layout the file plays in; mono is given on both sides.
    StereoSamples GetStereoSamplesRange(uint64_t start, uint64_t end);
    // Mean |value| / 32768 over the 16-bit values of the whole sound; 0 while unloaded. It
    // walks every sample, so callers keep the result (mean_loudness).
    double mean_absolute_level() const;
    uint64_t frame_count() const;

    bool is_loaded() const { return loaded.load(std::memory_order_acquire); }

    std::string path;
    std::atomic<bool> loaded{false};
    std::atomic<bool> load_requested{false};
    std::future<void> load_task;
    AudioBufferDesc one_shot;
    AudioBufferDesc looping;
    AudioFormat format;
    std::vector<int16_t> decoded;
    uint64_t counted_bytes = 0;
    int channels = 0;
    int sample_rate = 0;
    int uses = 0;
    uint64_t last_use = 0;
    double mean_loudness = -1.0;

    // All counted_bytes of every SoundData.
    static std::atomic<uint64_t> loaded_bytes;

private:
    void use_placeholder();
    void refuse(const std::string& reason);
    bool has_readable_format() const;
    // Writes 2 values per frame of [start, end) to out; the range must lie inside the data.
    void read_stereo16(uint64_t start, uint64_t end, int16_t* out) const;
    enum class Kind { Wav, Ogg, Other } kind_;
    std::shared_ptr<WAVResource> wav_;
    std::shared_ptr<BinaryResource> ogg_file_;
};

}  // namespace brennic
