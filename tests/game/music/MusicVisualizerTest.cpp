// The music visualiser's series maths and its frame from captured samples: a known sine gives
// the spectrum and beat the formulas give, silence gives the rest state, no capture draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/view/music/MusicVisualizer.h"
#include "game/view/music/QuilsicController.h"

using namespace brennic::music;

namespace brennic::test {
namespace {

std::vector<float> stereo_sine(size_t frames, double cycles, float amp_l, float amp_r) {
    std::vector<float> out;
    for (size_t i = 0; i < frames; ++i) {
        const double ph = 2.0 * std::numbers::pi * cycles * static_cast<double>(i) / static_cast<double>(frames);
        out.push_back(amp_l * static_cast<float>(std::sin(ph)));
        out.push_back(amp_r * static_cast<float>(std::sin(ph)));
    }
    return out;
}

TEST(MusicVisualizerSeries, SpectrumOfASineHasItsPeakAtTheToneBins) {
    // A sine of amplitude A at bin 40 of 1024: |X[40]| = |X[984]| = A N / 2; out[k] pairs X[k]
    // with X[N-1-k], so the peak shows at 40 and at 39 (from X[984]).
    Series wave;
    for (size_t i = 0; i < 1024; ++i) wave.push_back(0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 40.0 * i / 1024.0)));
    const Series s = magnitude_spectrum(wave);
    ASSERT_EQ(s.size(), 512u);
    EXPECT_NEAR(s[40], 256.0f, 0.05f);
    EXPECT_NEAR(s[39], 256.0f, 0.05f);
    for (size_t k : {0u, 10u, 38u, 41u, 200u, 511u}) EXPECT_NEAR(s[k], 0.0f, 0.05f) << k;
    EXPECT_TRUE(magnitude_spectrum({}).empty());
    EXPECT_EQ(magnitude_spectrum({3.0f}), Series{3.0f});
}

TEST(MusicVisualizerSeries, RebinningSumsQuadraticBinsAndDropsTheFirst) {
    const Series ones(512, 1.0f);
    const Series bins = quadratic_rebin(ones);
    ASSERT_EQ(bins.size(), 489u);
    // All ones: each bin holds its width c - d = (2i + 1) / M.
    const size_t first = 512 - 489;
    for (size_t j : {0u, 100u, 488u}) {
        const double i = static_cast<double>(first + j);
        EXPECT_NEAR(bins[j], (2.0 * i + 1.0) / 512.0, 1e-4) << j;
    }
    Series ramp(8);
    for (size_t i = 0; i < 8; ++i) ramp[i] = static_cast<float>(i);
    // M = 8, i = 7: d = 49/8 = 6.125, c = 8 -> input 6 weighs 0.875 and input 7 counts fully.
    EXPECT_NEAR(quadratic_rebin(ramp).back(), 6.0 * 0.875 + 7.0, 1e-5);
    // i = 3: d = 9/8, c = 2 -> input 1 weighs 0.875 (the bin ends where input 2 starts).
    ASSERT_EQ(quadratic_rebin(ramp).size(), 5u);
    EXPECT_NEAR(quadratic_rebin(ramp)[0], 0.875, 1e-5);
}

TEST(MusicVisualizerSeries, SmoothingKeepsTheSumAndSpreadsAnImpulse) {
    Series impulse(100, 0.0f);
    impulse[50] = 1.0f;
    const Series s = gaussian_smooth(impulse);
    double total = 0.0;
    for (float v : s) total += v;
    EXPECT_NEAR(total, 1.0, 1e-5);
    EXPECT_NEAR(s[45] / s[50], std::exp(-0.02 * 25.0), 1e-4);
    // out[j] reads in[j + t - 20], so the impulse at 50 is spread over 31..70 and nowhere else.
    EXPECT_NEAR(s[45], s[55], 1e-7);
    EXPECT_EQ(s[30], 0.0f);
    EXPECT_GT(s[31], 0.0f);
}

TEST(MusicVisualizerSeries, OvalPointsAreEvenlySpacedOnTheEllipse) {
    const auto p = uniform_oval(978, 59.0, 236.0, 100);
    ASSERT_EQ(p.size(), 978u);
    EXPECT_NEAR(p[0].x, 0.0, 1e-9);
    EXPECT_NEAR(p[0].y, -236.0, 1e-9);
    double lo = 1e9, hi = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2D a = p[i], b = p[(i + 1) % p.size()];
        EXPECT_NEAR(a.x * a.x / (59.0 * 59.0) + a.y * a.y / (236.0 * 236.0), 1.0, 1e-9);
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // Steps of about 1.0; the walk lands on the nearest of 100 finer points per step.
    EXPECT_LT(hi - lo, 0.025);
}

