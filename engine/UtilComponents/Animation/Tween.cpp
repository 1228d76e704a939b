// Tween chains: starting, chaining and advancing them.
#include "engine/UtilComponents/Animation/Tween.h"

#include <numbers>

namespace brennic {

// Runs chains of timed steps that write straight into the caller's memory. The manager keeps one
// head link per chain, and follow-ups hang off it through next. Advancing applies the head's step,
// and when that step ends it moves the follow-up's contents into the head. Callbacks may add or
// remove chains meanwhile, so removal is deferred until the outermost advance returns.
double ease_linear(double t) { return t; }

// Dips below 0 early and passes 1 late: t = 0.1 gives about -0.04. Both halves meet at 0.5.
double ease_in_out_back(double t) {
    if (t < 0.5)
        return (2.0 * t) * (2.0 * t) * (3.5949095 * t - 1.29745475);
    const double u = 2.0 * t - 2.0;
    return u * u * (1.79745475 * u + 1.29745475) + 1.0;
}

double ease_in_out_sine(double t) { return 0.5 - 0.5 * std::cos(std::numbers::pi * t); }

TweenLink TweenLink::none;

TweenLink::~TweenLink() {
    delete data;
    delete next;
}

// A link has one follow-up, so attaching again frees the earlier one with everything after it. The
// returned pointer is valid only until advance folds that link into the head.
TweenLink* TweenLink::attach(TweenData_Base* follow_data, double length) {
    delete next;
    next = new TweenLink(follow_data, length);
    return next;
}

TweenLink* TweenLink::then(double length) {
    if (this == &none || data == nullptr)
        return &none;
    return attach(data->hold_copy(), length);
}

TweenLink* TweenLink::then_to(double end_value, double length, EasingFunction easing) {
    if (this == &none || data == nullptr)
        return &none;
    // Reads the key as a double, so this may only be chained on a tween of a double. The new step
    // starts from this step's end value, not from the current one.
    auto* value = static_cast<double*>(const_cast<void*>(data->target_key));
    const double from = *static_cast<const double*>(data->end_address());
    return attach(new TweenData<double>(value, from, end_value, easing), length);
}

TweenLink* TweenLink::then_call(std::function<void()> callback) {
    if (this == &none || data == nullptr)
        return &none;
    return attach(data->construct_callback(std::move(callback)), 0.0);
}

TweenLink* TweenManager::add(TweenData_Base* data, double duration) {
    auto* link = new TweenLink(data, duration);
    links_.push_back(link);
    return link;
}

template <class T>
TweenLink* TweenManager::start(T* value, const T& end, double duration, EasingFunction easing) {
    for (TweenLink* link : links_) {
        if (link == nullptr || link->data == nullptr || link->data->target_key != value)
            continue;
        // Compares with the chain's last end value, so repeating a request on every frame does not
        // restart the tween.
        const TweenLink* last = link;
        while (last->next != nullptr)
            last = last->next;
        if (last->data->ends_at(&end))
            return &TweenLink::none;
    }
    // Two chains on one value would overwrite each other. The new one starts from wherever the
    // value stands now.
    remove_target(value);
    return add(new TweenData<T>(value, *value, end, easing), duration);
}

TweenLink* TweenManager::tween(double* value, double end, double duration, EasingFunction easing) {
    return start(value, end, duration, easing);
}
TweenLink* TweenManager::tween(swf::Matrix3x2* value, const swf::Matrix3x2& end, double duration, EasingFunction easing) {
    return start(value, end, duration, easing);
}
TweenLink* TweenManager::tween(swf::ColorTransform* value, const swf::ColorTransform& end, double duration,
                               EasingFunction easing) {
    return start(value, end, duration, easing);
}

void TweenManager::drop(size_t index) {
    TweenLink* link = links_[index];
    if (advancing_ > 0) {
        // The running advance may be inside this link's callback: it frees the slot later.
        links_[index] = nullptr;
        graveyard_.push_back(link);
        return;
    }
    links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(index));
    delete link;
}

void TweenManager::remove_target(const void* key) {
    // Goes backwards because drop may erase the slot, which shifts only the entries already
    // visited.
    for (size_t i = links_.size(); i-- > 0;)
        if (links_[i] != nullptr && links_[i]->data != nullptr && links_[i]->data->target_key == key)
            drop(i);
}

void TweenManager::clear() {
    for (size_t i = links_.size(); i-- > 0;)
        if (links_[i] != nullptr)
            drop(i);
    // A running advance still indexes the list, so the emptied slots stay until it ends.
    if (advancing_ == 0) {
        links_.clear();
        links_.shrink_to_fit();
    }
}

void TweenManager::advance(double dt) {
    // A step that is not a finite non-negative number would carry into every target.
    if (!(dt >= 0.0) || !std::isfinite(dt))
        dt = 0.0;
    ++advancing_;
    // The size is read afresh each round: a chain added by a callback is advanced in this same
    // pass.
    for (size_t i = 0; i < links_.size(); ++i) {
        TweenLink* link = links_[i];
        double remaining = dt;
        while (link != nullptr) {
            link->elapsed += remaining;
            // A zero duration is over at once: t = 1 runs a callback step once and writes the
            // end value, where elapsed / duration would be infinite or 0 / 0.
            const double t = link->duration > 0.0 ? link->elapsed / link->duration : 1.0;
            link->data->apply(t);
            // The callback run by apply may have dropped this link. Its slot then no longer holds
            // it, though the memory lives on in the graveyard.
            if (links_[i] != link || link->elapsed < link->duration)
                break;
            // The rest is measured before the clamp, so that it carries into the follow-up.
            const double over = link->elapsed - link->duration;
            link->elapsed = link->duration;
            // apply may have overshot with t above 1; this writes the exact end value without
            // calling the easing, so a callback is not run twice.
            link->data->finish();
            if (links_[i] != link)
                break;
            TweenLink* follow = link->next;
            if (follow == nullptr) {
                drop(i);
                break;
            }
            delete link->data;
            link->data = follow->data;
            link->duration = follow->duration;
            link->next = follow->next;
            link->elapsed = 0.0;
            // The head now owns these, and the destructor would free them with the emptied link.
            follow->data = nullptr;
            follow->next = nullptr;
            delete follow;
            // With steps of 0.3 and 0.5, an advance of 0.4 puts the second at 0.1. With nothing
            // left over, the follow-up waits for the next advance, even one of zero length.
            remaining = over;
            if (!(remaining > 0.0))
                break;
        }
    }
    // Nested advances only count down; the outermost one frees.
    if (--advancing_ == 0) {
        std::erase(links_, nullptr);
        for (TweenLink* dead : graveyard_)
            delete dead;
        graveyard_.clear();
    }
}

swf::Matrix3x2 matrix_product(const swf::Matrix3x2& a, const swf::Matrix3x2& b) { return b.concat(a); }

void color_tint(swf::ColorTransform& ct, double r, double g, double b, double k) {
    const double colour[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        // Replaces the old values: colour 1 with k = 0.25 gives multiplier 0.75 and offset 0.25.
        ct.mult[i] = static_cast<float>(1.0 - k);
        ct.add[i] = static_cast<float>(colour[i] * k);
    }
}

void color_multiply(swf::ColorTransform& ct, double r, double g, double b, double k) {
    const double colour[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        ct.mult[i] = static_cast<float>(1.0 - (1.0 - colour[i]) * k);
}

} // namespace brennic
