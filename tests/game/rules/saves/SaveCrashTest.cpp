// Saves under hostile conditions: a process killed at random moments while it saves and backs up,
// and a disk that fills up in the middle of a save. The killed processes are forked by a small
// program of their own (tests/helpers/SavingChild.cpp) and keep their saves small, so two hundred
// kills take seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "game/rules/saves/QuilSaveFile.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveGenerations.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "util/files/ByteStream.h"

extern char** environ;

using namespace brennic::saves;

using namespace brennic;
using test::generation_blob;
using test::SavingReport;
using test::TempUserFolder;
using test::write_generation;

namespace {

// The generation a slot holds; fails the test when its parts disagree.
int64_t check_generation(const std::string& path) {
    SQLSaveFile db;
    EXPECT_EQ(db.Open(path, SQLSaveFile::OpenMode::ReadOnly), SQLSaveFile::OpenStatus::Ok) << db.error_message();
    if (!db.is_open()) return -1;
    const int64_t g = db.LoadInt("properties", "gen", 0);
    if (g == 0) return 0;
    ByteStream blob;
    EXPECT_TRUE(db.LoadBlob("files", "state", blob)) << g;
    EXPECT_EQ(std::vector<uint8_t>(blob.data(), blob.data() + blob.size()), generation_blob(g)) << "generation " << g;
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

// The saving program (tests/helpers/SavingChild.cpp), started once: each round it forks a child
// that saves into the slot until the test kills it, and reports what the child did.
class SavingProgram {
public:
    explicit SavingProgram(const std::string& folder) {
        int requests[2], reports[2];
        if (pipe(requests) != 0) return;
        if (pipe(reports) != 0) {
            close(requests[0]);
            close(requests[1]);
            return;
        }
        std::string program = std::string(QUILL_BINARY_DIR) + "/tests/helpers/quill_saving_child";
        std::string folder_text = folder, requests_text = std::to_string(requests[0]),
                    reports_text = std::to_string(reports[1]);
        char* argv[] = {program.data(), folder_text.data(), requests_text.data(), reports_text.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, requests[1]);
        posix_spawn_file_actions_addclose(&actions, reports[0]);
        if (posix_spawn(&program_, program.c_str(), &actions, nullptr, argv, environ) != 0) program_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(requests[0]);
        close(reports[1]);
        requests_ = requests[1];
        reports_ = reports[0];
    }
    SavingProgram(const SavingProgram&) = delete;
    SavingProgram& operator=(const SavingProgram&) = delete;
    // Also after a failed check: the child is killed, the program told to stop and waited for.
    ~SavingProgram() {
        if (child_ > 0) kill(child_, SIGKILL);
        close(requests_);
        for (SavingReport r; next(r);) {
        }
        close(reports_);
        if (program_ > 0) waitpid(program_, nullptr, 0);
    }
    bool started() const { return program_ > 0; }
    // A new child, whose first backup sees the clock at this minute.
    bool start_child(int64_t clock_base) { return write(requests_, &clock_base, sizeof clock_base) == sizeof clock_base; }
    // The next report; false when the program has ended.
    bool next(SavingReport& r) {
        char* to = reinterpret_cast<char*>(&r);
        for (size_t got = 0; got < sizeof r;) {
            const ssize_t n = read(reports_, to + got, sizeof r - got);
            if (n <= 0) return false;
            got += size_t(n);
        }
        if (r.kind == SavingReport::Started) child_ = pid_t(r.value);
        if (r.kind == SavingReport::Ended) child_ = -1;
        return true;
    }

private:
    pid_t program_ = -1;
    pid_t child_ = -1;
    int requests_ = -1;
    int reports_ = -1;
};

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
    SavingProgram saver(dir.folder());
    ASSERT_TRUE(saver.started()) << "quill_saving_child cannot be started";
    for (int round = 0; round < 200; ++round) {
        const int64_t before = done;
        ASSERT_TRUE(saver.start_child(int64_t(round) * 100000)) << "round " << round;
        // The kill falls anywhere in the first few saves after the child has opened the slot.
        pid_t child = -1;
        bool ready = false;
        while (child <= 0 || !ready) {
            SavingReport r{};
            ASSERT_TRUE(saver.next(r)) << "round " << round << ": the saving program stopped";
            if (r.kind == SavingReport::Started) child = pid_t(r.value);
            if (r.kind == SavingReport::Ready) ready = true;
            if (r.kind == SavingReport::Committed) done = r.value;
            ASSERT_NE(r.kind, SavingReport::Ended) << "round " << round << ": the child ended before it opened the slot, status " << r.value;
        }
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
        int status = -1;
        for (SavingReport r{}; status < 0;) {
            ASSERT_TRUE(saver.next(r)) << "round " << round << ": the saving program stopped";
            if (r.kind == SavingReport::Committed) done = r.value;
            if (r.kind == SavingReport::Ended) status = int(r.value);
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);
        children_that_committed += done != before ? 1 : 0;

        const int64_t found = check_generation(path);
        // The last reported commit is on disk; at most the one after it, which was committing.
        ASSERT_TRUE(found == done || found == done + 1) << "round " << round << ": found " << found << ", committed " << done;
        done = found;
        ASSERT_TRUE(SQLSaveFile::CheckFile(path)) << "round " << round;

        const auto backups = QuilSaveFile::ListBackups("campaign01.sav", dir.folder());
        for (const auto& b : backups) ASSERT_TRUE(SQLSaveFile::CheckFile(b)) << "round " << round << ": " << b;
        if (most_backups > 0) {
            ASSERT_FALSE(backups.empty()) << "round " << round << ": the last good backup is gone";
        }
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

// A disk that is full when a new game is started: the slot is not opened, with a message, and
// the program goes on; once there is room the slot is created as usual.
TEST(SaveCrash, AFullDiskWhenASlotIsCreatedRefusesTheSlotAndEndsNothing) {
    TempUserFolder dir;
    std::filesystem::create_directories(dir.folder() + "saves");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::WarningCapture warnings;
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        QuilSaveFile save;
        save.set_user_folder(dir.folder());
        save.backup_count = 0;
        const SQLSaveFile::OpenStatus status = save.Open("campaign01.sav");
        if (status == SQLSaveFile::OpenStatus::Ok) _exit(10);
        if (save.database.is_open()) _exit(11);
        if (save.error_message().find(dir.slot("campaign01.sav")) == std::string::npos) _exit(12);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the step with this number in the child";
    // The empty file left behind holds no game: the save selection shows the slot as empty.
    const SaveSlotSummary summary = QuilSaveFile::GetSlotSummary("campaign01.sav", false, dir.folder());
    EXPECT_FALSE(summary.has_data);
    EXPECT_FALSE(summary.damaged) << summary.damage_message;
    QuilSaveFile save;
    save.set_user_folder(dir.folder());
    save.backup_count = 0;
    EXPECT_EQ(save.Open("campaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    EXPECT_EQ(test::query(dir.slot("campaign01.sav"), "SELECT count(*) FROM sqlite_master WHERE type = 'table';"), "5");
}
