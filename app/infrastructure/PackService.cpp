// Pack reading and writing, front to back, one chunk of one entry in memory at a time.
// Plain POSIX descriptors: every file is checked to be a regular file on the descriptor that is
// read, so a FIFO or device in the tree is never opened for blocking reads.
#include "app/infrastructure/PackService.h"
#include "resource_manager/PackTable.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace brennic {

namespace {

constexpr size_t kChunk = 1 << 20;
// Temporary files of ours: unpack writes ".qm-part-<pid>-<n>" beside each entry's file, repack
// writes "<pack>.tmp-quilmend-<pid>". Older versions used the pack name without the pid.
constexpr std::string_view kPartPrefix = ".qm-part-";
constexpr std::string_view kPackTmpSuffix = ".tmp-quilmend";

fs::path to_path(const QString& s) { return fs::path(QFile::encodeName(s).toStdString()); }
QString from_path(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }

QString errno_text() { return QString::fromLocal8Bit(std::strerror(errno)); }

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports the result, which for a written file is the last chance to see an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool valid_utf8(std::string_view s) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The decoder works lazily: the error flag is only set once the result is turned into text.
    const QString text = dec.decode(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    return !dec.hasError();
}

// A stored name as the user sees it: quoted text, or its bytes in hexadecimal when it is not UTF-8.
QString shown_name(std::string_view name) {
    if (valid_utf8(name)) return QStringLiteral("\"%1\"").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    QString hex;
    for (const char c : name) hex += QStringLiteral("%1 ").arg(static_cast<unsigned char>(c), 2, 16, QChar('0'));
    return QStringLiteral("(bytes %1)").arg(hex.trimmed());
}

bool pid_alive(long pid) {
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid in a temporary name of ours ("<prefix><pid>" or "<prefix><pid>-<n>"), or -1.
long pid_in(std::string_view rest) {
    long pid = 0;
    size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        pid = pid * 10 + (rest[i] - '0');
        if (pid > std::numeric_limits<int>::max()) return -1;
    }
    if (i == 0 || (i < rest.size() && rest[i] != '-')) return -1;
    return pid;
}

bool is_unpack_part(const std::string& file_name) { return file_name.starts_with(kPartPrefix); }
bool stale_unpack_part(const std::string& file_name) {
    return !pid_alive(pid_in(std::string_view(file_name).substr(kPartPrefix.size())));
}

// Reads up to n bytes, fewer only at the end of the file.
ssize_t read_full(int fd, char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

bool write_full(int fd, const char* buf, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, buf, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        buf += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

template <typename T>
void append_le(std::string& out, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Why a stored name may not be written, or empty when it may: relative, "/" separated, no "..",
// no backslash, no drive.
QString unsafe_name_reason(const std::string& name) {
    if (name.empty()) return QStringLiteral("the path is empty");
    if (name[0] == '/') return QStringLiteral("the path is absolute");
    if (name.find('\\') != std::string::npos) return QStringLiteral("the path holds a backslash");
    if (name.size() >= 2 && name[1] == ':') return QStringLiteral("the path names a drive");
    if (name.back() == '/') return QStringLiteral("the path names a folder");
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, end - start);
        if (part == "..") return QStringLiteral("the path leads out of the folder");
        // Such a file would be taken for a leftover of a killed unpack and never packed.
        if (part.starts_with(kPartPrefix)) return QStringLiteral("the name is kept for temporary files");
        start = end + 1;
    }
    return {};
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
// root. Returns the target path, or an empty path with the reason when the entry must be skipped.
fs::path prepare_target(const fs::path& root_canon, const std::string& name, QString& why) {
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
            // while writing through it would create its target wherever that points.
            const fs::path resolved = fs::canonical(cur, ec);
            if (ec || !inside(resolved, root_canon)) {
                why = QStringLiteral("a link on its path leads out of the folder");
                return {};
            }
        }
        if (last) {
            if (!ec && fs::is_directory(fs::status(cur, ec))) {
                why = QStringLiteral("a folder stands where the file should go");
                return {};
            }
            break;
        }
        if (ec || !fs::exists(st)) {
            fs::create_directory(cur, ec);
            if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2")
                                            .arg(from_path(cur), QString::fromStdString(ec.message())));
        } else if (!fs::is_directory(fs::status(cur, ec))) {
            why = QStringLiteral("a file stands where a folder of its path should be");
            return {};
        }
    }
    if (cur == root_canon) {
        why = QStringLiteral("the path names the folder itself");
        return {};
    }
    return cur;
}

