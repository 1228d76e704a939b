/*
 * Types a line of dialogue into a text box letter by letter, with a moving mouth, voice sounds and
 * tags that change the delivery. Laying out the text turns each tag into an event stored in its
 * chunk; update then spends the frame's time on typing steps, and each step walks a cursor over
 * the chunks, applying the events it passes until it reaches a letter or a pause. Say must come
 * after init, which installs the tag handler, and it resets the whole state of the previous line.
 * The box and the head are held through handles and looked up again at each use, so either may be
 * absent.
 */
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/Uses.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "audio/SoundEffect/AudioEngine.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/battlefield/BattleEffects.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::dialogue {
namespace {

using Chunk = swf::FancyTextBoxChunk;

// The box's word for a tag it refuses is a second word of all ones; the kind goes one up so
// that no event is ever mistaken for it.
swf::FancyTextBoxUserData encode(DialogEvent e) {
    // A negative value survives the trip through the unsigned word: -1500 wraps around here, and
    // decode's cast back to signed gives -1500 again.
    return {static_cast<uint64_t>(e.value), static_cast<uint64_t>(static_cast<int64_t>(e.kind) + 1)};
}

DialogEvent decode(const swf::FancyTextBoxUserData& d) {
    return {static_cast<DialogEventKind>(static_cast<int32_t>(d.b) - 1), static_cast<int64_t>(d.a)};
}

// A whole decimal number, finite, whose thousandths fit the event's value.
bool read_number(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod sets errno on overflow, so the caller's value is put back afterwards; the overflow
    // itself shows as an infinite result and is refused below.
    const int saved = errno;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    errno = saved;
    // Trailing characters are refused, so "1.5x" is no number. The limit leaves room for the later
    // multiplication: 9.0e15 times 1000 is 9.0e18, just under the largest 64-bit signed value of
    // about 9.22e18.
    if (end == nullptr || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 9.0e15) return false;
    out = v;
    return true;
}

// Cuts towards zero: 1.5 becomes 1500, and 0.0004 becomes 0.
int64_t thousandths(double v) { return static_cast<int64_t>(std::trunc(v * 1000.0)); }

bool is_pause_mark(char16_t c) { return c == u'!' || c == u',' || c == u'.' || c == u':' || c == u';' || c == u'?'; }

bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

// Letters beyond ASCII: Latin, Greek, Cyrillic and the scripts above them, not their
// punctuation and symbol blocks.
bool is_other_letter(char16_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xFF00 && c <= 0xFF20) return false;
    // Halves of surrogate pairs are no letters, so characters outside the basic plane, such as
    // most emoji, stay silent.
    return !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

// Gives a lower-case letter or a digit, the names the voice sounds and mouth frames go by, or 0
// for a character that makes no sound.
char voice_letter_of(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return static_cast<char>(c);
    if (c >= u'A' && c <= u'Z') return static_cast<char>(c - u'A' + u'a');
    if (!is_other_letter(c)) return 0;
    // The same letter every time for one character, whatever was drawn before.
    Random r(0, 0, 0, 0);
    random_seed(r, c);
    // Keeping the top 53 bits gives a fraction from 0 up to but not including 1, so the letter
    // index runs from 0 to 25. A fraction of 0.5 gives 13, the letter "n".
    const double u = static_cast<double>(random_next(r) >> 11) * 0x1.0p-53;
    return static_cast<char>('a' + static_cast<int>(std::floor(26.0 * u)));
}

void DialogController::init(swf::DynamicTextBox* text_box, swf::MovieClip* talking_head) {
    head = PooledHandle<swf::DisplayObject>(talking_head);
    box = PooledHandle<swf::DisplayObject>(text_box);
    if (entity != nullptr && !entity->being_destroyed) {
        if (sfx_source == nullptr) sfx_source = GetOrAddComponent<AudioSource>();
        // The voice gets a source of its own because fade_older_voices lowers every older sound in
        // it; sound effects sharing the source would be faded too.
        if (voice_source == nullptr && scene != nullptr) voice_source = scene->AddComponent<AudioSource>(entity);
    }
    swf::DynamicTextBox* b = live_text_box();
    if (b == nullptr) return;
    b->config.colors["blurple"] = {0.5f, 0.1f, 0.9f, 1.0f};
    // The handler is stored in the text box, which may outlive this controller. Through the handle
    // a tag read after that yields an empty event instead of reaching a dead object.
    const PooledHandle<DialogController> self(this);
    b->config.tag_handler = [self](const std::vector<std::string>& tokens) {
        DialogController* c = self.get();
        return encode(c != nullptr ? c->handle_tag(tokens) : DialogEvent{});
    };
    if (!b->markup) b->enable_markup();
}

void DialogController::init_from_entity() {
    auto* renderer = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    swf::MovieClip* root = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    // init also runs when a child is missing, so the audio sources are set up even without a box
    // or a head.
    init(root != nullptr ? dynamic_cast<swf::DynamicTextBox*>(root->getChildByName("box")) : nullptr,
         root != nullptr ? dynamic_cast<swf::MovieClip*>(root->getChildByName("head")) : nullptr);
}

swf::DynamicTextBox* DialogController::live_text_box() const { return dynamic_cast<swf::DynamicTextBox*>(box.get()); }
swf::MovieClip* DialogController::live_head() const { return dynamic_cast<swf::MovieClip*>(head.get()); }

void DialogController::warn(const std::string& what) {
    const std::string line = (source.empty() ? std::string("a line of dialogue") : source) + ": " + what;
    // The list holds the warnings of the current line only, since Say clears it.
    warnings.push_back(line);
    Logger::warning(line, "DialogController");
}

int32_t DialogController::frame_of_label(const std::string& label) const {
    swf::MovieClip* h = live_head();
    const int32_t f = h != nullptr ? h->labelFrame(label) : -1;
    // An unknown label or a missing head gives frame 0, so a misspelt face label is not refused as
    // a malformed tag is.
    return f < 0 ? 0 : f;
}

// Runs while the box lays out its text, before the line is typed, so it only describes what should
// happen; apply_event carries it out when the cursor arrives. "[pause:0.5]", for example, becomes
// a Pause with the value 500.
DialogEvent DialogController::handle_tag(const std::vector<std::string>& tokens) {
    if (tokens.empty()) return {};
    const std::string& name = tokens[0];
    std::string written = "[";
    for (size_t i = 0; i < tokens.size(); ++i) written += (i > 0 ? ":" : "") + tokens[i];
    written += "]";
    // A translator's typo must not end the game: the tag is dropped from the line and named.
    auto refuse = [&](const std::string& form) {
        warn("the tag \"" + written + "\" is not written " + form + ": the line shows without it");
        return DialogEvent{};
    };
    auto number_tag = [&](DialogEventKind kind) {
        double n = 0.0;
        if (tokens.size() != 2 || !read_number(tokens[1], n)) return refuse("[" + name + ":<number>]");
        return DialogEvent{kind, thousandths(n)};
    };
    auto label_tag = [&](DialogEventKind kind) {
        if (tokens.size() != 2 || tokens[1].empty()) return refuse("[" + name + ":<face label>]");
        return DialogEvent{kind, frame_of_label(tokens[1])};
    };
    if (name == "pause") return number_tag(DialogEventKind::Pause);
    if (name == "speed") {
        // A speed of nothing or less would never let the line end.
        const DialogEvent e = number_tag(DialogEventKind::PushSpeed);
        // Tested after the conversion to thousandths, so a tiny speed such as 0.0004, which has
        // become 0, is refused as well. type_step divides by the speed.
        if (e.kind == DialogEventKind::PushSpeed && e.value <= 0) return refuse("[speed:<number above 0>]");
        return e;
    }
    if (name == "pitch") return number_tag(DialogEventKind::PushPitch);
    if (name == "volume") return number_tag(DialogEventKind::PushVolume);
    if (name == "/speed") return {DialogEventKind::PopSpeed, 0};
    if (name == "/pitch") return {DialogEventKind::PopPitch, 0};
    if (name == "/volume") return {DialogEventKind::PopVolume, 0};
    if (name == "/mood" || name == "/m") return {DialogEventKind::PopMood, 0};
    if (name == "face") return label_tag(DialogEventKind::SetFace);
    if (name == "mood" || name == "m") return label_tag(DialogEventKind::PushMood);
    if (name == "screenshake" || name == "ss") {
        // The bare tag means a strength of 10, written in thousandths like the explicit form.
        if (tokens.size() == 1) return {DialogEventKind::ScreenShake, 10000};
        double n = 0.0;
        if (tokens.size() != 2 || !read_number(tokens[1], n)) return refuse("[" + name + "] or [" + name + ":<number>]");
        return {DialogEventKind::ScreenShake, thousandths(n)};
    }
    if (name == "sfx") {
        if (tokens.size() != 2 || tokens[1].empty()) return refuse("[sfx:<sound>]");
        // An event has room for a number only, so the name goes into a list and the event carries
        // its index.
        sfx_names.push_back(tokens[1]);
        return {DialogEventKind::SoundEffect, static_cast<int64_t>(sfx_names.size()) - 1};
    }
    warn("the tag \"" + written + "\" is not one the dialogue knows: the line shows without it");
    return {};
}

void DialogController::Say(std::u16string text, std::string voice) {
    typing = true;
    fast = false;
    time_budget = 0.0;
    mouth_timer = 0.0;
    cursor_item = -1;
    cursor_char = -1;
    // An empty voice keeps the folder of the line before.
    if (!voice.empty()) voice_folder = voice + "/";
    swf::MovieClip* h = live_head();
    // The face the head shows now becomes the base mood of the line, so a line without face tags
    // leaves it unchanged.
    mood_stack.reset(h != nullptr ? std::max(h->current_frame, 0) : 0);
    speed_stack.reset(1.0);
    pitch_stack.reset(1.0);
    volume_stack.reset(1.0);
    pitch_step = 1.0;
    pitch_bend = 1.0;
    // These lists must be emptied before set_text, because the tags handled there fill the sound
    // names and the warnings anew.
    sfx_names.clear();
    warnings.clear();
    voiced.clear();
    rising_starts.clear();
    falling_starts.clear();
    swf::DynamicTextBox* b = live_text_box();
    if (b == nullptr) {
        // Nothing to type into: the line counts as said, so whoever waits for it goes on.
        typing = false;
        typed_count = -1;
        letter_count_ = 0;
        return;
    }
    // Laid out again even when unchanged, so the sound effects of its tags are known again.
    b->set_text(text, true, true);
    typed_count = 0;
    int32_t position = 0;
    int32_t after_mark = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(b->chunks.size()); ++i) {
        const Chunk& c = b->chunks[static_cast<size_t>(i)];
        // A chunk that is not text takes one position, like a single letter.
        const int32_t n = c.type == Chunk::Text ? static_cast<int32_t>(c.text.size()) : 1;
        for (int32_t j = 0; j < n; ++j) {
            if (!b->is_visible_position(i, j)) continue;
            const char16_t ch = c.type == Chunk::Text ? c.text[static_cast<size_t>(j)] : u' ';
            // The pitch bend of a sentence starts four positions before its closing mark, but not
            // before the end of the previous sentence. In "Hello?No." the question mark is at
            // position 5 and gives a rising start of 1; the full stop at 8 would give 4 but is
            // held to 6.
            if (ch == u'?' || ch == u'.') {
                (ch == u'?' ? rising_starts : falling_starts).push_back(std::max(position - 4, after_mark));
                after_mark = position + 1;
            }
            ++position;
        }
    }
    letter_count_ = position;
    b->reveal_limit = 0;
    // typed_count has to be -1 as well, since update copies it into the box's limit and would
    // otherwise hide the tooltip text again.
    if (tooltip_mode) {
        typing = false;
        typed_count = -1;
        b->reveal_limit = -1;
    }
}

