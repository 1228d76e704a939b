// random_shuffle over a list of any element: the Fisher-Yates walk from the back that Random.h
// gives lists of strings, count - 1 outputs of the generator.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "util/core/Random.h"

namespace brennic {

template <class T> void random_shuffle(std::vector<T>& list, Random& r) {
    for (size_t i = list.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(i));
        --i;
        if (j != i) std::swap(list[j], list[i]);
    }
}

}  // namespace brennic
