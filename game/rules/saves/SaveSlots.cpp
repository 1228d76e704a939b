// Around the slots: the summaries of the save selection screen, deleting a slot, restoring a
// backup over a damaged slot, and the timed backups.
//
// A summary opens the slot read-only: looking at a slot never changes it. A slot that cannot be
// read shows as damaged with its backups; the other slots are unaffected.
//
// A backup is copied under a temporary name, checked with SQLite's integrity check, and only
// then renamed into place, so a cut or failed copy never counts as a backup; thinning never
// touches the newest backup, which is always the last good copy.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "game/rules/cats/CatRecord.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "util/text/TimeText.h"
#include "util/ruk/RukObject.h"

namespace fs = std::filesystem;

namespace brennic::saves {

namespace {

constexpr const char* kSlotsChannel = "QuilSaveFile";
constexpr const char* kBackupExtension = ".savbackup";
// Companion files SQLite keeps beside a database; they move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string folder_or_default(const std::string& user_folder) {
    return user_folder.empty() ? file_cache().user_folder : user_folder;
}

std::string slot_stem(const std::string& slot) { return fs::path(slot).stem().string(); }

// A file that starts with SQLite's header; anything else in the backups folder (an empty or cut
// file an older build left) is neither counted nor deleted.
bool looks_like_database(const fs::path& path) {
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::error_code ec;
    if (fs::file_size(path, ec) < 512 || ec) return false;
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, kMagic, sizeof header) == 0;
}

struct BackupFile {
    fs::path path;
    fs::file_time_type time;
};

// The slot's backups, oldest first.
std::vector<BackupFile> collect_backups(const fs::path& folder, const std::string& slot) {
    std::vector<BackupFile> out;
    const std::string prefix = slot_stem(slot) + "_";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code e2;
        if (!it->is_regular_file(e2) || p.extension() != kBackupExtension) continue;
        if (p.stem().string().rfind(prefix, 0) != 0 || !looks_like_database(p)) continue;
        const auto time = fs::last_write_time(p, e2);
        if (!e2) out.push_back({p, time});
    }
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.time != b.time ? a.time < b.time : a.path < b.path;
    });
    return out;
}

bool fsync_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes the companions left at a database's name; false when one stays.
bool remove_companions(const std::string& path, std::error_code& ec) {
    for (const char* suffix : kCompanions) {
        fs::remove(path + suffix, ec);
        if (ec) return false;
    }
    return true;
}

// Moves a database with its companions from one name to another, removing what had that name.
// The companions go first and the database last: a stop in between leaves the database at its
// old name without them, never its log at that name without the database, where a new or
// restored database would be read with the old one's log applied.
void move_database(const std::string& from, const std::string& to, std::error_code& ec) {
    std::error_code ignored;
    remove_companions(to, ignored);
    fs::remove(to, ignored);
    for (const char* suffix : kCompanions) {
        if (!fs::exists(from + suffix, ignored)) continue;
        fs::rename(from + suffix, to + suffix, ec);
        if (ec) return;
    }
    fs::rename(from, to, ec);
}

// A backup's stamp as RunTimedBackup writes it: "%Y-%m-%d_%H-%M".
bool is_backup_stamp(std::string_view text) {
    static constexpr std::string_view kPattern = "dddd-dd-dd_dd-dd";
    if (text.size() != kPattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (kPattern[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != kPattern[i]) return false;
    return true;
}

// Removes what a backup thread killed in its copy left of this slot's backups: the copy under its
// temporary name and SQLite's files beside it. Only the slot's own names, stamp and all: another
// slot's copy may be under way, and a slot whose name begins like this one's is another slot.
void remove_partial_backups(const fs::path& folder, const std::string& slot) {
    const std::string prefix = slot_stem(slot) + "_";
    const std::string temporary = std::string(kBackupExtension) + ".part";
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        if (rest.size() < 16 || !is_backup_stamp(rest.substr(0, 16))) continue;
        rest.remove_prefix(16);
        if (rest.substr(0, temporary.size()) != temporary) continue;
        rest.remove_prefix(temporary.size());
        if (rest.empty() || rest == "-journal" || rest == "-wal" || rest == "-shm") stale.push_back(it->path());
    }
    for (const fs::path& path : stale) {
        std::error_code removed;
        fs::remove(path, removed);
        if (removed) Logger::log("timed backup: cannot remove " + path.string() + ": " + removed.message(), kSlotsChannel);
    }
}

std::u16string localized_key(const std::string& key) {
    std::u16string text = strings_database().lookup(key, true);
    return strings_database().do_replacements(std::move(text));
}

}  // namespace

