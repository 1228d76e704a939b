// Components on their own: preview sizing and hostile images, the progress window, the language
// dialog, the menu bar without translations and the main window's empty commands.
#include "AppTestMain.h"
#include "FakePrompter.h"
#include "TestSupport.h"
#include "app/core/models/Config.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/MenuBarComponent.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/components/PreviewPanel.h"
#include "app/ui/windows/LanguageDialog.h"
#include "app/ui/windows/LaunchOptionsWindow.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/ProgressWindow.h"
#include "app/utils/Throttle.h"
#include "app/ui/windows/SettingsWindow.h"
#include "app/utils/ImageFit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <sys/stat.h>

using namespace brennic;
using namespace quiltest;

// Drives single widgets and helpers directly, with no controller, and checks them through their
// public child widgets: label texts, pixmaps, size hints and visibility. The slots build their own
// windows on a local root widget, while one temporary folder and one translation service without
// locale files are shared by the whole class, so file names in that folder must not clash between
// slots. Time is passed in as a lambda where repaints are counted, so those results do not depend
// on the speed of the machine. Two slots swap the global prompter: one needs a real message box,
// the other a fake with scripted answers, and the latter puts the real one back at its end.
class WidgetsTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    // Must stay below tmp_: members are initialised in declaration order, and this one asks tmp_
    // for a path. Nothing here creates that folder, so lookups find no text and many labels show
    // their raw key, such as "ui.no_preview".
    std::shared_ptr<TranslationService> bare_ = std::make_shared<TranslationService>(
        std::make_shared<TranslationRepository>(tmp_.filePath("no-locales")));

