// Colliders from SWF art: the convex pieces of shapes' stroke outlines (files made by the SWF
// writer and the demo's art made by the art kit), checked point by point against an even-odd
// test of the outlines; hostile outlines; and the component that turns named objects of a clip
// into circle, box and polygon colliders and keeps them in step with the clip.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/ShapeMeshInput.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Collision/PolyCollider.h"
#include "engine/UtilComponents/Collision/SwfColliders.h"
#include "engine/CoreComponents/Transform.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "util/geometry/ConvexPartition.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

using namespace swftest;
using swf::CollisionPoint;
using swf::ConvexPiece;

// Shapes become Sprites drawing their Tesselator; the atlases (which need GL) are left out.
struct ShapeHooks {
    ShapeHooks() {
        disptest::setup();
        swf::install_display_hooks();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        swf::loader_hooks().add_gradient = nullptr;
        swf::loader_hooks().register_bitmap = nullptr;
        swf::loader_hooks().release_bitmap = nullptr;
    }
};

// ---- independent geometry of the checks ----

bool inside_even_odd(const std::vector<Vec2D>& poly, Vec2D p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2D a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

double distance_to_segment(Vec2D p, Vec2D a, Vec2D b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distance_to_outline(const std::vector<Vec2D>& poly, Vec2D p) {
    double d = INFINITY;
    for (size_t i = 0; i < poly.size(); ++i)
        d = std::min(d, distance_to_segment(p, poly[i], poly[(i + 1) % poly.size()]));
    return d;
}

double cross(Vec2D o, Vec2D a, Vec2D b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool segments_cross(Vec2D a, Vec2D b, Vec2D c, Vec2D d) {
    return cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0;
}

// No two edges that share no end meet: the brute-force test of a simple outline.
bool simple(const std::vector<Vec2D>& poly) {
    const size_t n = poly.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (segments_cross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n])) return false;
        }
    return true;
}

std::vector<Vec2D> points_of(const ConvexPiece& piece) {
    std::vector<Vec2D> out;
    for (int32_t i = 0; i < piece.count; ++i) out.push_back({piece.points[i].x, piece.points[i].y});
    return out;
}

bool convex(const std::vector<Vec2D>& p) {
    if (p.size() < 3) return false;
    double sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const double c = cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        if (std::fabs(c) < 1e-9) continue;
        if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) return false;
    }
    return sign != 0;
}

// Checks the pieces of outlines on a grid over their bounds: every piece convex with at most 8
// points, every grid point clear of the outlines' edges inside a piece exactly when it is inside
// a simple outline (even-odd), and never inside two pieces.
void expect_pieces_cover(const std::vector<std::vector<Vec2D>>& outlines, const std::vector<ConvexPiece>& pieces,
                         const std::string& what) {
    std::vector<std::vector<Vec2D>> simple_outlines;
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const auto& o : outlines) {
        if (simple(o)) simple_outlines.push_back(o);
        for (Vec2D p : o) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    // An outline of one or two points (an open stroke of one segment) is a piece of its own that
    // covers nothing.
    size_t short_outlines = 0;
    for (const auto& o : outlines) short_outlines += o.size() <= 2 ? 1 : 0;
    size_t short_pieces = 0;
    std::vector<std::vector<Vec2D>> piece_points;
    for (const ConvexPiece& piece : pieces) {
        EXPECT_LE(piece.count, 8) << what;
        if (piece.count <= 2) {
            ++short_pieces;
            continue;
        }
        piece_points.push_back(points_of(piece));
        EXPECT_TRUE(convex(piece_points.back())) << what;
    }
    EXPECT_EQ(short_pieces, short_outlines) << what;
    const int steps = 80;
    const double margin = 1e-3 * std::max(x1 - x0, y1 - y0);
    int checked = 0;
    for (int gy = 0; gy <= steps; ++gy)
        for (int gx = 0; gx <= steps; ++gx) {
            const Vec2D p{x0 + (x1 - x0) * (gx + 0.37) / steps, y0 + (y1 - y0) * (gy + 0.61) / steps};
            bool near_edge = false, expected = false;
            for (const auto& o : outlines) near_edge = near_edge || distance_to_outline(o, p) < margin;
            for (const auto& o : piece_points) near_edge = near_edge || distance_to_outline(o, p) < margin;
            if (near_edge) continue;
            for (const auto& o : simple_outlines) expected = expected || inside_even_odd(o, p);
            int in_pieces = 0;
            for (const auto& o : piece_points) in_pieces += inside_even_odd(o, p) ? 1 : 0;
            ++checked;
            ASSERT_EQ(in_pieces > 0, expected) << what << " at (" << p.x << ", " << p.y << ")";
            if (simple_outlines.size() == 1) {
                ASSERT_LE(in_pieces, 1) << what << ": pieces overlap";
            }
        }
    // A shape that is only a line leaves no point clear of it.
    if (std::min(x1 - x0, y1 - y0) > 0.1 * std::max(x1 - x0, y1 - y0)) {
        EXPECT_GT(checked, steps * steps / 2) << what;
    }
}

