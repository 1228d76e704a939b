// Steven's office: each act's row shows the difficulty its record allows with the house bosses
// that may be summoned again, a boss is summoned back only after the player says yes, and the pad
// steps over a row's disabled bosses only while the row shows all three; a step up or down that
// lands on a button the pad cannot take goes on to the nearest one of that row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/widgets/WidgetWorld.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/ProgressRecord.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/Prompts.h"
#include "game/view/npcs/NPCOffice.h"
#include "tests/game/dialogue/DialogueWorld.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::npcs_test {
namespace {

using director::GlobalProgressionData;
using widget_test::kPadDown;
// The pad's up on its direction cross.
constexpr int32_t kPadUp = 11;
// The pad's shoulders: the arrows' shortcuts, lower and raise.
constexpr int32_t kPadLeftShoulder = 9, kPadRightShoulder = 10;
using npcs::NPCOffice;
using menus::YesNoPrompt;

struct StevensOffice : dialogue_test::DialogueWorld {
    // `bosses` stands for the content's house bosses when given (before the campaign reads them).
    explicit StevensOffice(const std::string& bosses = {}) {
        if (!bosses.empty()) {
            auto spawn = std::make_shared<content::SpawnContent>(content::spawn_content());
            spawn->house_boss_info = RukObject::load_from_text(bosses);
            auto database = std::make_shared<ContentDatabase>();
            database->put<content::SpawnContent>("spawn", spawn);
            director->context.use_content(database);
        }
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
    bool shown(const std::string& name) const {
        const Button* b = button(name);
        const swf::DisplayObject* clip = b != nullptr ? b->live_clip() : nullptr;
        return clip != nullptr && (clip->display_flags & swf::kVisible) != 0;
    }
    int32_t row_frame(const std::string& row) const {
        Renderer* r = office->panel->live_renderer();
        auto* clip = r != nullptr ? dynamic_cast<swf::MovieClip*>(r->find_child(row)) : nullptr;
        return clip != nullptr ? clip->current_frame : -1;
    }
    // A click with the mouse, past the button's cooldown.
    void click(const std::string& name) {
        Button* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        b->since_click = b->cooldown + 1.0;
        b->click(true);
        fixed();
    }
    YesNoPrompt* question() const {
        Scene* s = director->GetLiveScene("YesNoPrompt");
        return s != nullptr ? static_cast<YesNoPrompt*>(s->first_of_type(YesNoPrompt::kTypeId)) : nullptr;
    }
    std::u16string question_text() const {
        YesNoPrompt* q = question();
        Renderer* r = q != nullptr && q->panel != nullptr ? q->panel->live_renderer() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("prompt")) : nullptr;
        return box != nullptr ? box->text : u"(no question)";
    }
    // The question answered once it has opened; steps until its box has closed.
    void answer(bool yes) {
        for (int i = 0; i < 120 && question() != nullptr && !question()->waiting(); ++i) fixed();
        ASSERT_NE(question(), nullptr);
        Button* b = question()->panel->get_button(yes ? "yes" : "no", false);
        ASSERT_NE(b, nullptr);
        b->since_click = b->cooldown + 1.0;
        b->click(true);
        for (int i = 0; i < 120 && director->GetLiveScene("YesNoPrompt") != nullptr; ++i) fixed();
    }

