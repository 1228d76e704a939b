// FNV-1a 64-bit hashing: the hash of the engine's flat hash maps and of the entropy seeding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brennic {

inline constexpr uint64_t kFnv1a64Offset = 0xcbf29ce484222325ULL;
inline constexpr uint64_t kFnv1a64Prime = 0x100000001b3ULL;

// Always expanded in place: a key look-up hashes a short name, and a call costs as much as that.
[[gnu::always_inline]] inline uint64_t fnv1a64(const void* data, size_t size, uint64_t hash = kFnv1a64Offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Four bytes per round: the multiplications stay in sequence, the loop's own work does not
    // come between them.
    for (; size >= 4; bytes += 4, size -= 4) {
        hash = (hash ^ bytes[0]) * kFnv1a64Prime;
        hash = (hash ^ bytes[1]) * kFnv1a64Prime;
        hash = (hash ^ bytes[2]) * kFnv1a64Prime;
        hash = (hash ^ bytes[3]) * kFnv1a64Prime;
    }
    for (; size > 0; ++bytes, --size) hash = (hash ^ *bytes) * kFnv1a64Prime;
    return hash;
}

inline uint64_t fnv1a64(std::string_view text) { return fnv1a64(text.data(), text.size()); }

// Integers are hashed over their bytes least significant first, whatever the host order.
inline uint64_t fnv1a64_u64(uint64_t value) {
    uint64_t hash = kFnv1a64Offset;
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= kFnv1a64Prime;
    }
    return hash;
}

inline uint64_t fnv1a64_u32(uint32_t value) {
    uint64_t hash = kFnv1a64Offset;
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= kFnv1a64Prime;
    }
    return hash;
}

}  // namespace brennic
