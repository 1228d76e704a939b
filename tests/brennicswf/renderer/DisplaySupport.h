// Helpers of the display-list tests: the loader set up to make display objects, files built
// with the SWF writer and the bytecode assembler, and a few shortcuts for clips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"
#include "tests/brennicswf/renderer/AbcAssembler.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

namespace disptest {

using namespace swftest;

// Characters instantiate as display objects, and DoABC and DoAction tags are read. Every test
// that loads or instantiates calls it: the process hooks go back to their defaults after each test.
inline void setup() {
    brennic::swf::install_display_hooks();
    brennic::swf::register_script_tags();
    brennic::swf::interpolate_movieclips = false;
}

inline std::vector<uint8_t> square(uint16_t id, int32_t size = 100) {
    return tag(2, define_shape_body(id, {{0xFF0000FF}}, {},
                                    {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, size}, {Edge::Line, 0, size},
                                     {Edge::Line, -size}, {Edge::Line, 0, -size}}));
}

inline Place2 place(uint16_t depth, int32_t character, const std::string& name = {}) {
    Place2 p;
    p.depth = depth;
    p.character = character;
    if (!name.empty()) {
        p.name = name;
        p.has_name = true;
    }
    return p;
}

// A placement at a position in pixels.
inline Place2 placed(uint16_t depth, int32_t character, const std::string& name, int32_t x_px, int32_t y_px) {
    Place2 p = place(depth, character, name);
    p.has_matrix = true;
    p.tx = x_px * 20;
    p.ty = y_px * 20;
    return p;
}

inline Place2 move_to(uint16_t depth, int32_t tx_twips, int32_t ty_twips) {
    Place2 p;
    p.depth = depth;
    p.move = true;
    p.has_matrix = true;
    p.tx = tx_twips;
    p.ty = ty_twips;
    return p;
}

// A sprite whose frames are the given tag lists, each ended by a ShowFrame.
inline std::vector<uint8_t> sprite(uint16_t id, const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> inner;
    for (const auto& f : frames) {
        inner.insert(inner.end(), f.begin(), f.end());
        const auto sf = show_frame();
        inner.insert(inner.end(), sf.begin(), sf.end());
    }
    return define_sprite(id, static_cast<uint16_t>(frames.size()), inner);
}

inline std::unique_ptr<brennic::swf::SWF> load_file(const std::vector<uint8_t>& tags, const std::string& name = "test.swf",
                                                    uint16_t root_frames = 1) {
    setup();
    return swftest::load(file(tags, root_frames), false, name);
}

// A new instance of a sprite character (or of the root timeline for id 0), owned by the caller.
inline brennic::swf::MovieClip* instantiate(brennic::swf::SWF& s, uint16_t id) {
    brennic::swf::DisplayObject* o =
        id == 0 ? s.instantiate_root() : s.dictionary.get_character(id)->instantiate();
    return o != nullptr && o->kind() == 2 ? static_cast<brennic::swf::MovieClip*>(o) : nullptr;
}

// Owns a display object for the length of a test.
struct Owned {
    explicit Owned(brennic::swf::DisplayObject* o) : object(o) {}
    ~Owned() { brennic::swf::DisplayObject::release(object); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    brennic::swf::DisplayObject* object;
};

} // namespace disptest
