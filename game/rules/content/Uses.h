// The other subsystems whose names the content rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::cats {}
namespace brennic::characters {}
namespace brennic::items {}

namespace brennic::content {
using namespace brennic::abilities;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::items;
}  // namespace brennic::content
