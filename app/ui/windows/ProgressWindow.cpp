// Progress window.
#include "app/ui/windows/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace brennic {

ProgressWindow::ProgressWindow(QWidget* root, const QString& title, int maximum) : QWidget(root, Qt::Window) {
    setWindowTitle(title);
    setFixedSize(500, 160);
    auto* layout = new QVBoxLayout(this);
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
    layout->addSpacing(10);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(pb, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(percent_label, 0, Qt::AlignHCenter);
    show();
    QCoreApplication::processEvents();
}

void ProgressWindow::update(double value) {
    pb->setValue(static_cast<int>(value));
    const double pct = std::trunc(value / pb->maximum() * 100.0);
    percent_label->setText(QString::number(static_cast<long long>(pct)) + QStringLiteral("%"));
    repaint();
    QCoreApplication::processEvents();
}

void ProgressWindow::close() {
    closing_ = true;
    hide();
    deleteLater();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) event->ignore();
}

}  // namespace brennic
