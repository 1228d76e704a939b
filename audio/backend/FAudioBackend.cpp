// The back end the game plays through: FAudio on the platform's audio device. Two things the
// installed FAudio lacks are made here: a voice filter with a wet share (an effect at the head
// of the voice's chain) and a destroy that refuses while other voices still feed the voice.
#include <FAPO.h>
#include <FAudio.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "audio/backend/AudioBackend.h"
#include "audio/backend/BusFilter.h"

namespace brennic {
namespace {

FAudioVoice* fa(AudioVoice* v) { return reinterpret_cast<FAudioVoice*>(v); }
AudioVoice* ours(FAudioVoice* v) { return reinterpret_cast<AudioVoice*>(v); }

// FAudio's callback table with the target behind it; FAudio hands the table back to us.
struct CallbackBridge {
    FAudioVoiceCallback table;
    VoiceCallback* target;
};

void FAUDIOCALL on_buffer_end(FAudioVoiceCallback* table, void* context) {
    auto* bridge = reinterpret_cast<CallbackBridge*>(table);
    if (bridge->target) bridge->target->on_buffer_end(context);
}
void FAUDIOCALL ignore_void(FAudioVoiceCallback*) {}
void FAUDIOCALL ignore_bytes(FAudioVoiceCallback*, uint32_t) {}
void FAUDIOCALL ignore_context(FAudioVoiceCallback*, void*) {}
void FAUDIOCALL ignore_error(FAudioVoiceCallback*, void*, uint32_t) {}

// The table of every voice that has no callback of its own. FAudio reads a voice's table twice
// each pass; a table for each such voice cost the mixer a cache line per voice per pass.
FAudioVoiceCallback* quiet_callbacks() {
    static FAudioVoiceCallback table = [] {
        FAudioVoiceCallback t{};
        t.OnBufferEnd = &ignore_context;
        t.OnBufferStart = &ignore_context;
        t.OnLoopEnd = &ignore_context;
        t.OnStreamEnd = &ignore_void;
        t.OnVoiceError = &ignore_error;
        t.OnVoiceProcessingPassEnd = &ignore_void;
        t.OnVoiceProcessingPassStart = &ignore_bytes;
        return t;
    }();
    return &table;
}

// The installed FAudio keeps a copy of a voice effect's last parameters (our bus filters' and
// reverbs' settings) and never frees it. Every FAudio engine allocates through this table, and
// once the last engine is released, whatever it still holds can only be such a leftover.
// The table's own nodes come from a pool of their own: taken from the heap one by one, they
// sat between FAudio's voices and spread what each frame's updates read over more memory.
struct EngineAllocations {
    std::mutex mutex;
    std::pmr::unsynchronized_pool_resource pool;
    std::pmr::unordered_set<void*> live{std::pmr::polymorphic_allocator<void*>(&pool)};
    int engines = 0;
};
EngineAllocations& engine_allocations() {
    static auto* table = new EngineAllocations; // outlives every engine, even at exit
    return *table;
}
void* FAUDIOCALL engine_malloc(size_t size) {
    void* p = std::malloc(size);
    if (p) {
        std::lock_guard lock(engine_allocations().mutex);
        engine_allocations().live.insert(p);
    }
    return p;
}
void FAUDIOCALL engine_free(void* p) {
    if (!p)
        return;
    {
        std::lock_guard lock(engine_allocations().mutex);
        engine_allocations().live.erase(p);
    }
    std::free(p);
}
void* FAUDIOCALL engine_realloc(void* p, size_t size) {
    std::lock_guard lock(engine_allocations().mutex);
    void* q = std::realloc(p, size);
    if (q || size == 0) {
        engine_allocations().live.erase(p);
        if (q)
            engine_allocations().live.insert(q);
    }
    return q;
}
void release_engine(FAudio* audio) {
    FAudio_Release(audio);
    EngineAllocations& table = engine_allocations();
    std::lock_guard lock(table.mutex);
    if (--table.engines > 0)
        return;
    for (void* p : table.live)
        std::free(p);
    table.live.clear();
}

class FAudioBackend : public AudioBackend {
public:
    explicit FAudioBackend(FAudio* audio) : audio_(audio) {}
    ~FAudioBackend() override {
        // Sources first, then buses from the outside in, so nothing is destroyed while fed.
        std::vector<FAudioVoice*> sources;
        for (auto& [voice, bridge] : bridges_) sources.push_back(voice);
        for (FAudioVoice* v : sources) destroy_voice(ours(v));
        for (int pass = 0; pass < 64 && !outputs_.empty(); ++pass) {
            std::vector<FAudioVoice*> leaves;
            for (auto& [voice, out] : outputs_) {
                bool fed = false;
                for (auto& [other, other_out] : outputs_) fed = fed || other_out == voice;
                if (!fed) leaves.push_back(voice);
            }
            for (FAudioVoice* v : leaves) destroy_voice(ours(v));
        }
        if (master_) FAudioVoice_DestroyVoice(master_);
        FAudio_StopEngine(audio_);
        release_engine(audio_);
    }

