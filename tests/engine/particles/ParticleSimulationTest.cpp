// Particle simulation headless: determinism under a seed, prewarming, reloading under running
// emitters, and hostile definitions (slot counts, rates, time scales of 0, combos that name each
// other, entries that cannot be read).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "tests/common/WarningCapture.h"
#include "tests/engine/particles/ParticleWorld.h"

namespace brennic {
namespace {

using test::ParticleWorld;

// Moving particles with random ranges everywhere, a force and a random push, emitted at a rate
// that keeps a few hundred alive.
const char* const kSparks = R"(
sparks {
    movieclip Spark
    emit_rate [30 90]
    emit_amount [1 3]
    particle_lifetime [0.5 2]
    speed [1 4] speed_end [0 1]
    emit_spread 45
    emit_direction [0 1]
    rotation [0 360] rotation_speed [-90 90]
    size [0.5 1] size_end 0.1
    force_start [0 -2] force_end [0 -6]
    update_mode locked
    scripts { ParticleRandomForce { begin [[-1 1] [-1 1] 0] } }
}
)";

uint64_t run_sparks(uint64_t seed, int steps) {
    ParticleWorld w(kSparks, seed);
    ParticleEmitter* e = w.emitter("sparks", {1, 2, 0});
    w.step(steps);
    ParticleSystem* s = e->systems.at(0).get_as<ParticleSystem>();
    EXPECT_GT(ParticleWorld::live(s), 10);
    for (const Particle& p : s->particles) {
        if (p.live()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.vx));
        }
    }
    return ParticleWorld::hash(s);
}

TEST(ParticleSimulation, ASeededSystemSteppedTenThousandTimesRepeatsExactly) {
    const uint64_t first = run_sparks(7, 10000);
    EXPECT_EQ(first, run_sparks(7, 10000));
    EXPECT_NE(first, run_sparks(8, 10000)) << "the seed reaches the simulation";
}

// Prewarming a second of emission gives the particles that sixty fixed steps give.
TEST(ParticleSimulation, PrewarmEqualsStepping) {
    ParticleWorld stepped(kSparks, 3);
    ParticleEmitter* a = stepped.emitter("sparks", {1, 2, 0});
    stepped.step(60);

    ParticleWorld warmed(kSparks, 3);
    ParticleEmitter* b = warmed.emitter("sparks", {1, 2, 0});
    warmed.in_pass([&] { b->prewarm(1.0, 1000); });

    const ParticleSystem* sa = a->systems.at(0).get_as<ParticleSystem>();
    const ParticleSystem* sb = b->systems.at(0).get_as<ParticleSystem>();
    EXPECT_GT(ParticleWorld::live(sa), 10);
    EXPECT_EQ(ParticleWorld::live(sa), ParticleWorld::live(sb));
    EXPECT_EQ(ParticleWorld::hash(sa), ParticleWorld::hash(sb));
}

TEST(ParticleSimulation, ReloadGivesRunningEmittersTheNewSystems) {
    ParticleWorld w(kSparks, 5);
    ParticleEmitter* e = w.emitter("sparks");
    w.step(30);
    const ComponentHandle old = e->systems.at(0);
    ASSERT_GT(ParticleWorld::live(old.get_as<ParticleSystem>()), 0);

    std::string changed = kSparks;
    changed.replace(changed.find("emit_amount [1 3]"), 17, "emit_amount 7    ");
    w.rewrite(changed);
    w.core->reload();
    w.step(30);

    EXPECT_FALSE(old.valid()) << "the old system went with the reload";
    ASSERT_EQ(e->systems.size(), 1u);
    ParticleSystem* now = e->systems[0].get_as<ParticleSystem>();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->definition.emit_amount.min, 7);
    EXPECT_GT(ParticleWorld::live(now), 0) << "the emitter keeps emitting into the new system";
    EXPECT_EQ(ParticleWorld::live(now) % 7, 0);
    EXPECT_EQ(w.core->spawn("sparks", nullptr).at(0).get_as<ParticleSystem>(), now);
}

TEST(ParticleSimulation, MaxParticlesBoundsTheSlotsAndZeroEmitsNothing) {
    ParticleWorld w(R"(
none { movieclip A adaptive_growth false max_particles 0 particle_lifetime 5 }
three { movieclip A adaptive_growth false max_particles 3 particle_lifetime 5 }
)");
    ParticleSystem* none = w.system("none");
    ParticleSystem* three = w.system("three");
    for (ParticleSystem* s : {none, three}) {
        s->emit({0, 0, 0}, {0, 0, 0}, 10, 0.0f, {0, 0, 0}, {1, 1, 1});
        s->emit({0, 0, 0}, {0, 0, 0}, 10, 0.0f, {0, 0, 0}, {1, 1, 1});
    }
    w.step(2);
    EXPECT_EQ(none->slot_count(), 0u);
    EXPECT_EQ(ParticleWorld::live(none), 0);
    EXPECT_EQ(three->slot_count(), 3u);
    EXPECT_EQ(ParticleWorld::live(three), 3);
}

