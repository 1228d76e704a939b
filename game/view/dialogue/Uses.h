// The other subsystems whose names the dialogue code uses without qualification. This list is the
// folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::battlefield {}
namespace brennic::cats {}
namespace brennic::characters {}

namespace brennic::dialogue {
using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
}  // namespace brennic::dialogue
