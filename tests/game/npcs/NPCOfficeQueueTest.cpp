// An NPC's office plays what waits for the NPC one sequence after another, with its "also" between
// them, and lets the player leave only once the last has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/menus/Menus.h"
#include "game/view/npcs/NPCOffice.h"
#include "tests/game/dialogue/DialogueWorld.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::npcs_test {
namespace {

using director::GlobalProgressionData;
namespace NPC = director::NPC;

// Butch's script as the test writes it: each sequence marks that it ran and ends at once.
constexpr const char* kButch =
    "movieclip ButchOffice sequences { first { get_token first_ran } second { get_token second_ran } "
    "also { get_token also_ran } unprompted { get_token unprompted_ran } }";

struct ButchsOffice : dialogue_test::DialogueWorld {
    ButchsOffice() : DialogueWorld(dialogue_test::Scripts{{"butch_progression.ruk", kButch}}) {
        install_widget_services();
        director->context.shell = &office_art;
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        fixed();
    }
    ~ButchsOffice() { widget_hooks() = saved_hooks; }

    npcs::NPCOffice* open() {
        Scene* s = director->CreateScene("NPCOffice");
        office = s->AddComponent<npcs::NPCOffice>(s->create_entity());
        office->init(NPC::Butch, [] {});
        return office;
    }
    bool finished(const std::string& name) const {
        const auto& done = campaign->progression->finished_npc_sequences;
        return std::find(done.begin(), done.end(), GlobalProgressionData::NpcSequence{NPC::Butch, name}) != done.end();
    }
    bool exit_open() const { return office->exit_button != nullptr && office->exit_button->state != kButtonDisabled; }

    WidgetHooks saved_hooks = widget_hooks();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    npcs::NPCOffice* office = nullptr;
    art_shell::SymbolShell office_art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/npcs.swf", "swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
};

TEST(NPCOfficeQueue, TwoWaitingSequencesPlayWithAlsoBetweenAndTheExitOpensAfterTheLast) {
    ButchsOffice w;
    ASSERT_NE(w.campaign, nullptr);
    GlobalProgressionData& p = *w.campaign->progression;
    p.npcs[NPC::Butch].unlocked = true;
    p.TriggerNPCUnlockSequence(NPC::Butch, "first");
    p.TriggerNPCUnlockSequence(NPC::Butch, "second");
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(w.office->dialog, nullptr);
    EXPECT_EQ(w.office->prompt, "first") << "what waits opens the talk";
    EXPECT_FALSE(w.exit_open()) << "no leaving before it is said";

    std::vector<std::string> order;
    bool exit_opened_early = false;
    for (int i = 0; i < 600 && !w.finished("second"); ++i) {
        w.fixed();
        for (const char* flag : {"first_ran", "also_ran", "second_ran"})
            if (w.office->dialog->HasFlag(flag) && std::find(order.begin(), order.end(), flag) == order.end()) order.push_back(flag);
        if (!w.finished("second") && w.exit_open()) exit_opened_early = true;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first_ran", "also_ran", "second_ran"}));
    EXPECT_TRUE(w.finished("first"));
    EXPECT_TRUE(w.finished("second"));
    EXPECT_FALSE(w.finished("also")) << "\"also\" is no sequence of the queue";
    EXPECT_FALSE(w.office->dialog->HasFlag("unprompted_ran"));
    EXPECT_FALSE(exit_opened_early) << "the exit opened between the two";
    w.fixed(5);
    EXPECT_TRUE(w.exit_open());
    EXPECT_TRUE(p.CurrentNPCSequence(NPC::Butch).empty());
}

TEST(NPCOfficeQueue, WithNothingWaitingTheOfficeSaysItsUnpromptedLineAndMayBeLeft) {
    ButchsOffice w;
    ASSERT_NE(w.campaign, nullptr);
    w.campaign->progression->npcs[NPC::Butch].unlocked = true;
    ASSERT_NE(w.open(), nullptr);
    EXPECT_EQ(w.office->prompt, "unprompted");
    w.fixed(120);
    EXPECT_TRUE(w.office->dialog->HasFlag("unprompted_ran"));
    EXPECT_FALSE(w.office->dialog->HasFlag("also_ran"));
    EXPECT_TRUE(w.exit_open());
}

}  // namespace
}  // namespace brennic::npcs_test
