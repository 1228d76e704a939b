// The debug console headless: registry and execution, completion, history, macros and the two
// files in the user folder across restarts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "common/WarningCapture.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/debugtools/ConsoleWorld.h"

namespace brennic {
namespace {

using namespace console_test;
using Lines = std::vector<std::string>;

// A component that can register commands and be destroyed.
// Any component can own commands; a plain one needs nothing else in its scene.
struct Owner {
    // The component lives in a scene of its own, apart from the overlay's, so destroying its
    // entity takes nothing of the console with it.
    explicit Owner(ConsoleWorld& w) : scene(w.app.director.CreateScene("Owners")) {
        component = scene->AddComponent<Transform>(scene->create_entity());
    }
    Scene* scene;
    // Not owned here: the entity belongs to the scene, and a test ends its life early with
    // destroy_entity().
    Component* component;
};

// The order checked is that of registration, unlike the sorted list that help prints. A command's
// argument count shows as placeholders, so a count of 2 prints "arg0 arg1".
TEST(DebugConsole, ListcmdsAfterStartPrintsTheBuiltinsInOrderWithTheirArguments) {
    UserFolder f;
    ConsoleWorld w(f);
    w.console->execute("listcmds");
    const Lines expected = {"listcmds", "clear", "clear_history", "record_macro arg0", "end_recording_macro",
                            "save_commands_as_macro arg0 arg1", "macro arg0", "clear_macros arg0", "help"};
    Lines got = w.console->output;
    ASSERT_GE(got.size(), expected.size());
    // Cuts off what follows the nine builtins, such as the closing "Executed: listcmds", so the
    // comparison covers just the head of the list.
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
}

// The count of 12 is made up of the nine builtins, the overlay's showdebug and hidedebug, and
// zeta. The names come out sorted.
TEST(DebugConsole, HelpListsEveryRegisteredCommandOnce) {
    UserFolder f;
    ConsoleWorld w(f);
    w.step();  // the overlay registers its commands at its start
    Lines got;
    // Two registrations under one name, with different argument counts, are both kept as commands
    // but give a single line in the help and add one to its count.
    w.console->register_command(w.console, "zeta", 0, [](Lines) {});
    w.console->register_command(w.console, "zeta", 2, [](Lines) {});
    w.console->execute("help");
    const Lines out = w.console->output;
    const Lines expected = {"commands: 12",        "  clear",         "  clear_history",
                            "  clear_macros",      "  end_recording_macro", "  help",
                            "  hidedebug",         "  listcmds",      "  macro",
                            "  record_macro",      "  save_commands_as_macro", "  showdebug",
                            "  zeta",              "Executed: help"};
    EXPECT_EQ(out, expected);
}

TEST(DebugConsole, ALineIsSplitAtSpacesAndEmptyWordsAreDropped) {
    UserFolder f;
    ConsoleWorld w(f);
    Lines seen;
    // The handler gets the words after the command name, so "   echo   one  " arrives as the
    // single argument "one".
    w.console->register_command(w.console, "echo", 1, [&](Lines args) { seen = args; });
    w.console->execute("   echo   one  ");
    EXPECT_EQ(seen, Lines{"one"});
    EXPECT_EQ(w.console->output.back(), "Executed: echo");
    // A line of nothing but spaces leaves no words. It must add no output at all, neither a result
    // line nor a "No command named" line.
    const size_t before = w.console->output.size();
    w.console->execute("    ");
    EXPECT_EQ(w.console->output.size(), before);
}

// A registered count is a minimum, not an exact match: every command of the name whose count is
// reached runs, in order of registration. With counts 2 and 3, "pair a b" runs the first and "pair
// a b c" runs both.
TEST(DebugConsole, CommandsOfOneNameRunWhenTheirArgumentCountIsMet) {
    UserFolder f;
    ConsoleWorld w(f);
    Lines ran;
    w.console->register_command(w.console, "pair", 2, [&](Lines) { ran.push_back("two"); });
    w.console->register_command(w.console, "pair", 3, [&](Lines) { ran.push_back("three"); });
    w.console->execute("pair a b");
    EXPECT_EQ(ran, Lines{"two"});
    EXPECT_EQ(w.console->output.back(), "Executed: pair");
    ran.clear();
    w.console->execute("pair a");
    EXPECT_TRUE(ran.empty());
    // One argument reaches neither count, so nothing runs and the message names 2, the smaller of
    // the two.
    EXPECT_EQ(w.console->output.back(), "command \"pair\" needs at least 2 arguments");
    w.console->execute("pair a b c");
    EXPECT_EQ(ran, (Lines{"two", "three"}));
    w.console->execute("nosuch x");
    EXPECT_EQ(w.console->output.back(), "No command named \"nosuch\" found");
}

// Removal happens in two stages. The command can no longer be run as soon as its owner is
// destroyed, while its name and completion options stay listed until the next director update
// sweeps them out.
TEST(DebugConsole, ACommandDiesWithItsOwnerAndLeavesTheCandidatesAtTheNextStep) {
    UserFolder f;
    ConsoleWorld w(f);
    Owner o(w);
    int calls = 0;
    // The last argument gives the words that Tab offers after the command's name. They are kept in
    // argument_options under that name and have to go together with the command.
    w.console->register_command(o.component, "ownedcmd", 0, [&](Lines) { ++calls; }, {"alpha"});
    w.console->execute("ownedcmd");
    EXPECT_EQ(calls, 1);
    o.component->destroy_entity();
    w.console->execute("ownedcmd");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w.console->output.back(), "No command named \"ownedcmd\" found");
    // The name is still listed here because no step has run since the destruction. The binary
    // search relies on names being sorted by byte value.
    EXPECT_TRUE(std::binary_search(w.console->names.begin(), w.console->names.end(), "ownedcmd"));
    w.step();
    EXPECT_FALSE(std::binary_search(w.console->names.begin(), w.console->names.end(), "ownedcmd"));
    EXPECT_EQ(w.console->argument_options.count("ownedcmd"), 0u);
    for (const ConsoleCommand& c : w.console->commands) EXPECT_NE(c.name, "ownedcmd");
}

// A running cycle holds an index into a list of options that belongs to the command. When the
// owner dies between two presses of Tab, that list is gone and the index must not be used on it.
TEST(DebugConsole, ACompletionCycleWhoseListIsDroppedEndsWithoutReadingIt) {
    UserFolder f;
    ConsoleWorld w(f);
    Owner o(w);
    w.console->register_command(o.component, "pick", 0, [](Lines) {}, {"apple", "apricot"});
    w.send(key(console_key::kBackquote));
    w.type("pick a");
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "pick apple");
    // The options vanish in the step below, while the cycle stands at "apple". With the list still
    // there, the next Tab would move on to "apricot".
    o.component->destroy_entity();
    w.step();
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "pick apple");
    // An index of -1 means that no cycle is running, so a later Tab starts a new search instead of
    // going on with the old one.
    EXPECT_EQ(w.console->completion_index, -1);
}

