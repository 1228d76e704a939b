// The other subsystems whose names the map screen's code uses without qualification. This list is
// the folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::director {}

namespace brennic::map {
using namespace brennic::cats;
using namespace brennic::director;
}  // namespace brennic::map
