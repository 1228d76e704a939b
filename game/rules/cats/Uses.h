// The other subsystems whose names the cats rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once

namespace brennic::abilities {}
namespace brennic::content {}
namespace brennic::items {}
namespace brennic::saves {}

namespace brennic::cats {
using namespace brennic::abilities;
using namespace brennic::content;
using namespace brennic::items;
using namespace brennic::saves;
}  // namespace brennic::cats
