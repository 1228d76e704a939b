// Full-screen SWF animations between two views. The clip covers the screen and its frame script
// calls "DoTransition"; the clip then holds still until the next step, which runs the game's
// callback (the swap of what lies underneath) and lets it play on to uncover the new view and
// remove itself. TransitionScene tracks whether a transition runs and can cut it short.
#pragma once

#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class Renderer;
class TransitionScene;

class Transition : public DeriveComponentWithBoilerplate<Transition, Component, 13> {
public:
    int32_t update_priority() const override { return 0; }

    // "None" runs the callback at once and ends the entity.
    void begin(const std::string& transition_name, std::function<void()> callback, bool lock, bool unlock,
               double delay_seconds);
    void pre_update() override;
    void do_transition();
    void run_callback();
    TransitionScene* find_transition_scene() const;
    // Input and the transition scene let go (once).
    void release();

    PooledHandle<Renderer> renderer;
    std::string name;
    std::function<void()> callback;
    uint8_t unlock_at_end = 1;
    uint8_t reached = 0;
    uint8_t callback_done = 0;
    uint8_t in_callback = 0;
    uint8_t finished = 0;
    uint8_t cut_short = 0;
    double delay = 0.0;
};

class TransitionScene : public DeriveComponentWithBoilerplate<TransitionScene, Component, 14> {
public:
    static constexpr double kScenePriority = 999999.0;

    // Creates the scene "Transition" with its TransitionScene, two render layers and a camera in
    // virtual-screen pixels (1280 by 720, y down); drawn over the pause menu and tooltips, under
    // the post-processing and the debug overlay. Null when the scene cannot be made.
    static TransitionScene* create_layer(Director& director);

    // Ends the transition of this scene (else of the shared scene) at once.
    void finish_transition();

    uint8_t busy = 0;
};

} // namespace brennic