// A step without time gives no velocity: emitters, clip hooks and the particles they start stay
// finite, and time passing again does not release a backlog.
TEST(ParticleSimulation, ATimeScaleOfZeroSkipsTheStepInsteadOfDividingByIt) {
    ParticleWorld w(R"(
trail { movieclip A emit_rate 60 particle_lifetime 5 inherit_speed 1 update_mode locked }
)");
    ParticleEmitter* e = w.emitter("trail");
    auto* hooks = w.scene->AddComponent<ParticleActionscriptHooks>(e->entity);
    w.step(10);
    ParticleSystem* s = e->systems.at(0).get_as<ParticleSystem>();
    const int32_t before = ParticleWorld::live(s);
    e->entity->time_scale = 0.0;
    e->transform->position = {3, 0, 0};
    w.step(10);
    EXPECT_EQ(ParticleWorld::live(s), before);
    EXPECT_TRUE(std::isfinite(hooks->velocity.x));
    EXPECT_TRUE(std::isfinite(e->last_velocity.x));
    e->entity->time_scale = 1.0;
    w.step(1);
    for (const Particle& p : s->particles) {
        if (p.live()) {
            EXPECT_TRUE(std::isfinite(p.vx) && std::isfinite(p.x)) << p.vx;
        }
    }
    EXPECT_LE(ParticleWorld::live(s), before + 2);
}

TEST(ParticleSimulation, CombosNamingEachOtherSpawnEachSystemOnceAndWarn) {
    test::WarningCapture warnings;
    ParticleWorld w(R"(
a { combo [b x] }
b { combo [a y] }
x { movieclip A }
y { movieclip A }
)");
    EXPECT_EQ(warnings.count_containing("Particle combo a in " + w.path + " names itself: a > b > a"), 1u)
        << (warnings.texts.empty() ? "" : warnings.texts[0]);
    const std::vector<ComponentHandle> systems = w.core->spawn("a", nullptr);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].get_as<ParticleSystem>()->definition.movieclip_name, "A");
    EXPECT_NE(systems[0].get(), systems[1].get());
}

struct RateCase {
    const char* rate;
    int32_t at_most;
};

// Rates of 0 or less, or too large to keep up with, cost bounded work per step.
TEST(ParticleSimulation, EmitterRatesOfZeroOrLessEmitNothingAndHugeOnesAreCapped) {
    const RateCase cases[] = {{"0", 0}, {"-5", 0}, {"[-10 -1]", 0}, {"1e300", ParticleEmitter::kMaxEmissionsPerStep}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.rate);
        ParticleWorld w(std::string("r { movieclip A particle_lifetime 100 update_mode locked emit_rate ") + c.rate + " }");
        ParticleEmitter* e = w.emitter("r");
        w.step(1);
        ParticleSystem* s = e->systems.at(0).get_as<ParticleSystem>();
        EXPECT_LE(ParticleWorld::live(s), c.at_most);
        if (c.at_most > 0) {
            EXPECT_GT(ParticleWorld::live(s), 0);
        }
        e->rate_multiplier = -1.0;
        w.step(3);
        EXPECT_LE(ParticleWorld::live(s), c.at_most) << "a negative multiplier emits nothing more";
    }
}

// Values that are not numbers keep their defaults and only the log mentions them; an entry that
// is no object of keys is a definition of defaults; a box of the wrong size refuses its entry.
TEST(ParticleSimulation, AnUnreadableEntryIsRefusedWithFileAndKeyAndTheRestLoad) {
    test::WarningCapture warnings;
    ParticleWorld w(R"(
good { movieclip A speed 2 }
bad_curve { movieclip A speed fast }
bad_envelope { movieclip A size [3 x] }
bad_key { movieclip A emit_box [1 2 3] }
bare 5
also_good { movieclip B }
)");
    EXPECT_EQ(w.core->definitions.count("good"), 1u);
    EXPECT_EQ(w.core->definitions.count("also_good"), 1u);
    EXPECT_EQ(w.core->definitions.count("bad_key"), 0u);
    EXPECT_EQ(w.core->definitions.size(), 5u);
    EXPECT_EQ(warnings.count_containing("Particle bad_key in " + w.path + " refused:\n  emit_box: "), 1u);
    EXPECT_EQ(warnings.texts.size(), 1u) << "the defaulted values raise no box";
    ParticleSystem* curve = w.system("bad_curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->definition.speed.start.min, 1);
    EXPECT_EQ(w.core->definitions.at("bad_envelope").size.main.min, 3);
    EXPECT_EQ(w.core->definitions.at("bad_envelope").size.main.max, 1);
    ASSERT_NE(w.system("bare"), nullptr);
    EXPECT_EQ(w.core->definitions.at("bare").emit_rate.min, 10);
    EXPECT_TRUE(w.core->spawn("bad_key", nullptr).empty());
    EXPECT_EQ(w.core->spawn("good", nullptr).size(), 1u);
}

// A mod's file that does not parse would end the game through the ruk error; it is left out by
// name, the battle goes on without its particles, and a mended file reloads.
TEST(ParticleSimulation, AFileThatDoesNotParseIsLeftOutByNameAndAMendedOneReloads) {
    test::WarningCapture warnings;
    ParticleWorld w("sparks { movieclip A speed [1 2 }\n");
    EXPECT_TRUE(w.core->definitions.empty());
    EXPECT_EQ(warnings.count_containing(w.path + ": RUK ERROR: missing a"), 1u);
    EXPECT_EQ(warnings.count_containing("the file is left out"), 1u);
    EXPECT_TRUE(w.core->spawn("sparks", nullptr).empty());
    w.rewrite(kSparks);
    w.core->reload();
    EXPECT_EQ(w.core->spawn("sparks", nullptr).size(), 1u) << "the broken read was not kept";
    EXPECT_EQ(warnings.count_containing("not found"), 0u);
}

}  // namespace
}  // namespace brennic
