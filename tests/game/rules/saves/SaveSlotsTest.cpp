// Slot summaries, deletion, damaged slots with their backups, and the timed backups on a
// stepped clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::cats;
using namespace brennic::saves;

namespace fs = std::filesystem;
using namespace brennic;
using test::TempUserFolder;

namespace {

using Clock = std::chrono::system_clock;

// Writes a started game into a slot and closes it.
void make_game(const TempUserFolder& dir, const std::string& slot, int64_t marker, bool with_cat = false) {
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open(slot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    save.database.BeginSave();
    save.CacheIntProperty("game_began", 1);
    save.CacheIntProperty("marker", marker);
    save.CacheIntProperty("save_file_percent", 37);
    // Seconds of play: an hour, two minutes and nine seconds.
    save.adjusted_play_time = 3729.4;
    if (with_cat) {
        CatData cat;
        cat.name = u"Tom";
        cat.seed = 77;
        ByteStream record;
        SerializeCatData(cat, record, false);
        save.SaveFile("save_file_cat", record);
    }
    ASSERT_TRUE(save.Commit());
}

void load_texts() {
    strings_database().load_table({{"key", "en"},
                                   {"SAVE_FILE_NO_DATA", "No data"},
                                   {"SAVE_FILE_COMPLETION_PERCENT", "{percent}% done"},
                                   {"AREA_NAME_HOUSE", "At home"}});
}

std::string stamp_of(Clock::time_point when) {
    const time_t t = Clock::to_time_t(when);
    tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M", &local);
    return stamp;
}

CatData stored_cat(const std::string& path) {
    SQLSaveFile db;
    EXPECT_EQ(db.Open(path, SQLSaveFile::OpenMode::ReadOnly), SQLSaveFile::OpenStatus::Ok);
    ByteStream s;
    CatData cat;
    if (db.LoadBlob("files", "save_file_cat", s)) { EXPECT_TRUE(SerializeCatData(cat, s, true)); }
    return cat;
}

// A slot as a game that was stopped leaves it: the database with its write-ahead log beside it,
// the log holding the game's saves (copied while the game still has the slot open).
void make_stopped_game(const TempUserFolder& dir, const std::string& slot, int64_t marker) {
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    ASSERT_EQ(save.Open("running.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    save.database.BeginSave();
    save.CacheIntProperty("game_began", 1);
    save.CacheIntProperty("marker", marker);
    ASSERT_TRUE(save.Commit());
    for (const char* suffix : {"", "-wal"})
        fs::copy_file(dir.slot("running.sav") + suffix, dir.slot(slot) + suffix, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(dir.slot(slot) + "-wal"));
}

std::string marker_of(const std::string& path) {
    return test::query(path, "SELECT data FROM properties WHERE key = 'marker';");
}

// A save on a clock the test moves; backups run on the calling thread.
struct BackupRig {
    TempUserFolder dir;
    Clock::time_point now = Clock::from_time_t(1767261600);  // a fixed day, on the hour
    QuilSaveFile save;
    BackupRig() {
        save.set_user_folder(dir.folder());
        save.set_backup_clock([this] { return now; });
        save.backup_count = 0;  // commits start no thread; the test runs the backup itself
        EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
        save.backup_count = 10;
    }
    int run_after(std::chrono::minutes wait) {
        now += wait;
        save.RunTimedBackup();
        return int(QuilSaveFile::ListBackups("campaign01.sav", dir.folder()).size());
    }
};

}  // namespace

// A slot on an adventure shows its chapter map's area, as the content of the director reading
// the slot defines the map: a map that content lacks shows the unknown area. A slot whose house
// boss attacks now shows that boss's own line, or the unknown area when the boss has none.
TEST(SaveSlotSummary, AnAdventureShowsTheAreaOfItsChapterMapInTheDirectorsContent) {
    TempUserFolder dir;
    auto slot_on_map = [&](const std::string& slot, const std::string& map, const std::string& boss = {},
                           int64_t countdown = 0) {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open(slot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        save.CacheIntProperty("on_adventure", 1);
        if (!boss.empty()) save.SetStringProperty("next_house_boss", boss);
        save.CacheIntProperty("house_boss_countdown", countdown);
        ByteStream record;
        for (int i = 0; i < 32; ++i) record.write(uint8_t(0));
        record.write_string(map);
        save.SaveFile("chapter_map", record);
        ASSERT_TRUE(save.Commit());
    };
    slot_on_map("campaign01.sav", "meadow.ruk");
    slot_on_map("campaign02.sav", "../maps/meadow.ruk");
    slot_on_map("campaign03.sav", "meadow.ruk", "RatKing");
    slot_on_map("campaign04.sav", "meadow.ruk", "RatKing", 2);
    slot_on_map("campaign05.sav", "meadow.ruk", "Nameless");

    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->maps["meadow.ruk"] = RukObject::load_from_text("area_name AREA_NAME_MEADOW enemy_pools { small [Beetle] }");
    spawn->house_boss_info = RukObject::load_from_text("RatKing { savefile_string AREA_NAME_HOUSE_DEFENCE } Nameless { act 1 }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    Director engine;
    engine.context.use_content(database);
    auto work = engine.use_streams();
    const std::pair<const char*, const char*> cases[] = {{"campaign01.sav", "AREA_NAME_MEADOW"},
                                                         {"campaign02.sav", "AREA_NAME_UNKNOWN"},
                                                         {"campaign03.sav", "AREA_NAME_HOUSE_DEFENCE"},
                                                         {"campaign04.sav", "AREA_NAME_MEADOW"},
                                                         {"campaign05.sav", "AREA_NAME_UNKNOWN"}};
    for (const auto& [slot, area] : cases) {
        const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary(slot, false, dir.folder());
        EXPECT_FALSE(summary.damaged) << slot << ": " << summary.damage_message;
        EXPECT_EQ(summary.area_name, area) << slot;
    }
}

TEST(SaveSlotSummary, MissingEmptyAndStartedSlots) {
    load_texts();
    TempUserFolder dir;
    const SaveSlotSummary missing = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
    EXPECT_FALSE(missing.has_data);
    EXPECT_FALSE(missing.damaged);
    EXPECT_EQ(missing.GetCompletionText(), (std::vector<std::u16string>{u"", u"No data", u""}));

    const SaveSlotSummary created = QuilSaveFile::GetSlotSummary("campaign02.sav", true, dir.folder());
    EXPECT_TRUE(created.has_data);
    EXPECT_EQ(created.completion, -1);
    EXPECT_EQ(created.area_name, "AREA_NAME_HOUSE");
    // The new game's cat is written with it.
    const CatData written = stored_cat(dir.slot("campaign02.sav"));
    EXPECT_EQ(written.seed, created.cat.seed);
    EXPECT_EQ(written.name, created.cat.name);
    EXPECT_EQ(created.GetCompletionText(), (std::vector<std::u16string>{u"At home", u"??% done", u"0:00:00"}));

    make_game(dir, "campaign03.sav", 1, true);
    const SaveSlotSummary started = QuilSaveFile::GetSlotSummary("campaign03.sav", false, dir.folder());
    EXPECT_TRUE(started.has_data);
    EXPECT_EQ(started.cat.name, u"Tom");
    EXPECT_EQ(started.cat.seed, 77);
    EXPECT_EQ(started.GetCompletionText(), (std::vector<std::u16string>{u"At home", u"37% done", u"1:02:09"}));

    // A slot that kept only its count of steps (sixty a second) shows the same time.
    test::query(dir.slot("campaign03.sav"), "DELETE FROM properties WHERE key = 'savefile_timer_adjusted';");
    test::query(dir.slot("campaign03.sav"), "INSERT OR REPLACE INTO properties VALUES ('savefile_timer', 223764);");
    const SaveSlotSummary steps_only = QuilSaveFile::GetSlotSummary("campaign03.sav", false, dir.folder());
    EXPECT_EQ(steps_only.GetCompletionText(), (std::vector<std::u16string>{u"At home", u"37% done", u"1:02:09"}));
}

TEST(SaveSlotSummary, ReadingASummaryChangesNothing) {
    TempUserFolder dir;
    make_game(dir, "campaign01.sav", 1);
    const std::string path = dir.slot("campaign01.sav");
    const std::string before = test::read_file(path);
    const std::string seed = test::query(path, "SELECT hex(data) FROM properties WHERE key = 'random_seed';");
    const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
    EXPECT_TRUE(summary.has_data);
    // The slot has no cat: one is made for the screen, and not written.
    EXPECT_NE(summary.cat.seed, 0);
    EXPECT_EQ(test::read_file(path), before);
    EXPECT_EQ(test::query(path, "SELECT hex(data) FROM properties WHERE key = 'random_seed';"), seed);
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM files WHERE key = 'save_file_cat';"), "0");
}

// One bad slot shows as damaged with its backups to offer; the others read as usual, and a
// backup can take its place.
TEST(SaveSlotSummary, DamagedSlotOffersItsBackupsAndBlocksNoOther) {
    TempUserFolder dir;
    make_game(dir, "campaign01.sav", 1);
    make_game(dir, "campaign02.sav", 2);
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        ASSERT_EQ(save.Open("campaign02.sav"), SQLSaveFile::OpenStatus::Ok);
        fs::create_directories(dir.folder() + "saves/backups");
        ASSERT_TRUE(save.database.BackupToFile(dir.folder() + "saves/backups/campaign02_2026-01-01_10-00.savbackup"));
        ASSERT_TRUE(save.database.BackupToFile(dir.folder() + "saves/backups/campaign02_2026-01-02_10-00.savbackup"));
        fs::last_write_time(dir.folder() + "saves/backups/campaign02_2026-01-01_10-00.savbackup",
                            fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    struct Case {
        const char* what;
        std::string content;
    };
    const std::string good = test::read_file(dir.slot("campaign02.sav"));
    const std::string foreign_path = dir.folder() + "foreign.db";
    EXPECT_TRUE(test::make_database(foreign_path, "CREATE TABLE notes (id INTEGER, body TEXT); PRAGMA user_version = 1;"));
    const Case cases[] = {
        {"not a database", "a text file in place of the save\n"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"another program's database", test::read_file(foreign_path)},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.slot("campaign02.sav"), std::ios::binary | std::ios::trunc) << c.content;
        const SaveSlotSummary bad = QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder());
        EXPECT_TRUE(bad.damaged) << c.what;
        EXPECT_FALSE(bad.has_data) << c.what;
        EXPECT_NE(bad.damage_message.find("campaign02.sav"), std::string::npos) << bad.damage_message;
        ASSERT_EQ(bad.backups.size(), 2u) << c.what;
        EXPECT_NE(bad.backups[0].find("2026-01-02"), std::string::npos) << "newest first";
        EXPECT_EQ(test::read_file(dir.slot("campaign02.sav")), c.content) << c.what;
        EXPECT_TRUE(QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder()).has_data) << c.what;
    }
    // An adventure whose map blob is missing is damaged too, not the end of the program.
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        ASSERT_EQ(save.Open("campaign03.sav"), SQLSaveFile::OpenStatus::Ok);
        save.SetIntProperty("game_began", 1);
        save.SetIntProperty("on_adventure", 1);
    }
    EXPECT_TRUE(QuilSaveFile::GetSlotSummary("campaign03.sav", false, dir.folder()).damaged);

    const auto offered = QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder()).backups;
    std::string error;
    ASSERT_TRUE(QuilSaveFile::RestoreBackup("campaign02.sav", offered[0], &error, dir.folder())) << error;
    const SaveSlotSummary restored = QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder());
    EXPECT_TRUE(restored.has_data);
    EXPECT_EQ(test::query(dir.slot("campaign02.sav"), "SELECT data FROM properties WHERE key = 'marker';"), "2");
    EXPECT_EQ(test::read_file(dir.slot("campaign02.sav.damaged")), std::end(cases)[-1].content);
}

