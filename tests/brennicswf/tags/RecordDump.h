// Field-by-field dumps of the records the loader reads, ours and python3-yaswfp's, in one text
// form, so the two readers can be compared on any file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/tags/ShapeRecords.h"

namespace swftest {

using namespace brennic;

// The external parser reads bit fields of matrices, colour transforms and glyph advances as
// unsigned; the script sign-extends them by their stated widths before printing.
inline const char* const kYaswfpRecordDump = R"PY(
import sys
import yaswfp.swfparser as p

def sx(v, n):
    if v is None or n == 0:
        return 0
    return v - (1 << n) if v >= (1 << (n - 1)) else v

def col(c):
    if not isinstance(c, list):
        return "ff000000"
    a = c[3] if len(c) == 4 else 255
    return "%08x" % (c[0] | c[1] << 8 | c[2] << 16 | a << 24)

def mat(m):
    a = d = 65536
    b = c = 0
    if m.HasScale:
        a = sx(m.ScaleX, m.NScaleBits); d = sx(m.ScaleY, m.NScaleBits)
    if m.HasRotate:
        b = sx(m.RotateSkew0, m.NRotateBits); c = sx(m.RotateSkew1, m.NRotateBits)
    n = m.NTranslateBits
    return "%d %d %d %d %d %d" % (a, d, b, c, sx(m.TranslateX, n), sx(m.TranslateY, n))

def fill(f, out, ind):
    t = f.FillStyleType
    if t == 0:
        out.append(ind + "fill 0 " + col(f.Color))
    elif t in (0x10, 0x12, 0x13):
        g = f.Gradient
        s = ind + "fill %d m %s g %d %d %d" % (t, mat(f.GradientMatrix), g.SpreadMode, g.InterpolationMode, g.NumGradients)
        for r in g.GradientRecords:
            s += " %d:%s" % (r.Ratio, col(r.Color))
        if t == 0x13:
            fp = int(round(g.FocalPoint * 256))
            s += " f %d" % (fp - 65536 if fp >= 32768 else fp)
        out.append(s)
    elif t in (0x40, 0x41, 0x42, 0x43):
        out.append(ind + "fill %d b %d m %s" % (t, f.BitmapId, mat(f.BitmapMatrix)))
    else:
        out.append(ind + "fill %d" % t)

def line(l, out, ind):
    if type(l).__name__ == "LineStyle2":
        c = col(l.Color) if l.HasFillFlag == 0 else "ff000000"
        ml = l.MiterLimitFactor if l.JoinStyle == 2 else 0
        out.append(ind + "line2 %d %s %d %d %d %d %d %d %d %d %d" % (l.Width, c, l.StartCapStyle, l.JoinStyle, l.HasFillFlag,
                   l.NoHScaleFlag, l.NoVScaleFlag, l.PixelHintingFlag, l.NoClose, l.EndCapStyle, ml))
    else:
        out.append(ind + "line %d %s" % (l.Width, col(l.Color)))

def styles(fa, la, out, ind):
    for f in fa.FillStyles:
        fill(f, out, ind)
    for l in la.LineStyles:
        line(l, out, ind)

def records(recs, out):
    for r in recs:
        k = type(r).__name__
        if k == "StraightEdgeRecord":
            out.append("  L %d %d" % (getattr(r, "DeltaX", 0) or 0, getattr(r, "DeltaY", 0) or 0))
        elif k == "CurvedEdgeRecord":
            out.append("  C %d %d %d %d" % (r.ControlDeltaX, r.ControlDeltaY, r.AnchorDeltaX, r.AnchorDeltaY))
        else:
            flags = r.StateNewStyles | r.StateLineStyle << 1 | r.StateFillStyle1 << 2 | r.StateFillStyle0 << 3 | r.StateMoveTo << 4
            out.append("  S %d %d %d %d %d %d" % (flags, (r.MoveDeltaX or 0) if r.StateMoveTo else 0,
                       (r.MoveDeltaY or 0) if r.StateMoveTo else 0, (r.FillStyle0 or 0) if r.StateFillStyle0 else 0,
                       (r.FillStyle1 or 0) if r.StateFillStyle1 else 0, (r.LineStyle or 0) if r.StateLineStyle else 0))
            if r.StateNewStyles:
                styles(r.FillStyles, r.LineStyles, out, "   ")
    out.append("  E")

def place(t, out, ind):
    v = 3 if t.name == "PlaceObject3" else 2
    flags = 0
    for i, k in enumerate(("HasClipActions", "HasClipDepth", "HasName", "HasRatio", "HasColorTransform", "HasMatrix", "HasCharacter", "Move")):
        if getattr(t, "PlaceFlag" + k):
            flags |= 1 << i
    s = ind + "place%d %d f %d" % (v, t.Depth, flags)
    if t.PlaceFlagHasCharacter:
        s += " c %d" % t.CharacterId
    if t.PlaceFlagHasMatrix:
        s += " m " + mat(t.Matrix)
    if t.PlaceFlagHasColorTransform:
        x = t.ColorTransform
        n = x.NBits
        mult = [sx(getattr(x, c + "MultTerm"), n) for c in ("Red", "Green", "Blue", "Alpha")] if x.HasMultTerms else [255] * 4
        add = [sx(getattr(x, c + "AddTerm"), n) for c in ("Red", "Green", "Blue", "Alpha")] if x.HasAddTerms else [0] * 4
        s += " x " + " ".join(str(v) for v in mult + add)
    if t.PlaceFlagHasRatio:
        s += " r %d" % t.Ratio
    if t.PlaceFlagHasName:
        s += " n " + t.Name
    if t.PlaceFlagHasClipDepth:
        s += " d %d" % t.ClipDepth
    if v == 3 and t.PlaceFlagHasBlendMode:
        s += " b %d" % t.BlendMode
    out.append(s)

def walk(tags, out, ind):
    for t in tags:
        n = t.name
        if n.startswith("DefineShape"):
            ver = {"DefineShape": 1, "DefineShape2": 2, "DefineShape3": 3, "DefineShape4": 4}[n]
            out.append("shape %d v%d" % (t.ShapeId, ver))
            sh = t.Shapes
            styles(sh.FillStyles, sh.LineStyles, out, "  ")
            records(sh.ShapeRecords, out)
        elif n in ("PlaceObject2", "PlaceObject3"):
            place(t, out, ind)
        elif n in ("RemoveObject2",):
            out.append(ind + "remove %d" % t.Depth)
        elif n == "FrameLabel":
            out.append(ind + "label " + t.Name)
        elif n == "SetBackgroundColor":
            out.append("background " + col(t.BackgroundColor))
        elif n in ("DefineText", "DefineText2"):
            out.append("text %d m %s" % (t.CharacterID, mat(t.TextMatrix)))
            for r in t.TextRecords:
                s = "  rec"
                if r.StyleFlagsHasFont:
                    s += " font %d h %d" % (r.FontID, r.TextHeight)
                if r.StyleFlagsHasColor:
                    s += " c " + col(r.TextColor)
                if r.StyleFlagsHasXOffset:
                    s += " x %d" % r.XOffset
                if r.StyleFlagsHasYOffset:
                    s += " y %d" % r.YOffset
                s += " g"
                for g in r.GlyphEntries:
                    s += " %d:%d" % (g.GlyphIndex, sx(g.GlyphAdvance, t.AdvanceBits))
                out.append(s)
        elif n == "DefineEditText":
            flags = 0
            for i, k in enumerate(("HasText", "WordWrap", "Multiline", "Password", "ReadOnly", "HasTextColor", "HasMaxLength", "HasFont",
                                   "HasFontClass", "AutoSize", "HasLayout", "NoSelect", "Border", "WasStatic", "HTML", "UseOutlines")):
                if getattr(t, k):
                    flags |= 1 << i
            s = "edit %d f %d" % (t.CharacterID, flags)
            if t.HasFont:
                s += " font %d h %d" % (t.FontID, t.FontHeight)
            if t.HasTextColor:
                s += " c " + col(t.TextColor)
            if t.HasMaxLength:
                s += " max %d" % t.MaxLength
            if t.HasLayout:
                s += " layout %d %d %d %d %d" % (t.Align, t.LeftMargin, t.RightMargin, t.Indent, t.Leading & 0xFFFF)
            s += " var " + t.VariableName
            if t.HasText:
                s += " text " + t.InitialText
            out.append(s)
        elif n == "DefineFont3":
            lead = t.FontLeading - 65536 if t.FontFlagsHasLayout and t.FontLeading >= 32768 else (t.FontLeading or 0)
            out.append("font %d %s %d %d %d %d" % (t.FontID, t.FontName, t.NumGlyphs, t.FontAscent or 0, t.FontDecent or 0, lead))
            last = {}
            for i, c in enumerate(t.CodeTable):
                last[c] = i
            for c in sorted(last):
                out.append("  code %d %d %d" % (c, last[c], t.FontAdvanceTable[last[c]] if t.FontFlagsHasLayout else 20480))
            kern = {}
            for k in (t.FontKerningTable or []):
                kern[k["FontKerningCode1"] | k["FontKerningCode2"] << 16] = k["FontKerningAdjustment"]
            for key in sorted(kern):
                out.append("  kern %d %d %d" % (key & 0xFFFF, key >> 16, kern[key]))
        elif n == "DefineSprite":
            out.append("sprite %d %d" % (t.CharacterID, t.FrameCount))
            walk(t.ControlTags, out, ind + "  ")

out = []
walk(p.parsefile(sys.argv[1]).tags, out, "")
print("\n".join(out))
)PY";

