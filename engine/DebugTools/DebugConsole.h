// The in-game command prompt: every subsystem registers its debug commands here (a name, a
// minimum argument count, a handler and completion words); a developer opens it with the
// backquote key, completes names with Tab, steps through earlier lines with the arrow keys and
// records command sequences as named macros. History and macros live in the user folder.
//
// The deciding half (registry, execution, completion, history, macros, files) needs no window:
// events arrive as PlatformEvents and the drawing is one text built for the clip's text box.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "platform/PlatformEvent.h"

namespace brennic {

class EventListener;
class Renderer;

// Key codes the prompt reacts to, as the window system numbers them.
namespace console_key {
inline constexpr int32_t kBackspace = 8;
inline constexpr int32_t kTab = 9;
inline constexpr int32_t kReturn = 13;
inline constexpr int32_t kEscape = 27;
inline constexpr int32_t kBackquote = 96;
inline constexpr int32_t kDelete = 127;
inline constexpr int32_t kDown = 0x40000051;
inline constexpr int32_t kUp = 0x40000052;
}  // namespace console_key

// The readers of the two files, apart so that they can be fuzzed. The lines of a file's text as
// far as they are sound: a NUL or other control byte (tab and carriage return aside) is what a
// torn write or a damaged disk leaves, so reading stops before that line and `damage` says where.
// A last line without its line feed is kept.
std::vector<std::string> console_file_lines(const std::string& text, std::string& damage);

// The macro blocks of a macro file's lines in file order: "macro " and a name opens a block, a
// line "endmacro" closes it, lines outside blocks are ignored. A block the file ends inside keeps
// its lines and is named in `unterminated`.
struct ConsoleMacroBlock {
    std::string name;
    std::vector<std::string> lines;
};
std::vector<ConsoleMacroBlock> console_macro_blocks(const std::vector<std::string>& lines, std::string& unterminated);

struct ConsoleCommand {
    Component* owner = nullptr;
    uint64_t owner_generation = 0;
    std::string name;
    int32_t min_args = 0;
    std::function<void(std::vector<std::string>)> handler;

    // The owner still exists: the generation word in front of it has not moved.
    bool live() const;
};

class DebugConsole : public DeriveComponentWithBoilerplate<DebugConsole, Component, 21> {
public:
    using Handler = std::function<void(std::vector<std::string>)>;

    // Macros calling macros deeper than this stop, with a line naming the macro.
    static constexpr int kMaxMacroDepth = 16;
    // Lines that macros may run for one command typed or run from outside: a macro that calls
    // itself twice stays within the depth but doubles its work at every level.
    static constexpr int kMaxMacroLines = 10000;
    // The history file keeps the newest lines only.
    static constexpr size_t kHistoryFileLines = 100;
    static constexpr int32_t kDefaultVisibleLines = 15;

    DebugConsole();
    ~DebugConsole() override;

    void end() override;
    void always_update() override;
    void prerender() override;

    void init(std::string clip_name);

    void register_command(Component* owner, std::string name, int min_args, Handler handler,
                          std::vector<std::string> completions = {});
    void add_argument_option(std::string command, std::string option);
    void print(std::string line);
    void execute(std::string line);

    void on_system_event(PlatformEvent& event);
    void submit_input();
    void define_macro(const std::string& name, std::vector<std::string> lines);
    void run_macro(const std::string& name);
    // The candidates that match the word being completed, joined with " | ".
    std::string suggestions();
    // What the clip's text box shows while open: the last lines, the prompt, the suggestions.
    std::string display_text();
    void save_files();

    // "debug_console_history.txt" and "debug_console_macros.txt" in the user folder.
    static std::string history_path();
    static std::string macros_path();

    std::unique_ptr<EventListener> listener;
    int32_t visible_lines = kDefaultVisibleLines;
    std::vector<ConsoleCommand> commands;
    Renderer* renderer = nullptr;
    std::vector<std::string> output;
    std::vector<std::string> history;
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::string>> argument_options;
    bool options_dirty = false;
    std::map<std::string, std::vector<std::string>> macros;
    std::vector<std::string> recorded_lines;
    std::string recording_name;
    int32_t history_cursor = -1;
    bool enabled = false;
    std::string input;
    bool open = false;
    int32_t completion_index = -1;
    std::string completion_prefix;
    // Names the candidate list of the cycle under way: "" for `names`, else the command whose
    // list of argument_options it is. A key rather than a pointer, so that a list dropped while
    // the cycle runs is never read.
    bool completion_active_source = false;
    std::string completion_source_command;
    int32_t toggle_key = console_key::kReturn;

private:
    void add_name(const std::string& name);
    void sort_dirty_options();
    const std::vector<std::string>* completion_list(bool from_names, const std::string& command) const;
    void choose_completion_source(bool& from_names, std::string& command, bool& has_source) const;
    void complete();
    void step_history(bool up);
    void set_open(bool now_open);
    void read_history_file();
    void read_macros_file();
    bool write_macros_file();
    void builtin_save_commands_as_macro(const std::vector<std::string>& args);

    int macro_depth_ = 0;
    // Macro lines run for the command under way; set past the cap when the cap stopped it.
    int macro_lines_ = 0;
    // The window system here sends text events all the time, so the key that opens the console
    // is followed by its own character; that one event is not typed into the prompt.
    bool swallow_toggle_text_ = false;
};

}  // namespace brennic
