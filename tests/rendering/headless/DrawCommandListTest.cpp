// Recording, grouping and the three submission paths of the draw command list, checked against
// the calls a recording back end received.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "support/HeadlessRenderer.h"

namespace brennic {
namespace {

using test::HeadlessRenderer;
using test::kPathA;
using test::kPathB;
using test::kPathC;
using test::kPathCPersistent;

struct PathCase {
    const char* name;
    DrawPathFeatures features;
};

const PathCase kPaths[] = {{"A", kPathA}, {"B", kPathB}, {"C", kPathC}, {"C persistent", kPathCPersistent}};

// The index of the first call with this name at or after from; calls.size() when none.
size_t find_call(const RecordingGlBackend& r, const std::string& name, size_t from = 0) {
    for (size_t i = from; i < r.calls.size(); ++i)
        if (r.calls[i].name == name)
            return i;
    return r.calls.size();
}

bool is_draw(const GlCall& c) {
    return c.name == "glDrawElementsBaseVertex" || c.name == "glDrawElementsInstancedBaseVertexBaseInstance" ||
           c.name == "glMultiDrawElementsIndirect";
}

std::vector<size_t> draw_positions(const RecordingGlBackend& r) {
    std::vector<size_t> out;
    for (size_t i = 0; i < r.calls.size(); ++i)
        if (is_draw(r.calls[i]))
            out.push_back(i);
    return out;
}

void scale_top(float s) {
    Matrix4& m = render_state_stack().transform();
    m = Matrix4{};
    m.m[0] = s;
}

TEST(DrawCommandList, TwoDrawsOfOneRangeWithEqualStateAreOneCommandWithTwoInstances) {
    for (const PathCase& path : kPaths) {
        SCOPED_TRACE(path.name);
        HeadlessRenderer renderer(path.features);
        auto shader = test::headless_shader({{"mvp", GL_FLOAT_MAT4}, {"color_xform", GL_FLOAT_MAT2x4},
                                             {"depth_bias", GL_FLOAT}});
        Material material(shader.get());
        set_current_material(&material);
        DrawCommandList& list = draw_list();
        scale_top(2.0f);
        current_depth_bias = 0.5f;
        list.add_draw(GL_TRIANGLES, 9, 12, 6, 4);
        scale_top(3.0f);
        list.add_draw(GL_TRIANGLES, 9, 12, 6, 4);
        ASSERT_EQ(list.groups().size(), 1u);
        ASSERT_EQ(list.command_count(), 1);
        EXPECT_EQ(list.command(0).instanceCount, 2u);
        EXPECT_EQ(list.command(0).baseVertex, 4);
        EXPECT_EQ(list.instance_count(), 2);
        EXPECT_EQ(list.instance(0).mvp[0], 2.0f);
        EXPECT_EQ(list.instance(1).mvp[0], 3.0f);
        EXPECT_EQ(list.instance(1).depth_bias, 0.5f);

        renderer.recorder().clear();
        list.flush();
        const RecordingGlBackend& r = renderer.recorder();
        EXPECT_EQ(list.flush_count, 1);
        if (path.features.base_instance) {
            EXPECT_EQ(list.draw_call_count, 1);
            EXPECT_EQ(draw_positions(r).size(), 1u);
        } else {
            EXPECT_EQ(list.draw_call_count, 2);
            ASSERT_EQ(r.count("glDrawElementsBaseVertex"), 2u);
            // The per-draw values go as uniforms before each draw (mvp at location 0), after the
            // group's bind has sent the material's own values.
            const std::vector<size_t> draws = draw_positions(r);
            std::vector<int64_t> mvp_before_draw;
            for (size_t d : draws)
                for (size_t i = d; i-- > 0;)
                    if (r.calls[i].name == "glUniform" && r.calls[i].args[1] == 0) {
                        mvp_before_draw.push_back(r.calls[i].args[2]);
                        break;
                    }
            ASSERT_EQ(mvp_before_draw.size(), 2u);
            float first = 0, second = 0;
            std::memcpy(&first, &mvp_before_draw[0], 4);
            std::memcpy(&second, &mvp_before_draw[1], 4);
            EXPECT_EQ(first, 2.0f);
            EXPECT_EQ(second, 3.0f);
        }
        if (path.features.base_instance && !path.features.multi_draw_indirect) {
            const GlCall d = r.named("glDrawElementsInstancedBaseVertexBaseInstance").at(0);
            EXPECT_EQ(d.args, (std::vector<int64_t>{GL_TRIANGLES, 6, 12, 2, 4, 0}));
        }
        if (path.features.multi_draw_indirect) {
            EXPECT_EQ(r.named("glMultiDrawElementsIndirect").at(0).args[2], 1);
        }
        EXPECT_EQ(list.instance_count(), 0);
        EXPECT_TRUE(list.groups().empty());
    }
}

// The three standard materials over one program, installed as the defaults, and one material
// that is not standard.
struct StandardMaterialSet {
    explicit StandardMaterialSet(Shader* shader) : plain(shader), gradient(shader), full(shader), custom(shader) {
        plain.standard = gradient.standard = full.standard = true;
        DefaultMaterial = &plain;
        DefaultGradientMaterial = &gradient;
        DefaultFullMaterial = &full;
    }
    Material plain, gradient, full, custom;
};

// A program whose build failed: a standard material with it stands in for no other.
auto failed_shader() {
    auto shader = test::headless_shader({}, 78);
    shader->compiled = false;
    return shader;
}

TEST(DrawCommandList, StandardMaterialsMergeUpwardsAndOthersStartAGroup) {
    HeadlessRenderer renderer;
    auto shader = test::headless_shader({});
    StandardMaterialSet materials(shader.get());
    auto& [plain, gradient, full, custom] = materials;
    DrawCommandList& list = draw_list();
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    set_current_material(&gradient);
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &gradient);
    EXPECT_EQ(pending_gl_state.material, &gradient);
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 12, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &gradient);
    EXPECT_EQ(pending_gl_state.material, &plain);  // its own material back
    set_current_material(&full);
    list.add_draw(GL_TRIANGLES, 5, 18, 6, 0);
    EXPECT_EQ(list.groups()[0].state.material, &full);
    set_current_material(&custom);
    list.add_draw(GL_TRIANGLES, 5, 24, 6, 0);
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[1].state.material, &custom);

    // A standard material with another state does not merge and keeps its own material.
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 30, 6, 0);
    pending_gl_state.stencil_ref = 3;
    set_current_material(&gradient);
    list.add_draw(GL_TRIANGLES, 5, 36, 6, 0);
    ASSERT_EQ(list.groups().size(), 4u);
    EXPECT_EQ(list.groups()[2].state.material, &plain);
    EXPECT_EQ(list.groups()[3].state.material, &gradient);
    list.flush();

    // A material marked standard that is none of the three never merges, nor is it replaced.
    Material stray(shader.get());
    stray.standard = true;
    pending_gl_state.stencil_ref = 255;
    set_current_material(&stray);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[0].state.material, &stray);
    EXPECT_EQ(list.groups()[1].state.material, &plain);
    list.flush();
}

