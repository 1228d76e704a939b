// Labels of buttons and menu entries come from translation files and file names: an "&" in them
// is shown as written, never taken for a keyboard mnemonic that would hide it.
#pragma once

#include <QString>

namespace brennic {

inline QString plain_label(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace brennic
