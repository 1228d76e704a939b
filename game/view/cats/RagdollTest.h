// A developer scene for the cat ragdoll: a small flat cat with its part art and a ragdoll over a
// line. While the select control is held the cat hangs at the mouse in its "ragdoll" pose and
// swings as it is dragged; let go, it stands in its first frame again.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Canvas;
class Transform;
}  // namespace brennic

namespace brennic::cats {

class RagdollTest : public DeriveComponentWithBoilerplate<RagdollTest, Component, 1521> {
public:
    static constexpr const char* kClip = "FlatCat";
    static constexpr double kZoom = 30.0;
    static constexpr double kCatScale = 0.25;

    void init();
    void update() override;

    Canvas* canvas = nullptr;
    Vec2D grab_offset;
    Transform* cat_transform = nullptr;
};

}  // namespace brennic::cats
