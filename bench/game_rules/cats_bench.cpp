// Cats on the demo's content: random cats and kittens per second, and the cat database's save
// and load of 10,000 cats next to the same rows written and read with plain SQLite statements.
// Figures: bench/game_rules/BASELINE.md.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatRecord.h"
#include "game/rules/cats/Pedigree.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/files/ByteStream.h"
#include "util/core/Random.h"

using namespace brennic::cats;
using namespace brennic::content;
using namespace brennic::saves;

namespace brennic {
namespace {

constexpr int kCats = 10000;

void install_demo_content() {
    static bool done = false;
    if (done) return;
    done = true;
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    ContentErrors errors;
    set_cat_content(CatContent::load(errors));
}

void BM_RandomCat(benchmark::State& state) {
    install_demo_content();
    random_seed(thread_random, 1);
    for (auto _ : state) {
        CatData cat;
        cat.Randomize(3, false);
        benchmark::DoNotOptimize(cat.seed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomCat);

void BM_Breed(benchmark::State& state) {
    install_demo_content();
    random_seed(thread_random, 2);
    std::vector<CatData> pool(16);
    for (CatData& c : pool) c.Randomize(3, false);
    size_t i = 0;
    for (auto _ : state) {
        CatData kitten;
        kitten.breed(pool[i % 16], pool[(i * 7 + 3) % 16], 0.125 * static_cast<double>(i % 8), nullptr);
        benchmark::DoNotOptimize(kitten.seed);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Breed);

// A folder of this process's own, made fresh by mkdtemp and gone when it ends: two bench
// processes side by side (in one pid namespace or not) must not empty each other's.
std::string bench_folder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "quill_cats_bench.XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::perror("cats_bench: mkdtemp");
                std::abort();
            }
            path = pattern + "/";
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The ids of the cats saved_cats() wrote. The id counter is the program's, so the cats of a bench
// that ran earlier (the save rows make 10,000 of their own) push these past 1 to 10,000.
std::vector<int64_t>& saved_ids() {
    static std::vector<int64_t> ids;
    return ids;
}

// The rows of the cats table in a file, counted through a connection of its own; -1 when it
// cannot be read.
int64_t cat_rows(const std::string& path) {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM cats;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// A row that wrote or read fewer cats than it should measured something else: it stops with an
// error naming the row and the counts, and says so on the error stream too, where a report
// filtered to the figures still shows it.
bool check_cats(benchmark::State& state, const char* row, int64_t cats) {
    if (cats == kCats) return true;
    const std::string why = std::string(row) + " handled " + std::to_string(cats) + " cats instead of " +
                            std::to_string(kCats) + "; its figures are not the row's";
    std::fprintf(stderr, "cats_bench: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    return false;
}

// Opens (making when new) a save slot of the bench folder, without timed backups.
void open_save(QuilSaveFile& save, const std::string& folder, const std::string& slot) {
    save.set_user_folder(folder);
    save.backup_count = 0;
    save.Open(slot);
}

// A save with 10,000 cats written by the cat database; its path.
std::string saved_cats() {
    static std::string path;
    if (!path.empty()) return path;
    install_demo_content();
    const std::string folder = bench_folder();
    std::filesystem::remove_all(folder + "saves");
    Director director;
    Scene* scene = director.CreateScene("House");
    CatDatabase* db = scene->AddComponent<CatDatabase>(scene->create_entity());
    QuilSaveFile save;
    open_save(save, folder, "bench.sav");
    random_seed(thread_random, 3);
    for (int i = 0; i < kCats; ++i) db->CreateCat(3);
    for (const auto& entry : db->loaded_cats) saved_ids().push_back(entry.first);
    std::sort(saved_ids().begin(), saved_ids().end());
    db->Save(save);
    save.Close();
    path = folder + "saves/bench.sav";
    if (saved_ids().size() != static_cast<size_t>(kCats) || cat_rows(path) != kCats) {
        std::fprintf(stderr, "cats_bench: the loads' save %s holds %lld cats instead of %d\n", path.c_str(),
                     static_cast<long long>(cat_rows(path)), kCats);
        std::abort();
    }
    return path;
}

void BM_DatabaseSave10k(benchmark::State& state) {
    install_demo_content();
    // A user folder of its own: emptying it between saves must not take the loads' file away
    // when the benchmarks run interleaved.
    const std::string folder = bench_folder() + "save_side/";
    Director director;
    Scene* scene = director.CreateScene("House");
    CatDatabase* db = scene->AddComponent<CatDatabase>(scene->create_entity());
    random_seed(thread_random, 3);
    for (int i = 0; i < kCats; ++i) db->CreateCat(3);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder + "saves");
        QuilSaveFile save;
        open_save(save, folder, "save.sav");
        state.ResumeTiming();
        db->Save(save);
        state.PauseTiming();
        save.Close();
        if (!check_cats(state, "BM_DatabaseSave10k", cat_rows(folder + "saves/save.sav"))) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCats);
}
BENCHMARK(BM_DatabaseSave10k)->Unit(benchmark::kMillisecond);

// The same work as the database's save with plain SQLite calls: the same rows (each cat's
// compressed record, the family records and the name history) written with one prepared
// statement per table in one transaction, each record written and compressed inside the timer
// too (into buffers reused from row to row, as a careful hand would), and a file with the save
// file's write-ahead log and full syncs. The cats come from a database made as the other side's.
void BM_PlainSqliteSave10k(benchmark::State& state) {
    install_demo_content();
    Director director;
    Scene* scene = director.CreateScene("House");
    CatDatabase* cats = scene->AddComponent<CatDatabase>(scene->create_entity());
    random_seed(thread_random, 3);
    for (int i = 0; i < kCats; ++i) cats->CreateCat(3);
    const std::string path = bench_folder() + "plain.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE cats (key INTEGER PRIMARY KEY, data BLOB);", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE files (key TEXT PRIMARY KEY, data BLOB);", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO cats (key, data) VALUES (?, ?);", -1, &st, nullptr);
        ByteStream record;
        std::vector<uint8_t> block;
        for (const auto& [id, cat] : cats->loaded_cats) {
            record.restart_writing();
            SerializeCatData(*cat, record, false);
            const int32_t n = record.size();
            const size_t need = static_cast<size_t>(LZ4_compressBound(n)) + 4;
            if (block.size() < need) block.resize(need);
            std::memcpy(block.data(), &n, 4);
            const int packed = LZ4_compress_default(reinterpret_cast<const char*>(record.data()),
                                                    reinterpret_cast<char*>(block.data() + 4), n,
                                                    static_cast<int>(block.size() - 4));
            sqlite3_bind_int64(st, 1, id);
            sqlite3_bind_blob(st, 2, block.data(), packed + 4, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO files (key, data) VALUES (?, ?);", -1, &st, nullptr);
        ByteStream names;
        names.write(static_cast<uint64_t>(cats->name_history.size()));
        for (const std::u16string& name : cats->name_history) {
            names.write(static_cast<uint64_t>(name.size()));
            names.write(name.data(), static_cast<int32_t>(name.size() * 2));
        }
        ByteStream family;
        cats->pedigree.Write(family);
        for (const auto& [key, stream] : {std::pair<const char*, const ByteStream*>{"name_gen_history_w", &names},
                                          std::pair<const char*, const ByteStream*>{"pedigree", &family}}) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_blob(st, 2, stream->data(), stream->size(), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        if (!check_cats(state, "BM_PlainSqliteSave10k", cat_rows(path))) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCats);
}
BENCHMARK(BM_PlainSqliteSave10k)->Unit(benchmark::kMillisecond);

// Opening the slot (its file check reads every page, and the unlocks) is not the cats' load and
// stays outside both sides' timers; each side then reads the id counter, the name history and the
// family records, and fetches, decompresses and decodes all 10,000 records into cats kept in
// memory, in one read transaction.
void database_load(benchmark::State& state, bool in_one_read) {
    const std::string path = saved_cats();
    const std::string folder = bench_folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto director = std::make_unique<Director>();
        Scene* scene = director->CreateScene("House");
        CatDatabase* db = scene->AddComponent<CatDatabase>(scene->create_entity());
        QuilSaveFile save;
        open_save(save, folder, "bench.sav");
        state.ResumeTiming();
        db->Load(save);
        int found = 0;
        {
            std::optional<CatDatabase::BulkRead> together;
            if (in_one_read) together.emplace(*db);
            for (int64_t id : saved_ids()) found += db->GetCat(id) != nullptr;
        }
        state.PauseTiming();
        if (!check_cats(state, in_one_read ? "BM_DatabaseLoad10k" : "BM_DatabaseLoad10kCatByCat", found)) {
            state.ResumeTiming();
            break;
        }
        save.Close();
        director.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCats);
}

void BM_DatabaseLoad10k(benchmark::State& state) { database_load(state, true); }
BENCHMARK(BM_DatabaseLoad10k)->Unit(benchmark::kMillisecond);

// The same without the one read around it: every cat takes and drops the log's read lock.
void BM_DatabaseLoad10kCatByCat(benchmark::State& state) { database_load(state, false); }
BENCHMARK(BM_DatabaseLoad10kCatByCat)->Unit(benchmark::kMillisecond);

// One cat of the plain load: a function of its own, kept out of line, so that callgrind gives
// its instructions per cat beside the database's GetCat.
[[gnu::noinline]] void plain_read_cat(sqlite3_stmt* st, int64_t id, std::vector<uint8_t>& decoded,
                                      std::vector<std::unique_ptr<CatData>>& cats) {
    sqlite3_bind_int64(st, 1, id);
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* block = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
        const int n = sqlite3_column_bytes(st, 0);
        int32_t length = 0;
        std::memcpy(&length, block, 4);
        if (decoded.size() < static_cast<size_t>(length)) decoded.resize(static_cast<size_t>(length));
        LZ4_decompress_safe(reinterpret_cast<const char*>(block + 4), reinterpret_cast<char*>(decoded.data()), n - 4,
                            length);
        ByteStream record(decoded.data(), length);
        auto cat = std::make_unique<CatData>();
        cat->id = id;
        SerializeCatData(*cat, record, false);
        cats.push_back(std::move(cat));
    }
    sqlite3_reset(st);
}

// The same reads with plain SQLite calls and the same decoders: one prepared statement per
// table, a decode buffer reused from row to row, and each record decoded into a cat of its own.
void BM_PlainSqliteLoad10k(benchmark::State& state) {
    const std::string path = saved_cats();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        std::vector<std::unique_ptr<CatData>> cats;
        cats.reserve(kCats);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        int64_t counter = 0;
        sqlite3_prepare_v2(db, "SELECT MAX(key) FROM cats;", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) counter = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT data FROM properties WHERE key = 'catid_counter';", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) counter = std::max<int64_t>(counter, sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(counter);
        sqlite3_prepare_v2(db, "SELECT data FROM files WHERE key = ?;", -1, &st, nullptr);
        std::deque<std::u16string> names;
        sqlite3_bind_text(st, 1, "name_gen_history_w", -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            ByteStream in(sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0));
            uint64_t count = 0;
            in.read(count);
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t length = 0;
                in.read(length);
                std::u16string n(static_cast<size_t>(length), u'\0');
                for (char16_t& unit : n) in.read(unit);
                names.push_back(std::move(n));
            }
        }
        sqlite3_reset(st);
        Pedigree family;
        sqlite3_bind_text(st, 1, "pedigree", -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            ByteStream in(sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0));
            family.Read(in, nullptr);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT data FROM cats WHERE key = ?;", -1, &st, nullptr);
        std::vector<uint8_t> decoded;
        for (int64_t id : saved_ids()) plain_read_cat(st, id, decoded, cats);
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(cats.data());
        benchmark::DoNotOptimize(names.size());
        state.PauseTiming();
        if (!check_cats(state, "BM_PlainSqliteLoad10k", static_cast<int64_t>(cats.size()))) {
            state.ResumeTiming();
            break;
        }
        sqlite3_close(db);
        cats.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCats);
}
BENCHMARK(BM_PlainSqliteLoad10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brennic