// "rec" fits both "Recenter" and "record_macro", so the third press comes back to the first match.
// The match is taken from the typed "rec", not from the name a press has just filled in.
TEST(DebugConsole, TabStepsThroughMatchingNamesRegardlessOfCaseAndWraps) {
    UserFolder f;
    ConsoleWorld w(f);
    w.console->register_command(w.console, "Recenter", 0, [](Lines) {});
    w.send(key(console_key::kBackquote));
    w.type("rec");
    // Sorted by byte value, so the capital letter comes first.
    const Lines expected = {"Recenter", "record_macro", "Recenter"};
    for (const std::string& e : expected) {
        w.send(key(console_key::kTab));
        EXPECT_EQ(w.console->input, e);
    }
    // A complete name that no other name begins with stays as it is.
    w.send(key(console_key::kBackspace));
    w.console->input = "listcmds";
    // The input was set directly, past the key handling, so the cycle is ended by hand. Otherwise
    // the next Tab could go on with the "rec" matches.
    w.console->completion_index = -1;
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "listcmds");
}

// After "macro " the candidates are the macro names rather than the command names. They are
// offered sorted, so boot comes before warmup although it was defined second.
TEST(DebugConsole, TabAfterMacroAndASpaceStepsThroughTheMacroNames) {
    UserFolder f;
    ConsoleWorld w(f);
    w.console->define_macro("warmup", {"clear"});
    w.console->define_macro("boot", {"clear"});
    w.send(key(console_key::kBackquote));
    w.type("macro ");
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "macro boot");
    // The line still shows both names after Tab has filled in "boot": during a cycle the
    // suggestions follow the text that was typed, here an empty argument.
    EXPECT_EQ(w.console->suggestions(), "boot | warmup");
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "macro warmup");
    w.send(key(console_key::kTab));
    EXPECT_EQ(w.console->input, "macro boot");
}

