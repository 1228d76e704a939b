// The battle interface's pieces that need no window: the cell marks asked for frame by frame
// (their outlines, their colours, which renderers they keep and drop), the bar's layout label
// for the buttons filled, its slides' easings, where the turn order's portraits stand, the row of
// status icons gathered from a fighter's passives, the cards of a cat that has acted, the board
// that stays while the cards slide, and the class colours the cards wear.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;

namespace brennic {
namespace {

// A 6 x 5 board with the interface's art, and its overlay.
struct Board {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/battleui.swf")}; }};
    Director director;
    Scene* scene = nullptr;
    ImmediateModeGameUI* overlay = nullptr;

    Board() {
        director.context.shell = &shell;
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        auto* grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(6, 5);
        overlay = scene->AddComponent<ImmediateModeGameUI>(scene->create_entity());
    }
    ~Board() { director.destroy_all(); }
    // A frame's requests, before the overlay turns them into renderers.
    const std::vector<ImmediateModeGameUI::Mark>& ask(const std::function<void()>& calls) {
        overlay->early_update();
        calls();
        return overlay->requests;
    }
    void frame(const std::function<void()>& calls) {
        ask(calls);
        overlay->late_update();
    }
};

using Piece = std::tuple<std::string, int32_t, double, double, double>;  // clip, frame, x, z, scale x

std::multiset<Piece> outline_pieces(const std::vector<ImmediateModeGameUI::Mark>& marks) {
    std::multiset<Piece> out;
    for (const auto& m : marks)
        if (m.clip != "AreaIndicator") out.insert({m.clip, m.frame, m.position.x, m.position.z, m.scale.x});
    return out;
}

TEST(BattleOverlay, QuarterOutlinesCloseTheSidesOfAnAreaThatFaceOutward) {
    struct Case {
        const char* what;
        std::vector<iVec2D> cells;
        std::multiset<Piece> expected;
    };
    const std::vector<Case> cases{
        {"one cell: four quarters, every side open",
         {{2, 2}},
         {{"QuarterOutlineH", 7, 2.75, 2.25, 1}, {"QuarterOutlineH", 7, 2.25, 2.75, -1},
          {"QuarterOutlineV", 7, 2.75, 2.75, 1}, {"QuarterOutlineV", 7, 2.25, 2.25, 1}}},
        {"two cells along x: the shared side stays open in neither",
         {{1, 1}, {2, 1}},
         {{"QuarterOutlineH", 6, 1.75, 1.25, 1}, {"QuarterOutlineH", 7, 1.25, 1.75, -1},
          {"QuarterOutlineV", 3, 1.75, 1.75, 1}, {"QuarterOutlineV", 7, 1.25, 1.25, 1},
          {"QuarterOutlineH", 7, 2.75, 1.25, 1}, {"QuarterOutlineH", 3, 2.25, 1.75, -1},
          {"QuarterOutlineV", 7, 2.75, 1.75, 1}, {"QuarterOutlineV", 6, 2.25, 1.25, 1}}},
        {"a cell outside the board draws nothing", {{6, 0}, {-1, 2}}, {}},
    };
    for (const Case& c : cases) {
        Board b;
        const auto& marks = b.ask([&] { b.overlay->DrawQuarterOutlines(c.cells, "k", {1, 1, 1, 1}); });
        EXPECT_EQ(outline_pieces(marks), c.expected) << c.what;
        for (const auto& m : marks) EXPECT_EQ(m.layer_kind, 4) << c.what;
    }
    // A cell with all eight neighbours marked draws no quarter of its own.
    Board b;
    std::vector<iVec2D> block;
    for (int32_t y = 1; y <= 3; ++y)
        for (int32_t x = 1; x <= 3; ++x) block.push_back({x, y});
    const auto& marks = b.ask([&] { b.overlay->DrawQuarterOutlines(block, "k", {1, 1, 1, 1}); });
    for (const auto& m : marks)
        EXPECT_FALSE(m.position.x > 2.0 && m.position.x < 3.0 && m.position.z > 2.0 && m.position.z < 3.0)
            << "a quarter of the enclosed cell at " << m.position.x << " " << m.position.z;
    EXPECT_FALSE(marks.empty());
}

TEST(BattleOverlay, AnAreaIndicatorMarksEachCellOnTheBoardAndOutlinesTheArea) {
    Board b;
    const auto& marks = b.ask([&] { b.overlay->DrawAreaIndicator({{0, 0}, {0, 0}, {9, 9}}, "aoe"); });
    size_t fills = 0;
    for (const auto& m : marks)
        if (m.clip == "AreaIndicator") {
            ++fills;
            EXPECT_EQ(m.frame, 20);
            EXPECT_EQ(m.layer_kind, 3);
            EXPECT_TRUE(m.snap);
            EXPECT_DOUBLE_EQ(m.position.x, 0.5);
            EXPECT_DOUBLE_EQ(m.position.z, 0.5);
        }
    EXPECT_EQ(fills, 2u) << "a cell listed twice is drawn twice; the one off the board not at all";
    std::set<std::string> ids;
    for (const auto& m : marks) ids.insert(m.id);
    EXPECT_TRUE(ids.contains("aoeAreaIndicator0") && ids.contains("aoeAreaIndicator1"));
    EXPECT_TRUE(ids.contains("olaoeQuarterOutlineH0")) << "outlines go under the key with \"ol\" before it";
}

TEST(BattleOverlay, MarksKeepTheirRenderersWhileAskedForAndLoseThemAfter) {
    Board b;
    const auto three = [&] {
        for (int32_t i = 0; i < 3; ++i) b.overlay->DrawCellMark("K", 3, "GridCursor", {i, 0}, {0, 0, 0, 0}, -1, {1, 1, 1});
    };
    b.frame(three);
    ASSERT_EQ(b.overlay->marks.size(), 3u);
    std::map<std::string, RendererIso*> first;
    for (auto& [id, m] : b.overlay->marks) first[id] = m.renderer.get();
    for (auto& [id, r] : first) {
        ASSERT_NE(r, nullptr) << id;
        EXPECT_EQ(r->layer, 14) << "layer kind 3 draws on render layer 14";
    }
    b.frame([&] {
        for (int32_t i = 0; i < 2; ++i) b.overlay->DrawCellMark("K", 3, "GridCursor", {i, 1}, {0, 0, 0, 0}, -1, {1, 1, 1});
    });
    ASSERT_EQ(b.overlay->marks.size(), 2u);
    EXPECT_EQ(b.overlay->marks["KGridCursor0"].renderer.get(), first["KGridCursor0"]) << "the same renderer, moved";
    EXPECT_DOUBLE_EQ(first["KGridCursor0"]->transform->position.z, 1.5);
    EXPECT_TRUE(first["KGridCursor2"]->entity == nullptr || first["KGridCursor2"]->entity->being_destroyed ||
                first["KGridCursor2"]->destroyed)
        << "the third mark's renderer goes";
    b.frame([] {});
    EXPECT_TRUE(b.overlay->marks.empty());
    // A disabled overlay refuses every request.
    b.overlay->disabled = true;
    b.overlay->early_update();
    EXPECT_EQ(b.overlay->DrawMarkAt("K", "GridCursor", {0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1}), nullptr);
}

// Keys that take turns within a frame are each numbered on their own, and frame after frame the
// same requests keep the same ids, renderers and places, with ids long enough to live on the heap.
TEST(BattleOverlay, MarksUnderKeysThatTakeTurnsAreNumberedPerKeyAndKeepTheirRenderers) {
    Board b;
    const std::string k = "a key longer than a short string", l = "another key as long as that";
    const auto ask = [&](int32_t row) {
        b.overlay->DrawCellMark(k, 3, "GridCursor", {0, row}, {0, 0, 0, 0}, -1, {1, 1, 1});
        b.overlay->DrawCellMark(l, 3, "GridCursor", {1, row}, {0, 0, 0, 0}, -1, {1, 1, 1});
        b.overlay->DrawCellMark(k, 3, "GridCursor", {2, row}, {0, 0, 0, 0}, -1, {1, 1, 1});
    };
    const std::vector<std::string> expected{k + "GridCursor0", l + "GridCursor0", k + "GridCursor1"};
    std::map<std::string, RendererIso*> first;
    // A frame whose requests were never taken gives the next one no ids of its own.
    b.ask([&] { ask(0); });
    for (int32_t frame = 0; frame < 3; ++frame) {
        std::vector<std::string> ids;
        for (const auto& m : b.ask([&] { ask(frame); })) ids.push_back(m.id);
        EXPECT_EQ(ids, expected) << "frame " << frame;
        b.overlay->late_update();
        ASSERT_EQ(b.overlay->marks.size(), 3u) << "frame " << frame;
        for (size_t i = 0; i < expected.size(); ++i) {
            RendererIso* r = b.overlay->marks[expected[i]].renderer.get();
            ASSERT_NE(r, nullptr) << expected[i];
            if (frame == 0) first[expected[i]] = r;
            EXPECT_EQ(r, first[expected[i]]) << expected[i] << " in frame " << frame;
            EXPECT_DOUBLE_EQ(r->transform->position.x, (i == 1 ? 1 : i == 2 ? 2 : 0) + 0.5) << expected[i];
            EXPECT_DOUBLE_EQ(r->transform->position.z, frame + 0.5) << expected[i];
        }
    }
}

TEST(BattleOverlay, AColoursStrengthTintsTheClipOrDrawsItFlatAndSeeThrough) {
    struct Case {
        float strength;
        float mult, add_red;
        double alpha;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f, 1.0}, Case{1.0f, 0.0f, 0.8f, 1.0}, Case{0.5f, 0.0f, 0.8f, 0.5},
                          Case{0.25f, 0.0f, 0.8f, 0.25}}) {
        Board b;
        b.frame([&] { b.overlay->DrawCellMark("c", 0, "GridCursor", {1, 1}, {0.8f, 0.4f, 0.2f, c.strength}, -1, {1, 1, 1}); });
        RendererIso* r = b.overlay->marks.begin()->second.renderer.get();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->display, nullptr);
        EXPECT_FLOAT_EQ(r->display->color_transform.mult[0], c.mult) << c.strength;
        EXPECT_FLOAT_EQ(r->display->color_transform.add[0], c.add_red) << c.strength;
        EXPECT_DOUBLE_EQ(r->alpha, c.alpha) << c.strength;
    }
}

