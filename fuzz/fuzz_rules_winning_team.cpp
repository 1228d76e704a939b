// Reads arbitrary bytes as a winning-team record, checked, into default cats; a team that reads
// writes back and reads again with as many cats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/rules/cats/CatData.h"
#include "game/rules/saves/WinningTeams.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukError.h"

using namespace brennic::cats;
using namespace brennic::saves;

using namespace brennic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    std::vector<CatData> team;
    try {
        team = read_winning_team(in, {});
    } catch (const ByteStreamError&) {
        return 0;
    } catch (const RukError&) {
        // A lingering effect's ruk text that does not parse; the game's ruk errors are fatal.
        return 0;
    }
    std::vector<CatData*> pointers;
    for (CatData& c : team) pointers.push_back(&c);
    ByteStream out;
    write_winning_team(out, pointers);
    ByteStream again(out.data(), out.size());
    again.set_checked(true);
    if (read_winning_team(again, {}).size() != team.size()) std::abort();
    return 0;
}
