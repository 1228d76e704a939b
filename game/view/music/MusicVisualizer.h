// The radio-mode screen: it plays the house radio and draws the music as an atom of three
// elliptical orbits on a canvas. The upright orbit is bent by the spectrum of both channels, the
// two tilted ones by the left and right waveforms; a marker runs round each orbit and an emblem
// at the centre swells with the beat. The audio is read from the music director's capture only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/music/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Canvas;
class Renderer;
}  // namespace brennic

namespace brennic::music {

using Series = std::vector<float>;

// |X[k]| + |X[N-1-k]| for k < ceil(N/2), X the DFT of the series (N a power of two).
Series magnitude_spectrum(const Series& in);
// Sums the input over bins whose edges grow with the square of the index; bins starting in the
// first input are dropped.
Series quadratic_rebin(const Series& in);
// Circular smoothing with a 40-tap Gaussian (sigma 5) normalised to 1.
Series gaussian_smooth(const Series& in);
// `segs` points evenly spaced along the perimeter of the ellipse with radii rx, ry.
std::vector<Vec2D> uniform_oval(size_t segs, double rx, double ry, size_t oversampling);
// A series 2 x half_overlap shorter that loops without a jump (cross-faded at the seam).
Series make_looping(const Series& original, size_t half_overlap);

class MusicVisualizer : public DeriveComponentWithBoilerplate<MusicVisualizer, Component, 1334> {
public:
    static constexpr size_t kHistory = 60;

    void init();
    void update() override;
    // One frame from the captured interleaved stereo samples (empty when there is no capture).
    void advance(const std::vector<float>& samples, double dt);

    Canvas* canvas = nullptr;
    double bob_phase = 0.0;
    double pile_scroll = 0.0;
    double orbit_turn = 0.0;
    double pulse = 0.0;
    std::array<double, kHistory> energy_history{};
    // Where the emblem and the three orbit markers stand after the last frame, and the emblem's scale.
    Vec2D emblem_position;
    double emblem_scale = 1.0;
    std::array<Vec2D, 3> electrons{};
    // The art; each is null when the loaded files lack its clip (the orbits still draw).
    Renderer* emblem = nullptr;
    std::array<Renderer*, 3> electron_sprites{};
    struct CatPile {
        Renderer* renderer = nullptr;
        double home_x = 0.0, home_y = 0.0, z = 0.0;
    };
    struct Cloud {
        Renderer* renderer = nullptr;
        double speed = 0.0;
    };
    std::vector<CatPile> piles;
    std::vector<Cloud> clouds;
    // The closed paths of the last frame (spectrum, left, right), empty when nothing was drawn.
    std::array<std::vector<Vec2D>, 3> orbits;

private:
    Renderer* add_sprite(const char* clip, int32_t layer, Vec3D at);
    void place_cloud(Cloud& cloud);
    void update_piles_and_clouds(double dt);
};

}  // namespace brennic::music