// With standard_as the full material, plain and gradient draws record it, whatever their
// neighbours; other materials keep theirs, the material of the draws that follow is their own,
// and a material whose program did not build replaces nothing.
TEST(DrawCommandList, StandardAsFullRecordsEveryStandardDrawWithTheFullMaterial) {
    HeadlessRenderer renderer;
    auto shader = test::headless_shader({});
    auto broken = failed_shader();
    StandardMaterialSet materials(shader.get());
    auto& [plain, gradient, full, custom] = materials;
    DrawCommandList& list = draw_list();
    list.standard_as = &full;
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    EXPECT_EQ(pending_gl_state.material, &plain);
    set_current_material(&custom);
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    set_current_material(&gradient);
    list.add_draw(GL_TRIANGLES, 6, 12, 6, 0);
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 7, 18, 6, 0);
    ASSERT_EQ(list.groups().size(), 4u);
    EXPECT_EQ(list.groups()[0].state.material, &full);
    EXPECT_EQ(list.groups()[1].state.material, &custom);
    EXPECT_EQ(list.groups()[2].state.material, &full);
    EXPECT_EQ(list.groups()[3].state.material, &full);
    EXPECT_EQ(pending_gl_state.material, &plain);
    list.flush();

    full.set_shader(broken.get());
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &plain);
    list.flush();

    // Nor does it without a full material at all, its program built.
    full.set_shader(shader.get());
    DefaultFullMaterial = nullptr;
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &plain);
    list.flush();
    DefaultFullMaterial = &full;

    list.standard_as = nullptr;
    full.set_shader(shader.get());
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    EXPECT_EQ(list.groups()[0].state.material, &plain);
    list.flush();
}

