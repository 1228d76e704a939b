// Reads arbitrary bytes as a small data folder, as a mod may lay one over the game's, and loads
// the game's content from it whole (load_game_content): items, item pools, classes, passives,
// characters, maps, events, shops, the house, with "#include" lines through the resource layer.
// The bytes hold files one after another, each after a line "%% <path under data/>"; a path
// that would leave the folder is dropped. Each problem is a message; nothing ends the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/RulesFuzzSupport.h"
#include "game/rules/content/GameContent.h"
#include "resource_manager/ResourceManager.h"
#include "util/ruk/RukError.h"

using namespace brennic;

namespace {

// A relative path of letters, digits, '_', '-', '.' and '/', without "..", at most four deep.
bool content_fuzz_path_is_plain(std::string_view path) {
    if (path.empty() || path.size() > 96 || path.front() == '/' || path.find("..") != std::string_view::npos) return false;
    int depth = 0;
    for (char c : path) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
        depth += c == '/';
    }
    return depth <= 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const std::filesystem::path root = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        return rules_fuzz::temporary_data_folder("content");
    }();
    ruk_fatal_callback() = [](const std::string&) {};
    std::error_code ec;
    std::filesystem::remove_all(root / "data", ec);
    std::filesystem::create_directories(root / "data");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int files = 0;
    for (size_t at = text.find("%% "); at != std::string_view::npos && files < 24; ++files) {
        const size_t line_end = text.find('\n', at);
        if (line_end == std::string_view::npos) break;
        const std::string_view path = text.substr(at + 3, line_end - at - 3);
        const size_t next = text.find("\n%% ", line_end);
        const std::string_view body = text.substr(line_end + 1, next == std::string_view::npos ? std::string_view::npos : next - line_end);
        if (content_fuzz_path_is_plain(path)) {
            const std::filesystem::path file = root / "data" / std::string(path);
            std::filesystem::create_directories(file.parent_path(), ec);
            rules_fuzz::write_file(file, body);
        }
        at = next == std::string_view::npos ? next : next + 1;
    }
    rules_fuzz::read_only_from(root);
    try {
        content::ContentErrors errors;
        content::load_game_content(errors);
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    ResourceManager::clear();
    return 0;
}
