// The popup of an unlock on the demo's art: its text names the unlocked item, and the name is for
// that text alone.
#include <gtest/gtest.h>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/menus/Menus.h"
#include "game/dialogue/DialogueWorld.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::unlock_popup_test {
namespace {

// A dialogue world with the game's content, a temporary save folder and a campaign added. Content,
// folder and view are set before the campaign component is created, so they are in place when it
// starts.
struct PopupWorld : dialogue_test::DialogueWorld {
    PopupWorld() {
        content::ContentErrors errors;
        director->context.use_content(content::load_game_content(errors));
        // The items' definitions, which name the unlocked item.
        cats::set_cat_content(cats::CatContent::load(errors));
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        director::set_saves_user_folder(director->context, saves.folder());
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        {
            // The streams are held only while the campaign is added; the block ends that before
            // the step below.
            auto work = director->use_streams();
            campaign = director->shared_scene->AddComponent<director::QuilDirector>(director->shared_scene->create_entity(),
                                                                                 std::string("steamcampaign01.sav"));
        }
        fixed();
    }
    // The scenes are destroyed first, while the view and the content are still set. The view and
    // the save folder are members here and go before the base's director, so the context must not
    // keep pointing at the view, nor the hook at this world.
    ~PopupWorld() {
        director->destroy_all();
        director::set_director_view(director->context, nullptr);
        widget_hooks().instantiate_symbol = nullptr;
        cats::set_cat_content(nullptr);
    }
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    // Belongs to the shared scene, so it dangles once destroy_all has run.
    director::QuilDirector* campaign = nullptr;
};

TEST(UnlockPopup, ItsTextNamesTheItemAndTheNameIsGoneFromLaterTexts) {
    PopupWorld w;
    ASSERT_TRUE(w.view.show_unlock_popup(*w.campaign, nullptr, "UNLOCK_ALLEY_DONE", "default", "Stick"));
    Scene* popup = w.director->GetLiveScene("UnlockMessage");
    ASSERT_NE(popup, nullptr);
    auto* panel = static_cast<MenuPanel*>(popup->first_of_type(MenuPanel::kTypeId));
    ASSERT_NE(panel, nullptr);
    Renderer* r = panel->live_renderer();
    auto* text = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("prompt")) : nullptr;
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find(u"New item: Stick."), std::u16string::npos) << wide_to_utf8(text->text);
    // The popup is still up here, so the name has to be limited to its own text and not merely
    // dropped on closing. With no value for it, the placeholder comes back unchanged, braces
    // included.
    EXPECT_EQ(strings_database().do_replacements(u"{item} broke!"), u"{item} broke!") << "the popup's item named in a later text";
}

}  // namespace
}  // namespace brennic::unlock_popup_test
