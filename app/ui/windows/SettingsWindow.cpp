// Settings window. Save validates the game folder, creates the mods folder and its empty
// "modlist.txt", and only then touches the Config.
#include "app/ui/windows/SettingsWindow.h"

#include "app/core/services/GameDetector.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"
#include "app/ui/Prompter.h"
#include "app/ui/ThemeService.h"
#include "app/utils/Errors.h"
#include "app/utils/Platform.h"
#include "app/utils/TextFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brennic {

namespace {
// A width of n characters, or more when the text needs it: longer translations must not be cut.
int chars(const QWidget* w, int n) { return std::max(w->fontMetrics().averageCharWidth() * n + 16, w->sizeHint().width()); }
}  // namespace

// Edits three settings in a dialog and hands them back through a callback. The constructor copies
// the current Config values into the fields and shows the dialog without blocking, so the caller
// goes on at once. Detection and the browse buttons change only the fields; save() alone writes to
// the Config. The Config, the translations and the theme service are held as references and must
// outlive the dialog, and the Config must still exist when the callback runs.
SettingsWindow::SettingsWindow(QWidget* parent, Config& config, const TranslationService& translations,
                               ThemeService& theme_service, std::function<void(Config&)> on_save)
    : QDialog(parent), config_(config), translations_(translations), theme_service_(theme_service),
      on_save_(std::move(on_save)) {
    const TranslationService& t = translations_;
    setWindowTitle(t.get(QStringLiteral("settings.title"), QStringLiteral("Settings")));
    setFixedSize(700, 340);
    // show() returns at once, so this setting is what keeps the application's other windows from
    // taking input while the dialog is open.
    setWindowModality(Qt::ApplicationModal);
    // The dialog frees itself when it is closed, including through reject(), so it has to be
    // created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    // The normalized name, not the raw configured one, is used for the scheme, the title bar and
    // the test for "dark" further down.
    const QString theme = theme_service_.normalize_theme_name(config_.theme);
    const ColorScheme s = theme_service_.get_color_scheme(theme);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(s["bg"]));
    setPalette(pal);
    theme_service_.apply_titlebar(this, theme);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto_button = new QPushButton(plain_label(t.get(QStringLiteral("settings.auto_detect"))), this);
    // With an average character width of 7 pixels this asks for 25 * 7 + 16 = 191 pixels, and a
    // longer translated text widens the button to its size hint.
    auto_button->setFixedWidth(chars(auto_button, 25));
    layout->addSpacing(10);
    layout->addWidget(auto_button, 0, Qt::AlignHCenter);
    layout->addSpacing(10);

    // Builds one row of label, path field and browse button. The two pointers are taken by
    // reference, so each call fills in the members named in it.
    auto folder_row = [&](const QString& label_key, QLineEdit*& entry, QPushButton*& browse, const QString& value) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(10, 5, 10, 5);
        auto* label = new QLabel(t.get(label_key), this);
        label->setFixedWidth(chars(label, 20));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        entry = new QLineEdit(value, this);
        entry->setFont(QFont(QStringLiteral("Arial"), 10));
        entry->setMinimumWidth(chars(entry, 20));
        browse = new QPushButton(plain_label(t.get(QStringLiteral("settings.browse"))), this);
        browse->setFixedWidth(chars(browse, 12));
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // click itself on Enter. With this off, the key goes on to keyPressEvent, which saves.
        browse->setAutoDefault(false);
        row->addWidget(label);
        row->addSpacing(5);
        row->addWidget(entry, 1);
        row->addSpacing(7);
        row->addWidget(browse);
        layout->addLayout(row);
    };
    folder_row(QStringLiteral("settings.game_install_dir"), game_entry, game_browse, config_.game_install_dir);
    folder_row(QStringLiteral("settings.mods_folder"), mod_entry, mod_browse, config_.mod_folder);

    auto* lang_row = new QHBoxLayout();
    lang_row->setContentsMargins(10, 5, 10, 5);
    auto* lang_label = new QLabel(t.get(QStringLiteral("settings.language")), this);
    lang_label->setFixedWidth(chars(lang_label, 20));
    lang_var = new QComboBox(this);
    lang_var->setEditable(false);
    lang_var->setMaxVisibleItems(15);
    lang_var->setFixedWidth(chars(lang_var, 25));
    lang_var->addItems(t.repository().get_available_languages());
    // The configured language shows even when no translation file of that name exists.
    if (lang_var->findText(config_.language) < 0) lang_var->addItem(config_.language);
    // A box that is not editable can only select an entry it already holds, so this has to follow
    // the lines that fill it.
    lang_var->setCurrentText(config_.language);
    lang_row->addWidget(lang_label);
    lang_row->addSpacing(5);
    lang_row->addWidget(lang_var);
    lang_row->addStretch(1);
    layout->addLayout(lang_row);

    save_button = new QPushButton(plain_label(t.get(QStringLiteral("settings.save"), QStringLiteral("Save Settings"))), this);
    save_button->setFixedWidth(chars(save_button, 25));
    save_button->setAutoDefault(false);
    layout->addSpacing(15);
    layout->addWidget(save_button, 0, Qt::AlignHCenter);
    layout->addSpacing(15);

    hint = new QLabel(t.get(QStringLiteral("settings.shortcuts"),
                            QStringLiteral("Shortcuts: Enter=Save \u2022 Esc=Cancel \u2022 Tab=Navigate")),
                      this);
    hint->setFont(QFont(QStringLiteral("Arial"), 9));
    // The first argument is the text colour and the second the background. Themes other than
    // "dark" get the darker grey, #666666.
    hint->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                            .arg(theme == QStringLiteral("dark") ? QStringLiteral("#9a9a9a") : QStringLiteral("#666666"),
                                 s["bg"]));
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addStretch(1);

    auto_button->setAutoDefault(false);
    connect(auto_button, &QPushButton::clicked, this, &SettingsWindow::auto_detect);
    connect(game_browse, &QPushButton::clicked, this, &SettingsWindow::browse_game);
    connect(mod_browse, &QPushButton::clicked, this, &SettingsWindow::browse_mods);
    connect(save_button, &QPushButton::clicked, this, &SettingsWindow::save);

    show();
    // The cursor starts in the game folder field, one of the two fields in which Enter does not
    // save.
    game_entry->setFocus();
}