std::vector<std::u16string> SaveSlotSummary::GetCompletionText() const {
    if (!has_data) return {u"", localized_key("SAVE_FILE_NO_DATA"), u""};
    StringReplacements percent{{"{percent}", completion < 0 ? std::string("??") : std::to_string(completion)}};
    return {localized_key(area_name), localized_text("SAVE_FILE_COMPLETION_PERCENT", percent),
            utf8_to_wide(frames_to_time_text(static_cast<int64_t>(play_time * kStepsPerSecond)))};
}

SaveSlotSummary QuilSaveFile::GetSlotSummary(const std::string& slot, bool create, const std::string& user_folder) {
    SaveSlotSummary summary;
    QuilSaveFile save;
    save.set_user_folder(folder_or_default(user_folder));
    save.ReadSlotSummary(summary, slot, create);
    save.Close();
    return summary;
}

void QuilSaveFile::ReadSlotSummary(SaveSlotSummary& summary, const std::string& slot, bool create) {
    SaveSlotSummary fresh;
    summary = std::move(fresh);
    auto damaged = [&](const std::string& message) {
        summary.has_data = false;
        summary.damaged = true;
        summary.damage_message = message;
        summary.backups = ListBackups(slot, user_folder_);
        Logger::log(message, kSlotsChannel);
    };
    if (!IsValidSlotName(slot)) return damaged("invalid save slot name \"" + slot + "\"");
    const std::string path = SavesFolder() + slot;
    std::error_code ec;
    if (create) {
        fs::create_directories(SavesFolder(), ec);
    } else if (!fs::exists(path, ec)) {
        return;
    }
    slot_name_ = slot;
    const auto status = database.Open(path, create ? SQLSaveFile::OpenMode::ReadWrite : SQLSaveFile::OpenMode::ReadOnly);
    if (status == SQLSaveFile::OpenStatus::CannotOpen) {
        // A disk that is full fails the read of a sound save the same way: the slot is not called
        // damaged, or the player would be told to delete it.
        summary.unopenable = true;
        summary.damage_message = database.error_message();
        Logger::log(summary.damage_message, kSlotsChannel);
        return;
    }
    if (status != SQLSaveFile::OpenStatus::Ok) return damaged(database.error_message());
    database.set_checked(true);
    summary_reading_ = true;
    struct Unchecked {
        QuilSaveFile& save;
        ~Unchecked() {
            save.summary_reading_ = false;
            save.database.set_checked(false);
        }
    } unchecked{*this};
    try {
        if (!create) {
            // An empty database (a new slot that could not be written) holds no game and no tables.
            if (database.GetVersion() == 0 || GetIntProperty("game_began", 0) == 0) return;
        } else if (database.GetVersion() == 0) {
            CreateNew();
        }
        summary.has_data = true;
        ByteStream cat;
        LoadFile("save_file_cat", cat);
        bool have_cat = false;
        if (!create && cat.mode == ByteStream::Reading && cat.size() > 0) {
            const CatRecordResult read = SerializeCatData(summary.cat, cat, true);
            if (read)
                have_cat = true;
            else
                Logger::log("save file " + path + ": the slot's cat cannot be read (" + read.error + "); showing another", kSlotsChannel);
        }
        if (!have_cat) {
            CatData random_cat;
            random_cat.Randomize(3, false);
            summary.cat = std::move(random_cat);
            // Only a new game writes its cat; a summary of an existing slot keeps it in memory.
            if (create) {
                ByteStream record;
                SerializeCatData(summary.cat, record, false);
                database.BeginSave();
                SaveFile("save_file_cat", record);
                database.SaveDataToTable("properties", "random_seed", thread_random.get());
                database.EndSave();
            }
        }
        load_cat_head_placements(summary.cat.visuals);

        if (GetIntProperty("on_adventure", 0) == 0) {
            summary.area_name = "AREA_NAME_HOUSE";
        } else {
            const std::string boss = GetStringProperty("next_house_boss", "");
            summary.area_name = "AREA_NAME_UNKNOWN";
            if (boss.empty() || GetIntProperty("house_boss_countdown", 0) != 0) {
                ByteStream map;
                LoadFile("chapter_map", map);
                if (map.mode != ByteStream::Reading) throw SaveFileError("save file " + path + ": no \"chapter_map\"");
                map.set_checked(true);
                map.skip(32);
                std::string map_name;
                map.read_string(map_name);
                // The chapter maps are the content's: the director's own, as loaded with its mods.
                const auto& maps = content::spawn_content().maps;
                if (auto found = maps.find(map_name); found != maps.end()) {
                    const RukObject& area = found->second.child("area_name");
                    if (area.type == RukObject::Type::String || area.type == RukObject::Type::Number ||
                        area.type == RukObject::Type::Bool)
                        summary.area_name = area.get_string();
                }
            } else {
                const RukObject& area = content::spawn_content().house_boss_info.child(boss).child("savefile_string");
                if (area.type == RukObject::Type::String || area.type == RukObject::Type::Number ||
                    area.type == RukObject::Type::Bool)
                    summary.area_name = area.get_string();
            }
        }
        // Seconds; a slot that kept only its step count has its steps counted in seconds.
        summary.play_time = GetDoubleProperty("savefile_timer_adjusted", double(GetIntProperty("savefile_timer", 0)) / kStepsPerSecond);
        summary.completion = GetIntProperty("save_file_percent", -1);
    } catch (const SaveFileError& e) {
        damaged(e.what());
    } catch (const ByteStreamError& e) {
        damaged("save file " + path + ": " + e.what() + " at byte " + std::to_string(e.offset()));
    }
}

