// The built program: first start in an empty working folder, the saved normalised settings, and
// a working folder in which config.json cannot be written.
#include "AppTestMain.h"
#include "TestSupport.h"

#include <functional>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quiltest;

class MainTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;

    // Runs quilmend in dir until it ends or `done` holds for the error output so far (checked
    // every 50 ms), for at most `limit_ms`; returns its error output. The limit only guards
    // against a hang: a loaded test machine may take seconds to start a sanitised program, so no
    // test waits a fixed time and hopes.
    QByteArray run_until(const QString& dir, const std::function<bool(const QByteArray&)>& done,
                         bool* still_running, int limit_ms = 60000) {
        QProcess p;
        p.setWorkingDirectory(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("QUILMEND_EXE"), {});
        if (!p.waitForStarted(limit_ms)) return "<not started>";
        QElapsedTimer waited;
        waited.start();
        *still_running = true;
        QByteArray err;
        while (waited.elapsed() < limit_ms) {
            if (p.waitForFinished(50)) {
                *still_running = false;
                break;
            }
            err += p.readAllStandardError();
            if (done(err)) break;
        }
        if (*still_running) {
            p.kill();
            p.waitForFinished(5000);
        }
        return err + p.readAllStandardError();
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("QUILMEND_EXE")) QSKIP("QUILMEND_EXE names the built program");
    }
    void first_start_writes_normalised_settings() {
        const QString dir = tmp_.filePath("fresh");
        QDir().mkpath(dir);
        bool running = false;
        run_until(dir, [&](const QByteArray&) { return QFileInfo::exists(dir + "/mods/modlist.txt") && QFileInfo::exists(dir + "/config.json"); }, &running);
        QVERIFY(running);
        const QByteArray cfg = read_file(dir + "/config.json");
        QVERIFY2(cfg.contains(("\"mod_folder\": \"" + dir + "/mods\"").toUtf8()), cfg.constData());
        QVERIFY(cfg.contains("\"theme\": \"dark\""));
        QCOMPARE(read_file(dir + "/mods/modlist.txt"), QByteArray());
    }
    void stored_theme_alias_is_saved_normalised() {
        const QString dir = tmp_.filePath("alias");
        QDir().mkpath(dir + "/game");
        write_file(dir + "/config.json", QString(R"({"game_install_dir": "%1/game/", "mod_folder": "%1/./m", "theme": " Default ", "language": "English"})")
                                             .arg(dir).toUtf8());
        bool running = false;
        run_until(dir, [&](const QByteArray&) { return read_file(dir + "/config.json").contains("\"theme\": \"dark\""); }, &running);
        QVERIFY(running);
        const QByteArray cfg = read_file(dir + "/config.json");
        QVERIFY(cfg.contains("\"theme\": \"dark\""));
        QVERIFY(cfg.contains(("\"game_install_dir\": \"" + dir + "/game\"").toUtf8()));
        QVERIFY(cfg.contains(("\"mod_folder\": \"" + dir + "/m\"").toUtf8()));
    }
    void unreadable_mod_list_is_reported() {
        // The first window cannot load a "modlist.txt" that is not UTF-8: a message, not an abort.
        const QString dir = tmp_.filePath("badlist");
        QDir().mkpath(dir + "/game");
        write_file(dir + "/config.json", QString(R"({"game_install_dir": "%1/game", "mod_folder": "%1/mods", "theme": "dark", "language": "English"})")
                                             .arg(dir).toUtf8());
        write_file(dir + "/mods/modlist.txt", "Alpha\n\xff\xfe\n");
        bool running = false;
        // The message is printed before the box; the box itself waits for a click, so the run ends
        // once the message is out.
        const QByteArray err = run_until(dir, [](const QByteArray& e) { return e.contains("cannot start"); }, &running);
        QVERIFY2(err.contains("cannot start") && err.contains("UTF-8"), err.constData());
        QVERIFY(!err.contains("terminate"));
        QCOMPARE(read_file(dir + "/mods/modlist.txt"), QByteArray("Alpha\n\xff\xfe\n"));  // left as it was
    }
    void unwritable_settings_are_reported() {
        const QString dir = tmp_.filePath("blocked");
        // A folder where config.json should be: neither readable as a file nor replaceable.
        QDir().mkpath(dir + "/config.json/inside");
        bool running = false;
        // The message is printed before the box; the box itself waits for a click, so the run ends
        // once the message is out.
        const QByteArray err = run_until(dir, [](const QByteArray& e) { return e.contains("cannot start"); }, &running);
        QVERIFY2(err.contains("cannot start"), err.constData());
        QVERIFY(QFileInfo(dir + "/config.json").isDir());  // nothing was destroyed
    }
};

QUILL_APP_TEST(MainTest, "main_test", QCoreApplication)
#include "main_test.moc"
