// Launch strategies. The game is started directly with an argument list (no shell) in its own
// folder, and is neither waited for nor watched.
#include "app/core/strategies/LaunchStrategy.h"

#include "app/core/strategies/PathStrategy.h"
#include "app/utils/Errors.h"

#include <QFileInfo>
#include <QProcess>

namespace brennic {

QStringList build_game_arguments(const QStringList& mod_paths) {
    if (mod_paths.isEmpty()) return {};
    QStringList args{QStringLiteral("-modpaths")};
    args += mod_paths;
    return args;
}

void LaunchStrategy::launch(const QString& executable_path, const QStringList& mod_paths, const QString& game_dir) const {
    QProcess proc;
    proc.setProgram(executable_path);
    proc.setArguments(build_game_arguments(mod_paths));
    proc.setWorkingDirectory(game_dir);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!proc.startDetached()) {
        const QString why = proc.errorString();
        if (proc.error() == QProcess::FailedToStart && !QFileInfo::exists(executable_path))
            throw FileNotFoundError(QStringLiteral("Game executable not found: %1").arg(executable_path));
        throw QuilmendError(QStringLiteral("Cannot start %1: %2").arg(executable_path, why));
    }
}

QString LaunchStrategy::get_launch_options(const QStringList& mod_paths) const {
    if (mod_paths.isEmpty()) return QString();
    QString text = QStringLiteral("-modpaths");
    for (const QString& p : mod_paths) text += QStringLiteral(" \"") + p + QChar('"');
    return text;
}

std::unique_ptr<LaunchStrategy> LaunchStrategyFactory::create(const QString& game_dir) {
    if (dynamic_cast<ProtonPathStrategy*>(PathStrategyFactory::create(game_dir).get()))
        return std::make_unique<ProtonLaunchStrategy>();
    return std::make_unique<DirectLaunchStrategy>();
}

}  // namespace brennic
