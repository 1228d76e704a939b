// The text of a talking character: types one line at a time into its text box, letter by letter,
// with a voice sound for the letters, a talking head whose face and mouth follow the text, and the
// line's own tags for pauses, typing speed, voice, faces, screen shake and sound effects. The
// dialogue scripts and the dialogue test drive it; it knows nothing of scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class AudioSource;
}

namespace brennic::swf {
class DisplayObject;
class DynamicTextBox;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::dialogue {

// What a dialogue tag asks for while the line is typed.
enum class DialogEventKind : int32_t {
    None = -1,
    Pause = 0,
    PushSpeed = 1,
    PushMood = 2,
    PushPitch = 3,
    PushVolume = 4,
    PopSpeed = 5,
    PopMood = 6,
    PopPitch = 7,
    PopVolume = 8,
    SetFace = 9,
    ScreenShake = 10,
    SoundEffect = 11,
};

struct DialogEvent {
    DialogEventKind kind = DialogEventKind::None;
    int64_t value = 0;
};

// A stack of at most eight entries kept inside the component, so typing never allocates. A push
// on a full stack replaces its top and a pop never takes the base entry: an unbalanced line
// types on with the nearest sound value.
template <class T>
struct DialogStack {
    T entries[8] = {};
    int32_t count = 0;
    void reset(T base) {
        entries[0] = base;
        count = 1;
    }
    void push(T v) {
        if (count < 8) ++count;
        entries[count - 1] = v;
    }
    void pop() {
        if (count > 1) --count;
    }
    T top() const { return count > 0 ? entries[count - 1] : T{}; }
    void set_top(T v) {
        if (count == 0) count = 1;
        entries[count - 1] = v;
    }
};

class DialogController : public DeriveComponentWithBoilerplate<DialogController, Component, 730> {
public:
    static constexpr double kLetterDelay = 0.03;
    static constexpr double kSpaceDelay = 0.05;
    static constexpr double kPunctuationDelay = 0.3;

    // Binds the text box and the talking head (either may be null: without a box a line counts
    // as typed at once, without a head faces and mouth stay as they are).
    void init(swf::DynamicTextBox* text_box, swf::MovieClip* talking_head);
    // The "head" clip and the "box" text among the renderer's root children.
    void init_from_entity();
    // Starts typing a line; `voice` ("" keeps the last one) names the folder of the letter sounds.
    void Say(std::u16string text, std::string voice);
    void update() override;

    // What a tag of the line asks for; a tag that is written wrong becomes no event and a
    // warning naming `source` (the line's file and entry).
    DialogEvent handle_tag(const std::vector<std::string>& tokens);

    swf::DynamicTextBox* live_text_box() const;
    swf::MovieClip* live_head() const;
    // The visible positions of the laid-out line.
    int32_t letter_count() const { return letter_count_; }

    PooledHandle<swf::DisplayObject> head;
    PooledHandle<swf::DisplayObject> box;
    std::vector<std::string> sfx_names;
    AudioSource* voice_source = nullptr;
    AudioSource* sfx_source = nullptr;
    double time_budget = 0.0;
    double mouth_timer = 0.0;
    double speed_factor = 1.0;
    DialogStack<double> speed_stack;
    DialogStack<double> pitch_stack;
    DialogStack<double> volume_stack;
    DialogStack<int32_t> mood_stack;
    double pitch_step = 0.0;
    double pitch_bend = 1.0;
    bool typing = false;
    bool fast = false;
    bool mouth_by_letter = true;
    bool mouth_open = false;
    int32_t typed_count = -1;
    std::string voice_folder = "NPC_VoiceTest/";
    int32_t cursor_item = -1;
    int32_t cursor_char = -1;
    std::vector<int32_t> rising_starts;
    std::vector<int32_t> falling_starts;

    // A tooltip line shows whole as soon as it is said.
    bool tooltip_mode = false;
    // Where the line comes from ("file: entry"), for the warnings about its tags.
    std::string source;
    // The warnings about the current line's tags, in the order found; each is also logged.
    std::vector<std::string> warnings;
    // The voices of the current line in the order they spoke.
    struct Voice {
        std::string sound;
        double volume = 1.0;
        double pitch = 1.0;
    };
    std::vector<Voice> voiced;

private:
    void type_step(double& delay);
    bool advance_cursor(double& delay);
    void apply_event(const DialogEvent& e, double& delay);
    void voice_letter(char16_t c, double delay);
    // Older letters die away under newer ones, faster the more have followed them.
    void fade_older_voices(double t);
    void warn(const std::string& what);
    int32_t frame_of_label(const std::string& label) const;

    int32_t letter_count_ = 0;
};

// The letter a character is voiced with ('a' to 'z', '0' to '9'), 0 for none.
char voice_letter_of(char16_t c);

}  // namespace brennic::dialogue
