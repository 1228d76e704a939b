// The mod manager's "config.json" reader: any bytes give a usable configuration (a broken file
// is kept as a backup and replaced by the defaults), never a crash.
#include "AppFuzzSupport.h"
#include "app/core/services/ConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = appfuzz::write_input("config.json", data, size);
    brennic::ConfigService service(std::make_shared<brennic::ConfigRepository>(file));
    const brennic::Config config = service.load_config();
    (void)config.is_valid();
    return 0;
}
