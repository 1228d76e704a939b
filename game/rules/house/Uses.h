// The other subsystems whose names the house rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

// Not the director: its names (its inventory) would meet the items' through the folders that
// use this one. The house code names the director's classes with their namespace.

namespace brennic::cats {}
namespace brennic::saves {}

namespace brennic::house {
using namespace brennic::cats;
using namespace brennic::saves;
}  // namespace brennic::house
