// Pack unpack and repack against the independent Python writer and reader in tests/tools.
#include "TestSupport.h"
#include "app/infrastructure/PackService.h"
#include "app/utils/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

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
    void raw_pack(const QString& game, const QByteArray& spec_json) {
        QDir().mkpath(game);
        QVERIFY(run_pack_tool({"write-raw", game + "/resources.qarc", QString::fromUtf8(spec_json)}));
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

QTEST_GUILESS_MAIN(PackTest)
#include "pack_test.moc"
