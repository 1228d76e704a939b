// Fuzz target: playback of a fuzzed sprite. The bytes but the last eight are the control tags of
// sprite 2 (placements, moves, removes, labels), in a file that also holds a square (1), a
// two-frame sprite (3) and a sprite placing sprite 2 (4), so that clips can nest, also in
// themselves. The last eight bytes steer the playback: steps of time, jumps, label jumps,
// restarts, with frame blending on.
#include <cstddef>
#include <cstdint>

#include "SwfFuzzSupport.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "tests/brennicswf/tags/SwfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic;
    using namespace brennic::swf;
    using namespace swftest;
    fuzz_swf::quiet_log();
    static const bool hooks = (install_display_hooks(), true);
    (void)hooks;
    if (size < 8 || size > 65536)
        return 0;
    const uint8_t* control = data + size - 8;
    const std::vector<uint8_t> inner(data, data + size - 8);
    Place2 nested;
    nested.depth = 1;
    nested.character = 2;
    const std::vector<uint8_t> tags = cat({
        tag(2, define_shape_body(1, {{0xFF0000FF}}, {},
                                 {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 100}, {Edge::Line, 0, 100}})),
        define_sprite(3, 2, cat({place2(Place2{1, 1}), show_frame(), show_frame()})),
        define_sprite(2, control[0], inner),
        define_sprite(4, 1, cat({place2(nested), show_frame()})),
        show_frame(),
    });
    SWF file;
    file.options.data_faults_fatal = false;
    if (!file.load_from_memory("fuzz.swf", swftest::file(tags), false, 1.0))
        return 0;
    SWFTag* sprite = file.dictionary.get_character(4);
    DisplayObject* made = sprite != nullptr ? sprite->instantiate() : nullptr;
    if (made == nullptr || made->kind() != 2)
        return 0;
    auto* root = static_cast<MovieClip*>(made);
    const bool interpolate = interpolate_movieclips;
    interpolate_movieclips = (control[1] & 1) != 0;
    root->onParentFrame();
    for (int i = 1; i < 8; ++i) {
        const uint8_t c = control[i];
        auto* clip = static_cast<MovieClip*>(root->childAt(1) != nullptr && root->childAt(1)->kind() == 2
                                                 ? root->childAt(1)
                                                 : root);
        switch (c & 3) {
        case 0: root->advance((c >> 2) * 0.37); break;
        case 1: clip->gotoFrame((c >> 2) - 3); break;
        case 2: clip->gotoAndPlayLabel(clip->currentLabel().empty() ? "a" : clip->currentLabel()); break;
        default: (c & 4) ? clip->restart() : clip->restartAt(c >> 3); break;
        }
    }
    interpolate_movieclips = interpolate;
    DisplayObject::release(root);
    return 0;
}
