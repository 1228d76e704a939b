// Main controller: list editing by buttons, keys, double clicks, dragging and context menus.
// Every edit goes through the mod list, whose observer writes "modlist.txt" and redraws.
#include "app/core/models/ModList.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/PlainLabel.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/MainWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace brennic {

// Turns keys, clicks, drags and menu choices on the two lists into calls on the mod list. The
// commands act on the selected row, while eventFilter sorts the raw events of both lists and the
// root window and picks the handler. Edits are passed on by mod name, not row number, because a
// redraw can shift the rows. Press, move and release share drag_data_ and drag_indicator_: during
// a drag only the rows on screen move, and the mod list learns the result in _end_drag.
void MainController::_enable_all() { mod_list_->enable_all(); }
void MainController::_disable_all() { mod_list_->disable_all(); }

// The disabled list is asked first, so with a selection in both lists only that mod is moved; with
// none, nothing happens.
void MainController::_swap_selected() {
    if (auto n = selected_name(window_->disabled_list_widget))
        mod_list_->enable_mod(*n);
    else if (auto m = selected_name(window_->enabled_list_widget))
        mod_list_->disable_mod(*m);
}

void MainController::_toggle_disabled() {
    if (auto n = selected_name(window_->disabled_list_widget)) mod_list_->enable_mod(*n);
}

void MainController::_toggle_enabled() {
    if (auto n = selected_name(window_->enabled_list_widget)) mod_list_->disable_mod(*n);
}

// This and the three moves after it look only at the enabled list, and do nothing without a
// selection there.
void MainController::_move_up() {
    if (auto n = selected_name(window_->enabled_list_widget)) mod_list_->move_up(*n);
}
void MainController::_move_down() {
    if (auto n = selected_name(window_->enabled_list_widget)) mod_list_->move_down(*n);
}
void MainController::_move_to_top() {
    if (auto n = selected_name(window_->enabled_list_widget)) mod_list_->move_to_top(*n);
}
void MainController::_move_to_bottom() {
    if (auto n = selected_name(window_->enabled_list_widget)) mod_list_->move_to_bottom(*n);
}

void MainController::_switch_to_enabled() { window_->enabled_list_widget->focus(); }
void MainController::_switch_to_disabled() { window_->disabled_list_widget->focus(); }

// Needs window_ to exist, and runs once for it: a second call would connect the preview handlers
// again and run them twice for each change of selection.
void MainController::_setup_list_bindings() {
    for (ModListWidget* w : {window_->disabled_list_widget, window_->enabled_list_widget}) {
        // Qt delivers key events to the list itself and mouse events to its viewport, so both are
        // watched.
        w->listbox->installEventFilter(this);
        w->listbox->viewport()->installEventFilter(this);
    }
    root_->installEventFilter(this);
    connect(window_->disabled_list_widget, &ModListWidget::selection_changed, this,
            [this] { guarded("preview", [this] { _update_preview_from_disabled(); }); });
    connect(window_->enabled_list_widget, &ModListWidget::selection_changed, this,
            [this] { guarded("preview", [this] { _update_preview_from_enabled(); }); });
}

void MainController::_setup_keyboard_shortcuts() {
    auto cmd = [this](const char* what, void (MainController::*fn)()) {
        return [this, what, fn] {
            // busy_ is read when the key is pressed, not when it is bound, so the bindings need no
            // change when a pack command starts or ends.
            if (!busy_) guarded(what, [this, fn] { (this->*fn)(); });
        };
    };
    // Ctrl+Q does not go through cmd and so works during a pack command too: quitting in Qt 6
    // first asks the windows to close, and eventFilter meets that request with the stop question.
    window_->bind_keyboard_shortcuts({
        {QKeySequence(Qt::Key_F2), cmd("settings", &MainController::_show_settings)},
        {QKeySequence(Qt::Key_F3), cmd("copy launch options", &MainController::_copy_launch_options)},
        {QKeySequence(Qt::Key_F5), cmd("launch", &MainController::_launch_game)},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QApplication::quit(); }},
    });
}

ModListWidget* MainController::list_of(QObject* watched) const {
    // Without a window the event belongs to neither list, and the caller hands it to the default
    // handling.
    if (!window_) return nullptr;
    for (ModListWidget* w : {window_->disabled_list_widget, window_->enabled_list_widget})
        if (watched == w->listbox || watched == w->listbox->viewport()) return w;
    return nullptr;
}

