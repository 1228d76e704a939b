// The light and dark looks: Fusion with one of two palettes, the colour scheme that the program's
// own widgets use, and (on Windows only) the title-bar colours.
#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace brennic {

using ColorScheme = QMap<QString, QString>;

class ThemeService {
public:
    explicit ThemeService(QWidget* root = nullptr) : root_(root) {}

    QStringList get_available_themes() const { return {QStringLiteral("light"), QStringLiteral("dark")}; }
    QString normalize_theme_name(const std::optional<QString>& name) const;
    void set_theme(const QString& name);
    QString get_current_theme() const { return current_; }
    void bind_root(QWidget* root);
    void apply_titlebar(QWidget* window, const QString& name);
    ColorScheme get_color_scheme(const QString& name) const;

private:
    void colour_titlebar(QWidget* window);

    QPointer<QWidget> root_;
    QString current_ = QStringLiteral("dark");
};

// The widget set's own names of its two looks, accepted as aliases.
inline const char* const kFusionDarkName = "fusion-dark";
inline const char* const kFusionLightName = "fusion-light";

}  // namespace brennic
