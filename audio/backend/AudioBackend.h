// The small interface between the audio engine and whatever mixes its voices: FAudio for the
// game, and an in-memory mixer for tests and tools. Calls mirror the FAudio calls the engine
// makes; a voice is an opaque handle owned by the back end. Every call accepts a null voice and
// then does nothing, so a voice that could not be made silences its sound instead of failing.
#pragma once

#include <cstdint>
#include <memory>

struct FAPO;

namespace brennic {

class AudioVoice;

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatFloat = 3;
inline constexpr uint32_t kBufferEndOfStream = 0x40;
inline constexpr uint32_t kLoopInfinite = 255;
// Operation set 0 applies a change at once; any other number waits for commit() of that set.
inline constexpr uint32_t kCommitNow = 0;

struct AudioFormat {
    uint16_t tag = kFormatPcm;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t byte_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
};

struct AudioBufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;
    const uint8_t* data = nullptr;
    uint32_t play_begin = 0;
    uint32_t play_length = 0;  // 0: to the end of the buffer
    uint32_t loop_begin = 0;
    uint32_t loop_length = 0;  // 0: the whole play region
    uint32_t loop_count = 0;   // kLoopInfinite: forever
    void* context = nullptr;
};

struct VoiceState {
    uint32_t buffers_queued = 0;
    uint64_t samples_played = 0;
};

// The bus filter: a state-variable filter (0 low-pass, 1 band-pass, 2 high-pass, 3 notch) with
// a wet share; frequency is the normalised coefficient 2 sin(pi f / rate), already limited.
struct FilterParams {
    int32_t type = 0;
    float frequency = 1.0f;
    float one_over_q = 1.0f;
    float wet = 1.0f;
};

struct EffectSlot {
    FAPO* effect = nullptr;
    bool initially_enabled = true;
    uint32_t output_channels = 2;
};

// Told when a submitted buffer has been played; called on the mixing thread.
class VoiceCallback {
public:
    virtual ~VoiceCallback() = default;
    virtual void on_buffer_end(void* context) = 0;
};

// A voice's frequency ratios stay within 1/1024 and 1024, and within its own maximum: a sound
// set's pitch may be anything, and the mixer reads its resampling past its buffers outside them.
// A ratio of no number is `otherwise` (held too).
inline constexpr float kLeastFrequencyRatio = 1.0f / 1024.0f;
inline constexpr float kMostFrequencyRatio = 1024.0f;
inline float held_frequency_ratio(float ratio, float most, float otherwise) {
    const float top = most >= kLeastFrequencyRatio && most <= kMostFrequencyRatio ? most : kMostFrequencyRatio;
    const float r = ratio == ratio ? ratio : otherwise;
    return r < kLeastFrequencyRatio ? kLeastFrequencyRatio : (r > top ? top : r);
}

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // The output device's preferred rate; 0 when it is not known.
    virtual uint32_t device_rate() = 0;
    // Makes the one mastering voice every other voice ends in; false when there is no device.
    virtual bool create_mastering_voice(uint32_t channels, uint32_t rate) = 0;
    // A bus: sums its inputs, filters (when made with a filter), runs its effects, outputs into
    // the mastering voice until set_output says otherwise.
    virtual AudioVoice* create_submix_voice(uint32_t channels, uint32_t rate, bool with_filter) = 0;
    // output null: the mastering voice. max_ratio is held to the mixer's range.
    virtual AudioVoice* create_source_voice(const AudioFormat& format, float max_ratio, VoiceCallback* callback,
                                            AudioVoice* output) = 0;
    virtual void destroy_voice(AudioVoice* voice) = 0;
    // Refuses (false) while another voice still outputs into this one.
    virtual bool destroy_voice_safe(AudioVoice* voice) = 0;

    virtual void set_output(AudioVoice* voice, AudioVoice* output) = 0;
    virtual void set_volume(AudioVoice* voice, float volume, uint32_t operation_set) = 0;
    // Row-major: matrix[out * source_channels + in].
    virtual void set_output_matrix(AudioVoice* voice, AudioVoice* output, uint32_t source_channels,
                                   uint32_t output_channels, const float* matrix, uint32_t operation_set) = 0;
    // Ratios outside the mixer's range (see held_frequency_ratio) are held to it; one past the
    // voice's maximum is the caller's to hold.
    virtual void set_frequency_ratio(AudioVoice* voice, float ratio, uint32_t operation_set) = 0;
    virtual void set_filter(AudioVoice* voice, const FilterParams& params, uint32_t operation_set) = 0;

    virtual void set_effect_chain(AudioVoice* voice, const EffectSlot* effects, uint32_t count) = 0;
    virtual void set_effect_parameters(AudioVoice* voice, uint32_t index, const void* params, uint32_t size,
                                       uint32_t operation_set) = 0;
    virtual void get_effect_parameters(AudioVoice* voice, uint32_t index, void* params, uint32_t size) = 0;
    virtual void enable_effect(AudioVoice* voice, uint32_t index, bool enabled, uint32_t operation_set) = 0;

    virtual void submit_buffer(AudioVoice* voice, const AudioBufferDesc& buffer) = 0;
    virtual void start(AudioVoice* voice, uint32_t operation_set) = 0;
    virtual void stop(AudioVoice* voice, uint32_t operation_set) = 0;
    virtual VoiceState get_state(AudioVoice* voice) = 0;
    virtual void commit(uint32_t operation_set) = 0;
};

// The FAudio back end on the platform's audio device; null when FAudio cannot start.
std::unique_ptr<AudioBackend> make_faudio_backend();

}  // namespace brennic
