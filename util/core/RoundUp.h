// Rounding up a product of the game's numbers, such as 7% of 100 health or a blow of 20 made 35%
// stronger: their binary decimals leave the product a hair above the whole number it means
// (0.07 * 100 is 7.000000000000001), and that hair must not become a point of its own.
#pragma once

#include <algorithm>
#include <cmath>

namespace brennic {

inline double round_up(double x) {
    const double whole = std::nearbyint(x);
    return std::abs(x - whole) <= 1e-9 * std::max(1.0, std::abs(x)) ? whole : std::ceil(x);
}

}  // namespace brennic
