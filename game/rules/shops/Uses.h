// The other subsystems whose names the shops' rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::items {}
namespace brennic::director {}

namespace brennic::shops {
using namespace brennic::items;
using namespace brennic::director;
}  // namespace brennic::shops
