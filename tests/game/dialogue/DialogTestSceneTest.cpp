// The launcher's dialogue test: its entry leaves the campaign and opens the scene "DialogTest",
// whose character shows the sample line letter by letter when Space is pressed.
#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/DialogTest.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "game/dialogue/DialogueWorld.h"

namespace brennic::dialogue_test {
namespace {

TEST(DialogTestScene, TheLaunchersEntryOpensTheTestAndSpaceShowsTheSampleLetterByLetter) {
    DialogueWorld w;
    install_widget_services();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    view.engine = w.director.get();
    // The view and the saves folder are both on the context before the campaign is added further
    // down, so the campaign is made with them already in place.
    director::set_director_view(w.director->context, &view);
    director::set_saves_user_folder(w.director->context, saves.folder());
    Scene* house = w.director->CreateScene("House");
    w.fixed();
    auto* campaign = w.director->shared_scene->AddComponent<director::QuilDirector>(
        w.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
    Component* made = view.open_place(*campaign, director::Place::DeveloperLauncher, *house, {});
    ASSERT_NE(made, nullptr);
    // The cast does no check at run time: it relies on DeveloperLauncher giving a
    // HousePlaceholder, and the null check above covers only a place that did not open.
    auto* launcher = static_cast<menus::HousePlaceholder*>(made);
    w.fixed(3);
    // A launcher without a panel gives a null entry here, so the test ends at the assertion below
    // instead of reading through a null panel.
    Button* entry = launcher->panel != nullptr ? launcher->panel->get_button("dialogtest", false) : nullptr;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->label, u"NPC Dialog Test");
    // The time since the last click is put one second past the button's own cooldown, so the click
    // comes after the cooldown whatever its length.
    entry->since_click = entry->cooldown + 1.0;
    entry->click(true);
    w.fixed(3);

    EXPECT_EQ(director::QuilDirector::live(*w.director), nullptr) << "the test runs without the campaign";
    Scene* test = w.director->GetLiveScene("DialogTest");
    ASSERT_NE(test, nullptr);
    auto* dialog = static_cast<dialogue::DialogTest*>(test->first_of_type(dialogue::DialogTest::kTypeId));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->dialog_controller, nullptr);
    swf::DynamicTextBox* box = dialog->dialog_controller->live_text_box();
    ASSERT_NE(box, nullptr) << "the character's line box";
    EXPECT_FALSE(dialog->dialog_controller->typing);

    // The key is held for one step and then let go; the ten steps that follow give the letters
    // time to start but not to finish.
    w.send(input_test::key(dialogue::DialogTest::kSpaceScancode, true));
    w.fixed();
    w.send(input_test::key(dialogue::DialogTest::kSpaceScancode, false));
    w.fixed(10);
    EXPECT_TRUE(dialog->dialog_controller->typing);
    // The box holds the whole sample from the start and only reveal_limit grows, so the text is
    // compared in full while the limit must lie strictly between nothing and the letter count.
    EXPECT_EQ(box->text, dialogue::DialogTest::sample_text());
    EXPECT_GT(box->reveal_limit, 0);
    EXPECT_LT(box->reveal_limit, dialog->dialog_controller->letter_count()) << "part of the line shows";
    // 600 steps of 1/60 s are ten seconds.
    w.fixed(600);
    EXPECT_FALSE(dialog->dialog_controller->typing);
    EXPECT_EQ(box->reveal_limit, dialog->dialog_controller->letter_count()) << "all of it shows";
}

}  // namespace
}  // namespace brennic::dialogue_test
