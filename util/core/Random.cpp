// Seeding, jumps and the draws that are not inline.
#include "util/core/Random.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <numbers>

#include "util/core/Fnv1a.h"
#include "util/geometry/VecMath.h"

namespace brennic {

namespace {

// Threads start and seed at the same time, so the count is atomic: two threads must never
// read the same value and share a stream.
std::atomic<uint64_t> g_seed_counter{0};

constexpr double kRadiansToDegrees = 57.29577951308232;

uint64_t entropy_seed() {
    // The counter differs on each call, so two seedings on one thread within the same clock tick
    // still hash different values.
    uint64_t c = g_seed_counter.fetch_add(1) + 1;
    uint64_t a = fnv1a64_u64(c * 22695477ULL);
    uint64_t b = fnv1a64_u32(static_cast<uint32_t>(syscall(SYS_gettid)));
    auto now = static_cast<uint64_t>(static_cast<int64_t>(std::time(nullptr)));
    auto ticks = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(std::clock())));
    return a + b + now + ticks;
}

// The sum is made in 64 bits and the offset truncated: lo 3, span 4, unit 0.6 gives 3 + 2 = 5.
int span_draw(int lo, int64_t span, double unit) {
    return static_cast<int>(lo + static_cast<int64_t>(unit * static_cast<double>(span)));
}

}  // namespace

Random::Random() { random_seed(*this, entropy_seed()); }

namespace random_detail {
thread_local constinit Random* t_rules = nullptr;
thread_local constinit Random* t_visual = nullptr;

// Both in one place so a thread's first draw of either seeds the two together, rules first.
thread_local Random t_own_rules;
thread_local Random t_own_visual;

Random& own_rules() { return t_own_rules; }
Random& own_visual() { return t_own_visual; }
}  // namespace random_detail

void random_reseed(Random& random) { random_seed(random, entropy_seed()); }

// Four distinct inputs pass through a one-to-one mix, so at most one word can be zero; an all-zero
// state would make the generator repeat zero for ever.
Random& random_seed(Random& out, uint64_t seed) {
    uint64_t* words[4] = {&out.s0, &out.s1, &out.s2, &out.s3};
    for (uint64_t i = 0; i < 4; ++i) {
        uint64_t z = seed + (i + 1) * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        *words[i] = z ^ (z >> 31);
    }
    return out;
}

Random random_jump(const Random& from, int count) {
    static constexpr uint64_t kJump[] = {0x180EC6D33CFD0ABAULL, 0xD5A61266F0C9392CULL, 0xA9582618E03FC9AAULL,
                                         0x39ABDC4529B1661CULL};
    Random r = from;
    for (int n = 0; n < count; ++n) {
        uint64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        // The step is linear over XOR, so XORing the states reached at the set bits of kJump gives
        // the state far ahead. The generator must step for clear bits too, 256 times per jump.
        for (uint64_t word : kJump) {
            for (int bit = 0; bit < 64; ++bit) {
                if (word & (uint64_t{1} << bit)) {
                    a0 ^= r.s0;
                    a1 ^= r.s1;
                    a2 ^= r.s2;
                    a3 ^= r.s3;
                }
                random_next(r);
            }
        }
        r = Random(a0, a1, a2, a3);
    }
    return r;
}

// For whole luck n this is the largest of n + 1 uniform rolls, drawn at once as a root of u3; the
// fraction is the chance that u1 joins as one more. Luck 2.5 is the best of three, or half the
// time of four. Negative luck mirrors the result. All three outputs are taken even at luck 0,
// which keeps seeded streams in step.
double random_luck_roll(double luck, Random& r) {
    double u1 = random_unit(r);
    double u2 = random_unit(r);
    double u3 = random_unit(r);
    double magnitude = std::fabs(luck);
    double n = std::floor(magnitude);
    double f = magnitude - n;
    double extra = f > u2 ? u1 : 0.0;
    double roll = std::max(std::pow(u3, 1.0 / (n + 1.0)), extra);
    return luck >= 0 ? roll : 1.0 - roll;
}

