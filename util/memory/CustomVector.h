// The engine's growable array of plain-data elements, with three storage policies: the C heap
// (PodBuffer), the per-frame allocator (TemporaryPodBuffer, valid until the next frame reset)
// and a few elements inside the object before the heap (PodBufferPreallocated). Elements are
// copied bytewise; no constructor or destructor ever runs on them. The header is two 32-bit
// counters and the storage, a layout other records embed directly.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/core/Random.h"

namespace brennic {

namespace vector_detail {
// Grows frame storage to bytes (a header allocation; null: a new one). Fatal when the size does
// not fit the allocator's 32-bit sizes.
void* grow_temporary(void* data, uint64_t bytes);
// Fatal: a list cannot hold more than 2^32 - 1 elements.
[[noreturn]] void capacity_overflow();

// capacity × 1.5 truncated, at least 2: 2, 3, 4, 6, 9, 13, 19, 28, 42, ...
inline uint32_t grown_capacity(uint32_t capacity) {
    double grown = static_cast<double>(capacity) * 1.5;
    if (capacity == UINT32_MAX)
        capacity_overflow();
    if (grown >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return std::max<uint32_t>(2u, static_cast<uint32_t>(grown));
}

inline void* checked_realloc(void* data, uint64_t count, size_t element) {
    if (count > SIZE_MAX / element)
        capacity_overflow();
    return std::realloc(data, static_cast<size_t>(count * element));
}
}  // namespace vector_detail

// Storage on the C heap. N is the element size in bytes.
template <size_t N>
struct PodBuffer {
    template <class T>
    struct Storage {
        static_assert(sizeof(T) == N, "PodBuffer<N> holds elements of N bytes");
        T* heap = nullptr;
    };
    static constexpr uint32_t kInline = 0;

    template <class T>
    static T* data(const Storage<T>& s, uint32_t) {
        return s.heap;
    }
    template <class T>
    static void reserve(Storage<T>& s, uint32_t& capacity, uint32_t& count, uint32_t n) {
        if (n == 0) {
            std::free(s.heap);
            s.heap = nullptr;
            capacity = 0;
            count = 0;
            return;
        }
        s.heap = static_cast<T*>(vector_detail::checked_realloc(s.heap, n, sizeof(T)));
        capacity = n;
        count = std::min(count, n);
    }
    template <class T>
    static void release(Storage<T>& s, uint32_t) {
        // Most lists that die never held anything (an entity's parked components): no call then.
        if (s.heap) std::free(s.heap);
        s.heap = nullptr;
    }
};

// Storage in the frame allocator: never freed and never shrunk.
template <size_t N>
struct TemporaryPodBuffer {
    template <class T>
    struct Storage {
        static_assert(sizeof(T) == N, "TemporaryPodBuffer<N> holds elements of N bytes");
        T* frame = nullptr;
    };
    static constexpr uint32_t kInline = 0;

    template <class T>
    static T* data(const Storage<T>& s, uint32_t) {
        return s.frame;
    }
    template <class T>
    static void reserve(Storage<T>& s, uint32_t& capacity, uint32_t& count, uint32_t n) {
        if (n == 0) {
            s.frame = nullptr;
            capacity = 0;
            count = 0;
            return;
        }
        if (!s.frame || capacity < n) {
            s.frame = static_cast<T*>(vector_detail::grow_temporary(s.frame, uint64_t{n} * N));
            capacity = n;
        }
        count = std::min(count, n);
    }
    template <class T>
    static void release(Storage<T>&, uint32_t) {}
};

// K elements inside the object; more go to one heap buffer in the same place.
template <class T, uint32_t K>
struct PodBufferPreallocated {
    template <class U>
    struct Storage {
        static_assert(std::is_same_v<T, U>, "the list's element type is the buffer's");
        union {
            alignas(U) unsigned char inline_bytes[K * sizeof(U)];
            U* heap;
        };
        Storage() : heap(nullptr) {}
    };
    static constexpr uint32_t kInline = K;

    template <class U>
    static U* data(const Storage<U>& s, uint32_t capacity) {
        return capacity <= K ? reinterpret_cast<U*>(const_cast<unsigned char*>(s.inline_bytes)) : s.heap;
    }
    template <class U>
    static void reserve(Storage<U>& s, uint32_t& capacity, uint32_t& count, uint32_t n) {
        if (n > K) {
            if (capacity <= K) {
                U* heap = static_cast<U*>(vector_detail::checked_realloc(nullptr, n, sizeof(U)));
                std::memcpy(static_cast<void*>(heap), s.inline_bytes, std::min(count, n) * sizeof(U));
                s.heap = heap;
            } else {
                s.heap = static_cast<U*>(vector_detail::checked_realloc(s.heap, n, sizeof(U)));
            }
            capacity = n;
        } else if (capacity > K) {
            U* heap = s.heap;
            std::memcpy(s.inline_bytes, static_cast<const void*>(heap), std::min(count, K) * sizeof(U));
            std::free(heap);
            capacity = K;
        }
        count = std::min(count, n);
    }
    template <class U>
    static void release(Storage<U>& s, uint32_t capacity) {
        if (capacity > K)
            std::free(s.heap);
    }
};

template <class T, class Buffer>
class CustomVectorInterface {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bytewise");

public:
    uint32_t capacity = Buffer::kInline;
    uint32_t count = 0;
    typename Buffer::template Storage<T> storage;

    CustomVectorInterface() = default;
    ~CustomVectorInterface() { Buffer::release(storage, capacity); }

    CustomVectorInterface(const CustomVectorInterface& other) { copy_exact(other.begin(), other.count); }

