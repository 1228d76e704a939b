// What a lower layer asks of a higher one through the process (a factory, a sink, an error
// callback, the shell's services) lives in a ProcessHook: the installed value next to the one it
// had before anything was installed. Every hook joins one registry when it is made, so
// reset_process_hooks() puts all of them back in one call: the test programs call it after every
// test, so what one test installs never reaches the next, and a tool that builds a second game in
// one process starts from the defaults.
//
// Hooks are installed during start-up, before the threads that read them start, and reset once
// those threads are done. A hook does not guard a read on one thread against an install on
// another, except where T is itself atomic.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace brennic {

class ProcessHookBase {
public:
    ProcessHookBase(const ProcessHookBase&) = delete;
    ProcessHookBase& operator=(const ProcessHookBase&) = delete;

    const char* name() const { return name_; }
    virtual void reset() = 0;

protected:
    explicit ProcessHookBase(const char* name);
    virtual ~ProcessHookBase();

private:
    const char* name_;
};

namespace process_hook_detail {
template <class T> struct Plain {
    using type = T;
};
template <class U> struct Plain<std::atomic<U>> {
    using type = U;
};
}  // namespace process_hook_detail

// Make one where the hook is read, as a function-local static (so it exists before its first
// install, whatever order the program's statics are made in) or a namespace-scope object.
template <class T> class ProcessHook final : public ProcessHookBase {
public:
    using Value = typename process_hook_detail::Plain<T>::type;

    explicit ProcessHook(const char* name, Value initial = Value{})
        : ProcessHookBase(name), default_(initial), value_(default_) {}
    ~ProcessHook() override = default;

    T& get() { return value_; }
    const Value& default_value() const { return default_; }
    void reset() override { value_ = default_; }

private:
    const Value default_;
    T value_;
};

// Puts every hook of the process back to its default.
void reset_process_hooks();
// The names of the hooks made so far, in the order they were made.
std::vector<std::string> process_hook_names();

}  // namespace brennic
