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

QString launch_option_refusal(const QString& folder) {
    // The text is pasted where a command line is built from it, and the folders go between
    // double quotes unescaped: a downloaded mod's folder name must not be able to close the quote
    // or have a shell expand part of it, or it would change what the game is started with.
    for (const QChar c : folder) {
        if (c == QChar('"')) return QStringLiteral("a double quote");
        if (c == QChar('$')) return QStringLiteral("the character $");
        if (c == QChar('`')) return QStringLiteral("a backquote");
#ifndef _WIN32
        if (c == QChar('\\')) return QStringLiteral("a backslash");
#endif
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("a line break or another control character");
    }
    return {};
}

QString LaunchStrategy::get_launch_options(const QStringList& mod_paths) const {
    if (mod_paths.isEmpty()) return QString();
    QString text = QStringLiteral("-modpaths");
    for (const QString& p : mod_paths) {
        const QString why = launch_option_refusal(p);
        if (!why.isEmpty())
            throw QuilmendError(QStringLiteral("The launch options cannot name the mod folder %1: it holds %2, which would "
                                               "not reach the game unchanged. Rename the folder, or start the game from "
                                               "here instead.").arg(p, why));
        text += QStringLiteral(" \"") + p + QChar('"');
    }
    return text;
}

std::unique_ptr<LaunchStrategy> LaunchStrategyFactory::create(const QString& game_dir) {
    if (dynamic_cast<ProtonPathStrategy*>(PathStrategyFactory::create(game_dir).get()))
        return std::make_unique<ProtonLaunchStrategy>();
    return std::make_unique<DirectLaunchStrategy>();
}

}  // namespace brennic
