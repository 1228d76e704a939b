// Main controller: mod list files, settings, the information dialog, language and theme.
#include "app/core/models/ModList.h"
#include "app/core/services/ConfigService.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"
#include "app/ui/Prompter.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/MenuBarComponent.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/SettingsWindow.h"
#include "app/utils/Errors.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace brennic {

namespace {
// Exports and imports mod list files, opens the settings and the information dialog, and applies a
// new language or theme. config_ is the state they share: a change is stored there and saved, then
// made visible. New settings or a new language rebuild the interface through _reload_ui, while a
// theme change only repaints the open window. An import edits the mod list directly, enabling the
// mods it knows and then setting their order.
const QString kFilters = QStringLiteral("JSON files (*.json);;Text files (*.txt);;All files (*.*)");
}

void MainController::_export_modlist() {
    if (!mod_list_) return;
    const TranslationService& t = *translation_service_;
    const QString title = t.get(QStringLiteral("messages.export_modlist"), QStringLiteral("Export Modlist"));
    const QString path = prompter().ask_save_file(root_, title, QStringLiteral(".json"), kFilters);
    if (path.isEmpty()) return;
    try {
        // Taken once, before the name prompt, so the file and the count in the message agree even
        // if the list changes while the prompt is open.
        const QStringList names = mod_list_->enabled_mod_names();
        if (path.endsWith(QStringLiteral(".json"))) {
            // Only the JSON form carries a name. For raid.v2.json the prompt offers raid.v2, as
            // completeBaseName drops just the last suffix. Without an answer no file is written;
            // an empty name still counts as an answer.
            const auto answer = prompter().ask_text(
                root_, title, t.get(QStringLiteral("messages.modlist_name_prompt"), QStringLiteral("Modlist name:")),
                QFileInfo(path).completeBaseName());
            if (!answer) return;
            modlist_io_service_->export_modlist(names, path, *answer);
        } else {
            modlist_io_service_->export_modlist_text(names, path);
        }
        prompter().information(root_, QStringLiteral("Success"), QStringLiteral("Exported %1 mods!").arg(names.size()));
    } catch (const std::exception& e) {
        prompter().error(root_, QStringLiteral("Error"), QStringLiteral("Failed to export modlist: ") + error_text(e));
    }
}

void MainController::_import_modlist() {
    if (!mod_list_) return;
    const TranslationService& t = *translation_service_;
    const QString path = prompter().ask_open_file(
        root_, t.get(QStringLiteral("messages.import_modlist"), QStringLiteral("Import Modlist")), kFilters);
    if (path.isEmpty()) return;
    try {
        const QStringList names = path.endsWith(QStringLiteral(".json")) ? modlist_io_service_->import_modlist(path)
                                                                          : modlist_io_service_->import_modlist_text(path);
        QSet<QString> known;
        for (const auto& m : mod_list_->all_mods()) known.insert(m->name);
        QStringList matched;
        QStringList not_found;
        // Both lists keep the order of the file: from A, X, B with X unknown, matched is A, B and
        // not_found is X.
        for (const QString& n : names) (known.contains(n) ? matched : not_found).push_back(n);
        if (!not_found.isEmpty())
            prompter().warning(root_, QStringLiteral("Warning"),
                               QStringLiteral("Imported %1 mods successfully.\n%2 mods were not found in your mods folder:\n")
                                       .arg(matched.size())
                                       .arg(not_found.size()) +
                                   capped_lines(not_found));
        // The check may have replaced the list while the warning was open: use the current one.
        for (const QString& n : matched) mod_list_->enable_mod(n);
        // Set after the loop, once the matched mods have been enabled; matched still has the order
        // of the file.
        mod_list_->set_order(matched);
        prompter().information(root_, QStringLiteral("Success"), QStringLiteral("Imported %1 mods!").arg(matched.size()));
    } catch (const std::exception& e) {
        prompter().error(root_, QStringLiteral("Error"), QStringLiteral("Failed to import modlist: ") + error_text(e));
    }
}

void MainController::_show_settings() { open_settings(); }

SettingsWindow* MainController::open_settings() {
    // The save callback may run after a rebuild has replaced this controller; the pointer is then
    // null and the callback does nothing.
    QPointer<MainController> self(this);
    return new SettingsWindow(root_, config_, *translation_service_, *theme_service_, [self](Config& saved) {
        if (!self) return;
        self->guarded("saving the settings", [&] {
            self->config_ = saved;
            self->config_service_->save_config(self->config_);
            self->translation_service_->load_language(self->config_.language);
            // The rebuild comes last: it needs the new language loaded, and it can replace this
            // controller, so nothing after it here touches self. A save that throws ends the chain
            // before this point.
            self->_reload_ui();
        });
    });
}

// Shows the dialog and returns without waiting for an answer. The dialog deletes itself when
// closed, so a caller that keeps the pointer longer needs a guarded one.
QDialog* MainController::_show_info_dialog(const QString& title, const QString& message, QWidget* over) {
    auto* dlg = new QDialog(over ? over : root_);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(title);
    dlg->setWindowModality(Qt::ApplicationModal);
    const QString theme = theme_service_->normalize_theme_name(config_.theme);
    dlg->setAutoFillBackground(true);
    QPalette pal = dlg->palette();
    pal.setColor(QPalette::Window, QColor(theme_service_->get_color_scheme(theme)[QStringLiteral("bg")]));
    dlg->setPalette(pal);
    theme_service_->apply_titlebar(dlg, theme);

    auto* layout = new QVBoxLayout(dlg);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    auto* heading = new QLabel(title, dlg);
    QFont hf(QStringLiteral("Arial"), 14);
    hf.setBold(true);
    heading->setFont(hf);
    auto* text = new QLabel(message, dlg);
    text->setWordWrap(true);
    // A wrapped label placed with an alignment gets no height for its width from the layout:
    // its width and height are set here, or it wraps narrow and is cut off.
    text->setFixedWidth(460);
    // The 460 of the text and the two side margins of 16 make 492, which fits the dialog's width
    // of 500.
    text->setMinimumHeight(text->heightForWidth(460));
    auto* ok = new QPushButton(plain_label(translation_service_->get(QStringLiteral("settings.confirm"), QStringLiteral("OK"))), dlg);
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::close);
    layout->addWidget(heading, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(text, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Takes the spare height when the minimum applies: if the content needs 180 of the 220, the
    // other 40 stay below the button.
    layout->addStretch(1);
    // 500 by 220, taller only when a long translation needs the room.
    dlg->setFixedSize(500, std::max(220, layout->sizeHint().height()));
    dlg->show();
    return dlg;
}

void MainController::_change_language(const QString& language) {
    config_.language = language;
    config_service_->save_config(config_);
    // Loaded before the rebuild, so that the new interface is built with the texts of the new
    // language.
    translation_service_->load_language(language);
    _reload_ui();
}

void MainController::_change_theme(const QString& theme) {
    try {
        const QString name = theme_service_->normalize_theme_name(theme);
        // Runs before config_ is changed, so a theme that makes it throw is neither kept nor
        // saved.
        theme_service_->set_theme(name);
        config_.theme = name;
        config_service_->save_config(config_);
        // The window is recoloured in place and the menu's selection follows. With no window, the
        // choice is stored and saved all the same.
        if (window_) {
            window_->apply_theme(*theme_service_, name);
            window_->menu_bar->update_theme_selection(name);
        }
    } catch (const std::exception& e) {
        prompter().error(root_, translation_service_->get(QStringLiteral("messages.error")),
                         QStringLiteral("Failed to change theme: ") + error_text(e));
    }
}

}  // namespace brennic
