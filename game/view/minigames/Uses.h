// The other subsystems whose names the minigames' view code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives in other
// headers.
#pragma once

namespace brennic::cats {}

namespace brennic::minigames {
using namespace brennic::cats;
}  // namespace brennic::minigames
