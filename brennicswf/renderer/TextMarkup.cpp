// The markup language of dynamic text boxes: splitting text into runs and tags, reading a tag,
// applying it to the running style, and the markup versions of wrapping, measuring and building.
// Every layout pass starts from a copy of the box's base style and replays the tags, so a pass
// never leaves anything behind in the box.
//
// A tag that cannot be read shows as written, brackets included, and is not reported: to the
// language, brackets that make no tag are ordinary text, not a fault.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/util/SwfLog.h"
#include "util/geometry/Color.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::swf {

namespace {

// Orders by chunk first and by index within a chunk, so {1, 9} comes before {2, 0}. is_line_break
// relies on this being the reading order of the text.
bool operator<(const TextPosition& a, const TextPosition& b) {
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.index < b.index;
}


// Keeps the low byte of each unit, which is enough for tag names and their arguments in plain
// ASCII. A unit above U+00FF folds onto another byte: U+0163 comes out as 'c'.
std::string narrow(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s)
        out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

// Reads RRGGBB and gives an opaque colour with red in the lowest byte. "FF8000" has red FF, green
// 80 and blue 00, and becomes 0xFF0080FF. The whole string has to be consumed, so "12zz" fails,
// and on failure colour keeps its earlier value.
bool read_hex_colour(const std::string& p, uint32_t& colour) {
    if (p.empty())
        return false;
    // strtol sets errno on overflow; putting the old value back keeps that from leaking into a
    // caller that checks errno for something else.
    const int saved = errno;
    char* end = nullptr;
    long v = std::strtol(p.c_str(), &end, 16);
    errno = saved;
    if (end == p.c_str() || *end != '\0')
        return false;
    v = std::min<long>(v, 0x7FFFFFFF);
    const uint32_t bits = static_cast<uint32_t>(v);
    colour = ((bits >> 16) & 0xFF) | (((bits >> 8) & 0xFF) << 8) | ((bits & 0xFF) << 16) | 0xFF000000u;
    return true;
}





void report(const std::string& message) { log_info("auto", message); }

} // namespace

// --- reading tags

