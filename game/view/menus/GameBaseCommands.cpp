// The base scene's developer commands: the program's diagnostics (atlas pages, texture and sound
// memory, shapes, cached files), the swap interval, the cursor's mode, a soft restart, the crash
// and freeze tests, and the language.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/ProgramServices.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// Walks the scenes in the director's order and returns the first console found, or null when no
// scene has one. A scene already marked for destruction is passed over, so a command's output does
// not go to a console that is about to disappear.
DebugConsole* first_console(Director& director) {
    for (Scene* s : director.scenes)
        if (!s->destroy_requested)
            if (Component* c = s->first_of_type(DebugConsole::kTypeId)) return static_cast<DebugConsole*>(c);
    return nullptr;
}

// The size test comes first because the subtraction is unsigned: a tail longer than the text would
// wrap round to a huge offset. With the 7 characters "a/b.swf" and the tail ".swf", the comparison
// starts at 7 - 4 = 3 and matches. An empty tail matches every text.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Builds a table of commands and hands each row to the console, then fills in the language
// completions. The handlers are kept by the console after this method returns, so they capture by
// value and hold nothing from the stack.
void GameBase::RegisterConsoleCommands() {
    if (director == nullptr) return;
    // The handlers keep this raw pointer, so the director has to outlive the registered commands.
    Director* d = director;
    DebugConsole* console = first_console(*d);
    // Without the overlay's console there is nothing to type the commands into.
    if (console == nullptr) return;
    // Each handler finds the console and the program anew: either may have gone since.
    auto print = [d](const std::string& line) {
        if (DebugConsole* c = first_console(*d)) c->print(line);
    };
    // Gives null once the program's services are gone, so each handler tests the result before
    // using it.
    auto program = [d]() { return program_services(*d); };
    using Args = std::vector<std::string>;
    struct Command {
        const char* name;
        // Handlers registered with 1 here read a[0] without looking, and rely on the console to
        // refuse a shorter line. Those with 0 that take an optional argument test a.empty()
        // themselves.
        int min_args;
        std::vector<std::string> completions;
        std::function<void(Args)> run;
    };
    const std::vector<Command> commands = {
        {"vsync", 1, {"off", "on"},
         [program](Args a) {
             ProgramServices* p = program();
             if (p == nullptr) return;
             // A word other than "off" and "on" leaves the swap interval as it was.
             if (a[0] == "off") p->set_swap_interval(0);
             if (a[0] == "on") p->set_swap_interval(1);
         }},
        {"debug_output_loaded_bitmap_atlas_pages", 0, {},
         [program, print](Args a) {
             ProgramServices* p = program();
             if (p == nullptr) return;
             // Without a filename the command reports the counts and writes nothing.
             if (a.empty()) {
                 print("There are " + std::to_string(p->atlas_page_count()) +
                       " bitmap layers. If you want to output them please repeat the command with a filename as the parameter.");
                 print("There are " + std::to_string(p->atlas_duplicate_count()) + " duplicated textures");
                 return;
             }
             print(std::to_string(p->write_atlas_pages(a[0])) + " bitmap layers outputted");
         }},
        {"debug_bitmap_atlas_cpu_memory_use", 0, {},
         [program, print](Args) {
             if (ProgramServices* p = program())
                 for (const std::string& line : texture_memory_report(p->textures())) print(line);
         }},
        {"soft_reset", 0, {},
         [program](Args) {
             if (ProgramServices* p = program()) p->request_restart();
         }},
        {"toggle_cursor_mode", 0, {},
         [program, print](Args) {
             ProgramServices* p = program();
             if (p == nullptr) return;
             // Every mode other than 1 falls into the second branch, so the first use from an
             // unexpected mode lands on 1 and the next one on 2.
             if (p->cursor_mode() == 1) {
                 p->set_cursor_mode(2);
                 print("cursor set to: in game");
             } else {
                 p->set_cursor_mode(1);
                 print("cursor set to: device");
             }
         }},
        {"debug_memory_tesselate_everything", 0, {},
         [program, print](Args) {
             if (ProgramServices* p = program())
                 print(std::to_string(p->tessellate_all_shapes()) + " shapes tesselated and loaded");
         }},
        {"crash", 0, {}, [](Args) { Logger::raise_error("Error! crashed!", "auto"); }},
        {"crash_silent", 0, {}, [](Args) { std::_Exit(1); }},
        // The main thread stops answering for a while, as a hung game would, then goes on.
        {"freeze", 0, {}, [](Args) { std::this_thread::sleep_for(std::chrono::seconds(10)); }},
        {"debug_list_loaded_files", 0, {},
         [program, print](Args a) {
             ProgramServices* p = program();
             if (p == nullptr) return;
             // The optional argument filters by ending, so ".swf" lists just the keys that end
             // that way.
             for (const std::string& key : p->cached_files())
                 if (a.empty() || ends_with(key, a[0])) print(key);
         }},
        {"list_steam_friends", 0, {},
         [program, print](Args) {
             ProgramServices* p = program();
             std::string line;
             // Without the program the loop runs over an empty list, and an empty line is printed.
             for (const std::string& name : p != nullptr ? p->friend_names() : std::vector<std::string>{})
                 line += (line.empty() ? "" : ", ") + name;
             print(line);
         }},
        {"english_word_count", 0, {},
         [print](Args) {
             int64_t words = 0;
             // Counts the words of the "en" texts alone, whatever language is set at the moment.
             for (const std::u16string& text : strings_database().table_texts("en")) words += count_words(text);
             print(std::to_string(words));
         }},
        {"debug_sfx_memory_use", 0, {},
         [program, print](Args) {
             ProgramServices* p = program();
             print("Total loaded sfx: " + bytes_line(p != nullptr ? p->sound_bytes() : 0));
         }},
        {"set_language", 1, {},
         [print](Args a) {
             StringsDatabase& db = strings_database();
             // The tables are asked for on each call, so the check follows what is loaded now.
             // "system_default" and "mmm" are let through by name, without being looked up in that
             // list.
             const std::vector<std::string> known = db.table_languages();
             // A typed code without a table is refused here: the strings database stops the
             // program on one.
             if (a[0] != "system_default" && a[0] != "mmm" && std::find(known.begin(), known.end(), a[0]) == known.end()) {
                 print("UNSUPPORTED LANGUAGE: " + a[0]);
                 Logger::warning("UNSUPPORTED LANGUAGE: " + a[0], "auto");
                 return;
             }
             db.set_language(a[0]);
         }},
    };
    for (const Command& c : commands) console->register_command(this, c.name, c.min_args, c.run, c.completions);
    std::vector<std::string> languages = strings_database().table_languages();
    // Added by hand because the handler accepts it apart from the tables. "system_default" is
    // accepted too but is not offered as a completion.
    languages.push_back("mmm");
    for (const std::string& language : languages) console->add_argument_option("set_language", language);
}

}  // namespace brennic::menus