// The loader keeps pixels as floats while the script prints the file's integers. Rounding brings
// the integer back where truncation could miss it: 147 twips is stored as 7.35f, which times 20
// gives about 146.999998, and that must print as 147.
inline long twips(float pixels) { return std::lround(static_cast<double>(pixels) * 20.0); }
// Turns a matrix factor back into the 16.16 number of the file: 1.0 becomes 65536, the value the
// script prints when a matrix has no scale.
inline long fixed16(float v) { return std::lround(static_cast<double>(v) * 65536.0); }

// Red is in the lowest byte and alpha in the highest, so opaque blue, 0xFFFF0000, prints as
// ffff0000. The padding to eight digits keeps a colour with zero alpha the same width as the
// script's, and the buffer holds those digits and the terminator.
inline std::string hex_color(uint32_t c) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", c);
    return buf;
}

// The order is a, d, b, c and then the translation, as in the script's mat(): both scale factors
// come before both skew factors. An identity matrix prints as "65536 65536 0 0 0 0". Changing the
// order here without changing the script would make each matrix differ.
inline std::string matrix_text(const swf::Matrix3x2& m) {
    std::ostringstream o;
    o << fixed16(m.a) << " " << fixed16(m.d) << " " << fixed16(m.b) << " " << fixed16(m.c) << " " << twips(m.tx)
      << " " << twips(m.ty);
    return o.str();
}

