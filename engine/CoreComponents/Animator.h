// Plays named animations on a character's or object's movie clip. The clip's frame labels name
// the animations and its child "ani" holds the moving part. The animator keeps a state (id and
// name) and a direction: each state loops its own animation, and a table shared by every animator
// of one kind says which transition plays when the state changes and which turn plays when the
// direction changes. Callers also request one-off animations with a completion callback; a
// request plays once and hands back to the state's animation.
//
// Names resolve per state ("attack" in state "Fly" becomes "attackFly" when the clip has that),
// through aliases, and to a random variant ("attack#2") when the clip has several labels of one
// base. Everything here runs on the main thread and needs no window or GL: battle tests drive it
// headless.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

namespace swf {
class DisplayObject;
class MovieClip;
class Timeline;
}  // namespace swf

class Transform;

// The labels of one clip symbol grouped by base (the text before the first '#'), plus the
// table's aliases that lead to a group.
struct AnimationSet {
    std::unordered_map<std::string, std::vector<std::string>> labels;

    const std::vector<std::string>* find(const std::string& name) const {
        const auto it = labels.find(name);
        return it == labels.end() ? nullptr : &it->second;
    }
};

class AnimatorStateTable {
public:
    using Pair = std::pair<int32_t, int32_t>;

    void set_state_animation(int32_t state, std::string animation) { state_animations[state] = std::move(animation); }
    void add_transition(int32_t from, int32_t to, std::string animation, int32_t priority);
    // Applies to animation sets built afterwards.
    void set_alias(std::string name, std::string target) { aliases[std::move(name)] = std::move(target); }
    // The set of a clip symbol, built on first use.
    const AnimationSet& set_for(const swf::Timeline* symbol);

    std::unordered_map<int32_t, std::string> state_animations;
    std::map<Pair, std::string> transitions;
    std::map<Pair, int32_t> transition_values;
    // (state, direction) -> the animation played when the direction turns to that value.
    std::map<Pair, std::string> turns;
    std::unordered_map<std::string, std::string> aliases;
    std::unordered_map<const swf::Timeline*, std::unique_ptr<AnimationSet>> animation_sets;
};

struct AnimatorStateRecord {
    int32_t state = 0;
    int32_t direction = 1;
    std::string animation;
    std::string state_name;

    bool operator==(const AnimatorStateRecord&) const = default;
};

struct AnimatorRequest {
    std::string animation;
    std::string state_name;
    std::function<void()> callback;
    bool active = false;
    // Also set once the request has finished.
    bool interruptible = true;
    bool destroy_entity_when_done = false;
    int32_t priority = -1;
    // Carried for the callers that set it.
    uint32_t tag = 0;

    void clear() { *this = AnimatorRequest(); }
};

class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {
public:
    // How an animation start sounds: the audio side installs it (it plays the event on the
    // entity's sound source, volume 1, pitch 1, no delay, not forced). Unset, starts are silent.
    using SoundPlayer = std::function<void(Animator& animator, const std::string& event)>;
    static SoundPlayer& sound_player();

    // The shared table of an id in this animator's director; a replaced table lives on while
    // animators still use it.
    std::shared_ptr<AnimatorStateTable> find_state_table(int32_t table_id) const;

    int32_t update_priority() const override { return -2; }
    void start() override;
    void end() override;
    void early_unlocked_update() override;
    void late_unlocked_update() override;

    // A null clip means the root clip of the entity's renderer. Stops the animated clip and
    // takes the entity's Transform (adding one).
    void set_target(swf::MovieClip* clip, std::string path = {});
    // True when the table of the id existed (and force_new is false); otherwise a new empty
    // table is stored under the id, and the caller fills it.
    bool use_state_table(int32_t table_id, bool force_new = false);

    void set_state(int32_t state, const std::string& state_name = "_DEFAULT");
    void set_state_with_animation(int32_t state, std::string animation, const std::string& state_name = "_DEFAULT");
    // Queues a one-off animation; true when accepted. A refused request runs its callback at once.
    bool play_in_state(const std::string& animation, const std::string& state_name, std::function<void()> callback = {},
                       bool interruptible = true, uint32_t tag = 0);
    bool play(const std::string& animation, std::function<void()> callback = {}, bool interruptible = true,
              uint32_t tag = 0) {
        return play_in_state(animation, "_DEFAULT", std::move(callback), interruptible, tag);
    }
    // Plays it once, then destroys the entity; a name the clip lacks destroys it at once.
    void play_then_destroy(const std::string& animation);
    // Starts the queued request now rather than at the next update.
    void commit_queued();
    // Shows the requested state now rather than at the next update, so that the caller may place
    // the state's inner clip (start it at another frame, say) before it is first drawn. While a
    // request runs or waits this does nothing: its end hands back to the state anyway.
    void commit_state();
    // Completes the queued request without playing it.
    void finish_queued();
    void restart(bool drop_callback);
    bool has_pending_change() const;
    bool has_animation(const std::string& animation, const std::string& state_name, bool allow_variants);
    // Plays an animation now; true when the clip has the label.
    bool start_animation(const std::string& animation, const std::string& state_name);

    swf::MovieClip* get_target() const;
    swf::MovieClip* get_ani_clip() const;

    PooledHandle<swf::DisplayObject> target;
    std::string target_path;
    std::shared_ptr<AnimatorStateTable> state_table;
    Transform* transform = nullptr;
    std::unordered_map<std::string, std::string> aliases;
    bool force_update = false;
    bool destroy_entity_pending = false;
    std::string default_state;
    std::string sound_prefix;
    AnimatorStateRecord current;
    AnimatorStateRecord requested;
    AnimatorRequest running;
    AnimatorRequest queued;
    bool direction_pending = false;
    bool animation_over = false;

private:
    const AnimationSet* animation_set();
    const std::string& state_or_default(const std::string& state_name) const {
        return state_name == "_DEFAULT" ? default_state : state_name;
    }
    std::string resolve(const std::string& name, const std::string& state_name);
    // A frame label of the clip, or a base with variants other than itself.
    bool playable(swf::MovieClip& clip, const std::string& name);
    void alias_step(swf::MovieClip& clip, std::string& name);
    // Marks it finished, runs its callback once and passes on its destroy flag; then clears it.
    void finish(AnimatorRequest& request);
    void commit();
    // Starts a transition or turn as the running request; false when the clip lacks it.
    bool start_special(const std::string& animation, int32_t priority);
    void hold_direction();
    int32_t transition_value(int32_t from, int32_t to) const;
    // The state change of the late update: the transition or turn that leads to the requested
    // state, else its animation, keeping the inner frame when only the label changed.
    void change_state();

    const swf::Timeline* set_symbol_ = nullptr;
    const AnimationSet* set_ = nullptr;
    // The "ani" clip this animator stopped at its end, to let go of at the next start.
    PooledHandle<swf::DisplayObject> held_;
};

}  // namespace brennic
