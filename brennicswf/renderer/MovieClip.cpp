// Movie clips: stepping by time, entering frames, jumps through frame snapshots, applying frame
// commands, frame blending and hooks.
#include "brennicswf/renderer/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// When this is turned off, the next advance of a blended clip falls through to interpolate(0.0),
// which puts its children back on the current frame's values.
bool interpolate_movieclips = true;

namespace {

// Bits of Timeline::reported.
enum Reported : uint8_t {
    kReportedNesting = 0x01,
    kReportedGotos = 0x02,
    kReportedSteps = 0x04,
    kReportedSnapshots = 0x08,
    kReportedCycle = 0x10,
    kReportedPlacements = 0x20,
};

// Display objects made since the outermost frame step or jump of this thread began: nested
// clips enter their frames inside their parent's, so one step can build a whole tree.
struct StepCount {
    int depth = 0;
    uint32_t created = 0;
};
thread_local StepCount g_step;

// Only the outermost scope resets the count, so all nested clips entered within one step draw on
// the same allowance. nextFrame and gotoFrame each open one.
struct StepScope {
    StepScope() {
        if (g_step.depth++ == 0)
            g_step.created = 0;
    }
    ~StepScope() { --g_step.depth; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
};

// A timeline that no file owns (made by code) may keep this many snapshot records.
constexpr uint64_t kUnownedSnapshotRecords = uint64_t{1} << 20;

// fetch_or returns the bits as they were before, so just one caller sees the bit clear, even with
// several threads. The bits live in the timeline: clips playing the same one share a single
// warning per kind. Without a timeline there is nowhere to remember it, and each call reports.
bool first_report(Timeline* timeline, uint8_t bit) {
    return timeline == nullptr || (timeline->reported.fetch_or(bit) & bit) == 0;
}

bool is_script(uint8_t kind) { return kind == PlacementRecord::Action || kind == PlacementRecord::Script; }

// The largest uint32 value marks a timeline that uses no depth and gives 0; otherwise depths run
// from 0, so a max_depth of 4 gives 5 slots.
uint32_t depth_count(const Timeline& timeline) {
    return timeline.max_depth == std::numeric_limits<uint32_t>::max() ? 0 : timeline.max_depth + 1;
}

// Merges one frame's commands into the per-depth state; `changed` hears each depth touched.
template <class Touch>
void merge_frame(const PlacementList& list, std::vector<PlacementRecord>& state, Touch&& changed) {
    for (const PlacementRecord& c : list) {
        // Scripts have no part in the display state, and a depth outside the state array is passed
        // over rather than growing it.
        if (is_script(c.kind) || c.depth >= state.size())
            continue;
        combine_record(state[c.depth], c);
        changed(c.depth);
    }
}

// The fields a command carries, onto a child; true when it made the child a mask.
inline bool apply_present(DisplayObject& child, const PlacementRecord& command) {
    // Fields whose bit is not set keep the child's value, so a command that only moves a child
    // leaves its colour, name and mask alone.
    const uint8_t present = command.present;
    bool mask = false;
    if (present & PlacementRecord::HasMatrix) {
        child.matrix = command.matrix;
        child.display_flags &= static_cast<uint8_t>(~kDecomposed);
    }
    if (present & PlacementRecord::HasColorTransform)
        child.color_transform = command.color_transform;
    if (present & PlacementRecord::HasClipDepth) {
        child.clip_depth = command.clip_depth;
        // A clip depth of 0 that is present turns masking off for the child, so it does not count
        // as making a mask.
        mask = command.clip_depth != 0;
    }
    if (present & PlacementRecord::HasBlendMode)
        child.blend_mode = command.blend_mode;
    // The pointers are compared first because that is cheap. Different pointers to equal text
    // still update the pointer, but do not tell the parent.
    if ((present & PlacementRecord::HasName) && child.name != command.name) {
        // A renamed child is found under its new name by walks that kept the old one.
        const bool renamed =
            child.name == nullptr || command.name == nullptr || std::strcmp(child.name, command.name) != 0;
        child.name = command.name;
        if (renamed && child.parent != nullptr)
            child.parent->noteChildrenChanged();
    }
    if (present & PlacementRecord::HasRatio)
        child.ratio = command.ratio;
    return mask;
}

} // namespace

// The timeline is kept as a plain pointer and not owned, so it has to outlive the clip.
MovieClip::MovieClip(Timeline* played) : timeline(played) { step_flags |= kAdvances | kFollowsParentFrames; }

MovieClip::~MovieClip() = default;

void MovieClip::setPlaying(bool on) {
    if (on)
        clip_flags |= kPlaying;
    else
        clip_flags &= static_cast<uint8_t>(~kPlaying);
}

// Text for log messages: the quoted name if there is one, otherwise the character id and the file
// of the timeline's first dictionary.
std::string MovieClip::describe() const {
    if (name[0] != '\0')
        return std::string("\"") + name + "\"";
    std::string text = "of character " + std::to_string(character_id);
    if (timeline != nullptr && !timeline->dictionaries.empty() && timeline->dictionaries[0] != nullptr)
        text += " in " + timeline->dictionaries[0]->file_name();
    return text;
}

// ---- hooks ----

MovieClip::HookMap& MovieClip::enterframeHooks() {
    // The maps are made on first request, so a clip without hooks costs stepping no more than a
    // pointer test.
    if (!hooks)
        hooks = std::make_unique<HookMaps>();
    return hooks->enter_frame;
}

MovieClip::HookMap& MovieClip::endHooks() {
    if (!hooks)
        hooks = std::make_unique<HookMaps>();
    return hooks->end;
}

MovieClip::HookMap& MovieClip::advanceHooks() {
    if (!hooks)
        hooks = std::make_unique<HookMaps>();
    return hooks->advance;
}

// One hook per type_id and map: setting it again replaces the earlier one. An empty hook stays in
// the map and is passed over by runHooks.
void MovieClip::setHook(HookMap& map, Hook hook, int32_t type_id) { map[type_id] = std::move(hook); }

// Runs the hooks in ascending key order and returns false once the clip has been released, after
// which the caller must not touch any member.
bool MovieClip::runHooks(HookMap HookMaps::*which) {
    if (!hooks)
        return true;
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    // A hook may add or replace hooks, or release this clip: the next key is looked up afresh
    // each time, and each hook runs from a copy.
    bool first = true;
    int32_t last = 0;
    for (;;) {
        if (!alive(this, generation))
            return false;
        HookMap& map = (*hooks).*which;
        // Going on from the last key, not from an iterator, survives erased entries. If keys 2 and
        // 5 exist and hook 2 adds 3, hook 3 runs next; an added 1 waits for the next run.
        const auto it = first ? map.begin() : map.upper_bound(last);
        if (it == map.end())
            return true;
        first = false;
        last = it->first;
        if (!it->second)
            continue;
        Hook run = it->second;
        run();
    }
}

bool MovieClip::runAdvanceHooks() {
    if (!hooks)
        return true;
    const int32_t count = frameCount();
    // End hooks run just before a looping clip leaves its last frame; for a one-frame clip that is
    // at each step. A clip that stops at its end gets none here.
    if (playing() && !(clip_flags & kStopAtEnd) && (count == 1 || current_frame == count - 1))
        if (!runHooks(&HookMaps::end))
            return false;
    // Asked again because an end hook may have stopped the clip, in which case the advance hooks
    // are not run.
    if (playing())
        return runHooks(&HookMaps::advance);
    return true;
}

// ---- stepping ----

void MovieClip::advance(double frames) {
    if (!(display_flags & kLive) || (clip_flags & kFrozen))
        return;
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    double t = frames * timescale;
    // A timescale a script set to NaN or an infinity stops the clip instead of poisoning
    // frame_time and every blended matrix.
    if (!std::isfinite(t))
        t = 0.0;
    // Set when this call will reach the next frame. It records that the hooks for the first step
    // have already run, before the children moved, so the loop below runs them only from the
    // second step on.
    bool crossing = false;
    if ((playing() || current_frame == -1) && t + frame_time >= 1.0) {
        if (hooks && !runAdvanceHooks())
            return;
        crossing = true;
    }
    // Children get the time already scaled by this clip's timescale, so timescales multiply down
    // the tree. Children placed by the steps below miss this call; they take over the time left
    // through their frame_time instead.
    advanceChildren(t);
    if (!alive(this, generation))
        return;
    if (playing() || current_frame == -1) {
        frame_time += t;
        int steps = 0;
        // With frame_time 0.4 and t 2.0 the sum is 2.4: two frames are entered and 0.4 is left for
        // blending.
        while (frame_time >= 1.0 || crossing) {
            if (++steps > kMaxFrameSteps) {
                if (first_report(timeline, kReportedSteps))
                    log_warning("auto", "Clip " + describe() + " was asked to step " + std::to_string(frame_time) +
                                            " frames at once; it steps " + std::to_string(kMaxFrameSteps) +
                                            " and drops the rest");
                // Only the fraction is kept, so 1000.25 leaves 0.25 and the dropped frames are not
                // made up for on the next call.
                frame_time -= std::floor(frame_time);
                break;
            }
            frame_time -= 1.0;
            if (playing()) {
                if (!crossing && hooks && !runAdvanceHooks())
                    return;
                nextFrame();
                if (!alive(this, generation) || (hooks && !runHooks(&HookMaps::enter_frame)))
                    return;
            } else {
                // A clip stopped by a hook or a frame script during the loop loses the time left
                // over, so it does not leap ahead when played again.
                frame_time = 0.0;
            }
            crossing = false;
        }
    }
    if (interpolate_movieclips && (clip_flags & kPlaying) && (clip_flags & kInterpolate) && frame_time != 0.0 &&
        frameCount() > 1) {
        interpolate(frame_time);
        return;
    }
    // Blending has ended, because the clip stopped or landed exactly on a frame. The children
    // still hold blended values, so they are set back once; kInterpolated is cleared there, which
    // keeps this from repeating.
    if (clip_flags & kInterpolated)
        interpolate(0.0);
}

void MovieClip::nextFrame() {
    const StepScope scope;
    ++frames_advanced;
    const int32_t count = frameCount();
    // A one-frame clip enters its frame once, from -1, and then stays; its children and scripts
    // are not applied again. frames_advanced counts the step all the same.
    if (count <= 0 || (count <= 1 && current_frame >= 0))
        return;
    int32_t next = current_frame + 1;
    // At the end the clip either stays on its last frame and stops, or wraps to frame 0, whose
    // commands are applied to the existing children like those of any other frame.
    if (next >= count) {
        if (clip_flags & kStopAtEnd) {
            current_frame = count - 1;
            setPlaying(false);
            return;
        }
        next = 0;
    }
    current_frame = next;
    // Most frames carry no script: their list is walked once.
    bool scripts = false;
    // Placements come first, then new child clips enter their own first frame, and only then do
    // the scripts run, so they find the frame's children complete. A false result means the clip
    // is gone and ends the chain.
    if (applyFrameList(next, false, &scripts) && childrenEnterFrame() && scripts)
        applyFrameList(next, true);
}

// Walks the frame's list and applies either its scripts or everything else. The frame must be a
// valid index: it is not checked here. has_scripts is set when commands of the other sort were
// skipped, which in the first pass means scripts.
bool MovieClip::applyFrameList(int32_t frame, bool scripts, bool* has_scripts) {
    const PlacementList& list = timeline->frames[static_cast<size_t>(frame)];
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    for (const PlacementRecord& command : list) {
        if (is_script(command.kind) != scripts) {
            if (has_scripts != nullptr)
                *has_scripts = true;
            continue;
        }
        // Most commands of a playing clip move a child: that case stays in this loop.
        if (command.kind == PlacementRecord::Modify) {
            if (command.depth < children.size()) {
                if (DisplayObject* child = children[command.depth]) {
                    // Exact equality, not a bit test: the command carries a matrix and nothing
                    // else, so the checks for the other fields can be skipped.
                    if (command.present == PlacementRecord::HasMatrix) {
                        child->matrix = command.matrix;
                        child->display_flags &= static_cast<uint8_t>(~kDecomposed);
                    } else if (apply_present(*child, command)) {
                        display_flags |= kHasMasks;
                    }
                }
            }
            continue;
        }
        applyFrameCommand(command);
        // Only scripts are followed by this check. A script that jumps to another frame has that
        // frame's scripts run inside this loop; afterwards the rest of this list goes on.
        if (scripts && !alive(this, generation))
            return false;
    }
    return true;
}

bool MovieClip::childrenEnterFrame() {
    // The container can rule out children that follow parent frames, which spares walking all its
    // slots on every step.
    if (!children.may_have_followers())
        return true;
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    DisplayObject* const* slots = children.data();
    uint32_t count = children.size();
    for (uint32_t i = 0; i < count; ++i) {
        DisplayObject* child = slots[i];
        if (child != nullptr && (child->step_flags & kFollowsParentFrames)) {
            child->onParentFrame();
            if (!alive(this, generation))
                return false;
            // A child's scripts may add or remove children of this clip, which can move the slot
            // array, so pointer and size are read again after each call.
            slots = children.data();
            count = children.size();
        }
    }
    return true;
}

void MovieClip::onParentFrame() {
    // Only a clip that has not entered any frame yet reacts; from then on it steps by time through
    // advance.
    if (current_frame != -1)
        return;
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    nextFrame();
    if (!alive(this, generation))
        return;
    // Spends the time inherited from the parent at placement. If the parent has 1.5 frames left
    // when it places a playing clip of several frames, that clip enters frame 0, steps once more
    // here and keeps 0.5, level with the parent after its own last step.
    advance(0.0);
    if (alive(this, generation))
        runHooks(&HookMaps::enter_frame);
}

bool MovieClip::isAnimating() const {
    // A clip that is not drawn counts as not animating, and as still in isStill, whatever its
    // timeline or children do.
    if (!drawn())
        return false;
    if (playing() && frameCount() > 1)
        return true;
    return DisplayObjectContainer::isAnimating();
}

bool MovieClip::isStill() const {
    if (!drawn())
        return true;
    if (!DisplayObjectContainer::isStill())
        return false;
    if (playing())
        return frameCount() < 2;
    return true;
}

// ---- jumps ----

void MovieClip::gotoFrame(int32_t frame) {
    const int32_t count = frameCount();
    if (count <= 0)
        return;
    // Frames out of range go to the nearest end: in a clip of 10 frames, 99 becomes 9 and -3
    // becomes 0.
    const int32_t target = std::min(count - 1, std::max(frame, 0));
    // Jumping to the current frame places nothing and runs no script. It only drops the fraction
    // of a frame and, if there was one, undoes the blending it caused.
    if (target == current_frame) {
        const double before = frame_time;
        frame_time = 0.0;
        if (before != 0.0)
            interpolate(0.0);
        return;
    }
    const StepScope scope;
    buildSnapshots();
    // Both are set before the snapshot is applied, because new children copy frame_time and should
    // start at 0, and because scripts must see the target as the current frame.
    frame_time = 0.0;
    current_frame = target;
    applySnapshot(target);
    if (!childrenEnterFrame())
        return;
    interpolate(0.0);
    // Only the target's scripts run; those of the frames jumped over do not.
    applyFrameList(target, true);
}

void MovieClip::gotoAndPlay(int32_t frame) {
    gotoFrame(frame);
    setPlaying(true);
}

void MovieClip::gotoAndStop(int32_t frame) {
    gotoFrame(frame);
    setPlaying(false);
}

int32_t MovieClip::labelFrame(const std::string& label) const {
    if (timeline == nullptr)
        return -1;
    const auto found = timeline->frame_of_label.find(label);
    return found == timeline->frame_of_label.end() ? -1 : found->second;
}

bool MovieClip::hasLabel(const std::string& label) const { return labelFrame(label) != -1; }

std::string MovieClip::currentLabel() const {
    if (timeline == nullptr)
        return {};
    const auto found = timeline->label_of_frame.find(current_frame);
    return found == timeline->label_of_frame.end() ? std::string() : found->second;
}

void MovieClip::gotoLabel(const std::string& label) {
    const int32_t frame = labelFrame(label);
    if (frame != -1)
        gotoFrame(frame);
}

void MovieClip::gotoAndPlayLabel(const std::string& label) {
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    // An unknown label leaves the clip where it is, but it is still set playing. Playing is set
    // last, so it overrides a stop made by the target's scripts, and only if those scripts left
    // the clip alive.
    gotoLabel(label);
    if (alive(this, generation))
        setPlaying(true);
}

void MovieClip::gotoAndStopLabel(const std::string& label) {
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    gotoLabel(label);
    if (alive(this, generation))
        setPlaying(false);
}

void MovieClip::restartAt(int32_t frame) {
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    removeAllChildren();
    // Without this, a jump to the frame the clip is already on would take the short way out of
    // gotoFrame and leave it without children.
    current_frame = -1;
    gotoFrame(frame);
    if (alive(this, generation))
        setPlaying(false);
}

void MovieClip::restartAtLabel(const std::string& label) {
    const int32_t frame = labelFrame(label);
    restartAt(frame == -1 ? 0 : frame);
}

// Starts over as if just placed: the frame goes to -1 because onParentFrame does nothing
// otherwise, and scripts are switched on before frame 0 is entered so that its own can run. Unlike
// restartAt, the clip is left playing unless a script stops it.
void MovieClip::restart() {
    removeAllChildren();
    clip_flags |= kScriptsEnabled | kPlaying;
    frame_time = 0.0;
    frames_advanced = 0;
    current_frame = -1;
    onParentFrame();
}

// Jumps made from frame scripts nest, since the target's scripts run inside gotoFrame and may jump
// again. The counter bounds that recursion; jumps past the limit are dropped, not queued.
void MovieClip::scriptGoto(int32_t frame) {
    if (script_goto_depth_ >= kMaxScriptGotoDepth) {
        if (first_report(timeline, kReportedGotos))
            log_warning("auto", "Frame scripts of clip " + describe() + " keep jumping from frame to frame (" +
                                    std::to_string(kMaxScriptGotoDepth) +
                                    " jumps inside one another); the jump to frame " + std::to_string(frame) +
                                    " is dropped");
        return;
    }
    const uint64_t generation = ComponentPool::generation(this).load(std::memory_order_acquire);
    ++script_goto_depth_;
    gotoFrame(frame);
    // The counter is part of the clip, so it is left alone when the clip was released during the
    // jump.
    if (alive(this, generation))
        --script_goto_depth_;
}

// ---- snapshots ----

void MovieClip::buildSnapshots() {
    // Tested without the lock first, as most jumps find the work done, and again under it, as
    // another thread may have finished while this one waited. One mutex serves all timelines.
    if (timeline == nullptr || timeline->frame_cache_valid.load(std::memory_order_acquire) != 0)
        return;
    static std::mutex snapshot_mutex;
    std::lock_guard<std::mutex> lock(snapshot_mutex);
    if (timeline->frame_cache_valid.load(std::memory_order_acquire) != 0)
        return;

    // A snapshot holds the merged command of every depth whose command is not a plain remove:
    // a missing depth is a remove. Loader timelines start every depth with a remove in frame 0,
    // so the snapshots hold only what is placed, not frames x depths records.
    const uint32_t depths = depth_count(*timeline);
    std::vector<PlacementRecord> state;
    // An ordered set, so each snapshot lists its depths in ascending order; applySnapshot needs
    // that to find the gaps between them.
    std::set<uint32_t> kept; // depths whose state is not a remove
    const auto track = [&](uint32_t d) {
        if (state[d].kind == PlacementRecord::Remove)
            kept.erase(d);
        else
            kept.insert(d);
    };
    // Frame 0 touches every depth: it is merged before the set of kept depths is made, which
    // then holds only what frame 0 places rather than every depth inserted and removed again.
    const auto start = [&] {
        state.assign(depths, PlacementRecord());
        for (uint32_t d = 0; d < depths; ++d)
            state[d].depth = static_cast<uint16_t>(d);
        kept.clear();
        if (!timeline->frames.empty())
            merge_frame(timeline->frames[0], state, [](uint32_t) {});
        for (uint32_t d = 0; d < depths; ++d)
            if (state[d].kind != PlacementRecord::Remove)
                kept.insert(kept.end(), d);
    };

    // First count, so that a refused timeline allocates nothing.
    start();
    // The total is the sum over frames of the depths kept: frames keeping 2, 3 and 1 depths need 6
    // records. It is 64-bit because frames times depths can outgrow 32 bits.
    uint64_t total = kept.size();
    for (size_t f = 1; f < timeline->frames.size(); ++f) {
        merge_frame(timeline->frames[f], state, track);
        total += kept.size();
    }
    Dictionary* owner = timeline->dictionaries.empty() ? nullptr : timeline->dictionaries[0];
    // A timeline with an owning file asks that file's dictionary for the records; others are
    // measured against the fixed limit.
    const bool allowed = owner != nullptr ? owner->take_depth_records(total) : total <= kUnownedSnapshotRecords;
    std::vector<PlacementList>().swap(timeline->frame_cache);
    if (!allowed) {
        if (first_report(timeline, kReportedSnapshots))
            log_warning("auto", "Clip " + describe() + ": frame snapshots of " + std::to_string(total) +
                                    " records are more than its file may make; jumps replay its frames instead");
        // A refusal is marked valid too, with an empty cache, so the count is not repeated on each
        // jump; applySnapshot sees the empty cache and replays the frames.
        timeline->frame_cache_valid.exchange(1);
        return;
    }

    start();
    timeline->frame_cache.reserve(timeline->frames.size());
    for (size_t f = 0; f < timeline->frames.size(); ++f) {
        if (f > 0)
            merge_frame(timeline->frames[f], state, track);
        PlacementList snapshot;
        snapshot.reserve(kept.size());
        for (uint32_t d : kept) {
            snapshot.push_back(state[d]);
            snapshot.back().depth = static_cast<uint16_t>(d);
        }
        timeline->frame_cache.push_back(std::move(snapshot));
    }
    // Set last, so a thread that reads it as nonzero without the lock also sees the finished
    // cache.
    timeline->frame_cache_valid.exchange(1);
}

void MovieClip::applySnapshot(int32_t frame) {
    const uint32_t depths = depth_count(*timeline);
    // Clears a range of depths, from included and to excluded, but leaves children marked
    // kNotOwned. The size is read on each turn because removing a child may change it.
    const auto remove_between = [&](uint32_t from, uint32_t to) {
        for (uint32_t d = from; d < std::min(to, children.size()); ++d) {
            DisplayObject* child = children[d];
            if (child != nullptr && !(child->display_flags & kNotOwned))
                removeChildAt(static_cast<int>(d));
        }
    };
    // With 6 depths and a snapshot of depths 1 and 4, this removes 0, applies 1, removes 2 and 3,
    // applies 4 and removes 5. Children above the timeline's highest depth are not touched.
    if (static_cast<size_t>(frame) < timeline->frame_cache.size()) {
        uint32_t next_depth = 0;
        for (const PlacementRecord& entry : timeline->frame_cache[static_cast<size_t>(frame)]) {
            remove_between(next_depth, entry.depth);
            applyFrameCommand(entry);
            next_depth = uint32_t{entry.depth} + 1;
        }
        remove_between(next_depth, depths);
        return;
    }
    // The timeline's snapshots were refused: merge its frames up to the target now.
    std::vector<PlacementRecord> state(depths);
    for (uint32_t d = 0; d < depths; ++d)
        state[d].depth = static_cast<uint16_t>(d);
    // Costs one pass over all frames up to the target on each jump, but keeps nothing afterwards.
    // Removes stay in this state as commands, so there are no gaps to clear separately.
    for (int32_t f = 0; f <= frame; ++f)
        merge_frame(timeline->frames[static_cast<size_t>(f)], state, [](uint32_t) {});
    for (uint32_t d = 0; d < depths; ++d) {
        state[d].depth = static_cast<uint16_t>(d);
        applyFrameCommand(state[d]);
    }
}

// ---- frame commands ----

SWFTag* MovieClip::characterOf(const PlacementRecord& command) const {
    if (command.dictionary_index >= timeline->dictionaries.size())
        return nullptr;
    Dictionary* dictionary = timeline->dictionaries[command.dictionary_index];
    return dictionary != nullptr ? dictionary->get_character(command.character) : nullptr;
}

bool MovieClip::placesAnAncestor(SWFTag* character) const {
    // Only a sprite definition, tag code 39, has a timeline that could contain itself; the cast
    // below depends on this test.
    if (character == nullptr || character->code != 39)
        return false;
    const Timeline* placed = &static_cast<DefineSprite*>(character)->playing_timeline();
    // Starts with this clip, so a sprite that places itself is caught as well as one reached
    // through several parents. Clips are matched by the timeline they play, not by character id,
    // which could repeat between files.
    for (const DisplayObject* o = this; o != nullptr; o = o->parent)
        if (o->kind() == 2 && static_cast<const MovieClip*>(o)->timeline == placed)
            return true;
    return false;
}

DisplayObject* MovieClip::makeCharacter(SWFTag* character) {
    DisplayObject* made = character != nullptr ? character->instantiate() : nullptr;
    // A missing character still gets an empty object, so the depth is filled and later commands
    // for it have a child to act on.
    return made != nullptr ? made : new DisplayObject();
}

void MovieClip::applyPresent(DisplayObject& child, const PlacementRecord& command) {
    if (apply_present(child, command))
        display_flags |= kHasMasks;
}

void MovieClip::applyFrameCommand(const PlacementRecord& command) {
    switch (command.kind) {
    case PlacementRecord::Place:
    case PlacementRecord::Replace: {
        DisplayObject* old = childAt(command.depth);
        DisplayObject* child = old;
        // A child of the same character, dictionary and ratio is kept and only updated, so a
        // nested clip goes on playing when its parent loops or jumps.
        if (old == nullptr || old->character_id != command.character ||
            old->dictionary_index != command.dictionary_index || old->ratio != command.ratio) {
            SWFTag* character = characterOf(command);
            // A sprite that places itself, directly or through others, would nest without end;
            // one that places two others, each placing two more, would double at each level.
            if (placesAnAncestor(character)) {
                if (first_report(timeline, kReportedCycle))
                    log_warning("auto", "Clip " + describe() + " places a sprite that contains it; "
                                        "that placement is left out");
                // This and the two limits below return before anything is made, so the depth keeps
                // whatever it held.
                return;
            }
            if (nestingDepth() >= kMaxNesting) {
                if (first_report(timeline, kReportedNesting))
                    log_warning("auto", "Clip " + describe() + " nests clips more than " +
                                            std::to_string(kMaxNesting) + " deep; nothing more is placed inside it");
                return;
            }
            if (++g_step.created > kMaxPlacementsPerStep) {
                if (first_report(timeline, kReportedPlacements))
                    log_warning("auto", "Clip " + describe() + " makes more than " +
                                            std::to_string(kMaxPlacementsPerStep) +
                                            " display objects in one frame; the rest are left out");
                return;
            }
            child = makeCharacter(character);
            // Marks the child as the timeline's own, which allows later removes and jumps to take
            // it away.
            child->display_flags &= static_cast<uint8_t>(~kNotOwned);
            child->frame_time = frame_time;
            child->character_id = command.character;
            child->dictionary_index = command.dictionary_index;
            child->ratio = command.ratio;
            // A replacement inherits the look of the child it takes over from; the fields the
            // command carries are applied afterwards and win. A plain place starts from the
            // defaults of the new object.
            if (command.kind == PlacementRecord::Replace && old != nullptr) {
                child->matrix = old->matrix;
                child->name = old->name;
                child->color_transform = old->color_transform;
                child->clip_depth = old->clip_depth;
                child->blend_mode = old->blend_mode;
            }
            setChildAt(child, command.depth);
        }
        applyPresent(*child, command);
        break;
    }
    case PlacementRecord::Modify:
        if (DisplayObject* child = childAt(command.depth))
            applyPresent(*child, command);
        break;
    case PlacementRecord::Remove:
        if (DisplayObject* child = childAt(command.depth))
            if (!(child->display_flags & kNotOwned))
                removeChildAt(command.depth);
        break;
    case PlacementRecord::Action:
        // The script may release this clip, so nothing here uses it afterwards; applyFrameList
        // makes the check.
        if ((clip_flags & kScriptsEnabled) && command.action != nullptr)
            command.action->simpleParse(this);
        break;
    case PlacementRecord::Script: {
        if (!(clip_flags & kScriptsEnabled) || command.dictionary_index >= timeline->dictionaries.size())
            break;
        Dictionary* dictionary = timeline->dictionaries[command.dictionary_index];
        DoABC* tag = dictionary != nullptr ? dictionary->doabc : nullptr;
        // A negative method index means there is no method to run; it is tested before the cast,
        // which would turn it into a huge index.
        const AVM2Bytecode* bytecode = tag != nullptr && command.method_index() >= 0
                                           ? tag->bytecode_for_method(static_cast<uint32_t>(command.method_index()))
                                           : nullptr;
        if (bytecode != nullptr)
            bytecode->RunObjectScript(this, tag);
        break;
    }
    default:
        break;
    }
}

// ---- frame blending ----

void MovieClip::interpolate(double t) {
    if (current_frame == -1 || timeline == nullptr)
        return;
    if (t != 0.0)
        clip_flags |= kInterpolated;
    else
        clip_flags &= static_cast<uint8_t>(~kInterpolated);
    const int32_t count = frameCount();
    if (current_frame >= count)
        return;
    const uint32_t slots = children.size();
    // Reused between calls: blending runs for every playing clip every frame.
    thread_local std::vector<const PlacementRecord*> by_depth;
    // assign clears what the previous clip left behind while keeping the memory. If a frame has
    // several commands for a depth, the last one counts.
    by_depth.assign(slots, nullptr);
    for (const PlacementRecord& c : timeline->frames[static_cast<size_t>(current_frame)])
        if (c.kind != PlacementRecord::Remove && !is_script(c.kind) && c.depth < slots)
            by_depth[c.depth] = &c;
    int32_t next = current_frame + 1;
    if (next >= count) {
        next = 0;
        // From the last frame the blend aims at frame 0, but only for clips that loop and ask for
        // it; others hold their last values.
        if ((clip_flags & kStopAtEnd) || !(clip_flags & kInterpolateLoop))
            t = 0.0;
    }
    const auto f = static_cast<float>(t);
    for (const PlacementRecord& n : timeline->frames[static_cast<size_t>(next)]) {
        if (n.kind == PlacementRecord::Remove || is_script(n.kind) || n.depth >= slots)
            continue;
        const PlacementRecord* c = by_depth[n.depth];
        if (c == nullptr)
            continue;
        // When the next frame puts a different character or ratio at this depth, it is another
        // object, and sliding the present one towards it would be wrong.
        if (n.kind != PlacementRecord::Modify && (n.character != c->character || n.ratio != c->ratio))
            continue;
        DisplayObject* child = children[n.depth];
        if (child == nullptr || !child->drawn())
            continue;
        if ((c->present & PlacementRecord::HasMatrix) && (n.present & PlacementRecord::HasMatrix)) {
            // Blending through a flip would pass a collapsed matrix: the child jumps instead.
            child->matrix = c->matrix.determinant() * n.matrix.determinant() >= 0.0f
                                ? Matrix3x2::lerp(c->matrix, n.matrix, f)
                                : c->matrix;
            child->display_flags &= static_cast<uint8_t>(~kDecomposed);
        }
        if ((c->present & PlacementRecord::HasColorTransform) && (n.present & PlacementRecord::HasColorTransform))
            child->color_transform = ColorTransform::lerp(c->color_transform, n.color_transform, f);
    }
}

// ---- loader hooks ----

void install_display_hooks() {
    LoaderHooks& hooks = loader_hooks();
    hooks.make_movie_clip = [](DefineSprite& sprite, Timeline& played) -> DisplayObject* {
        auto* clip = new MovieClip(&played);
        // Placements set it again; a clip made directly keeps it for its messages.
        clip->character_id = sprite.character_id;
        return clip;
    };
    hooks.make_plain = []() -> DisplayObject* { return new DisplayObject(); };
}

} // namespace brennic::swf