    uint32_t device_rate() override {
        FAudioDeviceDetails details{};
        if (FAudio_GetDeviceDetails(audio_, 0, &details) != 0)
            return 0;
        return details.OutputFormat.Format.nSamplesPerSec;
    }

    bool create_mastering_voice(uint32_t channels, uint32_t rate) override {
        if (master_)
            return false;
        return FAudio_CreateMasteringVoice(audio_, &master_, channels, rate, 0, 0, nullptr) == 0 && master_;
    }

    AudioVoice* create_submix_voice(uint32_t channels, uint32_t rate, bool with_filter) override {
        FAudioSubmixVoice* voice = nullptr;
        if (FAudio_CreateSubmixVoice(audio_, &voice, channels, rate, 0, 0, nullptr, nullptr) != 0 || !voice)
            return nullptr;
        std::lock_guard lock(mutex_);
        outputs_[voice] = nullptr;
        if (with_filter) {
            FAPO* filter = create_bus_filter_effect();
            if (filter) {
                filters_[voice] = filter;
                apply_chain(voice, {});
            }
        }
        return ours(voice);
    }

    AudioVoice* create_source_voice(const AudioFormat& f, float max_ratio, VoiceCallback* callback,
                                    AudioVoice* output) override {
        FAudioWaveFormatEx format{};
        format.wFormatTag = f.tag;
        format.nChannels = f.channels;
        format.nSamplesPerSec = f.rate;
        format.nAvgBytesPerSec = f.byte_rate;
        format.nBlockAlign = f.block_align;
        format.wBitsPerSample = f.bits;
        std::unique_ptr<CallbackBridge> bridge;
        FAudioVoiceCallback* table = quiet_callbacks();
        if (callback) {
            bridge = std::make_unique<CallbackBridge>();
            bridge->table = *table;
            bridge->table.OnBufferEnd = &on_buffer_end;
            bridge->target = callback;
            table = &bridge->table;
        }
        FAudioSendDescriptor send{0, fa(output)};
        FAudioVoiceSends sends{1, &send};
        FAudioSourceVoice* voice = nullptr;
        const float most = held_frequency_ratio(max_ratio, kMostFrequencyRatio, 2.0f);
        if (FAudio_CreateSourceVoice(audio_, &voice, &format, 0, most, table, output ? &sends : nullptr, nullptr) != 0 ||
            !voice)
            return nullptr;
        std::lock_guard lock(mutex_);
        outputs_[voice] = fa(output);
        bridges_[voice] = std::move(bridge);
        return ours(voice);
    }

    void destroy_voice(AudioVoice* voice) override {
        if (!voice)
            return;
        destroy_and_forget(fa(voice));
    }

    bool destroy_voice_safe(AudioVoice* voice) override {
        if (!voice)
            return true;
        {
            std::lock_guard lock(mutex_);
            for (auto& [other, out] : outputs_)
                if (out == fa(voice))
                    return false;
        }
        destroy_voice(voice);
        return true;
    }

    void set_output(AudioVoice* voice, AudioVoice* output) override {
        if (!voice)
            return;
        FAudioSendDescriptor send{0, fa(output)};
        FAudioVoiceSends sends{1, &send};
        FAudioVoice_SetOutputVoices(fa(voice), output ? &sends : nullptr);
        std::lock_guard lock(mutex_);
        outputs_[fa(voice)] = fa(output);
    }

    void set_volume(AudioVoice* voice, float volume, uint32_t set) override {
        if (voice) FAudioVoice_SetVolume(fa(voice), volume, set);
    }

    void set_output_matrix(AudioVoice* voice, AudioVoice* output, uint32_t in, uint32_t out, const float* matrix,
                           uint32_t set) override {
        if (voice) FAudioVoice_SetOutputMatrix(fa(voice), fa(output), in, out, matrix, set);
    }

    // The voice's own maximum is the caller's to keep to (the engine's sounds hold their ratios
    // below theirs): looking it up here would lock on every pitch change.
    void set_frequency_ratio(AudioVoice* voice, float ratio, uint32_t set) override {
        if (voice) FAudioSourceVoice_SetFrequencyRatio(fa(voice), held_frequency_ratio(ratio, kMostFrequencyRatio, 1.0f), set);
    }

    void set_filter(AudioVoice* voice, const FilterParams& params, uint32_t set) override {
        if (!voice)
            return;
        std::lock_guard lock(mutex_);
        if (filters_.count(fa(voice)))
            FAudioVoice_SetEffectParameters(fa(voice), 0, &params, sizeof(params), set);
    }

