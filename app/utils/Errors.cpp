// Turns any caught failure into the text that the user sees.
#include "app/utils/Errors.h"

namespace brennic {

QString error_text(const std::exception& e) {
    if (const auto* q = dynamic_cast<const QuilmendError*>(&e)) return q->message();
    return QString::fromUtf8(e.what());
}

QString capped_lines(const QStringList& lines, qsizetype max) {
    QStringList shown = lines.mid(0, max);
    if (lines.size() > max) shown.push_back(QStringLiteral("... and %1 more").arg(lines.size() - max));
    return shown.join(QChar('\n'));
}

}  // namespace brennic
