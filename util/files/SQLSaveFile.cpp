// See SQLSaveFile.h for how failures are sorted.
#include "util/files/SQLSaveFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "util/files/ByteStream.h"
#include "util/files/RegularFile.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// Backup steps between flushes of the copy to disk (64 pages of 4 KiB each: 4 MiB).
constexpr int kStepsPerFlush = 16;
constexpr const char* kChannel = "SQLSaveFile";

struct StatementCloser {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Failures that come from the disk or another program, not from the file's content or our code.
bool is_environment_failure(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

// A row the file's own rules refuse: a constraint of its tables. The file stays readable, and
// the save that met it is rolled back like one the disk refused.
bool is_refused_row(int code) { return (code & 0xff) == SQLITE_CONSTRAINT; }

bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string errmsg(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// The first column of the first row of a statement as text, or the SQLite result code.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement st(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st.get(), 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

Connection open_connection(const std::string& path, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (db) {
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    }
    return db;
}

// A name from the file, for a message: shown as it is, but not at any length.
std::string shown_name(const char* name) {
    std::string text = name ? name : "";
    if (text.size() > 64) text = text.substr(0, 64) + "...";
    return "\"" + text + "\"";
}

// The columns of the three kinds of table a save holds, as they are created.
constexpr const char* kTableColumns[] = {
    "(key TEXT PRIMARY KEY,data BLOB) STRICT",
    "(key INTEGER PRIMARY KEY,data BLOB) STRICT",
    "(key TEXT PRIMARY KEY,data ANY) STRICT",
};
enum TableKind { TextBlob, IntBlob, TextAny };

std::string create_table_sql(TableKind kind, const std::string& name) {
    return "CREATE TABLE IF NOT EXISTS " + name + " " + kTableColumns[kind] + ";";
}

// Statement text as SQLite compares it: words in any case, any run of blanks between them, and
// none needed beside a bracket or a comma. Another tool's spacing reads as ours.
std::string normalised_sql(std::string_view sql) {
    std::string out;
    bool blank = false;
    auto punctuation = [](char c) { return c == '(' || c == ')' || c == ','; };
    for (char c : sql) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && !punctuation(c) && !punctuation(out.back())) out += ' ';
        blank = false;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

// Whether the stored statement of a table is one our saves create: a constraint of the file's
// own (a CHECK that refuses every later save, or one that takes seconds per row) is not.
bool is_our_table_sql(const std::string& name, const std::string& stored) {
    const std::string text = normalised_sql(stored);
    for (const char* columns : kTableColumns)
        if (text == normalised_sql("CREATE TABLE " + name + " " + columns)) return true;
    return false;
}

// The companions SQLite opens beside a database. A FIFO among them freezes the open (the
// hot-journal check waits for a writer); anything but a regular file is no companion of ours.
std::string bad_companion(const std::string& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string companion = path + suffix;
        struct stat st {};
        if (::lstat(companion.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;
            return "its companion " + companion + " cannot be examined: " + std::strerror(errno);
        }
        if (!S_ISREG(st.st_mode)) return "its companion " + companion + " is not a regular file";
    }
    return {};
}

// Why a database is not one with the expected tables; empty when it is one (or new and empty).
// Only our tables and the indexes SQLite makes for their keys may be there: a view, a trigger,
// an index or a table of the file's own would run its SQL inside every save.
std::string foreign_tables_reason(sqlite3* db, long long version, const std::vector<std::string>& expected,
                                  const std::vector<std::string>& optional) {
    auto known = [&](const std::string& name) {
        return std::find(expected.begin(), expected.end(), name) != expected.end() ||
               std::find(optional.begin(), optional.end(), name) != optional.end();
    };
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master;", -1, &raw, nullptr);
    Statement st(raw);
    if (rc != SQLITE_OK) return errmsg(db);
    std::vector<std::string> present;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        auto column = [&](int i) {
            const auto* text = sqlite3_column_text(st.get(), i);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        const std::string type = column(0), name = column(1), table = column(2);
        const bool has_sql = sqlite3_column_type(st.get(), 3) != SQLITE_NULL;
        if (version == 0) return "it holds the " + type + " " + shown_name(name.c_str()) + " and no save";
        if (type == "table" && known(name)) {
            if (!is_our_table_sql(name, column(3)))
                return "the table " + shown_name(name.c_str()) + " is not made as ours: " + shown_name(column(3).c_str());
            present.push_back(name);
            continue;
        }
        if (type == "index" && !has_sql && name.rfind("sqlite_autoindex_" + table + "_", 0) == 0 && known(table))
            continue;
        return "it holds the " + type + " " + shown_name(name.c_str());
    }
    if (rc != SQLITE_DONE) return errmsg(db);
    if (version == 0) return {};
    for (const std::string& table : expected)
        if (std::find(present.begin(), present.end(), table) == present.end())
            return "the table \"" + table + "\" is missing";
    return {};
}

}  // namespace

SQLSaveFile::SQLData SQLSaveFile::SQLData::blob(const void* bytes, int64_t size) {
    SQLData d;
    d.kind = Blob;
    // SQLite refuses a null pointer with a length; an empty blob still needs a valid address.
    static const uint8_t kEmpty = 0;
    d.value.ptr = bytes ? bytes : &kEmpty;
    d.size = size;
    return d;
}
SQLSaveFile::SQLData SQLSaveFile::SQLData::text(const char* text) {
    SQLData d;
    d.kind = Text;
    d.value.ptr = text;
    return d;
}
SQLSaveFile::SQLData SQLSaveFile::SQLData::wide_text(const char16_t* text) {
    SQLData d;
    d.kind = WideText;
    d.value.ptr = text;
    return d;
}
SQLSaveFile::SQLData SQLSaveFile::SQLData::int32(int32_t v) {
    SQLData d;
    d.kind = Int32;
    d.value.i32 = v;
    return d;
}
SQLSaveFile::SQLData SQLSaveFile::SQLData::int64(int64_t v) {
    SQLData d;
    d.kind = Int64;
    d.value.i64 = v;
    return d;
}
SQLSaveFile::SQLData SQLSaveFile::SQLData::real(double v) {
    SQLData d;
    d.kind = Real;
    d.value.real = v;
    return d;
}

SQLSaveFile::~SQLSaveFile() { Close(); }

void SQLSaveFile::FinalizeStatements() {
    for (auto& [text, cached] : statements_) sqlite3_finalize(cached.statement);
    statements_.clear();
    sqlite3_finalize(key_read_.statement);
    key_read_ = KeyRead{};
}

int SQLSaveFile::OnBusy(void* self_ptr, int count) {
    auto* self = static_cast<SQLSaveFile*>(self_ptr);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) self->busy_since_ = now;
    const double waited = std::chrono::duration<double, std::milli>(now - self->busy_since_).count();
    self->longest_lock_wait_ms_ = std::max(self->longest_lock_wait_ms_, waited);
    if (waited >= kBusyTimeoutMs) return 0;
    // SQLite's own timeout naps 1 ms and more at once; a lock held for a moment costs less this way.
    std::this_thread::sleep_for(count < 20 ? std::chrono::microseconds(50) : std::chrono::microseconds(1000));
    return 1;
}

void SQLSaveFile::Close() {
    FinalizeStatements();
    if (!db_) return;
    // An unfinished save is discarded, as SQLite would on the next open.
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK;");
    sqlite3_close(db_);
    db_ = nullptr;
    depth_ = 0;
    save_failed_ = false;
    reading_ = false;
}

SQLSaveFile::OpenStatus SQLSaveFile::Open(const std::string& path, OpenMode mode) {
    Close();
    file_name_ = path;
    error_message_.clear();
    read_only_ = mode == OpenMode::ReadOnly;
    const int flags = read_only_ ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    auto refuse = [&](OpenStatus status, const std::string& why) {
        error_message_ = "save file " + path + ": " + why;
        return status;
    };
    // Opening a FIFO waits for a writer that may never come; a device or a folder is no save.
    if (std::error_code ec; std::filesystem::exists(path, ec) && !is_regular_file(path))
        return refuse(OpenStatus::Damaged, "it is not a regular file");
    if (const std::string why = bad_companion(path); !why.empty()) return refuse(OpenStatus::Damaged, why);
    int rc = SQLITE_OK;
    Connection db = open_connection(path, flags, rc);
    if (rc != SQLITE_OK) return refuse(OpenStatus::CannotOpen, errmsg(db.get()));

    // Reading the schema is the first thing that touches the file's pages: a foreign file or a
    // cut header shows here, before anything could be written into it.
    std::string text;
    rc = query_text(db.get(), "SELECT count(*) FROM sqlite_master;", text);
    if (rc != SQLITE_OK)
        return refuse(is_damage(rc) ? OpenStatus::Damaged : OpenStatus::CannotOpen, errmsg(db.get()));
    rc = query_text(db.get(), "PRAGMA user_version;", text);
    if (rc != SQLITE_OK) return refuse(OpenStatus::Damaged, errmsg(db.get()));
    const long long version = std::strtoll(text.c_str(), nullptr, 10);
    if (version > kNewestVersion)
        return refuse(OpenStatus::TooNew, "it was saved by a newer version of the game (format " +
                                              std::to_string(version) + "); this version cannot read it");
    // The full check, not the quick one: an index that disagrees with its table passes the quick
    // check and then fails the first lookup by key. It reads every page once either way (0.15 s
    // for both on a 20 MB file).
    rc = query_text(db.get(), "PRAGMA integrity_check(1);", text);
    if (rc != SQLITE_OK) return refuse(is_damage(rc) ? OpenStatus::Damaged : OpenStatus::CannotOpen, errmsg(db.get()));
    if (text != "ok") return refuse(OpenStatus::Damaged, "the database is damaged (" + text + ")");
    // Before the log mode is switched: that already writes to the file.
    if (!expected_tables_.empty()) {
        const std::string why = foreign_tables_reason(db.get(), version, expected_tables_, optional_tables_);
        if (!why.empty()) return refuse(OpenStatus::Damaged, "it is not a save of this game (" + why + ")");
    }
    if (open_check_ && version != 0) {
        // The owner reads through this object; the connection is handed back whatever it finds.
        struct Lend {
            SQLSaveFile& file;
            bool checked;
            ~Lend() {
                file.FinalizeStatements();
                file.db_ = nullptr;
                file.checked_ = checked;
            }
        } lend{*this, checked_};
        db_ = db.get();
        checked_ = true;
        std::string why;
        try {
            why = open_check_(*this);
        } catch (const SaveFileError& e) {
            why = e.what();
        }
        if (!why.empty()) return refuse(OpenStatus::Damaged, why);
    }

    if (!read_only_) {
        rc = query_text(db.get(), "PRAGMA journal_mode=WAL;", text);
        if (rc != SQLITE_OK || text != "wal")
            return refuse(OpenStatus::CannotOpen, "cannot switch to the write-ahead log: " + errmsg(db.get()));
        if (run(db.get(), "PRAGMA synchronous=FULL;") != SQLITE_OK)
            return refuse(OpenStatus::CannotOpen, errmsg(db.get()));
    }
    db_ = db.release();
    longest_lock_wait_ms_ = 0;
    sqlite3_busy_handler(db_, &SQLSaveFile::OnBusy, this);
    return OpenStatus::Ok;
}

void SQLSaveFile::set_expected_tables(std::vector<std::string> tables, std::vector<std::string> optional_tables) {
    for (const std::string& table : tables) CheckTableName(table);
    for (const std::string& table : optional_tables) CheckTableName(table);
    expected_tables_ = std::move(tables);
    optional_tables_ = std::move(optional_tables);
}

void SQLSaveFile::Fatal(const std::string& message) { Logger::raise_error(message, kChannel); }

bool SQLSaveFile::Fail(int code, const std::string& what, bool written) {
    const std::string message = what + " in save file " + file_name_ + ": " + errmsg(db_);
    if (is_environment_failure(code) || is_refused_row(code) || (written && !is_damage(code))) {
        if (depth_ > 0) {
            if (!save_failed_) {
                save_failed_ = true;
                save_error_ = message;
            }
            return false;
        }
        if (checked_) throw SaveFileError(message);
        Logger::warning(message, kChannel);
        return false;
    }
    if (is_damage(code) && checked_) throw SaveFileError(message);
    Fatal(message);
}

void SQLSaveFile::CheckTableName(const std::string& name) {
    // Table names are the only text spliced into statements; ours are fixed words, and anything
    // else is a programming mistake that must not reach SQLite.
    bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) Logger::raise_error("invalid save table name \"" + name + "\"", kChannel);
}