    void set_effect_chain(AudioVoice* voice, const EffectSlot* effects, uint32_t count) override {
        if (!voice)
            return;
        std::lock_guard lock(mutex_);
        apply_chain(fa(voice), std::vector<EffectSlot>(effects, effects + count));
    }

    void set_effect_parameters(AudioVoice* voice, uint32_t index, const void* params, uint32_t size,
                               uint32_t set) override {
        if (voice) FAudioVoice_SetEffectParameters(fa(voice), index + offset(voice), params, size, set);
    }

    void get_effect_parameters(AudioVoice* voice, uint32_t index, void* params, uint32_t size) override {
        if (voice) FAudioVoice_GetEffectParameters(fa(voice), index + offset(voice), params, size);
    }

    void enable_effect(AudioVoice* voice, uint32_t index, bool enabled, uint32_t set) override {
        if (!voice)
            return;
        if (enabled)
            FAudioVoice_EnableEffect(fa(voice), index + offset(voice), set);
        else
            FAudioVoice_DisableEffect(fa(voice), index + offset(voice), set);
    }

    void submit_buffer(AudioVoice* voice, const AudioBufferDesc& b) override {
        if (!voice)
            return;
        FAudioBuffer buffer{};
        buffer.Flags = b.flags;
        buffer.AudioBytes = b.bytes;
        buffer.pAudioData = b.data;
        buffer.PlayBegin = b.play_begin;
        buffer.PlayLength = b.play_length;
        buffer.LoopBegin = b.loop_begin;
        buffer.LoopLength = b.loop_length;
        buffer.LoopCount = b.loop_count;
        buffer.pContext = b.context;
        FAudioSourceVoice_SubmitSourceBuffer(fa(voice), &buffer, nullptr);
    }

    void start(AudioVoice* voice, uint32_t set) override {
        if (voice) FAudioSourceVoice_Start(fa(voice), 0, set);
    }

    void stop(AudioVoice* voice, uint32_t set) override {
        if (voice) FAudioSourceVoice_Stop(fa(voice), 0, set);
    }

    VoiceState get_state(AudioVoice* voice) override {
        if (!voice)
            return {};
        FAudioVoiceState state{};
        FAudioSourceVoice_GetState(fa(voice), &state, 0);
        return {state.BuffersQueued, state.SamplesPlayed};
    }

    void commit(uint32_t set) override { FAudio_CommitOperationSet(audio_, set); }

private:
    uint32_t offset(AudioVoice* voice) {
        std::lock_guard lock(mutex_);
        return filters_.count(fa(voice)) ? 1u : 0u;
    }

    // The voice's chain: its filter first (when it has one), then the engine's effects.
    void apply_chain(FAudioVoice* voice, const std::vector<EffectSlot>& effects) {
        std::vector<FAudioEffectDescriptor> descriptors;
        if (auto it = filters_.find(voice); it != filters_.end())
            descriptors.push_back({it->second, 1, 2});
        for (const EffectSlot& e : effects)
            if (e.effect) descriptors.push_back({e.effect, e.initially_enabled ? 1 : 0, e.output_channels});
        FAudioEffectChain chain{static_cast<uint32_t>(descriptors.size()), descriptors.data()};
        FAudioVoice_SetEffectChain(voice, descriptors.empty() ? nullptr : &chain);
    }

    void destroy_and_forget(FAudioVoice* voice) {
        FAudioVoice_DestroyVoice(voice);
        std::lock_guard lock(mutex_);
        outputs_.erase(voice);
        bridges_.erase(voice);
        if (auto it = filters_.find(voice); it != filters_.end()) {
            it->second->Release(it->second);
            filters_.erase(it);
        }
        for (auto& [other, out] : outputs_)
            if (out == voice) out = nullptr;
    }

    FAudio* audio_;
    FAudioMasteringVoice* master_ = nullptr;
    std::mutex mutex_;
    std::map<FAudioVoice*, FAudioVoice*> outputs_;
    std::map<FAudioVoice*, std::unique_ptr<CallbackBridge>> bridges_;
    std::map<FAudioVoice*, FAPO*> filters_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_faudio_backend() {
    FAudio* audio = nullptr;
    {
        std::lock_guard lock(engine_allocations().mutex);
        ++engine_allocations().engines;
    }
    if (FAudioCreateWithCustomAllocatorEXT(&audio, 0, FAUDIO_DEFAULT_PROCESSOR, engine_malloc, engine_free,
                                           engine_realloc) != 0 ||
        !audio) {
        std::lock_guard lock(engine_allocations().mutex);
        --engine_allocations().engines;
        return nullptr;
    }
    return std::make_unique<FAudioBackend>(audio);
}

}  // namespace brennic
