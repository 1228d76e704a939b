// Game launcher. The game runs in its own folder, so a mod folder given relative to the mod
// manager's working folder is made absolute before it is handed over.
#include "app/core/services/GameLauncherService.h"

#include "app/core/strategies/LaunchStrategy.h"
#include "app/core/strategies/PathStrategy.h"
#include "app/utils/Errors.h"
#include "app/utils/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace brennic {

QString GameLauncherService::find_executable(const QString& game_dir) const {
    const QStringList names = platform_->get_executable_names();
    for (const QString& n : names) {
        const QString p = QDir(game_dir).filePath(n);
        if (QFileInfo(p).isFile()) return p;
    }
    return QDir(game_dir).filePath(names.front());
}

QStringList GameLauncherService::command_line_paths(const QString& game_dir, const QStringList& mod_paths) const {
    QStringList reversed;
    for (auto it = mod_paths.rbegin(); it != mod_paths.rend(); ++it)
        reversed.push_back(QDir::cleanPath(QFileInfo(*it).absoluteFilePath()));
    return PathStrategyFactory::create(game_dir)->convert_mod_paths(reversed, game_dir);
}

void GameLauncherService::launch_game(const QString& game_dir, const QStringList& mod_paths) const {
    const QString found = find_executable(game_dir);
    if (!QFileInfo(found).isFile())
        throw FileNotFoundError(QStringLiteral("Game executable not found: %1").arg(found));
    // The child starts in the game folder, where a relative program path would name another file.
    const QString exe = QFileInfo(found).absoluteFilePath();
    const auto launcher = LaunchStrategyFactory::create(game_dir);
    const QStringList paths = command_line_paths(game_dir, mod_paths);
    try {
        Logger& log = get_logger();
        log.info(QStringLiteral("Launch executable: %1").arg(exe));
        for (const QString& p : paths) log.info(QStringLiteral("Launch mod path: %1").arg(p));
    } catch (const std::exception& e) {
        // A log folder that cannot be written (a read-only install) must not stop the game.
        std::fprintf(stderr, "quilmend: no launch log: %s\n", e.what());
    }
    launcher->launch(exe, paths, game_dir);
}

QString GameLauncherService::get_launch_options(const QString& game_dir, const QStringList& mod_paths) const {
    return LaunchStrategyFactory::create(game_dir)->get_launch_options(command_line_paths(game_dir, mod_paths));
}

bool GameLauncherService::should_warn_external_mods(const QString& game_dir, const QStringList& mod_paths) const {
    return PathStrategyFactory::create(game_dir)->should_warn_about_external_mods(mod_paths, game_dir);
}

}  // namespace brennic
