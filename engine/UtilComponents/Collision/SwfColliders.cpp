// Building and refreshing the colliders of named objects in an entity's SWF clip.
#include "engine/UtilComponents/Collision/SwfColliders.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/Tesselator.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Collision/PolyCollider.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

// Keeps an entity's colliders in step with its clip by marking and sweeping. refresh clears the
// seen marks, walks the display tree through build_for_object, then destroys what no object
// claimed. build_for_object parses the name, takes the object's bounds and concatenated matrix,
// asks collider_for for a collider of the right class and writes the shape into it. The entries
// map carries state from one refresh to the next, so a collider is reused while its key and kind
// hold. part_collisions only reads that map.
constexpr int32_t kNone = 0, kCircle = 1, kBox = 3, kPolygon = 4;

// The layers of a collider name: the rest after the two-letter prefix, read as a C integer of
// base 0 (so "0x10" is 16 and "010" is 8); false when characters follow the number.
bool parse_layers(const char* rest, uint32_t& layers) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(rest, &end, 0);
    // A name such as "cb4x" stops at the x and is rejected, so ordinary names that happen to begin
    // with a prefix make no collider; "cb4" gives layers 4.
    if (*end != '\0')
        return false;
    // The cast keeps the low 32 bits, so "cb-1" sets all 32 layer bits.
    layers = static_cast<uint32_t>(value);
    return true;
}

Vec2D map(const swf::Matrix3x2& m, double x, double y) {
    return {double(m.a) * x + double(m.c) * y + double(m.tx), double(m.b) * x + double(m.d) * y + double(m.ty)};
}

// Uniform column lengths and orthogonal columns: a circle stays a circle.
bool is_similarity(const swf::Matrix3x2& m) {
    const double a = m.a, b = m.b, c = m.c, d = m.d;
    const double s1 = a * a + b * b, s2 = c * c + d * d;
    // The squared lengths are compared with an absolute tolerance: scales 1 and 1.01 give 1 and
    // 1.0201, too far apart to count as uniform.
    const bool uniform = std::fabs(static_cast<float>(s1) - static_cast<float>(s2)) < 1e-4f;
    const double dot = a * c + b * d;
    // dot² / (s1·s2) is the squared cosine between the columns, so the axes may be off square by
    // about 0.57 degrees. The strict comparison also fails when a column has zero length.
    const bool orthogonal = dot * dot < s1 * s2 * static_cast<double>(1e-4f);
    return uniform && orthogonal;
}

} // namespace

void SwfColliders::init(bool auto_refresh_, bool ellipses_as_polygons_, bool circles_as_polygons_) {
    auto_refresh = auto_refresh_;
    ellipses_as_polygons = ellipses_as_polygons_;
    circles_as_polygons = circles_as_polygons_;
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    if (r == nullptr)
        Logger::raise_error("Attached SWF Colliders to object without a renderer");
    renderer = PooledHandle<Renderer>(r);
    refresh();
}

void SwfColliders::early_update() {
    if (auto_refresh)
        refresh();
}

void SwfColliders::refresh() {
    // Leaving before the marks are cleared matters: otherwise the sweep below would take the
    // colliders for unclaimed and destroy them.
    Renderer* r = renderer.get();
    if (r == nullptr)
        return;
    for (auto& [key, entry] : entries)
        entry.seen = false;
    r->start();
    swf::DisplayObject* root = r->display;
    if (root != nullptr && (root->kind() == 1 || root->kind() == 2))
        root->iterateChildren([this](swf::DisplayObject* o) { return build_for_object(o); }, true);
    // Whatever the walk did not mark belonged to an object that left, was renamed or lost polygon
    // pieces. erase hands back the next iterator, so only kept entries are stepped over.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (it->second.collider != nullptr)
            scene->destroy_component(it->second.collider, true);
        it = entries.erase(it);
    }
}

// Marks the entry seen before adding the component, so a failed attempt leaves an empty entry that
// survives the sweep and is tried again at the next refresh. The closing static_cast relies on
// kind standing for T, so callers must pass a matching pair.
template <class T> T* SwfColliders::collider_for(uint64_t key, int32_t kind) {
    SwfColliderEntry& entry = entries[key];
    // A "cc" object can change kind when the clip starts or stops stretching it. Circle and
    // octagon share one key, so the old collider has to go before the other class takes its place.
    if (entry.kind != kind) {
        if (entry.collider != nullptr)
            scene->destroy_component(entry.collider, true);
        entry.collider = nullptr;
        entry.kind = kNone;
    }
    entry.seen = true;
    if (entry.collider == nullptr) {
        entry.collider = scene->AddComponent<T>(entity);
        if (entry.collider == nullptr)
            return nullptr;
        entry.kind = kind;
    }
    return static_cast<T*>(entry.collider);
}