// With standard_as the gradient material, plain draws record it and gradient ones keep it, while
// a full draw (a bitmap fill, which the gradient program cannot draw) and other materials keep
// their own; a gradient material whose program did not build replaces nothing.
TEST(DrawCommandList, StandardAsGradientRecordsOnlyTheDrawsBelowIt) {
    HeadlessRenderer renderer;
    auto shader = test::headless_shader({});
    auto broken = failed_shader();
    StandardMaterialSet materials(shader.get());
    auto& [plain, gradient, full, custom] = materials;
    DrawCommandList& list = draw_list();
    list.standard_as = &gradient;
    const struct {
        Material* drawn;
        Material* recorded;
    } cases[] = {{&plain, &gradient}, {&full, &full}, {&custom, &custom}, {&gradient, &gradient}, {&plain, &gradient}};
    uint32_t vertex_array = 5;
    for (const auto& c : cases) {
        set_current_material(c.drawn);
        list.add_draw(GL_TRIANGLES, vertex_array++, 0, 6, 0);
        EXPECT_EQ(pending_gl_state.material, c.drawn);
    }
    ASSERT_EQ(list.groups().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(list.groups()[i].state.material, cases[i].recorded) << i;
    list.flush();

    gradient.set_shader(broken.get());
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &plain);
    list.flush();
    list.standard_as = nullptr;
    gradient.set_shader(shader.get());
}

// With premultiplied_as beside a gradient standard_as, the standard draws up to the gradient
// under the frame's source-alpha blend record it with the premultiplied blend (ONE for the
// source, colour and alpha); under any other blend they record standard_as with their own blend,
// and so they do when its program did not build. The full material and others keep theirs, and
// the pending state keeps the draw's own material and blend. The flush sets the recorded blend.
TEST(DrawCommandList, PremultipliedAsRecordsTheStandardDrawsUnderTheFramesBlendPremultiplied) {
    HeadlessRenderer renderer;
    auto shader = test::headless_shader({});
    auto broken = failed_shader();
    StandardMaterialSet materials(shader.get());
    auto& [plain, gradient, full, custom] = materials;
    Material premultiplied(shader.get());
    DrawCommandList& list = draw_list();
    list.standard_as = &gradient;
    list.premultiplied_as = &premultiplied;
    const BlendState source_alpha = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                     GL_FUNC_ADD, GL_FUNC_ADD};
    const BlendState add = {GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD};
    const BlendState subtract = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                 GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD};
    const struct {
        Material* drawn;
        const BlendState* blend;
        Material* recorded;
        uint32_t source;  // the recorded source factor, colour and alpha
    } cases[] = {{&plain, &source_alpha, &premultiplied, GL_ONE},  {&gradient, &source_alpha, &premultiplied, GL_ONE},
                 {&full, &source_alpha, &full, GL_SRC_ALPHA},      {&custom, &source_alpha, &custom, GL_SRC_ALPHA},
                 {&plain, &add, &gradient, GL_SRC_ALPHA},          {&gradient, &subtract, &gradient, GL_SRC_ALPHA},
                 {&gradient, &source_alpha, &premultiplied, GL_ONE}};
    reset_blend_stack();
    uint32_t vertex_array = 5;
    for (const auto& c : cases) {
        set_blend_state(*c.blend);
        set_current_material(c.drawn);
        list.add_draw(GL_TRIANGLES, vertex_array++, 0, 6, 0);
        EXPECT_EQ(pending_gl_state.material, c.drawn);
        EXPECT_EQ(pending_gl_state.blend_src_rgb, glstate::blend_factor_code(c.blend->src_rgb));
        EXPECT_EQ(pending_gl_state.blend_src_alpha, glstate::blend_factor_code(c.blend->src_alpha));
    }
    ASSERT_EQ(list.groups().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const GLState& state = list.groups()[i].state;
        EXPECT_EQ(state.material, cases[i].recorded) << i;
        EXPECT_EQ(state.blend_src_rgb, glstate::blend_factor_code(cases[i].source)) << i;
        EXPECT_EQ(state.blend_src_alpha, glstate::blend_factor_code(cases[i].source)) << i;
        EXPECT_EQ(state.blend_dst_rgb, glstate::blend_factor_code(cases[i].blend->dst_rgb)) << i;
        EXPECT_EQ(state.blend_equation_rgb, glstate::blend_equation_code(cases[i].blend->equation_rgb)) << i;
    }
    RecordingGlBackend& r = renderer.recorder();
    r.calls.clear();
    list.flush();
    const size_t blend = find_call(r, "glBlendFuncSeparate");
    ASSERT_LT(blend, r.calls.size());
    EXPECT_EQ(r.calls[blend].args, (std::vector<int64_t>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_LT(blend, draw_positions(r).front());

    premultiplied.set_shader(broken.get());
    set_blend_state(source_alpha);
    set_current_material(&plain);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].state.material, &gradient);
    EXPECT_EQ(list.groups()[0].state.blend_src_rgb, glstate::kFactorSrcAlpha);
    list.flush();
    list.standard_as = nullptr;
    list.premultiplied_as = nullptr;
    reset_blend_stack();
}

