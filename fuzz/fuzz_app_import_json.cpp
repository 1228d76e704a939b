// The JSON form of a shared mod list: refused with a message or read as names, never a crash,
// never more names than a list may hold.
#include "AppFuzzSupport.h"
#include "app/core/services/ModListIOService.h"
#include "app/utils/Errors.h"
#include "app/utils/TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = appfuzz::write_input("list.json", data, size);
    brennic::ModListIOService io;
    try {
        if (io.import_modlist(file).size() > brennic::kMaxListEntries) std::abort();
    } catch (const brennic::QuilmendError&) {
    }
    try {
        (void)io.get_modlist_name(file);
    } catch (const brennic::QuilmendError&) {
    }
    return 0;
}
