// The game's save slot: a new slot's tables and first values, properties through their caches,
// the generator state, named blobs, unlocks, and what a failed save keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "engine/ComponentSystem/Context.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/RunCommand.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic::saves;

using namespace brennic;
using test::TempUserFolder;

namespace {

struct FakeSettings : Settings {
    std::map<std::string, int> ints;
    bool has(const std::string& key) const override { return ints.count(key) != 0; }
    std::string get_string(std::string, std::string d, bool) override { return d; }
    void set_string(std::string, std::string) override {}
    bool get_bool(std::string, bool d, bool) override { return d; }
    void set_bool(std::string, bool) override {}
    int get_int(std::string key, int d) override { return ints.count(key) ? ints[key] : d; }
    void set_int(std::string key, int v) override { ints[key] = v; }
};

void open_slot(QuilSaveFile& save, const TempUserFolder& dir, const std::string& slot = "campaign01.sav",
               Settings* settings = nullptr) {
    save.set_user_folder(dir.folder());
    ASSERT_EQ(save.Open(slot, settings), SQLSaveFile::OpenStatus::Ok) << save.error_message();
}

void commit(QuilSaveFile& save) {
    save.database.BeginSave();
    ASSERT_TRUE(save.Commit());
}

// Makes the slot "campaign01.sav" of `dir` from the SQL and opens it: the open must refuse it as
// not a save of this game, naming `named` in its message (the slot's path when empty), stay
// closed and leave the file as it was.
void expect_refused_as_not_ours(const TempUserFolder& dir, const std::string& sql, const std::string& what,
                                const std::string& named = {}) {
    std::filesystem::create_directories(dir.folder() + "saves");
    const std::string path = dir.slot("campaign01.sav");
    ASSERT_TRUE(test::make_database(path, sql)) << what;
    const std::string before = test::read_file(path);
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Damaged) << what;
    EXPECT_FALSE(save.database.is_open()) << what;
    EXPECT_NE(save.error_message().find("not a save of this game"), std::string::npos) << save.error_message();
    EXPECT_NE(save.error_message().find(named.empty() ? path : named), std::string::npos)
        << what << ": " << save.error_message();
    EXPECT_TRUE(test::read_file(path) == before) << what;
}

}  // namespace

TEST(QuilSaveFile, NewSlotGetsItsTablesAndFirstValues) {
    TempUserFolder dir;
    const std::string path = dir.slot("campaign01.sav");
    QuilSaveFile save;
    FakeSettings settings;
    settings.ints["save_autobackup_count"] = 0;
    open_slot(save, dir, "campaign01.sav", &settings);
    EXPECT_EQ(test::query(path, "PRAGMA user_version;"), "1");
    EXPECT_EQ(test::query(path, "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                "WHERE type = 'table' ORDER BY name);"),
              "cats files furniture properties winning_teams");
    EXPECT_EQ(test::query(path, "SELECT length(data) FROM properties WHERE key = 'random_seed';"), "32");
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM files WHERE key = 'unlocks';"), "1");
    // The counters wait in the cache for the first commit.
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM properties WHERE key = 'catid_counter';"), "0");
    commit(save);
    EXPECT_EQ(test::query(path, "SELECT data FROM properties WHERE key = 'catid_counter';"), "0");
    EXPECT_EQ(test::query(path, "SELECT data FROM properties WHERE key = 'furnitureid_counter';"), "0");
    EXPECT_EQ(test::query(path, "SELECT typeof(data) FROM properties WHERE key = 'owner_steamid';"), "text");
    // Timed backups are off with a count of 0.
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "saves/backups"));
}

