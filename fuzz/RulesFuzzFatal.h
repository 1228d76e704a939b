// The rules' deliberate fatal errors on bad data (a formula that does not parse, say) end the
// program with a message; in a fuzz target they end only the input they come from, and only the
// ones the target expects, by their message. Any other fatal error aborts as the game would, so
// that a new fatal path is a finding and not the quiet end of an input.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"

namespace brennic::rules_fuzz {

// Thrown out of the fatal error the target expects; the target catches it around one input.
struct ExpectedFatal {};

inline std::string& last_fatal_text() {
    static thread_local std::string text;
    return text;
}

inline std::vector<std::string>& expected_fatal_messages() {
    static std::vector<std::string> messages;
    return messages;
}

// Whether the message of the last fatal error holds one of the expected texts.
inline bool last_fatal_is_expected() {
    const std::string& text = last_fatal_text();
    const size_t at = text.find("\nerror: ");
    const std::string_view message = at == std::string::npos ? std::string_view(text) : std::string_view(text).substr(at + 8);
    for (const std::string& expected : expected_fatal_messages())
        if (message.find(expected) != std::string_view::npos) return true;
    return false;
}

// The fatal errors the rules raise on purpose for data they cannot go on with: an ability or
// element named by nothing, an expression that does not evaluate, a status entry of the old
// three-part form, a spawn mode or layer no one knows, a stat that does not exist, a trap without
// its graphic.
inline constexpr std::initializer_list<const char*> kDataFatalMessages = {
    "couldn't locate ability ",     "Status Effect has a 3rd parameter", "Error evaluating expression",
    "Unknown Spawnin Mode: ",       "no layer named ",                   "no element named: ",
    "Asked for stat that doesnt exist: ", "init a trap without specifying a graphic"};

// Quiet logging; the fatal errors whose messages hold one of `expected` end the input; ruk
// errors are reported through the same path as the game's.
inline void install_fatal_filter(std::initializer_list<const char*> expected) {
    for (const char* e : expected) expected_fatal_messages().emplace_back(e);
    Logger::set_error_suppression(true, true);
    // The message reaches the crash text before the handler runs.
    set_crash_reporter_hooks({nullptr, [](const std::string& text) { last_fatal_text() = text; }});
    Logger::set_fatal_handler([] {
        if (last_fatal_is_expected()) throw ExpectedFatal{};
    });
    ruk_error_callback() = [](const std::string&) {};
}

}  // namespace brennic::rules_fuzz
