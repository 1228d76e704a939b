// The program's pseudo-random generator, xoshiro256+, with SplitMix64 seeding, the standard
// jump, and every draw built on it. Each draw consumes a fixed number of outputs, so seeded
// sequences (a cat's looks, a generated map, the generator kept in a save) stay in step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/geometry/Vec.h"

namespace brennic {

struct Random {
    uint64_t s0;
    uint64_t s1;
    uint64_t s2;
    uint64_t s3;

    // Seeded from entropy: a process-wide counter, the thread id and the clocks.
    Random();
    // A stored state, to continue its stream.
    Random(uint64_t w0, uint64_t w1, uint64_t w2, uint64_t w3) : s0(w0), s1(w1), s2(w2), s3(w3) {}
};

namespace random_detail {
// The pair a ScopedRandomStreams has lent this thread (null: the thread's own). Plain pointers
// with no constructor, so a draw reaches them with one thread-relative load and no call.
extern thread_local constinit Random* t_rules;
extern thread_local constinit Random* t_visual;
// The thread's own pair, made (entropy seeded) at its first use on the thread.
Random& own_rules();
Random& own_visual();
}  // namespace random_detail

// Names the stream a draw on this thread goes to, looked up at each use: the one a
// ScopedRandomStreams has lent the thread, or the thread's own. It converts to that `Random&`,
// so `random_unit(thread_random)`, `Random& r = thread_random` and `thread_random = kept` reach
// whichever is current; `get()` gives the Random itself where a member or an address is wanted.
// It cannot be copied, so `auto kept = thread_random` does not compile where a copy of the state
// was meant (write `Random kept = thread_random`).
class ThreadStream {
public:
    explicit constexpr ThreadStream(bool visual) : visual_(visual) {}
    ThreadStream(const ThreadStream&) = delete;
    ThreadStream& operator=(const ThreadStream&) = delete;

    Random& get() const {
        Random* lent = visual_ ? random_detail::t_visual : random_detail::t_rules;
        if (lent != nullptr) [[likely]]
            return *lent;
        return visual_ ? random_detail::own_visual() : random_detail::own_rules();
    }
    operator Random&() const { return get(); }
    // `&thread_random` would be the name's address, not the stream's: write `&thread_random.get()`.
    void operator&() const = delete;
    const ThreadStream& operator=(const Random& state) const {
        get() = state;
        return *this;
    }

private:
    bool visual_;
};

// Two generators per thread: thread_random for game rules, content and saves;
// thread_visual_random for presentation (animation frames, sound variation, particles, shake).
// While a Director runs a pass on this thread, they are that director's own streams (below).
inline constexpr ThreadStream thread_random{false};
inline constexpr ThreadStream thread_visual_random{true};

// Lends `rules` and `visual` to this thread as its thread_random and thread_visual_random until
// the scope ends, then gives the thread back the streams it had. Draws inside go straight to
// `rules` and `visual`, so they are the live states throughout, and a battle draws the same
// numbers whichever thread steps it and whatever that thread drew before. Scopes nest; a scope
// over the pair already lent changes nothing, so a pass started inside another pass of the same
// director keeps drawing from one stream.
class ScopedRandomStreams {
public:
    ScopedRandomStreams(Random& rules, Random& visual) : ScopedRandomStreams(&rules, &visual) {}
    // The streams as the thread holds them (null: the thread's own); lending the pair the thread
    // holds now changes nothing.
    ScopedRandomStreams(Random* rules, Random* visual)
        : outer_rules_(random_detail::t_rules), outer_visual_(random_detail::t_visual) {
        random_detail::t_rules = rules;
        random_detail::t_visual = visual;
    }
    ~ScopedRandomStreams() {
        random_detail::t_rules = outer_rules_;
        random_detail::t_visual = outer_visual_;
    }
    ScopedRandomStreams(const ScopedRandomStreams&) = delete;
    ScopedRandomStreams& operator=(const ScopedRandomStreams&) = delete;

private:
    Random* outer_rules_;
    Random* outer_visual_;
};

void random_reseed(Random& random);
Random& random_seed(Random& out, uint64_t seed);
// A copy advanced by count jumps of 2^128 steps each; count <= 0 gives a plain copy.
Random random_jump(const Random& from, int count);

inline uint64_t random_next(Random& r) {
    const uint64_t result = r.s0 + r.s3;
    const uint64_t t = r.s1 << 17;
    r.s2 ^= r.s0;
    r.s3 ^= r.s1;
    r.s1 ^= r.s2;
    r.s0 ^= r.s3;
    r.s2 ^= t;
    r.s3 = (r.s3 << 45) | (r.s3 >> 19);
    return result;
}

// [0, 1) with 53 significant bits.
inline double random_unit(Random& r) { return static_cast<double>(random_next(r) >> 11) * 0x1.0p-53; }

inline double random_double(double lo, double hi, Random& r) { return random_unit(r) * (hi - lo) + lo; }
// [lo, hi) for lo < hi; the span is taken in 64 bits so the widest int ranges work.
inline int random_int(int lo, int hi, Random& r) {
    double span = static_cast<double>(int64_t{hi} - lo);
    return static_cast<int>(lo + static_cast<int64_t>(random_unit(r) * span));
}
// [lo, hi]; hi may be INT_MAX.
inline int random_int_inclusive(int lo, int hi, Random& r) {
    double span = static_cast<double>(int64_t{hi} + 1 - lo);
    return static_cast<int>(lo + static_cast<int64_t>(random_unit(r) * span));
}
inline int random_index(int n, Random& r) { return static_cast<int>(random_unit(r) * n); }
inline bool random_bool(Random& r) { return static_cast<int64_t>(random_next(r)) > 0; }
inline int random_sign(Random& r) { return random_bool(r) ? 1 : -1; }
inline bool random_chance(double p, Random& r) { return p > random_unit(r); }

// Luck tilts a roll in [0, 1]: positive towards 1, negative towards 0. Three outputs each.
double random_luck_roll(double luck, Random& r);
double random_luck_logit(double luck, Random& r);
bool random_chance_luck(double p, double luck, Random& r);
int random_int_luck(int lo, int hi, double luck, Random& r);

Vec2D random_in_disc(Random& r);
Vec3D random_in_ball(Random& r);
Vec3D random_unit_vector(Random& r);
// A unit direction uniform over the cap within angle_degrees of axis. Two outputs.
Vec3D random_in_cone(Vec3D axis, double angle_degrees, Random& r);

// An empty list gives the empty string without drawing.
std::string random_pick(const std::vector<std::string>& list, Random& r);
void random_shuffle(std::vector<std::string>& list, Random& r);

}  // namespace brennic