QString written_summary(int64_t written, int64_t total, int64_t last_index, const std::string& last_name) {
    if (written == 0) return QStringLiteral("No entry of the %1 in the pack was written.").arg(total);
    return QStringLiteral("%1 of the %2 entries were written, up to entry %3 (%4); no file was left half written.")
        .arg(written).arg(total).arg(last_index).arg(shown_name(last_name));
}

}  // namespace

PackReport PackService::unpack(const QString& game_dir, const QString& out_dir, const PackProgress& progress) const {
    const fs::path pack = to_path(game_dir) / "resources.qarc";
    std::error_code ec;
    if (!fs::exists(pack, ec))
        throw QuilmendError(QStringLiteral("resources.qarc not found in: ") + game_dir);

    Fd in(::open(pack.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!in) throw QuilmendError(QStringLiteral("Cannot open %1: %2").arg(from_path(pack), errno_text()));
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(from_path(pack), errno_text()));
    if (!S_ISREG(st.st_mode)) throw QuilmendError(QStringLiteral("Not a regular file: %1").arg(from_path(pack)));
    const auto pack_size = static_cast<int64_t>(st.st_size);

    // The output folder lies in the mods folder, where a downloaded mod may have brought a link of
    // its name: unpacking through it would overwrite files wherever it points. The repack refuses
    // such a source for the same reason.
    const fs::path out_path = to_path(out_dir);
    if (fs::is_symlink(fs::symlink_status(out_path, ec)))
        throw QuilmendError(QStringLiteral("Output folder %1 is a link to %2; only a real folder is unpacked into.")
                                .arg(out_dir, from_path(fs::read_symlink(out_path, ec))));
    fs::create_directories(out_path, ec);
    if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2").arg(out_dir, QString::fromStdString(ec.message())));
    const fs::path root = fs::canonical(out_path, ec);
    if (ec) throw QuilmendError(QStringLiteral("Cannot resolve %1: %2").arg(out_dir, QString::fromStdString(ec.message())));

    // The whole table is read and checked before any file is written.
    PackTable pack_table;
    std::string problem;
    if (!read_pack_table(in.get(), pack_size, pack_table, problem))
        throw QuilmendError(QStringLiteral("pack invalid: %1").arg(QString::fromStdString(problem)));
    const std::vector<PackRecord>& table = pack_table.records;
    for (size_t i = 0; i < table.size(); ++i)
        if (!valid_utf8(table[i].path))
            throw QuilmendError(QStringLiteral("pack invalid: the path of entry %1 is not UTF-8 %2").arg(i + 1).arg(shown_name(table[i].path)));
    // The contents follow the table back to back, so they are read front to back from there.
    int64_t pos = pack_table.data_start;
    if (::lseek(in.get(), static_cast<off_t>(pos), SEEK_SET) != static_cast<off_t>(pos))
        throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(from_path(pack), errno_text()));

    PackReport report;
    report.total = static_cast<int64_t>(table.size());
    std::vector<char> buf(kChunk);
    const std::string part_base = std::string(kPartPrefix) + std::to_string(::getpid()) + "-";
    int64_t last_index = 0;
    std::string last_name;
    fs::path part;  // the temporary file being written, removed on any failure
    try {
        for (size_t i = 0; i < table.size(); ++i) {
            const PackRecord& e = table[i];
            // An entry whose bytes run past the end of the pack is not written at all: it would
            // only replace a good file from an earlier unpack with a cut-off one.
            if (pack_size - pos < e.size)
                throw QuilmendError(QStringLiteral("pack truncated: entry %1 (%2) ends %3 bytes early")
                                        .arg(QString::number(i + 1), shown_name(e.path),
                                             QString::number(e.size - std::max<int64_t>(0, pack_size - pos))));
            pos += e.size;
            QString why = unsafe_name_reason(e.path);
            fs::path target;
            if (why.isEmpty()) target = prepare_target(root, e.path, why);
            Fd out;
            if (!target.empty()) {
                part = target.parent_path() / (part_base + std::to_string(i));
                out.reset(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
                if (!out) {
                    part.clear();
                    throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(target), errno_text()));
                }
            } else {
                report.refused.push_back(QStringLiteral("entry %1 %2: %3").arg(i + 1).arg(shown_name(e.path), why));
            }
            int64_t left = e.size;
            while (left > 0) {
                const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kChunk)));
                const ssize_t got = read_full(in.get(), buf.data(), want);
                if (got < 0) throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(from_path(pack), errno_text()));
                if (out && got > 0 && !write_full(out.get(), buf.data(), static_cast<size_t>(got)))
                    throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(target), errno_text()));
                left -= got;
                if (static_cast<size_t>(got) < want)
                    throw QuilmendError(QStringLiteral("pack truncated: entry %1 (%2) ends %3 bytes early")
                                            .arg(QString::number(i + 1), shown_name(e.path), QString::number(left)));
            }
            if (out) {
                // No fsync per entry: a killed process leaves the page cache intact, and syncing
                // tens of thousands of small files would make the unpack crawl.
                if (!out.close()) throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(target), errno_text()));
                if (::rename(part.c_str(), target.c_str()) != 0)
                    throw QuilmendError(QStringLiteral("Cannot replace %1: %2").arg(from_path(target), errno_text()));
                part.clear();
                ++report.written;
                last_index = static_cast<int64_t>(i) + 1;
                last_name = e.path;
            }
            if (progress) progress(static_cast<int64_t>(i) + 1, report.total);
        }
    } catch (const std::exception& e) {
        if (!part.empty()) ::unlink(part.c_str());
        const QString message =
            error_text(e) + QStringLiteral("\n") + written_summary(report.written, report.total, last_index, last_name);
        if (dynamic_cast<const PackCancelled*>(&e)) throw PackCancelled(message);
        throw QuilmendError(message);
    }
    return report;
}

