// A campaign on the alley's map through the game's own view: a director with the demo's content,
// the transition layer, a new slot in `saves` and three new cats in the party, on the shell the
// caller gives (its art drawn or not). What each cat carries is the caller's.
#pragma once

#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/menus/Menus.h"

namespace brennic::test {

struct AlleyOnTheView {
    // `before_map` runs in the director's work once the party is made, before the map opens.
    AlleyOnTheView(Shell& shell, const std::string& saves, uint64_t seed,
                   const std::function<void(director::QuilDirector&)>& before_map = {}) {
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        engine.context.shell = &shell;
        install_widget_services();
        widget_hooks().instantiate_symbol = [&shell](const std::string& name) { return shell.instantiate(name); };
        director::set_saves_user_folder(engine.context, saves);
        view.engine = &engine;
        director::set_director_view(engine.context, &view);
        TransitionScene::create_layer(engine);
        engine.seed_random(seed);
        auto work = engine.use_streams();
        campaign = engine.shared_scene->AddComponent<director::QuilDirector>(engine.shared_scene->create_entity(),
                                                                             std::string("steamcampaign01.sav"));
        for (int i = 0; i < 3; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(3)->id);
        if (before_map) before_map(*campaign);
        campaign->StartChapterMap("alley.ruk", true);
    }
    ~AlleyOnTheView() {
        engine.destroy_all();
        director::set_director_view(engine.context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
    }

    Director engine;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
};

}  // namespace brennic::test
