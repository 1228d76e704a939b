// The state-variable filter and its effect wrapper. The effect stands in for a voice filter
// with a wet share, which the installed FAudio does not offer.
#include "audio/backend/BusFilter.h"

#include <FAPOBase.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace brennic {

void run_bus_filter(FilterChannelState* states, float* samples, uint32_t frames, uint32_t channels,
                    const FilterParams& params) {
    const float f = params.frequency;
    const float q = params.one_over_q;
    const float wet = params.wet;
    if (wet <= 0.0f) {
        // Fully dry: nothing to do. The states restart from rest, so a muffle that fades in
        // later begins without the stale values of the last one; it starts at a tiny wet share,
        // so the filter's settling is not heard.
        for (uint32_t c = 0; c < channels; ++c) states[c] = FilterChannelState{};
        return;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t c = 0; c < channels; ++c) {
            FilterChannelState& s = states[c];
            float& sample = samples[i * channels + c];
            const float in = sample;
            s.low += f * s.band;
            s.high = in - s.low - q * s.band;
            s.band += f * s.high;
            s.notch = s.high + s.low;
            float filtered = s.low;
            switch (params.type) {
            case 1: filtered = s.band; break;
            case 2: filtered = s.high; break;
            case 3: filtered = s.notch; break;
            default: break;
            }
            sample = filtered * wet + in * (1.0f - wet);
        }
    }
}

namespace {

constexpr uint32_t kMaxFilterChannels = 8;

struct BusFilterEffect {
    FAPOBase base;
    FilterChannelState states[kMaxFilterChannels];
    uint32_t channels;
    uint8_t blocks[3 * sizeof(FilterParams)];
};

const FAPORegistrationProperties kFilterProperties = {
    {0x51756c6c, 0x6d6f, 0x6f72, {'b', 'u', 's', 'f', 'i', 'l', 't', 'r'}},
    {'b', 'u', 's', ' ', 'f', 'i', 'l', 't', 'e', 'r', 0},
    {0},
    0,
    0,
    FAPO_FLAG_CHANNELS_MUST_MATCH | FAPO_FLAG_FRAMERATE_MUST_MATCH | FAPO_FLAG_BITSPERSAMPLE_MUST_MATCH |
        FAPO_FLAG_BUFFERCOUNT_MUST_MATCH | FAPO_FLAG_INPLACE_SUPPORTED | FAPO_FLAG_INPLACE_REQUIRED,
    1,
    1,
    1,
    1};

uint32_t FAPOCALL filter_lock(void* fapo, uint32_t input_count, const FAPOLockForProcessBufferParameters* inputs,
                              uint32_t output_count, const FAPOLockForProcessBufferParameters* outputs) {
    auto* self = static_cast<BusFilterEffect*>(fapo);
    if (input_count != 1 || output_count != 1 || !inputs || !inputs[0].pFormat)
        return 0x80070057;
    const uint32_t channels = inputs[0].pFormat->nChannels;
    if (channels == 0 || channels > kMaxFilterChannels || (outputs && outputs[0].pFormat &&
                                                           outputs[0].pFormat->nChannels != channels))
        return 0x80070057;
    self->channels = channels;
    for (FilterChannelState& s : self->states) s = FilterChannelState{};
    self->base.m_fIsLocked = 1;
    return 0;
}

void FAPOCALL filter_process(void* fapo, uint32_t, const FAPOProcessBufferParameters* inputs, uint32_t,
                             FAPOProcessBufferParameters*, int32_t enabled) {
    auto* self = static_cast<BusFilterEffect*>(fapo);
    FilterParams params;
    std::memcpy(&params, FAPOBase_BeginProcess(&self->base), sizeof(params));
    if (enabled && inputs[0].BufferFlags == FAPO_BUFFER_VALID)
        run_bus_filter(self->states, static_cast<float*>(inputs[0].pBuffer), inputs[0].ValidFrameCount,
                       self->channels, params);
    FAPOBase_EndProcess(&self->base);
}

void FAPOCALL filter_destroy(void* fapo) {
    auto* self = static_cast<BusFilterEffect*>(fapo);
    self->~BusFilterEffect();
    std::free(self);
}

}  // namespace

FAPO* create_bus_filter_effect() {
    void* memory = std::calloc(1, sizeof(BusFilterEffect));
    if (!memory)
        return nullptr;
    auto* self = new (memory) BusFilterEffect();
    // Every block starts as the pass-through filter: a low-pass at full frequency, fully dry.
    FilterParams dry;
    dry.wet = 0.0f;
    for (int i = 0; i < 3; ++i)
        std::memcpy(self->blocks + i * sizeof(FilterParams), &dry, sizeof(dry));
    CreateFAPOBaseWithCustomAllocatorEXT(&self->base, &kFilterProperties, self->blocks, sizeof(FilterParams), 0,
                                         &std::malloc, &std::free, &std::realloc);
    self->base.base.LockForProcess = &filter_lock;
    self->base.base.Process = &filter_process;
    self->base.Destructor = &filter_destroy;
    return &self->base.base;
}

}  // namespace brennic
