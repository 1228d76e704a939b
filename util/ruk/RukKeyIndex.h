// The key index of a ruk object: each distinct key maps to the position of the last child with
// that key. Keys hash with FNV-1a 64. The index keeps no copy of a key: it holds bits of each
// key's hash, and a probe confirms a hit against the child's own name. So the children of an
// indexed object must keep their names; whatever renames them rebuilds the index.
//
// Two forms in one 64-bit word. Most objects in data files hold a handful of keys, so an object
// of up to seven children keeps one byte of hash per child inside the word itself, in child
// order, and a probe tests all seven bytes at once, latest child first. A larger object points
// at an open-addressing table of 32-bit hash tags and positions. Neither form stores a key.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "util/core/Fnv1a.h"

namespace brennic {

class RukKeyIndex {
public:
    static uint64_t hash(std::string_view key) { return fnv1a64(key); }

    RukKeyIndex() = default;
    RukKeyIndex(const RukKeyIndex& other) : word_(copy_of(other.word_)) {}
    RukKeyIndex(RukKeyIndex&& other) noexcept : word_(other.word_) { other.word_ = 0; }
    RukKeyIndex& operator=(const RukKeyIndex& other) {
        if (this != &other) {
            const uint64_t copy = copy_of(other.word_);
            release();
            word_ = copy;
        }
        return *this;
    }
    RukKeyIndex& operator=(RukKeyIndex&& other) noexcept {
        if (this != &other) {
            release();
            word_ = other.word_;
            other.word_ = 0;
        }
        return *this;
    }
    ~RukKeyIndex() { release(); }

    bool empty() const { return size() == 0; }
    // The number of entries: children in the small form, distinct keys in the table.
    size_t size() const {
        if (is_small()) return small_count();
        return word_ ? table()->size : 0;
    }
    void clear() {
        release();
        word_ = 0;
    }

    // Indexes children 0 to count - 1 afresh; name_at(pos) gives the name of child pos.
    template <class NameAt>
    void build(size_t count, NameAt&& name_at) {
        clear();
        if (count <= kSmallMax) {
            uint64_t word = kSmallFlag | (uint64_t{count} << 1);
            for (size_t i = 0; i < count; ++i)
                word |= uint64_t{small_tag(tag_of(name_at(static_cast<int32_t>(i))))} << (8 * (i + 1));
            word_ = count ? word : 0;
            return;
        }
        word_ = reinterpret_cast<uint64_t>(new_table(capacity_for(count)));
        for (size_t i = 0; i < count; ++i) {
            const std::string_view name = name_at(static_cast<int32_t>(i));
            table_set(tag_of(name), name, static_cast<int32_t>(i), name_at);
        }
    }

    // 32 bits of a key's hash, which is all the index keeps of it; readers that have hashed a
    // key already pass it to the tagged forms below.
    static uint32_t tag_of(std::string_view key) { return table_tag(hash(key)); }
    static uint32_t tag_of_hash(uint64_t fnv1a64_of_key) { return table_tag(fnv1a64_of_key); }

    // Room for n keys: an object known to grow past the small form gets its table at once.
    void reserve(size_t n) {
        if (n > kSmallMax && !word_) word_ = reinterpret_cast<uint64_t>(new_table(capacity_for(n)));
    }

    // The position stored for key, or -1. name_at(pos) gives the name of child pos, or a view
    // with a null data pointer when pos is past the children (a stale index misses, never reads
    // out of bounds).
    template <class NameAt>
    int32_t find(std::string_view key, NameAt&& name_at) const {
        return word_ ? find_tagged(tag_of(key), key, name_at) : -1;
    }
    template <class NameAt>
    int32_t find_tagged(uint32_t tag, std::string_view key, NameAt&& name_at) const {
        if (!word_) return -1;
        if (is_small()) {
            // One bit per byte whose tag matches; a false candidate only costs a comparison.
            const uint64_t x = (word_ >> 8) ^ (kLowBytes * small_tag(tag));
            uint64_t hits = (x - kLowBytes) & ~x & kHighBits & small_mask(small_count());
            while (hits) {
                const int byte = (63 - __builtin_clzll(hits)) >> 3;
                const std::string_view name = name_at(byte);
                if (name.data() && same_key(name, key)) return byte;
                hits &= ~(uint64_t{0x80} << (8 * byte));
            }
            return -1;
        }
        const Table* t = table();
        for (uint32_t i = tag & t->mask;; i = (i + 1) & t->mask) {
            const Slot& s = t->cells[i];
            if (s.pos_plus_one == 0) return -1;
            if (s.tag == tag) {
                const auto pos = static_cast<int32_t>(s.pos_plus_one - 1);
                const std::string_view name = name_at(pos);
                if (name.data() && same_key(name, key)) return pos;
            }
        }
    }

    // Points key at pos, the position of a child named key: an existing entry of the key moves
    // there, otherwise the key is added. Children are added at the end, so pos is normally the
    // number of children indexed so far; any other position moves the index to the table form.
    template <class NameAt>
    void set(std::string_view key, int32_t pos, NameAt&& name_at) {
        set_tagged(tag_of(key), key, pos, name_at);
    }
    template <class NameAt>
    void set_tagged(uint32_t tag, std::string_view key, int32_t pos, NameAt&& name_at) {
        if (is_small() || !word_) {
            const size_t count = word_ ? small_count() : 0;
            if (pos >= 0 && static_cast<size_t>(pos) == count && count < kSmallMax) {
                word_ = ((word_ | kSmallFlag) & ~uint64_t{0xE}) | (uint64_t{count + 1} << 1) |
                        (uint64_t{small_tag(tag)} << (8 * (count + 1)));
                return;
            }
            // Into the table form, with the children indexed so far.
            word_ = reinterpret_cast<uint64_t>(new_table(capacity_for(count + 1)));
            for (size_t i = 0; i < count; ++i) {
                const std::string_view name = name_at(static_cast<int32_t>(i));
                if (name.data()) table_set(tag_of(name), name, static_cast<int32_t>(i), name_at);
            }
        }
        table_set(tag, key, pos, name_at);
    }

