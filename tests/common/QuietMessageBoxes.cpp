// Every test program starts with the logger's message boxes suppressed. Tests run under Xvfb,
// where a box would open and wait for a click that never comes; tests that check the boxes set
// the flags themselves.
#include "util/diagnostics/Logger.h"

namespace {

const bool kQuiet = [] {
    brennic::Logger::set_error_suppression(true, true);
    return true;
}();

}  // namespace
