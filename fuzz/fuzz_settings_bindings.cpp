// The stored control bindings of a settings file: every group the file names is loaded over a
// default, its bindings named and saved back. An edited or damaged "settings.txt" must load what
// it can, quickly (counts are capped), and never crash.
#include <string>
#include <vector>

#include "SettingsFromBytes.h"
#include "engine/CoreComponents/ControlSet.h"
#include "util/diagnostics/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        brennic::Logger::set_error_suppression(true, true);
        return true;
    }();
    (void)quiet;
    brennic::SettingsFile settings;
    read_settings_from_bytes(data, size, settings);
    const std::string prefix = "zcontrolbinding_", suffix = "_numbindings";
    std::vector<std::string> names = {"pause"};
    for (const auto& [key, value] : settings.values)
        if (key.size() > prefix.size() + suffix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 && names.size() < 64)
            names.push_back(key.substr(prefix.size(), key.size() - prefix.size() - suffix.size()));
    for (const std::string& name : names) {
        brennic::BindingGroup group;
        group.name = name;
        group.add_key(41);
        group.add_gamepad_button(6);
        group.load(settings);
        for (const brennic::Binding& b : group.bindings)
            (void)b.name();
        group.save(settings);
    }
    return 0;
}
