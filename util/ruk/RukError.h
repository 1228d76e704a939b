// Error reporting of the ruk notation: every fault is one line starting "RUK ERROR: " handed to
// one replaceable callback. The logger installs its own handler at start-up, which makes it fatal.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace brennic {

// What the initial handlers throw; the message text is what() and nothing more.
struct RukError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using RukErrorCallback = std::function<void(const std::string&)>;

// Receives every "RUK ERROR: " line of the object model, the reader and the layering.
// The operation that reported goes on as documented when the callback returns. A process hook
// (util/core/ProcessHooks.h) whose default is throw_ruk_error.
RukErrorCallback& ruk_error_callback();

// Receives the fatal errors of the variant resolution ("No Item Named ..."), which the logger
// turns into Logger::raise_error on the default channel. Also a process hook.
RukErrorCallback& ruk_fatal_callback();

// The initial target of both callbacks: throws the text as a RukError.
void throw_ruk_error(const std::string& message);

// Calls ruk_error_callback (or throw_ruk_error when it was emptied).
void report_ruk_error(const std::string& message);
void report_ruk_fatal(const std::string& message);

// While one lives, the errors reported on its thread are collected here instead of reaching the
// callbacks: a reader of outside bytes (a save record holding ruk text) refuses what does not
// parse, where a broken data file would end the program.
class ScopedRukErrors {
public:
    ScopedRukErrors();
    ~ScopedRukErrors();
    ScopedRukErrors(const ScopedRukErrors&) = delete;
    ScopedRukErrors& operator=(const ScopedRukErrors&) = delete;

    bool any() const { return count_ > 0; }
    const std::string& first() const { return first_; }

private:
    friend void report_ruk_error(const std::string&);
    friend void report_ruk_fatal(const std::string&);
    void take(const std::string& message);

    ScopedRukErrors* outer_;
    std::string first_;
    int count_ = 0;
};

}  // namespace brennic
