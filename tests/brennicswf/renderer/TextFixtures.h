// Fonts and text fields for the text-layout tests. The main font has square glyphs (512 em
// units) for 'a', 'b', 'c' with advances 320, 384, 448 em units and an empty space of 160; at the
// fields' font height of 16 pixels an em unit is 1/64 pixel, so they are 5, 6, 7 and 2.5 pixels
// wide and a line (ascent 900 + descent 200) is 17.1875 pixels high. The second font stands in
// as the default font with its missing-glyph square U+25A1 (advance 800) and an 'x'.
#pragma once

#include <memory>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

namespace textfix {

struct Fonts {
    brennic::swf::LoaderHooks saved = brennic::swf::loader_hooks();
    std::unique_ptr<brennic::swf::SWF> file;
    brennic::swf::DefineFont* main = nullptr;
    brennic::swf::DefineFont* fallback = nullptr;

    Fonts() {
        brennic::swf::install_draw_hooks();
        swftest::FontRecipe a;
        a.id = 1;
        a.codes = {'a', 'b', 'c', ' '};
        a.advances = {320, 384, 448, 160};
        a.sizes = {10240, 10240, 10240, 0};
        swftest::FontRecipe b;
        b.id = 2;
        b.wide_codes = true;
        b.codes = {0x25A1, 'x'};
        b.advances = {800, 400};
        b.name = "NotoSans";
        file = swftest::load(swftest::file(swftest::cat({swftest::font3(a), swftest::font3(b), swftest::show_frame()})));
        main = file->dictionary.get_font(1);
        fallback = file->dictionary.get_font(2);
    }
    ~Fonts() {
        file.reset();
        brennic::swf::loader_hooks() = saved;
    }
};

// A text field whose room is `width` × `inner_height` pixels (inside the 2-pixel gutter), at a
// font height of 16 pixels, black text, no leading, starting at the top.
inline std::unique_ptr<brennic::swf::DefineEditText> field(brennic::swf::DefineFont* font, double width, float inner_height = 100.0f) {
    auto d = std::make_unique<brennic::swf::DefineEditText>();
    d->bounds = {0.0f, static_cast<float>(width + 4.0), 0.0f, inner_height + 4.0f};
    d->font = font;
    d->has_font = font != nullptr;
    d->font_height = 16.0f;
    d->no_select = true;
    return d;
}

struct FallbackFont {
    brennic::swf::DefineFont* saved = brennic::swf::fallback_font;
    explicit FallbackFont(brennic::swf::DefineFont* f) { brennic::swf::fallback_font = f; }
    ~FallbackFont() { brennic::swf::fallback_font = saved; }
};

} // namespace textfix