// Moves to the next visible letter or pause and returns true, or returns false at the end with
// cursor_item at the chunk count. Other tags on the way take effect at once and cost no time. The
// caller must make sure that the box is alive.
bool DialogController::advance_cursor(double& delay) {
    swf::DynamicTextBox* b = live_text_box();
    const auto count = static_cast<int32_t>(b->chunks.size());
    auto length = [&](int32_t i) {
        const Chunk& c = b->chunks[static_cast<size_t>(i)];
        return c.type == Chunk::Text ? static_cast<int32_t>(c.text.size()) : 1;
    };
    while (true) {
        if (cursor_item < 0) {
            cursor_item = 0;
            cursor_char = 0;
        } else if (cursor_item < count && cursor_char + 1 < length(cursor_item)) {
            ++cursor_char;
        } else {
            ++cursor_item;
            cursor_char = 0;
        }
        if (cursor_item >= count) return false;
        // An empty text chunk has no character to look at, so the cursor passes on to the next
        // chunk.
        if (length(cursor_item) == 0) continue;
        const Chunk& c = b->chunks[static_cast<size_t>(cursor_item)];
        if (c.type == Chunk::GameTag) {
            const DialogEvent e = decode(c.user);
            apply_event(e, delay);
            if (e.kind == DialogEventKind::Pause) return true;
            continue;
        }
        if (b->is_visible_position(cursor_item, cursor_char)) return true;
    }
}

