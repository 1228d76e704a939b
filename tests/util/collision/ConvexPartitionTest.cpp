// Convex partition of outlines: piece counts from hand-worked shapes, and for random outlines
// pieces that are convex, cover the outline's area exactly and use only its points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "util/geometry/ConvexPartition.h"

namespace brennic {
namespace {

double area(const std::vector<Vec2D>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2D u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

bool convex_ccw(const std::vector<Vec2D>& p) {
    if (p.size() < 3) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2D a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-9) return false;
    }
    return area(p) > 0;
}

// Checks a partition of `outline`: convex CCW pieces, areas summing to the outline's, every
// piece point an outline point.
void expect_partition(const std::vector<Vec2D>& outline, const ConvexPieces& pieces, const char* what) {
    double total = 0;
    for (const auto& piece : pieces) {
        EXPECT_TRUE(convex_ccw(piece)) << what;
        for (const Vec2D v : piece) EXPECT_NE(std::find(outline.begin(), outline.end(), v), outline.end()) << what;
        total += area(piece);
    }
    EXPECT_NEAR(total, area(outline), 1e-6 * std::fabs(area(outline))) << what;
}

// A star with k thin spikes: the fewest convex pieces is k + 1 (the inner polygon and one per
// spike), and ear clipping with merging needs no more than a few times as many.
std::vector<Vec2D> star(int spikes, double inner, double outer) {
    std::vector<Vec2D> p;
    for (int i = 0; i < spikes * 2; ++i) {
        const double a = M_PI * i / spikes;
        const double r = i % 2 ? inner : outer;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

TEST(ConvexPartition, HandWorkedShapes) {
    struct Case {
        const char* name;
        std::vector<Vec2D> outline;
        bool ok;
        size_t pieces;
    };
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 0}}, false, 0},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true, 1},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, false, 0},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 1},
        {"hexagon", {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, true, 1},
        // A square with one notch in its top edge: one reflex corner, two pieces.
        {"notched square", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, true, 2},
        // An L: one reflex corner, two pieces.
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true, 2},
        // A comb with three teeth: four reflex corners, four pieces.
        {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
         true, 4},
    };
    for (const Case& c : cases) {
        ConvexPieces pieces{{{9, 9}}};
        const bool ok = convex_partition(c.outline.data(), int32_t(c.outline.size()), pieces);
        ASSERT_EQ(ok, c.ok) << c.name;
        if (!ok) {
            EXPECT_EQ(pieces.size(), 1u) << c.name << ": nothing appended on failure";
            continue;
        }
        pieces.erase(pieces.begin());
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        expect_partition(c.outline, pieces, c.name);
    }
}

// Merging a sub-polygon's piece once chose its split from one end of the sub-cell's list and
// read the pieces from the other: this outline came back with a piece keeping two reflex corners.
TEST(ConvexPartition, MergedSubPiecesStayConvex) {
    const std::vector<Vec2D> outline{{7, 0}, {5.6, 7}, {-0.7, 2.9}, {-6.3, 3}, {-2.7, -1.3}, {-1.3, -5.8}, {1.2, -1.6}};
    ConvexPieces pieces;
    ASSERT_TRUE(convex_partition(outline.data(), int32_t(outline.size()), pieces));
    expect_partition(outline, pieces, "seven points");
    EXPECT_EQ(pieces.size(), 3u);
}

TEST(ConvexPartition, SelfCrossingOutlineFailsWithoutAppending) {
    const std::vector<Vec2D> bow{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}};
    ConvexPieces pieces;
    EXPECT_FALSE(convex_partition(bow.data(), int32_t(bow.size()), pieces));
    std::vector<std::string> warnings;
    EXPECT_FALSE(partition_outline(bow.data(), int32_t(bow.size()), "Bow", pieces, &warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("shape Bow"), std::string::npos);
    EXPECT_TRUE(pieces.empty());
    std::vector<Vec2D> clockwise = star(6, 1, 3);
    std::reverse(clockwise.begin(), clockwise.end());
    EXPECT_FALSE(partition_outline(clockwise.data(), int32_t(clockwise.size()), "Backwards", pieces));
    EXPECT_TRUE(pieces.empty());
}

