// Every bitmap that a bitmap fill draws lives in one layered texture atlas: square layers of
// padded, block-aligned rectangles, DXT5 (or RGBA8) with three extra mip levels, and a float
// table telling the fill shader where each bitmap sits. Bitmap tags register while files load
// and get a slot (their mesh vertices' fill parameter); a generator thread then prepares every
// used bitmap (decode, scale, border, mip levels, compression); the render thread places only
// the bitmaps drawn this frame, evicting ones of earlier scenes when room runs short.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "util/memory/CustomVector.h"

namespace brennic {
class Material;
}

namespace brennic::swf {

class DefineBits;
class BitmapFillAtlas;

// What the fill shader reads per slot: the image's rectangle in atlas units and its layer.
struct BitmapSlotInfo {
    float u_min = 0.0f, v_min = 0.0f, u_max = 0.0f, v_max = 0.0f;
    float layer = 0.0f;
};

struct BitmapSlot {
    int32_t slot = 0;
    bool in_use = false;
    bool generated = false; // pixels hold the prepared image (or the bitmap needs none)
    bool placed = false;
    bool uploaded = false;
    bool evictable = false;
    int32_t width = 0, height = 0; // after scaling
    DefineBits* source = nullptr;
    uint32_t* pixels = nullptr; // padded level 0 then the mip levels, DXT5 blocks or RGBA8
    uint64_t pixel_bytes = 0;
    int32_t layer = -1;
    int32_t rect[4] = {0, 0, 0, 0};       // x0, x1, y0, y1 of the padded, aligned rectangle
    int32_t image_rect[4] = {0, 0, 0, 0}; // the image inside it
    std::atomic<uint8_t> busy{0};

    void generate(BitmapFillAtlas& atlas);
    void place(BitmapFillAtlas& atlas);
    void reset_placement();
};

struct PlacedRect {
    int32_t x0, x1, y0, y1, slot;
};

struct AtlasPoint {
    int32_t x, y;
};

// Square shells around the top-left corner first: by min(x, y), then max(x, y), then x, then y.
struct CandidateOrder {
    bool operator()(const AtlasPoint& p, const AtlasPoint& q) const;
};
using CandidateSet = std::set<AtlasPoint, CandidateOrder>;

// layer -1 (and slot -1): no room.
struct BitmapAtlasTextureInfo {
    int32_t layer = -1, x0 = 0, x1 = 0, y0 = 0, y1 = 0, slot = -1;
};

class AtlasLayer {
public:
    int32_t index = 0;
    BitmapFillAtlas* atlas = nullptr;
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    std::vector<PlacedRect> rects;
    CandidateSet candidates;

    BitmapAtlasTextureInfo try_place(int32_t w, int32_t h, int32_t slot, bool evict);
    // Removes the rectangle at i (the last one moves into its place) and gives its corner back.
    void remove_rect(size_t i);
};

struct BitmapAtlasSettings {
    bool compressed = true;       // "texture_compression"
    double scale_big = 1.0;       // "texture_scale_big", for bitmaps above 1024 × 1024 pixels
    double scale_small = 1.0;     // "texture_scale_small"
    int32_t size = 4096;          // "texture_atlas_size", the side of a layer
    int32_t min_layers = 0;       // layers the texture may reach before it must grow again
};

class BitmapFillAtlas {
public:
    // The slot table never moves: pointers into it stay valid while other threads register.
    static constexpr uint32_t kMaxSlots = 1u << 20;

    BitmapFillAtlas();
    ~BitmapFillAtlas();
    BitmapFillAtlas(const BitmapFillAtlas&) = delete;
    BitmapFillAtlas& operator=(const BitmapFillAtlas&) = delete;

    // The settings part of the start-up; a layer size outside 256..16384 is taken to its limit.
    void configure(const BitmapAtlasSettings& settings);

    // Parsing threads. -1 when the table is full (the bitmap then draws nothing).
    int32_t register_bitmap(DefineBits& bitmap);
    void release_bitmap(int32_t slot);

    // Render thread.
    void mark_needed(const int32_t* slot_list, uint32_t count);
    void mark_all_evictable();
    void reset_placement();

    // Generator thread: prepares every registered slot once, in order.
    void GenerateAllTextures();
    void start_generation();
    // Shutdown: asks the generator to stop after its current slot and joins it.
    void stop_generation();

