// The debug console: registry and execution, completion, history, macros and their files.
#include "engine/DebugTools/DebugConsole.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "platform/Window.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RegularFile.h"
#include "util/text/Strings.h"

namespace brennic {

namespace {

// Runs typed lines as commands or macros and keeps output, history and macros, the last two also
// in files in the user folder. While the console is open, on_system_event turns key events into
// the input line; submit_input hands that line to execute, which calls the matching handlers or
// run_macro, and then records and saves it. Commands belong to components, and always_update drops
// those whose owner is gone. Completion reads the sorted names and the per-command option lists,
// which sort_dirty_options has to put in order first. prerender shows the state as text.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    for (std::string& w : split_on_spaces(text))
        if (!w.empty())
            words.push_back(std::move(w));
    return words;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The prefix must already be in lower case, since just the text is lowered here. An empty prefix
// matches every text, which is how Tab on an empty word offers the whole list.
bool starts_with_ci(const std::string& text, const std::string& lowered_prefix) {
    return lower(text).compare(0, lowered_prefix.size(), lowered_prefix) == 0 &&
           text.size() >= lowered_prefix.size();
}

// A C integer with the base taken from its prefix; text left over makes it 0.
long parse_count(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a good number into 0. With base 0, "0x10" gives 16 and "010" gives 8; "12a" and values out
    // of range give 0, which the caller rejects as a count below 1.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE)
        return 0;
    return value;
}

// Replaces the file through a temporary beside it, so that a crash while writing leaves the old
// file whole.
bool replace_file(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, so the file that is moved into
        // place is complete.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        // Flushing brings a write error, such as a full disk, into the stream state while the old
        // file is still untouched. The destructor would flush as well, but without reporting a
        // failure.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Splits at line feeds and drops one carriage return at each line's end. A final line feed adds no
// empty line: "a\n\nb\n" gives "a", "" and "b". At the first control byte other than tab or
// carriage return it stops, describes the place in damage and returns the lines before it; the
// line with the byte is dropped. Otherwise damage is left as it was.
std::vector<std::string> console_file_lines(const std::string& text, std::string& damage) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t line_number = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        for (char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 && b != '\t' && b != '\r') {
                damage = "line " + std::to_string(line_number) + " holds a control byte";
                return lines;
            }
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
        ++line_number;
    }
    return lines;
}

// Lines outside a block are skipped. Inside one, a line such as "macro other" is part of the body,
// so a macro can call another, and just a line that is exactly "endmacro" closes the block. A
// block still open at the end is returned with the lines it has, and its name goes into
// unterminated.
std::vector<ConsoleMacroBlock> console_macro_blocks(const std::vector<std::string>& lines, std::string& unterminated) {
    static const std::string kOpen = "macro ";
    std::vector<ConsoleMacroBlock> blocks;
    bool in_block = false;
    for (const std::string& line : lines) {
        if (!in_block) {
            if (line.compare(0, kOpen.size(), kOpen) == 0) {
                in_block = true;
                blocks.push_back({line.substr(kOpen.size()), {}});
            }
            continue;
        }
        if (line == "endmacro")
            in_block = false;
        else
            blocks.back().lines.push_back(line);
    }
    if (in_block)
        unterminated = blocks.back().name;
    return blocks;
}

namespace {

// The lines of a file as far as they are sound; false when it cannot be opened. Anything but a
// regular file is left alone, with a warning: opening a pipe would block the start.
bool read_sound_lines(const std::string& path, std::vector<std::string>& lines, std::string& damage) {
    if (!is_regular_file(path)) {
        // A missing file is normal on a first start and gets no warning. symlink_status looks at a
        // link itself, so a link whose target is gone is reported and not taken for a missing
        // file.
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
            Logger::warning(path + ": not a regular file; it is not read", "DebugConsole");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    lines = console_file_lines(ss.str(), damage);
    return true;
}

}  // namespace

// The address alone cannot tell the owner from a later component in the same place, so the
// generation noted at registration has to match as well. A command registered without an owner is
// never live: execute skips it and always_update removes it.
bool ConsoleCommand::live() const {
    return owner != nullptr && ComponentPool::generation(owner).load(std::memory_order_acquire) == owner_generation;
}

DebugConsole::DebugConsole()
    : listener(std::make_unique<EventListener>(events::OnSystemEvent, this,
                                               bind_memfun(this, &DebugConsole::on_system_event))) {}

DebugConsole::~DebugConsole() = default;

std::string DebugConsole::history_path() { return file_cache().user_folder + "debug_console_history.txt"; }
std::string DebugConsole::macros_path() { return file_cache().user_folder + "debug_console_macros.txt"; }

void DebugConsole::init(std::string clip_name) {
    renderer = debug_clip_renderer(*this, clip_name);
    if (renderer != nullptr)
        renderer->visible = false;
    open = false;
    history_cursor = -1;
    toggle_key = console_key::kReturn;
    read_history_file();

    register_command(this, "listcmds", 0, [this](std::vector<std::string>) {
        for (const ConsoleCommand& c : commands) {
            std::string line = c.name;
            for (int32_t i = 0; i < c.min_args; ++i)
                line += " arg" + std::to_string(i);
            print(line);
        }
    });
    register_command(this, "clear", 0, [this](std::vector<std::string>) {
        output.clear();
        visible_lines = kDefaultVisibleLines;
    });
    register_command(this, "clear_history", 0, [this](std::vector<std::string>) {
        history.clear();
        print("command history cleared");
    });
    register_command(this, "record_macro", 1, [this](std::vector<std::string> args) {
        // Starting a second recording cancels the first and begins none; the command has to be
        // given again.
        if (!recording_name.empty()) {
            print("Cannot record a macro while recording a macro");
            print("Macro recording canceled");
            recording_name.clear();
            recorded_lines.clear();
            return;
        }
        print("recording macro");
        recorded_lines.clear();
        recording_name = args[0];
    });
    register_command(this, "end_recording_macro", 0, [this](std::vector<std::string>) {
        if (recording_name.empty()) {
            print("Was not recording a macro");
            return;
        }
        print("macro " + recording_name + " recorded!");
        // define_macro also ends the recording, because the name it gets is recording_name.
        define_macro(recording_name, recorded_lines);
    });
    register_command(this, "save_commands_as_macro", 2,
                     [this](std::vector<std::string> args) { builtin_save_commands_as_macro(args); });
    register_command(this, "macro", 1, [this](std::vector<std::string> args) {
        if (macros.find(args[0]) == macros.end()) {
            print("no macro named: " + args[0]);
            return;
        }
        run_macro(args[0]);
    });
    // Only the macros in memory go: saving skips an empty macro map, so the file keeps the last
    // saved macros and the next start reads them back.
    register_command(this, "clear_macros", 1, [this](std::vector<std::string>) { macros.clear(); });
    register_command(this, "help", 0, [this](std::vector<std::string>) {
        // Several components can register the same name, so the live names are sorted and made
        // unique before they are counted.
        std::vector<std::string> live_names;
        for (const ConsoleCommand& c : commands)
            if (c.live())
                live_names.push_back(c.name);
        vector_sort_unique(live_names);
        print("commands: " + std::to_string(live_names.size()));
        for (const std::string& n : live_names)
            print("  " + n);
    });

    // This has to follow the registration of "macro" above: register_command replaces that
    // command's option list, and would throw away the macro names that define_macro adds to it for
    // completion.
    read_macros_file();

    Settings* settings = settings_of(*this);
    // Without settings the console stays disabled, and on_system_event then ignores every event.
    // The commands and files are set up all the same.
    enabled = settings != nullptr && settings->get_bool("enable_debugconsole", false, false);
    if (enabled)
        toggle_key = console_key::kBackquote;
}

void DebugConsole::read_history_file() {
    std::vector<std::string> lines;
    std::string damage;
    if (!read_sound_lines(history_path(), lines, damage))
        return;
    history.insert(history.end(), lines.begin(), lines.end());
    if (!damage.empty()) {
        Logger::warning(history_path() + ": damaged, " + damage + "; the history before it was kept",
                        "DebugConsole");
    }
}

void DebugConsole::read_macros_file() {
    std::vector<std::string> lines;
    std::string damage;
    if (!read_sound_lines(macros_path(), lines, damage))
        return;
    // A control byte inside a block cuts the file short and so leaves that block open too. The
    // warning then names the byte, which is the cause, and not the absent "endmacro".
    std::string unterminated;
    for (ConsoleMacroBlock& block : console_macro_blocks(lines, unterminated))
        define_macro(block.name, std::move(block.lines));
    // A block cut short keeps the lines that were read.
    if (!unterminated.empty() && damage.empty())
        damage = "the macro \"" + unterminated + "\" has no \"endmacro\"";
    if (!damage.empty()) {
        Logger::warning(macros_path() + ": damaged, " + damage + "; the macros before it were kept",
                        "DebugConsole");
    }
}

// Keeps names sorted and free of duplicates, the order in which complete walks them. A macro and a
// command of the same name share one entry.
void DebugConsole::add_name(const std::string& name) {
    auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it == names.end() || *it != name)
        names.insert(it, name);
}

// The same name may be registered more than once; each registration keeps its own entry and
// handler. The option list belongs to the name, so the latest registration replaces it, together
// with options added to it before.
void DebugConsole::register_command(Component* owner, std::string name, int min_args, Handler handler,
                                    std::vector<std::string> completions) {
    ConsoleCommand c;
    c.owner = owner;
    c.owner_generation = owner ? ComponentPool::generation(owner).load(std::memory_order_acquire) : 0;
    c.name = name;
    c.min_args = min_args;
    c.handler = std::move(handler);
    commands.push_back(std::move(c));
    add_name(name);
    // Tested before the move below, which takes the list's contents away.
    if (!completions.empty())
        options_dirty = true;
    argument_options[name] = std::move(completions);
}

void DebugConsole::add_argument_option(std::string command, std::string option) {
    argument_options[command].push_back(std::move(option));
    options_dirty = true;
}

void DebugConsole::print(std::string line) { output.push_back(std::move(line)); }

void DebugConsole::execute(std::string line) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty())
        return;
    const std::string& name = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());
    bool found = false;
    int32_t smallest_min = 999;
    // The matches are copied out before the first handler runs: a handler that registers a command
    // can make the commands vector reallocate, and a loop over the vector itself would then hold
    // dead references.
    std::vector<ConsoleCommand> matches;
    for (const ConsoleCommand& c : commands) {
        if (!c.live() || c.name != name)
            continue;
        found = true;
        smallest_min = std::min(smallest_min, c.min_args);
        if (static_cast<int64_t>(args.size()) >= c.min_args)
            matches.push_back(c);
    }
    for (ConsoleCommand& c : matches)
        c.handler(args);
    // Commands go before macros: a macro is run by its bare name if no live command has that name,
    // and through "macro" otherwise. With two commands of one name that need 1 and 3 arguments, a
    // call with 2 runs the first alone, and a call with none says that at least 1 is needed.
    if (!matches.empty()) {
        print("Executed: " + name);
    } else if (found) {
        print("command \"" + name + "\" needs at least " + std::to_string(smallest_min) + " arguments");
    } else if (macros.find(name) != macros.end()) {
        run_macro(name);
        print("Executed: " + name);
    } else {
        print("No command named \"" + name + "\" found");
    }
}

