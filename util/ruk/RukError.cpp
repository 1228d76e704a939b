// The two replaceable error callbacks of the ruk notation and their initial, throwing target.
#include "util/ruk/RukError.h"

#include "util/core/ProcessHooks.h"

namespace brennic {

// The function object is returned by reference, so a caller replaces the handler by assigning to
// the result.
RukErrorCallback& ruk_error_callback() {
    static ProcessHook<RukErrorCallback> hook("ruk errors", throw_ruk_error);
    return hook.get();
}

RukErrorCallback& ruk_fatal_callback() {
    static ProcessHook<RukErrorCallback> hook("fatal ruk errors", throw_ruk_error);
    return hook.get();
}

void throw_ruk_error(const std::string& message) { throw RukError(message); }

namespace {
thread_local ScopedRukErrors* capture = nullptr;
}

// Scopes form a stack per thread through outer_, so they must end in reverse order on the thread
// that created them.
ScopedRukErrors::ScopedRukErrors() : outer_(capture) { capture = this; }
ScopedRukErrors::~ScopedRukErrors() { capture = outer_; }

void ScopedRukErrors::take(const std::string& message) {
    // Keeps the text of the first error alone; later ones only raise the count.
    if (count_++ == 0)
        first_ = message;
}

// An active capture wins over the callback, and then nothing is thrown: the caller carries on and
// has to cope with the failed input itself.
void report_ruk_error(const std::string& message) {
    if (capture)
        capture->take(message);
    else if (const RukErrorCallback& callback = ruk_error_callback())
        callback(message);
    else
        throw_ruk_error(message);
}

void report_ruk_fatal(const std::string& message) {
    if (capture)
        capture->take(message);
    else if (const RukErrorCallback& callback = ruk_fatal_callback())
        callback(message);
    else
        throw_ruk_error(message);
}

}  // namespace brennic