// Writes one fill in the format of the script's fill(). The type is printed in decimal, so a
// linear gradient, 0x10, shows as 16, and a type that is none of the known kinds leaves just its
// number. The casts to int matter because a byte-sized field would be streamed as a character.
inline void dump_fill(std::ostream& o, const FillStyle& f, const std::string& indent) {
    o << indent << "fill " << int(f.type);
    if (f.type == 0) {
        o << " " << hex_color(f.color);
    } else if (f.is_gradient()) {
        o << " m " << matrix_text(f.matrix) << " g " << int(f.gradient.spread) << " " << int(f.gradient.interpolation)
          << " " << int(f.gradient.count);
        // The colour is put together as the script does it, red lowest. Alpha is widened to
        // unsigned before its shift, since 255 << 24 does not fit a signed int.
        for (const GradRecord& r : f.gradient.records)
            o << " " << int(r.ratio) << ":"
              << hex_color(r.red | r.green << 8 | r.blue << 16 | static_cast<uint32_t>(r.alpha) << 24);
        // Only the focal gradient, 0x13, has a focal point. It is an 8.8 fixed number, so 0.5
        // prints as 128 and -0.5 as -128; the script folds its unsigned reading into the same
        // signed range.
        if (f.type == 0x13)
            o << " f " << std::lround(f.gradient.focal_point * 256.0);
    } else if (f.is_bitmap()) {
        o << " b " << f.bitmap_id << " m " << matrix_text(f.matrix);
    }
    o << "\n";
}