TEST(QuilSaveFile, PropertiesGoThroughTheirCaches) {
    TempUserFolder dir;
    {
        QuilSaveFile save;
        save.backup_count = 0;
        open_slot(save, dir);
        EXPECT_EQ(save.GetIntProperty("k", 7), 7);
        save.CacheIntProperty("k", 3);
        EXPECT_EQ(save.GetIntProperty("k", 7), 3);
        // Each getter looks only into its own cache.
        EXPECT_EQ(save.GetDoubleProperty("k", 1.5), 1.5);
        save.IncrementIntProperty("n");
        EXPECT_EQ(save.GetIntProperty("n", 0), 1);
        save.IncrementIntProperty("n");
        EXPECT_EQ(save.GetIntProperty("n", 0), 2);
        save.SetStringProperty("s", "text");
        save.play_steps = 72000;
        save.adjusted_play_time = 36000;
        commit(save);
        EXPECT_EQ(save.GetIntProperty("k", 7), 3);
        EXPECT_EQ(save.GetDoubleProperty("k", 1.5), 3.0);
        EXPECT_TRUE(save.GetBoolProperty("n"));
    }
    QuilSaveFile again;
    open_slot(again, dir);
    EXPECT_EQ(again.GetIntProperty("k", 7), 3);
    EXPECT_EQ(again.GetStringProperty("s", ""), "text");
    EXPECT_EQ(again.play_steps, 72000);
    EXPECT_EQ(again.adjusted_play_time, 36000.0);
}

TEST(QuilSaveFile, CommitKeepsTheGeneratorStateForTheNextOpen) {
    TempUserFolder dir;
    uint64_t expected = 0;
    {
        QuilSaveFile save;
        save.backup_count = 0;
        open_slot(save, dir);
        random_next(thread_random);
        commit(save);
        Random copy = thread_random;
        expected = random_next(copy);
    }
    random_reseed(thread_random);
    QuilSaveFile again;
    open_slot(again, dir);
    EXPECT_EQ(random_next(thread_random), expected);
}

TEST(QuilSaveFile, NestedCommitWritesRowsButOnlyTheOuterOneEnds) {
    TempUserFolder dir;
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    save.database.BeginSave();
    save.database.BeginSave();
    save.CacheIntProperty("inner", 5);
    EXPECT_TRUE(save.Commit());
    EXPECT_EQ(save.database.depth(), 1);
    EXPECT_EQ(test::query(dir.slot("campaign01.sav"), "SELECT count(*) FROM properties WHERE key = 'inner';"), "0");
    EXPECT_TRUE(save.Commit());
    EXPECT_EQ(test::query(dir.slot("campaign01.sav"), "SELECT data FROM properties WHERE key = 'inner';"), "5");
}

TEST(QuilSaveFile, NamedBlobs) {
    TempUserFolder dir;
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    ByteStream missing;
    save.LoadFile("never", missing);
    EXPECT_EQ(missing.mode, ByteStream::WritingMemory);
    EXPECT_EQ(missing.size(), 0);
    ByteStream out;
    out.write_string("hello");
    save.SaveFile("blob", out);
    ByteStream in;
    save.LoadFile("blob", in);
    std::string text;
    in.read_string(text);
    EXPECT_EQ(text, "hello");
    save.DeleteFile("blob");
    ByteStream gone;
    save.LoadFile("blob", gone);
    EXPECT_EQ(gone.mode, ByteStream::WritingMemory);
}

TEST(QuilSaveFile, UnlocksAndLockedContent) {
    TempUserFolder dir;
    const RukObject locked = RukObject::load_from_text(
        "default_unlocked_classes [Colorless Fighter]\nlocked_abilities [Fireball]\nlocked_bosses [Dragon]\n");
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    save.LoadLockedContent(locked);
    EXPECT_EQ(save.GetUnlockedClasses(false), std::vector<std::string>{"Fighter"});
    EXPECT_EQ(save.GetUnlockedClasses(true), (std::vector<std::string>{"Colorless", "Fighter"}));
    EXPECT_FALSE(save.IsAbilityAvailable("Fireball"));
    EXPECT_TRUE(save.IsAbilityAvailable("Bite"));
    EXPECT_FALSE(save.IsBossAvailable("Dragon"));
    EXPECT_TRUE(save.Unlock(QuilSaveFile::Abilities, "Fireball"));
    EXPECT_TRUE(save.IsAbilityAvailable("Fireball"));
    save.UnlockClass("Mage");
    commit(save);
    save.UnlockClass("Mage");
    // An unchanged list is not written again: a row changed behind our back stays as it is.
    ByteStream marker;
    marker.write(int32_t{1});
    save.SaveFile("unlocks", marker);
    commit(save);
    EXPECT_EQ(test::query(dir.slot("campaign01.sav"), "SELECT length(data) FROM files WHERE key = 'unlocks';"), "4");
    save.unlock_everything = true;
    EXPECT_TRUE(save.IsBossAvailable("Dragon"));
}

