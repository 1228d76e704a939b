// Main controller: launching the game, copying the launch options, unpacking and repacking.
#include "app/core/models/ModList.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/infrastructure/PackService.h"
#include "app/ui/Prompter.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/LaunchOptionsWindow.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/ProgressWindow.h"
#include "app/utils/Errors.h"
#include "app/utils/Logger.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPointer>
#include <cstdio>

namespace brennic {

// Launches the game with the enabled mods, copies the matching launch options, and unpacks or
// repacks the resource pack. Launching and copying first pass through check_missing_mods, which
// lists the missing names and returns false to stop them. Both pack commands share
// run_pack_command, where busy_ keeps a second command out until the pack service returns. A close
// request meanwhile only sets stop_requested_ and quit_when_done_: the progress callback reads the
// first, the end of the command the second.
bool MainController::check_missing_mods() {
    const QStringList missing = mod_service_->get_missing_mod_names(*mod_list_);
    if (missing.isEmpty()) return true;
    const TranslationService& t = *translation_service_;
    QString text = t.get(QStringLiteral("messages.missing_mods_text"), QString());
    // One name per line takes the place of the mark, so missing mods A and B come out as two
    // lines. A translation has to keep {missing} in its text, or the names do not appear.
    text.replace(QStringLiteral("{missing}"), missing.join(QChar('\n')));
    prompter().error(root_, t.get(QStringLiteral("messages.missing_mods_title")), text);
    return false;
}

void MainController::_launch_game() {
    if (busy_ || !mod_list_) return;
    if (!check_missing_mods()) return;
    const TranslationService& t = *translation_service_;
    const QStringList paths = mod_service_->get_enabled_mod_paths(*mod_list_);
    try {
        Logger& log = get_logger();
        const auto enabled = mod_list_->enabled_mods();
        log.info(QStringLiteral("Launching game with %1 enabled mods").arg(enabled.size()));
        for (const auto& m : enabled) log.info(QStringLiteral("Enabled mod: %1 | %2").arg(m->name, m->path));
    } catch (const std::exception& e) {
        // A folder beside the executable that cannot be written must not keep the game from starting.
        std::fprintf(stderr, "quilmend: no launch log: %s\n", qPrintable(error_text(e)));
    }
    const QString game = config_.game_install_dir;
    // The question is put only when the launcher service calls for it; answering No ends the
    // launch without a further message.
    if (launcher_service_->should_warn_external_mods(game, paths) &&
        !prompter().ask_yes_no(root_, t.get(QStringLiteral("messages.proton_warning_title"), QStringLiteral("Proton/Steam Deck Warning")),
                               t.get(QStringLiteral("messages.proton_warning_text"), QString())))
        return;
    try {
        launcher_service_->launch_game(game, paths);
    } catch (const FileNotFoundError&) {
        prompter().error(root_, t.get(QStringLiteral("messages.launch_error")), t.get(QStringLiteral("messages.exe_not_found")));
    } catch (const std::exception& e) {
        prompter().error(root_, t.get(QStringLiteral("messages.launch_error")), error_text(e));
    }
}

void MainController::_copy_launch_options() {
    if (busy_ || !mod_list_) return;
    if (!check_missing_mods()) return;
    const TranslationService& t = *translation_service_;
    const QStringList paths = mod_service_->get_enabled_mod_paths(*mod_list_);
    if (paths.isEmpty()) {
        prompter().information(root_, t.get(QStringLiteral("messages.no_mods_title"), QStringLiteral("No Mods Enabled")),
                               t.get(QStringLiteral("messages.no_mods_text"),
                                     QStringLiteral("No mods are enabled. Enable some mods first.")));
        return;
    }
    QString options;
    try {
        // A failure here returns before the clipboard is touched, so what was copied earlier
        // stays.
        options = launcher_service_->get_launch_options(config_.game_install_dir, paths);
    } catch (const std::exception& e) {
        prompter().error(root_, t.get(QStringLiteral("messages.error")), error_text(e));
        return;
    }
    copy_to_clipboard(options);
    new LaunchOptionsWindow(root_, t, options);
}

void MainController::_unpack() { run_pack_command(true); }
void MainController::_repack() { run_pack_command(false); }

void MainController::run_pack_command(bool unpacking) {
    // Events are pumped while the pack is worked on; a second command must not start meanwhile.
    if (busy_) return;
    const QString unpack_dir = QDir(config_.mod_folder).filePath(QStringLiteral("_unpacked"));
    const QString game = config_.game_install_dir;
    // mkpath also succeeds when the folder is already there, so unpacking again goes into the same
    // one. The check stands before set_busy, so its early return has nothing to undo.
    if (unpacking && !QDir().mkpath(unpack_dir)) {
        std::fprintf(stderr, "quilmend: cannot create %s\n", qPrintable(unpack_dir));
        prompter().error(root_, QStringLiteral("Error"), QStringLiteral("Cannot create folder: ") + unpack_dir);
        return;
    }
    set_busy(true);
    // Both flags are cleared for each run; a stop left over from the last one would cancel this
    // one at its first progress report.
    stop_requested_ = false;
    quit_when_done_ = false;
    const TranslationService& t = *translation_service_;
    // Held by a guarded pointer in case the window is destroyed while the work runs: the callback
    // and finish then skip it, and stop_requested_ can still end the work.
    QPointer<ProgressWindow> progress = new ProgressWindow(
        root_, t.get(unpacking ? QStringLiteral("progress.unpacking") : QStringLiteral("progress.repacking")), 100,
        t.get(QStringLiteral("progress.cancel"), QStringLiteral("Cancel")), progress_clock_);
    progress_ = progress;
    // The window is updated first and the stop flags are read after, so a cancel that arrives
    // during the update counts in the same call. The exception unwinds out of the pack service
    // into the PackCancelled handler below.
    auto report = [this, progress](int64_t done, int64_t total) {
        if (progress) progress->report(done, total);
        if (stop_requested_ || (progress && progress->cancel_requested()))
            throw PackCancelled(QStringLiteral("Stopped before the end."));
    };
    // Each way out of the work calls this first, so the progress window is closed and busy_ is off
    // before a message box opens or the program quits.
    auto finish = [&] {
        if (progress) progress->close();
        progress_ = nullptr;
        set_busy(false);
    };
    try {
        const PackReport done =
            unpacking ? pack_service_->unpack(game, unpack_dir, report)
                      : pack_service_->repack(unpack_dir, QDir(game).filePath(QStringLiteral("resources.qarc")), report);
        finish();
        // A pending quit skips the result message. It has to follow finish: eventFilter refuses to
        // close the root window while busy_ is set, and Qt 6 gives up quitting when a window
        // refuses.
        if (quit_when_done_) return end_event_loop();
        if (!done.refused.isEmpty()) {
            // Entries that were left out are a failure the user must see, naming each one.
            const QString what = unpacking ? QStringLiteral("%1 of %2 entries were unpacked; these were refused:\n")
                                           : QStringLiteral("%1 of %2 files were packed; these were left out:\n");
            // With 7 of 9 written the text starts with "7 of 9". The names are added after both
            // arg calls, so a %1 inside a file name stays as it is.
            prompter().error(root_, QStringLiteral("Error"),
                             what.arg(done.written).arg(done.total) + capped_lines(done.refused));
            return;
        }
        prompter().information(root_, QStringLiteral("Success"),
                               unpacking ? QStringLiteral("Unpacking complete!") : QStringLiteral("Repacking complete!"));
    } catch (const PackCancelled& e) {
        finish();
        if (quit_when_done_) return end_event_loop();
        prompter().information(root_, QStringLiteral("Cancelled"), error_text(e));
    } catch (const std::exception& e) {
        finish();
        if (quit_when_done_) return end_event_loop();
        prompter().error(root_, QStringLiteral("Error"), error_text(e));
    }
}

bool MainController::confirm_close_while_busy() {
    // Closing while the pack is worked on: the program ends either way, now (the work is
    // stopped and cleans up after itself) or when the work is done.
    const TranslationService& t = *translation_service_;
    const bool stop = prompter().ask_yes_no(
        root_, t.get(QStringLiteral("messages.stop_work_title"), QStringLiteral("Work in Progress")),
        t.get(QStringLiteral("messages.stop_work_text"),
              QStringLiteral("The resource pack is still being worked on. Stop now and quit?\n\n"
                             "Yes stops it at once; the files stay as they were before the entry being written. "
                             "No lets it finish, then quits.")));
    // Set for both answers, which also keeps eventFilter from asking again at the next close. A
    // Yes takes effect at the next progress report.
    quit_when_done_ = true;
    if (stop) stop_requested_ = true;
    return false;
}

void MainController::end_event_loop() {
    // Stopped first, so that the timer starts no new check of the mods folder while the loop winds
    // down.
    if (_check_reload_id) _check_reload_id->stop();
    QApplication::quit();
}

}  // namespace brennic
