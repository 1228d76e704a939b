// The pointer over the meadow's battle: which fighter it shows (none in disguise or ignoring the
// mouse), the outline that follows it, the frame and cell mark of the hover cursor with the pips,
// the reach and threat while "examine" is held, a status row kept inside the view, and the world
// x under the turn order's first portrait.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/characters/StatusBar.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::battleui;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::demo_battle {
namespace {

// A vector of length 1, so multiplying it by 0.5 moves a point exactly half a world unit. Its x
// and z are negative: of two cells on the diagonal, the one with the smaller x and z is nearer the
// viewer.
const Vec3D kToViewer{-0.5976143046671968, 0.5345224838248487, -0.5976143046671968};

// The member order matters: b's initializer uses shell and view, so they must be declared before
// it, and they are destroyed after it. The raw pointers below own nothing and point into b's
// scene, so they are good only as long as b is.
struct Meadow {
    art_shell::SymbolShell shell{drawn_meadow_art};
    AnimatorCharacterView view;
    DemoBattle b{drawn_meadow_options(shell, view)};
    StatusMenu* menu = nullptr;
    ImmediateModeGameUI* overlay = nullptr;
    Character* cat = nullptr;
    Character* rat = nullptr;

    Meadow() {
        menu = b.scene->AddComponent<StatusMenu>(b.scene->create_entity());
        overlay = b.scene->AddComponent<ImmediateModeGameUI>(b.scene->create_entity());
        // The first fighter allied with faction 1 becomes the cat and the first one not allied
        // becomes the rat. Either stays null if the battle has no such fighter, which is why the
        // tests assert them before use.
        for (Character* c : b.characters()) {
            if (cat == nullptr && Faction::AreAllied(1, c->faction)) cat = c;
            if (rat == nullptr && !Faction::AreAllied(1, c->faction)) rat = c;
        }
    }
    TacticsTest* battle() { return static_cast<TacticsTest*>(b.scene->first_of_type(TacticsTest::kTypeId)); }
    // The marks of one frame, after `ask` requested them.
    template <typename F>
    std::vector<const ImmediateModeGameUI::Mark*> frame(F ask) {
        // The request has to fall between the two updates, as it would within a running frame; the
        // marks are collected only after late_update.
        overlay->early_update();
        ask();
        overlay->late_update();
        std::vector<const ImmediateModeGameUI::Mark*> out;
        // These are pointers to the overlay's own entries, not copies, so read them before the
        // next call of frame changes the marks.
        for (const auto& [id, m] : overlay->marks) out.push_back(&m);
        return out;
    }
};

// The layers are counted rather than looked up, so an outline added twice shows as 2 and fails a
// test that expects 1. No character or no renderer counts as 0.
int outline_layers(const Character* c) {
    if (c == nullptr || c->renderer == nullptr) return 0;
    return int(std::count(c->renderer->extra_layers.begin(), c->renderer->extra_layers.end(), StatusMenu::kOutlineLayer));
}

// Disguise and ignoring the mouse differ: a disguised cat lets the rat's portrait take over, while
// a cat that ignores the mouse blocks the portrait as well and the answer is nobody.
TEST(PointerFocus, OneInDisguiseOrIgnoringTheMouseIsPassedOverAndThePortraitUnderThePointerTakesItsPlace) {
    Meadow t;
    ASSERT_NE(t.menu, nullptr);
    ASSERT_TRUE(t.cat && t.rat);
    struct Case {
        const char* what;
        bool on_cell;            // the pointer is on the cat's cell (else off the grid)
        bool cat_disguised, cat_ignores, portrait_of_rat, rat_disguised;
        const char* expected;    // "cat", "rat" or "none"
    };
    const std::vector<Case> cases{
        {"the cat on its cell", true, false, false, false, false, "cat"},
        {"the cat, though the rat's portrait is pointed at too", true, false, false, true, false, "cat"},
        {"the cat in disguise: the portrait's rat", true, true, false, true, false, "rat"},
        {"the cat in disguise, no portrait", true, true, false, false, false, "none"},
        {"the cat ignores the mouse: nobody, portrait or not", true, false, true, true, false, "none"},
        {"off the grid: the portrait's rat", false, false, false, true, false, "rat"},
        {"off the grid, the portrait's rat in disguise", false, false, false, true, true, "none"},
    };
    for (const Case& c : cases) {
        // Each case writes all three flags and the portrait anew, so nothing carries over from the
        // case before.
        t.cat->disguised = c.cat_disguised;
        t.cat->ignore_mouseover = c.cat_ignores;
        t.rat->disguised = c.rat_disguised;
        t.menu->hover_character = c.portrait_of_rat ? t.rat : nullptr;
        // The cat's cell is passed even in the cases off the grid, so there the flag alone must
        // keep the cat from being found.
        const Character* got = t.menu->character_under_pointer(c.on_cell, t.cat->position());
        // "another" keeps a wrong third fighter apart from nobody in the failure message.
        const std::string name = got == t.cat ? "cat" : got == t.rat ? "rat" : got == nullptr ? "none" : "another";
        EXPECT_EQ(name, c.expected) << c.what;
    }
    t.cat->disguised = t.cat->ignore_mouseover = t.rat->disguised = false;
}

// A fighter's picture rises over the cells behind it: the pointer on the picture shows that
// fighter, the one in front where two pictures overlap, and nobody beside it or over the bar.
TEST(PointerFocus, ThePointerOnAFightersPictureShowsThatFighter) {
    Meadow t;
    ASSERT_TRUE(t.menu && t.cat && t.rat && t.b.grid);
    // The grid cell and the drawn position are set together, since no step runs in this test to
    // bring them in line: the cell lookup reads the first, the picture test depends on the second.
    const auto place = [&](Character* c, iVec2D cell) {
        c->grid_object->Move(cell, false, false);
        c->display_position = {cell.x + 0.5, 0.0, cell.y + 0.5};
    };
    // The cat in the middle of the board, the rat on the cell right behind it, nobody else near.
    const iVec2D at{4, 4}, behind{5, 5};
    // Clears the middle: whoever stands fewer than 5 steps from {5, 5}, counting x and y together,
    // goes to the board's side in the same row. From {6, 4} the distance is 2, so that fighter
    // lands on {9, 4}; from {3, 5} on {0, 5}.
    for (Character* c : t.b.characters())
        if (c != t.cat && c != t.rat && c->grid_object && std::abs(c->position().x - 5) + std::abs(c->position().y - 5) < 5)
            place(c, {c->position().x < 5 ? 0 : 9, c->position().y});
    place(t.cat, at);
    // The rat waits far from the cat for the first half, so that only one picture can lie under
    // the point.
    place(t.rat, {1, 8});
    // The picture's height is measured in the projected view, from the feet to the floater anchor,
    // so the points below follow the art's size instead of a fixed number.
    const Vec2D feet = iso_project(t.cat->display_position);
    const double height = iso_project(t.cat->FloaterAnchorPosition()).y - feet.y;
    ASSERT_GT(height, 0.5);
    // Up the cat's picture, over a cell behind it that nobody stands on.
    const Vec2D on_picture{feet.x, feet.y + 0.75 * height};
    // Goes back from the view to the ground: the point on the cat's picture also covers some spot
    // of the floor, and rounding that down gives the cell the pointer would report.
    const Vec3D ground = iso_ground_point(on_picture);
    const iVec2D cell{int32_t(std::floor(ground.x)), int32_t(std::floor(ground.z))};
    // These three checks make the case meaningful: the cell is not the cat's, lies on the board
    // and is empty, so finding the cat can only come from its picture.
    ASSERT_NE(cell, at);
    ASSERT_TRUE(t.b.grid->in_bounds(cell));
    ASSERT_EQ(t.b.grid->character_at(cell, TacticsLayer::Any), nullptr);
    t.menu->hover_character = nullptr;
    EXPECT_EQ(t.menu->character_under_pointer(true, cell, &on_picture), t.cat);
    // The same cell without a view point finds nobody, so the picture is tried only when a point
    // is given.
    EXPECT_EQ(t.menu->character_under_pointer(true, cell, nullptr), nullptr) << "over the bar";
    const Vec2D beside{feet.x + 1.0, on_picture.y};
    EXPECT_EQ(t.menu->character_under_pointer(true, cell, &beside), nullptr);
    t.cat->disguised = true;
    EXPECT_EQ(t.menu->character_under_pointer(true, cell, &on_picture), nullptr) << "in disguise";
    t.cat->disguised = false;
    // The rat behind it, its picture under the same point: the cat in front is the one shown.
    place(t.rat, behind);
    // The lower of the two picture tops, less 0.05, is a height that both pictures reach. The two
    // asserts after it confirm that the point really is on both, so the choice between them is
    // what gets tested.
    const Vec2D both{feet.x, std::min(feet.y + height, iso_project(t.rat->FloaterAnchorPosition()).y) - 0.05};
    ASSERT_TRUE(StatusMenu::picture_under_point(*t.cat, both));
    ASSERT_TRUE(StatusMenu::picture_under_point(*t.rat, both));
    const Vec3D under_both = iso_ground_point(both);
    const iVec2D both_cell{int32_t(std::floor(under_both.x)), int32_t(std::floor(under_both.z))};
    // With nobody on the ground cell, the cell rule cannot decide, and the cat must win by
    // standing in front.
    ASSERT_EQ(t.b.grid->character_at(both_cell, TacticsLayer::Any), nullptr);
    EXPECT_EQ(t.menu->character_under_pointer(true, both_cell, &both), t.cat);
    // A fighter on the cell under the pointer keeps the pointer.
    EXPECT_EQ(t.menu->character_under_pointer(true, behind, &on_picture), t.rat);
}

// One outline moves between fighters, and the highlighted handle is followed separately from it:
// with the second argument true the handle changes while the layer is withheld.
TEST(PointerOutline, TheOutlineLeavesTheLastFocusAsTheNextGetsItAndNoUiShowsNone) {
    Meadow t;
    ASSERT_TRUE(t.menu && t.cat && t.rat && t.cat->renderer && t.rat->renderer);
    t.menu->highlight(t.cat, false);
    EXPECT_EQ(outline_layers(t.cat), 1);
    // Highlighting the same fighter again must leave the one layer alone, since this can be asked
    // for frame after frame.
    t.menu->highlight(t.cat, false);
    EXPECT_EQ(outline_layers(t.cat), 1) << "added once";
    t.menu->highlight(t.rat, false);
    EXPECT_EQ(outline_layers(t.cat), 0);
    EXPECT_EQ(outline_layers(t.rat), 1);
    EXPECT_EQ(t.menu->highlighted.get(), t.rat);
    // Under "noui" the character is still the highlighted one, but nothing is outlined.
    t.menu->highlight(t.cat, true);
    EXPECT_EQ(outline_layers(t.cat), 0);
    EXPECT_EQ(outline_layers(t.rat), 0);
    EXPECT_EQ(t.menu->highlighted.get(), t.cat);
    t.menu->highlight(nullptr, false);
    EXPECT_EQ(outline_layers(t.cat), 0);
    EXPECT_EQ(t.menu->highlighted.get(), nullptr);
}

TEST(HoverCursor, TheCellIsMarkedAndTheFrameStandsRoundTheFocusAtItsSizeBehindAndBeforeIt) {
    Meadow t;
    ASSERT_TRUE(t.menu && t.overlay && t.rat && t.rat->grid_object);
    ASSERT_NE(t.menu->ground_pip.get(), nullptr);
    ASSERT_NE(t.menu->pip_3d.get(), nullptr);
    EXPECT_EQ(t.menu->ground_pip.get()->layer, 18);
    EXPECT_EQ(t.menu->pip_3d.get()->tag & 1, 1);
    struct Case {
        const char* what;
        Character* focus;
        double size;
    };
    const iVec2D empty_cell{0, 0};
    ASSERT_FALSE(t.b.grid->has_character_at(empty_cell, TacticsLayer::Any));
    // The three cases part the two sources of size and place: an empty cell falls back to size 1
    // and the cell's centre, the rat gives its own, and the doubled rat shows that the size is
    // read from the grid object.
    for (const Case& c : {Case{"an empty cell", nullptr, 1.0}, Case{"a rat", t.rat, 1.0}, Case{"a rat twice as large", t.rat, 2.0}}) {
        const iVec2D cell = c.focus ? c.focus->position() : empty_cell;
        if (c.focus) c.focus->grid_object->size = c.size;
        t.menu->focus = c.focus;
        const auto marks = t.frame([&] { t.menu->draw_hover_cursor(*t.overlay, cell, false, false); });
        std::map<std::string, const ImmediateModeGameUI::Mark*> by_clip;
        // Keyed by clip name, so the count of 3 below means three different clips; two marks with
        // one clip would fall together here.
        for (const auto* m : marks) by_clip[m->clip] = m;
        ASSERT_EQ(by_clip.size(), 3u) << c.what;
        const auto* mark = by_clip["TargetCursorExtraVisible"];
        ASSERT_NE(mark, nullptr) << c.what;
        EXPECT_EQ(mark->layer_kind, 3);
        EXPECT_EQ(mark->frame, 4);
        EXPECT_EQ(mark->position, (Vec3D{cell.x + 0.5, 0.0, cell.y + 0.5})) << c.what;
        // An empty cell puts the frame at its centre. A fighter puts it at its cell plus its
        // display offset, so the frame stays with the drawn figure even where that is not the
        // cell's centre.
        Vec3D at{cell.x + 0.5, 0.0, cell.y + 0.5};
        if (c.focus) {
            const TacticsObject& o = *c.focus->grid_object;
            at = {o.cell.x + o.display_offset.x, o.display_offset.y, o.cell.y + o.display_offset.z};
        }
        // The back piece stands half a unit away from the viewer and the front piece half a unit
        // towards it, so the fighter is drawn between them. Round the empty cell {0, 0} the back
        // piece is at about x 0.799, y -0.267 and the front one at x 0.201, y 0.267.
        for (const auto& [clip, side] : {std::pair{"CursorBack", -0.5}, std::pair{"CursorFront", 0.5}}) {
            const auto* piece = by_clip[clip];
            ASSERT_NE(piece, nullptr) << c.what << " " << clip;
            EXPECT_EQ(piece->layer_kind, 0);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(piece->id.rfind("cturn_aura", 0), 0u);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR((&piece->position.x)[i], (&at.x)[i] + (&kToViewer.x)[i] * side, 1e-9) << c.what << " " << clip;
            // Only the scale grows with the fighter: at size 2 the pieces are twice as large but
            // still stand half a unit from the middle.
            EXPECT_EQ(piece->scale, (Vec3D{c.size, c.size, c.size})) << c.what;
            ASSERT_NE(piece->renderer.get(), nullptr);
            EXPECT_EQ(piece->renderer.get()->tag & 1, 1) << c.what << " " << clip;
        }
        EXPECT_EQ(t.menu->hovered_cell, cell);
        EXPECT_TRUE(t.menu->ground_pip.get()->render_enabled && t.menu->pip_3d.get()->render_enabled);
        // Over a fighter the pip goes to the layer where what stands in front of the fighter hides it.
        EXPECT_EQ(t.menu->pip_3d.get()->layer, c.focus ? 27 : 25) << c.what;
    }
    t.rat->grid_object->size = 1.0;
}

// The expected cells come from the same ability and threat calls the game offers, so this test is
// about the drawing: which cells get marks, under which key, with which frame and outline.
TEST(ExamineAreas, WhileExamineIsHeldTheFocussWalkAndItsThreatFromThereAreMarkedUnderTheirKeys) {
    Meadow t;
    ASSERT_TRUE(t.menu && t.overlay && t.cat && t.cat->basic_move && t.cat->basic_attack);
    // The points are set before the walk is worked out, because the reach depends on them; the two
    // asserts on walk and threat then rule out a match between empty lists.
    t.cat->act_points = 1;
    t.cat->move_points = 2;
    const std::vector<iVec2D> walk = t.cat->basic_move->TargetTiles();
    ASSERT_FALSE(walk.empty());
    // The threat is reckoned from every cell of the walk, not just from where the cat stands now.
    const std::vector<iVec2D> threat = compute_threat_area(*t.cat, walk, {t.cat->basic_attack});
    ASSERT_FALSE(threat.empty());
    const std::string id = std::to_string(t.cat->id);
    const auto marks = t.frame([&] { t.menu->draw_examine_areas(*t.overlay, *t.cat); });
    std::map<std::string, std::vector<iVec2D>> cells;
    std::map<std::string, int32_t> frames;
    std::map<std::string, float> outline_alpha;
    for (const auto* m : marks) {
        if (m->clip == "AreaIndicator") {
            // The key is the part of the mark's id before the clip name. For a cat with id 7 the
            // threat's cells gather under "ha7area" and the walk's under "hr7area".
            const std::string key = m->id.substr(0, m->id.find("AreaIndicator"));
            // Dropping the fraction turns a mark's place into its cell: 3.5 becomes 3.
            cells[key].push_back({int32_t(m->position.x), int32_t(m->position.z)});
            frames[key] = m->frame;
            EXPECT_EQ(m->layer_kind, 3);
        } else if (m->clip.starts_with("QuarterOutline")) {
            // The first four letters tell the outlines apart, "olha" for the threat and "olhr" for
            // the walk; the last piece of each group leaves its alpha here.
            outline_alpha[m->id.substr(0, 4)] = m->color[3];
            if (m->id.starts_with("olha")) { EXPECT_EQ(m->color[0], 1.0f); }
            if (m->id.starts_with("olhr")) { EXPECT_EQ(m->color[0], 0.0f); }
        }
    }
    // Sorting by row and then column makes the drawing order irrelevant. Repeated cells stay in
    // the list, so a cell marked twice still fails the comparison.
    const auto sorted = [](std::vector<iVec2D> v) {
        std::sort(v.begin(), v.end(), [](iVec2D a, iVec2D b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return v;
    };
    EXPECT_EQ(sorted(cells["ha" + id + "area"]), sorted(threat));
    EXPECT_EQ(frames["ha" + id + "area"], 10);
    EXPECT_EQ(sorted(cells["hr" + id + "area"]), sorted(walk));
    EXPECT_EQ(frames["hr" + id + "area"], 9);
    // Exactly two keys: a third group of area marks, such as one for another character, would be
    // caught here.
    EXPECT_EQ(cells.size(), 2u);
    // A missing outline group would read as 0 from the map and fail, so this also shows that the
    // outlines were drawn.
    EXPECT_FLOAT_EQ(outline_alpha["olha"], 0.15f);
    EXPECT_FLOAT_EQ(outline_alpha["olhr"], 0.15f);
}

TEST(StatusRowEdges, ARowNearAnEdgeOfTheViewSlidesInsideItByItsMargin) {
    Meadow t;
    ASSERT_NE(t.cat, nullptr);
    t.cat->display_position = {3.0, 0.0, 1.0};
    const double x = iso_project(t.cat->display_position).x;
    // Three icons at scale 1: the ends 0.37 each side of the middle, plus the margin 0.15.
    struct Case {
        const char* what;
        double left, right;
        size_t count;
        double shift;
    };
    // The needed room is 0.37 + 0.15 = 0.52 on each side. With the left edge only 0.3 away the row
    // moves right by 0.22; with the right edge 0.4 away it moves left by 0.12. A single icon has
    // no spread, so 0.15 is just enough. Both edges at 0 mean they are not known, and nothing
    // moves.
    const std::vector<Case> cases{
        {"well inside", x - 5, x + 5, 3, 0.0},
        {"the left end beyond the left edge", x - 0.3, x + 5, 3, 0.22},
        {"the right end beyond the right edge", x - 5, x + 0.4, 3, -0.12},
        {"one icon just inside on the left", x - 0.15, x + 5, 1, 0.0},
        {"edges not known", 0.0, 0.0, 3, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(status_row_shift(*t.cat, c.count, 1.0, c.left, c.right), c.shift, 1e-9) << c.what;
    // At scale 2 the room is 2 * 0.52 = 1.04, and 1.04 - 0.3 = 0.74.
    EXPECT_NEAR(status_row_shift(*t.cat, 3, 2.0, x - 0.3, x + 5), 0.74, 1e-9) << "the row's scale widens row and margin";
}

// Disguise and "noui" act differently on the row: disguise only makes the icon invisible and the
// same icon returns, while "noui" empties the row and it is built anew afterwards.
TEST(StatusRowEdges, NoUiTakesEveryRowAwayAtOnceAndADisguisedCharacterShowsNone) {
    Meadow t;
    ASSERT_TRUE(t.menu && t.rat);
    ASSERT_NE(apply_status("Burn", t.rat, 2, nullptr, nullptr, nullptr, false, false), nullptr);
    // The row is built by the running battle, not by applying the status, so some steps must pass
    // before the bar can be read.
    t.b.step(30);
    ASSERT_NE(t.rat->status_bar, nullptr);
    ASSERT_EQ(t.rat->status_bar->icons.size(), 1u);
    auto* icon = static_cast<StatusIcon*>(t.rat->status_bar->icons[0].get());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->renderer->visible);
    t.rat->disguised = true;
    t.b.step(1);
    EXPECT_FALSE(icon->renderer->visible);
    t.rat->disguised = false;
    t.b.step(1);
    EXPECT_TRUE(icon->renderer->visible);
    // The handle is taken while the icon still lives. After the next step the plain pointer may no
    // longer be used, and only the handle can tell whether the icon is still there.
    PooledHandle<StatusIcon> kept(icon);
    t.battle()->noui = true;
    t.b.step(1);
    EXPECT_TRUE(t.rat->status_bar->icons.empty());
    const StatusIcon* gone = kept.get();
    // The icon counts as gone in three forms: the handle is empty, the icon has lost its entity,
    // or the entity is already marked for destruction.
    EXPECT_TRUE(gone == nullptr || gone->entity == nullptr || gone->entity->being_destroyed) << "destroyed at once, not faded";
    t.battle()->noui = false;
    t.b.step(1);
    EXPECT_EQ(t.rat->status_bar->icons.size(), 1u);
}

TEST(TurnOrderEdge, TheWorldXUnderTheFirstPortraitIsWrittenOnTheBattle) {
    Meadow t;
    auto* strip = t.b.scene->AddComponent<TurnOrderUI>(t.b.scene->create_entity());
    ASSERT_NE(strip, nullptr);
    // Time for the strip to fill with portraits; the assert below stops the test before front() is
    // called on an empty list.
    t.b.step(240);
    ASSERT_GE(strip->portraits.size(), 2u);
    TacticsTest* battle = t.battle();
    ASSERT_NE(battle, nullptr);
    // The view is 16 world units wide across 1280 pixels, so a portrait whose target is at pixel
    // 320 would give -4 + 16 * 320 / 1280 = 0.
    battle->view_left = -4.0;
    battle->view_right = 12.0;
    // The strip is updated directly, so it works with the edges just set and no whole step comes
    // in between.
    strip->update();
    const double x = strip->portraits.front()->target_x();
    ASSERT_LT(x, 1280.0);
    EXPECT_NEAR(battle->turn_order_edge, -4.0 + 16.0 * x / 1280.0, 1e-9);
}

// The two flags have opposite senses: the marker's renderer is switched off through
// render_enabled, the tooltip is hidden through render_hidden. Both must change within one step,
// in either direction.
TEST(NoUi, TheTurnMarkerAndTheTooltipHideWhileItIsSetAndComeBackAfter) {
    Meadow t;
    ASSERT_NE(t.menu, nullptr);
    auto* tip = t.b.scene->AddComponent<ToolTip>(t.b.scene->create_entity());
    ASSERT_NE(tip, nullptr);
    t.b.step(120);
    auto* marker = static_cast<CurrentTurnIndicator*>(t.b.scene->first_of_type(CurrentTurnIndicator::kTypeId));
    ASSERT_TRUE(marker && marker->renderer);
    // Without a target the marker could be hidden for a reason of its own, so it has to stand on a
    // fighter before "noui" is tried.
    ASSERT_NE(marker->target.get(), nullptr) << "on the first fighter";
    EXPECT_TRUE(marker->renderer->render_enabled);
    EXPECT_FALSE(tip->render_hidden);
    t.battle()->noui = true;
    t.b.step(1);
    EXPECT_FALSE(marker->renderer->render_enabled);
    EXPECT_TRUE(tip->render_hidden);
    t.battle()->noui = false;
    t.b.step(1);
    EXPECT_TRUE(marker->renderer->render_enabled);
    EXPECT_FALSE(tip->render_hidden);
}

}  // namespace
}  // namespace brennic::demo_battle