// A version 2 blob written by hand: six lists, no level groups.
TEST(QuilSaveFile, OlderUnlocksBlobKeepsTheListsItLacks) {
    TempUserFolder dir;
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    save.LoadLockedContent(RukObject::load_from_text("default_unlocked_classes [Colorless]\n"));
    save.Unlock(QuilSaveFile::LevelGroups, "caves");
    ByteStream blob;
    blob.write(int32_t{2});
    const std::vector<std::vector<std::string>> lists = {{"Fighter"}, {"Bite"}, {"Tough"}, {"Sword"}, {"Dragon"}, {"song1"}};
    for (const auto& list : lists) blob.write_string_vector(list);
    save.SaveFile("unlocks", blob);
    save.LoadUnlocks();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(save.unlocks(QuilSaveFile::UnlockList(i)), lists[size_t(i)]) << i;
    EXPECT_EQ(save.unlocks(QuilSaveFile::LevelGroups), std::vector<std::string>{"caves"});
}

// A slot name is a file name inside the saves folder and nothing else.
TEST(QuilSaveFile, RefusesSlotNamesThatLeaveTheSavesFolder) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    for (const char* bad : {"", "../campaign01.sav", "/tmp/x.sav", "saves/../../x", "..", ".hidden", "a\\b.sav",
                            "a b.sav", "x\n.sav"}) {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        EXPECT_NE(save.Open(bad), SQLSaveFile::OpenStatus::Ok) << bad;
        EXPECT_FALSE(save.database.is_open()) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path.parent_path() / "campaign01.sav"));
    for (const char* good : {"campaign01.sav", "steamcampaign03.sav"}) EXPECT_TRUE(QuilSaveFile::IsValidSlotName(good));
}

TEST(QuilSaveFile, RefusesANewerSaveWithAMessageAndLeavesItAlone) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    {
        QuilSaveFile save;
        save.backup_count = 0;
        open_slot(save, dir);
        save.database.SetVersion(SQLSaveFile::kNewestVersion + 1);
    }
    const std::string before = test::read_file(dir.slot("campaign01.sav"));
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::TooNew);
    EXPECT_EQ(warnings.count_containing("newer version of the game"), 1u);
    EXPECT_NE(save.error_message().find(dir.slot("campaign01.sav")), std::string::npos);
    EXPECT_EQ(test::read_file(dir.slot("campaign01.sav")), before);
}

// A slot file that is a database, but not a save of this game, is refused like a damaged one:
// our tables are never added to it and no statement of the game ever meets it.
TEST(QuilSaveFile, RefusesADatabaseOfAnotherProgramAndLeavesItAlone) {
    test::WarningCapture warnings;
    const std::string ours = "CREATE TABLE cats (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
                             "CREATE TABLE furniture (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
                             "CREATE TABLE files (key TEXT PRIMARY KEY,data BLOB) STRICT;"
                             "CREATE TABLE winning_teams (key INTEGER PRIMARY KEY,data BLOB) STRICT;";
    struct Case {
        const char* what;
        std::string sql;
    };
    const Case cases[] = {
        {"another program's tables", "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x');"},
        {"our version number, another program's tables", "CREATE TABLE notes (id INTEGER); PRAGMA user_version = 1;"},
        {"one of our tables missing", ours + "PRAGMA user_version = 1;"},
        {"a table of ours with other columns", ours + "CREATE TABLE properties (name TEXT, value ANY); PRAGMA user_version = 1;"},
    };
    for (const Case& c : cases) {
        TempUserFolder dir;
        expect_refused_as_not_ours(dir, c.sql, c.what);
    }
}

// Unlocks that a save nested in another wrote are written again when the outer save is rolled
// back: the nested save has no file of its own to keep them in.
TEST(QuilSaveFile, UnlocksOfANestedSaveSurviveTheOuterSavesRollBack) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    commit(save);
    save.database.BeginSave();
    save.UnlockClass("Mage");
    save.database.BeginSave();
    EXPECT_TRUE(save.Commit());
    // The file cannot grow: the outer save fails as on a full disk.
    const std::string pages = test::query(dir.slot("campaign01.sav"), "PRAGMA page_count;");
    save.database.SQL(("PRAGMA max_page_count = " + pages + ";").c_str());
    std::vector<uint8_t> big(256 * 1024, 0x5A);
    ByteStream huge;
    huge.write(big.data(), int32_t(big.size()));
    save.SaveFile("huge", huge);
    EXPECT_FALSE(save.Commit());
    save.database.SQL("PRAGMA max_page_count = 1073741823;");
    commit(save);
    QuilSaveFile again;
    again.backup_count = 0;
    open_slot(again, dir);
    EXPECT_EQ(again.unlocks(QuilSaveFile::Classes), std::vector<std::string>{"Mage"});
}

