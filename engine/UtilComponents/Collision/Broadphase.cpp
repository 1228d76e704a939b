// The broadphase over the dynamic AABB tree, and the scene queries.
#include "engine/UtilComponents/Collision/Broadphase.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic {

// Pairs a Box2D tree, which finds candidates by their boxes, with the colliders' own shape
// operations, which decide the result. The public queries wrap a callback around BoxQuery,
// RaycastQuery or BoxcastQuery, and the callback's return value steers the walk by continuing,
// shortening or ending it. Proxies are refreshed for the whole scene in late_update, and for
// queued colliders at the start of each query, before the tree is walked. A collider's proxy id,
// the tree's node and the by_proxy slot describe the same fact and must change together. The
// destructor relies on that table to detach the colliders that are left.
struct AABBTreeBroadphase::Tree {
    b2DynamicTree tree;
    // The collider of each proxy id, so that the broadphase can let go of every collider
    // when it ends before them.
    std::vector<Collider*> by_proxy;
};

namespace {

// NaN and infinity survive the narrowing to float, so callers check the result with finite_box
// before the tree sees it.
b2AABB to_b2(const AABB& b) {
    b2AABB r;
    r.lowerBound.Set(static_cast<float>(b.min_x), static_cast<float>(b.min_y));
    r.upperBound.Set(static_cast<float>(b.max_x), static_cast<float>(b.max_y));
    return r;
}

// Also rejects inverted boxes. A Circlecast with a negative radius builds one, so it meets no
// candidates and reports a miss.
bool finite_box(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y) && b.lowerBound.x <= b.upperBound.x && b.lowerBound.y <= b.upperBound.y;
}

bool boxes_touch(const b2AABB& a, const b2AABB& b) {
    return !(a.upperBound.x < b.lowerBound.x || b.upperBound.x < a.lowerBound.x || a.upperBound.y < b.lowerBound.y ||
             b.upperBound.y < a.lowerBound.y);
}

// Best-of-candidates state of Raycast and Circlecast.
struct Nearest {
    // Starts as a miss at fraction 1.0, so a hit at the very end of the path is still accepted.
    RaycastResult best;
    bool ignore_start_hits;

    // Returns the fraction the search should be clipped to, which is the current best whether or
    // not the candidate was taken. Candidates at 0.6, 0.3 and 0.5 return 0.6, 0.3 and 0.3. On
    // equal fractions the later candidate replaces the earlier one. An accepted hit at 0 returns 0
    // and so ends the cast.
    double offer(const RaycastResult& r) {
        if (!r.hit || (ignore_start_hits && r.fraction <= 0.0)) return best.fraction;
        if (r.fraction > best.fraction) return best.fraction;
        best = r;
        return best.fraction;
    }
};

}  // namespace

// The casts' callbacks capture one pointer to their state: a std::function keeps that in place,
// where three references made it allocate once a query.
RaycastResult Broadphase::Raycast(Vec2D start, Vec2D delta, CollisionFilter filter) {
    // Catches deltas so small that their squares underflow, such as 1e-200, as well as zero. This
    // result has fraction 0, whereas an ordinary miss has fraction 1.
    if (delta.x * delta.x + delta.y * delta.y == 0.0) return {};
    struct Cast {
        Nearest nearest;
        Vec2D start, delta;
    } cast{{{false, 1.0, {}, {}, nullptr}, filter.ignore_start_hits}, start, delta};
    // The query runs to completion before returning, so pointing at the local state is valid. The
    // filter's flag was copied into that state before the filter is moved away.
    RaycastQuery([q = &cast](Collider* c) { return q->nearest.offer(c->raycast(q->start, q->delta)); }, start,
                 delta, std::move(filter));
    return cast.nearest.best;
}

RaycastResult Broadphase::Circlecast(Vec2D start, Vec2D delta, double radius, CollisionFilter filter) {
    if (delta.x * delta.x + delta.y * delta.y == 0.0) return {};
    struct Cast {
        Nearest nearest;
        Vec2D start, delta;
        double radius;
    } cast{{{false, 1.0, {}, {}, nullptr}, filter.ignore_start_hits}, start, delta, radius};
    // The box encloses the circle, so its corners can let in colliders the circle never reaches;
    // each candidate's own circlecast rejects those.
    BoxcastQuery([q = &cast](Collider* c) { return q->nearest.offer(c->circlecast(q->start, q->delta, q->radius)); },
                 start, delta, {-radius, radius, -radius, radius}, std::move(filter));
    return cast.nearest.best;
}

