// The engine's hash map, keyed with FNV-1a 64. It iterates in insertion order: what a walk
// over a registry sees depends only on the keys and the order they went in, never on addresses,
// table sizes or the process, so a seeded pick "in the registry's order" repeats run after run.
// String maps accept std::string_view and C strings for lookups without building a std::string.
//
// Elements live in chunks that never move when the map grows; a separate open-addressed index
// (linear probing, each bucket the element's address and a tag from its hash) finds them. Erasing leaves a gap that later walks skip;
// the gaps are squeezed out (which moves elements) only by an insertion once they outnumber the
// elements. Iterators and references stay valid across insertions that do not squeeze, and
// across erasures of other elements.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/core/Fnv1a.h"

namespace brennic {

// Hashes keys and keeps elements at numbered positions, handed out in rising order and found
// through an index of buckets. A lookup mixes the key's hash, starts at the bucket named by its
// top bits and probes onward to a match or an empty bucket; a miss comes back as used_, the
// position of end(). Callers' insertions run through try_emplace into append, which may squeeze,
// grow the index or add a chunk before it builds the element. Erasing empties a bucket and
// destroys the element, but its position stays taken. The index stays at most half full, because a
// probe for an absent key ends only at an empty bucket.
struct Fnv1aHash {
    using is_transparent = void;

    size_t operator()(std::string_view text) const { return static_cast<size_t>(fnv1a64(text)); }
    size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
    // Without this overload the template below would take a C string as a pointer and hash its
    // address instead of its text.
    size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }

    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
    size_t operator()(T value) const {
        uint64_t bits;
        if constexpr (std::is_pointer_v<T>)
            bits = reinterpret_cast<uintptr_t>(value);
        else
            bits = static_cast<uint64_t>(value);
        // The width of T picks the function: an int 5 goes through fnv1a64_u32, an int64_t 5
        // through fnv1a64_u64. A lookup with an integer of another width than K therefore cannot
        // count on getting the same hash.
        return static_cast<size_t>(sizeof(T) <= 4 ? fnv1a64_u32(static_cast<uint32_t>(bits))
                                                  : fnv1a64_u64(bits));
    }
};

template <class K, class V, class Hash = Fnv1aHash, class KeyEqual = std::equal_to<>>
class FlatHashMap {
    static constexpr uint32_t kFirstChunk = 8;  // chunk k holds 8 << max(k - 1, 0) elements
    static constexpr uint32_t kMaxChunks = 30;

    struct Slot {
        // Raw storage, so a chunk can exist before its elements do and each pair is constructed
        // and destroyed on its own.
        alignas(std::pair<const K, V>) unsigned char bytes[sizeof(std::pair<const K, V>)];
        uint64_t hash;  // the mixed hash; 0 marks a gap left by an erasure
        // The slot's own number, which lets a lookup turn the bucket's pointer back into a
        // position for an iterator.
        uint32_t position;
        std::pair<const K, V>* value() { return std::launder(reinterpret_cast<std::pair<const K, V>*>(bytes)); }
        const std::pair<const K, V>* value() const {
            return std::launder(reinterpret_cast<const std::pair<const K, V>*>(bytes));
        }
    };
    // One index bucket: the element (null: empty) and 32 bits of its hash, so that most
    // mismatches are told apart without reading the element.
    struct Bucket {
        // A plain address is enough because chunks never move; only a squeeze gives elements new
        // addresses, and it builds a new index.
        Slot* slot = nullptr;
        uint32_t tag = 0;
    };

    template <bool Const> class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<const K, V>;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using Map = std::conditional_t<Const, const FlatHashMap, FlatHashMap>;

        Iter() = default;
        Iter(Map* map, uint32_t position) : map_(map), position_(position) {}
        // Takes part only when this is the const iterator, so iterator converts to const_iterator
        // and not the other way round.
        template <bool C = Const>
            requires C
        Iter(const Iter<false>& other) : map_(other.map_), position_(other.position_) {}

        reference operator*() const { return *map_->slot(position_).value(); }
        pointer operator->() const { return map_->slot(position_).value(); }
        Iter& operator++() {
            position_ = map_->next_live(position_ + 1);
            return *this;
        }
        Iter operator++(int) {
            Iter before = *this;
            ++*this;
            return before;
        }
        // Only positions are compared, so both iterators must come from the same map. An end()
        // kept across an insertion equals the new element's position, not the new end.
        friend bool operator==(const Iter& a, const Iter& b) { return a.position_ == b.position_; }