swf::IterateChildrenNext SwfColliders::build_for_object(swf::DisplayObject* object) {
    using Next = swf::IterateChildrenNext;
    const char* name = object->name != nullptr ? object->name : "";
    char prefix = 0;
    if (name[0] == 'c' && (name[1] == 'p' || name[1] == 'c' || name[1] == 'b' || name[1] == 'q'))
        prefix = name[1];
    uint32_t layers = 0;
    if (prefix == 0 || !parse_layers(name + 2, layers))
        return Next::Continue;

    const swf::Matrix3x2 m = object->concatenatedMatrix();
    const swf::Rect bounds = object->localBounds();
    const double x0 = bounds.xmin, x1 = bounds.xmax, y0 = bounds.ymin, y1 = bounds.ymax;
    // Runs after the shape is written, on new and reused colliders alike, so start() comes when
    // geometry and layers are both set.
    auto finish = [&](Collider* c) {
        c->layers = layers;
        c->start();
    };

    if (prefix == 'p') {
        auto* container = object->kind() == 1 || object->kind() == 2
                              ? static_cast<swf::DisplayObjectContainer*>(object)
                              : nullptr;
        swf::DisplayObject* child = container != nullptr ? container->first_child() : nullptr;
        // Polygons come only from a first child of kind 3, which the cast to Sprite below needs.
        // Leaving here marks nothing, so pieces built by an earlier refresh are swept.
        if (child == nullptr || child->kind() != 3)
            return Next::SkipChildren;
        swf::Tesselator* tesselator = static_cast<swf::Sprite*>(child)->tesselator;
        if (tesselator == nullptr)
            return Next::SkipChildren;
        tesselator->buildCollisionShapes();
        // The outline points are in the child's space, so they need the child's matrix, not that
        // of the named object.
        const swf::Matrix3x2 cm = child->concatenatedMatrix();
        const std::vector<swf::ConvexPiece>& pieces = tesselator->collision_shapes->pieces;
        for (size_t j = 0; j < pieces.size(); ++j) {
            // Each convex piece has its own key. If the shape goes from five pieces to three,
            // parts 3 and 4 stay unmarked and refresh destroys them.
            auto* poly = collider_for<PolyCollider>(key_of(object->instance_id, static_cast<int32_t>(j)), kPolygon);
            if (poly == nullptr)
                continue;
            PolyVertices v;
            v.count = pieces[j].count;
            for (int32_t k = 0; k < v.count; ++k)
                v.points[k] = map(cm, pieces[j].points[k].x, pieces[j].points[k].y);
            poly->vertices = v;
            finish(poly);
        }
        return Next::SkipChildren;
    }

    const uint64_t key = key_of(object->instance_id, 0);
    if (prefix == 'c') {
        const bool octagon = circles_as_polygons || (ellipses_as_polygons && !is_similarity(m));
        if (octagon) {
            auto* poly = collider_for<PolyCollider>(key, kPolygon);
            if (poly == nullptr)
                return Next::SkipChildren;
            PolyVertices local;
            // The octagon is made in local space and mapped afterwards, so it stretches and skews
            // with the art. The radius averages the half-extents: bounds of 100 by 60 give 160 ·
            // 0.25 = 40.
            circle_to_octagon({{(x0 + x1) * 0.5, (y0 + y1) * 0.5}, ((x1 - x0) + (y1 - y0)) * 0.25}, local);
            PolyVertices v;
            v.count = 8;
            for (int32_t k = 0; k < 8; ++k)
                v.points[k] = map(m, local.points[k].x, local.points[k].y);
            poly->vertices = v;
            finish(poly);
        } else {
            auto* circle = collider_for<CircleCollider>(key, kCircle);
            if (circle == nullptr)
                return Next::SkipChildren;
            swf::Rect image = bounds;
            swf::rect_transform_2d(image, m);
            circle->centre = {(double(image.xmin) + double(image.xmax)) * 0.5,
                              (double(image.ymin) + double(image.ymax)) * 0.5};
            const double a = m.a, b = m.b, c = m.c, d = m.d;
            // Mean scale times mean half-extent: 0.125 is a half for averaging the scales and a
            // quarter for turning width plus height into a radius. Bounds of 100 by 100 at scale 2
            // give (2 + 2) · 200 · 0.125 = 100. With ellipses_as_polygons off, a stretch of 2 by 1
            // gives 75, between the half-axes 100 and 50.
            circle->radius = (std::sqrt(a * a + c * c) + std::sqrt(b * b + d * d)) * ((x1 - x0) + (y1 - y0)) * 0.125;
            finish(circle);
        }
    } else if (prefix == 'b') {
        auto* box = collider_for<BoxCollider>(key, kBox);
        if (box == nullptr)
            return Next::SkipChildren;
        swf::Rect image = bounds;
        swf::rect_transform_2d(image, m);
        // Only the extents of the transformed bounds are kept, so a turned object gets an upright
        // box; "cq" below keeps the corners instead.
        box->box = {image.xmin, image.xmax, image.ymin, image.ymax};
        finish(box);
    } else {
        auto* poly = collider_for<PolyCollider>(key, kPolygon);
        if (poly == nullptr)
            return Next::SkipChildren;
        PolyVertices v;
        v.count = 4;
        // The corners go round the rectangle in order; swapping two neighbours would make the
        // outline cross itself.
        v.points[0] = map(m, x0, y0);
        v.points[1] = map(m, x1, y0);
        v.points[2] = map(m, x1, y1);
        v.points[3] = map(m, x0, y1);
        poly->vertices = v;
        finish(poly);
    }
    return Next::SkipChildren;
}

ColliderList SwfColliders::part_collisions(CollisionFilter filter, CollisionFilter own_filter) {
    ColliderList out;
    for (auto& [key, entry] : entries) {
        // An entry holds no collider when adding the component failed. own_filter picks which
        // parts ask, filter what they may report.
        if (entry.collider == nullptr || !own_filter.passes(entry.collider))
            continue;
        out.append(entry.collider->GetCollisions(filter));
    }
    return out;
}

} // namespace brennic
