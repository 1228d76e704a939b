// Winning teams: the record, and the save's table of them.
#include "game/rules/saves/WinningTeams.h"

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::saves {

namespace {

constexpr const char* kWinningTeams = "winning_teams";

// The shortest cat record: its version, its seed and the count of an empty name.
constexpr int64_t kShortestCatRecord = 4 + 8 + 8;

// A checked stream gets an exception with its read position, which LoadWinningTeams() turns into a
// refused record; otherwise the error goes through the logger. This must not return, because
// read_winning_team() would go on to reserve memory for the bad count.
[[noreturn]] void fail_team_read(ByteStream& s, const std::string& message) {
    if (s.checked) throw ByteStreamError(message, s.read_pos);
    Logger::raise_error(message, "QuilSaveFile");
}

}  // namespace

// The pointers must not be null, as each is dereferenced; SaveWinningTeam() drops ids without a
// cat before it calls this.
void write_winning_team(ByteStream& s, const std::vector<CatData*>& cats) {
    s.write(int64_t(cats.size()));
    for (CatData* cat : cats) SerializeCatData(*cat, s, true);
}

std::vector<CatData> read_winning_team(ByteStream& s, const std::function<void(CatData&)>& fresh) {
    int64_t count = 0;
    s.read(count);
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause. At 20
    // bytes for the shortest record, 100 bytes left admit a count of 5 and refuse 6.
    if (count < 0 || count > s.remaining() / kShortestCatRecord)
        fail_team_read(s, "winning team count " + std::to_string(count) + " does not fit the " +
                              std::to_string(s.remaining()) + " bytes left");
    std::vector<CatData> cats;
    cats.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        CatData& cat = cats.emplace_back();
        // This has to run before the record is read, so that the record's values land on top of
        // the fresh cat's.
        if (fresh) fresh(cat);
        const CatRecordResult result = SerializeCatData(cat, s, true);
        if (!result) fail_team_read(s, "cat " + std::to_string(i) + " of the winning team: " + result.error);
    }
    return cats;
}

bool QuilSaveFile::SaveWinningTeam(std::vector<int64_t> ids, CatDatabase& cats) {
    std::vector<CatData*> team;
    for (int64_t id : ids)
        if (CatData* cat = cats.GetCat(id)) team.push_back(cat);
    database.BeginSave();
    database.CreateIntBlobTable(kWinningTeams);
    // A key above the largest one adds the team beside the earlier ones instead of replacing one.
    const int64_t key = database.GetMaxIndexFromIntTable(kWinningTeams) + 1;
    ByteStream stream;
    write_winning_team(stream, team);
    database.StoreBlob(kWinningTeams, key, stream);
    return database.EndSave();
}

std::vector<int64_t> QuilSaveFile::LoadWinningTeams(CatDatabase& cats) {
    const std::vector<int64_t> keys = database.GetIndicesFromIntTable(kWinningTeams);
    if (keys.empty()) return {};
    // The cast drops the fraction: with 3 keys, a draw of 0.5 gives 1.5 and picks keys[1]. An
    // empty table has to return earlier, as there would be no key to index.
    const int64_t key = keys[size_t(random_unit(thread_random) * double(keys.size()))];
    ByteStream stream;
    database.LoadBlob(kWinningTeams, key, stream);
    stream.set_checked(true);
    std::vector<CatData> team;
    try {
        team = read_winning_team(stream, [](CatData& cat) {
            cat.Randomize(3, false);
            set_last_cat_id(last_cat_id() + 1);
            cat.id = last_cat_id();
        });
    } catch (const ByteStreamError& e) {
        RecordRefused("save file " + database.file_name() + ": the record \"winning team " + std::to_string(key) +
                      "\" cannot be read (" + e.what() + " at byte " + std::to_string(e.offset()) +
                      "); the save is left as it is");
        return {};
    }
    const CatGame* game = current_cat_game();
    std::vector<int64_t> out;
    // The cats enter the database only after the whole team has been read, so a refused record
    // adds none of them.
    for (CatData& cat : team) {
        // Copies join at full health, five days old, carrying nothing from the run they won.
        cat.ResetCarriedBattleState();
        load_cat_head_placements(cat.visuals);
        cat.birth_day = (game ? game->current_day() : 0) - 5;
        // The id is noted before the move below, after which cat should no longer be read; the
        // pedigree call takes it from out for that reason.
        out.push_back(cat.id);
        cats.loaded_cats[cat.id] = std::make_unique<CatData>(std::move(cat));
        cats.pedigree.AddCat(out.back(), -1, -1);
    }
    return out;
}

}  // namespace brennic::saves
