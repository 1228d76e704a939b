// The bitmap atlas's slots, preparation and placement. The GL half (texture storage, uploads,
// the slot table's buffer texture) is in BitmapFillAtlasGpu.cpp.
#include "brennicswf/renderer/BitmapFillAtlas.h"

#include <stb_dxt.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/util/SwfLog.h"
#include "util/memory/VirtualMemory.h"

namespace brennic::swf {

namespace {

// Keeps a pool of bitmap slots, turns their bitmaps into bordered, mip-mapped and optionally
// DXT5-compressed pixels, and packs these into layers. A slot goes from register_bitmap through
// generate, run by the worker thread or by place if the worker has not reached it, to a rectangle
// found by fit_texture. mark_needed collects the slots wanted, and place_needed places them and
// returns the newly placed ones. The atlas lock covers placement and a slot's busy byte covers its
// pixels; where both are held, the lock is taken first. Evicted slots keep their pixels, so
// placing them again needs no decoding.
void take_busy(std::atomic<uint8_t>& busy) {
    while (busy.exchange(1, std::memory_order_acquire) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void release_busy(std::atomic<uint8_t>& busy) { busy.store(0, std::memory_order_release); }

// Ranges are half-open, so neighbours may share an edge: a rectangle covering x 0 to 64 does not
// overlap one that starts at x 64.
bool overlaps(const PlacedRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    return x < r.x1 && r.x0 < x + w && y < r.y1 && r.y0 < y + h;
}

// Premultiplied RGBA resampling in linear space with the resizer's default filter and clamped
// edges; false when the resizer refuses (it only does for sizes it cannot allocate for).
bool resize_rgba(const uint8_t* in, int32_t w, int32_t h, uint8_t* out, int32_t ow, int32_t oh) {
    return stbir_resize_uint8_generic(in, w, h, 0, out, ow, oh, 0, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                                      STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                                      nullptr) != 0;
}

std::string describe_bitmap(const DefineBits& b) {
    std::string s = "bitmap " + std::to_string(b.character_id);
    if (b.dictionary != nullptr && b.dictionary->owner != nullptr)
        s += " of " + b.file_name();
    return s;
}

// Extends the committed front part of a reserved range, which never moves, so pointers to existing
// elements stay valid. Growth is by at least half, rounded up to whole pages: with 4096-byte
// pages, 8192 bytes committed and 8200 needed, the target is 12288. On failure the committed size
// is unchanged.
template <class T>
bool grow_committed(T* base, uint64_t reserved, uint64_t& committed, uint64_t count) {
    const uint64_t need = count * sizeof(T);
    if (need <= committed)
        return true;
    const uint64_t page = static_cast<uint64_t>(system_page_size());
    uint64_t target = std::max<uint64_t>(need, committed + committed / 2);
    target = (target + page - 1) / page * page;
    target = std::min(target, reserved);
    if (target < need)
        return false;
    if (!commit_pages(reinterpret_cast<char*>(base) + committed, target - committed))
        return false;
    committed = target;
    return true;
}

} // namespace

// Points near the top or left edge come first, since the smaller coordinate is compared before the
// larger: (0, 500) precedes (8, 8). The last two comparisons keep mirrored points such as (8, 16)
// and (16, 8) distinct; without them the set would treat the two as one and drop a candidate.
bool CandidateOrder::operator()(const AtlasPoint& p, const AtlasPoint& q) const {
    const int32_t pmin = std::min(p.x, p.y), qmin = std::min(q.x, q.y);
    if (pmin != qmin)
        return pmin < qmin;
    const int32_t pmax = std::max(p.x, p.y), qmax = std::max(q.x, q.y);
    if (pmax != qmax)
        return pmax < qmax;
    if (p.x != q.x)
        return p.x < q.x;
    return p.y < q.y;
}

// Undoes what placing did to the candidates: the rectangle's own corner becomes free again, and
// the two corners it had offered go. The last rectangle moves into position i, so indices are not
// stable across this call.
void AtlasLayer::remove_rect(size_t i) {
    const PlacedRect r = rects[i];
    candidates.insert({r.x0, r.y0});
    candidates.erase({r.x1, r.y0});
    candidates.erase({r.x0, r.y1});
    rects[i] = rects.back();
    rects.pop_back();
}

// Finds a spot for a w by h rectangle at one of the candidate corners and returns its place, or a
// default result if none fits. Without evict only free space counts; with it, rectangles of
// evictable slots may be pushed out. The caller holds the atlas lock, since both modes change the
// layer and eviction changes other slots.
BitmapAtlasTextureInfo AtlasLayer::try_place(int32_t w, int32_t h, int32_t slot, bool evict) {
    auto in_bounds = [&](const AtlasPoint& p) {
        return p.x >= xmin && p.x + w <= xmax && p.y >= ymin && p.y + h <= ymax;
    };
    auto take = [&](const AtlasPoint& p) {
        rects.push_back({p.x, p.x + w, p.y, p.y + h, slot});
        candidates.erase(p);
        candidates.insert({p.x + w, p.y});
        candidates.insert({p.x, p.y + h});
        return BitmapAtlasTextureInfo{index, p.x, p.x + w, p.y, p.y + h, slot};
    };
    if (!evict) {
        for (const AtlasPoint& p : candidates) {
            if (!in_bounds(p))
                continue;
            bool free = true;
            for (const PlacedRect& r : rects)
                if (overlaps(r, p.x, p.y, w, h)) {
                    free = false;
                    break;
                }
            if (free)
                return take(AtlasPoint(p));
        }
        return {};
    }

    // The search runs on a copy of the candidates as they would be with all evictable rectangles
    // gone. The real set changes only once a spot is chosen, so a failed search evicts nothing.
    CandidateSet copy = candidates;
    for (const PlacedRect& r : rects) {
        if (!atlas->slot(r.slot).evictable)
            continue;
        copy.insert({r.x0, r.y0});
        copy.erase({r.x1, r.y0});
        copy.erase({r.x0, r.y1});
    }
    for (const AtlasPoint& p : copy) {
        if (!in_bounds(p))
            continue;
        bool blocked = false;
        for (const PlacedRect& r : rects)
            if (overlaps(r, p.x, p.y, w, h) && !atlas->slot(r.slot).evictable) {
                blocked = true;
                break;
            }
        if (blocked)
            continue;
        for (size_t i = 0; i < rects.size();) {
            if (overlaps(rects[i], p.x, p.y, w, h)) {
                // The slot must be reset before remove_rect, which overwrites rects[i] with the
                // last entry. For the same reason i does not advance after a removal: the entry
                // moved in has yet to be tested.
                atlas->slot(rects[i].slot).reset_placement();
                atlas->table_dirty = true;
                remove_rect(i);
            } else {
                ++i;
            }
        }
        return take(p);
    }
    return {};
}

// Forgets only where the slot was. The pixels and the generated flag stay, so a later place goes
// straight to finding a rectangle.
void BitmapSlot::reset_placement() {
    placed = uploaded = evictable = false;
    layer = -1;
    std::fill(std::begin(rect), std::end(rect), 0);
    std::fill(std::begin(image_rect), std::end(image_rect), 0);
}

// Only address space is taken here, for the largest number of slots; register_bitmap commits
// memory as slots are added. If a reservation gives null, register_bitmap refuses new slots.
BitmapFillAtlas::BitmapFillAtlas() {
    info_ = static_cast<BitmapSlotInfo*>(
        reserve_address_space(static_cast<int64_t>(kMaxSlots) * sizeof(BitmapSlotInfo), info_reserved_));
    slots_ = static_cast<BitmapSlot*>(
        reserve_address_space(static_cast<int64_t>(kMaxSlots) * sizeof(BitmapSlot), slots_reserved_));
}

BitmapFillAtlas::~BitmapFillAtlas() {
    // The worker must have ended before the slots it writes to are freed.
    stop_generation();
    const uint32_t n = slot_count();
    for (uint32_t i = 0; i < n; ++i) {
        std::free(slots_[i].pixels);
        // The slots were made by placement new in reserved memory, so their destructors have to be
        // called by hand.
        slots_[i].~BitmapSlot();
    }
    if (info_ != nullptr)
        release_address_space(info_, info_reserved_);
    if (slots_ != nullptr)
        release_address_space(slots_, slots_reserved_);
}

// Call this before bitmaps are generated: generate sizes the pixel buffer from the alignment, and
// place works out the same size again later. Scales above 1 are cut to 1, so bitmaps are never
// enlarged.
void BitmapFillAtlas::configure(const BitmapAtlasSettings& s) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    compressed = s.compressed;
    scale_big = std::min(s.scale_big, 1.0);
    scale_small = std::min(s.scale_small, 1.0);
    // A scale of zero or less would make every bitmap a single pixel at best, NaN at worst.
    if (!(scale_big > 0.0))
        scale_big = 1.0;
    if (!(scale_small > 0.0))
        scale_small = 1.0;
    width = height = std::clamp(s.size, 256, 16384);
    if (width != s.size)
        log_info("auto", "texture_atlas_size " + std::to_string(s.size) + " is outside 256..16384; using " +
                             std::to_string(width));
    // DXT5 works on blocks of 4 by 4 texels, so a compressed side must still be a multiple of 4 at
    // the smallest mip level. With 2 mip levels that makes the alignment 16.
    alignment = compressed ? 4 << mip_levels : 8;
    min_layers = std::max(s.min_layers, 0);
}

int32_t BitmapFillAtlas::align(int32_t n) const {
    const int32_t r = n % alignment;
    return r == 0 ? n : n + (alignment - r);
}

// The longest image side whose bordered, aligned rectangle is still smaller than a layer, as
// fit_texture demands. For a side of 4096 and an alignment of 8 the largest rectangle side is
// 4088, and the border comes off that twice.
int32_t BitmapFillAtlas::max_image_side() const {
    const int32_t largest = (std::min(width, height) - 1) / alignment * alignment;
    return std::max(largest - 2 * border, 1);
}

// Counts 4-byte units for level 0 and all mip levels. A 64x64 image with 2 levels has 4096 + 1024
// + 256 = 5376 texels; uncompressed that is 5376 units, while DXT5 takes one byte per texel and so
// 1344 units.
uint64_t BitmapFillAtlas::mip_chain_units(int32_t pw, int32_t ph) const {
    uint64_t sum = 0;
    for (int32_t i = 0; i <= mip_levels; ++i)
        sum += static_cast<uint64_t>(pw >> i) * static_cast<uint64_t>(ph >> i);
    return compressed ? sum / 4 : sum;
}

int32_t BitmapFillAtlas::register_bitmap(DefineBits& bitmap) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Released slots are reused first, the latest one before the others. The worker may already be
    // past such an index, in which case place generates its pixels.
    if (!free_slots.empty()) {
        const int32_t s = free_slots[free_slots.count - 1];
        --free_slots.count;
        slots_[s].source = &bitmap;
        slots_[s].in_use = true;
        return s;
    }
    const uint32_t n = slot_count_.load(std::memory_order_relaxed);
    if (n >= kMaxSlots || info_ == nullptr || slots_ == nullptr ||
        !grow_committed(info_, info_reserved_, info_committed_, n + 1) ||
        !grow_committed(slots_, slots_reserved_, slots_committed_, n + 1)) {
        log_info("auto", "WARNING: the bitmap atlas holds no more bitmaps; " + describe_bitmap(bitmap) +
                             " draws nothing");
        // No slot: mark_needed and release_bitmap both ignore negative numbers, so the caller may
        // pass this value on to them.
        return -1;
    }
    info_[n] = BitmapSlotInfo{};
    BitmapSlot* s = new (&slots_[n]) BitmapSlot();
    s->slot = static_cast<int32_t>(n);
    s->in_use = true;
    s->source = &bitmap;
    // The count is raised only after the slot is constructed, so that a thread which reads the new
    // count with acquire ordering finds a finished slot.
    slot_count_.store(n + 1, std::memory_order_release);
    return static_cast<int32_t>(n);
}

void BitmapFillAtlas::release_bitmap(int32_t s) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (s < 0 || static_cast<uint32_t>(s) >= slot_count())
        return;
    BitmapSlot& slot = slots_[s];
    // Waits until a running generate is done with the bitmap. The bitmap must therefore stay alive
    // until this call returns; afterwards the slot no longer refers to it.
    take_busy(slot.busy);
    if (slot.placed)
        table_dirty = true;
    if (slot.placed && slot.layer >= 0 && slot.layer < layer_count) {
        AtlasLayer& layer = layers[static_cast<size_t>(slot.layer)];
        for (size_t i = 0; i < layer.rects.size(); ++i)
            if (layer.rects[i].slot == s) {
                layer.remove_rect(i);
                break;
            }
    }
    slot.reset_placement();
    slot.in_use = slot.generated = false;
    slot.source = nullptr;
    std::free(slot.pixels);
    slot.pixels = nullptr;
    slot.pixel_bytes = 0;
    free_slots.push_back(s);
    release_busy(slot.busy);
}

