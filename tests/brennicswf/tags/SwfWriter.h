// A small SWF writer for the loader's tests and benchmarks: bit fields, records, tags and whole
// files, written from the published file format so fixtures do not come from the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace swftest {

// Builds SWF byte streams in layers. Bits packs fields, highest bit first, and little-endian
// integers into one growing buffer; tag() puts a record header before a finished body; file() and
// define_sprite() wrap runs of such records and can close them with an End tag. Each body is
// assembled in a Bits of its own, since the header needs its length. Style counts fix the index
// widths, so the widths a caller writes into a shape and those it passes to write_records must
// agree. Values too wide for their field lose their high bits without an error.
class Bits {
public:
    std::vector<uint8_t> bytes;

    // Adds no byte: with bit_ at 0 the next bits() call starts a fresh one, and the unused low
    // bits of the last byte stay zero. Calling it twice is therefore harmless.
    void align() { bit_ = 0; }
    // Writes the low n bits of value; n may be 0 (nothing written) up to 32. On an empty buffer
    // bits(5, 3) leaves the single byte 0xA0, and the next field continues at its fourth bit.
    void bits(uint32_t value, uint32_t n) {
        for (uint32_t i = n; i-- > 0;) {
            if (bit_ == 0)
                bytes.push_back(0);
            if ((value >> i) & 1u)
                bytes.back() |= static_cast<uint8_t>(0x80u >> bit_);
            bit_ = (bit_ + 1) % 8;
        }
    }
    // Keeps the low n bits of the two's complement form, so -1 in 3 bits is 111. Width 32 has its
    // own mask because shifting a 32-bit 1 by 32 is undefined.
    void sbits(int32_t value, uint32_t n) { bits(static_cast<uint32_t>(value) & (n == 32 ? ~0u : ((1u << n) - 1u)), n); }
    void u8(uint32_t v) { align(); bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void raw(const std::vector<uint8_t>& b) { align(); bytes.insert(bytes.end(), b.begin(), b.end()); }
    void str(const std::string& s) { align(); bytes.insert(bytes.end(), s.begin(), s.end()); bytes.push_back(0); }

    // Smallest signed bit count for the values (at least 1).
    static uint32_t sbits_for(std::initializer_list<int32_t> values) {
        // Zero and -1 fit in one bit, while 1 needs two because of the sign.
        uint32_t n = 1;
        for (int32_t v : values) {
            uint32_t need = 1;
            // The limits are 64-bit so that a width of 32 can be tested without overflow. For
            // 11000, 14 bits reach only 8191 and 15 reach 16383, so need stops at 15.
            while (need < 32 && (v < -(int64_t{1} << (need - 1)) || v >= (int64_t{1} << (need - 1))))
                ++need;
            if (need > n)
                n = need;
        }
        return n;
    }
    void rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
        align();
        // All four fields share the width of the widest value. For 0, 11000, 0, 8000 that is 15,
        // giving 5 + 4 * 15 = 65 bits, padded to 9 bytes. The 5-bit width field holds at most 31.
        const uint32_t n = sbits_for({xmin, xmax, ymin, ymax});
        bits(n, 5);
        sbits(xmin, n);
        sbits(xmax, n);
        sbits(ymin, n);
        sbits(ymax, n);
        align();
    }
    // Scale and skew in 16.16, translation in twips.
    void matrix(int32_t tx, int32_t ty, bool has_scale = false, int32_t sx = 0x10000, int32_t sy = 0x10000,
                bool has_rotate = false, int32_t r0 = 0, int32_t r1 = 0) {
        align();
        bits(has_scale ? 1 : 0, 1);
        if (has_scale) {
            // Scale 1.0 is 0x10000, which takes 18 signed bits, so a unit scale written explicitly
            // has n = 18.
            const uint32_t n = sbits_for({sx, sy});
            bits(n, 5);
            sbits(sx, n);
            sbits(sy, n);
        }
        bits(has_rotate ? 1 : 0, 1);
        if (has_rotate) {
            const uint32_t n = sbits_for({r0, r1});
            bits(n, 5);
            sbits(r0, n);
            sbits(r1, n);
        }
        // Width 0 stands for no translation, and then no values follow it. sbits_for never returns
        // 0, so this case is picked by hand.
        const uint32_t n = (tx == 0 && ty == 0) ? 0 : sbits_for({tx, ty});
        bits(n, 5);
        if (n != 0) {
            sbits(tx, n);
            sbits(ty, n);
        }
        align();
    }
    // The add flag precedes the mult flag, yet the multipliers precede the offsets. One width
    // covers all eight values, even those of a half that is left out, so both arrays must be
    // readable. A multiplier of 256 (1.0) needs 10 bits; the 4-bit width field allows up to 15.
    void cxform_alpha(bool mult, const int32_t m[4], bool add, const int32_t a[4]) {
        align();
        std::initializer_list<int32_t> vals = {m[0], m[1], m[2], m[3], a[0], a[1], a[2], a[3]};
        const uint32_t n = sbits_for(vals);
        bits(add ? 1 : 0, 1);
        bits(mult ? 1 : 0, 1);
        bits(n, 4);
        if (mult)
            for (int i = 0; i < 4; ++i)
                sbits(m[i], n);
        if (add)
            for (int i = 0; i < 4; ++i)
                sbits(a[i], n);
        align();
    }

private:
    uint32_t bit_ = 0;
};

