// Menu bar strip. Accelerator texts after a tab are labels only; the keys are bound on the main
// window by the controller.
#include "app/ui/components/MenuBarComponent.h"

#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"
#include "app/ui/ThemeService.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace brennic {

// Builds a strip of flat buttons that each open a popup menu, and recolours them to match a theme.
// Each create method fills one menu, wires its entries to the callbacks it was given and adds a
// button through add_button(), so the order of those calls is the order from left to right. The
// menus are children of parent_menu_, itself a child of the strip, so they are destroyed with the
// strip. apply_theme() styles the menus that exist when it is called, so it belongs after the
// create methods.
MenuBarComponent::MenuBarComponent(QWidget* root, const TranslationService& translations)
    : translations_(translations) {
    strip = new QFrame(root);
    strip->setObjectName(QStringLiteral("MenuStrip"));
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_ = new QHBoxLayout(strip);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addStretch(1);
    parent_menu_ = new QMenu(strip);
}

QToolButton* MenuBarComponent::add_button(const QString& text, QMenu* menu) {
    auto* b = new QToolButton(strip);
    b->setObjectName(QStringLiteral("MenuButton"));
    b->setText(plain_label(text));
    // The button does not take ownership of the menu; the menu's parent keeps it alive.
    b->setMenu(menu);
    // InstantPopup opens the menu on press, so the button needs no action of its own.
    b->setPopupMode(QToolButton::InstantPopup);
    b->setAutoRaise(true);
    auto* wrap = new QHBoxLayout();
    wrap->setContentsMargins(4, 2, 4, 2);
    wrap->addWidget(b);
    // The last layout item is the stretch from the constructor, and inserting before it keeps the
    // buttons packed to the left. The first button finds a count of 1 and goes to index 0, the
    // second finds 2 and goes to index 1.
    layout_->insertLayout(layout_->count() - 1, wrap);
    return b;
}

void MenuBarComponent::create_file_menu(Action on_settings, Action on_import, Action on_export, Action on_unpack,
                                        Action on_repack, Action on_open_mods, Action on_open_game, Action on_launch,
                                        Action on_copy_launch, Action on_exit) {
    const TranslationService& t = translations_;
    file_menu = new QMenu(parent_menu_);
    file_menu->setTearOffEnabled(false);
    auto add = [&](const QString& text, const char* accel, Action cb) {
        // The text is escaped before the tab and key name are added; Qt draws what follows the tab
        // in the shortcut column.
        QString label = plain_label(text);
        if (accel) label += QStringLiteral("\t") + QLatin1String(accel);
        // The callback is copied into the connection because the parameter is gone once add()
        // returns. With file_menu as the context object, the connection ends when the menu is
        // destroyed.
        QObject::connect(file_menu->addAction(label), &QAction::triggered, file_menu, [cb] { cb(); });
    };
    add(t.get(QStringLiteral("menu.file.settings")), "F2", std::move(on_settings));
    file_menu->addSeparator();
    add(t.get(QStringLiteral("menu.file.import_modlist"), QStringLiteral("Import Modlist...")), nullptr, std::move(on_import));
    add(t.get(QStringLiteral("menu.file.export_modlist"), QStringLiteral("Export Modlist...")), nullptr, std::move(on_export));
    file_menu->addSeparator();
    add(t.get(QStringLiteral("menu.file.unpack")), nullptr, std::move(on_unpack));
    add(t.get(QStringLiteral("menu.file.repack")), nullptr, std::move(on_repack));
    file_menu->addSeparator();
    add(t.get(QStringLiteral("menu.file.open_mods")), nullptr, std::move(on_open_mods));
    add(t.get(QStringLiteral("menu.file.open_game")), nullptr, std::move(on_open_game));
    file_menu->addSeparator();
    add(t.get(QStringLiteral("menu.file.launch_game")), "F5", std::move(on_launch));
    add(t.get(QStringLiteral("menu.file.copy_launch_options"), QStringLiteral("Copy Launch Options (for Steam)")), "F3",
        std::move(on_copy_launch));
    file_menu->addSeparator();
    add(t.get(QStringLiteral("menu.file.exit")), "Ctrl+Q", std::move(on_exit));
    file_button = add_button(t.get(QStringLiteral("menu.file.label")), file_menu);
}

