// The Steam library list "steamapps/libraryfolders.vdf" as the mod manager's game detection
// reads it: any bytes give a game folder or none, never a crash.
#include "AppFuzzSupport.h"
#include "app/core/services/GameDetector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    appfuzz::write_input("steam/steamapps/libraryfolders.vdf", data, size);
    (void)brennic::_check_steam_libraries(appfuzz::path("steam"));
    return 0;
}