TEST(CombatMenuLayout, TheBarsFrameFollowsWhichSpellsAndPassivesAreFilled) {
    struct Case {
        std::vector<std::string> named;
        const char* label;
    };
    const std::vector<Case> cases{
        {{"bMove", "bSpell0", "bSpell1", "bPassive0", "bPassive1", "bEnd"}, "lessspells"},
        {{"bSpell0", "bSpell1", "bPassive2"}, "lessspells_morepassives"},
        {{"bSpell2"}, "default"},
        {{"bSpell3", "bPassive6"}, "morepassives"},
        {{"bBonusSpell"}, "morespells"},
        {{"bBonusSpell", "bPassive4"}, "moreboth"},
        {{}, "lessspells"},
    };
    for (const Case& c : cases) EXPECT_EQ(CombatMenu::layout_label(c.named), c.label);
    EXPECT_EQ(CombatMenu::button_names().size(), 20u);
}

TEST(CombatMenuLayout, TheSlidesEaseWithAShortOvershootAndAShortDip) {
    EXPECT_DOUBLE_EQ(ease_out_back(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ease_out_back(1.0), 1.0);
    EXPECT_DOUBLE_EQ(ease_in_back(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ease_in_back(1.0), 1.0);
    double top = 0.0, bottom = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        top = std::max(top, ease_out_back(i / 1000.0));
        bottom = std::min(bottom, ease_in_back(i / 1000.0));
    }
    EXPECT_NEAR(top, 1.037, 0.001);
    EXPECT_NEAR(bottom, -0.037, 0.001);
}

TEST(TurnOrderStrip, PortraitsStandRightAlignedEachTakingItsWidthAndAMargin) {
    Board b;
    auto* strip = b.scene->AddComponent<TurnOrderUI>(b.scene->create_entity());
    const std::vector<double> widths{42.0, 42.0, 28.0, 21.0};
    for (size_t i = 0; i < widths.size(); ++i) {
        auto* p = b.scene->AddComponent<TurnOrderPortrait>(b.scene->create_entity());
        p->ui = strip;
        p->width = widths[i];
        p->slot = int32_t(i);
        strip->portraits.push_back(p);
    }
    // The last centre is half its width and 5.6 from the edge; neighbours are their half steps apart.
    const double last = 1280.0 - (21.0 / 2 + 5.6);
    EXPECT_DOUBLE_EQ(strip->portraits[3]->target_x(), last);
    EXPECT_DOUBLE_EQ(strip->portraits[2]->target_x(), last - (21.0 / 2 + 5.6) - (28.0 / 2 + 5.6));
    EXPECT_DOUBLE_EQ(strip->portraits[0]->target_x(),
                     strip->portraits[1]->target_x() - 2 * (42.0 / 2 + 5.6));
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// A round's message shows its clip with its text, holds the battle while it plays, and goes with
// its clip's end.
TEST(CombatMessage, TheMessageShowsItsTextAndGoesWhenItsClipHasPlayed) {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/combat.swf")}; }};
    CombatEffectPresentation view;
    Director director;
    director.context.shell = &shell;
    director.set_presentation(&view);
    Scene* scene = director.CreateScene("Battle");
    scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    Entity* holder = scene->create_entity();
    auto* popup = scene->AddComponent<CombatMessagePopup>(holder, std::string("CombatMessage_RoundBegin"), std::u16string(u"Round 2"));
    ASSERT_NE(popup, nullptr);
    Renderer* r = holder->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->layer, 42);
    auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, u"Round 2");
    EXPECT_TRUE(view.is_busy(popup));
    FixedStepper stepper(director);
    stepper.step(30);
    EXPECT_NE(scene->first_of_type(CombatMessagePopup::kTypeId), nullptr) << "still playing";
    stepper.step(90);
    EXPECT_EQ(scene->first_of_type(CombatMessagePopup::kTypeId), nullptr) << "gone with its clip";
    director.set_presentation(nullptr);
    director.destroy_all();
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// The board with the bar's camera, its button manager and the combat menu; the buttons find their
// camera through the widget services, as in the game.
struct MenuBoard {
    struct Services {
        WidgetHooks saved = widget_hooks();
        Services() { install_widget_services(); }
        ~Services() { widget_hooks() = saved; }
    } services;
    Board board;
    Camera* camera = nullptr;
    ButtonManager* manager = nullptr;
    CombatMenu* menu = nullptr;

    MenuBoard() {
        camera = board.scene->AddComponent<Camera>(board.scene->create_entity());
        if (camera) camera->show_only_layers(0, 47);
        manager = board.scene->AddComponent<ButtonManager>(board.scene->create_entity());
        if (camera) menu = board.scene->AddComponent<CombatMenu>(board.scene->create_entity());
    }
};

// A card whose ability can no longer be used (its cat has acted) must look so: on the "disabled"
// frame every part the game dresses is drawn at about half its brightness (the file's multipliers
// count in 255ths), and at full brightness when up.
TEST(CombatMenuCards, ADisabledCardDrawsEveryDressedPartDimmed) {
    Board board;
    swf::DisplayObject* object = board.shell.instantiate("CardButton");
    ASSERT_NE(object, nullptr);
    struct Release {
        swf::DisplayObject* o;
        ~Release() { swf::DisplayObject::release(o); }
    } release{object};
    auto* card = static_cast<swf::MovieClip*>(object);
    const char* parts[] = {"shell", "icon", "item", "up0", "up1", "classed_indicator", "element0", "element1",
                           "element2", "type", "damage_icon", "damage", "mana"};
    for (const auto& [label, brightest] : {std::pair{"up", 1.0f}, std::pair{"disabled", 0.51f}}) {
        card->gotoAndStopLabel(label);
        for (const char* name : parts) {
            swf::DisplayObject* part = card->getChildByName(name);
            ASSERT_NE(part, nullptr) << label << " " << name;
            const swf::ColorTransform& c = part->color_transform;
            for (int k = 0; k < 3; ++k) {
                if (std::string_view(label) == "up")
                    EXPECT_FLOAT_EQ(c.mult[k], 1.0f) << label << " " << name;
                else
                    EXPECT_LE(c.mult[k], brightest) << label << " " << name;
            }
            EXPECT_FLOAT_EQ(c.add[0], 0.0f) << label << " " << name;
        }
    }
}

// A card's numbers are read beside their marks, never over them: a two-figure cost stays left of
// the class dot in the corner and a volley's damage ("2x3") right of its damage badge and inside
// the card. Every kind an ability can be has a glyph on its badge, not a blank square.
TEST(CombatMenuCards, TheNumbersStayClearOfTheMarksAndEveryKindHasAGlyph) {
    Board board;
    swf::DisplayObject* object = board.shell.instantiate("CardButton");
    ASSERT_NE(object, nullptr);
    struct Release {
        swf::DisplayObject* o;
        ~Release() { swf::DisplayObject::release(o); }
    } release{object};
    auto* card = static_cast<swf::MovieClip*>(object);
    card->gotoAndStopLabel("up");
    auto drawn_text = [&](const char* name, const std::u16string& text) {
        auto* box = dynamic_cast<swf::DynamicTextBox*>(card->getChildByName(name));
        EXPECT_NE(box, nullptr) << name;
        if (box == nullptr) return swf::Rect{};
        box->set_text(text, false, true);
        const swf::Rect t = box->visibleBounds();
        const swf::Matrix3x2& m = box->matrix;
        return swf::Rect{m.map_x(t.xmin, 0), m.map_x(t.xmax, 0), m.map_y(0, t.ymin), m.map_y(0, t.ymax)};
    };
    auto mark = [&](const char* name) {
        swf::DisplayObject* part = card->getChildByName(name);
        EXPECT_NE(part, nullptr) << name;
        return part != nullptr ? part->getBounds() : swf::Rect{};
    };
    auto apart = [](const swf::Rect& a, const swf::Rect& b) {
        return a.xmax <= b.xmin || b.xmax <= a.xmin || a.ymax <= b.ymin || b.ymax <= a.ymin;
    };
    const swf::Rect cost = drawn_text("mana", u"12");
    const swf::Rect dot = mark("classed_indicator");
    EXPECT_GT(cost.xmax - cost.xmin, 8.0f) << "the cost is drawn";
    EXPECT_TRUE(apart(cost, dot)) << "cost " << cost.xmin << ".." << cost.xmax << ", dot " << dot.xmin << ".." << dot.xmax;
    const swf::Rect damage = drawn_text("damage", u"2x3");
    auto* badge_clip = dynamic_cast<swf::MovieClip*>(card->getChildByName("damage_icon"));
    ASSERT_NE(badge_clip, nullptr);
    badge_clip->gotoAndStopLabel("physical");
    const swf::Rect badge = mark("damage_icon");
    EXPECT_GT(badge.xmax - badge.xmin, 8.0f) << "the badge is drawn";
    EXPECT_GT(damage.xmax - damage.xmin, 8.0f) << "the damage is drawn";
    EXPECT_TRUE(apart(damage, badge)) << "damage " << damage.xmin << ".." << damage.xmax << ", badge " << badge.xmin << ".." << badge.xmax;
    EXPECT_LE(damage.xmax, 34.0f) << "inside the card's face";

    auto* kind = dynamic_cast<swf::MovieClip*>(card->getChildByName("type"));
    ASSERT_NE(kind, nullptr);
    for (const char* label : {"melee", "ranged", "magic", "heal", "movement", "buff", "debuff", "misc"}) {
        ASSERT_TRUE(kind->hasLabel(label)) << label;
        kind->gotoAndStopLabel(label);
        int32_t drawn = 0;
        for (uint32_t i = 0; i < kind->children.size(); ++i)
            if (kind->children[i] != nullptr && kind->children[i]->drawn()) ++drawn;
        EXPECT_GE(drawn, 2) << label << ": the badge and its glyph";
    }
}

// The bar's cards reached with the gamepad: the links of its two rows and the way past empty slots.
TEST(CombatMenuNavigation, TheGamepadMovesAlongTheRowsAndStepsPastEmptySlots) {
    MenuBoard fixture;
    ASSERT_NE(fixture.menu, nullptr);
    ButtonManager* manager = fixture.manager;
    CombatMenu* menu = fixture.menu;
    const auto card = [&](const char* name) { return menu->buttons_by_name.at(name).get(); };
    for (const auto& [name, b] : menu->buttons_by_name) ASSERT_NE(b.get(), nullptr) << name;
    const auto fill = [&](const std::vector<const char*>& filled) {
        // As a shown bar has them: every card live, those without an option disabled.
        for (const auto& [name, b] : menu->buttons_by_name) {
            b.get()->entity->activate();
            b.get()->state = kButtonDisabled;
        }
        for (const char* name : filled) card(name)->state = kButtonUp;
    };
    struct Case {
        std::vector<const char*> filled;
        int32_t direction;
        const char* from;  // null: no card under the cursor yet
        const char* lands;  // null: the manager follows the card's own links
    };
    const Case cases[] = {
        {{"bMove", "bAttack", "bSpell3", "bItem0"}, 3, "bSpell3", "bItem0"},
        {{"bMove", "bAttack", "bSpell3"}, 3, "bSpell3", "bMove"},
        {{"bMove", "bAttack", "bSpell0", "bEnd"}, 4, "bMove", "bAttack"},
        {{"bMove", "bAttack", "bSpell0", "bEnd"}, 5, "bAttack", "bMove"},
        {{"bMove", "bAttack", "bSpell0", "bEnd"}, 4, "bSpell0", "bEnd"},
        {{"bAttack", "bSpell0"}, 0, nullptr, "bAttack"},
        {{"bMove", "bAttack"}, 0, nullptr, "bMove"},
        {{"bMove", "bAttack", "bSpell0"}, 0, "bAttack", nullptr},
        {{"bMove", "bAttack", "bItem4", "bEnd"}, 1, "bItem4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "none") + " " + std::to_string(c.direction));
        fill(c.filled);
        Button* got = menu->navigate(c.direction, c.from ? card(c.from) : nullptr, manager);
        std::string got_name = "null";
        for (const auto& [name, b] : menu->buttons_by_name)
            if (b.get() == got) got_name = name;
        EXPECT_EQ(got, c.lands ? card(c.lands) : nullptr) << got_name;
    }
    // The rows' own links, which the manager follows.
    EXPECT_EQ(card("bAttack")->neighbor(3), card("bMove"));
    EXPECT_EQ(card("bMove")->neighbor(1), card("bAttack"));
    EXPECT_EQ(card("bSpell3")->neighbor(3), card("bItem1"));
    EXPECT_EQ(card("bItem3")->neighbor(1), card("bEnd"));
    EXPECT_EQ(card("bEnd")->neighbor(0), card("bAttack"));
    EXPECT_EQ(card("bItem4")->neighbor(0), card("bMove"));
}

// The passive cards' links follow the frame the shown bar takes: their row and its ends move
// with the spells beside them, and a link of an earlier layout never lingers.
TEST(CombatMenuNavigation, ThePassiveCardsAreLinkedAsTheShownBarLaysThemOut) {
    MenuBoard fixture;
    ASSERT_NE(fixture.menu, nullptr);
    CombatMenu* menu = fixture.menu;
    // "4" is the fifth passive card.
    const auto card = [&](const std::string& name) {
        return menu->buttons_by_name.at(name.size() == 1 ? "bPassive" + name : name).get();
    };
    const auto name_of = [&](const Button* b) {
        for (const auto& [name, h] : menu->buttons_by_name)
            if (h.get() == b) return name;
        return std::string(b ? "?" : "none");
    };
    struct Link {
        const char* from;
        int32_t direction;
        const char* to;  // null: no link
    };
    struct Case {
        const char* what;
        std::vector<std::string> named;
        std::vector<Link> links;
    };
    const std::vector<Case> cases{
        {"more spells and more passives",
         {"bSpell2", "bBonusSpell", "bPassive0", "bPassive4"},
         {{"bBonusSpell", 0, "6"}, {"6", 2, "bBonusSpell"}, {"6", 0, "4"}, {"2", 0, "3"}, {"3", 0, "bEnd"},
          {"bEnd", 2, "3"}, {"4", 3, "5"}, {"5", 1, "4"}, {"6", 3, "bItem2"}, {"bItem2", 1, "bEnd"},
          {"0", 2, "5"}, {"1", 0, "bEnd"}, {"5", 2, "bBonusSpell"}, {"4", 4, "bEnd"}, {"4", 5, "bBonusSpell"}}},
        {"more passives, fewer spells",
         {"bSpell0", "bPassive2"},
         {{"bBonusSpell", 0, "0"}, {"0", 0, "5"}, {"4", 0, "bEnd"}, {"5", 3, "6"}, {"6", 1, "5"}, {"6", 2, "0"},
          {"2", 0, "bEnd"}, {"2", 3, "bItem2"}, {"0", 2, "bBonusSpell"}}},
        {"the short row, after the others: nothing of theirs is left",
         {"bSpell0", "bPassive0", "bPassive1"},
         {{"bBonusSpell", 0, "0"}, {"0", 0, "1"}, {"1", 0, "bEnd"}, {"bEnd", 2, "1"}, {"4", 3, nullptr},
          {"6", 0, nullptr}, {"2", 3, nullptr}, {"0", 3, nullptr}, {"3", 4, "bEnd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ActionBarOption> options(c.named.size());
        for (size_t i = 0; i < c.named.size(); ++i) options[i].button = c.named[i];
        menu->show(options, nullptr);
        for (const Link& l : c.links)
            EXPECT_EQ(name_of(card(l.from)->neighbor(l.direction)), l.to ? name_of(card(l.to)) : "none")
                << l.from << " " << l.direction;
    }
}

// The card in focus answers with what it holds: a passive card's entry, and no ability.
TEST(CombatMenuFocus, AHoveredPassiveCardAnswersItsEntryAndNoAbility) {
    MenuBoard fixture;
    ASSERT_NE(fixture.menu, nullptr);
    Board& board = fixture.board;
    CombatMenu* menu = fixture.menu;
    // The bar stays up while its character lives.
    auto* who = board.scene->AddComponent<characters::Character>(board.scene->create_entity());
    ASSERT_NE(who, nullptr);
    characters::PassiveEntryRecord entry;
    std::vector<ActionBarOption> options(2);
    options[0].button = "bPassive1";
    options[0].passive = &entry;
    options[1].button = "bEnd";
    EXPECT_EQ(menu->focused_passive(), nullptr) << "hidden";
    menu->show(options, who);
    EXPECT_EQ(menu->focused_passive(), nullptr) << "no card in focus";
    Button* passive = menu->buttons_by_name.at("bPassive1").get();
    Button* end = menu->buttons_by_name.at("bEnd").get();
    passive->state = kButtonOver;
    EXPECT_EQ(menu->focused_passive(), &entry);
    EXPECT_EQ(menu->focused_ability(), nullptr);
    // A card held down comes before one hovered.
    end->state = kButtonDown;
    EXPECT_EQ(menu->focused_passive(), nullptr);
    end->state = kButtonUp;
    menu->hide();
    EXPECT_EQ(menu->focused_passive(), nullptr) << "hidden again";
}

// Ending a turn with the gamepad sends its cursor to the walk's card as the bar next shows; a
// mouse play leaves the cursor where it is.
TEST(CombatMenuGamepad, EndingTheTurnPutsThePadsCursorOnTheWalkAtTheNextShow) {
    MenuBoard fixture;
    ASSERT_NE(fixture.menu, nullptr);
    Board& board = fixture.board;
    CombatMenu* menu = fixture.menu;
    // The game's controls, which the bar's cards take their hotkeys from.
    auto* q = menu->FindComponentInAnyScene<app::QuilControls>();
    ASSERT_TRUE(q && q->virtual_mouse);
    // The bar shows while its cat lives.
    Entity* cat = board.scene->create_entity();
    auto* object = board.scene->AddComponent<TacticsObject>(cat);
    auto* who = board.scene->AddComponent<characters::Character>(cat);
    ASSERT_TRUE(object && who);
    who->grid_object = object;
    auto* brain = board.scene->AddComponent<ai::PlayerBrain>(cat);
    ASSERT_NE(brain, nullptr);
    brain->owner = who;
    bool ended = false;
    const auto options = [&] {
        std::vector<ActionBarOption> o(2);
        o[0].text = u"Walk";
        o[0].button = "bMove";
        o[1].text = u"End";
        o[1].button = "bEnd";
        o[1].kind = 2;
        o[1].on_click = [&ended] { ended = true; };
        return o;
    };
    Button* walk = menu->buttons_by_name.at("bMove").get();
    Button* end = menu->buttons_by_name.at("bEnd").get();
    for (const bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "gamepad" : "mouse");
        q->mouse_override_active = pad;
        q->virtual_mouse->selected_button = {};
        CombatMenuBar bar;
        bar.show(*brain, options());
        EXPECT_FALSE(menu->focus_move_on_show);
        ASSERT_TRUE(end->on_click);
        ended = false;
        end->on_click();
        EXPECT_TRUE(ended) << "the turn still ends";
        EXPECT_TRUE(menu->focus_move_on_show);
        bar.show(*brain, options());
        EXPECT_FALSE(menu->focus_move_on_show) << "used once";
        EXPECT_EQ(q->virtual_mouse->selected_button.get(), pad ? walk : nullptr);
    }
}

}  // namespace
}  // namespace brennic

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Faction.h"
#include "tests/common/FakeInputDevices.h"
#include "game/rules/cats/CatEffects.h"
#include "game/view/cats/ClassShaders.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "tests/game/battle/DrawnMeadow.h"

namespace brennic::demo_battle {
namespace {

// A click as the pointer's select control lets go, read by the brain at once.
void click_for(ai::PlayerBrain& brain, Control& select) {
    for (double& v : select.previous) v = 1.0;
    for (double& v : select.current) v = 0.0;
    brain.update();
    for (double& v : select.previous) v = 0.0;
}

// The battle's interface attached to a battle: its action bar and the first cat of the party.
std::pair<CombatMenu*, characters::Character*> attach_bar(DemoBattle& battle) {
    attach_battle_interface(*battle.scene);
    auto* menu = static_cast<CombatMenu*>(battle.scene->first_of_type(CombatMenu::kTypeId));
    for (characters::Character* c : battle.characters())
        if (Faction::AreAllied(1, c->faction)) return {menu, c};
    return {menu, nullptr};
}

// The drawn meadow with the battle's interface, its action bar and the first cat of the party.
template <class ArtShell>
struct MeadowWithBarOf {
    FakeInputDevices devices;
    ScopedWidgetServices services;
    ArtShell shell;
    characters::AnimatorCharacterView view;
    DemoBattle battle{drawn_meadow_options(shell, view)};
    CombatMenu* menu = nullptr;
    characters::Character* cat = nullptr;

    // The shell is made in place from `art`: the battle keeps its address.
    template <class... Art>
    explicit MeadowWithBarOf(Art&&... art) : shell(std::forward<Art>(art)...) {
        std::tie(menu, cat) = attach_bar(battle);
    }
};

struct MeadowWithBar : MeadowWithBarOf<art_shell::SymbolShell> {
    MeadowWithBar() : MeadowWithBarOf(drawn_meadow_art) {}
};

// A cat of the meadow played with the mouse walks and then strikes; its bar comes back for the
// rest of its turn with every ability's card on its disabled frame (they were up before), and
// only "End turn" still answers a click.
TEST(CombatMenuCards, ACatsCardsAreOnTheirDisabledFrameOnceItHasActed) {
    MeadowWithBar bar;
    DemoBattle& b = bar.battle;
    CombatMenu* menu = bar.menu;
    characters::Character* cat = bar.cat;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(cat, nullptr);
    auto* brain = b.scene->AddComponent<ai::PlayerBrain>(cat->entity);
    brain->owner = cat;
    cat->brain = brain;
    b.services.thinks = [cat](const characters::Character& c) { return &c == cat; };
    auto* controls = brain->FindComponentInAnyScene<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    const auto cats_choice = [&] {
        return b.control->current_character == cat && menu->shown && !cat->combat_animation_queue->IsBusy();
    };
    // The card's label and whether a click would reach it, for each ability's card of the bar.
    const auto ability_cards = [&] {
        std::map<std::string, std::string> out;
        for (size_t i = 0; i < menu->buttons.size(); ++i)
            if (Button* card = menu->buttons[i].get(); card && menu->content_of(card).kind == CombatMenu::ContentAbility) {
                swf::MovieClip* clip = card->live_movieclip();
                out[CombatMenu::button_names()[i]] =
                    (clip ? clip->currentLabel() : std::string("-")) + (card->state == kButtonDisabled ? " refused" : " taken");
            }
        return out;
    };
    // The card is clicked, the pointer put on a cell it reaches and clicked; the battle plays the
    // cast until the cat's choice is asked for again.
    const auto act = [&](const char* name, Ability* a) {
        ASSERT_NE(a, nullptr);
        Button* card = menu->buttons_by_name.at(name).get();
        ASSERT_TRUE(card && card->on_click) << name;
        card->on_click();
        b.step(1);
        const std::vector<iVec2D> cells = a->TargetTiles();
        ASSERT_FALSE(cells.empty()) << name;
        const Vec2D screen = Camera::find_main(b.scene)->world_to_screen(iso_project({cells.back().x + 0.5, 0.0, cells.back().y + 0.5}));
        controls->warp_mouse(screen.x, screen.y);
        click_for(*brain, controls->select);
        ASSERT_EQ(brain->targeting_stage, 2) << name << " was not confirmed";
        ASSERT_TRUE(b.run_until([&] { return !cats_choice(); }, 600)) << name << " never went off";
        ASSERT_TRUE(b.run_until(cats_choice, 3000)) << "the cat's choice after " << name;
        b.step(30);
    };

    ASSERT_TRUE(b.run_until(cats_choice, 3000));
    b.step(30);
    const std::map<std::string, std::string> before = ability_cards();
    ASSERT_TRUE(before.count("bMove") && before.count("bAttack"));
    for (const auto& [name, look] : before) EXPECT_EQ(look, "up taken") << name << " before the cat acted";
    act("bMove", cat->basic_move);
    act("bAttack", cat->basic_attack);
    ASSERT_EQ(cat->act_points, 0);
    ASSERT_EQ(cat->move_points, 0);
    const std::map<std::string, std::string> after = ability_cards();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, look] : after) EXPECT_EQ(look, "disabled refused") << name << " after the cat acted";
    Button* end = menu->buttons_by_name.at("bEnd").get();
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end->state, kButtonDisabled);
    const int64_t turn = b.control->running_turn_id;
    ASSERT_TRUE(end->on_click);
    end->on_click();
    EXPECT_TRUE(b.run_until([&] { return b.control->running_turn_id != turn; }, 600)) << "End turn still ends the turn";
}

// The end of a turn hides the bar twice in a moment (the click, then the turn's end): the slide
// already on its way down goes on and is down a quarter second after the first hide, dipping
// once; a show on the way down turns it back.
TEST(CombatMenuLayout, ASecondHideOnTheWayDownLetsTheSlideGoOn) {
    MeadowWithBar bar;
    CombatMenu* menu = bar.menu;
    characters::Character* cat = bar.cat;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(cat, nullptr);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) menu->update();
    };
    std::vector<ActionBarOption> options(1);
    options[0].button = "bMove";
    menu->show(options, cat);
    frames(30);
    ASSERT_DOUBLE_EQ(menu->slide_y, 0.0);
    menu->hide();
    frames(5);
    const double after_five = menu->slide_y;
    menu->hide();
    EXPECT_DOUBLE_EQ(menu->slide_y, after_five) << "the second hide leaves the bar where it is";
    frames(10);
    EXPECT_DOUBLE_EQ(menu->slide_y, 300.0) << "down a quarter second after the first hide";
    // Shown again on its way down, it turns back and is up a quarter second later.
    menu->show(options, cat);
    frames(20);
    menu->hide();
    frames(4);
    menu->show(options, cat);
    frames(15);
    EXPECT_DOUBLE_EQ(menu->slide_y, 0.0) << "a show on the way down turns the bar back up";
}

