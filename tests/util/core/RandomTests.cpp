// Random numbers: reference outputs of SplitMix64 and xoshiro256+ (published algorithms,
// computed independently), draw counts, luck rolls and the geometric draws.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <thread>

#include "util/core/Fnv1a.h"
#include "util/core/Random.h"
#include "util/geometry/VecMath.h"

namespace brennic {
namespace {

struct SeedCase {
    uint64_t seed;
    uint64_t state[4];
    uint64_t outputs[3];
};

const SeedCase kSeedCases[] = {
    {0,
     {0xe220a8397b1dcdafULL, 0x6e789e6aa1b965f4ULL, 0x06c45d188009454fULL, 0xf88bb8a8724c81ecULL},
     {0xdaac60e1ed6a4f9bULL, 0x3156a1da0dc08435ULL, 0xf9ba3e3285d046abULL}},
    {12345,
     {0x22118258a9d111a0ULL, 0x346edce5f713f8edULL, 0x1e9a57bc80e6721dULL, 0x2d160e7e5c3f42caULL},
     {0x4f2790d70610546aULL, 0xd2ae33f21d5120ecULL, 0xa28f6ee203d01e40ULL}},
};

// The test programs seed this thread's streams from each test's name as it starts (so a draw by
// chance is the same in every run); two tests start from different streams.
TEST(Random, EachTestStartsFromStreamsSeededByItsName) {
    const auto first_draw = [](uint64_t seed) {
        Random r;
        random_seed(r, seed);
        return random_next(r);
    };
    const uint64_t name = fnv1a64("Random.EachTestStartsFromStreamsSeededByItsName");
    EXPECT_EQ(random_next(thread_random), first_draw(name));
    EXPECT_EQ(random_next(thread_visual_random), first_draw(~name));
    EXPECT_NE(first_draw(fnv1a64("Random.SeedingAndStepMatchReference")), first_draw(name));
}

TEST(Random, SeedingAndStepMatchReference) {
    for (const auto& c : kSeedCases) {
        Random r;
        random_seed(r, c.seed);
        EXPECT_EQ(r.s0, c.state[0]);
        EXPECT_EQ(r.s1, c.state[1]);
        EXPECT_EQ(r.s2, c.state[2]);
        EXPECT_EQ(r.s3, c.state[3]);
        for (uint64_t expected : c.outputs)
            EXPECT_EQ(random_next(r), expected) << c.seed;
    }
}

TEST(Random, JumpMatchesReferenceAndComposes) {
    Random r;
    random_seed(r, 0);
    Random copy = random_jump(r, 0);
    EXPECT_EQ(copy.s0, r.s0);
    EXPECT_EQ(copy.s3, r.s3);
    Random once = random_jump(r, 1);
    EXPECT_EQ(once.s0, 0xfee4f58cd4a88d82ULL);
    EXPECT_EQ(once.s1, 0xeb57cb7870f7d5a3ULL);
    EXPECT_EQ(once.s2, 0x076f2d192bd2720fULL);
    EXPECT_EQ(once.s3, 0xb0a71cb77110d77bULL);
    EXPECT_EQ(r.s0, 0xe220a8397b1dcdafULL);  // the source is unchanged
    Random twice = random_jump(r, 2);
    Random again = random_jump(once, 1);
    EXPECT_EQ(twice.s0, again.s0);
    EXPECT_EQ(twice.s3, again.s3);
}

TEST(Random, Fnv1aMatchesPublishedVectors) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

Random seeded(uint64_t seed) {
    Random r;
    return random_seed(r, seed);
}

TEST(Random, ScalarDraws) {
    Random r = seeded(1);
    Random mirror = r;
    for (int i = 0; i < 1000; ++i) {
        double u = random_unit(r);
        EXPECT_EQ(u, static_cast<double>(random_next(mirror) >> 11) / 9007199254740992.0);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_EQ(random_int(5, 5, r), 5);
    EXPECT_EQ(random_index(0, r), 0);
    std::set<int> backwards;
    for (int i = 0; i < 200; ++i)
        backwards.insert(random_int(5, 2, r));
    EXPECT_EQ(backwards, (std::set<int>{3, 4, 5}));
    std::set<int> inclusive;
    for (int i = 0; i < 200; ++i)
        inclusive.insert(random_int_inclusive(1, 3, r));
    EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(random_chance(0.0, r));
    EXPECT_TRUE(random_chance(1.0, r));
}

TEST(Random, WideIntRangesStayInRange) {
    // INT_MAX - INT_MIN overflows 32-bit arithmetic; the span must be taken in 64 bits.
    Random r = seeded(99);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = random_int(INT_MIN, INT_MAX, r);
        negative |= v < 0;
        positive |= v > 0;
        int w = random_int_inclusive(INT_MAX - 1, INT_MAX, r);
        ASSERT_GE(w, INT_MAX - 1);
        int l = random_int_luck(INT_MIN, INT_MAX, 0.5, r);
        (void)l;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    Random top(0xFFFFFFFFFFFFFFFFULL, 0, 0, 0);  // first output all ones: u just below 1
    EXPECT_EQ(random_int(INT_MIN, INT_MAX, top), INT_MAX - 1);
}

TEST(Random, BoolUsesSignedOutput) {
    Random zero(0, 0, 0, 0);  // output 0: not greater than 0
    EXPECT_FALSE(random_bool(zero));
    Random high(0x8000000000000000ULL, 0, 0, 0);
    EXPECT_EQ(random_sign(high), -1);
    Random one(1, 0, 0, 0);
    EXPECT_TRUE(random_bool(one));
}

TEST(Random, LuckRollUsesThreeOutputs) {
    const Random start = seeded(7);
    // The unit values of seed 7, from the reference implementation.
    const double u1 = 0.9727600414193496, u2 = 0.23718502806618313, u3 = 0.6906368124086258;
    ASSERT_LT(u2, 0.5);  // the extra roll happens for f = 0.5 ...
    ASSERT_GT(u2, 0.1);  // ... and not for f = 0.1
    struct LuckCase {
        double luck;
        double expected;
    };
    const LuckCase cases[] = {
        {0.0, u3},
        {-1.0, 1.0 - std::sqrt(u3)},
        {1.0, std::sqrt(u3)},
        {2.5, u1},                 // f = 0.5 > u2: the extra roll u1 beats u3^(1/3)
        {-2.5, 1.0 - u1},
        {2.1, std::cbrt(u3)},      // f = 0.1 < u2: no extra roll
        {7.0, std::pow(u3, 1.0 / 8.0)},  // however large the luck, still three outputs
    };
    for (const auto& c : cases) {
        Random r = start;
        EXPECT_NEAR(random_luck_roll(c.luck, r), c.expected, 1e-12) << c.luck;
        Random mirror = start;
        for (int i = 0; i < 3; ++i)
            random_next(mirror);
        EXPECT_EQ(r.s0, mirror.s0) << c.luck;
    }
    Random r = start;
    double x = std::sqrt(u3);
    EXPECT_NEAR(random_luck_logit(1.0, r), std::log(x / (1 - x)) / std::log(19.0), 1e-12);
}

TEST(Random, LuckShiftsChances) {
    Random r = seeded(3);
    int plain = 0, lucky = 0, unlucky = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        plain += random_chance_luck(0.5, 0, r);
        lucky += random_chance_luck(0.5, 1, r);
        unlucky += random_chance_luck(0.5, -1, r);
    }
    EXPECT_NEAR(plain / double(n), 0.5, 0.02);
    EXPECT_NEAR(lucky / double(n), 0.75, 0.02);
    EXPECT_NEAR(unlucky / double(n), 0.25, 0.02);
}

TEST(Random, GeometricDraws) {
    Random r = seeded(11);
    for (int i = 0; i < 500; ++i) {
        Vec2D d = random_in_disc(r);
        ASSERT_LE(d.x * d.x + d.y * d.y, 1.0);
        Vec3D b = random_in_ball(r);
        ASSERT_LE(dot(b, b), 1.0);
        Vec3D u = random_unit_vector(r);
        ASSERT_NEAR(dot(u, u), 1.0, 1e-12);
    }
    Random a = seeded(5), mirror = seeded(5);
    Vec2D d = random_in_disc(a);
    double radius = std::sqrt(random_unit(mirror));
    double angle = random_unit(mirror) * 2 * M_PI;
    EXPECT_DOUBLE_EQ(d.x, radius * std::sin(angle));
    EXPECT_DOUBLE_EQ(d.y, radius * std::cos(angle));
}

TEST(Random, ConeStaysWithinItsAngle) {
    Random r = seeded(21);
    const Vec3D axes[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 3, 4}, {-1, -1, 0.5}};
    for (Vec3D axis : axes) {
        Vec3D unit = axis;
        normalize_in_place(unit);
        for (double angle : {0.0, 10.0, 45.0, 90.0}) {
            for (int i = 0; i < 50; ++i) {
                Vec3D v = random_in_cone(axis, angle, r);
                ASSERT_NEAR(dot(v, v), 1.0, 1e-9);
                double between = std::acos(std::clamp(dot(v, unit), -1.0, 1.0)) * 180.0 / M_PI;
                ASSERT_LE(between, angle + 1e-6) << angle;
            }
        }
    }
    // An axis a hair off +Z still gives a finite direction.
    Vec3D v = random_in_cone({1e-170, 0, 1}, 5.0, r);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}

// Angle 0 is the axis itself; angle 180 covers the whole sphere uniformly, so along any axis
// the component has mean 0 and mean square 1/3, and half the directions point away.
TEST(Random, ConeOfZeroIsTheAxisAndOf180IsTheSphere) {
    Random r = seeded(33);
    const Vec3D axes[] = {{0, 0, 1}, {0, 0, -2}, {3, 0, 4}, {0, -5, 0}};
    for (Vec3D axis : axes) {
        Vec3D unit = axis;
        normalize_in_place(unit);
        Vec3D v = random_in_cone(axis, 0.0, r);
        EXPECT_NEAR(v.x, unit.x, 1e-9);
        EXPECT_NEAR(v.y, unit.y, 1e-9);
        EXPECT_NEAR(v.z, unit.z, 1e-9);

        const int n = 20000;
        double sum = 0, sum_sq = 0;
        int away = 0;
        for (int i = 0; i < n; ++i) {
            double along = dot(random_in_cone(axis, 180.0, r), unit);
            sum += along;
            sum_sq += along * along;
            away += along < 0;
        }
        EXPECT_NEAR(sum / n, 0.0, 0.02) << axis.x << " " << axis.y << " " << axis.z;
        EXPECT_NEAR(sum_sq / n, 1.0 / 3.0, 0.02);
        EXPECT_NEAR(away / double(n), 0.5, 0.02);
    }
}

TEST(Random, StringPicksAndShuffles) {
    Random r = seeded(4);
    Random before = r;
    EXPECT_EQ(random_pick(std::vector<std::string>{}, r), "");
    EXPECT_EQ(r.s0, before.s0);
    std::vector<std::string> names = {"a", "b", "c", "d"};
    Random mirror = r;
    std::string picked = random_pick(names, r);
    EXPECT_EQ(picked, names[static_cast<size_t>(random_unit(mirror) * 4)]);
    random_shuffle(names, r);
    for (int i = 0; i < 3; ++i)
        random_next(mirror);
    EXPECT_EQ(r.s0, mirror.s0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(Random, ThreadsSeedDistinctStreams) {
    std::vector<uint64_t> firsts(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < firsts.size(); ++i)
        threads.emplace_back([&firsts, i] { firsts[i] = random_next(thread_random); });
    for (auto& t : threads)
        t.join();
    std::set<uint64_t> distinct(firsts.begin(), firsts.end());
    distinct.insert(random_next(thread_visual_random));
    EXPECT_EQ(distinct.size(), firsts.size() + 1);
}

// A scope lends a pair of generators to the thread and takes their advanced states back; the
// thread's own streams come back untouched, and nested scopes restore the outer pair.
TEST(Random, ScopedStreamsLendAPairAndTakeItBack) {
    random_seed(thread_random, 100);
    random_seed(thread_visual_random, 200);
    Random rules = seeded(1), visual = seeded(2);
    Random other_rules = seeded(3), other_visual = seeded(4);
    Random expect_rules = seeded(1), expect_visual = seeded(2), expect_other = seeded(3);
    {
        ScopedRandomStreams outer(rules, visual);
        EXPECT_EQ(random_next(thread_random), random_next(expect_rules));
        EXPECT_EQ(random_next(thread_visual_random), random_next(expect_visual));
        {
            ScopedRandomStreams inner(other_rules, other_visual);
            EXPECT_EQ(random_next(thread_random), random_next(expect_other));
            {
                // The pair already installed: nothing changes and nothing is lost.
                ScopedRandomStreams again(other_rules, other_visual);
                EXPECT_EQ(random_next(thread_random), random_next(expect_other));
            }
        }
        EXPECT_EQ(other_rules.s0, expect_other.s0) << "the inner pair got its advanced state back";
        EXPECT_EQ(random_next(thread_random), random_next(expect_rules)) << "the outer stream goes on";
    }
    EXPECT_EQ(rules.s0, expect_rules.s0);
    EXPECT_EQ(rules.s3, expect_rules.s3);
    EXPECT_EQ(visual.s0, expect_visual.s0);
    EXPECT_EQ(thread_random.get().s0, seeded(100).s0) << "the thread's own stream is as it was";
    EXPECT_EQ(thread_visual_random.get().s0, seeded(200).s0);
}

// A lent pair is the live state while the scope is open, and a pair lent again under another
// pair goes on from its last draw instead of starting over from where it was first lent.
TEST(Random, ALentPairGoesOnWhereverItIsLentAgain) {
    Random a_rules = seeded(5), a_visual = seeded(6);
    Random b_rules = seeded(7), b_visual = seeded(8);
    Random expect_a = seeded(5), expect_a_visual = seeded(6), expect_b = seeded(7);
    {
        ScopedRandomStreams a(a_rules, a_visual);
        EXPECT_EQ(random_next(thread_random), random_next(expect_a));
        EXPECT_EQ(a_rules.s0, expect_a.s0) << "the draw advanced the lent generator itself";
        EXPECT_EQ(a_rules.s3, expect_a.s3);
        {
            ScopedRandomStreams b(b_rules, b_visual);
            EXPECT_EQ(random_next(thread_random), random_next(expect_b));
            {
                ScopedRandomStreams a_again(a_rules, a_visual);
                EXPECT_EQ(random_next(thread_random), random_next(expect_a)) << "not the first draw again";
                EXPECT_EQ(random_next(thread_visual_random), random_next(expect_a_visual));
            }
            EXPECT_EQ(random_next(thread_random), random_next(expect_b)) << "the inner scope did not stay lent";
        }
        EXPECT_EQ(random_next(thread_random), random_next(expect_a));
    }
    EXPECT_EQ(a_rules.s0, expect_a.s0);
    EXPECT_EQ(a_rules.s2, expect_a.s2);
    EXPECT_EQ(a_visual.s1, expect_a_visual.s1);
    EXPECT_EQ(b_rules.s1, expect_b.s1);
    EXPECT_EQ(b_visual.s0, seeded(8).s0) << "nothing was drawn from the other visual stream";
}

// A state stored through the name while a pair is lent goes into the lent generator (as a loaded
// save does), and a copy taken through the name is a copy of the state, not of the name.
TEST(Random, StoringThroughTheNameReachesTheLentGenerator) {
    Random rules = seeded(9), visual = seeded(10);
    const Random own_before = thread_random;
    {
        ScopedRandomStreams lent(rules, visual);
        const Random kept = thread_random;
        random_next(thread_random);
        thread_random = seeded(11);
        EXPECT_EQ(rules.s0, seeded(11).s0);
        EXPECT_EQ(kept.s0, seeded(9).s0) << "the copy did not move with the stream";
        Random& chosen = rules.s0 == 0 ? thread_visual_random : thread_random;
        EXPECT_EQ(&chosen, &rules);
    }
    EXPECT_EQ(thread_random.get().s0, own_before.s0) << "the thread's own stream is as it was";
    EXPECT_EQ(thread_random.get().s1, own_before.s1);
}

// A scope on one thread leaves every other thread's streams alone.
TEST(Random, ScopedStreamsBelongToOneThread) {
    Random rules = seeded(1), visual = seeded(2);
    ScopedRandomStreams lent(rules, visual);
    uint64_t seen = 0;
    std::thread other([&seen] { seen = thread_random.get().s0; });
    other.join();
    EXPECT_NE(seen, seeded(1).s0);
}

}  // namespace
}  // namespace brennic
