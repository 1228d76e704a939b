// Main controller: assembly, list display, the rebuild of the interface and the periodic check.
#include "app/ui/controllers/MainController.h"

#include "app/core/models/ModList.h"
#include "app/core/services/ConfigService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/Prompter.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/MenuBarComponent.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/components/PreviewPanel.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/SettingsWindow.h"
#include "app/utils/Errors.h"
#include "app/utils/Platform.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace brennic {

namespace {

std::unique_ptr<MainController>& active_slot() {
    static std::unique_ptr<MainController> slot;
    return slot;
}

bool& loop_running() {
    static bool running = false;
    return running;
}

constexpr int kCheckIntervalMs = 1000;

}  // namespace

MainController::MainController(QWidget* root, std::shared_ptr<ConfigService> config_service,
                               std::shared_ptr<ModService> mod_service,
                               std::shared_ptr<GameLauncherService> launcher_service,
                               std::shared_ptr<TranslationService> translation_service,
                               std::shared_ptr<PackService> pack_service,
                               std::shared_ptr<ModListIOService> modlist_io_service,
                               std::shared_ptr<ThemeService> theme_service)
    : root_(root), config_service_(std::move(config_service)), mod_service_(std::move(mod_service)),
      launcher_service_(std::move(launcher_service)), translation_service_(std::move(translation_service)),
      pack_service_(std::move(pack_service)), modlist_io_service_(std::move(modlist_io_service)),
      theme_service_(std::move(theme_service)) {
    config_ = config_service_->load_config();
}

MainController::~MainController() {
    if (_check_reload_id) _check_reload_id->stop();
    if (drag_indicator_) delete drag_indicator_;
}

MainController* MainController::current() { return active_slot().get(); }

void MainController::install(std::unique_ptr<MainController> controller) {
    if (active_slot()) active_slot().release()->deleteLater();
    active_slot() = std::move(controller);
}

void MainController::uninstall() { active_slot().reset(); }

void MainController::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilmend: %s failed: %s\n", what, qPrintable(error_text(e)));
    }
}

void MainController::start() {
    build();
    if (loop_running()) return;
    loop_running() = true;
    QApplication::exec();
    loop_running() = false;
}

void MainController::build() {
    if (!config_service_->validate_config(config_)) {
        theme_service_->set_theme(config_.theme);
        root_->show();
        // The message opens over the settings window, not behind it: the newest modal window is
        // the one that takes input, and a message under it could not be dismissed.
        SettingsWindow* settings = open_settings();
        // Without settings the program cannot work: cancelling them ends it rather than leaving
        // an empty window with no way on.
        connect(settings, &QDialog::rejected, this, [this] { end_event_loop(); });
        _show_info_dialog(translation_service_->get(QStringLiteral("messages.setup_required_title")),
                          translation_service_->get(QStringLiteral("messages.setup_required_text")), settings);
        return;
    }
    _build_main_window();
    root_->show();
    _setup_auto_refresh();
}

void MainController::load_mod_list() {
    QStringList skipped;
    mod_list_ = mod_service_->load_mods(&skipped);
    mod_list_->add_observer([this] { _on_mod_list_changed(); });
    show_skipped_notice(skipped);
}

void MainController::show_skipped_notice(const QStringList& skipped) {
    // Told once per set of lines: the periodic check reloads the same file until the next save
    // drops them.
    if (skipped.isEmpty() || skipped == last_skipped_) return;
    last_skipped_ = skipped;
    const QString text =
        translation_service_->get(QStringLiteral("messages.modlist_entries_skipped"),
                                  QStringLiteral("These lines of modlist.txt were skipped: a line may only name a folder "
                                                 "inside the mods folder, and they will not be passed to the game.")) +
        QStringLiteral("\n\n") + capped_lines(skipped);
    // After the window is up, not from inside the step that loads the list.
    QPointer<QWidget> root(root_);
    QTimer::singleShot(0, this, [root, text] {
        if (root) prompter().warning(root, QStringLiteral("Warning"), text);
    });
}

