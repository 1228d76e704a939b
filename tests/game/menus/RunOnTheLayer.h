// A campaign director on the transition layer, over the demo's data and drawn art, with two new
// cats in its party: the director's transitions and the cutscenes put on them run as in the game.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "tests/game/support/RunScreensSetUp.h"

namespace brennic::menus::test_layer {

using namespace brennic::director;

struct RunOnTheLayer {
    // The demo's texts of those files (of demo/data/text) in English; `drawn` gives the art the
    // demo's shaders, for tests that draw it with GL.
    explicit RunOnTheLayer(const std::vector<std::string>& texts = {"cats.csv"}, bool drawn = false)
        : shell({"swfs/map.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/combat.swf", "swfs/cats.swf"}, drawn) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        for (const std::string& file : texts) {
            std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/" + file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            CsvTable table;
            parse_csv(table, text);
            strings_database().load_table(table, file);
        }
        strings_database().set_language("en");
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        test::show_run_screens(engine, shell, saves, view);
        EXPECT_NE(TransitionScene::create_layer(engine), nullptr);
        {
            auto work = engine.use_streams();
            campaign = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(),
                                                                       std::string("steamcampaign01.sav"));
        }
        for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
        engine.update();
    }
    ~RunOnTheLayer() {
        engine.destroy_all();
        set_director_view(engine.context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
        ResourceManager::clear();
        reset_file_cache();
    }
    Transition* running() {
        Scene* layer = engine.GetLiveScene("Transition");
        return layer ? static_cast<Transition*>(layer->first_of_type(Transition::kTypeId)) : nullptr;
    }
    // What a place of the clip shows through its reference: the display object of a figure, or null.
    swf::DisplayObject* shown_in(Transition& t, const char* place) {
        Renderer* r = t.entity ? t.entity->GetComponent<Renderer>() : nullptr;
        auto* spot = r ? dynamic_cast<swf::DisplayObjectContainer*>(r->find_child(place)) : nullptr;
        auto* reference = spot && spot->children.size() == 1 ? dynamic_cast<swf::ReferenceRenderer*>(spot->first_child()) : nullptr;
        return reference ? reference->liveTarget() : nullptr;
    }
    std::string text(Transition& t, const char* box) {
        Renderer* r = t.entity ? t.entity->GetComponent<Renderer>() : nullptr;
        auto* shown = r ? dynamic_cast<swf::TextBoxLayout*>(r->find_child(box)) : nullptr;
        return shown ? wide_to_utf8(shown->text) : "no box";
    }

    art_shell::DemoArtShell shell;
    test::TempUserFolder saves;
    Director engine;
    GameDirectorView view;
    QuilDirector* campaign = nullptr;
};

}  // namespace brennic::menus::test_layer