bool SQLSaveFile::SQL(const char* text, std::span<const SQLParam> params, const RowCallback& callback) {
    // Taken at once: a statement the callback runs steps on to its end as usual.
    const bool first_row_only = std::exchange(first_row_only_, false);
    if (!db_) {
        if (checked_) throw SaveFileError("save file " + file_name_ + " is not open");
        Fatal("save file " + file_name_ + " is not open");
    }
    // A cached statement goes back reset and unbound however this call ends (a callback may throw).
    struct InUse {
        sqlite3_stmt* statement = nullptr;
        CachedStatement* cached = nullptr;
        ~InUse() {
            if (!cached) {
                sqlite3_finalize(statement);
                return;
            }
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            cached->in_use = false;
        }
    } use;
    int rc = SQLITE_OK;
    auto found = statements_.find(std::string_view(text));
    if (found != statements_.end() && !found->second.in_use) {
        use.statement = found->second.statement;
        use.cached = &found->second;
    } else {
        rc = sqlite3_prepare_v2(db_, text, -1, &use.statement, nullptr);
        // After a failed write of the save, a statement may name what that write would have
        // made (a new file's tables): it goes with the save's other skipped writes.
        if (rc != SQLITE_OK && depth_ > 0 && save_failed_) return false;
        if (rc != SQLITE_OK) return Fail(rc, std::string("preparing \"") + text + "\"");
        if (found == statements_.end() && statements_.size() < kMaxCachedStatements) {
            CachedStatement& entry = statements_[text];
            entry.statement = use.statement;
            use.cached = &entry;
        }
    }
    if (use.cached) use.cached->in_use = true;
    sqlite3_stmt* st = use.statement;
    // Once a statement of the save has failed, its other writes are skipped; reads still run, so
    // that nothing computed from the file meanwhile starts from a default instead of the stored
    // value (and is then written by the next save). A read returns columns and changes nothing,
    // which leaves out BEGIN and COMMIT.
    if (depth_ > 0 && save_failed_ && !(sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0)) return false;
    // A write outside a save commits at once, as it would without the read around it.
    if (reading_ && !sqlite3_stmt_readonly(st)) EndRead();
    for (const SQLParam& p : params) {
        const int index = sqlite3_bind_parameter_index(st, p.name);
        if (index == 0) Fatal(std::string("No SQL Parameter named ") + p.name);
        switch (p.data.kind) {
        case SQLData::Blob:
            rc = sqlite3_bind_blob64(st, index, p.data.value.ptr, sqlite3_uint64(p.data.size), SQLITE_STATIC);
            break;
        case SQLData::Text:
            rc = sqlite3_bind_text(st, index, static_cast<const char*>(p.data.value.ptr), -1, SQLITE_STATIC);
            break;
        case SQLData::WideText:
            rc = sqlite3_bind_text16(st, index, p.data.value.ptr, -1, SQLITE_STATIC);
            break;
        case SQLData::Int32: rc = sqlite3_bind_int(st, index, p.data.value.i32); break;
        case SQLData::Int64: rc = sqlite3_bind_int64(st, index, p.data.value.i64); break;
        case SQLData::Real: rc = sqlite3_bind_double(st, index, p.data.value.real); break;
        default: rc = SQLITE_OK; break;
        }
        if (rc != SQLITE_OK) return Fail(rc, std::string("binding ") + p.name);
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (callback) callback(st);
        if (first_row_only) {
            rc = SQLITE_DONE;
            break;
        }
    }
    // A check of the file's own may fail to run for a row (an overflow, a function given what it
    // does not take) with an error that is no constraint's; a statement of ours that prepared
    // does not fail that way. Transaction statements count as read-only here.
    if (rc != SQLITE_DONE) return Fail(rc, std::string("running \"") + text + "\"", !sqlite3_stmt_readonly(st));
    return true;
}