// Form 1 is the extended line style and prints eleven values in the order of the script's line().
// Width is written as stored, with no conversion from pixels. For a line that has a fill the
// script prints ff000000, and for a join other than 2 it prints a miter limit of 0, so the
// loader's fields must hold those values there. The limit is 8.8 fixed: 3.0 prints as 768.
inline void dump_line(std::ostream& o, const LineStyle& l, const std::string& indent) {
    if (l.form == 1)
        o << indent << "line2 " << l.width << " " << hex_color(l.color) << " " << int(l.start_cap) << " " << int(l.join)
          << " " << int(l.has_fill) << " " << int(l.no_hscale) << " " << int(l.no_vscale) << " "
          << int(l.pixel_hinting) << " " << int(l.no_close) << " " << int(l.end_cap) << " "
          << std::lround(l.miter_limit * 256.0) << "\n";
    else
        o << indent << "line " << l.width << " " << hex_color(l.color) << "\n";
}

// Entry 0 of each list is the reader's own default entry, not a record of the file.
template <class Fills, class Lines>
inline void dump_styles(std::ostream& o, const Fills& fills, const Lines& lines, const std::string& indent) {
    // A list holding only the default entry prints nothing, and so does an empty one, as no size
    // is ever subtracted from. A file with two fills has three entries here, of which 1 and 2 are
    // printed. Fills come before lines, as in the script.
    for (size_t i = 1; i < fills.size(); ++i)
        dump_fill(o, fills[i], indent);
    for (size_t i = 1; i < lines.size(); ++i)
        dump_line(o, lines[i], indent);
}

// Prints the whole flag byte first and then just the fields whose flag is set, because the value
// of an absent field is the loader's default and not something the file states. The order of the
// fields is that of the script's place() and has to stay so. Clip actions show up only through
// their flag bit.
inline void dump_place(std::ostream& o, const swf::PlaceObject& p, const std::string& indent) {
    o << indent << "place" << int(p.version) << " " << p.depth << " f " << int(p.flags);
    if (p.flags & swf::PlaceObject::HasCharacter)
        o << " c " << p.character;
    if (p.flags & swf::PlaceObject::HasMatrix)
        o << " m " << matrix_text(p.matrix);
    if (p.flags & swf::PlaceObject::HasColorTransform) {
        o << " x";
        // The terms are held scaled by 1/255, and dividing by the same constant gives the file's
        // integers back: a multiplier of 1.0 prints as 255 and an added -0.5019608 as -128. Where
        // the file has no multipliers the script prints 255 four times, so the loader's default
        // must be 1.0.
        for (float v : p.color_transform.mult)
            o << " " << std::lround(v / 0.003921569f);
        for (float v : p.color_transform.add)
            o << " " << std::lround(v / 0.003921569f);
    }
    if (p.flags & swf::PlaceObject::HasRatio)
        o << " r " << p.ratio;
    if (p.flags & swf::PlaceObject::HasName)
        o << " n " << p.name;
    if (p.flags & swf::PlaceObject::HasClipDepth)
        o << " d " << p.clip_depth;
    // The second flag byte is consulted only for version 3, the one version for which the script
    // looks at a blend mode.
    if (p.version == 3 && (p.flags2 & swf::PlaceObject::HasBlendMode))
        o << " b " << int(p.blend_mode);
    o << "\n";
}

