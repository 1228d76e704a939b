// Launch options window.
#include "app/ui/windows/LaunchOptionsWindow.h"

#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennic {

// Shows a text in its own window and puts it on the clipboard on request. The constructor builds
// the window, connects both buttons and shows it, so the caller has nothing more to call. The copy
// button goes through copy_to_clipboard, which also works without the window.
void copy_to_clipboard(const QString& text) {
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(text);
    // Handles waiting events before returning, so other slots can run inside this call.
    QCoreApplication::processEvents();
}

LaunchOptionsWindow::LaunchOptionsWindow(QWidget* root, const TranslationService& t, const QString& options)
    : QWidget(root, Qt::Window) {
    // Closing destroys the window and its child widgets, so pointers to it or to its public
    // members must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(t.get(QStringLiteral("messages.launch_options_title"), QStringLiteral("Steam Launch Options")));
    resize(700, 400);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(t.get(QStringLiteral("messages.launch_options_instructions"), QString()), this);
    label->setWordWrap(true);
    label->setContentsMargins(0, 10, 0, 10);
    // Placed with an alignment, a wrapped label gets no height for its width from the layout:
    // without these it wraps at a guessed width and its last lines are cut off.
    label->setFixedWidth(650);
    // heightForWidth depends on the word wrap and the margins, so both are set before this line.
    label->setMinimumHeight(label->heightForWidth(650));
    label->setAlignment(Qt::AlignLeft);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    text = new QPlainTextEdit(options, this);
    text->setFont(QFont(QStringLiteral("Consolas"), 9));
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setMinimumHeight(text->fontMetrics().lineSpacing() * 15);
    auto* box = new QVBoxLayout();
    box->setContentsMargins(10, 5, 10, 5);
    box->addWidget(text);
    layout->addLayout(box, 1);
    // Adds a button below what the layout already holds, so the order of the calls is the order on
    // screen. With an average character width of 7 pixels the button is 30 * 7 + 16 = 226 pixels
    // wide.
    auto button = [&](const QString& label_text) {
        auto* b = new QPushButton(plain_label(label_text), this);
        b->setFixedWidth(b->fontMetrics().averageCharWidth() * 30 + 16);
        b->setFixedHeight(b->fontMetrics().lineSpacing() * 2 + 8);
        layout->addSpacing(5);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        layout->addSpacing(5);
        return b;
    };
    copy_button = button(t.get(QStringLiteral("messages.copy_to_clipboard"), QStringLiteral("Copy to Clipboard")));
    close_button = button(t.get(QStringLiteral("messages.close"), QStringLiteral("Close")));
    // Captures options by value because the constructor's reference may be gone by the time of a
    // click. The copy is of this original text, not of what the edit box holds by then.
    connect(copy_button, &QPushButton::clicked, this, [options] { copy_to_clipboard(options); });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    show();
}

}  // namespace brennic
