// The engine's flat hash map: absl's open-addressing table keyed with FNV-1a 64.
// String maps accept std::string_view and C strings for lookups without building a std::string.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <absl/container/flat_hash_map.h>

#include "util/Fnv1a.h"

namespace brennic {

struct Fnv1aHash {
    using is_transparent = void;

    size_t operator()(std::string_view text) const { return static_cast<size_t>(fnv1a64(text)); }
    size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
    size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }

    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
    size_t operator()(T value) const {
        uint64_t bits;
        if constexpr (std::is_pointer_v<T>)
            bits = reinterpret_cast<uintptr_t>(value);
        else
            bits = static_cast<uint64_t>(value);
        return static_cast<size_t>(sizeof(T) <= 4 ? fnv1a64_u32(static_cast<uint32_t>(bits))
                                                  : fnv1a64_u64(bits));
    }
};

template <class K, class V>
using FlatHashMap = absl::flat_hash_map<K, V, Fnv1aHash, std::equal_to<>>;

}  // namespace brennic
