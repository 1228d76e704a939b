// The other subsystems whose names the battle scene's code uses without qualification. This list
// is the folder's declared dependencies: extend it here, not with using-directives in other
// headers.
#pragma once

namespace brennic::battlefield {}
namespace brennic::characters {}

namespace brennic::battlescene {
using namespace brennic::battlefield;
using namespace brennic::characters;
}  // namespace brennic::battlescene