// A full disk fails the read of a sound save as a damaged file fails it (SQLite cannot make the
// file's shared-memory index): the slot was called damaged, and its notice told the player to
// delete it. A limit on the size of the files the process writes stands in for the full disk.
TEST(SaveSlotSummary, ASlotThatCannotBeOpenedNowIsNotCalledDamagedAndIsLeftAsItIs) {
    TempUserFolder dir;
    make_game(dir, "campaign01.sav", 1);
    ASSERT_FALSE(fs::exists(dir.slot("campaign01.sav") + "-shm"));
    const std::string before = test::read_file(dir.slot("campaign01.sav"));
    auto read_with_a_full_disk = [&dir] {
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        const SaveSlotSummary now = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
        std::fprintf(stderr, "unopenable %d damaged %d has_data %d: %s\n", now.unopenable, now.damaged, now.has_data,
                     now.damage_message.c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(read_with_a_full_disk(), ::testing::ExitedWithCode(0),
                "unopenable 1 damaged 0 has_data 0: save file .*campaign01.sav: ");
    EXPECT_EQ(test::read_file(dir.slot("campaign01.sav")), before);
    const SaveSlotSummary later = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
    EXPECT_TRUE(later.has_data) << "read once there is room again";
    EXPECT_FALSE(later.unopenable);
}

// The backup offered for a damaged slot is the newest that would open as a save: a newer one
// that fails the integrity check or is another program's database is passed over.
TEST(SaveSlotSummary, TheNewestGoodBackupIsOfferedPastDamagedAndForeignOnes) {
    TempUserFolder dir;
    EXPECT_EQ(QuilSaveFile::NewestGoodBackup("campaign02.sav", dir.folder()), "") << "no backups folder";
    make_game(dir, "campaign02.sav", 2);
    const std::string backups = dir.folder() + "saves/backups/";
    fs::create_directories(backups);
    const std::string good = backups + "campaign02_2026-01-01_10-00.savbackup";
    const std::string foreign = backups + "campaign02_2026-01-02_10-00.savbackup";
    const std::string cut = backups + "campaign02_2026-01-03_10-00.savbackup";
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        ASSERT_EQ(save.Open("campaign02.sav"), SQLSaveFile::OpenStatus::Ok);
        ASSERT_TRUE(save.database.BackupToFile(good));
    }
    ASSERT_TRUE(test::make_database(foreign, "CREATE TABLE notes (id INTEGER, body TEXT); PRAGMA user_version = 1;"));
    const std::string whole = test::read_file(good);
    std::string damaged = whole;
    // The first table's root page overwritten: the header still says SQLite, the check fails.
    for (size_t i = 4096; i < damaged.size() && i < 8192; ++i) damaged[i] = char(0x5a);
    std::ofstream(cut, std::ios::binary) << damaged;
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(good, now - std::chrono::hours(48));
    fs::last_write_time(foreign, now - std::chrono::hours(24));
    fs::last_write_time(cut, now);
    std::ofstream(dir.slot("campaign02.sav"), std::ios::binary | std::ios::trunc) << "not a save\n";

    ASSERT_EQ(QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder()).backups.size(), 3u);
    ASSERT_EQ(QuilSaveFile::NewestGoodBackup("campaign02.sav", dir.folder()), good);
    EXPECT_EQ(QuilSaveFile::BackupTimeText(good), "2026-01-01 10:00");
    EXPECT_EQ(QuilSaveFile::BackupTimeText(backups + "campaign02_old.savbackup"), "");
    std::string error;
    ASSERT_TRUE(QuilSaveFile::RestoreBackup("campaign02.sav", good, &error, dir.folder())) << error;
    EXPECT_TRUE(QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder()).has_data);
    EXPECT_EQ(test::query(dir.slot("campaign02.sav"), "SELECT data FROM properties WHERE key = 'marker';"), "2");
    EXPECT_EQ(test::read_file(dir.slot("campaign02.sav.damaged")), "not a save\n");
    EXPECT_EQ(test::read_file(good), whole) << "the backup stays for another time";
}

