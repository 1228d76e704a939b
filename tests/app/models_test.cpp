// Mod records, the ordered mod list and the configuration record.
#include "AppTestMain.h"
#include "app/core/models/Config.h"
#include "app/core/models/ModList.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace brennic;

namespace {

// Builds a list from a compact description: "A" enabled, "-D" disabled, "!M" enabled and missing.
ModList make_list(const QStringList& entries) {
    ModPtrs mods;
    for (QString s : entries) {
        auto m = std::make_shared<Mod>();
        if (s.startsWith('-')) {
            s.remove(0, 1);
        } else if (s.startsWith('!')) {
            s.remove(0, 1);
            m->enabled = true;
            m->missing = true;
        } else {
            m->enabled = true;
        }
        m->name = s;
        m->path = "/mods/" + s;
        mods.push_back(m);
    }
    return ModList(mods);
}

QStringList describe(const ModList& l) {
    QStringList out;
    for (const auto& m : l.all_mods()) out << (m->enabled ? (m->missing ? "!" : "") : "-") + m->name;
    return out;
}

}  // namespace

class ModelsTest : public QObject {
    Q_OBJECT
private slots:
    void list_operations_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("notified");
        QTest::newRow("move up keeps disabled in place") << QStringList{"A", "-D", "B"} << "up" << "B" << QStringList{"B", "-D", "A"} << 1;
        QTest::newRow("move first up does nothing") << QStringList{"A", "B"} << "up" << "A" << QStringList{"A", "B"} << 0;
        QTest::newRow("move last down does nothing") << QStringList{"A", "B"} << "down" << "B" << QStringList{"A", "B"} << 0;
        QTest::newRow("move down over missing") << QStringList{"A", "!M", "B"} << "down" << "A" << QStringList{"!M", "A", "B"} << 1;
        QTest::newRow("move disabled does nothing") << QStringList{"A", "-D"} << "up" << "D" << QStringList{"A", "-D"} << 0;
        QTest::newRow("unknown name does nothing") << QStringList{"A"} << "enable" << "Z" << QStringList{"A"} << 0;
        QTest::newRow("top of first still tells") << QStringList{"A", "B"} << "top" << "A" << QStringList{"A", "B"} << 1;
        QTest::newRow("top of only enabled goes to end") << QStringList{"-C", "A", "-D"} << "top" << "A" << QStringList{"-C", "-D", "A"} << 1;
        QTest::newRow("bottom of only enabled goes to start") << QStringList{"-C", "A", "-D"} << "bottom" << "A" << QStringList{"A", "-C", "-D"} << 1;
        QTest::newRow("top") << QStringList{"-X", "A", "B", "C"} << "top" << "C" << QStringList{"-X", "C", "A", "B"} << 1;
        QTest::newRow("bottom") << QStringList{"A", "B", "-X", "C"} << "bottom" << "A" << QStringList{"B", "-X", "C", "A"} << 1;
        QTest::newRow("enable missing disabled") << QStringList{"-M"} << "enable" << "M" << QStringList{"M"} << 1;
        QTest::newRow("enable enabled tells nobody") << QStringList{"A"} << "enable" << "A" << QStringList{"A"} << 0;
        QTest::newRow("disable") << QStringList{"A", "B"} << "disable" << "A" << QStringList{"-A", "B"} << 1;
        QTest::newRow("enable_all skips missing") << QStringList{"-A", "!M"} << "enable_all" << "" << QStringList{"A", "!M"} << 1;
        QTest::newRow("disable_all includes missing") << QStringList{"A", "!M"} << "disable_all" << "" << QStringList{"-A", "-M"} << 1;
        QTest::newRow("set_order puts disabled behind") << QStringList{"-X", "A", "-Y", "B"} << "order" << "B,A,X,Q" << QStringList{"B", "A", "-X", "-Y"} << 1;
        QTest::newRow("set_order empty keeps order") << QStringList{"-X", "A", "B"} << "order" << "" << QStringList{"A", "B", "-X"} << 1;
        QTest::newRow("set_order unplaced follow") << QStringList{"A", "B", "C"} << "order" << "C" << QStringList{"C", "A", "B"} << 1;
        // A name given twice must not put the same folder twice into the load order.
        QTest::newRow("set_order repeated name once") << QStringList{"A", "B"} << "order" << "B,B,A" << QStringList{"B", "A"} << 1;
        QTest::newRow("set_order duplicate records collapse") << QStringList{"A", "B", "A"} << "order" << "" << QStringList{"A", "B"} << 1;
    }
    void list_operations() {
        QFETCH(QStringList, start);
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QStringList, expected);
        QFETCH(int, notified);
        ModList l = make_list(start);
        int calls = 0;
        l.add_observer([&] { ++calls; });
        if (op == "up") l.move_up(arg);
        else if (op == "down") l.move_down(arg);
        else if (op == "top") l.move_to_top(arg);
        else if (op == "bottom") l.move_to_bottom(arg);
        else if (op == "enable") l.enable_mod(arg);
        else if (op == "disable") l.disable_mod(arg);
        else if (op == "enable_all") l.enable_all();
        else if (op == "disable_all") l.disable_all();
        else if (op == "order") l.set_order(arg.isEmpty() ? QStringList{} : arg.split(','));
        QCOMPARE(describe(l), expected);
        QCOMPARE(calls, notified);
    }
    void views_split_missing() {
        ModList l = make_list({"!M", "A", "-D"});
        QCOMPARE(l.enabled_mod_names(), (QStringList{"M", "A"}));
        QCOMPARE(l.enabled_mods().size(), size_t(1));
        QCOMPARE(l.missing_mods().front()->name, QString("M"));
        QCOMPARE(l.disabled_mods().front()->name, QString("D"));
        QVERIFY(!l.get_mod_by_name("a"));  // case-sensitive
    }
    void observers_run_in_order_and_failure_stops_later_ones() {
        ModList l = make_list({"-A"});
        QStringList order;
        l.add_observer([&] { order << "1"; });
        l.add_observer([&] { order << "2"; throw std::runtime_error("boom"); });
        l.add_observer([&] { order << "3"; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, l.enable_mod("A"));
        QCOMPARE(order, (QStringList{"1", "2"}));
        QVERIFY(l.get_mod_by_name("A")->enabled);  // the change stays made
    }
    void mod_texts_fall_back() {
        Mod m;
        m.name = "Folder";
        QCOMPARE(m.title(), QString("Folder"));
        QCOMPARE(m.author(), QString("Unknown"));
        QCOMPARE(m.version(), QString("Unknown"));
        QCOMPARE(m.description(), QString());
        m.metadata = QJsonDocument::fromJson(R"({"title":"","author":"Ann","version":2,"description":"d"})").object();
        QCOMPARE(m.title(), QString());  // present but empty stays empty
        QCOMPARE(m.author(), QString("Ann"));
        QCOMPARE(m.version(), QString("2"));
        m.path = "/mods/Folder";
        QStringList keys;
        for (const auto& kv : m.to_dict()) keys << kv.first;
        QCOMPARE(keys, (QStringList{"name", "path", "enabled", "missing", "metadata", "preview_path"}));
        QCOMPARE(m.to_dict()[1].second.toString(), QString("/mods/Folder"));
        QVERIFY(m.to_dict()[5].second.isNull());
    }
    void config_from_dict_and_validity() {
        const Config d = Config::from_dict({});
        QCOMPARE(d.game_install_dir, QString());
        QCOMPARE(d.language, QString("English"));
        QCOMPARE(d.theme, QString("dark"));
        const Config n = Config::from_dict({{"language", QVariant()}, {"theme", "light"}, {"extra", 1}});
        QCOMPARE(n.language, QString());
        QCOMPARE(n.theme, QString("light"));
        QTemporaryDir dir;
        Config c;
        c.game_install_dir = dir.path();
        QVERIFY(!c.is_valid());
        c.mod_folder = dir.path() + "/not-yet";
        QVERIFY(c.is_valid());
        c.game_install_dir = dir.path() + "/missing";
        QVERIFY(!c.is_valid());
    }
    void config_normalises_paths_lexically() {
        Config c;
        c.game_install_dir = "/games//Quill/./x/../Quillmoor/";
        c.mod_folder = "rel/../mods/";
        c.normalize_paths();
        QCOMPARE(c.game_install_dir, QString("/games/Quill/Quillmoor"));
        QCOMPARE(c.mod_folder, QString("mods"));
        QStringList keys;
        for (const auto& kv : c.to_dict()) keys << kv.first;
        QCOMPARE(keys, (QStringList{"game_install_dir", "mod_folder", "language", "theme"}));
    }
    void parent_of_the_root_is_the_root() {
        // Above the root there is nothing to go back to: "/.." names "/" itself.
        const char* const rows[][2] = {
            {"/..", "/"},
            {"/../..", "/"},
            {"/a/../../b", "/b"},
            {"/../mods/", "/mods"},
            {"/..mods/x", "/..mods/x"},
            {"../mods", "../mods"},
            {"a/../..", ".."},
            {"a/..", "."},
            {"", ""},
        };
        for (const auto& row : rows) {
            Config c;
            c.game_install_dir = row[0];
            c.normalize_paths();
            QVERIFY2(c.game_install_dir == QString(row[1]), qPrintable(QString(row[0]) + " -> " + c.game_install_dir));
        }
    }
};

QUILL_APP_TEST(ModelsTest, "models_test", QCoreApplication)
#include "models_test.moc"
