// Decoding of DefineText/DefineText2 and DefineEditText, and the edit text's build: font lookup
// by id (fonts only), vertical centring, and the HTML reduction of the initial text.
#include "brennicswf/tags/DefineText.h"

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/HtmlEntities.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// Reads static text and edit fields into plain members that the loader hooks later turn into
// display objects. Static text is complete after decode(), while an edit field also needs build(),
// which finds its font and derives display_text from initial_text. Both classes enter themselves
// in the dictionary only at the end of decode(), after their fields have been read.
void DefineText::decode() {
    BitStream& r = reader;
    character_id = r.read_u16();
    bounds = r.read_rect();
    matrix = r.read_matrix();
    ShapeReadContext ctx;
    ctx.stream = &r;
    ctx.version = static_cast<uint8_t>(version);
    // In a text tag these two bytes give the bit widths of glyph indices and advances; they travel
    // to read_text_record() in the shape context's fields.
    ctx.fill_bits = r.read_u8();
    ctx.line_bits = r.read_u8();
    ctx.dictionary = dictionary;
    for (;;) {
        // Each record starts on a byte boundary, and a zero byte there ends the list. The
        // remaining() test has to precede the peek through here(), which would otherwise look past
        // the body.
        r.align();
        if (r.remaining() == 0)
            r.overrun(static_cast<uint64_t>(r.size) + 1);
        if (*r.here() == 0)
            break;
        records.push_back(read_text_record(ctx));
    }
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
    mesh_dirty = true;
}

DefineText::~DefineText() {
    // The mesh is released through a hook, so without that hook the pointer is simply left alone.
    if (mesh != nullptr && loader_hooks().release_tesselator != nullptr)
        loader_hooks().release_tesselator(mesh);
}

DefineFont* DefineText::font_of(const TextRecord& record) const {
    if (dictionary == nullptr)
        return nullptr;
    return dictionary->get_font(record.font_id);
}

DisplayObject* DefineText::instantiate() {
    return loader_hooks().make_static_text != nullptr ? loader_hooks().make_static_text(*this) : nullptr;
}

void DefineEditText::decode() {
    BitStream& r = reader;
    character_id = r.read_u16();
    bounds = r.read_rect();
    r.align();
    // Both arrays list the flags in stream order, highest bit first, so their order must not
    // change. A first byte of 0x85 sets has_text, has_text_color and has_font.
    bool* first[8] = {&has_text, &word_wrap, &multiline, &password, &read_only, &has_text_color, &has_max_length, &has_font};
    bool* second[8] = {&has_font_class, &auto_size, &has_layout, &no_select, &border, &was_static, &html, &use_outlines};
    for (bool* f : first)
        *f = r.read_bit();
    for (bool* f : second)
        *f = r.read_bit();
    center_vertically = false;
    if (has_font)
        font_id = r.read_u16();
    if (has_font_class)
        font_class = r.read_string();
    // Lengths are stored in twentieths of a pixel, so 240 becomes 12. The height is present when
    // either kind of font reference is.
    if (has_font || has_font_class)
        font_height = static_cast<float>(r.read_u16() * 0.05);
    if (has_text_color) {
        // The declarators run from left to right, which fixes the read order. Red ends up in the
        // lowest byte: 11 22 33 FF becomes 0xFF332211.
        const uint32_t red = r.read_u8(), green = r.read_u8(), blue = r.read_u8(), alpha = r.read_u8();
        text_color = red | green << 8 | blue << 16 | alpha << 24;
    }
    if (has_max_length)
        max_length = r.read_s16();
    if (has_layout) {
        align = r.read_u8();
        left_margin = static_cast<float>(r.read_u16() * 0.05);
        right_margin = static_cast<float>(r.read_u16() * 0.05);
        indent = static_cast<float>(r.read_u16() * 0.05);
        leading = static_cast<float>(r.read_s16() * 0.05);
    }
    // Present in the tag whatever the flags say, so it must be read even when empty, or
    // initial_text would start at the wrong byte.
    variable_name = r.read_string();
    if (has_text)
        initial_text = r.read_string();
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
}

// Copies only characters at depth 0, so "<p>Hi</p>" becomes "Hi" and a line feed. The test for a
// closing paragraph is case-sensitive, and a '<' that is never closed drops the rest of the text.
std::string reduce_html(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '<') {
            ++depth;
        } else if (ch == '>' && depth > 0) {
            --depth;
            if (i >= 2 && text[i - 2] == '/' && text[i - 1] == 'p')
                out.push_back('\n');
        } else if (depth == 0) {
            out.push_back(ch);
        }
    }
    return out;
}

void DefineEditText::build() {
    if (has_font && dictionary != nullptr) {
        // Its own id would wait on its own build lock for ever; any id that is not a font
        // (a shape, another text) is no font either.
        if (font_id != character_id)
            font = dictionary->get_font(font_id);
        if (font == nullptr)
            log_info("SWF_Loading", file_name() + ": DefineEditText " + std::to_string(character_id) +
                                           ": font id " + std::to_string(font_id) + " names no font");
    }
    if (!no_select)
        center_vertically = true;
    // Tags go first and entities second, so an escaped "&lt;b&gt;" comes out as the visible text
    // "<b>" instead of being removed as a tag.
    display_text = decode_html_entities(reduce_html(initial_text));
}

DisplayObject* DefineEditText::instantiate() {
    ensure_built();
    return loader_hooks().make_dynamic_text != nullptr ? loader_hooks().make_dynamic_text(*this) : nullptr;
}

} // namespace brennic::swf
