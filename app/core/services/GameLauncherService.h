// Starts the game with the enabled mod folders after "-modpaths", last of the load order first,
// and builds the same arguments as Steam launch options.
#pragma once

#include "app/core/strategies/PlatformStrategy.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace brennic {

class GameLauncherService {
public:
    GameLauncherService() : platform_(PlatformFactory::create()) {}

    QString find_executable(const QString& game_dir) const;
    void launch_game(const QString& game_dir, const QStringList& mod_paths) const;
    QString get_launch_options(const QString& game_dir, const QStringList& mod_paths) const;
    bool should_warn_external_mods(const QString& game_dir, const QStringList& mod_paths) const;

private:
    // Reversed, absolute and converted for the game folder's strategy.
    QStringList command_line_paths(const QString& game_dir, const QStringList& mod_paths) const;

    std::unique_ptr<PlatformStrategy> platform_;
};

}  // namespace brennic
