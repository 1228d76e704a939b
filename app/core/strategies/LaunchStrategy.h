// Building the game's argument list, starting it, and the Steam launch-options text.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace brennic {

class LaunchStrategy {
public:
    virtual ~LaunchStrategy() = default;
    virtual void launch(const QString& executable_path, const QStringList& mod_paths, const QString& game_dir) const;
    virtual QString get_launch_options(const QStringList& mod_paths) const;
};

class DirectLaunchStrategy : public LaunchStrategy {};
// Folders arrive in the Proton form already; starting and the text are the same as direct.
class ProtonLaunchStrategy : public LaunchStrategy {};

class LaunchStrategyFactory {
public:
    static std::unique_ptr<LaunchStrategy> create(const QString& game_dir);
};

// The argument list after the executable: "-modpaths" and one argument per folder, no count.
QStringList build_game_arguments(const QStringList& mod_paths);
// Why a folder cannot be written between double quotes in the launch-options text, or empty when
// it can.
QString launch_option_refusal(const QString& folder);

}  // namespace brennic
