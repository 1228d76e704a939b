// Plain-mode layout of a dynamic text box: construction from the text field, setting text,
// wrapping at spaces (or inside a word that is wider than the box), fitting by halving the size
// until the text fits the box's height, the glyph and outline meshes, reveal and animation.
// Glyphs are em-1024 shapes: a glyph of size s pixels is drawn at s / 1024 of its stored size.
#include "brennicswf/renderer/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/util/SwfLog.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"
#include "util/core/ProcessHooks.h"

namespace brennic::swf {

// Turns a text field and its string into glyph triangles: the text is wrapped into laid_out_text,
// the size is bisected until that wrapped copy fits, and the glyphs are then appended character by
// character. Setting a text wraps it and raises the dirty flag; the costly build waits for
// build_if_dirty, which must run before the visible index counts describe the new text.
// laid_out_text and word_broken hold for the fit_scale they were wrapped at, so a change of scale
// calls for another wrap. With markup on, the same entry points hand over to the markup methods.
DefineFont* fallback_font = nullptr;

TextServices& text_services() {
    static ProcessHook<TextServices> hook("swf text services");
    return hook.get();
}

// The map is created on first use, so registration does not depend on static initialisation order.
// std::map leaves its entries in place when others are added, so a TextStyle pointer stays valid
// until its own entry is erased.
std::map<std::string, TextStyle>& text_styles() {
    static std::map<std::string, TextStyle> styles;
    return styles;
}

namespace {

struct ImageWidths {
    std::mutex lock;
    std::map<std::string, double> by_key;
};

ImageWidths& image_widths() {
    static ImageWidths widths;
    return widths;
}

}  // namespace

double inline_image_width(const std::string& key, const std::function<double()>& measure) {
    ImageWidths& w = image_widths();
    {
        std::lock_guard<std::mutex> guard(w.lock);
        const auto it = w.by_key.find(key);
        if (it != w.by_key.end()) return it->second;
    }
    // Measured outside the lock: the measure walks the art, which may be slow. Two threads that
    // measure the same image get the same width, and the first one stays.
    const double width = measure();
    std::lock_guard<std::mutex> guard(w.lock);
    // emplace leaves an existing entry alone and yields it, so a thread that lost the race returns
    // the stored number and not its own. The width is copied out while the lock is held, which
    // keeps a later clear from touching it.
    return w.by_key.emplace(key, width).first->second;
}

void clear_inline_image_widths() {
    ImageWidths& w = image_widths();
    std::lock_guard<std::mutex> guard(w.lock);
    w.by_key.clear();
}

namespace {

uint8_t unit_to_byte(float v) {
    const float scaled = v * 255.0f;
    // Written as a negated comparison so that NaN lands here along with zero and negatives;
    // converting NaN to an integer is undefined.
    if (!(scaled > 0.0f))
        return 0;
    // The upper bound is tested before the cast because an out-of-range float conversion is
    // undefined. In range the fraction is dropped: 0.5 gives 127.5, stored as 127.
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Black outlines around light text, white around dark.
uint32_t outline_for(uint32_t colour) {
    // Alpha is left out of the sum, which runs from 0 to 765, and the threshold sits at half of
    // that. Grey 0x80 sums to 384 and gets black, grey 0x7F sums to 381 and gets white.
    const uint32_t sum = (colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF);
    return sum > 382 ? 0xFF000000u : 0xFFFFFFFFu;
}

} // namespace

uint32_t pack_colour(float r, float g, float b, float a) {
    // Each byte is widened before its shift, since a plain uint8_t would promote to signed int and
    // 255 << 24 does not fit there. (1, 0.5, 0, 1) packs to 0xFF007FFF.
    return uint32_t{unit_to_byte(r)} | uint32_t{unit_to_byte(g)} << 8 | uint32_t{unit_to_byte(b)} << 16 |
           uint32_t{unit_to_byte(a)} << 24;
}

// Scales each byte by about 1/255 into the multipliers, lowest byte first, so a glyph's own vertex
// colours are tinted rather than replaced.
ColorTransform colour_multipliers(uint32_t colour) {
    ColorTransform c;
    for (int i = 0; i < 4; ++i)
        c.mult[i] = static_cast<float>(((colour >> (8 * i)) & 0xFF) * 0.003921569);
    return c;
}

ColorTransform colour_fill(uint32_t colour) {
    ColorTransform c;
    for (int i = 0; i < 4; ++i) {
        // A zero multiplier discards the shape's own colour and alpha, so the added term alone
        // decides the result. Outlines thus come out in one flat colour whatever their glyph
        // shapes were filled with.
        c.mult[i] = 0.0f;
        c.add[i] = static_cast<float>(((colour >> (8 * i)) & 0xFF) * 0.003921569);
    }
    return c;
}

bool is_white_space(char16_t c) {
    // The gap at 0x2007 is deliberate in effect: it is a no-break space, as are 0x00A0 and 0x202F,
    // which are absent too. line_width therefore counts them even at the end of a line. Wrapping
    // does not use this test; it breaks at the plain space only.
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

Matrix4 glyph_matrix(double x, double y, double scale, bool slant) {
    Matrix4 m;
    m.m[0] = static_cast<float>(scale);
    m.m[5] = static_cast<float>(scale);
    // Shears x by y. With y pointing down, the parts above the baseline have negative y and move
    // right: at scale 0.02 a point at y = -1000 shifts by 6 pixels, while the baseline stays put.
    if (slant)
        m.m[4] = static_cast<float>(-0.3 * scale);
    m.m[12] = static_cast<float>(x);
    m.m[13] = static_cast<float>(y);
    return m;
}

void append_glyph(Tesselator& batch, FontGlyph* glyph, const Matrix4& m, const ColorTransform& c) {
    if (glyph == nullptr || glyph->shape == nullptr)
        return;
    // Has to come before the tesselator is looked at; a shape that still has none afterwards is
    // skipped.
    glyph->shape->ensure_built();
    if (glyph->shape->tesselator != nullptr)
        batch.appendMesh(*glyph->shape->tesselator, m, c);
}

TextBoxLayout::TextBoxLayout(const DefineEditText& d) {
    // Only the address is kept, and later height, alignment and build calls read through it, so
    // the definition must outlive the box.
    definition = &d;
    // Two pixels are kept free at each side before the margins, matching the two that inner_height
    // and top keep above and below.
    left = d.bounds.xmin + 2.0 + d.left_margin;
    right = d.bounds.xmax - 2.0 - d.right_margin;
    font = d.font;
    if (d.has_font_class) {
        TextServices& services = text_services();
        // A font class replaces the field's own font even when the lookup fails, so a failed
        // lookup leads to the default font and not back to d.font.
        font = services.find_font != nullptr ? services.find_font(d.font_class) : nullptr;
    }
    if (font == nullptr) {
        // A font class the game does not have must not take the box down: it shows its text
        // in the default font, or nothing when there is none either.
        std::string what = "text field " + std::to_string(d.character_id);
        if (d.dictionary != nullptr && d.dictionary->owner != nullptr)
            what += " of " + d.file_name();
        if (!d.font_class.empty())
            what += ": font \"" + d.font_class + "\" not found";
        else
            what += ": no font";
        log_info("auto", "WARNING: " + what + (fallback_font != nullptr ? "; using the default font"
                                                                          : " and no default font; it draws nothing"));
        font = fallback_font;
    }
    reveal_limit = -1;
    StringsDatabase& strings = strings_database();
    // The field's text is tried as a key of the strings database first and shown literally when
    // there is no such key.
    text = strings.has_key(d.display_text) ? strings.get_text(d.display_text) : utf8_to_wide(d.display_text);
    color = d.text_color;
    font_size = d.font_height;
    outline = d.border;
    if (outline)
        outline_color = outline_for(color);
    // Needs font, font_size, left, right and text to be set already, since the advances and the
    // wrap width come from them.
    wrap_text();
    dirty = true;

    config.default_fonts = FontSet{font, nullptr, nullptr, nullptr};
    base_style.size = font_size;
    // The GlyphStyle accessors read entry count - 1, so every stack they use needs one entry at
    // the bottom; an empty stack would index out of range.
    base_style.font_count = 1;
    base_style.fonts[0] = config.default_fonts;
    base_style.color_count = 1;
    base_style.colors[0] = color;
    base_style.outline_color_count = 1;
    base_style.outline_colors[0] = outline_color;
    base_style.size_count = 1;
    base_style.sizes[0] = 1.0;
    base_style.animation_count = 1;
    base_style.animations[0] = 0;
}

// Releases no inline image objects. While a base destructor runs, release_object resolves to the
// empty base version, so a derived box that makes objects has to call release_animated_glyphs in
// its own destructor.
TextBoxLayout::~TextBoxLayout() = default;

void TextBoxLayout::release_animated_glyphs() {
    // The objects are held by plain pointers, so they must be released before clear drops the only
    // references in this list.
    for (AnimatedGlyph& g : animated_glyphs)
        if (g.object != nullptr)
            release_object(g.object);
    animated_glyphs.clear();
}

FontGlyph* TextBoxLayout::find_glyph(DefineFont* face, uint16_t code, int32_t stroke) {
    FontGlyph* g = face != nullptr ? face->glyph_for_code(code, stroke) : nullptr;
    if (g == nullptr && fallback_font != nullptr && fallback_font != face)
        g = fallback_font->glyph_for_code(code, stroke);
    // Control characters (line feeds) have no look; the missing-glyph square is for letters.
    if (g == nullptr && fallback_font != nullptr && code >= 0x20)
        g = fallback_font->glyph_for_code(0x25A1, stroke);
    return g;
}

// Reads outline and outline_stroke at the time of the call, so both settings should be final by
// then; another outline_width later asks for glyphs of another stroke.
void TextBoxLayout::prepare_glyphs(std::u16string_view codes) {
    for (const char16_t c : codes) {
        find_glyph(font, c);
        if (outline)
            find_glyph(font, c, outline_stroke());
    }
}

double TextBoxLayout::advance_at(const std::u16string& s, size_t i) {
    FontGlyph* g = find_glyph(font, s[i]);
    // With no glyph at all the character takes a full em, 1024 units. Line feeds can end up here
    // too, but wrapping and building both restart the line at them, so that width has no effect.
    if (g == nullptr)
        return 1024.0;
    // The last character is kerned against code 0, which stands for no successor.
    const uint16_t next = i + 1 < s.size() ? s[i + 1] : 0;
    return g->advance + (font != nullptr ? font->kerning(s[i], next) : 0.0f);
}

void TextBoxLayout::set_text(const std::u16string& t, bool force, bool allow_markup) {
    // Cleared even when the text turns out to be unchanged, because the early return comes after
    // it.
    localize_pending = false;
    if (t == text && !force)
        return;
    // The first bracket switches the box to markup for good as far as this method goes: later
    // texts without brackets still take the markup path. enable_markup lays out the old text once
    // before the new one is stored.
    if (allow_markup && !markup && t.find(u'[') != std::u16string::npos)
        enable_markup();
    text = t;
    // The new text starts at full size, so fit_to_box finds the wrap below already valid and need
    // not repeat it.
    fit_scale = 1.0;
    if (markup)
        tokenize_markup();
    else
        wrap_text();
    dirty = true;
}

void TextBoxLayout::set_text_from_key(const std::string& t, bool as_key, bool allow_markup) {
    StringsDatabase& strings = strings_database();
    if (as_key && strings.has_key(t))
        set_text(strings.get_text(t), false, allow_markup);
    else
        set_text(utf8_to_wide(t), false, allow_markup);
}

void TextBoxLayout::set_color(float r, float g, float b, float a) {
    color = pack_colour(r, g, b, a);
    outline_color = outline_for(color);
    // Replaces the top entry of the base style, which markup layout starts from; the constructor
    // guarantees there is one.
    base_style.colors[base_style.color_count - 1] = color;
    base_style.outline_colors[base_style.outline_color_count - 1] = outline_color;
}

void TextBoxLayout::enable_markup() {
    if (markup)
        return;
    markup = true;
    dirty = true;
    // set_text assigns to `text` while reading its argument, so it is given a separate string. The
    // call is forced because the text is equal and would otherwise return without tokenizing;
    // markup is already true, which stops a second round.
    const std::u16string copy = text;
    set_text(copy, true, true);
}

void TextBoxLayout::wrap() {
    if (markup)
        wrap_markup();
    else
        wrap_text();
}

// Adds up advances and, at the first character that reaches the width, turns the last space of the
// line into a line feed. At 10 pixels a character and a width of 50, "ab cdef" overflows at d
// (exactly 50 counts), so the space at index 2 becomes the break and counting restarts at c.
void TextBoxLayout::wrap_text() {
    std::u16string w = text;
    word_broken = false;
    const double W = right - left;
    double s = 0.0;
    // True at the start of the text and just after a wrap. The first character of a wrapped line
    // may not trigger another break, so a box narrower than one glyph still moves forward by a
    // character each time instead of looping.
    bool line_start = true;
    for (size_t i = 0; i < w.size(); ++i) {
        const double a = advance_at(w, i);
        if (w[i] == u'\n')
            s = 0.0;
        else
            s += fit_scale * font_size / 1024.0 * a;
        // A space may hang over the edge without breaking; the next visible character then breaks
        // at it.
        if (W <= s && !line_start && w[i] != u' ') {
            size_t k = i;
            bool found = false;
            for (;;) {
                if (w[k] == u' ') {
                    found = true;
                    break;
                }
                // The search stays within the current line: an earlier line feed, typed or made by
                // a wrap, ends it.
                if (w[k] == u'\n' || k == 0)
                    break;
                --k;
            }
            if (found) {
                w[k] = u'\n';
                // Goes back to the break so that the characters moved to the new line are measured
                // again from zero.
                i = k;
            } else {
                // The line feed goes in front of the overflowing character and i now points at it,
                // so the loop continues with that character. word_broken tells fit_to_box that
                // this size is too large even if the height fits.
                w.insert(w.begin() + static_cast<std::ptrdiff_t>(i), u'\n');
                word_broken = true;
            }
            s = 0.0;
            line_start = true;
        } else {
            line_start = false;
        }
    }
    laid_out_text = std::move(w);
}

double TextBoxLayout::line_width(size_t start) {
    // White space waits in pending until a visible character follows, so trailing spaces do not
    // shift centred or right-aligned lines. At 10 pixels each, "a b" measures 30 and "ab  "
    // measures 20.
    double sum = 0.0, pending = 0.0;
    for (size_t i = start; i < laid_out_text.size() && laid_out_text[i] != u'\n'; ++i) {
        const double width = fit_scale * font_size * (advance_at(laid_out_text, i) / 1024.0);
        if (is_white_space(laid_out_text[i])) {
            pending += width;
        } else {
            sum += pending + width;
            pending = 0.0;
        }
    }
    return sum;
}

double TextBoxLayout::text_height() {
    if (markup)
        return markup_text_height();
    // Empty text counts as one line, and a final line feed opens no extra one.
    double lines = 1.0 + static_cast<double>(std::count(laid_out_text.begin(), laid_out_text.end(), u'\n'));
    if (!laid_out_text.empty() && laid_out_text.back() == u'\n')
        lines -= 1.0;
    const double metrics = font != nullptr ? font->ascent + font->descent : 0.0;
    const double line = metrics / 1024.0 * fit_scale * font_size;
    // Leading goes between lines only: three lines of 20 with a leading of 2 give 22 * 3 - 2 = 64.
    return (line + definition->leading) * lines - definition->leading;
}

double TextBoxLayout::inner_height() const { return (definition->bounds.ymax - 2.0) - (definition->bounds.ymin + 2.0); }

double TextBoxLayout::top() {
    const double y0 = definition->bounds.ymin + 2.0;
    // Text taller than the box gives a negative offset and sticks out equally above and below: 60
    // in 40 starts 10 pixels higher.
    return definition->center_vertically ? y0 + (inner_height() - text_height()) / 2.0 : y0;
}

void TextBoxLayout::fit_to_box() {
    const double old = fit_scale;
    fit_scale = 1.0;
    const bool changed = std::fabs(old - 1.0) >= 0.0001;
    if (!auto_fit)
        return;
    // The stored wrap belongs to the old scale, so it is redone at full size before the height is
    // judged.
    if (changed)
        wrap();
    const double H = inner_height();
    if (text_height() < H && !word_broken)
        return;
    // Bisects the scale between 0 and 1 in ten steps, to within 1/1024. If 0.6 is the limit, 0.5
    // fits, 0.75 and 0.625 do not, 0.5625 fits, and so on. best starts at 1, so text that fits at
    // none of the tried scales is shown at full size.
    double lo = 0.0, hi = 1.0, best = 1.0;
    for (int i = 0; i < 10; ++i) {
        fit_scale = (lo + hi) * 0.5;
        wrap();
        if (text_height() >= H || word_broken) {
            hi = fit_scale;
        } else {
            lo = fit_scale;
            best = fit_scale;
        }
    }
    fit_scale = best;
    // The last scale tried need not be the best one, so the text is wrapped again to match.
    wrap();
}

// Measures the text as it is wrapped now and does no fitting itself; on a dirty box,
// build_if_dirty has to come first for the fitted rectangle.
Rect TextBoxLayout::text_bounds() {
    const double h = text_height();
    double wmax = 0.0;
    if (markup) {
        wmax = markup_max_line_width();
    } else {
        for (size_t i = 0; i <= laid_out_text.size(); ++i)
            if (i == 0 || laid_out_text[i - 1] == u'\n')
                wmax = std::max(wmax, line_width(i));
    }
    const double y0 = top();
    double x0 = left;
    if (definition->align == 1)
        x0 = right - wmax;
    else if (definition->align == 2)
        x0 = left + (right - left - wmax) / 2.0;
    return Rect{static_cast<float>(x0), static_cast<float>(x0 + wmax), static_cast<float>(y0),
                static_cast<float>(y0 + h)};
}

void TextBoxLayout::build_if_dirty() {
    if (!dirty)
        return;
    if (markup)
        build_markup_meshes();
    else
        build_meshes();
    dirty = false;
}

namespace {
void empty_mesh(Tesselator& t) {
    t.mesh.vertices.count = 0;
    t.mesh.indices.count = 0;
    t.bitmap_slots.count = 0;
    t.has_bitmap_fills = t.has_gradient_fills = false;
    // Text meshes are filled by appending only: they count as built, so drawing never asks a
    // batch without paths to tessellate (which would drop the bitmap slots of inline images).
    t.tesselated = true;
}
} // namespace

void TextBoxLayout::build_meshes() {
    // Must precede top() and every width below, since fitting can change both the scale and the
    // line breaks.
    fit_to_box();
    empty_mesh(mesh);
    reveal_marks.count = 0;
    if (outline) {
        empty_mesh(outline_mesh);
        outline_reveal_marks.count = 0;
    }
    const ColorTransform glyph_colour = colour_multipliers(color);
    const ColorTransform outline_colour = colour_fill(outline_color);
    const int32_t stroke = outline_stroke();
    double pen_x = left, pen_y = top();
    const double u = fit_scale * font_size;
    double pd = 0.0, pl = 0.0;
    // Entry n holds the index count after n characters of laid_out_text, line feeds included, so
    // the list is one longer than the text and entry 0 shows nothing.
    reveal_marks.push_back(0);
    if (outline)
        outline_reveal_marks.push_back(0);
    const double ascent = font != nullptr ? font->ascent : 0.0;
    const double descent = font != nullptr ? font->descent : 0.0;
    for (size_t i = 0; i < laid_out_text.size(); ++i) {
        const char16_t c = laid_out_text[i];
        if (i == 0 || laid_out_text[i - 1] == u'\n') {
            pen_x = left;
            // Moves to the next baseline: the previous line's descent and leading plus this line's
            // ascent. Both carried values are zero for the first line, which puts its baseline one
            // ascent below the top.
            pen_y += (ascent / 1024.0 + pd / 1024.0) * u + pl;
            if (definition->has_layout && definition->align == 1)
                pen_x = right - line_width(i);
            else if (definition->has_layout && definition->align == 2)
                pen_x = left + (right - left - line_width(i)) / 2.0;
            pd = descent;
            pl = definition->leading;
        }
        // A character without a glyph draws nothing but still advances the pen and gets its mark,
        // which keeps marks and characters in step.
        if (FontGlyph* g = find_glyph(font, c)) {
            const Matrix4 m = glyph_matrix(pen_x, pen_y, u / 1024.0, false);
            if (outline)
                append_glyph(outline_mesh, find_glyph(font, c, stroke), m, outline_colour);
            append_glyph(mesh, g, m, glyph_colour);
        }
        pen_x += u / 1024.0 * advance_at(laid_out_text, i);
        reveal_marks.push_back(static_cast<int32_t>(mesh.index_count()));
        if (outline)
            outline_reveal_marks.push_back(static_cast<int32_t>(outline_mesh.index_count()));
    }
    mesh.mesh.flags |= MeshArrays::kDirty;
    outline_mesh.mesh.flags |= MeshArrays::kDirty;
}

int32_t TextBoxLayout::visible_indices() const {
    if (reveal_limit < 0 || static_cast<uint32_t>(reveal_limit) >= reveal_marks.count)
        return static_cast<int32_t>(mesh.index_count());
    return reveal_marks[static_cast<uint32_t>(reveal_limit)];
}

int32_t TextBoxLayout::visible_outline_indices() const {
    // Compares with the glyph mesh's marks first, so both meshes switch to showing everything at
    // the same limit; the next test covers a shorter outline list.
    if (reveal_limit < 0 || static_cast<uint32_t>(reveal_limit) >= reveal_marks.count)
        return static_cast<int32_t>(outline_mesh.index_count());
    if (static_cast<uint32_t>(reveal_limit) >= outline_reveal_marks.count)
        return static_cast<int32_t>(outline_mesh.index_count());
    return outline_reveal_marks[static_cast<uint32_t>(reveal_limit)];
}

size_t TextBoxLayout::visible_animated_glyphs() const {
    size_t n = 0;
    for (const AnimatedGlyph& g : animated_glyphs) {
        // Stopping at the first hidden glyph is right only while the list is in ascending
        // reveal_index order.
        if (reveal_limit >= 0 && g.reveal_index > reveal_limit)
            break;
        ++n;
    }
    return n;
}

void TextBoxLayout::start_animated_glyph(AnimatedGlyph& g) {
    g.x = g.base_x;
    g.y = g.base_y;
    g.size = g.base_size;
    g.draw_color = g.color;
    if (g.animation == 1)
        g.timer = random_unit(thread_visual_random) * 2.0;
    else if (g.animation == 2 || g.animation == 3)
        g.timer = -2.0 * g.reveal_index;
    else
        g.timer = 0.0;
}

void TextBoxLayout::advance_animations(double frames) {
    for (AnimatedGlyph& g : animated_glyphs) {
        g.timer += frames;
        if (g.object != nullptr)
            advance_object(g.object, frames);
        switch (g.animation) {
        case 1:
            if (g.timer > 2.0) {
                // Keeps the remainder (2.5 becomes 0.5) and jumps at most once per call. The
                // offset starts from the base position, so shaking cannot drift.
                g.timer -= 2.0;
                const Vec2D r = random_in_disc(thread_visual_random);
                g.x = g.base_x + g.size * r.x * 0.05;
                g.y = g.base_y + g.size * r.y * 0.05;
            }
            break;
        case 2:
            g.y = g.base_y + std::sin(g.timer * 0.1) * g.size * 0.25;
            break;
        case 3:
            // Swings between 0.75 and 1.25 of base_size; scaling from size itself would compound
            // every frame.
            g.size = (std::sin(g.timer * -0.1) * 0.25 + 1.0) * g.base_size;
            break;
        default:
            break;
        }
    }
}

} // namespace brennic::swf
