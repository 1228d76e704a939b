// One save slot's SQLite database: tables of key and data rows, nested save transactions and a
// stepwise copy into a backup file.
//
// Failures come in three kinds and are handled apart:
// - the disk or another program (full disk, I/O error, a lock held too long): inside a save the
//   save fails, its later writes are skipped (reads still run) and EndSave rolls it back with a
//   warning, so the previous save stays; outside a save the statement fails with a warning. Never
//   fatal: a player losing the game because a backup or a virus scanner held the file is worse
//   than one save not being written;
// - a row the file's own rules refuse (a constraint of one of its tables, or a check of its own
//   that fails to run for the row): like the disk's failures, the save is rolled back with a
//   warning;
// - a damaged or foreign file (not a regular file or beside a journal, log or shared-memory
//   companion that is not one, not a database, corrupt pages, a newer format, SQL of its own in
//   its schema, a record the owner's open check refuses): Open reports it, and a
//   statement that meets damage later is a fatal error naming the file, or a SaveFileError in
//   checked mode (the save selection screen reads slots this way, so one bad slot blocks no other);
// - our own mistakes (bad SQL, a parameter the statement lacks, EndSave without BeginSave): fatal.
//
// The database runs with a write-ahead log, so a commit never waits for the backup thread's reads,
// and with full syncs, so a commit that returned is on disk. Main connection: main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brennic {

class ByteStream;

