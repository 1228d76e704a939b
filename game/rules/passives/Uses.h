// The other subsystems whose names the passives rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::ai {}
namespace brennic::battlefield {}
namespace brennic::characters {}
namespace brennic::items {}

namespace brennic::passives {
using namespace brennic::abilities;
using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::items;
}  // namespace brennic::passives
