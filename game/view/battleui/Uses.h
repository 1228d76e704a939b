// The other subsystems whose names the battle interface's code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives in other
// headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::ai {}
namespace brennic::battlefield {}
namespace brennic::characters {}
namespace brennic::passives {}

namespace brennic::battleui {
using namespace brennic::abilities;
using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;
}  // namespace brennic::battleui
