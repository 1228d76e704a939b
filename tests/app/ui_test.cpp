// The main window end to end on the offscreen platform: lists, keys, dragging, context menus,
// import and export, settings, language and theme, launching, pack commands and the periodic
// check. Screenshots go to <build>/app_screenshots for a person to look at.
#include "AppTestMain.h"
#include "FakePrompter.h"
#include "TestSupport.h"
#include "app/core/models/ModList.h"
#include "app/core/services/ConfigService.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/infrastructure/PackService.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/MenuBarComponent.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/components/PreviewPanel.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/LaunchOptionsWindow.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/SettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace brennic;
using namespace quiltest;

class UiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp_;
    FakePrompter* prompts_ = nullptr;
    std::shared_ptr<TranslationService> translations_;
    QString p(const QString& rel) const { return tmp_->filePath(rel); }
    MainController* c() const { return MainController::current(); }
    MainWindow* w() const { return c()->window(); }
    ModListWidget* dis() const { return w()->disabled_list_widget; }
    ModListWidget* en() const { return w()->enabled_list_widget; }
    QByteArray modlist() const { return read_file(p("mods/modlist.txt")); }

    void build(const QByteArray& modlist_text, const QString& theme = "dark") {
        write_file(p("mods/modlist.txt"), modlist_text);
        translations_ = start_controller(tmp_->path(), theme);
        QVERIFY(QTest::qWaitForWindowExposed(c()->root()));
    }
    // Clicks a row of a list the way a user does.
    void click_row(ModListWidget* list, int row) {
        const QRect r = list->listbox->visualItemRect(list->listbox->item(row));
        QTest::mouseClick(list->listbox->viewport(), Qt::LeftButton, {}, r.center());
    }
    QPoint row_center(ModListWidget* list, int row) {
        return list->listbox->visualItemRect(list->listbox->item(row)).center();
    }
    static QString selected(ModListWidget* list) {
        const auto s = list->get_selection();
        return s ? s->second : QStringLiteral("<none>");
    }
    void key(ModListWidget* list, Qt::Key k, const QString& text = QString(), Qt::KeyboardModifiers m = {}) {
        list->listbox->setFocus();
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(list->listbox, &press);
    }