TEST(DebugConsole, TheSuggestionLineStopsAfter101Names) {
    UserFolder f;
    ConsoleWorld w(f);
    w.console->names.clear();
    // Starting at 1000 gives every number four digits, n1000 to n1100, so the list is already in
    // sorted order. The empty prompt matches all of them.
    for (int i = 0; i < 101; ++i) w.console->names.push_back("n" + std::to_string(1000 + i));
    std::string expected;
    for (int i = 0; i < 101; ++i) expected += (i ? " | n" : "n") + std::to_string(1000 + i);
    EXPECT_EQ(w.console->suggestions(), expected + " | ...");
    // The marker depends on reaching 101 names: with 100 left, the line ends at the last name
    // without it.
    w.console->names.pop_back();
    EXPECT_EQ(w.console->suggestions().find("..."), std::string::npos);
}

// The lines that start and end the recording are not part of the macro, so four entered lines give
// a macro of two.
TEST(DebugConsole, ARecordedMacroHoldsTheLinesBetweenStartAndEndAndRunsThemByName) {
    UserFolder f;
    ConsoleWorld w(f);
    for (const char* line : {"record_macro tidy", "clear", "listcmds", "end_recording_macro"}) w.enter(line);
    ASSERT_EQ(w.console->macros.count("tidy"), 1u);
    EXPECT_EQ(w.console->macros["tidy"], (Lines{"clear", "listcmds"}));
    // A command prints its own message first and its "Executed:" line after it, which is why the
    // message is found second from the end.
    EXPECT_EQ(w.console->output[w.console->output.size() - 2], "macro tidy recorded!");
    // A macro can be run by its bare name as well as through the macro command. Each of its lines
    // prints its own result line, and the macro's own comes last.
    w.enter("tidy");
    const Lines out = w.console->output;
    ASSERT_GE(out.size(), 3u);
    // "clear" emptied the output before its own result line.
    EXPECT_EQ(out[0], "Executed: clear");
    EXPECT_EQ(out[1], "listcmds");
    EXPECT_EQ(out[out.size() - 2], "Executed: listcmds");
    EXPECT_EQ(out.back(), "Executed: tidy");
    // Starting a second recording cancels the first.
    w.enter("record_macro a");
    w.enter("record_macro b");
    // The second record_macro still counts as executed, although all it did was cancel. Neither a
    // nor b is being recorded afterwards, so the end command below finds nothing to finish.
    EXPECT_EQ(w.output_from(w.console->output.size() - 3),
              (Lines{"Cannot record a macro while recording a macro", "Macro recording canceled", "Executed: record_macro"}));
    EXPECT_TRUE(w.console->recording_name.empty());
    w.enter("end_recording_macro");
    EXPECT_EQ(w.console->output[w.console->output.size() - 2], "Was not recording a macro");
}

// The count follows C notation: "0x2" is hexadecimal, "02" is octal, and both give 2. The
// command's own line is not counted among the last commands, so 2 takes clear and listcmds.
TEST(DebugConsole, SaveCommandsAsMacroReadsItsCountAsACInteger) {
    struct Case {
        const char* count;
        bool saved;
    };
    // The refused counts are zero, a word, a number with trailing letters, and 9, which is more
    // than the history holds. They all end in the same message.
    const Case cases[] = {{"0x2", true}, {"2", true}, {"02", true}, {"0", false}, {"two", false}, {"2x", false}, {"9", false}};
    for (const Case& c : cases) {
        // A fresh folder and console for each case keep the history of one case from filling up
        // the count of the next.
        UserFolder f;
        ConsoleWorld w(f);
        w.enter("clear");
        w.enter("listcmds");
        w.enter(std::string("save_commands_as_macro m ") + c.count);
        if (c.saved) {
            EXPECT_EQ(w.console->macros["m"], (Lines{"clear", "listcmds"})) << c.count;
            EXPECT_EQ(w.console->output[w.console->output.size() - 2], "saved the last 2 cmds as macro: m");
        } else {
            EXPECT_EQ(w.console->macros.count("m"), 0u) << c.count;
            EXPECT_EQ(w.console->output[w.console->output.size() - 2], "Not enough commands in the history") << c.count;
        }
    }
}