void DialogController::apply_event(const DialogEvent& e, double& delay) {
    switch (e.kind) {
    // Replaces the letter delay that type_step set beforehand. The result is still divided by the
    // current speed, so a pause of 0.5 at speed 2 lasts 0.25 seconds.
    case DialogEventKind::Pause: delay = static_cast<double>(e.value) / 1000.0; break;
    case DialogEventKind::PushSpeed: speed_stack.push(static_cast<double>(e.value) / 1000.0); break;
    case DialogEventKind::PushPitch: pitch_stack.push(static_cast<double>(e.value) / 1000.0); break;
    case DialogEventKind::PushVolume: volume_stack.push(static_cast<double>(e.value) / 1000.0); break;
    case DialogEventKind::PushMood: mood_stack.push(static_cast<int32_t>(e.value)); break;
    case DialogEventKind::PopSpeed: speed_stack.pop(); break;
    case DialogEventKind::PopPitch: pitch_stack.pop(); break;
    case DialogEventKind::PopVolume: volume_stack.pop(); break;
    case DialogEventKind::PopMood: mood_stack.pop(); break;
    case DialogEventKind::SetFace: mood_stack.set_top(static_cast<int32_t>(e.value)); break;
    case DialogEventKind::ScreenShake:
        // The integer division drops the thousandths: 10000 asks for 10, and 1500 asks for 1.
        if (auto* shake = battlefield::ScreenShake::of_scene(*this))
            shake->request(0.5, static_cast<double>(e.value / 1000));
        break;
    case DialogEventKind::SoundEffect:
        if (e.value >= 0 && e.value < static_cast<int64_t>(sfx_names.size()) && sfx_source != nullptr)
            sfx_source->play_sound_event(sfx_names[static_cast<size_t>(e.value)], 1.0, 1.0, 0.0, false);
        break;
    case DialogEventKind::None: break;
    }
}

