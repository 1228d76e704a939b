/*
 * Draws the playing music as an atom: three closed orbits, each with an electron, round a pulsing
 * emblem in front of drifting clouds and passing cat piles. init builds the view and the sprites
 * and starts the radio; each update fetches the captured samples and passes them to advance, which
 * does all the work of a frame. The upright orbit is bent by the spectrum of both channels, the
 * two tilted ones by the left and right waveforms. Emblem, piles and clouds move even without a
 * capture, while the orbits need more than 32 samples per channel.
 */
#include "game/view/music/MusicVisualizer.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/music/QuilsicController.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::music {
namespace {

using Complex = std::complex<float>;

// Recursive Fourier transform: the even and odd samples are transformed apart and then combined.
// Splitting into equal halves works at every level only for a length that is a power of two.
std::vector<Complex> dft(const std::vector<Complex>& x) {
    const size_t n = x.size();
    if (n <= 1) return x;
    std::vector<Complex> even(n / 2), odd(n / 2);
    for (size_t i = 0; i < n / 2; ++i) {
        even[i] = x[2 * i];
        odd[i] = x[2 * i + 1];
    }
    even = dft(even);
    odd = dft(odd);
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n / 2; ++k) {
        const float angle = -2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
        const Complex t = std::polar(1.0f, angle) * odd[k];
        // The factor for k + n/2 is the negative of the one for k, so one product serves both
        // outputs.
        out[k] = even[k] + t;
        out[k + n / 2] = even[k] - t;
    }
    return out;
}

// Unit normals of each point of a closed path: the sum of the left-hand normals of its two
// segments, made unit; zero where they cancel or both segments have no length.
std::vector<Vec2D> path_normals(const std::vector<Vec2D>& p) {
    const size_t n = p.size();
    std::vector<Vec2D> out(n);
    auto normal = [](Vec2D a, Vec2D b) {
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return len > 0.0 ? Vec2D{-dy / len, dx / len} : Vec2D{};
    };
    for (size_t i = 0; i < n; ++i) {
        // Adding n - 1 instead of subtracting 1 keeps the unsigned index from going below zero at
        // the first point.
        const Vec2D a = normal(p[(i + n - 1) % n], p[i]), b = normal(p[i], p[(i + 1) % n]);
        const Vec2D s{a.x + b.x, a.y + b.y};
        const double len = std::hypot(s.x, s.y);
        out[i] = len > 0.0 ? Vec2D{s.x / len, s.y / len} : Vec2D{};
    }
    return out;
}

// Brings any position, negative ones included, into 0 to n - 1; n must not be 0. The remainder of
// a negative number is negative in C++, hence the correction: -4 with n = 12 gives 8.
size_t wrap_index(double v, size_t n) {
    const long long m = static_cast<long long>(n);
    long long k = static_cast<long long>(std::floor(v)) % m;
    return static_cast<size_t>(k < 0 ? k + m : k);
}

// Distance along a closed path, the shorter way round: points 1 and 9 of 10 are 2 apart, not 8.
double circular_distance(size_t i, size_t k, size_t n) {
    const size_t d = i > k ? i - k : k - i;
    return static_cast<double>(std::min(d, n - d));
}

// Turns a point by 60 degrees, the direction given by sign (1 or -1); 0.5 and 0.866 are the cosine
// and sine. Together with the upright oval this spreads the three orbits evenly.
Vec2D rotate(Vec2D p, double sign) {
    return {0.5 * p.x - sign * 0.866 * p.y, sign * 0.866 * p.x + 0.5 * p.y};
}

}  // namespace

// Folds the upper half of the transform onto the lower, so n samples give (n + 1) / 2 values. For
// 4 samples these are |x0| + |x3| and |x1| + |x2|.
Series magnitude_spectrum(const Series& in) {
    const size_t n = in.size();
    if (n <= 1) return in;
    std::vector<Complex> x(in.begin(), in.end());
    x = dft(x);
    Series out((n + 1) / 2);
    for (size_t k = 0; k < out.size(); ++k) out[k] = std::abs(x[k]) + std::abs(x[n - 1 - k]);
    return out;
}