TEST(DrawCommandList, ANewPrimitiveModeStartsAGroupEvenWithEqualState) {
    HeadlessRenderer renderer;
    DrawCommandList& list = draw_list();
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    list.add_draw(GL_LINES, 5, 0, 6, 0);
    list.add_draw(GL_LINES, 5, 0, 6, 0);
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[1].mode, static_cast<uint32_t>(GL_LINES));
    EXPECT_EQ(list.groups()[1].command_count, 1);
    list.flush();
}

TEST(DrawCommandList, TheLastInstanceOfAFlushFlushesAndTheRingMovesOn) {
    HeadlessRenderer renderer(kPathCPersistent);
    DrawCommandList& list = draw_list();
    list.reserve(DrawCommandList::kCapacity);
    for (int i = 0; i < DrawCommandList::kCapacity - 1; ++i)
        list.add_draw(GL_TRIANGLES, 5, static_cast<uint32_t>(i % 7) * 6, 6, 0);
    EXPECT_EQ(list.flush_count, 0);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    EXPECT_EQ(list.flush_count, 1);
    EXPECT_EQ(list.instance_count(), 0);
    EXPECT_EQ(list.ring_slot(), 1);
    EXPECT_EQ(renderer.recorder().count("glFenceSync"), 1u);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    EXPECT_EQ(list.command(0).baseInstance, static_cast<uint32_t>(DrawCommandList::kSlotCapacity));
    list.flush();

    // Slot 2, then slot 0 again: its first draw waits for the fence of the flush that used it.
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    list.flush();
    EXPECT_EQ(list.ring_slot(), 0);
    renderer.recorder().clear();
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    const RecordingGlBackend& r = renderer.recorder();
    ASSERT_EQ(r.count("glClientWaitSync"), 1u);
    EXPECT_EQ(r.count("glDeleteSync"), 1u);
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    EXPECT_EQ(r.count("glClientWaitSync"), 1u);  // once per slot
    list.flush();
}

TEST(DrawCommandList, WithoutBufferStorageThereIsNoRingAndNoFence) {
    HeadlessRenderer renderer(kPathC);
    DrawCommandList& list = draw_list();
    for (int i = 0; i < 4; ++i) {
        list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
        list.flush();
    }
    EXPECT_EQ(list.ring_slot(), 0);
    EXPECT_EQ(renderer.recorder().count("glFenceSync"), 0u);
    EXPECT_EQ(renderer.recorder().count("glMapBufferRange"), 0u);
    // Each flush uploads the arrays whole from offset 0.
    for (const GlCall& c : renderer.recorder().named("glBufferSubData"))
        EXPECT_EQ(c.args[1], 0);
}

TEST(DrawCommandList, AFenceWaitRepeatsUntilSignalledAndStopsWhenTheWaitFails) {
    struct WaitCase {
        std::vector<uint32_t> results;
        size_t waits;
    };
    const WaitCase cases[] = {
        {{GL_TIMEOUT_EXPIRED, GL_TIMEOUT_EXPIRED, GL_CONDITION_SATISFIED}, 3},
        {{GL_TIMEOUT_EXPIRED, GL_WAIT_FAILED}, 2},
        {{GL_ALREADY_SIGNALED}, 1},
    };
    for (const WaitCase& c : cases) {
        HeadlessRenderer renderer(kPathCPersistent);
        DrawCommandList& list = draw_list();
        for (int i = 0; i < DrawCommandList::kRingSlots; ++i) {
            list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
            list.flush();
        }
        renderer.recorder().clear();
        renderer.recorder().wait_results.assign(c.results.begin(), c.results.end());
        list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
        const auto waits = renderer.recorder().named("glClientWaitSync");
        ASSERT_EQ(waits.size(), c.waits);
        EXPECT_EQ(waits[0].args[1], 0);  // the first look does not flush or wait
        EXPECT_EQ(waits[0].args[2], 0);
        if (c.waits > 1) {
            EXPECT_EQ(waits[1].args[1], 1);
            EXPECT_EQ(waits[1].args[2], 1000000000);
        }
        EXPECT_EQ(renderer.recorder().count("glDeleteSync"), 1u);
        list.flush();
    }
}