TEST(SaveSlots, DeletingKeepsTheLatestDeletedCopy) {
    TempUserFolder dir;
    QuilSaveFile::DeleteSlot("campaign02.sav", dir.folder());
    EXPECT_FALSE(fs::exists(dir.slot("campaign02.sav.deleted")));
    make_game(dir, "campaign02.sav", 1);
    QuilSaveFile::DeleteSlot("campaign02.sav", dir.folder());
    make_game(dir, "campaign02.sav", 2);
    QuilSaveFile::DeleteSlot("campaign02.sav", dir.folder());
    EXPECT_FALSE(fs::exists(dir.slot("campaign02.sav")));
    EXPECT_EQ(test::query(dir.slot("campaign02.sav.deleted"), "SELECT data FROM properties WHERE key = 'marker';"), "2");
    // A new game in the slot starts empty: nothing of the deleted one's log is picked up.
    make_game(dir, "campaign02.sav", 3);
    EXPECT_EQ(test::query(dir.slot("campaign02.sav"), "SELECT data FROM properties WHERE key = 'marker';"), "3");
}

TEST(TimedBackup, MadeOnceEveryIntervalThroughTheCommit) {
    TempUserFolder dir;
    Clock::time_point now = Clock::now();
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.set_backup_clock([&] { return now; });
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    auto commit_and_wait = [&] {
        save.database.BeginSave();
        EXPECT_TRUE(save.Commit());
        // A commit nested in a save starts no second backup.
        save.database.BeginSave();
        save.database.BeginSave();
        EXPECT_TRUE(save.Commit());
        EXPECT_TRUE(save.database.EndSave());
    };
    commit_and_wait();
    save.Close();
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    EXPECT_EQ(QuilSaveFile::ListBackups("campaign01.sav", dir.folder()).size(), 1u);
    now += std::chrono::minutes(5);
    commit_and_wait();
    save.Close();
    ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    EXPECT_EQ(QuilSaveFile::ListBackups("campaign01.sav", dir.folder()).size(), 1u);
    now += std::chrono::minutes(10);
    commit_and_wait();
    save.Close();
    const auto backups = QuilSaveFile::ListBackups("campaign01.sav", dir.folder());
    ASSERT_EQ(backups.size(), 2u);
    for (const auto& b : backups) EXPECT_TRUE(SQLSaveFile::CheckFile(b)) << b;
    EXPECT_EQ(test::query(backups[0], "SELECT count(*) FROM properties WHERE key = 'savefile_timer';"), "1");
}

