// Bitmap tags: the header is read at load and the bitmap registered with the atlas; the pixels
// are decoded only when the atlas asks, and freed again right after it has copied them.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/SWFTag.h"

namespace brennic::swf {

// The largest bitmap side the atlas holds; a larger header is refused rather than allocated.
constexpr uint32_t kMaxBitmapSide = 4096;

class JPEGTables : public SWFTag {
public:
    const uint8_t* data = nullptr; // into `copy`, so it outlives the file's bytes
    uint32_t data_length = 0;
    std::vector<uint8_t> copy;

    void decode() override;
};

class DefineBits : public SWFTag {
public:
    uint8_t version = 1;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint32_t> pixels; // RGBA, red in the low byte, rows top to bottom
    int32_t atlas_slot = -1;
    bool used_repeating = false;
    bool used_clipped = false;

    explicit DefineBits(uint8_t v) : version(v) {}
    ~DefineBits() override;

    // width × height RGBA pixels valid until release_pixels, or null when the image cannot be
    // decoded (the reason is logged).
    virtual const uint32_t* decode_pixels() { return nullptr; }
    virtual void release_pixels() {}

protected:
    void copy_body(); // the tag keeps its own bytes past the release of the file's bytes
    void register_with_atlas();
    bool check_size(uint32_t w, uint32_t h) const;
};

class DefineBitsJPEG : public DefineBits {
public:
    const uint8_t* image_data = nullptr;
    const uint8_t* alpha_data = nullptr;
    int32_t image_length = 0;
    int32_t alpha_length = 0;

    explicit DefineBitsJPEG(uint8_t v) : DefineBits(v) {}
    void decode() override;
    const uint32_t* decode_pixels() override;
    void release_pixels() override;

private:
    std::vector<uint8_t> joined_; // JPEG tables + image for version 1
};

class DefineBitsLoseless : public DefineBits {
public:
    uint8_t format = 0;
    uint16_t table_size = 0;
    uint8_t* inflated = nullptr;
    uint32_t inflated_size = 0;

    explicit DefineBitsLoseless(uint8_t v) : DefineBits(v) {}
    void decode() override;
    const uint32_t* decode_pixels() override;
    void release_pixels() override;

private:
    void free_work();
    std::vector<uint32_t> inflated_buffer_; // words, so the rewritten pixels are aligned
    uint32_t header_end_ = 0;
};

} // namespace brennic::swf