// Output band i gathers the input from i*i/m to (i+1)*(i+1)/m, so low frequencies get narrow bands
// and high ones wide bands. With m = 4, band 2 covers 1 to 2.25, which is in[1] plus a quarter of
// in[2]; band 3 takes the other three quarters and in[3].
Series quadratic_rebin(const Series& in) {
    const size_t m = in.size();
    const double md = static_cast<double>(m);
    Series out;
    for (size_t i = 0; i < m; ++i) {
        const double d = (static_cast<double>(i) / md) * (static_cast<double>(i) / md) * md;
        const double c = (static_cast<double>(i + 1) / md) * (static_cast<double>(i + 1) / md) * md;
        const size_t fd = static_cast<size_t>(std::floor(d)), fc = static_cast<size_t>(std::floor(c));
        // Bands that begin inside bin 0 are left out, which keeps the signal's constant part out
        // of the picture. The result is therefore shorter than the input.
        if (fd == 0) continue;
        // The last band ends exactly at m, one past the input, so reads there must give 0.
        auto at = [&](size_t j) { return j < m ? static_cast<double>(in[j]) : 0.0; };
        double sum;
        if (fd == fc) {
            sum = at(fd) * (c - d);
        } else {
            sum = at(fd) * (1.0 - (d - static_cast<double>(fd))) + at(fc) * (c - static_cast<double>(fc));
            for (size_t j = fd + 1; j < fc; ++j) sum += at(j);
        }
        out.push_back(static_cast<float>(sum));
    }
    return out;
}

// Smooths round the ends, since the series is laid on a closed orbit and its last value meets its
// first. Dividing by the total of the 40 weights leaves a constant series unchanged.
Series gaussian_smooth(const Series& in) {
    const size_t n = in.size();
    std::array<double, 40> kernel{};
    double total = 0.0;
    for (size_t t = 0; t < kernel.size(); ++t) {
        const double x = static_cast<double>(t) - 20.0;
        // A bell curve with a standard deviation of 5 samples: a neighbour 5 away weighs about
        // 0.61 of the centre.
        kernel[t] = std::exp(-0.02 * x * x);
        total += kernel[t];
    }
    Series out(n);
    for (size_t j = 0; j < n; ++j) {
        double sum = 0.0;
        for (size_t t = 0; t < kernel.size(); ++t) {
            const long long idx = (static_cast<long long>(j) + static_cast<long long>(t) - 20) % static_cast<long long>(n);
            sum += kernel[t] / total * static_cast<double>(in[static_cast<size_t>(idx < 0 ? idx + static_cast<long long>(n) : idx)]);
        }
        out[j] = static_cast<float>(sum);
    }
    return out;
}

