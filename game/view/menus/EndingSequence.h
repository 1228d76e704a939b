// The end of a won campaign, after the first ending cutscene: the lab's keeper speaks the
// farewell in a scene of its own, then the second ending, the credits and the last cutscene play,
// and the director takes the player home.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic::dialogue {
class NPCDialogController;
}  // namespace brennic::dialogue

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::menus {

class BeaniesEndingSequence : public DeriveComponentWithBoilerplate<BeaniesEndingSequence, Component, 332> {
public:
    static constexpr const char* kScript = "beanies_gameending.ruk";
    static constexpr const char* kAmbience = "Amb_BeaniesEnding.ogg";

    void init();
    void update() override;

    dialogue::NPCDialogController* dialogue = nullptr;
};

// The last cutscene of the chain: the other ending once the save counts more than one completed
// nuke quest.
std::string final_ending_cutscene(int64_t completed_nuke_quests);

}  // namespace brennic::menus
