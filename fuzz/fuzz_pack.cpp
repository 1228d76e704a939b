// Opens arbitrary bytes as a resource pack and reads every listed entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resource_manager/PackFile.h"
#include "FuzzTempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz_support::fuzz_temp_folder("pack") / "resources.qarc").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    brennic::PackFile pack;
    if (pack.open(path)) {
        for (const auto& name : pack.names()) {
            const auto contents = pack.read(name);
            // Every listed name must be readable, and its bytes must lie inside the file.
            if (!contents.data || !pack.contains(name) || size_t(contents.size) > size) std::abort();
        }
        if (pack.contains("no/such/entry")) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
