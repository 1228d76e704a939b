// Random picks among a ruk node's children: uniform, weighted (by a key, by the children's own
// numbers or by a callback, optionally tilted by luck) and uniform among those a predicate
// accepts. Each consumes outputs of the caller's generator exactly as documented with the
// generator, so seeded sequences that pass through data picks stay in step.
#include <cstdint>
#include <utility>

#include "util/memory/CustomVector.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

// A weighted walk over a node treated as a list: its children, or a scalar as a list of itself.
template <class Weight>
const RukObject& weighted_walk(const RukObject& node, double roll, Weight&& weight, Random& r) {
    double sum = 0;
    for (const RukObject& c : node) sum += weight(c);
    double b = roll * sum;
    for (const RukObject& c : node) {
        b -= weight(c);
        if (b <= 0) return c;
    }
    // Negative weights or rounding can leave b above zero past the last child.
    return node.random_item(r);
}

}  // namespace

const RukObject& RukObject::random_item(Random& r) const {
    const double u = random_unit(r);
    if (!is_container()) return *this;
    if (children.empty()) return shared_null;
    return children[static_cast<size_t>(u * static_cast<double>(children.size()))];
}

const RukObject& RukObject::random_weighted_item(double luck, std::string key, Random& r) const {
    if (type == Type::Null) return *this;
    if (is_container() && children.empty()) return shared_null;
    const auto weight = [&key](const RukObject& c) {
        const RukObject& source = c.contains(key) ? c.child(key) : c;
        return source.type == Type::Number ? source.number_value : 1.0;
    };
    const double roll = luck != 0 ? random_luck_roll(luck, r) : random_unit(r);
    return weighted_walk(*this, roll, weight, r);
}

const RukObject& RukObject::random_weighted_item_by(std::function<double(const RukObject&)> weight,
                                                    Random& r) const {
    if (type == Type::Null) return *this;
    if (is_container() && children.empty()) return shared_null;
    return weighted_walk(*this, random_unit(r), weight, r);
}

const RukObject& RukObject::random_item_where(std::function<bool(const RukObject&)> predicate, Random& r) const {
    const int n = child_count();
    CustomVectorInterface<int64_t, PodBuffer<8>> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    // A partial Fisher-Yates shuffle from the front: each child is tried once, in a uniformly
    // random order, and the shuffle stops at the first child the predicate accepts.
    for (int j = 0; j < n; ++j) {
        const double u = random_unit(r);
        const int k = j + static_cast<int>(u * (n - j));
        std::swap(order[static_cast<uint32_t>(j)], order[static_cast<uint32_t>(k)]);
        const RukObject& candidate =
            is_container() ? children[static_cast<size_t>(order[static_cast<uint32_t>(j)])] : *this;
        if (predicate(candidate)) return candidate;
    }
    return shared_null;
}

}  // namespace brennic
