// Shows the Steam launch-options text with a button that copies it again; plain widgets.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace brennic {

class TranslationService;

class LaunchOptionsWindow : public QWidget {
    Q_OBJECT
public:
    LaunchOptionsWindow(QWidget* root, const TranslationService& translations, const QString& options);

    QPlainTextEdit* text = nullptr;
    QPushButton* copy_button = nullptr;
    QPushButton* close_button = nullptr;
};

// Empties the clipboard, puts the text on it and lets the window system take it at once.
void copy_to_clipboard(const QString& text);

}  // namespace brennic