// A slot file that is an empty database which may only be read (its header names a writer of a
// later file format) cannot become a new save: the tables are not made, and the statements that
// would fill them must not end the program. The open is refused, naming the file, and the file
// stays as it was.
TEST(QuilSaveFile, RefusesToMakeANewSaveInAnEmptyDatabaseThatMayOnlyBeRead) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    std::filesystem::create_directories(dir.folder() + "saves");
    const std::string path = dir.slot("campaign01.sav");
    ASSERT_TRUE(test::make_database(path, "PRAGMA page_size = 512; VACUUM;"));
    std::string bytes = test::read_file(path);
    ASSERT_GE(bytes.size(), 100u);
    // The file format's write version: above 2, this SQLite reads the file only; its read
    // version: 2, the write-ahead log the open switches to.
    bytes[18] = 3;
    bytes[19] = 2;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    EXPECT_NE(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    EXPECT_FALSE(save.database.is_open());
    EXPECT_NE(save.error_message().find(path), std::string::npos) << save.error_message();
    EXPECT_GE(warnings.count_containing("readonly"), 1u) << "the failed write is not named";
    EXPECT_TRUE(test::read_file(path) == bytes);
}

// A slot that the sqlite3 tool built from SQL text, with a version 1 unlocks blob written by hand,
// opens as one of ours: the generator state, the play counters and the unlocks come back.
TEST(QuilSaveFile, OpensASlotBuiltByTheSqliteTool) {
    TempUserFolder dir;
    std::filesystem::create_directories(dir.folder() + "saves");
    const std::string sql = dir.folder() + "make.sql";
    std::ofstream(sql)
        << "PRAGMA user_version = 1;\n"
           "CREATE TABLE IF NOT EXISTS cats (key INTEGER PRIMARY KEY,data BLOB) STRICT;\n"
           "CREATE TABLE IF NOT EXISTS furniture (key INTEGER PRIMARY KEY,data BLOB) STRICT;\n"
           "CREATE TABLE IF NOT EXISTS files (key TEXT PRIMARY KEY,data BLOB) STRICT;\n"
           "CREATE TABLE IF NOT EXISTS properties (key TEXT PRIMARY KEY,data ANY) STRICT;\n"
           "CREATE TABLE IF NOT EXISTS winning_teams (key INTEGER PRIMARY KEY,data BLOB) STRICT;\n"
           "INSERT INTO properties VALUES ('savefile_timer', 360), ('savefile_timer_adjusted', 180.5),"
           " ('random_seed', X'0100000000000000020000000000000003000000000000000400000000000000');\n"
           // Version 1: classes, abilities, passives, items and bosses.
           "INSERT INTO files VALUES ('unlocks', X'0100000001000000000000000700000000000000466967687465720000000000"
           "0000000000000000000000000000000000000001000000000000000600000000000000447261676F6E');\n";
    bool ok = false;
    test::run_command("sqlite3 '" + dir.slot("campaign01.sav") + "' < '" + sql + "'", &ok);
    ASSERT_TRUE(ok);
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    EXPECT_EQ(save.play_steps, 360);
    EXPECT_EQ(save.adjusted_play_time, 180.5);
    uint64_t words[4];
    std::memcpy(words, &thread_random.get(), sizeof words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[3], 4u);
    EXPECT_EQ(save.unlocks(QuilSaveFile::Classes), std::vector<std::string>{"Fighter"});
    EXPECT_EQ(save.unlocks(QuilSaveFile::Bosses), std::vector<std::string>{"Dragon"});
    EXPECT_TRUE(save.unlocks(QuilSaveFile::Songs).empty());
}