// Each level of loop runs tick once and then calls loop again, so the number of ticks equals the
// number of levels allowed, 16. The call that would go one deeper prints the stop line instead.
TEST(DebugConsole, AMacroThatCallsItselfStopsWithALineNamingIt) {
    UserFolder f;
    ConsoleWorld w(f);
    int calls = 0;
    w.console->register_command(w.console, "tick", 0, [&](Lines) { ++calls; });
    w.console->define_macro("loop", {"tick", "loop"});
    // The cap also has to catch a circle of two macros, where neither calls itself directly.
    w.console->define_macro("ping", {"pong"});
    w.console->define_macro("pong", {"ping"});
    w.console->execute("loop");
    EXPECT_EQ(calls, DebugConsole::kMaxMacroDepth);
    const std::string stop = "macro \"loop\" stopped: macros call each other more than 16 deep";
    EXPECT_EQ(std::count(w.console->output.begin(), w.console->output.end(), stop), 1);
    w.console->output.clear();
    w.console->execute("macro ping");
    // One stop line, not one for every level: the outer levels return without repeating it.
    EXPECT_EQ(std::count_if(w.console->output.begin(), w.console->output.end(),
                            [](const std::string& l) { return l.find("stopped") != std::string::npos; }),
              1);
}

// Within the depth cap, a macro that calls itself twice doubles its work at every level (65,535
// runs at 16 levels, three calls would be 43 million): the lines one command runs are capped.
TEST(DebugConsole, AMacroThatCallsItselfTwiceStopsAtTheLineCapWithALineNamingIt) {
    UserFolder f;
    ConsoleWorld w(f);
    int calls = 0;
    w.console->register_command(w.console, "tick", 0, [&](Lines) { ++calls; });
    w.console->define_macro("fork", {"tick", "fork", "fork"});
    const std::string stop = "macro \"fork\" stopped: macros ran more than 10000 lines for one command";
    // The second round shows that the line allowance is renewed for each entered command. If it
    // carried over, fork would stop almost at once and calls would stay far below 1000.
    for (int command = 0; command < 2; ++command) {
        calls = 0;
        w.console->output.clear();
        w.enter("fork");
        EXPECT_GT(calls, 1000) << "each command starts with the whole allowance";
        // Tick is one of the three lines in fork, so it must run fewer times than the cap on all
        // lines together.
        EXPECT_LT(calls, DebugConsole::kMaxMacroLines);
        EXPECT_EQ(std::count(w.console->output.begin(), w.console->output.end(), stop), 1);
        // Leaves room for two lines of output for each macro line and 100 more, 20,100 in all, so
        // the stop has to keep the output bounded too.
        EXPECT_LT(w.console->output.size(), 2u * DebugConsole::kMaxMacroLines + 100u);
    }
}

// The running macro must not depend on the stored entry. rewrite replaces that entry while m is
// still on its second line, and walking the stored lines in place would miss "say two" or read
// lines that are gone.
TEST(DebugConsole, AMacroThatRedefinesItselfRunsItsOldLinesToTheEnd) {
    UserFolder f;
    ConsoleWorld w(f);
    Lines ran;
    w.console->register_command(w.console, "say", 1, [&](Lines a) { ran.push_back(a[0]); });
    w.console->register_command(w.console, "rewrite", 0, [&](Lines) { w.console->define_macro("m", {"say new"}); });
    w.console->define_macro("m", {"say one", "rewrite", "say two"});
    w.console->execute("m");
    EXPECT_EQ(ran, (Lines{"one", "two"}));
    EXPECT_EQ(w.console->macros["m"], Lines{"say new"});
}

// The history holds four lines, 0 to 3, and the cursor starts at 4, one past the newest. The first
// Up stops at 3. The second passes 2, which is also "clear", and stops at 1.
TEST(DebugConsole, HistoryStepsSkipLinesEqualToWhatWasTyped) {
    UserFolder f;
    ConsoleWorld w(f);
    for (const char* line : {"clear", "listcmds", "clear", "clear"}) w.enter(line);
    w.send(key(console_key::kUp));
    EXPECT_EQ(w.console->input, "clear");
    w.send(key(console_key::kUp));
    EXPECT_EQ(w.console->input, "listcmds");  // the second "clear" equals what the key found
    w.send(key(console_key::kDown));
    EXPECT_EQ(w.console->input, "clear");
    EXPECT_EQ(w.console->history_cursor, 2);
    w.send(key(console_key::kDown));
    w.send(key(console_key::kDown));
    EXPECT_EQ(w.console->input, "");
    EXPECT_EQ(w.console->history_cursor, 4);
}

