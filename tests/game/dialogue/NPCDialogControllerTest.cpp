// The talking characters: scripts refused entry by entry, sequences that pass at once, the
// once-flags, lines driven by real clicks and by holding S, the bubble, shakes and input locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/battlefield/BattleEffects.h"
#include "brennicswf/util/ScriptBindings.h"
#include "game/rules/cats/CatData.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/DialogPieces.h"
#include "rendering/Material.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Prompts.h"
#include "game/view/music/GameAudio.h"
#include "game/view/music/QuilsicController.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundEffect/SoundData.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "tests/common/WarningCapture.h"
#include "util/text/StringsDatabase.h"
#include "game/dialogue/DialogueWorld.h"

namespace brennic::dialogue_test {
namespace {

// Both strings must stand in the same fault, in either order and with the same case; one fault
// with the first and another with the second do not count. An empty list gives false.
bool mentions(const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
    for (const std::string& f : faults)
        if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
    return false;
}

TEST(NPCDialogScripts, BadScriptsAreRefusedEntryByEntryNamingTheFile) {
    struct Case {
        const char* text;  // null: no file at all
        const char* entry;
        const char* what;
    };
    // The messages count pieces from 1, unlike piece_index, which starts at 0: in "s { get_token a
    // cancelable 3 }" the faulty cancelable is piece 2.
    const Case cases[] = {
        {nullptr, "data/npc_scripts/bad.ruk", "missing"},
        // A script that does not parse was the ruk error that ended the game.
        {"sequences { s { delay 1 }", "RUK ERROR: missing a '}' somewhere", "has no lines"},
        {"sequences [ a b ]", "\"sequences\"", "not an object"},
        {"sequences { s { delay soon } }", "sequence \"s\", piece 1 (\"delay\")", "wants a number, has text"},
        {"sequences { s { get_token a cancelable 3 } }", "sequence \"s\", piece 2 (\"cancelable\")", "yes/no"},
        {"sequences { s [ HELLO ] }", "sequence \"s\", piece 1", "no key"},
        {"sequences { s { screenshake [ big ] } }", "piece 1 (\"screenshake\")", "a number or a list"},
        {"sequences { s { unlock_class { name Tank } } }", "sequence \"s\", piece 1 (\"unlock_class\")", "wants text, has an object"},
        {"movieclip NoSuchClipAnywhere", "NoSuchClipAnywhere", "not in the game's art"},
        {"states_and_transitions { states { a [ a ] } transitions { x a } }", "transition \"x\"", "does not name"},
    };
    // Each case builds a world of its own, because the constructor empties the resource manager
    // and the file cache; otherwise the bad.ruk of one case could still be cached for the next.
    for (const Case& c : cases) {
        std::map<std::string, std::string> scripts;
        if (c.text != nullptr) scripts["bad.ruk"] = c.text;
        DialogueWorld w(scripts);
        NPCDialogController* npc = w.talker("bad.ruk");
        ASSERT_NE(npc, nullptr);
        // The entry links the two checks: the first ties it to the file's path, the second ties it
        // to the reason. On failure the script text is printed to tell the cases apart.
        EXPECT_TRUE(mentions(npc->faults, "data/npc_scripts/bad.ruk", c.entry)) << (c.text ? c.text : "(missing)");
        EXPECT_TRUE(mentions(npc->faults, c.entry, c.what)) << (c.text ? c.text : "(missing)");
        // The character goes on without what was refused.
        npc->StartSequence("s", nullptr, false);
        w.fixed(3);
    }
}

// The campaign's own pieces: the organ grinder's name (the platform's persona name first), a piece
// of furniture drawn from the list into the house's inventory, the house's music muffled back and
// the office's theme cleared of its filter; outside an office there is no theme, and it says so.
TEST(NPCDialogScripts, TheCampaignsPiecesNameTheGrinderGiveFurnitureAndRestartTheMusic) {
    // Each sequence holds a single piece, so that its effect can be checked alone after one step.
    DialogueWorld w(Scripts{{"camp.ruk", "sequences { name { set_organ_name Grinder } chair { get_random_furniture_piece [ Basket ] } "
                                         "none { get_random_furniture_piece [ ] } house { restart_house_music x } "
                                         "office { restart_npc_music x } }"}});
    // The temporary folder is set before the campaign is added, so the campaign is made with it as
    // its user folder.
    test::TempUserFolder saves;
    director::set_saves_user_folder(w.director->context, saves.folder());
    auto* campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
        w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
    ASSERT_NE(campaign, nullptr);
    ASSERT_NE(campaign->progression, nullptr);
    ASSERT_NE(campaign->house_inventory, nullptr);
    auto* music = w.director->shared_scene->AddComponent<music::QuilsicController>(w.director->shared_scene->create_entity());
    ASSERT_NE(music, nullptr);
    NPCDialogController* npc = w.talker("camp.ruk");
    ASSERT_NE(npc, nullptr);
    // A failed ASSERT in here leaves only the lambda, not the test. The sequence must be over
    // after one step, not just to show that the piece takes no time, but because StartSequence
    // refuses a new sequence while another runs.
    const auto run = [&](const char* sequence) {
        ASSERT_TRUE(npc->StartSequence(sequence, nullptr, false)) << sequence;
        w.fixed();
        ASSERT_EQ(npc->current_sequence, nullptr) << sequence;
    };
    run("name");
    EXPECT_EQ(campaign->progression->organ_name, "Grinder") << "no persona name here: the script's";
    EXPECT_TRUE(campaign->progression->organname_set);

    // Sizes are compared with the count before, so furniture that a new campaign may already own
    // does not matter.
    const size_t before = campaign->house_inventory->pieces().size();
    run("chair");
    ASSERT_EQ(campaign->house_inventory->pieces().size(), before + 1);
    EXPECT_EQ(campaign->house_inventory->pieces().back()->name, "Basket");
    EXPECT_EQ(campaign->house_inventory->pieces().back()->flags & 2, 0) << "a plain piece, not a rare one";
    // An empty list has nothing to draw from: the inventory stays at the one piece that "chair"
    // added, and the fault names the piece.
    run("none");
    EXPECT_EQ(campaign->house_inventory->pieces().size(), before + 1);
    EXPECT_TRUE(mentions(npc->faults, "get_random_furniture_piece", "names no furniture"));

    run("house");
    EXPECT_EQ(music->filter_type, 1);
    EXPECT_FLOAT_EQ(music->filter_frequency, 1500.0f);
    EXPECT_FLOAT_EQ(music->filter_mix_target, 1.0f);
    EXPECT_DOUBLE_EQ(music->filter_mix_speed, 2.0);
    // This runs after "house", so the target of 0 must replace the 1 which that sequence left. The
    // filter is cleared even though there is no office theme to start and a fault is recorded for
    // it.
    run("office");
    EXPECT_FLOAT_EQ(music->filter_mix_target, 0.0f);
    EXPECT_DOUBLE_EQ(music->filter_mix_speed, 0.5);
    EXPECT_TRUE(mentions(npc->faults, "restart_npc_music", "outside an office"));
}

// "unlock_class": the class joins the save's unlocked classes and the paper popup says so over
// the dialogue, whose next line waits under it until the player lets it go; a class the class
// table lacks unlocks nothing and is named.
TEST(NPCDialogScripts, UnlockClassUnlocksItAndTheNextLineWaitsForItsMessage) {
    DialogueWorld w(Scripts{{"cls.ruk", "sequences { give { unlock_class Jester dialog DIALOG_TEST_HELLO } "
                                        "typo { unlock_class Jestr } }"}});
    content::ContentErrors errors;
    // The class table is set for the whole process, not for this world, and must be there before
    // unlock_class runs, which looks up the class name in it. The test takes it away again at its
    // end.
    cats::set_cat_content(cats::CatContent::load(errors));
    test::TempUserFolder saves;
    director::set_saves_user_folder(w.director->context, saves.folder());
    // It is declared outside the block because the object from use_streams() lives only until the
    // block ends, while the campaign is needed for the rest of the test.
    director::QuilDirector* campaign = nullptr;
    {
        auto work = w.director->use_streams();
        campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
            w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
    }
    ASSERT_NE(campaign, nullptr);
    // The names are counted instead of searched for, so that a class listed twice fails as well.
    // The save may already hold Jester: one entry is expected after the unlock in either case, and
    // the earlier count only goes into the message.
    const auto unlocked = [&](const std::string& name) {
        const std::vector<std::string>& classes = campaign->save.unlocks(saves::QuilSaveFile::Classes);
        return std::count(classes.begin(), classes.end(), name);
    };
    const auto before = unlocked("Jester");
    NPCDialogController* npc = w.talker("cls.ruk");
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(npc->StartSequence("give", nullptr, false));
    w.fixed();
    EXPECT_EQ(unlocked("Jester"), 1) << "unlocked " << before << " times before";
    Scene* popup = w.director->GetLiveScene("UnlockMessage");
    ASSERT_NE(popup, nullptr) << "no unlock message";
    auto* message = static_cast<menus::UnlockMessage*>(popup->first_of_type(menus::UnlockMessage::kTypeId));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->panel, nullptr);
    Renderer* r = message->panel->live_renderer();
    // The cast gives null both for a missing child and for one that is not a text box, so the
    // assertion below covers both.
    auto* text = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("prompt")) : nullptr;
    ASSERT_NE(text, nullptr);
    // This check alone would also hold if the lookup handed back the key itself for want of a
    // text; the next one rules that out.
    EXPECT_EQ(text->text, strings_database().lookup("CLASS_UNLOCK_JESTER", true));
    EXPECT_NE(text->text, u"CLASS_UNLOCK_JESTER") << "the demo has no text for the unlock";
    auto* shell = r != nullptr ? dynamic_cast<swf::MovieClip*>(r->find_child("shell")) : nullptr;
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->currentLabel(), "UnlockClass_Jester");

    // The talk waits under the paper: no line until it is let go.
    w.fixed(60);
    EXPECT_TRUE(w.scene->paused);
    EXPECT_TRUE(npc->current_line.empty()) << wide_to_utf8(npc->current_line);
    // The click is sent only when the message takes input; otherwise a popup that stays open would
    // not show whether the click or the closing failed.
    ASSERT_TRUE(message->input_enabled);
    w.click();
    // The popup gets at most 120 steps, two seconds, to leave. The loop also ends when that time
    // runs out, so the check after it is what tells the two endings apart.
    for (int i = 0; i < 120 && w.director->GetLiveScene("UnlockMessage") != nullptr; ++i) w.fixed();
    EXPECT_EQ(w.director->GetLiveScene("UnlockMessage"), nullptr);
    EXPECT_FALSE(w.scene->paused);
    w.fixed(5);
    EXPECT_FALSE(npc->current_line.empty()) << "the next line never came";

    // A second talker is needed, since the first is still in its line and would refuse another
    // sequence. Its list of faults is its own as well.
    NPCDialogController* other = w.talker("cls.ruk");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->StartSequence("typo", nullptr, false));
    w.fixed();
    EXPECT_EQ(unlocked("Jestr"), 0);
    EXPECT_EQ(w.director->GetLiveScene("UnlockMessage"), nullptr);
    EXPECT_TRUE(mentions(other->faults, "unlock_class", "no class \"Jestr\""));
    // All that was made with the class table goes before the table does. The world's own
    // destructor would be too late for that, as it runs only after the last line of the test.
    w.director->destroy_all();
    cats::set_cat_content(nullptr);
}