void MenuBarComponent::create_language_menu(const QStringList& languages, const QString& current, NameAction on_change) {
    language_menu = new QMenu(parent_menu_);
    for (const QString& lang : languages) {
        // The tick and the capitals exist only in the label. With "English" current, the entry
        // reads "✓ ENGLISH" while the callback receives "English". The comparison is
        // case-sensitive, and the tick is fixed when the menu is built, so showing another
        // language as current takes a new menu.
        const QString label = plain_label((lang == current ? QStringLiteral("\u2713 ") : QString()) + lang.toUpper());
        QObject::connect(language_menu->addAction(label), &QAction::triggered, language_menu,
                         [on_change, lang] { on_change(lang); });
    }
    language_button = add_button(translations_.get(QStringLiteral("menu.language")), language_menu);
}

void MenuBarComponent::create_theme_menu(const QStringList& themes, const QString& current, NameAction on_change) {
    theme_menu = new QMenu(parent_menu_);
    theme_group = new QActionGroup(theme_menu);
    // Optional exclusivity lets no entry carry the mark when the current theme matches none.
    theme_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& th : themes) {
        QAction* a = theme_menu->addAction(plain_label(th));
        a->setCheckable(true);
        // The raw name is stored as data because the visible text is escaped;
        // update_theme_selection() compares against this.
        a->setData(th);
        a->setChecked(th == current);
        theme_group->addAction(a);
        QObject::connect(a, &QAction::triggered, theme_menu, [a, on_change, th] {
            // With optional exclusivity, clicking the entry that is already marked would clear its
            // mark, so it is set again here. on_change still runs in that case.
            a->setChecked(true);
            on_change(th);
        });
    }
    theme_button = add_button(translations_.get(QStringLiteral("menu.theme"), QStringLiteral("Theme")), theme_menu);
}

void MenuBarComponent::update_theme_selection(const QString& theme) {
    if (!theme_group) return;
    // setChecked() does not emit triggered, so moving the mark from code never calls on_change. A
    // name that matches no entry leaves all of them unmarked.
    for (QAction* a : theme_group->actions()) a->setChecked(a->data().toString() == theme);
}

void MenuBarComponent::apply_theme(const ThemeService& theme_service, const QString& theme_name) {
    const ColorScheme s = theme_service.get_color_scheme(theme_name);
    // The selectors rely on the object names "MenuStrip" and "MenuButton" set in the constructor
    // and in add_button(); renaming one there without the other here drops the colours.
    strip->setStyleSheet(QStringLiteral(
        "QFrame#MenuStrip { background: %1; }"
        "QToolButton#MenuButton { background: %1; color: %2; border: none; padding: 2px 8px; }"
        "QToolButton#MenuButton:hover, QToolButton#MenuButton:pressed { background: %3; color: %4; }"
        "QToolButton#MenuButton::menu-indicator { image: none; width: 0px; }")
                             .arg(s["menu_bg"], s["menu_fg"], s["menu_active_bg"], s["menu_active_fg"]));
    const QString menu_style = QStringLiteral(
        "QMenu { background: %1; color: %2; }"
        "QMenu::item:selected { background: %3; color: %4; }")
                                   .arg(s["menu_bg"], s["menu_fg"], s["menu_active_bg"], s["menu_active_fg"]);
    // Menus that have not been created are skipped, so one added later stays without this style
    // until apply_theme() runs again.
    for (QMenu* m : {parent_menu_, file_menu, language_menu, theme_menu})
        if (m) m->setStyleSheet(menu_style);
}

}  // namespace brennic
