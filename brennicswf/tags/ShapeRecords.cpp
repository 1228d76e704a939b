// Readers of FILLSTYLE, LINESTYLE(2), GRADIENT, SHAPE, SHAPEWITHSTYLE and TEXTRECORD.
#include "brennicswf/tags/ShapeRecords.h"

#include <algorithm>

#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineBits.h"

namespace brennic {

namespace {

// Colours are packed with red in the lowest byte and alpha in the highest, so the bytes 11 22 33
// (hex) become 0xFF332211. RGB data has no alpha byte and is made opaque.
uint32_t read_rgb(BitStream& s) {
    const uint32_t r = s.read_u8();
    const uint32_t g = s.read_u8();
    const uint32_t b = s.read_u8();
    return r | g << 8 | b << 16 | 0xFFu << 24;
}

// Reuses read_rgb for the first three bytes, then swaps its forced 0xFF for the alpha byte that
// follows them in the stream.
uint32_t read_rgba(BitStream& s) {
    const uint32_t rgb = read_rgb(s) & 0x00FFFFFFu;
    return rgb | static_cast<uint32_t>(s.read_u8()) << 24;
}

// A first byte of 0xFF is an escape: the real count is in the next two bytes, so 0xFF 0x2C 0x01
// means 300 styles, while 0xFE alone means 254.
uint32_t read_style_count(BitStream& s) {
    uint32_t count = s.read_u8();
    if (count == 0xFF)
        count = s.read_u16();
    return count;
}

} // namespace

// Deep copy, needed because new_styles is a unique_ptr: each record gets its own NewStyles, and a
// source without any clears what the target held.
ShapeRecord& ShapeRecord::operator=(const ShapeRecord& o) {
    if (this == &o)
        return *this;
    edge = o.edge;
    kind = o.kind;
    flags = o.flags;
    num_bits = o.num_bits;
    value1 = o.value1;
    value2 = o.value2;
    value3 = o.value3;
    value4 = o.value4;
    value5 = o.value5;
    new_styles = o.new_styles ? std::make_unique<NewStyles>(*o.new_styles) : nullptr;
    return *this;
}

// The type byte decides which fields follow. An unknown type reads nothing more and keeps the
// default colour, so the cursor stays right after the type byte.
FillStyle read_fill_style(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    FillStyle f;
    f.type = s.read_u8();
    if (f.type == 0x00) {
        f.color = ctx.version <= 2 ? read_rgb(s) : read_rgba(s);
    } else if (f.is_gradient()) {
        f.color = 0xFFFFFFFFu;
        f.matrix = s.read_matrix();
        // The matrix ends on an arbitrary bit and read_gradient starts with bit fields, which
        // don't align by themselves. Without this the spread would be taken from the matrix's
        // padding.
        s.align();
        f.gradient = f.type == 0x13 ? read_focal_gradient(ctx) : read_gradient(ctx);
    } else if (f.is_bitmap()) {
        f.color = 0xFFFFFFFFu;
        f.bitmap_id = s.read_u16();
        f.matrix = s.read_matrix();
        // A fill inside the last LINESTYLE2 can be followed directly by the 4-bit widths that
        // read_shape reads unaligned, so the matrix padding has to be dropped here.
        s.align();
        // 0xFFFF stands for no bitmap. The marks record how a bitmap is sampled; one bitmap can
        // collect both when several fills use it.
        if (f.bitmap_id != 0xFFFF && ctx.dictionary != nullptr) {
            // Only a bitmap tag may be marked: an id naming a shape or nothing marks nothing.
            if (swf::DefineBits* bits = ctx.dictionary->bitmap_at(static_cast<uint32_t>(f.bitmap_id))) {
                if (f.type == 0x40 || f.type == 0x42)
                    bits->used_repeating = true;
                else
                    bits->used_clipped = true;
            }
        }
    }
    return f;
}

std::vector<FillStyle> read_fill_style_array(ShapeReadContext& ctx) {
    const uint32_t count = read_style_count(*ctx.stream);
    std::vector<FillStyle> out;
    // A style takes at least one byte, so the bytes left cap the reservation: a count of 65535 in
    // a 100-byte stream reserves 101 entries, and the loop then ends with a ReadError.
    out.reserve(std::min<size_t>(count, ctx.stream->remaining()) + 1);
    // Entry 0 is a transparent placeholder, which puts the first style read at index 1, the number
    // that shape records use for it. Index 0 means no style.
    FillStyle zero;
    zero.color = 0;
    zero.gradient_row = 0;
    zero.bitmap_id = 0;
    out.push_back(std::move(zero));
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(read_fill_style(ctx));
    return out;
}

// The fields from start_cap to end_cap add up to 16 bits, so they must be read in this order and
// leave the cursor on a byte boundary again.
LineStyle read_line_style2(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    LineStyle l;
    l.form = 1;
    l.width = s.read_u16();
    l.start_cap = static_cast<uint8_t>(s.read_bits(2));
    l.join = static_cast<uint8_t>(s.read_bits(2));
    l.has_fill = static_cast<uint8_t>(s.read_bits(1));
    l.no_hscale = static_cast<uint8_t>(s.read_bits(1));
    l.no_vscale = static_cast<uint8_t>(s.read_bits(1));
    l.pixel_hinting = static_cast<uint8_t>(s.read_bits(1));
    l.reserved = static_cast<uint8_t>(s.read_bits(5));
    l.no_close = static_cast<uint8_t>(s.read_bits(1));
    l.end_cap = static_cast<uint8_t>(s.read_bits(2));
    // The limit is in the stream only for join 2. It is 8.8 fixed point: a raw 0x0300 gives 3.0.
    if (l.join == 2)
        l.miter_limit = static_cast<float>(s.read_s16()) * (1.0f / 256.0f);
    if (l.has_fill == 0)
        l.color = read_rgba(s);
    else
        read_fill_style(ctx);
    return l;
}

std::vector<LineStyle> read_line_style_array(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    const uint32_t count = read_style_count(s);
    std::vector<LineStyle> out;
    out.reserve(std::min<size_t>(count, s.remaining()) + 1);
    LineStyle zero;
    zero.form = 2;
    out.push_back(zero);
    for (uint32_t i = 0; i < count; ++i) {
        // Versions up to 3 store the short form, width and colour, with alpha only in version 3.
        // Later versions store LINESTYLE2.
        if (ctx.version <= 3) {
            LineStyle l;
            l.width = s.read_u16();
            l.color = ctx.version <= 2 ? read_rgb(s) : read_rgba(s);
            out.push_back(l);
        } else {
            out.push_back(read_line_style2(ctx));
        }
    }
    return out;
}

GradRecord read_grad_record(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    GradRecord g;
    g.ratio = s.read_u8();
    g.red = s.read_u8();
    g.green = s.read_u8();
    g.blue = s.read_u8();
    // Up to version 2 the record is four bytes long and has no alpha to consume.
    g.alpha = ctx.version <= 2 ? 0xFF : s.read_u8();
    return g;
}

// Expects an aligned cursor. The three bit fields fill one byte, so the records start on a
// boundary, and the 4-bit count allows at most 15 of them.
Gradient read_gradient(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    Gradient g;
    g.spread = static_cast<uint8_t>(s.read_bits(2));
    g.interpolation = static_cast<uint8_t>(s.read_bits(2));
    g.count = static_cast<uint8_t>(s.read_bits(4));
    g.records.reserve(g.count);
    for (uint32_t i = 0; i < g.count; ++i)
        g.records.push_back(read_grad_record(ctx));
    return g;
}

Gradient read_focal_gradient(ShapeReadContext& ctx) {
    Gradient g = read_gradient(ctx);
    // The focal point comes after the last colour record, as signed 8.8 fixed point: -128 gives
    // -0.5.
    g.focal_point = static_cast<float>(ctx.stream->read_s16()) * (1.0f / 256.0f);
    return g;
}

// Reads one record at the current bit, without aligning, since records are packed back to back.
// The widths of style indexes come from ctx, and a record with new styles changes them for the
// records after it.
ShapeRecord read_shape_record(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    ShapeRecord r;
    r.edge = static_cast<uint8_t>(s.read_bits(1));
    if (r.edge != 0) {
        const bool straight = s.read_bits(1) != 0;
        // The stored width is two less than the real one, so 0 to 15 means 2 to 17 bits per delta.
        r.num_bits = static_cast<uint8_t>(s.read_bits(4) + 2);
        if (straight) {
            r.kind = ShapeRecord::Straight;
            r.flags = 0x01;
            // A set bit means both deltas follow. Otherwise one more bit picks a vertical line
            // (only value2) or a horizontal one (only value1), and the other delta stays 0.
            if (s.read_bits(1) != 0) {
                r.flags |= 0x02;
                r.value1 = s.read_signed_bits(r.num_bits);
                r.value2 = s.read_signed_bits(r.num_bits);
            } else if (s.read_bits(1) != 0) {
                r.flags |= 0x04;
                r.value2 = s.read_signed_bits(r.num_bits);
            } else {
                r.value1 = s.read_signed_bits(r.num_bits);
            }
        } else {
            r.kind = ShapeRecord::Curved;
            // Control point delta x and y, then the anchor's delta x and y.
            r.value1 = s.read_signed_bits(r.num_bits);
            r.value2 = s.read_signed_bits(r.num_bits);
            r.value3 = s.read_signed_bits(r.num_bits);
            r.value4 = s.read_signed_bits(r.num_bits);
        }
        return r;
    }
    uint8_t f = 0;
    // The first bit read lands in 0x01, so the order in the stream is new styles, line, fill 1,
    // fill 0, move.
    for (uint8_t bit = 0x01; bit <= 0x10; bit = static_cast<uint8_t>(bit << 1))
        if (s.read_bits(1) != 0)
            f |= bit;
    r.flags = f;
    if (f == 0) {
        r.kind = ShapeRecord::End;
        return r;
    }
    r.kind = ShapeRecord::StyleChange;
    if (f & ShapeRecord::MoveToFlag) {
        // The move has its own 5-bit width; a width of 0 reads nothing and gives a move to 0, 0.
        const uint32_t n = s.read_bits(5);
        r.value1 = s.read_signed_bits(n);
        r.value2 = s.read_signed_bits(n);
    }
    if (f & ShapeRecord::FillStyle0Flag)
        r.value3 = static_cast<int32_t>(s.read_bits(ctx.fill_bits));
    if (f & ShapeRecord::FillStyle1Flag)
        r.value4 = static_cast<int32_t>(s.read_bits(ctx.fill_bits));
    if (f & ShapeRecord::LineStyleFlag)
        r.value5 = static_cast<int32_t>(s.read_bits(ctx.line_bits));
    // The new lists come after the indexes above, which were therefore read with the old widths.
    // The widths read here apply from the next record on.
    if (f & ShapeRecord::NewStylesFlag) {
        r.new_styles = std::make_unique<NewStyles>();
        r.new_styles->fill_styles = read_fill_style_array(ctx);
        r.new_styles->line_styles = read_line_style_array(ctx);
        ctx.fill_bits = static_cast<uint8_t>(s.read_bits(4));
        ctx.line_bits = static_cast<uint8_t>(s.read_bits(4));
    }
    return r;
}

std::vector<ShapeRecord> read_shape(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    ctx.fill_bits = static_cast<uint8_t>(s.read_bits(4));
    ctx.line_bits = static_cast<uint8_t>(s.read_bits(4));
    std::vector<ShapeRecord> records;
    // Only an End record leaves the loop normally. Each record takes at least six bits, so data
    // without one runs into a ReadError instead of looping on.
    for (;;) {
        records.push_back(read_shape_record(ctx));
        if (records.back().kind == ShapeRecord::End)
            break;
    }
    return records;
}

ShapeWithStyle read_shape_with_style(ShapeReadContext& ctx) {
    ShapeWithStyle out;
    out.fill_styles = read_fill_style_array(ctx);
    out.line_styles = read_line_style_array(ctx);
    out.records = read_shape(ctx);
    return out;
}

// A zero byte, which ends a list of text records in SWF, isn't recognised here, so the caller has
// to test for it before calling.
TextRecord read_text_record(ShapeReadContext& ctx) {
    BitStream& s = *ctx.stream;
    TextRecord t;
    s.align();
    s.read_bits(1);
    s.read_bits(3);
    t.has_font = s.read_bits(1) != 0;
    t.has_color = s.read_bits(1) != 0;
    t.has_y_offset = s.read_bits(1) != 0;
    t.has_x_offset = s.read_bits(1) != 0;
    if (t.has_font)
        t.font_id = s.read_u16();
    // Only version 1 lacks alpha here, unlike fill and line styles, where version 2 lacks it too.
    if (t.has_color)
        t.color = ctx.version == 1 ? read_rgb(s) : read_rgba(s);
    // The x offset is stored before y although its flag comes later, and the height follows both
    // even though it belongs to the font flag. Twips become pixels: 240 gives 12.
    if (t.has_x_offset)
        t.x_offset = static_cast<float>(s.read_s16() * 0.05);
    if (t.has_y_offset)
        t.y_offset = static_cast<float>(s.read_s16() * 0.05);
    if (t.has_font)
        t.text_height = static_cast<float>(s.read_u16() * 0.05);
    t.glyph_count = s.read_u8();
    t.glyphs.reserve(t.glyph_count);
    for (uint32_t i = 0; i < t.glyph_count; ++i) {
        GlyphEntry g;
        // Glyph entries are packed without padding between them, so the cursor is aligned only
        // after the last one.
        g.index = s.read_bits(ctx.fill_bits);
        g.advance = static_cast<float>(s.read_signed_bits(ctx.line_bits) * 0.05);
        t.glyphs.push_back(g);
    }
    s.align();
    return t;
}

} // namespace brennic