PackReport PackService::repack(const QString& source_dir, const QString& pack_path, const PackProgress& progress) const {
    const fs::path src = to_path(source_dir);
    std::error_code ec;
    if (!fs::is_directory(src, ec)) throw QuilmendError(QStringLiteral("Source folder does not exist: ") + source_dir);
    // A link of that name (one a downloaded mod brought along, say) would make anything on the
    // machine the source of the game's pack.
    if (fs::is_symlink(fs::symlink_status(src, ec)))
        throw QuilmendError(QStringLiteral("Source folder %1 is a link to %2; only a real folder is packed.")
                                .arg(source_dir, from_path(fs::read_symlink(src, ec))));
    const fs::path src_canon = fs::canonical(src, ec);
    if (ec) throw QuilmendError(QStringLiteral("Cannot resolve %1: %2").arg(source_dir, QString::fromStdString(ec.message())));
    const fs::path target = to_path(pack_path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) throw QuilmendError(QStringLiteral("Cannot create folder %1: %2")
                                        .arg(from_path(target.parent_path()), QString::fromStdString(ec.message())));
    }
    remove_stale_temporaries(pack_path);

    // Every path and size is checked before the pack is touched: the format cannot hold a path
    // over 32767 bytes or an entry of 2 GiB or more.
    struct Item {
        fs::path file;  // for a link, the file it leads to, so that what was checked is what is read
        std::string name;
        int32_t size;
    };
    PackReport report;
    std::vector<Item> items;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string file_name = file.filename().string();
        const bool link = it->is_symlink(ec);
        if (ec) break;
        if (!link && is_unpack_part(file_name)) {
            // A temporary file of an unpack that was killed: never packed, and removed once no
            // running unpack can still be writing it.
            if (stale_unpack_part(file_name)) fs::remove(file, ec);
            ec.clear();
            continue;
        }
        const std::string name = file.lexically_relative(src).generic_string();
        fs::path read_from = file;
        if (link) {
            read_from = fs::canonical(file, ec);
            if (ec) {
                ec.clear();
                report.refused.push_back(QStringLiteral("%1: a broken link").arg(shown_name(name)));
                continue;
            }
            if (!inside(read_from, src_canon)) {
                report.refused.push_back(QStringLiteral("%1: a link that leads out of the folder, to %2")
                                             .arg(shown_name(name), from_path(read_from)));
                continue;
            }
            // A link to a folder inside is not descended into, so nothing is packed twice.
            if (!fs::is_regular_file(read_from, ec)) {
                ec.clear();
                continue;
            }
        } else if (!it->is_regular_file(ec)) {
            if (!ec && !it->is_directory(ec))
                report.refused.push_back(QStringLiteral("%1: not a regular file").arg(shown_name(name)));
            ec.clear();
            continue;
        }
        if (name.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            throw QuilmendError(QStringLiteral("Path too long for the pack: %1").arg(shown_name(name)));
        if (!valid_utf8(name)) throw QuilmendError(QStringLiteral("Path is not UTF-8: %1").arg(shown_name(name)));
        const auto size = link ? fs::file_size(read_from, ec) : it->file_size(ec);
        if (ec) break;
        if (size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()))
            throw QuilmendError(QStringLiteral("File too large for the pack: %1").arg(shown_name(name)));
        items.push_back({read_from, name, static_cast<int32_t>(size)});
        if (items.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw QuilmendError(QStringLiteral("Too many files for the pack"));
    }
    if (ec) throw QuilmendError(QStringLiteral("Cannot list %1: %2").arg(source_dir, QString::fromStdString(ec.message())));
    report.total = static_cast<int64_t>(items.size());

    // The output is gathered in a large buffer: tens of thousands of small files must not cost
    // a write call each.
    std::string out_buf;
    out_buf.reserve(4 * kChunk);
    append_le<int32_t>(out_buf, static_cast<int32_t>(items.size()));
    for (const Item& item : items) {
        append_le<int16_t>(out_buf, static_cast<int16_t>(item.name.size()));
        out_buf += item.name;
        append_le<int32_t>(out_buf, item.size);
    }

    const fs::path tmp = target.string() + std::string(kPackTmpSuffix) + "-" + std::to_string(::getpid());
    Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!out) throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(tmp), errno_text()));
    auto flush = [&] {
        if (!write_full(out.get(), out_buf.data(), out_buf.size()))
            throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(tmp), errno_text()));
        out_buf.clear();
    };
    try {
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            Fd in(::open(item.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (!in) throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(from_path(item.file), errno_text()));
            struct stat st {};
            if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != item.size)
                throw QuilmendError(QStringLiteral("File changed while packing: %1").arg(from_path(item.file)));
            int64_t left = item.size;
            while (left > 0) {
                if (out_buf.size() >= out_buf.capacity()) flush();
                const size_t room = out_buf.capacity() - out_buf.size();
                const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(room)));
                const size_t at = out_buf.size();
                out_buf.resize(at + want);
                const ssize_t got = read_full(in.get(), out_buf.data() + at, want);
                if (got != static_cast<ssize_t>(want))
                    throw QuilmendError(QStringLiteral("File changed while packing: %1").arg(from_path(item.file)));
                left -= got;
            }
            ++report.written;
            if (progress) progress(static_cast<int64_t>(i) + 1, report.total);
        }
        flush();
        // The pack replaces the game's only copy: it must be on disk before the rename.
        if (::fsync(out.get()) != 0 || !out.close())
            throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(from_path(tmp), errno_text()));
        if (::rename(tmp.c_str(), target.c_str()) != 0)
            throw QuilmendError(QStringLiteral("Cannot replace %1: %2").arg(pack_path, errno_text()));
    } catch (const std::exception& e) {
        // Whatever stopped the write (the progress callback included), the old pack stays.
        out.reset();
        ::unlink(tmp.c_str());
        const QString message = error_text(e) + QStringLiteral("\nThe old resources.qarc was left as it was.");
        if (dynamic_cast<const PackCancelled*>(&e)) throw PackCancelled(message);
        throw QuilmendError(message);
    }
    return report;
}

int PackService::remove_stale_temporaries(const QString& pack_path) {
    const fs::path target = to_path(pack_path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string stem = target.filename().string() + std::string(kPackTmpSuffix);
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (!n.starts_with(stem)) continue;
        const std::string_view rest = std::string_view(n).substr(stem.size());
        const bool ours = rest.empty() || (rest[0] == '-' && pid_in(rest.substr(1)) > 0);
        if (!ours || (!rest.empty() && pid_alive(pid_in(rest.substr(1))))) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace brennic