void SQLSaveFile::BeginSave() {
    ++depth_;
    if (depth_ == 1) {
        // A save inside a read would upgrade the read's snapshot to a writer, which fails when
        // the file moved on since the snapshot; the read is ended and later reads see the save.
        if (reading_) EndRead();
        save_failed_ = false;
        save_error_.clear();
        SQL("BEGIN TRANSACTION;");
    }
}

bool SQLSaveFile::EndSave() {
    if (depth_ <= 0) Fatal("transaction stack underflow");
    --depth_;
    if (depth_ > 0) return !save_failed_;
    bool ok = !save_failed_;
    if (ok) {
        const int rc = run(db_, "COMMIT;");
        if (rc != SQLITE_OK) {
            if (is_damage(rc) && !checked_) Fatal("committing to save file " + file_name_ + ": " + errmsg(db_));
            ok = false;
            save_error_ = "committing to save file " + file_name_ + ": " + errmsg(db_);
        }
    }
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK;");
        const std::string message = "The game could not be saved (" + save_error_ + "). The previous save is kept.";
        save_failed_ = false;
        save_error_.clear();
        if (checked_) throw SaveFileError(message);
        Logger::warning(message, kChannel);
    }
    return ok;
}

bool SQLSaveFile::BeginRead() {
    if (!db_ || depth_ > 0 || reading_ || !sqlite3_get_autocommit(db_)) return false;
    const int rc = run(db_, "BEGIN DEFERRED TRANSACTION;");
    if (rc != SQLITE_OK) {
        Fail(rc, "beginning a read");
        return false;
    }
    reading_ = true;
    return true;
}

