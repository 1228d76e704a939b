// Every question and message box that the mod manager shows goes through one Prompter, so the
// tests can answer them without a person (the default one uses Qt's standard dialogs).
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace brennic {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void error(QWidget* parent, const QString& title, const QString& text);
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text);
    // No value when cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& prompt,
                                            const QString& initial);
    // Empty when cancelled. filters: "JSON files (*.json);;Text files (*.txt);;All files (*.*)".
    virtual QString ask_save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                                  const QString& filters);
    virtual QString ask_open_file(QWidget* parent, const QString& title, const QString& filters);
    virtual QString ask_folder(QWidget* parent);
};

Prompter& prompter();
void set_prompter(std::unique_ptr<Prompter> p);

}  // namespace brennic
