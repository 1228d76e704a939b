// What the game keeps for one save slot: the slot's database ("saves/" + slot name in the user
// folder) with its five tables, typed properties behind write-back caches, named blobs, the play
// counters, the game generator's state, the unlocks, and the commit that ends a save and may start
// a timed backup on a thread of its own. Also the slot summaries, deletion and restoring a backup.
//
// A save that fails (full disk, busy file) is rolled back: Commit returns false, the caches and the
// unlocks keep what was not written, and the next save writes it. A damaged or newer slot is
// refused at Open with a message; a damaged record met later is a fatal error naming the file and
// the record, so nothing is ever written over a save this build could not read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/saves/Uses.h"
#include "util/files/SQLSaveFile.h"

namespace brennic {
class ByteStream;
class RukObject;
class Settings;
}  // namespace brennic
namespace brennic::cats {
class CatDatabase;
}  // namespace brennic::cats
namespace brennic::house {
struct FurniturePieceEntry;
}  // namespace brennic::house
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::saves {

// What the save selection screen shows of a slot.
struct SaveSlotSummary {
    bool has_data = false;
    // The slot's file exists but cannot be read (damaged, not a save, or from a newer build); the
    // message says why and `backups` lists its timed backups, newest first, to offer instead.
    bool damaged = false;
    // The slot's file could not be opened just now (a full disk, a folder that cannot be written):
    // nothing says it is damaged, so nothing is offered in its place; the message says why.
    bool unopenable = false;
    std::string damage_message;
    std::vector<std::string> backups;
    // The cat shown for the slot.
    CatData cat;
    std::string area_name;
    double play_time = 0;
    int64_t completion = 0;

    // The three display lines.
    std::vector<std::u16string> GetCompletionText() const;
};

// The play timer's steps are the game's fixed steps, 60 a second; its adjusted count is seconds.
inline constexpr double kStepsPerSecond = 60.0;

class QuilSaveFile {
public:
    // The seven unlock lists, in the order the "unlocks" blob stores them.
    enum UnlockList { Classes, Abilities, Passives, Items, Bosses, Songs, LevelGroups, kUnlockListCount };
    // The five locked-by-default sets of "data/locked_content.ruk".
    enum LockedSet { LockedAbilities, LockedPassives, LockedItems, LockedBosses, LockedLevelGroups, kLockedSetCount };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr int32_t kUnlocksVersion = 3;

    QuilSaveFile();
    ~QuilSaveFile();
    QuilSaveFile(const QuilSaveFile&) = delete;
    QuilSaveFile& operator=(const QuilSaveFile&) = delete;

    // Where "saves/" lies; the user folder of the file layer unless set (tests, tools).
    void set_user_folder(const std::string& folder) { user_folder_ = folder; }
    // The clock of the timed backups; set before Open. Tests step it instead of waiting minutes.
    void set_backup_clock(Clock clock) { clock_ = std::move(clock); }

    // A slot name is a plain file name: letters, digits, '_', '-' and '.', not starting with '.',
    // so that no name reaches outside the saves folder.
    static bool IsValidSlotName(const std::string& slot);

    // Opens the slot, creating it when missing. Anything but Ok leaves the save closed, the file
    // untouched and error_message() naming the file and the reason, shown as a warning.
    SQLSaveFile::OpenStatus Open(const std::string& slot, Settings* settings = nullptr);
    void CreateNew();
    // Waits for a running backup, then closes the database.
    void Close();
    // Ends the caller's save level; false when the save was rolled back.
    bool Commit();
    const std::string& error_message() const { return error_message_; }
    // The slot the save was opened on ("" before).
    const std::string& slot_name() const { return slot_name_; }

    int64_t GetIntProperty(const std::string& key, int64_t default_value);
    bool GetBoolProperty(const std::string& key);
    double GetDoubleProperty(const std::string& key, double default_value);
    std::string GetStringProperty(const std::string& key, const std::string& default_value);
    void CacheIntProperty(const std::string& key, int64_t value);
    void SetBoolProperty(const std::string& key, bool value);
    void IncrementIntProperty(const std::string& key);
    void SetStringProperty(const std::string& key, const std::string& value);
    void SetIntProperty(const std::string& key, int64_t value);
    void ClearProperties();

    void SaveFile(const std::string& name, const ByteStream& stream);
    // A found blob becomes the stream's content in read mode; a missing name leaves it as it was.
    void LoadFile(const std::string& name, ByteStream& stream);
    void DeleteFile(const std::string& name);
    int64_t GetMaxKey(const std::string& table);

    // Unlocks.
    void LoadLockedContent();
    void LoadLockedContent(const RukObject& locked_content);
    void SaveUnlocks();
    void LoadUnlocks();
    std::vector<std::string> GetUnlockedClasses(bool include_colorless);
    void UnlockClass(const std::string& name);
    bool IsAbilityAvailable(const std::string& name);
    bool IsPassiveAvailable(const std::string& name);
    bool IsItemAvailable(const std::string& name);
    bool IsLevelGroupAvailable(const std::string& name);
    bool IsBossAvailable(const std::string& name);
    // Songs have no locked-by-default set: the radio keeps its own list of locked songs and asks
    // this of each.
    bool IsSongUnlocked(const std::string& name);
    // Appends a name to a list (rewards, developer commands); false when it was there already.
    bool Unlock(UnlockList list, const std::string& name);
    const std::vector<std::string>& unlocks(UnlockList list) const { return unlock_lists_[list]; }
    // The names of a locked-by-default set, in no particular order.
    const std::unordered_set<std::string>& locked(LockedSet set) const { return locked_sets_[set]; }

    // Item lists (named blobs of "files"). A list that does not read is refused with a warning
    // naming the file and the list, and reads as empty; its row stays in the save as it was.
    void SaveEquipmentList(const std::string& name, const std::vector<Equipment*>& items);
    std::vector<Equipment> LoadEquipmentList(const std::string& name);

    // Furniture rows. A row that is missing or does not read is refused with a warning naming
    // the file and the piece: false, and the entry is left as it was.
    bool Load(int64_t id, FurniturePieceEntry& piece);
    void Save(const FurniturePieceEntry& piece);

    // Winning teams. Saving stores the cats of the ids (as the database has them) as one new team,
    // false when the save failed; loading copies the cats of a team picked at random into the
    // database under new ids and returns them (empty when no team is stored).
    bool SaveWinningTeam(std::vector<int64_t> ids, CatDatabase& cats);
    std::vector<int64_t> LoadWinningTeams(CatDatabase& cats);

    // The range a slot's open accepts for one of the campaign's numbers (coins, food, days, id
    // counters); any value for another key. A grant is clamped to it, so that no save made after
    // it is refused at the next open.
    struct PropertyRange {
        const char* key;
        int64_t low, high;
    };
    static PropertyRange AcceptedRange(std::string_view key);
    static int64_t ClampToAcceptedRange(std::string_view key, int64_t value);
    // held + n (negative: taken) within that range, however large n is.
    static int32_t AddWithinAcceptedRange(std::string_view key, int32_t held, int64_t n);

    // Slot summaries and deletion (main thread, no slot of the name open).
    static SaveSlotSummary GetSlotSummary(const std::string& slot, bool create, const std::string& user_folder = {});
    void ReadSlotSummary(SaveSlotSummary& summary, const std::string& slot, bool create);
    static void DeleteSlot(const std::string& slot, const std::string& user_folder = {});
    // Puts a backup in place of a slot whose file is damaged; the damaged file is kept beside it
    // as slot + ".damaged". False with a message when the backup itself does not pass the check.
    static bool RestoreBackup(const std::string& slot, const std::string& backup_path, std::string* error,
                              const std::string& user_folder = {});
    // The slot's timed backups that look like databases, newest first.
    static std::vector<std::string> ListBackups(const std::string& slot, const std::string& user_folder = {});
    // The newest of them that passes the integrity check and opens as a save of this build (what
    // RestoreBackup may put in place); empty when none does.
    static std::string NewestGoodBackup(const std::string& slot, const std::string& user_folder = {});
    // The local time a backup's name holds ("2026-01-02 10:00"), or empty for another name.
    static std::string BackupTimeText(const std::string& backup_path);

    // The timed backup; runs on the backup thread that Commit starts.
    void RunTimedBackup();

    // The developer flag of the director that makes everything available.
    bool unlock_everything = false;

    SQLSaveFile database;
    int64_t play_steps = 0;
    double adjusted_play_time = 0;
    int32_t backup_count = 10;
    int32_t backup_minutes = 15;

private:
    bool IsAvailable(UnlockList list, LockedSet locked, const std::string& name);
    // Whether the list holds the name (its lookup set built on first use after a change).
    bool InUnlockList(UnlockList list, const std::string& name);
    // Why a record that every open reads (the generator state, the unlocks) does not read, or
    // empty; the database's open check, so that such a slot is damaged, not the end of the game.
    static std::string DamagedRecord(SQLSaveFile& file);
    std::string SavesFolder() const;
    static std::string SavesFolderOf(const std::string& user_folder);
    // A record that does not read: fatal, naming the file and the record (a SaveFileError while
    // the database is in checked mode).
    [[noreturn]] void RecordFailure(const std::string& record, const std::string& what);
    // A record the game can go on without (an item list, a piece of furniture, a winning team):
    // a warning naming the file and the record, which stays in the save as it is (a
    // SaveFileError while the database is in checked mode).
    void RecordRefused(const std::string& message);
    void JoinBackup();
    // At the end of the outermost save: unlocks written inside a save that was rolled back are
    // marked changed again, so the next save writes them.
    void EndUnlocksSave(bool committed);

    std::unordered_map<std::string, int64_t> int_cache_;
    std::unordered_map<std::string, double> double_cache_;
    std::unordered_map<std::string, std::string> string_cache_;
    std::vector<std::string> unlock_lists_[kUnlockListCount];
    std::unordered_set<std::string> unlock_sets_[kUnlockListCount];
    bool unlocks_changed_ = false;
    // The "unlocks" blob was written inside the save that is open, not yet on disk.
    bool unlocks_written_in_save_ = false;
    std::unordered_set<std::string> locked_sets_[kLockedSetCount];

    std::string user_folder_;
    std::string slot_name_;
    std::string error_message_;
    Clock clock_;
    // Reading a slot summary: record failures throw instead of ending the program.
    bool summary_reading_ = false;
    // Backups that passed the integrity check this session (backup thread only).
    std::unordered_set<std::string> verified_backups_;
    std::thread backup_thread_;
    std::atomic<bool> backup_busy_{false};
};

}  // namespace brennic::saves
