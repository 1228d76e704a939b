// The player's aim with the mouse over the meadow's battle, through the battle's own pointer:
// where on the ground the mouse is (not only its cell), the bar's focus taken by the pointer while
// aiming, and the cancel that calls the aim off kept from the pause menu and letting the chosen
// button go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/pause/PauseHost.h"
#include "rendering/Texture.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/ruk/RukObject.h"
#include "tests/common/FakeInputDevices.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battleui;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

struct AimedMeadow {
    // A window of the virtual screen's size, for the mouse to be put in.
    FakeInputDevices devices;
    ScopedWidgetServices services;
    art_shell::SymbolShell shell{drawn_meadow_art};
    AnimatorCharacterView view;
    DemoBattle b{drawn_meadow_options(shell, view)};
    Character* cat = nullptr;
    ai::PlayerBrain* brain = nullptr;
    app::QuilControls* controls = nullptr;
    ButtonManager* buttons = nullptr;

    AimedMeadow() {
        attach_battle_interface(*b.scene);
        for (Character* c : b.characters())
            if (cat == nullptr && Faction::AreAllied(1, c->faction)) cat = c;
        if (cat == nullptr) return;
        // The cat played by the player, its turn begun and asked for.
        brain = b.scene->AddComponent<ai::PlayerBrain>(cat->entity);
        brain->owner = cat;
        cat->brain = brain;
        brain->BeginTurn(0);
        brain->GetChoice();
        controls = brain->FindComponentInAnyScene<app::QuilControls>();
        buttons = brain->FindSceneComponent<ButtonManager>();
    }
    // The mouse put over a point of the ground, in cells.
    void mouse_on_ground(Vec2D g) {
        Camera* camera = Camera::find_main(b.scene);
        ASSERT_NE(camera, nullptr);
        const Vec2D screen = camera->world_to_screen(iso_project({g.x, 0.0, g.y}));
        controls->warp_mouse(screen.x, screen.y);
    }
    static void release(Control& c) {
        for (double& v : c.previous) v = 1.0;
        for (double& v : c.current) v = 0.0;
    }
    static void rest(Control& c) {
        for (double& v : c.previous) v = 0.0;
        for (double& v : c.current) v = 0.0;
    }
};

TEST(AimPointer, TheMouseAimsFromItsPointOnTheGroundTakesTheBarsFocusAndItsCancelIsTheAimsAlone) {
    AimedMeadow t;
    ASSERT_TRUE(t.cat && t.brain && t.controls && t.buttons);
    ai::PlayerInput* input = ai::player_input(*t.b.director);
    ASSERT_NE(input, nullptr);
    // Where on the ground the mouse is, to a small part of a cell, and the cell it is in.
    const iVec2D at = t.cat->position();
    const Vec2D g{at.x + 1.3, at.y + 0.8};
    t.mouse_on_ground(g);
    ai::PlayerInput::Pointer p;
    ASSERT_TRUE(input->pointer(*t.brain, p));
    EXPECT_TRUE(p.has_point);
    EXPECT_NEAR(p.point.x, g.x, 0.01);
    EXPECT_NEAR(p.point.y, g.y, 0.01);
    EXPECT_TRUE(p.cell == (iVec2D{at.x + 1, at.y})) << p.cell.x << "," << p.cell.y;
    // The bar in the keyboard's or pad's focus: aiming gives the focus back to the pointer.
    Ability* aimed = t.cat->basic_attack;
    ASSERT_NE(aimed, nullptr);
    // Its action of the turn still to spend.
    t.cat->act_points = 1;
    ASSERT_TRUE(aimed->CanCast(true));
    t.buttons->mouse_only = 0;
    t.buttons->mode = 1;
    t.brain->SelectAbility(aimed);
    t.brain->update();
    ASSERT_EQ(t.brain->selected_ability, aimed);
    EXPECT_EQ(t.buttons->mouse_only, 1);
    t.buttons->late_update();
    EXPECT_EQ(t.buttons->mode, 0) << "the pointer decides the focused card";
    // A cancel calls the aim off: the pause menu does not take the same press, and the button
    // chosen on the bar is let go.
    CombatMenu* menu = t.brain->FindSceneComponent<CombatMenu>();
    ASSERT_NE(menu, nullptr);
    Button* end = menu->buttons_by_name.at("bEnd").get();
    ASSERT_NE(end, nullptr);
    t.buttons->set_selected(end);
    pause::cancel_consumed = false;
    AimedMeadow::release(t.controls->cancel);
    t.brain->update();
    AimedMeadow::rest(t.controls->cancel);
    EXPECT_TRUE(pause::cancel_consumed);
    EXPECT_EQ(t.brain->selected_ability, nullptr);
    EXPECT_EQ(t.buttons->selected_button(), nullptr);
    pause::cancel_consumed = false;
}

// The picture of a cursor of the demo, as the game reads it.
std::optional<DecodedImage> demo_cursor(const std::string& name) {
    const auto file = get_binary_resource("textures/cursor/" + name + ".png");
    if (!file) return std::nullopt;
    return decode_png_rgba(file->data, static_cast<size_t>(std::max(file->size, 0)));
}

