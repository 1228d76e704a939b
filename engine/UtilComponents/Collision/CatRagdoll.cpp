// Building a cat's skeleton from the ragdoll markers of its clip and posing the body parts from it.
#include "engine/UtilComponents/Collision/CatRagdoll.h"

#include <cmath>
#include <cstring>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "engine/CoreComponents/Transform.h"
#include "util/geometry/VecMath.h"

namespace brennic {

namespace {

// A body part and its marker share the node of the bone they follow; names are compared exactly.
struct PartNode {
    const char* part;
    const char* marker;
    uint32_t node;
};
constexpr PartNode kPartNodes[] = {{"body", "ra_body", 1},  {"head", "ra_head", 8},  {"arm1", "ra_arm1", 9},
                                   {"arm2", "ra_arm2", 10}, {"leg1", "ra_leg1", 11}, {"leg2", "ra_leg2", 12},
                                   {"tail", "ra_tail", 13}};
constexpr int32_t kNoNode = -1;

int32_t part_node(const char* name) {
    for (const PartNode& p : kPartNodes)
        if (std::strcmp(name, p.part) == 0)
            return int32_t(p.node);
    return kNoNode;
}

int32_t marker_node(const char* name) {
    for (const PartNode& p : kPartNodes)
        if (std::strcmp(name, p.marker) == 0)
            return int32_t(p.node);
    return kNoNode;
}

} // namespace

void CatRagdoll::init() {
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    renderer = PooledHandle<Renderer>(r);
    ragdoll = PooledHandle<Ragdoll>(GetOrAddComponent<Ragdoll>());
    transform = PooledHandle<Transform>(GetOrAddComponent<Transform>());
    // An unstarted renderer has not yet scaled its art from pixels to world units: a skeleton
    // measured now would be out of proportion for good, since an active skeleton is never rebuilt.
    if (r != nullptr && r->started)
        refresh_skeleton();
}

void CatRagdoll::late_update() {
    Ragdoll* rag = ragdoll.get();
    if (rag == nullptr)
        return;
    if (const Transform* t = transform.get())
        rag->anchor = {t->position.x, t->position.y};
    if (active)
        return;
    rag->nodes.count = 0;
    Renderer* r = renderer.get();
    if (r != nullptr && r->find_child("ra_body") != nullptr)
        refresh_skeleton();
}

void CatRagdoll::refresh_skeleton() {
    Renderer* r = renderer.get();
    Ragdoll* rag = ragdoll.get();
    active = r != nullptr && rag != nullptr && rag->build(*r);
    if (!active)
        return;
    art_rest.resize(rag->nodes.size());
    marker_rest.resize(rag->nodes.size());
    swf::DisplayObjectContainer* root = r->get_container();
    if (root == nullptr)
        return;
    root->iterateChildren(
        [this](swf::DisplayObject* child) {
            if (const int32_t n = part_node(child->name); n != kNoNode) {
                art_rest[uint32_t(n)] = child->matrix;
                return swf::IterateChildrenNext::SkipChildren;
            }
            if (const int32_t n = marker_node(child->name); n != kNoNode) {
                marker_rest[uint32_t(n)] = child->matrix;
                return swf::IterateChildrenNext::SkipChildren;
            }
            return swf::IterateChildrenNext::Continue;
        },
        true);
}

void CatRagdoll::prerender() {
    if (!active)
        return;
    Renderer* r = renderer.get();
    Ragdoll* rag = ragdoll.get();
    if (r == nullptr || rag == nullptr || r->find_child("ra_body") == nullptr) {
        active = false;
        return;
    }
    swf::DisplayObjectContainer* root = r->get_container();
    // Game code may have emptied the ragdoll since it was built; there is nothing to follow then.
    if (root == nullptr || rag->nodes.size() != uint32_t(kRagdollNodes) || art_rest.size() != rag->nodes.size())
        return;
    const double f = director != nullptr ? director->interpolation : 1.0;
    // One captured pointer keeps the callback inside std::function's own storage: posing
    // allocates nothing per frame.
    struct Walk {
        CatRagdoll* self;
        swf::DisplayObjectContainer* root;
        double f;
    } walk{this, root, f};
    root->iterateChildren(
        [&walk](swf::DisplayObject* child) {
            const int32_t n = part_node(child->name);
            if (n == kNoNode)
                return swf::IterateChildrenNext::Continue;
            walk.self->pose(*child, uint32_t(n), *walk.root, walk.f);
            return swf::IterateChildrenNext::SkipChildren;
        },
        true);
}

void CatRagdoll::pose(swf::DisplayObject& part, uint32_t n, swf::DisplayObjectContainer& root, double f) {
    Ragdoll& rag = *ragdoll.get();
    Renderer& r = *renderer.get();
    const RagdollNode& node = rag.nodes[n];
    const Vec2D parent_point = node.parent < 0 ? lerp(rag.previous_anchor, rag.anchor, f)
                                               : lerp(rag.nodes[uint32_t(node.parent)].saved,
                                                      rag.nodes[uint32_t(node.parent)].position, f);
    const Vec2D node_point = lerp(node.saved, node.position, f);
    const Vec2D u = r.world_to_local(parent_point, &root, f);
    const Vec2D v = r.world_to_local(node_point, &root, f) - u;

    // The bone's turn since the skeleton was built: from the marker's x axis to the bone.
    const swf::Matrix3x2& marker = marker_rest[n];
    const double turn = signed_angle_degrees({100.0 * double(marker.a), 100.0 * double(marker.b)}, v);

    // The part keeps its authored offset from the marker's origin, turned about that origin and
    // carried to the parent node.
    swf::Matrix3x2 m = art_rest[n];
    const float ux = float(u.x), uy = float(u.y);
    m.tx = (m.tx - ux) + (ux - marker.tx);
    m.ty = (m.ty - uy) + (uy - marker.ty);
    const float radians = float(turn * 0.017453292519943295);
    const float c = std::cos(radians), s = std::sin(radians);
    const swf::Matrix3x2 k = m;
    m.a = k.a * c - k.b * s;
    m.b = k.a * s + k.b * c;
    m.c = k.c * c - k.d * s;
    m.d = k.c * s + k.d * c;
    m.tx = k.tx * c - k.ty * s + ux;
    m.ty = k.tx * s + k.ty * c + uy;
    part.matrix = m;
    part.display_flags &= uint8_t(~swf::kDecomposed);
}

int CatRagdoll::facing() const {
    if (!active) {
        const Transform* t = transform.get();
        return t != nullptr ? int(t->flip.x) : 1;
    }
    const Ragdoll* rag = ragdoll.get();
    if (rag == nullptr || rag->nodes.size() < 2)
        return 1;
    return rag->nodes[0].position.x >= rag->nodes[1].position.x ? 1 : -1;
}

} // namespace brennic