TEST(MusicVisualizerSeries, LoopingSeriesIsShorterAndJoinsWithoutAJump) {
    Series ramp(100);
    for (size_t i = 0; i < 100; ++i) ramp[i] = static_cast<float>(i);
    const Series l = make_looping(ramp, 16);
    ASSERT_EQ(l.size(), 68u);
    EXPECT_FLOAT_EQ(l[0], 0.5f * 16.0f + 0.5f * 84.0f);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(l[i], (0.5 + i / 32.0) * (i + 16) + (0.5 - i / 32.0) * ((i + 84) % 100), 1e-4) << i;
    double worst = 0;
    for (size_t i = 0; i < l.size(); ++i) worst = std::max(worst, std::fabs(double(l[(i + 1) % l.size()]) - l[i]));
    EXPECT_LT(worst, 6.0) << "the seam is no steeper than the cross-fades";
}

size_t contours_drawn(const MusicVisualizer& v) {
    size_t n = 0;
    if (v.canvas)
        for (const CanvasShape& shape : v.canvas->shapes)
            for (const auto& c : shape.contours) n += c.empty() ? 0 : 1;
    return n;
}

// Whether a triangle of the canvas's built mesh covers the point (its edges included).
bool mesh_covers(const Canvas& c, Vec2D p) {
    const auto& v = c.mesh.vertices;
    const auto& idx = c.mesh.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &d = v[idx[i + 2]];
        const auto side = [&](const Vertex& from, const Vertex& to) {
            return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
        };
        const double s0 = side(a, b), s1 = side(b, d), s2 = side(d, a), e = 1e-3;
        if ((s0 >= -e && s1 >= -e && s2 >= -e) || (s0 <= e && s1 <= e && s2 <= e)) return true;
    }
    return false;
}

// How many of the last frame's orbits the canvas's mesh draws: an orbit counts when the mesh
// covers every 50th point of its path.
size_t orbits_in_mesh(MusicVisualizer& v) {
    if (!v.canvas) return 0;
    v.canvas->rebuild();
    size_t n = 0;
    for (const auto& orbit : v.orbits) {
        bool all = !orbit.empty();
        for (size_t i = 0; i < orbit.size() && all; i += 50) all = mesh_covers(*v.canvas, orbit[i]);
        n += all ? 1 : 0;
    }
    return n;
}

class Visualiser : public AudioScene {
protected:
    MusicVisualizer* make() { return scene->AddComponent<MusicVisualizer>(scene->create_entity()); }
};

TEST_F(Visualiser, SilenceGivesTheRestStateAndTheBareEllipse) {
    MusicVisualizer* v = make();
    const std::vector<float> silence(2048, 0.0f);
    for (int i = 0; i < 3; ++i) v->advance(silence, 0.5);
    EXPECT_DOUBLE_EQ(v->pulse, 1.0);
    EXPECT_NEAR(v->emblem_scale, 0.7853981, 1e-6);
    EXPECT_DOUBLE_EQ(v->orbit_turn, 0.75);
    const auto oval = uniform_oval(v->orbits[0].size(), 59.0, 236.0, 100);
    ASSERT_EQ(oval.size(), 978u) << "489 bins per channel";
    for (size_t i = 0; i < oval.size(); i += 37) {
        EXPECT_NEAR(v->orbits[0][i].x, oval[i].x + v->emblem_position.x, 1e-9);
        EXPECT_NEAR(v->orbits[0][i].y, oval[i].y + v->emblem_position.y, 1e-9);
    }
    EXPECT_NEAR(v->emblem_position.y, 20.0 * (std::cos(0.3) + 1.0), 1e-9);
    ASSERT_TRUE(v->canvas);
    EXPECT_EQ(contours_drawn(*v), 3u) << "three orbits, redrawn from a cleared canvas each frame";
    EXPECT_EQ(orbits_in_mesh(*v), 3u) << "the canvas's mesh draws all three";
}

