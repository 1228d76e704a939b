// The parsed start-up lists the engine reads: the SWF list ("swfs/swflist.ruk": the loader, the
// game files, per-file curve resolutions) and the font remap ("data/font_remap.ruk"). Any text
// parsed as ruk gives names or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Startup/ApplicationBase.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::ruk_error_callback() = [](const std::string&) {};
    const brennic::RukObject root =
        brennic::RukObject::load_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    const brennic::SwfListNames names = brennic::swf_list_names(root);
    (void)brennic::swf_list_curve_resolution(root, names.loader);
    for (const std::string& file : names.game)
        (void)brennic::swf_list_curve_resolution(root, file);
    std::unordered_map<std::string, std::string> aliases;
    brennic::read_font_aliases(root, aliases);
    return 0;
}
