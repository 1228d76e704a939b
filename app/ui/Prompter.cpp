// Standard dialogs behind the Prompter interface.
#include "app/ui/Prompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace brennic {

namespace {
// Keeps one process-wide prompter in a function-local static, built on first use as the default
// kind, and implements that default with Qt's modal dialogs. prompter() hands out whatever the
// slot holds at that moment and set_prompter() swaps it. The message methods and the yes/no
// question run through show_box, while the text, file and folder questions use Qt's input and file
// dialogs.
std::unique_ptr<Prompter>& slot() {
    static std::unique_ptr<Prompter> p = std::make_unique<Prompter>();
    return p;
}

// Message texts carry file names, mod names and parser messages from untrusted files: they show
// as plain text, never as markup that could lay out huge images or load local files.
int show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

Prompter& prompter() { return *slot(); }
// Destroys the previous prompter, so a reference taken from prompter() earlier must not be used
// afterwards. p must not be null, because prompter() dereferences the slot unchecked.
void set_prompter(std::unique_ptr<Prompter> p) { slot() = std::move(p); }

void Prompter::information(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}
void Prompter::warning(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}
void Prompter::error(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
}
bool Prompter::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    // Only an explicit Yes returns true; dismissing the box with Escape counts as No.
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
std::optional<QString> Prompter::ask_text(QWidget* parent, const QString& title, const QString& prompt,
                                          const QString& initial) {
    bool ok = false;
    const QString v = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // The ok flag separates a cancelled dialog from an empty text that was accepted; the returned
    // string alone is empty in both cases.
    if (!ok) return std::nullopt;
    return v;
}
QString Prompter::ask_save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                                const QString& filters) {
    QFileDialog dlg(parent, title, QString(), filters);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Both ".json" and "json" give the suffix "json", which Qt appends to a typed name that has
    // none: "mods" becomes "mods.json".
    dlg.setDefaultSuffix(default_suffix.startsWith('.') ? default_suffix.mid(1) : default_suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().front();
}
QString Prompter::ask_open_file(QWidget* parent, const QString& title, const QString& filters) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}
QString Prompter::ask_folder(QWidget* parent) { return QFileDialog::getExistingDirectory(parent); }

}  // namespace brennic