    private:
        friend class FlatHashMap;
        template <bool> friend class Iter;
        Map* map_ = nullptr;
        uint32_t position_ = 0;
    };

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = size_t;
    using hasher = Hash;
    using key_equal = KeyEqual;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    FlatHashMap() = default;
    FlatHashMap(std::initializer_list<value_type> init) {
        for (const value_type& v : init) insert(v);
    }
    FlatHashMap(const FlatHashMap& other) {
        // Sizes the index once up front. The walk skips gaps, so the copy has the same order with
        // positions closed up.
        reserve(other.size());
        for (const value_type& v : other) insert(v);
    }
    FlatHashMap(FlatHashMap&& other) noexcept { steal(other); }
    FlatHashMap& operator=(const FlatHashMap& other) {
        if (this != &other) {
            // The copy is finished before this map is touched, so a throwing copy leaves it as it
            // was; the old elements die with the temporary.
            FlatHashMap copy(other);
            swap(copy);
        }
        return *this;
    }
    FlatHashMap& operator=(FlatHashMap&& other) noexcept {
        if (this != &other) {
            release();
            steal(other);
        }
        return *this;
    }
    ~FlatHashMap() { release(); }

    void swap(FlatHashMap& other) noexcept {
        // A three-way move through held. No element moves, so references stay with their elements,
        // while an iterator keeps pointing at the map object it was made from.
        FlatHashMap held(std::move(other));
        other.steal(*this);
        steal(held);
    }
    friend void swap(FlatHashMap& a, FlatHashMap& b) noexcept { a.swap(b); }

    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    iterator begin() { return iterator(this, next_live(0)); }
    iterator end() { return iterator(this, used_); }
    const_iterator begin() const { return const_iterator(this, next_live(0)); }
    const_iterator end() const { return const_iterator(this, used_); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    template <class Q> iterator find(const Q& key) { return iterator(this, find_position(key)); }
    template <class Q> const_iterator find(const Q& key) const { return const_iterator(this, find_position(key)); }
    template <class Q> bool contains(const Q& key) const { return find_position(key) != used_; }
    template <class Q> size_t count(const Q& key) const { return contains(key) ? 1 : 0; }

    template <class Q> V& at(const Q& key) {
        const uint32_t p = find_position(key);
        if (p == used_) throw std::out_of_range("FlatHashMap::at: no such key");
        return slot(p).value()->second;
    }
    template <class Q> const V& at(const Q& key) const {
        const uint32_t p = find_position(key);
        if (p == used_) throw std::out_of_range("FlatHashMap::at: no such key");
        return slot(p).value()->second;
    }

    // With no further arguments a missing key gets a value-initialized V, such as 0 for an int.
    V& operator[](const K& key) { return try_emplace(key).first->second; }
    V& operator[](K&& key) { return try_emplace(std::move(key)).first->second; }
    template <class Q>
        requires(!std::is_same_v<std::remove_cvref_t<Q>, K> && std::is_constructible_v<K, const Q&>)
    V& operator[](const Q& key) {
        return try_emplace(key).first->second;
    }

    template <class Q, class... Args> std::pair<iterator, bool> try_emplace(Q&& key, Args&&... args) {
        // The key is hashed as the type passed in, before any K exists, so Hash must give equal
        // results for a Q and the K built from it. The one hash serves both the lookup and append.
        const uint64_t h = mixed_hash(key);
        const uint32_t found = find_position(key, h);
        if (found != used_) return {iterator(this, found), false};
        const uint32_t p = append(h, std::piecewise_construct, std::forward_as_tuple(std::forward<Q>(key)),
                                  std::forward_as_tuple(std::forward<Args>(args)...));
        return {iterator(this, p), true};
    }
    template <class Q, class M> std::pair<iterator, bool> insert_or_assign(Q&& key, M&& value) {
        auto [it, inserted] = try_emplace(std::forward<Q>(key), std::forward<M>(value));
        // Forwarding value a second time is sound: try_emplace leaves its arguments untouched when
        // the key was already there.
        if (!inserted) it->second = std::forward<M>(value);
        return {it, inserted};
    }
    std::pair<iterator, bool> insert(const value_type& v) { return try_emplace(v.first, v.second); }
    // The key of a value_type is const, so it is copied even here; only the value is moved.
    std::pair<iterator, bool> insert(value_type&& v) { return try_emplace(v.first, std::move(v.second)); }
    template <class A, class B> std::pair<iterator, bool> emplace(A&& key, B&& value) {
        return try_emplace(std::forward<A>(key), std::forward<B>(value));
    }

    template <class Q>
        requires(!std::is_convertible_v<const Q&, const_iterator>)
    size_t erase(const Q& key) {
        const uint32_t p = find_position(key);
        if (p == used_) return 0;
        erase_position(p);
        return 1;
    }
    // Returns the element after the erased one.
    iterator erase(const_iterator it) {
        erase_position(it.position_);
        // Erasing never renumbers positions, so the walk goes on from the one after the gap.
        return iterator(this, next_live(it.position_ + 1));
    }
    iterator erase(iterator it) { return erase(const_iterator(it)); }

    template <class Pred> friend size_t erase_if(FlatHashMap& map, Pred pred) {
        size_t n = 0;
        // Erasing during the walk works because erase never squeezes and leaves used_ alone, so
        // later positions keep their meaning.
        for (auto it = map.begin(); it != map.end();) {
            if (pred(*it)) {
                it = map.erase(it);
                ++n;
            } else {
                ++it;
            }
        }
        return n;
    }

    void clear() {
        // release leaves the chunks allocated; dropping them here gives the memory back.
        release();
        chunks_.clear();
    }
    // Room for n elements without growing the index.
    void reserve(size_t n) {
        // n is the total count, not an addition to it: reserve(100) on an empty map gives 256
        // buckets. Chunks are still allocated one at a time as positions are used.
        if (n * 2 > buckets_.size()) rebuild_index(n);
    }

private:
    static uint32_t chunk_of(uint32_t position) {
        // Positions 0 to 7 give chunk 0. Position 8 gives 8 / 8 = 1, bit width 1, chunk 1;
        // position 20 gives 20 / 8 = 2, bit width 2, chunk 2, which starts at 16, so the element
        // is its entry 4.
        return position < kFirstChunk ? 0 : static_cast<uint32_t>(std::bit_width(position / kFirstChunk));
    }
    static uint32_t chunk_start(uint32_t chunk) { return chunk == 0 ? 0 : kFirstChunk << (chunk - 1); }
    static uint32_t chunk_size(uint32_t chunk) { return chunk == 0 ? kFirstChunk : kFirstChunk << (chunk - 1); }

    Slot& slot(uint32_t position) {
        const uint32_t c = chunk_of(position);
        return chunks_[c][position - chunk_start(c)];
    }
    const Slot& slot(uint32_t position) const {
        const uint32_t c = chunk_of(position);
        return chunks_[c][position - chunk_start(c)];
    }
    uint32_t next_live(uint32_t position) const {
        while (position < used_ && slot(position).hash == 0) ++position;
        return position;
    }

    // The hash spread over all 64 bits (FNV-1a's low bits alone cluster), never 0.
    template <class Q> uint64_t mixed_hash(const Q& key) const {
        const uint64_t h = static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ULL;
        // The multiplier is odd, so only a hash of 0 yields 0 here; it becomes 1 because 0 in a
        // slot means a gap.
        return h ? h : 1;
    }
    // Takes the top index_bits_ bits: with 8 buckets, the top 3. There must be an index, since
    // index_bits_ of 0 would shift by 64, which is undefined; find_position therefore checks for
    // empty buckets_ first.
    size_t home(uint64_t h) const { return static_cast<size_t>(h >> (64 - index_bits_)); }

    template <class Q> uint32_t find_position(const Q& key) const { return find_position(key, mixed_hash(key)); }
    template <class Q> uint32_t find_position(const Q& key, uint64_t h) const {
        if (buckets_.empty()) return used_;
        const size_t mask = buckets_.size() - 1;
        // The tag is the low half of the hash while the home comes from the top, so keys crowded
        // around one bucket still tend to differ in their tags.
        const uint32_t tag = static_cast<uint32_t>(h);
        for (size_t b = home(h);; b = (b + 1) & mask) {
            const Bucket& bucket = buckets_[b];
            if (!bucket.slot) return used_;
            // Equal tags do not prove equal keys, so KeyEqual has the last word.
            if (bucket.tag == tag && KeyEqual{}(bucket.slot->value()->first, key)) return bucket.slot->position;
        }
    }

    template <class... Args> uint32_t append(uint64_t h, Args&&... args) {
        // Comes before the position is taken, since squeezing renumbers everything and replaces
        // the index. With 5 elements, 7 gaps are left alone and 8 are squeezed out.
        if (gaps_ > live_ && gaps_ >= kFirstChunk) squeeze();
        // Keeps the index at most half full: a fourth element fits 8 buckets (4 * 2 = 8), a fifth
        // needs 10 and brings 16.
        if ((live_ + 1) * 2 > buckets_.size()) rebuild_index(live_ + 1);
        if (chunk_of(used_) >= chunks_.size()) {
            if (chunks_.size() == kMaxChunks) throw std::length_error("FlatHashMap: too many elements");
            // make_unique zeroes the slots. When chunks_ itself reallocates, only the owning
            // pointers move, not the slots.
            chunks_.push_back(std::make_unique<Slot[]>(chunk_size(static_cast<uint32_t>(chunks_.size()))));
        }
        // Counts and index change only after the element is constructed. If its constructor
        // throws, position p is still unused and the next insertion takes it.
        const uint32_t p = used_;
        Slot& s = slot(p);
        ::new (static_cast<void*>(s.bytes)) value_type(std::forward<Args>(args)...);
        s.hash = h;
        s.position = p;
        ++used_;
        ++live_;
        place(&s);
        return p;
    }

    // Does not look for an equal key: the caller must know the key is absent and that a bucket is
    // free.
    void place(Slot* s) {
        const size_t mask = buckets_.size() - 1;
        size_t b = home(s->hash);
        while (buckets_[b].slot) b = (b + 1) & mask;
        buckets_[b] = Bucket{s, static_cast<uint32_t>(s->hash)};
    }

    // The position must hold a live element. Its bucket is found by the slot's address, so no keys
    // are compared.
    void erase_position(uint32_t position) {
        Slot& s = slot(position);
        const uint64_t h = s.hash;
        const size_t mask = buckets_.size() - 1;
        size_t b = home(h);
        while (buckets_[b].slot != &s) b = (b + 1) & mask;
        // Backward shift: pull up every following bucket whose home lies at or before the gap.
        for (size_t next = (b + 1) & mask;; next = (next + 1) & mask) {
            const Bucket& n = buckets_[next];
            if (!n.slot) break;
            const size_t n_home = home(n.slot->hash);
            // Compares the bucket's distance from its home with its distance from the gap,
            // wrapping with the mask. With 8 buckets and a gap at 6, an entry at 7 whose home is 5
            // moves (2 >= 1), but one whose home is 7 stays (0 < 1), as a probe from 7 would never
            // reach bucket 6.
            if (((next - n_home) & mask) >= ((next - b) & mask)) {
                buckets_[b] = n;
                b = next;
            }
        }
        // b is now the last hole of the shift. Emptying a bucket without the shift would cut the
        // probe path to entries beyond it.
        buckets_[b] = Bucket{};
        s.value()->~value_type();
        s.hash = 0;
        --live_;
        ++gaps_;
    }

    // Moves the elements together, in order, and builds the index again.
    void squeeze() {
        FlatHashMap packed;
        // Sized for all live elements, so the appends below never rebuild the index; packed has no
        // gaps, so they do not squeeze either.
        packed.rebuild_index(live_);
        for (uint32_t p = next_live(0); p < used_; p = next_live(p + 1)) {
            value_type* v = slot(p).value();
            // The stored hash is reused. Keys are const and so are copied, while values are moved.
            packed.append(slot(p).hash, std::piecewise_construct, std::forward_as_tuple(v->first),
                          std::forward_as_tuple(std::move(v->second)));
        }
        release();
        steal(packed);
    }

    void rebuild_index(size_t elements) {
        // The bucket count is a power of two, at least 8, as the masks and home need: 5 elements
        // need 10 buckets and get 16, so index_bits_ is 4. It must be set before place runs.
        size_t n = 8;
        while (n < elements * 2) n *= 2;
        index_bits_ = static_cast<uint32_t>(std::countr_zero(n));
        buckets_.assign(n, Bucket{});
        for (uint32_t p = next_live(0); p < used_; p = next_live(p + 1)) place(&slot(p));
    }

    // Destroys the elements and resets the counts but leaves chunks_ alone; callers go on to
    // clear, replace or destroy it.
    void release() noexcept {
        for (uint32_t p = 0; p < used_; ++p)
            if (slot(p).hash != 0) slot(p).value()->~value_type();
        buckets_.clear();
        used_ = live_ = gaps_ = 0;
        index_bits_ = 0;
    }
    // Overwrites this map without destroying its elements, so it must already be empty or
    // released. Moving the vectors keeps the slot arrays where they are, so the bucket pointers
    // remain valid.
    void steal(FlatHashMap& other) noexcept {
        chunks_ = std::move(other.chunks_);
        buckets_ = std::move(other.buckets_);
        used_ = other.used_;
        live_ = other.live_;
        gaps_ = other.gaps_;
        index_bits_ = other.index_bits_;
        other.chunks_.clear();
        other.buckets_.clear();
        // Without zero counts, the destructor of other would walk positions whose chunks are gone.
        other.used_ = other.live_ = other.gaps_ = other.index_bits_ = 0;
    }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<Bucket> buckets_;
    uint32_t used_ = 0;  // positions handed out, gaps included
    uint32_t live_ = 0;
    uint32_t gaps_ = 0;
    uint32_t index_bits_ = 0;
};

}  // namespace brennic
