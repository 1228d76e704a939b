// Theme switching. The palette is built from the scheme's roles so that the themed widgets and the
// program's own colouring agree.
#include "app/ui/ThemeService.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace brennic {

// Reduces any theme name to "light" or "dark", maps it to a set of named colours and applies those
// to the whole application. set_theme() is the main path: it normalizes the name, stores it in
// current_, fetches the colour scheme and installs a Fusion palette built from it. The name is
// stored even without a QApplication, but the style and palette need one to exist first.
QString ThemeService::normalize_theme_name(const std::optional<QString>& name) const {
    if (!name || name->isEmpty()) return QStringLiteral("dark");
    // Trimming and lower-casing come before the alias checks, so " Fusion-Light " ends as "light".
    // A name of blanks only becomes empty here, matches no theme and falls back to "dark".
    QString n = name->trimmed().toLower();
    if (n == QStringLiteral("default") || n == QLatin1String(kFusionDarkName)) n = QStringLiteral("dark");
    if (n == QLatin1String(kFusionLightName)) n = QStringLiteral("light");
    return get_available_themes().contains(n) ? n : QStringLiteral("dark");
}

ColorScheme ThemeService::get_color_scheme(const QString& name) const {
    // The name is normalized again, so callers may pass aliases or unknown names; the latter get
    // the dark colours.
    if (normalize_theme_name(name) == QStringLiteral("dark")) {
        return {{"bg", "#1e1e1e"},        {"fg", "#e6e6e6"},     {"select_bg", "#2e62b8"}, {"select_fg", "#ffffff"},
                {"text_bg", "#1c1c1c"},   {"text_fg", "#e6e6e6"}, {"menu_bg", "#2b2b2b"},   {"menu_fg", "#ffffff"},
                {"menu_active_bg", "#3a3a3a"}, {"menu_active_fg", "#ffffff"}};
    }
    // Both schemes must carry the same keys. Looking up a missing one in the map gives an empty
    // string, not an error, and so an invalid colour.
    return {{"bg", "#f0f0f0"},        {"fg", "#111111"},     {"select_bg", "#2e62b8"}, {"select_fg", "#ffffff"},
            {"text_bg", "#ffffff"},   {"text_fg", "#111111"}, {"menu_bg", "#f0f0f0"},   {"menu_fg", "#000000"},
            {"menu_active_bg", "#e0e0e0"}, {"menu_active_fg", "#000000"}};
}

void ThemeService::set_theme(const QString& name) {
    current_ = normalize_theme_name(name);
    // The cast gives null when there is no application object or only a non-GUI one; the palette
    // is then skipped.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const ColorScheme s = get_color_scheme(current_);
        const bool dark = current_ == QStringLiteral("dark");
        // Setting a style resets the palette, so the style is set once and only the palette changes.
        if (app->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app->setStyle(fusion);
        QPalette p;
        const QColor window(s["bg"]);
        const QColor text(s["fg"]);
        // The button, placeholder and disabled shades are not part of the colour scheme but hang
        // on the dark flag, so a further theme would get the light shades here.
        const QColor button(dark ? QColor("#2d2d2d") : QColor("#e4e4e4"));
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Base, QColor(s["text_bg"]));
        p.setColor(QPalette::AlternateBase, window);
        p.setColor(QPalette::Text, QColor(s["text_fg"]));
        p.setColor(QPalette::Button, button);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::Highlight, QColor(s["select_bg"]));
        p.setColor(QPalette::HighlightedText, QColor(s["select_fg"]));
        p.setColor(QPalette::ToolTipBase, QColor(s["menu_bg"]));
        p.setColor(QPalette::ToolTipText, QColor(s["menu_fg"]));
        p.setColor(QPalette::PlaceholderText, dark ? QColor("#8a8a8a") : QColor("#777777"));
        // The calls above without a group set the colour for the active, inactive and disabled
        // states alike. The disabled shades must therefore come after them, or they would be
        // overwritten.
        p.setColor(QPalette::Disabled, QPalette::WindowText, dark ? QColor("#777777") : QColor("#9a9a9a"));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, dark ? QColor("#777777") : QColor("#9a9a9a"));
        p.setColor(QPalette::Disabled, QPalette::Text, dark ? QColor("#777777") : QColor("#9a9a9a"));
        app->setPalette(p);
    }
    colour_titlebar(root_);
}

void ThemeService::bind_root(QWidget* root) {
    // root_ is a QPointer: it does not own the widget and turns null when the widget is destroyed.
    root_ = root;
    colour_titlebar(root_);
}

void ThemeService::apply_titlebar(QWidget* window, const QString& name) {
    // This also changes what get_current_theme() reports, but leaves the application palette as it
    // is; only set_theme() replaces that.
    current_ = normalize_theme_name(name);
    colour_titlebar(window);
}

void ThemeService::colour_titlebar(QWidget* window) {
    // Title-bar colouring is a Windows service; elsewhere the window manager owns the frame.
    Q_UNUSED(window);
}

}  // namespace brennic
