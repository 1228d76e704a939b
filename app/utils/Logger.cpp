// Rotating log sink. Rotation happens before a write that would make the file reach the limit,
// so no file ever holds more than the limit (a single oversized line stands alone in its file).
#include "app/utils/Logger.h"

#include "app/utils/Errors.h"
#include "app/utils/Platform.h"

#include <QDateTime>
#include <QDir>
#include <memory>

namespace brennic {

Logger::Logger(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw QuilmendError(QStringLiteral("Cannot create log folder: %1").arg(folder));
    path_ = QDir(folder).filePath(QStringLiteral("quilmend.log"));
    open();
}

void Logger::open() {
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        throw QuilmendError(QStringLiteral("Cannot open log file %1: %2").arg(path_, file_.errorString()));
}

void Logger::rotate() {
    file_.close();
    QFile::remove(path_ + QStringLiteral(".%1").arg(kBackups));
    for (int i = kBackups - 1; i >= 1; --i) {
        const QString from = path_ + QStringLiteral(".%1").arg(i);
        if (QFile::exists(from)) QFile::rename(from, path_ + QStringLiteral(".%1").arg(i + 1));
    }
    QFile::rename(path_, path_ + QStringLiteral(".1"));
    open();
}

void Logger::write(const char* level, const QString& message) {
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    line += " | ";
    line += level;
    line += " | ";
    // A record is one line: a folder name with a line break in it must not start a line that
    // reads like a record of its own. Everything else is written as given.
    QString one_line = message;
    one_line.replace(QChar('\r'), QStringLiteral("\\r")).replace(QChar('\n'), QStringLiteral("\\n"));
    line += one_line.toUtf8();
#ifdef _WIN32
    line += "\r\n";
#else
    line += "\n";
#endif
    if (file_.size() + line.size() >= kMaxBytes && file_.size() > 0) rotate();
    file_.write(line);
    file_.flush();
}

Logger& get_logger() {
    static std::unique_ptr<Logger> logger;
    if (!logger) logger = std::make_unique<Logger>(QDir(get_executable_dir()).filePath(QStringLiteral("logs")));
    return *logger;
}

}  // namespace brennic
