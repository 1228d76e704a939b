// A small window with a title, a progress bar, the percentage and a Cancel button; the frame's
// close button does nothing. The work runs on the window thread, so the window repaints and
// handles its events from inside the progress calls, at most about 30 times a second.
#pragma once

#include "app/utils/Throttle.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace brennic {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int64_t kRepaintIntervalMs = 33;

    ProgressWindow(QWidget* root, const QString& title, int maximum, const QString& cancel_text = QStringLiteral("Cancel"),
                   Throttle::Clock clock = {});

    // Sets the bar and the percentage and repaints at once.
    void update(double value);
    // Shows done of total as a percentage of the maximum, but repaints only when the last repaint
    // is kRepaintIntervalMs old or the work is complete; returns whether it did.
    bool report(int64_t done, int64_t total);
    void close();
    bool cancel_requested() const { return cancel_requested_; }

    QLabel* label = nullptr;
    QProgressBar* pb = nullptr;
    QLabel* percent_label = nullptr;
    QPushButton* cancel_button = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
    bool cancel_requested_ = false;
    Throttle throttle_;
};

}  // namespace brennic