void MainController::_build_main_window() {
    theme_service_->set_theme(config_.theme);
    window_ = std::make_unique<MainWindow>(root_, *translation_service_);
    load_mod_list();
    window_->set_disabled_list_action([this] { if (!busy_) guarded("disable all", [this] { _disable_all(); }); });
    window_->set_enabled_list_action([this] { if (!busy_) guarded("enable all", [this] { _enable_all(); }); });
    window_->set_swap_action([this] { if (!busy_) guarded("swap", [this] { _swap_selected(); }); });
    window_->set_launch_action([this] { if (!busy_) guarded("launch", [this] { _launch_game(); }); });
    _setup_menu_bar();
    _setup_list_bindings();
    _setup_keyboard_shortcuts();
    _refresh_lists();
    window_->apply_theme(*theme_service_, config_.theme);
}

void MainController::_setup_menu_bar() {
    MenuBarComponent& bar = *window_->menu_bar;
    auto cmd = [this](const char* what, void (MainController::*fn)()) {
        return [this, what, fn] {
            if (!busy_) guarded(what, [this, fn] { (this->*fn)(); });
        };
    };
    bar.create_file_menu(
        cmd("settings", &MainController::_show_settings), cmd("import", &MainController::_import_modlist),
        cmd("export", &MainController::_export_modlist), cmd("unpack", &MainController::_unpack),
        cmd("repack", &MainController::_repack),
        [this] { open_configured_folder(config_.mod_folder); }, [this] { open_configured_folder(config_.game_install_dir); },
        cmd("launch", &MainController::_launch_game), cmd("copy launch options", &MainController::_copy_launch_options),
        [] { QApplication::quit(); });
    bar.create_language_menu(translation_service_->get_available_languages(), config_.language,
                             [this](const QString& lang) {
                                 if (!busy_) guarded("language change", [this, lang] { _change_language(lang); });
                             });
    bar.create_theme_menu(theme_service_->get_available_themes(), config_.theme, [this](const QString& th) {
        if (!busy_) guarded("theme change", [this, th] { _change_theme(th); });
    });
}

namespace {

// The keyboard cursor keeps its row number through a rebuild of the rows (the last row when the
// list got shorter), so the space bar right after an edit selects the row now under it, as it
// would in a list that was only edited. The rebuild leaves the view at its top; it stays there.
void keep_cursor_row(ModListWidget* list, int row) {
    QListWidget* box = list->listbox;
    if (row < 0 || box->count() == 0) return;
    const bool auto_scroll = box->hasAutoScroll();
    box->setAutoScroll(false);
    list->quietly([&] { box->setCurrentRow(std::min(row, box->count() - 1), QItemSelectionModel::NoUpdate); });
    box->setAutoScroll(auto_scroll);
}

}  // namespace

void MainController::open_configured_folder(const QString& folder) {
    try {
        open_file_or_folder(folder);
    } catch (const std::exception& e) {
        // Without a file browser to start, the menu entry would otherwise do nothing at all.
        std::fprintf(stderr, "quilmend: opening %s failed: %s\n", qPrintable(folder), qPrintable(error_text(e)));
        prompter().error(root_, translation_service_->get(QStringLiteral("messages.error")), error_text(e));
    }
}

std::optional<QString> MainController::selected_name(ModListWidget* list) const {
    if (auto s = list->get_selection()) return s->second;
    return std::nullopt;
}

void MainController::_refresh_lists() {
    if (!window_ || !mod_list_) return;
    ModListWidget* dis = window_->disabled_list_widget;
    ModListWidget* en = window_->enabled_list_widget;
    std::optional<std::pair<ModListWidget*, QString>> keep;
    if (auto n = selected_name(en))
        keep = std::make_pair(en, *n);
    else if (auto m = selected_name(dis))
        keep = std::make_pair(dis, *m);
    const int dis_cursor = dis->listbox->currentRow();
    const int en_cursor = en->listbox->currentRow();
    dis->clear();
    en->clear();
    for (const auto& m : mod_list_->all_mods()) {
        if (m->enabled)
            en->add_item(m->name, m->missing ? QStringLiteral("red") : QString());
        else
            dis->add_item(m->name);
    }
    keep_cursor_row(dis, dis_cursor);
    keep_cursor_row(en, en_cursor);
    if (keep) {
        const int row = keep->first->get_items().indexOf(keep->second);
        if (row >= 0) keep->first->select_item(row);
    }
}

