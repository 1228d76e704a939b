// Test helpers: collects the ruk error lines instead of throwing, and restores the handlers;
// loads text that must read without an error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic::test {

class RukErrorCapture {
public:
    RukErrorCapture() {
        saved_error_ = ruk_error_callback();
        saved_fatal_ = ruk_fatal_callback();
        ruk_error_callback() = [this](const std::string& m) { errors.push_back(m); };
        ruk_fatal_callback() = [this](const std::string& m) { fatals.push_back(m); };
    }
    ~RukErrorCapture() {
        ruk_error_callback() = saved_error_;
        ruk_fatal_callback() = saved_fatal_;
    }
    RukErrorCapture(const RukErrorCapture&) = delete;
    RukErrorCapture& operator=(const RukErrorCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> fatals;

private:
    RukErrorCallback saved_error_;
    RukErrorCallback saved_fatal_;
};

// The document of text, failing the test when reading it reports anything.
inline RukObject load_clean(std::string_view text) {
    RukErrorCapture capture;
    RukObject root = RukObject::load_from_text(text);
    EXPECT_TRUE(capture.errors.empty()) << text << ": " << (capture.errors.empty() ? "" : capture.errors.front());
    return root;
}

}  // namespace brennic::test