TEST(DebugConsole, TheShownTextIsTheLastLinesThePromptAndTheSuggestions) {
    UserFolder f;
    ConsoleWorld w(f);
    // The middle entry contains a line break but counts as one of the two visible lines. That is
    // why "two", "lines" and "three" all show and just "one" is left out.
    w.console->output = {"one", "two\nlines", "three"};
    w.console->visible_lines = 2;
    w.send(key(console_key::kBackquote));
    w.type("clear_");
    EXPECT_EQ(w.console->display_text(), "two\nlines\nthree\n>clear_|\nclear_history | clear_macros");
    w.console->visible_lines = 15;
    w.console->input.clear();
    // With no output the text begins at the prompt, without an empty line above it. An empty input
    // suggests every name.
    w.console->output.clear();
    w.console->names = {"a", "b"};
    EXPECT_EQ(w.console->display_text(), ">|\na | b");
    // The clip is shown exactly while the console is open.
    w.app.director.render(1.0 / 60.0, 1.0);
    EXPECT_TRUE(w.console->renderer->visible);
    // Closing changes the open flag, but the clip's visibility is brought up to date while
    // rendering, so a frame has to be drawn before each check.
    w.send(key(console_key::kEscape));
    w.app.director.render(1.0 / 60.0, 1.0);
    EXPECT_FALSE(w.console->renderer->visible);
}

TEST(DebugConsole, TheOpenConsoleHoldsTheGamesInputLock) {
    UserFolder f;
    ConsoleWorld w(f);
    // The controls sit in the director's shared scene, not in the overlay, so the lock has to
    // reach across scenes.
    BasicControls* controls = w.app.director.shared_scene->AddComponent<BasicControls>(
        w.app.director.shared_scene->create_entity());
    EXPECT_FALSE(controls->is_locked());
    w.send(key(console_key::kBackquote));
    EXPECT_TRUE(controls->is_locked());
    w.send(key(console_key::kEscape));
    EXPECT_FALSE(w.console->open);
    EXPECT_FALSE(controls->is_locked());
    // Closing with the toggle key and by destruction releases it too.
    w.send(key(console_key::kBackquote));
    w.send(key(console_key::kBackquote));
    EXPECT_FALSE(controls->is_locked());
    w.send(key(console_key::kBackquote));
    // The console is destroyed while open. Its lock must go with it, or the game's controls would
    // stay locked with no console left to release them.
    w.scene->console->destroy_entity();
    EXPECT_FALSE(controls->is_locked());
}

// An empty Return is a way to close, not a command.
TEST(DebugConsole, ReturnOnAnEmptyPromptClosesWithoutTouchingTheHistory) {
    UserFolder f;
    ConsoleWorld w(f);
    w.send(key(console_key::kBackquote));
    EXPECT_TRUE(w.console->open);
    w.send(key(console_key::kReturn));
    EXPECT_FALSE(w.console->open);
    EXPECT_TRUE(w.console->history.empty());
    // The history file is written as lines are entered, so its absence shows that the empty line
    // was not saved either.
    EXPECT_FALSE(f.exists("debug_console_history.txt"));
}

TEST(DebugConsole, TextStopsAtTheFirstByteOutsidePrintableAscii) {
    UserFolder f;
    ConsoleWorld w(f);
    w.send(key(console_key::kBackquote));
    // The literal is split because a hex escape takes in every hex digit that follows, and "cd"
    // would be read as part of it. The six bytes go out as one text event. Its first two are kept
    // and the rest is dropped, "cd" included, although those letters are printable.
    w.type("ab\xC3\xA9" "cd");
    EXPECT_EQ(w.console->input, "ab");
    // The cursor stands at the end of the input, where Delete takes away the character before it.
    w.send(key(console_key::kDelete));
    EXPECT_EQ(w.console->input, "a");
}