FancyTextBoxChunk TextBoxLayout::parse_command(const std::string& t) {
    FancyTextBoxChunk chunk;
    chunk.type = FancyTextBoxChunk::Unreadable;
    const std::vector<std::string> parts = split(t, ':');
    if (parts.empty())
        return chunk;
    const std::string& p0 = parts[0];
    const bool has_p1 = parts.size() > 1;
    const std::string p1 = has_p1 ? parts[1] : std::string();
    // Tries hex, then the configured colours, then the built-in names. Hex goes first, so a name
    // made of hex digits alone, such as "add", is read as a number even if a configured colour has
    // that name.
    auto colour_of = [&](const std::string& p, uint32_t& out) {
        if (read_hex_colour(p, out))
            return true;
        if (auto it = config.colors.find(p); it != config.colors.end()) {
            out = pack_colour(it->second[0], it->second[1], it->second[2], it->second[3]);
            return true;
        }
        // The negative default is a marker no real colour uses: a red below zero means the name
        // was not known.
        const Color named = color_from_name(p, Color(-1.0f, -1.0f, -1.0f, -1.0f));
        if (named.r < 0.0f)
            return false;
        out = pack_colour(named.r, named.g, named.b, named.a);
        return true;
    };
    auto set = [&](int32_t type) {
        chunk.type = type;
        return chunk;
    };

    if (p0 == "c" || p0 == "color") {
        if (!has_p1 || !colour_of(p1, chunk.color))
            return chunk;
        return set(FancyTextBoxChunk::ColorPush);
    }
    if (p0 == "o" || p0 == "outline") {
        // Zero stands for "no colour given". process_command sees the zero alpha and repeats the
        // current outline colour, so a bare [o] still puts down an entry for its [/o] to take off.
        chunk.color = 0;
        if (has_p1 && !colour_of(p1, chunk.color))
            return chunk;
        return set(FancyTextBoxChunk::OutlinePush);
    }
    if (p0 == "/c" || p0 == "/color")
        return set(FancyTextBoxChunk::ColorPop);
    if (p0 == "/o" || p0 == "/outline")
        return set(FancyTextBoxChunk::OutlinePop);
    if (p0 == "s" || p0 == "size") {
        if (!has_p1 || p1.empty())
            return chunk;
        const int saved = errno;
        char* end = nullptr;
        const double factor = std::strtod(p1.c_str(), &end);
        errno = saved;
        // A size of nothing, less than nothing or no number at all would hide or scramble
        // everything after it; such a tag shows as written instead.
        if (*end != '\0' || !std::isfinite(factor) || !(factor > 0.0))
            return chunk;
        // Very small factors are raised to the minimum rather than refused, so the tag still takes
        // effect and its closing tag still has an entry to remove.
        chunk.size = std::max(factor, min_size_scale);
        return set(FancyTextBoxChunk::SizePush);
    }
    if (p0 == "/s" || p0 == "/size")
        return set(FancyTextBoxChunk::SizePop);
    if (p0 == "st" || p0 == "style") {
        if (!has_p1)
            return chunk;
        auto it = text_styles().find(p1);
        if (it == text_styles().end())
            return chunk;
        // The chunk holds a pointer into the style table, not a copy. The entry has to stay where
        // it is for as long as these chunks may be replayed.
        chunk.style = &it->second;
        return set(FancyTextBoxChunk::StylePush);
    }
    if (p0 == "/st" || p0 == "/style")
        return set(FancyTextBoxChunk::StylePop);
    if (p0 == "f" || p0 == "font") {
        if (!has_p1)
            return chunk;
        auto it = config.fonts.find(p1);
        if (it == config.fonts.end())
            return chunk;
        chunk.fonts = it->second;
        return set(FancyTextBoxChunk::FontPush);
    }
    if (p0 == "/f" || p0 == "/font")
        return set(FancyTextBoxChunk::FontPop);
    if (p0 == "b" || p0 == "bold")
        return set(FancyTextBoxChunk::BoldOn);
    if (p0 == "i" || p0 == "italic")
        return set(FancyTextBoxChunk::ItalicOn);
    if (p0 == "/b" || p0 == "/bold")
        return set(FancyTextBoxChunk::BoldOff);
    if (p0 == "/i" || p0 == "/italic")
        return set(FancyTextBoxChunk::ItalicOff);
    if (p0 == "a" || p0 == "animation") {
        if (!has_p1)
            return chunk;
        // The numbers are what build_markup_meshes passes on to the animated glyphs. Zero is kept
        // free there for "not animated", so a new animation needs a number other than 0.
        if (p1 == "shake")
            chunk.animation = 1;
        else if (p1 == "wave")
            chunk.animation = 2;
        else if (p1 == "pulse")
            chunk.animation = 3;
        else
            return chunk;
        return set(FancyTextBoxChunk::AnimationPush);
    }
    if (p0 == "/a" || p0 == "/animation")
        return set(FancyTextBoxChunk::AnimationPop);
    if (p0 == "image" || p0 == "img") {
        if (!has_p1)
            return chunk;
        const TextServices& services = text_services();
        auto find = [&](const std::string& n) { return services.find_symbol != nullptr ? services.find_symbol(n) : nullptr; };
        // The prefix decides the tint: a FontIcon_ symbol or one found under its bare name is
        // tinted, a RawFontIcon_ symbol is not. If none of the three names is found the tag is
        // still an Image, which takes up room in the line but draws nothing.
        chunk.tint = true;
        chunk.symbol = find("FontIcon_" + p1);
        if (chunk.symbol == nullptr) {
            chunk.symbol = find("RawFontIcon_" + p1);
            if (chunk.symbol != nullptr)
                chunk.tint = false;
            else
                chunk.symbol = find(p1);
        }
        chunk.frame = -1;
        if (parts.size() == 3) {
            const int saved = errno;
            char* end = nullptr;
            const long f = std::strtol(parts[2].c_str(), &end, 10);
            errno = saved;
            // The limits keep f - 1 within 32 bits: the lowest value let through, -2147483647,
            // becomes -2147483648. The test for an empty part is needed because strtol would
            // otherwise read "" as 0 and leave end on the terminator.
            if (parts[2].empty() || *end != '\0' || f < -0x7FFFFFFFL || f > 0x7FFFFFFFL)
                return chunk;
            // Frames are counted from 1 in the markup and from 0 in the chunk, so [img:coin:1]
            // stores 0. Leaving the frame out stores -1, the same as writing 0.
            chunk.frame = static_cast<int32_t>(f - 1);
        }
        // The frame is part of the key because frames of one symbol can differ in width:
        // [img:coin:1] uses "coin|0" and [img:coin] uses "coin|-1".
        const std::string key = p1 + "|" + std::to_string(chunk.frame);
        chunk.width = inline_image_width(key, [&] {
            // Widths are in 1024ths of an em, like glyph advances. One em is the fallback when
            // there is no symbol, no way to measure it or no finite result; a symbol whose xmax
            // equals image_em also comes to 1024.
            double width = 1024.0;
            if (chunk.symbol != nullptr && services.measure_symbol != nullptr) {
                const double xmax = services.measure_symbol(*chunk.symbol, chunk.frame);
                if (std::isfinite(xmax))
                    width = xmax / image_em * 1024.0;
            }
            return width;
        });
        return set(FancyTextBoxChunk::Image);
    }
    if (p0 == "nbsp") {
        // This tag becomes ordinary text. Wrapping breaks at u' ' alone, so the words on either
        // side of the U+00A0 are not parted there.
        chunk.text = u"\u00A0";
        return set(FancyTextBoxChunk::Text);
    }
    // The game's handler is asked last, so it cannot take over a built-in name. A built-in tag
    // with a bad argument has already returned above and does not reach it either. An all-ones
    // user.b is the handler's way of saying the tag is not its own.
    if (config.tag_handler) {
        chunk.user = config.tag_handler(parts);
        if (chunk.user.b != ~uint64_t{0})
            return set(FancyTextBoxChunk::GameTag);
    }
    return chunk;
}

