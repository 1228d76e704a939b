// The text of a talking character: shows one line at a time in its text box, letter by letter,
// with a voice sound for the letters, and reports that the character talks until the whole line
// shows. The dialogue scripts and the dialogue test drive it; it knows nothing of scripts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::swf {
class DisplayObject;
class DynamicTextBox;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::dialogue {

class DialogController : public DeriveComponentWithBoilerplate<DialogController, Component, 730> {
public:
    // Letters a second at speed factor 1.
    static constexpr double kLettersPerSecond = 40.0;

    // Binds the text box and the character clip (either may be null: the line is then timed
    // without being shown).
    void init(swf::DynamicTextBox* text_box, swf::MovieClip* character);
    // Starts a line: revealed letter by letter (all at once in tooltip mode) with the sounds of
    // `voice` ("" for none); talking until it is complete.
    void start_line(std::u16string line, std::string voice);
    void update() override;

    bool line_complete() const { return revealed >= static_cast<double>(letter_count); }
    swf::DynamicTextBox* live_text_box() const;

    PooledHandle<swf::DisplayObject> text_box;
    PooledHandle<swf::DisplayObject> character;
    std::u16string line;
    std::string voice;
    // The letters of the line as laid out in the box (the line's length without one).
    int32_t letter_count = 0;
    double revealed = 0.0;
    double speed_factor = 1.0;
    bool talking = false;
    // Set by whoever wants the rest of the line at once; taken by the next update.
    bool reveal_rest = false;
    bool tooltip_mode = false;
    // Marks the dialogue scripts set for the look of the mouth and the voice; this build draws
    // no mouth shapes and has one way of voicing, so nothing reads them yet.
    bool letter_mouth = true;
    bool voice_flag = false;

private:
    void show_revealed();
    void sound_letter(char16_t letter);
    int32_t sounded_ = 0;
};

}  // namespace brennic::dialogue