// A key press arrives as a key event followed by a text event, so the character of the key that
// opened the console comes after the opening and has to be swallowed.
TEST(DebugConsole, TheCharacterOfTheOpeningKeyIsNotTyped) {
    UserFolder f;
    ConsoleWorld w(f);
    w.send(key(console_key::kBackquote));
    w.type("`");
    EXPECT_EQ(w.console->input, "");
    // These are text events without key events, so they do not toggle the console. The swallowing
    // applies once, and later backquotes are typed like any other character.
    w.type("a`");
    w.type("`");
    EXPECT_EQ(w.console->input, "a``");
}

TEST(DebugConsole, ADisabledConsoleNeverOpens) {
    UserFolder f;
    ConsoleWorld w(f, false);
    EXPECT_FALSE(w.console->enabled);
    // Without the setting the toggle key is Return instead of the backquote. Both are pressed
    // below, since neither may open a disabled console.
    EXPECT_EQ(w.console->toggle_key, console_key::kReturn);
    for (int32_t k : {console_key::kBackquote, console_key::kReturn}) w.send(key(k));
    EXPECT_FALSE(w.console->open);
    // It still takes registrations and prints.
    w.console->execute("listcmds");
    EXPECT_FALSE(w.console->output.empty());
    // Looking up the missing setting must not store a value for it.
    EXPECT_FALSE(w.app.settings.values.count("enable_debugconsole"));
}

TEST(DebugConsole, TheHistoryFileKeepsTheLast100LinesAndUpRecallsTheNewestAfterARestart) {
    UserFolder f;
    {
        // The inner scope destroys the first console before the file is read and a second one
        // starts on it.
        ConsoleWorld w(f);
        // None of these words is a registered command. Lines are remembered as typed, whether or
        // not they could be run.
        for (int i = 0; i < 150; ++i) w.enter("say" + std::to_string(i));
    }
    std::string expected;
    // Of the 150 lines, say0 to say49 have dropped out and say50 to say149 remain, oldest first.
    for (int i = 50; i < 150; ++i) expected += "say" + std::to_string(i) + "\n";
    EXPECT_EQ(f.read("debug_console_history.txt"), expected);
    ConsoleWorld again(f);
    EXPECT_EQ(again.console->history.size(), 100u);
    again.send(key(console_key::kBackquote));
    ASSERT_TRUE(again.console->open);
    // After loading, the cursor stands past the newest line, so the first Up gives the last line
    // of the previous run.
    again.send(key(console_key::kUp));
    EXPECT_EQ(again.console->input, "say149");
}

TEST(DebugConsole, MacrosSurviveARestartInTheirFileFormat) {
    UserFolder f;
    {
        ConsoleWorld w(f);
        for (const char* line : {"record_macro b", "clear", "end_recording_macro", "record_macro a", "listcmds",
                                 "clear", "end_recording_macro"})
            w.enter(line);
    }
    // Macros are written sorted by name, so a comes before b although b was recorded first. The
    // lines inside each keep their recorded order.
    EXPECT_EQ(f.read("debug_console_macros.txt"), "macro a\nlistcmds\nclear\nendmacro\nmacro b\nclear\nendmacro\n");
    ConsoleWorld again(f);
    EXPECT_EQ(again.console->macros["a"], (Lines{"listcmds", "clear"}));
    EXPECT_EQ(again.console->macros["b"], Lines{"clear"});
    // Loading also fills the completion options of the macro command, so Tab offers the macros
    // right after a restart.
    EXPECT_EQ(again.console->argument_options["macro"], (Lines{"a", "b"}));
}

// Clearing empties the macros of this run only: an empty macro map is not written, so the file
// keeps the last saved macros and the next start brings them back.
TEST(DebugConsole, ClearedMacrosComeBackAfterARestart) {
    UserFolder f;
    {
        ConsoleWorld w(f);
        w.console->define_macro("m", {"clear"});
        // Puts m into the file before the clearing, so that there are saved macros for the second
        // start to find.
        w.console->save_files();
        // The command needs one argument, so the bare word is refused and the macros stay.
        w.enter("clear_macros");
        EXPECT_EQ(w.console->output[w.console->output.size() - 1], "command \"clear_macros\" needs at least 1 arguments");
        EXPECT_EQ(w.console->macros.size(), 1u);
        w.enter("clear_macros all");
        EXPECT_TRUE(w.console->macros.empty());
        w.enter("m");
        EXPECT_EQ(w.console->output.back(), "No command named \"m\" found");
    }
    EXPECT_EQ(f.read("debug_console_macros.txt"), "macro m\nclear\nendmacro\n");
    ConsoleWorld again(f);
    EXPECT_EQ(again.console->macros["m"], Lines{"clear"});
}

