// The player's aim with the mouse over the meadow's battle, through the battle's own pointer:
// where on the ground the mouse is (not only its cell), the bar's focus taken by the pointer while
// aiming, and the cancel that calls the aim off kept from the pause menu and letting the chosen
// button go.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/pause/PauseHost.h"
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

}  // namespace
}  // namespace brennic::demo_battle