    BitmapAtlasTextureInfo fit_texture(int32_t w, int32_t h, int32_t slot);
    void AddLayer();

    // The placing half of the per-frame load: places the slots marked needed that are not
    // placed yet, keeps every needed slot from eviction, clears the marks, and returns the slots
    // that got a place.
    std::vector<int32_t> place_needed();

    // The size a prepared image must not reach in either direction: its padded, aligned
    // rectangle must stay below the layer size.
    int32_t max_image_side() const;
    int32_t align(int32_t n) const;
    // Slot sizes in 32-bit units of a mip chain.
    uint64_t mip_chain_units(int32_t pw, int32_t ph) const;

    // The GL half, render thread only, with the context current. `init_textures` makes the
    // texture objects and has every flush of the frame draw list start with
    // `LoadNeededTextures`, which places the slots drawn since the last flush, uploads them and
    // the slot table before any recorded draw reaches GL. `bind_textures` gives the atlas and
    // its table to a fill material; `release_textures` goes before the context does.
    void init_textures();
    void LoadNeededTextures();
    void bind_textures(Material& material);
    void release_textures();
    // The table a shader reads holds a slot's rectangle only while its pixels are in the
    // texture; any other slot reads as empty and draws nothing. Rectangles are shares of a
    // texture of `side` texels (0: a full layer).
    std::vector<BitmapSlotInfo> shader_table(int32_t side = 0);
    // The side the texture needs for the rectangles placed now: a power of two from
    // kFirstTextureSide up, at most a layer's side. The layer size is the cap the texture grows
    // to, not its first size: a screen with a few small bitmaps needs no 4096 x 4096 layers.
    int32_t texture_side() const;
    static constexpr int32_t kFirstTextureSide = 64;

    // One PNG per layer, prefix + layer number + ".png", of the uploaded slots' level 0.
    void dump_layers(const std::string& prefix);

    uint32_t slot_count() const { return slot_count_.load(std::memory_order_acquire); }
    BitmapSlot& slot(int32_t s) { return slots_[s]; }
    BitmapSlotInfo& info(int32_t s) { return info_[s]; }
    const BitmapSlotInfo& info(int32_t s) const { return info_[s]; }
    const BitmapSlotInfo* info_table() const { return info_; }

    std::vector<AtlasLayer> layers;
    std::recursive_mutex lock;
    std::thread generator;
    CustomVectorInterface<int32_t, PodBuffer<4>> free_slots;
    std::atomic<bool> stop{false};
    std::vector<uint8_t> needed;
    int32_t width = 4096, height = 4096;
    int32_t layer_count = 0;
    int32_t border = 8;
    int32_t alignment = 8;
    int32_t mip_levels = 3;
    bool compressed = false;
    // While set, a compressed atlas goes to the texture as the plain colours its blocks decode
    // to: the same texels, but a software renderer builds the sampling of a compressed texture
    // in several times the time a plain one takes, and the first picture waits for that build.
    // The start-up's loading frames set it; the next flush after it is cleared makes the texture
    // compressed again.
    bool upload_decoded = false;
    int32_t min_layers = 0;
    double scale_big = 1.0, scale_small = 1.0;
    // A slot lost its place (released, evicted, reset): the shader's table must forget it.
    bool table_dirty = false;

private:
    BitmapSlotInfo* info_ = nullptr;
    BitmapSlot* slots_ = nullptr;
    uint64_t info_reserved_ = 0, slots_reserved_ = 0;
    uint64_t info_committed_ = 0, slots_committed_ = 0;
    std::atomic<uint32_t> slot_count_{0};
};

// DXT5 (BC3) blocks of an RGBA image whose sides are multiples of 4, rows of blocks top down.
void compress_dxt5(uint8_t* destination, const uint8_t* rgba, int32_t width, int32_t height);
// One 16-byte DXT5 block to RGBA at (x, y) of an image `row_width` pixels wide; columns at or
// past the row width are not written.
void decode_dxt5_block(int32_t x, int32_t y, int32_t row_width, const uint8_t* block, uint8_t* rgba);
// A whole image of DXT5 blocks (sides multiples of 4) to RGBA, rows top down.
void decode_dxt5(const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba);

// The process-wide atlas that bitmap tags register with.
BitmapFillAtlas& bitmap_fill_atlas();

} // namespace brennic::swf