// A statement met a damaged database while the save file was in checked mode.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SQLSaveFile {
public:
    // A parameter value; text and blob values only point at the caller's bytes, which must stay
    // valid until the statement has run (they are bound without a copy).
    struct SQLData {
        enum Kind : int32_t { None = 0, Blob = 1, Text = 2, WideText = 3, Int32 = 4, Int64 = 5, Real = 6 };
        int32_t kind = None;
        union {
            const void* ptr;
            int32_t i32;
            int64_t i64;
            double real;
        } value{};
        int64_t size = 0;

        static SQLData blob(const void* bytes, int64_t size);
        static SQLData text(const char* text);
        static SQLData text(const std::string& text) { return SQLData::text(text.c_str()); }
        static SQLData wide_text(const char16_t* text);
        static SQLData int32(int32_t v);
        static SQLData int64(int64_t v);
        static SQLData real(double v);
    };
    // The name includes its colon: ":key", ":data".
    struct SQLParam {
        const char* name;
        SQLData data;
    };
    using RowCallback = std::function<void(sqlite3_stmt*)>;

    enum class OpenMode { ReadWrite, ReadOnly };
    enum class OpenStatus {
        Ok,
        CannotOpen,  // the file could not be opened or created (permissions, missing folder)
        Damaged,     // not a database, or its pages fail SQLite's check
        TooNew,      // written by a newer build (user version above what this build knows)
    };

    // The user version of the newest save format this build reads and writes.
    static constexpr int32_t kNewestVersion = 1;

    SQLSaveFile() = default;
    ~SQLSaveFile();
    SQLSaveFile(const SQLSaveFile&) = delete;
    SQLSaveFile& operator=(const SQLSaveFile&) = delete;

    // Opens (read-write: creating) the file and checks it before anything is written to it. On a
    // status other than Ok no connection is kept and error_message() says why, naming the file.
    // A read-only open never creates, converts or writes the file.
    OpenStatus Open(const std::string& path, OpenMode mode = OpenMode::ReadWrite);
    void Close();
    bool is_open() const { return db_ != nullptr; }
    const std::string& file_name() const { return file_name_; }
    const std::string& error_message() const { return error_message_; }

    // The tables, each of the two columns key and data, that a file of user version 1 or later
    // must have to be opened, and those it may have besides; its schema must hold nothing else
    // but their automatic indexes (no view, trigger, index or table of its own, whose SQL would
    // run on every save), and each table's stored statement must be one of ours (Create*Table),
    // spacing and case aside: a constraint of its own would refuse or slow every later save. A file of user version 0 must then have an empty schema. A file that
    // fails this is another program's database or a hostile one, refused as Damaged before
    // anything is written to it. Empty (the default): any database opens.
    void set_expected_tables(std::vector<std::string> tables, std::vector<std::string> optional_tables = {});

    // Runs at the end of Open's checks on a file of user version 1 or later, before anything is
    // written to it, with the file readable through this object in checked mode: the records
    // every open reads can be checked there. A non-empty answer refuses the file as Damaged with
    // that reason.
    using OpenCheck = std::function<std::string(SQLSaveFile&)>;
    void set_open_check(OpenCheck check) { open_check_ = std::move(check); }

    // Checked mode: a damaged database throws SaveFileError instead of ending the program.
    void set_checked(bool on) { checked_ = on; }

    // Runs one statement; false when it failed without ending the program (see the header).
    bool SQL(const char* text, std::span<const SQLParam> params, const RowCallback& callback = {});
    bool SQL(const char* text, std::initializer_list<SQLParam> params, const RowCallback& callback = {}) {
        return SQL(text, std::span<const SQLParam>(params.begin(), params.size()), callback);
    }
    bool SQL(const char* text, const RowCallback& callback = {}) { return SQL(text, std::span<const SQLParam>(), callback); }
    bool SQL(const std::string& text, std::initializer_list<SQLParam> params, const RowCallback& callback = {}) {
        return SQL(text.c_str(), params, callback);
    }
    bool SQL(const std::string& text, const RowCallback& callback = {}) { return SQL(text.c_str(), callback); }

    // Saves nest; the outermost EndSave commits. It returns false when the save was rolled back
    // (a statement of it failed, or the commit did): the file then holds the previous save.
    void BeginSave();
    bool EndSave();
    int32_t depth() const { return depth_; }
    // A statement of the open save has failed; its other writes are skipped (reads still run).
    bool save_failed() const { return save_failed_; }

    int32_t GetVersion();
    void SetVersion(int32_t version);

    void CreateTextBlobTable(const std::string& name);
    void CreateIntBlobTable(const std::string& name);
    void CreateTextAnyTable(const std::string& name);
    void DropTable(const std::string& name);
    void ClearTable(const std::string& table);

    bool Store(const std::string& table, const SQLData& key, const SQLData& data);
    bool StoreBlob(const std::string& table, int64_t key, const ByteStream& stream);
    bool StoreBlob(const std::string& table, const std::string& key, const ByteStream& stream);
    bool StoreText(const std::string& table, const std::string& key, const std::string& text);
    bool StoreInt(const std::string& table, const std::string& key, int64_t value);
    bool StoreDouble(const std::string& table, const std::string& key, double value);
    bool SaveDataToTable(const std::string& table, const std::string& key, const void* record, int64_t size);
    template <class T> bool SaveDataToTable(const std::string& table, const std::string& key, const T& record) {
        return SaveDataToTable(table, key, &record, sizeof(T));
    }

    int64_t LoadInt(const std::string& table, const std::string& key, int64_t default_value);
    double LoadDouble(const std::string& table, const std::string& key, double default_value);
    std::string LoadText(const std::string& table, const std::string& key, const std::string& default_value);
    // Copies a blob of exactly `size` bytes; a missing row leaves the destination untouched, a
    // blob of another size is the fatal "blob size mismatch" (a SaveFileError in checked mode).
    void LoadDataFromTable(const std::string& table, const std::string& key, void* destination, int64_t size);
    template <class T> void LoadDataFromTable(const std::string& table, const std::string& key, T& record) {
        LoadDataFromTable(table, key, &record, sizeof(T));
    }
    // A found blob becomes the stream's content in read mode at position 0; a missing row leaves
    // the stream as it was. True when the row was found.
    bool LoadBlob(const std::string& table, int64_t key, ByteStream& stream);
    bool LoadBlob(const std::string& table, const std::string& key, ByteStream& stream);
    // Hands a found blob to `reader` where SQLite holds it, without a copy; the bytes are valid
    // only during the call, and the reader must not run statements of this file. True when the
    // row was found.
    using BlobReader = std::function<void(const uint8_t* bytes, int64_t size)>;
    bool ReadBlob(const std::string& table, int64_t key, const BlobReader& reader);

    // Reads between BeginRead and EndRead see one snapshot of the file and share one read
    // transaction, instead of taking and dropping the log's read lock for every statement: use
    // it around loops that read many rows. BeginRead is false (and EndRead must not be called)
    // when there is nothing to begin: no file, a save or another read already open. A save or a
    // write begun meanwhile ends the read first, so nothing is written inside a read transaction.
    bool BeginRead();
    void EndRead();
    // BeginRead and EndRead for a scope.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(SQLSaveFile* file) : file_(file), began_(file && file->BeginRead()) {}
        ~ReadSnapshot() {
            if (began_) file_->EndRead();
        }
        ReadSnapshot(const ReadSnapshot&) = delete;
        ReadSnapshot& operator=(const ReadSnapshot&) = delete;
        bool began() const { return began_; }

    private:
        SQLSaveFile* file_;
        bool began_;
    };
    bool reading() const { return reading_; }

    bool DoesEntryExist(const std::string& table, int64_t key);
    int64_t GetMaxIndexFromIntTable(const std::string& table);
    std::vector<int64_t> GetIndicesFromIntTable(const std::string& table);
    bool DeleteEntry(const std::string& table, const std::string& key);
    bool DeleteEntry(const std::string& table, int64_t key);

    // Copies the committed database into `path` through connections of its own, a few pages per
    // step from one read snapshot, so the main connection keeps committing meanwhile. The copy is
    // then checked with SQLite's integrity check; false (with the reason in *error) when the copy
    // or the check failed, in which case `path` may hold a partial file the caller must not keep.
    // Safe to call from another thread: it reads only the file name.
    bool BackupToFile(const std::string& path, std::string* error = nullptr) const;

    // SQLite's integrity check on a file, opened read-only; true when it answers "ok".
    static bool CheckFile(const std::string& path, std::string* error = nullptr);

    // The longest time a statement of the main connection has waited for another connection's
    // lock since the save file was opened (the backup's copy must keep this near zero).
    double longest_lock_wait_ms() const { return longest_lock_wait_ms_; }

    // Pages copied per backup step; small steps keep each step's work short.
    static constexpr int kBackupPagesPerStep = 64;

