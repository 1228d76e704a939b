// Configuration store, mods folder, mod list files, translations, themes, log and game detection.
#include "AppTestMain.h"
#include "TestSupport.h"
#include "app/core/services/ConfigService.h"
#include "app/core/services/GameDetector.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/ui/ThemeService.h"
#include "app/utils/Errors.h"
#include "app/utils/Logger.h"
#include "app/utils/Platform.h"
#include "app/utils/TextFiles.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <QtTest>

using namespace brennic;
using namespace quiltest;

// Runs the configuration, mod list, translation, theme, log, opener and game detection code
// against real files and checks what is read back, down to exact bytes and messages. Test slots
// share one temporary folder, so each works under paths of its own inside it and builds the files
// it needs before creating the repository or service under test. Refusals are expected as
// QuilmendError, while damaged mod descriptions and translation files are expected to fall back
// quietly. The current directory and the HOME variable are process-wide and are changed by the
// slots that depend on them.
class ServicesTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString p(const QString& rel) const { return tmp_.filePath(rel); }

private slots:
    // QtTest calls this before each test slot and each data row. If the temporary folder could not
    // be made, the slot is not run, so no test goes on to write to a path that does not exist.
    void init() { QVERIFY(tmp_.isValid()); }

    // The repository is built without a path, so it works on config.json in the current directory;
    // the directory must therefore be set before the service is made. The loaded mod_folder is
    // filled in as "mods" under that directory, while the file written keeps it as an empty text.
    // The fallback is thus worked out on load and not stored.
    void config_absent_writes_defaults_with_exact_layout() {
        QDir::setCurrent(tmp_.path());
        QDir().mkpath(p("a"));
        QDir::setCurrent(p("a"));
        ConfigService svc(std::make_shared<ConfigRepository>());
        const Config c = svc.load_config();
        // The expected path is taken from QDir::current() and not from p(), because the system may
        // report the current directory with links resolved, which would spell the same folder
        // differently.
        QCOMPARE(c.mod_folder, QDir::current().filePath("mods"));
        QCOMPARE(c.language, QString("English"));
        QCOMPARE(read_file(p("a/config.json")),
                 QByteArray("{\n    \"game_install_dir\": \"\",\n    \"mod_folder\": \"\",\n"
                            "    \"language\": \"English\",\n    \"theme\": \"dark\"\n}"));
    }
    // save_config also cleans the path in the caller's own object: "x/.." cancels out, and c holds
    // the short form afterwards. In the file, characters outside ASCII become JSON escapes. The
    // cat, U+1F408, does not fit in one UTF-16 unit and so needs the pair d83d, dc08. Loading must
    // join the pair again to give the same text.
    void config_round_trips_non_ascii_as_escapes() {
        auto repo = std::make_shared<ConfigRepository>(p("c.json"));
        ConfigService svc(repo);
        Config c;
        c.game_install_dir = QString::fromUtf8("/sp\xc3\xa4ter/\xf0\x9f\x90\x88/x/..");
        c.mod_folder = "/m";
        svc.save_config(c);
        QCOMPARE(c.game_install_dir, QString::fromUtf8("/sp\xc3\xa4ter/\xf0\x9f\x90\x88"));
        const QByteArray text = read_file(p("c.json"));
        QVERIFY(text.contains("\\u00e4") && text.contains("\\ud83d\\udc08"));
        QCOMPARE(svc.load_config().game_install_dir, c.game_install_dir);
    }
    void config_with_bom_is_read() {
        write_file(p("b.json"), "\xEF\xBB\xBF{\"game_install_dir\": \"/g\", \"theme\": \"light\"}");
        ConfigService svc(std::make_shared<ConfigRepository>(p("b.json")));
        const Config c = svc.load_config();
        QCOMPARE(c.game_install_dir, QString("/g"));
        QCOMPARE(c.theme, QString("light"));
        // A backup is made when the text cannot be parsed, so its absence shows that the
        // byte-order mark was stripped before parsing and the file was not treated as broken.
        QVERIFY(!QFileInfo::exists(p("b.json.bak")));
    }
    // The trailing comma makes the JSON invalid. Loading then answers with defaults, writes those
    // defaults over m.json, and keeps the user's text byte for byte in m.json.bak, so a hand edit
    // with a typing error can still be recovered.
    void config_malformed_is_kept_as_backup() {
        const QByteArray broken = "{\"game_install_dir\": \"/keep/me\",}";
        write_file(p("m.json"), broken);
        ConfigService svc(std::make_shared<ConfigRepository>(p("m.json")));
        const Config c = svc.load_config();
        QCOMPARE(c.game_install_dir, QString());
        QCOMPARE(read_file(p("m.json.bak")), broken);
        QVERIFY(read_file(p("m.json")).contains("\"language\": \"English\""));
    }
    // Loading with no file present writes the defaults, so even a load can fail on writing. Two
    // cases are covered: a parent folder that does not exist, which is reported and not created,
    // and an existing folder that refuses new files.
    void config_unwritable_folder_raises() {
        ConfigService gone(std::make_shared<ConfigRepository>(p("no/such/folder/config.json")));
        QVERIFY_THROWS_EXCEPTION(QuilmendError, gone.load_config());
        QDir().mkpath(p("ro"));
        ReadOnlyFolder ro(p("ro"));
        // Checked before the service is used, so that a folder which could not be made read-only
        // is reported as such and not as a missing exception.
        QVERIFY2(ro.ok(), qPrintable(ro.error()));
        ConfigService svc(std::make_shared<ConfigRepository>(p("ro/config.json")));
        QVERIFY_THROWS_EXCEPTION(QuilmendError, svc.load_config());
        QVERIFY(!QFileInfo::exists(p("ro/config.json")));
    }

    void modlist_lines_bom_and_repeats() {
        const QString mods = p("mods");
        make_mod(mods, "ModA");
        make_mod(mods, "ModB", R"({"title":"Bee","author":"Ann","version":"1.2"})");
        make_mod(mods, "Zed");
        write_file(mods + "/modlist.txt", "\xEF\xBB\xBF  ModA \r\n\r\n   \r\nModB\rGone\nModA\n");
        ModService svc(std::make_shared<ModRepository>(mods));
        const auto list = svc.load_mods();
        QStringList seen;
        // Each entry reads name, then enabled, then missing, as 1 or 0. "Gone:11" is a name listed
        // in modlist.txt with no folder, and "Zed:00" is a folder which the list does not name.
        // Listed mods come first in file order, and the rest follow.
        for (const auto& m : list->all_mods()) seen << QString("%1:%2%3").arg(m->name).arg(m->enabled).arg(m->missing);
        // BOM stripped, CR and CR LF line ends, blank lines skipped, the repeated ModA kept once.
        QCOMPARE(seen, (QStringList{"ModA:10", "ModB:10", "Gone:11", "Zed:00"}));
        QCOMPARE(list->get_mod_by_name("ModB")->title(), QString("Bee"));
        QCOMPARE(svc.get_missing_mod_names(*list), QStringList{"Gone"});
        QCOMPARE(svc.get_enabled_mod_paths(*list), (QStringList{mods + "/ModA", mods + "/ModB"}));
        // Saving writes enabled names only, one to a line, without the byte-order mark. The
        // missing mod Gone stays in the file, so a mod whose folder is away for a while keeps its
        // place in the load order.
        svc.save_mod_order(*list);
        QCOMPARE(read_file(mods + "/modlist.txt"), QByteArray("ModA\nModB\nGone\n"));
    }
    // A list line is first matched as it stands against the folder names, and only then with the
    // blanks around it removed. Trimming at once would turn "Foo " into a missing "Foo" and leave
    // the real folder disabled.
    void folder_with_blanks_in_its_name_stays_enabled_after_a_save() {
        const QString mods = p("blanks");
        for (const char* n : {"Foo ", " Bar", "Baz", "\tTab"}) make_mod(mods, n);
        ModService svc(std::make_shared<ModRepository>(mods));
        auto list = svc.load_mods();
        // Each newly enabled mod goes to the top of the order, so enabling "Foo ", " Bar" and
        // "\tTab" in turn gives the saved file in the reverse order.
        for (const char* n : {"Foo ", " Bar", "\tTab"}) list->enable_mod(n);
        svc.save_mod_order(*list);
        QCOMPARE(read_file(mods + "/modlist.txt"), QByteArray("\tTab\n Bar\nFoo \n"));
        // Loaded again (as the periodic check does after the save), the three are the same
        // enabled, present mods, and no missing "Foo" or "Bar" appears beside them.
        list = svc.load_mods();
        QStringList seen;
        for (const auto& m : list->all_mods()) seen << QString("[%1]:%2%3").arg(m->name).arg(m->enabled).arg(m->missing);
        QCOMPARE(seen, (QStringList{"[\tTab]:10", "[ Bar]:10", "[Foo ]:10", "[Baz]:00"}));
        // Blanks around a name that only exists without them still go, and so do those around a
        // name that exists in neither form.
        write_file(mods + "/modlist.txt", "  Baz  \n Gone \n");
        seen.clear();
        for (const auto& m : svc.load_mods()->all_mods()) seen << QString("[%1]:%2%3").arg(m->name).arg(m->enabled).arg(m->missing);
        QCOMPARE(seen, (QStringList{"[Baz]:10", "[Gone]:11", "[\tTab]:00", "[ Bar]:00", "[Foo ]:00"}));
    }
    // modlist.txt holds one name to a line, so a name with a line feed or carriage return cannot
    // be stored in it: "A\nB" would be read back as the two mods A and B, both of which exist
    // here. Such folders are left out when the folder is scanned, before they can be enabled.
    void folder_with_a_line_break_in_its_name_is_not_offered() {
        const QString mods = p("breaks");
        for (const char* n : {"A", "B", "A\nB", "C\rD", "E"}) make_mod(mods, n);
        ModRepository repo(mods);
        QCOMPARE(repo.get_mod_folders(), (QStringList{"A", "B", "E"}));
        ModService svc(std::make_shared<ModRepository>(mods));
        auto list = svc.load_mods();
        QVERIFY(!list->get_mod_by_name("A\nB"));
        list->enable_mod("E");
        svc.save_mod_order(*list);
        QCOMPARE(svc.load_mods()->enabled_mod_names(), QStringList{"E"});
        // Nor is one whose name on disk is not UTF-8: decoded, it names no folder.
        QVERIFY(::mkdir(QFile::encodeName(mods).append("/F\xff").constData(), 0755) == 0);
        QCOMPARE(repo.get_mod_folders(), (QStringList{"A", "B", "E"}));
    }
    void modlist_entries_must_be_plain_folder_names() {
        // Lines of a hostile or mistaken modlist.txt that would hand the game a data folder
        // outside the mods folder. Each is skipped, and only ModA reaches the game.
        const QString mods = p("plain");
        make_mod(mods, "ModA");
        // This folder really exists, and several of the entries below resolve to it. They must
        // therefore be refused for the form of the name, not because nothing is found there.
        QDir().mkpath(p("outside"));
        const QStringList hostile = {"/etc", "../outside", "../../../../../../", ".", "..", "ModA/../../outside",
                                     "sub/dir", "back\\slash", p("outside")};
        write_file(mods + "/modlist.txt", (QStringList{"ModA"} + hostile).join('\n').toUtf8() + "\n");
        ModService svc(std::make_shared<ModRepository>(mods));
        QStringList skipped;
        const auto list = svc.load_mods(&skipped);
        // Refused lines are handed back through the optional list in file order and as written, so
        // the caller can name them to the user. They count neither as missing nor as enabled, as
        // the checks after this one show.
        QCOMPARE(skipped, hostile);
        QCOMPARE(svc.get_enabled_mod_paths(*list), QStringList{mods + "/ModA"});
        QVERIFY(svc.get_missing_mod_names(*list).isEmpty());
        QCOMPARE(list->enabled_mod_names(), QStringList{"ModA"});
        // Names that merely look odd are plain folder names all the same.
        for (const char* ok : {"...", ".hidden", "a..b", "#1", "mod name"}) QVERIFY2(is_plain_folder_name(ok), ok);
        // An embedded null character would end the name early once it reached a system call, so
        // the name checked and the name opened would differ.
        QVERIFY(!is_plain_folder_name(QString("nul") + QChar(0)));
    }
    // The outcome depends on the reader: a mod's description is optional, so its refusal gives
    // empty metadata, while a list that cannot be read raises an error that reaches the caller.
    void readers_refuse_fifos_without_blocking() {
        // A FIFO named like a list, a description or a translation: opening it for reading would
        // wait for a writer for ever; it is refused at once as not a regular file.
        const QString mods = p("fifo");
        make_mod(mods, "ModA");
        QVERIFY(::mkfifo(QFile::encodeName(mods + "/ModA/description.json").constData(), 0644) == 0);
        QVERIFY(::mkfifo(QFile::encodeName(p("list.txt")).constData(), 0644) == 0);
        QVERIFY(::mkfifo(QFile::encodeName(p("list.json")).constData(), 0644) == 0);
        ModRepository repo(mods);
        QVERIFY(repo.load_mod_metadata("ModA").first.isEmpty());
        try {
            ModListIOService().import_modlist_text(p("list.txt"));
            QFAIL("a FIFO was read as a list");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), "Not a regular file: " + p("list.txt"));
        }
        QVERIFY_THROWS_EXCEPTION(QuilmendError, ModListIOService().import_modlist(p("list.json")));
        // Constructing the repository has already created an empty modlist.txt, and mkfifo fails
        // on a name that is taken, so the file has to go first.
        QFile::remove(mods + "/modlist.txt");
        QVERIFY(::mkfifo(QFile::encodeName(mods + "/modlist.txt").constData(), 0644) == 0);
        QVERIFY_THROWS_EXCEPTION(QuilmendError, repo.load_enabled_mod_names());
    }
    void list_sizes_and_json_nesting_are_capped() {
        ModListIOService io;
        QByteArray lines;
        // Writes Mod0 up to Mod9999, exactly the 10000 names allowed, which must be read in full.
        // The file made next has one line more and must be refused, so the pair fixes the limit on
        // both sides.
        for (int i = 0; i < kMaxListEntries; ++i) lines += "Mod" + QByteArray::number(i) + "\n";
        write_file(p("cap.txt"), lines);
        QCOMPARE(io.import_modlist_text(p("cap.txt")).size(), kMaxListEntries);
        write_file(p("over.txt"), lines + "OneMore\n");
        try {
            io.import_modlist_text(p("over.txt"));
            QFAIL("a list over the cap was read");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), p("over.txt") + " lists more than 10000 mods, more than a mod list may hold.");
        }
        // The same cap for modlist.txt, which the window would otherwise try to show.
        write_file(p("capped/modlist.txt"), lines + "OneMore\n");
        QVERIFY_THROWS_EXCEPTION(QuilmendError, ModRepository(p("capped")).load_enabled_mod_names());
        QByteArray json = "[";
        // The loop runs to the cap inclusive and so writes 10001 names. The first one gets no
        // comma before it, which keeps the array valid JSON and leaves its length as the only
        // reason to refuse it.
        for (int i = 0; i <= kMaxListEntries; ++i) json += (i ? ",\"M" : "\"M") + QByteArray::number(i) + "\"";
        write_file(p("over.json"), json + "]");
        QVERIFY_THROWS_EXCEPTION(QuilmendError, io.import_modlist(p("over.json")));
        // Deep nesting is refused before a parser builds it.
        const QByteArray deep = QByteArray(kMaxJsonDepth + 1, '[') + QByteArray(kMaxJsonDepth + 1, ']');
        write_file(p("deep.json"), deep);
        try {
            io.import_modlist(p("deep.json"));
            QFAIL("deep nesting was parsed");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), p("deep.json") + " is nested more than 64 levels deep; it is not a file this program reads.");
        }
        // Brackets inside texts are not nesting.
        write_file(p("texts.json"), "[\"" + QByteArray(200, '[') + "\", \"\\\"[[\"]");
        QCOMPARE(io.import_modlist(p("texts.json")).size(), 2);
        make_mod(p("deepmods"), "M");
        write_file(p("deepmods/M/description.json"), "{\"title\": " + deep + "}");
        // The same depth limit holds for a mod's description, but here it gives empty metadata
        // instead of an error, so one bad mod does not stop the others from loading.
        QVERIFY(ModRepository(p("deepmods")).load_mod_metadata("M").first.isEmpty());
    }
    // The expected order follows the character codes: the full stop, digits, capitals, the
    // underscore, then small letters. A locale-aware or case-blind sort would put "Alpha" beside
    // "beta". Hidden folders are offered as mods, while a plain file named in modlist.txt counts
    // as a missing mod.
    void folders_sort_by_code_point_and_files_are_not_mods() {
        const QString mods = p("sorted");
        for (const char* n : {"beta", "Alpha", "_unpacked", "Zed", "1st", ".hidden"}) make_mod(mods, n);
        write_file(mods + "/afile", "x");
        write_file(mods + "/modlist.txt", "afile\n");
        ModService svc(std::make_shared<ModRepository>(mods));
        const auto list = svc.load_mods();
        QStringList disabled;
        for (const auto& m : list->disabled_mods()) disabled << m->name;
        QCOMPARE(disabled, (QStringList{".hidden", "1st", "Alpha", "Zed", "_unpacked", "beta"}));
        QVERIFY(list->get_mod_by_name("afile")->missing);
    }
    void names_beyond_the_basic_plane_sort_by_code_point() {
        // U+1F431 comes after U+FF21 by code point, though its first UTF-16 unit (0xD83D) is lower.
        const QString cat = QString::fromUtf8("\xf0\x9f\x90\xb1 mod");
        const QString wide_a = QString::fromUtf8("\xef\xbc\xa1 mod");
        const QString mods = p("planes");
        for (const QString& n : {cat, wide_a, QString("zed")}) make_mod(mods, n);
        QCOMPARE(ModRepository(mods).get_mod_folders(), (QStringList{"zed", wide_a, cat}));
        const QString loc = p("planes-locales");
        for (const QString& n : {cat, wide_a, QString("English"), QString("dansk")}) write_file(loc + "/" + n + ".json", "{}");
        // English is put first whatever its place in the sort, and the other languages follow by
        // code point. "dansk" would otherwise come after it anyway only by its small letter, so
        // the later slot with "Deutsch" shows the rule more clearly.
        QCOMPARE(TranslationRepository(loc).get_available_languages(), (QStringList{"English", "dansk", wide_a, cat}));
    }
    void refusals_name_a_file_whose_path_holds_percent_signs() {
        // The messages are filled in one pass, so a "%2" in a folder name is not taken for a
        // place to put the next value in.
        const QString dir = p("pct%1%2%3");
        QByteArray many;
        for (int i = 0; i <= kMaxListEntries; ++i) many += "m" + QByteArray::number(i) + "\n";
        write_file(dir + "/many.txt", many);
        // The brackets are never closed. The refusal is still about depth, since nesting is
        // measured before the text is parsed.
        write_file(dir + "/deep.json", QByteArray(kMaxJsonDepth + 1, '['));
        write_file(dir + "/broken.json", "{\n  \"mods\": [\"A\",]\n}");
        write_file(dir + "/big.txt", QByteArray(kMaxTextFileBytes + 1, 'x'));
        ModListIOService io;
        // Each row pairs a file with the import that must refuse it, for four different reasons:
        // too many names, too deep, a syntax error and too large. The readers hold io by
        // reference, so it has to outlive the table.
        const struct {
            const char* file;
            std::function<void(const QString&)> read;
        } rows[] = {
            {"many.txt", [&](const QString& f) { io.import_modlist_text(f); }},
            {"deep.json", [&](const QString& f) { io.import_modlist(f); }},
            {"broken.json", [&](const QString& f) { io.import_modlist(f); }},
            {"big.txt", [&](const QString& f) { io.import_modlist_text(f); }},
        };
        for (const auto& row : rows) {
            const QString file = dir + "/" + row.file;
            try {
                row.read(file);
                QFAIL(qPrintable("accepted " + file));
            } catch (const QuilmendError& e) {
                // Had a value been filled in first and the result scanned again, the "%1", "%2" or
                // "%3" in the folder name would have been replaced, and the full path would no
                // longer be found in the message.
                QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            }
        }
    }
    // The constructor does the work: it makes the missing parent folders and an empty modlist.txt.
    // The modification time is therefore available at once, and an empty file reads as no enabled
    // mods.
    void repository_creates_folder_and_empty_modlist() {
        ModRepository repo(p("new/deep/mods"));
        QCOMPARE(read_file(p("new/deep/mods/modlist.txt")), QByteArray());
        QVERIFY(repo.get_modlist_mtime() > 0);
        QVERIFY(repo.load_enabled_mod_names().isEmpty());
    }
    // Description and preview are looked up independently. Mod a has valid JSON that is not an
    // object, so its metadata is empty, yet its preview is found whatever the case of the name. In
    // b, "preview" has no image extension and "thumb.png" has the wrong name, so there is none. In
    // c, "previews.webp" shows that the name need only begin with "preview". A description of over
    // 2 MiB is ignored.
    void preview_and_bad_descriptions() {
        const QString mods = p("prev");
        make_mod(mods, "a", "[1,2]");
        write_file(mods + "/a/Preview.PNG", "x");
        write_file(mods + "/a/preview.gif", "x");
        make_mod(mods, "b", "{broken");
        write_file(mods + "/b/preview", "x");
        write_file(mods + "/b/thumb.png", "x");
        make_mod(mods, "c");
        write_file(mods + "/c/previews.webp", "x");
        make_mod(mods, "huge");
        write_file(mods + "/huge/description.json", "{\"title\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}");
        ModRepository repo(mods);
        auto [ma, pa] = repo.load_mod_metadata("a");
        QVERIFY(ma.isEmpty());
        QCOMPARE(pa.value_or(""), mods + "/a/Preview.PNG");
        auto [mb, pb] = repo.load_mod_metadata("b");
        QVERIFY(mb.isEmpty() && !pb);
        QCOMPARE(repo.load_mod_metadata("c").second.value_or(""), mods + "/c/previews.webp");
        QVERIFY(repo.load_mod_metadata("huge").first.isEmpty());
    }
    void failed_writes_keep_old_files() {
        // A full disk part-way through: the old modlist.txt and config.json stay whole.
        const QString mods = p("full");
        ModRepository repo(mods);
        repo.save_enabled_mod_names({"Old"});
        ConfigRepository cfg_repo(p("full/config.json"));
        Config c;
        c.game_install_dir = "/old";
        cfg_repo.save(c);
        const QByteArray old_cfg = read_file(p("full/config.json"));
        {
            // The limit holds only inside this block, so the checks afterwards run without it. The
            // first name alone takes 19 bytes with its line feed, more than the limit of 8, so the
            // write breaks off part-way. Saving straight into the old file would have left it cut
            // short.
            FileSizeLimit limit(8);
            QVERIFY_THROWS_EXCEPTION(QuilmendError, repo.save_enabled_mod_names({"A-much-longer-name", "Another"}));
            c.game_install_dir = "/a/new/and/longer/folder";
            QVERIFY_THROWS_EXCEPTION(QuilmendError, cfg_repo.save(c));
        }
        QCOMPARE(read_file(mods + "/modlist.txt"), QByteArray("Old\n"));
        QCOMPARE(read_file(p("full/config.json")), old_cfg);
        // Exactly these two files may remain, so a failed save must also clear away any visible
        // partial file it made.
        QCOMPARE(QDir(mods).entryList(QDir::Files), (QStringList{"config.json", "modlist.txt"}));
    }
    // A save that simply replaced the name in the folder would turn the link into a separate file
    // and leave the kept one out of date. Both halves are checked: the links are still links, and
    // the new content is in the files they point to.
    void linked_files_are_written_through_the_link() {
        // modlist.txt and config.json may be links to files kept elsewhere; a save must update
        // that file and leave the link a link.
        write_file(p("kept/modlist.txt"), "Old\n");
        write_file(p("kept/config.json"), "{}");
        QDir().mkpath(p("linked"));
        QVERIFY(QFile::link(p("kept/modlist.txt"), p("linked/modlist.txt")));
        QVERIFY(QFile::link(p("kept/config.json"), p("linked/config.json")));
        ModRepository repo(p("linked"));
        repo.save_enabled_mod_names({"New"});
        ConfigRepository cfg(p("linked/config.json"));
        Config c;
        c.game_install_dir = "/g";
        cfg.save(c);
        QVERIFY(QFileInfo(p("linked/modlist.txt")).isSymLink());
        QVERIFY(QFileInfo(p("linked/config.json")).isSymLink());
        QCOMPARE(read_file(p("kept/modlist.txt")), QByteArray("New\n"));
        QVERIFY(read_file(p("kept/config.json")).contains("\"game_install_dir\": \"/g\""));
    }
    void modlist_write_failure_keeps_old_file() {
        const QString mods = p("keep");
        ModRepository repo(mods);
        repo.save_enabled_mod_names({"Old"});
        {
            ReadOnlyFolder ro(mods);
            QVERIFY2(ro.ok(), qPrintable(ro.error()));
            QVERIFY_THROWS_EXCEPTION(QuilmendError, repo.save_enabled_mod_names({"New"}));
        }
        QCOMPARE(read_file(mods + "/modlist.txt"), QByteArray("Old\n"));
        // Hidden files are listed as well, so a leftover partial file is noticed even if its name
        // starts with a full stop.
        QCOMPARE(QDir(mods).entryList(QDir::Files | QDir::Hidden), QStringList{"modlist.txt"});
    }

    // The whole text is compared, so indentation, key order, escapes and the missing line feed at
    // the end are all part of the format. An export without a name still writes the "name" key, as
    // an empty text, and an empty list is written as [] on one line.
    void modlist_json_export_layout() {
        ModListIOService io;
        io.export_modlist({"A", QString::fromUtf8("K\xc3\xa4tzchen")}, p("l.json"), QString("Favourites"));
        QCOMPARE(read_file(p("l.json")), QByteArray("{\n  \"version\": \"1.0\",\n  \"mods\": [\n    \"A\",\n"
                                                    "    \"K\\u00e4tzchen\"\n  ],\n  \"name\": \"Favourites\"\n}"));
        QCOMPARE(io.import_modlist(p("l.json")), (QStringList{"A", QString::fromUtf8("K\xc3\xa4tzchen")}));
        QCOMPARE(io.get_modlist_name(p("l.json")), QString("Favourites"));
        io.export_modlist({}, p("e.json"));
        QCOMPARE(read_file(p("e.json")), QByteArray("{\n  \"version\": \"1.0\",\n  \"mods\": [],\n  \"name\": \"\"\n}"));
    }
    // A result is either the imported names joined by commas or, after "!", the message of the
    // expected error. A lone "!" accepts any message, which suits the broken file, where the
    // wording comes from the syntax error.
    void modlist_import_shapes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("result");
        QTest::newRow("array") << QByteArray(R"(["B","A"])") << "B,A";
        QTest::newRow("other version") << QByteArray(R"({"version":"9","mods":["A"]})") << "A";
        QTest::newRow("no mods") << QByteArray(R"({"name":"x"})") << "!Invalid modlist format";
        QTest::newRow("number") << QByteArray("42") << "!Invalid modlist format";
        QTest::newRow("mods not texts") << QByteArray(R"({"mods":[1,{"a":2}]})") << "!Invalid modlist format";
        QTest::newRow("mods not array") << QByteArray(R"({"mods":"A"})") << "!Invalid modlist format";
        // A byte-order mark from a Windows editor is accepted, as in "config.json".
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[\"A\"]") << "A";
        QTest::newRow("broken") << QByteArray("[\"A\",") << "!";
    }
    void modlist_import_shapes() {
        QFETCH(QByteArray, content);
        QFETCH(QString, result);
        write_file(p("in.json"), content);
        ModListIOService io;
        try {
            const QStringList names = io.import_modlist(p("in.json"));
            // Also catches a refusal that did not happen: no row's names join to a text starting
            // with "!", so an unexpected success fails here.
            QCOMPARE(names.join(','), result);
        } catch (const QuilmendError& e) {
            QVERIFY2(result.startsWith('!'), qPrintable(e.message()));
            if (result.size() > 1) QCOMPARE(e.message(), result.mid(1));
        }
    }
    void modlist_text_form() {
        ModListIOService io;
        io.export_modlist_text({"A", "B"}, p("l.txt"));
        QCOMPARE(read_file(p("l.txt")), QByteArray("A\nB\n"));
        write_file(p("t.txt"), "\xEF\xBB\xBF A \r\n\r\nB\rA\n");
        // The repeated A is kept, unlike in modlist.txt, where loading drops repeats. Import gives
        // back what the file says and leaves duplicates to its caller.
        QCOMPARE(io.import_modlist_text(p("t.txt")), (QStringList{"A", "B", "A"}));
        io.export_modlist_text({}, p("empty.txt"));
        QCOMPARE(read_file(p("empty.txt")), QByteArray());
        // A list file far larger than any real one is refused, not loaded.
        write_file(p("huge.txt"), QByteArray(kMaxTextFileBytes + 1, 'a'));
        try {
            io.import_modlist_text(p("huge.txt"));
            QFAIL("huge list accepted");
        } catch (const QuilmendError& e) {
            QVERIFY2(e.message().contains("too large"), qPrintable(e.message()));
        }
        // 0xC3 announces a two-byte character, but 0x28 is an opening parenthesis and not a
        // continuation byte, so this is not UTF-8. The file is refused whole instead of being read
        // with replacement characters in a mod's name.
        write_file(p("bad.txt"), "A\n\xc3\x28\n");
        QVERIFY_THROWS_EXCEPTION(QuilmendError, io.import_modlist_text(p("bad.txt")));
    }

    // English is loaded first, and a chosen language replaces its top-level sections one by one. A
    // text that is absent or empty gives way to the caller's default, and an empty default gives
    // way to the key itself. Going on past a text, as in "window.app_title.more", counts as
    // absent.
    void translations_overlay_and_fallbacks() {
        const QString loc = p("locales");
        write_file(loc + "/English.json", R"({"menu":{"language":"Language","theme":"Theme EN"},"settings":{"title":""},"window":{"app_title":"Quilmend"}})");
        write_file(loc + "/Deutsch.json", R"({"menu":{"language":"Sprache"}})");
        write_file(loc + "/dansk.json", "{}");
        write_file(loc + "/Espanol.json", "{not json");
        auto repo = std::make_shared<TranslationRepository>(loc);
        // The list is built from file names alone, so Espanol is offered although its content
        // cannot be parsed.
        QCOMPARE(repo->get_available_languages(), (QStringList{"English", "Deutsch", "Espanol", "dansk"}));
        TranslationService t(repo);
        QCOMPARE(t.get("menu.theme", "Theme"), QString("Theme EN"));
        QCOMPARE(t.get("settings.title", "Settings"), QString("Settings"));
        QCOMPARE(t.get("messages.missing_mods_text", ""), QString("messages.missing_mods_text"));
        QCOMPARE(t.get("window.app_title.more"), QString("window.app_title.more"));
        t.load_language("Deutsch");
        QCOMPARE(t.get("menu.language"), QString("Sprache"));
        QCOMPARE(t.get("menu.theme", "Theme"), QString("Theme"));  // the section was replaced whole
        t.load_language("Espanol");  // unparsable file: English texts
        QCOMPARE(t.get("menu.language"), QString("Language"));
        t.load_language("Gone");
        // The requested language is remembered even when there is no file for it, while the texts
        // shown are the English ones.
        QCOMPARE(t.current_language(), QString("Gone"));
        QCOMPARE(t.get("window.app_title"), QString("Quilmend"));
    }
    // With no locale folder the answer is English alone, but once any language file is found
    // English is not added to the list. The service starts on English, so here a key comes back
    // unchanged until Francais is loaded.
    void languages_without_files() {
        QCOMPARE(TranslationRepository(p("nowhere")).get_available_languages(), QStringList{"English"});
        write_file(p("fr/Francais.json"), R"({"ui":{"no_preview":"Aucun"}})");
        auto repo = std::make_shared<TranslationRepository>(p("fr"));
        QCOMPARE(repo->get_available_languages(), QStringList{"Francais"});
        TranslationService t(repo);
        QCOMPARE(t.get("ui.no_preview"), QString("ui.no_preview"));
        t.load_language("Francais");
        QCOMPARE(t.get("ui.no_preview"), QString("Aucun"));
    }
    void shipped_locales_have_every_key() {
        const QStringList keys = {
            "context_menu.enable", "context_menu.disable", "context_menu.move_top", "context_menu.move_bottom",
            "menu.file.label", "menu.file.settings", "menu.file.unpack", "menu.file.repack", "menu.file.open_mods",
            "menu.file.open_game", "menu.file.launch_game", "menu.file.exit", "menu.language",
            "messages.error", "messages.exe_not_found", "messages.game_dir_invalid", "messages.game_dir_not_detected",
            "messages.game_dir_not_found", "messages.game_dir_required", "messages.launch_error",
            "messages.launch_options_instructions", "messages.missing_mods_text", "messages.missing_mods_title",
            "messages.proton_warning_text", "messages.setup_required_text", "messages.setup_required_title",
            "progress.repacking", "progress.unpacking", "settings.auto_detect", "settings.browse",
            "settings.game_install_dir", "settings.language", "settings.mods_folder", "ui.disable_all",
            "ui.disabled_mods", "ui.enable_all", "ui.enabled_mods", "ui.launch_game", "ui.no_preview",
            "window.app_title"};
        auto repo = std::make_shared<TranslationRepository>(QString::fromUtf8(QUILL_SOURCE_DIR) + QStringLiteral("/app/locales"));
        const QStringList langs = repo->get_available_languages();
        // Guards the loop below against passing on nothing: a wrong folder would give the single
        // entry English, as the slot above shows.
        QVERIFY(langs.size() >= 2);
        for (const QString& lang : langs) {
            TranslationService t(repo);
            t.load_language(lang);
            // The lookup returns the key itself when a text is absent or empty, so any other
            // answer means there is something to show. A language file that has a section must
            // fill all its keys, since the section replaces the English one as a whole.
            for (const QString& k : keys) QVERIFY2(t.get(k) != k, qPrintable(lang + ": " + k));
            QVERIFY(t.get("messages.missing_mods_text").contains("{missing}"));
        }
    }

    // Names are trimmed, compared without regard to case and stripped of the "fusion-" form.
    // Anything unknown, and no name at all, becomes dark, so a damaged setting still gives a
    // usable scheme.
    void theme_names_and_schemes() {
        ThemeService th;
        QCOMPARE(th.normalize_theme_name(QString(" Light ")), QString("light"));
        QCOMPARE(th.normalize_theme_name(QString("FUSION-DARK")), QString("dark"));
        QCOMPARE(th.normalize_theme_name(QString("fusion-light")), QString("light"));
        QCOMPARE(th.normalize_theme_name(QString("default")), QString("dark"));
        QCOMPARE(th.normalize_theme_name(QString("blue")), QString("dark"));
        QCOMPARE(th.normalize_theme_name(std::nullopt), QString("dark"));
        QCOMPARE(th.get_color_scheme("LIGHT")["bg"], QString("#f0f0f0"));
        QCOMPARE(th.get_color_scheme("sepia")["bg"], QString("#1e1e1e"));
        QCOMPARE(th.get_color_scheme("light")["select_bg"], th.get_color_scheme("dark")["select_bg"]);
        QCOMPARE(th.get_color_scheme("light").size(), 10);
        // With no window there is no title bar to colour, but the theme is still recorded as the
        // current one.
        th.apply_titlebar(nullptr, "light");
        QCOMPARE(th.get_current_theme(), QString("light"));
    }

    void log_rotates_before_reaching_limit() {
        Logger log(p("logs"));
        const QString file = p("logs/quilmend.log");
        write_file(file, QByteArray(1048500, 'x'));
        Logger fresh(p("logs"));
        fresh.info(QString(60, 'a') + " | with a bar");
        // The old log is moved to ".1" at its full size before the record is written. The record
        // would have added 103 bytes: 29 for time and level, 73 of message and the line feed. No
        // record is split between two files.
        QCOMPARE(QFileInfo(file + ".1").size(), qint64(1048500));
        const QByteArray line = read_file(file);
        QVERIFY(line.endsWith(" | INFO | " + QByteArray(60, 'a') + " | with a bar\n"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| INFO \\| ").match(QString(line)).hasMatch());
        // Four more full logs make five rotations with the one above. The old files move up one
        // number each time, and ".3" is the last kept, so the oldest are dropped and the log's
        // total size stays bounded.
        for (int i = 0; i < 4; ++i) {
            write_file(file, QByteArray(1048570, 'y'));
            Logger again(p("logs"));
            again.info("next");
        }
        QVERIFY(QFileInfo::exists(file + ".3"));
        QVERIFY(!QFileInfo::exists(file + ".4"));
    }

    void opener_gets_the_path_as_one_argument_that_is_never_an_option() {
        // A stand-in "xdg-open" first on the search path records the arguments it was given.
        QDir().mkpath(p("bin"));
        const QString record = p("opened.txt");
        // The script writes one argument to a line, so a path split at its blank would show as two
        // lines. It writes to a ".part" file and renames it when done; the record therefore
        // appears complete, and the wait below cannot read half of it.
        write_file(p("bin/xdg-open"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                         record.toUtf8() + ".part' && mv '" + record.toUtf8() + ".part' '" +
                                         record.toUtf8() + "'\n");
        QFile::setPermissions(p("bin/xdg-open"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Puts the search path back when the slot ends, even if a failed check returns early. It
        // must be made before PATH is changed, because it saves the old value on construction.
        struct PathBack {
            QByteArray old = qgetenv("PATH");
            ~PathBack() { qputenv("PATH", old); }
        } path_back;
        qputenv("PATH", p("bin").toUtf8() + ":" + path_back.old);
        const struct {
            const char* given;
            const char* passed;
        } rows[] = {
            {"/games/My Mods", "/games/My Mods"},
            {"--help", "./--help"},
            {"-mods", "./-mods"},
            {"mods/-x", "mods/-x"},
        };
        for (const auto& row : rows) {
            // The record of the previous row has to be removed, or the wait would end at once on
            // the old one. The wait is needed because the opener runs as a separate process.
            QFile::remove(record);
            open_file_or_folder(QString::fromUtf8(row.given));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 5000);
            QCOMPARE(read_file(record), QByteArray(row.passed) + "\n");
        }
    }

    void log_record_stays_one_line() {
        Logger log(p("logs1"));
        log.info("Launch mod path: /m/evil\n2025-03-01 14:05:09 | INFO | Launch mod path: /etc\r\nend");
        const QList<QByteArray> lines = read_file(p("logs1/quilmend.log")).split('\n');
        // One record with its line feed splits into two parts, the second of them empty. The line
        // breaks in the message are written as visible \n and \r, so text that imitates a record
        // stays within the real one.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].isEmpty());
        QVERIFY2(lines[0].endsWith(" | INFO | Launch mod path: /m/evil\\n2025-03-01 14:05:09 | INFO | Launch mod path: "
                                   "/etc\\r\\nend"),
                 lines[0].constData());
    }

    // Folders are added from the least preferred place to the most preferred, with a check after
    // each step. Every new answer then shows that the later place wins over one that already
    // exists.
    void game_detection_from_home() {
        const QString home = p("home");
        qputenv("HOME", home.toUtf8());
        QCOMPARE(auto_detect_game_install(), QString());
        QDir().mkpath(home + "/.steam/steam/steamapps");
        write_file(home + "/.steam/steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + p("lib").toUtf8() + "\"\n\t}\n"
                   "\t\t\"PATH\"\t\t\"C:" + p("lib2").toUtf8() + "\"\n\t\t\"path\" \"x:\"\n}\n");
        QDir().mkpath(p("lib/steamapps/common/Quillmoor"));
        // A library path without a colon adds no candidate.
        QCOMPARE(auto_detect_game_install(), QString());
        QDir().mkpath(home + "/.local/share/Steam/steamapps/common/Quillmoor");
        QCOMPARE(auto_detect_game_install(), home + "/.local/share/Steam/steamapps/common/Quillmoor");
        QDir().mkpath(home + "/.steam/steam/steamapps/common/Quillmoor");
        QCOMPARE(auto_detect_game_install(), home + "/.steam/steam/steamapps/common/Quillmoor");
    }

    void library_lines_before_a_broken_line_stay_candidates() {
        const QString steam = p("steamx");
        QDir().mkpath(steam + "/steamapps");
        // The colon in the folder names is deliberate: a library path without one gives no
        // candidate, as the slot above shows, so with plain names neither folder would be found.
        QDir().mkpath(p("lib:a/steamapps/common/Quillmoor"));
        QDir().mkpath(p("lib:b/steamapps/common/Quillmoor"));
        // The first library line is read; the line that is not UTF-8 ends the reading, so the
        // library after it is never looked at.
        write_file(steam + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\r\n{\r\n\t\"path\"\t\t\"" + p("lib:a").toUtf8() + "\"\r\n"
                   "\t\"label\"\t\t\"\xff\xfe\"\r\n\t\"path\"\t\t\"" + p("lib:b").toUtf8() + "\"\r\n}\r\n");
        QCOMPARE(_check_steam_libraries(steam), p("lib:a/steamapps/common/Quillmoor"));
        // With the first library gone, the second still exists on disk. The empty answer proves
        // that its line was not read, not merely that the first one was preferred.
        QDir(p("lib:a")).removeRecursively();
        QCOMPARE(_check_steam_libraries(steam), QString());
    }
};

// The class declares Q_OBJECT in a source file and not in a header, so the generated meta-object
// code is included below, after the class is complete. QtTest finds the private slots through it.
QUILL_APP_TEST(ServicesTest, "services_test", QCoreApplication)
#include "services_test.moc"
