// Colours, matrices, boxes, angles, vector rotation and the grid ray walk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "util/geometry/AABB.h"
#include "util/geometry/Color.h"
#include "util/geometry/GridRayWalk.h"
#include "util/diagnostics/Logger.h"
#include "util/geometry/Matrix4.h"
#include "util/text/Strings.h"
#include "util/geometry/VecMath.h"

namespace brennic {
namespace {

// Checks colour lookup, matrix inversion and mirroring, angles, boxes, rotation and the grid walk
// against values worked out by hand, including results for NaN, zero vectors and singular
// matrices. Tables drive the colour and walk tests, while two small helpers build and multiply
// matrices so that an inverse can be checked independently of the class. The unknown-colour test
// installs its handlers inside a child process, so they do not affect the other tests.
struct ColorCase {
    const char* name;
    Color color;
};

const ColorCase kColors[] = {
    {"red", {1, 0, 0, 1}},     {"Grey", {0.5f, 0.5f, 0.5f, 1}}, {"GRAY", {0.5f, 0.5f, 0.5f, 1}},
    {"clear", {0, 0, 0, 0}},   {"Purple", {0.5f, 0, 1, 1}},     {"orange", {1, 0.5f, 0, 1}},
    {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}},       {"yellow", {1, 1, 0, 1}},
    {"white", {1, 1, 1, 1}},   {"black", {0, 0, 0, 1}},         {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
};

TEST(Color, NamesInAnyCase) {
    for (const auto& c : kColors) {
        EXPECT_TRUE(Color(c.name) == c.color) << c.name;
        // No table entry has the components 9, so a match proves that the name was found and the
        // fallback was not used.
        EXPECT_TRUE(color_from_name(c.name, Color(9, 9, 9, 9)) == c.color) << c.name;
    }
    Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(color_from_name("", fallback) == fallback);
    // The known name for zero alpha is "clear"; "transparent" is unknown and returns the fallback.
    EXPECT_TRUE(color_from_name("transparent", fallback) == fallback);
}

// Fatal handler for the child process. _exit skips exit handlers and static destructors, and its
// code 5 is what the death test expects.
void print_message_and_exit() {
    std::fflush(stderr);
    _exit(5);
}

TEST(ColorDeathTest, UnknownNameIsFatalWithCallersSpelling) {
    // In this style the child runs the test binary anew up to the death statement, instead of
    // carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Logger::set_error_suppression(true, true);
            CrashReporterHooks hooks;
            hooks.set_crash_text = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
            set_crash_reporter_hooks(hooks);
            Logger::set_fatal_handler(&print_message_and_exit);
            Color c("Transparent");
            (void)c;
        },
        testing::ExitedWithCode(5), "error: UNKNOWN COLOR: Transparent");
}

// Relies on a new Matrix4 being the identity. Storage is column by column, so elements 12 to 14
// are the top of the fourth column.
Matrix4 translation(float x, float y, float z) {
    Matrix4 m;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            // Row r of a times column c of b: out[12], for example, sums a[0]*b[12], a[4]*b[13],
            // a[8]*b[14] and a[12]*b[15].
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    return out;
}

TEST(Matrix4, InverseOfKnownMatrices) {
    Matrix4 identity;
    Matrix4 inv = identity.inverse();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv[i], identity[i]) << i;
    Matrix4 back = translation(3, 4, 5).inverse();
    Matrix4 expected = translation(-3, -4, -5);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(back[i], expected[i]) << i;

    // A general matrix: the product with its inverse is the identity.
    Matrix4 m;
    const float values[16] = {2, 1, 0, 0.5f, -1, 3, 2, 0, 0.25f, 0, 1, 1, 4, -2, 1, 3};
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
    Matrix4 product = multiply(m, m.inverse());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], identity[i], 1e-5) << i;
}

TEST(Matrix4, MirrorTest) {
    Matrix4 identity;
    EXPECT_FALSE(identity.is_mirrored());
    Matrix4 flip;
    flip[0] = -1;
    EXPECT_TRUE(flip.is_mirrored());
    Matrix4 nan;
    nan[0] = std::nanf("");
    // A negative determinant means mirrored. One that is NaN counts as mirrored too, while the
    // zero determinant below does not.
    EXPECT_TRUE(nan.is_mirrored());
    Matrix4 singular;
    singular[5] = 0;
    EXPECT_FALSE(singular.is_mirrored());
    // Inverting a singular matrix does not fail; the division by zero shows up as infinity or NaN
    // in the result.
    EXPECT_TRUE(std::isinf(singular.inverse()[0]) || std::isnan(singular.inverse()[0]));
}

