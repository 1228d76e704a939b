// A Prompter that records every message and answers questions from a script.
#pragma once

#include "app/ui/Prompter.h"

#include <QStringList>

struct FakePrompter : brennic::Prompter {
    QStringList shown;  // "kind|title|text"
    QStringList files;  // answers to file and folder questions, taken from the front
    QStringList texts;  // answers to text questions; "<cancel>" cancels
    bool yes = true;

    void information(QWidget*, const QString& t, const QString& x) override { shown << "info|" + t + "|" + x; }
    void warning(QWidget*, const QString& t, const QString& x) override { shown << "warning|" + t + "|" + x; }
    void error(QWidget*, const QString& t, const QString& x) override { shown << "error|" + t + "|" + x; }
    bool ask_yes_no(QWidget*, const QString& t, const QString& x) override {
        shown << "question|" + t + "|" + x;
        return yes;
    }
    std::optional<QString> ask_text(QWidget*, const QString& t, const QString& prompt, const QString& initial) override {
        shown << "ask|" + t + "|" + prompt + "|" + initial;
        const QString a = texts.isEmpty() ? initial : texts.takeFirst();
        if (a == "<cancel>") return std::nullopt;
        return a;
    }
    QString ask_save_file(QWidget*, const QString&, const QString&, const QString&) override {
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString ask_open_file(QWidget*, const QString&, const QString&) override {
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString ask_folder(QWidget*) override { return files.isEmpty() ? QString() : files.takeFirst(); }
};