void DialogController::type_step(double& delay) {
    swf::DynamicTextBox* b = live_text_box();
    delay = kLetterDelay;
    // The second check tells a letter from a pause, for which advance_cursor also returns true; it
    // is skipped at the end of the text, where the cursor points at no chunk.
    const bool visible = advance_cursor(delay) && b->is_visible_position(cursor_item, cursor_char);
    if (cursor_item >= static_cast<int32_t>(b->chunks.size())) typing = false;
    swf::MovieClip* h = live_head();
    // Set after the cursor has moved, so a mood tag shows its face together with the letter that
    // follows it.
    if (h != nullptr) h->gotoAndStop(mood_stack.top());
    if (visible) {
        ++typed_count;
        // The bend grows by one step per letter. In "Hello?" the step turns to 1.06 on the "H", so
        // the "e" is voiced at 1.06, the first "l" at about 1.12 and the "o" at about 1.26.
        pitch_bend *= pitch_step;
        const Chunk& c = b->chunks[static_cast<size_t>(cursor_item)];
        const char16_t ch = c.type == Chunk::Text ? c.text[static_cast<size_t>(cursor_char)] : u' ';
        if (is_space(ch)) delay = kSpaceDelay;
        if (is_pause_mark(ch)) {
            delay = kPunctuationDelay;
            if (ch == u'?' || ch == u'.') {
                pitch_step = 1.0;
                pitch_bend = 1.0;
            }
        }
        // Comes after the reset above, because the mark that ends one sentence can also be the
        // position where the next bend starts; the other way round, the reset would wipe out the
        // new step.
        if (std::find(rising_starts.begin(), rising_starts.end(), typed_count) != rising_starts.end()) pitch_step = 1.06;
        if (std::find(falling_starts.begin(), falling_starts.end(), typed_count) != falling_starts.end()) pitch_step = 0.98;
        voice_letter(ch, delay);
    }
    // Adds to what is left of the budget instead of replacing it, so time overshot in one frame
    // counts towards the next letter.
    time_budget += delay / speed_stack.top();
}

