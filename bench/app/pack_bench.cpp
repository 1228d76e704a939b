// Unpack and repack of a pack of a few thousand files (tens of MB), next to cp -r and tar of the
// same tree as baselines. Fixed seed; the tree is made once per run in a temporary folder.
#include "app/infrastructure/PackService.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

struct Fixture {
    QTemporaryDir dir;
    qint64 bytes = 0;
    int files = 0;

    Fixture() {
        QRandomGenerator rng(42);
        const QString src = dir.filePath("src");
        for (int i = 0; i < 3000; ++i) {
            const QString folder = QString("%1/folder%2/sub%3").arg(src).arg(i % 40).arg(i % 7);
            QDir().mkpath(folder);
            // Mostly small files with a few large ones, as a game's data folder has.
            const int size = (i % 100 == 0) ? 1'000'000 + int(rng.bounded(500'000)) : 1'000 + int(rng.bounded(20'000));
            QByteArray data(size, '\0');
            for (int k = 0; k < size; k += 64) data[k] = char(rng.bounded(256));
            QFile f(QString("%1/file%2.dat").arg(folder).arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(data);
            bytes += size;
            ++files;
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
    state.counters["files"] = fixture().files;
}

void BM_Repack(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) brennic::PackService().repack(f.dir.filePath("src"), f.dir.filePath("out/resources.qarc"));
    finish(state);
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

}  // namespace

BENCHMARK(BM_Repack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarCreate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarExtract)->Unit(benchmark::kMillisecond)->UseRealTime();