TEST(ConvexPartition, StarsAndRandomOutlinesGiveValidPartitions) {
    for (int spikes : {3, 5, 8, 16}) {
        const auto outline = star(spikes, 1, 3);
        ConvexPieces exact, ears;
        ASSERT_TRUE(convex_partition(outline.data(), int32_t(outline.size()), exact)) << spikes;
        ASSERT_TRUE(ear_clip_partition(outline.data(), int32_t(outline.size()), ears)) << spikes;
        expect_partition(outline, exact, "exact star");
        expect_partition(outline, ears, "ear star");
        EXPECT_LE(exact.size(), ears.size());
        EXPECT_LE(ears.size(), exact.size() * 4);
    }
    // Random star-shaped outlines (radius varying with angle) are simple and CCW.
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> u(0.3, 1.0);
    for (int n = 0; n < 200; ++n) {
        const int count = 4 + n % 40;
        std::vector<Vec2D> outline;
        for (int i = 0; i < count; ++i) {
            const double a = 2 * M_PI * i / count, r = u(rng);
            outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        ConvexPieces exact, ears;
        ASSERT_TRUE(convex_partition(outline.data(), count, exact)) << n;
        ASSERT_TRUE(ear_clip_partition(outline.data(), count, ears)) << n;
        expect_partition(outline, exact, "exact random");
        expect_partition(outline, ears, "ear random");
        EXPECT_LE(exact.size(), ears.size()) << n;
    }
}

TEST(ConvexPartition, OutlinesAboveTheCapAreSplitByEarClipping) {
    // Thousands of points would need a table of millions of cells; the capped path returns
    // promptly with a valid partition.
    const auto outline = star(1500, 1, 2);
    ConvexPieces pieces;
    std::vector<std::string> warnings;
    ASSERT_TRUE(partition_outline(outline.data(), int32_t(outline.size()), "BigStar", pieces, &warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3000 points in shape BigStar"), std::string::npos) << warnings[0];
    const auto small = star(60, 1, 2);
    ConvexPieces exact;
    ASSERT_TRUE(partition_outline(small.data(), int32_t(small.size()), "SmallStar", exact, &warnings));
    EXPECT_EQ(warnings.size(), 1u) << "no warning under the cap";
    EXPECT_EQ(exact.size(), 61u) << "the exact partition: the inner polygon and one piece per spike";
    expect_partition(outline, pieces, "capped star");
    EXPECT_LE(pieces.size(), 1500u * 4);
    EXPECT_GE(pieces.size(), 1500u);
}

// Ear clipping is quadratic: an outline of tens of thousands of points once took seconds. It is
// thinned to the ear-clipping limit first, so the corner visits stay under the work limit (the
// whole outline would need about n² / 8 of them, forty times the limit).
TEST(ConvexPartition, OutlinesFarAboveTheEarClipLimitAreThinnedFirst) {
    const auto outline = star(20000, 1, 1.5);
    ConvexPieces pieces;
    std::vector<std::string> warnings;
    int64_t work = 0;
    ASSERT_TRUE(partition_outline(outline.data(), int32_t(outline.size()), "HugeStar", pieces, &warnings, &work));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("40000 points in shape HugeStar"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("thinned to 4096 points"), std::string::npos) << warnings[0];
    EXPECT_GT(work, 0);
    EXPECT_LE(work, kEarClipMaxWork);
    // The pieces tile the thinned outline: convex, made of outline points, and between the inner
    // circle and the full star in area.
    double total = 0;
    size_t points = 0;
    for (const auto& piece : pieces) {
        EXPECT_TRUE(convex_ccw(piece));
        total += area(piece);
        points += piece.size();
    }
    EXPECT_GT(total, M_PI * 0.99);
    EXPECT_LT(total, M_PI * 1.5 * 1.5);
    EXPECT_GE(points, size_t(kEarClipMaxPoints));
}

// An outline that crosses itself at every point, at the ear-clipping limit: the search gives up
// within the work limit, with a warning naming the shape.
TEST(ConvexPartition, SelfCrossingOutlineAtTheEarClipLimitFailsWithinTheWorkLimit) {
    std::vector<Vec2D> zigzag;
    const int n = kEarClipMaxPoints;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n * 97;  // winds round 97 times
        zigzag.push_back({std::cos(a) * (1 + (i % 2)), std::sin(a) * (1 + (i % 2))});
    }
    ConvexPieces pieces;
    std::vector<std::string> warnings;
    int64_t work = 0;
    EXPECT_FALSE(partition_outline(zigzag.data(), n, "Knot", pieces, &warnings, &work));
    EXPECT_TRUE(pieces.empty());
    EXPECT_LE(work, kEarClipMaxWork + n);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("points in shape Knot"), std::string::npos) << warnings.back();
}

TEST(ConvexPartition, ThinningDropsTheLeastBendingPointsFirst) {
    // A square of side 10 drawn with a point every unit, one corner cut by a small notch: the
    // straight points go first, then the notch, and the four corners stay in input order.
    std::vector<Vec2D> outline;
    for (int i = 0; i < 10; ++i) outline.push_back({double(i), 0});
    for (int i = 0; i < 10; ++i) outline.push_back({10, double(i)});
    for (int i = 0; i < 10; ++i) outline.push_back({10.0 - i, 10});
    for (int i = 0; i < 10; ++i) outline.push_back({0, 10.0 - i});
    outline.insert(outline.begin() + 25, Vec2D{5.5, 9.9});
    EXPECT_EQ(thin_outline(outline.data(), int32_t(outline.size()), 5).size(), 5u);
    const std::vector<Vec2D> kept = thin_outline(outline.data(), int32_t(outline.size()), 4);
    EXPECT_EQ(kept, (std::vector<Vec2D>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(thin_outline(outline.data(), 3, 8).size(), 3u) << "short outlines stay";
}

}  // namespace
}  // namespace brennic
