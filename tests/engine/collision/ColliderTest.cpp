// Colliders and the broadphase in a real scene: placement by the transform, the shape operations
// of each kind, filters, proxies and the scene queries.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Collision/PolyCollider.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/ImmediateMode.h"

namespace brennic {
namespace {

// Misses are checked too, since a division by a zero length would leave a NaN or an infinity in
// the result even where hit is false.
bool finite(Vec2D v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Each test gets its own Director and scene. The shape helpers put every collider on a new entity,
// and step() must run before a test asks the tree anything, because proxies are made and moved by
// the update and not when a collider is added.
class Colliders : public ::testing::Test {
protected:
    void SetUp() override { scene = director.CreateScene("Collide"); }

    // The Transform is added and placed before any collider, so a collider registers on an entity
    // that already has its position. Rotation, scale and flip keep their defaults until a test
    // sets them.
    Entity* at(double x, double y) {
        Entity* e = scene->create_entity();
        Transform* t = scene->AddComponent<Transform>(e);
        t->position = {x, y, 0};
        return e;
    }
    // The centre is an offset in the entity's own space, so scale and flip act on it as well as on
    // the shape.
    CircleCollider* circle(double x, double y, double r, Vec2D centre = {}) {
        return scene->AddComponent<CircleCollider>(at(x, y), centre, r);
    }
    BoxCollider* box(double x, double y, AABB b) { return scene->AddComponent<BoxCollider>(at(x, y), b); }
    // A unit square whose lower left corner, not its middle, sits at x, y; square(-0.5, -0.5) is
    // therefore the one centred on the origin. The corners run counter-clockwise.
    PolyCollider* square(double x, double y) {
        PolyVertices v;
        v.points[0] = {0, 0};
        v.points[1] = {1, 0};
        v.points[2] = {1, 1};
        v.points[3] = {0, 1};
        v.count = 4;
        return scene->AddComponent<PolyCollider>(at(x, y), v);
    }
    // Call this after a collider has been added, since registering one is what gives the scene its
    // broadphase.
    AABBTreeBroadphase* tree() { return static_cast<AABBTreeBroadphase*>(scene->first_of_type(AABBTreeBroadphase::kTypeId)); }
    // One full director update, including the late update that makes, moves and removes proxies.
    void step() { director.update(); }

    Director director;
    Scene* scene = nullptr;
};

TEST_F(Colliders, RegistrationBindsTransformAndMakesOneBroadphasePerScene) {
    // This entity has no Transform, unlike those from at(), so the collider has to bring one into
    // being and bind to it.
    Entity* bare = scene->create_entity();
    CircleCollider* a = scene->AddComponent<CircleCollider>(bare, Vec2D{}, 1.0);
    ASSERT_NE(a->transform, nullptr);
    EXPECT_EQ(bare->GetComponent<Transform>(), a->transform);
    EXPECT_EQ(a->layers, 1u);
    CircleCollider* b = circle(5, 0, 1);
    ASSERT_NE(a->broadphase, nullptr);
    EXPECT_EQ(a->broadphase, b->broadphase);
    EXPECT_EQ(a->proxy, -1) << "proxies wait for the first query or late update";
    step();
    EXPECT_GE(a->proxy, 0);
    EXPECT_EQ(tree()->proxy_count(), 2);
}

TEST_F(Colliders, CircleWorldPlacementUsesMeanScaleAndIgnoresFlips) {
    CircleCollider* c = circle(10, 0, 1, {1, 0});
    c->transform->scale = {2, 4};
    c->transform->flip = {-1, 1};
    const ShapeCircle w = c->world_circle();
    // The centre takes the x scale and the flip: 10 + 1 * 2 * -1 = 8. The radius takes the
    // unsigned mean, (2 + 4) / 2 = 3; counting the flip would have given (-2 + 4) / 2 = 1.
    EXPECT_NEAR(w.p.x, 8.0, 1e-6);
    EXPECT_NEAR(w.p.y, 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(w.r, 3.0);
}

TEST_F(Colliders, RotatedBoxCollidesAsItsAxisAlignedBounds) {
    BoxCollider* b = box(0, 0, {-1, 1, -1, 1});
    b->transform->rotation = 45;
    const AABB w = b->world_box();
    // A corner lies sqrt(2), about 1.414, from the middle, and at 45 degrees the corners land on
    // the axes, so the bounds grow from 1 to 1.414 on each side.
    const double half_diagonal = std::cos(M_PI / 4) * 2.0;
    EXPECT_NEAR(w.max_x, half_diagonal, 1e-6);
    EXPECT_NEAR(w.min_y, -half_diagonal, 1e-6);
    // 1.3 is past the unrotated edge at 1 but within the grown bounds.
    EXPECT_TRUE(b->contains_point({1.3, 0.0}));
}

TEST_F(Colliders, CircleRaysFromInsideAndOutside) {
    CircleCollider* c = circle(0, 0, 1);
    RaycastResult r = c->raycast({-3, 0}, {6, 0});
    ASSERT_TRUE(r.hit);
    // Fractions are parts of delta, not distances: the ray meets the circle at x = -1, after 2 of
    // its 6 units.
    EXPECT_NEAR(r.fraction, 2.0 / 6.0, 1e-6);
    EXPECT_NEAR(r.normal.x, -1.0, 1e-6);
    EXPECT_EQ(r.collider, c);
    EXPECT_FALSE(c->raycast({0, 0}, {3, 0}).hit) << "a ray from inside misses";
    r = c->raycast_from_inside({0, 0}, {3, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(r.point.x, 1.0, 1e-6);
    EXPECT_NEAR(r.normal.x, -1.0, 1e-6) << "the exit normal points inward";
    // The exit search needs a start inside the circle; from outside it reports nothing, even where
    // an ordinary ray might hit.
    EXPECT_FALSE(c->raycast_from_inside({5, 0}, {3, 0}).hit);
}

TEST_F(Colliders, BoxRaysFromInside) {
    BoxCollider* b = box(0, 0, {-1, 1, -1, 1});
    // Boxes differ from circles here: a ray that starts inside hits at once, at fraction 0, with a
    // normal facing back along the ray.
    RaycastResult r = b->raycast({0, 0}, {3, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.fraction, 0.0);
    EXPECT_EQ(r.normal, (Vec2D{-1, 0}));
    // This ray ends at x = 0.5, short of the edge at 1, and still counts as a hit: the fraction is
    // 1, the point is the ray's end and the normal runs along the ray, where a circle's exit
    // normal points inward.
    r = b->raycast_from_inside({-0.5, 0}, {1, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.fraction, 1.0);
    EXPECT_EQ(r.point, (Vec2D{0.5, 0}));
    EXPECT_EQ(r.normal, (Vec2D{1, 0}));
    r = b->raycast_from_inside({0, 0}, {3, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 1.0 / 3.0, 1e-9);
}

// A zero delta used to divide by a zero length; now it never hits.
TEST_F(Colliders, ZeroLengthRaysNeverHit) {
    // All three shapes cover the origin and none reaches (5, 5), so the two starts below try each
    // kind from inside and from outside.
    std::vector<Collider*> all = {circle(0, 0, 1), box(0, 0, {-1, 1, -1, 1}), square(-0.5, -0.5)};
    step();
    for (Collider* c : all) {
        for (Vec2D start : {Vec2D{0, 0}, Vec2D{5, 5}}) {
            const RaycastResult a = c->raycast(start, {0, 0});
            const RaycastResult b = c->raycast_from_inside(start, {0, 0});
            EXPECT_FALSE(a.hit) << c->type_name();
            EXPECT_FALSE(b.hit) << c->type_name();
            EXPECT_TRUE(finite(a.point) && finite(b.point) && std::isfinite(a.fraction) && std::isfinite(b.fraction));
            const RaycastResult cc = c->circlecast(start + Vec2D{5, 0}, {0, 0}, 1);
            EXPECT_FALSE(cc.hit) << c->type_name();
        }
    }
}

TEST_F(Colliders, CircleCastsAndContacts) {
    CircleCollider* c = circle(0, 0, 1);
    // The centres are 1.5 apart and the radii add up to 2, so the cast begins in overlap and is
    // not reported as a hit.
    EXPECT_FALSE(c->circlecast({1.5, 0}, {5, 0}, 1).hit) << "already overlapping";
    // The moving centre goes from x = 4 to x = 2, exactly the sum of the radii. The end of delta
    // is included, and the reported point lies on the collider's surface at x = 1, not at the
    // moving centre.
    RaycastResult r = c->circlecast({4, 0}, {-2, 0}, 1);
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 1.0, 1e-6) << "touching exactly at the end of delta";
    EXPECT_NEAR(r.normal.x, 1.0, 1e-6);
    EXPECT_NEAR(r.point.x, 1.0, 1e-6);

    // With both centres at the origin there is no direction to derive a normal from, so it falls
    // back to straight up. The depth is the full sum of the radii, 0.5 + 1.
    OverlapResult o = c->collide_circle(0.5, {0, 0});
    ASSERT_TRUE(o.hit);
    EXPECT_EQ(o.normal, (Vec2D{0, 1}));
    EXPECT_DOUBLE_EQ(o.depth, 1.5);

    EXPECT_FALSE(c->overlaps_circle(1, {2, 0})) << "touching circles do not overlap";
    // A zero radius follows the formulas: a point circle inside this one overlaps it.
    EXPECT_TRUE(c->overlaps_circle(0, {0.5, 0}));
    EXPECT_FALSE(c->overlaps_circle(0, {1.5, 0}));

    BoxCollider* b = box(10, 0, {-1, 1, -1, 1});
    EXPECT_FALSE(b->contains_point({11, 0})) << "an edge is not inside";
    // The second argument shifts the given box, so x from 12 to 13 becomes 11 to 12 and shares
    // only the edge at 11. Box against box counts that edge, while contains_point and circle
    // against circle do not.
    EXPECT_TRUE(b->overlaps_box({12, 13, -1, 1}, {-1, 0})) << "touching boxes overlap";
}

TEST_F(Colliders, DoubleDispatchNormalsPointTowardTheCaller) {
    CircleCollider* a = circle(0, 0, 1);
    CircleCollider* b = circle(1.5, 0, 1);
    step();
    // The result names the other collider, b. Its depth is 1 + 1 - 1.5 = 0.5, and its normal
    // points from b back to a, along -x.
    const OverlapList overlaps = a->GetOverlaps({});
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].collider, b);
    EXPECT_NEAR(overlaps[0].depth, 0.5, 1e-6);
    EXPECT_NEAR(overlaps[0].normal.x, -1.0, 1e-6);

    // Every pair of kinds agrees on overlapping and on the direction of the contact normal.
    BoxCollider* bx = box(0.5, 1.5, {-0.5, 0.5, -0.5, 0.5});
    // The square spans y from -1.8 to -0.8, so it reaches 0.2 into the bottom of circle a and
    // gives the loop a contact between different kinds.
    PolyCollider* sq = square(-0.5, -1.8);
    step();
    const std::vector<Collider*> all = {a, b, bx, sq};
    for (Collider* p : all)
        for (Collider* q : all) {
            if (p == q) continue;
            EXPECT_EQ(p->overlaps(q), q->overlaps(p)) << p->type_name() << " " << q->type_name();
            const OverlapResult r = p->collide(q);
            if (!r.hit) continue;
            EXPECT_EQ(r.collider, q);
            // q reports; its normal points from q toward p.
            const AABB bp = p->world_bounds(), bq = q->world_bounds();
            // The vector from the middle of q's bounds to the middle of p's. Only the sign of its
            // dot product with the normal is tested, so one check serves all pairs without knowing
            // the exact normal of each.
            const Vec2D d{(bp.min_x + bp.max_x - bq.min_x - bq.max_x) / 2, (bp.min_y + bp.max_y - bq.min_y - bq.max_y) / 2};
            EXPECT_GT(r.normal.x * d.x + r.normal.y * d.y, 0.0) << p->type_name() << " " << q->type_name();
        }
}

TEST_F(Colliders, PolyPlacementRotationScaleAndMirror) {
    PolyCollider* p = square(10, 0);
    // Turning the square 90 degrees counter-clockwise about its corner at (10, 0) moves it from x
    // 10 to 11 over to x 9 to 10.
    p->transform->rotation = 90;
    step();
    EXPECT_TRUE(p->contains_point({9.5, 0.5}));
    EXPECT_FALSE(p->contains_point({10.5, 0.5}));
    const ShapeTransform* xf = nullptr;
    // The shape returned and the transform written to xf belong together and must be used as a
    // pair. An unscaled collider gives local_transform, which carries the rotation (the sine of 90
    // degrees is 1); a scaled or mirrored one needs different vertices and gives world_transform.
    p->world_shape(xf);
    EXPECT_EQ(xf, &p->local_transform);
    EXPECT_NEAR(xf->s, 1.0, 1e-12);

    p->transform->rotation = 0;
    p->transform->scale = {2, 1};
    // At x scale 2 the square reaches x = 12. No update runs after the change, so the collider's
    // own queries read the transform directly, unlike queries through the tree.
    EXPECT_TRUE(p->contains_point({11.5, 0.5}));
    p->world_shape(xf);
    EXPECT_EQ(xf, &p->world_transform);

    p->transform->scale = {1.0009, 1};
    p->world_shape(xf);
    EXPECT_EQ(xf, &p->local_transform) << "within 0.001 counts as unscaled";
    p->transform->scale = {1.0011, 1};
    p->world_shape(xf);
    EXPECT_EQ(xf, &p->world_transform);

    p->transform->scale = {1, 1};
    p->transform->flip = {-1, 1};
    const ShapePoly& mirrored = p->world_shape(xf);
    ASSERT_EQ(mirrored.count, 4);
    EXPECT_TRUE(p->contains_point({9.5, 0.5}));
    for (int i = 0; i < 4; ++i) {
        // The cross product of two successive edges is positive for a left turn. Mirroring alone
        // reverses the order of the corners and would make all four negative, so the vertices must
        // be put back in order.
        const Vec2D a = mirrored.verts[i], b = mirrored.verts[(i + 1) % 4], c = mirrored.verts[(i + 2) % 4];
        EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0.0) << "counter-clockwise again";
    }
}

TEST_F(Colliders, PolyRaysAndCasts) {
    PolyCollider* p = square(0, 0);
    step();
    RaycastResult r = p->raycast({-1, 0.5}, {4, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 0.25, 1e-9);
    EXPECT_EQ(r.normal, (Vec2D{-1, 0}));
    // Like a circle and unlike a box, a polygon is missed by a ray that starts inside it.
    EXPECT_FALSE(p->raycast({0.5, 0.5}, {4, 0}).hit);
    r = p->raycast_from_inside({0.5, 0.5}, {2, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 0.25, 1e-9);
    EXPECT_NEAR(r.point.x, 1.0, 1e-9);
    EXPECT_NEAR(r.normal.x, -1.0, 1e-9);
    EXPECT_FALSE(p->circlecast({0.5, 0.5}, {3, 0}, 0.1).hit) << "a circle starting inside misses";
    // The circle touches the face at x = 1 when its centre is at 1.5, which is exactly the end of
    // delta, hence fraction 1.
    r = p->circlecast({3, 0.5}, {-1.5, 0}, 0.5);
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.fraction, 1.0, 1e-9);
    EXPECT_EQ(r.normal, (Vec2D{1, 0}));

    // Too few distinct vertices: an empty shape that touches nothing.
    PolyVertices two;
    two.points[0] = {0, 0};
    two.points[1] = {1, 1};
    two.count = 2;
    PolyCollider* empty = scene->AddComponent<PolyCollider>(at(0, 0), two);
    step();
    EXPECT_FALSE(empty->contains_point({0.5, 0.5}));
    EXPECT_FALSE(empty->raycast({-1, 0.5}, {4, 0}).hit);
    EXPECT_FALSE(empty->collide_circle(5, {0, 0}).hit);
}

TEST_F(Colliders, FiltersLayersMasksAndPredicates) {
    CircleCollider* a = circle(0, 0, 1);
    CircleCollider* same_entity = scene->AddComponent<CircleCollider>(a->entity, Vec2D{0.5, 0}, 1.0);
    CircleCollider* b = circle(1, 0, 1);
    CircleCollider* hidden = circle(-1, 0, 1);
    // This circle overlaps a, so only its empty layer set, which no mask can match, keeps it out
    // of the results.
    hidden->layers = 0;
    step();
    ColliderList hits = a->GetCollisions({});
    ASSERT_EQ(hits.size(), 1u) << "never itself, its own entity's collider or a layer-0 collider";
    EXPECT_EQ(hits[0], b);
    (void)same_entity;

    CollisionFilter none;
    none.mask = 0;
    EXPECT_TRUE(a->GetCollisions(none).empty());

    std::vector<Collider*> asked;
    CollisionFilter f;
    f.mask = 1;
    f.ignore_collider = b;
    f.predicate = [&](Collider* c) {
        asked.push_back(c);
        return true;
    };
    const ColliderList under = tree()->GetCollidersUnderPoint({0, 0}, f);
    for (Collider* c : asked) {
        EXPECT_NE(c, b) << "ignored before the predicate";
        EXPECT_NE(c, hidden) << "masked out before the predicate";
    }
    // A query on the tree has no calling collider to exclude, so a and same_entity both count
    // here, though a->GetCollisions leaves both out.
    EXPECT_EQ(under.size(), 2u);
}

TEST_F(Colliders, BroadphaseRaycastQueries) {
    CircleCollider* near = circle(3, 0, 1);
    CircleCollider* far = circle(8, 0, 1);
    // The box's lower edge is at y = 0.05. The margin of 0.1 takes its fat box down to -0.05,
    // across a ray along y = 0 that the real shape never meets.
    BoxCollider* off_path = box(5, 1.05, {-1, 1, -1, 1});  // its fat box reaches the ray, its shape not
    (void)off_path;
    step();
    AABBTreeBroadphase* bp = tree();

    int called = 0;
    CollisionFilter counting;
    counting.predicate = [&](Collider*) {
        ++called;
        return true;
    };
    // A zero delta is answered before any collider is considered, so the predicate is never called
    // and the fraction stays 0. A real search that finds nothing, as below, gives 1; test hit
    // before reading the fraction.
    const RaycastResult zero = bp->Raycast({0, 0}, {0, 0}, counting);
    EXPECT_FALSE(zero.hit);
    EXPECT_EQ(zero.fraction, 0.0);
    EXPECT_EQ(called, 0);

    const RaycastResult miss = bp->Raycast({0, 5}, {10, 0}, {});
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.fraction, 1.0);

    RaycastResult r = bp->Raycast({0, 0}, {10, 0}, {});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, near);
    EXPECT_NEAR(r.fraction, 0.2, 1e-6);

    // From a point on the near circle's boundary, ignoring start hits reports the far one.
    CollisionFilter skip;
    skip.ignore_start_hits = true;
    r = bp->Raycast({4, 0}, {10, 0}, skip);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, far);

    // Outside the near circle the box's fat box is crossed first and its shape missed; the
    // search goes on to the far circle.
    r = bp->Raycast({4.5, 0}, {10, 0}, {});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, far);

    // Results come back ordered along the ray: near is entered at x = 2, fraction 7 / 20, and far
    // at x = 7, fraction 12 / 20.
    const RaycastList all = bp->RaycastAll({-5, 0}, {20, 0}, {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_LT(all[0].fraction, all[1].fraction);
    // The start lies on near's boundary, so near is dropped as a start hit even though the ray
    // goes on through the whole circle.
    const RaycastList from_edge = bp->RaycastAll({2, 0}, {20, 0}, skip);
    ASSERT_EQ(from_edge.size(), 1u);
    EXPECT_EQ(from_edge[0].collider, far);
    EXPECT_TRUE(bp->RaycastAll({0, 0}, {0, 0}, {}).empty());
}

TEST_F(Colliders, BroadphaseCirclecastAndPointQueries) {
    CircleCollider* c = circle(5, 0, 1);
    BoxCollider* b = box(10, 0, {-1, 1, -1, 2});
    step();
    AABBTreeBroadphase* bp = tree();
    // The circles touch when their centres are 2 apart, with the moving one at x = 3 of 10.
    RaycastResult r = bp->Circlecast({0, 0}, {10, 0}, 1, {});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, c);
    EXPECT_NEAR(r.fraction, 0.3, 1e-6);
    // The moving circle's lowest point is y = 1.25, above the top of c at 1. It stops when its
    // centre is one radius short of the box's left side: 9 - 0.25 = 8.75.
    r = bp->Circlecast({0, 1.5}, {20, 0}, 0.25, {});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, b) << "passes over the circle, reaches the taller box";
    EXPECT_NEAR(r.fraction, 8.75 / 20, 1e-6);
    EXPECT_EQ(r.normal, (Vec2D{-1, 0}));
    EXPECT_FALSE(bp->Circlecast({0, 0}, {0, 0}, 1, {}).hit);

    EXPECT_TRUE(bp->GetCollidersUnderPoint({11, 0}, {}).empty()) << "box edges are not inside";
    ASSERT_EQ(bp->GetCollidersUnderPoint({10.5, 0}, {}).size(), 1u);
    EXPECT_TRUE(bp->AnyCollidersUnderPoint({5, 0.5}, {}));
    EXPECT_FALSE(bp->AnyCollidersUnderPoint({7.5, 0}, {}));
}

TEST_F(Colliders, ProxiesFollowMovesBeyondTheFatMarginAndDisabling) {
    BoxCollider* b = box(0, 0, {0, 1, 0, 1});
    step();
    AABBTreeBroadphase* bp = tree();
    const int32_t id = b->proxy;
    const AABB fat = bp->fat_bounds(id);
    EXPECT_NEAR(fat.min_x, -0.1, 1e-6);
    // The box now spans 0.05 to 1.05, still within the fat box from -0.1 to 1.1, so the tree has
    // nothing to change.
    b->transform->position.x = 0.05;
    step();
    EXPECT_NEAR(bp->fat_bounds(b->proxy).min_x, -0.1, 1e-6) << "moved within the margin: kept";
    b->transform->position.x = 0.2;
    // The box really reaches 1.2, but its fat box in the tree still ends at 1.1, so a point at
    // 1.15 never gets as far as the exact test.
    EXPECT_FALSE(bp->AnyCollidersUnderPoint({1.15, 0.5}, {})) << "queries see the old box until late update";
    step();
    EXPECT_NEAR(bp->fat_bounds(b->proxy).min_x, 0.1, 1e-6) << "re-inserted";
    EXPECT_TRUE(bp->AnyCollidersUnderPoint({1.15, 0.5}, {}));

    // Disabling gives up the proxy at once, without an update; after enabling, the next update
    // makes a new one.
    b->disable();
    EXPECT_EQ(b->proxy, -1);
    step();
    EXPECT_EQ(b->proxy, -1) << "late update leaves a disabled collider out";
    EXPECT_FALSE(bp->AnyCollidersUnderPoint({0.5, 0.5}, {}));
    b->enable();
    step();
    EXPECT_GE(b->proxy, 0);
    EXPECT_TRUE(bp->AnyCollidersUnderPoint({0.5, 0.5}, {}));

    // Destruction also takes the proxy out of the tree immediately, with no step() in between.
    b->destroy();
    EXPECT_EQ(bp->proxy_count(), 0);

    // A transform gone non-numeric gives no box the tree could hold: the collider leaves the
    // tree instead of corrupting it, and comes back once its transform is sane.
    BoxCollider* lost = box(0, 0, {0, 1, 0, 1});
    step();
    ASSERT_GE(lost->proxy, 0);
    lost->transform->position.x = std::nan("");
    step();
    EXPECT_EQ(lost->proxy, -1);
    EXPECT_FALSE(bp->Raycast({-5, 0.5}, {10, 0}, {}).hit);
    lost->transform->position.x = 0;
    step();
    EXPECT_GE(lost->proxy, 0);
    EXPECT_TRUE(bp->Raycast({-5, 0.5}, {10, 0}, {}).hit);
}

TEST_F(Colliders, CollidersOutlivingTheirBroadphaseLetGo) {
    CircleCollider* c = circle(0, 0, 1);
    step();
    Broadphase* bp = c->broadphase;
    // Taking the broadphase away first leaves a collider that still points to it. After the
    // updates the collider must have cleared both pointer and proxy, so that its queries come back
    // empty and its own destruction does not reach into a tree that is gone.
    bp->destroy_entity();
    step();
    step();
    EXPECT_EQ(c->broadphase, nullptr);
    EXPECT_EQ(c->proxy, -1);
    EXPECT_TRUE(c->GetCollisions({}).empty());
    c->destroy();
    step();
}

// The tree only narrows the search: every broadphase answer equals the nearest exact answer over
// all colliders, for colliders of every kind that have moved since their proxies were made.
TEST_F(Colliders, BroadphaseQueriesMatchABruteForceLoop) {
    // The fixed seed repeats the same scene and queries on every run of a build, so the q printed
    // by a failing assertion finds the same query again.
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        const double x = u(rng) * 100, y = u(rng) * 100;
        switch (i % 3) {
        case 0: all.push_back(circle(x, y, 0.5 + u(rng) * 2)); break;
        // Each side lies at least 0.2 from the position, so no box is empty or inverted. The
        // braces evaluate their values from left to right, which keeps the order of the random
        // draws fixed.
        case 1: all.push_back(box(x, y, {-u(rng) * 2 - 0.2, u(rng) * 2 + 0.2, -u(rng) * 2 - 0.2, u(rng) * 2 + 0.2})); break;
        default: {
            PolyCollider* p = square(x, y);
            p->transform->rotation = u(rng) * 360;
            p->transform->scale = {1 + u(rng) * 2, 1 + u(rng) * 2};
            all.push_back(p);
        }
        }
    }
    // This step makes the proxies. The loop then moves each collider by up to 1.5 on each axis,
    // often beyond the margin, and the second step brings the tree up to date; without it the
    // queries would search old boxes.
    step();
    for (Collider* c : all) {
        c->transform->position.x += (u(rng) - 0.5) * 3;
        c->transform->position.y += (u(rng) - 0.5) * 3;
    }
    step();
    AABBTreeBroadphase* bp = tree();
    int ray_hits = 0, circle_hits = 0, point_hits = 0;
    for (int q = 0; q < 3000; ++q) {
        const Vec2D start{u(rng) * 100, u(rng) * 100};
        const Vec2D delta{(u(rng) - 0.5) * 40, (u(rng) - 0.5) * 40};
        // 2 lies above every possible hit fraction, which keeps "nothing hit" apart from a hit at
        // exactly 1.
        double best_ray = 2, best_circle = 2;
        size_t under = 0;
        for (Collider* c : all) {
            const RaycastResult r = c->raycast(start, delta);
            if (r.hit) best_ray = std::min(best_ray, r.fraction);
            const RaycastResult cc = c->circlecast(start, delta, 0.7);
            if (cc.hit) best_circle = std::min(best_circle, cc.fraction);
            under += c->contains_point(start);
        }
        const RaycastResult r = bp->Raycast(start, delta, {});
        ASSERT_EQ(r.hit, best_ray <= 1) << q;
        if (r.hit) {
            // Only the fraction is compared, not the collider: a ray that starts inside two
            // overlapping boxes hits both at 0, so the nearest one need not be unique.
            ASSERT_DOUBLE_EQ(r.fraction, best_ray) << q;
            ++ray_hits;
        }
        const RaycastResult c = bp->Circlecast(start, delta, 0.7, {});
        ASSERT_EQ(c.hit, best_circle <= 1) << q;
        if (c.hit) {
            ASSERT_DOUBLE_EQ(c.fraction, best_circle) << q;
            ++circle_hits;
        }
        ASSERT_EQ(bp->GetCollidersUnderPoint(start, {}).size(), under) << q;
        point_hits += under > 0;
    }
    // These lower limits show that the comparison had real hits to work on; two searches that
    // always missed would agree as well.
    EXPECT_GT(ray_hits, 300);
    EXPECT_GT(circle_hits, 300);
    EXPECT_GT(point_hits, 30);
}

// The sink callbacks below capture nothing, so what they record has to live in static members. The
// colour is overwritten by each strip, while the strips add up.
struct Recorded {
    static inline std::vector<std::vector<Vec2D>> strips;
    static inline float colour[4];
};

TEST_F(Colliders, DebugOutlines) {
    ImmediateSink sink;
    sink.begin = [](int32_t primitive, const float colour[4], float) {
        EXPECT_EQ(primitive, kImmediateLineStrip);
        std::copy(colour, colour + 4, Recorded::colour);
        // Each begin opens a new strip and vertex appends to the last one, so a vertex sent before
        // any begin would call back() on an empty vector.
        Recorded::strips.emplace_back();
    };
    sink.vertex = [](float x, float y) { Recorded::strips.back().push_back({x, y}); };
    const ImmediateSink previous = set_immediate_sink(sink);
    CircleCollider* c = circle(2, 3, 1.5);
    PolyCollider* p = square(0, 0);
    step();
    c->debug_draw();
    p->debug_draw();
    // The old sink goes back before the ASSERT lines, because a failing ASSERT returns from the
    // test and would leave the recording sink installed for later tests.
    set_immediate_sink(previous);
    ASSERT_EQ(Recorded::strips.size(), 2u);
    const auto& ring = Recorded::strips[0];
    // 36 segments need 37 points, the last repeating the first to close the ring, as the square's
    // 4 corners need 5.
    ASSERT_EQ(ring.size(), 37u);
    EXPECT_NEAR(ring.front().x, ring.back().x, 1e-5);
    EXPECT_NEAR(ring.front().y, ring.back().y, 1e-5);
    EXPECT_NEAR(ring.front().y, 4.5, 1e-5) << "starts at the top";
    // The square was drawn last, so this is the colour of its outline and not of the circle's.
    EXPECT_EQ(Recorded::colour[2], 1.0f);
    EXPECT_EQ(Recorded::strips[1].size(), 5u);
}

}  // namespace
}  // namespace brennic
