// Tweens move a value in memory from where it stands to a target over a duration, shaped by an
// easing, and chain: hold the end value for a while, go on to another value, or run a callback.
// A component owns a TweenManager and advances it from its own update; the manager owns every
// link and its data. A target must outlive the chains on it: the owner clears the manager (or
// removes the target) before the value goes away.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"

namespace brennic {

using EasingFunction = double (*)(double);

double ease_linear(double t);
double ease_in_out_back(double t);
double ease_in_out_sine(double t);

class TweenData_Base {
public:
    explicit TweenData_Base(const void* key) : target_key(key) {}
    virtual void apply(double t) = 0;
    virtual void finish() = 0;
    // Only meaningful for a value of the tweened type; the caller knows the type by the target.
    virtual bool ends_at(const void* value) const = 0;
    virtual ~TweenData_Base() = default;
    virtual TweenData_Base* construct_callback(std::function<void()> callback) const = 0;
    virtual TweenData_Base* hold_copy() const = 0;
    // The end value, read as the tweened type by callers that know it (then_to on doubles).
    virtual const void* end_address() const = 0;

    const void* target_key;
};

namespace tween_detail {
inline double blend(double a, double b, double e) { return (1.0 - e) * a + e * b; }
inline swf::Matrix3x2 blend(const swf::Matrix3x2& a, const swf::Matrix3x2& b, double e) {
    return swf::Matrix3x2::lerp(a, b, static_cast<float>(e));
}
inline swf::ColorTransform blend(const swf::ColorTransform& a, const swf::ColorTransform& b, double e) {
    return swf::ColorTransform::lerp(a, b, static_cast<float>(e));
}
// "Differs" only when one side is ordered before the other: a member that is not a number
// never counts as a difference.
inline bool differs(double a, double b) { return a < b || a > b; }
inline bool same(double a, double b) { return !differs(a, b); }
inline bool same(const swf::Matrix3x2& x, const swf::Matrix3x2& y) {
    return same(x.a, y.a) && same(x.d, y.d) && same(x.b, y.b) && same(x.c, y.c) && same(x.tx, y.tx) &&
           same(x.ty, y.ty);
}
inline bool same(const swf::ColorTransform& x, const swf::ColorTransform& y) {
    for (int i = 0; i < 4; ++i)
        if (!same(x.mult[i], y.mult[i]) || !same(x.add[i], y.add[i]))
            return false;
    return true;
}
} // namespace tween_detail

template <class T, class Easing = EasingFunction> class TweenData : public TweenData_Base {
public:
    TweenData(T* target_value, const T& from, const T& to, Easing easing_function)
        : TweenData_Base(target_value), start(from), end(to), target(target_value), easing(std::move(easing_function)) {}

    void apply(double t) override { *target = tween_detail::blend(start, end, easing(t)); }
    void finish() override { *target = end; }
    bool ends_at(const void* value) const override { return tween_detail::same(end, *static_cast<const T*>(value)); }
    TweenData_Base* construct_callback(std::function<void()> callback) const override {
        auto run = [cb = std::move(callback)](double) {
            if (cb)
                cb();
            return 1.0;
        };
        return new TweenData<T, std::function<double(double)>>(target, end, end, std::move(run));
    }
    TweenData_Base* hold_copy() const override { return new TweenData<T>(target, end, end, &ease_linear); }
    const void* end_address() const override { return &end; }

    T start;
    T end;
    T* target;
    Easing easing;
};

class TweenLink {
public:
    TweenLink() = default;
    TweenLink(TweenData_Base* d, double length) : data(d), duration(length) {}
    TweenLink(const TweenLink&) = delete;
    TweenLink& operator=(const TweenLink&) = delete;
    ~TweenLink();

    // Stands for "no tween was started"; chaining on it does nothing and returns it.
    static TweenLink none;

    TweenLink* then(double length);
    TweenLink* then_to(double end_value, double length, EasingFunction easing);
    // A follow-up of length 0 that runs the callback once and leaves the end value.
    TweenLink* then_call(std::function<void()> callback);

    TweenData_Base* data = nullptr;
    double elapsed = 0.0;
    double duration = 0.0;
    TweenLink* next = nullptr;

private:
    TweenLink* attach(TweenData_Base* follow_data, double length);
};

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() { clear(); }

    TweenLink* add(TweenData_Base* data, double duration);
    TweenLink* tween(double* value, double end, double duration, EasingFunction easing);
    TweenLink* tween(swf::Matrix3x2* value, const swf::Matrix3x2& end, double duration, EasingFunction easing);
    TweenLink* tween(swf::ColorTransform* value, const swf::ColorTransform& end, double duration, EasingFunction easing);
    void remove_target(const void* key);
    void clear();
    void advance(double dt);

    size_t size() const { return links_.size(); }
    bool empty() const { return links_.empty(); }

private:
    template <class T> TweenLink* start(T* value, const T& end, double duration, EasingFunction easing);
    // Links removed while advance runs (from a callback) are emptied at once but freed by the
    // running advance, which may still be inside one of them.
    void drop(size_t index);

    std::vector<TweenLink*> links_;
    std::vector<TweenLink*> graveyard_;
    int advancing_ = 0;
};

// The matrix that applies a first and then b.
swf::Matrix3x2 matrix_product(const swf::Matrix3x2& a, const swf::Matrix3x2& b);
// Red, green and blue multipliers 1 − k and offsets colour × k; alpha untouched.
void color_tint(swf::ColorTransform& ct, double r, double g, double b, double k);
// Red, green and blue multipliers 1 − (1 − colour) × k; offsets and alpha untouched.
void color_multiply(swf::ColorTransform& ct, double r, double g, double b, double k);

} // namespace brennic
