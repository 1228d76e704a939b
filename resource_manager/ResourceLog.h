// The resource layer's reports, in one place: the file layer runs before and without the
// rest of the engine, so it reaches the logger only through these two calls.
#pragma once

#include <string>

namespace brennic {

// A fact worth a log line ("Mod Path", a skipped folder).
void resource_log(const std::string& message);
// Data that was refused: a bad name, a corrupt file, a folder that cannot be read.
void resource_error(const std::string& message);

}  // namespace brennic