void SQLSaveFile::EndRead() {
    if (!reading_) return;
    reading_ = false;
    // Nothing was written, so ending the read cannot lose anything; a failure only means the
    // transaction is already gone.
    if (db_ && !sqlite3_get_autocommit(db_)) run(db_, "COMMIT;");
}

int32_t SQLSaveFile::GetVersion() {
    int32_t version = 0;
    SQL("PRAGMA user_version;", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    return version;
}

void SQLSaveFile::SetVersion(int32_t version) {
    SQL("PRAGMA user_version = " + std::to_string(version) + ";");
}

void SQLSaveFile::CreateTextBlobTable(const std::string& name) {
    CheckTableName(name);
    SQL(create_table_sql(TextBlob, name));
}
void SQLSaveFile::CreateIntBlobTable(const std::string& name) {
    CheckTableName(name);
    SQL(create_table_sql(IntBlob, name));
}
void SQLSaveFile::CreateTextAnyTable(const std::string& name) {
    CheckTableName(name);
    SQL(create_table_sql(TextAny, name));
}
void SQLSaveFile::DropTable(const std::string& name) {
    CheckTableName(name);
    SQL("DROP TABLE " + name + ";");
}
void SQLSaveFile::ClearTable(const std::string& table) {
    CheckTableName(table);
    SQL("DELETE FROM " + table + ";");
}

bool SQLSaveFile::Store(const std::string& table, const SQLData& key, const SQLData& data) {
    CheckTableName(table);
    store_text_.assign("INSERT OR REPLACE INTO ").append(table).append(" VALUES (:key, :data);");
    return SQL(store_text_.c_str(), {{":key", key}, {":data", data}});
}

bool SQLSaveFile::StoreBlob(const std::string& table, int64_t key, const ByteStream& stream) {
    return Store(table, SQLData::int64(key), SQLData::blob(stream.data(), stream.size()));
}
bool SQLSaveFile::StoreBlob(const std::string& table, const std::string& key, const ByteStream& stream) {
    return Store(table, SQLData::text(key), SQLData::blob(stream.data(), stream.size()));
}
bool SQLSaveFile::StoreText(const std::string& table, const std::string& key, const std::string& text) {
    return Store(table, SQLData::text(key), SQLData::text(text));
}
bool SQLSaveFile::StoreInt(const std::string& table, const std::string& key, int64_t value) {
    return Store(table, SQLData::text(key), SQLData::int64(value));
}
bool SQLSaveFile::StoreDouble(const std::string& table, const std::string& key, double value) {
    return Store(table, SQLData::text(key), SQLData::real(value));
}
bool SQLSaveFile::SaveDataToTable(const std::string& table, const std::string& key, const void* record, int64_t size) {
    return Store(table, SQLData::text(key), SQLData::blob(record, size));
}

SQLSaveFile::Retrieved SQLSaveFile::Retrieve(const std::string& table, const SQLData& key, int expected_type) {
    CheckTableName(table);
    Retrieved out;
    SQL("SELECT data FROM " + table + " WHERE key = :key;", {{":key", key}}, [&](sqlite3_stmt* st) {
        const int type = expected_type == -1 ? sqlite3_column_type(st, 0) : expected_type;
        out = Retrieved{};
        switch (type) {
        case SQLITE_INTEGER:
            out.kind = SQLData::Int64;
            out.i64 = sqlite3_column_int64(st, 0);
            break;
        case SQLITE_FLOAT:
            out.kind = SQLData::Real;
            out.real = sqlite3_column_double(st, 0);
            break;
        case SQLITE_TEXT: {
            const auto* text = sqlite3_column_text(st, 0);
            out.kind = SQLData::Text;
            if (text) out.bytes.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, 0)));
            break;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(st, 0);
            out.kind = SQLData::Blob;
            if (blob) out.bytes.assign(static_cast<const char*>(blob), size_t(sqlite3_column_bytes(st, 0)));
            break;
        }
        default: break;
        }
    });
    return out;
}