// Replays one tag on a running style. Text, images, game tags and unreadable chunks fall through
// to the default and change nothing, so callers may pass any chunk.
void TextBoxLayout::process_command(const FancyTextBoxChunk& chunk, GlyphStyle& s) {
    // The style's stacks are fixed arrays of four, so a fifth entry is reported and dropped
    // instead of being written past the end.
    auto push = [](auto* stack, uint32_t& count, auto value, const char* full) {
        if (count >= 4) {
            report(full);
            return;
        }
        stack[count++] = value;
    };
    // The bottom entry comes from the base style and is not removed, so code that reads the entry
    // at count - 1 has one to read.
    auto pop = [](uint32_t& count, const char* empty) {
        if (count > 1)
            --count;
        else
            report(empty);
    };
    switch (chunk.type) {
    case FancyTextBoxChunk::ColorPush:
        push(s.colors, s.color_count, chunk.color, "too many nested color changes in text");
        break;
    case FancyTextBoxChunk::OutlinePush:
        push(s.outline_colors, s.outline_color_count,
             (chunk.color >> 24) == 0 ? s.outline_colors[s.outline_color_count - 1] : chunk.color,
             "too many nested outline color changes in text");
        ++s.outline_depth;
        break;
    case FancyTextBoxChunk::FontPush:
        push(s.fonts, s.font_count, chunk.fonts, "too many nested font changes in text");
        break;
    case FancyTextBoxChunk::SizePush:
        push(s.sizes, s.size_count, chunk.size, "too many nested size changes in text");
        break;
    case FancyTextBoxChunk::AnimationPush:
        push(s.animations, s.animation_count, chunk.animation, "too many nested animation changes in text");
        break;
    case FancyTextBoxChunk::BoldOn:
        // Bold and italic are counters, not stacks: [b][b]x[/b]y leaves y bold. face_of treats any
        // count above zero as on and compares the two counts when it has to choose between faces.
        ++s.bold;
        break;
    case FancyTextBoxChunk::BoldOff:
        --s.bold;
        break;
    case FancyTextBoxChunk::ItalicOn:
        ++s.italic;
        break;
    case FancyTextBoxChunk::ItalicOff:
        --s.italic;
        break;
    case FancyTextBoxChunk::StylePush:
        // Unlike the other stacks this one may be empty, since a box need not start inside a named
        // style. The style is stored before its open hook runs, so the hook already finds it on
        // top.
        if (s.style_count >= 4) {
            report("too many nested style changes in text");
            break;
        }
        s.styles[s.style_count++] = chunk.style;
        if (chunk.style != nullptr && chunk.style->open)
            chunk.style->open(s, this);
        break;
    case FancyTextBoxChunk::ColorPop:
        pop(s.color_count, "too many [/color] tags");
        break;
    case FancyTextBoxChunk::OutlinePop:
        pop(s.outline_color_count, "too many [/outline] tags");
        --s.outline_depth;
        break;
    case FancyTextBoxChunk::FontPop:
        pop(s.font_count, "too many [/font] tags");
        break;
    case FancyTextBoxChunk::SizePop:
        pop(s.size_count, "too many [/size] tags");
        break;
    case FancyTextBoxChunk::AnimationPop:
        pop(s.animation_count, "too many [/animation] tags");
        break;
    case FancyTextBoxChunk::StylePop:
        if (s.style_count == 0) {
            report("too many [/style] tags");
            break;
        }
        // The close hook runs while its style is still on the stack, and can undo on s what the
        // open hook did.
        if (const TextStyle* top = s.styles[s.style_count - 1]; top != nullptr && top->close)
            top->close(s, this);
        // The close may have changed the stack itself; the style it closed is still the one to go.
        if (s.style_count > 0)
            --s.style_count;
        break;
    default:
        break;
    }
}

