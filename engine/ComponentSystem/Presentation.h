// What the rules of a battle ask of whoever draws it. The rules never include a drawing, sound
// or window header: they tell what happened through typed events on their director and ask
// through this interface. A headless run (tests, the automatic battle tool, the AI's
// speculation) installs nothing and gets the do-nothing default, which is never busy.
//
// Only timing may depend on the answers: a rule that waits while is_busy() holds must do the
// same things in the same order once it stops waiting, and must draw from its director's rules
// stream only when it acts, never while it waits, so a drawn battle and a headless one with the
// same seed take the same turns.
#pragma once

#include <string_view>

namespace brennic {

class Component;

class Presentation {
public:
    virtual ~Presentation() = default;

    // Queues a named animation of a combatant (or of any component that the view draws).
    virtual void queue_animation(Component* owner, std::string_view animation) = 0;
    // The same, but while it plays no other one-off animation of the owner can cut it short. A
    // view that cannot hold one plays it as any other.
    virtual void queue_uninterruptible_animation(Component* owner, std::string_view animation) {
        queue_animation(owner, animation);
    }
    // True while drawn work that the rules must wait for is still running: for owner, or for
    // anything in the battle when owner is null.
    virtual bool is_busy(const Component* owner) const = 0;
    // Shows a number rising from a component: damage, healing, a status amount. kind names the
    // look ("damage", "heal", ...); the view decides what each kind looks like.
    virtual void show_number(Component* at, double value, std::string_view kind) = 0;
    // Plays a named sound event, placed at a component or unplaced when at is null.
    virtual void play_sound_event(std::string_view event, Component* at) = 0;
    // The same, scaled in volume and pitch and played `delay` seconds later. A view that cannot
    // scale sounds plays them as they are.
    virtual void play_scaled_sound_event(std::string_view event, Component* at, double /*volume*/, double /*pitch*/,
                                         double /*delay*/) {
        play_sound_event(event, at);
    }
    // Starts the named sound looping on the component's entity; answers the sound's id, or -1
    // when nothing started (no view, no sound device, an unknown name). Heard only.
    virtual int start_sound_loop(std::string_view /*event*/, Component* /*at*/) { return -1; }
    // Stops a loop that start_sound_loop started on the component's entity.
    virtual void stop_sound_loop(Component* /*at*/, int /*id*/) {}
    // A one-off burst of the named particle definition where the component stands (steam off a
    // fire put out); drawn only, nothing the rules decide may depend on it.
    virtual void play_particles(std::string_view /*definition*/, Component* /*at*/) {}
    // The named particle definition bound to one component, `count` of its particles emitted where
    // another stands (mana drawn from a character flies to the one that drew it). Drawn only.
    virtual void play_particles_from(std::string_view /*definition*/, Component* /*bound_to*/, Component* /*at*/,
                                     int /*count*/) {}
    // A component the rules made and the view draws (a projectile) has finished its set-up: the
    // view gives it its drawn parts. Nothing the rules decide may depend on it.
    virtual void effect_started(Component* /*effect*/) {}
    // Shakes the view of the component's scene for at least `time` seconds with at least
    // `intensity`: a running shake is never shortened or weakened. Drawn only.
    virtual void shake_screen(Component* /*in_scene_of*/, double /*time*/, double /*intensity*/) {}
    // A distortion ring spreading from where the component stands. Drawn only.
    virtual void distortion_ring(Component* /*at*/, double /*speed*/, double /*intensity*/, double /*radius*/) {}
    // The component's battle is neither drawn nor heard for `seconds`: the screen shows black.
    // Drawn only; the battle goes on meanwhile.
    virtual void black_out(Component* /*in_scene_of*/, double /*seconds*/) {}
    // The music of the component's game changes: an empty song keeps the one that plays, a
    // negative layer keeps the layer; a crossfade speed of 0 or more sets how fast layers blend.
    virtual void switch_music(Component* /*in_game_of*/, std::string_view /*song*/, int /*layer*/,
                              double /*crossfade_speed*/) {}
};

// Does nothing and is never busy: what a director without a view answers.
class NoPresentation final : public Presentation {
public:
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}

    // One shared instance: it holds no state, so every director may hand it out.
    static NoPresentation& instance();
};

}  // namespace brennic
