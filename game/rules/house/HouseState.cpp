/*
 * Writes and reads the record of where the house's cats stand: a version, a count, then the cats,
 * with one routine serving both directions so that the two layouts stay the same. Reading fills
 * the caller's state only once the whole record has passed its checks, and loading tells a missing
 * record from a refused one.
 */
#include "game/rules/house/HouseState.h"

#include <cmath>

#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/RecordFields.h"
#include "util/files/ByteStream.h"

namespace brennic::house {

namespace {

// Version, then the count; each cat takes at least its id, the name's length and three numbers.
constexpr int64_t kHeaderBytes = 8;
constexpr int64_t kMinCatBytes = 8 + 8 + 8 + 8 + 8;

// The order of the field calls is the order of the bytes in the record. On reading, a failed check
// leaves its reason in why, which the caller has to look at after each cat.
void serialize_cat(ByteStream& s, HouseCatPlacement& cat, std::string* why) {
    using record_fields::field;
    field(s, cat.cat_id);
    field(s, cat.area);
    field(s, cat.x);
    field(s, cat.y);
    // Stored widened to a float64 and read back by truncation.
    double order = cat.draw_order;
    field(s, order);
    if (record_fields::reading(s)) {
        // Checked before the cast, since converting a float64 outside the int32 range is
        // undefined; 2147483647.5 still passes and becomes 2147483647.
        if (!std::isfinite(order) || order < -2147483648.0 || order >= 2147483648.0) {
            *why = "draw order out of range for cat " + std::to_string(cat.cat_id);
            return;
        }
        cat.draw_order = static_cast<int32_t>(order);
        if (!std::isfinite(cat.x) || !std::isfinite(cat.y)) *why = "position not a number for cat " + std::to_string(cat.cat_id);
    }
}

}  // namespace

void write_house_state(ByteStream& stream, const HouseState& state) {
    int32_t version = kHouseStateVersion;
    stream.write(version);
    stream.write(static_cast<int32_t>(state.cats.size()));
    std::string unused;
    // Each cat is copied, because serialize_cat takes a reference it may write to and state is
    // const.
    for (HouseCatPlacement cat : state.cats) serialize_cat(stream, cat, &unused);
}

std::string read_house_state(ByteStream& stream, HouseState& state) {
    if (stream.remaining() < kHeaderBytes)
        return "the record is " + std::to_string(stream.remaining()) + " bytes long, shorter than its header";
    int32_t version = 0;
    stream.read(version);
    if (version < 0 || version > kHouseStateVersion)
        return "version " + std::to_string(version) + " is not one this build reads (it writes version " +
               std::to_string(kHouseStateVersion) + ")";
    int32_t count = 0;
    stream.read(count);
    // Tested before the resize, so that a damaged count cannot ask for huge memory: 100 bytes hold
    // at most 2 cats, and a count of 3 is refused.
    if (count < 0 || count > stream.remaining() / kMinCatBytes)
        return "it promises " + std::to_string(count) + " cats in " + std::to_string(stream.remaining()) + " bytes";
    HouseState read;
    read.cats.resize(static_cast<size_t>(count));
    std::string why;
    for (HouseCatPlacement& cat : read.cats) {
        serialize_cat(stream, cat, &why);
        if (!why.empty()) return why;
    }
    if (stream.remaining() != 0) return std::to_string(stream.remaining()) + " bytes follow the last cat";
    state = std::move(read);
    return {};
}

HouseStateLoad load_house_state(QuilSaveFile& save, HouseState& state, std::string* message) {
    ByteStream stream;
    save.LoadFile("house_state", stream);
    // A stream that is not in reading mode after the load counts as no record, and message stays
    // untouched.
    if (stream.mode != ByteStream::Reading) return HouseStateLoad::Missing;
    stream.set_checked(true);
    std::string why;
    try {
        why = read_house_state(stream, state);
    } catch (const ByteStreamError& e) {
        why = std::string(e.what()) + " at byte " + std::to_string(e.offset());
    }
    if (why.empty()) return HouseStateLoad::Read;
    if (message)
        *message = "save file " + save.database.file_name() + ": the record \"house_state\" cannot be read (" + why +
                   "); the save is left as it is";
    return HouseStateLoad::Refused;
}

bool save_house_state(QuilSaveFile& save, const HouseState& state, bool night) {
    // The placements and the night flag both go in between BeginSave and Commit, so they belong to
    // one save; the result is Commit's.
    save.database.BeginSave();
    ByteStream stream;
    write_house_state(stream, state);
    save.SaveFile("house_state", stream);
    save.CacheIntProperty("house_night", night ? 1 : 0);
    return save.Commit();
}

}  // namespace brennic::house
