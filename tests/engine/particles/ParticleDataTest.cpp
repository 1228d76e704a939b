// Reading particle definitions: defaults, the value forms and the order of keys, the values that
// keep their defaults, the faults that refuse an entry, and each particle's drawn and evaluated
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/UtilComponents/Particles/ParticleData.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

// Wraps the body in an entry named fx, parses that as text and decodes the child. A caller that
// passes no report sees just the resulting data; one that reuses a report gathers the messages of
// several decodes in it.
ParticleSystemData decoded(const std::string& body, ParticleDecodeReport* report = nullptr) {
    const RukObject root = RukObject::load_from_text("fx {" + body + "}");
    return decode(root.child("fx"), report);
}

// The value at normalised age t of an envelope sampled once.
float envelope_at(const ParticleEnvelope& e, float t) {
    // sample_envelope fills these five floats and envelope_value reads them back. Each call
    // samples afresh, which gives steady answers here because the envelopes under test are written
    // as single numbers, not as ranges.
    float f[5];
    sample_envelope(e, f);
    return envelope_value(f, t);
}

// A default given as one number fills both bounds of its range, so an emit_rate of 10 to 10 has no
// spread. The cases below lean on these values when a key is partly unreadable.
TEST(ParticleDefinitions, AnEntryWithOnlyAClipTakesTheDefaults) {
    const ParticleSystemData d = decoded("movieclip Dust");
    EXPECT_EQ(d.movieclip_name, "Dust");
    EXPECT_EQ(d.emit_rate.min, 10);
    EXPECT_EQ(d.emit_rate.max, 10);
    EXPECT_EQ(d.emit_amount.min, 1);
    EXPECT_EQ(d.particle_lifetime.max, 1);
    EXPECT_EQ(d.speed.start.min, 1);
    EXPECT_FALSE(d.speed.has_end);
    EXPECT_EQ(d.emit_direction, (Vec3D{0, 0, 0}));
    EXPECT_EQ(envelope_at(d.size, 0.5f), 1.0f);
    EXPECT_EQ(envelope_at(d.alpha, 0.9f), 1.0f);
    EXPECT_EQ(d.max_particles, 100000);
    EXPECT_TRUE(d.adaptive_growth);
    EXPECT_FALSE(d.is_3D);
    EXPECT_EQ(d.render_layer_name, "default");
    // The z bounds start very wide, so a definition that bounds x and y alone does not cut
    // particles off by depth.
    EXPECT_EQ(d.live_bounds.min_z, -99999);
}

// Pairs an entry's body with a check of the decoded data. std::function lets the generic lambdas
// of the table share one type; their auto& parameter is deduced as a const ParticleSystemData.
struct DecodeCase {
    const char* body;
    std::function<void(const ParticleSystemData&)> check;
};