    // As set_tagged for a child added at the end while the index keeps its small form: pos is
    // the number of children indexed so far, below kSmallMax. Returns false, changing nothing,
    // for any other index, which set_tagged is then to take.
    bool push_small(uint32_t tag, size_t pos) {
        // Empty before the first child; after it, the small form's flag and count in the low
        // four bits (a table's address, aligned, has none of them set).
        const uint64_t low = pos == 0 ? word_ : word_ & 0xF;
        if (pos >= kSmallMax || low != (pos == 0 ? 0 : (uint64_t{pos} << 1) | kSmallFlag)) return false;
        word_ = (word_ + (uint64_t{1} << 1)) | kSmallFlag | (uint64_t{small_tag(tag)} << (8 * (pos + 1)));
        return true;
    }

private:
    // Lengths first, then the bytes; the library's comparison is not always expanded in place.
    [[gnu::always_inline]] static bool same_key(std::string_view a, std::string_view b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }

    static constexpr size_t kSmallMax = 7;
    static constexpr uint64_t kSmallFlag = 1;  // tables are aligned, so their addresses never set it
    static constexpr uint64_t kLowBytes = 0x0001010101010101ull;
    static constexpr uint64_t kHighBits = 0x0080808080808080ull;

    struct Slot {
        uint32_t tag;
        uint32_t pos_plus_one;  // 0: empty
    };
    struct Table {
        uint32_t mask;  // capacity - 1; the capacity is a power of two
        uint32_t size;
        Slot cells[1];
    };

    bool is_small() const { return word_ & kSmallFlag; }
    size_t small_count() const { return (word_ >> 1) & 7; }
    static uint64_t small_mask(size_t count) { return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1; }
    // All 64 bits of the hash take part in the tags.
    static uint32_t table_tag(uint64_t h) { return static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32); }
    // The sum of the tag's four bytes (and their carries): one multiplication, where folding
    // them by shifts took six steps on every key a reading indexes.
    static uint8_t small_tag(uint32_t t) { return static_cast<uint8_t>((t * 0x01010101u) >> 24); }
    Table* table() const { return reinterpret_cast<Table*>(word_); }

    // At most three quarters full, so a miss meets an empty slot soon.
    static bool fits(size_t n, size_t capacity) { return n * 4 <= capacity * 3; }
    static uint32_t capacity_for(size_t n) {
        size_t capacity = 16;
        while (!fits(n, capacity)) capacity *= 2;
        if (capacity > (size_t{1} << 31)) throw std::bad_alloc();
        return static_cast<uint32_t>(capacity);
    }
    static size_t bytes_for(uint32_t capacity) { return sizeof(Table) + (capacity - 1) * sizeof(Slot); }
    static Table* new_table(uint32_t capacity) {
        auto* t = static_cast<Table*>(std::calloc(1, bytes_for(capacity)));
        if (!t) throw std::bad_alloc();
        t->mask = capacity - 1;
        return t;
    }

    static uint64_t copy_of(uint64_t word) {
        if (!word || (word & kSmallFlag)) return word;
        const auto* from = reinterpret_cast<const Table*>(word);
        const size_t bytes = bytes_for(from->mask + 1);
        auto* t = static_cast<Table*>(std::malloc(bytes));
        if (!t) throw std::bad_alloc();
        std::memcpy(t, from, bytes);
        return reinterpret_cast<uint64_t>(t);
    }
    void release() {
        if (word_ && !is_small()) std::free(table());
    }

    template <class NameAt>
    void table_set(uint32_t tag, std::string_view key, int32_t pos, NameAt& name_at) {
        Table* t = table();
        if (!fits(size_t{t->size} + 1, size_t{t->mask} + 1)) t = grow(t);
        for (uint32_t i = tag & t->mask;; i = (i + 1) & t->mask) {
            Slot& s = t->cells[i];
            if (s.pos_plus_one == 0) {
                s.tag = tag;
                s.pos_plus_one = static_cast<uint32_t>(pos) + 1;
                ++t->size;
                return;
            }
            if (s.tag == tag) {
                const std::string_view name = name_at(static_cast<int32_t>(s.pos_plus_one - 1));
                if (name.data() && same_key(name, key)) {
                    s.pos_plus_one = static_cast<uint32_t>(pos) + 1;
                    return;
                }
            }
        }
    }

    // Slots move by their tags alone: no key is hashed again.
    Table* grow(Table* old) {
        Table* t = new_table((old->mask + 1) * 2);
        for (uint32_t i = 0; i <= old->mask; ++i) {
            const Slot& s = old->cells[i];
            if (s.pos_plus_one == 0) continue;
            uint32_t j = s.tag & t->mask;
            while (t->cells[j].pos_plus_one != 0) j = (j + 1) & t->mask;
            t->cells[j] = s;
        }
        t->size = old->size;
        std::free(old);
        word_ = reinterpret_cast<uint64_t>(t);
        return t;
    }

    uint64_t word_ = 0;
};

}  // namespace brennic
