// The class tooltip's completion box on the demo's art: which clip the campaign's completion
// records pick, and each chapter's mark, best difficulty and badge, as the tooltip builds the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"

namespace brennic::menus {
namespace {

using Record = director::GlobalProgressionData::CompletionRecord;

// A world with a campaign and a class tooltip in it, enough to ask for a class's completion box
// and look at the clip built for it. The cat content it installs is shared by the whole program,
// so the destructor has to take it out again.
struct MarksWorld : dialogue_test::DialogueWorld {
    MarksWorld() {
        director->context.shell = &tooltip_art;
        content::ContentErrors errors;
        director->context.use_content(content::load_game_content(errors));
        cats::set_cat_content(cats::CatContent::load(errors));
        // The folder is set before the campaign is added below, so its placeholder save belongs to
        // the temporary folder.
        director::set_saves_user_folder(director->context, saves.folder());
        {
            auto work = director->use_streams();
            campaign = director->shared_scene->AddComponent<director::QuilDirector>(
                director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        }
        tip = scene->AddComponent<battleui::ToolTip>(scene->create_entity());
    }
    // This body runs before the members are destroyed, so the director's components go while the
    // tooltip's art, which the context points to, and the save folder still exist.
    ~MarksWorld() {
        director->destroy_all();
        cats::set_cat_content(nullptr);
    }
    // The class's boxes asked for every frame, as a hovered collar asks, for two seconds.
    const battleui::ToolTip::Box* completion_box(const std::string& class_name) {
        for (int i = 0; i < 120; ++i) {
            {
                // The director's own content, as during its update.
                auto work = director->use_streams();
                // The request is made anew on each pass, and the scope around it ends before
                // fixed() steps the world.
                battleui::ShowCatClassTooltip(*tip, class_name);
            }
            fixed();
        }
        // For "Fighter" the key is "class_Fighter|class_completion_Fighter". The result points
        // into the tooltip's own list, so use it before the tooltip is stepped again; null means
        // that no such box is up.
        for (const battleui::ToolTip::Box& box : tip->secondary)
            if (box.request.key == "class_" + class_name + "|class_completion_" + class_name) return &box;
        return nullptr;
    }

    // The tooltip's boxes and the completion boxes.
    art_shell::SymbolShell tooltip_art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/ui.swf", "swfs/battleui.swf", "swfs/prompts.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    test::TempUserFolder saves;
    director::QuilDirector* campaign = nullptr;
    battleui::ToolTip* tip = nullptr;
};

// Finds a mark by name, or one clip inside it: "alley" gives the mark, "alley.difficulty" the clip
// within it. Only the first dot splits the path. A missing renderer, container or child gives
// null, and so does a child that is no MovieClip.
swf::MovieClip* clip_at(const battleui::ToolTip::Box& box, const std::string& path) {
    Renderer* r = box.renderer.get();
    auto* root = r != nullptr ? r->get_container() : nullptr;
    if (root == nullptr) return nullptr;
    const size_t dot = path.find('.');
    auto* mark = dynamic_cast<swf::MovieClip*>(root->getChildByPath(path.substr(0, dot)));
    // Without a dot the whole path was the mark's name. Going on would wrap dot + 1 to 0 and
    // search the mark for its own name.
    if (dot == std::string::npos || mark == nullptr) return mark;
    return dynamic_cast<swf::MovieClip*>(mark->findChild(path.substr(dot + 1)));
}

TEST(ClassTooltipMarks, TheRecordsPickTheBoxAndMarkEveryChapter) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        const char* clip;  // null: no completion box
        // Each chapter's label, its difficulty's frame (-1: not looked at) and its badge.
        std::vector<std::vector<std::string>> marks;
    };
    // The larger number of a record's pair is the frame expected: {1, 2} gives 2, {3, 1} gives 3
    // and {0, -1} gives 0. Of the last two fields, 1, 0 expects "monoclass", 1, 1 expects
    // "solocat" and 0, 0 expects "none".
    const std::vector<Case> cases = {
        {"no record", {}, nullptr, {}},
        {"another class's", {{"Hunter", "alley", {1, 1}, 2, 0, 0}}, nullptr, {}},
        {"counted zero times", {{"Fighter", "alley", {1, 1}, 0, 0, 0}}, nullptr, {}},
        {"the alley by one class",
         {{"Fighter", "alley", {1, 2}, 1, 1, 0}},
         "ClassCompletionMarks",
         {{"alley", "alley", "2", "monoclass"}, {"rooftop", "incomplete", "-1", ""}, {"meadow", "incomplete", "-1", ""}}},
        // The meadow is listed under the first field too: its board wins.
        {"the meadow by a single cat",
         {{"Fighter", "rooftop", {0, -1}, 3, 0, 0}, {"Fighter", "meadow", {3, 1}, 1, 1, 1}},
         "ClassCompletionMarksGold",
         {{"alley", "incomplete", "-1", ""}, {"rooftop", "rooftop", "0", "none"}, {"meadow", "meadow", "3", "solocat"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no box or record of an earlier case is left to be found.
        MarksWorld w;
        ASSERT_NE(w.campaign, nullptr);
        ASSERT_NE(w.campaign->progression, nullptr);
        // The records are in place before the tooltip is first asked for the box.
        w.campaign->progression->completion_records = c.records;
        const battleui::ToolTip::Box* box = w.completion_box("Fighter");
        if (c.clip == nullptr) {
            EXPECT_EQ(box, nullptr) << "a completion box without a completed chapter";
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->request.clip, c.clip);
        ASSERT_NE(box->renderer.get(), nullptr) << "the tooltip never built the box";
        for (const std::vector<std::string>& mark : c.marks) {
            SCOPED_TRACE(mark[0]);
            swf::MovieClip* chapter = clip_at(*box, mark[0]);
            ASSERT_NE(chapter, nullptr);
            EXPECT_EQ(chapter->currentLabel(), mark[1]);
            // An incomplete chapter is checked by its label alone; its "-1" is no frame to compare
            // with.
            if (mark[2] == "-1") continue;
            swf::MovieClip* difficulty = clip_at(*box, mark[0] + ".difficulty");
            swf::MovieClip* extra = clip_at(*box, mark[0] + ".extra");
            ASSERT_NE(difficulty, nullptr);
            ASSERT_NE(extra, nullptr);
            // Frames count from 0, so the rooftop's "0" is the clip's first frame.
            EXPECT_EQ(difficulty->current_frame, std::stoi(mark[2]));
            EXPECT_EQ(extra->currentLabel(), mark[3]);
        }
    }
}

}  // namespace
}  // namespace brennic::menus