TEST(NPCDialogScripts, ASequenceThatStartsItselfForeverIsStoppedWithAMessage) {
    // The path is a, b, the token x, then a again, where it is stopped. All of this falls within
    // one step; x stays set because its piece ran before the refused start, and the talker is left
    // with no current sequence, free for another.
    DialogueWorld w(Scripts{{"loop.ruk", "sequences { a { do_sequence b } b { get_token x do_sequence a } }"}});
    NPCDialogController* npc = w.talker("loop.ruk");
    EXPECT_TRUE(npc->StartSequence("a", nullptr, false));
    w.fixed();
    EXPECT_TRUE(mentions(npc->faults, "data/npc_scripts/loop.ruk", "starts itself again")) << npc->faults.size();
    EXPECT_EQ(npc->current_sequence, nullptr);
    EXPECT_TRUE(npc->HasFlag("x"));
}

TEST(NPCDialogScripts, PiecesThatAreDoneAtOnceAllPassInOneFrame) {
    // Token a is set and cleared again, and b comes last, so b without a shows that the pieces ran
    // in order to the end. The unknown made_up_kind is passed over without a fault, and the lock
    // is undone by the unlock after it.
    DialogueWorld w(Scripts{{"quick.ruk", "sequences { s { get_token a next_sequence x made_up_kind 4 cancelable true "
                                   "lock_mouse y unlock_mouse y clear_token a get_token b } }"}});
    NPCDialogController* npc = w.talker("quick.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    // StartSequence alone does not finish even such a sequence: it stays current until the next
    // step runs the remaining pieces.
    EXPECT_NE(npc->current_sequence, nullptr);
    w.fixed();
    EXPECT_EQ(npc->current_sequence, nullptr);
    EXPECT_FALSE(npc->HasFlag("a"));
    EXPECT_TRUE(npc->HasFlag("b"));
    EXPECT_TRUE(npc->mouse_unlocked);
    EXPECT_TRUE(npc->cancelable) << "the end of a sequence keeps what its pieces set";
    EXPECT_TRUE(npc->faults.empty());
    // The key is the script's name, a dot and the token, so b here becomes "quick.ruk.b" and a
    // token b of another script would have a different key.
    EXPECT_EQ(npc->flags.count("quick.ruk.b"), 1u) << "flags are stored with the script's name";
}

TEST(NPCDialogScripts, OneSequenceAtATimeAndOnceMeansOnceUntilTheFlagIsCleared) {
    DialogueWorld w(Scripts{{"once.ruk", "sequences { a { wait_for go } b { get_token b_ran } }"}});
    NPCDialogController* npc = w.talker("once.ruk");
    // With true as the last argument, the start also sets a flag under the sequence's own name,
    // which is what the later start meets and what ClearFlag("a") removes.
    ASSERT_TRUE(npc->StartSequence("a", nullptr, true));
    EXPECT_FALSE(npc->StartSequence("b", nullptr, false)) << "another runs";
    EXPECT_EQ(npc->CurrentPiece().name, "wait_for");
    // A name that is not the awaited one is refused and leaves the wait standing, so "go" can
    // still answer it.
    EXPECT_FALSE(npc->TryCompleteWait("stop"));
    EXPECT_TRUE(npc->TryCompleteWait("go"));
    // The wait is used up by the first answer at once, before a step has run; the sequence itself
    // moves on only in the step below.
    EXPECT_FALSE(npc->TryCompleteWait("go")) << "a wait is answered once";
    w.fixed();
    EXPECT_EQ(npc->current_sequence, nullptr);
    EXPECT_FALSE(npc->StartSequence("a", nullptr, true)) << "its once-flag is set";
    EXPECT_FALSE(npc->StartSequence("missing", nullptr, false));
    npc->ClearFlag("a");
    EXPECT_TRUE(npc->StartSequence("a", nullptr, false));
}

TEST(NPCDialogScripts, TheNpcNameOfALabelIsTheLastListedPartItContains) {
    // Case is ignored, and the order within the label does not count: Tink and Steven give Steven
    // either way round, because Steven comes later in the list. In the same way OrganGrinder wins
    // over Frank. A label with no listed part keeps the name passed in.
    const std::pair<const char*, const char*> cases[] = {
        {"ButchAngry", "Butch"},      {"talk_jack", "BabyJack"},        {"BABYJACK_idle", "BabyJack"},
        {"tink_and_steven", "Steven"}, {"steven_and_tink", "Steven"}, {"frank_organgrinder", "OrganGrinder"},
        {"idle", "Previous"},
    };
    for (const auto& [label, name] : cases) EXPECT_EQ(dialogue::npc_name_from_label(label, "Previous"), name) << label;
    // Through the piece itself, a label that no state lists takes state 0.
    DialogueWorld w(Scripts{{"pose.ruk", "movieclip NPCTutorial states_and_transitions { states { idle [ idle ] offscreen [ offscreen ] } } "
                                  "sequences { s { set_state tink_steven_wave } t { set_state offscreen } }"}});
    NPCDialogController* npc = w.talker("pose.ruk");
    // The first piece takes effect within StartSequence, so the name and the state can be checked
    // without a step. The label tink_steven_wave is in neither state's list, hence state 0, yet it
    // still changes the name.
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    EXPECT_EQ(npc->npc_name, "Steven");
    EXPECT_EQ(npc->requested_state.state, 0);
    EXPECT_EQ(npc->state_of_label("offscreen"), 1);
    w.fixed(120);
    // The first sequence is ended by hand, so that "t" is not refused because another one runs.
    npc->EndSequence();
    ASSERT_TRUE(npc->StartSequence("t", nullptr, false));
    EXPECT_EQ(npc->requested_state.state, 1);
    EXPECT_EQ(npc->requested_state.animation, "offscreen");
}

TEST(NPCDialogScripts, ALineIsClickedThroughAndTheSameClickAnswersTheClickWaitAfterIt) {
    DialogueWorld w(Scripts{{"talk.ruk", "movieclip NPCTutorial sequences { s { dialog DIALOG_TEST_HELLO wait_for click get_token done } }"}});
    NPCDialogController* npc = w.talker("talk.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    EXPECT_EQ(npc->current_line, u"Hello! I am the dialogue test. Click to go on.");
    // The bubble opens, then the letters come.
    w.fixed(15);
    ASSERT_NE(npc->bubble(), nullptr);
    EXPECT_EQ(npc->bubble()->currentLabel(), "open");
    EXPECT_TRUE(npc->dialog_controller->typing);
    // A first click while the line comes hurries the rest of it, and no more: the rest still
    // types, ten times as fast, and is whole within half a second.
    w.click();
    w.fixed();
    EXPECT_TRUE(npc->dialog_controller->typing);
    // With the two steps before, 46 steps or 0.77 s have passed since the start. Unhurried, only
    // about 25 of the 46 characters would be out, so a line that is whole by now shows that the
    // click hurried it.
    w.fixed(29);
    EXPECT_FALSE(npc->dialog_controller->typing);
    // The hurrying click must not also pass the line: the piece stays current until a new click
    // comes.
    EXPECT_EQ(npc->CurrentPiece().name, "dialog");
    ASSERT_NE(npc->named_child("marker"), nullptr);
    EXPECT_TRUE(npc->named_child("marker")->display_flags & swf::kVisible) << "the marker asks for the click";
    // Holding the button answers nothing more; one new click ends the line and the wait.
    w.send(input_test::mouse_button(1, true));
    w.fixed();
    EXPECT_EQ(npc->CurrentPiece().name, "wait_for");
    EXPECT_TRUE(npc->awaited_event.empty()) << "the click was passed on after the pieces ran";
    w.fixed(5);
    EXPECT_EQ(npc->current_sequence, nullptr);
    EXPECT_TRUE(npc->HasFlag("done"));
}

// The fonts the art exports by name, as the application finds them.
swf::DefineFont* demo_font(const std::string& name) {
    for (const char* file : {"swfs/dialogue.swf", "swfs/officeshops.swf"}) {
        swf::SWF& f = art_shell::drawn_demo_swf(file);
        const auto it = f.dictionary.symbol_classes.find(name);
        // The first file that has the name decides. If its symbol is not a font, the cast gives
        // null and the second file is not tried.
        if (it != f.dictionary.symbol_classes.end())
            return dynamic_cast<swf::DefineFont*>(f.dictionary.get_character(static_cast<uint32_t>(it->second)));
    }
    return nullptr;
}

// An NPC speaks in the font named after it when the art has one; an NPC without one, and a line
// after the voice changed to such an NPC, are shown in the box's own font again.
TEST(NPCDialogScripts, AnNpcsLinesAreInTheFontNamedAfterItAndOthersInTheBoxsOwn) {
    // The voice goes from Tracy to Butch and back to Tracy, so the font has to change in both
    // directions. The script writes the names in lower case, and npc_name must still come out as
    // "Butch" and "Tracy".
    DialogueWorld w(Scripts{{"talk.ruk", "movieclip NPCTutorial default_npc Tracy sequences { s { dialog DIALOG_TEST_HELLO "
                                         "wait_for click set_npc_voice butch dialog DIALOG_TEST_HELLO wait_for click "
                                         "set_npc_voice tracy dialog DIALOG_TEST_HELLO wait_for click } }"}});
    swf::TextServices& text = swf::text_services();
    // The services are shared by the whole process. The hook is set before the talker is made and
    // set back to null at the end, so that later tests do not look up fonts through it.
    text.find_font = &demo_font;
    swf::DefineFont* tracy = demo_font("NPCFont_Tracy");
    ASSERT_NE(tracy, nullptr) << "the demo's art has Tracy's font";
    NPCDialogController* npc = w.talker("talk.ruk");
    auto* box = dynamic_cast<swf::DynamicTextBox*>(npc->named_child("dialog"));
    ASSERT_NE(box, nullptr);
    // The box's own font has to be noted before the sequence starts, because the first line
    // already puts Tracy's in its place.
    swf::DefineFont* own = box->font;
    ASSERT_NE(own, tracy);
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    EXPECT_EQ(box->font, tracy);
    EXPECT_EQ(box->config.default_fonts.regular, tracy);
    const char* names[] = {"Butch", "Tracy"};
    for (const char* name : names) {
        // One click after the whole line ends it and its wait; the next line begins.
        w.until_line_shown(*npc);
        w.click();
        w.fixed(3);
        ASSERT_EQ(npc->npc_name, name);
        ASSERT_EQ(npc->CurrentPiece().name, "dialog");
        EXPECT_EQ(box->font, npc->npc_name == "Tracy" ? tracy : own) << name;
    }
    text.find_font = nullptr;
}

// Tracy's office greeting, with the game's sound loaded as the game loads it: every letter she
// reveals asks for a sound of her voice, and the sounds play from her own files.
TEST(NPCDialogScripts, TracysLinesSoundInHerOwnVoice) {
    // No scripts are given here, so tracy_progression.ruk comes from the demo's data, the second
    // of the world's two resource folders.
    DialogueWorld w;
    ASSERT_NE(music::start_game_audio(*w.director), nullptr);
    auto* core = static_cast<AudioCore*>(w.director->shared_scene->first_of_type(AudioCore::kTypeId));
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->enabled) << "no audio device, even the dummy one";
    NPCDialogController* tracy = w.talker("tracy_progression.ruk");
    ASSERT_NE(tracy, nullptr);
    ASSERT_TRUE(tracy->StartSequence("tracy_intro", nullptr, false));
    ASSERT_NE(tracy->dialog_controller, nullptr);
    std::vector<std::string> played;
    // The source is looked at after every step and not once at the end, as a short sound may be
    // over by then. Each path is kept once, and the limit of 600 steps ends the loop if the line
    // never finishes.
    for (int i = 0; i < 600 && tracy->dialog_controller->typing; ++i) {
        w.fixed();
        if (AudioSource* voice = tracy->dialog_controller->voice_source)
            for (PlayingSound* s : voice->sounds)
                if (s != nullptr && s->data != nullptr && std::find(played.begin(), played.end(), s->data->path) == played.end())
                    played.push_back(s->data->path);
    }
    // The sounds asked for are checked before those that played, which tells a line that requests
    // no voice from one whose sounds are requested but never start.
    ASSERT_FALSE(tracy->dialog_controller->voiced.empty()) << "the line was not voiced at all";
    for (const auto& v : tracy->dialog_controller->voiced) {
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with the prefix without searching the rest.
        ASSERT_EQ(v.sound.rfind("NPC_Tracy/voice_", 0), 0u) << v.sound;
        SoundEffectGroup* group = core->FindSoundEvent(v.sound);
        ASSERT_NE(group, nullptr) << v.sound << " is not a sound of the demo";
        EXPECT_FALSE(group->variants.empty()) << v.sound;
    }
    ASSERT_FALSE(played.empty()) << "Tracy is silent";
    for (const std::string& path : played) EXPECT_EQ(path.rfind("audio/npcvoices/tracy/", 0), 0u) << path;
}

TEST(NPCDialogScripts, AClickWaitWithoutAClickKeepsWaitingAndHoldingAButtonAnswersOnlyOne) {
    // Two waits in a row tell one press from two: if a held button answered again in each step,
    // both would pass on the first press.
    DialogueWorld w(Scripts{{"wait.ruk", "movieclip none sequences { s { wait_for click wait_for click get_token done } }"}});
    NPCDialogController* npc = w.talker("wait.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    w.fixed(200);
    EXPECT_EQ(npc->awaited_event, "click");
    w.send(input_test::mouse_button(1, true));
    w.fixed(30);
    EXPECT_EQ(npc->piece_index, 1) << "held, the button answered the first wait only";
    EXPECT_EQ(npc->awaited_event, "click");
    // The button has to be let go before it can count again; click() then sends a new press, and
    // the step after it runs the token.
    w.send(input_test::mouse_button(1, false));
    w.fixed();
    w.click();
    w.fixed();
    EXPECT_TRUE(npc->HasFlag("done"));
}

TEST(NPCDialogScripts, HoldingSRushesTheLinesAndTheClipUntilItIsLetGo) {
    DialogueWorld w(Scripts{{"fast.ruk", "movieclip NPCTutorial sequences { s { dialog DIALOG_TEST_HELLO dialog DIALOG_TEST_CLICK "
                                  "wait_for click get_token done } }"}});
    NPCDialogController* npc = w.talker("fast.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    w.send(input_test::key(NPCDialogController::kFastForwardScancode, true));
    // One step is enough for the held key to be seen: the letters then come a hundred times as
    // fast and the clip plays ten times as fast.
    w.fixed();
    EXPECT_TRUE(npc->fast_forward);
    EXPECT_DOUBLE_EQ(npc->dialog_controller->speed_factor, 100.0);
    EXPECT_DOUBLE_EQ(npc->renderer->time_scale, 10.0);
    // Forty steps are two thirds of a second, while the first line alone needs about 1.4 s at
    // normal speed. No mouse event is sent, so the click wait too is passed by the held key.
    w.fixed(40);
    EXPECT_TRUE(npc->HasFlag("done")) << "both lines and the click wait passed while S was held";
    w.send(input_test::key(NPCDialogController::kFastForwardScancode, false));
    // The sequence is already over here, so letting go of the key must set both speeds back even
    // when nothing is being said.
    w.fixed();
    EXPECT_FALSE(npc->fast_forward);
    EXPECT_DOUBLE_EQ(npc->dialog_controller->speed_factor, 1.0);
    EXPECT_DOUBLE_EQ(npc->renderer->time_scale, 1.0);
}

// A click while a line is typed hurries it: the rest types ten times as fast, and every step
// still speaks the letter it ends on, so the player hears the line out to its end.
TEST(NPCDialogScripts, AClickWhileALineTypesHurriesItTenfoldAndItKeepsSpeaking) {
    DialogueWorld w(Scripts{{"hurry.ruk", "movieclip NPCTutorial sequences { s { dialog HURRY_LINE wait_for click get_token done } }"}});
    CsvTable table;
    parse_csv(table, "key,en\nHURRY_LINE," + std::string(200, 'a') + "\n");
    // The row is added after the world is built, because its constructor clears the strings, and
    // before the sequence starts, which looks up the line. At 0.03 s a letter the 200 letters last
    // six seconds, so normal typing cannot end within the test's first steps.
    strings_database().load_table(table, "test");
    NPCDialogController* npc = w.talker("hurry.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    dialogue::DialogController* line = npc->dialog_controller;
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->live_text_box(), nullptr);
    ASSERT_EQ(line->letter_count(), 200);
    w.fixed(30);
    ASSERT_NE(npc->bubble(), nullptr);
    ASSERT_EQ(npc->bubble()->currentLabel(), "open");
    // Half a second at 0.03 s a letter.
    EXPECT_NEAR(line->typed_count, 16.7, 1.0);
    w.click();
    // Both counts are taken after click(), which runs a step itself, so the differences below
    // cover exactly the six hurried steps.
    const int32_t typed_at_click = line->typed_count;
    const size_t voiced_at_click = line->voiced.size();
    // Six steps of 1/60 s, ten times as fast: 2/0.06 letters more.
    w.fixed(6);
    EXPECT_TRUE(line->typing) << "the rest of the line showed at once";
    EXPECT_NEAR(line->typed_count - typed_at_click, 33.3, 1.0);
    // About 5.6 letters come in each of these steps, but only one of them is voiced: six sounds
    // for some 33 letters.
    EXPECT_EQ(line->voiced.size() - voiced_at_click, 6u) << "a hurried step that types letters speaks one of them";
    w.until_line_shown(*npc);
    EXPECT_EQ(line->typed_count, 200);
    EXPECT_FALSE(npc->HasFlag("done")) << "the hurrying click also passed the line";
}

// The shop cuts a line short to show another: the pose that follows closes the bubble, and the
// letters not yet typed stay hidden while it closes.
TEST(NPCDialogScripts, ALineStoppedMidwayShowsOnlyWhatWasTyped) {
    // The line is in one sequence and the pose in another, so the cut can be made from outside by
    // ending the first and starting the second.
    DialogueWorld w(Scripts{{"cut.ruk", "movieclip NPCTutorial sequences { s { cancelable true dialog CUT_LINE } "
                                        "hide { set_state idle get_token hidden } }"}});
    CsvTable table;
    parse_csv(table, "key,en\nCUT_LINE," + std::string(200, 'a') + "\n");
    strings_database().load_table(table, "test");
    NPCDialogController* npc = w.talker("cut.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    dialogue::DialogController* line = npc->dialog_controller;
    ASSERT_NE(line, nullptr);
    w.fixed(30);
    swf::DynamicTextBox* box = line->live_text_box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(npc->cancelable);
    ASSERT_FALSE(npc->bubble_closed());
    // Without this the controller would refuse "hide", since the unfinished line keeps "s"
    // current.
    npc->EndSequence();
    ASSERT_TRUE(npc->StartSequence("hide", nullptr, false));
    // No step has run since the start of "hide": its set_state stops the typing at once, so the
    // count read next is final.
    EXPECT_FALSE(line->typing) << "the closing bubble did not stop the line";
    const int32_t typed = line->typed_count;
    EXPECT_NEAR(typed, 16.7, 1.0);
    int closing = 0;
    // The limit is checked after each step of the closing, since a single check at the end would
    // miss letters that flash up while the bubble shrinks. The bound of 120 steps ends the loop if
    // the bubble never closes.
    for (; closing < 120 && !npc->bubble_closed(); ++closing) {
        w.fixed();
        ASSERT_EQ(box->reveal_limit, typed) << "step " << closing << " of the closing";
    }
    // More than one step means that the closing really took time and the loop had something to
    // check; the last line then tells a closed bubble from a loop that ran out.
    EXPECT_GT(closing, 1) << "the bubble closed at once";
    EXPECT_TRUE(npc->bubble_closed());
}

TEST(NPCDialogScripts, AnEmptyLineClosesTheBubbleAndWithoutABubblePassesAtOnce) {
    // In "shut" the first line passes without a click and leaves the bubble open for the empty one
    // to close. "bare" has no clip and so no bubble to wait for.
    DialogueWorld w(Scripts{{"shut.ruk", "movieclip NPCTutorial sequences { s { dialog_and_autopass DIALOG_TEST_BELL dialog \"\" get_token shut } }"},
                     {"bare.ruk", "movieclip none sequences { s { dialog \"\" get_token shut } }"}});
    NPCDialogController* npc = w.talker("shut.ruk");
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    bool seen_closing = false;
    for (int i = 0; i < 300 && !npc->HasFlag("shut"); ++i) {
        w.fixed();
        // This looks only at steps in which the empty line is the current piece. If the bubble is
        // still open in one of them, the piece did wait for it instead of passing at once.
        if (npc->CurrentPiece().name == "dialog") seen_closing = seen_closing || !npc->bubble_closed();
    }
    EXPECT_TRUE(seen_closing) << "the piece waited for the bubble to close";
    EXPECT_TRUE(npc->HasFlag("shut"));
    EXPECT_TRUE(npc->bubble_closed());
    NPCDialogController* bare = w.talker("bare.ruk");
    ASSERT_TRUE(bare->StartSequence("s", nullptr, false));
    // A single step must carry the talker through the empty line and the token after it.
    w.fixed();
    EXPECT_TRUE(bare->HasFlag("shut"));
}

TEST(NPCDialogScripts, AShakeTakesItsLengthAndStrengthAndNeverWeakensARunningOne) {
    struct Case {
        const char* pieces;
        double remaining, amplitude;
    };
    // A plain number sets both length and strength, so 3 gives 3 and 3. A list sets the length
    // first, with strength 5 if there is no second entry: [ 3 ] gives 3 and 5, [ 2 8 ] gives 2 and
    // 8. In the last case the later shake of 1 must leave the running 4 and 6 as they are.
    const Case cases[] = {
        {"screenshake 3", 3.0, 3.0},
        {"screenshake [ 3 ]", 3.0, 5.0},
        {"screenshake [ 2 8 ]", 2.0, 8.0},
        {"screenshake [ 4 6 ] screenshake 1", 4.0, 6.0},
    };
    for (const Case& c : cases) {
        DialogueWorld w(Scripts{{"shake.ruk", std::string("movieclip none sequences { s { ") + c.pieces + " } }"}});
        NPCDialogController* npc = w.talker("shake.ruk");
        ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
        // The first piece shakes as it starts; the rest as the frame passes them.
        npc->update();
        auto* shake = npc->GetComponent<battlefield::ScreenShake>();
        ASSERT_NE(shake, nullptr) << c.pieces;
        EXPECT_DOUBLE_EQ(shake->remaining, c.remaining) << c.pieces;
        EXPECT_DOUBLE_EQ(shake->amplitude, c.amplitude) << c.pieces;
    }
}

TEST(NPCDialogScripts, LockingTheControlsLocksOnlyTheScenesBelowAndNotTheSharedOne) {
    DialogueWorld w(Scripts{{"lock.ruk", "movieclip none sequences { s { lock_controls x wait_for go unlock_controls x } }"}});
    // The talker sits in "Own" with priority 2. The scenes at -1 and 1 lie below it and are
    // locked; "Same", also at 2, is not, so only a strictly lower priority counts.
    Scene* below = w.director->CreateScene("Below");
    below->priority = -1.0;
    Scene* own = w.director->CreateScene("Own");
    own->priority = 2.0;
    Scene* same = w.director->CreateScene("Same");
    same->priority = 2.0;
    Scene* above = w.director->CreateScene("Above");
    above->priority = 3.0;
    w.scene->priority = 1.0;
    // The talker's own scene keeps its input, as clicks must still reach the dialogue, but the
    // buttons in it are blocked separately. That is why the scene's lock and the button manager
    // are checked apart.
    auto* buttons = own->AddComponent<ButtonManager>(own->create_entity());
    NPCDialogController* npc = w.talker("lock.ruk", own);
    // lock_controls is the first piece and acts within StartSequence, so the locks are checked
    // before a step has run.
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    EXPECT_TRUE(below->input_locked);
    EXPECT_TRUE(w.scene->input_locked);
    EXPECT_FALSE(own->input_locked);
    EXPECT_FALSE(same->input_locked);
    EXPECT_FALSE(above->input_locked);
    EXPECT_FALSE(w.director->shared_scene->input_locked);
    EXPECT_TRUE(buttons->blocked());
    EXPECT_FALSE(npc->mouse_unlocked);
    // This step moves the sequence on to wait_for; without it there would be no wait yet for "go"
    // to answer.
    w.fixed();
    EXPECT_TRUE(npc->TryCompleteWait("go"));
    // The unlock piece runs in this step and has to undo the scene locks, the blocked buttons and
    // the locked mouse together.
    w.fixed();
    EXPECT_FALSE(below->input_locked);
    EXPECT_FALSE(w.scene->input_locked);
    EXPECT_FALSE(buttons->blocked());
    EXPECT_TRUE(npc->mouse_unlocked);
}

// Fixed steps until the talker's current piece is `piece`, at most `limit`.
int steps_until_piece(DialogueWorld& w, NPCDialogController& npc, const char* piece, int limit) {
    // The count is 0 if the piece is already current and equals the limit if it never comes, so a
    // caller must give a limit above its own upper bound to notice that.
    int steps = 0;
    for (; npc.CurrentPiece().name != piece && steps < limit; ++steps) w.fixed();
    return steps;
}

TEST(NPCDialogScripts, ASequenceHandsOverToAnotherAndADelayTakesItsTime) {
    DialogueWorld w;
    NPCDialogController* npc = w.talker("dialog_test.ruk");
    // The message is put together only when the check fails, and then the list has an entry, so
    // front() is not called on an empty one.
    EXPECT_TRUE(npc->faults.empty()) << npc->faults.front();
    ASSERT_TRUE(npc->StartSequence("waits", nullptr, false));
    w.fixed(10);
    EXPECT_EQ(npc->awaited_event, "bell");
    // The bell lets the sequence go on to its line, which has to be whole before the steps of the
    // delay are counted.
    npc->TryCompleteWait("bell");
    w.fixed();
    w.until_line_shown(*npc);
    // Half a second of delay at 60 steps a second, then "farewell" in place of "waits".
    const int steps = steps_until_piece(w, *npc, "tooltip_dialog", 200);
    // Half a second is 30 steps; the bounds leave one step less and three more for passing from
    // piece to piece and between the sequences.
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 33);
    // The addresses are compared: current_sequence points into the talker's own script, so this
    // holds only for that very sequence and not for one with equal contents.
    EXPECT_EQ(npc->current_sequence, &npc->script->child("sequences").child("farewell"));
    EXPECT_FALSE(npc->dialog_controller->typing) << "a tooltip line shows whole at once";
}

// A mod's delay of 1e11 seconds waits a minute, the longest a wait from data may take, and says
// so naming the script: the scene goes on.
TEST(NPCDialogScripts, ADelayPastAMinuteWaitsAMinute) {
    DialogueWorld w(Scripts{{"slow.ruk", "movieclip NPCTutorial sequences { s { delay 99999999999.0 "
                                         "tooltip_dialog DIALOG_TEST_FAREWELL dialog \"\" } }"}});
    // The capture starts before the script is loaded, so that a warning is counted whether it
    // comes at loading or when the delay starts.
    test::WarningCapture warnings;
    NPCDialogController* npc = w.talker("slow.ruk");
    EXPECT_TRUE(npc->faults.empty()) << npc->faults.front();
    ASSERT_TRUE(npc->StartSequence("s", nullptr, false));
    // A minute is 60 times 60, or 3600 steps. The limit of 5000 lies well above the upper bound,
    // so a delay that is not held ends the loop there and fails the check.
    const int steps = steps_until_piece(w, *npc, "tooltip_dialog", 5000);
    EXPECT_GE(steps, 3599);
    EXPECT_LE(steps, 3603);
    // The talker has no fault for this, as checked above; the long wait is reported as a warning,
    // and once only, not again in each step it lasts.
    EXPECT_EQ(warnings.count_containing("data/npc_scripts/slow.ruk: \"delay\": a wait of 99999999999.000000 seconds is "
                                        "held to 60"),
              1u);
}

}  // namespace
}  // namespace brennic::dialogue_test

namespace brennic::dialogue_test {
namespace {

// The demo's symbols, with one material standing for the shared paletted one the class colours
// are copied from.
struct PaintedShell : art_shell::SymbolShell {
    using SymbolShell::SymbolShell;
    Material paint;
    // Both names are ignored and each request gets the same member, so a difference between the
    // materials of two classes cannot come from here. The pointer is good only as long as this
    // shell lives.
    Material* material(const std::string&, const std::string&) override { return &paint; }
};

// A portrait clip of the NPC's scene: the cat's gender picks its frame, the NPC's own cat parts
// take the cat and its size, and the frame around it is drawn in the cat's class colours.
TEST(NPCDialogScripts, APortraitPutsTheCatOnTheNpcAndItsClassColoursOnTheFrame) {
    DialogueWorld w(Scripts{{"talk.ruk", "movieclip NPCTutorial sequences { s { dialog DIALOG_TEST_HELLO } }"}});
    PaintedShell painted{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/cats.swf"})
            files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    // The shell is exchanged before the talker is made, so its clip and the class colours both
    // come from the painted one.
    w.director->context.shell = &painted;
    NPCDialogController* npc = w.talker("talk.ruk");
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(npc->renderer, nullptr);
    swf::MovieClip* root = npc->renderer->get_movieclip();
    ASSERT_NE(root, nullptr);
    // The clip is given only the address of this timeline. It is static because the world,
    // declared first, is destroyed after the test's other locals, and its clips must still find
    // the timeline then. Two frames give the gender something to choose between.
    static swf::Timeline still = [] {
        swf::Timeline t;
        t.frames.resize(2);
        return t;
    }();
    auto* portrait = new swf::MovieClip(&still);
    root->addChild(portrait, true);
    auto* bg = new swf::DisplayObjectContainer();
    bg->name = "bg";
    auto* fg = new swf::DisplayObjectContainer();
    fg->name = "fg";
    // A layer with a name other than bg or fg serves as the counterexample: it must keep no
    // material override.
    auto* other = new swf::DisplayObjectContainer();
    other->name = "paper";
    for (swf::DisplayObject* layer : {static_cast<swf::DisplayObject*>(bg), static_cast<swf::DisplayObject*>(fg),
                                      static_cast<swf::DisplayObject*>(other)})
        portrait->addChild(layer, true);
    // The function is called by name through the root clip's bindings, as a script in the clip
    // would do it. The result says whether the name is bound, not whether the call changed
    // something, so the effects are checked separately.
    auto call = [&] {
        std::vector<Param> args{Param::from_pointer(portrait)};
        return root->ensureBindings().call("SetupFamilyTreePortrait", args, nullptr);
    };

    ASSERT_TRUE(call()) << "without a cat it does nothing, but it is bound";
    EXPECT_EQ(npc->GetComponent<cats::CatParts>(), nullptr) << "no cat, no cat parts";

    cats::CatData mage;
    mage.id = 41;
    mage.gender = 1;
    mage.class_name = "Mage";
    npc->current_cat = &mage;
    ASSERT_TRUE(call());
    cats::CatParts* parts = npc->GetComponent<cats::CatParts>();
    ASSERT_NE(parts, nullptr) << "the cat's parts were not put on the NPC";
    EXPECT_EQ(parts->cat, &mage);
    // Asking again for the same class has to give the same material, since the layers are compared
    // with it by address.
    Material* mage_colours = cats::GetClassShader(*w.director, "Mage");
    ASSERT_NE(mage_colours, nullptr);
    EXPECT_EQ(bg->material_override, mage_colours);
    EXPECT_EQ(fg->material_override, mage_colours);
    EXPECT_EQ(other->material_override, nullptr) << "only the frame takes the class colours";

    // Another cat on the same NPC: the parts already there take it and its size.
    cats::CatData fighter;
    fighter.id = 42;
    fighter.gender = 0;
    fighter.class_name = "Fighter";
    // A wrong size is put in on purpose: if the second call changed only the cat and not the size,
    // 2.5 would remain and the comparison below would fail.
    parts->size_scale = 2.5;
    npc->current_cat = &fighter;
    ASSERT_TRUE(call());
    EXPECT_EQ(npc->GetComponent<cats::CatParts>(), parts) << "the NPC keeps one set of cat parts";
    EXPECT_EQ(parts->cat, &fighter);
    EXPECT_DOUBLE_EQ(parts->size_scale, fighter.GetSizeScale(false));
    Material* fighter_colours = cats::GetClassShader(*w.director, "Fighter");
    // If both classes shared one material, the two checks below would pass even with the mage's
    // colours left on the frame.
    ASSERT_NE(fighter_colours, mage_colours);
    EXPECT_EQ(bg->material_override, fighter_colours);
    EXPECT_EQ(fg->material_override, fighter_colours);
    // The world's own shell goes back because the painted one is a local declared after the world
    // and is destroyed first, while the director, torn down in the world's destructor, still has
    // the context that points to it.
    w.director->context.shell = &w.shell;
}

}  // namespace
}  // namespace brennic::dialogue_test