// Only sets flags, so duplicates in the list cost nothing; place_needed acts on the flags and
// clears them.
void BitmapFillAtlas::mark_needed(const int32_t* slot_list, uint32_t count) {
    const uint32_t n = slot_count();
    if (needed.size() < n)
        needed.resize(n, 0);
    for (uint32_t i = 0; i < count; ++i)
        if (slot_list[i] >= 0 && static_cast<uint32_t>(slot_list[i]) < n)
            needed[static_cast<size_t>(slot_list[i])] = 1;
}

// Evictable slots keep their place until another bitmap needs the room. place_needed clears the
// mark again for the slots that are wanted.
void BitmapFillAtlas::mark_all_evictable() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint32_t n = slot_count();
    for (uint32_t i = 0; i < n; ++i)
        slots_[i].evictable = true;
}

// Empties all layers without removing them or discarding pixels; slots get a new place when they
// are next needed.
void BitmapFillAtlas::reset_placement() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint32_t n = slot_count();
    for (uint32_t i = 0; i < n; ++i)
        slots_[i].reset_placement();
    for (AtlasLayer& layer : layers) {
        layer.candidates = {{0, 0}};
        layer.rects.clear();
    }
    table_dirty = true;
}

void BitmapSlot::generate(BitmapFillAtlas& atlas) {
    take_busy(busy);
    // Checked with the busy byte held: when the worker and place want the same slot, the second
    // waits and then finds the work done.
    if (generated || source == nullptr) {
        release_busy(busy);
        return;
    }
    DefineBits& bits = *source;
    const uint32_t* image = (bits.used_repeating || bits.used_clipped) ? bits.decode_pixels() : nullptr;
    if (image == nullptr) {
        // Unused, or undecodable (the tag has said why): nothing to place, ever.
        if (bits.used_repeating || bits.used_clipped)
            bits.release_pixels();
        generated = true;
        release_busy(busy);
        return;
    }
    const int32_t w = bits.width, h = bits.height;
    // Images of up to 1048576 pixels, such as 1024x1024, use the small scale and larger ones the
    // big scale.
    double f = static_cast<int64_t>(w) * h < 1048577 ? atlas.scale_small : atlas.scale_big;
    const int32_t limit = atlas.max_image_side();
    // The scaled size is truncated to an integer, so anything below limit + 1 still ends up within
    // the limit.
    if (w * f >= limit + 1.0 || h * f >= limit + 1.0) {
        const double fit = std::min(static_cast<double>(limit) / w, static_cast<double>(limit) / h);
        log_warning("auto", "WARNING: " + describe_bitmap(bits) + " (" + std::to_string(w) + "x" +
                                std::to_string(h) + ") is too large for the bitmap atlas; drawn at " +
                                std::to_string(std::max(static_cast<int32_t>(w * fit), 1)) + "x" +
                                std::to_string(std::max(static_cast<int32_t>(h * fit), 1)));
        f = std::min(f, fit);
    }
    std::vector<uint32_t> scaled;
    int32_t W = w, H = h;
    if (std::fabs(f - 1.0) >= 0.0001) {
        W = std::max(static_cast<int32_t>(w * f), 1);
        H = std::max(static_cast<int32_t>(h * f), 1);
        scaled.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0xFF000000u);
        resize_rgba(reinterpret_cast<const uint8_t*>(image), w, h, reinterpret_cast<uint8_t*>(scaled.data()), W, H);
        image = scaled.data();
    }
    width = W;
    height = H;
    const int32_t b = atlas.border;
    // The border lies on all four sides, and alignment adds further texels at the right and bottom
    // only.
    const int32_t PW = atlas.align(W + 2 * b), PH = atlas.align(H + 2 * b);
    const uint64_t units = atlas.mip_chain_units(PW, PH);
    pixel_bytes = 4 * units;
    pixels = static_cast<uint32_t*>(std::calloc(units, 4));
    // With no memory the slot counts as generated but has no pixels, so place leaves it unplaced
    // and no second attempt is made.
    if (pixels == nullptr) {
        pixel_bytes = 0;
        bits.release_pixels();
        generated = true;
        release_busy(busy);
        return;
    }
    std::vector<uint32_t> work;
    uint32_t* levels = pixels;
    // Compressed output holds only blocks, so the raw levels need a scratch buffer of their own.
    // Uncompressed levels are written straight into the slot's pixels.
    if (atlas.compressed) {
        uint64_t total = 0;
        for (int32_t i = 0; i <= atlas.mip_levels; ++i)
            total += static_cast<uint64_t>(PW >> i) * static_cast<uint64_t>(PH >> i);
        work.assign(total, 0u);
        levels = work.data();
    }
    const bool repeat = bits.used_repeating;
    for (int32_t r = -b; r < PH - b; ++r) {
        // The border and padding repeat the image if it is used as a repeating fill, and otherwise
        // stretch its edge texels, so filtering at the edge does not pick up a neighbour. With H =
        // 10, row -1 reads row 9 when repeating and row 0 when clamped. A bitmap used both ways
        // gets the repeating border.
        const int32_t sy = repeat ? ((r % H) + H) % H : std::clamp(r, 0, H - 1);
        uint32_t* row = levels + static_cast<size_t>(r + b) * static_cast<size_t>(PW);
        const uint32_t* src = image + static_cast<size_t>(sy) * static_cast<size_t>(W);
        for (int32_t c = -b; c < PW - b; ++c) {
            const int32_t sx = repeat ? ((c % W) + W) % W : std::clamp(c, 0, W - 1);
            row[c + b] = src[sx];
        }
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(pixels);
    if (atlas.compressed) {
        compress_dxt5(out, reinterpret_cast<const uint8_t*>(levels), PW, PH);
        // One byte per texel, so the next level's blocks start PW * PH bytes further on.
        out += static_cast<size_t>(PW) * static_cast<size_t>(PH);
    }
    uint32_t* previous = levels;
    for (int32_t i = 1; i <= atlas.mip_levels; ++i) {
        const int32_t pw = PW >> (i - 1), ph = PH >> (i - 1);
        const int32_t lw = PW >> i, lh = PH >> i;
        // Levels lie one after another without gaps, and each is made by halving the one before
        // it.
        uint32_t* level = previous + static_cast<size_t>(pw) * static_cast<size_t>(ph);
        resize_rgba(reinterpret_cast<const uint8_t*>(previous), pw, ph, reinterpret_cast<uint8_t*>(level), lw, lh);
        if (atlas.compressed) {
            compress_dxt5(out, reinterpret_cast<const uint8_t*>(level), lw, lh);
            out += static_cast<size_t>(lw) * static_cast<size_t>(lh);
        }
        previous = level;
    }
    // The slot now has its own copy of the texels, so the decoded image can go.
    bits.release_pixels();
    generated = true;
    release_busy(busy);
}

