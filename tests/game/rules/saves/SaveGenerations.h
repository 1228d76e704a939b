// Numbered saves whose every part is derived from their number, written by the saving processes of
// the crash test and read back by the test, so that a save mixed from two saves shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/rules/saves/QuilSaveFile.h"
#include "util/files/ByteStream.h"

namespace brennic::test {

// What the saving program (tests/helpers/SavingChild.cpp) tells the test, one record per write.
struct SavingReport {
    enum Kind : int64_t { Started, Ready, Committed, Ended };
    Kind kind;
    int64_t value;  // the child's pid, 0, the generation, the child's wait status
};

inline std::vector<uint8_t> generation_blob(int64_t g) {
    std::vector<uint8_t> bytes(1500 + size_t(g % 7) * 300);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(g * 31 + int64_t(i));
    return bytes;
}

inline void write_generation(saves::QuilSaveFile& save, int64_t g) {
    save.database.BeginSave();
    save.CacheIntProperty("gen", g);
    const std::vector<uint8_t> bytes = generation_blob(g);
    ByteStream blob;
    blob.write(bytes.data(), int32_t(bytes.size()));
    save.SaveFile("state", blob);
    save.database.ClearTable("cats");
    for (int64_t k = 0; k < 4; ++k) {
        ByteStream row;
        row.write(g);
        save.database.StoreBlob("cats", g * 10 + k, row);
    }
}

}  // namespace brennic::test
