// The windows on a real X server (Xvfb) with the xcb platform: layout heights, modal stacking,
// the exclusive selection under real key events and the widths of translated texts, which the
// offscreen platform does not show as a person sees them.
#include "AppTestMain.h"
#include "FakePrompter.h"
#include "TestSupport.h"
#include "app/core/models/ModList.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/Prompter.h"
#include "app/ui/ThemeService.h"
#include "app/ui/components/ModListWidget.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/LaunchOptionsWindow.h"
#include "app/ui/windows/MainWindow.h"
#include "app/ui/windows/SettingsWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace brennic;
using namespace quiltest;

namespace {

// A wrapped label shows all its text when it has at least the height its width needs.
bool shows_all_text(const QLabel* label) { return label->height() >= label->heightForWidth(label->width()); }

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\": %3x%4, needs %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()),
             qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                            : qobject_cast<const QAbstractButton*>(w)->text())
        .arg(w->width())
        .arg(w->height())
        .arg(w->sizeHint().width())
        .arg(w->sizeHint().height());
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp_;
    FakePrompter* prompts_ = nullptr;
    QString p(const QString& rel) const { return tmp_->filePath(rel); }
    MainController* c() const { return MainController::current(); }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        auto fake = std::make_unique<FakePrompter>();
        prompts_ = fake.get();
        set_prompter(std::move(fake));
        QDir().mkpath(p("game"));
        for (const char* m : {"Alpha", "Beta", "Gamma"}) make_mod(p("mods"), m);
    }
    void cleanup() { tear_down_windows(); }

    void launch_options_instructions_show_in_full() {
        write_file(p("mods/modlist.txt"), "Alpha\n");
        const auto t = start_controller(tmp_->path());
        c()->_copy_launch_options();
        auto* lw = c()->root()->findChild<LaunchOptionsWindow*>();
        QVERIFY(lw);
        QVERIFY(QTest::qWaitForWindowExposed(lw));
        QLabel* label = nullptr;
        for (QLabel* l : lw->findChildren<QLabel*>())
            if (l->text() == t->get("messages.launch_options_instructions")) label = l;
        QVERIFY(label);
        QVERIFY(label->text().endsWith("paste them into Launch Options."));
        QCOMPARE(label->width(), 650);  // wraps at 650 pixels
        QVERIFY2(shows_all_text(label), qPrintable(describe(label)));
        screenshot(lw, "xcb_launch_options");
    }

    void setup_message_opens_over_the_settings_and_answers() {
        // A configured game folder that does not exist: set-up mode.
        QDir(p("game")).removeRecursively();
        start_controller(tmp_->path());
        QVERIFY(!c()->window());
        auto* settings = c()->root()->findChild<SettingsWindow*>();
        QVERIFY(settings);
        QDialog* message = nullptr;
        for (QDialog* d : c()->root()->findChildren<QDialog*>())
            if (d != settings && d->windowTitle() == "Setup Required") message = d;
        QVERIFY(message);
        QVERIFY(QTest::qWaitForWindowExposed(message));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // The newest modal window takes the input, so the message must be that one.
        QCOMPARE(QApplication::activeModalWidget(), message);
        QCOMPARE(message->windowHandle()->transientParent(), settings->windowHandle());
        QLabel* text = nullptr;
        for (QLabel* l : message->findChildren<QLabel*>())
            if (l->text().startsWith("Welcome!")) text = l;
        QVERIFY(text);
        QCOMPARE(text->width(), 460);
        QVERIFY2(shows_all_text(text), qPrintable(describe(text)));
        screenshot(message, "xcb_setup_message");
        QPushButton* ok = message->findChild<QPushButton*>();
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!message->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), settings);

        // Cancelling the settings in set-up mode ends the program instead of leaving an empty
        // window with no menu.
        QTimer::singleShot(0, settings, [settings] { QTest::keyClick(settings, Qt::Key_Escape); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);
    }

    void brackets_leave_one_selected_row_across_both_lists() {
        write_file(p("mods/modlist.txt"), "Alpha\n");
        start_controller(tmp_->path());
        c()->root()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c()->root()));
        ModListWidget* dis = c()->window()->disabled_list_widget;
        ModListWidget* en = c()->window()->enabled_list_widget;
        QCOMPARE(dis->get_items(), (QStringList{"Beta", "Gamma"}));
        for (const auto& [from, to, key] :
             {std::tuple{dis, en, Qt::Key_BracketRight}, std::tuple{en, dis, Qt::Key_BracketLeft}}) {
            const QRect r = from->listbox->visualItemRect(from->listbox->item(from->listbox->count() - 1));
            QTest::mouseClick(from->listbox->viewport(), Qt::LeftButton, {}, r.center());
            QVERIFY(from->get_selection());
            QTest::keyClick(from->listbox, key);
            QVERIFY(to->listbox->hasFocus());
            QCOMPARE(to->get_selection()->first, 0);
            QVERIFY2(!from->get_selection(), "the row left behind is still selected");
        }
        // The swap button now acts on the one selected row: Beta, the first disabled mod.
        QTest::mouseClick(c()->window()->swap_button, Qt::LeftButton);
        QCOMPARE(c()->mod_list()->enabled_mod_names(), (QStringList{"Alpha", "Beta"}));
    }

    void german_settings_texts_are_not_cut() {
        write_file(p("mods/modlist.txt"), "");
        // A font whose letters run wider than its average character width, as some desktops'
        // fonts do: widths counted in characters alone cut "Spielordner automatisch finden" off.
        const QFont before = QApplication::font();
        QApplication::setFont(QFont("DejaVu Serif", 10));
        auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        start_controller(tmp_->path(), "dark", "Deutsch");
        c()->_show_settings();
        auto* settings = c()->root()->findChild<SettingsWindow*>();
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        int checked = 0;
        for (QWidget* w : settings->findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QPushButton*>(w);
            const auto* label = qobject_cast<QLabel*>(w);
            if (!button && !(label && !label->wordWrap())) continue;
            ++checked;
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(describe(w)));
            QVERIFY2(w->geometry().right() < settings->width(), qPrintable(describe(w)));
        }
        QVERIFY(checked >= 8);
        screenshot(settings, "xcb_settings_deutsch");
    }

};

QUILL_APP_TEST(WindowTest, "window_test", QApplication)
#include "window_test.moc"