TEST(TimedBackup, ThinsEverySecondOldBackupOfItsOwnSlotOnly) {
    BackupRig rig;
    const std::string folder = rig.dir.folder() + "saves/backups/";
    fs::create_directories(folder);
    for (const char* other : {"campaign010_2025-01-01_10-00.savbackup", "campaign02_2025-01-01_10-00.savbackup"})
        ASSERT_TRUE(rig.save.database.BackupToFile(folder + other));
    for (int i = 1; i < 20; ++i) ASSERT_EQ(rig.run_after(std::chrono::minutes(20)), i);
    const auto before = QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder());
    EXPECT_EQ(rig.run_after(std::chrono::minutes(20)), 11);
    const auto after = QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder());
    // Newest first: the oldest (position 0) and the even positions from the oldest survive.
    std::vector<std::string> expected;
    std::vector<std::string> all(before.rbegin(), before.rend());
    all.push_back(after.front());
    for (size_t i = 0; i < all.size(); ++i)
        if (i % 2 == 0 || i + 1 == all.size()) expected.push_back(all[i]);
    EXPECT_EQ(std::vector<std::string>(after.rbegin(), after.rend()), expected);
    EXPECT_TRUE(fs::exists(folder + "campaign010_2025-01-01_10-00.savbackup"));
    EXPECT_TRUE(fs::exists(folder + "campaign02_2025-01-01_10-00.savbackup"));
}