// What reached GL up to the last draw, as words: "D<n>" a draw of n indices (a multi-draw
// gives one word per command it covers, read from the list's command order), "F<k>" a fence
// made, "flush", "W<k>" a wait on fence k, "X<k>" its deletion. `counts` are the recorded
// commands' index counts in order.
std::string batch_trace(const RecordingGlBackend& r, const std::vector<int64_t>& counts) {
    std::vector<std::string> words;
    size_t after_last_draw = 0;
    for (const GlCall& c : r.calls) {
        if (c.name == "glMultiDrawElementsIndirect") {
            const size_t first = static_cast<size_t>(c.args[1]) / sizeof(DrawElementsIndirectCommand);
            for (size_t i = first; i < first + static_cast<size_t>(c.args[2]); ++i)
                words.push_back("D" + std::to_string(i < counts.size() ? counts[i] : -1));
        } else if (c.name == "glDrawElementsBaseVertex") {
            words.push_back("D" + std::to_string(c.args[1]));
        } else if (c.name == "glDrawElementsInstancedBaseVertexBaseInstance") {
            words.push_back("D" + std::to_string(c.args[1] * c.args[3]));
        } else if (c.name == "glFenceSync") {
            words.push_back("F" + std::to_string(c.args[0]));
        } else if (c.name == "glFlush") {
            words.push_back("flush");
        } else if (c.name == "glClientWaitSync") {
            words.push_back("W" + std::to_string(c.args[0]));
        } else if (c.name == "glDeleteSync") {
            words.push_back("X" + std::to_string(c.args[0]));
        } else {
            continue;
        }
        if (is_draw(c))
            after_last_draw = words.size();
    }
    words.resize(after_last_draw);
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

TEST(DrawCommandList, DrawsPastTheBatchBoundEndTheBatchAndWaitForTheBatchBeforeIt) {
    // Five draws of one state, then one of another; a bound of 12 indices. The single draw of
    // 30 goes whole, as a batch of its own.
    const std::vector<int64_t> counts = {6, 6, 6, 30, 6, 6};
    struct BoundCase {
        int64_t limit;
        const char* trace;
        int64_t batches;
    };
    const BoundCase bounds[] = {
        {12, "D6 D6 F1 flush D6 F2 flush W1 X1 D30 F3 flush W2 X2 D6 D6", 3},
        {0, "D6 D6 D6 D30 D6 D6", 0},
        {1000, "D6 D6 D6 D30 D6 D6", 0},
    };
    for (const PathCase& path : kPaths) {
        for (const BoundCase& bound : bounds) {
            SCOPED_TRACE(std::string(path.name) + ", bound " + std::to_string(bound.limit));
            HeadlessRenderer renderer(path.features);
            auto shader = test::headless_shader(
                {{"mvp", GL_FLOAT_MAT4}, {"color_xform", GL_FLOAT_MAT2x4}, {"depth_bias", GL_FLOAT}});
            Material first(shader.get()), second(shader.get());
            DrawCommandList& list = draw_list();
            list.batch_index_limit = bound.limit;
            const int64_t ended_before = list.batches_ended;
            set_current_material(&first);
            uint32_t at = 0;
            for (size_t i = 0; i < counts.size(); ++i) {
                if (i == 5)
                    set_current_material(&second);
                list.add_draw(GL_TRIANGLES, 5, at, static_cast<uint32_t>(counts[i]), 0);
                at += static_cast<uint32_t>(counts[i]);
            }
            ASSERT_EQ(list.groups().size(), 2u);
            renderer.recorder().clear();
            list.flush();
            EXPECT_EQ(batch_trace(renderer.recorder(), counts), bound.trace);
            EXPECT_EQ(list.batches_ended - ended_before, bound.batches);
            list.batch_index_limit = 0;
        }
    }
}

TEST(DrawCommandList, ABatchRunsOnIntoTheNextFlushAndItsFenceIsWaitedForThere) {
    HeadlessRenderer renderer(kPathC);
    DrawCommandList& list = draw_list();
    list.batch_index_limit = 12;
    for (uint32_t i = 0; i < 3; ++i)
        list.add_draw(GL_TRIANGLES, 5, i * 6, 6, 0);
    list.flush();
    // The first flush ended one batch and left 6 indices in the next: 6 more fit, 12 do not.
    renderer.recorder().clear();
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    list.flush();
    EXPECT_EQ(batch_trace(renderer.recorder(), {6, 6}), "D6 F2 flush W1 X1 D6");
    // Releasing the buffers (the context going) deletes the last batch's fence.
    renderer.recorder().clear();
    list.release_buffers();
    EXPECT_EQ(renderer.recorder().named("glDeleteSync").size(), 1u);
    list.batch_index_limit = 0;
}

TEST(DrawCommandList, AFlushWithNothingRecordedRunsNoPreFlushCallbackAndDoesNotCount) {
    HeadlessRenderer renderer;
    DrawCommandList& list = draw_list();
    int runs = 0;
    list.pre_flush_callbacks.push_back([&runs] { ++runs; });
    list.flush();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(list.flush_count, 0);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    list.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.flush_count, 1);
    list.pre_flush_callbacks.clear();
}

