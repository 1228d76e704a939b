// The other subsystems whose names the menus' code uses without qualification. This list is the
// folder's declared dependencies: extend it here, not with using-directives in other headers.
#pragma once

namespace brennic::cats {}
namespace brennic::director {}
namespace brennic::music {}
namespace brennic::saves {}

namespace brennic::menus {
using namespace brennic::cats;
using namespace brennic::director;
using namespace brennic::music;
using namespace brennic::saves;
}  // namespace brennic::menus
