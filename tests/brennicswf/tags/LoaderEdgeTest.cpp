// Review checks of the loader: faults found in files that had already passed their own tests.
#include <gtest/gtest.h>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/tags/DoAction.h"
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

// The loader makes script tags itself: nothing in the game registers them beforehand, and a
// file's DoABC must reach its dictionary for its frame scripts to be bound. This program
// registers no factory, as the game does not.
TEST(SwfLoaderReview, ScriptTagsAreMadeWithoutRegistration) {
    // DoAction: Stop, then the end byte.
    const std::vector<uint8_t> do_action = tag(12, {0x07, 0x00});
    // DoABC: flags, empty name, version 16.46, seven empty pools, no methods, metadata,
    // classes, scripts or bodies.
    const std::vector<uint8_t> do_abc =
        tag(82, {0x01, 0, 0, 0, 0x00, 0x10, 0x00, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto swf = load(file(cat({do_action, do_abc, show_frame()})));
    ASSERT_TRUE(swf->ok()) << swf->error;
    ASSERT_GE(swf->dictionary.tags.size(), 2u);
    EXPECT_NE(dynamic_cast<swf::DoAction*>(swf->dictionary.tags[0]), nullptr);
    EXPECT_NE(dynamic_cast<swf::DoABC*>(swf->dictionary.tags[1]), nullptr);
    EXPECT_EQ(swf->dictionary.doabc, dynamic_cast<swf::DoABC*>(swf->dictionary.tags[1]));
}