void BitmapSlot::place(BitmapFillAtlas& atlas) {
    if (placed || uploaded || source == nullptr)
        return;
    // Returns at once if the pixels exist, waits if the worker is making them, and otherwise makes
    // them here on the calling thread.
    generate(atlas);
    if (pixels == nullptr)
        return;
    const int32_t b = atlas.border;
    // The size must come out as in generate, because the pixels are laid out in rows of exactly
    // this width.
    const BitmapAtlasTextureInfo r = atlas.fit_texture(atlas.align(width + 2 * b), atlas.align(height + 2 * b), slot);
    rect[0] = r.x0, rect[1] = r.x1, rect[2] = r.y0, rect[3] = r.y1;
    layer = r.layer;
    // The rectangle without its border. The texture coordinates below come from it, so they span
    // the image alone.
    image_rect[0] = r.x0 + b, image_rect[1] = r.x0 + b + width;
    image_rect[2] = r.y0 + b, image_rect[3] = r.y0 + b + height;
    BitmapSlotInfo& i = atlas.info(slot);
    i.u_min = static_cast<float>(image_rect[0]) / static_cast<float>(atlas.width);
    i.v_min = static_cast<float>(image_rect[2]) / static_cast<float>(atlas.height);
    i.u_max = static_cast<float>(image_rect[1]) / static_cast<float>(atlas.width);
    i.v_max = static_cast<float>(image_rect[3]) / static_cast<float>(atlas.height);
    i.layer = static_cast<float>(layer);
    placed = true;
}

