// Whole-file text helpers shared by the configuration, the mods folder and the list files.
#include "app/utils/TextFiles.h"

#include "app/utils/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <QStringDecoder>

namespace brennic {

QByteArray read_file_bytes(const QString& path, qint64 max_bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw QuilmendError(QStringLiteral("Cannot open %1: %2").arg(path, f.errorString()));
    if (f.size() > max_bytes)
        throw QuilmendError(QStringLiteral("File too large: %1 (%2 bytes, at most %3)")
                                .arg(path).arg(f.size()).arg(max_bytes));
    // Read at most one byte past the cap so a file that grows while read is still refused.
    QByteArray data = f.read(max_bytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw QuilmendError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    if (data.size() > max_bytes)
        throw QuilmendError(QStringLiteral("File too large: %1").arg(path));
    return data;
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
        throw QuilmendError(QStringLiteral("Not valid UTF-8: %1").arg(path_for_message));
    return text;
}

QByteArray strip_bom(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return bytes.mid(3);
    return bytes;
}

QStringList non_blank_lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    QStringList out;
    for (const QString& line : t.split(QChar('\n'))) {
        const QString s = line.trimmed();
        if (!s.isEmpty()) out.push_back(s);
    }
    return out;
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