    WidgetHooks saved_hooks = widget_hooks();
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    NPCOffice* office = nullptr;
    art_shell::SymbolShell office_art{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/npcs.swf", "swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/prompts.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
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

// What each row shows as its act record stands when the office opens: the arrows within 0 to the
// unlocked difficulty, the row's frame, which bosses are offered and which look dead.
TEST(StevensPanel, EachRowShowsTheDifficultyAndTheBossesItsActRecordAllows) {
    struct Case {
        const char* what;
        int32_t unlocked, stored, final_best;
        std::array<int32_t, 3> beaten;
        size_t act;
        int32_t kept;
        bool left, right;
        std::array<bool, 3> bosses, dead;
    };
    const Case cases[] = {
        {"a fresh record", 0, 0, -1, {-1, -1, -1}, 0, 0, false, false, {false, false, false}, {false, false, false}},
        {"a stored difficulty above what is unlocked", 3, 5, 3, {-1, -1, -1}, 0, 3, true, false, {true, false, false}, {false, false, false}},
        {"act 2 offers its second boss unbeaten", 3, 1, 3, {-1, -1, -1}, 1, 1, true, true, {true, true, false}, {false, false, false}},
        {"the act's last chapter beaten only below", 3, 2, 1, {3, 3, 3}, 0, 2, true, true, {false, false, false}, {false, false, false}},
        {"a boss beaten above the chosen difficulty", 3, 1, 3, {2, 2, -1}, 0, 1, true, true, {true, true, true}, {true, true, false}},
        {"a boss beaten below the chosen difficulty", 3, 3, 3, {2, 3, 3}, 0, 3, true, false, {true, false, false}, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StevensOffice w;
        GlobalProgressionData& r = w.record();
        r.unlocked_difficulty[c.act] = c.unlocked;
        r.act_difficulty[c.act] = c.stored;
        r.final_chapter_best_difficulty[c.act] = c.final_best;
        r.house_boss_results[c.act] = c.beaten;
        ASSERT_NE(w.open(), nullptr);
        const std::string row = "a" + std::to_string(c.act + 1);
        EXPECT_EQ(r.act_difficulty[c.act], c.kept) << "what the row stores";
        EXPECT_EQ(w.row_frame(row), c.kept);
        ASSERT_NE(w.button(row + "_left"), nullptr);
        EXPECT_EQ(w.button(row + "_left")->state != kButtonDisabled, c.left);
        EXPECT_EQ(w.button(row + "_right")->state != kButtonDisabled, c.right);
        for (size_t k = 0; k < 3; ++k) {
            const std::string h = row + "h" + std::to_string(k + 1);
            EXPECT_EQ(w.shown(h), c.bosses[k]) << h;
            if (c.bosses[k]) {
                EXPECT_EQ(w.button(h)->state_labels[kButtonUp], c.dead[k] ? "up_dead" : "") << h;
            }
        }
        // Every boss button of the row is walked over alike, as the third one is shown or not.
        for (const char* h : {"h1", "h2", "h3"}) EXPECT_EQ(w.button(row + h)->focusable_when_locked, c.bosses[2] ? 1 : 0) << h;
    }
}

TEST(StevensPanel, TheArrowsStepTheirOwnActWithinWhatIsUnlocked) {
    StevensOffice w;
    GlobalProgressionData& r = w.record();
    r.unlocked_difficulty = {2, 2, 2};
    r.act_difficulty = {1, 1, 1};
    ASSERT_NE(w.open(), nullptr);
    w.click("a3_left");
    EXPECT_EQ(r.act_difficulty, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_EQ(w.row_frame("a3"), 0);
    EXPECT_EQ(w.button("a3_left")->state, kButtonDisabled) << "nothing lower than 0";
    w.click("a3_left");
    EXPECT_EQ(r.act_difficulty[2], 0);
    w.click("a1_right");
    EXPECT_EQ(r.act_difficulty, (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(w.row_frame("a1"), 2);
    EXPECT_EQ(w.button("a1_right")->state, kButtonDisabled) << "nothing above what is unlocked";
}

// The arrows' shortcuts are the same in every row: a shoulder press changes the row the cursor
// rests on, and no other.
TEST(StevensPanel, AShoulderPressStepsOnlyTheRowTheCursorRestsOn) {
    StevensOffice w;
    GlobalProgressionData& r = w.record();
    r.unlocked_difficulty = {3, 3, 3};
    r.act_difficulty = {2, 2, 2};
    r.final_chapter_best_difficulty = {3, 3, 3};
    r.house_boss_results = {{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}};
    ASSERT_NE(w.open(), nullptr);
    ASSERT_TRUE(w.shown("a2h1"));
    w.press_from("a2h1", kPadLeftShoulder);
    EXPECT_EQ(r.act_difficulty, (std::array<int32_t, 3>{2, 1, 2}));
    w.press_from("a3h2", kPadRightShoulder);
    EXPECT_EQ(r.act_difficulty, (std::array<int32_t, 3>{2, 1, 3}));
    EXPECT_EQ(w.row_frame("a3"), 3);
}

// A boss is summoned back only on a yes, at the difficulty its row shows when the player answers;
// every boss button is shut after it, and no question is asked while a boss is on its way.
TEST(StevensPanel, ABossIsSummonedBackAfterAYesAtTheRowsDifficultyAndTheButtonsShut) {
    StevensOffice w("guillotina_1 { lead_time 3 act 1 index 1 level ratking_house }\n"
                    "pyrophina_vs_zaratana { lead_time 3 act 2 index 3 level ratking_house }\n");
    GlobalProgressionData& r = w.record();
    r.unlocked_difficulty = {3, 3, 0};
    r.act_difficulty = {2, 1, 0};
    r.final_chapter_best_difficulty = {3, 3, -1};
    r.house_boss_results = {{{3, 3, 3}, {3, 3, 3}, {-1, -1, -1}}};
    r.winning_kaiju = "zaratana";
    ASSERT_NE(w.open(), nullptr);
    ASSERT_TRUE(r.house_boss.empty());

    // Asked, and told no: nothing is summoned and the buttons stay as they were.
    w.click("a1h1");
    ASSERT_NE(w.question(), nullptr) << "a rematch is asked first";
    EXPECT_EQ(w.question_text(), u"Summon the first guillotine back for a rematch?");
    w.answer(false);
    EXPECT_TRUE(r.house_boss.empty());
    EXPECT_NE(w.button("a2h3")->state, kButtonDisabled);

    // Act 1 lowered to 1 and asked again, and yes: the boss comes at the difficulty its row shows.
    w.click("a1_left");
    w.click("a1h1");
    w.answer(true);
    EXPECT_EQ(r.house_boss, "guillotina_1");
    EXPECT_EQ(r.house_boss_difficulty, 1);
    EXPECT_EQ(r.winning_kaiju, "zaratana") << "only the kaiju's own rematch forgets the winner";
    for (const char* row : {"a1", "a2", "a3"})
        for (const char* h : {"h1", "h2", "h3"}) EXPECT_EQ(w.button(std::string(row) + h)->state, kButtonDisabled) << row << h;

    // With a boss on its way no question is asked.
    w.button("a2h3")->state = kButtonEnable;
    w.click("a2h3");
    EXPECT_EQ(w.question(), nullptr);
    EXPECT_EQ(r.house_boss, "guillotina_1");
}

TEST(StevensPanel, TheKaijusRematchForgetsWhichKaijuWon) {
    StevensOffice w("pyrophina_vs_zaratana { lead_time 3 act 2 index 3 level ratking_house }\n");
    GlobalProgressionData& r = w.record();
    r.unlocked_difficulty = {0, 2, 0};
    r.act_difficulty = {0, 2, 0};
    r.final_chapter_best_difficulty = {-1, 2, -1};
    r.house_boss_results = {{{-1, -1, -1}, {2, 2, 2}, {-1, -1, -1}}};
    r.winning_kaiju = "pyrophina";
    ASSERT_NE(w.open(), nullptr);
    ASSERT_TRUE(w.shown("a2h3"));
    w.click("a2h3");
    EXPECT_EQ(w.question_text(), u"Summon both kaiju back for their fight?");
    w.answer(true);
    EXPECT_EQ(r.house_boss, "pyrophina_vs_zaratana");
    EXPECT_EQ(r.house_boss_difficulty, 2);
    EXPECT_EQ(r.winning_kaiju, "");
}

}  // namespace
}  // namespace brennic::npcs_test
