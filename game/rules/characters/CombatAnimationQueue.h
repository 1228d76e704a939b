// The steps a character plays in order: animations, waits, walks, arcs, flights off and onto the
// board, delays and callbacks. Abilities, passives and the displacement manager queue steps with
// callbacks that do the game's work at the right moment: once per castpoint that the playing clip
// raises, the rest when the step ends. The turn controller waits while any queue is busy.
//
// Nothing here waits for ever: an animation the character's art lacks ends at once with a
// warning naming it, a step whose castpoints never come lands its callbacks at its end, and a
// waiting step that is still waiting after kMaxWaitSeconds of queue time ends with a warning.
// A step holds its character by handle: a character destroyed while its step waits is left
// alone.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::battlefield {
class SpellParticle;
}  // namespace brennic::battlefield

namespace brennic::characters {

class Character;
class CombatAnimationQueue;

// Animator states the steps force (the character's state table).
namespace animator_state {
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kWalk = 1;
inline constexpr int32_t kRise = 9;
inline constexpr int32_t kFall = 10;
inline constexpr int32_t kHitRise = 11;
inline constexpr int32_t kHitFall = 12;
inline constexpr int32_t kNamedRise = 13;
inline constexpr int32_t kNamedFall = 14;
// Loops the step's own animation as the state's.
inline constexpr int32_t kLoopName = -69;
}  // namespace animator_state

struct ArcShape {
    double progress = 0.0;
    double height = 0.0;
    bool rising = false;
};

struct CombatAnimation {
    enum Kind : int32_t {
        Empty = 0,
        Animation = 1,
        WaitForAnimation = 2,
        Move = 3,
        Arc = 4,
        AnimatedMove = 5,
        AnimatedWalk = 6,
        FlyOff = 7,
        DropIn = 8,
        LeapOff = 9,
        FallToDeath = 10,
        Callback = 11,
        Delay = 12,
        WaitForEffects = 13,
        WaitUntil = 14,
    };

    int32_t kind = Empty;
    // Runs once per castpoint while the step runs, the rest when it ends.
    int32_t callback_count = 1;
    std::function<void()> callback;
    std::function<ArcShape(double)> arc;
    std::string name;
    // Copied into name when the step begins.
    const std::string* name_source = nullptr;
    iVec2D target_cell{0, 0};
    iVec2D origin_cell{0, 0};
    Vec3D start_position;
    // A direction for FlyOff.
    Vec3D end_position;
    // Arc height; the display scale of a FallToDeath step.
    double magnitude = 2.0;
    double delay = 0.0;
    double rate = 1.0;
    double aux_rate = 1.0;
    iVec2D face_direction{0, 0};
    iVec2D face_cell{-5000, -5000};
    int32_t animator_state = -1;
    bool ends_at_castpoint = false;
    bool no_grid_move = false;
    bool hit_reaction = false;
    bool play_land = false;
    bool constant_speed = false;
    bool skip_end_move = false;
    bool leave_board = false;
    std::function<bool()> until;
    double progress = 0.0;
    bool done = false;
    bool cancelable = true;
    PooledHandle<Character> owner;
    CombatAnimationQueue* queue = nullptr;
    // Seconds this step has waited on something outside the queue.
    double waited = 0.0;

    void begin();
    // Advances by t seconds; returns the time the step did not need.
    double update(double t);
    void CompleteAnimatedMove();

private:
    Character* character() const { return owner.get(); }
    void turn_toward_target();
    void arc_states(Character& c, bool rising);
    // Marks the step done after a warning when it has waited too long; true then.
    bool waited_too_long(double t, const char* what);
};

using CombatAnimationKind = CombatAnimation::Kind;

class CombatAnimationQueue : public DeriveComponentWithBoilerplate<CombatAnimationQueue, Component, 542> {
public:
    using Step = CombatAnimation;
    static constexpr double kMaxWaitSeconds = 30.0;
    static constexpr int32_t kBusyFrames = 3;