// Returns segs points spaced evenly by length along the oval, not by angle, which would crowd them
// at the narrow ends. It walks a path oversampling times finer and keeps a point each time another
// segs-th of the perimeter has been covered.
std::vector<Vec2D> uniform_oval(size_t segs, double rx, double ry, size_t oversampling) {
    BR_ASSERT(segs % 2 == 0, "segs%2==0");
    std::vector<Vec2D> res;
    if (segs == 0) return res;
    const size_t count = segs * oversampling;
    std::vector<Vec2D> p(count);
    for (size_t j = 0; j < count; ++j) {
        // The path starts at (0, -ry), the top of the screen with y down, and goes towards
        // negative x.
        const double theta = -std::numbers::pi - 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(count);
        p[j] = {-rx * std::sin(theta), ry * std::cos(theta)};
    }
    auto seg = [&](size_t j) {
        const Vec2D a = p[j], b = p[(j + 1) % count];
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    double perimeter = 0.0;
    for (size_t j = 0; j < count; ++j) perimeter += seg(j);
    double budget = 0.0;
    for (size_t j = 0; j < count && res.size() < segs; ++j) {
        if (budget <= 0.0) {
            res.push_back(p[j]);
            // Added to the budget rather than assigned, so that the small overshoot at one point
            // is made up at the next and does not build up.
            budget += perimeter / static_cast<double>(segs);
        }
        budget -= seg(j);
    }
    BR_ASSERT(res.size() == segs, "res.size() == segs");
    return res;
}

// Shortens the series by 2 * half_overlap and blends its ends so that it can be laid round a
// closed path. An input no longer than the two overlaps has no body left and gives an empty
// series.
Series make_looping(const Series& original, size_t half_overlap) {
    const size_t n = original.size();
    BR_ASSERT(n > half_overlap * 2, "original.size() > half_overlap*2");
    if (n <= half_overlap * 2) return {};
    const size_t h = half_overlap;
    const double span = 2.0 * static_cast<double>(h);
    Series out(n - 2 * h);
    for (size_t i = 0; i < out.size(); ++i) {
        // The body is the input shifted by h; its first h values fade in from the input's far
        // end (i - h, wrapped) so that the last output runs into the first without a jump.
        double v = original[i + h];
        if (i < h) {
            const double w = 0.5 + static_cast<double>(i) / span;
            v = w * original[i + h] + (1.0 - w) * original[(i + n - h) % n];
        } else if (i >= out.size() - h) {
            // The last h values lead into the first output's mix: fade towards input i + 3h.
            const double w = 0.5 * static_cast<double>(out.size() - i) / static_cast<double>(h);
            // At the last output the second weight is just under one half and falls on input h -
            // 1. One step further would be the even mix of inputs n - h and h, which is exactly
            // output 0.
            v = (0.5 + w) * original[i + h] + (0.5 - w) * original[(i + 3 * h) % n];
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

void MusicVisualizer::init() {
    Entity* view = owning_scene()->create_entity();
    // The art and the orbits are laid out in screen pixels, y down, round the origin.
    if (RenderCore* core = owning_scene()->AddComponent<RenderCore>(view, 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (Camera* camera = owning_scene()->AddComponent<Camera>(view)) {
        camera->pixels_per_unit = 1.0;
        camera->y_sign = 1;
        camera->set_main();
    }
    if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
        // The radio puts its songs on layer 3 only, so that layer has to be chosen before the
        // station starts.
        music->layer = 3;
        music->StartRadio("all", "auto", "begin", 0.5);
    }
    canvas = AddComponent<Canvas>();
    if (canvas) canvas->layer = 30;
    pulse = 0.0;
    energy_history.fill(0.0);

    for (size_t i = 0; i < electron_sprites.size(); ++i) {
        electron_sprites[i] = add_sprite("MV_Atom", 31, {});
        // The electrons of the two tilted orbits are drawn at two thirds of the size of the first.
        if (electron_sprites[i] && i > 0) electron_sprites[i]->transform->scale = {0.66, 0.66};
    }
    emblem = add_sprite("MV_Catprint", 31, {});
    add_sprite("MV_Background", 0, {-640.0, -360.0, 0.0});
    add_sprite("MV_Overlay", 31, {-640.0, -360.0, 0.0});
    if (RenderCore* core = FindSceneComponent<RenderCore>()) {
        // Clouds and piles change their depth while they move, so their layers draw by depth
        // instead of by order of creation.
        for (int32_t layer : {4, 7})
            if (static_cast<size_t>(layer) < core->layers.size()) core->get_layer(layer)->sort_by_transform_depth();
    }
    // Twenty pairs of piles, left and right, one unit of depth apart from -2 to 17. A pile that
    // has gone by moves back 20 units, which keeps the row's spacing.
    for (int i = 0; i < 20; ++i) {
        for (double home_x : {-540.0, 540.0}) {
            Renderer* r = add_sprite("MV_CatPile", 7, {home_x, 360.0, 0.0});
            if (!r) continue;
            r->transform->rotation = random_double(-5.0, 5.0, thread_visual_random);
            r->transform->flip.x = i % 2 == 0 ? -1.0 : 1.0;
            piles.push_back({r, home_x, 360.0, static_cast<double>(i) - 2.0});
        }
    }
    for (int i = 0; i < 8; ++i) {
        Cloud cloud{add_sprite("MV_Cloud", 4, {}), 0.0};
        // Only clouds with a renderer are kept, so the per-frame update can use it without a test.
        if (!cloud.renderer) continue;
        cloud.renderer->transform->position.x = random_double(-1280.0, 1280.0, thread_visual_random);
        place_cloud(cloud);
        cloud.speed = (0.5 + 0.5 * random_unit(thread_visual_random)) * (random_unit(thread_visual_random) < 0.5 ? -1.0 : 1.0);
        clouds.push_back(cloud);
    }
}

// Null when there is no shell or the clip is not in it; callers then go on without that sprite.
// Each sprite gets an entity of its own, and so a transform of its own.
Renderer* MusicVisualizer::add_sprite(const char* clip, int32_t layer, Vec3D at) {
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(clip)) return nullptr;
    Renderer* r = owning_scene()->AddComponent<Renderer>(owning_scene()->create_entity(), std::string(clip));
    if (!r) return nullptr;
    r->set_layer(layer);
    r->transform->position = at;
    return r;
}

// A new height, depth, size and facing for a cloud (its x is the caller's).
void MusicVisualizer::place_cloud(Cloud& cloud) {
    Transform* t = cloud.renderer->transform;
    t->position.y = -350.0 * random_unit(thread_visual_random);
    t->position.z = -t->position.y;
    // Higher clouds count as farther away: at y = 0 the scale is 1, at y = -350 the depth is 350
    // and the scale 0.5.
    const double scale = 1.0 - 0.5 * t->position.z / 350.0;
    t->scale = {scale, scale};
    t->flip.x = random_unit(thread_visual_random) < 0.5 ? -1.0 : 1.0;
}

void MusicVisualizer::update_piles_and_clouds(double dt) {
    for (CatPile& pile : piles) {
        // f is the pile's distance from the viewer and l the divisor of its perspective. At f = 0
        // a pile has full size at its home x; at f = 5, l is 4.3, so it shrinks to about 0.23 and
        // x = 540 moves in to about 126.
        const double f = pile.z - pile_scroll;
        const double l = 0.66 * f + 1.0;
        Renderer* r = pile.renderer;
        // The pile has passed the viewer. Moving it back here also keeps the divisions below away
        // from zero and negative values; it shows again on the next update.
        if (l <= 0.1) {
            r->visible = false;
            pile.z += 20.0;
            continue;
        }
        r->visible = true;
        r->transform->position = {pile.home_x / l, pile.home_y, pile.z};
        r->transform->scale = {1.0 / l, 1.0 / l};
        // The fog is full from a distance of 5 on, where the clip's own colours are multiplied by
        // 0 and only the added grey is left.
        const float fog = static_cast<float>(std::clamp(0.2 * f, 0.0, 1.0));
        if (swf::MovieClip* clip = r->get_movieclip()) {
            for (int c = 0; c < 3; ++c) {
                clip->color_transform.mult[c] = 1.0f - fog;
                clip->color_transform.add[c] = 0.8352941f * fog;
            }
        }
    }
    for (Cloud& cloud : clouds) {
        Transform* t = cloud.renderer->transform;
        t->position.x += cloud.speed * 5.0 * dt;
        if (t->position.x >= -1280.0 && t->position.x <= 1280.0) continue;
        const bool left_side = t->position.x < -1280.0;
        // A cloud that leaves on one side enters on the other and keeps its direction, with a new
        // speed between 0.5 and 1 in size.
        t->position.x = left_side ? 1280.0 : -1280.0;
        cloud.speed = (left_side ? -1.0 : 1.0) * (0.5 + 0.5 * random_unit(thread_visual_random));
        place_cloud(cloud);
        if (swf::MovieClip* clip = cloud.renderer->get_movieclip()) {
            clip->removeAllChildren();
            clip->restart();
        }
        t->fresh = 1;  // no blending across the jump
    }
}

void MusicVisualizer::update() {
    std::vector<float> samples;
    // Only read: init made the director; without one there is nothing to show.
    if (auto* music = FindComponentInAnyScene<QuilsicController>()) samples = music->GetCapturedSamples();
    advance(samples, scaled_dt());
}

// Advances and draws one frame. The samples are interleaved, left then right; an odd one at the
// end belongs to no pair and is used for the energy only.
void MusicVisualizer::advance(const std::vector<float>& samples, double dt) {
    if (canvas) canvas->Clear();
    Series left, right;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
    }
    bob_phase += 0.2 * dt;
    pile_scroll += 0.05 * dt;
    // Counted in whole turns, so an electron goes round once in two seconds.
    orbit_turn += 0.5 * dt;

    double energy = 0.0;
    for (float v : samples) energy += static_cast<double>(v) * static_cast<double>(v);
    // The oldest energy drops out at the front and this frame's goes in at the back, so the mean
    // below includes it.
    std::copy(energy_history.begin() + 1, energy_history.end(), energy_history.begin());
    energy_history.back() = energy;
    double mean = 0.0;
    for (double e : energy_history) mean += e;
    mean /= static_cast<double>(kHistory);
    // Half the old pulse and half the ratio of this frame's energy to the recent mean, never below
    // 1. From a pulse of 1, a frame about twice as loud as the mean gives about 1.5. The added
    // 0.01 makes silence a ratio of 1 instead of a division by zero.
    pulse = std::max(1.0, ((energy + 0.01) / (mean + 0.01) + pulse) / 2.0);
    // The arc tangent limits the emblem: its scale is about 0.79 at rest and stays below 1.58
    // however loud the music gets.
    emblem_scale = std::atan(pulse);
    if (emblem) emblem->transform->scale = {emblem_scale, emblem_scale};
    update_piles_and_clouds(dt);

    const Series l = quadratic_rebin(magnitude_spectrum(left));
    const Series r = quadratic_rebin(magnitude_spectrum(right));

    Vec2D camera_at;
    if (Camera* camera = Camera::find_main(owning_scene()))
        if (auto* t = camera->GetComponent<Transform>()) camera_at = {t->position.x, t->position.y};
    const Vec2D centre{camera_at.x, camera_at.y + 20.0 * (std::cos(bob_phase) + 1.0)};
    emblem_position = centre;
    if (emblem) emblem->transform->position = {centre.x, centre.y, 0.0};
    // Cleared before the early return, so that no orbit of an earlier frame is left when the
    // capture is empty.
    for (auto& o : orbits) o.clear();
    // 32 is twice the overlap of 16 passed to make_looping below, which needs more samples than
    // that.
    if (left.size() <= 32) return;  // no capture: nothing to draw

    // The right spectrum follows the left one reversed, so the high ends meet in the middle and
    // the low ends where the orbit closes. Both have the same length, which gives the even count
    // uniform_oval asks for.
    Series s = l;
    s.insert(s.end(), r.rbegin(), r.rend());
    s = gaussian_smooth(s);
    if (canvas) {
        LineStyle style;
        style.color = {189.0f / 255.0f, 189.0f / 255.0f, 189.0f / 255.0f, 1.0f};
        // The further values in the canvas's order: width, join (round), cap (15: none of the
        // named ones, so round), miter limit.
        style.width = 1.0;
        style.join = 1;
        style.cap = 15;
        style.miter_limit = 2.0;
        canvas->SetLineStyle(style);
    }
    // Done only after the spectra were taken from the full samples. Both channels shrink by the
    // same 32 values, so the one oval b fits either of them.
    left = make_looping(left, 16);
    right = make_looping(right, 16);

    const std::vector<Vec2D> a = uniform_oval(s.size(), 59.0, 236.0, 100);
    const std::vector<Vec2D> b = uniform_oval(left.size(), 59.0, 236.0, 100);
    const size_t m = a.size(), o = b.size();
    const size_t k1 = wrap_index(static_cast<double>(m) * orbit_turn, m);
    // The electrons of the tilted orbits run a third of a turn ahead of and behind the first.
    const size_t k2 = wrap_index(static_cast<double>(o) * (orbit_turn + 1.0 / 3.0), o);
    const size_t k3 = wrap_index(static_cast<double>(o) * (orbit_turn - 1.0 / 3.0), o);

    auto draw = [&](const std::vector<Vec2D>& path, std::vector<Vec2D>& kept) {
        kept = path;
        if (!canvas) return;
        // MoveTo opens a new contour only after one with points: the cleared canvas's first
        // contour must take the first orbit, or the shape is not drawn at all.
        canvas->MoveTo(path.front().x, path.front().y);
        for (size_t i = 1; i < path.size(); ++i) canvas->LineTo(path[i].x, path[i].y);
        canvas->ClosePath();
    };

    {
        const std::vector<Vec2D> n = path_normals(a);
        std::vector<Vec2D> path(m);
        Vec2D sum{};
        double weights = 0.0;
        for (size_t i = 0; i < m; ++i) {
            const double f = s[i];
            // The exponential presses weak bands flat and lets strong ones through: 0.1 moves the
            // point by practically nothing, 1 by about 8 pixels. Values of 0 or less are taken out
            // first, as the formula divides by f squared.
            const double g = f > 0.0 ? std::exp(-0.2 / (f * f)) * std::sqrt(f) * 10.0 : 0.0;
            const Vec2D d{g * n[i].x, g * n[i].y};
            path[i] = {a[i].x + d.x + centre.x, a[i].y + d.y + centre.y};
            // The electron follows an average of the shifts around its place, so it glides instead
            // of jumping with single points. A point 20 steps away weighs about 0.37; the
            // electron's own point weighs 1, so the sum of weights is never zero.
            const double dist = circular_distance(i, k1, m), w = std::exp(-0.0025 * dist * dist);
            sum = {sum.x + w * d.x, sum.y + w * d.y};
            weights += w;
        }
        electrons[0] = {a[k1].x + centre.x + sum.x / weights, a[k1].y + centre.y + sum.y / weights};
        draw(path, orbits[0]);
    }
    const std::vector<Vec2D> nb = path_normals(b);
    // Draws one tilted orbit from a waveform, which must be as long as b, and places the electron
    // of that slot.
    auto wave_orbit = [&](const Series& wave, double sign, size_t k, size_t slot) {
        const size_t count = wave.size();
        std::vector<Vec2D> path(o);
        Vec2D sum{};
        double weights = 0.0;
        for (size_t i = 0; i < o; ++i) {
            // The wave is laid on a quarter of a round away from the path's start. A sample of 0.5
            // moves its point 40 pixels along the normal.
            const double amp = static_cast<double>(wave[(i + count / 4) % count]) * 80.0;
            // Shift and oval are turned by the same angle, so the normals worked out once for the
            // upright oval serve both tilted ones.
            const Vec2D d = rotate({amp * nb[i].x, amp * nb[i].y}, sign);
            const Vec2D q = rotate(b[i], sign);
            path[i] = {q.x + d.x + centre.x, q.y + d.y + centre.y};
            const double dist = circular_distance(i, k, o), w = std::exp(-0.0025 * dist * dist);
            sum = {sum.x + w * d.x, sum.y + w * d.y};
            weights += w;
        }
        const Vec2D at = rotate(b[k], sign);
        electrons[slot] = {at.x + centre.x + sum.x / weights, at.y + centre.y + sum.y / weights};
        draw(path, orbits[slot]);
    };
    wave_orbit(left, 1.0, k2, 1);
    wave_orbit(right, -1.0, k3, 2);
    // The electron positions are kept even when a sprite is missing; only the sprite's own move is
    // skipped.
    for (size_t i = 0; i < electrons.size(); ++i)
        if (electron_sprites[i]) electron_sprites[i]->transform->position = {electrons[i].x, electrons[i].y, 0.0};
}

}  // namespace brennic::music