void DialogController::voice_letter(char16_t ch, double delay) {
    const char letter = voice_letter_of(ch);
    if (letter == 0) return;
    // Letters use mouth frames 1 to 26 and digits 28 to 37; the comparison works because digits
    // come before letters in ASCII.
    const int32_t mouth_frame = letter >= 'a' ? letter - 'a' + 1 : letter - '0' + 28;
    if (mouth_by_letter) {
        if (swf::MovieClip* h = live_head())
            if (auto* mouth = dynamic_cast<swf::MovieClip*>(h->findChild("mouth"))) mouth->gotoAndStop(mouth_frame);
        mouth_timer = 0.05;
    } else {
        // A mouth that is already open keeps its timer, so quick letters do not hold it open
        // without a break.
        if (!mouth_open) mouth_timer = 0.0;
        mouth_open = true;
    }
    // Only the letter that ends this frame's typing speaks: a fast line would pile voices up.
    if (time_budget + delay / speed_stack.top() < 0.0) return;
    const std::string sound = voice_folder + "voice_" + letter;
    voiced.push_back({sound, volume_stack.top(), pitch_bend});
    if (voice_source != nullptr) voice_source->play_sound_event(sound, volume_stack.top(), pitch_bend, 0.0, false);
}

void DialogController::update() {
    const double t = scaled_dt();
    swf::DynamicTextBox* b = live_text_box();
    if (typing && b == nullptr) typing = false;
    if (typing && b != nullptr) {
        time_budget -= t * speed_factor * (fast ? 10.0 : 1.0);
        // A budget below zero means that letters are due, and several may be typed in one frame:
        // with -0.08 and delays of 0.03, three letters follow before it reaches 0.01. A new line
        // starts at 0, so its first letter comes as soon as any time passes.
        while (typing && time_budget < 0.0) {
            double delay = 0.0;
            type_step(delay);
        }
    }
    if (swf::MovieClip* h = live_head()) {
        auto* mouth = dynamic_cast<swf::MovieClip*>(h->findChild("mouth"));
        if (mouth_by_letter) {
            if (mouth_timer < 0.0 && mouth != nullptr) mouth->gotoAndStop(0);
            mouth_timer -= t;
        } else if (mouth_open) {
            // One cycle takes a sixth of a second, open for the first 0.7 of it and closed for the
            // rest; then the flag drops and the next voiced letter can open the mouth again.
            mouth_timer += 6.0 * t;
            if (mouth_timer > 1.0) {
                mouth_timer = 0.0;
                mouth_open = false;
            }
            if (mouth != nullptr) mouth->gotoAndStop(mouth_open && mouth_timer < 0.7 ? 1 : 0);
        }
    }
    // A line stopped before its end keeps showing what was typed: the rest must not pop in while
    // its bubble closes.
    if (b != nullptr) b->reveal_limit = typed_count;
    fade_older_voices(t);
}

void DialogController::fade_older_voices(double t) {
    if (voice_source == nullptr) return;
    // A stopped sound (a channel's limit cut it) is silent already and no longer counts as newer.
    auto playing = [](const PlayingSound* s) { return s != nullptr && !s->stopped; };
    auto newer = static_cast<double>(std::count_if(voice_source->sounds.begin(), voice_source->sounds.end(), playing));
    for (PlayingSound* s : voice_source->sounds) {
        if (!playing(s)) continue;
        // After this, newer is the number of playing sounds further back in the list, which is
        // read as oldest first. With three playing, the first has 2, the second 1, and the last 0,
        // which ends the loop at full volume.
        newer -= 1.0;
        if (newer <= 0.0) break;
        // The exponent scales with the frame time, so the fade does not depend on the frame rate:
        // in a frame of a sixtieth of a second, one newer sound leaves 0.9 of the volume and two
        // leave 0.81.
        s->volume_mult *= std::pow(0.9, newer * 60.0 * t);
        s->volume = s->volume_mult * s->base_volume;
        s->send_volume();
    }
}

}  // namespace brennic::dialogue
