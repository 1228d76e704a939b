// Reading particle definitions and drawing each particle's values from them.
#include "engine/UtilComponents/Particles/ParticleData.h"

#include "util/core/ProcessHooks.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

using Type = RukObject::Type;

// Decoding goes on after a fault, so one pass gathers them all. Whether the entry is refused is up
// to the caller, which reads the report.
void fault(ParticleDecodeContext& ctx, const std::string& key, const std::string& what) {
    ctx.report.faults.push_back(key + ": " + what);
}

// For values that were passed over in favour of a default; unlike a fault, this does not cost the
// entry its registration.
void defaulted(ParticleDecodeContext& ctx, const std::string& key, const std::string& what) {
    ctx.report.defaulted.push_back(key + ": " + what);
}

// Any value counts as present, even one of the wrong type. A key that cannot be read therefore
// still takes part in the choices the curve and envelope readers make.
bool present(const ParticleDecodeContext& ctx, const std::string& key) { return ctx.entry.child(key).exists(); }

// True with the value for a finite number; a number that is not finite is a fault.
bool finite_number(const RukObject& node, const std::string& key, ParticleDecodeContext& ctx, double& out) {
    // A value that is not a number returns false without a report, so a caller that wants it named
    // must do so itself. The output is left untouched in both false cases.
    if (node.type != Type::Number) return false;
    if (!std::isfinite(node.number_value)) {
        fault(ctx, key, "is not a finite number");
        return false;
    }
    out = node.number_value;
    return true;
}

// A number key: a finite number replaces the field; anything else keeps it.
void read_number(const std::string& key, ParticleDecodeContext& ctx, double& field) {
    // The result can be ignored because the field changes only on success. Text under a number key
    // thus keeps the default without any message.
    finite_number(ctx.entry.child(key), key, ctx, field);
}

void read_text(const std::string& key, const ParticleDecodeContext& ctx, std::string& field) {
    field = ctx.entry.child(key).get_string_or(field);
}

void read_bool(const std::string& key, const ParticleDecodeContext& ctx, bool& field) {
    field = ctx.entry.child(key).get_bool_or(field);
}

// An enumerated text key: one of the words sets its index; any other text leaves the field.
void read_choice(const RukObject& node, std::initializer_list<const char*> words, int32_t& field) {
    if (node.type != Type::String && node.type != Type::Number && node.type != Type::Bool) return;
    int32_t i = 0;
    // The position in the list is the stored number: with global and local, the word local stores
    // 1. The order of the words must therefore match the constants the field is compared with, and
    // a new word belongs at the end.
    for (const char* w : words) {
        if (node.string_value == w) {
            field = i;
            return;
        }
        ++i;
    }
}

// An element of a list that stands for a number; anything else leaves the value as it was.
void read_element(const RukObject& node, const std::string& key, ParticleDecodeContext& ctx, double& out,
                  const char* kept = "its default stays") {
    if (node.type == Type::Number) {
        finite_number(node, key, ctx, out);
        return;
    }
    defaulted(ctx, key, std::string("holds a value that is not a number; ") + kept);
}

}  // namespace

ParticleAssetLookup& particle_asset_lookup() {
    static ProcessHook<ParticleAssetLookup> hook("particle assets");
    return hook.get();
}

Vec3D decode_vec(const std::string& key, ParticleDecodeContext& ctx, Vec3D fallback) {
    const RukObject& v = ctx.entry.child(key);
    if (!v.exists()) return fallback;
    // A single value counts as zero elements, so a bare number is a fault here and is not spread
    // over the axes.
    const int n = v.is_container() ? v.child_count() : 0;
    if (n != 2 && n != 3) {
        fault(ctx, key, "needs 2 or 3 values");
        return fallback;
    }
    // Elements fall back one by one. With a fallback of 1, 2, 3, a list of 5 and a word gives 5,
    // 2, 0: y keeps its fallback, while z becomes 0 because only two values were given.
    Vec3D out = fallback;
    read_element(v.item(0), key, ctx, out.x);
    read_element(v.item(1), key, ctx, out.y);
    if (n == 3) {
        read_element(v.item(2), key, ctx, out.z);
        // Three values mark the whole definition as 3D, even when the third is 0.
        ctx.is_3d = true;
    } else {
        out.z = 0.0;
    }
    return out;
}

