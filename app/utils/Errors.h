// Failures that the mod manager's services raise to their callers; the controller shows what().
// FileNotFoundError lets the launch command tell a missing executable from other failures.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace brennic {

class QuilmendError : public std::runtime_error {
public:
    explicit QuilmendError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class FileNotFoundError : public QuilmendError {
public:
    using QuilmendError::QuilmendError;
};

// The message of any failure as text, for message boxes and the error output.
QString error_text(const std::exception& e);

// Names for a message box, one per line: the first max of them, then how many more there are,
// so a list of thousands still gives a box that fits on the screen.
QString capped_lines(const QStringList& lines, qsizetype max = 20);

}  // namespace brennic