// A roll of 0.5 gives 0, and rolls above or below it give positive or negative values.
double random_luck_logit(double luck, Random& r) {
    double x = random_luck_roll(luck, r);
    return std::log(x / (1.0 - x)) * 0.3396232718951086;
}

// A low roll succeeds here, so luck is negated: with p 0.5, luck 1 takes the lower of two rolls
// and succeeds 75% of the time.
bool random_chance_luck(double p, double luck, Random& r) { return p > random_luck_roll(-luck, r); }

int random_int_luck(int lo, int hi, double luck, Random& r) {
    return span_draw(lo, int64_t{hi} - lo, random_luck_roll(luck, r));
}

Vec2D random_in_disc(Random& r) {
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which
    // encloses a quarter of the disc.
    double radius = std::sqrt(random_unit(r));
    double angle = random_unit(r) * 2.0 * std::numbers::pi;
    return {radius * std::sin(angle), radius * std::cos(angle)};
}

// Points of the cube outside the ball are thrown away, so each try costs three outputs and the
// number of tries varies. Drawing z before y before x is part of the seeded sequence.
Vec3D random_in_ball(Random& r) {
    auto coordinate = [&r] { return static_cast<double>(random_next(r) >> 11) * 0x1.0p-52 - 1.0; };
    for (;;) {
        double z = coordinate();
        double y = coordinate();
        double x = coordinate();
        if (x * x + y * y + z * z <= 1.0)
            return {x, y, z};
    }
}

Vec3D random_unit_vector(Random& r) {
    for (;;) {
        Vec3D p = random_in_ball(r);
        double length_sq = dot(p, p);
        // Points too near the centre are drawn again, as dividing by their tiny length would
        // magnify rounding.
        if (length_sq > 0.001)
            return p * (1.0 / std::sqrt(length_sq));
    }
}

Vec3D random_in_cone(Vec3D axis, double angle_degrees, Random& r) {
    double a = std::cos(angle_degrees * std::numbers::pi / 180.0);
    double phi = random_unit(r) * 2.0 * std::numbers::pi;
    // Equal steps of height cut equal areas from a sphere, so a uniform z covers the cap evenly;
    // 90 degrees gives z from 0 to 1, a hemisphere.
    double z = random_unit(r) * (1.0 - a) + a;
    double rho = std::sqrt(std::max(0.0, 1.0 - z * z));
    Vec3D v{rho * std::cos(phi), rho * std::sin(phi), z};
    normalize_in_place(axis);
    // The cap is built around +z; k is +z crossed with the axis, the line about which turning
    // carries +z onto the axis.
    Vec3D k{-axis.y, axis.x, 0.0};
    double k_length = std::sqrt(k.x * k.x + k.y * k.y);
    k = k_length != 0.0 ? k * (1.0 / k_length) : Vec3D{};
    // Normalising leaves z a hair outside [-1, 1] at times; acos would then give NaN.
    double cos_angle = std::clamp(axis.z, -1.0, 1.0);
    return rotate_about_axis(v, std::acos(cos_angle) * kRadiansToDegrees, k);
}

std::string random_pick(const std::vector<std::string>& list, Random& r) {
    if (list.empty())
        return {};
    // The unit draw stays below 1, so the index stays below the size: 0.99 of 4 items gives 3.
    return list[static_cast<size_t>(random_unit(r) * static_cast<double>(list.size()))];
}

void random_shuffle(std::vector<std::string>& list, Random& r) {
    for (size_t i = list.size(); i > 1;) {
        // j is drawn from the i places not yet settled, the last included, so an item may stay
        // put. That case still uses its output: n items take n - 1.
        size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(i));
        --i;
        if (j != i) {
            std::string held = list[j];
            list[j] = list[i];
            list[i] = held;
        }
    }
}

}  // namespace brennic
