// The mod manager's rotating log, "quilmend.log" in "logs" beside the executable: one line per
// record, "time | LEVEL | message", rotated to ".1" .. ".3" before a line would reach 1 MiB.
#pragma once

#include <QFile>
#include <QString>

namespace brennic {

class Logger {
public:
    static constexpr qint64 kMaxBytes = 1048576;
    static constexpr int kBackups = 3;

    // Creates the folder and opens the file for appending; fails with a message when it cannot.
    explicit Logger(const QString& folder);

    void info(const QString& message) { write("INFO", message); }
    void warning(const QString& message) { write("WARNING", message); }
    void error(const QString& message) { write("ERROR", message); }

    QString file_path() const { return path_; }

private:
    void write(const char* level, const QString& message);
    void rotate();
    void open();

    QString path_;
    QFile file_;
};

// The program's one logger, set up on first use in the executable's "logs" folder.
Logger& get_logger();

}  // namespace brennic