AABB3D decode_aabb(const std::string& key, ParticleDecodeContext& ctx, AABB3D fallback) {
    const RukObject& v = ctx.entry.child(key);
    if (!v.exists()) return fallback;
    const int n = v.is_container() ? v.child_count() : 0;
    if (n != 4 && n != 6) {
        fault(ctx, key, "needs 4 or 6 values");
        return fallback;
    }
    AABB3D out = fallback;
    // The list runs in pairs of minimum and maximum for each axis, not corner by corner: -10, 10,
    // -5, 5 means x from -10 to 10 and y from -5 to 5. With four values the z bounds keep the
    // fallback.
    double* bounds[6] = {&out.min_x, &out.max_x, &out.min_y, &out.max_y, &out.min_z, &out.max_z};
    for (int i = 0; i < n; ++i) read_element(v.item(i), key, ctx, *bounds[i]);
    if (n == 6) ctx.is_3d = true;
    return out;
}

ParticleRange decode_range(const std::string& key, ParticleDecodeContext& ctx, ParticleRange fallback) {
    ParticleRange r = fallback;
    const RukObject& v = ctx.entry.child(key);
    if (v.exists()) {
        // A pair gives both bounds, so 2 and 4 is 2 to 4. A bare number, or the first element of a
        // list of another length, gives one value for both: 5 is 5 to 5, and a list of 1, 2, 3 is
        // 1 to 1.
        if (v.is_container() && v.child_count() == 2) {
            read_element(v.item(0), key, ctx, r.min);
            read_element(v.item(1), key, ctx, r.max);
        } else {
            // An empty list reads as no value at all: both bounds fall back to the minimum.
            const bool empty = v.is_container() && v.child_count() == 0;
            const RukObject& single = v.is_container() ? v.item(0) : v;
            double x = 0.0;
            if (!empty && single.type == Type::Number) {
                // The inner test is kept apart from the outer one so that a number that is not
                // finite is reported as a fault and keeps the fallback, instead of landing in the
                // branch for values that are not numbers.
                if (finite_number(single, key, ctx, x)) r.min = r.max = x;
            } else {
                if (!empty) defaulted(ctx, key, "is not a number; both bounds take the default minimum");
                r.min = r.max = fallback.min;
            }
        }
    }
    // A bound of its own counts only as a number.
    auto bound = [&](const std::string& k, double& out) {
        const RukObject& node = ctx.entry.child(k);
        if (node.type == Type::Number)
            finite_number(node, k, ctx, out);
        else if (node.exists())
            defaulted(ctx, k, "is not a number; it is left out");
    };
    // The separate bounds come last and override one side of what was read above: a value of 5
    // with a _max of 8 gives 5 to 8. They also work on the fallback when the key itself is absent.
    bound(key + "_min", r.min);
    bound(key + "_max", r.max);
    return r;
}

ParticleCurve decode_curve(const std::string& key, ParticleDecodeContext& ctx, ParticleCurve fallback) {
    ParticleCurve c = fallback;
    // The range is read only if the key itself is there, so a lone speed_min or speed_max changes
    // nothing on a curve, unlike on a plain range such as emit_rate.
    if (present(ctx, key)) {
        c.start = decode_range(key, ctx, c.start);
        c.has_end = false;
        // The end follows the new start, so an end range from the fallback is not paired with a
        // start from the file. It is also what an unreadable _end value falls back to.
        c.end = c.start;
    }
    if (present(ctx, key + "_start")) {
        // The _start key is read after the plain key and wins over it. A speed of 10 with a
        // speed_end of 0 gives a curve from 10 to 0.
        c.start = decode_range(key + "_start", ctx, c.start);
        c.has_end = false;
        c.end = c.start;
    }
    if (present(ctx, key + "_end")) {
        c.end = decode_range(key + "_end", ctx, c.end);
        c.has_end = true;
    }
    return c;
}

