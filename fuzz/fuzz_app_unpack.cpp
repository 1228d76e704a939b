// The mod manager's unpacker on arbitrary pack bytes: it may refuse the pack, but it must never
// crash or write anything outside the folder it unpacks into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/infrastructure/PackService.h"
#include "app/utils/Errors.h"
#include "FuzzTempFolder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = fuzz_support::fuzz_temp_folder("unpack");
    const fs::path game = root / "game";
    const fs::path out = root / "out";
    fs::remove_all(game);
    fs::remove_all(out);
    fs::create_directories(game);
    {
        std::ofstream pack(game / "resources.qarc", std::ios::binary);
        pack.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        brennic::PackService().unpack(QString::fromStdString(game.string()), QString::fromStdString(out.string()));
    } catch (const brennic::QuilmendError&) {
    }
    // Only the two folders may exist under the root afterwards.
    for (const auto& e : fs::directory_iterator(root)) {
        if (e.path() != game && e.path() != out) std::abort();
    }
    return 0;
}
