// Game folder detection. Systems without a registry look at the Steam folders in the home folder;
// "libraryfolders.vdf" adds libraries whose path line holds a colon.
#include "app/core/services/GameDetector.h"

#include "app/core/models/Config.h"
#include "app/utils/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace brennic {

namespace {

QString game_in(const QString& library) {
    return QDir(library).filePath(QStringLiteral("steamapps/common/Quillmoor"));
}

}  // namespace

QString _check_steam_libraries(const QString& steam_path) {
    QStringList candidates{game_in(steam_path)};
    const QString vdf = QDir(steam_path).filePath(QStringLiteral("steamapps/libraryfolders.vdf"));
    if (QFileInfo::exists(vdf)) {
        try {
            QByteArray bytes = read_file_bytes(vdf, kMaxTextFileBytes);
            bytes.replace("\r\n", "\n").replace('\r', '\n');
            // Decoded line by line: a line that is not UTF-8 ends the reading, and the libraries
            // of the lines before it stay candidates.
            for (const QByteArray& raw : bytes.split('\n')) {
                const QString line = decode_utf8(raw, vdf);
                if (!line.toLower().contains(QStringLiteral("\"path\"")) || !line.contains(QChar(':'))) continue;
                const QStringList pieces = line.split(QChar('"'));
                if (pieces.size() < 4) continue;
                QString lib = pieces[3];
#ifdef _WIN32
                lib.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
#endif
                candidates.push_back(game_in(normalize_path_text(lib)));
            }
        } catch (const std::exception&) {
            // Unreadable or not UTF-8: the libraries read so far stay candidates.
        }
    }
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return c;
    return QString();
}

QString auto_detect_game_install() {
#if defined(_WIN32)
    // The registry lookup belongs to the Windows build; this build has no registry.
    return QString();
#else
    const QString home = QDir::homePath();
#if defined(__APPLE__)
    const QStringList steam_dirs{QDir(home).filePath(QStringLiteral("Library/Application Support/Steam")),
                                 QDir(home).filePath(QStringLiteral(".steam/steam"))};
#else
    const QStringList steam_dirs{QDir(home).filePath(QStringLiteral(".steam/steam")),
                                 QDir(home).filePath(QStringLiteral(".local/share/Steam")),
                                 QDir(home).filePath(QStringLiteral(".steam/steam"))};
#endif
    for (const QString& s : steam_dirs) {
        if (!QFileInfo::exists(s)) continue;
        const QString found = _check_steam_libraries(s);
        if (!found.isEmpty()) return found;
    }
    return QString();
#endif
}

}  // namespace brennic
