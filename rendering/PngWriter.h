// An 8-bit RGB PNG written a row at a time: the rows are asked for top first and compressed as
// they come, so a picture of the window's size costs a few rows of memory instead of whole-image
// copies (at full HD those were 15 to 20 MB on top of a run's peak).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace brennic {

// Fills `rgb` (width * 3 bytes) with row `y`, 0 being the top row.
using PngRowSource = std::function<void(int32_t y, uint8_t* rgb)>;

// False, and no file left behind, when the size is not a picture's (each side 1 to 2^31-1, a row
// within what a buffer can hold) or the file cannot be written whole.
bool write_png_rgb(const std::string& path, int32_t width, int32_t height, const PngRowSource& row);

// The same from rows of RGBA (`rgba` width * 4 bytes, 0 the top row), their alpha dropped: a
// window's has no meaning.
bool write_png_dropping_alpha(const std::string& path, int32_t width, int32_t height, const PngRowSource& rgba_rows);

}  // namespace brennic
