// A mod's "description.json" as a mod author writes it: any bytes give metadata (empty when the
// file is unusable) and the four texts the preview shows, never a crash.
#include "AppFuzzSupport.h"
#include "app/core/models/Mod.h"
#include "app/core/services/ModRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    appfuzz::write_input("dmods/M/description.json", data, size);
    static brennic::ModRepository repo(appfuzz::path("dmods"));
    brennic::Mod mod;
    mod.name = QStringLiteral("M");
    std::tie(mod.metadata, mod.preview_path) = repo.load_mod_metadata(mod.name);
    (void)mod.title();
    (void)mod.author();
    (void)mod.version();
    (void)mod.description();
    (void)mod.to_dict();
    return 0;
}
