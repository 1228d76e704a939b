// The film look drawn over the whole game (colour noise, dust, hair and a flickering vignette, at
// the quality the settings ask for), and the same vignette placed under the user interface of a
// camera or at a clip's place inside a SWF.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/effects/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Camera;
class Director;
class Material;
class PostProcessEffect;
}  // namespace brennic
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::effects {

// One per game, in a scene of its own that renders after every other: its camera runs the film
// pass over everything drawn before it. Switching that camera off (the console's "nofilter")
// switches off the film look and every vignette that follows it.
class TopLevelPostProcessEffects
    : public DeriveComponentWithBoilerplate<TopLevelPostProcessEffects, Component, 2069> {
public:
    // How often a new vignette strength is aimed at, per second of scaled time.
    static constexpr double kTargetsPerSecond = 30.0;
    // How fast the strength follows its target: halves the distance every 1/15 s.
    static constexpr double kFollowRate = 15.0;

    TopLevelPostProcessEffects();
    ~TopLevelPostProcessEffects() override;

    void init();
    void prerender() override;

    // The frame's update unless a vignette user already ran it; it then counts as run.
    void update_for_vignette();
    // Whether the film look (and with it every vignette) is drawn.
    bool filter_on() const;
    void toggle_filter();
    // Hangs the vignette at the clip's place: the clip's children give way to a callback that
    // draws vignette_effect there.
    void set_vignette_layer(swf::MovieClip* clip);

    // The first live one in a scene of the director that is not being torn down.
    static TopLevelPostProcessEffects* find(Director* director);

    PooledHandle<Camera> camera;
    Material* noise_and_vignette = nullptr;
    Material* vignette_only = nullptr;
    std::unique_ptr<PostProcessEffect> vignette_effect;
    float strength = 0.0f;
    float target_strength = 0.0f;
    float countdown = 0.0f;
    float frames = 0.0f;
    float elapsed = 0.0f;
    uint8_t updated_this_frame = 0;

private:
    void apply_grain_setting();
};

// The film look's vignette under a camera's user interface: drawn after the given layer of that
// camera, multiplied into the picture, and only while the film look is on.
// A camera set up before the film look exists (a scene opened ahead of the film look's own) takes
// its vignette at its first frame; only a frame without any film look warns.
class UnderUIVignette : public DeriveComponentWithBoilerplate<UnderUIVignette, Component, 2143> {
public:
    void init(Camera* on_camera, int32_t layer);
    void prerender() override;

    PooledHandle<TopLevelPostProcessEffects> top;

private:
    // True once the pass hangs on the camera.
    bool attach();
    PooledHandle<Camera> camera_;
    int32_t layer_ = 0;
    bool attached_ = false;
    bool warned_ = false;
};

}  // namespace brennic::effects