// Once a statement of a save has failed (full disk), the rest of its writes are skipped, but
// reads still answer from the file: a property counted up from a default instead of its stored
// value would be written over the real one by the next save.
TEST(QuilSaveFile, ReadsInsideAFailedSaveStillSeeTheStoredValues) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    save.CacheIntProperty("runs", 57);
    save.SetStringProperty("hero", "Tom");
    commit(save);
    const std::string pages = test::query(dir.slot("campaign01.sav"), "PRAGMA page_count;");
    save.database.SQL(("PRAGMA max_page_count = " + pages + ";").c_str());
    save.database.BeginSave();
    std::vector<uint8_t> big(256 * 1024, 0x5A);
    ByteStream huge;
    huge.write(big.data(), int32_t(big.size()));
    save.SaveFile("huge", huge);
    ASSERT_TRUE(save.database.save_failed());
    save.IncrementIntProperty("runs");
    EXPECT_EQ(save.GetIntProperty("runs", 0), 58);
    EXPECT_EQ(save.GetStringProperty("hero", ""), "Tom");
    EXPECT_FALSE(save.Commit());
    save.database.SQL("PRAGMA max_page_count = 1073741823;");
    commit(save);
    EXPECT_EQ(test::query(dir.slot("campaign01.sav"), "SELECT data FROM properties WHERE key = 'runs';"), "58");
}

// SQL of a file's own would run on every save: a view in place of one of our tables, a trigger
// (one that refuses rows, one that deletes the cats after each save), an index or a table of its
// own. Such a file is refused at open as not a save of this game, in the summary as well, and
// left as it was.
TEST(QuilSaveFile, RefusesASaveWhoseSchemaHoldsSqlOfItsOwn) {
    test::WarningCapture warnings;
    const std::string tables = "CREATE TABLE cats (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
                               "CREATE TABLE furniture (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
                               "CREATE TABLE files (key TEXT PRIMARY KEY,data BLOB) STRICT;"
                               "CREATE TABLE winning_teams (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
                               "PRAGMA user_version = 1; INSERT INTO cats VALUES (1, X'00');";
    const std::string ours = tables + "CREATE TABLE properties (key TEXT PRIMARY KEY,data ANY) STRICT;";
    struct Case {
        const char* what;
        std::string sql;
        const char* named;
    };
    const Case cases[] = {
        {"a view for a table", tables + "CREATE TABLE real_properties (key TEXT PRIMARY KEY, data ANY);"
                                        "CREATE VIEW properties AS SELECT key, data FROM real_properties;",
         "properties"},
        {"a trigger that refuses every save",
         ours + "CREATE TRIGGER no_saves BEFORE INSERT ON properties BEGIN SELECT RAISE(ABORT, 'no'); END;", "no_saves"},
        {"a trigger that deletes the cats",
         ours + "CREATE TRIGGER no_cats AFTER INSERT ON properties BEGIN DELETE FROM cats; END;", "no_cats"},
        {"an index of its own", ours + "CREATE INDEX by_data ON files (data);", "by_data"},
        {"a table of its own", ours + "CREATE TABLE notes (key TEXT, data TEXT);", "notes"},
        {"a generated column", tables + "CREATE TABLE properties (key TEXT PRIMARY KEY,data ANY,"
                                        "x ANY GENERATED ALWAYS AS (data) VIRTUAL) STRICT;",
         "properties"},
        {"a view in a new file", "CREATE VIEW cats AS SELECT 1 AS key, 2 AS data;", "cats"},
    };
    for (const Case& c : cases) {
        TempUserFolder dir;
        expect_refused_as_not_ours(dir, c.sql, c.what, c.named);
        const std::string path = dir.slot("campaign01.sav");
        const std::string before = test::read_file(path);
        const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
        EXPECT_TRUE(summary.damaged) << c.what;
        EXPECT_TRUE(test::read_file(path) == before) << c.what << " was written";
        EXPECT_EQ(test::query(path, "SELECT count(*) FROM cats;"), "1") << c.what;
    }
}

