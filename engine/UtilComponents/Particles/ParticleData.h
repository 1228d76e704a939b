// Particle effect definitions: the record one entry of a particle file decodes into, the value
// forms it is written in (ranges, curves, envelopes, vectors, boxes), and how each particle draws
// its own values from them and evaluates them over its life.
//
// A definition that cannot be read as a whole (a vector or box of the wrong size, a number that is
// not finite, a tag that is not text) is refused: decode lists the faults and the particle core
// skips the entry with a warning naming file and key. A value that merely is not a number where
// one goes keeps its default, as the format says; decode lists those too, for the log.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/geometry/AABB.h"
#include "util/core/Random.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Material;
class Renderer;
class RukObject;

// A system never holds more slots than this; its buffer reserves exactly this many records.
inline constexpr int32_t kMaxParticleSlots = 1048576;

// Particles draw from the presentation generator, so effects never shift a battle's rolls.
inline Random& particle_random() { return thread_visual_random; }

struct ParticleRange {
    double min = 0.0;
    double max = 0.0;
};

struct ParticleCurve {
    ParticleRange start;
    ParticleRange end;
    bool has_end = false;
};

struct ParticleEnvelope {
    ParticleRange main{1.0, 1.0};
    ParticleRange start{1.0, 1.0};
    ParticleRange end{1.0, 1.0};
    ParticleRange in{1.0, 1.0};
    ParticleRange out{1.0, 1.0};
    bool has_end = false;
    bool plain = true;
};

struct ParticleVectorCurve {
    float start[3] = {0, 0, 0};
    float delta[3] = {0, 0, 0};
    bool has_end = false;
};

enum ParticleRenderMode : int32_t { kParticleRenderDefault = 0, kParticleRenderSeparate = 1 };
enum ParticleUpdateMode : int32_t { kParticleUpdateUnlocked = 0, kParticleUpdateLocked = 1 };
enum ParticleSpace : int32_t { kParticleGlobal = 0, kParticleLocal = 1 };
enum ParticleTimeSpreadCurve : int32_t { kTimeSpreadFlat = 0, kTimeSpreadEaseIn = 1, kTimeSpreadEaseOut = 2 };

struct ParticleSystemData {
    using RendererFactory = std::function<Renderer*(const std::string& clip, const ParticleSystemData&)>;

    // The entry's node, kept alive with the processed file it belongs to (systems read "scripts"
    // from it when they start, possibly after a reload replaced the file).
    std::shared_ptr<const RukObject> source;
    std::string movieclip_name = "None";
    double movieclip_timescale = 1.0;
    Material* material = nullptr;
    int32_t max_particles = 100000;
    bool adaptive_growth = true;
    std::string render_layer_name = "default";
    int32_t render_layer = -1;
    int32_t render_mode = kParticleRenderDefault;
    int32_t update_mode = kParticleUpdateUnlocked;
    bool is_3D = false;
    int32_t simulation_space = kParticleGlobal;
    int32_t ownership = kParticleGlobal;
    int32_t has_projection = 0;
    float projection_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float direction_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    AABB3D live_bounds{-99999, 99999, -99999, 99999, -99999, 99999};
    bool flat_movement = false;
    ParticleRange emit_rate{10, 10};
    ParticleRange emit_amount{1, 1};
    Vec3D emit_direction{0, 0, 0};
    Vec3D emitshape_scale{1, 1, 1};
    double emit_spread = 0.0;
    AABB3D emit_box{};
    double emit_radius = 0.0;
    double emit_shell = 0.0;
    double emit_timespread = 0.0;
    int32_t emit_timespread_curve = kTimeSpreadFlat;
    bool interpolate_emission = true;
    std::string chain;
    std::string spurt;
    double chain_chance = 1.0;
    ParticleRange particle_lifetime{1, 1};
    ParticleCurve speed{{1, 1}, {0, 0}, false};
    ParticleCurve rotation{};
    ParticleCurve rotation_speed{};
    ParticleEnvelope size{};
    ParticleEnvelope alpha{};
    ParticleVectorCurve force{};
    ParticleVectorCurve friction{};
    ParticleCurve speed_scale{};
    ParticleRange inherit_speed{};
    bool face_moving_direction = false;
    std::vector<std::string> tags;
    RendererFactory particle_renderer_factory;
    double pixels_per_unit = 0.0;
    double y_sign = 0.0;
};