// A DefineShape whose only content is a closed stroke through the points (pixels).
std::vector<uint8_t> stroked_outline(uint16_t id, const std::vector<Vec2D>& px) {
    std::vector<Edge> edges{{Edge::Move, int32_t(std::lround(px[0].x * 20)), int32_t(std::lround(px[0].y * 20)), 0, 0, -1,
                             -1, 1}};
    int32_t x = edges[0].a, y = edges[0].b;
    for (size_t i = 1; i <= px.size(); ++i) {
        const Vec2D p = px[i % px.size()];
        const int32_t nx = int32_t(std::lround(p.x * 20)), ny = int32_t(std::lround(p.y * 20));
        edges.push_back({Edge::Line, nx - x, ny - y});
        x = nx;
        y = ny;
    }
    return tag(2, define_shape_body(id, {}, {{20, 0xFF000000u}}, edges, 1, 40000, 40000));
}

swf::Tesselator* tesselator_of(swf::SWF& s, uint16_t id) {
    auto* shape = dynamic_cast<swf::DefineShape*>(s.dictionary.get_character(id));
    return shape != nullptr ? shape->tesselator : nullptr;
}

std::vector<std::vector<Vec2D>> outlines_of(const swf::Tesselator& t) {
    std::vector<std::vector<Vec2D>> out;
    for (const auto& poly : t.collision_shapes->polygons) {
        out.emplace_back();
        for (const CollisionPoint& p : poly) out.back().push_back({p.x, p.y});
    }
    return out;
}

const std::vector<Vec2D> kComb{{0, 0}, {100, 0}, {100, 40}, {80, 40}, {80, 20}, {60, 20}, {60, 40},
                               {40, 40}, {40, 20}, {20, 20}, {20, 40}, {0, 40}};

TEST(CollisionShapes, StrokedOutlinesSplitIntoConvexPiecesThatCoverThem) {
    ShapeHooks hooks;
    // A comb (in the file's y-down pixels), an L drawn the other way round, and a 10-gon, which
    // is convex but has more points than a piece holds.
    std::vector<Vec2D> ell{{0, 0}, {0, 60}, {60, 60}, {60, 40}, {20, 40}, {20, 0}};
    std::vector<Vec2D> decagon;
    for (int i = 0; i < 10; ++i) decagon.push_back({50 + 40 * std::cos(i * M_PI / 5), 50 + 40 * std::sin(i * M_PI / 5)});
    const std::vector<std::vector<Vec2D>> sources{kComb, ell, decagon};
    std::vector<uint8_t> tags;
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto t = stroked_outline(uint16_t(i + 1), sources[i]);
        tags.insert(tags.end(), t.begin(), t.end());
    }
    auto s = disptest::load_file(tags, "outlines.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    const size_t expected_pieces[] = {4, 2, 2};
    for (size_t i = 0; i < sources.size(); ++i) {
        swf::Tesselator* t = tesselator_of(*s, uint16_t(i + 1));
        ASSERT_NE(t, nullptr);
        t->buildCollisionShapes();
        ASSERT_NE(t->collision_shapes, nullptr);
        const swf::CollisionShapes* first = t->collision_shapes.get();
        t->buildCollisionShapes();
        EXPECT_EQ(t->collision_shapes.get(), first) << "built once";
        ASSERT_EQ(t->collision_shapes->polygons.size(), 1u);
        EXPECT_EQ(t->collision_shapes->polygons[0].size(), sources[i].size()) << "closing point dropped";
        EXPECT_EQ(t->collision_shapes->pieces.size(), expected_pieces[i]) << i;
        // Against the points as written, not as read back.
        expect_pieces_cover({sources[i]}, t->collision_shapes->pieces, "outline " + std::to_string(i));
    }
    // The decagon's fan split: (p0 … p4) and (p0, p4 … p9).
    const auto& fan = tesselator_of(*s, 3)->collision_shapes->pieces;
    EXPECT_EQ(fan[0].count, 5);
    EXPECT_EQ(fan[1].count, 7);
}