void QuilSaveFile::DeleteSlot(const std::string& slot, const std::string& user_folder) {
    if (!IsValidSlotName(slot)) {
        Logger::warning("invalid save slot name \"" + slot + "\"", kSlotsChannel);
        return;
    }
    const std::string saves = SavesFolderOf(folder_or_default(user_folder));
    std::error_code ec;
    fs::create_directories(saves, ec);
    const std::string path = saves + slot;
    if (!fs::exists(path, ec)) return;
    move_database(path, path + ".deleted", ec);
    if (ec) Logger::warning("cannot delete the save " + path + ": " + ec.message(), kSlotsChannel);
}

std::vector<std::string> QuilSaveFile::ListBackups(const std::string& slot, const std::string& user_folder) {
    std::vector<std::string> out;
    if (!IsValidSlotName(slot)) return out;
    const auto found = collect_backups(SavesFolderOf(folder_or_default(user_folder)) + "backups", slot);
    for (auto it = found.rbegin(); it != found.rend(); ++it) out.push_back(it->path.string());
    return out;
}

std::string QuilSaveFile::NewestGoodBackup(const std::string& slot, const std::string& user_folder) {
    for (const std::string& path : ListBackups(slot, user_folder)) {
        std::string why;
        if (!SQLSaveFile::CheckFile(path, &why)) {
            Logger::log("backup not offered: " + why, kSlotsChannel);
            continue;
        }
        // The checks of a slot's open (its tables, the records every open reads): a backup that
        // passes the integrity check but would be refused at open is no way back into the slot.
        QuilSaveFile probe;
        if (probe.database.Open(path, SQLSaveFile::OpenMode::ReadOnly) == SQLSaveFile::OpenStatus::Ok) return path;
        Logger::log("backup not offered: " + probe.database.error_message(), kSlotsChannel);
    }
    return {};
}