inline std::vector<uint8_t> tag(uint16_t code, const std::vector<uint8_t>& body, bool force_long = false) {
    Bits b;
    // The low six bits of the header hold the length, and 63 there announces a 32-bit length
    // instead, so short bodies end at 62 bytes. Code 26 with 10 bytes gives 26 * 64 + 10 = 0x068A,
    // stored as 8A 06. force_long picks the long form for a small body too.
    if (body.size() >= 63 || force_long) {
        b.u16(static_cast<uint32_t>(code) << 6 | 0x3F);
        b.u32(static_cast<uint32_t>(body.size()));
    } else {
        b.u16(static_cast<uint32_t>(code) << 6 | static_cast<uint32_t>(body.size()));
    }
    b.raw(body);
    return b.bytes;
}

inline std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A whole file: header, the given tag bytes, and an End tag unless told otherwise.
inline std::vector<uint8_t> file(const std::vector<uint8_t>& tags, uint16_t frame_count = 1, bool end_tag = true,
                                 uint8_t version = 10, int32_t width_twips = 11000, int32_t height_twips = 8000) {
    Bits h;
    // The four zeros hold the place of the file length, which is known only after the last tag is
    // in.
    h.bytes = {'F', 'W', 'S', version, 0, 0, 0, 0};
    h.rect(0, width_twips, 0, height_twips);
    h.u16(24 << 8); // 24 fps in 8.8
    h.u16(frame_count);
    h.raw(tags);
    if (end_tag)
        h.raw(tag(0, {}));
    // The length counts the whole file, these header bytes included. With default sizes and no
    // tags it is 8 + 9 + 2 + 2 + 2 = 23, the last 2 being the End tag.
    const auto len = static_cast<uint32_t>(h.bytes.size());
    std::memcpy(h.bytes.data() + 4, &len, 4);
    return h.bytes;
}

// ---- Shapes ----

struct Edge {
    // Move takes its target from a and b; Line takes its delta from them. Curve uses a, b for the
    // control point delta and c, d for the anchor delta. The style fields are written for Move,
    // Style and NewStyles and ignored for Line and Curve.
    enum Kind { Move, Line, Curve, Style, NewStyles } kind;
    int32_t a = 0, b = 0, c = 0, d = 0;
    int32_t fill0 = -1, fill1 = -1, line = -1; // -1: not changed
};

struct SolidFill {
    uint32_t rgba; // 0xAABBGGRR
};

struct Line {
    uint16_t width;
    uint32_t rgba;
};

// Bits needed to store an index from 0 to n, where 0 means no style and the styles count from 1.
// So 0 gives 0, 1 gives 1, 3 gives 2 and 4 gives 3.
inline uint32_t bits_for_count(size_t n) {
    uint32_t b = 0;
    while ((size_t{1} << b) <= n)
        ++b;
    return b;
}

inline void write_fills(Bits& w, const std::vector<SolidFill>& fills, int version) {
    // A count byte of 255 announces a 16-bit count, so exactly 255 fills already need the longer
    // form.
    w.u8(static_cast<uint32_t>(fills.size() < 255 ? fills.size() : 255));
    if (fills.size() >= 255)
        w.u16(static_cast<uint32_t>(fills.size()));
    for (const SolidFill& f : fills) {
        w.u8(0);
        // Lowest byte first turns 0xAABBGGRR into red, green, blue; alpha follows only from
        // version 3 on, as older shapes have no room for it.
        w.u8(f.rgba & 0xFF);
        w.u8((f.rgba >> 8) & 0xFF);
        w.u8((f.rgba >> 16) & 0xFF);
        if (version >= 3)
            w.u8(f.rgba >> 24);
    }
}