TEST(CollisionShapes, DemoArtOutlinesSplitIntoPiecesThatCoverThem) {
    ShapeHooks hooks;
    int shapes = 0, pieces = 0;
    for (const char* name : {"extras.swf", "ui.swf", "loader.swf"}) {
        const auto path = std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "swfs" / name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        swf::SWF s;
        s.options.data_faults_fatal = false;
        s.load_from_memory(std::string("swfs/") + name, std::move(bytes), false, 1.0);
        ASSERT_TRUE(s.ok()) << name;
        for (swf::SWFTag* tag : s.dictionary.tags) {
            auto* shape = dynamic_cast<swf::DefineShape*>(tag);
            if (shape == nullptr || shape->tesselator == nullptr) continue;
            swf::Tesselator& t = *shape->tesselator;
            t.buildCollisionShapes();
            if (t.collision_shapes->polygons.empty()) continue;
            ++shapes;
            pieces += int(t.collision_shapes->pieces.size());
            expect_pieces_cover(outlines_of(t), t.collision_shapes->pieces,
                                std::string(name) + " shape " + std::to_string(shape->character_id));
        }
    }
    EXPECT_GE(shapes, 10) << "the demo's art strokes most of its shapes";
    EXPECT_GT(pieces, shapes);
}

// Hostile outlines: thousands of points, crossing themselves. Each ends with a warning that names
// the shape, and the calls return (no hang). The outlines go straight into the shape's input:
// loading them from a file spends its time offsetting the strokes into meshes.
TEST(CollisionShapes, HostileOutlinesEndWithAWarningNamingTheShape) {
    auto outline_input = [](const std::vector<Vec2D>& points) {
        ShapeOutline o;
        o.line_index = 1;
        o.contours.emplace_back();
        for (Vec2D p : points) o.contours.back().points.push_back({float(p.x), float(p.y)});
        ShapeMeshInput input;
        input.stroke_outlines.push_back(std::move(o));
        return input;
    };
    std::vector<Vec2D> knot, big_star;
    for (int i = 0; i < 3000; ++i) {
        const double a = 2 * M_PI * i / 3000 * 37, r = 200 + 150 * (i % 2);
        knot.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
    }
    for (int i = 0; i < 6000; ++i) {
        const double a = -2 * M_PI * i / 6000, r = i % 2 ? 400 : 480;
        big_star.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
    }
    LogCapture log;
    ShapeMeshInput knot_input = outline_input(knot);
    swf::Tesselator k;
    k.paths = &knot_input;
    k.shape_id = 7;
    k.buildCollisionShapes();
    EXPECT_TRUE(k.collision_shapes->pieces.empty());
    EXPECT_TRUE(log.contains("no convex partition")) << "self-crossing";
    EXPECT_GE(log.count("shape 7"), 1u);
    ShapeMeshInput star_input = outline_input(big_star);
    swf::Tesselator b;
    b.paths = &star_input;
    b.shape_id = 8;
    b.buildCollisionShapes();
    EXPECT_EQ(log.count("shape 8"), 1u);
    EXPECT_TRUE(log.contains("thinned to 4096 points"));
    EXPECT_FALSE(b.collision_shapes->pieces.empty()) << "a long but simple outline still collides";
    for (const ConvexPiece& piece : b.collision_shapes->pieces) EXPECT_TRUE(convex(points_of(piece)));
}

// ---- the component ----

using disptest::placed;

