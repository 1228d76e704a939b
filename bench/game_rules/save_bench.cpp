// Saves: 200 records with their items saved and loaded through the save file, against the same
// rows written with plain SQLite statements (one prepared statement, one transaction, the same
// log and sync settings) and decoded the same way; and how long a commit on the main thread
// waits while a timed backup copies a 50 MB save.
//
// Run: build with -DQUILL_BENCH=ON (Release), then build/bench/bench/bench_game_rules.
//
// Figures (Release, GCC 12, 8-core VM shared with other builds, 2026-12-17):
// - 200 records of five items saved in one commit and loaded back, medians of three, load 15:
//   7.8 ms wall, 3.0 ms CPU against 2.6 ms and 1.0 ms for plain SQLite (the commit's sync
//   dominates the wall time and varies most). Callgrind, collecting inside each benchmark over
//   the same schedule of runs (25 and 26 iterations): 204.0 million instructions against 151.4
//   million, about 1.35 times the peer; the rest is one prepared statement per row and load
//   against one insert statement and one scan.
// - 50 MB save copied by the backup while commits come every millisecond, load 14.5: the main
//   connection never waited for a lock (longest lock wait 0 ms); the longest commit took 21 to
//   26 ms against 15 to 23 ms without a copy, the disk's sync under load. Before the copy was
//   written out as it went, the longest commit took 100 ms, its sync waiting for the copy's
//   pages. On memory-backed files 7.2 ms against 0.13 ms: two threads of ours on a loaded CPU.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>

#include "game/rules/items/Equipment.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"

using namespace brennic::items;
using namespace brennic::saves;

namespace fs = std::filesystem;
using namespace brennic;

namespace {

constexpr int kRecords = 200;
constexpr int kItemsPerRecord = 5;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quill_savebench_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::vector<Equipment> make_items() {
    std::vector<Equipment> items;
    for (int i = 0; i < kItemsPerRecord; ++i) {
        Equipment e("Item" + std::to_string(i));
        e.str_aux = "aux";
        e.durability = i;
        items.push_back(e);
    }
    return items;
}

void encode(const std::vector<Equipment>& items, int record, ByteStream& out) {
    std::vector<Equipment> copy = items;
    copy[0].aux = record;
    std::vector<Equipment*> pointers;
    for (Equipment& e : copy) pointers.push_back(&e);
    write_equipment_list(out, pointers);
}

void BM_SaveLoadRecords_SaveFile(benchmark::State& state) {
    TempFolder dir;
    QuilSaveFile save;
    save.set_user_folder(dir.path.string() + "/");
    save.backup_count = 0;
    if (save.Open("bench.sav") != SQLSaveFile::OpenStatus::Ok) state.SkipWithError("open");
    save.database.CreateIntBlobTable("records");
    const std::vector<Equipment> items = make_items();
    int64_t loaded = 0;
    for (auto _ : state) {
        save.database.BeginSave();
        for (int r = 0; r < kRecords; ++r) {
            ByteStream out;
            encode(items, r, out);
            save.database.StoreBlob("records", r, out);
        }
        save.Commit();
        for (int r = 0; r < kRecords; ++r) {
            ByteStream in;
            save.database.LoadBlob("records", r, in);
            loaded += int64_t(read_equipment_list(in).size());
        }
    }
    benchmark::DoNotOptimize(loaded);
}
BENCHMARK(BM_SaveLoadRecords_SaveFile)->Unit(benchmark::kMillisecond);

void BM_SaveLoadRecords_PlainSqlite(benchmark::State& state) {
    TempFolder dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path / "bench.sav").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE records (key INTEGER PRIMARY KEY,data BLOB) STRICT;",
                 nullptr, nullptr, nullptr);
    const std::vector<Equipment> items = make_items();
    int64_t loaded = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records VALUES (?1, ?2);", -1, &insert, nullptr);
        for (int r = 0; r < kRecords; ++r) {
            ByteStream out;
            encode(items, r, out);
            sqlite3_bind_int64(insert, 1, r);
            sqlite3_bind_blob(insert, 2, out.data(), out.size(), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM records;", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            ByteStream in(sqlite3_column_blob(select, 0), sqlite3_column_bytes(select, 0));
            loaded += int64_t(read_equipment_list(in).size());
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(loaded);
}
BENCHMARK(BM_SaveLoadRecords_PlainSqlite)->Unit(benchmark::kMillisecond);

// The longest commit on the main thread with and without a backup copying beside it. Commits
// come every millisecond, as a busy game might save, each writing one small row.
void BM_CommitWaitDuringBackup(benchmark::State& state) {
    TempFolder dir;
    SQLSaveFile db;
    const std::string path = (dir.path / "big.sav").string();
    db.Open(path);
    db.CreateIntBlobTable("rows");
    std::vector<uint8_t> payload(4000, 7);
    ByteStream blob;
    blob.write(payload.data(), int32_t(payload.size()));
    db.BeginSave();
    for (int i = 0; i < 50 * 1024 * 1024 / 4000; ++i) db.StoreBlob("rows", i, blob);
    db.EndSave();
    ByteStream small;
    small.write(int64_t{1});

    auto commit_ms = [&](int64_t key) {
        const auto t0 = std::chrono::steady_clock::now();
        db.BeginSave();
        db.StoreBlob("rows", key, small);
        db.EndSave();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        double baseline = 0;
        for (int i = 0; i < 200; ++i) {
            baseline = std::max(baseline, commit_ms(1000000 + i));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::atomic<bool> done{false};
        double backup_ms = 0;
        std::thread copy([&] {
            const auto t0 = std::chrono::steady_clock::now();
            db.BackupToFile((dir.path / "copy.savbackup").string());
            backup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            done = true;
        });
        double during = 0;
        int commits = 0;
        while (!done) {
            during = std::max(during, commit_ms(2000000 + commits++));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        copy.join();
        state.counters["max_commit_ms_baseline"] = baseline;
        state.counters["max_commit_ms_during_backup"] = during;
        state.counters["commits_during_backup"] = commits;
        state.counters["backup_ms"] = backup_ms;
        // Time the main connection spent waiting for the copy's locks, the stall the copy causes;
        // the rest of a slow commit is the machine (CPU and disk shared with the copy).
        state.counters["longest_lock_wait_ms"] = db.longest_lock_wait_ms();
    }
}
BENCHMARK(BM_CommitWaitDuringBackup)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
