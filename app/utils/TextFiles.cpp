// Whole-file text helpers shared by the configuration, the mods folder and the list files.
#include "app/utils/TextFiles.h"

#include "app/utils/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennic {

QByteArray read_file_bytes(const QString& path, qint64 max_bytes) {
    // Opened without blocking and checked with fstat on the open descriptor: a FIFO named like a
    // list or a preview would otherwise hold the window thread until something writes to it.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw QuilmendError(QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode)) throw QuilmendError(QStringLiteral("Not a regular file: %1").arg(path));
    if (st.st_size > max_bytes)
        throw QuilmendError(QStringLiteral("File too large: %1 (%2 bytes, at most %3)")
                                .arg(path, QString::number(static_cast<qint64>(st.st_size)), QString::number(max_bytes)));
    // Read at most one byte past the cap so a file that grows while read is still refused.
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > max_bytes) throw QuilmendError(QStringLiteral("File too large: %1").arg(path));
            data.resize(static_cast<qsizetype>(std::min<qint64>(max_bytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (n == 0) break;
        got += n;
    }
    if (got > max_bytes) throw QuilmendError(QStringLiteral("File too large: %1").arg(path));
    data.resize(static_cast<qsizetype>(got));
    return data;
}

QStringList read_name_list(const QString& path) { return non_blank_lines(read_untrimmed_name_lines(path).join(QChar('\n'))); }

QStringList read_untrimmed_name_lines(const QString& path) {
    const QByteArray bytes = strip_bom(read_file_bytes(path, kMaxTextFileBytes));
    // Counted on the bytes first: splitting millions of lines into texts is what would take long.
    qsizetype lines = 0;
    bool in_line = false;
    for (const char c : bytes) {
        const bool eol = c == '\n' || c == '\r';
        if (!eol && !in_line && c != ' ' && c != '\t' && c != '\f' && c != '\v') {
            if (++lines > kMaxListEntries)
                throw QuilmendError(QStringLiteral("%1 lists more than %2 mods, more than a mod list may hold.")
                                        .arg(path, QString::number(kMaxListEntries)));
            in_line = true;
        } else if (eol) {
            in_line = false;
        }
    }
    QStringList names = non_blank_lines(decode_utf8(bytes, path), false);
    if (names.size() > kMaxListEntries)
        throw QuilmendError(QStringLiteral("%1 lists more than %2 mods, more than a mod list may hold.")
                                .arg(path, QString::number(kMaxListEntries)));
    return names;
}

void check_json_nesting(const QByteArray& bytes, const QString& path) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw QuilmendError(QStringLiteral("%1 is nested more than %2 levels deep; it is not a file this program "
                                                   "reads.").arg(path, QString::number(kMaxJsonDepth)));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

QString json_syntax_error(const QString& path, const QByteArray& bytes, qint64 offset) {
    qint64 line = 1;
    qint64 column = 1;
    const qint64 end = std::clamp<qint64>(offset, 0, bytes.size());
    for (qint64 i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("%1 is not valid JSON: it breaks off or goes wrong at line %2, column %3.")
        .arg(path, QString::number(line), QString::number(column));
}

void write_file_atomic(const QString& link_or_path, const QByteArray& bytes) {
    // A file kept elsewhere and linked here (a synced config.json) is replaced where it lives:
    // renaming over the link would turn it into a plain file that no longer reaches the original.
    const QFileInfo given(link_or_path);
    const QString path = given.isSymLink() && !given.canonicalFilePath().isEmpty() ? given.canonicalFilePath() : link_or_path;
    // A uniquely named file in the target's folder, renamed over the target only when every byte
    // is on disk: rename within one folder replaces the old file in one step.
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, tmp.errorString()));
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = tmp.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, tmp.errorString()));
        done += n;
    }
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0)
        throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, tmp.errorString()));
    // Keep the permissions an existing file had; a new file gets the usual ones.
    tmp.setPermissions(target.exists() ? QFile::permissions(path)
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw QuilmendError(QStringLiteral("Cannot replace %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    tmp.setAutoRemove(false);
}

QString decode_utf8(const QByteArray& bytes, const QString& path_for_message) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        throw QuilmendError(QStringLiteral("%1 is not UTF-8 text.").arg(path_for_message));
    return text;
}

QByteArray strip_bom(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return bytes.mid(3);
    return bytes;
}

QStringList non_blank_lines(const QString& text, bool trim) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    QStringList out;
    for (const QString& line : t.split(QChar('\n'))) {
        const QString s = line.trimmed();
        if (!s.isEmpty()) out.push_back(trim ? s : line);
    }
    return out;
}

bool code_point_less(const QString& a, const QString& b) {
    // UTF-8 bytes compare in code point order.
    return a.toUtf8() < b.toUtf8();
}

QByteArray join_lines(const QStringList& names) {
    QByteArray out;
#ifdef _WIN32
    const char* eol = "\r\n";
#else
    const char* eol = "\n";
#endif
    for (const QString& n : names) {
        out += n.toUtf8();
        out += eol;
    }
    return out;
}

QByteArray with_platform_line_ends(std::string text) {
#ifdef _WIN32
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    text.swap(crlf);
#endif
    return QByteArray::fromStdString(text);
}

}  // namespace brennic
