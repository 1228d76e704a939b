// The other subsystems whose names the world event's screen uses without qualification. This list
// is the folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::director {}

namespace brennic::events {
using namespace brennic::cats;
using namespace brennic::director;
}  // namespace brennic::events
