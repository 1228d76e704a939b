// A map art written from the published SWF format, not by the art kit: the symbol "MapArt_Fixture"
// with a road (a black line), a guide line (pure red) from the node spot "gate" at (100, 400) to
// "boss" at (400, 400), a "oneway" marker half way turned half round (it points from boss to
// gate), and "camera_bounds", a 600 x 400 rectangle placed at (20, 100).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/brennicswf/tags/SwfWriter.h"

namespace brennic::map_fixture {

constexpr int32_t kTwips = 20;
constexpr const char* kSymbol = "MapArt_Fixture";
// Colours as the file stores them: red, green, blue, alpha from the low byte up.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

inline std::vector<uint8_t> map_art_swf() {
    using namespace swftest;
    auto line_from_gate_to_boss = [](uint16_t id, uint32_t colour) {
        return tag(32, define_shape_body(id, {}, {{80, colour}},
                                         {{Edge::Move, 100 * kTwips, 400 * kTwips, 0, 0, -1, -1, 1},
                                          {Edge::Line, 300 * kTwips, 0}},
                                         3, 500 * kTwips, 500 * kTwips));
    };
    const std::vector<uint8_t> bounds =
        tag(32, define_shape_body(3, {{0x00000000u}}, {},
                                  {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 600 * kTwips, 0}, {Edge::Line, 0, 400 * kTwips},
                                   {Edge::Line, -600 * kTwips, 0}, {Edge::Line, 0, -400 * kTwips}},
                                  3, 600 * kTwips, 400 * kTwips));
    auto at = [](uint16_t depth, int32_t character, int32_t x, int32_t y, const char* name) {
        Place2 p{depth, character};
        p.has_matrix = true;
        p.tx = x * kTwips;
        p.ty = y * kTwips;
        if (name != nullptr) {
            p.has_name = true;
            p.name = name;
        }
        return p;
    };
    Place2 oneway = at(5, 4, 250, 400, "oneway");
    oneway.has_scale = true;
    oneway.sx = oneway.sy = -0x10000;
    const std::vector<uint8_t> art = define_sprite(
        5, 1,
        cat({place2(at(1, 2, 0, 0, nullptr)), place2(at(2, 1, 0, 0, nullptr)), place2(at(3, 4, 100, 400, "gate")),
             place2(at(4, 4, 400, 400, "boss")), place2(oneway), place2(at(6, 3, 20, 100, "camera_bounds")),
             show_frame()}));
    return file(cat({line_from_gate_to_boss(1, kRed), line_from_gate_to_boss(2, kBlack), bounds,
                     define_sprite(4, 1, show_frame()), art, symbol_class({{5, kSymbol}}), show_frame()}));
}

}  // namespace brennic::map_fixture