Place2 rotated(Place2 p, double degrees) {
    const double r = degrees * M_PI / 180;
    p.has_scale = true;
    p.sx = p.sy = int32_t(std::lround(std::cos(r) * 65536));
    p.has_rotate = true;
    p.r0 = int32_t(std::lround(std::sin(r) * 65536));
    p.r1 = -p.r0;
    return p;
}

Place2 scaled(Place2 p, double sx, double sy) {
    p.has_scale = true;
    p.sx = int32_t(std::lround(sx * 65536));
    p.sy = int32_t(std::lround(sy * 65536));
    return p;
}

// Shape 1: a filled 10 × 10 pixel square at the origin. Shape 2: the comb as a stroke. Sprite 3
// holds the comb; sprite 4 holds a named box below an unmatched name. Sprite 10 is the art.
std::vector<uint8_t> collider_art() {
    std::vector<uint8_t> tags = tag(2, define_shape_body(1, {{0xFF0000FFu}}, {},
                                                         {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200},
                                                          {Edge::Line, -200}, {Edge::Line, 0, -200}},
                                                         1, 200, 200));
    auto add = [&](const std::vector<uint8_t>& t) { tags.insert(tags.end(), t.begin(), t.end()); };
    add(stroked_outline(2, kComb));
    add(disptest::sprite(3, {place2(disptest::place(1, 2))}));
    add(disptest::sprite(4, {place2(placed(1, 1, "cb64", 5, 0))}));
    std::vector<uint8_t> art;
    for (const Place2& p : {placed(1, 3, "cp1", 0, 0), placed(2, 1, "cc", 200, 0), placed(3, 1, "cc2", 300, 0),
                            placed(4, 1, "cc0x10", 400, 0), placed(5, 1, "cc010", 500, 0),
                            scaled(placed(6, 1, "cc3", 600, 0), 2, 1), rotated(placed(7, 1, "cq1", 700, 0), 30),
                            rotated(placed(8, 1, "cb1", 800, 0), 30), placed(9, 4, "cc1a", 900, 0),
                            placed(10, 1, "plain", 1000, 0)}) {
        const auto t = place2(p);
        art.insert(art.end(), t.begin(), t.end());
    }
    add(disptest::sprite(10, {art}));
    return tags;
}

class SwfColliderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        scene = director.CreateScene("Colliders");
        file = disptest::load_file(collider_art(), "colliders.swf");
        ASSERT_TRUE(file->ok()) << file->error;
    }
    void TearDown() override { director.destroy_all(); }

    // An entity at the origin showing the art, one unit per pixel, y down as in the file.
    Entity* show() {
        Entity* e = scene->create_entity();
        scene->AddComponent<Transform>(e);
        renderer = scene->AddComponent<Renderer>(e);
        renderer->pixels_per_unit = 1.0;
        renderer->y_sign = 1;
        clip = disptest::instantiate(*file, 10);
        renderer->set_display_object(clip);
        return e;
    }
    swf::DisplayObject* child(const char* name) { return clip->getChildByName(name); }
    SwfColliderEntry* entry(const char* name, int32_t part = 0) {
        auto it = colliders->entries.find(SwfColliders::key_of(child(name)->instance_id, part));
        return it == colliders->entries.end() ? nullptr : &it->second;
    }

    ShapeHooks hooks;
    Director director;
    Scene* scene = nullptr;
    std::unique_ptr<swf::SWF> file;
    Renderer* renderer = nullptr;
    swf::MovieClip* clip = nullptr;
    SwfColliders* colliders = nullptr;
};