// Walks the slots without holding the lock during generation, so other threads can register and
// place meanwhile. The count is read again after each slot to take in bitmaps registered during
// the run; those added after the end are generated by place.
void BitmapFillAtlas::GenerateAllTextures() {
    uint32_t n = slot_count();
    for (uint32_t i = 0; i < n && !stop.load(std::memory_order_acquire); ++i) {
        slots_[i].generate(*this);
        std::lock_guard<std::recursive_mutex> guard(lock);
        n = slot_count();
    }
    log_info("auto", "Bitmaps Finished Loading");
}

// A worker that has finished stays joinable, so a further run starts only after stop_generation
// has been called.
void BitmapFillAtlas::start_generation() {
    if (generator.joinable())
        return;
    stop.store(false);
    generator = std::thread([this] { GenerateAllTextures(); });
}

// The flag is tested between slots, so this waits for the bitmap in progress. Do not call it with
// the atlas lock held: the worker takes that lock after each slot and the join would never return.
void BitmapFillAtlas::stop_generation() {
    stop.exchange(true);
    if (generator.joinable())
        generator.join();
}

BitmapAtlasTextureInfo BitmapFillAtlas::fit_texture(int32_t w, int32_t h, int32_t slot_number) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (w < width && h < height) {
        // Rectangles over half a layer in both directions search from the newest layer back, the
        // others from the oldest. In a 4096 layer, 2056x2056 is big and 2048x2048 is not.
        const bool big = width < 2 * w && height < 2 * h;
        // Free space in all layers is tried before anything is evicted, and a layer is added only
        // when eviction fails too.
        for (bool evict : {false, true}) {
            for (size_t k = 0; k < layers.size(); ++k) {
                AtlasLayer& layer = layers[big ? layers.size() - 1 - k : k];
                const BitmapAtlasTextureInfo r = layer.try_place(w, h, slot_number, evict);
                if (r.layer >= 0)
                    return r;
            }
        }
        AddLayer();
        const BitmapAtlasTextureInfo r = layers.back().try_place(w, h, slot_number, false);
        if (r.layer >= 0)
            return r;
    }
    raise_fatal("auto", "Bitmap Fill could not fit into atlas");
}

