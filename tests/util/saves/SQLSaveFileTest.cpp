// The slot database: rows and tables, nested saves, what other tools wrote, damaged and newer
// files, read-only opening, and the stepwise copy beside a committing main connection.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/common/RunCommand.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WarningCapture.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/files/SQLSaveFile.h"

namespace fs = std::filesystem;
using namespace brennic;

namespace {

// Drives SQLSaveFile against real SQLite files in temporary folders, and checks many results from
// outside, through a raw sqlite3 connection or the file's own bytes, so that data still held in an
// open transaction can't pass for saved data. Most tests open a file, create a table, store rows
// and load them back. Stores between BeginSave and the outermost EndSave reach the file together;
// a store outside a save is written at once. Folders are declared before the databases in them, so
// each connection is destroyed before its folder object.
struct SqlSaveFolder : test::TempFolder {
    SqlSaveFolder() : TempFolder("quill_sqlsave") {}
};

using test::read_file_text;

// Counts rows through a connection of its own, as another program would see the file.
int64_t count_rows(const std::string& path, const std::string& table) {
    // A separate connection sees committed rows only. The result stays -1 when the query can't
    // run, for instance because the table is missing, so a failed look can't be mistaken for an
    // empty table.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int64_t n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    // The statement has to go first: sqlite3_close refuses to close while a statement is still
    // alive. A failed prepare leaves st null, which sqlite3_finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// A fatal assertion needs a function that returns void. When it fails it leaves this helper, not
// the test that called it.
void open_ok(SQLSaveFile& db, const std::string& path) {
    ASSERT_EQ(db.Open(path), SQLSaveFile::OpenStatus::Ok) << db.error_message();
}

}  // namespace

TEST(SQLSaveFile, RowsTablesAndVersion) {
    SqlSaveFolder dir;
    SQLSaveFile db;
    open_ok(db, dir.file("a.sav"));
    // A new file answers 0 until a version is set.
    EXPECT_EQ(db.GetVersion(), 0);
    db.SetVersion(1);
    EXPECT_EQ(db.GetVersion(), 1);

    db.CreateIntBlobTable("cats");
    db.CreateTextAnyTable("properties");
    EXPECT_EQ(db.GetMaxIndexFromIntTable("cats"), 0);
    ByteStream out;
    out.write(int32_t{42});
    // The largest key is stored in the middle, so a maximum taken from the last row written would
    // give 5 instead of 17.
    for (int64_t key : {3, 17, 5}) db.StoreBlob("cats", key, out);
    EXPECT_EQ(db.GetMaxIndexFromIntTable("cats"), 17);
    EXPECT_TRUE(db.DoesEntryExist("cats", 5));
    EXPECT_FALSE(db.DoesEntryExist("cats", 4));
    db.DeleteEntry("cats", int64_t{5});
    EXPECT_FALSE(db.DoesEntryExist("cats", 5));
    std::vector<int64_t> keys = db.GetIndicesFromIntTable("cats");
    // The test relies on no order of the returned keys, so it sorts them before comparing.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int64_t>{3, 17}));

    // Creating an existing table keeps its rows.
    db.CreateIntBlobTable("cats");
    EXPECT_EQ(db.GetMaxIndexFromIntTable("cats"), 17);

    db.StoreDouble("properties", "real", 2.75);
    EXPECT_EQ(db.LoadDouble("properties", "real", 9.0), 2.75);
    EXPECT_EQ(db.LoadDouble("properties", "missing", 9.0), 9.0);
    db.StoreText("properties", "twelve", "12");
    // The row holds the text "12"; loading it as an integer converts it and doesn't fall back to
    // the default -1.
    EXPECT_EQ(db.LoadInt("properties", "twelve", -1), 12);
    db.StoreInt("properties", "n", 1);
    // A second store under the same key replaces the value: n goes from 1 to 2.
    db.StoreInt("properties", "n", 2);
    EXPECT_EQ(db.LoadInt("properties", "n", -1), 2);
    EXPECT_EQ(db.LoadText("properties", "nothing", "dflt"), "dflt");

    ByteStream in;
    EXPECT_TRUE(db.LoadBlob("cats", 17, in));
    // A blob that was found leaves the stream in reading mode, ready to hand back the 42 written
    // above; a missing row, as with key 99 below, leaves the stream's mode alone.
    EXPECT_EQ(in.mode, ByteStream::Reading);
    int32_t v = 0;
    in.read(v);
    EXPECT_EQ(v, 42);
    ByteStream untouched;
    EXPECT_FALSE(db.LoadBlob("cats", 99, untouched));
    EXPECT_EQ(untouched.mode, ByteStream::WritingMemory);

    uint8_t dest[32];
    // The fill pattern shows whether the buffer was touched. A missing row must leave the caller's
    // bytes as they are, whereas a row of the wrong size is fatal, as the death test below shows.
    std::memset(dest, 0xAB, sizeof dest);
    db.LoadDataFromTable("properties", "no_seed", dest, sizeof dest);
    EXPECT_EQ(dest[0], 0xAB);
}

TEST(SQLSaveFile, NestedSavesCommitAtTheOutermostEnd) {
    SqlSaveFolder dir;
    const std::string path = dir.file("n.sav");
    SQLSaveFile db;
    open_ok(db, path);
    db.CreateIntBlobTable("t");
    ByteStream s;
    s.write(int32_t{1});
    db.BeginSave();
    db.StoreBlob("t", 1, s);
    db.BeginSave();
    db.StoreBlob("t", 2, s);
    EXPECT_TRUE(db.EndSave());
    // The depth goes 1, 2 and back to 1 here, so the inner EndSave has answered true without
    // committing. The count must come from another connection, since db would see its own pending
    // rows. It is 0 and not -1 because the table was created before the save began.
    EXPECT_EQ(count_rows(path, "t"), 0);
    EXPECT_TRUE(db.EndSave());
    EXPECT_EQ(count_rows(path, "t"), 2);
}

TEST(SQLSaveFileDeathTest, ProgrammingMistakesAreFatal) {
    // This style starts the test program anew for each death, so the child runs this test from its
    // beginning up to the statement that dies.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SqlSaveFolder dir;
    const std::string path = dir.file("d.sav");
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing; the path comes
        // in as an argument.
        void (*run)(const std::string&);
        const char* message;
    };
    const Case cases[] = {
        {[](const std::string&) {
             SQLSaveFile db;
             // No save was begun, so there is no level to end. The check works without an open
             // file.
             db.EndSave();
         },
         "transaction stack underflow"},
        {[](const std::string& p) {
             SQLSaveFile db;
             db.Open(p);
             db.CreateTextAnyTable("properties");
             // The statement names :key but the binding names :data. An unknown name must abort,
             // or the query would run with its parameter unbound.
             db.SQL("SELECT data FROM properties WHERE key = :key;",
                    {{":data", SQLSaveFile::SQLData::int64(1)}});
         },
         "No SQL Parameter named :data"},
        {[](const std::string& p) {
             SQLSaveFile db;
             db.Open(p);
             db.CreateTextAnyTable("properties");
             uint8_t small[16] = {};
             // The row holds 16 bytes and the load below asks for 32, so a partly filled buffer is
             // never handed back.
             db.SaveDataToTable("properties", "random_seed", small);
             uint8_t big[32];
             db.LoadDataFromTable("properties", "random_seed", big);
         },
         // The key and the file are named: the player must learn which save holds the bad row.
         "blob size mismatch.*random_seed.*d\\.sav"},
        {[](const std::string& p) {
             SQLSaveFile db;
             db.Open(p);
             // SQL can't bind a table name as a parameter, so a name that carries a second
             // statement has to be refused.
             db.ClearTable("cats; DROP TABLE x");
         },
         "invalid save table name"},
    };
    for (const Case& c : cases) {
        // The block runs in a child process, so the unattended setting stays out of this one. The
        // child must die by SIGABRT, and its error output must match the message, which is read as
        // a regular expression.
        EXPECT_EXIT(
            {
                Logger::set_unattended(true);
                c.run(path);
            },
            testing::KilledBySignal(SIGABRT), c.message);
    }
}