ParticleEnvelope decode_envelope(const std::string& key, ParticleDecodeContext& ctx, ParticleEnvelope fallback) {
    ParticleEnvelope e = fallback;
    if (present(ctx, key)) {
        e.main = e.start = e.end = decode_range(key, ctx, e.main);
        e.has_end = false;
    }
    const ParticleRange zero{0.0, 0.0};
    // In the shaped form below an absent part is zero and does not take the fallback's value.
    auto part = [&](const std::string& k) { return present(ctx, k) ? decode_range(k, ctx, zero) : zero; };
    // Either of the two keys switches to the shaped form. An alpha of 1 with an alpha_in of 0.2
    // gives main 1, in 0.2, and zero for out, start and end. The main value keeps its fallback
    // when the plain key is absent.
    if (present(ctx, key + "_in") || present(ctx, key + "_out")) {
        e.plain = false;
        e.in = part(key + "_in");
        e.out = part(key + "_out");
        e.start = part(key + "_start");
        e.end = part(key + "_end");
        e.has_end = true;
    } else {
        e.plain = true;
        if (present(ctx, key + "_start")) {
            e.start = decode_range(key + "_start", ctx, e.start);
            // A value without an end is sampled from main, so main has to follow a start given on
            // its own.
            e.main = e.start;
            e.has_end = false;
        }
        if (present(ctx, key + "_end")) {
            e.end = decode_range(key + "_end", ctx, e.end);
            e.has_end = true;
        }
    }
    return e;
}

ParticleVectorCurve decode_vector_curve(const std::string& key, ParticleDecodeContext& ctx,
                                        ParticleVectorCurve fallback) {
    ParticleVectorCurve c = fallback;
    auto start_vec = [&] { return Vec3D{c.start[0], c.start[1], c.start[2]}; };
    auto set_start = [&](Vec3D v) {
        c.start[0] = static_cast<float>(v.x);
        c.start[1] = static_cast<float>(v.y);
        c.start[2] = static_cast<float>(v.z);
        // The delta belongs to the old start and is dropped with it; the _end key below sets a new
        // one.
        c.delta[0] = c.delta[1] = c.delta[2] = 0.0f;
    };
    if (present(ctx, key)) set_start(decode_vec(key, ctx, start_vec()));
    if (present(ctx, key + "_start")) set_start(decode_vec(key + "_start", ctx, start_vec()));
    if (present(ctx, key + "_end")) {
        // The start serves as the fallback, so an element that cannot be read, or a list of the
        // wrong length, leaves that part of the force or friction unchanged over time.
        const Vec3D end = decode_vec(key + "_end", ctx, start_vec());
        // The file gives the end as a value of its own, but the difference is what is stored: from
        // 10 to -10 becomes a delta of -20. This is why the start must be final before this point.
        c.delta[0] = static_cast<float>(end.x) - c.start[0];
        c.delta[1] = static_cast<float>(end.y) - c.start[1];
        c.delta[2] = static_cast<float>(end.z) - c.start[2];
        c.has_end = true;
    }
    return c;
}