void BitmapFillAtlas::AddLayer() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    AtlasLayer layer;
    // The index equals the layer's position in layers, which release_bitmap relies on to find a
    // slot's layer.
    layer.index = layer_count;
    layer.atlas = this;
    layer.xmin = 0, layer.xmax = width, layer.ymin = 0, layer.ymax = height;
    layer.candidates = {{0, 0}};
    layers.push_back(std::move(layer));
    ++layer_count;
    log_info("auto", "Added Bitmap Atlas Layer");
}

std::vector<int32_t> BitmapFillAtlas::place_needed() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::vector<int32_t> fresh;
    // The flag list may be shorter than the slot table, as only mark_needed lengthens it.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(needed.size()), slot_count());
    for (uint32_t s = 0; s < n; ++s) {
        if (needed[s] == 0)
            continue;
        BitmapSlot& slot = slots_[s];
        // A needed slot that was still evictable may have lost its place to an earlier one in this
        // very loop; it is then placed again here and reported as fresh.
        if (!slot.placed) {
            slot.place(*this);
            if (slot.placed)
                fresh.push_back(static_cast<int32_t>(s));
        }
        // From here on, later placements in this loop cannot push the slot out.
        slot.evictable = false;
        needed[s] = 0;
    }
    return fresh;
}

// Writes 16 bytes per 4x4 block, 8 of alpha and then 8 of colour. Both sides should be multiples
// of 4, since a remainder is left out.
void compress_dxt5(uint8_t* destination, const uint8_t* rgba, int32_t width, int32_t height) {
    uint8_t block[64];
    uint8_t alpha[16];
    for (int32_t by = 0; by < height / 4; ++by)
        for (int32_t bx = 0; bx < width / 4; ++bx) {
            for (int32_t j = 0; j < 16; ++j) {
                const uint8_t* p = rgba + (static_cast<size_t>(by * 4 + j / 4) * static_cast<size_t>(width) +
                                           static_cast<size_t>(bx * 4 + j % 4)) * 4;
                std::memcpy(block + 4 * j, p, 4);
                alpha[j] = p[3];
                // Alpha is coded separately, so the colour block is made opaque.
                block[4 * j + 3] = 255;
            }
            uint8_t* out = destination + (static_cast<size_t>(by) * static_cast<size_t>(width / 4) + bx) * 16;
            stb_compress_bc4_block(out, alpha);
            stb_compress_dxt_block(out + 8, block, 0, STB_DXT_NORMAL);
        }
}

