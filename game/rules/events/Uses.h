// The other subsystems whose names the world events' rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::content {}
namespace brennic::director {}
namespace brennic::items {}

namespace brennic::events {
using namespace brennic::cats;
using namespace brennic::content;
using namespace brennic::director;
using namespace brennic::items;
}  // namespace brennic::events