ParticleSystemData decode(const RukObject& entry, ParticleDecodeReport* report) {
    ParticleDecodeReport local;
    // A caller that passes no report still gets the data, but the faults are lost with the local
    // one, so it cannot tell a refused entry from a good one.
    ParticleDecodeContext ctx{entry, report ? *report : local};
    ParticleSystemData d;
    const ParticleAssetLookup& assets = particle_asset_lookup();

    read_text("movieclip", ctx, d.movieclip_name);
    // Without a symbol lookup the name is taken as it stands. With one, an unknown name is
    // replaced by ParticleError and the definition remains usable.
    if (assets.has_symbol && !assets.has_symbol(d.movieclip_name)) {
        Logger::log("No Movieclip Named " + d.movieclip_name, "Particles");
        d.movieclip_name = "ParticleError";
    }
    read_number("movieclip_timescale", ctx, d.movieclip_timescale);
    std::string material = "None";
    read_text("material", ctx, material);
    if (material != "None" && assets.material) d.material = assets.material(material);

    read_bool("adaptive_growth", ctx, d.adaptive_growth);
    // adaptive_growth has to be read first because it picks the value that stands when
    // max_particles is absent: 100000 with it, 0 without. The limit below applies to this default
    // as well.
    int64_t max_particles = d.adaptive_growth ? 100000 : 0;
    const RukObject& max_node = entry.child("max_particles");
    double max_value = 0.0;
    if (finite_number(max_node, "max_particles", ctx, max_value))
        max_particles = max_node.int_value;
    // Every slot needs a record in the system's fixed reservation.
    if (max_particles < 0 || max_particles > kMaxParticleSlots) {
        // The clamp works in 64 bits, ahead of the narrowing below, so a value such as 3000000000
        // is cut to the limit and does not wrap. The change is a note, not a fault, and the entry
        // stays in use.
        const int64_t clamped = std::clamp<int64_t>(max_particles, 0, kMaxParticleSlots);
        ctx.report.notes.push_back("max_particles: " + std::to_string(max_particles) + " is outside 0 to " +
                                   std::to_string(kMaxParticleSlots) + ", using " + std::to_string(clamped));
        max_particles = clamped;
    }
    d.max_particles = static_cast<int32_t>(max_particles);

    read_text("render_layer", ctx, d.render_layer_name);
    read_choice(entry.child("render_mode"), {"default", "separate"}, d.render_mode);
    read_choice(entry.child("update_mode"), {"unlocked", "locked"}, d.update_mode);
    const RukObject& space = entry.child("simulation_space");
    read_choice(space, {"global", "local"}, d.simulation_space);
    const RukObject& ownership = entry.child("ownership");
    // Without an ownership key the simulation space decides: a system simulated in local space
    // also belongs to its owner's entity. Writing ownership separates the two.
    read_choice(ownership.exists() ? ownership : space, {"global", "local"}, d.ownership);

    const RukObject& projection = entry.child("projection_matrix");
    if (projection.exists()) {
        d.has_projection = 1;
        ctx.is_3d = true;
        for (int i = 0; i < 16; ++i) {
            // Each element starts from 0 and not from the default matrix, so a list of four values
            // leaves the other twelve at 0. A lone number goes into all sixteen, and elements past
            // the sixteenth are ignored.
            double m = 0.0;
            if (projection.is_container()) {
                if (i < projection.child_count())
                    read_element(projection.item(i), "projection_matrix", ctx, m, "that element is 0");
            } else if (projection.type == Type::Number) {
                finite_number(projection, "projection_matrix", ctx, m);
            }
            d.projection_matrix[i] = static_cast<float>(m);
        }
    }

    read_bool("flat_movement", ctx, d.flat_movement);
    d.live_bounds = decode_aabb("live_bounds", ctx, d.live_bounds);
    d.emit_rate = decode_range("emit_rate", ctx, d.emit_rate);
    d.emit_amount = decode_range("emit_amount", ctx, d.emit_amount);
    d.emit_direction = decode_vec("emit_direction", ctx, d.emit_direction);
    d.emitshape_scale = decode_vec("emitshape_scale", ctx, d.emitshape_scale);
    read_number("emit_spread", ctx, d.emit_spread);
    d.emit_box = decode_aabb("emit_box", ctx, d.emit_box);
    read_number("emit_radius", ctx, d.emit_radius);
    read_number("emit_shell", ctx, d.emit_shell);
    read_number("emit_timespread", ctx, d.emit_timespread);
    read_choice(entry.child("emit_timespread_curve"), {"flat", "ease_in", "ease_out"}, d.emit_timespread_curve);

    read_text("chain", ctx, d.chain);
    read_text("spurt", ctx, d.spurt);
    const RukObject& chance = entry.child("chain_chance");
    d.chain_chance = chance.get_percent_or(1.0);
    if (!std::isfinite(d.chain_chance)) {
        fault(ctx, "chain_chance", "is not a finite number");
        // The fault is already recorded; the value is reset as well so that the returned data
        // holds a finite chance whatever the caller does with the report.
        d.chain_chance = 1.0;
    }
    d.particle_lifetime = decode_range("particle_lifetime", ctx, d.particle_lifetime);

    d.speed = decode_curve("speed", ctx, d.speed);
    d.rotation = decode_curve("rotation", ctx, d.rotation);
    d.rotation_speed = decode_curve("rotation_speed", ctx, d.rotation_speed);
    d.size = decode_envelope("size", ctx, d.size);
    d.alpha = decode_envelope("alpha", ctx, d.alpha);
    d.force = decode_vector_curve("force", ctx, d.force);
    d.friction = decode_vector_curve("friction", ctx, d.friction);
    d.inherit_speed = decode_range("inherit_speed", ctx, d.inherit_speed);
    read_bool("face_moving_direction", ctx, d.face_moving_direction);
    d.speed_scale = decode_curve("speed_scale", ctx, d.speed_scale);

    // This must come after the vector, box and projection keys, since each of them can set the
    // flag while it is read. An explicit is_3D key then has the last word in either direction.
    d.is_3D = ctx.is_3d;
    read_bool("is_3D", ctx, d.is_3D);

    const RukObject& tags = entry.child("tags");
    if (tags.is_container()) {
        for (const RukObject& t : tags) {
            if (t.type == Type::String || t.type == Type::Number || t.type == Type::Bool)
                d.tags.push_back(t.string_value);
            else
                fault(ctx, "tags", "holds a value that is not text");
        }
    } else if (tags.exists()) {
        // A single value is taken as one tag. In a list, by contrast, an element that is not text
        // is a fault and refuses the entry.
        d.tags.push_back(tags.string_value);
    }
    return d;
}

