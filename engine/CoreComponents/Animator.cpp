// The animator's name resolution, requests and the two unlocked updates around the renderer's
// animation step: the early one hooks the end of the "ani" clip, the late one finishes, commits
// and starts animations.
#include "engine/CoreComponents/Animator.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "util/core/Random.h"

namespace brennic {
namespace {

// The shared tables of the animators of one director, by id. A battle fills and changes them as
// it runs, so each director keeps its own; an animator outside any director gets a table of its
// own each time.
struct StateTables {
    std::unordered_map<int32_t, std::shared_ptr<AnimatorStateTable>> by_id;
};

// Aliases lead on to aliases; a chain this long is a loop in the data.
constexpr int kMaxAliasSteps = 10;

// The kind test makes the cast valid. Null, or an object of another kind, gives null, so callers
// pass lookups straight in and check once.
swf::MovieClip* as_clip(swf::DisplayObject* object) {
    return object != nullptr && object->kind() == 2 ? static_cast<swf::MovieClip*>(object) : nullptr;
}

}  // namespace

// Both maps share the key, so adding a pair again replaces its animation and its priority
// together.
void AnimatorStateTable::add_transition(int32_t from, int32_t to, std::string animation, int32_t priority) {
    transitions[{from, to}] = std::move(animation);
    transition_values[{from, to}] = priority;
}

// Each set sits behind a pointer, so its address holds while the map grows; animators rely on that
// when they cache it. A null symbol gets a set with no labels.
const AnimationSet& AnimatorStateTable::set_for(const swf::Timeline* symbol) {
    std::unique_ptr<AnimationSet>& slot = animation_sets[symbol];
    if (slot) return *slot;
    slot = std::make_unique<AnimationSet>();
    if (symbol != nullptr) {
        // In frame order, so that a seeded variant draw picks the same label on every run.
        std::vector<std::pair<int32_t, const std::string*>> ordered;
        for (const auto& [frame, label] : symbol->label_of_frame) ordered.emplace_back(frame, &label);
        std::sort(ordered.begin(), ordered.end());
        // "attack#1" and "attack#2" both go under "attack". A label without '#' is its own base,
        // since the search then yields the whole string.
        for (const auto& [frame, label] : ordered)
            slot->labels[label->substr(0, label->find('#'))].push_back(*label);
    }
    // A base the clip really has wins over an alias of the same name. The alias's group lists real
    // frame labels, never the alias itself, so a draw from it can be shown as it is. A chain that
    // reaches no group leaves the name absent from the set.
    for (const auto& [name, first] : aliases) {
        if (slot->labels.count(name)) continue;
        std::string at = first;
        for (int step = 0; step < kMaxAliasSteps; ++step) {
            if (const auto* found = slot->find(at)) {
                const std::vector<std::string> copy = *found;
                slot->labels[name] = copy;
                break;
            }
            const auto next = aliases.find(at);
            if (next == aliases.end()) break;
            at = next->second;
        }
    }
    return *slot;
}

// Returned by reference so that assigning to it installs the player, which all animators then
// share.
Animator::SoundPlayer& Animator::sound_player() {
    static SoundPlayer player;
    return player;
}

// Looks up with find, as indexing would leave an empty entry behind for an unknown id.
std::shared_ptr<AnimatorStateTable> Animator::find_state_table(int32_t table_id) const {
    if (director == nullptr) return nullptr;
    const auto& tables = director->context.local<StateTables>().by_id;
    const auto it = tables.find(table_id);
    return it == tables.end() ? nullptr : it->second;
}

// Outside a director the slot is a local one that starts empty, so the answer is false and the
// table belongs to this animator alone.
bool Animator::use_state_table(int32_t table_id, bool force_new) {
    std::shared_ptr<AnimatorStateTable> own;
    std::shared_ptr<AnimatorStateTable>& slot =
        director != nullptr ? director->context.local<StateTables>().by_id[table_id] : own;
    const bool existed = slot != nullptr && !force_new;
    if (!existed) slot = std::make_shared<AnimatorStateTable>();
    // The cached set lives inside the old table, which may be freed by this assignment, so the
    // cache is dropped with it.
    if (state_table != slot) {
        state_table = slot;
        set_symbol_ = nullptr;
        set_ = nullptr;
    }
    return existed;
}

// A target set before the start is kept. Otherwise the renderer's clip is taken, with whatever
// path was stored earlier.
void Animator::start() {
    if (!target.valid()) set_target(nullptr, target_path);
}

// Only the present "ani" clip loses its hook here. Hooks left on earlier ones find the weak handle
// empty and do nothing.
void Animator::end() {
    if (swf::MovieClip* ani = get_ani_clip())
        if (ani->hooks) ani->endHooks().erase(kTypeId);
    target = {};
    held_ = {};
}

void Animator::set_target(swf::MovieClip* clip, std::string path) {
    if (clip == nullptr)
        if (Renderer* r = GetComponent<Renderer>()) clip = r->get_movieclip();
    target = PooledHandle<swf::DisplayObject>(clip);
    target_path = std::move(path);
    set_symbol_ = nullptr;
    set_ = nullptr;
    // This clip only ever stands on a label's frame; its "ani" child does the playing. Left
    // running, it would drift into the next label.
    if (swf::MovieClip* animated = get_target()) animated->setPlaying(false);
    direction_pending = false;
    // Stays null when there is no entity or it is being destroyed, hence the null checks wherever
    // the flip is written.
    transform = GetComponent<Transform>();
    if (transform == nullptr && entity != nullptr && !entity->being_destroyed)
        transform = entity->scene->AddComponent<Transform>(entity);
}

// The path is walked on each call rather than the child being stored, so a child that was replaced
// is found again.
swf::MovieClip* Animator::get_target() const {
    swf::MovieClip* clip = as_clip(target.get());
    if (clip == nullptr || target_path.empty()) return clip;
    return as_clip(clip->getChildByPath(target_path));
}

// Without a child of that name the first non-null child stands in, and the result is null if that
// one is no movie clip, even when a later child is. Fetch it again after a label jump, which may
// change the children.
swf::MovieClip* Animator::get_ani_clip() const {
    swf::MovieClip* clip = get_target();
    if (clip == nullptr) return nullptr;
    swf::DisplayObject* ani = clip->getChildByName("ani");
    if (ani == nullptr)
        for (uint32_t i = 0; i < clip->children.size() && ani == nullptr; ++i) ani = clip->children[i];
    return as_clip(ani);
}

const AnimationSet* Animator::animation_set() {
    swf::MovieClip* clip = get_target();
    if (clip == nullptr || state_table == nullptr) return nullptr;
    // Rebuilt when the clip's symbol differs from the cached one; set_target and use_state_table
    // force this by clearing the cache.
    if (set_ == nullptr || set_symbol_ != clip->definition()) {
        set_symbol_ = clip->definition();
        set_ = &state_table->set_for(set_symbol_);
    }
    return set_;
}

bool Animator::playable(swf::MovieClip& clip, const std::string& name) {
    if (clip.hasLabel(name)) return true;
    const AnimationSet* set = animation_set();
    const std::vector<std::string>* list = set != nullptr ? set->find(name) : nullptr;
    // A lone "attack#1" under "attack" counts, as it differs from the base. A lone "attack" would
    // need the frame label itself, which was tested above.
    return list != nullptr && (list->size() >= 2 || (list->size() == 1 && (*list)[0] != name));
}

// Follows one alias only, and leaves the name alone when the clip can't play what the alias leads
// to.
void Animator::alias_step(swf::MovieClip& clip, std::string& name) {
    const auto alias = aliases.find(name);
    if (alias != aliases.end() && playable(clip, alias->second)) name = alias->second;
}

// Without a target or a state table the name comes back unchanged. This animator's own alias is
// taken only if the set knows it, with or without the state's name appended.
std::string Animator::resolve(const std::string& given, const std::string& state_name) {
    swf::MovieClip* clip = get_target();
    const AnimationSet* set = animation_set();
    if (clip == nullptr || set == nullptr) return given;
    const std::string& state = state_or_default(state_name);
    std::string name = given;
    if (const auto alias = aliases.find(name); alias != aliases.end())
        if (set->find(alias->second + state) || set->find(alias->second)) name = alias->second;
    const std::vector<std::string>* with_state = set->find(name + state);
    if (with_state == nullptr) with_state = set->find(name);
    if (with_state != nullptr && !with_state->empty()) name += state;
    // A second alias lookup, now on the full name, so an alias may be given for "attackFly" as
    // well as for "attack".
    alias_step(*clip, name);
    return name;
}

// With variants disallowed the resolved name must be a frame label itself: a clip with just
// "attack#1" and "attack#2" then has no "attack".
bool Animator::has_animation(const std::string& animation, const std::string& state_name, bool allow_variants) {
    swf::MovieClip* clip = get_target();
    if (clip == nullptr) return false;
    const std::string name = resolve(animation, state_name);
    if (clip->hasLabel(name)) return true;
    if (!allow_variants) return false;
    const AnimationSet* set = animation_set();
    const std::vector<std::string>* list = set != nullptr ? set->find(name) : nullptr;
    return list != nullptr && !list->empty();
}

// On false nothing has moved, no held clip was released and no sound played. The request slots are
// left to the caller either way.
bool Animator::start_animation(const std::string& animation, const std::string& state_name) {
    swf::MovieClip* clip = get_target();
    if (clip == nullptr) return false;
    std::string name = resolve(animation, state_name);
    if (const AnimationSet* set = animation_set())
        if (const std::vector<std::string>* list = set->find(name); list != nullptr && !list->empty()) {
            // Drawn from the visual stream, so the choice of variant takes nothing from
            // thread_random.
            name = (*list)[static_cast<size_t>(random_index(static_cast<int>(list->size()), thread_visual_random))];
            alias_step(*clip, name);
        }
    if (!clip->hasLabel(name)) return false;
    // When the label is already shown there is no jump, so an "ani" clip held at its last frame
    // would stay there. The block below rewinds and plays it; one that still runs is left
    // undisturbed.
    if (clip->currentLabel() != name) clip->gotoAndStopLabel(name);
    if (swf::MovieClip* ani = get_ani_clip(); ani != nullptr && held_.get() == ani && (ani->clip_flags & swf::kStopAtEnd)) {
        if (ani->hooks) ani->endHooks().erase(kTypeId);
        ani->clip_flags &= static_cast<uint8_t>(~swf::kStopAtEnd);
        ani->gotoFrame(0);
        ani->setPlaying(true);
    }
    held_ = {};
    // The event carries the label actually chosen: prefix "wolf" and variant "attack#2" give
    // "wolf_attack#2".
    if (!sound_prefix.empty() && sound_player()) sound_player()(*this, sound_prefix + "_" + name);
    return true;
}

// A state without an entry in the table, or an animator without a table, requests an empty
// animation name.
void Animator::set_state(int32_t state, const std::string& state_name) {
    std::string animation;
    if (state_table != nullptr)
        if (const auto it = state_table->state_animations.find(state); it != state_table->state_animations.end())
            animation = it->second;
    set_state_with_animation(state, std::move(animation), state_name);
}

// Writes the request only. The late update or commit_state compares it with the current record and
// acts, so several calls before then leave just the last one.
void Animator::set_state_with_animation(int32_t state, std::string animation, const std::string& state_name) {
    requested.state = state;
    requested.state_name = state_or_default(state_name);
    requested.animation = std::move(animation);
}

bool Animator::play_in_state(const std::string& animation, const std::string& state_name, std::function<void()> callback,
                             bool interruptible, uint32_t tag) {
    // A copy, because finishing the replaced request runs a callback that may change
    // default_state.
    const std::string state = state_or_default(state_name);
    // A pending restart counts as free, since the next late update ends the running request
    // whatever its flags.
    const bool free = !running.active || running.interruptible || force_update;
    if (free && has_animation(animation, state, true)) {
        // A waiting request that can't be interrupted keeps its place, and the newcomer is
        // refused.
        if (queued.active && !queued.interruptible) {
            if (callback) callback();
            return false;
        }
        if (queued.active) finish(queued);
        queued.clear();
        queued.animation = animation;
        queued.state_name = state;
        queued.callback = std::move(callback);
        queued.active = true;
        queued.interruptible = interruptible;
        queued.tag = tag;
        return true;
    }
    if (callback) callback();
    return false;
}

// The flag is set after acceptance because queuing clears the slot. It travels with the request
// into the running slot, and finishing turns it into destroy_entity_pending, which the late update
// acts on.
void Animator::play_then_destroy(const std::string& animation) {
    if (play_in_state(animation, "_DEFAULT", {}, false))
        queued.destroy_entity_when_done = true;
    else
        destroy_entity();
}

void Animator::finish(AnimatorRequest& request) {
    request.interruptible = true;
    if (request.destroy_entity_when_done) destroy_entity_pending = true;
    // Moved out first: the callback may queue the next request on this animator.
    std::function<void()> callback = std::move(request.callback);
    // Cleared before the callback runs, so a request it queues meets a free slot and isn't wiped
    // afterwards.
    request.clear();
    if (callback) callback();
}

void Animator::commit() {
    if (running.active) finish(running);
    running = std::move(queued);
    // Moving leaves the plain flags as they were, so without this the request would still count as
    // queued.
    queued.clear();
    start_animation(running.animation, running.state_name);
    // The direction is adopted at once, without a turn. The state is not, so a state change stays
    // pending while the request runs.
    current.direction = requested.direction;
    if (transform != nullptr) transform->flip.x = current.direction;
}

void Animator::commit_queued() {
    if (queued.active) commit();
}

void Animator::finish_queued() {
    if (queued.active) finish(queued);
}

// Takes effect in the next late update, which treats the running animation as over. Dropping the
// callback also cancels a destruction tied to that request.
void Animator::restart(bool drop_callback) {
    if (drop_callback) {
        running.callback = nullptr;
        running.destroy_entity_when_done = false;
    }
    force_update = true;
}

// True only when a transition or turn would play; a state change that merely switches animations
// gives false.
bool Animator::has_pending_change() const {
    if (state_table == nullptr) return false;
    if (requested.state != current.state && state_table->transitions.count({current.state, requested.state})) return true;
    return requested.direction != current.direction &&
           state_table->turns.count({requested.state, requested.direction}) != 0;
}

void Animator::early_unlocked_update() {
    // Cleared before the renderer's animation step, set by the hook during it and read by the late
    // update.
    animation_over = false;
    swf::MovieClip* ani = get_ani_clip();
    // With nothing to play, a request counts as over at once; otherwise it would never finish.
    if (ani == nullptr) {
        animation_over = true;
        return;
    }
    // Weak on both sides: the clip may outlive the animator and the other way round.
    const PooledHandle<Animator> self(this);
    const PooledHandle<swf::DisplayObject> clip(ani);
    swf::MovieClip::setHook(
        ani->endHooks(),
        [self, clip] {
            Animator* a = self.get();
            swf::MovieClip* c = as_clip(clip.get());
            if (a == nullptr || c == nullptr) return;
            a->animation_over = true;
            // Only a running request stops at its end; a state's animation goes on looping. The
            // handle tells start_animation which clip it must set going again.
            if (a->running.active) {
                c->clip_flags |= swf::kStopAtEnd;
                a->held_ = clip;
            }
        },
        kTypeId);
    if (running.active)
        ani->clip_flags &= static_cast<uint8_t>(~swf::kInterpolateLoop);
    else
        ani->clip_flags |= swf::kInterpolateLoop;
}

// Whatever ran is finished first, even if the new animation then proves missing; the running slot
// is left inactive in that case and change_state falls back to the state's animation.
bool Animator::start_special(const std::string& animation, int32_t priority) {
    if (running.active) finish(running);
    running.clear();
    if (!start_animation(animation, "_DEFAULT")) return false;
    running.active = true;
    running.interruptible = true;
    running.animation = animation;
    running.state_name = default_state;
    running.priority = priority;
    return true;
}

// While a turn plays, the flip keeps its old value although current.direction already has the new
// one. Both flips are written, so they agree once the turn is over.
void Animator::hold_direction() {
    if (direction_pending || transform == nullptr) return;
    transform->flip.x = current.direction;
    transform->previous_flip.x = current.direction;
}

// An unlisted pair is worth 0, which never exceeds a running priority of 0 or more.
int32_t Animator::transition_value(int32_t from, int32_t to) const {
    if (state_table == nullptr) return 0;
    const auto it = state_table->transition_values.find({from, to});
    return it == state_table->transition_values.end() ? 0 : it->second;
}

void Animator::change_state() {
    bool special = false;
    const std::string* transition = nullptr;
    const std::string* turn = nullptr;
    if (state_table != nullptr) {
        if (current.state != requested.state)
            if (const auto it = state_table->transitions.find({current.state, requested.state});
                it != state_table->transitions.end())
                transition = &it->second;
        // A transition takes precedence, so a turn is considered only when none was found.
        if (transition == nullptr && current.direction != requested.direction)
            if (const auto it = state_table->turns.find({requested.state, requested.direction});
                it != state_table->turns.end())
                turn = &it->second;
    }
    if (transition != nullptr) {
        special = start_special(*transition, transition_value(current.state, requested.state));
    } else if (turn != nullptr) {
        // Set before the start, then kept only if the turn really plays; otherwise the flip would
        // never follow the direction.
        direction_pending = true;
        special = start_special(*turn, transition_value(current.state, requested.state));
        direction_pending = special;
    }
    swf::MovieClip* animated = get_target();
    swf::MovieClip* ani = get_ani_clip();
    // Compared before current is overwritten, as are the frames noted below. True when just the
    // direction or state name differs, or nothing does.
    const bool same = ani != nullptr && requested.animation == current.animation && requested.state == current.state;
    const int32_t ani_frame = ani != nullptr ? ani->current_frame : -1;
    const swf::Timeline* ani_symbol = ani != nullptr ? ani->definition() : nullptr;
    const int32_t animated_frame = animated != nullptr ? animated->current_frame : -1;
    current = requested;
    if (!special) {
        if (running.active) finish(running);
        const bool shown = start_animation(current.animation, current.state_name);
        animated = get_target();
        swf::MovieClip* now = get_ani_clip();
        // Going from "walk" to "walkFly" at inner frame 12 goes on at frame 12 if both labels hold
        // the same symbol. If the outer frame didn't move, the inner clip needs no correction.
        if (shown && same && now != nullptr && now->definition() == ani_symbol && animated != nullptr &&
            animated->current_frame != animated_frame)
            now->gotoFrame(ani_frame);
        running.clear();
    }
}

void Animator::commit_state() {
    if (get_target() == nullptr || running.active || queued.active || current == requested) return;
    change_state();
    hold_direction();
}

void Animator::late_unlocked_update() {
    if (destroy_entity_pending) destroy_entity();
    if (get_target() == nullptr) return;

    bool changed = !(current == requested);
    // During an ordinary request the priority is -1, so state changes wait for its end. A
    // transition running at priority 2 gives way to one valued 3, not to another valued 2.
    if (running.active)
        changed = changed && running.priority >= 0 && transition_value(current.state, requested.state) > running.priority;
    // Marks a change even when the current and requested records match, so the state's animation
    // is started again.
    if (force_update) {
        animation_over = true;
        force_update = false;
        changed = true;
    }
    if (animation_over && running.active) {
        finish(running);
        direction_pending = false;
        // Makes the records equal, so change_state finds no transition or turn and goes straight
        // to the state's animation.
        current = requested;
        changed = true;
    }
    // A queued request goes ahead of a state change, which is picked up when the request ends.
    if (queued.active) {
        commit();
    } else if (changed) {
        change_state();
    }
    hold_direction();
    // Catches a request queued by a callback that ran above, so it starts in this update instead
    // of showing the state's animation first.
    if (queued.active) commit();
    if (destroy_entity_pending) destroy_entity();
}

}  // namespace brennic
