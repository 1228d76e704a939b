// Fuzz target for the markup of dynamic texts (texts come from the game's and mods' string
// files): tokenizing, tag reading, the style stacks, wrapping, fitting and both meshes, in a
// box of a size taken from the input with a small font of square glyphs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "SwfFuzzSupport.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "tests/brennicswf/tags/SwfWriter.h"

namespace {

brennic::swf::SWF& font_file() {
    static std::unique_ptr<brennic::swf::SWF> file = [] {
        fuzz_swf::quiet_log();
        brennic::swf::install_draw_hooks();
        swftest::FontRecipe f;
        f.codes = {'a', 'b', ' ', 0x25A1};
        f.wide_codes = true;
        f.advances = {320, 384, 160, 800};
        f.sizes = {10240, 10240, 0, 10240};
        f.name = "NotoSans";
        auto swf = std::make_unique<brennic::swf::SWF>();
        swf->options.data_faults_fatal = false;
        swf->load_from_memory("font.swf", swftest::file(swftest::cat({swftest::font3(f), swftest::show_frame()})),
                              false, 1.0);
        brennic::swf::fallback_font = swf->dictionary.get_font(1);
        return swf;
    }();
    return *file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic::swf;
    if (size < 2)
        return 0;
    DefineFont* font = font_file().dictionary.get_font(1);
    if (font == nullptr)
        std::abort();
    DefineEditText field;
    const double width = 8.0 + data[0] * 2.0;
    field.bounds = {0.0f, static_cast<float>(width + 4.0), 0.0f, 4.0f + static_cast<float>(data[1] % 64) * 2.0f};
    field.font = font;
    field.has_font = true;
    field.font_height = 16.0f;
    field.no_select = true;
    field.multiline = field.word_wrap = true;

    std::u16string text;
    for (size_t i = 2; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    TextBoxLayout box(field);
    box.outline = (data[1] & 0x80) != 0;
    box.set_text(text, true, true);
    box.build_if_dirty();
    if (box.mesh.index_count() % 3 != 0 || box.outline_mesh.index_count() % 3 != 0)
        std::abort();
    for (uint32_t i = 0; i < box.mesh.index_count(); ++i)
        if (box.mesh.mesh.indices[i] >= box.mesh.vertex_count())
            std::abort();
    return 0;
}
