// A save slot made of arbitrary bytes, read as the save selection screen and the director read
// it: the summary, then the open, and when it opens, its records and a save. A slot may be
// refused as damaged, but nothing may end the program or wait for ever, and neither the summary
// nor a refused open may change a byte of the file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/rules/saves/QuilSaveFile.h"
#include "util/diagnostics/Logger.h"
#include "FuzzTempFolder.h"

using namespace brennic;
using namespace brennic::saves;

namespace {

std::string save_fuzz_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    static const std::string folder = [] {
        // Refusals are warnings; a box per input would stop the run.
        Logger::set_error_suppression(true, true);
        return fuzz_support::fuzz_temp_folder("save").string() + "/";
    }();
    const std::string saves = folder + "saves/";
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    std::filesystem::create_directories(saves, ec);
    const std::string slot = "campaign01.sav";
    const std::string path = saves + slot;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary(slot, false, folder);
    summary.GetCompletionText();
    if (save_fuzz_read(path) != bytes) std::abort();

    QuilSaveFile save;
    save.set_user_folder(folder);
    save.backup_count = 0;
    if (save.Open(slot) != SQLSaveFile::OpenStatus::Ok) {
        if (save_fuzz_read(path) != bytes) std::abort();
        return 0;
    }
    save.GetStringProperty("next_house_boss", "");
    save.LoadEquipmentList("inventory");
    for (int64_t id : save.database.GetIndicesFromIntTable("cats")) save.database.DoesEntryExist("cats", id);
    save.database.BeginSave();
    save.CacheIntProperty("game_began", 1);
    save.Commit();
    save.Close();
    return 0;
}
