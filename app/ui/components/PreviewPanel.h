// Shows the selected mod: its preview image (fitted into 800 by 600), title, author, version and
// a read-only description.
#pragma once

#include <QFrame>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace brennic {

class ThemeService;
class TranslationService;

class PreviewPanel : public QFrame {
    Q_OBJECT
public:
    PreviewPanel(QWidget* parent, const TranslationService& translations);

    void update_preview(const QString& title, const QString& author, const QString& version,
                        const QString& description, const std::optional<QString>& image_path);
    void clear();
    void apply_theme(const ThemeService& theme_service, const QString& theme_name);

    QLabel* image_label = nullptr;
    QLabel* title_label = nullptr;
    QLabel* author_label = nullptr;
    QLabel* version_label = nullptr;
    QPlainTextEdit* description = nullptr;

private:
    const TranslationService& translations_;
};

// Largest preview that is decoded at all; a bigger one shows the no-preview text.
inline constexpr qint64 kMaxPreviewPixels = 64LL * 1024 * 1024;
// Largest preview file that is read at all.
inline constexpr qint64 kMaxPreviewBytes = 64LL * 1024 * 1024;

}  // namespace brennic
