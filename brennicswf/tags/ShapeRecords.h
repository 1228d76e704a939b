// Records shared by shapes, fonts and texts: fill and line styles with gradients, shape edge
// records and text records, read from the SWF bit stream. Deltas stay in twips; the shape
// builder converts them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennicswf/util/BitStream.h"
#include "brennicswf/util/Matrix3x2.h"

namespace brennic {

namespace swf {
class Dictionary;
}

// State shared by the readers of one tag. The stream must be set, as it is used without a test; a
// null dictionary only skips the marking of bitmaps. The version selects the layouts, so it must
// match the tag being read.
struct ShapeReadContext {
    BitStream* stream = nullptr;
    uint8_t version = 1;
    uint8_t fill_bits = 0; // GlyphBits for text records
    uint8_t line_bits = 0; // AdvanceBits for text records
    swf::Dictionary* dictionary = nullptr;
};

// One colour stop; ratio is its place along the gradient, from 0 to 255.
struct GradRecord {
    uint8_t ratio = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

struct Gradient {
    uint8_t spread = 0;
    uint8_t interpolation = 0;
    uint8_t count = 0;
    std::vector<GradRecord> records;
    // Read only for fill type 0x13; other gradients keep 0.
    float focal_point = 0.0f;
};

// Gradient and bitmap fills get opaque white as their colour. The gradient is filled in only for
// gradient types, the matrix for gradients and bitmaps.
struct FillStyle {
    uint8_t type = 0;
    uint32_t color = 0xFF000000u;
    swf::Matrix3x2 matrix;
    Gradient gradient;
    int32_t gradient_row = -1;
    // Stays -1 for fills without a bitmap; ids read from the stream are 0 to 65535.
    int32_t bitmap_id = -1;

    bool is_gradient() const { return type == 0x10 || type == 0x12 || type == 0x13; }
    bool is_bitmap() const { return type >= 0x40 && type <= 0x43; }
};

// The fields after color are read only for form 1, and miter_limit only when join is 2.
struct LineStyle {
    uint8_t form = 0; // 0 LINESTYLE, 1 LINESTYLE2, 2 the default entry 0 of a list
    uint16_t width = 0;
    uint32_t color = 0xFF000000u;
    uint8_t start_cap = 0;
    uint8_t join = 0;
    uint8_t has_fill = 0;
    uint8_t no_hscale = 0;
    uint8_t no_vscale = 0;
    uint8_t pixel_hinting = 0;
    uint8_t reserved = 0;
    uint8_t no_close = 0;
    uint8_t end_cap = 0;
    float miter_limit = 0.0f;
};

// Lists that come with a style change, each with its placeholder at index 0.
struct NewStyles {
    std::vector<FillStyle> fill_styles;
    std::vector<LineStyle> line_styles;
};

// The kind decides what the values mean. Straight uses value1 and value2 as delta x and y; Curved
// adds the anchor delta in value3 and value4. StyleChange holds the move in value1 and value2,
// then the fill 0, fill 1 and line indexes. A value whose flag is clear stays 0, so test the flag
// to tell an absent index from index 0.
struct ShapeRecord {
    enum Kind : uint8_t { End = 0, StyleChange = 1, Straight = 2, Curved = 3 };
    // Style-change flags.
    static constexpr uint8_t NewStylesFlag = 0x01, LineStyleFlag = 0x02, FillStyle1Flag = 0x04,
                             FillStyle0Flag = 0x08, MoveToFlag = 0x10;

    uint8_t edge = 0;
    uint8_t kind = End;
    uint8_t flags = 0;
    uint8_t num_bits = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    std::unique_ptr<NewStyles> new_styles;

    ShapeRecord() = default;
    // The member initialisers run first, so the assignment finds new_styles null.
    ShapeRecord(const ShapeRecord& o) { *this = o; }
    ShapeRecord(ShapeRecord&&) noexcept = default;
    ShapeRecord& operator=(const ShapeRecord& o);
    ShapeRecord& operator=(ShapeRecord&&) noexcept = default;
};

struct ShapeWithStyle {
    std::vector<FillStyle> fill_styles;
    std::vector<LineStyle> line_styles;
    std::vector<ShapeRecord> records;
};

struct GlyphEntry {
    uint32_t index = 0;
    float advance = 0.0f;
};

// The has_ flags tell which fields were in the stream; the others hold defaults. Offsets, height
// and advances are in pixels, not twips.
struct TextRecord {
    bool has_font = false;
    bool has_color = false;
    bool has_y_offset = false;
    bool has_x_offset = false;
    uint16_t font_id = 0;
    uint32_t color = 0xFF000000u;
    float x_offset = 0.0f;
    float y_offset = 0.0f;
    float text_height = 0.0f;
    uint8_t glyph_count = 0;
    std::vector<GlyphEntry> glyphs;
};

FillStyle read_fill_style(ShapeReadContext& ctx);
std::vector<FillStyle> read_fill_style_array(ShapeReadContext& ctx);
LineStyle read_line_style2(ShapeReadContext& ctx);
std::vector<LineStyle> read_line_style_array(ShapeReadContext& ctx);
Gradient read_gradient(ShapeReadContext& ctx);
Gradient read_focal_gradient(ShapeReadContext& ctx);
GradRecord read_grad_record(ShapeReadContext& ctx);
ShapeRecord read_shape_record(ShapeReadContext& ctx);
std::vector<ShapeRecord> read_shape(ShapeReadContext& ctx);
ShapeWithStyle read_shape_with_style(ShapeReadContext& ctx);
TextRecord read_text_record(ShapeReadContext& ctx);

} // namespace brennic