// None of these bodies names a clip, yet the test demands an empty fault list, so leaving
// movieclip out is not a fault.
const DecodeCase kDecodeCases[] = {
    {"adaptive_growth false", [](auto& d) { EXPECT_EQ(d.max_particles, 0); }},
    {"adaptive_growth false max_particles 50", [](auto& d) { EXPECT_EQ(d.max_particles, 50); }},
    {"speed 3 speed_end 0",
     [](auto& d) {
         // The plain key fills both bounds of the start, while speed_end fills the end and turns
         // has_end on. An end of 0 is a real value and must not be taken for a missing one.
         EXPECT_EQ(d.speed.start.min, 3);
         EXPECT_EQ(d.speed.end.max, 0);
         EXPECT_TRUE(d.speed.has_end);
     }},
    {"speed [2 4]",
     [](auto& d) {
         // A two-element list is a minimum and a maximum, not a start and an end, so has_end stays
         // off.
         EXPECT_EQ(d.speed.start.min, 2);
         EXPECT_EQ(d.speed.start.max, 4);
         EXPECT_FALSE(d.speed.has_end);
     }},
    {"emit_rate 5 emit_rate_max 8",
     [](auto& d) {
         // The plain key sets both bounds to 5, then the key for the upper bound replaces that one
         // alone, giving 5 to 8.
         EXPECT_EQ(d.emit_rate.min, 5);
         EXPECT_EQ(d.emit_rate.max, 8);
     }},
    {"emit_direction [1 0]",
     [](auto& d) {
         // Two elements fill x and y and leave z at 0. The number of elements decides is_3D, not
         // their values: the next case has a third element of 0 and is 3D, unless is_3D itself
         // says otherwise.
         EXPECT_EQ(d.emit_direction, (Vec3D{1, 0, 0}));
         EXPECT_FALSE(d.is_3D);
     }},
    {"emit_direction [0 1 0]", [](auto& d) { EXPECT_TRUE(d.is_3D); }},
    {"emit_direction [0 1 0] is_3D false", [](auto& d) { EXPECT_FALSE(d.is_3D); }},
    {"simulation_space local", [](auto& d) { EXPECT_EQ(d.ownership, kParticleLocal); }},
    {"simulation_space local ownership global",
     [](auto& d) {
         // simulation_space on its own also sets ownership, as the case before shows. An explicit
         // ownership key wins, so the two can differ.
         EXPECT_EQ(d.simulation_space, kParticleLocal);
         EXPECT_EQ(d.ownership, kParticleGlobal);
     }},
    {"chain_chance \"25%\"", [](auto& d) { EXPECT_DOUBLE_EQ(d.chain_chance, 0.25); }},
    {"render_mode Separate", [](auto& d) { EXPECT_EQ(d.render_mode, kParticleRenderDefault); }},
    {"render_mode separate update_mode locked emit_timespread_curve ease_out",
     [](auto& d) {
         // Mode names match by exact case: Separate with a capital fell back to the default mode
         // in the case above, without a fault.
         EXPECT_EQ(d.render_mode, kParticleRenderSeparate);
         EXPECT_EQ(d.update_mode, kParticleUpdateLocked);
         EXPECT_EQ(d.emit_timespread_curve, kTimeSpreadEaseOut);
     }},
    {"live_bounds [-1 1 -2 2]",
     [](auto& d) {
         // The values are read as min x, max x, min y, max y, so the fourth one is max_y.
         EXPECT_EQ(d.live_bounds.max_y, 2);
         EXPECT_EQ(d.live_bounds.max_z, 99999) << "four values keep the default z pair";
         EXPECT_FALSE(d.is_3D);
     }},
    {"emit_box [0 1 0 2 0 3]",
     [](auto& d) {
         // Six values add a z pair, here 0 to 3, and that makes the effect 3D, which the
         // four-value bounds above do not.
         EXPECT_EQ(d.emit_box.max_z, 3);
         EXPECT_TRUE(d.is_3D);
     }},
    {"projection_matrix true",
     [](auto& d) {
         // A bare true marks the projection as present without giving it elements, so the matrix
         // is all zeros, not an identity.
         EXPECT_EQ(d.has_projection, 1);
         EXPECT_TRUE(d.is_3D);
         for (float m : d.projection_matrix) EXPECT_EQ(m, 0.0f);
     }},
    {"projection_matrix [1 0 0 0 0 0.5]",
     [](auto& d) {
         // Elements are stored in the order written, so the sixth lands at index 5.
         EXPECT_EQ(d.projection_matrix[5], 0.5f);
         EXPECT_EQ(d.projection_matrix[15], 0.0f) << "missing elements are 0";
     }},
    {"force_start [0 -1] force_end [0 -3]",
     [](auto& d) {
         // A vector curve keeps its end as a difference from the start: y goes from -1 to -3, so
         // delta is -3 - -1 = -2.
         EXPECT_EQ(d.force.start[1], -1.0f);
         EXPECT_EQ(d.force.delta[1], -2.0f);
         EXPECT_TRUE(d.force.has_end);
     }},
    {"tags [fire 3 true]",
     [](auto& d) { EXPECT_EQ(d.tags, (std::vector<std::string>{"fire", "3", "true"})); }},
    {"tags smoke", [](auto& d) { EXPECT_EQ(d.tags, (std::vector<std::string>{"smoke"})); }},
};

TEST(ParticleDefinitions, KeysReadAsTheFormatDescribes) {
    for (const DecodeCase& c : kDecodeCases) {
        // Adds the body to the failure messages raised inside the check, which otherwise would not
        // say which row of the table failed.
        SCOPED_TRACE(c.body);
        ParticleDecodeReport report;
        c.check(decoded(c.body, &report));
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    }
}

// The fault is the complete message, compared for equality, so a change of wording in the decoder
// has to be made here too.
struct FaultCase {
    const char* body;
    const char* fault;
};