// A save goes to a temporary file beside the real one, which then takes its place. A save that
// fails at the first stage therefore leaves the old file whole.
TEST(DebugConsole, AFileThatCannotBeReplacedKeepsItsOldContent) {
    UserFolder f;
    f.write("debug_console_history.txt", "old\n");
    // The temporary beside it cannot be made: a folder stands in its place.
    std::filesystem::create_directory(f.dir + "debug_console_history.txt.tmp");
    ConsoleWorld w(f);
    w.enter("clear");
    EXPECT_EQ(f.read("debug_console_history.txt"), "old\n");
    std::filesystem::remove(f.dir + "debug_console_history.txt.tmp");
    w.enter("listcmds");
    // "clear" is in the file although its own save failed: it stayed in the history in memory, and
    // the next successful save writes the whole list.
    EXPECT_EQ(f.read("debug_console_history.txt"), "old\nclear\nlistcmds\n");
    // A finished save leaves no temporary file behind.
    EXPECT_FALSE(f.exists("debug_console_history.txt.tmp"));
}

// A pipe where a file belongs is not opened: reading one blocks until something writes into
// it. A helper thread writes a macro into the pipe whenever a reader opens it, so a console that
// opened it would read the macro instead of hanging for ever.
TEST(DebugConsole, PipesInPlaceOfTheFilesAreNotReadWithAWarning) {
    UserFolder f;
    for (const char* name : {"debug_console_history.txt", "debug_console_macros.txt"})
        ASSERT_EQ(::mkfifo((f.dir + name).c_str(), 0600), 0) << name;
    // Read by the writer thread while this thread sets it, hence atomic.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            for (const char* name : {"debug_console_history.txt", "debug_console_macros.txt"}) {
                // A non-blocking open for writing fails at once when nobody has the pipe open for
                // reading. A blocking one would hold the thread here, where it could not see done
                // and the join would never return.
                const int fd = ::open((f.dir + name).c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    continue; // no reader
                const std::string text = "macro piped\nclear\nendmacro\n";
                EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
                ::close(fd);
            }
            std::this_thread::yield();
        }
    });
    test::WarningCapture warnings;
    {
        // The writer runs through the console's whole life, both while it loads and while it is
        // destroyed.
        ConsoleWorld w(f, true, &warnings);
        EXPECT_EQ(w.console->macros.count("piped"), 0u);
        EXPECT_TRUE(w.console->history.empty());
    }
    done = true;
    // The thread uses the folder and the flag by reference, so it has to end before they go out of
    // scope.
    writer.join();
    EXPECT_EQ(warnings.count_containing("debug_console_history.txt: not a regular file"), 1u);
    EXPECT_EQ(warnings.count_containing("debug_console_macros.txt: not a regular file"), 1u);
}

TEST(DebugConsole, DamagedFilesAreReadAsFarAsTheyAreSoundWithAWarning) {
    UserFolder f;
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 27 bytes are four lines, with the zero inside the third.
    f.write("debug_console_history.txt", std::string("first\nsecond\nthi\0rd\nfourth\n", 27));
    // Three kinds of content: a line before any macro header, a complete macro, and a last macro
    // cut off in the middle of a line.
    f.write("debug_console_macros.txt", "stray line\nmacro whole\nclear\nendmacro\nmacro cut\nlistcmds\ncle");
    test::WarningCapture warnings;
    ConsoleWorld w(f, true, &warnings);
    // Reading stops at the damaged third line, so "fourth" is lost as well although it is intact.
    EXPECT_EQ(w.console->history, (Lines{"first", "second"}));
    EXPECT_EQ(w.console->macros["whole"], Lines{"clear"});
    // A macro without its end line is kept with what was read, down to the partial "cle", and the
    // warning names it.
    EXPECT_EQ(w.console->macros["cut"], (Lines{"listcmds", "cle"}));
    EXPECT_EQ(warnings.count_containing("debug_console_history.txt: damaged, line 3"), 1u);
    EXPECT_EQ(warnings.count_containing("debug_console_macros.txt: damaged, the macro \"cut\" has no \"endmacro\""), 1u);
}

}  // namespace
}  // namespace brennic
