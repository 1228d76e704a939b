// The run's end, played as an instant status: a fade, the ending cutscene, then the ending sequence.
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace game_ending_rows {

// After the fade: the battle is finished and its chapter's map goes (unless this is a developer's
// battle), the ending cutscene plays, and once it ends the ending sequence takes over in a
// cutscene scene of its own.
void end_the_run(Director* engine, const PooledHandle<Character>& ended_by) {
    director::QuilDirector* campaign = engine ? director::QuilDirector::live(*engine) : nullptr;
    if (!campaign) return;
    const bool developer_battle = campaign->debug_launch;
    if (!developer_battle) {
        // The run's cats come back from the board and the boss's node counts as done before the
        // map that finishing shows again is put away.
        if (Character* c = ended_by.get(); c && c->entity && c->entity->scene)
            if (auto* level = static_cast<battlefield::Level*>(c->entity->scene->first_of_type(battlefield::Level::kTypeId)))
                level->FinishBattle();
        engine->DeactivateScene("Map");
    }
    const PooledHandle<director::QuilDirector> run(campaign);
    director::CutscenePlay how{.with_cat_art = true};
    for (const cats::CatData* cat : campaign->GetAdventureCats()) how.cats.push_back(cat->id);
    campaign->view()->play_cutscene(
        *campaign, "game_ending_1", std::move(how),
        [ended_by, developer_battle] {
            // A developer's battle has no run to go back to: its board goes with the cutscene.
            if (Character* c = ended_by.get(); developer_battle && c && c->entity && c->entity->scene)
                c->entity->scene->destroy_requested = true;
        },
        [run] {
            if (director::QuilDirector* d = run.get()) d->OpenPlace(director::Place::EndingSequence);
        });
}

// The run ends: behind "FadeToBlack" when asked with an amount, at once with 0. The battle's turns
// stop for the fade, and for good when another transition already runs and nothing follows.
// Without a campaign (a battle played by the automatic player) there is no run to end and nothing
// would ever let the turns go on again, so the battle is left to end as any other.
void trigger_game_ending(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    Director* engine = target->director;
    const PooledHandle<Character> ended_by(target);
    director::QuilDirector* campaign = engine ? director::QuilDirector::live(*engine) : nullptr;
    if (campaign == nullptr) return;
    if (amount == 0) {
        end_the_run(engine, ended_by);
        return;
    }
    if (director::DirectorView* view = campaign ? campaign->view() : nullptr; view && !view->transition_busy(*campaign)) {
        director::TransitionRequest fade;
        fade.name = "FadeToBlack";
        view->begin_transition(*campaign, std::move(fade), [engine, ended_by] { end_the_run(engine, ended_by); });
    }
    if (ended_by.get() && target->entity && target->entity->scene && !target->entity->being_destroyed)
        target->entity->scene->AddComponent<PendingAnimationTag>(target->entity);
}

constexpr InstantEffect kGameEndingEffects[] = {
    {"TriggerGameEnding", &trigger_game_ending},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kGameEndingEffects); ++i) {
        if (i > 0 && !(kGameEndingEffects[i - 1].name < kGameEndingEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kGameEndingEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace game_ending_rows

std::span<const InstantEffect> game_ending_effects() { return game_ending_rows::kGameEndingEffects; }

}  // namespace brennic::passives