// Each refuses the entry; the fault names the key.
const FaultCase kFaultCases[] = {
    {"emit_box [1 2 3]", "emit_box: needs 4 or 6 values"},
    {"emit_direction 4", "emit_direction: needs 2 or 3 values"},
    {"live_bounds {a 1}", "live_bounds: needs 4 or 6 values"},
    {"emit_rate nan", "emit_rate: is not a finite number"},
    {"emit_spread inf", "emit_spread: is not a finite number"},
    {"force [0 inf 0]", "force: is not a finite number"},
    {"tags [a {b 1}]", "tags: holds a value that is not text"},
};

TEST(ParticleDefinitions, BadValuesAreFaultsNamingTheKey) {
    for (const FaultCase& c : kFaultCases) {
        ParticleDecodeReport report;
        // The entry already has a clip, so the key under test is the one thing that can go wrong.
        // The decoded data is ignored, since the report is what matters here.
        decoded(std::string("movieclip Dust ") + c.body, &report);
        // An assertion, because the next line indexes the first fault. A failure here ends the
        // test and skips the remaining rows.
        ASSERT_EQ(report.faults.size(), 1u) << c.body;
        EXPECT_EQ(report.faults[0], c.fault) << c.body;
    }
}

// The key is kept apart from the body because the report is matched by its leading key, while the
// check looks at what the value became. Compare nan and inf above: those read as numbers and are
// faults, whereas a plain word is not.
struct DefaultedCase {
    const char* body;
    const char* key;
    std::function<void(const ParticleSystemData&)> check;
};

// Not numbers where numbers go: the value keeps its default, the entry stays, the report names
// the key for the log.
const DefaultedCase kDefaultedCases[] = {
    {"emit_rate [x 20]", "emit_rate",
     [](auto& d) {
         EXPECT_EQ(d.emit_rate.min, 10) << "that bound keeps its default";
         EXPECT_EQ(d.emit_rate.max, 20);
     }},
    {"rotation_start [5 9] rotation_end fast", "rotation_end",
     [](auto& d) {
         // Without a readable end, the end begins as the start's range, 5 to 9, and then collapses
         // to its minimum, so the 9 is lost. The key's presence still turns has_end on.
         EXPECT_EQ(d.rotation.end.min, 5) << "both bounds take the minimum of what the end was";
         EXPECT_EQ(d.rotation.end.max, 5);
         EXPECT_TRUE(d.rotation.has_end);
     }},
    {"speed {a b}", "speed",
     [](auto& d) {
         // A block where a number belongs is reported once for the key, and both bounds stay at
         // the default 1.
         EXPECT_EQ(d.speed.start.min, 1);
         EXPECT_EQ(d.speed.start.max, 1);
     }},
    {"emit_rate 5 emit_rate_max many", "emit_rate_max",
     [](auto& d) {
         // emit_rate 5 had already moved the upper bound from 10 to 5, so the unreadable key keeps
         // 5 and does not bring back the 10.
         EXPECT_EQ(d.emit_rate.min, 5);
         EXPECT_EQ(d.emit_rate.max, 5);
     }},
    {"emit_amount 3 emit_amount_min [2]", "emit_amount_min",
     [](auto& d) { EXPECT_EQ(d.emit_amount.min, 3) << "a bound of its own counts only as a number"; }},
    {"emitshape_scale [2 x 3]", "emitshape_scale",
     [](auto& d) {
         // The bad middle element keeps the default 1 while its neighbours are read. It still
         // counts towards the length, so three elements make the effect 3D; in the two-element
         // case that follows, z reads 0.
         EXPECT_EQ(d.emitshape_scale, (Vec3D{2, 1, 3}));
         EXPECT_TRUE(d.is_3D);
     }},
    {"emitshape_scale [x 2]", "emitshape_scale", [](auto& d) { EXPECT_EQ(d.emitshape_scale, (Vec3D{1, 2, 0})); }},
    {"live_bounds [-1 x -2 2]", "live_bounds",
     [](auto& d) {
         // Values are placed by position, so the unreadable second one leaves max_x alone and the
         // third still goes to min_y.
         EXPECT_EQ(d.live_bounds.min_x, -1);
         EXPECT_EQ(d.live_bounds.max_x, 99999);
         EXPECT_EQ(d.live_bounds.min_y, -2);
     }},
    {"force_start [1 2] force_end [x 5]", "force_end",
     [](auto& d) {
         // The unreadable x gives a delta of 1 - 1 = 0, so the force does not change along x,
         // while y runs from 2 to 5.
         EXPECT_EQ(d.force.delta[0], 0.0f) << "the end's x is the start's";
         EXPECT_EQ(d.force.delta[1], 3.0f);
     }},
    {"projection_matrix [2 x 3]", "projection_matrix",
     [](auto& d) {
         // The unreadable element becomes 0 but keeps its place, so the 3 stays at index 2 and
         // does not shift down.
         EXPECT_EQ(d.projection_matrix[0], 2.0f);
         EXPECT_EQ(d.projection_matrix[1], 0.0f);
         EXPECT_EQ(d.projection_matrix[2], 3.0f);
     }},
};