RaycastList Broadphase::RaycastAll(Vec2D start, Vec2D delta, CollisionFilter filter, bool) {
    RaycastList out;
    if (delta.x * delta.x + delta.y * delta.y == 0.0) return out;
    // Copied out first because the filter is moved into the query below.
    const bool ignore_start = filter.ignore_start_hits;
    RaycastQuery(
        [&](Collider* c) {
            const RaycastResult r = c->raycast(start, delta);
            if (r.hit && !(ignore_start && r.fraction <= 0.0)) out.push_back(r);
            // A constant 1.0 keeps the segment at full length, so colliders behind the first hit
            // are still visited.
            return 1.0;
        },
        start, delta, std::move(filter));
    // std::sort is not stable: hits with equal fractions come out in no particular order.
    std::sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.fraction < b.fraction; });
    return out;
}

ColliderList Broadphase::GetCollidersUnderPoint(Vec2D p, CollisionFilter filter) {
    ColliderList out;
    out.reserve(2);
    // The tiny box only gathers candidates, and contains_point decides. Far from the origin it may
    // collapse in single precision: around x 10000 floats are about 0.001 apart, so both sides
    // round to the same value. finite_box accepts such a box of zero size.
    BoxQuery(
        [&](Collider* c) {
            if (c->contains_point(p)) out.push_back(c);
            return true;
        },
        {p.x - 0.0001, p.x + 0.0001, p.y - 0.0001, p.y + 0.0001}, std::move(filter));
    return out;
}

bool Broadphase::AnyCollidersUnderPoint(Vec2D p, CollisionFilter filter) {
    bool found = false;
    BoxQuery(
        [&](Collider* c) {
            // Plain assignment is enough, since the first true result stops the walk and nothing
            // can overwrite it.
            found = c->contains_point(p);
            return !found;
        },
        {p.x - 0.0001, p.x + 0.0001, p.y - 0.0001, p.y + 0.0001}, std::move(filter));
    return found;
}

// Tree is only declared in the header, so the constructor and destructor have to be defined here,
// where the type is complete.
AABBTreeBroadphase::AABBTreeBroadphase() : tree_(std::make_unique<Tree>()) {}

AABBTreeBroadphase::~AABBTreeBroadphase() {
    // Colliders that outlive the broadphase (its entity went first) must not reach back into
    // a freed tree: they lose their proxy and their broadphase.
    for (Collider* c : tree_->by_proxy) {
        // Empty slots belong to removed proxies or to ids skipped when the table grew.
        if (!c) continue;
        c->proxy = -1;
        c->broadphase = nullptr;
    }
}

void AABBTreeBroadphase::late_update() {
    // The queue can be dropped because the loop below updates the colliders anyway.
    pending.count = 0;
    ComponentListRef<Collider> colliders = GetSceneComponents<Collider>();
    for (uint32_t i = 0; i < colliders.size(); ++i) {
        Collider* c = colliders[i];
        if (c->broadphase == this) update_proxy(c);
    }
}

void AABBTreeBroadphase::update_proxy(Collider* c) {
    if (!c->transform) return;
    // Built from cached_bounds, not local_bounds(), so a changed shape reaches the tree only after
    // the cache is renewed.
    const b2AABB bounds = to_b2(AABB::transform(c->cached_bounds, c->transform->matrix(1.0)));
    // A transform with a NaN or infinite value gives no box the tree can hold.
    if (!finite_box(bounds)) {
        // The proxy id goes back to -1, so the first update with finite values creates a new
        // proxy.
        remove_proxy(c);
        return;
    }
    if (c->proxy < 0) {
        c->proxy = tree_->tree.CreateProxy(bounds, c);
        // Ids can run ahead of the table: id 5 with three slots grows it to six and leaves slots 3
        // and 4 null.
        if (size_t(c->proxy) >= tree_->by_proxy.size()) tree_->by_proxy.resize(size_t(c->proxy) + 1, nullptr);
        tree_->by_proxy[size_t(c->proxy)] = c;
        return;
    }
    // A box from x 2 to 4 is stored as 1.9 to 4.1. Moved by 0.05 it still fits and the tree is
    // left alone; moved by 0.2 it reaches 4.2 and must be re-inserted.
    const b2AABB& fat = tree_->tree.GetFatAABB(c->proxy);
    if (bounds.lowerBound.x >= fat.lowerBound.x && bounds.lowerBound.y >= fat.lowerBound.y &&
        bounds.upperBound.x <= fat.upperBound.x && bounds.upperBound.y <= fat.upperBound.y)
        return;
    // Box2D stretches the fat box along the displacement given here; zero keeps the margin even on
    // all sides.
    tree_->tree.MoveProxy(c->proxy, bounds, b2Vec2(0.0f, 0.0f));
}