TEST_F(SwfColliderWorld, NamedObjectsBecomeCollidersOfTheirKindAndLayers) {
    Entity* e = show();
    colliders = scene->AddComponent<SwfColliders>(e, true, true, false);
    ASSERT_NE(colliders, nullptr);

    // Circles: the layers from the rest of the name as a C integer; centre and radius from the
    // bounds (10 × 10 pixels).
    const struct {
        const char* name;
        uint32_t layers;
        double cx;
    } circles[] = {{"cc", 0, 205}, {"cc2", 2, 305}, {"cc0x10", 16, 405}, {"cc010", 8, 505}};
    for (const auto& c : circles) {
        SwfColliderEntry* en = entry(c.name);
        ASSERT_NE(en, nullptr) << c.name;
        EXPECT_EQ(en->kind, 1) << c.name;
        auto* circle = dynamic_cast<CircleCollider*>(en->collider);
        ASSERT_NE(circle, nullptr) << c.name;
        EXPECT_EQ(circle->layers, c.layers) << c.name;
        EXPECT_NEAR(circle->centre.x, c.cx, 1e-4) << c.name;
        EXPECT_NEAR(circle->centre.y, 5, 1e-4) << c.name;
        EXPECT_NEAR(circle->radius, 5, 1e-4) << c.name;
        EXPECT_EQ(circle->entity, e);
    }

    // Stretched 2 × 1: an octagon by default, through the matrix.
    SwfColliderEntry* stretched = entry("cc3");
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->kind, 4);
    auto* octagon = dynamic_cast<PolyCollider*>(stretched->collider);
    ASSERT_NE(octagon, nullptr);
    ASSERT_EQ(octagon->vertices.count, 8);
    // Local circle centre (5, 5), radius 5: its top point (5, 10) maps to (610, 10).
    EXPECT_NEAR(octagon->vertices.points[0].x, 610, 1e-4);
    EXPECT_NEAR(octagon->vertices.points[0].y, 10, 1e-4);

    // cq1 under 30 degrees: the four rotated corners. cb1: the bounds of that rectangle.
    const double c30 = std::lround(std::cos(M_PI / 6) * 65536) / 65536.0;
    const double s30 = std::lround(std::sin(M_PI / 6) * 65536) / 65536.0;
    auto* quad = dynamic_cast<PolyCollider*>(entry("cq1")->collider);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->layers, 1u);
    ASSERT_EQ(quad->vertices.count, 4);
    const Vec2D corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        // A point maps to (a x + c y + tx, b x + d y + ty) with b = sin, c = -sin.
        EXPECT_NEAR(quad->vertices.points[i].x, c30 * corners[i].x - s30 * corners[i].y + 700, 1e-3) << i;
        EXPECT_NEAR(quad->vertices.points[i].y, s30 * corners[i].x + c30 * corners[i].y, 1e-3) << i;
    }
    auto* box = dynamic_cast<BoxCollider*>(entry("cb1")->collider);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->box.min_x, 800 - 10 * s30, 1e-3);
    EXPECT_NEAR(box->box.max_x, 800 + 10 * c30, 1e-3);
    EXPECT_NEAR(box->box.min_y, 0, 1e-3);
    EXPECT_NEAR(box->box.max_y, 10 * s30 + 10 * c30, 1e-3);

    // "cc1a" has characters after the number: nothing for it, but its child cb64 is found.
    EXPECT_EQ(entry("cc1a"), nullptr);
    auto* inner = dynamic_cast<swf::DisplayObjectContainer*>(child("cc1a"));
    ASSERT_NE(inner, nullptr);
    auto it = colliders->entries.find(SwfColliders::key_of(inner->getChildByName("cb64")->instance_id, 0));
    ASSERT_NE(it, colliders->entries.end());
    EXPECT_EQ(it->second.collider->layers, 64u);
    EXPECT_NEAR(static_cast<BoxCollider*>(it->second.collider)->box.min_x, 905, 1e-4);
    EXPECT_EQ(entry("plain"), nullptr);

    // cp1: one polygon per convex piece of the comb, the part index in the key.
    for (int part = 0; part < 4; ++part) {
        SwfColliderEntry* en = entry("cp1", part);
        ASSERT_NE(en, nullptr) << part;
        auto* poly = dynamic_cast<PolyCollider*>(en->collider);
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->layers, 1u);
        EXPECT_GE(poly->vertices.count, 4);
    }
    EXPECT_EQ(entry("cp1", 4), nullptr);
    EXPECT_EQ(colliders->entries.size(), 4u + 5 + 2 + 1) << "cp1's pieces, the cc, cq1 and cb1, and cb64";
    EXPECT_EQ(e->GetComponents<Collider>().size(), colliders->entries.size());

    // The colliders answer in the world: a point in the comb's tooth, and one in its gap.
    director.update();
    EXPECT_TRUE(entry("cp1", 0)->collider->contains_point({10, 30}) || entry("cp1", 1)->collider->contains_point({10, 30}) ||
                entry("cp1", 2)->collider->contains_point({10, 30}) || entry("cp1", 3)->collider->contains_point({10, 30}));
    for (int part = 0; part < 4; ++part) EXPECT_FALSE(entry("cp1", part)->collider->contains_point({30, 30})) << part;
}

