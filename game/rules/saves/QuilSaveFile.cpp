// The slot's properties, named blobs, commit and unlocks. Summaries, deletion and the timed
// backups are in SaveSlots.cpp.
#include "game/rules/saves/QuilSaveFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/ComponentSystem/Context.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/ProgressRecord.h"
#include "game/rules/saves/SaveRecords.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace fs = std::filesystem;

namespace brennic::saves {

namespace {
constexpr const char* kProperties = "properties";
constexpr const char* kFiles = "files";
constexpr const char* kChannel = "QuilSaveFile";
// A change to the size of Random stops the build here, because DamagedRecord refuses any slot
// whose stored state is not exactly sizeof(Random) bytes, which would refuse the slots written
// before the change.
static_assert(sizeof(Random) == 32, "the saved generator state is four 64-bit words");

// The campaign's numbers: coins, food, days and id counters out of their ranges mean a file
// another program wrote or a damaged one; playing it would clamp or reset the player's progress
// without a word, so the slot is refused instead, and what the game adds to them stays inside.
constexpr QuilSaveFile::PropertyRange kPropertyRanges[] = {
    {"adventure_coins", 0, 999},
    {"adventure_food", 0, INT32_MAX},
    {"adventure_furniture_boxes", 0, INT32_MAX},
    {"house_food", 0, INT32_MAX},
    {"house_gold", 0, INT32_MAX},
    {"current_day", 0, INT32_MAX},
    {"catid_counter", 0, INT64_MAX},
    {"furnitureid_counter", 0, INT64_MAX},
    {"savefile_timer", 0, INT64_MAX},
};

}  // namespace

// A linear search by key. A key that is not in the table gets the whole int64_t range, so clamping
// to the result leaves its value unchanged.
QuilSaveFile::PropertyRange QuilSaveFile::AcceptedRange(std::string_view key) {
    for (const PropertyRange& range : kPropertyRanges)
        if (key == range.key) return range;
    return {"", INT64_MIN, INT64_MAX};
}

int64_t QuilSaveFile::ClampToAcceptedRange(std::string_view key, int64_t value) {
    const PropertyRange range = AcceptedRange(key);
    return std::clamp(value, range.low, range.high);
}

// The sum is limited three times: to int64_t when the addition overflows, then to int32_t, then to
// the key's range. With "adventure_coins", 990 + 20 gives 1010 and returns 999, while 5 - 10 gives
// -5 and returns 0.
int32_t QuilSaveFile::AddWithinAcceptedRange(std::string_view key, int32_t held, int64_t n) {
    int64_t sum = 0;
    // The addition can overflow only when both operands have the same sign, so the sign of n alone
    // tells which end of the range was passed.
    if (__builtin_add_overflow(int64_t(held), n, &sum)) sum = n > 0 ? INT64_MAX : INT64_MIN;
    // The narrowing cast loses nothing: the value is already within int32_t, and clamping it to a
    // range of the table, each of which starts at 0 and ends at 999 or higher, cannot move it
    // outside.
    return static_cast<int32_t>(ClampToAcceptedRange(key, std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

QuilSaveFile::QuilSaveFile() : user_folder_(file_cache().user_folder) {
    // "winning_teams" may be missing: saving a winning team makes that table when it is missing,
    // so a save without it may be a save of ours from before it existed.
    database.set_expected_tables({"cats", "furniture", kFiles, kProperties}, {"winning_teams"});
    // The check receives the file as its argument and DamagedRecord is static, so it relies on no
    // state of this object, which is not yet filled while a slot is being opened.
    database.set_open_check([](SQLSaveFile& file) { return DamagedRecord(file); });
}

// Tries the records with the same readers the game uses later and returns the first failure as
// text, or an empty string when all of them read. Everything is read into locals that are thrown
// away. A record that is absent is accepted; only one that is present and wrong refuses the slot.
std::string QuilSaveFile::DamagedRecord(SQLSaveFile& file) {
    auto damaged = [](const char* record, const std::string& what) {
        return std::string("the record \"") + record + "\" cannot be read (" + what + ")";
    };
    for (const PropertyRange& range : kPropertyRanges) {
        // The low end is the default, so a property that was never stored passes the test.
        // CreateNew relies on this: it leaves its id counters in the cache, without rows in the
        // database.
        const int64_t value = file.LoadInt(kProperties, range.key, range.low);
        if (value < range.low || value > range.high)
            return std::string("the property \"") + range.key + "\" holds " + std::to_string(value) + ", outside " +
                   std::to_string(range.low) + ".." + std::to_string(range.high);
    }
    ByteStream seed;
    // Open later copies this blob straight into the generator, so its size has to be settled here.
    // A blob of 16 bytes is reported as "it holds 16 bytes instead of 32".
    if (file.LoadBlob(kProperties, "random_seed", seed) && seed.size() != int32_t(sizeof(Random)))
        return damaged("random_seed", "it holds " + std::to_string(seed.size()) + " bytes instead of " +
                                          std::to_string(sizeof(Random)));
    ByteStream unlocks;
    if (file.LoadBlob(kFiles, "unlocks", unlocks)) {
        unlocks.set_checked(true);
        // Scratch lists: the real ones are filled by LoadUnlocks, once the slot has been accepted.
        std::vector<std::string> lists[kUnlockListCount];
        try {
            read_unlocks(unlocks, lists);
        } catch (const ByteStreamError& e) {
            return damaged("unlocks", std::string(e.what()) + " at byte " + std::to_string(e.offset()));
        }
    }
    // The campaign's progress, read whenever the campaign is entered: a blob that ends early, or
    // carries more than its version holds, or comes from a newer build would be misread, and the
    // next save would write the misreading over it.
    ByteStream progress;
    if (file.LoadBlob(kFiles, "npc_progress", progress)) {
        progress.set_checked(true);
        try {
            ProgressRecord record;
            SerializeProgressRecord(record, progress);
        } catch (const ByteStreamError& e) {
            return damaged("npc_progress", std::string(e.what()) + " at byte " + std::to_string(e.offset()));
        }
        // Reading without an exception is not enough: if 3 bytes are left after the record, the
        // blob does not match the layout it was read with, and the slot is refused.
        if (progress.remaining() != 0)
            return damaged("npc_progress", std::to_string(progress.remaining()) + " bytes follow the end of the record");
    }
    // The house's upgrades and layout: misread, the next save at home would write the misreading.
    ByteStream house_unlocks;
    if (file.LoadBlob(kFiles, "house_unlocks", house_unlocks)) {
        house::HouseUnlocksRecord record;
        // This reader reports a failure through its return value, not by an exception; an empty
        // string means the record was read.
        if (std::string why = house::read_house_unlocks(house_unlocks, record); !why.empty())
            return damaged("house_unlocks", why);
    }
    // The inventory's item lists, read whenever the campaign is entered.
    for (const char* list : {"inventory_backpack", "inventory_storage", "inventory_trash"}) {
        ByteStream items;
        if (!file.LoadBlob(kFiles, list, items)) continue;
        items.set_checked(true);
        try {
            // The items are discarded, since only whether they read matters. LoadEquipmentList
            // uses the same reader, so the two agree on what is readable.
            read_equipment_list(items);
        } catch (const ByteStreamError& e) {
            return damaged(list, std::string(e.what()) + " at byte " + std::to_string(e.offset()));
        }
    }
    return {};
}

// Close joins the backup thread first; destroying a std::thread that is still joinable would end
// the program.
QuilSaveFile::~QuilSaveFile() { Close(); }

bool QuilSaveFile::IsValidSlotName(const std::string& slot) {
    if (slot.empty() || slot.size() > 128 || slot[0] == '.') return false;
    // Explicit ASCII ranges keep the result independent of the locale and refuse every byte of a
    // non-ASCII letter. Separators are not in the set, so "a/b" fails at its second character.
    for (char c : slot)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// The folder is joined by plain concatenation, so user_folder must already end with a separator:
// "user/" gives "user/saves/", but "user" would give "usersaves/".
std::string QuilSaveFile::SavesFolderOf(const std::string& user_folder) { return user_folder + "saves/"; }
std::string QuilSaveFile::SavesFolder() const { return SavesFolderOf(user_folder_); }

SQLSaveFile::OpenStatus QuilSaveFile::Open(const std::string& slot, Settings* settings) {
    // The object may still hold another slot with a backup running on it, so that one is closed
    // before any state is replaced.
    Close();
    error_message_.clear();
    // Without settings the two backup values stay as they are, which is 10 and 15 unless someone
    // has changed them.
    if (settings) {
        backup_count = settings->get_int("save_autobackup_count", 10);
        backup_minutes = settings->get_int("save_autobackup_minutes", 15);
    }
    // Each failing path goes through here, so the stored message and the logged warning cannot
    // differ.
    auto refuse = [&](SQLSaveFile::OpenStatus status, const std::string& message) {
        error_message_ = message;
        Logger::warning(message, kChannel);
        return status;
    };
    if (!IsValidSlotName(slot)) return refuse(SQLSaveFile::OpenStatus::CannotOpen, "invalid save slot name \"" + slot + "\"");
    std::error_code ec;
    // A folder that already exists is not an error for create_directories; ec is set only when the
    // folder cannot be made or the path is something else.
    fs::create_directories(SavesFolder(), ec);
    if (ec) return refuse(SQLSaveFile::OpenStatus::CannotOpen, "cannot create the folder " + SavesFolder() + ": " + ec.message());
    slot_name_ = slot;
    const SQLSaveFile::OpenStatus status = database.Open(SavesFolder() + slot);
    if (status != SQLSaveFile::OpenStatus::Ok) return refuse(status, database.error_message());

    // This must come before CreateNew and LoadUnlocks. It resets the unlock lists to their
    // defaults, which CreateNew writes into a new slot; run after LoadUnlocks, it would wipe what
    // was read from the save.
    LoadLockedContent();
    // Version 0 marks a file that holds no save yet. CreateNew sets the version inside its save,
    // so a rollback leaves 0, and the same test then detects the failure.
    if (database.GetVersion() != 0) {
        database.LoadDataFromTable(kProperties, "random_seed", thread_random.get());
    } else {
        CreateNew();
        // A new save that could not be written (full disk) has no tables to read: the slot stays
        // closed, and the next try starts afresh from the empty file.
        if (database.GetVersion() == 0) {
            database.Close();
            return refuse(SQLSaveFile::OpenStatus::CannotOpen,
                          "save file " + SavesFolder() + slot + " could not be created; see the warning before");
        }
    }
    // This runs for a new slot too, where it reads back the lists that CreateNew has just written.
    LoadUnlocks();
    play_steps = GetIntProperty("savefile_timer", 0);
    // A save without the adjusted time falls back on the step count: 7200 steps / 60 gives 120
    // seconds.
    adjusted_play_time = GetDoubleProperty("savefile_timer_adjusted", double(play_steps) / kStepsPerSecond);
    return status;
}

void QuilSaveFile::CreateNew() {
    // The version, the tables and the first rows form one save, so a failure leaves no half-built
    // slot behind.
    database.BeginSave();
    database.SetVersion(SQLSaveFile::kNewestVersion);
    database.CreateIntBlobTable("cats");
    database.CreateIntBlobTable("furniture");
    database.CreateTextBlobTable(kFiles);
    database.CreateTextAnyTable(kProperties);
    database.CreateIntBlobTable("winning_teams");
    play_steps = 0;
    adjusted_play_time = 0;
    // The two counters only enter the cache here and reach the database with the first Commit.
    // Until then GetIntProperty finds them in the cache.
    CacheIntProperty("catid_counter", 0);
    CacheIntProperty("furnitureid_counter", 0);
    // No storefront account is signed in in this build.
    SetStringProperty("owner_steamid", "");
    // The generator is reseeded before its state is stored, so the row holds the state this
    // session starts from, not one left over from an earlier slot.
    random_reseed(thread_random);
    database.SaveDataToTable(kProperties, "random_seed", thread_random.get());
    SaveUnlocks();
    // The save is ended directly, not through Commit, so the caches are not flushed and no backup
    // is started for a slot that has only just been made.
    EndUnlocksSave(database.EndSave());
}

// SaveUnlocks clears unlocks_changed_ as soon as it hands over the blob, before the outcome is
// known. After a rollback the flag is raised again here; after a success it stays as it is. The
// marker of a pending write is cleared in both cases, since the save it referred to is over.
void QuilSaveFile::EndUnlocksSave(bool committed) {
    if (!committed && unlocks_written_in_save_) unlocks_changed_ = true;
    unlocks_written_in_save_ = false;
}

void QuilSaveFile::JoinBackup() {
    // Calling join on a thread that was never started or was already joined throws, hence the
    // test.
    if (backup_thread_.joinable()) backup_thread_.join();
}

// The join comes first because the backup thread works on this object. Nothing is committed here:
// values still in the caches are not written.
void QuilSaveFile::Close() {
    JoinBackup();
    database.Close();
}

// Expects a save that the caller has begun. The cached properties, the generator state and the
// unlocks are written into that save before its level is ended, so they reach the disk together
// with the caller's own rows or not at all.
bool QuilSaveFile::Commit() {
    database.SaveDataToTable(kProperties, "random_seed", thread_random.get());
    // The play counters pass through the caches so that the loops below write them and, if the
    // save fails, they are kept with the other pending values.
    int_cache_["savefile_timer"] = play_steps;
    double_cache_["savefile_timer_adjusted"] = adjusted_play_time;
    for (const auto& [key, value] : int_cache_) database.StoreInt(kProperties, key, value);
    for (const auto& [key, value] : double_cache_) database.StoreDouble(kProperties, key, value);
    for (const auto& [key, value] : string_cache_) database.StoreText(kProperties, key, value);
    SaveUnlocks();
    // The depth has to be read before EndSave, which ends the level being measured.
    const bool outermost = database.depth() == 1;
    const bool ok = database.EndSave();
    // A nested commit's rows ride on the outer save; the caches and the unlocks keep their
    // values until that one is on disk, so a rolled-back save loses none of them.
    if (!outermost) return ok;
    EndUnlocksSave(ok);
    // Returning before the caches are cleared is what lets the next commit write the same values
    // again.
    if (!ok) return false;
    int_cache_.clear();
    double_cache_.clear();
    string_cache_.clear();

    // While a backup is still running this commit starts no other one and does not wait for it. A
    // count of 0 turns the backups off.
    if (backup_busy_.load() || backup_count == 0) return true;
    // The previous thread has finished its work but stays joinable until it is joined, and
    // assigning a new thread over a joinable one would end the program.
    JoinBackup();
    // Set before the thread starts; set afterwards, it could overwrite the false of a backup that
    // had already finished, and no later commit would start another.
    backup_busy_ = true;
    try {
        backup_thread_ = std::thread([this] {
            RunTimedBackup();
            backup_busy_ = false;
        });
    } catch (const std::system_error& e) {
        // No thread exists to clear the flag, so it is cleared here. The save itself is already on
        // disk, so the commit still returns true.
        backup_busy_ = false;
        Logger::log(std::string("cannot start the timed backup: ") + e.what(), kChannel);
    }
    return true;
}

int64_t QuilSaveFile::GetIntProperty(const std::string& key, int64_t default_value) {
    // A cached value is newer than its row in the database, so it has to win until a commit has
    // written it.
    if (auto it = int_cache_.find(key); it != int_cache_.end()) return it->second;
    return database.LoadInt(kProperties, key, default_value);
}

bool QuilSaveFile::GetBoolProperty(const std::string& key) { return GetIntProperty(key, 0) != 0; }

double QuilSaveFile::GetDoubleProperty(const std::string& key, double default_value) {
    if (auto it = double_cache_.find(key); it != double_cache_.end()) return it->second;
    return database.LoadDouble(kProperties, key, default_value);
}

std::string QuilSaveFile::GetStringProperty(const std::string& key, const std::string& default_value) {
    if (auto it = string_cache_.find(key); it != string_cache_.end()) return it->second;
    return database.LoadText(kProperties, key, default_value);
}

void QuilSaveFile::CacheIntProperty(const std::string& key, int64_t value) { int_cache_[key] = value; }
void QuilSaveFile::SetBoolProperty(const std::string& key, bool value) { int_cache_[key] = value ? 1 : 0; }
// Reads through the cache, so repeated calls add up before any commit: a stored 4 becomes 5, then
// 6. A missing property counts as 0 and becomes 1.
void QuilSaveFile::IncrementIntProperty(const std::string& key) { int_cache_[key] = GetIntProperty(key, 0) + 1; }
void QuilSaveFile::SetStringProperty(const std::string& key, const std::string& value) { string_cache_[key] = value; }

void QuilSaveFile::SetIntProperty(const std::string& key, int64_t value) {
    // This setter writes to the database at once. A cached value left in place would hide the new
    // one from GetIntProperty and overwrite it at the next Commit.
    int_cache_.erase(key);
    database.StoreInt(kProperties, key, value);
}

void QuilSaveFile::ClearProperties() {
    database.DropTable(kProperties);
    database.CreateTextAnyTable(kProperties);
    // Without this, values still waiting in the caches would be written back into the emptied
    // table by the next Commit.
    int_cache_.clear();
    double_cache_.clear();
    string_cache_.clear();
}

void QuilSaveFile::SaveFile(const std::string& name, const ByteStream& stream) { database.StoreBlob(kFiles, name, stream); }
// Whether the blob was found is not passed on; callers that start with a fresh stream test its
// mode for Reading instead.
void QuilSaveFile::LoadFile(const std::string& name, ByteStream& stream) { database.LoadBlob(kFiles, name, stream); }
void QuilSaveFile::DeleteFile(const std::string& name) { database.DeleteEntry(kFiles, name); }
int64_t QuilSaveFile::GetMaxKey(const std::string& table) { return database.GetMaxIndexFromIntTable(table); }

void QuilSaveFile::RecordFailure(const std::string& record, const std::string& what) {
    const std::string message = "save file " + database.file_name() + ": the record \"" + record +
                                "\" cannot be read (" + what + "); the save is left as it is";
    if (summary_reading_) throw SaveFileError(message);
    // The function is declared [[noreturn]], so raise_error must not come back. LoadUnlocks
    // depends on it and has no return after its call.
    Logger::raise_error(message, kChannel);
}

// Unlike RecordFailure this returns after the warning, so the callers have to supply their own
// empty or false result.
void QuilSaveFile::RecordRefused(const std::string& message) {
    if (summary_reading_) throw SaveFileError(message);
    Logger::warning(message, kChannel);
}

// Unlocks.

void QuilSaveFile::LoadLockedContent() {
    const auto resource = get_ruk_or_leave_out("data/locked_content.ruk", "content");
    LoadLockedContent(resource ? resource->object : RukObject::shared_null);
}

// Starts from nothing: earlier unlocks, their lookup sets and the locked names are all dropped
// before the content is read.
void QuilSaveFile::LoadLockedContent(const RukObject& locked_content) {
    for (auto& list : unlock_lists_) list.clear();
    for (auto& set : unlock_sets_) set.clear();
    for (auto& set : locked_sets_) set.clear();
    auto names = [&](const char* key, auto&& add) {
        const RukObject& list = locked_content.child(key);
        // A key that is not a container adds no names and raises no error, so its set simply stays
        // empty.
        if (!list.is_container()) return;
        for (const RukObject& entry : list) add(entry.get_string());
    };
    names("default_unlocked_classes", [&](std::string n) { unlock_lists_[Classes].push_back(std::move(n)); });
    const std::pair<const char*, LockedSet> locked[] = {{"locked_abilities", LockedAbilities},
                                                        {"locked_passives", LockedPassives},
                                                        {"locked_items", LockedItems},
                                                        {"locked_bosses", LockedBosses},
                                                        {"locked_levelgroups", LockedLevelGroups}};
    // The init capture gives the set's index a name of its own, because a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [key, set] : locked) names(key, [&, s = set](std::string n) { locked_sets_[s].insert(std::move(n)); });
    // The lists may now differ from the stored blob, so the next SaveUnlocks writes them even if
    // nothing is unlocked in between.
    unlocks_changed_ = true;
}

void QuilSaveFile::SaveUnlocks() {
    if (!unlocks_changed_) return;
    unlocks_changed_ = false;
    // Only a write inside an open save can be rolled back with it, so only then is the marker set
    // for EndUnlocksSave.
    if (database.depth() > 0) unlocks_written_in_save_ = true;
    ByteStream stream;
    write_unlocks(stream, unlock_lists_);
    SaveFile("unlocks", stream);
}

void QuilSaveFile::LoadUnlocks() {
    ByteStream stream;
    LoadFile("unlocks", stream);
    // The save has no "unlocks" blob: the lists keep the defaults that LoadLockedContent put
    // there.
    if (stream.mode != ByteStream::Reading) return;
    stream.set_checked(true);
    try {
        read_unlocks(stream, unlock_lists_);
    } catch (const ByteStreamError& e) {
        RecordFailure("unlocks", std::string(e.what()) + " at byte " + std::to_string(e.offset()));
    }
    // The lookup sets were built from the earlier lists; emptied, they are rebuilt by InUnlockList
    // when next asked.
    for (auto& set : unlock_sets_) set.clear();
}

std::vector<std::string> QuilSaveFile::GetUnlockedClasses(bool include_colorless) {
    std::vector<std::string> out;
    for (const std::string& name : unlock_lists_[Classes])
        if (include_colorless || name != "Colorless") out.push_back(name);
    return out;
}

// The search keeps each name once in the list, in the order of unlocking. Clearing the lookup set
// matters: left filled, it would go on answering without the new name.
bool QuilSaveFile::Unlock(UnlockList list, const std::string& name) {
    for (const std::string& existing : unlock_lists_[list])
        if (existing == name) return false;
    unlock_lists_[list].push_back(name);
    unlock_sets_[list].clear();
    unlocks_changed_ = true;
    return true;
}

void QuilSaveFile::UnlockClass(const std::string& name) { Unlock(Classes, name); }

bool QuilSaveFile::InUnlockList(UnlockList list, const std::string& name) {
    auto& set = unlock_sets_[list];
    // An empty set stands for "not built yet", so any code that changes a list must clear its set.
    // For an empty list the rebuild is repeated at each call, but it copies nothing.
    if (set.empty()) set.insert(unlock_lists_[list].begin(), unlock_lists_[list].end());
    return set.count(name) != 0;
}

// A name is held back only when it is in the locked set and not in the unlock list. A name found
// in neither is available, so new content needs no entry to be usable; a locked one becomes
// available once Unlock has added it.
bool QuilSaveFile::IsAvailable(UnlockList list, LockedSet locked, const std::string& name) {
    return unlock_everything || InUnlockList(list, name) || locked_sets_[locked].count(name) == 0;
}

bool QuilSaveFile::IsAbilityAvailable(const std::string& name) { return IsAvailable(Abilities, LockedAbilities, name); }
bool QuilSaveFile::IsPassiveAvailable(const std::string& name) { return IsAvailable(Passives, LockedPassives, name); }
bool QuilSaveFile::IsItemAvailable(const std::string& name) { return IsAvailable(Items, LockedItems, name); }
bool QuilSaveFile::IsLevelGroupAvailable(const std::string& name) { return IsAvailable(LevelGroups, LockedLevelGroups, name); }
bool QuilSaveFile::IsBossAvailable(const std::string& name) { return IsAvailable(Bosses, LockedBosses, name); }

// The locked state is not consulted, so a song that is not in the list is reported as not
// unlocked, the opposite of what IsAvailable does with an unknown name.
bool QuilSaveFile::IsSongUnlocked(const std::string& name) { return unlock_everything || InUnlockList(Songs, name); }

// Item lists and furniture.

void QuilSaveFile::SaveEquipmentList(const std::string& name, const std::vector<Equipment*>& items) {
    ByteStream stream;
    write_equipment_list(stream, items);
    SaveFile(name, stream);
}

std::vector<Equipment> QuilSaveFile::LoadEquipmentList(const std::string& name) {
    ByteStream stream;
    LoadFile(name, stream);
    // A list that was never saved is simply empty and gives no warning, unlike one that fails to
    // read.
    if (stream.mode != ByteStream::Reading) return {};
    stream.set_checked(true);
    try {
        return read_equipment_list(stream);
    } catch (const ByteStreamError& e) {
        RecordRefused("save file " + database.file_name() + ": the record \"" + name + "\" cannot be read (" +
                      e.what() + " at byte " + std::to_string(e.offset()) + "); the save is left as it is");
    }
    return {};
}

bool QuilSaveFile::Load(int64_t id, FurniturePieceEntry& piece) {
    ByteStream stream;
    database.LoadBlob("furniture", id, stream);
    auto failed = [&](const std::string& what) {
        RecordRefused("could not load furniture from save file " + database.file_name() + " (furniture " +
                      std::to_string(id) + ": " + what + "); the save is left as it is");
        return false;
    };
    // A furniture row is asked for by its id, so here a missing one counts as a failure, as does
    // an empty blob.
    if (stream.mode != ByteStream::Reading || stream.size() == 0) return failed("missing or empty");
    stream.set_checked(true);
    // Read into a copy: a record cut short leaves the caller's entry as it was.
    FurniturePieceEntry read = piece;
    try {
        SerializeFurniture(read, stream);
    } catch (const ByteStreamError& e) {
        return failed(std::string(e.what()) + " at byte " + std::to_string(e.offset()));
    }
    piece = std::move(read);
    // The id comes from the row's key, whatever the record or the caller's entry held, so a later
    // Save writes back to the same row.
    piece.id = id;
    return true;
}

void QuilSaveFile::Save(const FurniturePieceEntry& piece) {
    // SerializeFurniture serves both reading and writing and takes the entry by non-const
    // reference, so a const piece has to be copied first.
    FurniturePieceEntry copy = piece;
    ByteStream stream;
    SerializeFurniture(copy, stream);
    database.StoreBlob("furniture", piece.id, stream);
}

}  // namespace brennic::saves
