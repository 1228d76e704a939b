// The other subsystems whose names the pause menu's code uses without qualification. This list
// is the folder's declared dependencies: extend it here, not with using-directives in other
// headers.
#pragma once

namespace brennic::app {}

namespace brennic::pause {
using namespace brennic::app;
}  // namespace brennic::pause
