// The other subsystems whose names the shop screen's code uses without qualification. This list
// is the folder's declared dependencies: extend it here, not with using-directives in other
// headers.
#pragma once

namespace brennic::director {}

namespace brennic::shops {
using namespace brennic::director;
}  // namespace brennic::shops