// Parses and applies a tag in one step, without adding a chunk to the box. A tag that cannot be
// read changes nothing.
void TextBoxLayout::apply_command(const std::string& tag, GlyphStyle& style) {
    process_command(parse_command(tag), style);
}

// --- splitting text into runs and tags

void TextBoxLayout::tokenize_markup() {
    chunks.clear();
    std::u16string b;
    bool in_tag = false;
    auto run = [&](std::u16string t) {
        FancyTextBoxChunk c;
        c.type = FancyTextBoxChunk::Text;
        c.text = std::move(t);
        chunks.push_back(std::move(c));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Escapes are resolved before brackets are looked at, so "\[" adds a plain bracket and
        // opens no tag. A backslash followed by n becomes a line break. Before any other character
        // the backslash stays and that character is read on its own turn; a backslash at the very
        // end is ordinary text.
        if (c == u'\\' && i + 1 < text.size()) {
            const char16_t n = text[i + 1];
            if (n == u'[' || n == u']' || n == u'\\' || n == u'{' || n == u'}') {
                b.push_back(n);
                ++i;
                continue;
            }
            if (n == u'n') {
                b.push_back(u'\n');
                ++i;
                continue;
            }
            b.push_back(c);
            continue;
        }
        if (c == u'[') {
            // An earlier '[' that never closed is dropped: what followed it reads as plain text.
            if (!b.empty())
                run(b);
            b.clear();
            in_tag = true;
        } else if (c == u']') {
            // What was collected since the last bracket is a tag whether or not a '[' opened it,
            // so "b]x" is a bold x: that is the language as modders' texts are written for it.
            FancyTextBoxChunk chunk = parse_command(narrow(b));
            if (chunk.type == FancyTextBoxChunk::Unreadable) {
                run(u"[" + b + u"]");
            } else {
                // A tag chunk keeps its source text, while a tag that produced text, such as nbsp,
                // must keep what the parser put there.
                if (chunk.type != FancyTextBoxChunk::Text)
                    chunk.text = b;
                chunks.push_back(std::move(chunk));
            }
            b.clear();
            in_tag = false;
        } else {
            b.push_back(c);
        }
    }
    if (!b.empty())
        run(in_tag ? u"[" + b : b);
    wrap_markup();
}

// --- walking positions

namespace {

// Steps through the chunks one position at a time. A text chunk has one position per UTF-16 unit;
// a tag or image has exactly one, so loops meet tags in reading order and can apply them on the
// way. It holds a reference, so the chunks must not change during a walk.
struct Walker {
    const std::vector<FancyTextBoxChunk>& chunks;

    int32_t length(int32_t chunk) const {
        const FancyTextBoxChunk& c = chunks[static_cast<size_t>(chunk)];
        return c.type == FancyTextBoxChunk::Text ? static_cast<int32_t>(c.text.size()) : 1;
    }
    bool valid(TextPosition p) const { return p.chunk < static_cast<int32_t>(chunks.size()); }
    // Moves a position that is past the end of its chunk to the next chunk that has one, skipping
    // empty runs. With a first run of three units, {0, 3} becomes {1, 0}. Past the last chunk the
    // result is not valid, which ends the loops.
    TextPosition settle(TextPosition p) const {
        while (valid(p) && p.index >= length(p.chunk))
            p = {p.chunk + 1, 0};
        return p;
    }
    TextPosition first() const { return settle({0, 0}); }
    TextPosition next(TextPosition p) const { return settle({p.chunk, p.index + 1}); }
    // The position before p, or p itself at the very start.
    TextPosition previous(TextPosition p) const {
        if (p.index > 0)
            return {p.chunk, p.index - 1};
        for (int32_t c = p.chunk - 1; c >= 0; --c)
            if (length(c) > 0)
                return {c, length(c) - 1};
        return p;
    }
};

} // namespace

