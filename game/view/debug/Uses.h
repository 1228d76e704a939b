// The other subsystems whose names the developer tools' view code uses without qualification.
// This list is the folder's declared dependencies: extend it here, not with using-directives in
// other headers.
#pragma once

namespace brennic::content {}
namespace brennic::cats {}

namespace brennic::debug {
using namespace brennic::content;
using namespace brennic::cats;
}  // namespace brennic::debug