    static CombatAnimation ConstructMove(iVec2D target, std::function<void()> callback);
    static CombatAnimation ConstructAnimation(std::string name, std::function<void()> callback);
    static CombatAnimation ConstructWaitForAnimation(std::function<void()> callback);
    static CombatAnimation ConstructCallback(std::function<void()> callback, bool cancelable);
    static CombatAnimation ConstructDelay(double seconds, std::function<void()> callback);
    static CombatAnimation ConstructWaitUntil(std::function<bool()> condition);
    // The caster plays the animation, then on_launch runs and the projectile leaves; on_hit runs
    // where it lands. The parameters must outlive the flight (definition data does).
    CombatAnimation ConstructShootProjectile(Ability* ability, std::string animation, std::string projectile, iVec2D target,
                                             const RukObject& params, std::function<void(int64_t)> on_hit,
                                             std::function<void()> on_launch);
    // The caster plays the animation, then the particle is spawned at the target cell; the
    // palette and delay arguments are not used (the particle gets -1 and 0).
    CombatAnimation ConstructSpawnParticle(std::string animation, std::string particle, int32_t palette, iVec2D target,
                                           double delay, const RukObject& params, std::function<void(int64_t)> on_hit);
    void FireProjectile(Ability* ability, const std::string& projectile, iVec2D target, const RukObject& params,
                        std::function<void(int64_t)> on_hit);
    // A particle of the owner's at a cell; the multiplier mirrors it when -1. Null when none was
    // made or it is already gone (its hit landed during its set-up).
    SpellParticle* SpawnParticle(const std::string& particle, int32_t palette, iVec2D target, double delay, double x_multiplier,
                       const RukObject& params, std::function<void(int64_t)> on_hit);

    void QueueAnimation(std::string name, std::function<void()> callback);
    void QueueWaitForAnimation(std::function<void()> callback);
    void QueueCallback(std::function<void()> callback, bool cancelable);
    void QueueDelay(double seconds, std::function<void()> callback);
    void QueueWaitForEffects();
    void QueueWaitUntil(std::function<bool()> condition);
    // Ends the cast when the queue reaches it (sets the ability's cast_done).
    void QueueComplete(Ability* ability);
    void QueueAnimationFront(std::string name, std::function<void()> callback);
    void QueueWaitForAnimationFront(std::function<void()> callback);
    void QueueCallbackFront(std::function<void()> callback, bool cancelable);
    void QueueDelayFront(double seconds, std::function<void()> callback);
    void QueueWaitUntilFront(std::function<bool()> condition);

    void Enqueue(const CombatAnimation& step, bool front);
    // Removes the cancelable queued steps (every queued step with all), keeping the order of
    // the rest; the running step stays. Returns how many went.
    int CancelQueued(bool all);
    bool IsBusy() const;
    bool running() const { return current.kind != CombatAnimation::Empty; }

    // The clip raised "castpoint": counted now, handled by consume_castpoints after the clip's
    // frame has played.
    void raise_castpoint() { ++pending_castpoints; }
    void consume_castpoints();

    void start() override;
    void update() override;
    // The update with an explicit time step.
    void advance(double dt);

    void StartNext();
    void FinishCurrent();
    // The completion an animation hands back: ends the step it was played for, unless that step
    // has ended already (a later step's animation must not end the wrong step).
    std::function<void()> ending_completion();

    std::deque<CombatAnimation> steps;
    std::function<void()> active_callback;
    CombatAnimation current;
    Character* owner = nullptr;
    int32_t busy_frames = 0;
    bool keep_queue = false;
    int32_t pending_castpoints = 0;
    std::vector<std::string> idle_animations{"toidle", "StartTurn"};
    // Counts started steps, so a completion can tell whether its step still runs.
    uint64_t step_serial = 0;

private:
    bool animator_busy() const;
    // Runs the current step's callback the times left and marks no step running.
    void end_current();
};

}  // namespace brennic::characters
