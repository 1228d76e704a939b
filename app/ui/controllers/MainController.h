// Joins the services to the main window: fills the lists from the mod list, binds every key,
// button, menu entry and drag, runs the commands and the once-a-second check of the mods folder.
#pragma once

#include "app/core/models/Config.h"
#include "app/ui/windows/ProgressWindow.h"
#include "app/utils/Throttle.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QListWidget;
class QTimer;
class QWidget;

namespace brennic {

class ConfigService;
class GameLauncherService;
class MainWindow;
class ModList;
class ModListIOService;
class ModListWidget;
class ModService;
class PackService;
class ProgressWindow;
class SettingsWindow;
class ThemeService;
class TranslationService;

class MainController : public QObject {
    Q_OBJECT
public:
    MainController(QWidget* root, std::shared_ptr<ConfigService> config_service, std::shared_ptr<ModService> mod_service,
                   std::shared_ptr<GameLauncherService> launcher_service,
                   std::shared_ptr<TranslationService> translation_service, std::shared_ptr<PackService> pack_service,
                   std::shared_ptr<ModListIOService> modlist_io_service, std::shared_ptr<ThemeService> theme_service);
    ~MainController() override;

    // Builds the interface and runs the event loop unless one already runs (a rebuild after a
    // language change reuses the running loop instead of nesting another).
    void start();
    // The build step of start(), without the loop.
    void build();

    // The controller now in charge; a rebuild replaces it.
    static MainController* current();
    static void install(std::unique_ptr<MainController> controller);
    static void uninstall();

    QWidget* root() const { return root_; }
    MainWindow* window() const { return window_.get(); }
    ModList* mod_list() const { return mod_list_.get(); }
    Config& config() { return config_; }
    bool busy() const { return busy_; }
    // The progress window of the pack command that runs, if any.
    ProgressWindow* progress_window() const { return progress_; }
    // The clock the progress windows throttle their repaints by; tests inject their own.
    void set_progress_clock(Throttle::Clock clock) { progress_clock_ = std::move(clock); }

    // Commands, public so that menus, keys and tests reach the same code.
    void _refresh_lists();
    void _on_mod_list_changed();
    void _update_preview_from_disabled();
    void _update_preview_from_enabled();
    void _enable_all();
    void _disable_all();
    void _swap_selected();
    void _toggle_disabled();
    void _toggle_enabled();
    void _move_up();
    void _move_down();
    void _move_to_top();
    void _move_to_bottom();
    void _switch_to_enabled();
    void _switch_to_disabled();
    void _launch_game();
    void _copy_launch_options();
    void _unpack();
    void _repack();
    void _export_modlist();
    void _import_modlist();
    void _show_settings();
    // over: the window the dialog belongs to and stays above; the root window when none is given.
    QDialog* _show_info_dialog(const QString& title, const QString& message, QWidget* over = nullptr);
    void _change_language(const QString& language);
    void _change_theme(const QString& theme);
    void _reload_ui();
    void _check_reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build_main_window();
    SettingsWindow* open_settings();
    void _setup_menu_bar();
    // The File menu's two folder entries; a browser that cannot be started is reported.
    void open_configured_folder(const QString& folder);
    void _setup_list_bindings();
    void _setup_keyboard_shortcuts();
    void _setup_auto_refresh();
    void schedule_check();
    void load_mod_list();
    void _start_drag(ModListWidget* list, const QPoint& pos, const QPoint& global);
    void _do_drag(ModListWidget* list, const QPoint& pos, const QPoint& global);
    void _end_drag(ModListWidget* list, ModListWidget* other, const QPoint& global);
    void _show_context_menu(ModListWidget* list, const QPoint& pos, const QPoint& global);
    void row_action(ModListWidget* list, const QPoint& pos, bool enable);
    bool check_missing_mods();
    void run_pack_command(bool unpacking);
    void set_busy(bool busy);
    // Asked when the main window is closed during a pack command; the close itself is refused
    // and the program ends when the command has stopped or finished.
    bool confirm_close_while_busy();
    void end_event_loop();
    void show_skipped_notice(const QStringList& skipped);
    // Runs fn, sending any failure to the error output so one handler cannot take the window down.
    void guarded(const char* what, const std::function<void()>& fn);
    std::optional<QString> selected_name(ModListWidget* list) const;
    ModListWidget* list_of(QObject* watched) const;

    QWidget* root_;
    std::shared_ptr<ConfigService> config_service_;
    std::shared_ptr<ModService> mod_service_;
    std::shared_ptr<GameLauncherService> launcher_service_;
    std::shared_ptr<TranslationService> translation_service_;
    std::shared_ptr<PackService> pack_service_;
    std::shared_ptr<ModListIOService> modlist_io_service_;
    std::shared_ptr<ThemeService> theme_service_;
    Config config_;
    std::unique_ptr<ModList> mod_list_;
    std::unique_ptr<MainWindow> window_;
    double last_mtime_ = 0;
    QSet<QString> last_mod_folders_;
    struct DragData {
        QListWidget* source = nullptr;
        int index = -1;
        bool changed = false;
    } drag_data_;
    QPointer<QWidget> drag_indicator_;
    QPointer<QTimer> _check_reload_id;
    bool busy_ = false;
    bool stop_requested_ = false;
    bool quit_when_done_ = false;
    QPointer<ProgressWindow> progress_;
    Throttle::Clock progress_clock_;
    QStringList last_skipped_;
};

}  // namespace brennic
