// The engine array of component pointers that entities, scenes and phase lists keep, and the
// order-keeping removals they need (the engine array itself only removes unordered).
#pragma once

#include <cstdint>
#include <utility>

#include "util/CustomVector.h"

namespace brennic {

class Component;
class Entity;

using ComponentArray = CustomVectorInterface<Component*, PodBuffer<8>>;
using EntityArray = CustomVectorInterface<Entity*, PodBuffer<8>>;

// Removes the first element equal to value, keeping the order of the rest.
template <class T, class B> bool remove_first_keep_order(CustomVectorInterface<T, B>& a, const T& value) {
    for (uint32_t i = 0; i < a.count; ++i) {
        if (a[i] != value) continue;
        for (uint32_t j = i + 1; j < a.count; ++j) a[j - 1] = a[j];
        --a.count;
        return true;
    }
    return false;
}

// Removes every element for which drop(element) is true, keeping the order of the rest; the
// capacity stays.
template <class T, class B, class Pred> void remove_if_keep_order(CustomVectorInterface<T, B>& a, Pred drop) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < a.count; ++i) {
        T v = a[i];
        if (!drop(v)) a[kept++] = v;
    }
    a.count = kept;
}

// Exchanges two arrays' buffers without copying elements. (Moving an empty engine array hands
// memcpy a null pointer, which the sanitizers reject, so the phase lists swap this way.)
template <class T, class B> void swap_arrays(CustomVectorInterface<T, B>& a, CustomVectorInterface<T, B>& b) {
    std::swap(a.capacity, b.capacity);
    std::swap(a.count, b.count);
    std::swap(a.storage, b.storage);
}

}  // namespace brennic
