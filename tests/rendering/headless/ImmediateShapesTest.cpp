// The immediate-mode shapes as the primitives they make, caught by a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rendering/ImmediateMode.h"

namespace brennic {
namespace {

// One begin call and the vertices that followed it, in the order they were emitted.
struct Primitive {
    int32_t mode = 0;
    std::vector<std::pair<float, float>> points;
};

// Set only while a Recording is alive. The sink's lambdas capture nothing, so they reach the
// current list through this pointer.
std::vector<Primitive>* g_recorded = nullptr;

// Keep one alive at a time: a nested one would null the shared pointer on destruction while the
// outer one still needs it.
class Recording {
public:
    Recording() {
        g_recorded = &primitives;
        ImmediateSink sink;
        // The other two arguments are dropped, so these tests check only mode and positions.
        sink.begin = [](int32_t mode, const float*, float) { g_recorded->push_back({mode, {}}); };
        // back() needs an entry, so a begin must come before the first vertex.
        sink.vertex = [](float x, float y) { g_recorded->back().points.emplace_back(x, y); };
        sink.end = [] {};
        previous_ = set_immediate_sink(sink);
    }
    ~Recording() {
        // The old sink goes back first, so no recording callback can run once the pointer is null.
        set_immediate_sink(previous_);
        g_recorded = nullptr;
    }
    std::vector<Primitive> primitives;

private:
    ImmediateSink previous_;
};

TEST(ImmediateShapes, CircleOfEightSegmentsStartsAtTheTopAndCloses) {
    Recording r;
    immediate_fill_circle(10.0, 20.0, 4.0f, 8);
    ASSERT_EQ(r.primitives.size(), 1u);
    const Primitive& p = r.primitives[0];
    EXPECT_EQ(p.mode, kImmediateTriangleFan);
    ASSERT_EQ(p.points.size(), 10u) << "centre, eight rim points and the first again";
    EXPECT_EQ(p.points[0], std::make_pair(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(p.points[1].first, 10.0f);
    EXPECT_FLOAT_EQ(p.points[1].second, 24.0f);
    // Index 0 is the centre, so index 3 is two steps of 45 degrees past the top: x = 10 - 4 = 6.
    EXPECT_NEAR(p.points[3].first, 6.0f, 1e-5) << "the rim runs towards -x";
    EXPECT_NEAR(p.points[9].first, p.points[1].first, 1e-5);
    EXPECT_NEAR(p.points[9].second, p.points[1].second, 1e-5);
}

TEST(ImmediateShapes, CircleOfZeroSegmentsDrawsNothing) {
    Recording r;
    immediate_fill_circle(1.0, 1.0, 3.0f, 0);
    EXPECT_TRUE(r.primitives.empty());
    // A negative count keeps the centre alone: a fan with no triangle, and nothing undefined.
    immediate_fill_circle(1.0, 1.0, 3.0f, -2);
    // Still one in total, because the zero-segment call never reached begin.
    ASSERT_EQ(r.primitives.size(), 1u);
    ASSERT_EQ(r.primitives[0].points.size(), 1u);
    for (const auto& [x, y] : r.primitives[0].points)
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(ImmediateShapes, RectanglesCloseOnTheirFirstCorner) {
    Recording r;
    // The arguments pair up by axis: x runs from 1 to 3 and y from 5 to 7.
    immediate_fill_rect(1, 3, 5, 7);
    immediate_rect_outline(1, 3, 5, 7);
    ASSERT_EQ(r.primitives.size(), 2u);
    EXPECT_EQ(r.primitives[0].mode, kImmediateTriangleFan);
    EXPECT_EQ(r.primitives[1].mode, kImmediateLineStrip);
    const std::vector<std::pair<float, float>> corners{{1, 5}, {3, 5}, {3, 7}, {1, 7}, {1, 5}};
    EXPECT_EQ(r.primitives[0].points, corners);
    EXPECT_EQ(r.primitives[1].points, corners);
}

}  // namespace
}  // namespace brennic