private:
    struct Retrieved {
        int32_t kind = SQLData::None;
        int64_t i64 = 0;
        double real = 0;
        std::string bytes;
    };
    Retrieved Retrieve(const std::string& table, const SQLData& key, int expected_type);
    // What a failed call means for the program; see the header. `written` when a write to a
    // table (not a read, nor the start or end of a transaction) failed as it ran: whatever stops
    // a statement of ours that prepared is then the file's doing, unless the file is damaged.
    bool Fail(int code, const std::string& what, bool written = false);
    [[noreturn]] void Fatal(const std::string& message);
    static void CheckTableName(const std::string& name);
    // Waits for a lock in short naps, up to the timeout, and records how long it waited.
    static int OnBusy(void* self, int count);
    void FinalizeStatements();

    // Prepared statements by their text, reset after each use. A statement already running (a
    // row callback that runs the same text again) is prepared afresh instead.
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool in_use = false;
    };
    static constexpr size_t kMaxCachedStatements = 64;
    // Looked up by the caller's text without copying it into a string first.
    struct StatementTextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, CachedStatement, StatementTextHash, std::equal_to<>> statements_;
    // The text of Store's statement, rebuilt in place: a save stores thousands of rows.
    std::string store_text_;
    // The text of ReadBlob's statement, rebuilt in place: a load reads thousands of rows.
    std::string select_text_;
    // ReadBlob's statement for the table it read last, bound by position and reset in place: a
    // load of many rows reads one table, and the generic path (the text built, hashed and found,
    // the parameter found by its name, the bindings cleared) cost a third of a row's read.
    struct KeyRead {
        std::string table;
        sqlite3_stmt* statement = nullptr;
        bool in_use = false;
    };
    KeyRead key_read_;
    // The next SQL call stops after its first row (ReadBlob's look-up by the primary key).
    bool first_row_only_ = false;
    std::chrono::steady_clock::time_point busy_since_{};
    double longest_lock_wait_ms_ = 0;

    sqlite3* db_ = nullptr;
    std::string file_name_;
    int32_t depth_ = 0;
    bool save_failed_ = false;
    std::string save_error_;
    bool checked_ = false;
    bool read_only_ = false;
    bool reading_ = false;
    std::string error_message_;
    std::vector<std::string> expected_tables_;
    std::vector<std::string> optional_tables_;
    OpenCheck open_check_;
};

}  // namespace brennic
