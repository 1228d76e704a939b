// Shared test helpers.
#include "TestSupport.h"

#include "app/core/services/ConfigService.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/infrastructure/PackService.h"
#include "app/ui/Prompter.h"
#include "app/ui/ThemeService.h"
#include "app/ui/controllers/MainController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quiltest {

// Prepares and clears away what the mod manager's QTest programs need: files, mod folders, a
// scripted game, a built controller and two guards that make writes fail while they live. Mod
// descriptions, the game script and the config go through write_file, which creates parent folders
// first, so a test may name paths that do not exist yet. start_controller leaves an installed
// controller and a root window behind, and tear_down_windows removes both. The guards change
// process or thread state in their constructors and undo it in their destructors, so the scope of
// the object bounds the effect.
void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A missing file gives the text "<missing>", so a comparison can tell it from an empty one.
QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// With an empty description the folder is still made, but without a description.json.
void make_mod(const QString& mods_dir, const QString& name, const QByteArray& description_json) {
    QDir().mkpath(QDir(mods_dir).filePath(name));
    if (!description_json.isEmpty()) write_file(QDir(mods_dir).filePath(name + "/description.json"), description_json);
}

bool run_pack_tool(const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/tests/tools/pack_tool.py")} + args);
    // Also false when the interpreter could not be started; out is then left as it was.
    if (!p.waitForFinished(60000)) return false;
    if (out) *out = p.readAllStandardOutput();
    if (p.exitCode() != 0) qWarning("pack_tool: %s", p.readAllStandardError().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString screenshot(QWidget* w, const QString& name) {
    const QString dir = QString::fromUtf8(QUILL_BINARY_DIR) + QStringLiteral("/app_screenshots");
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // Layout and palette changes arrive as posted events; a person would see them applied.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // window() climbs to the top-level window, so a child widget still gives a picture of the
    // whole window.
    w->window()->grab().save(path);
    return path;
}

void make_stand_in_game(const QString& dir, const QString& exe_name, const QString& record_path) {
    const QString exe = QDir(dir).filePath(exe_name);
    QByteArray script = "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '";
    // The record is written under a .part name and then renamed, so whoever waits for record_path
    // finds it complete. The path stands between single quotes in the script and must not hold one
    // itself.
    script += record_path.toUtf8() + ".part' && mv '" + record_path.toUtf8() + ".part' '" + record_path.toUtf8() + "'\n";
    write_file(exe, script);
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::shared_ptr<brennic::TranslationService> start_controller(const QString& dir, const QString& theme,
                                                              const QString& language) {
    using namespace brennic;
    const QString config = QDir(dir).filePath(QStringLiteral("config.json"));
    // The values go into the JSON unescaped, so dir must hold no double quote or backslash. The
    // four-value arg() replaces all the markers in one go, so a "%2" inside a path stays as it is.
    write_file(config, QString(R"({"game_install_dir": "%1", "mod_folder": "%2", "language": "%3", "theme": "%4"})")
                           .arg(QDir(dir).filePath("game"), QDir(dir).filePath("mods"), language, theme)
                           .toUtf8());
    auto config_service = std::make_shared<ConfigService>(std::make_shared<ConfigRepository>(config));
    // Without a parent it counts among the top-level widgets that tear_down_windows deletes.
    auto* root = new QWidget();
    auto theme_service = std::make_shared<ThemeService>(root);
    auto translations = std::make_shared<TranslationService>(
        std::make_shared<TranslationRepository>(QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/app/locales")));
    translations->load_language(language);
    MainController::install(std::make_unique<MainController>(
        root, config_service, std::make_shared<ModService>(std::make_shared<ModRepository>(QDir(dir).filePath("mods"))),
        std::make_shared<GameLauncherService>(), translations, std::make_shared<PackService>(),
        std::make_shared<ModListIOService>(), theme_service));
    MainController::current()->build();
    return translations;
}

void tear_down_windows() {
    brennic::MainController::uninstall();
    // A dialog is listed along with its parent window, and deleting the parent at once would leave
    // a dangling pointer in the list. deleteLater only posts the deletion; the next call carries
    // it out without waiting for an event loop.
    for (QWidget* top : QApplication::topLevelWidgets()) top->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    brennic::set_prompter(std::make_unique<brennic::Prompter>());
}

FileSizeLimit::FileSizeLimit(long long bytes) {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    old_soft_ = static_cast<long long>(r.rlim_cur);
    // Ignored before the limit drops, because the signal's default action ends the process. With a
    // limit of 4096, a 10000-byte write stops after 4096 bytes and the next one fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit moves; the hard one stays, so the destructor may raise it again without
    // privileges.
    r.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(old_soft_);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, SIG_DFL);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path) {
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(path).isWritable()) error_ = QStringLiteral("permissions did not take hold");
        return;
    }
    // Once per process: the mounts below must not reach the rest of the machine. The namespace
    // belongs to the calling thread, which is the thread that runs the test.
    static const QString ns_error = [] {
        if (::unshare(CLONE_NEWNS) != 0) return QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        // Mounts can be shared with the parent namespace even after unshare; making the whole tree
        // private keeps the bind mount below from spreading back.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("private /: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    if (!ns_error.isEmpty()) {
        error_ = ns_error;
        return;
    }
    const QByteArray p = QFile::encodeName(path);
    if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0) {
        error_ = QStringLiteral("bind: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Set before the remount, so the destructor unmounts the folder even if the next step fails.
    mounted_ = true;
    // A first bind mount ignores MS_RDONLY, so read-only takes this second call.
    if (::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        error_ = QStringLiteral("read-only remount: ") + QString::fromLocal8Bit(std::strerror(errno));
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // A detached unmount succeeds even while a file in the folder is still open.
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    if (::geteuid() != 0)
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace quiltest
