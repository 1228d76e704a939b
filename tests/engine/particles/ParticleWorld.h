// A headless world for particle tests: a director with one scene (with a render core, so the
// systems get their renderers), a particle core loaded from a definitions file the test writes,
// and helpers to step, spawn and look at particles. Each world writes its file under a fresh
// name, so the process-wide definitions cache never hands one test the file of another.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/core/Random.h"

namespace brennic::test {

class ParticleWorld {
public:
    explicit ParticleWorld(const std::string& definitions, uint64_t seed = 1) {
        static int counter = 0;
        const std::string id = std::to_string(::getpid()) + "_" + std::to_string(++counter);
        root_ = std::filesystem::temp_directory_path() / ("quill_particles_" + id);
        path = "data/particles_" + id + ".ruk";
        write(path, definitions);
        reset_file_cache();
        ResourceManager::clear();
        resource_layers().add_folder(root_.string() + "/");
        director.seed_random(seed);
        scene = director.CreateScene("Battle");
        render_core = scene->AddComponent<RenderCore>(scene->create_entity(), 1);
        core_entity = scene->create_entity();
        core = scene->AddComponent<ParticleCore>(core_entity);
        core->init(path);
    }
    ~ParticleWorld() {
        director.destroy_all();
        reset_file_cache();
        ResourceManager::clear();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ParticleWorld(const ParticleWorld&) = delete;
    ParticleWorld& operator=(const ParticleWorld&) = delete;

    // Replaces the definitions file (for reloads).
    void rewrite(const std::string& definitions) { write(path, definitions); }

    void step(int64_t n = 1) { stepper.step(n); }

    // The first system of a name, spawned without an owner.
    ParticleSystem* system(const std::string& name) {
        const std::vector<ComponentHandle> h = core->spawn(name, nullptr);
        return h.empty() ? nullptr : h[0].get_as<ParticleSystem>();
    }

    // An entity standing at p, with its Transform.
    Entity* entity_at(Vec3D p) {
        Entity* e = scene->create_entity();
        Transform* t = scene->AddComponent<Transform>(e);
        t->position = p;
        t->previous_position = p;
        return e;
    }

    // Runs f with the director's streams as the thread's, as the game's passes do, so what a test
    // does between steps draws from the same seeded streams as the steps.
    template <class F>
    auto in_pass(F&& f) {
        ScopedRandomStreams streams(director.random, director.visual_random);
        return f();
    }

    ParticleEmitter* emitter(const std::string& name, Vec3D at = {}) {
        return in_pass([&] { return scene->AddComponent<ParticleEmitter>(entity_at(at), name); });
    }


    static int32_t live(const ParticleSystem* s) {
        int32_t n = 0;
        for (const Particle& p : s->particles) n += p.live() ? 1 : 0;
        return n;
    }

    // FNV-1a of every slot's state bytes (display pointers left out).
    static uint64_t hash(const ParticleSystem* s) {
        uint64_t h = 0xcbf29ce484222325ULL;
        for (const Particle& p : s->particles) {
            unsigned char bytes[offsetof(Particle, display)];
            std::memcpy(bytes, &p, sizeof(bytes));
            for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ULL;
        }
        return h;
    }

    Director director;
    FixedStepper stepper{director};
    Scene* scene = nullptr;
    RenderCore* render_core = nullptr;
    Entity* core_entity = nullptr;
    ParticleCore* core = nullptr;
    std::string path;

private:
    void write(const std::string& rel, const std::string& text) {
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path root_;
};

}  // namespace brennic::test