void DebugConsole::run_macro(const std::string& name) {
    auto it = macros.find(name);
    if (it == macros.end())
        return;
    // This ends just the call that is too deep; the macros above it go on with their next lines. A
    // macro that calls itself twice could still branch without practical end, which the line count
    // below prevents.
    if (macro_depth_ >= kMaxMacroDepth) {
        print("macro \"" + name + "\" stopped: macros call each other more than " +
              std::to_string(kMaxMacroDepth) + " deep");
        return;
    }
    // Reset by the outermost macro alone, so nested macros draw on one common allowance of lines.
    if (macro_depth_ == 0)
        macro_lines_ = 0;
    // A copy: a line may redefine or clear the macro that is running.
    const std::vector<std::string> lines = it->second;
    ++macro_depth_;
    for (const std::string& line : lines) {
        // The count gets above the cap once some macro has reported the stop, so the macros around
        // it end here without a second message.
        if (macro_lines_ > kMaxMacroLines)
            break;
        if (macro_lines_ == kMaxMacroLines) {
            // Past the cap: every macro of this command, down to the outermost, stops here.
            ++macro_lines_;
            print("macro \"" + name + "\" stopped: macros ran more than " + std::to_string(kMaxMacroLines) +
                  " lines for one command");
            break;
        }
        ++macro_lines_;
        execute(line);
    }
    // The loop is left by break, not by return, so that the depth is lowered on each way out.
    --macro_depth_;
}

