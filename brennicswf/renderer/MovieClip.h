// A display container that plays a timeline: it advances through frames by elapsed time,
// applies each entered frame's commands to its child slots (placing, changing and removing
// children, running frame scripts), jumps to frames and labels, blends children between the
// current and the next frame, and calls the hooks that components register on it. Every
// instance of a symbol shares the symbol's Timeline.
//
// Hostile timelines and scripts are bounded: a sprite is never placed inside itself (directly or
// through others), clips nest at most kMaxNesting deep, one frame step makes at most
// kMaxPlacementsPerStep objects, frame scripts that keep jumping stop after
// kMaxScriptGotoDepth nested jumps, one advance takes at most kMaxFrameSteps frame steps, and
// frame snapshots are stored sparsely and charged to the file's record budget.
#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/tags/Timeline.h"

namespace brennic::swf {

class SWFTag;

// Process-wide: whether clips blend children between frames (the setting
// "interpolate_movieclips"); set by the application before clips advance.
extern bool interpolate_movieclips;

class MovieClip : public DisplayObjectContainer {
public:
    QUILL_DISPLAY_POOLED(MovieClip)

    static constexpr int kMaxNesting = 64;
    static constexpr uint32_t kMaxPlacementsPerStep = 100000;
    static constexpr int kMaxScriptGotoDepth = 8;
    static constexpr int kMaxFrameSteps = 10000;

    using Hook = std::function<void()>;
    using HookMap = std::map<int32_t, Hook>;
    struct HookMaps {
        HookMap enter_frame; // after each frame step
        HookMap advance;     // before each frame step of a playing clip
        HookMap end;         // before leaving the last frame of a playing, looping clip
    };

    Timeline* timeline = nullptr;
    int32_t current_frame = -1;
    int32_t frames_advanced = 0;
    int32_t pending_frame = -1;
    float timescale = 1.0f;
    std::unique_ptr<HookMaps> hooks;

    explicit MovieClip(Timeline* timeline);
    ~MovieClip() override;

    int kind() const override { return 2; }
    void onParentFrame() override;
    void advance(double frames) override;
    bool isAnimating() const override;
    bool isStill() const override;

    // Frames that exist to be entered (the shared definition's frame list).
    int32_t frameCount() const {
        return timeline == nullptr ? 0 : static_cast<int32_t>(std::min<size_t>(timeline->frames.size(), INT32_MAX));
    }
    const Timeline* definition() const { return timeline; }
    bool playing() const { return (clip_flags & kPlaying) != 0; }
    void setPlaying(bool playing);

    void nextFrame();
    void gotoFrame(int32_t frame);
    void gotoAndPlay(int32_t frame);
    void gotoAndStop(int32_t frame);
    void gotoLabel(const std::string& label);
    void gotoAndPlayLabel(const std::string& label);
    void gotoAndStopLabel(const std::string& label);
    int32_t labelFrame(const std::string& label) const;
    bool hasLabel(const std::string& label) const;
    std::string currentLabel() const;
    void restartAt(int32_t frame);
    void restartAtLabel(const std::string& label);
    void restart();

    // A jump asked for by a frame script. Jumps nested inside the frame scripts they start stop
    // after kMaxScriptGotoDepth levels, with a warning naming the clip.
    void scriptGoto(int32_t frame);

    HookMap& enterframeHooks();
    HookMap& endHooks();
    HookMap& advanceHooks();
    static void setHook(HookMap& map, Hook hook, int32_t type_id);

    void interpolate(double t);
    void buildSnapshots();
    void applyFrameCommand(const PlacementRecord& command);

    // For messages: the instance name, else the character id and the file.
    std::string describe() const;

private:
    // Runs a hook map in ascending key order; false when a hook released this clip.
    bool runHooks(HookMap HookMaps::*which);
    bool runAdvanceHooks();
    void applyPresent(DisplayObject& child, const PlacementRecord& command);
    SWFTag* characterOf(const PlacementRecord& command) const;
    // Whether the character is the sprite of this clip or of a clip above it.
    bool placesAnAncestor(SWFTag* character) const;
    DisplayObject* makeCharacter(SWFTag* character);
    // Applies the frame's own commands, holding back or running only the script kinds; false
    // when a script released this clip. `has_scripts` hears of held-back script commands.
    bool applyFrameList(int32_t frame, bool scripts, bool* has_scripts = nullptr);
    bool childrenEnterFrame();
    void applySnapshot(int32_t frame);
    // Whether the clip still lives; static, because calling a member on a released clip is
    // already wrong.
    static bool alive(const void* object, uint64_t generation) {
        return ComponentPool::generation(object).load(std::memory_order_acquire) == generation;
    }

    uint8_t script_goto_depth_ = 0;
    bool nesting_warned_ = false;
    bool steps_warned_ = false;
};

// Sets the loader's hooks so that characters instantiate as display objects of this list.
void install_display_hooks();

} // namespace brennic::swf