// A copy that fails is not a backup: it neither counts nor thins away the good ones; and a
// damaged or empty file where the newest backup should be does not hold back a new one.
TEST(TimedBackup, FailedAndDamagedCopiesNeverCount) {
    BackupRig rig;
    const std::string folder = rig.dir.folder() + "saves/backups/";
    for (int i = 1; i < 20; ++i) ASSERT_EQ(rig.run_after(std::chrono::minutes(20)), i);
    const auto good = QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder());

    // The next backup's name is taken by a folder that cannot be removed: the copy cannot land.
    rig.now += std::chrono::minutes(20);
    const std::string blocked = folder + "campaign01_" + stamp_of(rig.now) + ".savbackup";
    fs::create_directories(blocked + "/inside");
    rig.save.RunTimedBackup();
    EXPECT_EQ(QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder()), good);
    for (const auto& b : good) EXPECT_TRUE(SQLSaveFile::CheckFile(b)) << b;
    fs::remove_all(blocked);

    // Damaged newest files written a minute ago.
    const std::string bytes = test::read_file(good.front());
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {{"empty", ""}, {"cut", bytes.substr(0, bytes.size() / 2)}};
    for (const Case& c : cases) {
        rig.now += std::chrono::minutes(20);
        const std::string bad = folder + "campaign01_9999-" + c.what + ".savbackup";
        std::ofstream(bad, std::ios::binary) << c.content;
        fs::last_write_time(bad, std::chrono::file_clock::from_sys(rig.now - std::chrono::minutes(1)));
        const auto listed = QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder()).size();
        rig.save.RunTimedBackup();
        const auto after = QuilSaveFile::ListBackups("campaign01.sav", rig.dir.folder());
        ASSERT_FALSE(after.empty());
        EXPECT_NE(after.front(), bad) << c.what;
        EXPECT_TRUE(SQLSaveFile::CheckFile(after.front())) << c.what;
        EXPECT_EQ(after.front(), folder + "campaign01_" + stamp_of(rig.now) + ".savbackup") << c.what;
        EXPECT_NE(after.size(), listed) << c.what << ": no new backup was made";
    }
}