TEST_F(Visualiser, ASineGivesTheBeatAndOrbitTheFormulasGive) {
    MusicVisualizer* v = make();
    const std::vector<float> tone = stereo_sine(1024, 8.0, 0.5f, 0.25f);
    v->advance(tone, 0.0);
    // energy = 1024 (0.25 + 0.0625) / 2; mean = energy / 60; pulse from 0.
    const double energy = 1024.0 * (0.25 + 0.0625) / 2.0;
    const double expected = ((energy + 0.01) / (energy / 60.0 + 0.01)) / 2.0;
    EXPECT_NEAR(v->pulse, expected, 1e-3);
    EXPECT_NEAR(v->emblem_scale, std::atan(expected), 1e-6);
    // The left orbit: 992 looped values; its point i is the oval point bent by 80 x left[(i + 248) % 992].
    ASSERT_EQ(v->orbits[1].size(), 992u);
    Series left;
    for (size_t i = 0; i < 1024; ++i) left.push_back(tone[2 * i]);
    const Series looped = make_looping(left, 16);
    const auto b = uniform_oval(992, 59.0, 236.0, 100);
    for (size_t i = 1; i < 991; i += 61) {
        const Vec2D q = v->orbits[1][i];
        const Vec2D base{0.5 * b[i].x - 0.866 * b[i].y + v->emblem_position.x, 0.866 * b[i].x + 0.5 * b[i].y + v->emblem_position.y};
        EXPECT_NEAR(std::hypot(q.x - base.x, q.y - base.y), std::fabs(looped[(i + 248) % 992] * 80.0), 1e-3) << i;
    }
    // The spectrum orbit bulges most where the tone's bins land.
    double far = 0;
    for (const Vec2D& p : v->orbits[0]) far = std::max(far, std::hypot((p.x - v->emblem_position.x) / 59.0, (p.y - v->emblem_position.y) / 236.0));
    EXPECT_GT(far, 1.01);
}

TEST_F(Visualiser, AToneFromTheMixerBendsTheSpectrumOrbitAtItsBins) {
    // 1500 Hz at 48 kHz is 32 cycles per 1024 frames: spectrum bins 31 and 32, which the
    // re-binning puts in bins 126-128 of 512, outputs 103-105 after the 23 dropped ones.
    sh("mkdir -p audio/music audio/util && sox -q -n -r 48000 -c 2 -b 16 -t wav - synth 2 sine 1500 vol 0.5 2>/dev/null"
                " | oggenc -Q -q 8 -o audio/music/tone.ogg - && sox -q -n -r 48000 -c 1 -b 16 -t wav - trim 0 0.2 2>/dev/null"
                " | oggenc -Q -o audio/util/silence.ogg -");
    write("audio/music/music_info.ruk", "tone: { battle: tone.ogg, map: tone.ogg }\n");
    settings.set_int("MusicVolume", 100);
    core->ApplyVolumes();
    auto* music = shared->AddComponent<QuilsicController>(shared->create_entity());
    music->PlayMusic("tone", 999999.0, false);
    for (int i = 0; i < 3; ++i) backend->render(4800);
    MusicVisualizer* v = make();
    v->update();
    ASSERT_EQ(v->orbits[0].size(), 978u);
    const auto oval = uniform_oval(978, 59.0, 236.0, 100);
    size_t peak = 0;
    double most = 0;
    for (size_t i = 0; i < 978; ++i) {
        const Vec2D p = v->orbits[0][i];
        const double bend = std::hypot(p.x - oval[i].x - v->emblem_position.x, p.y - oval[i].y - v->emblem_position.y);
        if (bend > most) most = bend, peak = i;
    }
    EXPECT_GT(most, 5.0);
    const size_t mirrored = 977 - peak;  // the right channel runs backwards round the orbit
    EXPECT_TRUE((peak >= 102 && peak <= 106) || (mirrored >= 102 && mirrored <= 106)) << peak;
    EXPECT_GT(v->pulse, 1.0);
    EXPECT_EQ(orbits_in_mesh(*v), 3u);
}

TEST_F(Visualiser, NoCaptureDrawsNothingButStillBeats) {
    MusicVisualizer* v = make();
    v->advance(std::vector<float>(2048, 0.0f), 0.0);
    v->advance({}, 1.0);
    for (const auto& o : v->orbits) EXPECT_TRUE(o.empty());
    EXPECT_EQ(contours_drawn(*v), 0u);
    v->canvas->rebuild();
    EXPECT_TRUE(v->canvas->mesh.indices.empty());
    EXPECT_DOUBLE_EQ(v->pulse, 1.0);
    EXPECT_DOUBLE_EQ(v->orbit_turn, 0.5);
}

