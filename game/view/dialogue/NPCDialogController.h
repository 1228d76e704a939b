// A talking character: its movie clip, its poses, its speech bubble and the dialogue script that
// says what it does. The script (a file of "data/npc_scripts/") names the clip, the clip's poses
// and any number of named sequences; a sequence is a list of pieces, each one step (a line, a
// pose, a wait for a game event, another sequence, ...). One sequence runs at a time; game code
// answers the waits by event name.
//
// The script tree belongs to the resource cache, which this controller keeps holding: the running
// sequence and piece point into it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/CoreComponents/Animator.h"
#include "util/ruk/RukObject.h"
#include "util/core/Random.h"

namespace brennic {
class RukResource;
class Renderer;
}  // namespace brennic
namespace brennic::swf {
class DefineFont;
class DisplayObject;
class DynamicTextBox;
class MovieClip;
}  // namespace brennic::swf
namespace brennic::app {
class QuilControls;
}  // namespace brennic::app
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::dialogue {

class DialogController;

class NPCDialogController : public DeriveComponentWithBoilerplate<NPCDialogController, Component, 1339> {
public:
    static constexpr const char* kScriptFolder = "data/npc_scripts/";
    // The reward kind that grants nothing.
    static constexpr int32_t kNoReward = 8;
    // The scan code of the S key, held to fast-forward the dialogue.
    static constexpr int32_t kFastForwardScancode = 22;
    // The font an NPC's lines are shown in, when the art has one: this prefix and the NPC's name.
    static constexpr const char* kNpcFontPrefix = "NPCFont_";

    // Loads the script "data/npc_scripts/<script_name>" (extension included) and sets the
    // character up. A missing or faulty script is reported, naming the file and the entry, and
    // the character runs without what was refused.
    void init(std::string script_name);
    void update() override;

    // False, changing nothing, while a sequence runs, when the once-flag of the name is set or
    // when the script has no such sequence. A null cat keeps the current one.
    virtual bool StartSequence(std::string name, cats::CatData* cat, bool once);
    // Drops the running sequence; the cat, the flags, the awaited event and the bubble stay.
    virtual void EndSequence();

    void BeginSequencePiece(const RukObject& piece);
    // The running piece; the shared null object when idle or past the end.
    const RukObject& CurrentPiece() const;
    bool HasSequence(const std::string& name) const;
    bool HasFlag(const std::string& name) const;
    void AddFlag(const std::string& name);
    void ClearFlag(const std::string& name);
    // When `event` is the awaited event: clears it and returns true.
    bool TryCompleteWait(const std::string& event);
    void ShowDialogText();
    // While locked, the buttons of this scene (or the shared one) do not react and every scene
    // below this one, the shared scene excepted, reads no input.
    void LockControls();
    void UnlockControls();

    // The clip's named parts, found anywhere under the character's clip; null when missing.
    swf::MovieClip* bubble() const;
    swf::DisplayObject* named_child(const std::string& name) const;
    // The bubble is missing or at its "closed" label.
    bool bubble_closed() const;
    void play_bubble();
    // The state number of an animation label; 0 for a label no state lists.
    int32_t state_of_label(const std::string& label) const;
    // "NPCRSTRACKER_" + name of the open save (0 without a campaign).
    int64_t sequence_count(const std::string& name) const;
    void count_sequence(const std::string& name);
    // Drops the running sequence and starts another from a piece; see kMaxNestedStarts.
    void start_from_piece(const std::string& name);
    // Reports a fault of the script, naming its file.
    void report(const std::string& what) const;
    const std::string& script_path() const { return script_path_; }

    // A piece that starts a sequence whose first piece starts another does so within one call:
    // a chain this deep is a loop in the script, refused rather than run until the stack ends.
    static constexpr int32_t kMaxNestedStarts = 64;
    // The same within one frame's walk over pieces that are done at once.
    static constexpr int32_t kMaxPiecesPerFrame = 10000;

    Renderer* renderer = nullptr;
    Animator* animator = nullptr;
    DialogController* dialog_controller = nullptr;
    app::QuilControls* controls = nullptr;
    const RukObject* script = nullptr;
    bool fast_forward = false;
    std::string flag_prefix;
    std::set<std::string> flags;
    std::map<std::string, int32_t> label_map;
    // The portrait's seeded draws, so the same cat always shows the same frames.
    Random random_state{1, 2, 3, 4};
    const RukObject* current_sequence = nullptr;
    std::string npc_name;
    int32_t reward_kind = kNoReward;
    int32_t piece_index = 0;
    bool piece_complete = false;
    bool bubble_closing = false;
    bool mouse_unlocked = false;
    bool cancelable = false;
    double delay = 0.0;
    std::string awaited_event;
    std::u16string current_line;
    // The text key the current line was looked up by.
    std::string current_line_key;
    cats::CatData* current_cat = nullptr;
    bool tooltip_line = false;
    std::string destination_key;
    std::string quest_item_name;
    // The id of the quest item a "gather_questitem_info" piece picked out of the inventory (-1:
    // none).
    int64_t quest_item_id = -1;
    // The state a "set_state" piece asked for, to tell when the animator is there.
    AnimatorStateRecord requested_state;
    // What was refused of the script, in the order found; each is also logged as a warning.
    std::vector<std::string> faults;

private:
    void load_script(const std::string& script_name);
    void set_lock(bool locked);
    void set_up_animator();
    void bind_script_functions();
    void update_sequence_piece();
    bool sequence_piece_complete() const;
    int32_t piece_count() const;

    std::shared_ptr<RukResource> script_resource_;
    RukObject empty_script_;
    std::string script_path_;
    int32_t nested_starts_ = 0;
    // The speech box last spoken in and the font it was made with.
    swf::DynamicTextBox* font_box_ = nullptr;
    swf::DefineFont* box_own_font_ = nullptr;
};

}  // namespace brennic::dialogue
