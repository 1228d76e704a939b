// Path strategies. "Inside the game folder" compares whole components after making both paths
// absolute and clean, so "/games/QuillmoorExtra" is not taken for a folder of "/games/Quillmoor".
#include "app/core/strategies/PathStrategy.h"

#include <QDir>
#include <QFileInfo>

namespace brennic {

// Outside Windows the factory picks the strategy by what lies in the game folder, and that choice
// decides both how mod paths are written and whether mods outside the folder cause a warning. The
// containment test works on path text alone: links are not resolved and relative paths count from
// the current directory.
bool path_is_inside(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (p == f) return true;
    // The root "/" already ends in a slash; a second one would give "//", which no clean path
    // below it starts with.
    const QString prefix = f.endsWith(QChar('/')) ? f : f + QChar('/');
    return p.startsWith(prefix);
}

QStringList NativePathStrategy::convert_mod_paths(const QStringList& paths, const QString&) const { return paths; }

bool NativePathStrategy::should_warn_about_external_mods(const QStringList&, const QString&) const { return false; }

QString ProtonPathStrategy::_convert_to_proton_path(const QString& path) {
    QString p = path;
    p.replace(QDir::separator(), QChar('/'));
    // "/home/mods/A" becomes "Z:/home/mods/A".
    return QStringLiteral("Z:") + p;
}

QStringList ProtonPathStrategy::convert_mod_paths(const QStringList& paths, const QString&) const {
    QStringList out;
    for (const QString& p : paths) out.push_back(_convert_to_proton_path(p));
    return out;
}

bool ProtonPathStrategy::should_warn_about_external_mods(const QStringList& mod_paths, const QString& game_dir) const {
    // One outside folder is enough; an empty list gives no warning.
    for (const QString& p : mod_paths)
        if (!path_is_inside(p, game_dir)) return true;
    return false;
}

std::unique_ptr<PathStrategy> PathStrategyFactory::create(const QString& game_dir) {
#ifdef _WIN32
    Q_UNUSED(game_dir);
    return std::make_unique<NativePathStrategy>();
#else
    // A folder of this name does not count, and the native form is used.
    if (QFileInfo(QDir(game_dir).filePath(QStringLiteral("Quillmoor.exe"))).isFile())
        return std::make_unique<ProtonPathStrategy>();
    return std::make_unique<NativePathStrategy>();
#endif
}

}  // namespace brennic
