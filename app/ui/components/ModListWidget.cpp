// Mod list widget. The exclusive selection is kept by a registry of the live lists.
#include "app/ui/components/ModListWidget.h"

#include "app/ui/PlainLabel.h"
#include "app/ui/ThemeService.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace brennic {

namespace {
// Lets a row selected in one list clear the selection in the others. Each widget joins a static
// registry in its constructor and leaves it in its destructor. A user's selection reaches
// on_selection_changed, which clears the other lists before signalling; changes made by code run
// inside quietly, which mutes the changed list. ModListBox sits underneath and decides which keys
// and presses select at all.
std::vector<ModListWidget*>& live_lists() {
    static std::vector<ModListWidget*> lists;
    return lists;
}
}  // namespace

QItemSelectionModel::SelectionFlags ModListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select) return QItemSelectionModel::ClearAndSelect;
        // NoUpdate lets the cursor move while the selected row stays selected.
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // With Control held the pointer would take the selection away from a selected row; a click
    // always selects, whatever the modifiers.
    if (event && event->type() != QEvent::KeyPress && (command & QItemSelectionModel::Deselect))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // A null event also ends here, with the base class's answer unchanged.
    return command;
}

void ModListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !indexAt(pos).isValid()) {
        const int row = nearest_row(pos.y());
        if (row >= 0) {
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            // Returning here keeps the base class from handling the press as one on empty space.
            return;
        }
    }
    QListWidget::mousePressEvent(event);
}

int ModListBox::nearest_row(int y) const {
    int best = -1;
    int best_distance = 0;
    const QRect view = viewport()->rect();
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        // Rows scrolled out of view do not count, so a press never selects a row the user cannot
        // see.
        if (!r.intersects(view)) continue;
        // Zero inside a row, otherwise the gap to its nearer edge. With rows at 0 to 19 and 20 to
        // 39, y = 50 gives 31 and 11, so the second row wins.
        const int d = y < r.top() ? r.top() - y : (y > r.bottom() ? y - r.bottom() : 0);
        // The strict comparison leaves a tie with the upper row.
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

ModListWidget::ModListWidget(QWidget* parent, const QString& title, const QString& button_text) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title_label = new QLabel(title, this);
    QFont tf(QStringLiteral("Arial"), 14);
    tf.setBold(true);
    title_label->setFont(tf);
    title_label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_label);

    action_button = new QPushButton(plain_label(button_text), this);
    // The width depends on the font and not on the text: an average character of 7 pixels gives 7
    // * 20 + 16 = 156.
    action_button->setFixedWidth(action_button->fontMetrics().averageCharWidth() * 20 + 16);
    layout->addSpacing(5);
    layout->addWidget(action_button, 0, Qt::AlignHCenter);
    layout->addSpacing(5);

    listbox = new ModListBox(this);
    listbox->setFont(QFont(QStringLiteral("Arial"), 11));
    listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics fm(listbox->font());
    listbox->setMinimumWidth(fm.averageCharWidth() * 30);
    layout->addWidget(listbox, 1);

    connect(listbox, &QListWidget::itemSelectionChanged, this, &ModListWidget::on_selection_changed);
    live_lists().push_back(this);
}

// Leaves the registry before the base class deletes the child listbox, so no other list can reach
// a widget that is half gone.
ModListWidget::~ModListWidget() { std::erase(live_lists(), this); }

void ModListWidget::quietly(const std::function<void()>& change) {
    // Restoring the old value instead of false keeps an outer quietly call muted after a nested
    // one ends.
    const bool was = quiet_;
    quiet_ = true;
    change();
    quiet_ = was;
}

void ModListWidget::take_selection_from_others() {
    for (ModListWidget* other : live_lists()) {
        if (other == this || other->listbox->selectedItems().isEmpty()) continue;
        other->quietly([other] { other->listbox->clearSelection(); });
        // Raised by hand because the muted clearing above raised nothing. A connected slot must
        // not create or destroy a mod list, as that would change the registry during this walk.
        emit other->selection_changed();
    }
}

void ModListWidget::on_selection_changed() {
    if (quiet_) return;
    // The other lists signal first, so this list's own signal comes last, when the selection is
    // settled. A list that has just become empty of selection leaves the others alone.
    if (!listbox->selectedItems().isEmpty()) take_selection_from_others();
    emit selection_changed();
}

void ModListWidget::clear_all_selections() {
    for (ModListWidget* w : live_lists()) {
        if (w->listbox->selectedItems().isEmpty()) continue;
        w->quietly([w] { w->listbox->clearSelection(); });
        emit w->selection_changed();
    }
}

void ModListWidget::clear() {
    quietly([this] { listbox->clear(); });
}

void ModListWidget::add_item(const QString& text, const QString& colour) {
    quietly([&] {
        // Passing the listbox as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(text, listbox);
        // Without a colour the item follows the palette, and so the theme.
        if (!colour.isEmpty()) item->setForeground(QColor(colour));
    });
}

QStringList ModListWidget::get_items() const {
    QStringList out;
    for (int i = 0; i < listbox->count(); ++i) out.push_back(listbox->item(i)->text());
    return out;
}

std::optional<QPair<int, QString>> ModListWidget::get_selection() const {
    const auto items = listbox->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    return QPair<int, QString>(listbox->row(items.front()), items.front()->text());
}

void ModListWidget::select_item(int index) {
    // Checked first, so an index out of range leaves the other lists' selections untouched.
    if (index < 0 || index >= listbox->count()) return;
    // Outside quietly: the lists that lose a selection still signal, while this one stays silent
    // about its new row.
    take_selection_from_others();
    quietly([&] {
        listbox->clearSelection();
        listbox->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        listbox->scrollToItem(listbox->item(index));
    });
}

void ModListWidget::focus() {
    listbox->setFocus(Qt::OtherFocusReason);
    if (listbox->count() == 0) return;
    // The first row becomes the one selected row of both lists, or the swap button and the
    // keys would act on a row the user left behind in the other list.
    take_selection_from_others();
    quietly([&] {
        listbox->clearSelection();
        // Selects without moving the keyboard cursor, which may stand on another row.
        listbox->item(0)->setSelected(true);
        listbox->scrollToItem(listbox->item(0));
    });
}

void ModListWidget::apply_theme(const ThemeService& theme_service, const QString& theme_name) {
    const ColorScheme s = theme_service.get_color_scheme(theme_name);
    // Starts from the current palette so that roles not set below keep their colours.
    QPalette p = listbox->palette();
    p.setColor(QPalette::Base, QColor(s["bg"]));
    p.setColor(QPalette::Text, QColor(s["fg"]));
    p.setColor(QPalette::Highlight, QColor(s["select_bg"]));
    p.setColor(QPalette::HighlightedText, QColor(s["select_fg"]));
    listbox->setPalette(p);
}

// The value passes through unchanged, so y counts from the listbox viewport and not from this
// frame, whose title and button lie above it.
int ModListWidget::nearest_row(int y) const { return listbox->nearest_row(y); }

}  // namespace brennic
