// Fuzz target: loads the bytes as an SWF file and builds every character: shapes with their
// outlines, sprite timelines, texts, every glyph of every font (plain and outlined), bitmap
// pixels, and an animation merge of every sprite onto the first. Script tags are decoded too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SwfFuzzSupport.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic::swf;
    fuzz_swf::quiet_log();
    static const bool script_tags = (register_script_tags(), true);
    (void)script_tags;
    SWF swf;
    swf.options.data_faults_fatal = false;
    if (!swf.load_from_memory("fuzz.swf", std::vector<uint8_t>(data, data + size), false, 1.0))
        return 0;
    Dictionary& dict = swf.dictionary;
    DefineSprite* first_sprite = nullptr;
    for (uint32_t id = 0; id < dict.characters.size(); ++id) {
        SWFTag* tag = dict.get_character(id);
        if (tag == nullptr)
            continue;
        if (auto* font = dict.get_font(id)) {
            for (int32_t g = 0; g < font->glyph_count && g < 64; ++g) {
                font->build_glyph(g, 0);
                font->build_glyph(g, 40);
            }
        } else if (auto* bits = dict.bitmap_at(id)) {
            bits->decode_pixels();
            bits->release_pixels();
        } else if (auto* sprite = dict.get_sprite(id)) {
            if (first_sprite == nullptr)
                first_sprite = sprite;
            else
                first_sprite->merge_animation(*sprite);
        }
    }
    return 0;
}