// A folder named "mods" next to the executable; it is only a path here, and save() creates the
// folder if it is chosen.
QString SettingsWindow::default_mod_folder() const { return QDir(get_executable_dir()).filePath(QStringLiteral("mods")); }

void SettingsWindow::auto_detect() {
    const QString found = auto_detect_game_install();
    // An empty result means that nothing was found; the user is warned and both fields keep their
    // text.
    if (found.isEmpty()) {
        prompter().warning(this, translations_.get(QStringLiteral("messages.game_dir_not_found")),
                           translations_.get(QStringLiteral("messages.game_dir_not_detected")));
        return;
    }
    game_entry->setText(found);
    // A new game folder also puts the mods field back to its default, replacing what was typed
    // there.
    mod_entry->setText(default_mod_folder());
}

void SettingsWindow::browse_game() {
    const QString dir = prompter().ask_folder(this);
    // An empty answer leaves both fields as they are.
    if (dir.isEmpty()) return;
    game_entry->setText(dir);
    mod_entry->setText(default_mod_folder());
}

void SettingsWindow::browse_mods() {
    const QString dir = prompter().ask_folder(this);
    // Unlike browse_game, this touches just its own field.
    if (!dir.isEmpty()) mod_entry->setText(dir);
}

void SettingsWindow::save() {
    const TranslationService& t = translations_;
    // Trimming first makes a field that holds only spaces count as empty in the checks below.
    const QString game_text = game_entry->text().trimmed();
    const QString mod_text = mod_entry->text().trimmed();
    const QString language = lang_var->currentText();
    if (game_text.isEmpty()) {
        prompter().error(this, t.get(QStringLiteral("messages.error")), t.get(QStringLiteral("messages.game_dir_required")));
        return;
    }
    const QString game_dir = normalize_path_text(game_text);
    // Fails for a path that does not exist as well as for one that names a file. The test uses the
    // normalized path because that is the value stored later.
    if (!QFileInfo(game_dir).isDir()) {
        prompter().error(this, t.get(QStringLiteral("messages.error")), t.get(QStringLiteral("messages.game_dir_invalid")));
        return;
    }
    // The mods folder may be left empty, unlike the game folder, and then means the default one.
    const QString mod_dir = mod_text.isEmpty() ? default_mod_folder() : normalize_path_text(mod_text);
    try {
        // mkpath creates missing parent folders and also succeeds when the folder is already
        // there. Its false result becomes an exception so that the one handler below reports this
        // failure together with those of the file write.
        if (!QDir().mkpath(mod_dir)) throw QuilmendError(QStringLiteral("Cannot create the mods folder: %1").arg(mod_dir));
        const QString modlist = QDir(mod_dir).filePath(QStringLiteral("modlist.txt"));
        // An existing list is left alone, so saving the settings again does not empty it.
        if (!QFileInfo::exists(modlist)) write_file_atomic(modlist, QByteArray());
    } catch (const std::exception& e) {
        // The dialog stays open with the Config unchanged, and the user learns why.
        prompter().error(this, t.get(QStringLiteral("messages.error")), error_text(e));
        return;
    }
    // The steps that can be refused or fail lie above, so the three values change together or not
    // at all.
    config_.game_install_dir = game_dir;
    config_.mod_folder = mod_dir;
    config_.language = language;
    // The callback may rebuild the window that owns this dialog, so it runs after the dialog is
    // gone, from the event loop.
    Config* cfg = &config_;
    // Both are copied to locals because the dialog and its members may be gone when the timer
    // fires. The pointer leads to the caller's Config, not to a copy.
    auto cb = on_save_;
    hide();
    deleteLater();
    // The application is the context object; with the dialog as context, its deletion would cancel
    // the call.
    QTimer::singleShot(0, qApp, [cfg, cb] {
        if (cb) cb(*cfg);
    });
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in one of the two path fields is swallowed and saves nothing, while with the focus
        // elsewhere in the dialog it saves. Returning here also keeps QDialog from looking for a
        // default button to click.
        if (focusWidget() != game_entry && focusWidget() != mod_entry) save();
        return;
    case Qt::Key_Escape:
        // Leaves without calling save(), so the Config stays as it was and the callback does not
        // run.
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace brennic