void decode_dxt5_block(int32_t x, int32_t y, int32_t row_width, const uint8_t* block, uint8_t* rgba) {
    const int32_t a0 = block[0], a1 = block[1];
    uint64_t abits = 0;
    for (int i = 0; i < 6; ++i)
        abits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    const uint32_t c0 = block[8] | block[9] << 8, c1 = block[10] | block[11] << 8;
    // Widens 5 bits to 8 with rounding, so that 0 gives 0, 16 gives 132 and 31 gives 255; expand6
    // does the same for 6 bits.
    auto expand5 = [](uint32_t v) { return (v * 255 + 16 + ((v * 255 + 16) >> 5)) >> 5; };
    auto expand6 = [](uint32_t v) { return (v * 255 + 32 + ((v * 255 + 32) >> 6)) >> 6; };
    uint32_t pal[4][3];
    pal[0][0] = expand5(c0 >> 11), pal[0][1] = expand6((c0 >> 5) & 63), pal[0][2] = expand5(c0 & 31);
    pal[1][0] = expand5(c1 >> 11), pal[1][1] = expand6((c1 >> 5) & 63), pal[1][2] = expand5(c1 & 31);
    for (int c = 0; c < 3; ++c) {
        pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
        pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
    }
    const uint32_t cbits = block[12] | block[13] << 8 | block[14] << 16 | static_cast<uint32_t>(block[15]) << 24;
    for (int32_t j = 0; j < 16; ++j) {
        const int32_t col = j % 4, row = j / 4;
        // Columns beyond the row are dropped, as they would land in the next row; rows have no
        // such check, so the caller must supply room for all four.
        if (x + col >= row_width)
            continue;
        // Each texel has a 3-bit alpha index. If a0 > a1, indices 2 to 7 blend the two ends: with
        // 255 and 0, index 2 gives 6 * 255 / 7 = 218. Otherwise only 2 to 5 blend, and 6 and 7
        // mean 0 and 255.
        const int32_t ai = static_cast<int32_t>((abits >> (3 * j)) & 7);
        int32_t a;
        if (ai == 0)
            a = a0;
        else if (ai == 1)
            a = a1;
        else if (a0 > a1)
            a = ((8 - ai) * a0 + (ai - 1) * a1) / 7;
        else if (ai == 6)
            a = 0;
        else if (ai == 7)
            a = 255;
        else
            a = ((6 - ai) * a0 + (ai - 1) * a1) / 5;
        const uint32_t ci = (cbits >> (2 * j)) & 3;
        uint8_t* p = rgba + (static_cast<size_t>(y + row) * static_cast<size_t>(row_width) + static_cast<size_t>(x + col)) * 4;
        p[0] = static_cast<uint8_t>(pal[ci][0]);
        p[1] = static_cast<uint8_t>(pal[ci][1]);
        p[2] = static_cast<uint8_t>(pal[ci][2]);
        p[3] = static_cast<uint8_t>(a);
    }
}

