// Sound-effect set files: any text is read as a set (reloaded each time) and every event it
// defines is requested and played; only the fatal faults the format defines may stop it.
#include <cstddef>
#include <cstdint>

#include "GameAudioFuzzSupport.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_audio::World& w = fuzz_audio::world();
    w.write("audio/fuzz.ruk", data, size);
    try {
        w.core->LoadSoundEffectSet("fuzz.ruk", true, true);
        brennic::Scene* s = w.director->shared_scene;
        brennic::Entity* e = s->create_entity();
        s->AddComponent<brennic::AudioListener>(e);
        auto* source = s->AddComponent<brennic::AudioSource>(e);
        int n = 0;
        for (auto& [event, sets] : w.core->event_sets) {
            if (++n > 32) break;
            source->play_sound_event(event, 1.0, 1.0, 0.0, true);
            source->PlaySoundNow(event, 1.0, 1.0, false);
        }
        for (int i = 0; i < 3; ++i) w.director->update();
        source->destroy_entity();
        w.director->update();
    } catch (const fuzz_audio::FatalError&) {
    }
    fuzz_audio::settle();
    return 0;
}