TEST(DrawCommandList, CallbacksRunInOrderWithTheDrawsAndOneAddedDuringReplayRunsAtOnce) {
    HeadlessRenderer renderer(kPathB);
    DrawCommandList& list = draw_list();
    std::vector<std::string> order;
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    list.add_callback([&] {
        order.push_back("outer");
        EXPECT_TRUE(list.replaying);
        list.add_callback([&] { order.push_back("inner"); });
        order.push_back("outer end");
    });
    list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
    // The callback's group, then an empty group that the next draw takes.
    ASSERT_EQ(list.groups().size(), 3u);
    EXPECT_TRUE(list.groups()[1].callback);
    EXPECT_EQ(list.groups()[1].command_count, 0);
    list.flush();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer end"}));
    EXPECT_FALSE(list.replaying);
}

// A callback in the middle of a frame that draws with two different states (two blend modes):
// both draws land right after the callback, before the rest of the frame, and their per-draw
// data is visible to GL before the draws that read it.
TEST(DrawCommandList, DrawsOfAReplayedCallbackAreDrawnRightAfterItWhateverTheirStates) {
    for (const PathCase& path : kPaths) {
        SCOPED_TRACE(path.name);
        HeadlessRenderer renderer(path.features);
        DrawCommandList& list = draw_list();
        RecordingGlBackend& r = renderer.recorder();
        list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
        list.add_callback([&] {
            gl().use_program(4242);  // marks the callback's place among the calls
            scale_top(7.0f);
            list.add_draw(GL_TRIANGLES, 5, 60, 6, 0);
            push_blend_state({GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD});
            scale_top(8.0f);
            list.add_draw(GL_TRIANGLES, 5, 120, 6, 0);
            pop_blend_state();
            scale_top(1.0f);
        });
        list.add_draw(GL_TRIANGLES, 5, 6, 6, 0);
        r.clear();
        list.flush();

        const size_t marker = find_call(r, "glUseProgram");
        ASSERT_LT(marker, r.calls.size()) << r.text();
        const std::vector<size_t> draws = draw_positions(r);
        ASSERT_EQ(draws.size(), 4u) << r.text();
        EXPECT_LT(draws[0], marker);
        EXPECT_GT(draws[1], marker);
        if (path.features.base_instance && !path.features.multi_draw_indirect) {
            EXPECT_EQ(r.calls[draws[1]].args[2], 60);
            EXPECT_EQ(r.calls[draws[2]].args[2], 120);
            EXPECT_EQ(r.calls[draws[3]].args[2], 6);
        }
        if (!path.features.base_instance) {
            EXPECT_EQ(r.calls[draws[1]].args[2], 60);
            EXPECT_EQ(r.calls[draws[2]].args[2], 120);
        }
        // The blend of the second draw was applied between the two.
        const size_t additive = find_call(r, "glBlendFuncSeparate", draws[1]);
        EXPECT_LT(additive, draws[2]);
        EXPECT_EQ(r.calls[additive].args[0], GL_ONE);

        if (path.features.base_instance) {
            // The callback's instances (2 and 3) and commands were made visible after the
            // callback ran and before its first draw.
            bool instances_visible = false, commands_visible = !path.features.multi_draw_indirect;
            for (size_t i = marker; i < draws[1]; ++i) {
                const GlCall& c = r.calls[i];
                if (c.name != "glBufferSubData" && c.name != "glFlushMappedBufferRange")
                    continue;
                const int64_t first = c.args[1], bytes = c.args[2];
                if (c.args[0] == GL_ARRAY_BUFFER && first <= 2 * 100 && first + bytes >= 4 * 100)
                    instances_visible = true;
                if (c.args[0] == GL_DRAW_INDIRECT_BUFFER && first <= 2 * 20 && first + bytes >= 4 * 20)
                    commands_visible = true;
            }
            EXPECT_TRUE(instances_visible) << r.text();
            EXPECT_TRUE(commands_visible) << r.text();
        }
    }
}

// A callback that draws more than the reserve behind a full list: every draw is still made.
TEST(DrawCommandList, AReplayedCallbackThatFillsTheReserveLosesNoDraw) {
    for (const PathCase& path : {kPaths[0], kPaths[1], kPaths[3]}) {
        SCOPED_TRACE(path.name);
        HeadlessRenderer renderer(path.features);
        DrawCommandList& list = draw_list();
        list.reserve(DrawCommandList::kCapacity);
        const int extra = DrawCommandList::kReplayReserve * 2 + 10;
        list.add_callback([&] {
            for (int i = 0; i < extra; ++i)
                list.add_draw(GL_TRIANGLES, 5, static_cast<uint32_t>(i) * 6, 6, 0);
        });
        for (int i = 0; i < DrawCommandList::kCapacity - 1; ++i)
            list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
        renderer.recorder().clear();
        list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);  // the list is full: this flushes
        EXPECT_EQ(list.flush_count, 1);
        const RecordingGlBackend& r = renderer.recorder();
        if (path.features.multi_draw_indirect) {
            int64_t commands = 0;
            for (const GlCall& c : r.named("glMultiDrawElementsIndirect"))
                commands += c.args[2];
            EXPECT_EQ(commands, 1 + extra);
            // Rewriting the reserve waited for GL to read it.
            EXPECT_GE(r.count("glClientWaitSync"), 2u);
        } else {
            std::vector<int64_t> firsts;
            for (size_t i : draw_positions(r))
                if (r.calls[i].args[2] != 0)
                    firsts.push_back(r.calls[i].args[2] / 6);
            ASSERT_EQ(firsts.size(), static_cast<size_t>(extra - 1));
            for (size_t i = 0; i < firsts.size(); ++i)
                ASSERT_EQ(firsts[i], static_cast<int64_t>(i + 1));
        }
    }
}

