// Sounds keyed to animation frames. A frame has a sound when a loaded sound-effect set defines
// an event of the frame's name, so art and sound sets meet only through names:
//   labelled sets:  "Ani_" + name + "_" + label + "_Frame" + n, and "Ani_" + name + "_" + label + "_Loop"
//   single clips:   "Ani_" + name + "_Frame" + n
// with n the 1-based frame of the clip. Names no set defines play nothing, silently: most frames
// have no sound, and asking is how a frame finds out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

namespace swf {
class DisplayObject;
class MovieClip;
}  // namespace swf

class Animator;
class Renderer;

// For an animation set whose outer clip shows one animation per frame label and whose inner
// clip "ani" holds that animation's frames. Frames are heard through clip hooks while the clips
// advance and played in late_update, so a step that passes two frames plays both, in order.
class AnimationAudioEvents : public DeriveComponentWithBoilerplate<AnimationAudioEvents, Component, 270> {
public:
    struct Hit {
        std::string label;
        int32_t frame = 0;
    };

    // `force` keeps the component on an entity without an Animator (it then follows the
    // renderer's clip); otherwise such a component removes itself.
    void init(const std::string& name, bool force = false);
    // Whether a component starting on this entity stays silent, asked once by init: the game's
    // unattended automatic battle play answers yes for the characters of its battles.
    static inline std::function<bool(const AnimationAudioEvents&)> silenced;
    void outer_enterframe(swf::MovieClip& outer);
    void late_update() override;
    void end() override;

    // The clip whose labels name the animations, and the clip that holds their frames.
    swf::MovieClip* target_clip() const;
    swf::MovieClip* inner_clip() const;

    ComponentHandle source;
    Animator* animator = nullptr;
    std::string prefix;
    int32_t inner_clip_id = -1;
    std::string loop_name;
    int32_t loop_sound = -1;
    std::vector<Hit> hits;
    std::string outer_label;

private:
    void hook_target(swf::MovieClip& target);
    void record_hit(swf::MovieClip& inner);

    // The clips that carry our hooks, to take them off when the component ends.
    PooledHandle<swf::DisplayObject> hooked_outer_;
    PooledHandle<swf::DisplayObject> hooked_inner_;
};

// For a single clip without labels: every frame the renderer's clip passes plays once, in order,
// including the wrap from the last frame to the first.
class SingleAnimationAudioEvents
    : public DeriveComponentWithBoilerplate<SingleAnimationAudioEvents, Component, 1727> {
public:
    // Finds the entity's renderer; a name of "auto" becomes the renderer's clip name.
    void init(const std::string& clip_name = "auto");
    void late_update() override;

    Renderer* renderer = nullptr;
    std::string name = "auto";
    int32_t last_frame = -1;
};

}  // namespace brennic