void decode_dxt5(const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba) {
    for (int32_t by = 0; by < height / 4; ++by)
        for (int32_t bx = 0; bx < width / 4; ++bx)
            decode_dxt5_block(bx * 4, by * 4, width, blocks + (static_cast<size_t>(by) * (width / 4) + bx) * 16, rgba);
}

void BitmapFillAtlas::dump_layers(const std::string& prefix) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (layer_count <= 0)
        return;
    const size_t pixels_per_layer = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> image(pixels_per_layer), decoded(pixels_per_layer);
    for (int32_t n = 0; n < layer_count; ++n) {
        std::fill(image.begin(), image.end(), 0u);
        for (const PlacedRect& r : layers[static_cast<size_t>(n)].rects) {
            const BitmapSlot& s = slots_[r.slot];
            // Placed slots that are not uploaded stay transparent in the image.
            if (!s.uploaded || s.pixels == nullptr)
                continue;
            const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
            const uint32_t* level0 = s.pixels;
            // Level 0 comes first in the pixels, so decoding w by h texels from the start never
            // touches the mip levels.
            if (compressed) {
                decode_dxt5(reinterpret_cast<const uint8_t*>(s.pixels), w, h, reinterpret_cast<uint8_t*>(decoded.data()));
                level0 = decoded.data();
            }
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(image.data() + static_cast<size_t>(r.y0 + y) * width + r.x0,
                            level0 + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
        }
        const std::string path = prefix + std::to_string(n) + ".png";
        stbi_write_png(path.c_str(), width, height, 4, image.data(), width * 4);
    }
}