// The buffers start small; a list that fills up flushes what it holds and then grows, twice as
// large each time and never past kCapacity, and every draw still reaches GL once.
TEST(DrawCommandList, AFullListFlushesThenGrowsUpToItsCap) {
    for (const PathCase& path : kPaths) {
        SCOPED_TRACE(path.name);
        HeadlessRenderer renderer(path.features);
        DrawCommandList& list = draw_list();
        RecordingGlBackend& r = renderer.recorder();
        ASSERT_EQ(list.capacity(), DrawCommandList::kInitialCapacity);
        const int32_t slots = path.features.persistent_buffers ? DrawCommandList::kRingSlots : 1;
        auto draws_made = [&r] {
            int64_t n = 0;
            for (const GlCall& c : r.calls) {
                if (c.name == "glDrawElementsBaseVertex")
                    ++n;
                else if (c.name == "glDrawElementsInstancedBaseVertexBaseInstance")
                    n += c.args[3];
                else if (c.name == "glMultiDrawElementsIndirect")
                    n += c.args[2];  // one instance per command below
            }
            return n;
        };
        int32_t expected = DrawCommandList::kInitialCapacity;
        for (int round = 0; round < 8; ++round) {
            const uint32_t old_buffer = list.instance_buffer();
            r.clear();
            for (int32_t i = 0; i < expected; ++i)
                list.add_draw(GL_TRIANGLES, 5, static_cast<uint32_t>(i % 2) * 6, 6, 0);
            EXPECT_EQ(list.instance_count(), 0);
            EXPECT_EQ(draws_made(), expected);
            const int32_t next = std::min(expected * 2, DrawCommandList::kCapacity);
            ASSERT_EQ(list.capacity(), next);
            if (next != expected && path.features.base_instance) {
                EXPECT_NE(list.instance_buffer(), old_buffer);
                const std::vector<GlCall> made = r.named(path.features.persistent_buffers ? "glBufferStorage"
                                                                                          : "glBufferData");
                ASSERT_FALSE(made.empty());
                EXPECT_EQ(made[0].args[0], GL_ARRAY_BUFFER);
                EXPECT_EQ(made[0].args[1], static_cast<int64_t>(slots) * list.slot_capacity() * 100);
            }
            if (next == expected) {
                EXPECT_EQ(list.instance_buffer(), old_buffer);
            }
            expected = next;
        }
        EXPECT_EQ(list.capacity(), DrawCommandList::kCapacity);
        EXPECT_EQ(list.slot_capacity(), DrawCommandList::kSlotCapacity);
    }
}