    // A heap list with exactly the source's elements.
    template <class OtherBuffer>
        requires(!std::is_same_v<OtherBuffer, Buffer>)
    explicit CustomVectorInterface(const CustomVectorInterface<T, OtherBuffer>& other) {
        copy_exact(other.begin(), other.count);
    }
    explicit CustomVectorInterface(const std::vector<T>& other) {
        copy_exact(other.data(), static_cast<uint32_t>(other.size()));
    }

    CustomVectorInterface(CustomVectorInterface&& other) noexcept { take(other); }

    CustomVectorInterface& operator=(const CustomVectorInterface& other) {
        if (this == &other)
            return *this;
        uint32_t n = other.count;
        if (n != 0) {
            reserve(n);
            std::memcpy(static_cast<void*>(begin()), other.begin(), n * sizeof(T));
        }
        count = n;
        return *this;
    }

    CustomVectorInterface& operator=(CustomVectorInterface&& other) noexcept {
        if (this != &other) {
            Buffer::release(storage, capacity);
            capacity = Buffer::kInline;
            count = 0;
            take(other);
        }
        return *this;
    }

    T* begin() { return Buffer::data(storage, capacity); }
    const T* begin() const { return Buffer::data(storage, capacity); }
    T* end() { return begin() + count; }
    const T* end() const { return begin() + count; }
    T* data() { return begin(); }
    const T* data() const { return begin(); }
    uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](uint32_t i) { return begin()[i]; }
    const T& operator[](uint32_t i) const { return begin()[i]; }

    // The append itself stays inline at every call; only the growth is a call.
    void push_back(const T& value) {
        if (count == capacity) [[unlikely]] {
            push_back_grown(value);
            return;
        }
        begin()[count++] = value;
    }

    bool push_back_unique(const T& value) {
        if (contains(value))
            return false;
        push_back(value);
        return true;
    }

    void reserve(uint32_t n) { Buffer::reserve(storage, capacity, count, n); }

    void reserve_at_least(uint32_t n) {
        if (capacity < n)
            reserve(n);
    }

    void resize(uint32_t n) {
        if (capacity != n)
            reserve(n);
        if (n > count)
            std::memset(static_cast<void*>(begin() + count), 0, (n - count) * sizeof(T));
        count = n;
    }

    template <class OtherBuffer>
    void append(const CustomVectorInterface<T, OtherBuffer>& other) {
        uint64_t total = uint64_t{count} + other.count;
        if (total > UINT32_MAX)
            vector_detail::capacity_overflow();
        uint32_t n = other.count;
        // other may be this list: copy from where its elements are after the reserve.
        const bool self = static_cast<const void*>(&other) == static_cast<const void*>(this);
        reserve_at_least(static_cast<uint32_t>(total));
        const T* source = self ? begin() : other.begin();
        if (n) std::memmove(static_cast<void*>(begin() + count), source, n * sizeof(T));
        count += n;
    }

    void erase_unordered(const T& value) {
        T needle = value;
        uint32_t i = 0;
        while (i < count) {
            if (begin()[i] == needle) {
                begin()[i] = begin()[count - 1];
                --count;
            } else {
                ++i;
            }
        }
    }

    bool contains(const T& value) const {
        for (const T& element : *this)
            if (element == value)
                return true;
        return false;
    }

    void sort_unique() {
        std::sort(begin(), end(), std::less<T>());
        count = static_cast<uint32_t>(std::unique(begin(), end()) - begin());
    }

    void random_shuffle(Random& random);

private:
    [[gnu::noinline]] void push_back_grown(T value) {  // by value: it may live in this list's storage
        reserve(vector_detail::grown_capacity(capacity));
        begin()[count++] = value;
    }

    void copy_exact(const T* source, uint32_t n) {
        if (n > Buffer::kInline)
            reserve(n);
        // memcpy with a null pointer is undefined even for zero bytes, and an empty list has none.
        if (n) std::memcpy(static_cast<void*>(begin()), source, n * sizeof(T));
        count = n;
    }

    void take(CustomVectorInterface& other) {
        if (other.capacity <= Buffer::kInline) {
            if (other.count) std::memcpy(static_cast<void*>(begin()), other.begin(), other.count * sizeof(T));
            count = other.count;
            other.count = 0;
            return;
        }
        storage = other.storage;
        capacity = other.capacity;
        count = other.count;
        other.storage = {};
        other.capacity = Buffer::kInline;
        other.count = 0;
    }
};

// Fisher-Yates from the back: count - 1 draws for two or more elements, none otherwise.
template <class T, class Buffer>
void random_shuffle(CustomVectorInterface<T, Buffer>& list, Random& random) {
    for (uint32_t i = list.count; i > 1;) {
        uint32_t j = static_cast<uint32_t>(random_unit(random) * i);
        --i;
        if (j != i)
            std::swap(list[j], list[i]);
    }
}

template <class T, class Buffer>
void CustomVectorInterface<T, Buffer>::random_shuffle(Random& random) {
    brennic::random_shuffle(*this, random);
}

// The zero value without drawing for an empty list; otherwise one draw.
template <class T, class Buffer>
T random_pick(const CustomVectorInterface<T, Buffer>& list, Random& random) {
    if (list.count == 0)
        return T{};
    return list[static_cast<uint32_t>(random_unit(random) * list.count)];
}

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
// memcpy a null pointer, which the sanitizers reject.)
template <class T, class B> void swap_arrays(CustomVectorInterface<T, B>& a, CustomVectorInterface<T, B>& b) {
    std::swap(a.capacity, b.capacity);
    std::swap(a.count, b.count);
    std::swap(a.storage, b.storage);
}

}  // namespace brennic
