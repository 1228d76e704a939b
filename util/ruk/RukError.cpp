// The two replaceable error callbacks of the ruk notation and their initial, throwing target.
#include "util/ruk/RukError.h"

namespace brennic {

RukErrorCallback ruk_error_callback = throw_ruk_error;
RukErrorCallback ruk_fatal_callback = throw_ruk_error;

void throw_ruk_error(const std::string& message) { throw RukError(message); }

namespace {
thread_local ScopedRukErrors* capture = nullptr;
}

ScopedRukErrors::ScopedRukErrors() : outer_(capture) { capture = this; }
ScopedRukErrors::~ScopedRukErrors() { capture = outer_; }

void ScopedRukErrors::take(const std::string& message) {
    if (count_++ == 0)
        first_ = message;
}

void report_ruk_error(const std::string& message) {
    if (capture)
        capture->take(message);
    else if (ruk_error_callback)
        ruk_error_callback(message);
    else
        throw_ruk_error(message);
}

void report_ruk_fatal(const std::string& message) {
    if (capture)
        capture->take(message);
    else if (ruk_fatal_callback)
        ruk_fatal_callback(message);
    else
        throw_ruk_error(message);
}

}  // namespace brennic
