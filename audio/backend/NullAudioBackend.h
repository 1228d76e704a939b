// A back end with no device: it mixes its voices into memory when told to, so tests can read
// exactly what the engine would have played, sample for sample. It follows FAudio's model:
// source voices resample their queued buffers linearly, buses sum their inputs, filter, run
// their effects (real effect objects, locked and processed as FAudio does) and apply their
// volume and output matrix; the mastering voice's output is appended to a list.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "audio/backend/AudioBackend.h"

namespace brennic {

class NullAudioBackend : public AudioBackend {
public:
    // quantum: frames mixed per pass, as FAudio's update period (10 ms at 48 kHz).
    explicit NullAudioBackend(uint32_t device_rate = 48000, uint32_t quantum = 480);
    ~NullAudioBackend() override;

    // Mixes frames of output at the mastering rate. Buffer-end callbacks run on the calling
    // thread after each pass.
    void render(uint32_t frames);
    // Everything mixed so far, interleaved by the mastering voice's channels; cleared by take.
    std::vector<float> take_output();
    // Off: render mixes but keeps nothing (benchmarks).
    bool keep_output = true;
    // A device that cannot be opened: create_mastering_voice fails.
    bool refuse_device = false;

    uint32_t mastering_rate() const;
    uint32_t mastering_channels() const;
    size_t voice_count() const;
    uint64_t frames_rendered() const;

    uint32_t device_rate() override;
    bool create_mastering_voice(uint32_t channels, uint32_t rate) override;
    AudioVoice* create_submix_voice(uint32_t channels, uint32_t rate, bool with_filter) override;
    AudioVoice* create_source_voice(const AudioFormat& format, float max_ratio, VoiceCallback* callback,
                                    AudioVoice* output) override;
    void destroy_voice(AudioVoice* voice) override;
    bool destroy_voice_safe(AudioVoice* voice) override;
    void set_output(AudioVoice* voice, AudioVoice* output) override;
    void set_volume(AudioVoice* voice, float volume, uint32_t operation_set) override;
    void set_output_matrix(AudioVoice* voice, AudioVoice* output, uint32_t source_channels,
                           uint32_t output_channels, const float* matrix, uint32_t operation_set) override;
    void set_frequency_ratio(AudioVoice* voice, float ratio, uint32_t operation_set) override;
    void set_filter(AudioVoice* voice, const FilterParams& params, uint32_t operation_set) override;
    void set_effect_chain(AudioVoice* voice, const EffectSlot* effects, uint32_t count) override;
    void set_effect_parameters(AudioVoice* voice, uint32_t index, const void* params, uint32_t size,
                               uint32_t operation_set) override;
    void get_effect_parameters(AudioVoice* voice, uint32_t index, void* params, uint32_t size) override;
    void enable_effect(AudioVoice* voice, uint32_t index, bool enabled, uint32_t operation_set) override;
    void submit_buffer(AudioVoice* voice, const AudioBufferDesc& buffer) override;
    void start(AudioVoice* voice, uint32_t operation_set) override;
    void stop(AudioVoice* voice, uint32_t operation_set) override;
    VoiceState get_state(AudioVoice* voice) override;
    void commit(uint32_t operation_set) override;

    // Test probes: the voice's current volume, filter, ratio and output matrix toward its output.
    float voice_volume(AudioVoice* voice);
    FilterParams voice_filter(AudioVoice* voice);
    float voice_ratio(AudioVoice* voice);
    std::vector<float> voice_matrix(AudioVoice* voice);
    AudioVoice* voice_output(AudioVoice* voice);
    bool voice_running(AudioVoice* voice);

private:
    struct Pending {
        uint32_t set;
        AudioVoice* voice;
        std::function<void()> apply;
    };
    void apply_or_defer(uint32_t set, AudioVoice* voice, std::function<void()> apply);
    void mix_pass(uint32_t frames, std::vector<std::pair<VoiceCallback*, void*>>& ended);
    bool known(AudioVoice* voice) const;
    void unlock_effects(AudioVoice* voice);

    mutable std::mutex mutex_;
    uint32_t device_rate_;
    uint32_t quantum_;
    AudioVoice* master_ = nullptr;
    std::vector<AudioVoice*> voices_;
    std::vector<Pending> pending_;
    std::vector<float> output_;
    uint64_t frames_rendered_ = 0;
};

}  // namespace brennic
