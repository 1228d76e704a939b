// The minecart minigame, a developer toy reached from the launcher: a cat rides a cart along an
// endless track of flat, sloped and curved pieces at constant speed; jump makes the cat hop, down
// and jump make the whole cart jump, down alone makes the cat duck. Obstacles stand on every
// second piece from the eighth on; touching one ends the run, and the minigame builds itself
// again at once in a fresh scene. Score and best score show only on the debug overlay; nothing is
// granted or saved.
//
// World units: a piece is 4 long, x grows along the track and y upwards. Within a fixed step the
// input set reads first, then the player, then the track, then the scene's late update.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/CoreComponents/ControlSet.h"
#include "game/view/minigames/Uses.h"

namespace brennic {
class Animator;
class Camera;
class Director;
class Renderer;
class SwfColliders;
class Transform;
}  // namespace brennic

namespace brennic::minigames {

class MinecartPlayer;
class MinecartScene;

// The scene every run of the minigame lives in.
inline constexpr const char* kMinecartSceneName = "MiniGame";
inline constexpr double kPieceLength = 4.0;

// One kind of track piece: the pieces that may follow it (drawn uniformly, repeats weigh), how
// much higher its right end is, and its height and slope at x inside the piece (0 <= x < 4).
struct MinecartSegment {
    std::vector<int32_t> successors;
    int32_t height_change = 0;
    double (*height)(double) = nullptr;
    double (*slope)(double) = nullptr;
};
// The seven kinds in frame order of the track's clip: flat, straight climb, straight descent,
// curve into the climb, into the descent, out of the descent, out of the climb.
const std::array<MinecartSegment, 7>& minecart_segments();

class MinecartInput : public DeriveComponentWithBoilerplate<MinecartInput, ControlSet, 1290> {
public:
    // Space, up arrow or the pad's bottom face button jump; down arrow or the left stick pushed
    // down duck.
    void init();

    Control jump;
    Control duck;
    BindingGroup jump_group;
    BindingGroup duck_group;
};

class MinecartTrack : public DeriveComponentWithBoilerplate<MinecartTrack, Component, 1293> {
public:
    struct Piece {
        int32_t index = 0;
        int32_t start_height = 0;
        int32_t type = 0;
        Renderer* piece = nullptr;
        Renderer* obstacle = nullptr;
        bool scored = false;
    };

    // Builds the first pieces at once, so that the first frame shows track.
    void init();
    // Builds pieces up to three ahead of the camera, drops those two behind it, and scores each
    // obstacle the player has passed.
    void update() override;

    // The track's height and slope at a world x; 0 where no piece lies.
    double height_at(double x) const;
    double slope_at(double x) const;

    std::array<MinecartSegment, 7> segments;
    Camera* camera = nullptr;
    std::vector<Piece> pieces;
    int32_t next_index = 0;
    int32_t height = 0;
    int32_t type = 0;

private:
    const Piece* piece_at(double x) const;
    void build_piece();
};

class MinecartPlayer : public DeriveComponentWithBoilerplate<MinecartPlayer, Component, 1291> {
public:
    static constexpr int32_t kIdle = 0, kDuck = 1;
    // How long a jump press waits to be used, in seconds.
    static constexpr double kJumpBuffer = 0.25;

    // The cat on an entity of its own over the cart on this one, both with colliders.
    void init();
    void update() override;

    Renderer* cat = nullptr;
    Renderer* cart = nullptr;
    Transform* transform = nullptr;
    Animator* animator = nullptr;
    double speed = 10.0;
    double cat_velocity = 0.0;
    double cart_velocity = 0.0;
    double cat_height = 0.0;
    double cart_height = 0.0;
    bool cat_in_cart = false;
    bool cart_on_track = false;
    double gravity = 30.0;
    double cat_jump_height = 1.75;
    double cart_jump_height = 0.8;
    bool crashed = false;

private:
    bool touches_obstacle(Renderer* part) const;
};

class MinecartScene : public DeriveComponentWithBoilerplate<MinecartScene, Component, 1292> {
public:
    static constexpr int32_t kRenderLayers = 5;
    static constexpr double kPixelsPerUnit = 128.0;

    // Render core, camera, input, track and player, each on an entity of its own.
    void init();
    // Follows the player with the camera; after a crash, hands over to a new run.
    void late_update() override;

    int32_t score = 0;
};

// The best score of the program's run; never stored.
extern int32_t minecart_highscore;

// A new run in a new scene "MiniGame"; null when none can be made.
MinecartScene* open_minecart_minigame(Director& director);

}  // namespace brennic::minigames
