// The sample-capture effect: an effect on a bus that passes its audio through unchanged and
// keeps the newest 1024 frames in a ring, read back oldest first. The music director puts it
// on the music bus for the music visualiser and the singing cats.
#pragma once

#include <cstdint>
#include <vector>

struct FAPO;

namespace brennic {

class AudioBus;

inline constexpr uint32_t kCaptureFrames = 1024;

// Makes a capture effect (reference count 1, owned by the caller).
FAPO* create_sample_capture_effect();
// Installs a capture effect on the bus once; false when the bus already has one.
bool install_sample_capture(AudioBus* bus);
// 2 x n floats, interleaved left and right, oldest frame first; empty without a capture effect.
std::vector<float> read_captured_samples(AudioBus* bus);

}  // namespace brennic