// Piles and clouds move also without a capture. Sprites without art stand in for the clips.
TEST_F(Visualiser, PilesComeCloserAndCloudsDriftAndWrapRound) {
    MusicVisualizer* v = make();
    const auto sprite = [&] {
        Renderer* r = scene->AddComponent<Renderer>(scene->create_entity());
        r->RendererBase::init();
        return r;
    };
    // After 2 s the scroll is 0.1: the first pile stands 2.9 away, the second 1.3 (l = 0.142,
    // still shown) and the third 1.4 (l = 0.076: hidden and sent 20 back).
    v->piles = {{sprite(), 540.0, 360.0, 3.0}, {sprite(), -540.0, 360.0, -1.2}, {sprite(), 540.0, 360.0, -1.3}};
    v->clouds = {{sprite(), 0.8}, {sprite(), -0.6}, {sprite(), -0.9}};
    v->clouds[0].renderer->transform->position.x = 1279.0;
    v->clouds[2].renderer->transform->position.x = -1275.0;
    for (const auto& c : v->clouds) c.renderer->transform->fresh = 0;
    const Random rules = thread_random;
    v->advance({}, 2.0);
    // A wrapped cloud's new height and speed are presentation: the rules stream stays put.
    EXPECT_EQ(thread_random.get().s0, rules.s0);
    EXPECT_EQ(thread_random.get().s3, rules.s3);

    const double l0 = 0.66 * 2.9 + 1.0, l1 = 0.66 * -1.3 + 1.0;
    const Transform* t0 = v->piles[0].renderer->transform;
    EXPECT_NEAR(t0->position.x, 540.0 / l0, 1e-9);
    EXPECT_DOUBLE_EQ(t0->position.y, 360.0);
    EXPECT_DOUBLE_EQ(t0->position.z, 3.0);
    EXPECT_NEAR(t0->scale.x, 1.0 / l0, 1e-9);
    EXPECT_NEAR(v->piles[1].renderer->transform->position.x, -540.0 / l1, 1e-9);
    EXPECT_TRUE(v->piles[1].renderer->visible);
    EXPECT_FALSE(v->piles[2].renderer->visible);
    EXPECT_DOUBLE_EQ(v->piles[2].z, 18.7);

    // The first cloud leaves on the right (1279 + 0.8 x 5 x 2) and comes back on the left moving
    // right; the second drifts left by 6; the third leaves on the left and comes back on the right.
    const Transform* wrapped = v->clouds[0].renderer->transform;
    EXPECT_DOUBLE_EQ(wrapped->position.x, -1280.0);
    EXPECT_GE(v->clouds[0].speed, 0.5);
    EXPECT_LT(v->clouds[0].speed, 1.0);
    EXPECT_LE(wrapped->position.y, 0.0);
    EXPECT_GT(wrapped->position.y, -350.0);
    EXPECT_DOUBLE_EQ(wrapped->position.z, -wrapped->position.y);
    EXPECT_NEAR(wrapped->scale.x, 1.0 - 0.5 * wrapped->position.z / 350.0, 1e-12);
    EXPECT_EQ(wrapped->fresh, 1) << "no blending across the jump";
    EXPECT_DOUBLE_EQ(v->clouds[1].renderer->transform->position.x, -6.0);
    EXPECT_EQ(v->clouds[1].renderer->transform->fresh, 0);
    EXPECT_DOUBLE_EQ(v->clouds[2].renderer->transform->position.x, 1280.0);
    EXPECT_LE(v->clouds[2].speed, -0.5);
    EXPECT_GT(v->clouds[2].speed, -1.0);
}

TEST_F(AudioDataTest, VisualiserWithoutAnAudioDeviceDrawsNothing) {
    SettingsFile settings;
    NullAudioBackend* backend = nullptr;
    use_memory_mixer(settings, backend);
    AudioEngine::backend_factory() = [] {
        auto b = std::make_unique<NullAudioBackend>();
        b->refuse_device = true;
        return std::unique_ptr<AudioBackend>(std::move(b));
    };
    {
        Director director;
        director.context.settings = &settings;
        Scene* scene = director.CreateScene("Test");
        auto* v = scene->AddComponent<MusicVisualizer>(scene->create_entity());
        ASSERT_TRUE(v->FindComponentInAnyScene<QuilsicController>()) << "init makes the music director";
        EXPECT_EQ(AudioEngine::instance(), nullptr);
        for (int i = 0; i < 2; ++i) director.update();
        v->update();
        for (const auto& o : v->orbits) EXPECT_TRUE(o.empty());
        EXPECT_EQ(contours_drawn(*v), 0u);
        EXPECT_DOUBLE_EQ(v->pulse, 1.0);
    }
    end_memory_mixer();
}

}  // namespace
}  // namespace brennic::test
