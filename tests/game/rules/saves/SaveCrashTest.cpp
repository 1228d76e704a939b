// Saves under hostile conditions: a process killed at random moments while it saves and backs up,
// and a disk that fills up in the middle of a save. Children are forked (no exec) and keep their
// saves small, so two hundred kills take seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"

using namespace brennic::saves;

using namespace brennic;
using test::TempUserFolder;

namespace {

// Everything a save of generation g holds is derived from g, so a mix of two saves shows.
std::vector<uint8_t> blob_of(int64_t g) {
    std::vector<uint8_t> bytes(1500 + size_t(g % 7) * 300);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(g * 31 + int64_t(i));
    return bytes;
}

void write_generation(QuilSaveFile& save, int64_t g) {
    save.database.BeginSave();
    save.CacheIntProperty("gen", g);
    const std::vector<uint8_t> bytes = blob_of(g);
    ByteStream blob;
    blob.write(bytes.data(), int32_t(bytes.size()));
    save.SaveFile("state", blob);
    save.database.ClearTable("cats");
    for (int64_t k = 0; k < 4; ++k) {
        ByteStream row;
        row.write(g);
        save.database.StoreBlob("cats", g * 10 + k, row);
    }
}

// The generation a slot holds; fails the test when its parts disagree.
int64_t check_generation(const std::string& path) {
    SQLSaveFile db;
    EXPECT_EQ(db.Open(path, SQLSaveFile::OpenMode::ReadOnly), SQLSaveFile::OpenStatus::Ok) << db.error_message();
    if (!db.is_open()) return -1;
    const int64_t g = db.LoadInt("properties", "gen", 0);
    if (g == 0) return 0;
    ByteStream blob;
    EXPECT_TRUE(db.LoadBlob("files", "state", blob)) << g;
    EXPECT_EQ(std::vector<uint8_t>(blob.data(), blob.data() + blob.size()), blob_of(g)) << "generation " << g;
    const std::vector<int64_t> keys = db.GetIndicesFromIntTable("cats");
    EXPECT_EQ(keys.size(), 4u) << "generation " << g;
    for (int64_t key : keys) {
        ByteStream row;
        db.LoadBlob("cats", key, row);
        int64_t stored = -1;
        row.read(stored);
        EXPECT_EQ(stored, g) << "cat " << key;
        EXPECT_EQ(key / 10, g) << "cat " << key;
    }
    return g;
}

// Saves generation after generation, reporting each one that Commit finished, until killed.
[[noreturn]] void saving_child(const std::string& folder, int fd, int64_t clock_base) {
    QuilSaveFile save;
    save.set_user_folder(folder);
    // Every backup sees a clock twenty minutes on, so each commit starts one.
    auto minutes = std::make_shared<std::atomic<int64_t>>(clock_base);
    save.set_backup_clock([minutes] {
        return std::chrono::system_clock::from_time_t(1767261600) + std::chrono::minutes(minutes->fetch_add(20));
    });
    save.backup_count = 3;
    if (save.Open("campaign01.sav") != SQLSaveFile::OpenStatus::Ok) _exit(3);
    const int64_t ready = 0;
    if (write(fd, &ready, sizeof ready) != sizeof ready) _exit(5);
    for (int64_t g = save.GetIntProperty("gen", 0) + 1;; ++g) {
        write_generation(save, g);
        if (!save.Commit()) _exit(4);
        if (write(fd, &g, sizeof g) != sizeof g) _exit(5);
        // A game saves now and then, not back to back; a tight loop would starve the backup
        // thread of SQLite's locks.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace

TEST(SaveCrash, KilledWhileSavingLeavesTheOldOrTheNewSave) {
    // A killed process loses nothing the kernel has taken, synced or not, so memory-backed files
    // test the same thing without waiting for the disk at every commit.
    TempUserFolder dir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
    const std::string path = dir.slot("campaign01.sav");
    {
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok);
    }
    std::mt19937 rng(20261217);
    int64_t done = 0;
    size_t most_backups = 0;
    int children_that_committed = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saving_child(dir.folder(), fds[1], int64_t(round) * 100000);
        }
        close(fds[1]);
        // The kill falls anywhere in the first few saves after the child has opened the slot.
        int64_t g = -1;
        ASSERT_EQ(read(fds[0], &g, sizeof g), ssize_t(sizeof g)) << "round " << round;
        // Every tenth round waits for a new backup first (a loaded machine may copy slower than
        // the kills come), so later kills always have a good copy to lose and thinning to cut.
        if (round % 10 == 0) {
            const auto before_round = QuilSaveFile::ListBackups("campaign01.sav", dir.folder());
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (QuilSaveFile::ListBackups("campaign01.sav", dir.folder()) == before_round &&
                   std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);
        const int64_t before = done;
        while (read(fds[0], &g, sizeof g) == sizeof g) done = g;
        close(fds[0]);
        children_that_committed += done != before ? 1 : 0;

        const int64_t found = check_generation(path);
        // The last reported commit is on disk; at most the one after it, which was committing.
        ASSERT_TRUE(found == done || found == done + 1) << "round " << round << ": found " << found << ", committed " << done;
        done = found;
        ASSERT_TRUE(SQLSaveFile::CheckFile(path)) << "round " << round;

        const auto backups = QuilSaveFile::ListBackups("campaign01.sav", dir.folder());
        for (const auto& b : backups) ASSERT_TRUE(SQLSaveFile::CheckFile(b)) << "round " << round << ": " << b;
        if (most_backups > 0) ASSERT_FALSE(backups.empty()) << "round " << round << ": the last good backup is gone";
        most_backups = std::max(most_backups, backups.size());
        for (const auto& b : backups) check_generation(b);
        if (testing::Test::HasFailure()) return;
    }
    // The kills fell both between and during saves.
    EXPECT_GT(children_that_committed, 20);
    EXPECT_GT(done, 100);
    EXPECT_GT(most_backups, 0u);
}

// A disk that fills up during a save: the save ends with a message, the file keeps the previous
// save, and the values of the failed save are written by the next one once there is room.
TEST(SaveCrash, FullDiskEndsTheSaveAndKeepsThePreviousOne) {
    TempUserFolder dir;
    const std::string path = dir.slot("campaign01.sav");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::WarningCapture warnings;
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        if (save.Open("campaign01.sav") != SQLSaveFile::OpenStatus::Ok) _exit(10);
        write_generation(save, 1);
        if (!save.Commit()) _exit(11);

        // A file-size limit fails writes with EFBIG, as a full disk fails them with ENOSPC.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit saved = limit;
        limit.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        write_generation(save, 2);
        std::vector<uint8_t> big(2 * 1024 * 1024, 0x5A);
        ByteStream huge;
        huge.write(big.data(), int32_t(big.size()));
        save.SaveFile("huge", huge);
        if (save.Commit()) _exit(12);
        if (warnings.count_containing("previous save is kept") != 1) _exit(13);
        if (test::query(path, "SELECT data FROM properties WHERE key = 'gen';") != "1") _exit(14);
        if (save.database.LoadInt("properties", "gen", 0) != 1) _exit(15);

        setrlimit(RLIMIT_FSIZE, &saved);
        // The failed save's cached value is still there for the next one.
        save.database.BeginSave();
        if (!save.Commit()) _exit(16);
        if (test::query(path, "SELECT data FROM properties WHERE key = 'gen';") != "2") _exit(17);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the step with this number in the child";
    EXPECT_TRUE(SQLSaveFile::CheckFile(path));
    EXPECT_EQ(test::query(path, "SELECT count(*) FROM files WHERE key = 'huge';"), "0");
}
