// Lays out the root window: menu bar, disabled and enabled lists with the swap button between
// them, the preview to their right and the launch button at the bottom. Holds no mod data.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPair>
#include <functional>
#include <memory>

class QFrame;
class QKeyEvent;
class QPushButton;
class QShortcut;
class QWidget;

namespace brennic {

class MenuBarComponent;
class ModListWidget;
class PreviewPanel;
class ThemeService;
class TranslationService;

class MainWindow {
public:
    using Command = std::function<void()>;

    MainWindow(QWidget* root, const TranslationService& translations);
    ~MainWindow();

    void apply_theme(const ThemeService& theme_service, const QString& theme_name);
    void set_disabled_list_action(Command command);
    void set_enabled_list_action(Command command);
    void set_swap_action(Command command);
    void set_launch_action(Command command);
    // Binds each handler to its key on the root window, in order; a key bound again is replaced.
    void bind_keyboard_shortcuts(const QList<QPair<QKeySequence, Command>>& shortcuts);
    // Turns every command of the window off while a long operation runs, and on again.
    void set_commands_enabled(bool enabled);

    QWidget* root = nullptr;
    const TranslationService& translation_service;
    std::unique_ptr<MenuBarComponent> menu_bar;
    QFrame* footer = nullptr;
    QFrame* content = nullptr;
    QFrame* lists_area = nullptr;
    QFrame* preview_frame = nullptr;
    ModListWidget* disabled_list_widget = nullptr;
    QFrame* center_frame = nullptr;
    QPushButton* swap_button = nullptr;
    ModListWidget* enabled_list_widget = nullptr;
    PreviewPanel* preview_panel = nullptr;
    QPushButton* launch_button = nullptr;

private:
    void set_command(QPushButton* button, Command command);
    QMap<QKeySequence, QShortcut*> shortcuts_;
};

}  // namespace brennic
