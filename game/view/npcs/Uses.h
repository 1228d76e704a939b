// The other subsystems whose names the NPCs' screens use without qualification. This list is the
// folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::director {}
namespace brennic::house {}

namespace brennic::npcs {
using namespace brennic::director;
using namespace brennic::house;
}  // namespace brennic::npcs