void DebugConsole::define_macro(const std::string& name, std::vector<std::string> lines) {
    macros[name] = std::move(lines);
    // Redefining a macro adds its name to the options a second time; sort_dirty_options removes
    // the duplicate before the list is used.
    add_argument_option("macro", name);
    add_name(name);
    // name can be a reference to recording_name itself, as when end_recording_macro calls this, so
    // it must not be read after the clear. The lines came in by value and are not touched by
    // clearing recorded_lines.
    if (name == recording_name) {
        recording_name.clear();
        recorded_lines.clear();
    }
}

void DebugConsole::builtin_save_commands_as_macro(const std::vector<std::string>& args) {
    if (!recording_name.empty()) {
        print("Macro recording canceled");
        recording_name.clear();
        recorded_lines.clear();
    }
    recording_name = args[0];
    const long count = parse_count(args[1]);
    // Checked before the subtraction below, which would otherwise reach in front of the history's
    // first entry.
    if (count < 1 || static_cast<size_t>(count) > history.size()) {
        print("Not enough commands in the history");
        recording_name.clear();
        return;
    }
    // The running command is not in the history yet, because submit_input adds a line after
    // executing it. With a history of a, b, c, "save_commands_as_macro m 2" saves b and c.
    recorded_lines.insert(recorded_lines.end(), history.end() - count, history.end());
    print("saved the last " + std::to_string(count) + " cmds as macro: " + args[0]);
    define_macro(args[0], recorded_lines);
}

