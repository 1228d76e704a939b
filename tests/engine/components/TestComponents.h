// Test-only component classes. They borrow real names and ids from the class table (the
// boilerplate refuses any other), and record every hook they receive in one shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"

namespace comp_test {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;

// "<name>#<tag>.<hook>" lines in call order.
std::vector<std::string>& journal();
void note(const Component* c, int tag, const char* hook);

// update_priority() of the next test component constructed (read by its constructor).
inline int g_next_priority = 0;

// Everything a test may want to run inside a hook; empty by default.
struct Hooks {
    std::function<void(Component*)> on_start, on_end, on_update, on_early_update, on_always;
};

#define COMP_TEST_RECORDING_BODY(Name)                                               \
public:                                                                              \
    int tag = 0;                                                                     \
    int priority = g_next_priority;                                                  \
    Hooks hooks;                                                                     \
    int32_t update_priority() const override { return priority; }                   \
    void start() override { note(this, tag, "start"); if (hooks.on_start) hooks.on_start(this); } \
    void end() override { note(this, tag, "end"); if (hooks.on_end) hooks.on_end(this); }         \
    void on_enable() override { note(this, tag, "on_enable"); }                     \
    void on_disable() override { note(this, tag, "on_disable"); }

// Takes part in the fixed-update lists: early, update, late, always, post, pre.
class Transform : public DeriveComponentWithBoilerplate<Transform, Component, 1> {
    COMP_TEST_RECORDING_BODY(Transform)
    void pre_update() override { note(this, tag, "pre_update"); }
    void early_update() override { note(this, tag, "early_update"); if (hooks.on_early_update) hooks.on_early_update(this); }
    void update() override { note(this, tag, "update"); if (hooks.on_update) hooks.on_update(this); }
    void late_update() override { note(this, tag, "late_update"); }
    void always_update() override { note(this, tag, "always_update"); if (hooks.on_always) hooks.on_always(this); }
    void post_update() override { note(this, tag, "post_update"); }
};

// Only `update`.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
    COMP_TEST_RECORDING_BODY(Camera)
    void update() override { note(this, tag, "update"); if (hooks.on_update) hooks.on_update(this); }
};

// Only `update`, a higher class id than Camera.
class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {
    COMP_TEST_RECORDING_BODY(Animator)
    void update() override { note(this, tag, "update"); if (hooks.on_update) hooks.on_update(this); }
};

// Only `post_update`.
class Button : public DeriveComponentWithBoilerplate<Button, Component, 16> {
    COMP_TEST_RECORDING_BODY(Button)
    void post_update() override { note(this, tag, "post_update"); }
};

// Only `late_update`, with an empty body: it must still be filed in list 3.
class ButtonManager : public DeriveComponentWithBoilerplate<ButtonManager, Component, 17> {
    COMP_TEST_RECORDING_BODY(ButtonManager)
    void late_update() override {}
};

// The render lists and the unlocked lists.
class RenderCore : public DeriveComponentWithBoilerplate<RenderCore, Component, 4> {
    COMP_TEST_RECORDING_BODY(RenderCore)
    void prerender() override { note(this, tag, "prerender"); }
    void render() override { note(this, tag, "render"); }
    void postrender() override { note(this, tag, "postrender"); }
    void debug_render() override { note(this, tag, "debug_render"); }
};
class InputCore : public DeriveComponentWithBoilerplate<InputCore, Component, 2> {
    COMP_TEST_RECORDING_BODY(InputCore)
    void pre_unlocked_update() override { note(this, tag, "pre_unlocked_update"); }
    void unlocked_update() override { note(this, tag, "unlocked_update"); }
    void post_unlocked_update() override { note(this, tag, "post_unlocked_update"); }
};

// A base and a derived class: lookups for the base find the derived one.
class RendererBase : public DeriveComponentWithBoilerplate<RendererBase, Component, 5> {
    COMP_TEST_RECORDING_BODY(RendererBase)
};
class Renderer : public DeriveComponentWithBoilerplate<Renderer, RendererBase, 6> {
public:
    std::string clip;
    void init(std::string name) { clip = std::move(name); }
};

// No phase operation at all.
class OwnedMaterial : public DeriveComponentWithBoilerplate<OwnedMaterial, Component, 38> {
    COMP_TEST_RECORDING_BODY(OwnedMaterial)
};

}  // namespace comp_test
