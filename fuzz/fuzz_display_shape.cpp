// Fuzz target: the bytes but the first are a DefineShape tag body (the first byte picks the
// version, 1 to 4), loaded in a file and built through to the triangle mesh, with the bounds
// on curve splits, chaining steps, outline crossings and the outliner's sweeps that keep a
// small file from costing minutes; then its stroke outlines become collision pieces. Curves
// are flattened coarsely: a few bytes of curves may make the 2^18 points a shape may have,
// which drawn art of that size also has and which take seconds to triangulate under the
// sanitizers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SwfFuzzSupport.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "tests/brennicswf/tags/SwfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brennic::swf;
    fuzz_swf::quiet_log();
    static const bool hooks = (install_draw_hooks(), set_curve_resolution(kMinCurveResolution), true);
    (void)hooks;
    if (size < 1 || size > 65536)
        return 0;
    const int version = 1 + data[0] % 4;
    const std::vector<uint8_t> body(data + 1, data + size);
    SWF file;
    file.options.data_faults_fatal = false;
    if (!file.load_from_memory("fuzz.swf",
                               swftest::file(swftest::cat({swftest::tag(swftest::shape_code(version), body),
                                                           swftest::show_frame()})),
                               false, 1.0))
        return 0;
    for (uint32_t id = 0; id < file.dictionary.characters.size(); ++id) {
        auto* shape = dynamic_cast<DefineShape*>(file.dictionary.get_character(id));
        if (shape == nullptr)
            continue;
        shape->ensure_built();
        if (shape->tesselator != nullptr) {
            if (shape->refused && shape->tesselator->mesh.vertices.count != 0)
                __builtin_trap(); // a refused shape must cost no mesh
            shape->tesselator->buildCollisionShapes();
        }
    }
    return 0;
}