// Returning true swallows an event, false lets the widget handle it as usual. The root window
// cases must come before the busy_ test further down, which passes everything on: a close has to
// be caught precisely while busy_ is set.
bool MainController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && event->type() == QEvent::Close && busy_) {
        event->ignore();
        // Once the question has been answered the quit is settled, and further closes are only
        // refused until the work ends.
        if (!quit_when_done_) confirm_close_while_busy();
        return true;
    }
    if (watched == root_ && event->type() == QEvent::WindowBlocked && drag_data_.source) {
        // A modal box opened while the button was held (a key command that failed): the release
        // goes to the box, so the drag is dropped here, or it would hold the periodic check off
        // and leave its indicator on top for good. Rows moved on the way go back.
        if (drag_indicator_) delete drag_indicator_;
        drag_data_ = DragData{};
        _refresh_lists();
    }
    ModListWidget* list = list_of(watched);
    if (!list || busy_) return QObject::eventFilter(watched, event);
    const bool enabled_list = list == window_->enabled_list_widget;
    ModListWidget* other = enabled_list ? window_->disabled_list_widget : window_->enabled_list_widget;
    bool consumed = false;

    if (event->type() == QEvent::KeyPress && watched == list->listbox) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // The typed text is compared, not the key code, so case counts: w moves a mod up one
        // place, W moves it to the top. In the disabled list these letters are left to the list's
        // own key handling.
        const QString text = ke->text();
        auto run = [&](const char* what, void (MainController::*fn)()) {
            guarded(what, [this, fn] { (this->*fn)(); });
            consumed = true;
        };
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            run("toggle", enabled_list ? &MainController::_toggle_enabled : &MainController::_toggle_disabled);
        } else if (ke->key() == Qt::Key_Space) {
            guarded("toggle", [&] { enabled_list ? _toggle_enabled() : _toggle_disabled(); });
            // The list's own handling then selects the row under the keyboard cursor.
        } else if (text == QStringLiteral("[") || text == QStringLiteral("]")) {
            run("switch lists", enabled_list ? &MainController::_switch_to_disabled : &MainController::_switch_to_enabled);
        } else if (enabled_list && text == QStringLiteral("w")) {
            run("move up", &MainController::_move_up);
        } else if (enabled_list && text == QStringLiteral("s")) {
            run("move down", &MainController::_move_down);
        } else if (enabled_list && text == QStringLiteral("W")) {
            run("move to top", &MainController::_move_to_top);
        } else if (enabled_list && text == QStringLiteral("S")) {
            run("move to bottom", &MainController::_move_to_bottom);
        }
        return consumed;
    }

    if (watched != list->listbox->viewport()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // A double click follows a complete press and release, so the drag begun by the first
        // click is already over. The release that comes after it finds no drag source, and
        // _end_drag does nothing.
        if (me->button() == Qt::LeftButton)
            guarded("double click", [&] { row_action(list, me->position().toPoint(), !enabled_list); });
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            guarded("context menu",
                    [&] { _show_context_menu(list, me->position().toPoint(), me->globalPosition().toPoint()); });
            // Kept from the list, because _show_context_menu sets the selection itself.
            return true;
        }
        if (me->button() == Qt::LeftButton)
            guarded("drag", [&] { _start_drag(list, me->position().toPoint(), me->globalPosition().toPoint()); });
        break;
    }
    case QEvent::MouseMove: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (drag_data_.source == list->listbox) {
            guarded("drag", [&] { _do_drag(list, me->position().toPoint(), me->globalPosition().toPoint()); });
            return true;  // the drag moves the row; the list's own drag-select must not fight it
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton)
            guarded("drop", [&] { _end_drag(list, other, me->globalPosition().toPoint()); });
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MainController::row_action(ModListWidget* list, const QPoint& pos, bool enable) {
    const int row = list->nearest_row(pos.y());
    if (row < 0) return;
    // The name is copied out before the edit, since the redraw that follows can replace the items.
    const QString name = list->listbox->item(row)->text();
    if (enable)
        mod_list_->enable_mod(name);
    else
        mod_list_->disable_mod(name);
}

