// Playing movie clips and running frame scripts.
//
// Advance: 1,000 clips of 20 children each (every frame moves every child) step one frame,
// next to a plain loop that visits the same tree and reads each child's matrix (the floor).
// Runner: a frame script that counts to 190,000 in a loop of five instructions, in executed
// instructions per second.
//
// Baseline (Release, GCC 12, AMD EPYC shared with other builds, load average 15-30, median of
// 5-7 repetitions, CPU time): advance 77-93 us per frame against a walk of 29-45 us (2.0-2.7x;
// callgrind: 52 instructions per child against 7.8); runner 118-134 million instructions/s.
#include <benchmark/benchmark.h>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/SwfLog.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"

using namespace brennic;
using namespace brennic::swf;
using namespace swftest;
namespace op = abcasm;

namespace {

void quiet(LogLevel, std::string_view, std::string_view) {}

constexpr int kClips = 1000;
constexpr int kChildren = 20;
constexpr int kFrames = 24;

// Sprite 2: twenty squares, each moved in every one of 24 frames.
std::unique_ptr<SWF> clip_file() {
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> frame;
        for (uint16_t d = 1; d <= kChildren; ++d) {
            Place2 p = f == 0 ? disptest::place(d, 1) : disptest::move_to(d, 0, 0);
            p.has_matrix = true;
            p.tx = d * 20 + f * 10;
            p.ty = f * 5;
            const auto t = place2(p);
            frame.insert(frame.end(), t.begin(), t.end());
        }
        frames.push_back(frame);
    }
    return disptest::load_file(cat({disptest::square(1), disptest::sprite(2, frames)}), "bench.swf");
}

struct Tree {
    std::unique_ptr<SWF> file = clip_file();
    DisplayObjectContainer* root = new DisplayObjectContainer();
    Tree() {
        for (int i = 0; i < kClips; ++i) {
            MovieClip* clip = disptest::instantiate(*file, 2);
            root->addChild(clip, true);
            clip->onParentFrame();
        }
    }
    ~Tree() { DisplayObject::release(root); }
};

void BM_AdvanceClips(benchmark::State& state) {
    set_log_sink(&quiet);
    interpolate_movieclips = true;
    Tree tree;
    for (auto _ : state)
        tree.root->advance(1.0);
    state.SetItemsProcessed(state.iterations() * kClips * (kChildren + 1));
}
BENCHMARK(BM_AdvanceClips)->Unit(benchmark::kMicrosecond);

// The floor: the same objects visited in the same order, each child's matrix read.
void BM_WalkTree(benchmark::State& state) {
    set_log_sink(&quiet);
    Tree tree;
    for (auto _ : state) {
        float sum = 0;
        for (uint32_t i = 0; i < tree.root->children.size(); ++i) {
            auto* clip = static_cast<DisplayObjectContainer*>(tree.root->children[i]);
            sum += clip->matrix.tx;
            for (uint32_t c = 0; c < clip->children.size(); ++c)
                if (DisplayObject* child = clip->children[c])
                    sum += child->matrix.tx;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kClips * (kChildren + 1));
}
BENCHMARK(BM_WalkTree)->Unit(benchmark::kMicrosecond);

constexpr int kLoops = 190000;

void BM_RunnerLoop(benchmark::State& state) {
    set_log_sink(&quiet);
    abcasm::Abc abc;
    abcasm::Code loop = op::script();
    loop.pushbyte(0).label("again");
    loop.pushbyte(1).op(op::add_i).op(op::dup).op_u30(op::pushint, abc.int_const(kLoops)).branch(op::iflt, "again");
    loop.op(op::returnvoid);
    scripttest::ClipClass c;
    c.frames = scripttest::frames(1);
    c.scripts = {{0, loop}};
    auto file = scripttest::build(abc, {c}, {}, "runner.swf");
    DoABC* tag = file->dictionary.doabc;
    const AVM2Bytecode* code = nullptr;
    for (const auto& instance : tag->abc.instances)
        for (const auto& trait : instance.traits)
            code = tag->bytecode_for_method(trait.index);
    Timeline timeline;
    timeline.frames.resize(1);
    auto* clip = new MovieClip(&timeline);
    for (auto _ : state)
        code->RunObjectScript(clip, tag);
    if (code->refused != 0)
        state.SkipWithError("the script was stopped");
    const int64_t per_run = 3 + 5 * int64_t{kLoops} + 1;
    state.SetItemsProcessed(state.iterations() * per_run);
    DisplayObject::release(clip);
}
BENCHMARK(BM_RunnerLoop)->Unit(benchmark::kMillisecond);

} // namespace
