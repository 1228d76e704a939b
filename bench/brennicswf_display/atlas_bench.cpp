// The bitmap atlas on the CPU: preparing bitmaps (scale, border, three mip levels, DXT5) in
// milliseconds per source megapixel, and placing 1,000 padded rectangles into one 4096 layer
// next to stb_rect_pack on the same rectangles in the same order. The rectangles' sides are
// multiples of 32 from 32 to 256 (what compressed slots are), about 124% of a layer in all, so
// the layer fills and occupancy (area placed / layer area) tells the packers apart; rectangles
// that no longer fit are skipped, as the atlas would put them in a new layer.
//   Atlas        the game's candidate-point placement, one rectangle at a time as bitmaps are
//                first drawn
//   StbOnline    stb_rect_pack given one rectangle at a time in the same order
//   StbOffline   stb_rect_pack given all 1,000 at once (it sorts them by height first), which
//                the atlas cannot do: it never knows the next frame's bitmaps
// Baselines and the machine they came from: BASELINE.md in this folder.
#include <benchmark/benchmark.h>
#include <stb/stb_rect_pack.h>

#include <memory>
#include <random>
#include <vector>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/util/SwfLog.h"

using namespace brennic::swf;

namespace {

void quiet(LogLevel, std::string_view, std::string_view) {}

struct Rects {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    int64_t total_area = 0;
};

const Rects& rects() {
    static Rects r = [] {
        Rects out;
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int32_t> side(1, 8);
        for (int i = 0; i < 1000; ++i) {
            out.sizes.emplace_back(side(rng) * 32, side(rng) * 32);
            out.total_area += int64_t{out.sizes.back().first} * out.sizes.back().second;
        }
        return out;
    }();
    return r;
}

constexpr int32_t kLayer = 4096;

void occupancy(benchmark::State& state, int64_t placed_area, int placed) {
    state.counters["occupancy_%"] = 100.0 * static_cast<double>(placed_area) / (double(kLayer) * kLayer);
    state.counters["placed"] = placed;
    state.counters["offered_%"] = 100.0 * static_cast<double>(rects().total_area) / (double(kLayer) * kLayer);
}

void BM_Place_Atlas(benchmark::State& state) {
    int64_t area = 0;
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<BitmapFillAtlas>();
        atlas->AddLayer();
        state.ResumeTiming();
        area = 0;
        placed = 0;
        int32_t slot = 0;
        for (const auto& [w, h] : rects().sizes) {
            const BitmapAtlasTextureInfo r = atlas->layers[0].try_place(w, h, slot++, false);
            if (r.layer >= 0) {
                area += int64_t{w} * h;
                ++placed;
            }
        }
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
    occupancy(state, area, placed);
}

void BM_Place_Stb(benchmark::State& state, bool online) {
    std::vector<stbrp_node> nodes(kLayer);
    std::vector<stbrp_rect> list(rects().sizes.size());
    int64_t area = 0;
    int placed = 0;
    for (auto _ : state) {
        stbrp_context context;
        stbrp_init_target(&context, kLayer, kLayer, nodes.data(), static_cast<int>(nodes.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] = {};
            list[i].id = static_cast<int>(i);
            list[i].w = rects().sizes[i].first;
            list[i].h = rects().sizes[i].second;
        }
        if (online) {
            for (stbrp_rect& r : list)
                stbrp_pack_rects(&context, &r, 1);
        } else {
            stbrp_pack_rects(&context, list.data(), static_cast<int>(list.size()));
        }
        area = 0;
        placed = 0;
        for (const stbrp_rect& r : list)
            if (r.was_packed) {
                area += int64_t{r.w} * r.h;
                ++placed;
            }
    }
    occupancy(state, area, placed);
}

BENCHMARK(BM_Place_Atlas)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Place_Stb, Online, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Place_Stb, Offline, false)->Unit(benchmark::kMicrosecond);

// A bitmap whose decoded pixels are ready: the decoders are measured with the loader.
struct ReadyBitmap : DefineBits {
    std::vector<uint32_t> image;
    ReadyBitmap(int w, int h, std::mt19937& rng) : DefineBits(1) {
        width = static_cast<uint16_t>(w);
        height = static_cast<uint16_t>(h);
        used_clipped = true;
        image.resize(static_cast<size_t>(w) * h);
        // Smooth shapes with noise, premultiplied: closer to painted art than pure noise.
        std::uniform_int_distribution<uint32_t> noise(0, 15);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t a = 255 - static_cast<uint32_t>((x * 255) / w) / 2;
                const uint32_t r = ((x * 7 + y * 3) & 255) * a / 255, g = ((y * 5) & 255) * a / 255;
                const uint32_t b = (noise(rng) * 8) * a / 255;
                image[static_cast<size_t>(y) * w + x] = r | g << 8 | b << 16 | a << 24;
            }
    }
    const uint32_t* decode_pixels() override { return image.data(); }
};

void BM_Prepare(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    const double scale = static_cast<double>(state.range(1)) / 100.0;
    set_log_sink(&quiet);
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<ReadyBitmap>> bitmaps;
    for (int i = 0; i < 4; ++i)
        bitmaps.push_back(std::make_unique<ReadyBitmap>(700 + 40 * i, 500 - 30 * i, rng));
    double megapixels = 0.0;
    for (const auto& b : bitmaps)
        megapixels += b->width * b->height / 1e6;
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<BitmapFillAtlas>();
        BitmapAtlasSettings settings;
        settings.compressed = compressed;
        settings.scale_small = scale;
        atlas->configure(settings);
        for (const auto& b : bitmaps)
            atlas->register_bitmap(*b);
        state.ResumeTiming();
        for (int32_t s = 0; s < static_cast<int32_t>(bitmaps.size()); ++s)
            atlas->slot(s).generate(*atlas);
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
    // Time over thousandths of megapixels: milliseconds per megapixel.
    state.counters["ms/MP"] = benchmark::Counter(megapixels * static_cast<double>(state.iterations()) / 1000.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: compressed (DXT5) or not, scale in percent (100: no resize of the source).
BENCHMARK(BM_Prepare)->Args({1, 100})->Args({1, 75})->Args({0, 100})->Unit(benchmark::kMillisecond);

} // namespace
