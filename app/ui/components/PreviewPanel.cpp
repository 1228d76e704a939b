// Preview panel. Images come from mod authors: the header is checked before decoding, Qt's own
// allocation limit stays on, and every failure shows the no-preview text.
#include "app/ui/components/PreviewPanel.h"

#include "app/core/services/TranslationService.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/ModListWidget.h"
#include "app/utils/ImageFit.h"
#include "app/utils/TextFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

namespace brennic {

namespace {

QLabel* line_label(QWidget* parent, int points, bool bold) {
    auto* l = new QLabel(parent);
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    l->setFont(f);
    // Single lines that run past the edge instead of widening the window.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The texts come from mod authors' description files: markup in them is shown, not obeyed.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QImage load_preview(const QString& path) {
    // Read through the checked reader first: a FIFO or device named like a preview would block
    // the window thread inside the image reader for good, and a huge file is refused unread.
    QByteArray bytes;
    try {
        bytes = read_file_bytes(path, kMaxPreviewBytes);
    } catch (const std::exception&) {
        return {};
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kMaxPreviewPixels) return {};
    const QImage img = reader.read();
    if (img.isNull()) return {};
    const QSize target = fit_within(img.size(), 800, 600);
    if (target == img.size()) return img;
    return img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

PreviewPanel::PreviewPanel(QWidget* parent, const TranslationService& translations)
    : QFrame(parent), translations_(translations) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    image_label = new QLabel(this);
    image_label->setAlignment(Qt::AlignCenter);
    image_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addSpacing(10);
    layout->addWidget(image_label);
    layout->addSpacing(10);
    title_label = line_label(this, 16, true);
    author_label = line_label(this, 12, false);
    version_label = line_label(this, 12, false);
    for (QLabel* l : {title_label, author_label, version_label}) {
        l->setContentsMargins(10, 0, 10, 0);
        layout->addWidget(l);
    }
    description = new QPlainTextEdit(this);
    description->setFont(QFont(QStringLiteral("Arial"), 11));
    description->setReadOnly(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setMinimumHeight(description->fontMetrics().lineSpacing() * 4);
    // Selecting description text takes the selection from the mod lists, as in the lists themselves.
    connect(description, &QPlainTextEdit::selectionChanged, this, [this] {
        if (description->textCursor().hasSelection()) ModListWidget::clear_all_selections();
    });
    auto* box = new QVBoxLayout();
    box->setContentsMargins(10, 10, 10, 10);
    box->addWidget(description);
    layout->addLayout(box, 1);
}

void PreviewPanel::update_preview(const QString& title, const QString& author, const QString& version,
                                  const QString& desc, const std::optional<QString>& image_path) {
    title_label->setText(QStringLiteral("Title: ") + title);
    author_label->setText(QStringLiteral("Author: ") + author);
    version_label->setText(QStringLiteral("Version: ") + version);
    description->setPlainText(desc);

    QImage img;
    if (image_path && !image_path->isEmpty()) img = load_preview(*image_path);
    if (img.isNull()) {
        image_label->setPixmap(QPixmap());
        image_label->setText(translations_.get(QStringLiteral("ui.no_preview")));
    } else {
        image_label->setText(QString());
        image_label->setPixmap(QPixmap::fromImage(img));
    }
}

void PreviewPanel::clear() {
    title_label->clear();
    author_label->clear();
    version_label->clear();
    description->clear();
    image_label->clear();
}

void PreviewPanel::apply_theme(const ThemeService& theme_service, const QString& theme_name) {
    const ColorScheme s = theme_service.get_color_scheme(theme_name);
    QPalette p = description->palette();
    p.setColor(QPalette::Base, QColor(s["text_bg"]));
    p.setColor(QPalette::Text, QColor(s["text_fg"]));
    description->setPalette(p);
}

}  // namespace brennic