void DebugConsole::submit_input() {
    // Executed before it is added to the history. After "clear_history" the history therefore
    // holds that one line, is not empty, and save_files overwrites the old file.
    execute(input);
    history.push_back(input);
    if (!recording_name.empty()) {
        // recording_name is looked at after the line has run, so the "record_macro" line that has
        // just begun a recording would become its first entry if it were not left out by name.
        const std::string first = input.substr(0, input.find(' '));
        if (first != "macro" && first != "record_macro" && first != "end_recording_macro" &&
            first != "save_commands_as_macro")
            recorded_lines.push_back(input);
    }
    history_cursor = -1;
    input.clear();
    completion_index = -1;
    // Saving after each line keeps the history and macros on disk even if the program stops
    // without reaching end().
    save_files();
}

void DebugConsole::set_open(bool now_open) {
    // Returning when nothing changes keeps lock_input and unlock_input in pairs.
    if (open == now_open)
        return;
    open = now_open;
    if (open) {
        lock_input(this);
        input.clear();
        completion_prefix.clear();
        history_cursor = -1;
        completion_index = -1;
    } else {
        unlock_input(this);
    }
    set_text_input_active(open);
}

void DebugConsole::on_system_event(PlatformEvent& event) {
    if (!enabled)
        return;
    if (!open) {
        if (event.type == PlatformEventType::KeyDown && event.keycode == toggle_key) {
            set_open(true);
            // A printable toggle key is followed by a text event with the same character, which
            // would land in the input line that has just opened. Keys outside this range, such as
            // Return, need no such care.
            swallow_toggle_text_ = toggle_key >= 0x20 && toggle_key < 0x7F;
        }
        return;
    }
    const bool swallow = swallow_toggle_text_;
    // The mark lasts for one event, whatever its type, so the same character typed later is
    // accepted.
    swallow_toggle_text_ = false;
    if (event.type == PlatformEventType::TextInput) {
        if (swallow && event.text[0] == static_cast<char>(toggle_key) && event.text[1] == '\0')
            return;
        for (size_t i = 0; i < sizeof(event.text); ++i) {
            // Ends at the terminating zero, at a control byte or at the first byte above 0x7F, and
            // the rest of the event's text is dropped: "aé" adds just "a".
            const auto b = static_cast<unsigned char>(event.text[i]);
            if (b < 0x20 || b > 0x7F)
                break;
            input += static_cast<char>(b);
            completion_index = -1;
        }
        return;
    }
    if (event.type != PlatformEventType::KeyDown)
        return;
    switch (event.keycode) {
    case console_key::kBackspace:
    case console_key::kDelete:
        if (!input.empty())
            input.pop_back();
        completion_index = -1;
        break;
    case console_key::kReturn:
        if (!input.empty())
            submit_input();
        else
            set_open(false);
        break;
    case console_key::kEscape: set_open(false); break;
    case console_key::kDown: step_history(false); break;
    case console_key::kUp: step_history(true); break;
    case console_key::kTab: complete(); break;
    default:
        // toggle_key is a variable and cannot be a case label. If it equals one of the keys above,
        // that key's own case wins.
        if (event.keycode == toggle_key)
            set_open(false);
        break;
    }
}

