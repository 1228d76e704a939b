// Progress window.
#include "app/ui/windows/ProgressWindow.h"

#include "app/ui/PlainLabel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace brennic {

// Shows the progress of work that runs on the same thread as the window. The working loop calls
// report(), which passes the throttle and then goes through update(), where pending events are
// handled. A click on Cancel is noticed there and only sets a flag, so the loop has to ask
// cancel_requested() and stop by itself. When the work ends, close() takes the window away.
ProgressWindow::ProgressWindow(QWidget* root, const QString& title, int maximum, const QString& cancel_text,
                               Throttle::Clock clock)
    : QWidget(root, Qt::Window), throttle_(kRepaintIntervalMs, std::move(clock)) {
    setWindowTitle(title);
    setFixedSize(500, 160);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    label = new QLabel(title, this);
    label->setFont(QFont(QStringLiteral("Arial"), 13));
    pb = new QProgressBar(this);
    pb->setOrientation(Qt::Horizontal);
    pb->setRange(0, maximum);
    pb->setValue(0);
    pb->setFixedWidth(450);
    pb->setTextVisible(false);
    percent_label = new QLabel(QStringLiteral("0%"), this);
    percent_label->setFont(QFont(QStringLiteral("Arial"), 11));
    cancel_button = new QPushButton(plain_label(cancel_text), this);
    connect(cancel_button, &QPushButton::clicked, this, [this] {
        cancel_requested_ = true;
        // One request is enough, and the greyed button shows that it was taken while the work is
        // still winding down.
        cancel_button->setEnabled(false);
    });
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(pb, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(percent_label, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(cancel_button, 0, Qt::AlignHCenter);
    show();
    QCoreApplication::processEvents();
}

void ProgressWindow::update(double value) {
    pb->setValue(static_cast<int>(value));
    // The percentage is the share of the bar's maximum, cut to a whole number: 50 of a maximum of
    // 200 shows 25%.
    const double pct = std::trunc(value / pb->maximum() * 100.0);
    percent_label->setText(QString::number(static_cast<long long>(pct)) + QStringLiteral("%"));
    repaint();
    QCoreApplication::processEvents();
}

bool ProgressWindow::report(int64_t done, int64_t total) {
    // Finished work gets through whatever the interval, so the last state is shown. With a maximum
    // of 100, done 1 of total 3 then gives 100 / 3 = 33.
    if (!throttle_.ready(done >= total)) return false;
    // Whole numbers throughout: a double product could show 99 for a share that is exactly 100.
    update(static_cast<double>(total > 0 ? done * pb->maximum() / total : 0));
    return true;
}

void ProgressWindow::close() {
    closing_ = true;
    hide();
    // Deletion waits for the event loop, so a call still running on this object can return first.
    deleteLater();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) event->ignore();
}

}  // namespace brennic