int64_t SQLSaveFile::LoadInt(const std::string& table, const std::string& key, int64_t default_value) {
    const Retrieved r = Retrieve(table, SQLData::text(key), SQLITE_INTEGER);
    return r.kind == SQLData::Int64 ? r.i64 : default_value;
}

double SQLSaveFile::LoadDouble(const std::string& table, const std::string& key, double default_value) {
    const Retrieved r = Retrieve(table, SQLData::text(key), SQLITE_FLOAT);
    return r.kind == SQLData::Real ? r.real : default_value;
}

std::string SQLSaveFile::LoadText(const std::string& table, const std::string& key, const std::string& default_value) {
    Retrieved r = Retrieve(table, SQLData::text(key), SQLITE_TEXT);
    return r.kind == SQLData::Text ? std::move(r.bytes) : default_value;
}

void SQLSaveFile::LoadDataFromTable(const std::string& table, const std::string& key, void* destination, int64_t size) {
    const Retrieved r = Retrieve(table, SQLData::text(key), SQLITE_BLOB);
    if (r.kind != SQLData::Blob) return;
    if (int64_t(r.bytes.size()) != size) {
        const std::string message = "blob size mismatch (" + key + " in " + file_name_ + ")";
        if (checked_) throw SaveFileError(message);
        Fatal(message);
    }
    std::memcpy(destination, r.bytes.data(), size_t(size));
}