// A slot whose unlocks record, progress record or generator state does not read is damaged: the open refuses it
// with a message naming the file and the record, the summary shows it as damaged with its
// backups, and neither writes a byte of it.
TEST(SaveSlotSummary, ADamagedUnlocksProgressGeneratorRecordOrItemListIsDamagedAndLeftAlone) {
    test::WarningCapture warnings;
    struct Case {
        const char* what;
        const char* sql;
        const char* record;
    };
    const Case cases[] = {
        {"a generator state of 16 bytes", "UPDATE properties SET data = zeroblob(16) WHERE key = 'random_seed';",
         "random_seed"},
        {"a generator state stored as a number", "UPDATE properties SET data = 12 WHERE key = 'random_seed';",
         "random_seed"},
        {"an unlocks record cut short", "UPDATE files SET data = X'0300000005000000' WHERE key = 'unlocks';", "unlocks"},
        {"an unlocks record of a newer version",
         "UPDATE files SET data = CAST(X'63000000' || substr(data, 5) AS BLOB) WHERE key = 'unlocks';", "unlocks"},
        // One item of the trash written by a newer build, its version 6 after the count.
        {"a trash item of a newer version",
         "INSERT OR REPLACE INTO files (key, data) VALUES ('inventory_trash', X'010000000600000000');", "inventory_trash"},
        {"a storage item of a newer version",
         "INSERT OR REPLACE INTO files (key, data) VALUES ('inventory_storage', X'010000000600000000');", "inventory_storage"},
        // The progress record of version 1 is its version and seven NPC records of 29 bytes.
        {"a progress record cut short",
         "INSERT OR REPLACE INTO files VALUES ('npc_progress', CAST(X'01000000' || zeroblob(202) AS BLOB));",
         "npc_progress"},
        {"a progress record of a newer version",
         "INSERT OR REPLACE INTO files VALUES ('npc_progress', CAST(X'27000000' || zeroblob(4000) AS BLOB));",
         "npc_progress"},
        {"a progress record with bytes after its end",
         "INSERT OR REPLACE INTO files VALUES ('npc_progress', CAST(X'01000000' || zeroblob(204) AS BLOB));",
         "npc_progress"},
        {"a progress record whose list count the blob cannot hold",
         "INSERT OR REPLACE INTO files VALUES ('npc_progress', CAST(X'01000000FFFFFFFF00000000' || zeroblob(199) AS BLOB));",
         "npc_progress"},
        // The house's record: version 1, then a layout name promised 6 bytes long and missing.
        {"a house record cut short", "INSERT OR REPLACE INTO files VALUES ('house_unlocks', X'010000000600000000000000');",
         "house_unlocks"},
        {"a house record of a newer version",
         "INSERT OR REPLACE INTO files VALUES ('house_unlocks', CAST(X'02000000' || zeroblob(24) AS BLOB));",
         "house_unlocks"},
    };
    for (const Case& c : cases) {
        TempUserFolder dir;
        make_game(dir, "campaign01.sav", 1);
        const std::string path = dir.slot("campaign01.sav");
        {
            QuilSaveFile save;
            save.set_user_folder(dir.folder());
            save.backup_count = 0;
            ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
            fs::create_directories(dir.folder() + "saves/backups");
            ASSERT_TRUE(save.database.BackupToFile(dir.folder() + "saves/backups/campaign01_2026-01-01_10-00.savbackup"));
        }
        ASSERT_TRUE(test::make_database(path, c.sql)) << c.what;
        const std::string before = test::read_file(path);

        const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
        EXPECT_TRUE(summary.damaged) << c.what;
        EXPECT_FALSE(summary.has_data) << c.what;
        EXPECT_NE(summary.damage_message.find(path), std::string::npos) << summary.damage_message;
        EXPECT_NE(summary.damage_message.find(c.record), std::string::npos) << summary.damage_message;
        EXPECT_EQ(summary.backups.size(), 1u) << c.what;

        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Damaged) << c.what;
        EXPECT_FALSE(save.database.is_open()) << c.what;
        EXPECT_NE(save.error_message().find(path), std::string::npos) << save.error_message();
        EXPECT_NE(save.error_message().find(c.record), std::string::npos) << save.error_message();
        EXPECT_TRUE(test::read_file(path) == before) << c.what << " was written";
        EXPECT_FALSE(fs::exists(path + "-wal")) << c.what;
    }
}

// A FIFO (or anything but a regular file) in place of a slot: opening it for reading would wait
// for a writer that never comes. The slot shows as damaged and the others read on.

