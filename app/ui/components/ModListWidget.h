// A titled list of mod names with one action button above it. Selections are exclusive across all
// mod lists: selecting in one clears the others.
#pragma once

#include <QFrame>
#include <QListWidget>
#include <QPair>
#include <optional>

class QLabel;
class QPushButton;

namespace brennic {

class ThemeService;

// Arrow keys move only the keyboard cursor; space selects the row under it.
class ModListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    // Letters are commands in these lists (w, s, W, S, [ and ]), never a jump to a matching row:
    // a typed letter must not change the selection or the preview.
    void keyboardSearch(const QString&) override {}

    // The visible row whose extent is nearest to y (viewport coordinates); -1 for an empty list.
    int nearest_row(int y) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    // A press beside the rows (below the last one) selects the nearest row, the one that a drag
    // or a double click from there acts on.
    void mousePressEvent(QMouseEvent* event) override;
};

class ModListWidget : public QFrame {
    Q_OBJECT
public:
    ModListWidget(QWidget* parent, const QString& title, const QString& button_text);
    ~ModListWidget() override;

    void clear();
    void add_item(const QString& text, const QString& colour = QString());
    QStringList get_items() const;
    std::optional<QPair<int, QString>> get_selection() const;
    void select_item(int index);
    void focus();
    void apply_theme(const ThemeService& theme_service, const QString& theme_name);

    // The visible row whose extent is nearest to y (viewport coordinates); -1 for an empty list.
    int nearest_row(int y) const;
    // Clears the selection of every mod list, as selecting text elsewhere does; each list that
    // loses its selection raises selection_changed.
    static void clear_all_selections();
    // Runs a change of rows or selection made by the owner without raising selection_changed.
    void quietly(const std::function<void()>& change);

    QLabel* title_label = nullptr;
    QPushButton* action_button = nullptr;
    ModListBox* listbox = nullptr;

signals:
    // Raised for the user's own selecting, and when the selection is lost to another list.
    void selection_changed();

private:
    void on_selection_changed();
    // Clears the selection of every other mod list, each of which raises selection_changed.
    void take_selection_from_others();
    bool quiet_ = false;
};

}  // namespace brennic
