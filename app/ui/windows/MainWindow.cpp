// Main window layout. The menu bar and the footer keep their space first, so only the content
// shrinks and the launch button stays visible down to the minimum size.
#include "app/ui/windows/MainWindow.h"

#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"
#include "app/ui/components/MenuBarComponent.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/components/PreviewPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace brennic {

// Builds the widget tree onto a root window that the caller supplies, and afterwards acts as the
// handle through which commands, shortcuts and colours reach it. The class is no widget itself: Qt
// parenting ties the frames and buttons to the root, while the menu bar component is held by a
// unique_ptr. Buttons made here do nothing until the set_*_action methods give them a command. The
// translation service is kept as a reference, so it must outlive this object.
MainWindow::MainWindow(QWidget* root_window, const TranslationService& translations)
    : root(root_window), translation_service(translations) {
    root->setWindowTitle(translations.get(QStringLiteral("window.app_title")));
    root->resize(1280, 720);
    root->setMinimumSize(900, 500);

    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menu_bar = std::make_unique<MenuBarComponent>(root, translations);
    outer->addWidget(menu_bar->strip);

    content = new QFrame(root);
    outer->addWidget(content, 1);
    footer = new QFrame(root);
    outer->addSpacing(5);
    outer->addWidget(footer);
    outer->addSpacing(5);

    auto* content_layout = new QHBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    lists_area = new QFrame(content);
    preview_frame = new QFrame(content);
    content_layout->addWidget(lists_area, 0);
    // The stretch factors 0 and 1 give spare width to the preview, while the lists area stays near
    // its preferred width.
    content_layout->addWidget(preview_frame, 1);

    auto* lists_layout = new QHBoxLayout(lists_area);
    lists_layout->setContentsMargins(0, 0, 0, 0);
    lists_layout->setSpacing(0);
    disabled_list_widget = new ModListWidget(lists_area, translations.get(QStringLiteral("ui.disabled_mods")),
                                             translations.get(QStringLiteral("ui.disable_all")));
    center_frame = new QFrame(lists_area);
    enabled_list_widget = new ModListWidget(lists_area, translations.get(QStringLiteral("ui.enabled_mods")),
                                            translations.get(QStringLiteral("ui.enable_all")));
    lists_layout->addSpacing(10);
    // Both lists carry stretch 1 and the centre column 0, so the two lists share the width of
    // their area evenly.
    lists_layout->addWidget(disabled_list_widget, 1);
    lists_layout->addSpacing(15);
    lists_layout->addWidget(center_frame, 0);
    lists_layout->addSpacing(15);
    lists_layout->addWidget(enabled_list_widget, 1);
    lists_layout->addSpacing(10);

    auto* center_layout = new QVBoxLayout(center_frame);
    center_layout->setContentsMargins(0, 0, 0, 0);
    center_layout->setSpacing(0);
    // Three blank labels push the swap button down. Their gaps count above and below, which makes
    // 2 * (10 + 5 + 15) = 60 pixels plus the height of three text lines.
    for (int margin : {10, 5, 15}) {
        center_layout->addSpacing(margin);
        center_layout->addWidget(new QLabel(QStringLiteral(" "), center_frame));
        center_layout->addSpacing(margin);
    }
    swap_button = new QPushButton(QStringLiteral("<--->"), center_frame);
    swap_button->setFixedWidth(swap_button->fontMetrics().averageCharWidth() * 6 + 16);
    center_layout->addWidget(swap_button);
    // Takes up the remaining height, which keeps the swap button near the top instead of spreading
    // the column out.
    center_layout->addStretch(1);

    auto* preview_layout = new QVBoxLayout(preview_frame);
    preview_layout->setContentsMargins(0, 0, 0, 0);
    preview_panel = new PreviewPanel(preview_frame, translations);
    preview_layout->addWidget(preview_panel);

    auto* footer_layout = new QHBoxLayout(footer);
    footer_layout->setContentsMargins(10, 10, 10, 10);
    launch_button = new QPushButton(plain_label(translations.get(QStringLiteral("ui.launch_game"))), footer);
    launch_button->setFixedWidth(launch_button->fontMetrics().averageCharWidth() * 40 + 16);
    footer_layout->addWidget(launch_button, 0, Qt::AlignHCenter);
}

// Defined here because the unique_ptr needs the complete MenuBarComponent to delete it, and the
// header only declares that name.
MainWindow::~MainWindow() = default;

void MainWindow::apply_theme(const ThemeService& theme_service, const QString& theme_name) {
    menu_bar->apply_theme(theme_service, theme_name);
    disabled_list_widget->apply_theme(theme_service, theme_name);
    enabled_list_widget->apply_theme(theme_service, theme_name);
    preview_panel->apply_theme(theme_service, theme_name);
}

// Gives a button one command in place of the earlier one. An empty command leaves the button
// without an action.
void MainWindow::set_command(QPushButton* button, Command command) {
    // The null receiver and slot match every connection of this button's clicked signal, including
    // ones made outside this class. Without this step a second command would run in addition to
    // the first.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    if (command) QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
}

void MainWindow::set_disabled_list_action(Command c) { set_command(disabled_list_widget->action_button, std::move(c)); }
void MainWindow::set_enabled_list_action(Command c) { set_command(enabled_list_widget->action_button, std::move(c)); }
void MainWindow::set_swap_action(Command c) { set_command(swap_button, std::move(c)); }
void MainWindow::set_launch_action(Command c) { set_command(launch_button, std::move(c)); }

void MainWindow::bind_keyboard_shortcuts(const QList<QPair<QKeySequence, Command>>& shortcuts) {
    for (const auto& [keys, handler] : shortcuts) {
        // The old shortcut goes before the new one is made: two enabled shortcuts on the same key
        // in one window are ambiguous to Qt, and neither would emit activated. If a list holds the
        // same key twice, the second handler is the one that stays. value() gives null for a key
        // not bound yet.
        if (QShortcut* old = shortcuts_.value(keys)) delete old;
        auto* s = new QShortcut(keys, root);
        s->setContext(Qt::WindowShortcut);
        // Copies the handler into the connection, since the caller's list need not live as long as
        // the shortcut.
        QObject::connect(s, &QShortcut::activated, s, [h = handler] { h(); });
        shortcuts_.insert(keys, s);
    }
}

// Disabling a parent widget disables its children too, so three calls cover the buttons and lists.
// A child that was disabled on its own stays disabled when its parent is enabled again.
void MainWindow::set_commands_enabled(bool enabled) {
    menu_bar->strip->setEnabled(enabled);
    content->setEnabled(enabled);
    footer->setEnabled(enabled);
    // The shortcuts belong to the root, which stays enabled, so they need switching off one by
    // one. A shortcut bound after this call starts out enabled.
    for (QShortcut* s : shortcuts_) s->setEnabled(enabled);
}

}  // namespace brennic
