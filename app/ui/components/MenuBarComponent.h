// The themed strip of menu buttons at the top of the main window: File, Language and Theme.
// It decides nothing: every entry calls back into the controller.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Declares a plain class, not a QObject, that holds pointers to the strip's widgets and fills its
// three menus through separate create calls. The controller makes those calls once while it
// assembles the window, passing callbacks and the current language and theme names. Many of the
// callbacks do nothing while the controller is busy.
class QActionGroup;
class QFrame;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace brennic {

class ThemeService;
class TranslationService;

class MenuBarComponent {
public:
    using Action = std::function<void()>;
    using NameAction = std::function<void(const QString&)>;

    MenuBarComponent(QWidget* root, const TranslationService& translations);

    // Ten callbacks of one type follow each other here, so two swapped arguments still compile;
    // the order must match the controller's call.
    void create_file_menu(Action on_settings, Action on_import, Action on_export, Action on_unpack, Action on_repack,
                          Action on_open_mods, Action on_open_game, Action on_launch, Action on_copy_launch,
                          Action on_exit);
    void create_language_menu(const QStringList& languages, const QString& current, NameAction on_change);
    void create_theme_menu(const QStringList& themes, const QString& current, NameAction on_change);
    void update_theme_selection(const QString& theme);
    void apply_theme(const ThemeService& theme_service, const QString& theme_name);

    QFrame* strip = nullptr;
    QMenu* file_menu = nullptr;
    QMenu* language_menu = nullptr;
    QMenu* theme_menu = nullptr;
    QToolButton* file_button = nullptr;
    QToolButton* language_button = nullptr;
    QToolButton* theme_button = nullptr;
    QActionGroup* theme_group = nullptr;

private:
    QToolButton* add_button(const QString& text, QMenu* menu);

    // Held by reference, so the translation service must outlive this object.
    const TranslationService& translations_;
    QMenu* parent_menu_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
};

}  // namespace brennic