inline void write_lines(Bits& w, const std::vector<Line>& lines, int version) {
    w.u8(static_cast<uint32_t>(lines.size()));
    for (const Line& l : lines) {
        w.u16(l.width);
        w.u8(l.rgba & 0xFF);
        w.u8((l.rgba >> 8) & 0xFF);
        w.u8((l.rgba >> 16) & 0xFF);
        if (version >= 3)
            w.u8(l.rgba >> 24);
    }
}

// Shape records for edges (twips, relative except Move); ends with the end record.
inline void write_records(Bits& w, const std::vector<Edge>& edges, uint32_t fill_bits, uint32_t line_bits,
                          int version, const std::vector<std::pair<std::vector<SolidFill>, std::vector<Line>>>& news = {}) {
    size_t next_new = 0;
    for (const Edge& e : edges) {
        switch (e.kind) {
        case Edge::Move:
        case Edge::Style:
        case Edge::NewStyles: {
            const bool move = e.kind == Edge::Move;
            const bool ns = e.kind == Edge::NewStyles;
            // Type bit 0 and five flags, in the fixed order new styles, line, fill1, fill0, move.
            // A Style edge must change at least one style: with all three at -1 its six zero bits
            // would read as the end record.
            w.bits(0, 1);
            w.bits(ns ? 1 : 0, 1);
            w.bits(e.line >= 0 ? 1 : 0, 1);
            w.bits(e.fill1 >= 0 ? 1 : 0, 1);
            w.bits(e.fill0 >= 0 ? 1 : 0, 1);
            w.bits(move ? 1 : 0, 1);
            if (move) {
                const uint32_t n = Bits::sbits_for({e.a, e.b});
                w.bits(n, 5);
                w.sbits(e.a, n);
                w.sbits(e.b, n);
            }
            // These indices use the widths in force before this record, even for NewStyles; the
            // new widths apply from the next record on.
            if (e.fill0 >= 0)
                w.bits(static_cast<uint32_t>(e.fill0), fill_bits);
            if (e.fill1 >= 0)
                w.bits(static_cast<uint32_t>(e.fill1), fill_bits);
            if (e.line >= 0)
                w.bits(static_cast<uint32_t>(e.line), line_bits);
            if (ns) {
                // Each NewStyles edge takes the next entry of news in order; at() throws if there
                // are fewer entries than such edges.
                const auto& [f, l] = news.at(next_new++);
                write_fills(w, f, version);
                write_lines(w, l, version);
                fill_bits = bits_for_count(f.size());
                line_bits = bits_for_count(l.size());
                w.bits(fill_bits, 4);
                w.bits(line_bits, 4);
            }
            break;
        }
        case Edge::Line: {
            // The extra 2 keeps n at 3 or more, so the stored n - 2 cannot go negative. A delta of
            // 40 needs 7 bits and is stored as 5.
            const uint32_t n = Bits::sbits_for({e.a, e.b, 2});
            w.bits(1, 1);
            w.bits(1, 1);
            w.bits(n - 2, 4);
            if (e.a != 0 && e.b != 0) {
                w.bits(1, 1);
                w.sbits(e.a, n);
                w.sbits(e.b, n);
            } else {
                w.bits(0, 1);
                // A line along one axis stores a vertical flag and a single delta. A zero-length
                // line counts as vertical with delta 0.
                w.bits(e.a == 0 ? 1 : 0, 1);
                w.sbits(e.a == 0 ? e.b : e.a, n);
            }
            break;
        }
        case Edge::Curve: {
            const uint32_t n = Bits::sbits_for({e.a, e.b, e.c, e.d, 2});
            w.bits(1, 1);
            w.bits(0, 1);
            w.bits(n - 2, 4);
            w.sbits(e.a, n);
            w.sbits(e.b, n);
            w.sbits(e.c, n);
            w.sbits(e.d, n);
            break;
        }
        }
    }
    // Type bit 0 with no flag set ends the shape. The align() after it makes a glyph's size a
    // whole number of bytes, which font3 relies on for its offsets.
    w.bits(0, 6);
    w.align();
}

// A DefineShape (version 1-3) body.
inline std::vector<uint8_t> define_shape_body(uint16_t id, const std::vector<SolidFill>& fills,
                                              const std::vector<Line>& lines, const std::vector<Edge>& edges,
                                              int version = 1, int32_t xmax = 2000, int32_t ymax = 2000,
                                              const std::vector<std::pair<std::vector<SolidFill>, std::vector<Line>>>& news = {}) {
    Bits w;
    w.u16(id);
    w.rect(0, xmax, 0, ymax);
    write_fills(w, fills, version);
    write_lines(w, lines, version);
    // Taken from the same lists just written, and passed on so the edges use the widths the body
    // declares.
    const uint32_t fb = bits_for_count(fills.size()), lb = bits_for_count(lines.size());
    w.bits(fb, 4);
    w.bits(lb, 4);
    write_records(w, edges, fb, lb, version, news);
    return w.bytes;
}

