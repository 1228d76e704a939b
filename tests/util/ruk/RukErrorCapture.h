// Test helper: collects the ruk error lines instead of throwing, and restores the handlers.
#pragma once

#include <string>
#include <vector>

#include "util/ruk/RukError.h"

namespace brennic::test {

class RukErrorCapture {
public:
    RukErrorCapture() {
        saved_error_ = ruk_error_callback;
        saved_fatal_ = ruk_fatal_callback;
        ruk_error_callback = [this](const std::string& m) { errors.push_back(m); };
        ruk_fatal_callback = [this](const std::string& m) { fatals.push_back(m); };
    }
    ~RukErrorCapture() {
        ruk_error_callback = saved_error_;
        ruk_fatal_callback = saved_fatal_;
    }
    RukErrorCapture(const RukErrorCapture&) = delete;
    RukErrorCapture& operator=(const RukErrorCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> fatals;

private:
    RukErrorCallback saved_error_;
    RukErrorCallback saved_fatal_;
};

}  // namespace brennic::test
