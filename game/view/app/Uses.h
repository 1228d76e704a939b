// The other subsystems whose names the app view code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::battlefield {}
namespace brennic::cats {}
namespace brennic::characters {}
namespace brennic::content {}
namespace brennic::effects {}
namespace brennic::music {}
namespace brennic::particles {}

namespace brennic::app {
using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::content;
using namespace brennic::effects;
using namespace brennic::music;
using namespace brennic::particles;
}  // namespace brennic::app