void AABBTreeBroadphase::remove_proxy(Collider* c) {
    if (c->proxy < 0) return;
    // The tree may hand this id to another collider later, so the table slot and the collider's
    // own id are cleared along with the node.
    tree_->tree.DestroyProxy(c->proxy);
    if (size_t(c->proxy) < tree_->by_proxy.size()) tree_->by_proxy[size_t(c->proxy)] = nullptr;
    c->proxy = -1;
}

void AABBTreeBroadphase::queue_update(Collider* c) {
    // Matching the address alone would not do: a stale handle may hold the address of a destroyed
    // collider whose memory is in use again, and the new collider needs its own entry.
    for (const PooledHandle<Collider>& h : pending)
        if (h.pointer == c && h.valid()) return;
    pending.push_back(PooledHandle<Collider>(c));
}

void AABBTreeBroadphase::flush_pending() {
    for (const PooledHandle<Collider>& h : pending) {
        // A collider may have been destroyed or have changed broadphase since it was queued; both
        // are skipped.
        Collider* c = h.get();
        if (c && c->broadphase == this) update_proxy(c);
    }
    pending.count = 0;
}

AABB AABBTreeBroadphase::fat_bounds(int32_t proxy_id) const {
    // The id must belong to a live proxy; -1 is not a valid argument.
    const b2AABB& f = tree_->tree.GetFatAABB(proxy_id);
    return {f.lowerBound.x, f.upperBound.x, f.lowerBound.y, f.upperBound.y};
}

int32_t AABBTreeBroadphase::proxy_count() const {
    // Counts occupied slots, because the table's size includes gaps.
    return static_cast<int32_t>(std::count_if(tree_->by_proxy.begin(), tree_->by_proxy.end(), [](Collider* c) { return c; }));
}

void AABBTreeBroadphase::BoxQuery(std::function<bool(Collider*)> callback, const AABB& box, CollisionFilter filter) {
    // Flushing can restructure the tree, so it must finish before the walk begins.
    flush_pending();
    struct Visitor {
        const b2DynamicTree& tree;
        const std::function<bool(Collider*)>& callback;
        const CollisionFilter& filter;
        bool QueryCallback(int32 id) {
            auto* c = static_cast<Collider*>(tree.GetUserData(id));
            // True means carry on: a filtered collider must not end the query.
            if (!filter.passes(c)) return true;
            return callback(c);
        }
    } visitor{tree_->tree, callback, filter};
    const b2AABB b = to_b2(box);
    if (!finite_box(b)) return;
    tree_->tree.Query(&visitor, b);
}

// Flattened: the tree's walk and its stack are templates the compiler otherwise leaves as calls, a
// fifth of a ray query's cost.
[[gnu::flatten]] void AABBTreeBroadphase::RaycastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta,
                                      CollisionFilter filter) {
    flush_pending();
    b2RayCastInput input;
    input.p1.Set(static_cast<float>(start.x), static_cast<float>(start.y));
    const Vec2D end = start + delta;
    input.p2.Set(static_cast<float>(end.x), static_cast<float>(end.y));
    input.maxFraction = 1.0f;
    const b2Vec2 r = input.p2 - input.p1;
    // Tested after narrowing, since a delta can vanish in single precision. From x 100000 a step
    // of 0.001 rounds to the same float, and Box2D's ray cast requires a segment of nonzero
    // length. The negated comparison also catches NaN.
    if (!(r.LengthSquared() > 0.0f) || !std::isfinite(r.LengthSquared()) || !input.p1.IsValid()) return;
    struct Visitor {
        const b2DynamicTree& tree;
        const std::function<double(Collider*)>& callback;
        const CollisionFilter& filter;
        // Holds the callback's last answer, so that a filtered collider repeats it and leaves the
        // clipping as it was.
        double current = 1.0;
        float RayCastCallback(const b2RayCastInput&, int32 id) {
            auto* c = static_cast<Collider*>(tree.GetUserData(id));
            if (filter.passes(c)) current = callback(c);
            return static_cast<float>(current);
        }
    } visitor{tree_->tree, callback, filter};
    tree_->tree.RayCast(&visitor, input);
}

