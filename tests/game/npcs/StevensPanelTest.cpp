// Steven's office as the pad walks it: a row's house bosses are stepped over while disabled only
// when the row shows all three, and a step up or down that lands on a button the pad cannot take
// goes on to the nearest one of that row.
#include <gtest/gtest.h>

#include <string>

#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "engine/widgets/WidgetWorld.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/ProgressRecord.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/menus/Menus.h"
#include "game/view/npcs/NPCOffice.h"
#include "tests/game/dialogue/DialogueWorld.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::npcs_test {
namespace {

using director::GlobalProgressionData;
using widget_test::kPadDown;
// The pad's up on its direction cross.
constexpr int32_t kPadUp = 11;
using npcs::NPCOffice;

struct StevensOffice : dialogue_test::DialogueWorld {
    StevensOffice() {
        install_widget_services();
        director->context.shell = &office_art;
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        fixed();
    }
    ~StevensOffice() { widget_hooks() = saved_hooks; }

    // The office opened as the NPC map opens it, on the record as the test left it.
    NPCOffice* open() {
        Scene* s = director->CreateScene("NPCOffice");
        office = s->AddComponent<NPCOffice>(s->create_entity());
        office->init(director::NPC::Steven, [] {});
        // Steven says hello once his office has come up; the panel is the player's after it.
        fixed(60);
        return office;
    }
    Button* button(const std::string& name) const { return office->panel->get_button(name, false); }
    static std::string name_of(const Button* b) {
        const swf::DisplayObject* clip = b != nullptr ? b->live_clip() : nullptr;
        return clip != nullptr ? std::string(clip->name) : "none";
    }
    // A press of the pad's direction with the cursor resting on a button.
    Button* press_from(const std::string& name, int32_t pad) {
        controls->virtual_mouse->SelectButton(button(name));
        fixed();
        send(input_test::pad_button(1, pad, true));
        fixed();
        send(input_test::pad_button(1, pad, false));
        fixed();
        return controls->virtual_mouse->selected_button.get();
    }
    GlobalProgressionData& record() const { return *campaign->progression; }

    WidgetHooks saved_hooks = widget_hooks();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    NPCOffice* office = nullptr;
    art_shell::SymbolShell office_art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/npcs.swf", "swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
};

TEST(StevensPanel, ARowsDisabledBossesAreSteppedOverOnlyWhileTheRowShowsAllThree) {
    StevensOffice w;
    ASSERT_NE(w.campaign->progression, nullptr);
    GlobalProgressionData& r = w.record();
    // Act 1: every boss beaten at 2, shown at 1; act 2: one boss beaten, so its third is hidden;
    // act 3: nothing unlocked.
    r.unlocked_difficulty = {3, 3, 0};
    r.act_difficulty = {1, 1, 0};
    r.final_chapter_best_difficulty = {3, 3, -1};
    r.house_boss_results = {{{2, 2, 2}, {2, -1, -1}, {-1, -1, -1}}};
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(w.office->panel, nullptr);
    ASSERT_EQ(w.office->rows.size(), 3u);
    for (const char* h : {"a1h1", "a1h2", "a1h3"}) {
        ASSERT_NE(w.button(h), nullptr) << h;
        EXPECT_EQ(w.button(h)->focusable_when_locked, 1) << h;
    }
    for (const char* h : {"a2h1", "a2h2", "a2h3", "a3h1", "a3h2", "a3h3"}) {
        ASSERT_NE(w.button(h), nullptr) << h;
        EXPECT_EQ(w.button(h)->focusable_when_locked, 0) << h;
    }
    // Up to what act 1's bosses were beaten at the row still shows all three; past it the third
    // is hidden and the pad no longer walks over them.
    w.office->rows[0].set_difficulty(2);
    EXPECT_EQ(w.button("a1h1")->focusable_when_locked, 1);
    w.office->rows[0].set_difficulty(3);
    for (const char* h : {"a1h1", "a1h2", "a1h3"}) EXPECT_EQ(w.button(h)->focusable_when_locked, 0) << h;
}

TEST(StevensPanel, APadStepOntoAButtonItCannotTakeGoesToTheNearestOfThatRow) {
    StevensOffice w;
    GlobalProgressionData& r = w.record();
    // Act 1 shows its bosses; act 2 shows its arrows (unlocked, chosen 1) but no boss: the best
    // of its last chapter is below the chosen difficulty.
    r.unlocked_difficulty = {3, 2, 0};
    r.act_difficulty = {1, 1, 0};
    r.final_chapter_best_difficulty = {3, 0, -1};
    r.house_boss_results = {{{2, 2, 2}, {-1, -1, -1}, {-1, -1, -1}}};
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(w.controls->virtual_mouse, nullptr);
    ASSERT_TRUE(w.controls->virtual_mouse->navigation_override) << "the office steers the pad";
    Button* right2 = w.button("a2_right");
    ASSERT_NE(right2, nullptr);
    ASSERT_NE(right2->state, kButtonDisabled);
    // Down from act 1's middle boss: straight below stands act 2's hidden boss, so the pad goes
    // to the nearest button of act 2's row, leftwards.
    EXPECT_EQ(StevensOffice::name_of(w.press_from("a1h2", kPadDown)), "a2_right");
    // Up from act 2's right arrow lands on act 1's shown boss: the link holds as it stands.
    Button* above = w.button("a2_right")->neighbor(kNavUp);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(StevensOffice::name_of(w.press_from("a2_right", kPadUp)), StevensOffice::name_of(above))
        << "a button the pad may take is taken";
}

}  // namespace
}  // namespace brennic::npcs_test
