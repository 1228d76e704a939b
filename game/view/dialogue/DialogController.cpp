#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/Uses.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Audio/AudioSource.h"

namespace brennic::dialogue {

void DialogController::init(swf::DynamicTextBox* box, swf::MovieClip* clip) {
    text_box = PooledHandle<swf::DisplayObject>(box);
    character = PooledHandle<swf::DisplayObject>(clip);
}

swf::DynamicTextBox* DialogController::live_text_box() const {
    return dynamic_cast<swf::DynamicTextBox*>(text_box.get());
}

void DialogController::start_line(std::u16string text, std::string voice_name) {
    line = std::move(text);
    voice = std::move(voice_name);
    revealed = 0.0;
    sounded_ = 0;
    reveal_rest = false;
    letter_count = static_cast<int32_t>(line.size());
    if (swf::DynamicTextBox* box = live_text_box()) {
        box->set_text(line, true, true);
        // The box counts what it lays out (markup tags take no letter), so the reveal ends
        // exactly when the last glyph shows.
        box->build_if_dirty();
        letter_count = box->reveal_marks.count > 0 ? static_cast<int32_t>(box->reveal_marks.count) - 1 : 0;
    }
    if (tooltip_mode) revealed = letter_count;
    talking = !line_complete();
    show_revealed();
}

void DialogController::update() {
    if (!talking) return;
    if (reveal_rest) {
        reveal_rest = false;
        revealed = letter_count;
    } else {
        revealed = std::min<double>(letter_count, revealed + kLettersPerSecond * speed_factor * scaled_dt());
    }
    const int32_t shown = static_cast<int32_t>(std::floor(revealed));
    // One voice sound a frame at most, for the newest letter: a fast reveal would pile them up.
    if (shown > sounded_) {
        const size_t at = std::min<size_t>(static_cast<size_t>(shown) - 1, line.empty() ? 0 : line.size() - 1);
        if (!line.empty()) sound_letter(line[at]);
        sounded_ = shown;
    }
    show_revealed();
    if (line_complete()) talking = false;
}

void DialogController::show_revealed() {
    swf::DynamicTextBox* box = live_text_box();
    if (box == nullptr) return;
    const int32_t shown = static_cast<int32_t>(std::floor(revealed));
    box->reveal_limit = shown >= letter_count ? -1 : shown;
}

void DialogController::sound_letter(char16_t letter) {
    if (voice.empty() || entity == nullptr || entity->being_destroyed) return;
    char16_t lower = letter;
    if (lower >= u'A' && lower <= u'Z') lower = static_cast<char16_t>(lower - u'A' + u'a');
    if (lower < u'a' || lower > u'z') return;
    if (AudioSource* source = GetOrAddComponent<AudioSource>())
        source->play_sound_event(voice + "/voice_" + static_cast<char>(lower), 1.0, 1.0, 0.0, false);
}

}  // namespace brennic::dialogue
