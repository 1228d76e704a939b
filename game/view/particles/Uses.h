// The other subsystems whose names the particles view code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::battlefield {}
namespace brennic::characters {}

namespace brennic::particles {
using namespace brennic::battlefield;
using namespace brennic::characters;
}  // namespace brennic::particles