// A cursor of -1 means that no entry is selected; up then begins at the newest. Entries equal to
// the line on screen are passed over, so each press shows a change where there is one: with a
// history of a, b, b and "b" in the input, one press up goes through both b and stops at a. Down
// past the newest entry empties the line and leaves the cursor at the history's size.
void DebugConsole::step_history(bool up) {
    const std::string typed = input;
    const auto count = static_cast<int32_t>(history.size());
    for (;;) {
        if (up) {
            if (history_cursor == -1)
                history_cursor = count;
            history_cursor = std::max(history_cursor - 1, 0);
            if (history_cursor < count) {
                input = history[static_cast<size_t>(history_cursor)];
                completion_index = -1;
            }
            if (!(input == typed && !typed.empty() && history_cursor > 0))
                break;
        } else {
            ++history_cursor;
            if (history_cursor < count) {
                input = history[static_cast<size_t>(history_cursor)];
            } else {
                history_cursor = count;
                input.clear();
            }
            completion_index = -1;
            if (!(input == typed && !typed.empty() && history_cursor < count))
                break;
        }
    }
}

void DebugConsole::sort_dirty_options() {
    if (!options_dirty)
        return;
    for (auto& [name, list] : argument_options)
        vector_sort_unique(list);
    options_dirty = false;
}

// The result points into the console's own containers, so it must not be kept across a call that
// registers, adds or removes names or options. Null means that the command has no list at all,
// which is different from an empty one.
const std::vector<std::string>* DebugConsole::completion_list(bool from_names, const std::string& command) const {
    if (from_names)
        return &names;
    auto it = argument_options.find(command);
    return it == argument_options.end() ? nullptr : &it->second;
}

// The first word completes from names, later ones from the list of the first word. "mac" and an
// empty line use names; "macro " with its trailing space and "macro fo" use the options of
// "macro".
void DebugConsole::choose_completion_source(bool& from_names, std::string& command, bool& has_source) const {
    const std::vector<std::string> words = split_words(input);
    const bool ends_with_space = !input.empty() && input.back() == ' ';
    from_names = words.empty() || (words.size() == 1 && !ends_with_space);
    command = from_names ? std::string() : words[0];
    has_source = completion_list(from_names, command) != nullptr;
}

void DebugConsole::complete() {
    sort_dirty_options();
    // The prefix and source are fixed when a cycle begins, because each Tab overwrites the last
    // word with a candidate that would otherwise become the next prefix. Typing, deleting or a
    // step in the history that changes the line sets the index back to -1 and so ends the cycle.
    const bool new_cycle = completion_index == -1;
    if (new_cycle) {
        completion_prefix = split_on_spaces(input).back();
        bool from_names = false;
        choose_completion_source(from_names, completion_source_command, completion_active_source);
        // `names` is told apart from a command's list by the empty command name: a line's
        // words are never empty, so no typed command selects the list of "".
        if (from_names)
            completion_source_command.clear();
    }
    const std::vector<std::string>* list =
        completion_active_source ? completion_list(completion_source_command.empty(), completion_source_command)
                                 : nullptr;
    if (list == nullptr || list->empty()) {
        completion_index = -1;
        return;
    }
    const std::string prefix = lower(completion_prefix);
    const auto n = static_cast<int32_t>(list->size());
    // always_update can shrink the list between two presses; the walk then begins again at the
    // first entry.
    if (completion_index >= n)
        completion_index = -1;
    for (int32_t tries = 0; tries < n; ++tries) {
        completion_index = (completion_index + 1) % n;
        const std::string& candidate = (*list)[static_cast<size_t>(completion_index)];
        if (!starts_with_ci(candidate, prefix))
            continue;
        // The first press must change something, so the word as typed is passed over. With "clear"
        // typed, Tab gives "clear_history", then "clear_macros", and then comes round to "clear",
        // which is allowed by that time.
        if (new_cycle && candidate == completion_prefix)
            continue;
        // Just the last word is replaced; the words before it are put back as they were.
        std::vector<std::string> parts = split_on_spaces(input);
        std::string rebuilt;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            rebuilt += parts[i] + " ";
        input = rebuilt + candidate;
        return;
    }
    completion_index = -1;
}

