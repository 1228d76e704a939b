// Review checks of the loader: faults found in files that had already passed their own tests.
#include <gtest/gtest.h>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/DefineShape.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

std::vector<uint8_t> many_squares(uint16_t count) {
    std::vector<uint8_t> tags;
    for (uint16_t id = 1; id <= count; ++id) {
        auto s = tag(2, define_shape_body(id, {{0xFF0000FF}}, {},
                                          {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200},
                                           {Edge::Line, -200}, {Edge::Line, 0, -200}}));
        tags.insert(tags.end(), s.begin(), s.end());
    }
    return cat({tags, show_frame()});
}

} // namespace

// Destroying a file while its build worker still runs must wait for the worker before the
// file's bytes go: the worker releases them last (ASan reports the fault otherwise).
TEST(SwfLoaderReview, DestroyingAFileWhileItsWorkerBuildsIsSafe) {
    Switches sw(true, true);
    const std::vector<uint8_t> bytes = file(many_squares(400));
    for (int round = 0; round < 8; ++round) {
        auto swf = load(bytes);
        ASSERT_TRUE(swf->ok());
        ASSERT_TRUE(swf->stream->build_thread.joinable());
        swf.reset();
    }
}

