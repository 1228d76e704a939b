// Key hashing of the ruk object index: 64-bit FNV-1a over the key bytes, compared byte for byte.
// Both functors are transparent so a lookup by std::string_view allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace brennic {

constexpr uint64_t fnv1a_64(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

struct RukKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return fnv1a_64(key); }
};

struct RukKeyEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

}  // namespace brennic