// A break is stored as the last position of its line; the next line begins after it. The cursor
// belongs to the caller, starts at zero and moves forward only, so positions must be asked for in
// reading order within one walk.
bool TextBoxLayout::is_line_break(size_t& cursor, TextPosition p) const {
    while (cursor < line_breaks.size() && line_breaks[cursor] < p)
        ++cursor;
    return cursor < line_breaks.size() && line_breaks[cursor] == p;
}

// Bounds are checked here, so any pair of numbers may be passed. An image counts as visible
// whatever the index, even when its symbol was not found.
bool TextBoxLayout::is_visible_position(int32_t chunk, int32_t index) const {
    if (chunk < 0 || static_cast<size_t>(chunk) >= chunks.size())
        return false;
    const FancyTextBoxChunk& c = chunks[static_cast<size_t>(chunk)];
    if (c.type == FancyTextBoxChunk::Image)
        return true;
    if (c.type != FancyTextBoxChunk::Text || index < 0 || static_cast<size_t>(index) >= c.text.size())
        return false;
    return c.text[static_cast<size_t>(index)] != u'\n';
}

// Picks the closest face the font set has. For bold italic without a face of its own, the style
// with the higher count wins, and a tie goes to bold if there is a bold face. The result is null
// if the set has no regular face to fall back on, so callers check it.
DefineFont* TextBoxLayout::face_of(const GlyphStyle& s, bool& synthetic_bold, bool& synthetic_italic) const {
    const FontSet& f = s.font();
    const bool b = s.bold > 0, i = s.italic > 0;
    DefineFont* face = f.regular;
    if (!b) {
        face = i && f.italic != nullptr ? f.italic : f.regular;
    } else if (!i) {
        face = f.bold != nullptr ? f.bold : f.regular;
    } else if (f.bold_italic != nullptr) {
        face = f.bold_italic;
    } else if (f.bold != nullptr && s.bold > s.italic) {
        face = f.bold;
    } else if (f.italic != nullptr && s.italic > s.bold) {
        face = f.italic;
    } else if (f.bold != nullptr) {
        face = f.bold;
    } else if (f.italic != nullptr) {
        face = f.italic;
    }
    synthetic_bold = b && (i ? f.bold_italic == nullptr : f.bold == nullptr);
    synthetic_italic = i && (b ? f.bold_italic == nullptr : f.italic == nullptr);
    return face;
}

// Gives the advance in 1024ths of an em, cut to whole units before and after kerning: an advance
// of 500.7 with kerning of -20.5 gives 479. A missing glyph takes one em. The last unit of a run
// gets no kerning, so pairs are not kerned across a tag.
double TextBoxLayout::glyph_advance_units(const FontGlyph* g, uint16_t code, uint16_t next, DefineFont* face,
                                          bool synthetic_bold, bool last) const {
    (void)code;
    if (g == nullptr)
        return 1024.0;
    double k = std::trunc(g->advance);
    // Emboldening widens the glyph on both sides, hence twice the amount. Glyphs with no advance
    // keep none, so they still sit on their neighbour.
    if (synthetic_bold && g->advance != 0.0f)
        k += 2.0 * fake_bold;
    if (!last)
        k = std::trunc(k + (face != nullptr ? face->kerning(code, next) : 0.0f));
    return k;
}

// --- wrapping and measuring