std::string QuilSaveFile::BackupTimeText(const std::string& backup_path) {
    const std::string stem = fs::path(backup_path).stem().string();
    if (stem.size() < 17 || stem[stem.size() - 17] != '_') return {};
    std::string stamp = stem.substr(stem.size() - 16);
    if (!is_backup_stamp(stamp)) return {};
    stamp[10] = ' ';
    stamp[13] = ':';
    return stamp;
}

bool QuilSaveFile::RestoreBackup(const std::string& slot, const std::string& backup_path, std::string* error,
                                 const std::string& user_folder) {
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!IsValidSlotName(slot)) return failed("invalid save slot name \"" + slot + "\"");
    std::string why;
    if (!looks_like_database(backup_path) || !SQLSaveFile::CheckFile(backup_path, &why))
        return failed("the backup " + backup_path + " is damaged too: " + why);
    const std::string path = SavesFolderOf(folder_or_default(user_folder)) + slot;
    const std::string incoming = path + ".restoring";
    std::error_code ec;
    fs::copy_file(backup_path, incoming, fs::copy_options::overwrite_existing, ec);
    if (ec || !fsync_file(incoming)) return failed("cannot copy " + backup_path + ": " + ec.message());
    if (fs::exists(path, ec)) move_database(path, path + ".damaged", ec);
    // A log left at the slot's name without its database would be applied to the restored copy.
    if (!ec) remove_companions(path, ec);
    if (!ec) fs::rename(incoming, path, ec);
    if (ec) return failed("cannot put the backup in place of " + path + ": " + ec.message());
    return true;
}

void QuilSaveFile::RunTimedBackup() {
    if (backup_count <= 0 || backup_minutes <= 0) return;
    const std::string slot_path = SavesFolder() + slot_name_;
    std::error_code ec;
    if (!fs::exists(slot_path, ec)) return;
    const fs::path folder = SavesFolder() + "backups";
    fs::create_directories(folder, ec);
    if (ec) {
        Logger::log("timed backup: cannot create " + folder.string() + ": " + ec.message(), kSlotsChannel);
        return;
    }
    // This slot's backups are made by this thread alone: a partial copy found now is a killed one's.
    remove_partial_backups(folder, slot_name_);
    std::vector<BackupFile> backups = collect_backups(folder, slot_name_);
    const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    const auto now_file = std::chrono::file_clock::from_sys(now);
    // A recent backup only stands in for a new one once it has passed the check: a damaged one
    // (left by an older build, or spoilt on disk) must not hold back the copies after it. Each
    // file is checked once per session; only this thread touches the set.
    while (!backups.empty() && now_file - backups.back().time < std::chrono::minutes(backup_minutes)) {
        const std::string newest = backups.back().path.string();
        std::string why;
        if (verified_backups_.count(newest) || SQLSaveFile::CheckFile(newest, &why)) {
            verified_backups_.insert(newest);
            return;
        }
        Logger::log("timed backup: ignoring the damaged backup " + why, kSlotsChannel);
        backups.pop_back();
    }

    const time_t seconds = std::chrono::system_clock::to_time_t(now);
    tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M", &local);
    const fs::path target = folder / (slot_stem(slot_name_) + "_" + stamp + kBackupExtension);
    const std::string temp = target.string() + ".part";
    fs::remove(temp, ec);
    std::string error;
    if (!database.BackupToFile(temp, &error)) {
        fs::remove(temp, ec);
        Logger::log("timed backup failed, no backup kept: " + error, kSlotsChannel);
        return;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        Logger::log("timed backup: cannot name " + target.string() + ": " + ec.message(), kSlotsChannel);
        fs::remove(temp, ec);
        return;
    }
    fs::last_write_time(target, now_file, ec);
    verified_backups_.insert(target.string());
    std::erase_if(backups, [&](const BackupFile& b) { return b.path == target; });
    backups.push_back({target, now_file});

    // Thinning: every second backup from the second-oldest, never the newest.
    if (backups.size() >= size_t(backup_count) * 2 && backups.size() > 2) {
        for (size_t i = 1; i + 1 < backups.size(); i += 2) fs::remove(backups[i].path, ec);
    }
}

}  // namespace brennic::saves
