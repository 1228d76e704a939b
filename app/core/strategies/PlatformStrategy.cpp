// Platform members. Commands are started directly with the path as one argument, never through
// a shell, so nothing in a path is interpreted.
#include "app/core/strategies/PlatformStrategy.h"

#include "app/core/models/Config.h"
#include "app/utils/Errors.h"

#include <QProcess>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace brennic {

namespace {

void start_opener(const QString& program, const QString& path) {
    // A relative path that begins with "-" would be taken for one of the opener's options; with
    // "./" in front it names the same file and can only be a path.
    const QString argument = path.startsWith(QChar('-')) ? QStringLiteral("./") + path : path;
    if (!QProcess::startDetached(program, {argument}))
        throw QuilmendError(QStringLiteral("Cannot start %1").arg(program));
}

}  // namespace

QString PlatformStrategy::normalize_path(const QString& path) const { return normalize_path_text(path); }

void WindowsPlatform::open_path(const QString& path) {
#ifdef _WIN32
    const std::wstring w = path.toStdWString();
    const auto rc = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (rc <= 32) throw QuilmendError(QStringLiteral("Cannot open %1").arg(path));
#else
    throw QuilmendError(QStringLiteral("The Windows shell is not available: %1").arg(path));
#endif
}

QStringList WindowsPlatform::get_executable_names() const { return {QStringLiteral("Quillmoor.exe")}; }

void MacPlatform::open_path(const QString& path) { start_opener(QStringLiteral("open"), path); }

QStringList MacPlatform::get_executable_names() const {
    return {QStringLiteral("Quillmoor"), QStringLiteral("Quillmoor.app")};
}

void LinuxPlatform::open_path(const QString& path) { start_opener(QStringLiteral("xdg-open"), path); }

QStringList LinuxPlatform::get_executable_names() const {
    return {QStringLiteral("Quillmoor.exe"), QStringLiteral("Quillmoor"), QStringLiteral("Quillmoor.x86_64"),
            QStringLiteral("Quillmoor.x86")};
}

std::unique_ptr<PlatformStrategy> PlatformFactory::create() {
#if defined(_WIN32)
    return std::make_unique<WindowsPlatform>();
#elif defined(__APPLE__)
    return std::make_unique<MacPlatform>();
#else
    return std::make_unique<LinuxPlatform>();
#endif
}

}  // namespace brennic