// A file the sqlite3 tool built from SQL text, with the game's tables, reads as ours would.
TEST(SQLSaveFile, ReadsADatabaseMadeByTheSqliteTool) {
    SqlSaveFolder dir;
    const std::string path = dir.file("tool.sav");
    const std::string sql = dir.file("make.sql");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // shell reads the script.
    std::ofstream(sql) << "PRAGMA user_version = 1;\n"
                          "CREATE TABLE properties (key TEXT PRIMARY KEY,data ANY) STRICT;\n"
                          "CREATE TABLE files (key TEXT PRIMARY KEY,data BLOB) STRICT;\n"
                          "INSERT INTO properties VALUES ('savefile_timer', 360), ('savefile_timer_adjusted', 180.5),"
                          " ('owner_steamid', 'abc');\n"
                          "INSERT INTO files VALUES ('blob', X'2A000000');\n";
    bool ok = false;
    // Needs the sqlite3 command on the machine; without it the assertion below stops the test.
    test::run_command("sqlite3 '" + path + "' < '" + sql + "'", &ok);
    ASSERT_TRUE(ok);
    SQLSaveFile db;
    open_ok(db, path);
    EXPECT_EQ(db.GetVersion(), 1);
    EXPECT_EQ(db.LoadInt("properties", "savefile_timer", 0), 360);
    EXPECT_EQ(db.LoadDouble("properties", "savefile_timer_adjusted", 0), 180.5);
    EXPECT_EQ(db.LoadText("properties", "owner_steamid", ""), "abc");
    ByteStream s;
    ASSERT_TRUE(db.LoadBlob("files", "blob", s));
    int32_t v = 0;
    s.read(v);
    // The script stored the bytes 2A 00 00 00, which are 42 with the lowest byte first.
    EXPECT_EQ(v, 42);
}