namespace {
bool blob_into_stream(std::string& bytes, ByteStream& stream) {
    auto* copy = new uint8_t[bytes.size() ? bytes.size() : 1];
    std::memcpy(copy, bytes.data(), bytes.size());
    stream.set_data(copy, int32_t(bytes.size()));
    return true;
}
}  // namespace

bool SQLSaveFile::LoadBlob(const std::string& table, int64_t key, ByteStream& stream) {
    Retrieved r = Retrieve(table, SQLData::int64(key), SQLITE_BLOB);
    return r.kind == SQLData::Blob && blob_into_stream(r.bytes, stream);
}

bool SQLSaveFile::LoadBlob(const std::string& table, const std::string& key, ByteStream& stream) {
    Retrieved r = Retrieve(table, SQLData::text(key), SQLITE_BLOB);
    return r.kind == SQLData::Blob && blob_into_stream(r.bytes, stream);
}

bool SQLSaveFile::ReadBlob(const std::string& table, int64_t key, const BlobReader& reader) {
    if (db_ && !key_read_.in_use) {
        if (!key_read_.statement || key_read_.table != table) {
            CheckTableName(table);
            sqlite3_finalize(key_read_.statement);
            key_read_ = KeyRead{};
            const std::string text = "SELECT data FROM " + table + " WHERE key = ?1;";
            const int rc = sqlite3_prepare_v2(db_, text.c_str(), -1, &key_read_.statement, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(key_read_.statement);
                key_read_.statement = nullptr;
                Fail(rc, "preparing \"" + text + "\"");
                return false;
            }
            key_read_.table = table;
        }
        // Reset however the reader ends (it may throw), so the next read finds it ready.
        struct InUse {
            KeyRead& read;
            ~InUse() {
                sqlite3_reset(read.statement);
                read.in_use = false;
            }
        } use{key_read_};
        key_read_.in_use = true;
        sqlite3_stmt* st = key_read_.statement;
        int rc = sqlite3_bind_int64(st, 1, key);
        if (rc != SQLITE_OK) return Fail(rc, "binding the key of table " + table);
        rc = sqlite3_step(st);
        // The key is the table's primary key: the row found is the only one, and a second step
        // only to learn so cost a load of many rows a fifth of SQLite's time.
        if (rc == SQLITE_ROW) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            reader(bytes, bytes ? sqlite3_column_bytes(st, 0) : 0);
            return true;
        }
        if (rc != SQLITE_DONE) Fail(rc, "running \"SELECT data FROM " + table + " WHERE key = ?1;\"");
        return false;
    }
    // Not open (the generic path names the fault), or a read from inside a reader.
    CheckTableName(table);
    select_text_.assign("SELECT data FROM ").append(table).append(" WHERE key = :key;");
    bool found = false;
    // The key is the table's primary key: the row found is the only one, and a second step
    // only to learn so cost a load of many rows a fifth of SQLite's time.
    first_row_only_ = true;
    SQL(select_text_.c_str(), {{":key", SQLData::int64(key)}}, [&](sqlite3_stmt* st) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
        found = true;
        reader(bytes, bytes ? sqlite3_column_bytes(st, 0) : 0);
    });
    return found;
}

