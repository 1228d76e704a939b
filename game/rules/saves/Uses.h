// The other subsystems whose names the saves rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::house {}
namespace brennic::items {}

namespace brennic::saves {
using namespace brennic::cats;
using namespace brennic::house;
using namespace brennic::items;
}  // namespace brennic::saves