void sample_curve(const ParticleCurve& curve, float& start, float& delta) {
    start = static_cast<float>(draw(curve.start));
    // The end is drawn even when it is not used, so the number of draws is the same for each
    // curve, with or without an end. The delta is chosen so that start plus delta gives the end: 4
    // to 10 is stored as 4 and 6.
    const float end = static_cast<float>(draw(curve.end));
    delta = curve.has_end ? end - start : 0.0f;
}

void sample_curves3(const ParticleCurve curves[3], float start[3], float delta[3]) {
    // The three starts are drawn before the first end. Joining the two loops would change the
    // order of the draws.
    for (int i = 0; i < 3; ++i) start[i] = static_cast<float>(draw(curves[i].start));
    for (int i = 0; i < 3; ++i) {
        const float end = static_cast<float>(draw(curves[i].end));
        delta[i] = curves[i].has_end ? end - start[i] : 0.0f;
    }
}

void sample_envelope(const ParticleEnvelope& e, float out[5]) {
    // The five outputs are the start and slope of the rise, the base and slope of the fall, and a
    // scale that multiplies the result. A constant has both lines flat at 1, so the scale alone
    // carries the value.
    if (!e.has_end) {
        out[0] = 1.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        out[3] = 0.0f;
        out[4] = static_cast<float>(draw(e.main));
        return;
    }
    if (e.plain) {
        float s = static_cast<float>(draw(e.start));
        float en = static_cast<float>(draw(e.end));
        // The larger of the two becomes the scale, so positive values stay at or below 1. From 2
        // to 4 gives a start of 0.5, a slope of 0.5 and a scale of 4. A scale of 0 skips the
        // division.
        const float scale = std::max(s, en);
        if (scale != 0.0f) {
            s /= scale;
            en /= scale;
        }
        out[0] = s;
        out[1] = en - s;
        out[2] = 1.0f;
        out[3] = 0.0f;
        out[4] = scale;
        return;
    }
    const float scale = static_cast<float>(draw(e.main));
    const float in = static_cast<float>(draw(e.in));
    const float fade = static_cast<float>(draw(e.out));
    float s = static_cast<float>(draw(e.start));
    float en = static_cast<float>(draw(e.end));
    // Start and end are written in the same unit as the main value and become fractions of it
    // here: a start of 5 with a main value of 10 is 0.5.
    if (scale != 0.0f) {
        s /= scale;
        en /= scale;
    }
    // A rise or fall drawn as zero long gets an infinite slope, which evaluation leaves out.
    const float inf = INFINITY;
    out[0] = s;
    // The rise reaches 1 at the time in, and the fall leaves 1 at the time 1 minus out and meets
    // the end value at 1. With start and end 0, in 0.2 and out 0.5, the rise slope is 5, the fall
    // slope -2 and the fall base 2: at 0.5 the fall gives 1, at 1 it gives 0.
    out[1] = in != 0.0f ? (1.0f - s) / in : inf;
    out[3] = fade != 0.0f ? (en - 1.0f) / fade : inf;
    // The base is computed from the slope, so the slope comes first. An infinite slope is caught
    // because subtracting it would make the base negative infinity.
    out[2] = std::isfinite(out[3]) ? en - out[3] : inf;
    out[4] = scale;
}

}  // namespace brennic