// While a card is aimed, a cell it cannot reach shows the refusal cursor and one it can the
// card's kind; each cursor the aim asks for is a picture of the demo's own, none the plain
// pointer, and each sound of the aim is in the demo's interface sounds.
TEST(AimPointer, AnUnreachableCellShowsTheRefusalCursorAndAReachableOneTheCardsKind) {
    AimedMeadow t;
    ASSERT_TRUE(t.cat && t.brain && t.controls && t.buttons);
    Cursor* cursor = t.b.scene->AddComponent<Cursor>(t.b.scene->create_entity());
    ASSERT_EQ(Cursor::instance(), cursor);
    Ability* aimed = t.cat->basic_attack;
    ASSERT_NE(aimed, nullptr);
    t.cat->act_points = 1;
    ASSERT_TRUE(aimed->CanCast(true));
    t.brain->SelectAbility(aimed);
    const std::vector<iVec2D> reachable = aimed->TargetTiles();
    ASSERT_FALSE(reachable.empty());
    const iVec2D at = t.cat->position();
    // A cell of the board the attack cannot reach.
    iVec2D far = at;
    for (int32_t y = 0; y < int32_t(t.b.grid->height); ++y)
        for (int32_t x = 0; x < int32_t(t.b.grid->width); ++x)
            if (std::abs(x - at.x) + std::abs(y - at.y) >= 3 && std::find(reachable.begin(), reachable.end(), iVec2D{x, y}) == reachable.end())
                far = {x, y};
    ASSERT_FALSE(far == at);
    t.mouse_on_ground({far.x + 0.5, far.y + 0.5});
    cursor->request_priority = INT32_MIN;
    t.brain->update();
    EXPECT_EQ(cursor->name, "invalid");
    t.mouse_on_ground({reachable.front().x + 0.5, reachable.front().y + 0.5});
    cursor->request_priority = INT32_MIN;
    t.brain->update();
    EXPECT_EQ(cursor->name.rfind("attack", 0), 0u) << cursor->name;

    const std::optional<DecodedImage> plain = demo_cursor("default");
    ASSERT_TRUE(plain);
    for (const char* kind : {"move", "attack", "spell", "heal"})
        for (const std::string& name : {std::string(kind), std::string(kind) + "_hastargets", std::string("invalid")}) {
            const std::optional<DecodedImage> picture = demo_cursor(name);
            ASSERT_TRUE(picture) << name << " has no picture";
            EXPECT_GT(picture->width, 0) << name;
            EXPECT_NE(picture->pixels, plain->pixels) << name << " is the plain pointer";
        }
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/audio/ui_sfx.ruk");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const RukObject sounds = RukObject::load_from_text(text);
    for (const char* kind : {"Move", "Attack", "Spell", "Heal"}) {
        for (const char* state : {"Valid", "Empty"}) {
            const std::string hover = std::string("AbilityTargetTileHover_") + kind + "_" + state;
            EXPECT_TRUE(sounds.child("SoundEffectGroups").contains(hover)) << hover;
        }
        EXPECT_TRUE(sounds.child("SoundEffectGroups").contains(std::string("AbilityTargetConfirm_") + kind)) << kind;
    }
}

// Tall grass changes nothing of the aim: the cell under the pointer is the ground's, so a grown
// cell out of reach shows the refusal cursor and a click there is not taken as the target, while
// a grown cell in reach is aimed and a click on it confirms the cast.
TEST(AimPointer, ACellOfTallGrassIsRefusedOrAimedByItsReachAlone) {
    AimedMeadow t;
    ASSERT_TRUE(t.cat && t.brain && t.controls && t.buttons);
    Cursor* cursor = t.b.scene->AddComponent<Cursor>(t.b.scene->create_entity());
    Ability* walk = t.cat->basic_move;
    ASSERT_NE(walk, nullptr);
    t.cat->move_points = std::max(t.cat->move_points, 1);
    ASSERT_TRUE(walk->CanCast(true));
    t.brain->SelectAbility(walk);
    const std::vector<iVec2D> reachable = walk->TargetTiles();
    ASSERT_FALSE(reachable.empty());
    const iVec2D at = t.cat->position();
    iVec2D far = at;
    for (int32_t y = 0; y < int32_t(t.b.grid->height); ++y)
        for (int32_t x = 0; x < int32_t(t.b.grid->width); ++x)
            if (std::abs(x - at.x) + std::abs(y - at.y) >= 6 && std::find(reachable.begin(), reachable.end(), iVec2D{x, y}) == reachable.end())
                far = {x, y};
    ASSERT_FALSE(far == at);
    const iVec2D near = reachable.front();
    for (iVec2D c : {far, near}) {
        TacticsTile* ground = t.b.grid->tile_at(c, TacticsLayer::Tiles);
        ASSERT_NE(ground, nullptr);
        ground->ReplaceWith("TallGrassTile", false);
        ASSERT_NE(t.b.grid->tile_at(c, TacticsLayer::Tiles), nullptr);
        EXPECT_EQ(t.b.grid->tile_at(c, TacticsLayer::Tiles)->type_name(), "TallGrassTile");
    }
    // Out of reach: the refusal cursor, and the click confirms nothing.
    t.mouse_on_ground({far.x + 0.5, far.y + 0.5});
    cursor->request_priority = INT32_MIN;
    AimedMeadow::release(t.controls->select);
    t.brain->update();
    AimedMeadow::rest(t.controls->select);
    EXPECT_EQ(cursor->name, "invalid");
    EXPECT_EQ(t.brain->targeting_stage, 1);
    EXPECT_EQ(t.brain->selected_ability, walk);
    // In reach: the walk's cursor, and the click confirms the cell.
    t.mouse_on_ground({near.x + 0.5, near.y + 0.5});
    cursor->request_priority = INT32_MIN;
    AimedMeadow::release(t.controls->select);
    t.brain->update();
    AimedMeadow::rest(t.controls->select);
    EXPECT_EQ(cursor->name.rfind("move", 0), 0u) << cursor->name;
    EXPECT_EQ(t.brain->targeting_stage, 2);
    EXPECT_TRUE(t.brain->planned_action.plain.target == near);
}

}  // namespace
}  // namespace brennic::demo_battle