// Picks the format by the tag's actual class and calls itself for the tags inside a sprite. A tag
// of another class prints nothing, just as the script's walk() passes it over, and neither does a
// null pointer. Control tags take the indent while definitions start in column 0;
// compare_record_dumps() relies on this to see where a sprite's lines end.
inline void dump_tag(std::ostream& o, const swf::SWFTag* t, const std::string& indent) {
    if (const auto* s = dynamic_cast<const swf::DefineShape*>(t)) {
        o << "shape " << s->character_id << " v" << int(s->version) << "\n";
        dump_styles(o, s->shape.fill_styles, s->shape.line_styles, "  ");
        // Edge deltas are printed as stored, with no conversion from pixels. The script writes its
        // closing E by itself after the last record, so the two dumps agree only because the
        // reader keeps the End record in its list.
        for (const ShapeRecord& r : s->shape.records) {
            if (r.kind == ShapeRecord::Straight)
                o << "  L " << r.value1 << " " << r.value2 << "\n";
            else if (r.kind == ShapeRecord::Curved)
                o << "  C " << r.value1 << " " << r.value2 << " " << r.value3 << " " << r.value4 << "\n";
            else if (r.kind == ShapeRecord::End)
                o << "  E\n";
            else {
                o << "  S " << int(r.flags) << " " << r.value1 << " " << r.value2 << " " << r.value3 << " "
                  << r.value4 << " " << r.value5 << "\n";
                // The pointer is set only where the record brings new style lists. They are
                // indented by three spaces, one more than the record itself.
                if (r.new_styles)
                    dump_styles(o, r.new_styles->fill_styles, r.new_styles->line_styles, "   ");
            }
        }
    } else if (const auto* p = dynamic_cast<const swf::PlaceObject*>(t)) {
        dump_place(o, *p, indent);
    } else if (const auto* rm = dynamic_cast<const swf::RemoveObject*>(t)) {
        // The script prints RemoveObject2 alone, so the older version is recognised here but
        // writes nothing.
        if (rm->version == 2)
            o << indent << "remove " << rm->depth << "\n";
    } else if (const auto* l = dynamic_cast<const swf::FrameLabel*>(t)) {
        o << indent << "label " << l->label << "\n";
    } else if (const auto* bg = dynamic_cast<const swf::SetBackgroundColor*>(t)) {
        // The file stores this colour without alpha, and the script fills in 255, so the stored
        // value has to carry ff in its top byte.
        o << "background " << hex_color(bg->color) << "\n";
    } else if (const auto* tx = dynamic_cast<const swf::DefineText*>(t)) {
        o << "text " << tx->character_id << " m " << matrix_text(tx->matrix) << "\n";
        // The presence flags decide what is printed, not the values: an x offset of 0 that the
        // file states still prints as "x 0", while an absent one leaves no trace. Heights, offsets
        // and advances are held in pixels and go back through twips().
        for (const TextRecord& r : tx->records) {
            o << "  rec";
            if (r.has_font)
                o << " font " << r.font_id << " h " << twips(r.text_height);
            if (r.has_color)
                o << " c " << hex_color(r.color);
            if (r.has_x_offset)
                o << " x " << twips(r.x_offset);
            if (r.has_y_offset)
                o << " y " << twips(r.y_offset);
            o << " g";
            for (const GlyphEntry& g : r.glyphs)
                o << " " << g.index << ":" << twips(g.advance);
            o << "\n";
        }
    } else if (const auto* e = dynamic_cast<const swf::DefineEditText*>(t)) {
        // The position in this array is the bit number, so the order must match the list of names
        // in the script's DefineEditText branch. A field with text and a font has bits 0 and 7 and
        // prints 1 + 128 = 129.
        const bool flags[16] = {e->has_text,       e->word_wrap,  e->multiline,  e->password,
                                e->read_only,      e->has_text_color, e->has_max_length, e->has_font,
                                e->has_font_class, e->auto_size,  e->has_layout, e->no_select,
                                e->border,         e->was_static, e->html,       e->use_outlines};
        int bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= flags[i] ? 1 << i : 0;
        o << "edit " << e->character_id << " f " << bits;
        if (e->has_font)
            o << " font " << e->font_id << " h " << twips(e->font_height);
        if (e->has_text_color)
            o << " c " << hex_color(e->text_color);
        if (e->has_max_length)
            o << " max " << e->max_length;
        // Leading may be negative, and the script prints it as an unsigned 16-bit number, so it is
        // masked here as well: -2 pixels are -40 twips and print as 65496.
        if (e->has_layout)
            o << " layout " << int(e->align) << " " << twips(e->left_margin) << " " << twips(e->right_margin) << " "
              << twips(e->indent) << " " << (twips(e->leading) & 0xFFFF);
        // The variable name is printed even when it is empty, as the script does, while the
        // initial text depends on its flag.
        o << " var " << e->variable_name;
        if (e->has_text)
            o << " text " << e->initial_text;
        o << "\n";
    } else if (const auto* cf = dynamic_cast<const swf::DefineFont*>(t)) {
        // The cast is there for build_glyph(), which is called below to get each advance; the
        // other members are only read.
        auto* f = const_cast<swf::DefineFont*>(cf);
        o << "font " << f->character_id << " " << f->name << " " << f->glyph_count << " " << twips(f->ascent) << " "
          << twips(f->descent) << " " << twips(f->leading) << "\n";
        // The copy into an ordered map makes the codes come out ascending, as the script sorts
        // them. For a code listed twice the script keeps the last index, so the loader's table
        // must do the same. A font without layout data prints an advance of 20480 for each code,
        // which means the loader has to report 1024 pixels there.
        const std::map<uint16_t, uint16_t> codes(f->glyph_index_by_code.begin(), f->glyph_index_by_code.end());
        for (const auto& [code, index] : codes)
            o << "  code " << code << " " << index << " " << twips(f->build_glyph(index, 0)->advance) << "\n";
        // A key holds the first code in its low 16 bits and the second in its high ones: the pair
        // 65, 86 is 86 * 65536 + 65 = 5636161. Sorting by key therefore orders by the second code
        // first, which is also the script's order.
        const std::map<uint32_t, float> kerning(f->kerning_by_pair.begin(), f->kerning_by_pair.end());
        for (const auto& [key, adjust] : kerning)
            o << "  kern " << (key & 0xFFFF) << " " << (key >> 16) << " " << twips(adjust) << "\n";
    } else if (const auto* sp = dynamic_cast<const swf::DefineSprite*>(t)) {
        o << "sprite " << sp->character_id << " " << sp->frame_count << "\n";
        // A sprite that has already been built has no inner tags left, so this marker stands in
        // their place. compare_record_dumps() looks for the exact text with two leading spaces,
        // which is what a sprite printed with an empty indent gives.
        if (sp->tags.empty())
            o << indent << "  built\n";
        // Each level adds two spaces, the same step as in the script's walk().
        for (const swf::SWFTag* inner : sp->tags)
            dump_tag(o, inner, indent + "  ");
    }
}

