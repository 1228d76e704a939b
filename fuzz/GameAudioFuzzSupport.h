// Shared set-up of the fuzz targets that read sound data through the game's components: a
// director with the audio core on the in-memory mixer, a scratch data root, ruk errors counted
// instead of raised, and fatal errors (which the data formats use for some faults) turned into
// an exception that the target catches, since they end the program by design.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/NullAudioBackend.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"

namespace fuzz_audio {

struct FatalError : std::runtime_error {
    FatalError() : std::runtime_error("fatal") {}
};

struct World {
    World() {
        // The resource cache is made first, so that it is destroyed last, after this world.
        brennic::ResourceManager::clear();
        brennic::Logger::set_error_suppression(true, true);
        brennic::Logger::set_fatal_handler([] { throw FatalError(); });
        brennic::ruk_error_callback() = [](const std::string&) {};
        root = std::filesystem::temp_directory_path() / ("quill_fuzz_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "audio/music");
        brennic::resource_layers().set_folders({root.string() + "/"});
        brennic::AudioEngine::backend_factory() = [] { return std::make_unique<brennic::NullAudioBackend>(); };
        director = std::make_unique<brennic::Director>();
        core = director->shared_scene->AddComponent<brennic::AudioCore>(director->shared_scene->create_entity());
    }
    // Torn down at exit, before the leak check runs: scenes, then the engine.
    ~World() {
        if (brennic::AudioEngine* e = brennic::AudioEngine::instance()) e->finish_loads();
        director.reset();
        brennic::AudioEngine::shutdown();
        std::filesystem::remove_all(root);
    }
    void write(const std::string& rel, const uint8_t* data, size_t size) const {
        std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                           static_cast<std::streamsize>(size));
    }
    std::filesystem::path root;
    std::unique_ptr<brennic::Director> director;
    brennic::AudioCore* core = nullptr;
};

// Each input ends with its sound files loaded: a worker still reading one must not outlive it.
inline void settle() {
    if (brennic::AudioEngine* e = brennic::AudioEngine::instance()) e->finish_loads();
}

inline World& world() {
    static World w;
    return w;
}

}  // namespace fuzz_audio
