// Platform utilities over the strategy of the running system.
#include "app/utils/Platform.h"

#include "app/core/strategies/PlatformStrategy.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brennic {

QString get_executable_dir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object (tools, early start-up) the running file names itself.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

void open_file_or_folder(const QString& path) { PlatformFactory::create()->open_path(path); }

}  // namespace brennic
