// The party on the transitions that frame an adventure (setting out, coming home, losing): each
// cat of the run drawn into the clip's places "cat0" to "cat3", the party's name, a quote of the
// leading cat and the embark and return lines, filled into the clip's text boxes where it has them.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/view/menus/Uses.h"

namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic {
class Renderer;
class Scene;
}  // namespace brennic

namespace brennic::menus {

// The party drawn into a cutscene clip: a figure on `entity` for each of the first four cats
// whose place "cat" + i the clip has (null for a place the clip lacks), and the places no cat
// stands in hidden.
std::vector<cats::CatParts*> place_party(Scene& scene, Entity* entity, Renderer& clip,
                                         const std::vector<const cats::CatData*>& party);

class CatAdventureCutscene : public DeriveComponentWithBoilerplate<CatAdventureCutscene, Component, 455> {
public:
    // Fills the clip of the entity's renderer; without a renderer nothing is shown.
    void init(CatAdventureCutsceneConfig config);

    CatAdventureCutsceneConfig config;
    // One per cat of the run, in the run's order; the cat of place "cat" + i.
    std::vector<cats::CatParts*> figures;
};

}  // namespace brennic::menus
