// A user folder of its own per test, and a look at a save through SQLite directly, as another
// program would see it.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "util/files/ByteStream.h"

namespace brennic::test {

// Little-endian pieces for records written by hand, as another program would write them.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& i64(int64_t v) { return raw(&v, 8); }
    Bytes& f64(double v) { return raw(&v, 8); }
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& str(const std::string& s) {
        i64(int64_t(s.size()));
        return raw(s.data(), s.size());
    }
    Bytes& raw(const void* p, size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
};

struct TempUserFolder {
    std::filesystem::path path;
    // `base` empty: the system's temporary folder.
    explicit TempUserFolder(const std::string& base = {}) {
        const std::filesystem::path root = base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
        std::string pattern = (root / "quill_saves_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    // A slot's timed backup runs on a thread of its own, which a test's director may still be
    // joining as the folder goes: a file it writes meanwhile is waited for, not thrown over.
    ~TempUserFolder() {
        for (int tries = 0; tries < 100; ++tries) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            if (!ec) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // With its trailing separator, as the application services give it.
    std::string folder() const { return path.string() + "/"; }
    std::string slot(const std::string& name) const { return folder() + "saves/" + name; }
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first column of the first row, as text ("" without a row or on an error).
inline std::string query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A database built by SQL text through SQLite directly, as another program would build it.
inline bool make_database(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The director-state record of a run with nothing in it, byte by byte as a save holds it:
// version 5, eight empty lists, four numbers, two empty lists, the empty team name and starting
// party.
inline void write_empty_run_record(ByteStream& s) {
    s.write(int32_t{5});
    for (int i = 0; i < 8; ++i) s.write(int64_t{0});
    for (int i = 0; i < 4; ++i) s.write(int32_t{0});
    for (int i = 0; i < 4; ++i) s.write(int64_t{0});
}

}  // namespace brennic::test