void TextBoxLayout::wrap_markup() {
    line_breaks.clear();
    word_broken = false;
    const double W = right - left;
    GlyphStyle s = base_style;
    bool has_saved = false;
    TextPosition saved_pos;
    GlyphStyle saved_style;
    double line = 0.0;
    bool line_start = true;
    const Walker walk{chunks};
    TextPosition p = walk.first();
    while (walk.valid(p)) {
        const FancyTextBoxChunk& chunk = chunks[static_cast<size_t>(p.chunk)];
        const double u = s.size * s.size_factor() * fit_scale / 1024.0;
        bool goes_on = true;
        if (chunk.type == FancyTextBoxChunk::Text) {
            const char16_t c = chunk.text[static_cast<size_t>(p.index)];
            double k = 0.0;
            if (c == u'\n') {
                has_saved = false;
                line = 0.0;
            } else {
                bool sb = false, si = false;
                DefineFont* face = face_of(s, sb, si);
                const bool last = static_cast<size_t>(p.index) + 1 >= chunk.text.size();
                const uint16_t next = last ? 0 : chunk.text[static_cast<size_t>(p.index) + 1];
                k = glyph_advance_units(find_glyph(face, c, sb ? fake_bold * 20 : 0), c, next, face, sb, last);
                if (c == u' ') {
                    // The style is saved with the space because tags after it have already changed
                    // s. Going back without it would apply those tags twice.
                    has_saved = true;
                    saved_pos = p;
                    saved_style = s;
                }
            }
            line += u * k;
            // A line must stay below W; reaching it exactly is an overflow. A space may hang over
            // the edge, and the first glyph of a line stays however wide it is, without which a
            // narrow box would never get past it.
            if (line < W || line_start || c == u' ')
                line_start = false;
            else
                goes_on = false;
        } else if (chunk.type == FancyTextBoxChunk::Image) {
            line += u * chunk.width;
            if (line < W || line_start)
                line_start = false;
            else
                goes_on = false;
        } else {
            process_command(chunk, s);
        }
        if (goes_on) {
            p = walk.next(p);
            continue;
        }
        // Clearing has_saved is what keeps the loop moving: the same space cannot be used for a
        // second break.
        if (has_saved) {
            s = saved_style;
            line_breaks.push_back(saved_pos);
            has_saved = false;
            p = walk.next(saved_pos);
        } else {
            const TextPosition before = walk.previous(p);
            if (before == p) {
                p = walk.next(p);
                continue;
            }
            // With no space to go back to, the word itself is split. p does not move: it is
            // measured again as the first of the new line. The break may fall on a tag just before
            // p, whose effect s already holds.
            line_breaks.push_back(before);
            word_broken = true;
        }
        line = 0.0;
        line_start = true;
    }
}

// Measures the line that begins at start, up to its newline or break. The style is taken by value,
// so the tags met here are replayed on a copy and the caller can apply them itself later.
LineMetrics TextBoxLayout::markup_line_metrics(TextPosition start, GlyphStyle s) {
    LineMetrics m;
    double pending = 0.0;
    bool sb = false, si = false;
    auto raise = [&](DefineFont* face, double v) {
        if (face == nullptr)
            return;
        m.ascent = std::max(m.ascent, v * face->ascent / 1024.0);
        m.descent = std::max(m.descent, v * face->descent / 1024.0);
    };
    {
        // The style at the start of the line sets the least height, so a line with no glyphs still
        // has one. Larger glyphs raise it; nothing lowers it.
        DefineFont* face = face_of(s, sb, si);
        const double v = s.size * s.size_factor() * fit_scale;
        if (face != nullptr) {
            m.ascent = v * face->ascent / 1024.0;
            m.descent = v * face->descent / 1024.0;
        }
    }
    const Walker walk{chunks};
    size_t cursor = 0;
    for (TextPosition p = walk.settle(start); walk.valid(p); p = walk.next(p)) {
        const FancyTextBoxChunk& chunk = chunks[static_cast<size_t>(p.chunk)];
        const double v = s.size * s.size_factor() * fit_scale;
        const double u = v / 1024.0;
        if (chunk.type == FancyTextBoxChunk::Text) {
            const char16_t c = chunk.text[static_cast<size_t>(p.index)];
            if (c == u'\n')
                break;
            DefineFont* face = face_of(s, sb, si);
            const bool last = static_cast<size_t>(p.index) + 1 >= chunk.text.size();
            const uint16_t next = last ? 0 : chunk.text[static_cast<size_t>(p.index) + 1];
            const double w = u * glyph_advance_units(find_glyph(face, c, sb ? fake_bold * 20 : 0), c, next, face, sb, last);
            // White space is held back until a glyph follows, so spaces at the end of a line do
            // not count. With every advance 10, "a b" measures 30 and "ab  " measures 20. White
            // space does not raise the height either.
            if (is_white_space(c)) {
                pending += w;
            } else {
                m.width += pending + w;
                pending = 0.0;
                raise(face, v);
            }
        } else if (chunk.type == FancyTextBoxChunk::Image) {
            m.width += u * chunk.width;
        } else {
            process_command(chunk, s);
        }
        if (is_line_break(cursor, p))
            break;
    }
    return m;
}