// What decoding needs of the application: whether a clip name is an exported SWF symbol, and the
// material of a name. The application's start-up installs both next to its symbol and material
// caches; without them (tools, headless tests) every clip name is kept and no material is looked
// up.
struct ParticleAssetLookup {
    std::function<bool(const std::string& clip)> has_symbol;
    std::function<Material*(const std::string& name)> material;
};
ParticleAssetLookup& particle_asset_lookup();

// What reading one entry found: faults ("key: what is wrong") refuse the entry; notes (a value
// clamped into range) only need telling; defaulted lists what the format quietly reads as its
// default (a value that is not a number where one goes), which the log mentions for the modder.
struct ParticleDecodeReport {
    std::vector<std::string> faults;
    std::vector<std::string> notes;
    std::vector<std::string> defaulted;
};

// Reading state of one entry: the 3D switch that vectors, boxes and projections turn on.
struct ParticleDecodeContext {
    const RukObject& entry;
    ParticleDecodeReport& report;
    bool is_3d = false;
};

// Defaults first, then the keys in their fixed order. The record is complete even when the
// report holds faults.
ParticleSystemData decode(const RukObject& entry, ParticleDecodeReport* report = nullptr);

Vec3D decode_vec(const std::string& key, ParticleDecodeContext& ctx, Vec3D fallback);
AABB3D decode_aabb(const std::string& key, ParticleDecodeContext& ctx, AABB3D fallback);
ParticleRange decode_range(const std::string& key, ParticleDecodeContext& ctx, ParticleRange fallback);
ParticleCurve decode_curve(const std::string& key, ParticleDecodeContext& ctx, ParticleCurve fallback);
ParticleEnvelope decode_envelope(const std::string& key, ParticleDecodeContext& ctx, ParticleEnvelope fallback);
ParticleVectorCurve decode_vector_curve(const std::string& key, ParticleDecodeContext& ctx, ParticleVectorCurve fallback);

// One value drawn uniformly from the range; min above max draws from the reversed interval.
inline double draw(const ParticleRange& r) { return random_double(r.min, r.max, particle_random()); }

// start and delta; both draws are made even without an end.
void sample_curve(const ParticleCurve& curve, float& start, float& delta);
// Three starts, then three ends.
void sample_curves3(const ParticleCurve curves[3], float start[3], float delta[3]);
// f0, f4, f8, f12 and scale (out[0..4]).
void sample_envelope(const ParticleEnvelope& envelope, float out[5]);

// Age over lifetime, clamped to [0, 1]; a lifetime of 0 counts as over, and a start delay (a
// negative lifetime) as not begun.
inline float life_fraction(float age, float lifetime) {
    if (lifetime == 0.0f) return 1.0f;
    const float t = age / lifetime;
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

inline float curve_value(float start, float delta, float t) { return delta == 0.0f ? start : start + delta * t; }

// A rise or fall of zero length has an infinite slope and leaves the minimum.
inline float envelope_value(const float f[5], float t) {
    if (f[1] == 0.0f && f[3] == 0.0f) return f[4];
    float m = 1.0f;
    if (std::isfinite(f[1])) m = std::min(m, f[0] + f[1] * t);
    if (std::isfinite(f[3])) m = std::min(m, f[2] + f[3] * t);
    return f[4] * m;
}

inline void vector_curve_value(const ParticleVectorCurve& c, float t, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = c.start[i] + c.delta[i] * t;
}

}  // namespace brennic
