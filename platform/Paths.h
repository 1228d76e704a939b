// Where the program lives and where it may write. Both paths end with a separator, or are
// empty when the system cannot tell.
#pragma once
#include <string>

namespace brennic {

// The folder of the running executable.
std::string base_path();

// The user's writable folder for this organisation and application, created when missing
// ($XDG_DATA_HOME/<organisation>/<application>/ or ~/.local/share/<organisation>/<application>/).
// An empty or relative XDG_DATA_HOME counts as unset, and is removed from the environment.
std::string preference_path(const std::string& organisation, const std::string& application);

}  // namespace brennic
