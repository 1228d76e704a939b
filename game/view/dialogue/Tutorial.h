// The tutorial guide: the one talking character that accompanies a campaign, on the scene
// "Tutorial" above the game's scenes. A running sequence of the guide locks the input of every
// scene below it; its flags are the player's progress through the tutorial, saved with the
// campaign as "tutorial_tokens"; dismissing it sends it off screen and takes the map's and the
// house's tutorial drivers away.
#pragma once

#include <string>

#include "game/view/dialogue/NPCDialogController.h"

namespace brennic {
class ByteStream;
class Director;
class Scene;
}  // namespace brennic

namespace brennic::dialogue {

class Tutorial : public DeriveComponentWithBoilerplate<Tutorial, NPCDialogController, 2131> {
public:
    static constexpr const char* kScript = "combat_tutorial.ruk";
    static constexpr double kScenePriority = 1.0;

    bool StartSequence(std::string name, cats::CatData* cat, bool once) override;
    void EndSequence() override;
    void Dismiss();
    // "tutorial_tokens": an int64 count, then each flag (prefix included) as a ByteStream string,
    // in ascending byte order. Reads from a reading stream, writes into a writing one. A blob that
    // ends before its count is refused with a message, leaving no flags: a damaged save loses its
    // tutorial progress, not the campaign.
    void SerializeFlags(ByteStream& stream);
    // The driver of a battle by the campaign's act, chapter and kind of map node; none for most.
    void CreateCombatTutorialDriver(Scene* battle);
    void CreateHouseTutorialDriver(Scene* house);
};

// The campaign's guide: made on the scene "Tutorial" (its priority set, with the scene's render
// core, camera and listener) and set up with the combat tutorial's script.
Tutorial* create_guide(Scene& tutorial);
// The guide of a director's campaign: the first live Tutorial of its scenes while a campaign
// director lives, else null.
Tutorial* campaign_guide(Director& director);

}  // namespace brennic::dialogue
