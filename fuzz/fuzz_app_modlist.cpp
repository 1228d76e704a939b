// "modlist.txt" through mod discovery: the reader may refuse the file, but it must never crash,
// and no line that is not a plain folder name may become a mod path for the game.
#include "AppFuzzSupport.h"
#include "app/core/services/ModService.h"
#include "app/utils/Errors.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = [] {
        for (const char* m : {"ModA", "Mod B", "_unpacked"}) QDir().mkpath(appfuzz::path(std::string("mods/") + m));
        return true;
    }();
    (void)made;
    appfuzz::write_input("mods/modlist.txt", data, size);
    const QString mods = appfuzz::path("mods");
    try {
        brennic::ModService service(std::make_shared<brennic::ModRepository>(mods));
        const auto list = service.load_mods();
        for (const QString& p : service.get_enabled_mod_paths(*list)) {
            const QString name = p.mid(mods.size() + 1);
            if (!p.startsWith(mods + "/") || !brennic::is_plain_folder_name(name)) std::abort();
        }
        service.save_mod_order(*list);
    } catch (const brennic::QuilmendError&) {
    }
    return 0;
}
