// The saving processes of the crash test. Started once per test, this small program (it links only
// the rules) waits for requests; for each it forks a child that saves generation after generation
// into the slot until the test kills it. A fork of this program, which has done nothing but start,
// costs a fraction of a fork of the test program, whose every touched page the child would copy
// again, and of a fresh start under the sanitizers.
//   quill_saving_child <user folder> <request fd> <report fd>
// A request is the child's first backup clock minute (int64). Reports are SavingReport records,
// each written whole: the child's pid, that it opened the slot, each generation that Commit
// finished, and its wait status once it has ended, which comes after all it wrote.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/game/rules/saves/SaveGenerations.h"

namespace {

using brennic::test::SavingReport;

bool send_saving_report(int fd, SavingReport::Kind kind, int64_t value) {
    const SavingReport report{kind, value};
    return write(fd, &report, sizeof report) == sizeof report;
}

// Saves until killed; never returns.
[[noreturn]] void save_until_killed(const std::string& folder, int fd, int64_t clock_base) {
    using namespace brennic;
    saves::QuilSaveFile save;
    save.set_user_folder(folder);
    // Every backup sees a clock twenty minutes on, so each commit starts one.
    auto minutes = std::make_shared<std::atomic<int64_t>>(clock_base);
    save.set_backup_clock([minutes] {
        return std::chrono::system_clock::from_time_t(1767261600) + std::chrono::minutes(minutes->fetch_add(20));
    });
    save.backup_count = 3;
    if (save.Open("campaign01.sav") != SQLSaveFile::OpenStatus::Ok) _exit(3);
    if (!send_saving_report(fd, SavingReport::Ready, 0)) _exit(5);
    for (int64_t g = save.GetIntProperty("gen", 0) + 1;; ++g) {
        test::write_generation(save, g);
        if (!save.Commit()) _exit(4);
        if (!send_saving_report(fd, SavingReport::Committed, g)) _exit(5);
        // A game saves now and then, not back to back; a tight loop would starve the backup
        // thread of SQLite's locks.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string folder = argv[1];
    const int requests = std::atoi(argv[2]);
    const int reports = std::atoi(argv[3]);
    int64_t clock_base = 0;
    while (read(requests, &clock_base, sizeof clock_base) == sizeof clock_base) {
        const pid_t child = fork();
        if (child < 0) return 6;
        if (child == 0) {
            close(requests);
            save_until_killed(folder, reports, clock_base);
        }
        if (!send_saving_report(reports, SavingReport::Started, child)) return 5;
        int status = 0;
        if (waitpid(child, &status, 0) != child) return 7;
        if (!send_saving_report(reports, SavingReport::Ended, status)) return 5;
    }
    return 0;
}