// Visits tags as well as glyphs, in reading order. The visitor has to apply the tags itself if it
// keeps a running style, and must leave the chunks alone.
template <class F>
void TextBoxLayout::walk_positions(F&& visit) const {
    const Walker walk{chunks};
    for (TextPosition p = walk.first(); walk.valid(p); p = walk.next(p))
        visit(p);
}

// Each line adds leading, ascent and descent, and one leading is taken off at the end, as it
// belongs between lines. Three lines of ascent 20 and descent 5 with leading 4 give 3 * 29 - 4 =
// 83.
double TextBoxLayout::markup_text_height() {
    const double leading = definition->leading;
    GlyphStyle s = base_style;
    double sum = 0.0;
    bool line_start = true;
    bool any = false;
    size_t cursor = 0;
    walk_positions([&](TextPosition p) {
        any = true;
        if (line_start) {
            // Measured before the chunk at p is applied to s, because the measuring replays that
            // chunk on its own copy.
            const LineMetrics m = markup_line_metrics(p, s);
            sum += leading + m.ascent + m.descent;
            line_start = false;
        }
        const FancyTextBoxChunk& chunk = chunks[static_cast<size_t>(p.chunk)];
        if (chunk.type != FancyTextBoxChunk::Text && chunk.type != FancyTextBoxChunk::Image)
            process_command(chunk, s);
        if ((chunk.type == FancyTextBoxChunk::Text && chunk.text[static_cast<size_t>(p.index)] == u'\n') ||
            is_line_break(cursor, p))
            line_start = true;
    });
    // An empty text is one empty line high, as in plain mode.
    if (!any) {
        // A position past the last chunk gives the height of the base style alone.
        const LineMetrics m = markup_line_metrics({static_cast<int32_t>(chunks.size()), 0}, s);
        sum = leading + m.ascent + m.descent;
    }
    return sum - leading;
}

// Walks the same way as markup_text_height, carrying the style from line to line so that each line
// is measured with the tags still open from earlier ones. A box with no positions gives 0.
double TextBoxLayout::markup_max_line_width() {
    GlyphStyle s = base_style;
    double widest = 0.0;
    bool line_start = true;
    size_t cursor = 0;
    walk_positions([&](TextPosition p) {
        if (line_start) {
            widest = std::max(widest, markup_line_metrics(p, s).width);
            line_start = false;
        }
        const FancyTextBoxChunk& chunk = chunks[static_cast<size_t>(p.chunk)];
        if (chunk.type != FancyTextBoxChunk::Text && chunk.type != FancyTextBoxChunk::Image)
            process_command(chunk, s);
        if ((chunk.type == FancyTextBoxChunk::Text && chunk.text[static_cast<size_t>(p.index)] == u'\n') ||
            is_line_break(cursor, p))
            line_start = true;
    });
    return widest;
}

// --- building