// The bar slides in and out; the board under it is the place's and stays where it is, so a
// hidden bar leaves the board empty instead of carrying it off the screen.
TEST(CombatMenuLayout, TheBoardUnderTheCardsStaysWhileTheCardsSlide) {
    MeadowWithBar bar;
    CombatMenu* menu = bar.menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(bar.cat, nullptr);
    ASSERT_TRUE(menu->menu_renderer && menu->menu_renderer->transform);
    ASSERT_TRUE(menu->background_renderer && menu->background_renderer->transform);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) menu->update();
    };
    const auto heights = [&] {
        return std::pair{menu->menu_renderer->transform->position.y, menu->background_renderer->transform->position.y};
    };
    std::vector<ActionBarOption> options(1);
    options[0].button = "bMove";
    EXPECT_EQ(heights(), std::pair(300.0, 0.0)) << "hidden after set-up";
    menu->show(options, bar.cat);
    frames(8);
    EXPECT_EQ(heights().second, 0.0) << "on the way up";
    frames(30);
    EXPECT_EQ(heights(), std::pair(0.0, 0.0)) << "shown";
    menu->hide();
    frames(8);
    EXPECT_EQ(heights().second, 0.0) << "on the way down";
    frames(30);
    EXPECT_EQ(heights(), std::pair(300.0, 0.0)) << "hidden again";
}

