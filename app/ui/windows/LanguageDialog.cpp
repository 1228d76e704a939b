// Language dialog.
#include "app/ui/windows/LanguageDialog.h"

#include "app/core/services/TranslationService.h"
#include "app/ui/ThemeService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennic {

// Asks a modal question and turns the answer into a language name. The constructor builds the
// widgets and fills the combo box, then show_language_selection_dialog runs exec() and reads the
// box while the dialog still exists. The Confirm button and the Enter keys both end in accept(),
// which sets the result that closeEvent and the caller test.
LanguageDialog::LanguageDialog(QWidget* root, const TranslationService& t, ThemeService& theme_service,
                               const QString& theme_name)
    : QDialog(root) {
    setWindowTitle(t.get(QStringLiteral("window.dont_panic"), QStringLiteral("Don't Panic")));
    setFixedSize(400, 200);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    const ColorScheme scheme = theme_service.get_color_scheme(theme_name);
    pal.setColor(QPalette::Window, QColor(scheme["bg"]));
    // Text in the scheme's colour too, so the dialog reads well before any palette is applied.
    pal.setColor(QPalette::WindowText, QColor(scheme["fg"]));
    setPalette(pal);
    theme_service.apply_titlebar(this, theme_name);

    auto* layout = new QVBoxLayout(this);
    // With no spacing of its own, the layout leaves exactly the gaps that the addSpacing calls
    // below put between the widgets.
    layout->setSpacing(0);
    auto* heading = new QLabel(t.get(QStringLiteral("settings.select_language_title"), QStringLiteral("Select Language")), this);
    QFont hf(QStringLiteral("Arial"), 14);
    hf.setBold(true);
    heading->setFont(hf);
    auto* text = new QLabel(t.get(QStringLiteral("settings.select_language_text"),
                                  QStringLiteral("Choose your preferred language:")), this);
    choice = new QComboBox(this);
    choice->setEditable(false);
    choice->setMaxVisibleItems(15);
    choice->setFixedWidth(choice->fontMetrics().averageCharWidth() * 30 + 24);
    QStringList langs = t.get_available_languages();
    // Without this fallback an empty list would leave nothing to select, and confirming would
    // return an empty name.
    if (langs.isEmpty()) langs = {QStringLiteral("English")};
    choice->addItems(langs);
    choice->setCurrentIndex(0);
    auto* confirm = new QPushButton(t.get(QStringLiteral("settings.confirm"), QStringLiteral("Confirm")), this);
    confirm->setFixedWidth(confirm->fontMetrics().averageCharWidth() * 20 + 16);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);

    layout->addSpacing(15);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    layout->addWidget(choice, 0, Qt::AlignHCenter);
    layout->addSpacing(25);
    layout->addWidget(confirm, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    choice->setFocus();
}

void LanguageDialog::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the one on the numeric keypad, so both have to be
    // tested.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void LanguageDialog::closeEvent(QCloseEvent* event) {
    // Until accept() has run, result() is not Accepted and the close request is refused;
    // afterwards the event passes, so a confirmed dialog can close.
    if (result() != QDialog::Accepted) event->ignore();
}

std::optional<QString> show_language_selection_dialog(QWidget* root, const TranslationService& translations,
                                                      ThemeService& theme_service, const QString& theme_name) {
    LanguageDialog dlg(root, translations, theme_service, theme_name);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // The dialog owns the combo box, so the text is copied out here before dlg goes out of scope.
    return dlg.choice->currentText();
}

}  // namespace brennic