// Gives the tag code to pair with define_shape_body, which returns a body without a header.
// Versions other than 1 to 3 map to 83.
inline uint16_t shape_code(int version) { return version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83; }

// ---- Control tags ----

struct Place2 {
    uint16_t depth = 1;
    // In this and the other fields that default to -1, a negative value leaves the field and its
    // flag out.
    int32_t character = -1;
    bool move = false;
    bool has_matrix = false;
    int32_t tx = 0, ty = 0;
    std::string name;
    // Separate from name, so that an empty name can still be written as present.
    bool has_name = false;
    int32_t ratio = -1;
    int32_t clip_depth = -1;
    // Matrix scale and skew in 16.16 (with has_matrix).
    bool has_scale = false;
    int32_t sx = 0x10000, sy = 0x10000;
    bool has_rotate = false;
    int32_t r0 = 0, r1 = 0;
    // A colour transform with alpha: multipliers in 8.8, offsets in 0..255 units.
    bool has_color = false;
    int32_t mult[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};
    // A blend mode makes the tag a PlaceObject3.
    int32_t blend_mode = -1;
};

inline std::vector<uint8_t> place2(const Place2& p) {
    Bits w;
    // The flag bits run from high to low, while the fields below follow in the format's own order,
    // which a reader depends on. Character 5 at depth 1 and nothing else gives flags 0x02 and the
    // record 85 06 02 01 00 05 00.
    w.bits(0, 1);                           // clip actions
    w.bits(p.clip_depth >= 0 ? 1 : 0, 1);  // clip depth
    w.bits(p.has_name ? 1 : 0, 1);
    w.bits(p.ratio >= 0 ? 1 : 0, 1);
    w.bits(p.has_color ? 1 : 0, 1);
    w.bits(p.has_matrix ? 1 : 0, 1);
    w.bits(p.character >= 0 ? 1 : 0, 1);
    w.bits(p.move ? 1 : 0, 1);
    if (p.blend_mode >= 0)
        w.u8(0x02);                         // PlaceObject3 flags: HasBlendMode only
    w.u16(p.depth);
    if (p.character >= 0)
        w.u16(static_cast<uint32_t>(p.character));
    if (p.has_matrix)
        w.matrix(p.tx, p.ty, p.has_scale, p.sx, p.sy, p.has_rotate, p.r0, p.r1);
    if (p.has_color)
        w.cxform_alpha(true, p.mult, true, p.add);
    if (p.ratio >= 0)
        w.u16(static_cast<uint32_t>(p.ratio));
    if (p.has_name)
        w.str(p.name);
    if (p.clip_depth >= 0)
        w.u16(static_cast<uint32_t>(p.clip_depth));
    if (p.blend_mode >= 0)
        w.u8(static_cast<uint32_t>(p.blend_mode));
    // Blend mode 0 also selects code 70, matching the second flag byte written above.
    return tag(p.blend_mode >= 0 ? 70 : 26, w.bytes);
}

inline std::vector<uint8_t> remove2(uint16_t depth) {
    Bits w;
    w.u16(depth);
    return tag(28, w.bytes);
}

inline std::vector<uint8_t> show_frame() { return tag(1, {}); }

inline std::vector<uint8_t> frame_label(const std::string& s) {
    Bits w;
    w.str(s);
    return tag(43, w.bytes);
}

// Each entry is an id followed by a zero-terminated name. ExportAssets (56) shares this layout, so
// code can select it.
inline std::vector<uint8_t> symbol_class(const std::vector<std::pair<uint16_t, std::string>>& entries, uint16_t code = 76) {
    Bits w;
    w.u16(static_cast<uint32_t>(entries.size()));
    for (const auto& [id, name] : entries) {
        w.u16(id);
        w.str(name);
    }
    return tag(code, w.bytes);
}

// inner_tags must be complete records, headers included. Without end_tag the sprite's tag list
// simply stops at the end of the body.
inline std::vector<uint8_t> define_sprite(uint16_t id, uint16_t frames, const std::vector<uint8_t>& inner_tags,
                                          bool end_tag = true) {
    Bits w;
    w.u16(id);
    w.u16(frames);
    w.raw(inner_tags);
    if (end_tag)
        w.raw(tag(0, {}));
    return tag(39, w.bytes);
}

// ---- Fonts ----