TEST(SaveSlotSummary, CoinsCountersAndDaysOutsideTheirRangesAreDamagedAndLeftAlone) {
    test::WarningCapture warnings;
    struct Case {
        const char* what;
        const char* sql;
        const char* key;
        bool damaged;
    };
    const Case cases[] = {
        {"coins above the purse", "INSERT OR REPLACE INTO properties VALUES ('adventure_coins', 5000);", "adventure_coins", true},
        {"coins below nothing", "INSERT OR REPLACE INTO properties VALUES ('adventure_coins', -1);", "adventure_coins", true},
        {"a full purse", "INSERT OR REPLACE INTO properties VALUES ('adventure_coins', 999);", "adventure_coins", false},
        {"food owed", "INSERT OR REPLACE INTO properties VALUES ('adventure_food', -20);", "adventure_food", true},
        {"house gold owed", "INSERT OR REPLACE INTO properties VALUES ('house_gold', -3);", "house_gold", true},
        {"a day before the first", "INSERT OR REPLACE INTO properties VALUES ('current_day', -1);", "current_day", true},
        {"a day past the calendar", "INSERT OR REPLACE INTO properties VALUES ('current_day', 4294967296);", "current_day", true},
        {"a cat counter run backwards", "UPDATE properties SET data = -7 WHERE key = 'catid_counter';", "catid_counter", true},
        {"a furniture counter run backwards", "UPDATE properties SET data = -1 WHERE key = 'furnitureid_counter';",
         "furnitureid_counter", true},
        {"a negative play time", "INSERT OR REPLACE INTO properties VALUES ('savefile_timer', -60);", "savefile_timer", true},
    };
    for (const Case& c : cases) {
        TempUserFolder dir;
        make_game(dir, "campaign01.sav", 1);
        const std::string path = dir.slot("campaign01.sav");
        ASSERT_TRUE(test::make_database(path, c.sql)) << c.what;
        const std::string before = test::read_file(path);

        const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
        EXPECT_EQ(summary.damaged, c.damaged) << c.what << ": " << summary.damage_message;
        EXPECT_EQ(summary.has_data, !c.damaged) << c.what;
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        const auto status = save.Open("campaign01.sav");
        if (!c.damaged) {
            EXPECT_EQ(status, SQLSaveFile::OpenStatus::Ok) << c.what;
            continue;
        }
        EXPECT_EQ(status, SQLSaveFile::OpenStatus::Damaged) << c.what;
        EXPECT_NE(save.error_message().find(path), std::string::npos) << save.error_message();
        EXPECT_NE(save.error_message().find(std::string("\"") + c.key + "\""), std::string::npos) << save.error_message();
        save.Close();
        EXPECT_TRUE(test::read_file(path) == before) << c.what << " was written";
    }
}
TEST(SaveSlotSummary, AFifoInPlaceOfASlotIsDamagedAndBlocksNothing) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    make_game(dir, "campaign01.sav", 1);
    const std::string fifo = dir.slot("campaign02.sav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.slot("campaign03.sav"));
    struct Seen {
        SaveSlotSummary fifo, folder, good;
        SQLSaveFile::OpenStatus opened = SQLSaveFile::OpenStatus::Ok;
    };
    auto look = std::async(std::launch::async, [&] {
        Seen seen;
        seen.fifo = QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder());
        seen.folder = QuilSaveFile::GetSlotSummary("campaign03.sav", false, dir.folder());
        seen.good = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        seen.opened = save.Open("campaign02.sav");
        return seen;
    });
    // A look that hangs is let go by a writer, so that the test fails instead of hanging.
    if (look.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the slots waits on the FIFO";
        while (look.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    const Seen seen = look.get();
    EXPECT_TRUE(seen.fifo.damaged);
    EXPECT_NE(seen.fifo.damage_message.find(fifo), std::string::npos) << seen.fifo.damage_message;
    EXPECT_NE(seen.fifo.damage_message.find("not a regular file"), std::string::npos) << seen.fifo.damage_message;
    EXPECT_TRUE(seen.folder.damaged);
    EXPECT_TRUE(seen.good.has_data);
    EXPECT_EQ(seen.opened, SQLSaveFile::OpenStatus::Damaged);
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A FIFO beside a slot, named as SQLite's journal or log of it, froze the open (the hot-journal
// check waits for a writer), and the game opens its placeholder slot at every start. A slot whose
// journal, log or shared memory is not a regular file is damaged; the others read. The reads run
// in a child with an alarm, so that a read that waits fails the test instead of hanging it.
TEST(SaveSlotSummaryDeathTest, ACompanionThatIsNoRegularFileDamagesItsSlotAndBlocksNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempUserFolder dir;
    make_game(dir, "campaign01.sav", 1);
    struct Bad {
        const char* slot;
        const char* companion;
        bool fifo;  // a folder otherwise
    };
    const Bad bad[] = {
        {"campaign02.sav", "-journal", true},
        {"campaign03.sav", "-wal", true},
        {"campaign04.sav", "-shm", false},
        {"test00.sav", "-journal", true},  // the placeholder, not made yet
    };
    std::vector<std::string> before;
    for (const Bad& b : bad) {
        if (std::string(b.slot) != "test00.sav") make_game(dir, b.slot, 2);
        before.push_back(test::read_file(dir.slot(b.slot)));
        const std::string companion = dir.slot(b.slot) + b.companion;
        if (b.fifo)
            ASSERT_EQ(mkfifo(companion.c_str(), 0600), 0) << companion;
        else
            fs::create_directories(companion);
    }
    EXPECT_EXIT(
        {
            ::alarm(30);
            test::WarningCapture warnings;
            int wrong = 0;
            auto expect = [&](bool ok, const std::string& what) {
                if (ok) return;
                std::fprintf(stderr, "wrong: %s\n", what.c_str());
                ++wrong;
            };
            for (const Bad& b : bad) {
                const std::string companion = dir.slot(b.slot) + b.companion;
                const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary(b.slot, false, dir.folder());
                if (std::string(b.slot) != "test00.sav") {
                    expect(summary.damaged, std::string(b.slot) + " is not damaged");
                    expect(summary.damage_message.find(companion + " is not a regular file") != std::string::npos,
                           summary.damage_message);
                }
                QuilSaveFile save;
                save.set_user_folder(dir.folder());
                save.backup_count = 0;
                expect(save.Open(b.slot) == SQLSaveFile::OpenStatus::Damaged, std::string(b.slot) + " opened");
                expect(save.error_message().find(companion) != std::string::npos, save.error_message());
            }
            expect(QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder()).has_data, "campaign01.sav unread");
            std::fprintf(stderr, "%s\n", wrong == 0 ? "every slot answered" : "some slot answered wrong");
            std::fflush(stderr);
            std::_Exit(wrong == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "every slot answered");
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(test::read_file(dir.slot(bad[i].slot)), before[i]) << bad[i].slot;
        struct stat st {};
        ASSERT_EQ(::lstat((dir.slot(bad[i].slot) + bad[i].companion).c_str(), &st), 0);
        EXPECT_TRUE(bad[i].fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode)) << bad[i].slot;
    }
    EXPECT_FALSE(fs::exists(dir.slot("test00.sav")));
}

// A backup thread killed in its copy leaves the copy under its temporary name and SQLite's
// journal of it; the slot's next backup removes them, and leaves other slots' files alone.
TEST(TimedBackup, RemovesTheSlotsStalePartialCopiesWhenItStarts) {
    BackupRig rig;
    const std::string folder = rig.dir.folder() + "saves/backups/";
    fs::create_directories(folder);
    const std::vector<std::string> stale = {
        "campaign01_2025-01-01_10-00.savbackup.part",
        "campaign01_2025-01-01_10-00.savbackup.part-journal",
        "campaign01_2025-02-03_04-05.savbackup.part",
    };
    const std::vector<std::string> kept = {
        "campaign02_2025-01-01_10-00.savbackup.part",
        "campaign02_2025-01-01_10-00.savbackup.part-journal",
        "campaign01_notes.part",
        "campaign01_2025-01-01_10-00.txt",
    };
    for (const auto& name : stale) std::ofstream(folder + name, std::ios::binary) << std::string(4096, 'x');
    for (const auto& name : kept) std::ofstream(folder + name, std::ios::binary) << "keep";
    ASSERT_EQ(rig.run_after(std::chrono::minutes(20)), 1);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder + name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder + name)) << name;
    // Also when the interval has not passed and no copy is made.
    for (const auto& name : stale) std::ofstream(folder + name, std::ios::binary) << std::string(4096, 'x');
    ASSERT_EQ(rig.run_after(std::chrono::minutes(1)), 1);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder + name)) << name;
}