private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(tmp_->path());
        auto fake = std::make_unique<FakePrompter>();
        prompts_ = fake.get();
        set_prompter(std::move(fake));
        make_stand_in_game(p("game"), "Quillmoor", p("record.txt"));
        make_mod(p("mods"), "Alpha", R"({"title":"Alpha Mod","author":"Ann","version":"1.0","description":"First mod."})");
        QFile::copy(QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/demo/mods/CozyLanterns/preview.png"), p("mods/Alpha/preview.png"));
        make_mod(p("mods"), "Beta");
        make_mod(p("mods"), "Gamma");
        make_mod(p("mods"), "Delta");
    }
    void cleanup() { tear_down_windows(); }

    void lists_show_load_order_and_missing_in_red() {
        build("Beta\nGone\nAlpha\n");
        QCOMPARE(en()->get_items(), (QStringList{"Beta", "Gone", "Alpha"}));
        QCOMPARE(dis()->get_items(), (QStringList{"Delta", "Gamma"}));
        QCOMPARE(en()->listbox->item(1)->foreground().color(), QColor("red"));
        QCOMPARE(w()->root->windowTitle(), QString("Quilmend - Quillmoor Mod Manager"));
        QCOMPARE(w()->swap_button->text(), QString("<--->"));
        QCOMPARE(w()->root->size(), QSize(1280, 720));
        click_row(en(), 2);
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Alpha Mod"));
        QVERIFY(!w()->preview_panel->image_label->pixmap().isNull());
        screenshot(w()->root, "main_dark");
        click_row(en(), 1);
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Gone"));
        QCOMPARE(w()->preview_panel->author_label->text(), QString("Author: Unknown"));
        QCOMPARE(w()->preview_panel->image_label->text(), QString("No preview available"));
        // Selecting in one list clears the other.
        click_row(dis(), 0);
        QVERIFY(!en()->get_selection());
        QCOMPARE(dis()->get_selection()->second, QString("Delta"));
        // Selecting description text clears the lists' selection; the preview stays.
        w()->preview_panel->description->setPlainText("some words");
        w()->preview_panel->description->selectAll();
        QVERIFY(!dis()->get_selection() && !en()->get_selection());
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Delta"));
    }

    void keys_enable_disable_and_reorder() {
        build("Alpha\nBeta\nGamma\n");
        click_row(dis(), 0);  // Delta
        key(dis(), Qt::Key_Return);
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nGamma\nDelta\n"));
        QVERIFY(!dis()->get_selection() && !en()->get_selection());
        click_row(en(), 3);
        key(en(), Qt::Key_W, "w");
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nDelta\nGamma\n"));
        QCOMPARE(en()->get_selection()->second, QString("Delta"));  // stays selected after the move
        key(en(), Qt::Key_W, "W", Qt::ShiftModifier);
        QCOMPARE(modlist(), QByteArray("Delta\nAlpha\nBeta\nGamma\n"));
        key(en(), Qt::Key_S, "s");
        QCOMPARE(modlist(), QByteArray("Alpha\nDelta\nBeta\nGamma\n"));
        key(en(), Qt::Key_S, "S", Qt::ShiftModifier);
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nGamma\nDelta\n"));
        // Moving the last one down writes nothing.
        QFile::remove(p("mods/modlist.txt"));
        key(en(), Qt::Key_S, "s");
        QVERIFY(!QFileInfo::exists(p("mods/modlist.txt")));
        key(en(), Qt::Key_Space);
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nGamma\n"));
        // [ gives the focus to the other list and selects its first row.
        key(en(), Qt::Key_BracketLeft, "[");
        QVERIFY(dis()->listbox->hasFocus());
        QCOMPARE(dis()->get_selection()->second, QString("Delta"));
        // w in the disabled list does nothing.
        const QByteArray before = modlist();
        key(dis(), Qt::Key_W, "w");
        QCOMPARE(modlist(), before);
        // Buttons: swap, disable all, enable all.
        QTest::mouseClick(w()->swap_button, Qt::LeftButton);
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nGamma\nDelta\n"));
        QTest::mouseClick(dis()->action_button, Qt::LeftButton);
        QCOMPARE(modlist(), QByteArray());
        QTest::mouseClick(en()->action_button, Qt::LeftButton);
        QCOMPARE(en()->get_items().size(), 4);
    }

    void space_after_an_edit_selects_the_row_under_the_cursor() {
        build("Alpha\n");  // disabled: Beta, Delta, Gamma
        click_row(dis(), 1);
        key(dis(), Qt::Key_Space, " ");
        QCOMPARE(modlist(), QByteArray("Alpha\nDelta\n"));
        // The cursor stayed on row 1 of the redrawn list, so the space selected Gamma there.
        QCOMPARE(selected(dis()), QString("Gamma"));
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Gamma"));
        // Pressed again it enables that row; the cursor falls back to the last row left.
        key(dis(), Qt::Key_Space, " ");
        QCOMPARE(modlist(), QByteArray("Alpha\nDelta\nGamma\n"));
        QCOMPARE(selected(dis()), QString("Beta"));
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Beta"));
        QVERIFY(!en()->get_selection());
    }

    void letters_select_no_row() {
        make_mod(p("mods"), "Wisp");
        make_mod(p("mods"), "Swift");
        build("Alpha\nBeta\n");  // disabled: Delta, Gamma, Swift, Wisp
        struct Case {
            ModListWidget* list;
            Qt::Key key;
            const char* text;
        };
        // Commands of the enabled list are no jump in the disabled list, nor is any other letter.
        const Case cases[] = {{dis(), Qt::Key_W, "w"}, {dis(), Qt::Key_S, "s"}, {dis(), Qt::Key_W, "W"},
                              {dis(), Qt::Key_G, "g"}, {en(), Qt::Key_A, "a"},  {en(), Qt::Key_B, "b"}};
        for (const Case& k : cases) {
            key(k.list, k.key, k.text, QString(k.text).isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            const QString got = selected(dis()) + "|" + selected(en());
            QVERIFY2(got == "<none>|<none>", qPrintable(QString("%1 selected %2").arg(k.text, got)));
        }
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\n"));
        QCOMPARE(w()->preview_panel->title_label->text(), QString());
    }

    void presses_beside_the_rows_take_the_nearest_row() {
        build("Alpha\n");  // disabled: Beta, Delta, Gamma
        QWidget* vp = dis()->listbox->viewport();
        const QPoint below(20, vp->height() - 5);
        click_row(en(), 0);
        // A click below the last row selects the last row, as a drag from there takes it.
        QTest::mouseClick(vp, Qt::LeftButton, {}, below);
        QCOMPARE(selected(dis()) + "|" + selected(en()), QString("Gamma|<none>"));
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Gamma"));
        // A click with Control held selects as a plain one; it never takes the selection away.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, row_center(dis(), 2));
        QCOMPARE(selected(dis()), QString("Gamma"));
        // A double click there enables the last row, and the row then nearest the pointer is
        // selected and shown.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, below);
        QCOMPARE(modlist(), QByteArray("Alpha\nGamma\n"));
        QCOMPARE(selected(dis()), QString("Delta"));
        QCOMPARE(w()->preview_panel->title_label->text(), QString("Title: Delta"));
    }

    void folder_entries_report_a_browser_that_cannot_start() {
        build("Alpha\n");
        // No file browser can be found on this PATH.
        QVERIFY(QDir().mkpath(p("nobin")));
        const QByteArray old_path = qgetenv("PATH");
        qputenv("PATH", p("nobin").toUtf8());
        QStringList shown;
        for (const char* key : {"menu.file.open_mods", "menu.file.open_game"}) {
            for (QAction* a : w()->menu_bar->file_menu->actions())
                if (a->text() == translations_->get(QString::fromLatin1(key))) a->trigger();
            shown << (prompts_->shown.isEmpty() ? QStringLiteral("<nothing>") : prompts_->shown.takeLast());
        }
        qputenv("PATH", old_path);
        QCOMPARE(shown, (QStringList{"error|Error|Cannot start xdg-open", "error|Error|Cannot start xdg-open"}));
    }

    void double_click_and_context_menu() {
        build("Alpha\n");
        // A double click below the last row acts on the last visible row.
        QTest::mouseDClick(dis()->listbox->viewport(), Qt::LeftButton, {}, QPoint(20, dis()->listbox->viewport()->height() - 5));
        QCOMPARE(modlist(), QByteArray("Alpha\nGamma\n"));
        QTest::mouseClick(en()->listbox->viewport(), Qt::RightButton, {}, row_center(en(), 1));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList labels;
        for (QAction* a : menu->actions()) labels << a->text();
        QCOMPARE(labels, (QStringList{"Move to Top", "Move to Bottom", "Disable"}));
        menu->actions().at(0)->trigger();
        menu->close();
        QCOMPARE(modlist(), QByteArray("Gamma\nAlpha\n"));
    }

    void drag_reorders_and_moves_between_lists() {
        build("Alpha\nBeta\nGamma\n");
        // Third enabled row dragged to the top and released over the preview.
        QWidget* vp = en()->listbox->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, row_center(en(), 2));
        QVERIFY(QApplication::topLevelWidgets().size() >= 2);  // the drag indicator
        QTest::mouseMove(vp, row_center(en(), 1));
        QTest::mouseMove(vp, row_center(en(), 0));
        QCOMPARE(en()->get_items(), (QStringList{"Gamma", "Alpha", "Beta"}));
        const QPoint over_preview = vp->mapFromGlobal(w()->preview_panel->mapToGlobal(QPoint(50, 50)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, over_preview);
        QCOMPARE(modlist(), QByteArray("Gamma\nAlpha\nBeta\n"));
        // An enabled row dropped on the disabled list is disabled; the others keep their order.
        QTest::mousePress(vp, Qt::LeftButton, {}, row_center(en(), 1));
        QTest::mouseMove(vp, row_center(en(), 0));
        const QPoint over_disabled = vp->mapFromGlobal(dis()->listbox->viewport()->mapToGlobal(QPoint(20, 20)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, over_disabled);
        QCOMPARE(modlist(), QByteArray("Gamma\nBeta\n"));
        QVERIFY(dis()->get_items().contains("Alpha"));
        // A plain click writes nothing.
        QFile::remove(p("mods/modlist.txt"));
        click_row(en(), 0);
        QVERIFY(!QFileInfo::exists(p("mods/modlist.txt")));
    }

    void drag_indicator_shows_markup_names_as_text() {
        // Folder names are the user's (or a downloaded archive's): one that looks like markup
        // must not turn the indicator into a 3000-pixel picture.
        make_mod(p("mods"), "<img src=x width=3000 height=3000>");
        build("");
        QWidget* vp = dis()->listbox->viewport();
        const int row = dis()->get_items().indexOf("<img src=x width=3000 height=3000>");
        QVERIFY(row >= 0);
        QTest::mousePress(vp, Qt::LeftButton, {}, row_center(dis(), row));
        QLabel* indicator = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<QLabel*>(top); l && l->isVisible()) indicator = l;
        QVERIFY(indicator);
        QCOMPARE(indicator->text(), QString::fromUtf8("\xf0\x9f\x93\xa6 <img src=x width=3000 height=3000>"));
        QVERIFY2(indicator->height() < 200, qPrintable(QString::number(indicator->height())));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, row_center(dis(), row));
    }
    void periodic_check_reloads_but_waits_for_a_drag() {
        build("Alpha\n");
        write_file(p("mods/modlist.txt"), "Alpha\nBeta\nNewOne\n");
        QTRY_COMPARE_WITH_TIMEOUT(en()->get_items(), (QStringList{"Alpha", "Beta", "NewOne"}), 3000);
        QCOMPARE(en()->listbox->item(2)->foreground().color(), QColor("red"));
        // During a drag nothing is rebuilt; after the drop the change arrives.
        QTest::mousePress(en()->listbox->viewport(), Qt::LeftButton, {}, row_center(en(), 0));
        make_mod(p("mods"), "Late");
        QTest::qWait(1600);
        QVERIFY(!dis()->get_items().contains("Late"));
        QTest::mouseRelease(en()->listbox->viewport(), Qt::LeftButton, {}, row_center(en(), 0));
        QTRY_VERIFY_WITH_TIMEOUT(dis()->get_items().contains("Late"), 3000);
        // A check that fails (modlist.txt not UTF-8) does not stop the later ones.
        write_file(p("mods/modlist.txt"), "Alpha\n\xff\xfe\n");
        QTest::qWait(1500);
        write_file(p("mods/modlist.txt"), "Gamma\n");
        QTRY_COMPARE_WITH_TIMEOUT(en()->get_items(), QStringList{"Gamma"}, 3000);
        // A deleted modlist.txt comes back empty.
        QFile::remove(p("mods/modlist.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(p("mods/modlist.txt")) && en()->get_items().isEmpty(), 3000);
    }

    void modal_box_during_a_drag_ends_it() {
        build("Alpha\nBeta\n");
        QWidget* vp = en()->listbox->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, row_center(en(), 1));
        QTest::mouseMove(vp, row_center(en(), 0));
        QCOMPARE(en()->get_items(), (QStringList{"Beta", "Alpha"}));
        // A box opens while the button is held and takes the release.
        QDialog box(c()->root());
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.close();
        QCOMPARE(en()->get_items(), (QStringList{"Alpha", "Beta"}));  // the unfinished move is undone
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\n"));
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QLabel*>(top) && top->isVisible()));  // no indicator left behind
        // The periodic check is not held off any more.
        make_mod(p("mods"), "Late");
        QTRY_VERIFY_WITH_TIMEOUT(dis()->get_items().contains("Late"), 3000);
    }
    void import_and_export() {
        build("Alpha\nGone\n");
        prompts_->files = {p("Favourites.json")};
        c()->_export_modlist();
        QCOMPARE(prompts_->shown.takeFirst(), QString("ask|Export Modlist|Modlist name:|Favourites"));
        QCOMPARE(prompts_->shown.takeFirst(), QString("info|Success|Exported 2 mods!"));
        QCOMPARE(ModListIOService().import_modlist(p("Favourites.json")), (QStringList{"Alpha", "Gone"}));
        prompts_->files = {p("cancel.json")};
        prompts_->texts = {"<cancel>"};
        c()->_export_modlist();
        QVERIFY(!QFileInfo::exists(p("cancel.json")));
        prompts_->shown.clear();
        prompts_->files = {p("list.JSON")};
        c()->_export_modlist();
        QCOMPARE(read_file(p("list.JSON")), QByteArray("Alpha\nGone\n"));  // text form, no question
        QCOMPARE(prompts_->shown, QStringList{"info|Success|Exported 2 mods!"});

        prompts_->shown.clear();
        write_file(p("in.json"), R"({"mods": ["Delta", "Nope", "Beta", "Delta"]})");
        prompts_->files = {p("in.json")};
        c()->_import_modlist();
        QCOMPARE(prompts_->shown, (QStringList{"warning|Warning|Imported 3 mods successfully.\n1 mods were not found in your mods folder:\nNope",
                                                "info|Success|Imported 3 mods!"}));
        // Imported mods lead in file order, each once; the earlier enabled ones follow.
        QCOMPARE(modlist(), QByteArray("Delta\nBeta\nAlpha\nGone\n"));
        prompts_->shown.clear();
        write_file(p("bad.json"), R"({"name": "x"})");
        prompts_->files = {p("bad.json")};
        c()->_import_modlist();
        QCOMPARE(prompts_->shown, QStringList{"error|Error|Failed to import modlist: Invalid modlist format"});
        // Broken JSON: a sentence naming the file and the place, not the parser's own text.
        prompts_->shown.clear();
        write_file(p("broken.json"), "{\n  \"mods\": [\"A\",\n}");
        prompts_->files = {p("broken.json")};
        c()->_import_modlist();
        QCOMPARE(prompts_->shown, QStringList{"error|Error|Failed to import modlist: " + p("broken.json") +
                                              " is not valid JSON: it breaks off or goes wrong at line 3, column 1."});
        // A list of many unknown names: the warning names the first 20 and counts the rest.
        prompts_->shown.clear();
        QStringList unknown;
        for (int i = 1; i <= 23; ++i) unknown.push_back(QStringLiteral("Missing%1").arg(i, 2, 10, QChar('0')));
        write_file(p("many.txt"), ("Alpha\n" + unknown.join('\n') + "\n").toUtf8());
        prompts_->files = {p("many.txt")};
        c()->_import_modlist();
        const QString listed = QStringList(unknown.mid(0, 20)).join('\n');
        QCOMPARE(prompts_->shown, (QStringList{"warning|Warning|Imported 1 mods successfully.\n23 mods were not found in "
                                               "your mods folder:\n" + listed + "\n... and 3 more",
                                               "info|Success|Imported 1 mods!"}));
    }

    void theme_switch_in_place() {
        build("Alpha\nBeta\n");
        MenuBarComponent& bar = *w()->menu_bar;
        QStringList themes;
        for (QAction* a : bar.theme_menu->actions()) themes << a->text() + (a->isChecked() ? "*" : "");
        QCOMPARE(themes, (QStringList{"light", "dark*"}));
        QWidget* root_before = c()->root();
        bar.theme_menu->actions().at(0)->trigger();
        QCOMPARE(c()->root(), root_before);  // recoloured, not rebuilt
        QVERIFY(bar.theme_menu->actions().at(0)->isChecked());
        QVERIFY(read_file(p("config.json")).contains("\"theme\": \"light\""));
        QCOMPARE(en()->listbox->palette().color(QPalette::Base), QColor("#f0f0f0"));
        click_row(en(), 0);
        screenshot(w()->root, "main_light");
        bar.file_menu->popup(QPoint(0, 0));
        screenshot(bar.file_menu, "file_menu_light");
        bar.file_menu->close();
    }

    void language_switch_rebuilds_without_nesting() {
        build("Alpha\n");
        QStringList labels;
        for (QAction* a : w()->menu_bar->language_menu->actions()) labels << a->text();
        QCOMPARE(labels, (QStringList{QString::fromUtf8("\xe2\x9c\x93 ENGLISH"), "DEUTSCH"}));
        MainController* before = c();
        w()->menu_bar->language_menu->actions().at(1)->trigger();
        QVERIFY(c() != before);
        QCOMPARE(w()->launch_button->text(), QString("Spiel starten"));
        QCOMPARE(w()->menu_bar->file_button->text(), QString("Datei"));
        QVERIFY(read_file(p("config.json")).contains("\"language\": \"Deutsch\""));
        QTest::qWait(50);
        screenshot(w()->root, "main_dark_deutsch");
        // Several changes in a row each replace the controller, none opens another event loop.
        for (int i = 0; i < 3; ++i) w()->menu_bar->language_menu->actions().at((i + 1) % 2)->trigger();
        QCOMPARE(w()->menu_bar->file_button->text(), QString("Datei"));
    }

    void failed_rebuild_keeps_the_window_working() {
        build("Alpha\n");
        // A "modlist.txt" that is not UTF-8: the rebuilt window cannot load its list.
        write_file(p("mods/modlist.txt"), "Alpha\n\xff\n");
        MainController* before = c();
        QWidget* root_before = c()->root();
        w()->menu_bar->language_menu->actions().at(1)->trigger();
        QCOMPARE(c(), before);
        QCOMPARE(c()->root(), root_before);
        QVERIFY(root_before->isVisible());
        QVERIFY(!prompts_->shown.isEmpty() && prompts_->shown.last().startsWith("error|Error|"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window that stays still drives a live controller.
        write_file(p("mods/modlist.txt"), "Alpha\n");
        QTest::mouseClick(en()->action_button, Qt::LeftButton);
        QCOMPARE(modlist(), QByteArray("Alpha\nBeta\nDelta\nGamma\n"));
    }
    void settings_window_validates_and_saves() {
        build("Alpha\n");
        c()->_show_settings();
        auto* sw = c()->root()->findChild<SettingsWindow*>();
        QVERIFY(sw);
        QCOMPARE(sw->game_entry->text(), p("game"));
        screenshot(sw, "settings_dark");
        sw->game_entry->setText("   ");
        sw->save();
        QCOMPARE(prompts_->shown.takeLast(), QString("error|Error|Please choose the game folder."));
        sw->game_entry->setText(p("config.json"));
        sw->save();
        QCOMPARE(prompts_->shown.takeLast(), QString("error|Error|The game folder does not exist."));
        // Enter in an entry does nothing; Enter elsewhere saves.
        sw->game_entry->setText("  " + p("game") + "  ");
        sw->mod_entry->setText(p("other/mods/"));
        sw->lang_var->setCurrentText("Deutsch");
        sw->game_entry->setFocus();
        QTest::keyClick(sw, Qt::Key_Return);
        QVERIFY(sw->isVisible());
        MainController* before = c();
        sw->lang_var->setFocus();
        QTest::keyClick(sw, Qt::Key_Return);
        QTRY_VERIFY(c() != before);
        QCOMPARE(c()->config().mod_folder, p("other/mods"));
        QCOMPARE(c()->config().game_install_dir, p("game"));
        QCOMPARE(read_file(p("other/mods/modlist.txt")), QByteArray());
        QVERIFY(read_file(p("config.json")).contains("other/mods"));
        QCOMPARE(w()->launch_button->text(), QString("Spiel starten"));
        // Escape cancels without calling back.
        c()->_show_settings();
        sw = c()->root()->findChild<SettingsWindow*>();
        sw->mod_entry->setText(p("never"));
        QTest::keyClick(sw, Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(c()->config().mod_folder, p("other/mods"));
    }

    void setup_mode_without_game_folder() {
        write_file(p("config.json"), "{}");
        auto config_service = std::make_shared<ConfigService>(std::make_shared<ConfigRepository>(p("config.json")));
        auto* root = new QWidget();
        auto theme = std::make_shared<ThemeService>(root);
        auto t = std::make_shared<TranslationService>(std::make_shared<TranslationRepository>(QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/app/locales")));
        MainController::install(std::make_unique<MainController>(
            root, config_service, std::make_shared<ModService>(std::make_shared<ModRepository>(p("mods"))),
            std::make_shared<GameLauncherService>(), t, std::make_shared<PackService>(), std::make_shared<ModListIOService>(), theme));
        c()->build();
        QVERIFY(!c()->window());
        auto* sw = root->findChild<SettingsWindow*>();
        QVERIFY(sw && sw->isVisible());
        QVERIFY(root->findChild<QDialog*>() != nullptr);
        screenshot(sw, "setup_settings");
        prompts_->files = {p("game")};
        sw->browse_game();
        QCOMPARE(sw->game_entry->text(), p("game"));
        sw->save();
        QTRY_VERIFY(c()->window() != nullptr);
    }

    void launch_with_stand_in_game() {
        build("Alpha\nBeta\nGone\n");
        c()->_launch_game();
        QCOMPARE(prompts_->shown.size(), 1);
        QVERIFY(prompts_->shown[0].startsWith("error|Missing Mods|"));
        QVERIFY(prompts_->shown[0].contains("\nGone\n"));
        QVERIFY(!QFileInfo::exists(p("record.txt")));
        c()->mod_list()->disable_mod("Gone");
        prompts_->shown.clear();
        QTest::keyClick(c()->root(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(p("record.txt")), 5000);
        QCOMPARE(QString::fromUtf8(read_file(p("record.txt"))),
                 QString("%1\n-modpaths\n%2\n%3\n").arg(p("game"), p("mods/Beta"), p("mods/Alpha")));
        QVERIFY(prompts_->shown.isEmpty());
        // The launch-options copy puts the same order on the clipboard and shows it.
        QTest::keyClick(c()->root(), Qt::Key_F3);
        const QString expected = QString("-modpaths \"%1\" \"%2\"").arg(p("mods/Beta"), p("mods/Alpha"));
        QCOMPARE(QApplication::clipboard()->text(), expected);
        auto* lw = c()->root()->findChild<LaunchOptionsWindow*>();
        QVERIFY(lw);
        QCOMPARE(lw->text->toPlainText(), expected);
        // What the user types into the box is not what the copy button copies.
        lw->text->setPlainText("edited");
        QApplication::clipboard()->setText("something else");
        QTest::mouseClick(lw->copy_button, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // Each copy opens a window of its own.
        c()->_copy_launch_options();
        QCOMPARE(c()->root()->findChildren<LaunchOptionsWindow*>().size(), 2);
        // A game folder without an executable.
        QFile::remove(p("game/Quillmoor"));
        c()->_launch_game();
        QCOMPARE(prompts_->shown.takeLast(), QString("error|Launch Error|") + translations_->get("messages.exe_not_found"));
        c()->mod_list()->disable_all();
        c()->_copy_launch_options();
        QCOMPARE(prompts_->shown.takeLast(), QString("info|No Mods Enabled|No mods are enabled. Enable some mods first."));
    }

    void launch_options_refuse_a_folder_that_breaks_the_quotes() {
        make_mod(p("mods"), "Quote\" -x \"d");
        build("Alpha\nQuote\" -x \"d\n");
        QApplication::clipboard()->setText("before");
        QTest::keyClick(c()->root(), Qt::Key_F3);
        QCOMPARE(prompts_->shown.size(), 1);
        QVERIFY2(prompts_->shown[0].startsWith("error|Error|The launch options cannot name the mod folder " +
                                               p("mods/Quote\" -x \"d") + ": it holds a double quote"),
                 qPrintable(prompts_->shown[0]));
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        QVERIFY(!c()->root()->findChild<LaunchOptionsWindow*>());
    }

    void unsafe_modlist_lines_are_skipped_with_a_notice() {
        build("Alpha\n../outside\n/etc\n../../../../../../\n");
        QTRY_COMPARE(prompts_->shown.size(), 1);
        QCOMPARE(prompts_->shown[0],
                 QString("warning|Warning|These lines of modlist.txt were skipped: a line may only name a folder inside "
                         "the mods folder, and they will not be passed to the game.\n\n../outside\n/etc\n../../../../../../"));
        QCOMPARE(en()->get_items(), QStringList{"Alpha"});
        c()->_launch_game();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(p("record.txt")), 5000);
        QCOMPARE(QString::fromUtf8(read_file(p("record.txt"))), QString("%1\n-modpaths\n%2\n").arg(p("game"), p("mods/Alpha")));
        // The periodic check reloads the same file without telling again.
        QTest::qWait(1300);
        QCOMPARE(prompts_->shown.size(), 1);
    }
    // A pack of n small entries in the game folder, and an earlier unpack of it whose files
    // all read "old".
    void make_pack_with_old_unpack(int n) {
        for (int i = 0; i < n; ++i) {
            write_file(p(QString("src/f%1.txt").arg(i)), "new");
            write_file(p(QString("mods/_unpacked/f%1.txt").arg(i)), "old");
        }
        QVERIFY(run_pack_tool({"write", p("game/resources.qarc"), p("src")}));
    }
    // Each file of the unpack is either old or new, never anything else; returns how many are new,
    // or a negative number for a file that is neither or a part left behind.
    int count_new_files(int n) {
        int fresh = 0;
        for (int i = 0; i < n; ++i) {
            const QByteArray b = read_file(p(QString("mods/_unpacked/f%1.txt").arg(i)));
            if (b != "old" && b != "new") return -1;
            fresh += b == "new";
        }
        // A leftover part file would be a half-written entry.
        if (!QDir(p("mods/_unpacked")).entryList({".qm-part-*"}, QDir::Files | QDir::Hidden).isEmpty()) return -2;
        return fresh;
    }
    void cancel_button_stops_the_work() {
        build("Alpha\n");
        make_pack_with_old_unpack(50);
        // Each call of the clock is 40 ms later, so every entry repaints and takes input.
        int64_t now = 0;
        int entries = 0;
        c()->set_progress_clock([&] {
            if (++entries == 10) QTest::mouseClick(c()->progress_window()->cancel_button, Qt::LeftButton);
            return now += 40;
        });
        c()->_unpack();
        QCOMPARE(prompts_->shown.size(), 1);
        QVERIFY2(prompts_->shown[0].startsWith("info|Cancelled|Stopped before the end.\n"), qPrintable(prompts_->shown[0]));
        const int fresh = count_new_files(50);
        QVERIFY2(fresh >= 10 && fresh < 50, qPrintable(QString::number(fresh)));
        QVERIFY(prompts_->shown[0].contains(QString("%1 of the 50 entries were written").arg(fresh)));
        QVERIFY(!c()->busy());
        QVERIFY(!c()->progress_window());
    }
    void closing_during_work_asks_and_ends_the_program() {
        // Yes: the work stops at once and the event loop ends; No: the work finishes, then the
        // loop ends. Either way no box is left behind and no file is cut off.
        for (const bool stop : {true, false}) {
            build("Alpha\n");
            make_pack_with_old_unpack(60);
            prompts_->yes = stop;
            prompts_->shown.clear();
            int64_t now = 0;
            int entries = 0;
            c()->set_progress_clock([&] {
                if (++entries == 10) c()->root()->close();
                return now += 40;
            });
            bool loop_ended = false;
            QTimer::singleShot(0, c(), [&] { c()->_unpack(); });
            QTimer guard;
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            guard.start(20000);
            loop_ended = QApplication::exec() == 0;
            guard.stop();
            QVERIFY(loop_ended);
            QCOMPARE(prompts_->shown.size(), 1);
            QVERIFY(prompts_->shown[0].startsWith("question|Work in Progress|"));
            const int fresh = count_new_files(60);
            if (stop)
                QVERIFY2(fresh >= 10 && fresh < 60, qPrintable(QString::number(fresh)));
            else
                QCOMPARE(fresh, 60);
            cleanup();
            init();
        }
    }
    void pack_commands_with_progress_and_no_overlap() {
        build("Alpha\n");
        write_file(p("src/data/a.txt"), "aaa");
        write_file(p("src/b.txt"), "bb");
        write_file(p("src/c.txt"), "c");
        QVERIFY(run_pack_tool({"write", p("game/resources.qarc"), p("src")}));
        // A second pack command fired while the first pumps events must not start.
        int nested_busy = -1;
        QTimer::singleShot(0, [&] {
            nested_busy = c()->busy() ? 1 : 0;
            c()->_repack();
        });
        c()->_unpack();
        QCOMPARE(nested_busy, 1);
        QCOMPARE(prompts_->shown, QStringList{"info|Success|Unpacking complete!"});
        QCOMPARE(read_file(p("mods/_unpacked/data/a.txt")), QByteArray("aaa"));
        QVERIFY(!c()->busy());
        prompts_->shown.clear();
        write_file(p("mods/_unpacked/new.txt"), "new");
        c()->_repack();
        QCOMPARE(prompts_->shown, QStringList{"info|Success|Repacking complete!"});
        QByteArray listing;
        QVERIFY(run_pack_tool({"list", p("game/resources.qarc")}, &listing));
        QVERIFY(listing.contains("new.txt") && listing.contains("data/a.txt"));
        // Failures: the error box carries the service's message.
        prompts_->shown.clear();
        QFile::remove(p("game/resources.qarc"));
        c()->_unpack();
        QCOMPARE(prompts_->shown, QStringList{"error|Error|resources.qarc not found in: " + p("game")});
        // Entries that were refused make the unpack a failure that names each of them.
        prompts_->shown.clear();
        QVERIFY(run_pack_tool({"write-raw", p("game/resources.qarc"), R"([["../evil.txt","x"],["ok.txt","y"]])"}));
        c()->_unpack();
        QCOMPARE(prompts_->shown, QStringList{"error|Error|1 of 2 entries were unpacked; these were refused:\n"
                                              "entry 1 \"../evil.txt\": the path leads out of the folder"});
        QVERIFY(!QFileInfo::exists(p("mods/evil.txt")));
    }
};

QUILL_APP_TEST(UiTest, "ui_test", QApplication)
#include "ui_test.moc"
