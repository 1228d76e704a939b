// The other subsystems whose names the world event's rules use without qualification. This list is
// the folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::content {}

namespace brennic::events {
using namespace brennic::cats;
using namespace brennic::content;
}  // namespace brennic::events
