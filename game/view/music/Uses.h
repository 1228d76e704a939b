// The other subsystems whose names the music view code uses without qualification. This
// list is the folder's declared dependencies: extend it here, not with using-directives
// in other headers.
#pragma once


namespace brennic::music {
}  // namespace brennic::music