bool SQLSaveFile::DoesEntryExist(const std::string& table, int64_t key) {
    CheckTableName(table);
    bool found = false;
    SQL("SELECT data FROM " + table + " WHERE key = :key;", {{":key", SQLData::int64(key)}},
        [&](sqlite3_stmt*) { found = true; });
    return found;
}

int64_t SQLSaveFile::GetMaxIndexFromIntTable(const std::string& table) {
    CheckTableName(table);
    int64_t max = 0;
    SQL("SELECT MAX(key) FROM " + table, [&](sqlite3_stmt* st) { max = sqlite3_column_int64(st, 0); });
    return max;
}

std::vector<int64_t> SQLSaveFile::GetIndicesFromIntTable(const std::string& table) {
    CheckTableName(table);
    std::vector<int64_t> keys;
    SQL("SELECT key FROM " + table, [&](sqlite3_stmt* st) { keys.push_back(sqlite3_column_int64(st, 0)); });
    return keys;
}

bool SQLSaveFile::DeleteEntry(const std::string& table, const std::string& key) {
    CheckTableName(table);
    return SQL("DELETE FROM " + table + " WHERE key = :key;", {{":key", SQLData::text(key)}});
}

bool SQLSaveFile::DeleteEntry(const std::string& table, int64_t key) {
    CheckTableName(table);
    return SQL("DELETE FROM " + table + " WHERE key = :key;", {{":key", SQLData::int64(key)}});
}

