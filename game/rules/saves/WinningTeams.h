// The winning-team record: the cats of a party the player won with, kept so a later run can
// bring copies of them. An int64 count, then that many cat records (read leniently).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include "game/rules/saves/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::saves {

void write_winning_team(ByteStream& stream, const std::vector<CatData*>& cats);
// Each cat starts as what `fresh` makes of it (a new random cat in the game), then takes its
// record. A count larger than the bytes left, or a cat record that does not read, fails the read
// through the stream (ByteStreamError in checked mode), before anything is allocated for it.
std::vector<CatData> read_winning_team(ByteStream& stream, const std::function<void(CatData&)>& fresh);

}  // namespace brennic::saves