// A table carrying a constraint of its own: a check that refuses reals rolled every later save
// back, and a costly one made each save take seconds. The stored statement of every table must
// be one our saves create, so such a slot is refused at open and left as it was; the same
// tables spelled with other spacing and case by another tool still open.
TEST(QuilSaveFile, RefusesASaveWhoseTablesCarryConstraintsOfTheirOwn) {
    test::WarningCapture warnings;
    auto slot_sql = [](const std::string& cats, const std::string& properties) {
        return "PRAGMA user_version = 1;"
               "CREATE TABLE cats " + cats + ";"
               "CREATE TABLE furniture (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
               "CREATE TABLE files (key TEXT PRIMARY KEY,data BLOB) STRICT;"
               "CREATE TABLE properties " + properties + ";"
               "CREATE TABLE winning_teams (key INTEGER PRIMARY KEY,data BLOB) STRICT;"
               "INSERT INTO properties VALUES ('marker', 1);";
    };
    const std::string cats = "(key INTEGER PRIMARY KEY,data BLOB) STRICT";
    const std::string properties = "(key TEXT PRIMARY KEY,data ANY) STRICT";
    struct Case {
        const char* what;
        std::string sql;
        const char* named;
    };
    const Case cases[] = {
        {"a check that refuses long rows", slot_sql("(key INTEGER PRIMARY KEY,data BLOB CHECK (length(data) < 4)) STRICT", properties),
         "cats"},
        {"a check that refuses reals", slot_sql(cats, "(key TEXT PRIMARY KEY,data ANY CHECK (typeof(data) <> 'real')) STRICT"),
         "properties"},
        {"a check that fails to run", slot_sql("(key INTEGER PRIMARY KEY,data BLOB CHECK (json(data) IS NOT NULL)) STRICT", properties),
         "cats"},
        {"a costly check", slot_sql("(key INTEGER PRIMARY KEY,data BLOB CHECK (length(zeroblob(2000000000)) > 0)) STRICT", properties),
         "cats"},
        {"a table check", slot_sql("(key INTEGER PRIMARY KEY,data BLOB, CHECK (key > 0)) STRICT", properties), "cats"},
        {"a column default", slot_sql("(key INTEGER PRIMARY KEY,data BLOB DEFAULT x'00') STRICT", properties), "cats"},
        {"a loose table", slot_sql("(key INTEGER PRIMARY KEY,data BLOB)", properties), "cats"},
    };
    for (const Case& c : cases) {
        TempUserFolder dir;
        expect_refused_as_not_ours(dir, c.sql, c.what, c.named);
        const std::string path = dir.slot("campaign01.sav");
        const std::string before = test::read_file(path);
        EXPECT_TRUE(QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder()).damaged) << c.what;
        EXPECT_TRUE(test::read_file(path) == before) << c.what << " was written";
    }

    TempUserFolder dir;
    std::filesystem::create_directories(dir.folder() + "saves");
    const std::string path = dir.slot("campaign01.sav");
    ASSERT_TRUE(test::make_database(
        path, slot_sql("( key  integer primary key ,\n  data blob ) strict", "(key TEXT PRIMARY KEY, data ANY) STRICT")));
    QuilSaveFile save;
    save.backup_count = 0;
    open_slot(save, dir);
    EXPECT_EQ(save.GetIntProperty("marker", 0), 1);
    save.database.BeginSave();
    save.CacheIntProperty("marker", 2);
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(test::query(path, "SELECT data FROM properties WHERE key = 'marker';"), "2");
}

// A file whose key index disagrees with its table (another tool pointed each index at the other
// table's) passes SQLite's quick check, and its first lookup by key fails: the full check at
// open refuses it as damaged, before anything is written.
TEST(QuilSaveFile, RefusesASaveWhoseIndexDisagreesWithItsTable) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    {
        QuilSaveFile save;
        save.backup_count = 0;
        open_slot(save, dir);
        save.SetStringProperty("hero", "Tom");
        commit(save);
    }
    const std::string path = dir.slot("campaign01.sav");
    const std::string files = test::query(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_files_1';");
    const std::string properties =
        test::query(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_properties_1';");
    ASSERT_FALSE(files.empty());
    ASSERT_FALSE(properties.empty());
    ASSERT_TRUE(test::make_database(path, "PRAGMA writable_schema = ON;"
                                          "UPDATE sqlite_master SET rootpage = " + properties +
                                              " WHERE name = 'sqlite_autoindex_files_1';"
                                              "UPDATE sqlite_master SET rootpage = " + files +
                                              " WHERE name = 'sqlite_autoindex_properties_1';"));
    ASSERT_EQ(test::query(path, "PRAGMA quick_check;"), "ok");
    const std::string before = test::read_file(path);
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Damaged);
    EXPECT_NE(save.error_message().find(path), std::string::npos) << save.error_message();
    EXPECT_TRUE(QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder()).damaged);
    EXPECT_TRUE(test::read_file(path) == before);
}
