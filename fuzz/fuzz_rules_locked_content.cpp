// Reads arbitrary bytes as "data/locked_content.ruk", as a mod may replace it: the save's
// locked-by-default sets and default classes, the availability questions on every name it holds,
// and the unlock lists it makes, which write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::saves;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A broken data file ends the game with the ruk error naming it; here the reading goes on.
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    const RukObject root = RukObject::load_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    QuilSaveFile save;
    save.LoadLockedContent(root);
    int asked = 0;
    for (const RukObject& list : root) {
        for (const RukObject& entry : list) {
            if (++asked > 256) break;
            const std::string name = entry.get_string();
            save.IsAbilityAvailable(name);
            save.IsPassiveAvailable(name);
            save.IsItemAvailable(name);
            save.IsLevelGroupAvailable(name);
            save.IsBossAvailable(name);
            save.UnlockClass(name);
            save.Unlock(QuilSaveFile::Abilities, name);
            if (!save.IsAbilityAvailable(name)) std::abort();
        }
    }
    std::vector<std::string> lists[QuilSaveFile::kUnlockListCount];
    for (int i = 0; i < QuilSaveFile::kUnlockListCount; ++i) lists[i] = save.unlocks(QuilSaveFile::UnlockList(i));
    ByteStream out;
    write_unlocks(out, lists);
    ByteStream in(out.data(), out.size());
    in.set_checked(true);
    std::vector<std::string> back[QuilSaveFile::kUnlockListCount];
    read_unlocks(in, back);
    for (int i = 0; i < QuilSaveFile::kUnlockListCount; ++i)
        if (back[i] != lists[i]) std::abort();
    return 0;
}
