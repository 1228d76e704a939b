// Game launching with a stand-in game that records its working folder and arguments.
#include "AppTestMain.h"
#include "TestSupport.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/strategies/PathStrategy.h"
#include "app/utils/Errors.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brennic;
using namespace quiltest;

// Checks how GameLauncherService picks the executable, orders the mod folders and hands them over,
// either as real arguments or as text to paste. A launch runs the script from make_stand_in_game,
// and wait_record reads back its lines: the working folder first, then one line per argument. The
// cases share one temporary folder, so each launch needs a record name of its own; otherwise
// wait_record would take an older record for the new one.
class LaunchTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString p(const QString& rel) const { return tmp_.filePath(rel); }

    QStringList wait_record(const QString& path) {
        // Waits up to 100 times 50 ms, about five seconds. If no record comes, the result is the
        // single line "<missing>" and the caller's comparison fails.
        for (int i = 0; i < 100 && !QFileInfo::exists(path); ++i) QTest::qWait(50);
        QStringList lines = QString::fromUtf8(read_file(path)).split('\n');
        // The script ends every line with a newline, so the split leaves one empty piece at the
        // end. Just that one is dropped; an empty last argument would still show.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

private slots:
    void native_launch_order_and_working_folder() {
        const QString game = p("game");
        make_stand_in_game(game, "Quillmoor.x86_64", p("record.txt"));
        make_mod(p("mods"), "A");
        make_mod(p("mods"), "B c");
        GameLauncherService svc;
        svc.launch_game(game, {p("mods/A"), p("mods/B c")});
        // Last of the load order first, no count, the space-holding folder one argument.
        QCOMPARE(wait_record(p("record.txt")), (QStringList{game, "-modpaths", p("mods/B c"), p("mods/A")}));
        // With the native executable a mod outside the game folder brings no warning, unlike in
        // the Quillmoor.exe case below.
        QVERIFY(!svc.should_warn_external_mods(game, {"/elsewhere"}));
        QCOMPARE(svc.get_launch_options(game, {p("mods/A"), p("mods/B c")}),
                 QString("-modpaths \"%1\" \"%2\"").arg(p("mods/B c"), p("mods/A")));
        QCOMPARE(svc.get_launch_options(game, {}), QString());
    }
    void no_mods_means_no_option() {
        const QString game = p("game0");
        make_stand_in_game(game, "Quillmoor", p("record0.txt"));
        GameLauncherService().launch_game(game, {});
        // One line, the working folder: not even a bare -modpaths is passed.
        QCOMPARE(wait_record(p("record0.txt")), QStringList{game});
    }
    void relative_mod_paths_become_absolute() {
        const QString game = p("gamer");
        make_stand_in_game(game, "Quillmoor", p("recordr.txt"));
        // The relative path must resolve against this folder, not against the game's own. The
        // change lasts for the rest of the process; the other cases use absolute paths.
        QDir::setCurrent(tmp_.path());
        GameLauncherService().launch_game(game, {"mods/A"});
        QCOMPARE(wait_record(p("recordr.txt")), (QStringList{game, "-modpaths", p("mods/A")}));
    }
    void missing_executable_is_file_not_found() {
        QDir().mkpath(p("noexe"));
        GameLauncherService svc;
        // With no executable present the answer is still a path, the same one the error message
        // below must name.
        QCOMPARE(svc.find_executable(p("noexe")), p("noexe/Quillmoor.exe"));
        try {
            svc.launch_game(p("noexe"), {});
            QFAIL("no failure");
        } catch (const FileNotFoundError& e) {
            QCOMPARE(e.message(), "Game executable not found: " + p("noexe/Quillmoor.exe"));
        }
        // A folder of the executable's name is no executable.
        QDir().mkpath(p("dirgame/Quillmoor.exe"));
        QVERIFY_THROWS_EXCEPTION(FileNotFoundError, svc.launch_game(p("dirgame"), {}));
    }
    void proton_form_and_warning() {
        const QString game = p("proton/Quillmoor");
        make_stand_in_game(game, "Quillmoor.exe", p("recordp.txt"));
        // A native file beside it, to show that Quillmoor.exe is preferred when both exist.
        write_file(game + "/Quillmoor.x86_64", "");
        GameLauncherService svc;
        QCOMPARE(svc.find_executable(game), game + "/Quillmoor.exe");
        // Wine maps drive Z: to the root of the file system, so /home/user/mods/B is expected as
        // Z:/home/user/mods/B. The last mod comes first here too.
        QCOMPARE(svc.get_launch_options(game, {"/home/user/mods/A", "/home/user/mods/B"}),
                 QString("-modpaths \"Z:/home/user/mods/B\" \"Z:/home/user/mods/A\""));
        QVERIFY(!svc.should_warn_external_mods(game, {game + "/mods/A"}));
        QVERIFY(svc.should_warn_external_mods(game, {"/home/user/mods/A"}));
        // A sibling whose name merely starts with the game folder's name is outside it.
        QVERIFY(svc.should_warn_external_mods(game, {game + "Extra/A"}));
        QVERIFY(!svc.should_warn_external_mods(game, {}));
        svc.launch_game(game, {"/m/A", "/m/B"});
        QCOMPARE(wait_record(p("recordp.txt")), (QStringList{game, "-modpaths", "Z:/m/B", "Z:/m/A"}));
    }
    void launch_options_refuse_folders_that_would_not_reach_the_game_unchanged() {
        const QString game = p("gameq");
        make_stand_in_game(game, "Quillmoor", p("recordq.txt"));
        GameLauncherService svc;
        // Each of these would end the quoted folder early or be expanded where the text is pasted.
        const struct {
            const char* folder;
            const char* why;
        } refused[] = {
            {"/m/a\" -x \"b", "a double quote"},
            {"/m/$(touch x)", "the character $"},
            {"/m/`touch x`", "a backquote"},
            {"/m/a\\b", "a backslash"},
            {"/m/a\nb", "a line break or another control character"},
            {"/m/a\tb", "a line break or another control character"},
        };
        // Taking the first row as an example, plain quoting would give "/m/a" -x "b", which reads
        // as the folder /m/a, an option -x and a stray b.
        for (const auto& row : refused) {
            const QString folder = QString::fromUtf8(row.folder);
            try {
                // The bad folder comes second, after a good one, so checking the first entry alone
                // would not pass.
                svc.get_launch_options(game, {"/m/fine", folder});
                QFAIL(qPrintable("accepted " + folder));
            } catch (const QuilmendError& e) {
                QVERIFY2(e.message().contains(folder) && e.message().contains(QString::fromUtf8(row.why)),
                         qPrintable(e.message()));
            }
        }
        // Spaces, single quotes, bars and non-ASCII letters go between the quotes unchanged.
        QCOMPARE(svc.get_launch_options(game, {"/m/it's a | mod", QString::fromUtf8("/m/K\xc3\xa4tzchen")}),
                 QString::fromUtf8("-modpaths \"/m/K\xc3\xa4tzchen\" \"/m/it's a | mod\""));
        // Starting the game directly needs no quoting: such a folder is still one argument.
        svc.launch_game(game, {"/m/a\" -x \"b"});
        // Three lines prove the folder stayed whole; split at its quotes it would have made five.
        QCOMPARE(wait_record(p("recordq.txt")), (QStringList{game, "-modpaths", "/m/a\" -x \"b"}));
    }
    void inside_by_components() {
        QVERIFY(path_is_inside("/games/Quillmoor/mods/A", "/games/Quillmoor"));
        // A folder counts as inside itself, and a trailing slash makes no difference.
        QVERIFY(path_is_inside("/games/Quillmoor", "/games/Quillmoor/"));
        QVERIFY(!path_is_inside("/games/QuillmoorExtra/A", "/games/Quillmoor"));
        // The ".." is resolved before comparing: the path means /games/Other, although its text
        // begins with the game folder.
        QVERIFY(!path_is_inside("/games/Quillmoor/../Other", "/games/Quillmoor"));
    }
};

// No widgets are used, so QCoreApplication is enough and no display is needed. The name is what
// the test program expects as its first argument.
QUILL_APP_TEST(LaunchTest, "launch_test", QCoreApplication)
#include "launch_test.moc"
