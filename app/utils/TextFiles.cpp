// Whole-file text helpers shared by the configuration, the mods folder and the list files.
#include "app/utils/TextFiles.h"

#include "app/utils/Errors.h"

#include <QFile>
#include <QSaveFile>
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

void write_file_atomic(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!f.commit())
        throw QuilmendError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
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

}  // namespace brennic
