// Pack unpack and repack against the independent Python writer and reader in tests/tools.
#include "AppTestMain.h"
#include "TestSupport.h"
#include "app/infrastructure/PackService.h"
#include "app/utils/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QtTest>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brennic;
using namespace quiltest;

class PackTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString p(const QString& rel) const { return tmp_.filePath(rel); }

    QJsonObject tree(const QString& dir) {
        QByteArray out;
        if (!run_pack_tool({"tree", dir}, &out)) return {};
        return QJsonDocument::fromJson(out).object();
    }
    // Runs work in a child process whose writes past 1000 bytes kill it with SIGXFSZ, as a kill
    // arrives in the middle of a write; true when the child died by that signal.
    static bool killed_mid_write(const std::function<void()>& work) {
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit lim{1000, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            std::signal(SIGXFSZ, SIG_DFL);
            try {
                work();
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    }
    // Pack bytes written here for names no JSON list can carry (bytes that are not UTF-8).
    static QByteArray raw_pack_bytes(const QList<QPair<QByteArray, QByteArray>>& entries) {
        auto le = [](qint64 v, int n) {
            QByteArray b;
            for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
            return b;
        };
        QByteArray out = le(entries.size(), 4);
        for (const auto& [name, data] : entries) out += le(name.size(), 2) + name + le(data.size(), 4);
        for (const auto& e : entries) out += e.second;
        return out;
    }
    void raw_pack(const QString& game, const QByteArray& layout_json) {
        QDir().mkpath(game);
        QVERIFY(run_pack_tool({"write-raw", game + "/resources.qarc", QString::fromUtf8(layout_json)}));
    }

private slots:
    void round_trip_with_independent_tool() {
        const QString src = p("src");
        write_file(src + "/data/a.ruk", "alpha");
        write_file(src + "/swfs/deep/b.swf", QByteArray(70000, '\x01'));
        write_file(src + "/empty.txt", "");
        write_file(src + "/.hidden", "h");
        write_file(src + QString::fromUtf8("/K\xc3\xa4tze/Name.TXT"), "upper");
        QDir().mkpath(src + "/empty_dir");
        QDir().mkpath(p("game"));
        QVERIFY(run_pack_tool({"write", p("game/resources.qarc"), src}));

        QList<QPair<qint64, qint64>> calls;
        PackService().unpack(p("game"), p("out"), [&](int64_t d, int64_t t) { calls.append({d, t}); });
        QCOMPARE(tree(p("out")), tree(src));
        QCOMPARE(calls.size(), 5);
        QCOMPARE(calls.last(), (QPair<qint64, qint64>(5, 5)));

        PackService().repack(p("out"), p("game2/resources.qarc"));
        QByteArray listing;
        QVERIFY(run_pack_tool({"list", p("game2/resources.qarc")}, &listing));
        const QJsonArray entries = QJsonDocument::fromJson(listing).array();
        const QJsonObject expected = tree(src);
        QCOMPARE(entries.size(), expected.size());
        for (const auto& e : entries) {
            const QJsonArray rec = e.toArray();
            QCOMPARE(rec[2].toString(), expected.value(rec[0].toString()).toString());
        }
    }
    void empty_pack_and_empty_folder() {
        raw_pack(p("g0"), "[]");
        int calls = 0;
        PackService().unpack(p("g0"), p("o0"), [&](int64_t, int64_t) { ++calls; });
        QCOMPARE(calls, 0);
        QDir().mkpath(p("emptysrc"));
        PackService().repack(p("emptysrc"), p("g1/resources.qarc"));
        QCOMPARE(read_file(p("g1/resources.qarc")), QByteArray(4, '\0'));
    }
    void later_duplicate_wins_and_others_stay() {
        raw_pack(p("gd"), R"([["a.txt","first"],["a.txt","second"]])");
        write_file(p("od/keep.txt"), "kept");
        PackService().unpack(p("gd"), p("od"));
        QCOMPARE(read_file(p("od/a.txt")), QByteArray("second"));
        QCOMPARE(read_file(p("od/keep.txt")), QByteArray("kept"));
    }
    void hostile_names_write_nothing_outside() {
        QDir().mkpath(p("outside"));
        QDir().mkpath(p("oh"));
        QVERIFY(QFile::link(p("outside"), p("oh/link")));
        raw_pack(p("gh"), R"([["../escape.txt","x"],["/abs.txt","x"],["dir\\back.txt","x"],["C:evil.txt","x"],)"
                          R"(["a/../../escape2.txt","x"],["link/through.txt","x"],["ok\u0000.bad","fine"],["after.txt","good"]])");
        PackService().unpack(p("gh"), p("oh"));
        QVERIFY(!QFileInfo::exists(p("escape.txt")));
        QVERIFY(!QFileInfo::exists(p("escape2.txt")));
        QVERIFY(!QFileInfo::exists("/abs.txt"));
        QVERIFY(QDir(p("outside")).isEmpty());
        QVERIFY(!QFileInfo::exists(p("oh/dir\\back.txt")));
        QCOMPARE(read_file(p("oh/ok")), QByteArray("fine"));  // name cut at the zero byte
        QCOMPARE(read_file(p("oh/after.txt")), QByteArray("good"));  // later entries stay in step
    }
    void dangling_link_in_target_is_not_followed() {
        // A link whose target does not exist yet: writing through it would create a file
        // wherever it points.
        QDir().mkpath(p("od2"));
        QDir().mkpath(p("outside_dl"));
        QVERIFY(QFile::link(p("outside_dl/created.txt"), p("od2/evil.txt")));
        QVERIFY(QFile::link(p("outside_dl/newdir"), p("od2/dirlink")));
        raw_pack(p("gdl"), R"([["evil.txt","x"],["dirlink/f.txt","x"],["after.txt","good"]])");
        PackService().unpack(p("gdl"), p("od2"));
        QVERIFY(QDir(p("outside_dl")).isEmpty());
        QCOMPARE(read_file(p("od2/after.txt")), QByteArray("good"));
    }
    void truncated_entry_keeps_the_earlier_file() {
        // Cut inside the second entry: the first is complete and written; the second's file from
        // an earlier unpack is not replaced by a cut-off copy.
        raw_pack(p("gx"), R"([["one.txt","11111"],["two.txt","22222"],["three.txt","3"]])");
        const qint64 full = QFileInfo(p("gx/resources.qarc")).size();
        QVERIFY(run_pack_tool({"truncate", p("gx/resources.qarc"), QString::number(full - 3)}));
        write_file(p("ox/two.txt"), "old two");
        int calls = 0;
        try {
            PackService().unpack(p("gx"), p("ox"), [&](int64_t, int64_t) { ++calls; });
            QFAIL("truncated pack reported success");
        } catch (const QuilmendError& e) {
            QVERIFY2(e.message().contains("pack truncated"), qPrintable(e.message()));
        }
        QCOMPARE(calls, 1);
        QCOMPARE(read_file(p("ox/one.txt")), QByteArray("11111"));
        QCOMPARE(read_file(p("ox/two.txt")), QByteArray("old two"));
        QVERIFY(!QFileInfo::exists(p("ox/three.txt")));
    }
    void truncated_and_negative_packs_fail() {
        // Contents cut short: the complete entry is written, then the failure is reported.
        raw_pack(p("gt"), R"([["one.txt","11111"],["two.txt","22222"]])");
        const qint64 full = QFileInfo(p("gt/resources.qarc")).size();
        QVERIFY(run_pack_tool({"truncate", p("gt/resources.qarc"), QString::number(full - 2)}));
        try {
            PackService().unpack(p("gt"), p("ot"));
            QFAIL("truncated pack reported success");
        } catch (const QuilmendError& e) {
            QVERIFY2(e.message().contains("pack truncated"), qPrintable(e.message()));
        }
        QCOMPARE(read_file(p("ot/one.txt")), QByteArray("11111"));
        // A table cut short fails before anything is written.
        QVERIFY(run_pack_tool({"truncate", p("gt/resources.qarc"), "12"}));
        QVERIFY_THROWS_EXCEPTION(QuilmendError, PackService().unpack(p("gt"), p("ot2")));
        QVERIFY(QDir(p("ot2")).isEmpty());
        // A negative size fails before anything is written.
        raw_pack(p("gn"), R"([["a.txt","aaa"],["b.txt","b",-5]])");
        QVERIFY_THROWS_EXCEPTION(QuilmendError, PackService().unpack(p("gn"), p("on")));
        QVERIFY(!QFileInfo::exists(p("on/a.txt")));
        // A huge count with a tiny file must not reserve gigabytes.
        write_file(p("gc/resources.qarc"), QByteArray("\xff\xff\xff\x7f", 4));
        QVERIFY_THROWS_EXCEPTION(QuilmendError, PackService().unpack(p("gc"), p("oc")));
    }
    void truncation_names_an_entry_whose_path_holds_percent_signs() {
        raw_pack(p("gpc"), R"([["a%3b.txt","11111"]])");
        const qint64 full = QFileInfo(p("gpc/resources.qarc")).size();
        QVERIFY(run_pack_tool({"truncate", p("gpc/resources.qarc"), QString::number(full - 2)}));
        try {
            PackService().unpack(p("gpc"), p("opc"));
            QFAIL("truncated pack reported success");
        } catch (const QuilmendError& e) {
            QVERIFY2(e.message().startsWith("pack truncated: entry 1 (\"a%3b.txt\") ends 2 bytes early"),
                     qPrintable(e.message()));
        }
    }
    void refusals_name_what_was_refused() {
        // A negative entry count is an invalid pack, not an empty one.
        write_file(p("gneg/resources.qarc"), QByteArray("\xfb\xff\xff\xff", 4));
        try {
            PackService().unpack(p("gneg"), p("oneg"));
            QFAIL("a negative count was taken for an empty pack");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), QString("pack invalid: the entry count is negative (-5)"));
        }
        // A name that is not UTF-8, in hexadecimal, before anything is written.
        write_file(p("gutf/resources.qarc"), raw_pack_bytes({{"ok.txt", "a"}, {"bad\xff\xfe.txt", "b"}}));
        try {
            PackService().unpack(p("gutf"), p("outf"));
            QFAIL("a name that is not UTF-8 was unpacked");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), QString("pack invalid: the path of entry 2 is not UTF-8 (bytes 62 61 64 ff fe 2e 74 78 74)"));
        }
        QVERIFY(!QFileInfo::exists(p("outf/ok.txt")));
        // Unsafe names are left out, each named with its reason, and the rest is written.
        raw_pack(p("gun"), R"([["../escape.txt","x"],["/abs.txt","x"],["fine.txt","ok"],["a/.qm-part-1-1","x"]])");
        const PackReport r = PackService().unpack(p("gun"), p("oun"));
        QCOMPARE(r.total, 4);
        QCOMPARE(r.written, 1);
        QCOMPARE(r.refused, (QStringList{"entry 1 \"../escape.txt\": the path leads out of the folder",
                                         "entry 2 \"/abs.txt\": the path is absolute",
                                         "entry 4 \"a/.qm-part-1-1\": the name is kept for temporary files"}));
        QCOMPARE(read_file(p("oun/fine.txt")), QByteArray("ok"));
        // Repack refuses a file name that is not UTF-8, naming it in hexadecimal.
        write_file(p("sutf/a.txt"), "a");
        // Made with the raw bytes: Qt would turn the stray byte into a replacement character.
        const int fd = ::open((QFile::encodeName(p("sutf")) + "/b\xff.txt").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        try {
            PackService().repack(p("sutf"), p("gutf2/resources.qarc"));
            QFAIL("a name that is not UTF-8 was packed");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), QString("Path is not UTF-8: (bytes 62 ff 2e 74 78 74)"));
        }
        QVERIFY(!QFileInfo::exists(p("gutf2/resources.qarc")));
    }
    void unpack_replaces_each_file_whole_or_not_at_all() {
        // A full disk in the middle of an entry: the files of earlier unpacks stay whole, the
        // entries before are complete, and the message says how far it came.
        raw_pack(p("gfull"), QString(R"([["a.txt","new a"],["big.bin","%1"],["c.txt","new c"]])").arg(QString(5000, 'n')).toUtf8());
        write_file(p("ofull/big.bin"), "old big");
        write_file(p("ofull/c.txt"), "old c");
        {
            FileSizeLimit limit(1000);
            try {
                PackService().unpack(p("gfull"), p("ofull"));
                QFAIL("a full disk was reported as success");
            } catch (const QuilmendError& e) {
                QVERIFY2(e.message().startsWith("Cannot write " + p("ofull/big.bin")), qPrintable(e.message()));
                QVERIFY2(e.message().endsWith("1 of the 3 entries were written, up to entry 1 (\"a.txt\"); no file was left half written."),
                         qPrintable(e.message()));
            }
        }
        QCOMPARE(read_file(p("ofull/a.txt")), QByteArray("new a"));
        QCOMPARE(read_file(p("ofull/big.bin")), QByteArray("old big"));
        QCOMPARE(read_file(p("ofull/c.txt")), QByteArray("old c"));
        QCOMPARE(QDir(p("ofull")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "big.bin", "c.txt"}));

        // Killed by a signal in the middle of an entry (SIGXFSZ from the size limit, left at its
        // default action): the old file stays whole, and the leftover part is never packed.
        QVERIFY(killed_mid_write([&] { PackService().unpack(p("gfull"), p("ofull")); }));
        QCOMPARE(read_file(p("ofull/big.bin")), QByteArray("old big"));
        QStringList parts = QDir(p("ofull")).entryList({".qm-part-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(parts.size(), 1);
        PackService().repack(p("ofull"), p("gagain/resources.qarc"));
        QByteArray listing;
        QVERIFY(run_pack_tool({"list", p("gagain/resources.qarc")}, &listing));
        QVERIFY2(!listing.contains("qm-part"), listing.constData());
        QVERIFY(QDir(p("ofull")).entryList({".qm-part-*"}, QDir::Files | QDir::Hidden).isEmpty());  // removed as stale
    }
    void repack_killed_leaves_no_temporary_for_ever() {
        write_file(p("gkill/resources.qarc"), "old pack");
        write_file(p("skill/a.bin"), QByteArray(5000, 'a'));
        QVERIFY(killed_mid_write([&] { PackService().repack(p("skill"), p("gkill/resources.qarc")); }));
        QCOMPARE(read_file(p("gkill/resources.qarc")), QByteArray("old pack"));
        QCOMPARE(QDir(p("gkill")).entryList(QDir::Files).size(), 2);
        // An older version's fixed name is ours too; a temporary of a live process is not touched.
        write_file(p("gkill/resources.qarc.tmp-quilmend"), "old leftover");
        write_file(p("gkill/resources.qarc.tmp-quilmend-1"), "pid 1 is alive");
        write_file(p("gkill/resources.qarc.tmp-quilmendx"), "not ours");
        QCOMPARE(PackService::remove_stale_temporaries(p("gkill/resources.qarc")), 2);
        QCOMPARE(QDir(p("gkill")).entryList(QDir::Files),
                 (QStringList{"resources.qarc", "resources.qarc.tmp-quilmend-1", "resources.qarc.tmp-quilmendx"}));
        // The next repack removes them too, and its own temporary is gone afterwards.
        write_file(p("gkill/resources.qarc.tmp-quilmend"), "old leftover");
        PackService().repack(p("skill"), p("gkill/resources.qarc"));
        QCOMPARE(QDir(p("gkill")).entryList(QDir::Files),
                 (QStringList{"resources.qarc", "resources.qarc.tmp-quilmend-1", "resources.qarc.tmp-quilmendx"}));
    }
    void repack_leaves_out_links_that_lead_outside() {
        write_file(p("secret/passwd"), "secret");
        write_file(p("sl/inside.txt"), "in");
        write_file(p("sl/sub/real.txt"), "real");
        QVERIFY(QFile::link(p("secret/passwd"), p("sl/stolen.txt")));
        QVERIFY(QFile::link(p("sl/sub/real.txt"), p("sl/alias.txt")));
        QVERIFY(QFile::link(p("secret"), p("sl/secretdir")));
        QVERIFY(QFile::link(p("sl/gone.txt"), p("sl/dangling.txt")));
        // A link that names the folder above and comes back in is compared by resolved components.
        QVERIFY(QFile::link("../sl/inside.txt", p("sl/roundabout.txt")));
        QVERIFY(QFile::link("../../secret/passwd", p("sl/sub/up.txt")));
        QVERIFY(::mkfifo(QFile::encodeName(p("sl/pipe")).constData(), 0644) == 0);
        const PackReport r = PackService().repack(p("sl"), p("gl/resources.qarc"));
        QByteArray listing;
        QVERIFY(run_pack_tool({"list", p("gl/resources.qarc")}, &listing));
        QStringList names;
        for (const auto& e : QJsonDocument::fromJson(listing).array()) names << e.toArray()[0].toString();
        names.sort();
        QCOMPARE(names, (QStringList{"alias.txt", "inside.txt", "roundabout.txt", "sub/real.txt"}));
        QVERIFY(!listing.contains(QCryptographicHash::hash("secret", QCryptographicHash::Sha256).toHex()));
        QStringList refused = r.refused;
        refused.sort();
        QCOMPARE(refused, (QStringList{"\"dangling.txt\": a broken link", "\"pipe\": not a regular file",
                                       "\"secretdir\": a link that leads out of the folder, to " + p("secret"),
                                       "\"stolen.txt\": a link that leads out of the folder, to " + p("secret/passwd"),
                                       "\"sub/up.txt\": a link that leads out of the folder, to " + p("secret/passwd")}));
        // A source folder that is itself a link is refused outright.
        QVERIFY(QFile::link(p("secret"), p("linked_src")));
        try {
            PackService().repack(p("linked_src"), p("gl2/resources.qarc"));
            QFAIL("a linked source folder was packed");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), "Source folder " + p("linked_src") + " is a link to " + p("secret") +
                                      "; only a real folder is packed.");
        }
        QVERIFY(!QFileInfo::exists(p("gl2/resources.qarc")));
    }
    void unpack_refuses_an_output_folder_that_is_a_link() {
        raw_pack(p("gol"), R"([["data/a.ruk","new"]])");
        write_file(p("elsewhere/data/a.ruk"), "theirs");
        QDir().mkpath(p("mods_ol"));
        QVERIFY(QFile::link(p("elsewhere"), p("mods_ol/_unpacked")));
        QVERIFY(QFile::link(p("nowhere"), p("mods_ol/_dangling")));
        const struct {
            const char* out;
            const char* to;
        } rows[] = {{"mods_ol/_unpacked", "elsewhere"}, {"mods_ol/_dangling", "nowhere"}};
        for (const auto& row : rows) {
            try {
                PackService().unpack(p("gol"), p(row.out));
                QFAIL(qPrintable(QString("unpacked through the link ") + row.out));
            } catch (const QuilmendError& e) {
                QCOMPARE(e.message(), "Output folder " + p(row.out) + " is a link to " + p(row.to) +
                                          "; only a real folder is unpacked into.");
            }
        }
        QCOMPARE(read_file(p("elsewhere/data/a.ruk")), QByteArray("theirs"));
        QVERIFY(!QFileInfo::exists(p("nowhere")));
        // A mods folder that is itself a link (to another disk, say) is fine: only the last part counts.
        QVERIFY(QFile::link(p("mods_real"), p("mods_linked")));
        QDir().mkpath(p("mods_real"));
        PackService().unpack(p("gol"), p("mods_linked/_unpacked"));
        QCOMPARE(read_file(p("mods_real/_unpacked/data/a.ruk")), QByteArray("new"));
    }
    void cancel_stops_cleanly() {
        raw_pack(p("gcan"), R"([["a.txt","new a"],["b.txt","new b"],["c.txt","new c"]])");
        write_file(p("ocan/c.txt"), "old c");
        try {
            PackService().unpack(p("gcan"), p("ocan"), [](int64_t done, int64_t) {
                if (done == 2) throw PackCancelled("Stopped.");
            });
            QFAIL("no cancellation");
        } catch (const PackCancelled& e) {
            QCOMPARE(e.message(), QString("Stopped.\n2 of the 3 entries were written, up to entry 2 (\"b.txt\"); "
                                          "no file was left half written."));
        }
        QCOMPARE(read_file(p("ocan/c.txt")), QByteArray("old c"));
        write_file(p("gcan2/resources.qarc"), "old pack");
        QVERIFY_THROWS_EXCEPTION(PackCancelled, PackService().repack(p("ocan"), p("gcan2/resources.qarc"),
                                                                     [](int64_t, int64_t) { throw PackCancelled("Stopped."); }));
        QCOMPARE(read_file(p("gcan2/resources.qarc")), QByteArray("old pack"));
        QCOMPARE(QDir(p("gcan2")).entryList(QDir::Files), QStringList{"resources.qarc"});
    }
    void missing_pack_and_source_messages() {
        QDir().mkpath(p("nogame"));
        try {
            PackService().unpack(p("nogame"), p("never"));
            QFAIL("no failure");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), "resources.qarc not found in: " + p("nogame"));
        }
        QVERIFY(!QFileInfo::exists(p("never")));
        try {
            PackService().repack(p("nosrc"), p("x/resources.qarc"));
            QFAIL("no failure");
        } catch (const QuilmendError& e) {
            QCOMPARE(e.message(), "Source folder does not exist: " + p("nosrc"));
        }
    }
    void failed_repack_keeps_old_pack() {
        write_file(p("gk/resources.qarc"), "old pack");
        write_file(p("sk/a.txt"), "a");
        write_file(p("sk/b.txt"), "b");
        // A failure part-way (here from the progress callback) must leave the old pack whole.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 PackService().repack(p("sk"), p("gk/resources.qarc"),
                                                      [](int64_t d, int64_t) { if (d == 1) throw std::runtime_error("disk full"); }));
        QCOMPARE(read_file(p("gk/resources.qarc")), QByteArray("old pack"));
        QCOMPARE(QDir(p("gk")).entryList(QDir::Files), QStringList{"resources.qarc"});
        // A disk that fills up while the pack is written.
        write_file(p("sk/big.bin"), QByteArray(4096, 'x'));
        {
            FileSizeLimit limit(1000);
            QVERIFY_THROWS_EXCEPTION(QuilmendError, PackService().repack(p("sk"), p("gk/resources.qarc")));
        }
        QCOMPARE(read_file(p("gk/resources.qarc")), QByteArray("old pack"));
        QCOMPARE(QDir(p("gk")).entryList(QDir::Files), QStringList{"resources.qarc"});
        QFile::remove(p("sk/big.bin"));
        // An unreadable file is found before the pack is touched.
        write_file(p("sk/locked.txt"), "x");
        QFile::setPermissions(p("sk/locked.txt"), QFileDevice::WriteOwner);
        if (!QFileInfo(p("sk/locked.txt")).isReadable()) {
            QVERIFY_THROWS_EXCEPTION(QuilmendError, PackService().repack(p("sk"), p("gk/resources.qarc")));
            QCOMPARE(read_file(p("gk/resources.qarc")), QByteArray("old pack"));
        }
    }
    void oversized_file_is_refused_before_the_pack_is_touched() {
        // The size field is a signed 32-bit number: 2,147,483,648 bytes cannot be stored. A
        // sparse file of that size takes no disk space.
        write_file(p("go/resources.qarc"), "old pack");
        write_file(p("so/small.txt"), "s");
        QFile big(p("so/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(1) << 31));
        big.close();
        try {
            PackService().repack(p("so"), p("go/resources.qarc"));
            QFAIL("an entry the layout cannot hold was packed");
        } catch (const QuilmendError& e) {
            QVERIFY2(e.message().contains("too large"), qPrintable(e.message()));
        }
        QCOMPARE(read_file(p("go/resources.qarc")), QByteArray("old pack"));
        QCOMPARE(QDir(p("go")).entryList(QDir::Files), QStringList{"resources.qarc"});
    }
    void mutated_packs_stay_inside_the_target() {
        // Seeded byte mutations of a valid pack: any outcome is fine except a crash, a write
        // outside the target folder, or a failure that is not reported as one.
        write_file(p("ms/a/b.txt"), "hello");
        write_file(p("ms/c.txt"), "world!");
        write_file(p("ms/d/e/f.bin"), QByteArray(300, '\x7f'));
        PackService().repack(p("ms"), p("mg/resources.qarc"));
        const QByteArray good = read_file(p("mg/resources.qarc"));
        QRandomGenerator rng(1234);
        for (int round = 0; round < 300; ++round) {
            QByteArray bad = good;
            const int edits = 1 + int(rng.bounded(4));
            for (int e = 0; e < edits; ++e) {
                const int at = int(rng.bounded(bad.size()));
                switch (rng.bounded(4)) {
                case 0: bad[at] = char(rng.bounded(256)); break;
                case 1: bad[at] = '.'; break;
                case 2: bad[at] = '/'; break;
                default: bad.truncate(at); break;
                }
                if (bad.isEmpty()) break;
            }
            const QString jail = p(QString("jail%1").arg(round));
            write_file(p("mg2/resources.qarc"), bad);
            try {
                PackService().unpack(p("mg2"), jail + "/out");
            } catch (const QuilmendError&) {
            }
            QCOMPARE(QDir(jail).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"out"});
        }
    }
    void repack_progress_counts() {
        write_file(p("s3/a"), "1");
        write_file(p("s3/b"), "2");
        write_file(p("s3/c/d"), "3");
        QStringList seen;
        PackService().repack(p("s3"), p("g3/resources.qarc"),
                             [&](int64_t d, int64_t t) { seen << QString("%1/%2").arg(d).arg(t); });
        QCOMPARE(seen, (QStringList{"1/3", "2/3", "3/3"}));
    }
};

QUILL_APP_TEST(PackTest, "pack_test", QCoreApplication)
#include "pack_test.moc"
