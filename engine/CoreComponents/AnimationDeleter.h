// Ends its entity once a watched movie clip has played to its end or stopped being live; game
// code puts it on one-shot effects. The clip is the one given, else the one the entity's
// renderer shows. Only the end hook finishes it, and a clip that stops at its last frame instead
// of looping never runs its end hooks: such a clip keeps its entity until it stops being live.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

namespace swf {
class MovieClip;
}
class Renderer;

class AnimationDeleter : public DeriveComponentWithBoilerplate<AnimationDeleter, Component, 57> {
public:
    // Weak: the clip or renderer may go first, which ends the entity too.
    PooledHandle<swf::MovieClip> clip;
    PooledHandle<Renderer> renderer;
    bool finished = false;
    bool keep_playing = false;

    void init(swf::MovieClip* watched = nullptr);
    void update() override;

private:
    void watch(swf::MovieClip* watched);
    swf::MovieClip* watched() const;
};

} // namespace brennic
