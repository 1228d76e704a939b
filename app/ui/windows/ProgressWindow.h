// A small window with a title, a progress bar and the percentage, which the user cannot close.
// The work runs on the window thread, so update() repaints before it returns.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace brennic {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    ProgressWindow(QWidget* root, const QString& title, int maximum);

    void update(double value);
    void close();

    QLabel* label = nullptr;
    QProgressBar* pb = nullptr;
    QLabel* percent_label = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

}  // namespace brennic