struct FontRecipe {
    uint16_t id = 1;
    bool layout = true;
    bool wide_codes = false;
    bool wide_offsets = false;
    std::vector<uint16_t> codes = {'A', 'B'};
    // In units that font3 multiplies by 20, unlike sizes, which are written as given. Glyphs past
    // the end of the list get 0.
    std::vector<int16_t> advances = {600 * 20 / 20, 700};
    std::vector<std::tuple<uint16_t, uint16_t, int16_t>> kerning;
    int32_t bad_offset_glyph = -1; // this glyph's offset points past the font
    std::string name = "Test";     // as stored, terminator included when given
    std::vector<int32_t> sizes;    // glyph squares in twips (0: an empty glyph); default 10240 + 2048 i
};

// A square glyph of side `size` font units (in twips, as DefineFont3 stores them).
inline std::vector<uint8_t> glyph_shape(int32_t size) {
    Bits w;
    // Declares one fill bit and no line bits, matching the 1 and 0 passed to write_records. An
    // empty glyph is these 8 bits plus the 6-bit end record: the bytes 10 00.
    w.bits(1, 4);
    w.bits(0, 4);
    if (size == 0) {
        write_records(w, {}, 1, 0, 1);
        return w.bytes;
    }
    // Starts at the origin with fill0 set to style 1, then goes right, up (y is negative), left
    // and back down, so the outline closes and the square sits on the baseline.
    write_records(w, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, size}, {Edge::Line, 0, -size}, {Edge::Line, -size},
                      {Edge::Line, 0, size}},
                  1, 0, 1);
    return w.bytes;
}

inline std::vector<uint8_t> font3(const FontRecipe& f, uint16_t code = 75) {
    Bits w;
    w.u16(f.id);
    w.bits(f.layout ? 1 : 0, 1);
    w.bits(0, 3);
    w.bits(f.wide_offsets ? 1 : 0, 1);
    w.bits(f.wide_codes ? 1 : 0, 1);
    w.bits(0, 2);
    w.u8(1);
    w.u8(static_cast<uint32_t>(f.name.size()));
    for (char c : f.name)
        w.u8(static_cast<uint8_t>(c));
    const auto n = static_cast<uint16_t>(f.codes.size());
    w.u16(n);
    std::vector<std::vector<uint8_t>> shapes;
    for (uint16_t i = 0; i < n; ++i)
        shapes.push_back(glyph_shape(i < f.sizes.size() ? f.sizes[i] : 10240 + 2048 * i));
    const uint32_t entry = f.wide_offsets ? 4 : 2;
    // Offsets count from the start of the offset table, which has n glyph entries and one more for
    // the code table. Two empty glyphs with narrow offsets give 6 and 8, then 10 for the codes.
    uint32_t offset = entry * (n + 1u);
    std::vector<uint32_t> offsets;
    for (const auto& s : shapes) {
        offsets.push_back(offset);
        offset += static_cast<uint32_t>(s.size());
    }
    for (uint16_t i = 0; i < n; ++i) {
        // Only the table entry is replaced; the glyph's bytes and the other offsets stay right.
        // 60000 still fits a narrow entry.
        const uint32_t o = static_cast<int32_t>(i) == f.bad_offset_glyph ? 60000 : offsets[i];
        f.wide_offsets ? w.u32(o) : w.u16(o);
    }
    // After the loop above, offset is just past the last glyph, where the code table begins.
    f.wide_offsets ? w.u32(offset) : w.u16(offset);
    for (const auto& s : shapes)
        w.raw(s);
    for (uint16_t c : f.codes)
        f.wide_codes ? w.u16(c) : w.u8(c);
    if (f.layout) {
        w.u16(900 * 20);
        w.u16(200 * 20);
        // Stored as two's complement, the bytes EC FF.
        w.u16(static_cast<uint32_t>(static_cast<uint16_t>(-20)));
        // The layout data is a run of parallel arrays: all advances first, then all bounds, then
        // the kerning pairs. The bounds are the same fixed box for each glyph, whatever its size.
        for (uint16_t i = 0; i < n; ++i)
            w.u16(static_cast<uint16_t>(i < f.advances.size() ? f.advances[i] * 20 : 0));
        for (uint16_t i = 0; i < n; ++i)
            w.rect(0, 100, 0, 100);
        w.u16(static_cast<uint32_t>(f.kerning.size()));
        for (const auto& [a, b, adj] : f.kerning) {
            // Kerning codes have the same width as the code table; narrow ones keep only the low
            // byte.
            f.wide_codes ? w.u16(a) : w.u8(a);
            f.wide_codes ? w.u16(b) : w.u8(b);
            w.u16(static_cast<uint16_t>(adj * 20));
        }
    }
    return tag(code, w.bytes);
}

} // namespace swftest