// Compares our dump with the parser's line by line, so a difference names its record rather than
// the whole file; returns the number of differing lines.
inline size_t compare_record_dumps(const std::string& mine, const std::string& theirs) {
    // Sprites with frame scripts are built as the file is read, and a built sprite keeps no
    // inner tags: the parser's lines for those are left out (the timeline tests check them).
    std::ostringstream kept;
    {
        std::istringstream ours(mine), lines(theirs);
        std::set<std::string> built;
        std::string previous;
        // The step that copies the line into previous runs after the body, so during the test it
        // still holds the line before. When the marker is met, that line is the sprite's header,
        // such as "sprite 12 30", and it goes into the set.
        for (std::string l; std::getline(ours, l); previous = l)
            if (l == "  built")
                built.insert(previous);
        bool skipping = false;
        // A line that does not start with a space begins a new top-level item and decides anew
        // whether to skip; the indented lines after it follow that decision. With "sprite 12 30"
        // in the set, that header and its place and remove lines shrink to the header and the
        // marker, which is what our dump has.
        for (std::string l; std::getline(lines, l);) {
            if (!l.starts_with(" ")) {
                // The whole header has to match, frame count included. If the two readers disagree
                // on the count, the sprite is not skipped and the mismatch shows up in the
                // comparison.
                skipping = built.contains(l);
                kept << l << "\n";
                if (skipping)
                    kept << "  built\n";
            } else if (!skipping) {
                kept << l << "\n";
            }
        }
    }
    std::istringstream a(mine), b(kept.str());
    std::string la, lb;
    size_t line = 0, differences = 0;
    while (true) {
        // Both reads are done before either result is tested, so the two streams move on in step
        // and the line number is valid for both.
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b)
            break;
        ++line;
        // The counter is raised inside the condition, after the texts were found to differ, so
        // each differing line counts but only the first five are reported. ADD_FAILURE does not
        // end the function, so the comparison goes on after a report.
        if (la != lb && ++differences <= 5)
            ADD_FAILURE() << "line " << line << "\n  ours:   " << (more_a ? la : "<end>")
                          << "\n  theirs: " << (more_b ? lb : "<end>");
        // Once one dump has ended there is nothing left to pair the other's lines with, so the
        // rest of the longer one adds no more to the count.
        if (!more_a || !more_b)
            break;
    }
    return differences;
}

} // namespace swftest
