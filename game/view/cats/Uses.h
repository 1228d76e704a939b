// The other subsystems whose names the cats view code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::app {}
namespace brennic::battlefield {}
namespace brennic::items {}
namespace brennic::music {}

namespace brennic::cats {
using namespace brennic::app;
using namespace brennic::battlefield;
using namespace brennic::items;
using namespace brennic::music;
}  // namespace brennic::cats