// Deleting a slot moves its write-ahead log before the database: a stop between the two never
// leaves the log at the slot's name without its database, where a new game would read it.
TEST(SaveSlots, DeletingMovesTheLogBeforeTheDatabase) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    make_stopped_game(dir, "campaign02.sav", 1);
    const std::string slot = dir.slot("campaign02.sav");
    ASSERT_EQ(marker_of(slot), "1");
    // The log cannot be moved: a folder with something in it holds its new name.
    fs::create_directories(slot + ".deleted-wal/inside");
    QuilSaveFile::DeleteSlot("campaign02.sav", dir.folder());
    EXPECT_FALSE(fs::exists(slot + "-wal") && !fs::exists(slot)) << "the log was left without its database";
    EXPECT_EQ(marker_of(slot), "1");
    fs::remove_all(slot + ".deleted-wal");
    QuilSaveFile::DeleteSlot("campaign02.sav", dir.folder());
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_FALSE(fs::exists(slot + "-wal"));
    EXPECT_EQ(marker_of(slot + ".deleted"), "1");
}

// A log left at the slot's name (by a stop in an older build's deletion, or by hand) is not
// applied to a backup restored there: the restored game is the backup's.
TEST(SaveSlots, ARestoredBackupIsNotReadWithALogLeftAtTheSlot) {
    test::WarningCapture warnings;
    TempUserFolder dir;
    make_game(dir, "campaign03.sav", 2);
    const std::string backup = dir.folder() + "saves/backups/campaign02_2026-01-01_10-00.savbackup";
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("campaign03.sav"), SQLSaveFile::OpenStatus::Ok);
        fs::create_directories(dir.folder() + "saves/backups");
        ASSERT_TRUE(save.database.BackupToFile(backup));
    }
    const std::string slot = dir.slot("campaign02.sav");
    for (bool with_database : {false, true}) {
        make_stopped_game(dir, "campaign02.sav", 1);
        if (!with_database) fs::remove(slot);
        std::string error;
        ASSERT_TRUE(QuilSaveFile::RestoreBackup("campaign02.sav", backup, &error, dir.folder())) << error;
        EXPECT_EQ(marker_of(slot), "2") << (with_database ? "over a database" : "over a lone log");
        const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign02.sav", false, dir.folder());
        EXPECT_TRUE(summary.has_data);
        EXPECT_FALSE(summary.damaged) << summary.damage_message;
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("campaign02.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        EXPECT_EQ(save.GetIntProperty("marker", 0), 2);
        save.Close();
        fs::remove(slot);
        fs::remove(slot + ".damaged");
        fs::remove(slot + ".damaged-wal");
    }
}
