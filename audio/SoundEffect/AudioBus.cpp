// Buses: volume, the filter, the reverb and the effect chain, and the per-bus sound limit.
#include <FAudioFX.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/SoundEffect/AudioEngine.h"

namespace brennic {

// ApplyReverb hands this struct on as raw bytes together with its size, so a change in its packing
// has to stop the build.
static_assert(sizeof(FAudioFXReverbParameters9) == 53);

void AudioBus::SetVolume(double v) { engine->backend()->set_volume(voice, static_cast<float>(v), kCommitNow); }

void AudioBus::SetFilter(int type, float frequency_hz, float one_over_q, double wet_share) {
    FilterParams p;
    p.type = type;
    // Turns hertz into the filter's coefficient at the 48000 Hz that GetBus gives its voices. 1000
    // Hz gives about 0.13; 8000 Hz gives 1, the most allowed, and 12000 Hz would give 1.41 and is
    // held at 1.
    const double f = 2.0 * std::sin(std::numbers::pi * frequency_hz / 48000.0);
    p.frequency = static_cast<float>(std::clamp(f, 0.0, 1.0));
    p.one_over_q = std::clamp(one_over_q, 0.0f, 1.5f);
    // std::clamp lets a NaN through, so it is caught first and counts as 0.
    p.wet = static_cast<float>(std::isnan(wet_share) ? 0.0 : std::clamp(wet_share, 0.0, 1.0));
    engine->backend()->set_filter(voice, p, kCommitNow);
}

void AudioBus::EnsureReverb() {
    if (reverb)
        return;
    // On failure reverb stays null, which ApplyReverb tests; the next call tries again.
    if (FAudioCreateReverb9(&reverb, 0) != 0) {
        reverb = nullptr;
        return;
    }
    wet = 1.0f;
    RebuildEffectChain();
}

void AudioBus::RebuildEffectChain() {
    // At most the reverb, then the custom effect.
    EffectSlot chain[2];
    // The indices are positions in the chain just built, so they shift with its contents: a custom
    // effect alone has index 0, and 1 once a reverb stands before it. An absent effect has -1.
    uint32_t count = 0;
    reverb_index = -1;
    custom_index = -1;
    if (reverb) {
        reverb_index = static_cast<int>(count);
        chain[count++] = {reverb, true, 2};
    }
    if (custom) {
        custom_index = static_cast<int>(count);
        chain[count++] = {custom, true, 2};
    }
    engine->backend()->set_effect_chain(voice, chain, count);
}

void AudioBus::ApplyReverb(const I3DL2Parameters& i3dl2, float wet_share) {
    EnsureReverb();
    if (!reverb)
        return;
    // Written as a negation so that NaN as well as a negative share keeps the current wet value.
    if (!(wet_share >= 0.0f))
        wet_share = wet;
    FAudioFXReverbI3DL2Parameters source;
    std::memcpy(&source, &i3dl2, sizeof(source));
    FAudioFXReverbParameters9 native{};
    ReverbConvertI3DL2ToNative9(&source, &native, 0);
    wet = wet_share;
    // The native field is a percentage, so 0.25 becomes 25. It is set after the conversion, which
    // writes that field too.
    native.WetDryMix = wet * 100.0f;
    std::memcpy(reverb_native.data(), &native, sizeof(native));
    AudioBackend* b = engine->backend();
    b->set_effect_parameters(voice, static_cast<uint32_t>(reverb_index), &native, sizeof(native), kCommitNow);
    b->enable_effect(voice, static_cast<uint32_t>(reverb_index), wet > 0.0f, kCommitNow);
}

void AudioBus::UpdateVoices() {
    AudioBackend* b = engine->backend();
    // One walk, by index: a sound given its voice here joins its chosen bus's list, which may be
    // this one, and is looked at again when the walk reaches its new entry.
    int live = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
        PlayingSound* s = voices[i];
        if (!s)
            continue;
        if (s->waiting) s->CreateVoiceNow();
        // A sound still waiting for its data counts toward the limit.
        if (s->waiting) {
            ++live;
            continue;
        }
        // An endless loop is exempt from the queue test. The slot is nulled, not erased, so the
        // indices of the walk stay valid.
        if (!s->voice || s->stopped || (!s->endless_loop() && b->get_state(s->voice).buffers_queued == 0)) {
            s->release();
            voices[i] = nullptr;
            continue;
        }
        ++live;
    }
    // A limit of 0 or less means none. Each round drops one sound, so 5 live with a limit of 3
    // takes two rounds. Sounds without a voice go first; among the others, steals_before picks the
    // lowest.
    while (max_sounds > 0 && live > max_sounds) {
        PlayingSound** victim = nullptr;
        for (PlayingSound*& s : voices) {
            if (!s)
                continue;
            if (!victim || !s->voice || ((*victim)->voice && steals_before(*s, **victim)))
                victim = &s;
        }
        if (!victim)
            break;
        (*victim)->Stop();
        (*victim)->release();
        *victim = nullptr;
        --live;
    }
    std::erase(voices, nullptr);
}

}  // namespace brennic
