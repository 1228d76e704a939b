// Fuzz target for particle definitions: any ruk text decodes entry by entry without a crash; an
// entry that decodes without faults has a bounded slot count and finite ranges (a negative
// lifetime delays the start), and a system of it emits and steps (bounded work, no crash)
// headless.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace {

bool finite(const brennic::ParticleRange& r) { return std::isfinite(r.min) && std::isfinite(r.max); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::ruk_error_callback() = [](const std::string&) {};
    brennic::Logger::set_error_suppression(false, true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const brennic::RukObject root = brennic::RukObject::load_from_text(text);
    brennic::random_seed(brennic::thread_visual_random, size);
    for (const brennic::RukObject& entry : root.children) {
        if (entry.type != brennic::RukObject::Type::Object) continue;
        brennic::ParticleDecodeReport report;
        brennic::ParticleSystemData d = brennic::decode(entry, &report);
        if (!report.faults.empty()) continue;
        if (d.max_particles < 0 || d.max_particles > brennic::kMaxParticleSlots) std::abort();
        // A negative lifetime is a start delay, not a fault: only a finite one is required.
        if (!finite(d.emit_rate) || !finite(d.emit_amount) || !finite(d.particle_lifetime)) std::abort();
        // A small system: the slot count is what the input asks, the emission a few particles.
        d.max_particles = std::min(d.max_particles, 64);
        d.chain.clear();
        d.spurt.clear();
        brennic::Director director;
        brennic::Scene* scene = director.CreateScene("Fuzz");
        auto* system = scene->AddComponent<brennic::ParticleSystem>(scene->create_entity(), d);
        system->emit({0, 0, 0}, {1, 0, 0}, 8, 0.0f, {0, 0, 0}, {1, 1, 1});
        for (int i = 0; i < 8; ++i) system->step(1.0f / 60.0f);
        if (system->live_count < 0 || system->live_count > 64) std::abort();
        director.destroy_all();
    }
    return 0;
}