std::string DebugConsole::suggestions() {
    sort_dirty_options();
    std::string prefix;
    const std::vector<std::string>* list = nullptr;
    // During a cycle the saved prefix is used, so the whole set of candidates stays on view and
    // does not shrink to the one just inserted.
    if (completion_index != -1) {
        prefix = completion_prefix;
        if (completion_active_source)
            list = completion_list(completion_source_command.empty(), completion_source_command);
    } else {
        prefix = split_on_spaces(input).back();
        bool from_names = false, has_source = false;
        std::string command;
        choose_completion_source(from_names, command, has_source);
        if (has_source)
            list = completion_list(from_names, command);
    }
    if (list == nullptr)
        return {};
    const std::string lowered = lower(prefix);
    std::string line;
    int matched = 0;
    for (const std::string& candidate : *list) {
        if (!starts_with_ci(candidate, lowered))
            continue;
        if (matched > 0)
            line += " | ";
        line += candidate;
        if (++matched > 100) {
            line += " | ...";
            break;
        }
    }
    return line;
}

std::string DebugConsole::display_text() {
    std::string text;
    const size_t shown = std::min(output.size(), static_cast<size_t>(std::max(visible_lines, 0)));
    for (size_t i = output.size() - shown; i < output.size(); ++i)
        text += output[i] + "\n";
    text += '>';
    text += input;
    text += "|\n";
    text += suggestions();
    return text;
}

void DebugConsole::prerender() {
    if (renderer == nullptr)
        return;
    renderer->visible = open;
    if (open)
        set_debug_clip_text(renderer, display_text());
}

void DebugConsole::always_update() {
    sort_dirty_options();
    bool removed = false;
    for (ConsoleCommand& c : commands) {
        if (!c.live()) {
            // The dead are marked in this one pass, and the erase below goes by the null owner
            // without asking live() again.
            c.owner = nullptr;
            c.owner_generation = 0;
            removed = true;
        }
    }
    // The names are rebuilt just when a command has gone, which spares the search on other steps.
    if (!removed)
        return;
    commands.erase(std::remove_if(commands.begin(), commands.end(),
                                  [](const ConsoleCommand& c) { return c.owner == nullptr; }),
                   commands.end());
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        const bool carried = std::any_of(commands.begin(), commands.end(),
                                         [&](const ConsoleCommand& c) { return c.name == name; });
        if (carried) {
            kept.push_back(name);
            continue;
        }
        // No remaining command has this name, so its options go. The name itself stays if a macro
        // still answers to it. Filtering in order keeps names sorted, as add_name needs.
        argument_options.erase(name);
        if (macros.find(name) != macros.end())
            kept.push_back(name);
    }
    names = std::move(kept);
}

// Writes the block format that console_macro_blocks reads; the two have to change together.
bool DebugConsole::write_macros_file() {
    std::string text;
    for (const auto& [name, lines] : macros) {
        text += "macro " + name + "\n";
        for (const std::string& line : lines)
            text += line + "\n";
        text += "endmacro\n";
    }
    return replace_file(macros_path(), text);
}

void DebugConsole::save_files() {
    if (!history.empty()) {
        std::string text;
        // The file gets the newest kHistoryFileLines entries, while the history in memory keeps
        // them all. With three entries over the limit, writing starts at index 3.
        const size_t first = history.size() > kHistoryFileLines ? history.size() - kHistoryFileLines : 0;
        for (size_t i = first; i < history.size(); ++i)
            text += history[i] + "\n";
        if (!replace_file(history_path(), text))
            Logger::log("could not write " + history_path(), "DebugConsole");
    }
    if (!macros.empty() && !write_macros_file())
        Logger::log("could not write " + macros_path(), "DebugConsole");
}

void DebugConsole::end() {
    // Gives back the input lock and the text input that set_open took, so that neither outlives
    // the console.
    if (open) {
        open = false;
        unlock_input(this);
        set_text_input_active(false);
    }
    save_files();
}

}  // namespace brennic