// The box cast visits the leaves the tree's own ray cast would visit if every box were grown by
// the cast box, tested leaf by leaf: the tree's nodes are private to it, so the walk is a box
// query over the whole sweep, and a clipped cast skips the leaves past the new end. Only the
// order in which candidates at equal fractions are met can differ from a walk of the nodes.
void AABBTreeBroadphase::BoxcastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta,
                                      const AABB& box, CollisionFilter filter) {
    flush_pending();
    const b2Vec2 p1(static_cast<float>(start.x), static_cast<float>(start.y));
    const Vec2D end = start + delta;
    const b2Vec2 p2(static_cast<float>(end.x), static_cast<float>(end.y));
    const b2AABB cast = to_b2(box);
    b2Vec2 r = p2 - p1;
    if (!(r.LengthSquared() > 0.0f) || !std::isfinite(r.LengthSquared()) || !p1.IsValid() || !finite_box(cast))
        return;
    if (r.Length() >= 1.1920929e-7f) r.Normalize();
    // The perpendicular to the path is the axis used below to reject boxes lying to one side of
    // it.
    const b2Vec2 v(-r.y, r.x);
    const b2Vec2 abs_v(std::fabs(v.x), std::fabs(v.y));

    struct Visitor {
        const b2DynamicTree& tree;
        const std::function<double(Collider*)>& callback;
        const CollisionFilter& filter;
        b2Vec2 p1, p2, v, abs_v;
        b2AABB cast;
        float max_fraction = 1.0f;
        b2AABB segment;
        bool stopped = false;

        void set_segment() {
            // The bounds of the sweep up to the current clip. For a path from x 0 to 10 and a cast
            // box of -1 to 1 they span x -1 to 11, and after a hit at 0.5 only -1 to 6.
            const b2Vec2 t = p1 + max_fraction * (p2 - p1);
            segment.lowerBound = b2Min(p1, t) + cast.lowerBound;
            segment.upperBound = b2Max(p1, t) + cast.upperBound;
        }
        bool QueryCallback(int32 id) {
            const b2AABB& node = tree.GetFatAABB(id);
            // The tree keeps searching the full sweep, so leaves beyond a shortened end are
            // discarded here.
            if (!boxes_touch(node, segment)) return true;
            b2AABB grown;
            // Growing the node by the mirrored cast box reduces the moving box to a moving point.
            // A node from 5 to 7 and a cast box from -1 to 2 give 3 to 8.
            grown.lowerBound = node.lowerBound - cast.upperBound;
            grown.upperBound = node.upperBound - cast.lowerBound;
            const b2Vec2 c = grown.GetCenter(), e = grown.GetExtents();
            // Compares the distance from the path's line to the grown centre with the box's reach
            // along the perpendicular. For a path along y 0, a centre at y 5 and a half height of
            // 2, 5 - 2 is above 0 and the leaf is skipped.
            if (std::fabs(b2Dot(v, p1 - c)) - b2Dot(abs_v, e) > 0.0f) return true;
            auto* col = static_cast<Collider*>(tree.GetUserData(id));
            if (!filter.passes(col)) return true;
            const float value = static_cast<float>(callback(col));
            if (value == 0.0f) {
                stopped = true;
                return false;
            }
            if (value > 0.0f) {
                // Taken as given, without comparing it to the old value. Circlecast's callback
                // never returns more than before, so its sweep only shrinks.
                max_fraction = value;
                set_segment();
            }
            return true;
        }
    } visitor{tree_->tree, callback, filter, p1, p2, v, abs_v, cast};
    visitor.set_segment();
    // A copy, because Query takes its box by reference and set_segment rewrites the visitor's
    // segment during the walk.
    const b2AABB whole = visitor.segment;
    tree_->tree.Query(&visitor, whole);
}

}  // namespace brennic