TEST_F(SwfColliderWorld, FlagsChooseCircleOrOctagon) {
    Entity* e = show();
    colliders = scene->AddComponent<SwfColliders>(e, false, false, false);
    auto* circle = dynamic_cast<CircleCollider*>(entry("cc3")->collider);
    ASSERT_NE(circle, nullptr) << "ellipses stay circles when asked";
    EXPECT_NEAR(circle->radius, (2 + 1) * 20 * 0.125, 1e-4);
    // Switching the flag remakes the collider under the same key as a polygon.
    colliders->ellipses_as_polygons = true;
    colliders->refresh();
    EXPECT_EQ(entry("cc3")->kind, 4);
    EXPECT_NE(dynamic_cast<PolyCollider*>(entry("cc3")->collider), nullptr);
    EXPECT_EQ(e->GetLiveComponents<CircleCollider>().size(), 4u) << "the circle of cc3 is gone";
    colliders->circles_as_polygons = true;
    colliders->refresh();
    EXPECT_EQ(entry("cc2")->kind, 4) << "every circle an octagon";
    EXPECT_EQ(e->GetComponents<CircleCollider>().size(), 0u);
}

TEST_F(SwfColliderWorld, RefreshFollowsTheClipAndDropsWhatLeft) {
    Entity* e = show();
    colliders = scene->AddComponent<SwfColliders>(e, true, true, false);
    const size_t all = colliders->entries.size();
    Collider* kept = entry("cc2")->collider;

    // The art moves: the collider is reshaped in place at the next fixed step.
    child("cc2")->matrix.tx = 50;
    director.update();
    EXPECT_EQ(entry("cc2")->collider, kept);
    EXPECT_NEAR(static_cast<CircleCollider*>(kept)->centre.x, 55, 1e-4);

    // Objects leave: their colliders go at the next refresh, the rest stay.
    clip->removeChildAt(clip->slotOf(child("cp1")));
    clip->removeChildAt(clip->slotOf(child("cb1")));
    director.update();
    EXPECT_EQ(colliders->entries.size(), all - 5);
    EXPECT_EQ(e->GetComponents<BoxCollider>().size(), 1u) << "only cb64 is left";
    director.update();
    EXPECT_EQ(e->GetLiveComponents<Collider>().size(), all - 5);

    // Destroying the component leaves the last colliders on the entity.
    scene->destroy_component(colliders, true);
    director.update();
    EXPECT_EQ(e->GetLiveComponents<Collider>().size(), all - 5);
}

TEST_F(SwfColliderWorld, PartCollisionsListWhatEachOwnPartTouches) {
    Entity* e = show();
    colliders = scene->AddComponent<SwfColliders>(e, true, true, false);
    // A probe circle over the plain circles cc2 and cc0x10 (layers 2 and 16).
    Entity* probe = scene->create_entity();
    scene->AddComponent<Transform>(probe)->position = {355, 5, 0};
    CircleCollider* p = scene->AddComponent<CircleCollider>(probe, Vec2D{}, 60.0);
    p->layers = 8;
    director.update();
    CollisionFilter filter;
    filter.mask = 8;
    CollisionFilter own;
    own.mask = 2 | 16;
    const ColliderList hits = colliders->part_collisions(filter, own);
    ASSERT_EQ(hits.size(), 2u) << "one hit per own part that touches the probe";
    EXPECT_EQ(hits[0], p);
    EXPECT_EQ(hits[1], p);
    own.mask = 4;
    EXPECT_EQ(colliders->part_collisions(filter, own).size(), 0u);
}

TEST(SwfCollidersDeathTest, NeedsARenderer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            Director director;
            Scene* scene = director.CreateScene("Bare");
            scene->AddComponent<SwfColliders>(scene->create_entity(), true, true, false);
        },
        "Attached SWF Colliders to object without a renderer");
}

}  // namespace
}  // namespace brennic
