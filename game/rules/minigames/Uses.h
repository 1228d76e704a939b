// The other subsystems whose names the minigames' rules use without qualification. This list is
// the folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::minigames {}