void MainController::_start_drag(ModListWidget* list, const QPoint& pos, const QPoint& global) {
    drag_data_.source = list->listbox;
    drag_data_.index = list->nearest_row(pos.y());
    drag_data_.changed = false;
    // With no row to take, the source stays set and the index negative: moves are still kept from
    // the list, but _do_drag and _end_drag return without an edit.
    if (drag_data_.index < 0) return;
    if (drag_indicator_) delete drag_indicator_;
    auto* label = new QLabel(QStringLiteral("\U0001F4E6 ") + list->listbox->item(drag_data_.index)->text(), nullptr,
                             Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setTextFormat(Qt::PlainText);  // a folder name is text, even one that looks like markup
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("background: #4a90e2; color: white; padding: 5px 10px; border: 2px outset #4a90e2;"));
    label->setWindowOpacity(0.8);
    label->adjustSize();
    label->move(global + QPoint(10, 10));
    label->show();
    drag_indicator_ = label;
}

// Nothing is stored until the release, which is why a drag that is dropped halfway can be undone
// by _refresh_lists alone.
void MainController::_do_drag(ModListWidget* list, const QPoint& pos, const QPoint& global) {
    if (drag_indicator_) drag_indicator_->move(global + QPoint(10, 10));
    QListWidget* box = list->listbox;
    if (drag_data_.source != box || drag_data_.index < 0 || drag_data_.index >= box->count()) return;
    const int row = list->nearest_row(pos.y());
    if (row < 0 || row == drag_data_.index) return;
    list->quietly([&] {
        QListWidgetItem* item = box->takeItem(drag_data_.index);
        // The target row needs no correction after the take. Dragging B in A B C D from 1 to 3
        // leaves A C D, and inserting at 3 gives A C D B, with B at index 3, the new drag index.
        box->insertItem(row, item);
        box->clearSelection();
        item->setSelected(true);
    });
    drag_data_.index = row;
    drag_data_.changed = true;
}

void MainController::_end_drag(ModListWidget* list, ModListWidget* other, const QPoint& global) {
    if (drag_indicator_) delete drag_indicator_;
    QListWidget* box = list->listbox;
    const DragData drag = drag_data_;
    // Cleared before the checks and the edit, so every way out ends the drag and the redraw set
    // off by an edit finds none in progress. The copy keeps what is needed below.
    drag_data_ = DragData{};
    if (drag.source != box || drag.index < 0 || drag.index >= box->count()) return;
    const QString name = box->item(drag.index)->text();
    // The list that got the press keeps receiving the mouse until the release, so the target is
    // looked up by screen position. A drop on the other list wins over any reordering done on the
    // way.
    QWidget* under = QApplication::widgetAt(global);
    if (under && (under == other->listbox->viewport() || under == other->listbox)) {
        if (list == window_->enabled_list_widget)
            mod_list_->disable_mod(name);
        else
            mod_list_->enable_mod(name);
    } else if (drag.changed) {
        // The order is read back from the rows of the enabled list as the drag left them.
        mod_list_->set_order(window_->enabled_list_widget->get_items());
    }
}

void MainController::_show_context_menu(ModListWidget* list, const QPoint& pos, const QPoint& global) {
    const int row = list->nearest_row(pos.y());
    if (row < 0) return;
    for (ModListWidget* w : {window_->disabled_list_widget, window_->enabled_list_widget})
        if (w != list) w->quietly([w] { w->listbox->clearSelection(); });
    list->select_item(row);
    const QString name = list->listbox->item(row)->text();
    auto* menu = new QMenu(root_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    const TranslationService& t = *translation_service_;
    auto add = [&](const char* key, void (ModList::*op)(const QString&)) {
        // The menu does not block, so the lists can be redrawn before an entry is chosen. The
        // entry therefore holds the name, not the row, and mod_list_ is read only at the click in
        // case it has been replaced.
        connect(menu->addAction(plain_label(t.get(QString::fromLatin1(key)))), &QAction::triggered, this, [this, name, op] {
            guarded("context menu", [&] {
                if (mod_list_) (mod_list_.get()->*op)(name);
            });
        });
    };
    if (list == window_->disabled_list_widget) {
        add("context_menu.enable", &ModList::enable_mod);
    } else {
        add("context_menu.move_top", &ModList::move_to_top);
        add("context_menu.move_bottom", &ModList::move_to_bottom);
        add("context_menu.disable", &ModList::disable_mod);
    }
    menu->popup(global);
}

}  // namespace brennic