// Damaged, foreign and newer files are refused at open, with the file named, and left as they were.
TEST(SQLSaveFile, RefusesDamagedForeignAndNewerFiles) {
    SqlSaveFolder dir;
    const std::string good = dir.file("good.sav");
    {
        // The inner scope closes the database before its bytes are read, so the copy taken below
        // is of a finished file.
        SQLSaveFile db;
        open_ok(db, good);
        db.CreateIntBlobTable("cats");
        ByteStream s;
        // Twenty rows of 20000 bytes make about 400000 bytes, well past the range overwritten
        // below and large enough that half the file is a real loss.
        std::vector<uint8_t> big(20000, 7);
        s.write(big.data(), int32_t(big.size()));
        db.BeginSave();
        for (int i = 0; i < 20; ++i) db.StoreBlob("cats", i, s);
        db.EndSave();
    }
    const std::string bytes = read_file_text(good);
    ASSERT_GT(bytes.size(), 100000u);
    struct Case {
        const char* name;
        std::string content;
        SQLSaveFile::OpenStatus status;
    };
    std::string newer;
    {
        const std::string p = dir.file("newer.sav");
        SQLSaveFile db;
        open_ok(db, p);
        // Setting a version above the newest is allowed; the refusal comes when the file is next
        // opened.
        db.SetVersion(SQLSaveFile::kNewestVersion + 1);
        db.Close();
        newer = read_file_text(p);
    }
    std::string torn = bytes;
    // Overwrites bytes 8192 to 12287. The SQLite header at the start of the file stays intact, so
    // a look at the header alone would not find this damage.
    for (size_t i = 8192; i < 8192 + 4096; ++i) torn[i] = char(0x5A);
    const Case cases[] = {
        {"text.sav", "this is not a save file at all, only some words\n", SQLSaveFile::OpenStatus::Damaged},
        {"cut.sav", bytes.substr(0, bytes.size() / 2), SQLSaveFile::OpenStatus::Damaged},
        {"torn.sav", torn, SQLSaveFile::OpenStatus::Damaged},
        {"newer2.sav", newer, SQLSaveFile::OpenStatus::TooNew},
    };
    for (const Case& c : cases) {
        const std::string p = dir.file(c.name);
        std::ofstream(p, std::ios::binary) << c.content;
        SQLSaveFile db;
        EXPECT_EQ(db.Open(p), c.status) << c.name;
        EXPECT_FALSE(db.is_open()) << c.name;
        EXPECT_NE(db.error_message().find(p), std::string::npos) << db.error_message();
        // The refusal must not repair, convert or truncate anything: the player's file keeps every
        // byte, and no log file appears beside it.
        EXPECT_EQ(read_file_text(p), c.content) << c.name << " was changed";
        EXPECT_FALSE(fs::exists(p + "-wal")) << c.name;
    }
}

