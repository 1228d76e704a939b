// The other subsystems whose names the director's rules code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once


namespace brennic::director {
}  // namespace brennic::director
