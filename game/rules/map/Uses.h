// The other subsystems whose names the map rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::content {}

namespace brennic::map {
using namespace brennic::content;
}  // namespace brennic::map
