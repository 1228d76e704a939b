// An array of plain records that never moves: on first growth it reserves address space for its
// whole limit and afterwards only commits pages, so pointers to entries stay valid while it grows
// and growing never copies. Particle buffers and the particle scripts' per-slot arrays use it.
// New entries read as zero (fresh pages, or pages cleared when the count is brought up again).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "util/memory/VirtualMemory.h"

namespace brennic {

template <class T> class ReservedArray {
    static_assert(std::is_trivially_copyable_v<T>, "entries are zero-filled and never constructed");

public:
    explicit ReservedArray(uint32_t limit) : limit_(limit) {}
    ReservedArray(const ReservedArray&) = delete;
    ReservedArray& operator=(const ReservedArray&) = delete;
    ~ReservedArray() { release(); }

    T* data() const { return data_; }
    uint32_t count() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t limit() const { return limit_; }
    T& operator[](uint32_t i) const { return data_[i]; }
    T* begin() const { return data_; }
    T* end() const { return data_ + count_; }

    // Commits room for at least n entries (whole pages; the capacity is what they hold). False
    // when n passes the limit or the system refuses; the array is then unchanged.
    bool reserve(uint32_t n) {
        if (n <= capacity_) return true;
        if (n > limit_) return false;
        if (!base_) {
            void* base = reserve_address_space(static_cast<int64_t>(limit_) * static_cast<int64_t>(sizeof(T)), reserved_);
            if (!base) return false;
            base_ = base;
            data_ = static_cast<T*>(base);
        }
        const uint64_t page = static_cast<uint64_t>(system_page_size());
        const uint64_t bytes = (uint64_t{n} * sizeof(T) + page - 1) / page * page;
        const uint64_t committed = std::min<uint64_t>(bytes, reserved_);
        if (committed > committed_) {
            if (!commit_pages(static_cast<char*>(base_) + committed_, committed - committed_)) return false;
            committed_ = committed;
        }
        capacity_ = static_cast<uint32_t>(std::min<uint64_t>(committed_ / sizeof(T), limit_));
        return true;
    }

    // Appends one zeroed entry; null when the limit is reached.
    T* push_zeroed() {
        if (count_ == capacity_ && !reserve(count_ + 1)) return nullptr;
        T* e = data_ + count_++;
        std::memset(static_cast<void*>(e), 0, sizeof(T));
        return e;
    }

    // Brings the count to n: new entries are zeroed, entries past n are forgotten. n = 0 gives
    // the whole reservation back. False when n passes the limit (the count is then the limit).
    bool resize(uint32_t n) {
        if (n == 0) {
            release();
            return true;
        }
        bool fits = true;
        if (n > limit_) {
            n = limit_;
            fits = false;
        }
        if (!reserve(n)) return false;
        if (n > count_) std::memset(static_cast<void*>(data_ + count_), 0, (n - count_) * sizeof(T));
        count_ = n;
        return fits;
    }

    void release() {
        release_address_space(base_, reserved_);
        base_ = nullptr;
        data_ = nullptr;
        reserved_ = committed_ = 0;
        capacity_ = count_ = 0;
    }

private:
    void* base_ = nullptr;
    T* data_ = nullptr;
    uint64_t reserved_ = 0;
    uint64_t committed_ = 0;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    uint32_t limit_;
};

}  // namespace brennic