// Every vertex array drawn on the instanced paths reads the per-draw values through attributes
// 3-9 from the instance buffer: when the buffer is made anew, a vertex array set up for the old
// one is pointed at the new one before its first draw, once; one never set up is left alone.
TEST(DrawCommandList, VertexArraysArePointedAtANewInstanceBufferBeforeTheirNextDraw) {
    for (const PathCase& path : {kPaths[1], kPaths[2], kPaths[3]}) {
        SCOPED_TRACE(path.name);
        HeadlessRenderer renderer(path.features);
        DrawCommandList& list = draw_list();
        RecordingGlBackend& r = renderer.recorder();
        setup_instance_attributes(41);
        list.add_draw(GL_TRIANGLES, 41, 0, 6, 0);
        r.clear();
        list.flush();
        EXPECT_EQ(r.count("glVertexAttribPointer"), 0u) << r.text();

        list.reserve(4 * DrawCommandList::kInitialCapacity);
        const uint32_t buffer = list.instance_buffer();
        list.add_draw(GL_TRIANGLES, 41, 0, 6, 0);
        list.add_draw(GL_TRIANGLES, 42, 0, 6, 0);  // never set up for instances
        r.clear();
        list.flush();
        const std::vector<size_t> draws = draw_positions(r);
        ASSERT_EQ(draws.size(), 2u) << r.text();
        std::vector<int64_t> pointed;
        bool buffer_bound = false;
        for (size_t i = 0; i < r.calls.size(); ++i) {
            const GlCall& c = r.calls[i];
            if (c.name == "glBindBuffer" && c.args[0] == GL_ARRAY_BUFFER)
                buffer_bound = c.args[1] == static_cast<int64_t>(buffer);
            if (c.name != "glVertexAttribPointer")
                continue;
            EXPECT_LT(i, draws[0]);
            EXPECT_TRUE(buffer_bound);
            EXPECT_EQ(c.args[2], 100);  // the instance stride
            pointed.push_back(c.args[0]);
        }
        EXPECT_EQ(pointed, (std::vector<int64_t>{3, 4, 5, 6, 7, 8, 9}));
        // The vertex array 41 was bound when it was pointed.
        const size_t bind = find_call(r, "glBindVertexArray");
        ASSERT_LT(bind, r.calls.size());
        EXPECT_EQ(r.calls[bind].args[0], 41);
        EXPECT_LT(bind, find_call(r, "glVertexAttribPointer"));

        list.add_draw(GL_TRIANGLES, 41, 0, 6, 0);
        r.clear();
        list.flush();
        EXPECT_EQ(r.count("glVertexAttribPointer"), 0u) << r.text();
    }
}

// A list that is released and made again starts small again; a reserve never shrinks it, and
// what was recorded before a reserve is drawn first, from the buffers it was written to.
TEST(DrawCommandList, AReserveFlushesWhatIsRecordedAndReleasingStartsSmallAgain) {
    HeadlessRenderer renderer(kPathCPersistent);
    DrawCommandList& list = draw_list();
    RecordingGlBackend& r = renderer.recorder();
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    const uint32_t old_buffer = list.instance_buffer();
    r.clear();
    list.reserve(5000);
    EXPECT_EQ(list.capacity(), 5000);
    EXPECT_EQ(list.flush_count, 1);
    const size_t draw = find_call(r, "glMultiDrawElementsIndirect");
    const size_t gone = find_call(r, "delete");
    ASSERT_LT(draw, r.calls.size()) << r.text();
    EXPECT_LT(draw, gone);
    EXPECT_NE(list.instance_buffer(), old_buffer);
    list.reserve(10);
    EXPECT_EQ(list.capacity(), 5000);
    list.reserve(1 << 30);
    EXPECT_EQ(list.capacity(), DrawCommandList::kCapacity);
    list.release_buffers();
    list.create_buffers();
    EXPECT_EQ(list.capacity(), DrawCommandList::kInitialCapacity);
}

TEST(DrawCommandList, AfterAFlushTheCurrentMaterialIsThePendingOne) {
    HeadlessRenderer renderer;
    auto shader = test::headless_shader({});
    Material a(shader.get()), b(shader.get());
    DrawCommandList& list = draw_list();
    set_current_material(&a);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    set_current_material(&b);
    list.add_draw(GL_TRIANGLES, 5, 0, 6, 0);
    set_current_material(&a);
    list.flush();  // binding b made it current on the way
    EXPECT_EQ(current_material, &a);
}

TEST(GLState, ForcedStatesSetEverythingAndOthersOnlyWhatChanged) {
    HeadlessRenderer renderer;
    RecordingGlBackend& r = renderer.recorder();
    GLState s = GLState::frame_default(nullptr);
    s.vertex_array = 3;
    s.apply();
    EXPECT_FALSE(s.flags & glstate::kForce);
    for (const char* call : {"glBindVertexArray", "glDisable", "glColorMask+glDepthMask", "glStencilFunc",
                             "glStencilMask", "glStencilOp", "glBlendEquationSeparate", "glBlendFuncSeparate"})
        EXPECT_GE(r.count(call), 1u) << call;
    EXPECT_EQ(r.count("glDisable"), 2u);  // depth and stencil tests
    applied_gl_state = s;

    r.clear();
    GLState t = s;
    t.apply();
    EXPECT_TRUE(r.calls.empty()) << r.text();

    t.stencil_ref = 9;
    t.flags |= glstate::kStencilTest;
    t.apply();
    ASSERT_EQ(r.calls.size(), 2u) << r.text();
    EXPECT_EQ(r.calls[0].name, "glEnable");
    EXPECT_EQ(r.calls[0].args[0], GL_STENCIL_TEST);
    EXPECT_EQ(r.calls[1].args, (std::vector<int64_t>{GL_ALWAYS, 9, 255}));
    EXPECT_TRUE(t.equals(t));
    EXPECT_FALSE(t.equals(s));
}

}  // namespace
}  // namespace brennic