// The drawn meadow with the demo's shaders as materials, so that the classes have colours.
struct MeadowWithColours : MeadowWithBarOf<art_shell::DemoArtShell> {
    MeadowWithColours()
        : MeadowWithBarOf(std::vector<std::string>{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"},
                          true) {}
};

Material* g_plain = nullptr;

// A cat's turn dresses its cards as the frame is drawn: the walk and the turn's end wear the cat's
// class, every other ability card the class of its ability; the icons and marks on a card keep
// their own colours (the plain material).
TEST(CombatMenuCards, TheCardsWearTheirClassesColoursAndTheirIconsKeepTheirOwn) {
    MeadowWithColours bar;
    DemoBattle& b = bar.battle;
    CombatMenu* menu = bar.menu;
    characters::Character* cat = bar.cat;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(cat, nullptr);
    swf::MaterialHooks& hooks = swf::material_hooks();
    const swf::MaterialHooks saved = hooks;
    struct Restore {
        swf::MaterialHooks& hooks;
        swf::MaterialHooks saved;
        ~Restore() { hooks = saved; }
    } restore{hooks, saved};
    g_plain = bar.shell.material("plain", "default.shader");
    ASSERT_NE(g_plain, nullptr);
    hooks.default_material = [] { return g_plain; };

    auto* brain = b.scene->AddComponent<ai::PlayerBrain>(cat->entity);
    brain->owner = cat;
    cat->brain = brain;
    b.services.thinks = [cat](const characters::Character& c) { return &c == cat; };
    ASSERT_TRUE(b.run_until([&] { return b.control->current_character == cat && menu->shown; }, 3000));
    b.step(2);
    b.scene->run_phase(kPrerender);

    Director& director = *b.director;
    const std::string cat_class = cat->cat != nullptr ? cat->cat->class_name : "Colorless";
    Material* cat_colours = cats::GetClassShader(director, cat_class);
    ASSERT_NE(cat_colours, nullptr);
    const auto worn = [](Button* card) {
        auto* clip = card ? dynamic_cast<swf::DisplayObjectContainer*>(card->live_clip()) : nullptr;
        return clip ? clip->material_override : nullptr;
    };
    const auto part = [](Button* card, const char* name) {
        auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(card->live_clip());
        // A picture that took the icon's spot goes by a name of its own.
        swf::DisplayObject* found = clip ? clip->getChildByName(std::string_view(name) == "icon" ? "iconx" : name) : nullptr;
        if (found == nullptr && clip) found = clip->getChildByName(name);
        auto* o = dynamic_cast<swf::DisplayObjectContainer*>(found);
        return o ? o->material_override : nullptr;
    };
    for (const char* own : {"bMove", "bEnd"}) EXPECT_EQ(worn(menu->buttons_by_name.at(own).get()), cat_colours) << own;
    int classed = 0;
    for (size_t i = 0; i < menu->buttons.size(); ++i) {
        Button* card = menu->buttons[i].get();
        if (card == nullptr) continue;
        const std::string name = CombatMenu::button_names()[i];
        if (const CombatMenu::ButtonContent& c = menu->content_of(card); c.kind == CombatMenu::ContentPassive && c.passive && c.passive->entry) {
            const RukObject& value = cats::passive_definition(c.passive->entry->name).child("class");
            const std::string klass = value.type == RukObject::Type::String ? value.string_value : "Colorless";
            EXPECT_EQ(worn(card), cats::GetClassShader(director, klass)) << name << " of class " << klass;
            EXPECT_EQ(part(card, "icon"), g_plain) << name;
            ++classed;
        }
        if (menu->content_of(card).kind != CombatMenu::ContentAbility) continue;
        Ability* a = menu->content_of(card).ability;
        ASSERT_NE(a, nullptr) << name;
        for (const char* mark : {"icon", "element0", "type", "damage_icon"}) EXPECT_EQ(part(card, mark), g_plain) << name << " " << mark;
        if (a->IsBasicMove() || a->source_item_id >= 0) continue;
        const RukObject& value = a->data ? a->data->child("meta").child("class") : RukObject::shared_null;
        const std::string klass = value.type == RukObject::Type::String ? value.string_value : "Colorless";
        EXPECT_EQ(worn(card), cats::GetClassShader(director, klass)) << name << " of class " << klass;
        ++classed;
    }
    EXPECT_GT(classed, 0) << "the cat's bar shows an ability of a class";
}

}  // namespace
}  // namespace brennic::demo_battle