void MainController::_on_mod_list_changed() {
    try {
        mod_service_->save_mod_order(*mod_list_);
    } catch (const std::exception& e) {
        // The list in memory keeps the change and "modlist.txt" keeps its old content.
        std::fprintf(stderr, "quilmend: saving the load order failed: %s\n", qPrintable(error_text(e)));
        prompter().error(root_, QStringLiteral("Error"), error_text(e));
        return;
    }
    _refresh_lists();
}

void MainController::_update_preview_from_disabled() {
    if (!window_ || !mod_list_) return;
    const auto name = selected_name(window_->disabled_list_widget);
    if (!name) return;
    if (const auto m = mod_list_->get_mod_by_name(*name))
        window_->preview_panel->update_preview(m->title(), m->author(), m->version(), m->description(), m->preview_path);
}

void MainController::_update_preview_from_enabled() {
    if (!window_ || !mod_list_) return;
    const auto name = selected_name(window_->enabled_list_widget);
    if (!name) return;
    if (const auto m = mod_list_->get_mod_by_name(*name))
        window_->preview_panel->update_preview(m->title(), m->author(), m->version(), m->description(), m->preview_path);
}

void MainController::_reload_ui() {
    // The new mod service comes first: a mods folder that cannot be made leaves this window as it is.
    auto mod_service = std::make_shared<ModService>(std::make_shared<ModRepository>(config_.mod_folder));
    if (_check_reload_id) _check_reload_id->stop();
    QWidget* old_root = root_;
    auto* new_root = new QWidget();
    theme_service_->bind_root(new_root);
    theme_service_->set_theme(config_.theme);
    std::unique_ptr<MainController> next;
    try {
        next = std::make_unique<MainController>(new_root, config_service_, mod_service, launcher_service_,
                                                translation_service_, pack_service_, modlist_io_service_,
                                                theme_service_);
        next->build();
    } catch (const std::exception& e) {
        // The new window could not be built (say "modlist.txt" is not UTF-8). This window keeps
        // its controller and its check: handing over now would leave it showing with its
        // buttons bound to a deleted controller.
        next.reset();
        delete new_root;
        theme_service_->bind_root(root_);
        if (_check_reload_id) schedule_check();
        prompter().error(root_, QStringLiteral("Error"), error_text(e));
        throw;
    }
    // This controller is handed to deleteLater here, so nothing below may touch its members.
    install(std::move(next));
    if (old_root) {
        old_root->hide();
        old_root->deleteLater();
    }
}

void MainController::_setup_auto_refresh() {
    ModRepository repo(config_.mod_folder);
    last_mtime_ = repo.get_modlist_mtime();
    const QStringList folders = repo.get_mod_folders();
    last_mod_folders_ = QSet<QString>(folders.begin(), folders.end());
    schedule_check();
}

void MainController::schedule_check() {
    if (!_check_reload_id) {
        _check_reload_id = new QTimer(root_);
        _check_reload_id->setSingleShot(true);
        connect(_check_reload_id, &QTimer::timeout, this, &MainController::_check_reload);
    }
    _check_reload_id->start(kCheckIntervalMs);
}

void MainController::_check_reload() {
    // A reload in the middle of a drag would rebuild the rows under the pointer: wait for the drop.
    if (drag_data_.source) {
        schedule_check();
        return;
    }
    try {
        ModRepository repo(config_.mod_folder);
        bool reload = false;
        const double mtime = repo.get_modlist_mtime();
        if (mtime != last_mtime_) {
            last_mtime_ = mtime;
            reload = true;
        }
        const QStringList folders = repo.get_mod_folders();
        const QSet<QString> now(folders.begin(), folders.end());
        if (now != last_mod_folders_) {
            last_mod_folders_ = now;
            reload = true;
        }
        if (reload) {
            load_mod_list();
            _refresh_lists();
        }
    } catch (const std::exception& e) {
        // One failed check must not end the checking: the next run may find the folder back.
        std::fprintf(stderr, "quilmend: checking the mods folder failed: %s\n", qPrintable(error_text(e)));
    }
    schedule_check();
}

void MainController::set_busy(bool busy) {
    busy_ = busy;
    if (window_) window_->set_commands_enabled(!busy);
}

}  // namespace brennic