TEST(ParticleDefinitions, ValuesThatAreNotNumbersKeepTheirDefaultsAndTheEntryStays) {
    for (const DefaultedCase& c : kDefaultedCases) {
        SCOPED_TRACE(c.body);
        ParticleDecodeReport report;
        c.check(decoded(std::string("movieclip Dust ") + c.body, &report));
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        ASSERT_EQ(report.defaulted.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this demands
        // the key and a colon there and leaves the rest of the wording free.
        EXPECT_EQ(report.defaulted[0].rfind(std::string(c.key) + ": ", 0), 0u) << report.defaulted[0];
    }
}

// Both bounds must come through unchanged. Clamping the minimum to 0 would lose the delay, which
// life_fraction later reads as a life not yet begun.
TEST(ParticleDefinitions, ANegativeLifetimeIsAStartDelayNotAFault) {
    ParticleDecodeReport report;
    const ParticleSystemData d = decoded("particle_lifetime [-1 1]", &report);
    EXPECT_TRUE(report.faults.empty());
    EXPECT_TRUE(report.defaulted.empty());
    EXPECT_EQ(d.particle_lifetime.min, -1);
    EXPECT_EQ(d.particle_lifetime.max, 1);
}

// Both decodes write to one report, so two notes are expected, one for each clamp and in the order
// of the calls.
TEST(ParticleDefinitions, MaxParticlesIsClampedToTheSlotReservation) {
    ParticleDecodeReport report;
    EXPECT_EQ(decoded("max_particles 5000000", &report).max_particles, kMaxParticleSlots);
    EXPECT_EQ(decoded("max_particles -3", &report).max_particles, 0);
    EXPECT_EQ(report.notes.size(), 2u);
    EXPECT_TRUE(report.faults.empty());
    EXPECT_NE(report.notes[0].find("max_particles: 5000000"), std::string::npos) << report.notes[0];
}

TEST(ParticleDefinitions, AnUnknownClipBecomesParticleErrorWhenSymbolsAreKnown) {
    particle_asset_lookup().has_symbol = [](const std::string& name) { return name == "Dust"; };
    EXPECT_EQ(decoded("movieclip Dust").movieclip_name, "Dust");
    EXPECT_EQ(decoded("movieclip Mist").movieclip_name, "ParticleError");
    EXPECT_EQ(decoded("speed 1").movieclip_name, "ParticleError") << "the default name None is no symbol";
    // The lookup outlives the test. Left set, it would turn each clip name other than Dust into
    // ParticleError in later decodes.
    particle_asset_lookup().has_symbol = nullptr;
}

// The value is 2 * t / 0.1 on the rise, 2 in the middle, and 2 * (1 - t) / 0.2 on the fall. At t
// 0.05 that is 2 * 0.5 = 1, and at t 0.9 it is 2 * 0.1 / 0.2 = 1.
TEST(ParticleDefinitions, RiseAndFallEnvelopeClimbsHoldsAndFalls) {
    // size 2 rising over the first tenth of the life and falling over the last fifth.
    const ParticleSystemData d = decoded("size 2 size_in 0.1 size_out 0.2");
    EXPECT_FALSE(d.size.plain);
    const std::pair<float, float> kAt[] = {{0.0f, 0.0f}, {0.05f, 1.0f}, {0.1f, 2.0f}, {0.5f, 2.0f},
                                           {0.8f, 2.0f}, {0.9f, 1.0f}, {1.0f, 0.0f}};
    for (auto [t, v] : kAt) EXPECT_NEAR(envelope_at(d.size, t), v, 1e-5) << "t " << t;
}

// Worked out as a ramp, a rise of length 0 would be 0 / 0 at age 0, so it has to count as
// finished. The fall is ordinary: at t 0.75 it gives (1 - 0.75) / 0.5 = 0.5.
TEST(ParticleDefinitions, AZeroLengthRiseStartsAtTheFullValue) {
    const ParticleSystemData d = decoded("alpha 1 alpha_in 0 alpha_out 0.5");
    EXPECT_EQ(envelope_at(d.alpha, 0.0f), 1.0f);
    EXPECT_NEAR(envelope_at(d.alpha, 0.75f), 0.5f, 1e-6);
    // With both ramps of length 0 the envelope is flat, so even age 1 keeps 0.5 and does not drop
    // to 0.
    const ParticleSystemData both = decoded("alpha 0.5 alpha_in 0 alpha_out 0");
    EXPECT_EQ(envelope_at(both.alpha, 0.0f), 0.5f);
    EXPECT_EQ(envelope_at(both.alpha, 1.0f), 0.5f);
}

// alpha_end alone leaves the start at its default 1, so the value is 1 - t. For size, halfway from
// 1 to 3 is 1 + 2 * 0.5 = 2.
TEST(ParticleDefinitions, PlainEnvelopeWithAnEndIsALine) {
    const ParticleSystemData fade = decoded("alpha_end 0");
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(envelope_at(fade.alpha, t), 1.0f - t, 1e-6);
    const ParticleSystemData grow = decoded("size_start 1 size_end 3");
    EXPECT_NEAR(envelope_at(grow.size, 0.0f), 1.0f, 1e-6);
    EXPECT_NEAR(envelope_at(grow.size, 0.5f), 2.0f, 1e-6);
    EXPECT_NEAR(envelope_at(grow.size, 1.0f), 3.0f, 1e-6);
}

// The end's draw is taken even when has_end is off, so giving a curve an end does not shift the
// random numbers that later draws receive.
TEST(ParticleDefinitions, CurvesDrawStartThenEndEvenWithoutAnEnd) {
    random_seed(thread_visual_random, 7);
    // The declarators are evaluated left to right, so u0 is the first draw and u1 the second.
    // Seeding with 7 again then makes sample_curve see the same two numbers.
    const double u0 = random_unit(thread_visual_random), u1 = random_unit(thread_visual_random);
    random_seed(thread_visual_random, 7);
    float start = 0, delta = 0;
    sample_curve({{2, 4}, {10, 20}, true}, start, delta);
    // The start is min + (max - min) * u0. The end is drawn the same way with u1 and stored as its
    // difference from that start.
    EXPECT_FLOAT_EQ(start, static_cast<float>(2 + 2 * u0));
    EXPECT_FLOAT_EQ(delta, static_cast<float>(10 + 10 * u1) - start);
    // delta still holds the value of the call before, so a 0 afterwards shows that the function
    // writes it even without an end.
    sample_curve({{2, 4}, {10, 20}, false}, start, delta);
    EXPECT_EQ(delta, 0.0f);
    random_seed(thread_visual_random, 7);
    // A copy of the generator moves on independently, so it can be advanced by the expected four
    // draws and compared with the original through the next number each one gives.
    Random expected = thread_visual_random;
    for (int i = 0; i < 4; ++i) random_unit(expected);
    sample_curve({{2, 4}, {0, 0}, false}, start, delta);
    sample_curve({{2, 4}, {0, 0}, false}, start, delta);
    EXPECT_EQ(random_next(thread_visual_random), random_next(expected)) << "two curves without ends take four draws";
}

// Age over lifetime is held between 0 and 1: 0.5 / 2 is 0.25, 3 / 2 becomes 1 and -0.1 / 2 becomes
// 0. A lifetime of 0 cannot be divided by and counts as finished, so such a particle ends at once.
TEST(ParticleDefinitions, LifeFractionClampsAndTreatsZeroLifetimeAsOver) {
    EXPECT_EQ(life_fraction(0.5f, 2.0f), 0.25f);
    EXPECT_EQ(life_fraction(3.0f, 2.0f), 1.0f);
    EXPECT_EQ(life_fraction(-0.1f, 2.0f), 0.0f);
    EXPECT_EQ(life_fraction(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(life_fraction(0.0f, -1.0f), 0.0f) << "a start delay has not begun";
}

}  // namespace
}  // namespace brennic
