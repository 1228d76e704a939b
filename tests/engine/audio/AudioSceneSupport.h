// A director with the audio core in its shared scene on the in-memory mixer, settings of its
// own, and entity positions that the tests set (the audio placement reader).
#pragma once

#include <map>

#include "audio/AudioTestSupport.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioPlacement.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/Startup/SettingsFile.h"

namespace brennic::test {

inline std::map<const Entity*, Vec3D>& positions() {
    static std::map<const Entity*, Vec3D> p;
    return p;
}

// Settings of the test's own at full volume (the test hands them to its director's context), and
// an engine made from now on mixes in memory into the backend it leaves in `backend`.
inline void use_memory_mixer(SettingsFile& settings, NullAudioBackend*& backend) {
    settings.save_enabled = false;
    settings.set_int("MasterVolume", 100);
    AudioEngine::backend_factory() = [&backend] {
        auto b = std::make_unique<NullAudioBackend>();
        backend = b.get();
        return std::unique_ptr<AudioBackend>(std::move(b));
    };
}

inline void end_memory_mixer() {
    AudioEngine::backend_factory() = &make_faudio_backend;
}

class AudioScene : public AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        use_memory_mixer(settings, backend);
        positions().clear();
        // The transforms' own reader comes back at the end.
        transforms_reader = set_audio_placement_reader([](const Entity& e, AudioPlacement& out) {
            auto it = positions().find(&e);
            if (it == positions().end()) return false;
            out.position = it->second;
            return true;
        });
        director = std::make_unique<Director>();
        director->context.settings = &settings;
        shared = director->shared_scene;
        core = shared->AddComponent<AudioCore>(shared->create_entity());
        engine = AudioEngine::instance();
        scene = director->CreateScene("Battle");
    }
    void TearDown() override {
        director.reset();
        set_audio_placement_reader(transforms_reader);
        end_memory_mixer();
        AudioDataTest::TearDown();
    }
    Entity* at(Vec3D p, Scene* s = nullptr) {
        Entity* e = (s ? s : scene)->create_entity();
        positions()[e] = p;
        return e;
    }
    AudioListener* add_listener(Vec3D p = {}) { return scene->AddComponent<AudioListener>(at(p)); }
    AudioSource* add_source(Vec3D p) { return scene->AddComponent<AudioSource>(at(p)); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) director->update();
    }
    SettingsFile settings;
    NullAudioBackend* backend = nullptr;
    AudioPlacementReader transforms_reader = nullptr;
    std::unique_ptr<Director> director;
    Scene* shared = nullptr;
    Scene* scene = nullptr;
    AudioCore* core = nullptr;
};

}  // namespace brennic::test
