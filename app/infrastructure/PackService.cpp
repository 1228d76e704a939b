// Pack reading and writing, front to back, one chunk of one entry in memory at a time.
#include "app/infrastructure/PackService.h"

#include "app/utils/Errors.h"

#include <QStringDecoder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace brennic {

namespace {

constexpr size_t kChunk = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

fs::path to_path(const QString& s) { return fs::path(s.toStdString()); }
QString from_path(const fs::path& p) { return QString::fromStdString(p.string()); }

QString sys_message(const QString& what, const fs::path& p) {
    return QStringLiteral("%1 %2: %3").arg(what, from_path(p), QString::fromLocal8Bit(std::strerror(errno)));
}

bool valid_utf8(const std::string& s) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    (void)dec.decode(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    return !dec.hasError();
}

// Reads exactly n bytes or reports how many arrived.
size_t read_some(std::FILE* f, void* buf, size_t n) { return std::fread(buf, 1, n, f); }

template <typename T>
bool read_le(std::FILE* f, T& out) {
    unsigned char b[sizeof(T)];
    if (read_some(f, b, sizeof(T)) != sizeof(T)) return false;
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i);
    out = static_cast<T>(v);
    return true;
}

template <typename T>
void append_le(std::string& out, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Entry {
    std::string path;
    int32_t size = 0;
};

// A stored name that may only ever land below the output folder: relative, "/" separated,
// no "..", no backslash, no drive.
bool safe_relative_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return name.back() != '/';
}

bool inside(const fs::path& p, const fs::path& root) {
    auto pi = p.begin();
    for (auto ri = root.begin(); ri != root.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // trailing separator of root
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

// Creates the parent folders of name below root, refusing any existing link that leads out of
// root. Returns the target path, or an empty path when the entry must be skipped.
fs::path prepare_target(const fs::path& root_canon, const std::string& name) {
    fs::path cur = root_canon;
    const fs::path rel(name);
    std::vector<fs::path> parts(rel.begin(), rel.end());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "." || parts[i].empty()) continue;
        cur /= parts[i];
        std::error_code ec;
        const auto st = fs::symlink_status(cur, ec);
        const bool last = i + 1 == parts.size();
        if (!ec && fs::is_symlink(st)) {
            // Strict resolution: a dangling link resolves "weakly" to itself, inside the folder,
            // while opening it for writing would create its target wherever that points.
            const fs::path resolved = fs::canonical(cur, ec);
            if (ec || !inside(resolved, root_canon)) return {};
        }
        if (last) {
            if (!ec && fs::is_directory(fs::status(cur, ec))) return {};
            break;
        }
        if (ec || !fs::exists(st)) {
            fs::create_directory(cur, ec);
            if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2")
                                            .arg(from_path(cur), QString::fromStdString(ec.message())));
        } else if (!fs::is_directory(fs::status(cur, ec))) {
            return {};  // a file stands where a folder of the name should be
        }
    }
    if (cur == root_canon) return {};
    return cur;
}

}  // namespace

void PackService::unpack(const QString& game_dir, const QString& out_dir, const PackProgress& progress) const {
    const fs::path pack = to_path(game_dir) / "resources.qarc";
    std::error_code ec;
    if (!fs::exists(pack, ec)) throw QuilmendError(QStringLiteral("resources.qarc not found in: ") + game_dir);

    fs::create_directories(to_path(out_dir), ec);
    if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2").arg(out_dir, QString::fromStdString(ec.message())));
    const fs::path root = fs::canonical(to_path(out_dir), ec);
    if (ec) throw QuilmendError(QStringLiteral("Cannot resolve %1: %2").arg(out_dir, QString::fromStdString(ec.message())));

    File in(std::fopen(pack.c_str(), "rb"));
    if (!in) throw QuilmendError(sys_message(QStringLiteral("Cannot open"), pack));
    const auto pack_size = static_cast<int64_t>(fs::file_size(pack, ec));
    if (ec) throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(from_path(pack), QString::fromStdString(ec.message())));

    int32_t count = 0;
    if (!read_le(in.get(), count)) throw QuilmendError(QStringLiteral("pack truncated: no entry count"));

    // The whole table is read and checked before any file is written. Each record takes at
    // least six bytes, so the reservation is capped by the bytes the file holds.
    std::vector<Entry> table;
    if (count > 0) table.reserve(static_cast<size_t>(std::min<int64_t>(count, std::max<int64_t>(0, pack_size - 4) / 6)));
    for (int32_t i = 0; i < count; ++i) {
        int16_t len = 0;
        if (!read_le(in.get(), len)) throw QuilmendError(QStringLiteral("pack truncated in the table at entry %1").arg(i + 1));
        if (len < 0) throw QuilmendError(QStringLiteral("pack invalid: negative path length at entry %1").arg(i + 1));
        std::string name(static_cast<size_t>(len), '\0');
        if (len > 0 && read_some(in.get(), name.data(), name.size()) != name.size())
            throw QuilmendError(QStringLiteral("pack truncated in the table at entry %1").arg(i + 1));
        if (!valid_utf8(name)) throw QuilmendError(QStringLiteral("pack invalid: path of entry %1 is not UTF-8").arg(i + 1));
        // The game reads a name up to its first zero byte; the files must carry the same name.
        if (const auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
        int32_t size = 0;
        if (!read_le(in.get(), size)) throw QuilmendError(QStringLiteral("pack truncated in the table at entry %1").arg(i + 1));
        if (size < 0) throw QuilmendError(QStringLiteral("pack invalid: negative size at entry %1").arg(i + 1));
        table.push_back({std::move(name), size});
    }

    std::vector<char> buf(kChunk);
    const auto total = static_cast<int64_t>(table.size());
    const long table_end = std::ftell(in.get());
    int64_t pos = table_end < 0 ? 0 : static_cast<int64_t>(table_end);
    for (size_t i = 0; i < table.size(); ++i) {
        const Entry& e = table[i];
        // An entry whose bytes run past the end of the pack is not written at all: opening its
        // target would replace a good file from an earlier unpack with a cut-off one.
        if (pack_size - pos < e.size)
            throw QuilmendError(QStringLiteral("pack truncated: entry %1 (%2) ends %3 bytes early")
                                    .arg(i + 1).arg(QString::fromStdString(e.path)).arg(e.size - std::max<int64_t>(0, pack_size - pos)));
        pos += e.size;
        fs::path target;
        if (safe_relative_name(e.path)) target = prepare_target(root, e.path);
        File out;
        if (!target.empty()) {
            out.reset(std::fopen(target.c_str(), "wb"));
            if (!out) throw QuilmendError(sys_message(QStringLiteral("Cannot write"), target));
        }
        int64_t left = e.size;
        while (left > 0) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kChunk)));
            const size_t got = read_some(in.get(), buf.data(), want);
            if (out && got > 0 && std::fwrite(buf.data(), 1, got, out.get()) != got)
                throw QuilmendError(sys_message(QStringLiteral("Cannot write"), target));
            left -= static_cast<int64_t>(got);
            if (got < want) {
                out.reset();
                throw QuilmendError(QStringLiteral("pack truncated: entry %1 (%2) ends %3 bytes early")
                                        .arg(i + 1).arg(QString::fromStdString(e.path)).arg(left));
            }
        }
        if (out && std::fclose(out.release()) != 0) throw QuilmendError(sys_message(QStringLiteral("Cannot write"), target));
        if (progress) progress(static_cast<int64_t>(i) + 1, total);
    }
}

