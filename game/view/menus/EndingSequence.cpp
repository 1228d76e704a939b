/*
 * Waits for the farewell dialogue to end, then chains the second ending, the credits and the last
 * ending, and finally sends the campaign home. Each cutscene starts the next from its callback,
 * and the sequence's own scene is given up as soon as the first one is made. The later steps
 * therefore carry the director pointer and the quest count by value and never touch the component.
 */
#include "game/view/menus/EndingSequence.h"

#include <functional>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/IntroSequence.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::menus {

namespace {

// The adventure's cats shown in a cutscene that has just been made.
void show_ending_cats(SwfCutscene* cutscene) {
    if (cutscene == nullptr || cutscene->entity == nullptr || cutscene->entity->being_destroyed) return;
    Scene* scene = cutscene->owning_scene();
    QuilDirector* campaign = cutscene->director != nullptr ? QuilDirector::live(*cutscene->director) : nullptr;
    if (scene == nullptr) return;
    // Without a live campaign the art component is still added, with an empty list of cats.
    scene->AddComponent<CutsceneCatArt>(
        cutscene->entity, campaign != nullptr ? campaign->GetAdventureCats() : std::vector<const cats::CatData*>{});
}

void ending_goes_home(Director* d) {
    if (QuilDirector* campaign = d != nullptr ? QuilDirector::live(*d) : nullptr) campaign->ReturnToHouseSuccess();
}

// The credits, then the last ending with the cats, then home.
void play_ending_credits(Director* d, int64_t nuke_quests) {
    // The credits get no callback for a newly made cutscene, so no cats are added to them.
    SwfCutscene::PlayCutscene(*d, "credits_2", [d, nuke_quests] {
        SwfCutscene::PlayCutscene(*d, final_ending_cutscene(nuke_quests), [d] { ending_goes_home(d); }, show_ending_cats, true, false);
    }, nullptr, true, false);
}

}  // namespace

std::string final_ending_cutscene(int64_t completed_nuke_quests) {
    // A count of 0 or 1 gives "game_ending_3"; 2 or more gives "game_ending_3_dr".
    return completed_nuke_quests > 1 ? "game_ending_3_dr" : "game_ending_3";
}

void BeaniesEndingSequence::init() {
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || director == nullptr) return;
    set_up_sequence_scene(*this, *own_scene);
    dialogue = own_scene->AddComponent<dialogue::NPCDialogController>(own_scene->create_entity());
    if (dialogue != nullptr) {
        dialogue->init(kScript);
        dialogue->StartSequence("ending", nullptr, false);
    }
    if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) music->SetAmbience(kAmbience, 0.5);
}

void BeaniesEndingSequence::update() {
    if (director == nullptr) return;
    // A null controller counts as a finished farewell, so the cutscenes then start at once.
    if (dialogue != nullptr && dialogue->current_sequence != nullptr) return;
    // With no live campaign, or a save that reported an open error, the count stays 0 and leads to
    // the plain last ending.
    QuilDirector* campaign = QuilDirector::live(*director);
    // Read now, when the farewell is over, not when the last cutscene starts.
    const int64_t nuke_quests =
        campaign != nullptr && campaign->open_error.empty() ? campaign->save.GetIntProperty("GameStat_CountNukeQuestCompletions", 0) : 0;
    Director* d = director;
    // The callback below may run some steps later, so it reaches this component through a handle
    // and skips the scene's removal if the component is gone.
    const PooledHandle<BeaniesEndingSequence> self(this);
    // Asked again every step until the fade starts; the cutscene player drops the repeats while
    // its fade runs, so only one second ending is made.
    SwfCutscene::PlayCutscene(*d, "game_ending_2", [d, nuke_quests] { play_ending_credits(d, nuke_quests); },
                              [self](SwfCutscene* cutscene) {
                                  show_ending_cats(cutscene);
                                  // Requested here rather than right after PlayCutscene, so the
                                  // scene stays and update() keeps asking until the cutscene
                                  // exists.
                                  if (BeaniesEndingSequence* s = self.get())
                                      if (Scene* own = s->owning_scene()) own->destroy_requested = true;
                              },
                              true, false);
}

}  // namespace brennic::menus
