// A speech bubble over a character showing its buddy's picture for a moment. While it shows, its
// entity carries a PendingAnimationTag, so the battle waits for it before the next action. Its
// course (how long, where) is decided here; the view gives it its clip ("LennySpeechBubble") and
// draws the buddy's own art in the clip's "cathead".
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::characters {

class Character;

class BuddyCatDisplayBubble : public DeriveComponentWithBoilerplate<BuddyCatDisplayBubble, Component, 419> {
public:
    // The bubble stands this far above the character it follows.
    static constexpr double kRise = 1.5;

    void init(Character* buddy, Character* followed, double seconds);
    // Counts its time down in scaled game seconds and goes with its entity when none is left;
    // until then it keeps to the followed character.
    void late_update() override;

    PooledHandle<Character> buddy;
    PooledHandle<Character> followed;
    double remaining = 0.0;
    Vec3D position{0.0, 0.0, 0.0};

private:
    void follow();
};

// The bubble on a new entity of the scene; null while the scene shuts down.
BuddyCatDisplayBubble* show_buddy_bubble(Scene* scene, Character* buddy, Character* followed, double seconds);

}  // namespace brennic::characters
