// The party's cats on a cutscene clip (the boss introductions, the adventure cards, the act
// selection's panel): each cat an animated figure on an entity of its own, whose "CatTest" clip
// is never drawn by itself but only through the clip's places "cat0" to "cat3", which the clip's
// frame scripts hand over with "initCharacterPlaceholder". The cutscene owns its figures and
// destroys them when it ends; a place holds its figure only weakly, so a figure gone first is
// no longer drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/util/ScriptBindings.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Animator;
class Director;
class Renderer;
class Scene;
}  // namespace brennic
namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::menus {

// How the figures of one kind of cutscene stand.
struct CutsceneFigureLook {
    // The animator state table the figures share; a new one shows "idle" in state 0.
    int32_t state_table = 0;
    // What "_DEFAULT" stands for: "F" the front view, "B" the back view.
    std::string facing = "F";
    // State 0's animation; empty: the table's.
    std::string animation;
    // Worn by every figure; empty: each cat's own.
    std::string face;
    // Each figure's inner "ani" clip starts at a frame of its own, so that the cats do not move
    // in step.
    bool random_start_frame = false;
};

using CutsceneFigureList = std::vector<PooledHandle<Renderer>>;

// One figure per cat, in the party's order, in `scene`. Art without the figure's clip gives none.
CutsceneFigureList make_cutscene_figures(Scene& scene, const std::vector<const cats::CatData*>& party,
                                         const CutsceneFigureLook& look);

// The figure's parts and animator; null for a figure gone or never made.
Renderer* figure_at(const CutsceneFigureList& figures, size_t index);
cats::CatParts* figure_parts(const CutsceneFigureList& figures, size_t index);
Animator* figure_animator(const CutsceneFigureList& figures, size_t index);

// "initCharacterPlaceholder": a place named "cat" + i shows figure i at its cat's size, flipped
// when the place is; any other place, or one without its figure, is emptied.
void show_figure_in_place(swf::MovieClip* place, const CutsceneFigureList& figures);

// "SetTilesetFrame": a background clip shows the current tileset's picture.
void show_tileset_frame(Director* director, swf::MovieClip* background);

// Destroys every figure's entity once.
void destroy_cutscene_figures(CutsceneFigureList& figures);

// Binds the two place-side functions on the cutscene's clip. `C` has `figures` and a director.
template <class C> void bind_cutscene_places(swf::DisplayObjectContainer& clip, C* cutscene) {
    const PooledHandle<C> self(cutscene);
    clip.ensureBindings().bind_function("initCharacterPlaceholder", [self](swf::MovieClip* place) {
        if (C* c = self.get()) show_figure_in_place(place, c->figures);
    });
    clip.ensureBindings().bind_function("SetTilesetFrame", [self](swf::MovieClip* background) {
        if (C* c = self.get()) show_tileset_frame(c->director, background);
    });
}

}  // namespace brennic::menus
