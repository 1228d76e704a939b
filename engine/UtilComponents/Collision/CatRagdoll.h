// Hangs a cat's art from a Ragdoll: while the entity's clip shows the ragdoll markers ("ra_body"
// to "ra_tail"), the skeleton is built from their placement, the entity's position is the anchor
// of every step, and before each frame is drawn the body-part children ("body", "head", "arm1",
// "arm2", "leg1", "leg2", "tail") are turned and moved to follow their bones. When the markers
// leave the clip the art is left to its timeline and the ragdoll is emptied; it is built again as
// soon as they come back.
#pragma once

#include <cstdint>

#include "brennicswf/util/Matrix3x2.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"
#include "util/memory/CustomVector.h"

namespace brennic {

namespace swf {
class DisplayObject;
class DisplayObjectContainer;
} // namespace swf
class Ragdoll;
class Renderer;
class Transform;

class CatRagdoll : public DeriveComponentWithBoilerplate<CatRagdoll, Component, 465> {
public:
    // Run by Scene::AddComponent<CatRagdoll>(entity): takes the entity's Renderer, its Ragdoll and
    // its Transform (adding either when missing) and builds the skeleton when the clip shows the
    // markers. A renderer that has not started yet has not placed its art in the world; its
    // skeleton is built at the first step instead.
    void init();
    int32_t update_priority() const override { return 0; }
    // Writes the anchor before the Ragdoll (priority 1) steps; while inactive, empties the ragdoll
    // and builds again once the clip shows "ra_body".
    void late_update() override;
    // Poses the body parts from the skeleton, blended by the director's render fraction; the
    // first frame without "ra_body" deactivates instead.
    void prerender() override;

    // Builds the skeleton and records where the body parts and markers stood at that moment.
    void refresh_skeleton();
    // +1 or -1: the way the body hangs while active, else the Transform's flip x (truncated).
    int facing() const;

    // Weak: the components may be destroyed before this one.
    PooledHandle<Ragdoll> ragdoll;
    PooledHandle<Renderer> renderer;
    PooledHandle<Transform> transform;
    bool active = false;
    // One entry per skeleton node: the matrices of the body parts and of the markers when the
    // skeleton was built.
    CustomVectorInterface<swf::Matrix3x2, PodBuffer<sizeof(swf::Matrix3x2)>> art_rest;
    CustomVectorInterface<swf::Matrix3x2, PodBuffer<sizeof(swf::Matrix3x2)>> marker_rest;

private:
    void pose(swf::DisplayObject& part, uint32_t node, swf::DisplayObjectContainer& root, double f);
};

} // namespace brennic
