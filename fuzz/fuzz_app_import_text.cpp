// The text form of a shared mod list: refused with a message or read as trimmed, non-blank
// names, never a crash.
#include "AppFuzzSupport.h"
#include "app/core/services/ModListIOService.h"
#include "app/utils/Errors.h"
#include "app/utils/TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = appfuzz::write_input("list.txt", data, size);
    try {
        const QStringList names = brennic::ModListIOService().import_modlist_text(file);
        if (names.size() > brennic::kMaxListEntries) std::abort();
        for (const QString& n : names)
            if (n.isEmpty() || n.trimmed() != n) std::abort();
    } catch (const brennic::QuilmendError&) {
    }
    return 0;
}
