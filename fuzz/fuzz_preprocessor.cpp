// Preprocesses arbitrary text. Bytes 0x01 split the input into the main text and include files
// named "f1", "f2", ...; the first byte chooses whether macros are expanded.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resource_manager/TextPreprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool macros = (data[0] & 1) != 0;
    std::vector<std::string> parts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 1)
            parts.emplace_back();
        else
            parts.back().push_back(char(data[i]));
    }
    std::map<std::string, std::string> files;
    for (size_t i = 1; i < parts.size(); ++i) files["f" + std::to_string(i)] = parts[i];
    brennic::PreprocessLimits limits;
    limits.max_bytes = 64 << 10;
    limits.max_includes = 2000;
    limits.max_expansion_bytes = 256 << 10;
    const auto loader = [&](const std::string& name) {
        const auto it = files.find(name);
        return it == files.end() ? std::string() : it->second;
    };
    const std::string out = brennic::preprocess_text(parts[0], loader, 256, macros, limits);
    if (out.size() > limits.max_bytes && out.size() > parts[0].size()) __builtin_trap();
    return 0;
}