void PackService::repack(const QString& source_dir, const QString& pack_path, const PackProgress& progress) const {
    const fs::path src = to_path(source_dir);
    std::error_code ec;
    if (!fs::is_directory(src, ec)) throw QuilmendError(QStringLiteral("Source folder does not exist: ") + source_dir);
    const fs::path target = to_path(pack_path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2")
                                        .arg(from_path(target.parent_path()), QString::fromStdString(ec.message())));
    }

    // Every path and size is checked before the pack is touched: the format cannot hold a path
    // over 32767 bytes or an entry of 2 GiB or more.
    struct Item {
        fs::path file;
        std::string name;
        int32_t size;
    };
    std::vector<Item> items;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().lexically_relative(src).generic_string();
        if (name.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            throw QuilmendError(QStringLiteral("Path too long for the pack: %1").arg(QString::fromStdString(name)));
        if (!valid_utf8(name)) throw QuilmendError(QStringLiteral("Path is not UTF-8: %1").arg(from_path(it->path())));
        const auto size = it->file_size(ec);
        if (ec) break;
        if (size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()))
            throw QuilmendError(QStringLiteral("File too large for the pack: %1").arg(QString::fromStdString(name)));
        items.push_back({it->path(), name, static_cast<int32_t>(size)});
        if (items.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw QuilmendError(QStringLiteral("Too many files for the pack"));
    }
    if (ec) throw QuilmendError(QStringLiteral("Cannot list %1: %2").arg(source_dir, QString::fromStdString(ec.message())));

    std::string table;
    append_le<int32_t>(table, static_cast<int32_t>(items.size()));
    for (const Item& item : items) {
        append_le<int16_t>(table, static_cast<int16_t>(item.name.size()));
        table += item.name;
        append_le<int32_t>(table, item.size);
    }

    const fs::path tmp = target.string() + ".tmp-quilmend";
    File out(std::fopen(tmp.c_str(), "wb"));
    if (!out) throw QuilmendError(sys_message(QStringLiteral("Cannot write"), tmp));
    auto fail = [&](const QString& message) {
        out.reset();
        fs::remove(tmp, ec);
        throw QuilmendError(message);
    };
    if (std::fwrite(table.data(), 1, table.size(), out.get()) != table.size()) fail(sys_message(QStringLiteral("Cannot write"), tmp));

    std::vector<char> buf(kChunk);
    const auto total = static_cast<int64_t>(items.size());
    try {
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        File in(std::fopen(item.file.c_str(), "rb"));
        if (!in) fail(sys_message(QStringLiteral("Cannot read"), item.file));
        int64_t left = item.size;
        while (left > 0) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kChunk)));
            const size_t got = read_some(in.get(), buf.data(), want);
            if (got != want) fail(QStringLiteral("File changed while packing: %1").arg(from_path(item.file)));
            if (std::fwrite(buf.data(), 1, got, out.get()) != got) fail(sys_message(QStringLiteral("Cannot write"), tmp));
            left -= static_cast<int64_t>(got);
        }
        // A file that grew after it was measured would no longer match its table size.
        if (std::fgetc(in.get()) != EOF) fail(QStringLiteral("File changed while packing: %1").arg(from_path(item.file)));
        if (progress) progress(static_cast<int64_t>(i) + 1, total);
    }
    } catch (...) {
        // Whatever stopped the write (including the progress callback), the old pack stays.
        out.reset();
        fs::remove(tmp, ec);
        throw;
    }
    if (std::fflush(out.get()) != 0 || std::fclose(out.release()) != 0) fail(sys_message(QStringLiteral("Cannot write"), tmp));
    fs::rename(tmp, target, ec);
    if (ec) {
        const QString why = QString::fromStdString(ec.message());
        fs::remove(tmp, ec);
        throw QuilmendError(QStringLiteral("Cannot replace %1: %2").arg(pack_path, why));
    }
}

}  // namespace brennic
