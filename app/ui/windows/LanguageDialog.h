// The start-up question for the interface language, shown when the configuration holds none.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

namespace brennic {

class ThemeService;
class TranslationService;

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    LanguageDialog(QWidget* root, const TranslationService& translations, ThemeService& theme_service,
                   const QString& theme_name);
    QComboBox* choice = nullptr;

    // The frame's close button and Escape leave the dialog open: only confirming closes it.
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Shows the dialog modally and returns the chosen language.
std::optional<QString> show_language_selection_dialog(QWidget* root, const TranslationService& translations,
                                                      ThemeService& theme_service, const QString& theme_name);

}  // namespace brennic
