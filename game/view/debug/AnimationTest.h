// The cat animation tester of the developer launcher: ten cats on random cells of a 10 by 10
// board in front of the alley, all showing one symbol ("CatTest", the cat rig, unless the console's
// "movieclip" chose another), each stopped on a frame. Keys: F the next face; H, N, M and W the
// next hat, neck item, mask and weapon; the arrows every cat's next or previous labelled frame; R
// or 0 ten new cats, 1 to 9 that many (partly redrawn body parts); L colours six limbs flat so
// their sides can be told apart; P hides or shows the board's shadows. Console: "go" a frame number
// or label, "lookup" the labels holding a piece of text, "movieclip" another exported symbol. What
// the first cat shows is written on the debug text overlay. Edits of the particle definitions and
// of the combat sound set are picked up while it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/debug/Uses.h"
#include "resource_manager/FileWatch.h"

namespace brennic {
class Director;
class Entity;
namespace swf {
class MovieClip;
}  // namespace swf
namespace cats {
class CatParts;
struct CatVisuals;
}  // namespace cats
}  // namespace brennic

namespace brennic::debug {

class AnimationTest : public DeriveComponentWithBoilerplate<AnimationTest, Component, 271> {
public:
    static constexpr const char* kDefaultClip = "CatTest";
    static constexpr const char* kScene = "AniTests";
    static constexpr const char* kParticleFile = "data/particles.ruk";
    static constexpr int32_t kCats = 10;
    static constexpr int32_t kGridSize = 10;
    // The six limbs' colours and their legend, in the legend's order.
    static constexpr const char* kLegend[] = {"Right Arm: Blue",   "Right Leg: Red",   "Right Ear: White",
                                              "Left Arm:  Yellow", "Left Leg:  Green", "Left Ear:  Black"};

    void init(std::string clip);
    void update() override;

    void apply_items();
    void apply_limb_colours();
    // The console's commands, as their handlers run them.
    void go(const std::string& frame_or_label);
    std::string lookup(const std::string& piece) const;
    void movieclip(const std::string& export_name);
    // Every cat goes; n new ones stand on n different random cells.
    void respawn(int32_t n);
    // Every cat to its clip's next (+1) or previous (-1) frame that carries a label.
    void step_labelled(int32_t direction);
    // The overlay's lines of this step, as the update writes them.
    std::vector<std::string> overlay_lines() const;

    FileWatch particles_watch;
    std::vector<std::string> animation_names;
    std::string clip_name = kDefaultClip;
    int32_t face_index = 1;
    int32_t head_item = -1, neck_item = -1, face_item = -1, weapon_item = -1;
    int32_t head_item_count = 0, neck_item_count = 0, face_item_count = 0, weapon_count = 0;
    bool show_limb_colours = false;
    // What P switches: the shadows of the cats, shown at start.
    bool shadows_shown = true;

private:
    // A cat of the shown symbol on the cell; looks of a new cat, or null for random ones.
    cats::CatParts* place_cat(int32_t x, int32_t y, const cats::CatVisuals* looks);
    void copy_face(cats::CatParts& cat) const;
    void register_commands();
};

// The clip a cat of the tester shows (null when its renderer shows none).
swf::MovieClip* cat_clip(const cats::CatParts& cat);

// Opens the tester in a new scene "AniTests" showing the symbol.
AnimationTest* open_animation_test(Director& director, const std::string& clip = AnimationTest::kDefaultClip);

}  // namespace brennic::debug
