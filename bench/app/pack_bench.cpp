// The mod manager's heavy paths, each next to a baseline: repacking and unpacking a game-sized
// tree of 30,000 files (about 255 MB) against cp -r and tar of the same tree; the repack as the
// window runs it, with its progress window, against repainting after every entry; and showing a
// mod list of 10,000 names in the window. Fixed seed; the trees are made once per run in a
// temporary folder (about 1.3 GB while it runs). Numbers: bench/app/BASELINE.md.
//   bench_app --benchmark_filter=Repack
#include "app/core/services/ConfigService.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/infrastructure/PackService.h"
#include "app/ui/ThemeService.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kFiles = 30000;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_app";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

struct Fixture {
    QTemporaryDir dir;
    qint64 bytes = 0;

    Fixture() {
        QRandomGenerator rng(42);
        const QString src = dir.filePath("src");
        for (int i = 0; i < kFiles; ++i) {
            const QString folder = QString("%1/folder%2/sub%3").arg(src).arg(i % 60).arg(i % 9);
            QDir().mkpath(folder);
            // Mostly small files with a few large ones, as a game's data folder has: 8.5 KB on
            // average, 255 MB in all.
            const int size = (i % 300 == 0) ? 400'000 + int(rng.bounded(200'000)) : 1'000 + int(rng.bounded(11'000));
            QByteArray data(size, '\0');
            for (int k = 0; k < size; k += 64) data[k] = char(rng.bounded(256));
            QFile f(QString("%1/file%2.dat").arg(folder).arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(data) != size) std::abort();
            bytes += size;
        }
        QDir().mkpath(dir.filePath("game"));
        brennic::PackService().repack(src, dir.filePath("game/resources.qarc"));
    }
    std::string path(const char* rel) const { return dir.filePath(rel).toStdString(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void run(const std::string& cmd) {
    if (std::system(cmd.c_str()) != 0) std::abort();
}

void finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture().bytes);
    state.counters["files"] = kFiles;
}

void BM_Repack(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) brennic::PackService().repack(f.dir.filePath("src"), f.dir.filePath("out/resources.qarc"));
    finish(state);
}

// A repack whose progress goes to a progress window through show(window, done, total).
template <typename Show>
void repack_with_window(benchmark::State& state, Show show) {
    Fixture& f = fixture();
    app();
    QWidget root;
    for (auto _ : state) {
        brennic::ProgressWindow progress(&root, "Repacking", 100);
        brennic::PackService().repack(f.dir.filePath("src"), f.dir.filePath("out/resources.qarc"),
                                      [&](int64_t done, int64_t total) { show(progress, done, total); });
        progress.close();
    }
    finish(state);
}

// The repack as the window's command runs it: a progress window that repaints and takes input
// at most about 30 times a second.
void BM_RepackWithProgressWindow(benchmark::State& state) {
    repack_with_window(state, [](brennic::ProgressWindow& w, int64_t done, int64_t total) { w.report(done, total); });
}

// What the window did before: a repaint and an event pass after every entry.
void BM_RepackRepaintingEveryEntry(benchmark::State& state) {
    repack_with_window(state, [](brennic::ProgressWindow& w, int64_t done, int64_t total) {
        w.update(static_cast<double>(done * 100 / total));
    });
}

void BM_Unpack(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf '" + f.path("unpacked") + "'");
        state.ResumeTiming();
        brennic::PackService().unpack(f.dir.filePath("game"), f.dir.filePath("unpacked"));
    }
    finish(state);
}

void BM_CpR(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf '" + f.path("copy") + "'");
        state.ResumeTiming();
        run("cp -r '" + f.path("src") + "' '" + f.path("copy") + "'");
    }
    finish(state);
}

void BM_TarCreate(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run("tar -cf '" + f.path("tree.tar") + "' -C '" + f.path("src") + "' .");
    finish(state);
}

void BM_TarExtract(benchmark::State& state) {
    Fixture& f = fixture();
    run("tar -cf '" + f.path("tree.tar") + "' -C '" + f.path("src") + "' .");
    for (auto _ : state) {
        state.PauseTiming();
        run("rm -rf '" + f.path("untar") + "' && mkdir '" + f.path("untar") + "'");
        state.ResumeTiming();
        run("tar -xf '" + f.path("tree.tar") + "' -C '" + f.path("untar") + "'");
    }
    finish(state);
}

// From start to a filled window with a "modlist.txt" of 10,000 names whose folders are missing,
// the largest list the program reads.
void BM_ShowModListOf10000MissingMods(benchmark::State& state) {
    using namespace brennic;
    app();
    QTemporaryDir dir;
    QByteArray names;
    for (int i = 0; i < 10000; ++i) names += "MissingMod" + QByteArray::number(i) + "\n";
    QDir().mkpath(dir.filePath("game"));
    QDir().mkpath(dir.filePath("mods"));
    QFile list(dir.filePath("mods/modlist.txt"));
    if (!list.open(QIODevice::WriteOnly) || list.write(names) != names.size()) std::abort();
    list.close();
    QFile cfg(dir.filePath("config.json"));
    if (!cfg.open(QIODevice::WriteOnly)) std::abort();
    cfg.write(QString(R"({"game_install_dir": "%1", "mod_folder": "%2"})").arg(dir.filePath("game"), dir.filePath("mods")).toUtf8());
    cfg.close();
    auto translations = std::make_shared<TranslationService>(
        std::make_shared<TranslationRepository>(QStringLiteral(QUILL_SOURCE_DIR "/app/locales")));
    for (auto _ : state) {
        auto* root = new QWidget();
        auto theme = std::make_shared<ThemeService>(root);
        MainController controller(root, std::make_shared<ConfigService>(std::make_shared<ConfigRepository>(dir.filePath("config.json"))),
                                  std::make_shared<ModService>(std::make_shared<ModRepository>(dir.filePath("mods"))),
                                  std::make_shared<GameLauncherService>(), translations, std::make_shared<PackService>(),
                                  std::make_shared<ModListIOService>(), theme);
        controller.build();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Repack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RepackWithProgressWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RepackRepaintingEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShowModListOf10000MissingMods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
