#include "game/rules/director/HouseBossSaveScumCutscene.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/director/QuilDirector.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::director {

void HouseBossSaveScumCutscene::update() {
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    if (campaign == nullptr) return;
    DirectorView& view = *campaign->view();
    // Steven has his say about the quit before the battle comes back.
    if (view.guide_in_sequence(*campaign)) return;
    if (view.transition_busy(*campaign)) return;
    const PooledHandle<HouseBossSaveScumCutscene> self(this);
    Scene* own = owning_scene();
    TransitionRequest request;
    request.name = "CircleTransition";
    // Once started, the transition keeps every later update from starting another; headless, the
    // cue runs at once and the scene is marked right away.
    view.begin_transition(*campaign, std::move(request), [self, own] {
        HouseBossSaveScumCutscene* cutscene = self.get();
        if (cutscene == nullptr) return;
        std::function<void()> then = cutscene->continuation;
        if (own != nullptr) own->destroy_requested = true;
        if (then) then();
    });
}

}  // namespace brennic::director
