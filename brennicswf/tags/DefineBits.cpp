// Bitmap tags: header decoding, JPEG/PNG streams through stb_image, zlib-compressed lossless
// bitmaps and JPEG alpha planes. Every size comes from the file, so each is checked before use.
#include "brennicswf/tags/DefineBits.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/util/SwfLog.h"
#include "util/files/ImageStreamCheck.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
// Must come before the stb_image include to take effect. It equals kMaxBitmapSide, so the decoder
// itself also refuses a side that check_size would refuse; change the two together.
#define STBI_MAX_DIMENSIONS 4096
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace brennic::swf {

namespace {

std::string describe(const SWFTag& tag) {
    return tag.file_name() + ": " + tag_name(tag.code) + " " + std::to_string(tag.character_id);
}

// Rounds a row length up to a multiple of four, the padding that indexed and 16-bit rows carry: 5
// gives 8, and 8 stays 8.
uint32_t row_bytes(uint32_t bytes) { return (bytes + 3u) & ~3u; }


} // namespace

// Keeps the shared JPEG tables and publishes this tag through the dictionary. A version 1 image
// picks them up inside its own decode, so the tables tag has to be decoded before the images that
// rely on it.
void JPEGTables::decode() {
    reader.align();
    data_length = reader.remaining();
    copy.assign(reader.here(), reader.here() + data_length);
    data = copy.data();
    if (dictionary != nullptr)
        dictionary->jpeg_tables = this;
}

// A slot of -1 means the bitmap was not registered, so there is nothing to give back. The hook is
// tested as well, since it may be unset.
DefineBits::~DefineBits() {
    if (atlas_slot >= 0 && loader_hooks().release_bitmap != nullptr)
        loader_hooks().release_bitmap(atlas_slot);
}

// Runs before the first field is read, so that pointers later taken with reader.here() lead into
// the tag's own copy and not into the file's bytes.
void DefineBits::copy_body() {
    reader.align();
    const uint32_t n = reader.remaining();
    const uint8_t* start = reader.here();
    reader.assign_copy(start, n);
}

// Hands the tag itself to the hook, so both decode methods call this after they have filled in
// width and height. Without a hook atlas_slot stays -1.
void DefineBits::register_with_atlas() {
    if (loader_hooks().register_bitmap != nullptr)
        atlas_slot = loader_hooks().register_bitmap(*this);
}

// Accepts sides from 1 to kMaxBitmapSide inclusive. The pixel decoders rely on this limit for
// their 16-bit casts and 32-bit size arithmetic, so it has to run before either.
bool DefineBits::check_size(uint32_t w, uint32_t h) const {
    if (w == 0 || h == 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) {
        log_info("SWF_Loading", describe(*this) + ": bitmap size " + std::to_string(w) + "x" +
                                       std::to_string(h) + " is outside 1.." + std::to_string(kMaxBitmapSide));
        return false;
    }
    return true;
}

// Locates the image and alpha streams and reads the picture's size, but decodes no pixels.
// image_data and alpha_data are borrowed pointers into the reader's copy, or into joined_ for a
// version 1 image with tables; they hold until release_pixels.
void DefineBitsJPEG::decode() {
    copy_body();
    character_id = reader.read_u16();
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
    if (version == 1 || version == 2) {
        image_length = static_cast<int32_t>(reader.remaining());
        image_data = reader.here();
        if (version == 1 && dictionary != nullptr && dictionary->jpeg_tables != nullptr) {
            const JPEGTables& t = *dictionary->jpeg_tables;
            size_t tables_len = t.data_length;
            const uint8_t* img = image_data;
            size_t img_len = static_cast<size_t>(image_length);
            // The tables stream ends with an end-of-image marker and the image starts with a
            // start-of-image marker; drop both so the joined stream is one JPEG.
            if (tables_len >= 2 && t.data[tables_len - 2] == 0xFF && t.data[tables_len - 1] == 0xD9)
                tables_len -= 2;
            if (img_len >= 2 && img[0] == 0xFF && img[1] == 0xD8) {
                img += 2;
                img_len -= 2;
            }
            // The joined stream is the tables without their end marker, then the image without its
            // start marker. With 100 bytes of tables and 500 of image, both markers present,
            // joined_ holds 98 + 498 = 596 bytes.
            joined_.resize(tables_len + img_len);
            if (tables_len != 0)
                std::memcpy(joined_.data(), t.data, tables_len);
            if (img_len != 0)
                std::memcpy(joined_.data() + tables_len, img, img_len);
            image_data = joined_.data();
            image_length = static_cast<int32_t>(joined_.size());
        }
    } else {
        // In versions 3 and 4 the offset is the byte length of the image stream, and whatever
        // follows it is the alpha plane. Version 4 has two more bytes before the image, which are
        // skipped unused, so the length check has to come after that skip.
        const uint32_t alpha_offset = reader.read_u32();
        if (version == 4)
            reader.skip(2);
        if (alpha_offset > reader.remaining())
            reader.overrun(static_cast<uint64_t>(reader.position) + alpha_offset);
        image_length = static_cast<int32_t>(alpha_offset);
        image_data = reader.here();
        reader.skip(alpha_offset);
        alpha_length = static_cast<int32_t>(reader.remaining());
        alpha_data = reader.here();
    }
    // Some encoders put an extra end/start marker pair in front of the stream.
    if (image_length >= 4 && image_data[0] == 0xFF && image_data[1] == 0xD9 && image_data[2] == 0xFF &&
        image_data[3] == 0xD8) {
        image_data += 2;
        image_length -= 2;
    }
    // Reads just the stream's header to learn the size. If the stream is refused here, width and
    // height keep their earlier values and the tag is still registered; decode_pixels repeats the
    // checks and logs the reason.
    int w = 0, h = 0, comp = 0;
    if (image_length > 0 && image_stream_fault(image_data, static_cast<size_t>(image_length), kMaxBitmapSide).empty() &&
        stbi_info_from_memory(image_data, image_length, &w, &h, &comp) != 0) {
        width = static_cast<uint16_t>(std::min(w, 0xFFFF));
        height = static_cast<uint16_t>(std::min(h, 0xFFFF));
    }
    register_with_atlas();
    log_warning("auto", "WARNING: TEXTURE ENCODED AS JPG INSTEAD OF PNG in " + file_name());
}

// Decodes the stream to RGBA, then lays the separate alpha plane over it. Null means nothing was
// decoded, which is also the result after release_pixels, since that drops the compressed stream
// too.
const uint32_t* DefineBitsJPEG::decode_pixels() {
    if (version < 1 || version > 4)
        return pixels.empty() ? nullptr : pixels.data();
    int w = 0, h = 0, comp = 0;
    if (image_data == nullptr || image_length <= 0) {
        log_info("SWF_Loading", describe(*this) + ": image stream is empty");
        return nullptr;
    }
    const std::string fault = image_stream_fault(image_data, static_cast<size_t>(image_length), kMaxBitmapSide);
    if (!fault.empty()) {
        log_info("SWF_Loading", describe(*this) + ": image stream refused: " + fault);
        return nullptr;
    }
    if (stbi_info_from_memory(image_data, image_length, &w, &h, &comp) == 0) {
        log_info("SWF_Loading", describe(*this) + ": image stream cannot be decoded");
        return nullptr;
    }
    if (!check_size(static_cast<uint32_t>(w), static_cast<uint32_t>(h)))
        return nullptr;
    // The final 4 asks for four channels whatever the stream holds, so the copy below can count on
    // four bytes a pixel. The returned block belongs to stb_image and is freed once copied.
    stbi_uc* img = stbi_load_from_memory(image_data, image_length, &w, &h, &comp, 4);
    if (img == nullptr) {
        log_info("SWF_Loading", describe(*this) + ": image stream cannot be decoded: " +
                                       (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return nullptr;
    }
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    pixels.assign(count, 0);
    std::memcpy(pixels.data(), img, count * 4);
    stbi_image_free(img);

    if ((version == 3 || version == 4) && alpha_length > 0) {
        std::vector<uint8_t> alpha(count);
        uLongf produced = static_cast<uLongf>(count);
        const int rc = uncompress(alpha.data(), &produced, alpha_data, static_cast<uLong>(alpha_length));
        // The plane holds one byte a pixel and must inflate to exactly that many: a 100x50 image
        // needs 5000. A longer plane makes uncompress fail, and a shorter one is caught by
        // comparing produced with count.
        if (rc == Z_OK && produced == count) {
            for (size_t i = 0; i < count; ++i)
                pixels[i] = (pixels[i] & 0x00FFFFFFu) | static_cast<uint32_t>(alpha[i]) << 24;
        } else {
            // The colour is still usable: keep it opaque rather than guess at a partial plane.
            log_info("SWF_Loading", describe(*this) + ": alpha plane does not inflate to " +
                                           std::to_string(count) + " bytes; drawn opaque");
        }
    }
    return pixels.data();
}

void DefineBitsJPEG::release_pixels() {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // The stream pointers are reset because the buffers they led into are gone.
    std::vector<uint8_t>().swap(joined_);
    std::vector<uint32_t>().swap(pixels);
    reader.assign_copy(nullptr, 0);
    image_data = nullptr;
    alpha_data = nullptr;
    image_length = 0;
    alpha_length = 0;
}

void DefineBitsLoseless::decode() {
    copy_body();
    character_id = reader.read_u16();
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
    format = reader.read_u8();
    width = reader.read_u16();
    height = reader.read_u16();
    // Marks the byte after the fixed header, where decode_pixels starts each time it runs.
    header_end_ = static_cast<uint32_t>(reader.position);
    register_with_atlas();
}

// Inflates the body and converts it to RGBA by format. Indexed and 16-bit images are built in
// pixels, while 32-bit images are rewritten inside inflated_buffer_, so the returned pointer may
// lead into either; release_pixels ends both.
const uint32_t* DefineBitsLoseless::decode_pixels() {
    if (!check_size(width, height))
        return nullptr;
    try {
        reader.seek(header_end_);
        table_size = 0;
        // The byte stores the number of colours minus one, so 255 means 256 entries; hence the
        // 16-bit table_size.
        if (format == 3)
            table_size = static_cast<uint16_t>(reader.read_u8() + 1);
    } catch (const ReadError&) {
        log_info("SWF_Loading", describe(*this) + ": bitmap body is truncated");
        return nullptr;
    }
    const uint32_t w = width, h = height;
    // Four bytes a pixel is the largest format, and the extra 2048 leaves room for a colour table
    // of up to 256 * 4 = 1024 bytes on a tiny image. At 4096x4096 the sum is 67110912, which fits
    // 32 bits because check_size ran first. Data that would inflate past this capacity makes
    // uncompress fail.
    const uint32_t capacity = w * h * 4 + 2048;
    inflated_buffer_.assign((capacity + 3) / 4, 0);
    inflated = reinterpret_cast<uint8_t*>(inflated_buffer_.data());
    uLongf produced = capacity;
    const int rc = uncompress(inflated, &produced, reader.here(), reader.remaining());
    const uint32_t saved = header_end_;
    reader.position = static_cast<int32_t>(saved);
    reader.bit_position = 0;
    if (rc != Z_OK) {
        log_info("SWF_Loading", describe(*this) + ": bitmap data does not inflate (zlib " +
                                       std::to_string(rc) + ")");
        free_work();
        return nullptr;
    }
    inflated_size = static_cast<uint32_t>(produced);

    // Returns true when the inflated data is too short, and has then already freed the buffers.
    // The caller must return at once, as inflated is null by that point.
    auto short_data = [&](uint64_t needed) {
        if (needed <= inflated_size)
            return false;
        log_info("SWF_Loading", describe(*this) + ": bitmap data holds " + std::to_string(inflated_size) +
                                       " bytes, needs " + std::to_string(needed));
        free_work();
        return true;
    };

    const size_t count = static_cast<size_t>(w) * h;
    if (format == 3 && (version == 1 || version == 2)) {
        const uint32_t entry = version == 1 ? 3 : 4;
        // The table comes first, then the padded rows. For version 1 with 256 colours and a width
        // of 5, the rows start at byte 768 and lie 8 bytes apart.
        const uint32_t stride = row_bytes(w);
        if (short_data(static_cast<uint64_t>(table_size) * entry + static_cast<uint64_t>(stride) * h))
            return nullptr;
        const uint8_t* table = inflated;
        const uint8_t* rows = inflated + table_size * entry;
        bool bad_index = false;
        pixels.clear();
        pixels.reserve(count);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t index = rows[static_cast<size_t>(y) * stride + x];
                if (index >= table_size) {
                    bad_index = true;
                    pixels.push_back(0); // transparent: the file names a colour it does not have
                    continue;
                }
                const uint8_t* e = table + index * entry;
                const uint32_t alpha = entry == 4 ? e[3] : 0xFFu;
                pixels.push_back(e[0] | e[1] << 8 | e[2] << 16 | alpha << 24);
            }
        }
        if (bad_index)
            log_info("SWF_Loading", describe(*this) + ": colour index past the table of " +
                                           std::to_string(table_size) + " entries");
        return pixels.data();
    }
    if (format == 4 && version == 1) {
        const uint32_t stride = row_bytes(w * 2);
        if (short_data(static_cast<uint64_t>(stride) * h))
            return nullptr;
        pixels.clear();
        pixels.reserve(count);
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* row = inflated + static_cast<size_t>(y) * stride;
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
                // Stretches five bits to eight by 255/31 and cuts off the fraction: 0 stays 0, 16
                // gives 131 and 31 gives 255.
                const auto channel = [](uint32_t c) { return static_cast<uint32_t>(c * 8.225806451612904); };
                pixels.push_back(channel((v >> 10) & 31) | channel((v >> 5) & 31) << 8 | channel(v & 31) << 16 |
                                 0xFFu << 24);
            }
        }
        return pixels.data();
    }
    if (format == 5 || (format == 4 && version == 2)) {
        if (version != 1 && version != 2)
            return pixels.empty() ? nullptr : pixels.data();
        if (short_data(static_cast<uint64_t>(count) * 4))
            return nullptr;
        // Stored as (reserved or alpha), R, G, B: rewritten in place, pixel by pixel, as R, G, B, A.
        uint32_t* out = inflated_buffer_.data();
        // Writing in place works because the four bytes of a pixel are read before the same four
        // are overwritten. In version 1 the first byte is not alpha and is ignored: 00 10 20 30
        // becomes 0xFF302010.
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = inflated + 4 * i;
            const uint32_t alpha = version == 1 ? 0xFFu : p[0];
            out[i] = p[1] | p[2] << 8 | p[3] << 16 | alpha << 24;
        }
        return out;
    }
    log_info("SWF_Loading", describe(*this) + ": unknown bitmap format " + std::to_string(format));
    free_work();
    return nullptr;
}

// Frees the working buffers but leaves the compressed body, so a failed decode can be tried again.
// release_pixels drops the body as well, after which there is nothing left to inflate.
void DefineBitsLoseless::free_work() {
    std::vector<uint32_t>().swap(inflated_buffer_);
    inflated = nullptr;
    inflated_size = 0;
    std::vector<uint32_t>().swap(pixels);
}

void DefineBitsLoseless::release_pixels() {
    free_work();
    reader.assign_copy(nullptr, 0);
}

} // namespace brennic::swf
