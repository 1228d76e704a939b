// The party on the transitions that frame an adventure (setting out, coming home, losing) and on
// the act selection's panel: each cat of the run an animated figure, standing and facing as the
// configuration says, shown in the clip's places "cat0" to "cat3"; the party's name, a quote of
// the leading cat and the embark and return lines, filled into the clip's text boxes where it has
// them. The clip's "PlayCatTalkAnimation" has the leading cat speak.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/view/menus/CutsceneFigures.h"
#include "game/view/menus/Uses.h"

namespace brennic::menus {

class CatAdventureCutscene : public DeriveComponentWithBoilerplate<CatAdventureCutscene, Component, 455> {
public:
    // Fills the clip of the entity's renderer; without a renderer nothing is shown.
    void init(CatAdventureCutsceneConfig config);
    void end() override;
    // The clip's cue: the leading cat plays the talk animation and says the voice.
    void PlayCatTalkAnimation();

    CatAdventureCutsceneConfig config;
    // One per cat of the run, in the run's order; the cat of place "cat" + i.
    CutsceneFigureList figures;
};

}  // namespace brennic::menus