// Doubles from the first side until all placed rectangles fit, but never beyond the layer: an
// extent of 1500 would take a first side of 1024 to 2048.
int32_t BitmapFillAtlas::texture_side() const {
    int32_t extent = 0;
    for (const AtlasLayer& layer : layers)
        for (const PlacedRect& r : layer.rects)
            extent = std::max({extent, r.x1, r.y1});
    int32_t side = kFirstTextureSide;
    while (side < extent && side < width)
        side *= 2;
    return std::min({side, width, height});
}

std::vector<BitmapSlotInfo> BitmapFillAtlas::shader_table(int32_t side) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint32_t n = slot_count();
    // The table is indexed by slot number, so slots that are not uploaded keep a default entry
    // instead of being left out.
    std::vector<BitmapSlotInfo> table(n);
    for (uint32_t s = 0; s < n; ++s) {
        if (!slots_[s].uploaded)
            continue;
        table[s] = info_[s];
        // A texel at x 512 is at 0.125 of a 4096 layer but at 0.25 of a 2048 texture.
        if (side > 0 && (side != width || side != height)) {
            // The texture is smaller than a layer: the same texels are a larger share of it.
            const int32_t* r = slots_[s].image_rect;
            const auto f = static_cast<float>(side);
            table[s].u_min = static_cast<float>(r[0]) / f;
            table[s].v_min = static_cast<float>(r[2]) / f;
            table[s].u_max = static_cast<float>(r[1]) / f;
            table[s].v_max = static_cast<float>(r[3]) / f;
        }
    }
    return table;
}

// Created at the first call and shared by the whole process.
BitmapFillAtlas& bitmap_fill_atlas() {
    static BitmapFillAtlas atlas;
    return atlas;
}

} // namespace brennic::swf
