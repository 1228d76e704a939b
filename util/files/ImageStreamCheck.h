// Structure checks of PNG and JPEG streams for every image decode of the program (SWF bitmaps,
// textures, cursor images): the image decoder trusts the lengths and counts a file declares,
// so a few hostile bytes could make it allocate gigabytes, copy through a null pointer or
// write past its tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennic {

// Why a PNG stream (signature included) may not be decoded, or empty when it may: a chunk that
// runs past the stream, a missing or misplaced IHDR, a side of 0 or over max_side, an empty
// first IDAT, no image data, no IEND, image data that does not inflate to the declared size.
std::string png_structure_fault(const uint8_t* p, size_t n, uint32_t max_side);

// The same for any stream an image decoder may take: PNG as above, GIF as it is, anything else
// checked as JPEG (its Huffman tables).
std::string image_stream_fault(const uint8_t* p, size_t n, uint32_t max_side);

}  // namespace brennic
