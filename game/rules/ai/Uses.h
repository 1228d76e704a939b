// The other subsystems whose names the ai rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::battlefield {}
namespace brennic::characters {}

namespace brennic::ai {
using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
}  // namespace brennic::ai