void TextBoxLayout::build_markup_meshes() {
    fit_to_box();
    for (Tesselator* t : {&mesh, &outline_mesh}) {
        t->mesh.vertices.count = 0;
        t->mesh.indices.count = 0;
        t->bitmap_slots.count = 0;
        t->has_bitmap_fills = t->has_gradient_fills = false;
        t->tesselated = true;
    }
    reveal_marks.count = 0;
    outline_reveal_marks.count = 0;
    release_animated_glyphs();

    GlyphStyle s = base_style;
    // The box's own outline counts as one open outline tag, so a matched [o] and [/o] pair inside
    // it brings the depth back to 1 and the text after it is still outlined.
    if (outline)
        ++s.outline_depth;
    uint32_t t = s.color(), o = s.outline_color();
    double pen_x = left, pen_y = top();
    double pd = 0.0, pl = 0.0, line_descent = 0.0;
    // Entry n is how many indices to draw to show the first n glyphs and images; the leading 0 is
    // for none. Both lists get an entry each time, so one n serves both meshes. Newlines and tags
    // add no entry.
    reveal_marks.push_back(0);
    outline_reveal_marks.push_back(0);
    auto mark = [&] {
        reveal_marks.push_back(static_cast<int32_t>(mesh.index_count()));
        outline_reveal_marks.push_back(static_cast<int32_t>(outline_mesh.index_count()));
    };

    const Walker walk{chunks};
    bool line_start = true;
    size_t cursor = 0;
    for (TextPosition p = walk.first(); walk.valid(p); p = walk.next(p)) {
        const FancyTextBoxChunk& chunk = chunks[static_cast<size_t>(p.chunk)];
        if (line_start) {
            const LineMetrics m = markup_line_metrics(p, s);
            pen_x = left;
            if (definition->has_layout && definition->align == 1)
                pen_x = right - m.width;
            else if (definition->has_layout && definition->align == 2)
                pen_x = left + (right - left - m.width) / 2.0;
            // pen_y is the baseline. The descent and leading of the previous line are zero for the
            // first one. With ascent 20, descent 5 and leading 4 the baselines lie 20 and 49 below
            // top(), in step with markup_text_height.
            pen_y += pd + m.ascent + pl;
            pd = m.descent;
            line_descent = m.descent;
            pl = definition->leading;
            line_start = false;
        }
        const double v = s.size * s.size_factor() * fit_scale;
        if (chunk.type == FancyTextBoxChunk::Text) {
            const char16_t c = chunk.text[static_cast<size_t>(p.index)];
            if (c == u'\n') {
                line_start = true;
                continue;
            }
            bool sb = false, si = false;
            DefineFont* face = face_of(s, sb, si);
            FontGlyph* g = find_glyph(face, c, sb ? fake_bold * 20 : 0);
            if (g == nullptr) {
                pen_x += v / 1024.0 * 1024.0;
            } else {
                // Animated glyphs are kept out of the meshes, in their own list with the place,
                // size and colour they start from. The mark made for them repeats the index count.
                if (s.animation() != 0) {
                    AnimatedGlyph a;
                    a.glyph = g;
                    a.animation = s.animation();
                    a.skew = si ? -0.3 : 0.0;
                    a.base_x = pen_x;
                    a.base_y = pen_y;
                    a.base_size = v;
                    a.color = s.color();
                    // Taken before mark() runs, so it is the number of the entry about to be
                    // added: 1 for the first glyph, the count at which it becomes visible.
                    a.reveal_index = static_cast<int32_t>(reveal_marks.count);
                    start_animated_glyph(a);
                    animated_glyphs.push_back(a);
                } else {
                    const Matrix4 m = glyph_matrix(pen_x, pen_y, v / 1024.0, si);
                    if (s.outline_depth > 0) {
                        // The stroke of synthetic bold is added to the outline's own, so the
                        // outline still shows around the thickened glyph.
                        const int32_t stroke = static_cast<int32_t>(outline_width * 2560.0 + (sb ? fake_bold * 20 : 0));
                        append_glyph(outline_mesh, find_glyph(face, c, stroke), m, colour_fill(o));
                    }
                    append_glyph(mesh, g, m, colour_multipliers(t));
                }
                const bool last = static_cast<size_t>(p.index) + 1 >= chunk.text.size();
                const uint16_t next = last ? 0 : chunk.text[static_cast<size_t>(p.index) + 1];
                double advance = g->advance;
                if (sb && g->advance != 0.0f)
                    advance += 2.0 * fake_bold;
                if (!last && face != nullptr)
                    advance += face->kerning(c, next);
                mark();
                pen_x += v / 1024.0 * advance;
            }
        } else if (chunk.type == FancyTextBoxChunk::Image) {
            if (chunk.symbol != nullptr)
                place_image({&chunk, pen_x, pen_y, line_descent, v, t, o, s.animation(), s.outline_depth > 0});
            // An image without a symbol still gets its mark and its advance, so the reveal count
            // and the measured width stay in step with the text.
            mark();
            pen_x += v / 1024.0 * chunk.width;
        } else {
            process_command(chunk, s);
            // Read again after every tag, not just colour tags, because a style's open or close
            // hook may change the colours too.
            t = s.color();
            o = s.outline_color();
        }
        if (is_line_break(cursor, p))
            line_start = true;
    }
    mesh.mesh.flags |= MeshArrays::kDirty;
    outline_mesh.mesh.flags |= MeshArrays::kDirty;
}

} // namespace brennic::swf
