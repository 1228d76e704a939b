// A clip tree with blending, nested clips and frame scripts that jump to random frames, advanced
// 10,000 frames by uneven steps: from the same seed the same hash of every display object's
// matrix, colour transform and frame, twice; from another seed another hash.
#include <gtest/gtest.h>

#include <random>

#include "brennicswf/renderer/MovieClip.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"
#include "util/core/Fnv1a.h"
#include "util/core/Random.h"

using namespace brennic;
using namespace brennic::swf;
using namespace swftest;
using namespace scripttest;
namespace op = abcasm;

namespace {

// Spinner (sprite 3): eight frames moving and tinting a square, a script that picks a random
// start, and one at frame 6 that jumps to a random frame. Chain (sprites 10-14): five levels.
// The root places twelve spinners and the chain.
std::unique_ptr<SWF> tree_file() {
    abcasm::Abc abc;
    Code start = op::script();
    op::call_void(start, abc, "startAtRandomFrame").op(op::returnvoid);
    Code jump = op::script();
    op::call_void(jump, abc, "gotoAndPlay", 1, [&](Code& k) {
        k.op_u30(op::getlex, abc.name("Math"));
        k.op_u30(op::getlex, abc.name("Math")).op_u30_u30(op::callproperty, abc.name("random"), 0);
        k.pushbyte(8).op(op::multiply).op_u30_u30(op::callproperty, abc.name("floor"), 1);
        k.pushbyte(1).op(op::add);
    }).op(op::returnvoid);
    ClipClass spinner;
    spinner.sprite_id = 3;
    spinner.class_name = "Spinner";
    for (int f = 0; f < 8; ++f) {
        Place2 p = f == 0 ? disptest::place(1, 1, "sq") : disptest::move_to(1, 0, 0);
        p.has_matrix = true;
        p.tx = f * 40;
        p.has_scale = true;
        p.sx = 0x10000 + f * 0x2000;
        p.has_color = true;
        p.mult[3] = 256 - f * 20;
        spinner.frames.push_back(place2(p));
    }
    spinner.scripts = {{0, start}, {6, jump}};
    std::vector<uint8_t> extra = disptest::square(1);
    // The chain: each level one frame holding the next, the deepest a two-frame clip.
    const auto two = disptest::sprite(10, {place2(disptest::place(1, 1)), {}});
    extra.insert(extra.end(), two.begin(), two.end());
    for (uint16_t id = 11; id <= 14; ++id) {
        Place2 p = disptest::place(1, static_cast<int32_t>(id - 1));
        p.has_matrix = true;
        p.tx = 100;
        const auto s = disptest::sprite(id, {place2(p)});
        extra.insert(extra.end(), s.begin(), s.end());
    }
    ClipClass root;
    root.sprite_id = 20;
    root.class_name = "Scene";
    std::vector<uint8_t> placements;
    for (uint16_t d = 1; d <= 12; ++d) {
        Place2 p = disptest::place(d, 3);
        p.has_matrix = true;
        p.tx = d * 300;
        p.ty = d * 77;
        const auto t = place2(p);
        placements.insert(placements.end(), t.begin(), t.end());
    }
    const auto chain = place2(disptest::place(13, 14, "chain"));
    placements.insert(placements.end(), chain.begin(), chain.end());
    root.frames = {placements};
    return build(abc, {spinner, root}, extra, "tree.swf");
}

uint64_t tree_hash(MovieClip* root) {
    uint64_t h = kFnv1a64Offset;
    const auto add = [&](DisplayObject* o) {
        h = fnv1a64(&o->matrix, sizeof o->matrix, h);
        h = fnv1a64(&o->color_transform, sizeof o->color_transform, h);
        const int32_t frame = o->kind() == 2 ? static_cast<MovieClip*>(o)->current_frame : -2;
        h = fnv1a64(&frame, sizeof frame, h);
        return IterateChildrenNext::Continue;
    };
    add(root);
    root->iterateChildren(add, false);
    return h;
}

uint64_t run(SWF& file, uint64_t seed, int frames) {
    random_seed(thread_visual_random, seed);
    std::mt19937_64 steps(seed);
    std::uniform_real_distribution<double> step(0.3, 1.7);
    MovieClip* root = disptest::instantiate(file, 20);
    root->onParentFrame();
    double elapsed = 0;
    while (elapsed < frames) {
        const double s = step(steps);
        root->advance(s);
        elapsed += s;
    }
    const uint64_t h = tree_hash(root);
    DisplayObject::release(root);
    return h;
}

TEST(Determinism, TheSameSeedGivesTheSameTree) {
    auto f = tree_file();
    ASSERT_TRUE(f->ok()) << f->error;
    interpolate_movieclips = true;
    const uint64_t a = run(*f, 1234, 10000);
    const uint64_t b = run(*f, 1234, 10000);
    const uint64_t c = run(*f, 4321, 10000);
    interpolate_movieclips = false;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed reaches the random frames";
}

} // namespace
