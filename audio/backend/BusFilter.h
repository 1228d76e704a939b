// The bus filter shared by both back ends: a state-variable filter per channel whose output is
// blended with the dry signal by the wet share, so a bus can fade a muffle in and out.
#pragma once

#include <cstdint>

#include "audio/backend/AudioBackend.h"

namespace brennic {

struct FilterChannelState {
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float notch = 0.0f;
};

// Filters interleaved samples in place; states holds one entry per channel.
void run_bus_filter(FilterChannelState* states, float* samples, uint32_t frames, uint32_t channels,
                    const FilterParams& params);

// An effect (for FAudio's effect chain) that runs run_bus_filter on its voice. Parameters are
// a FilterParams, set through the effect-parameter calls. Owned by FAudio's reference count.
FAPO* create_bus_filter_effect();

}  // namespace brennic
