// The settings file reader on arbitrary bytes, then every typed getter on every key it found:
// a damaged "settings.txt" must load as far as it can, never crash.
#include "SettingsFromBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::SettingsFile settings;
    read_settings_from_bytes(data, size, settings);
    const auto values = settings.values;
    for (const auto& [key, value] : values) {
        settings.get_int(key, 1);
        settings.get_float(key, 1.0f);
        settings.get_bool(key, false, false);
        settings.get_string(key, "", false);
    }
    return 0;
}