private slots:
    // Rows for preview_fit, which Qt Test pairs with this slot by the _data suffix. The smaller of
    // the two ratios decides: for 1280x1024 they are 800/1280 = 0.625 and 600/1024 = 0.586, so the
    // height fills the box and the width becomes 1280 * 600 / 1024 = 750. For 5000x3 the height
    // would be 0.48, yet a side never drops below 1. 640x480 already fits and is not enlarged.
    void preview_fit_data() {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(800, 450);
        QTest::newRow("1600x600") << QSize(1600, 600) << QSize(800, 300);
        QTest::newRow("1000x2000") << QSize(1000, 2000) << QSize(300, 600);
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(750, 600);
        QTest::newRow("5000x3") << QSize(5000, 3) << QSize(800, 1);
        QTest::newRow("640x480") << QSize(640, 480) << QSize(640, 480);
        // 3 * 800 / 1600 = 1.5: a tie between 1 and 2 takes the lower.
        QTest::newRow("1600x3 tie goes down") << QSize(1600, 3) << QSize(800, 1);
    }
    // Runs once per row above, against a box of 800x600.
    void preview_fit() {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        QCOMPARE(fit_within(in, 800, 600), out);
    }
    // Feeds one panel a good picture first and then several bad ones. The order matters: only
    // after a picture has been shown can the null pixmap below prove that a failed load clears the
    // old one.
    void preview_panel_images() {
        QWidget host;
        PreviewPanel panel(&host, *bare_);
        QVERIFY(panel.description->isReadOnly());
        QImage big(1920, 1080, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        big.save(tmp_.filePath("big.png"));
        panel.update_preview("T", "A", "V", "D", tmp_.filePath("big.png"));
        QCOMPARE(panel.image_label->pixmap().size(), QSize(800, 450));
        QCOMPARE(panel.title_label->text(), QString("Title: T"));
        write_file(tmp_.filePath("broken.png"), "\x89PNG\r\n\x1a\nnot really");
        panel.update_preview("T2", "A2", "V2", "D2", tmp_.filePath("broken.png"));
        QVERIFY(panel.image_label->pixmap().isNull());
        QCOMPARE(panel.image_label->text(), QString("ui.no_preview"));
        // A picture that cannot be read must not hold back the texts that came with it.
        QCOMPARE(panel.description->toPlainText(), QString("D2"));
        // A header claiming a gigantic image is refused before any decoding.
        QByteArray huge("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\xff\xff\x00\x00\xff\xff\x08\x02\x00\x00\x00"
                        "\x39\x67\x4e\x07", 33);
        // The explicit length given to the array above keeps its zero bytes; without it the text
        // would end at the first of them and the header would be cut short.
        write_file(tmp_.filePath("huge.png"), huge);
        panel.update_preview("T3", "A3", "V3", "D3", tmp_.filePath("huge.png"));
        QCOMPARE(panel.image_label->text(), QString("ui.no_preview"));
        panel.update_preview("T4", "A4", "V4", "", std::nullopt);
        QCOMPARE(panel.image_label->text(), QString("ui.no_preview"));
        // A FIFO named preview.png: no writer ever comes, and the window must not wait for one.
        QVERIFY(::mkfifo(QFile::encodeName(tmp_.filePath("preview.png")).constData(), 0644) == 0);
        // Opening a FIFO for reading normally blocks until a writer opens it, so a panel that
        // simply opened the path would hang here instead of failing a check.
        panel.update_preview("T5", "A5", "V5", "D5", tmp_.filePath("preview.png"));
        QCOMPARE(panel.image_label->text(), QString("ui.no_preview"));
        QCOMPARE(panel.title_label->text(), QString("Title: T5"));
    }
    // Compares sizes as well as strings, because QLabel::text() returns the same source string
    // whether it is drawn as plain or as rich text. Laid out as markup, the image would push the
    // size hint towards 4000 pixels; as characters it stays a few lines high.
    void untrusted_texts_show_as_written() {
        // A title that looks like markup: shown as its characters, never laid out as a
        // 4000-pixel picture of a local file.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(tmp_.filePath("local.png"));
        const QString markup = QString("<img src=\"%1\" width=\"4000\" height=\"4000\">").arg(tmp_.filePath("local.png"));
        QWidget host;
        PreviewPanel panel(&host, *bare_);
        panel.update_preview(markup, markup, markup, markup, std::nullopt);
        for (QLabel* l : {panel.title_label, panel.author_label, panel.version_label})
            QVERIFY2(l->sizeHint().height() < 200, qPrintable(l->text()));
        QCOMPARE(panel.author_label->text(), "Author: " + markup);
        // Message boxes carry parser messages that quote the file: the same holds there.
        set_prompter(std::make_unique<Prompter>());
        // Stays at -1 if no message box is found, which makes the height check below fail.
        int box_height = -1;
        QString box_text;
        // Has to be armed before error(), which blocks in the box's own event loop. The timer
        // fires inside that loop, takes the measurements and closes the box; without it the call
        // would never return.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box_height = box->sizeHint().height();
                box_text = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        prompter().error(nullptr, "Error", "Failed to import modlist: " + markup);
        QVERIFY2(box_height > 0 && box_height < 1000, qPrintable(QString::number(box_height)));
        QCOMPARE(box_text, "Failed to import modlist: " + markup);
    }
    // Percentages are cut, not rounded: 99.9 of 100 shows 99%, and 1 of 3 shows 33%. Thus 100%
    // appears only when the work is really complete.
    void progress_window_percentages() {
        // Declared before the windows that take it as parent, so it is destroyed after them. The
        // other way round, a parent would delete children that live on the stack.
        QWidget root;
        ProgressWindow pw(&root, "Working", 100);
        QCOMPARE(pw.percent_label->text(), QString("0%"));
        QCOMPARE(pw.windowTitle(), QString("Working"));
        QCOMPARE(pw.label->text(), QString("Working"));
        pw.update(50);
        QCOMPARE(pw.percent_label->text(), QString("50%"));
        pw.update(99.9);
        QCOMPARE(pw.percent_label->text(), QString("99%"));
        ProgressWindow three(&root, "Three", 3);
        three.update(1);
        QCOMPARE(three.percent_label->text(), QString("33%"));
        three.update(3);
        QCOMPARE(three.percent_label->text(), QString("100%"));
        // The QWidget:: prefix bypasses the close() the window's owner uses and sends a plain
        // close event, as the frame's button does. The result is false because the event is
        // ignored.
        QVERIFY(!three.QWidget::close());  // the frame's close button is ignored
        QVERIFY(three.isVisible());
    }
    void progress_repaints_at_most_every_33_ms_and_always_at_the_end() {
        // 30,000 entries arriving one per millisecond: about 30 repaints a second, never one per
        // entry, and the last state is always shown.
        int64_t now = 0;
        // The gate reads the captured variable, so each assignment to now below moves its clock.
        Throttle gate(33, [&] { return now; });
        QVERIFY(gate.ready());
        now = 32;
        QVERIFY(!gate.ready());
        QVERIFY(gate.ready(true));  // forced: the final state
        now = 64;
        // The forced pass at 32 restarted the interval: 64 - 32 = 32 is still too early, while 65
        // - 32 = 33 is enough.
        QVERIFY(!gate.ready());
        now = 65;
        QVERIFY(gate.ready());

        QWidget root;
        int64_t clock = 0;
        ProgressWindow pw(&root, "Working", 100, "Cancel", [&] { return clock; });
        int repaints = 0;
        QStringList shown;
        // Repaints fall on entries 1, 34, 67 and so on up to 1 + 33 * 909 = 29998, which makes
        // 910; the forced one at entry 30000 brings the total to 911. The bounds below leave a
        // little room around that.
        for (int64_t done = 1; done <= 30000; ++done) {
            ++clock;
            if (pw.report(done, 30000)) {
                ++repaints;
                shown << pw.percent_label->text();
            }
        }
        QVERIFY2(repaints >= 900 && repaints <= 912, qPrintable(QString::number(repaints)));
        QCOMPARE(shown.last(), QString("100%"));
        // The bar keeps the scale of 100 given to the constructor, although report() is fed counts
        // out of 30000.
        QCOMPARE(pw.pb->value(), 100);
        // The count behind each shown percentage is the exact one of that moment.
        QCOMPARE(shown.at(1), QString("0%"));  // entry 34 of 30000
        // The clock stands still from here on: the first report passes, the second is held back,
        // and the third passes because done equals the total.
        ProgressWindow few(&root, "Few", 100, "Cancel", [&] { return clock; });
        QVERIFY(few.report(1, 3));
        QVERIFY(!few.report(2, 3));
        QVERIFY(few.report(3, 3));
        QCOMPARE(few.percent_label->text(), QString("100%"));
        screenshot(&few, "progress_window");
        // Cancel asks the work to stop; the window stays until its owner closes it.
        QVERIFY(!few.cancel_requested());
        QTest::mouseClick(few.cancel_button, Qt::LeftButton);
        QVERIFY(few.cancel_requested());
        QVERIFY(few.isVisible());
    }
    // Uses the real locale files, since the choices come from them. The dialog is opened with
    // show() and not exec(), so the test keeps control while it is open; a close request and
    // Escape must both leave it there.
    void language_dialog_confirms_with_enter_only() {
        QWidget root;
        auto t = std::make_shared<TranslationService>(
            std::make_shared<TranslationRepository>(QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/app/locales")));
        ThemeService theme(&root);
        theme.set_theme("dark");
        LanguageDialog dlg(&root, *t, theme, "dark");
        dlg.show();
        QCOMPARE(dlg.choice->currentText(), QString("English"));
        QCOMPARE(dlg.size(), QSize(400, 200));
        screenshot(&dlg, "language_dialog");
        QVERIFY(!dlg.close());
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        dlg.choice->setCurrentIndex(1);
        // Sent to the combo box, not the dialog: Enter has to confirm even while the list of
        // choices receives the keys.
        QTest::keyClick(dlg.choice, Qt::Key_Enter);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.choice->currentText(), QString("Deutsch"));
    }
    // Without locale files the window must still be complete and usable, with keys or built-in
    // English words as labels.
    void main_window_without_translations() {
        QWidget root;
        MainWindow mw(&root, *bare_);
        QCOMPARE(root.windowTitle(), QString("window.app_title"));
        QCOMPARE(mw.disabled_list_widget->title_label->text(), QString("ui.disabled_mods"));
        QCOMPARE(mw.enabled_list_widget->action_button->text(), QString("ui.enable_all"));
        QCOMPARE(mw.launch_button->text(), QString("ui.launch_game"));
        QCOMPARE(root.minimumSize(), QSize(900, 500));
        QTest::mouseClick(mw.launch_button, Qt::LeftButton);  // no command yet: nothing happens
        int hits = 0;
        mw.set_launch_action([&] { ++hits; });
        // A second action replaces the first instead of joining it: one click gives 10, not 11.
        mw.set_launch_action([&] { hits += 10; });
        QTest::mouseClick(mw.launch_button, Qt::LeftButton);
        QCOMPARE(hits, 10);
        MenuBarComponent& bar = *mw.menu_bar;
        bar.update_theme_selection("dark");  // before the menu exists: no effect
        auto nop = [] {};
        // Ten callbacks, one for each of the ten entries compared below.
        bar.create_file_menu(nop, nop, nop, nop, nop, nop, nop, nop, nop, nop);
        bar.create_language_menu({"English"}, "english", [](const QString&) {});
        bar.create_theme_menu({"light", "dark"}, "dark", [](const QString&) {});
        QCOMPARE(bar.file_button->text(), QString("menu.file.label"));
        QCOMPARE(bar.language_button->text(), QString("menu.language"));
        QCOMPARE(bar.theme_button->text(), QString("Theme"));
        // Separators are skipped. The shortcut is part of an entry's text, after a tab, so a
        // changed key fails this comparison too.
        QStringList entries;
        for (QAction* a : bar.file_menu->actions())
            if (!a->isSeparator()) entries << a->text();
        QCOMPARE(entries, (QStringList{"menu.file.settings\tF2", "Import Modlist...", "Export Modlist...", "menu.file.unpack",
                                       "menu.file.repack", "menu.file.open_mods", "menu.file.open_game",
                                       "menu.file.launch_game\tF5", "Copy Launch Options (for Steam)\tF3",
                                       "menu.file.exit\tCtrl+Q"}));
        QCOMPARE(bar.language_menu->actions().at(0)->text(), QString("ENGLISH"));  // case differs: no mark
        ThemeService theme(&root);
        mw.apply_theme(theme, "light");
        mw.enabled_list_widget->add_item("red one", "red");
        mw.enabled_list_widget->add_item("plain", "");
        QCOMPARE(mw.enabled_list_widget->listbox->item(0)->foreground().color(), QColor("red"));
        // An empty colour leaves the foreground unset, so the row follows the list's own colours;
        // an explicit default colour would not.
        QVERIFY(mw.enabled_list_widget->listbox->item(1)->foreground().style() == Qt::NoBrush);
    }
    // Gives a "&" to texts from several windows and checks how the toolkit would draw them, not
    // how they are stored. The buttons and menus therefore have to hold "&&" where the translation
    // has "&".
    void ampersands_show_as_written_on_buttons_and_menus() {
        // A translation (or a language's file name) may hold "&": the toolkit would take it for
        // a keyboard mnemonic, drop it and underline the next letter.
        write_file(tmp_.filePath("amp-locales/English.json"), R"({
            "menu": {"file": {"label": "File & Co", "exit": "Save & Quit"}, "language": "Language & Region"},
            "ui": {"launch_game": "Launch & Play", "enable_all": "Enable & Sort", "disable_all": "Disable & Sort"},
            "settings": {"auto_detect": "Find & Fill", "browse": "Look & Pick", "save": "Check & Save"},
            "messages": {"copy_to_clipboard": "Copy & Paste", "close": "Done & Close"},
            "progress": {"cancel": "Stop & Clean"}})");
        TranslationService t(std::make_shared<TranslationRepository>(tmp_.filePath("amp-locales")));
        QWidget root;
        MainWindow mw(&root, t);
        MenuBarComponent& bar = *mw.menu_bar;
        auto nop = [] {};
        bar.create_file_menu(nop, nop, nop, nop, nop, nop, nop, nop, nop, nop);
        bar.create_language_menu({"English", "Rock & Roll"}, "English", [](const QString&) {});
        Config cfg;
        ThemeService theme(&root);
        // Allocated with new and left to the parent, which deletes its child windows when root
        // goes out of scope.
        auto* sw = new SettingsWindow(&root, cfg, t, theme, [](Config&) {});
        auto* lw = new LaunchOptionsWindow(&root, t, "-modpaths");
        ProgressWindow pw(&root, "Working", 100, t.get("progress.cancel", "Cancel"));
        // What the toolkit draws for a label: "&&" is one "&", "&x" is x with a mnemonic.
        auto drawn = [](const QString& text) {
            QString out;
            // A "&" is dropped and the character after it taken as it is: "File && Co" gives "File
            // & Co", while an unescaped "File & Co" would lose its sign. A "&" at the very end has
            // nothing to mark and is kept.
            for (int i = 0; i < text.size(); ++i) out += text[i] == '&' && i + 1 < text.size() ? text[++i] : text[i];
            // The suffix makes a mnemonic fail the comparison even if the letters agree: "&File"
            // gives "File (mnemonic)".
            return QKeySequence::mnemonic(text).isEmpty() ? out : out + " (mnemonic)";
        };
        const QList<QPair<QString, QString>> cases = {
            {bar.file_button->text(), "File & Co"},
            {bar.language_button->text(), "Language & Region"},
            {bar.file_menu->actions().last()->text(), "Save & Quit\tCtrl+Q"},
            {bar.language_menu->actions().at(1)->text(), "ROCK & ROLL"},
            {mw.launch_button->text(), "Launch & Play"},
            {mw.enabled_list_widget->action_button->text(), "Enable & Sort"},
            {mw.disabled_list_widget->action_button->text(), "Disable & Sort"},
            {sw->auto_button->text(), "Find & Fill"},
            {sw->game_browse->text(), "Look & Pick"},
            {sw->save_button->text(), "Check & Save"},
            {lw->copy_button->text(), "Copy & Paste"},
            {lw->close_button->text(), "Done & Close"},
            {pw.cancel_button->text(), "Stop & Clean"},
        };
        for (const auto& [text, shown] : cases) QCOMPARE(drawn(text), shown);
        pw.close();
    }
    // Walks one settings window through a failed search, a successful one, a cancelled and an
    // answered folder choice, and saving. Each step relies on the field values the previous one
    // left.
    void settings_auto_detect_browse_and_hint() {
        auto fake = std::make_unique<FakePrompter>();
        // Ownership moves to set_prompter, so this plain pointer is good only until the prompter
        // is replaced in the last line.
        FakePrompter* prompts = fake.get();
        set_prompter(std::move(fake));
        const QString home = tmp_.filePath("home");
        // The search looks below HOME, so a home inside the temporary folder keeps a game
        // installed on the developer's machine from being found.
        qputenv("HOME", home.toUtf8());
        QWidget root;
        Config cfg;
        cfg.game_install_dir = "/typed/game";
        cfg.mod_folder = "/typed/mods";
        cfg.theme = "light";
        int calls = 0;
        ThemeService theme(&root);
        auto* sw = new SettingsWindow(&root, cfg, *bare_, theme, [&](Config&) { ++calls; });
        QVERIFY(sw->hint->styleSheet().contains("#666666"));
        sw->auto_detect();
        // Recorded as kind, title and text joined by "|". takeLast() also removes the entry from
        // the record.
        QCOMPARE(prompts->shown.takeLast(), QString("warning|messages.game_dir_not_found|messages.game_dir_not_detected"));
        // A search that finds nothing must leave the typed path alone.
        QCOMPARE(sw->game_entry->text(), QString("/typed/game"));
        QDir().mkpath(home + "/.local/share/Steam/steamapps/common/Quillmoor");
        sw->auto_detect();
        QCOMPARE(sw->game_entry->text(), home + "/.local/share/Steam/steamapps/common/Quillmoor");
        QVERIFY(sw->mod_entry->text().endsWith("/mods"));
        QVERIFY(sw->mod_entry->text() != "/typed/mods");  // the default mods folder replaced it
        prompts->files = {QString()};  // a cancelled chooser changes nothing
        sw->browse_mods();
        QVERIFY(sw->mod_entry->text().endsWith("/mods"));
        prompts->files = {tmp_.filePath("picked")};
        sw->browse_mods();
        QCOMPARE(sw->mod_entry->text(), tmp_.filePath("picked"));
        sw->save();
        // Keeps the event loop running while it waits, so the callback may come after save() has
        // returned.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(cfg.mod_folder, tmp_.filePath("picked"));
        QCOMPARE(cfg.theme, QString("light"));  // never changed by the dialog
        QCOMPARE(read_file(tmp_.filePath("picked/modlist.txt")), QByteArray());
        set_prompter(std::make_unique<Prompter>());
    }
    // Two lists under one parent, with no code here linking them: the rule that at most one of
    // them has a selection has to come from the lists themselves.
    void list_focus_and_selection_rules() {
        QWidget root;
        ModListWidget a(&root, "A", "a"), b(&root, "B", "b");
        int a_events = 0, b_events = 0;
        connect(&a, &ModListWidget::selection_changed, [&] { ++a_events; });
        connect(&b, &ModListWidget::selection_changed, [&] { ++b_events; });
        for (const char* n : {"one", "two", "three"}) {
            a.add_item(n);
            b.add_item(n);
        }
        a.select_item(2);
        QCOMPARE(a_events, 0);  // the owner's own selecting raises nothing
        a.focus();
        // Taking the focus moves the selection to the first row, even though row 2 was selected
        // before.
        QCOMPARE(a.get_selection()->first, 0);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        b.listbox->item(1)->setSelected(true);  // as a user click would
        QVERIFY(!a.get_selection());
        // Counts everything since the start, so selecting, focusing and losing the selection to
        // the other list together raise a single event.
        QCOMPARE(a_events, 1);
        QCOMPARE(b_events, 1);
        // Positions outside the rows are clamped to the first or the last one, so a drop above or
        // below the entries still has a target.
        QCOMPARE(a.nearest_row(-50), 0);
        QCOMPARE(a.nearest_row(100000), 2);
        ModListWidget empty(&root, "E", "e");
        // An empty list has no row to clamp to; callers must check for -1 before using the result
        // as an index.
        QCOMPARE(empty.nearest_row(5), -1);
    }
};

// Widgets need a QApplication, not just a core application. The include after it is required
// because a class with Q_OBJECT is defined in a .cpp file, and its meta-object code needs the full
// class above it.
QUILL_APP_TEST(WidgetsTest, "widgets_test", QApplication)
#include "widgets_test.moc"