// Reading a slot for its summary must not change a byte of it.
TEST(SQLSaveFile, ReadOnlyOpenWritesNothing) {
    SqlSaveFolder dir;
    const std::string path = dir.file("r.sav");
    {
        SQLSaveFile db;
        open_ok(db, path);
        db.CreateTextAnyTable("properties");
        db.StoreInt("properties", "game_began", 1);
    }
    const std::string before = read_file_text(path);
    // Both the bytes and the time are taken after the writer has closed, so any later difference
    // comes from the read-only open.
    const auto time = fs::last_write_time(path);
    SQLSaveFile db;
    ASSERT_EQ(db.Open(path, SQLSaveFile::OpenMode::ReadOnly), SQLSaveFile::OpenStatus::Ok) << db.error_message();
    EXPECT_EQ(db.LoadInt("properties", "game_began", 0), 1);
    // In checked mode a store that fails throws SaveFileError. Here it fails because the
    // connection is read-only.
    db.set_checked(true);
    EXPECT_THROW(db.StoreInt("properties", "x", 2), SaveFileError);
    // Closing comes before the comparison so that anything written on close would be caught too.
    db.Close();
    EXPECT_EQ(read_file_text(path), before);
    EXPECT_EQ(fs::last_write_time(path), time);
}

// Another reader holding the file open for long (as the old one-step copy did) must not hold up
// a commit; a writer that holds it fails the save with a warning, and the previous save stays.
TEST(SQLSaveFile, ReadBlobHandsOverTheStoredBytesOrFindsNothing) {
    SqlSaveFolder dir;
    SQLSaveFile db;
    open_ok(db, dir.file("blob.sav"));
    db.CreateIntBlobTable("t");
    // Zero bytes at both ends would expose code that treats the blob as a C string.
    const uint8_t bytes[] = {0, 1, 2, 0xFF, 0};
    db.Store("t", SQLSaveFile::SQLData::int64(7), SQLSaveFile::SQLData::blob(bytes, sizeof bytes));
    db.Store("t", SQLSaveFile::SQLData::int64(8), SQLSaveFile::SQLData::blob(bytes, 0));
    std::vector<uint8_t> seen;
    int calls = 0;
    auto keep = [&](const uint8_t* data, int64_t size) {
        ++calls;
        seen.assign(data, data + size);
    };
    EXPECT_TRUE(db.ReadBlob("t", 7, keep));
    EXPECT_EQ(seen, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
    // An empty blob is still a row that was found, so the answer is true; only a missing key gives
    // false.
    EXPECT_TRUE(db.ReadBlob("t", 8, [&](const uint8_t*, int64_t size) { EXPECT_EQ(size, 0); }));
    EXPECT_FALSE(db.ReadBlob("t", 9, keep));
    // The keep reader ran for key 7 alone: key 8 had its own reader, and the missing key 9 must
    // not call one.
    EXPECT_EQ(calls, 1);
}

// A look-up by key stops after its row; a statement its reader runs, and the next one, still
// step through every row.
TEST(SQLSaveFile, ReadBlobsOneRowLeavesOtherStatementsWhole) {
    SqlSaveFolder dir;
    SQLSaveFile db;
    open_ok(db, dir.file("rows.sav"));
    db.CreateIntBlobTable("t");
    const uint8_t bytes[] = {4, 5};
    for (int64_t key : {1, 2, 3})
        db.Store("t", SQLSaveFile::SQLData::int64(key), SQLSaveFile::SQLData::blob(bytes, sizeof bytes));
    // Counts through db itself, unlike the file-level function of the same name, because the point
    // is what other statements on this connection see.
    auto count_rows = [&] {
        int rows = 0;
        EXPECT_TRUE(db.SQL("SELECT key FROM t ORDER BY key;", [&](sqlite3_stmt*) { ++rows; }));
        return rows;
    };
    int inside = 0, nested_size = 0;
    // While the row of key 2 is still being read, the reader runs a full query and a second
    // look-up on the same connection.
    EXPECT_TRUE(db.ReadBlob("t", 2, [&](const uint8_t*, int64_t) {
        inside = count_rows();
        EXPECT_TRUE(db.ReadBlob("t", 3, [&](const uint8_t*, int64_t size) { nested_size = int(size); }));
    }));
    // If the stop after one row applied to the whole connection, this would be 1 instead of 3.
    EXPECT_EQ(inside, 3);
    EXPECT_EQ(nested_size, 2);
    EXPECT_EQ(count_rows(), 3);
    EXPECT_TRUE(db.ReadBlob("t", 1, [](const uint8_t*, int64_t) {}));
    EXPECT_FALSE(db.ReadBlob("t", 4, [](const uint8_t*, int64_t) {}));
}

// The look-up keeps its statement between calls: it must follow a change of table, a row
// written since, a reader that threw, and a file closed and opened again.
TEST(SQLSaveFile, ReadBlobFollowsTablesWritesThrowsAndReopening) {
    SqlSaveFolder dir;
    SQLSaveFile db;
    const std::string path = dir.file("kept.sav");
    open_ok(db, path);
    db.CreateIntBlobTable("a");
    db.CreateIntBlobTable("b");
    auto store = [&](const std::string& table, int64_t key, uint8_t byte) {
        db.Store(table, SQLSaveFile::SQLData::int64(key), SQLSaveFile::SQLData::blob(&byte, 1));
    };
    // Gives the stored byte, -1 when no row was found, or -2 when the blob isn't one byte long.
    auto read = [&](const std::string& table, int64_t key) {
        int seen = -1;
        db.ReadBlob(table, key, [&](const uint8_t* bytes, int64_t size) { seen = size == 1 ? bytes[0] : -2; });
        return seen;
    };
    store("a", 1, 10);
    store("b", 1, 20);
    // Both tables hold key 1 with different bytes, so a statement still tied to the previous table
    // would return the other one's number. Going back to "a" checks the switch in both directions.
    EXPECT_EQ(read("a", 1), 10);
    EXPECT_EQ(read("b", 1), 20);
    EXPECT_EQ(read("a", 1), 10);
    EXPECT_EQ(read("a", 2), -1);
    store("a", 1, 11);
    EXPECT_EQ(read("a", 1), 11);
    // The reader's exception passes through ReadBlob to the caller unchanged.
    EXPECT_THROW(db.ReadBlob("a", 1, [](const uint8_t*, int64_t) { throw std::runtime_error("reader"); }),
                 std::runtime_error);
    // The throw left no statement running: a write commits and the next read sees it.
    store("a", 1, 12);
    EXPECT_EQ(read("a", 1), 12);
    {
        // The kept statement must also work inside a read transaction, and across a change of
        // table there.
        SQLSaveFile::ReadSnapshot snapshot(&db);
        ASSERT_TRUE(snapshot.began());
        EXPECT_EQ(read("a", 1), 12);
        EXPECT_EQ(read("b", 1), 20);
    }
    db.Close();
    open_ok(db, path);
    EXPECT_EQ(read("a", 1), 12);
    // Three stores under key 1 (10, 11, 12) left a single row, as a second connection confirms.
    EXPECT_EQ(count_rows(path, "a"), 1);
}

namespace {

// A save file whose "properties" table holds n = 1, and a second connection to it, as another
// program would have.
struct SharedSaveFile {
    // The order of members matters: path is built from dir, and destruction runs backwards, so the
    // second connection closes first, then db, then the folder.
    SqlSaveFolder dir;
    std::string path = dir.file("shared.sav");
    SQLSaveFile db;
    sqlite3* other = nullptr;
    SharedSaveFile() {
        open_ok(db, path);
        db.CreateTextAnyTable("properties");
        db.StoreInt("properties", "n", 1);
        // A fatal assertion can't be used in a constructor, so this one only records a failure;
        // the tests check the handle themselves before using it.
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    }
    ~SharedSaveFile() { sqlite3_close(other); }
};

}  // namespace

// Rows written by another program after the read began stay unseen until it ends: the reads
// share one transaction.
TEST(SQLSaveFile, ReadsBetweenBeginAndEndReadSeeOneSnapshot) {
    SharedSaveFile file;
    SQLSaveFile& db = file.db;
    sqlite3* other = file.other;
    ASSERT_NE(other, nullptr);
    {
        SQLSaveFile::ReadSnapshot snapshot(&db);
        ASSERT_TRUE(snapshot.began());
        EXPECT_TRUE(db.reading());
        // Nested reads join the open one.
        EXPECT_FALSE(SQLSaveFile::ReadSnapshot(&db).began());
        EXPECT_EQ(db.LoadInt("properties", "n", 0), 1);
        // The other program's update commits although db has a read open; with SQLite that takes a
        // write-ahead log. The next load still gives 1 from the snapshot.
        ASSERT_EQ(sqlite3_exec(other, "UPDATE properties SET data = 2 WHERE key = 'n';", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(db.LoadInt("properties", "n", 0), 1);
        EXPECT_TRUE(db.reading());
    }
    EXPECT_FALSE(db.reading());
    EXPECT_EQ(db.LoadInt("properties", "n", 0), 2);
    // No file, no read.
    SQLSaveFile closed;
    // Neither a closed database nor a null pointer begins a read, and destroying such a snapshot
    // does nothing harmful to the test.
    EXPECT_FALSE(SQLSaveFile::ReadSnapshot(&closed).began());
    EXPECT_FALSE(SQLSaveFile::ReadSnapshot(nullptr).began());
}

// A save that starts while a read is open ends the read first: it commits, and later reads see
// it, even when the file moved on since the read's snapshot.
TEST(SQLSaveFile, ASaveInsideAReadCommitsAndEndsTheRead) {
    SharedSaveFile file;
    SQLSaveFile& db = file.db;
    sqlite3* other = file.other;
    ASSERT_NE(other, nullptr);
    {
        SQLSaveFile::ReadSnapshot snapshot(&db);
        EXPECT_EQ(db.LoadInt("properties", "n", 0), 1);
        // This commit makes db's snapshot out of date. SQLite refuses to turn an outdated read
        // into a write, so BeginSave has to end the read before the save can start.
        ASSERT_EQ(sqlite3_exec(other, "INSERT INTO properties VALUES ('w', 5);", nullptr, nullptr, nullptr), SQLITE_OK);
        db.BeginSave();
        EXPECT_FALSE(db.reading());
        db.StoreInt("properties", "n", 3);
        EXPECT_TRUE(db.EndSave());
        EXPECT_EQ(db.LoadInt("properties", "n", 0), 3);
        // The row from the other program is visible now, since loads no longer use the old
        // snapshot.
        EXPECT_EQ(db.LoadInt("properties", "w", 0), 5);
    }
    EXPECT_EQ(count_rows(file.path, "properties"), 2);
    // A write outside a save is on the file at once, read or no read.
    {
        SQLSaveFile::ReadSnapshot snapshot(&db);
        EXPECT_EQ(db.LoadInt("properties", "n", 0), 3);
        EXPECT_TRUE(db.StoreInt("properties", "x", 7));
        EXPECT_FALSE(db.reading());
        // The rows are n, w and x. The store was committed at once even though the snapshot object
        // is still in scope.
        EXPECT_EQ(count_rows(file.path, "properties"), 3);
    }
    // Nothing is left open: the next save and the next read go through.
    db.BeginSave();
    db.StoreInt("properties", "n", 4);
    EXPECT_TRUE(db.EndSave());
    SQLSaveFile::ReadSnapshot again(&db);
    EXPECT_TRUE(again.began());
    EXPECT_EQ(db.LoadInt("properties", "n", 0), 4);
}

TEST(SQLSaveFile, CommitsPastReadersAndSurvivesABusyFile) {
    test::WarningCapture warnings;
    SqlSaveFolder dir;
    const std::string path = dir.file("busy.sav");
    SQLSaveFile db;
    open_ok(db, path);
    db.CreateTextAnyTable("properties");
    db.StoreInt("properties", "n", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The SELECT matters: a plain BEGIN takes no lock in SQLite until the first statement reads.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM properties;", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    db.BeginSave();
    db.StoreInt("properties", "n", 2);
    EXPECT_TRUE(db.EndSave());
    // The time limit tells a commit that passes the reader from one that waits for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // BEGIN IMMEDIATE takes the write lock and keeps it, so the save below can't get it and
    // EndSave returns false.
    sqlite3_exec(other, "COMMIT; BEGIN IMMEDIATE; INSERT INTO properties VALUES ('w', 1);", nullptr, nullptr, nullptr);

    db.BeginSave();
    db.StoreInt("properties", "n", 3);
    EXPECT_FALSE(db.EndSave());
    EXPECT_EQ(warnings.count_containing("previous save is kept"), 1u);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed save left nothing behind: the value is 2 from the earlier commit, not 3.
    EXPECT_EQ(db.LoadInt("properties", "n", 0), 2);
    // The next save goes through.
    db.BeginSave();
    db.StoreInt("properties", "n", 4);
    EXPECT_TRUE(db.EndSave());
    EXPECT_EQ(db.LoadInt("properties", "n", 0), 4);
}

TEST(SQLSaveFile, BackupCopiesOneSnapshotWhileTheMainConnectionCommits) {
    SqlSaveFolder dir;
    const std::string path = dir.file("b.sav");
    SQLSaveFile db;
    open_ok(db, path);
    db.SetVersion(1);
    db.CreateIntBlobTable("cats");
    db.CreateTextAnyTable("properties");
    // 1500 rows of 4000 bytes make 6 MB, which gives the copy enough work to overlap with commits.
    std::vector<uint8_t> payload(4000, 3);
    ByteStream s;
    s.write(payload.data(), int32_t(payload.size()));
    db.BeginSave();
    for (int i = 0; i < 1500; ++i) db.StoreBlob("cats", i, s);
    db.StoreInt("properties", "rows", 1500);
    ASSERT_TRUE(db.EndSave());

    // Every commit keeps "rows" equal to the row count, so any consistent copy satisfies it.
    std::atomic<bool> done{false};
    bool copied = false;
    std::string error;
    std::thread copy([&] {
        copied = db.BackupToFile(dir.file("copy.savbackup"), &error);
        done = true;
    });
    int64_t rows = 1500;
    int commits = 0;
    // At least three commits are made even if the copy finishes first.
    while (!done || commits < 3) {
        db.BeginSave();
        db.StoreBlob("cats", rows, s);
        // The next key equals the current count: storing key 1500 makes 1501 rows, and that number
        // goes into the same save.
        ++rows;
        db.StoreInt("properties", "rows", rows);
        ASSERT_TRUE(db.EndSave());
        ++commits;
    }
    copy.join();
    ASSERT_TRUE(copied) << error;
    SQLSaveFile back;
    open_ok(back, dir.file("copy.savbackup"));
    EXPECT_EQ(back.GetVersion(), 1);
    // A copy that mixed pages from two commits could hold a count that doesn't match its rows.
    EXPECT_EQ(back.LoadInt("properties", "rows", -1), count_rows(dir.file("copy.savbackup"), "cats"));
    EXPECT_GE(back.LoadInt("properties", "rows", -1), 1500);
    back.Close();
    // A backup is one file: no log beside it.
    EXPECT_FALSE(fs::exists(dir.file("copy.savbackup-wal")));
}

TEST(SQLSaveFile, IntegrityCheckRefusesPartialCopies) {
    SqlSaveFolder dir;
    const std::string path = dir.file("c.sav");
    {
        SQLSaveFile db;
        open_ok(db, path);
        db.CreateIntBlobTable("cats");
        std::vector<uint8_t> payload(3000, 1);
        ByteStream s;
        s.write(payload.data(), int32_t(payload.size()));
        db.BeginSave();
        for (int i = 0; i < 200; ++i) db.StoreBlob("cats", i, s);
        db.EndSave();
    }
    SQLSaveFile db;
    open_ok(db, path);
    ASSERT_TRUE(db.BackupToFile(dir.file("full.savbackup")));
    EXPECT_TRUE(SQLSaveFile::CheckFile(dir.file("full.savbackup")));
    const std::string bytes = read_file_text(dir.file("full.savbackup"));
    // Keeps the start of the file, header included, so the check has to notice that the rest is
    // gone.
    std::ofstream(dir.file("half.savbackup"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(SQLSaveFile::CheckFile(dir.file("half.savbackup")));
    // A missing file fails the check; it doesn't count as an empty database.
    EXPECT_FALSE(SQLSaveFile::CheckFile(dir.file("missing.savbackup")));
}