bool SQLSaveFile::CheckFile(const std::string& path, std::string* error) {
    if (!is_regular_file(path)) {
        if (error) *error = path + ": not a regular file";
        return false;
    }
    int rc = SQLITE_OK;
    Connection db = open_connection(path, SQLITE_OPEN_READONLY, rc);
    std::string text;
    if (rc == SQLITE_OK) rc = query_text(db.get(), "PRAGMA integrity_check(1);", text);
    if (rc == SQLITE_OK && text == "ok") return true;
    if (error) *error = path + ": " + (rc != SQLITE_OK ? errmsg(db.get()) : text);
    return false;
}

bool SQLSaveFile::BackupToFile(const std::string& path, std::string* error) const {
    auto failed = [&](const std::string& why) {
        if (error) *error = "copying " + file_name_ + " to " + path + ": " + why;
        return false;
    };
    int rc = SQLITE_OK;
    Connection source = open_connection(file_name_, SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return failed(errmsg(source.get()));
    Connection dest = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (rc != SQLITE_OK) return failed(errmsg(dest.get()));

    // One read transaction across all steps: with the write-ahead log the main connection goes
    // on committing beside it, and the copy is of one snapshot instead of restarting whenever
    // the main connection writes.
    std::string mode;
    query_text(source.get(), "PRAGMA journal_mode;", mode);
    const bool snapshot = mode == "wal";
    if (snapshot) {
        std::string ignored;
        if (run(source.get(), "BEGIN;") != SQLITE_OK ||
            query_text(source.get(), "SELECT count(*) FROM sqlite_master;", ignored) != SQLITE_OK)
            return failed(errmsg(source.get()));
    }

    // The copy's pages go to disk as it goes, a few megabytes at a time: left to one sync at the
    // end, a large save's worth of dirty pages would hold up the main connection's own sync
    // (the file system orders them) for as long as the whole copy takes to write.
    run(dest.get(), "PRAGMA cache_size=-1024;");
    const int flush_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source.get(), "main");
    if (!backup) {
        if (flush_fd >= 0) ::close(flush_fd);
        return failed(errmsg(dest.get()));
    }
    int busy_waits = 0;
    for (int step = 1;; ++step) {
        rc = sqlite3_backup_step(backup, kBackupPagesPerStep);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_OK) {
            if (flush_fd >= 0 && step % kStepsPerFlush == 0)
                sync_file_range(flush_fd, 0, 0,
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            continue;
        }
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            // Without the log (a file opened by another program) a writer may hold the file for a
            // moment; wait in short naps, up to the main connection's own timeout.
            if (++busy_waits > kBusyTimeoutMs) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        break;
    }
    const int finish = sqlite3_backup_finish(backup);
    if (flush_fd >= 0) ::close(flush_fd);
    if (snapshot) run(source.get(), "COMMIT;");
    if (rc != SQLITE_DONE) return failed(sqlite3_errstr(rc));
    if (finish != SQLITE_OK) return failed(errmsg(dest.get()));

    // The copy carries the source's log mode in its header; a backup is one self-contained file.
    std::string dest_mode;
    if (query_text(dest.get(), "PRAGMA journal_mode=DELETE;", dest_mode) != SQLITE_OK || dest_mode != "delete")
        return failed(errmsg(dest.get()));
    dest.reset();
    source.reset();

    // The copy must be on disk before anyone renames it over an older one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        return failed(std::strerror(errno));
    }
    ::close(fd);

    std::string why;
    if (!CheckFile(path, &why)) return failed("the copy fails the integrity check: " + why);
    return true;
}

}  // namespace brennic
