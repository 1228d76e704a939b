// The dialogue's own tags: what a marked-up line shows, how it is timed and voiced, what its
// tags do to the talking head and the screen, and what a tag written wrong does: the line shows
// without it and a warning names where the line came from; the game goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundEffect/AudioEngine.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/DialogTest.h"
#include "game/view/music/GameAudio.h"
#include "game/dialogue/DialogueWorld.h"
#include "util/text/Csv.h"

namespace brennic::dialogue_test {
namespace {

using dialogue::DialogController;

// The launcher's dialogue test scene: a real character clip with its real text box.
struct MarkupWorld : DialogueWorld {
    MarkupWorld() {
        test = dialogue::open_dialog_test(*director);
        fixed();
        line = test != nullptr ? test->dialog_controller : nullptr;
    }
    swf::DynamicTextBox* box() const { return line->live_text_box(); }
    // The text the box lays out, tags taken away.
    std::u16string shown() const {
        std::u16string out;
        for (const auto& c : box()->chunks)
            if (c.type == swf::FancyTextBoxChunk::Text) out += c.text;
        return out;
    }
    void say(const std::u16string& text) {
        line->source = "data/text/test.csv: LINE_KEY";
        line->Say(text, "");
    }
    // Steps until the line is typed (at most a minute); the number of steps taken.
    int type_out() {
        int n = 0;
        while (line->typing && n < 3600) {
            fixed();
            ++n;
        }
        return n;
    }
    dialogue::DialogTest* test = nullptr;
    DialogController* line = nullptr;
};

TEST(DialogMarkup, AMarkedUpLineShowsItsTextAndEveryTagWrittenWrongIsDroppedWithAWarning) {
    MarkupWorld w;
    ASSERT_NE(w.line, nullptr);
    ASSERT_NE(w.box(), nullptr);
    struct Case {
        const char16_t* text;
        const char16_t* shown;
        const char* warning;  // a part of the one warning, or null for none
    };
    const Case cases[] = {
        {u"[b]Hi[/b] [c:blurple]there[/c]", u"Hi there", nullptr},
        {u"[speed:2]Quick[/speed] [pause:0.1][mood:happy]now[/mood][face:talking]", u"Quick now", nullptr},
        {u"[pitch:1.5][volume:0.5]Up[/volume][/pitch][ss][ss:2.5][sfx:Ding]", u"Up", nullptr},
        {u"Wait[pause:soon] now", u"Wait now", "\"[pause:soon]\" is not written [pause:<number>]"},
        {u"Wait[pause:1:2] now", u"Wait now", "\"[pause:1:2]\""},
        {u"Wait[pause] now", u"Wait now", "\"[pause]\""},
        {u"[speed:2x]Fast", u"Fast", "\"[speed:2x]\""},
        {u"[speed:0]Stuck", u"Stuck", "\"[speed:0]\" is not written [speed:<number above 0>]"},
        {u"[pause:1e400]Long", u"Long", "\"[pause:1e400]\""},
        {u"[pitch:nan]Odd", u"Odd", "\"[pitch:nan]\""},
        {u"[face]Hm", u"Hm", "\"[face]\" is not written [face:<face label>]"},
        {u"[m:]Hm", u"Hm", "\"[m]\" is not written [m:<face label>]"},
        {u"[ss:loud]Boom", u"Boom", "\"[ss:loud]\""},
        {u"[sfx]Ding", u"Ding", "\"[sfx]\""},
        {u"[pasue:1]Typo", u"Typo", "\"[pasue:1]\" is not one the dialogue knows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wide_to_utf8(c.text)));
        w.say(c.text);
        EXPECT_EQ(w.shown(), c.shown);
        if (c.warning == nullptr) {
            EXPECT_TRUE(w.line->warnings.empty()) << (w.line->warnings.empty() ? "" : w.line->warnings[0]);
        } else {
            ASSERT_EQ(w.line->warnings.size(), 1u);
            EXPECT_EQ(w.line->warnings[0].rfind("data/text/test.csv: LINE_KEY: ", 0), 0u) << w.line->warnings[0];
            EXPECT_NE(w.line->warnings[0].find(c.warning), std::string::npos) << w.line->warnings[0];
        }
        // The line still types to its end, every letter of it.
        EXPECT_LT(w.type_out(), 3600);
        EXPECT_EQ(w.line->typed_count, w.line->letter_count());
        EXPECT_EQ(w.box()->reveal_limit, w.line->letter_count()) << "the box shows every typed letter";
    }
}

TEST(DialogMarkup, LettersPunctuationSpeedAndPausesTakeTheirTimes) {
    MarkupWorld w;
    ASSERT_NE(w.line, nullptr);
    struct Case {
        const char16_t* text;
        int still_typing;  // steps of 1/60 s after which the line is still typed
        int done;          // and after which it is whole
    };
    const Case cases[] = {
        // Five letters at 0.03 s and 0.3 s after the period: 0.45 s.
        {u"Hello.", 26, 29},
        // Eight letters: 0.24 s; at double speed for half of them: 0.18 s.
        {u"abcdefgh", 13, 16},
        {u"[speed:2]abcd[/speed]efgh", 9, 12},
        // A pause of 0.5 s between two letters: 0.56 s; at double speed the pause is halved too.
        {u"a[pause:0.5]b", 32, 35},
        {u"[speed:2]a[pause:0.5]b", 15, 18},
        // A space waits 0.05 s.
        {u"a b", 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wide_to_utf8(c.text)));
        w.say(c.text);
        w.fixed(c.still_typing);
        EXPECT_TRUE(w.line->typing);
        EXPECT_GE(w.box()->reveal_limit, 0) << "only part of the line shows";
        w.fixed(c.done - c.still_typing);
        EXPECT_FALSE(w.line->typing);
        EXPECT_TRUE(w.line->warnings.empty());
    }
    // Fast typing is ten times as fast: the same eight letters in two or three steps.
    w.say(u"abcdefgh");
    w.line->fast = true;
    EXPECT_LE(w.type_out(), 3);
    EXPECT_LT(w.line->voiced.size(), 4u) << "only the letter that ends a step is voiced";
}

TEST(DialogMarkup, TheVoiceFallsBeforeAPeriodAndRisesBeforeAQuestion) {
    MarkupWorld w;
    ASSERT_NE(w.line, nullptr);
    w.say(u"Hello.");
    w.type_out();
    ASSERT_EQ(w.line->voiced.size(), 5u);
    const char* letters[] = {"h", "e", "l", "l", "o"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.line->voiced[i].sound, std::string("NPC_VoiceTest/voice_") + letters[i]);
        EXPECT_NEAR(w.line->voiced[i].pitch, std::pow(0.98, static_cast<double>(i)), 1e-9) << i;
    }
    // "Is it you?": the '?' is at position 9, so positions 5 to 8 rise; the 't' before is level.
    w.say(u"Is it you?");
    w.type_out();
    ASSERT_EQ(w.line->voiced.size(), 7u);  // I s i t y o u
    EXPECT_DOUBLE_EQ(w.line->voiced[3].pitch, 1.0);
    EXPECT_NEAR(w.line->voiced[4].pitch, 1.06 * 1.06, 1e-9);
    EXPECT_NEAR(w.line->voiced[6].pitch, std::pow(1.06, 4), 1e-9);
    // A short question has no room to rise; upper and lower case share a voice; a Latin letter
    // beyond ASCII is always the same one.
    w.say(u"Why? WHY \u00e9\u00e9");
    w.type_out();
    ASSERT_EQ(w.line->voiced.size(), 8u);
    for (const auto& v : w.line->voiced) EXPECT_DOUBLE_EQ(v.pitch, 1.0) << v.sound;
    EXPECT_EQ(w.line->voiced[0].sound, w.line->voiced[3].sound);
    EXPECT_EQ(w.line->voiced[6].sound, w.line->voiced[7].sound);
    EXPECT_EQ(w.line->voiced[6].sound.size(), std::string("NPC_VoiceTest/voice_a").size());
    // A volume tag sets the voice's volume until it closes.
    w.say(u"[volume:0.25]a[/volume] b");
    w.type_out();
    ASSERT_EQ(w.line->voiced.size(), 2u);
    EXPECT_DOUBLE_EQ(w.line->voiced[0].volume, 0.25);
    EXPECT_DOUBLE_EQ(w.line->voiced[1].volume, 1.0);
}

// The game's sound on the in-memory mixer for the life of one test, so the voices' volumes can be
// read back from the voices themselves.
struct MemoryMixer {
    explicit MemoryMixer(MarkupWorld& w) {
        test::use_memory_mixer(w.settings, backend);
        music::start_game_audio(*w.director);
    }
    ~MemoryMixer() { test::end_memory_mixer(); }
    NullAudioBackend* backend = nullptr;
};

TEST(DialogMarkup, OlderVoicesDieAwayUnderNewerOnes) {
    MarkupWorld w;
    ASSERT_NE(w.line, nullptr);
    MemoryMixer mixer(w);
    ASSERT_NE(mixer.backend, nullptr) << "the game's sound did not start on the in-memory mixer";
    AudioSource* voices = w.line->voice_source;
    ASSERT_NE(voices, nullptr);
    w.say(u"abc");
    // Nothing renders the mixer, so every letter's voice keeps playing to the end of the test.
    auto steps_until = [&](size_t count) {
        for (int i = 0; i < 60 && voices->sounds.size() < count; ++i) w.fixed();
        AudioEngine::instance()->finish_loads();
        return voices->sounds.size();
    };
    auto faded = [](const PlayingSound* s) { return s->volume / s->base_volume; };
    ASSERT_EQ(steps_until(2), 2u);
    const double first_at_two = faded(voices->sounds[0]);
    EXPECT_DOUBLE_EQ(faded(voices->sounds[1]), 1.0) << "the newest voice plays at its own volume";
    ASSERT_EQ(steps_until(3), 3u);
    const PlayingSound* first = voices->sounds[0];
    const PlayingSound* second = voices->sounds[1];
    const PlayingSound* third = voices->sounds[2];
    EXPECT_LT(faded(first), first_at_two) << "the first voice went on at full volume under the second";
    const double first_at_three = faded(first);
    const double second_at_three = faded(second);
    // Each step of 1/60 s takes 10 % off a voice for every newer one: two newer for the first
    // letter, one for the second, none for the third.
    w.fixed(5);
    EXPECT_NEAR(faded(first), first_at_three * std::pow(0.9, 10), 1e-9);
    EXPECT_NEAR(faded(second), second_at_three * std::pow(0.9, 5), 1e-9);
    EXPECT_DOUBLE_EQ(faded(third), 1.0);
    // And the mixer hears it: the voice's own volume is the faded one.
    for (const PlayingSound* s : {first, second, third}) {
        ASSERT_NE(s->voice, nullptr);
        EXPECT_NEAR(mixer.backend->voice_volume(s->voice), s->volume, 1e-6);
    }
}

TEST(DialogMarkup, MoodsAndFacesSetTheHeadAndAScreenShakeShakesTheScene) {
    MarkupWorld w;
    ASSERT_NE(w.line, nullptr);
    swf::MovieClip* head = w.line->live_head();
    ASSERT_NE(head, nullptr);
    w.say(u"[mood:happy]A[face:talking]B[/mood]C");
    const int32_t base = w.line->mood_stack.top();
    const int32_t happy = head->labelFrame("happy");
    const int32_t talking = head->labelFrame("talking");
    ASSERT_GT(happy, 0);
    ASSERT_NE(happy, base);
    w.fixed();
    EXPECT_EQ(head->current_frame, happy);
    w.fixed(2);
    EXPECT_EQ(head->current_frame, talking) << "the face replaces the mood on top";
    w.fixed(2);
    EXPECT_EQ(head->current_frame, base) << "the mood's end returns to the frame below it";

    struct Case {
        const char16_t* text;
        double amplitude;
    };
    for (const Case c : {Case{u"[ss]x", 10.0}, Case{u"[screenshake:2.5]x", 2.0}}) {
        SCOPED_TRACE(std::string(wide_to_utf8(c.text)));
        auto* old = static_cast<battlefield::ScreenShake*>(w.test->owning_scene()->first_of_type(battlefield::ScreenShake::kTypeId));
        if (old != nullptr) old->amplitude = old->remaining = old->duration = 0.0;
        w.say(c.text);
        w.line->update();
        auto* shake = static_cast<battlefield::ScreenShake*>(w.test->owning_scene()->first_of_type(battlefield::ScreenShake::kTypeId));
        ASSERT_NE(shake, nullptr);
        EXPECT_DOUBLE_EQ(shake->amplitude, c.amplitude);
        EXPECT_GE(shake->remaining, 0.5 - 1e-9);
    }
}

TEST(DialogMarkup, AScriptsLineWithABrokenTagIsShownWithoutItAndNamedByScriptPieceAndText) {
    DialogueWorld w(Scripts{{"typo.ruk", "movieclip NPCTutorial sequences { s { dialog TYPO_LINE wait_for click get_token done } }"}});
    CsvTable table;
    parse_csv(table, "key,en\nTYPO_LINE,\"Well [pause:0,5]then.\"\n");
    strings_database().load_table(table, "test");
    NPCDialogController* npc = w.talker("typo.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    w.fixed(15);
    ASSERT_NE(npc->dialog_controller, nullptr);
    ASSERT_NE(npc->dialog_controller->live_text_box(), nullptr);
    ASSERT_EQ(npc->faults.size(), 1u);
    EXPECT_NE(npc->faults[0].find("data/npc_scripts/typo.ruk: sequence \"s\" piece 0 (text \"TYPO_LINE\"): the tag \"[pause:0,5]\""),
              std::string::npos)
        << npc->faults[0];
    w.until_line_shown(*npc);
    EXPECT_FALSE(npc->dialog_controller->typing);
    w.click();
    w.fixed();
    w.click();
    w.fixed(3);
    EXPECT_TRUE(npc->HasFlag("done")) << "the script goes on past the line";
}

}  // namespace
}  // namespace brennic::dialogue_test