TEST(Geometry, SignedAngles) {
    EXPECT_DOUBLE_EQ(signed_angle_degrees({1, 0}, {0, 1}), 90.0);
    EXPECT_DOUBLE_EQ(signed_angle_degrees({1, 0}, {0, -1}), -90.0);
    // Opposite vectors give -180, not 180. Counterclockwise is positive, and lengths do not
    // matter.
    EXPECT_DOUBLE_EQ(signed_angle_degrees({1, 0}, {-1, 0}), -180.0);
    EXPECT_EQ(signed_angle_degrees({1, 0}, {2, 0}), 0.0);
    EXPECT_EQ(signed_angle_degrees({0, 0}, {1, 0}), 0.0);
    EXPECT_NEAR(signed_angle_degrees({1, 1}, {0, 3}), 45.0, 1e-12);
}

TEST(Geometry, AabbGrowsByPoints) {
    AABB box;
    // The true flag starts the box at this point; false extends the existing box.
    box.add_point({2, 3}, true);
    box.add_point({-1, 5}, false);
    EXPECT_EQ(box.min_x, -1);
    EXPECT_EQ(box.max_x, 2);
    EXPECT_EQ(box.min_y, 3);
    EXPECT_EQ(box.max_y, 5);
    box.add_point({std::nan(""), 4}, false);
    // A NaN coordinate replaces the minimum but leaves the maximum alone, so the order of the
    // comparisons matters.
    EXPECT_TRUE(std::isnan(box.min_x));
    EXPECT_EQ(box.max_x, 2);
}

TEST(Geometry, NormalizeAndRotate) {
    Vec3D v{3, 0, 4};
    // The return value is the factor applied, one over the length 5. It is 0 when the length is
    // zero or NaN.
    EXPECT_DOUBLE_EQ(normalize_in_place(v), 0.2);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    Vec3D zero{0, 0, 0};
    EXPECT_EQ(normalize_in_place(zero), 0.0);
    Vec3D nan{std::nan(""), 1, 7};
    EXPECT_EQ(normalize_in_place(nan), 0.0);
    EXPECT_EQ(nan.x, 0.0);
    EXPECT_EQ(nan.y, 0.0);
    EXPECT_EQ(nan.z, 7.0);

    Vec3D r = rotate_about_axis({1, 0, 0}, 90, {0, 0, 1});
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    EXPECT_NEAR(r.z, 0, 1e-12);
    // With a zero axis only the cosine term of the rotation is left, and cos 180 negates the
    // vector.
    Vec3D flipped = rotate_about_axis({1, 2, 3}, 180, {0, 0, 0});
    EXPECT_NEAR(flipped.x, -1, 1e-12);
    EXPECT_NEAR(flipped.z, -3, 1e-12);
    Vec3D along = rotate_about_axis({0, 0, 2}, 33, {0, 0, 1});
    EXPECT_NEAR(along.z, 2, 1e-12);
}

// cells lists the cell expected after each step; the starting cell is not included.
struct WalkCase {
    Vec2D start;
    Vec2D direction;
    std::vector<iVec2D> cells;
};

// From (0.5, 0.25) along (1, 1), x reaches 1 after 0.5 and y after 0.75, so the walk enters (1,0)
// and then (1,1). Crossing exactly through a corner moves diagonally in one step. Negative starts
// round down, so -0.5 lies in cell -1, and a zero direction stays put.
const WalkCase kWalks[] = {
    {{0.5, 0.5}, {1, 0}, {{1, 0}, {2, 0}, {3, 0}}},
    {{0.5, 0.5}, {1, 1}, {{1, 1}, {2, 2}, {3, 3}}},
    {{0.5, 0.25}, {1, 1}, {{1, 0}, {1, 1}, {2, 1}}},
    {{0.5, 0.5}, {-1, 0}, {{-1, 0}, {-2, 0}}},
    {{0.5, 0.5}, {0, 0}, {{0, 0}, {0, 0}}},
    {{-0.5, 2.5}, {0, -2}, {{-1, 1}, {-1, 0}}},
};

TEST(GridRayWalk, VisitsCrossedCells) {
    for (const auto& c : kWalks) {
        GridRayWalk walk(c.start, c.direction);
        iVec2D previous = walk.cell;
        for (const iVec2D& expected : c.cells) {
            walk.step();
            EXPECT_TRUE(walk.cell == expected) << ivec_to_string(walk.cell) << " from " << c.start.x << "," << c.start.y;
            // last_step must equal the real move, which is (1,1) through a corner and (0,0)
            // without a direction.
            EXPECT_TRUE(walk.last_step == walk.cell - previous);
            previous = walk.cell;
        }
    }
}

}  // namespace
}  // namespace brennic
