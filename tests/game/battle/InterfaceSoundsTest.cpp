// The battle's interface sounds are the demo's own: every card of the bar, the end-turn board, the
// bar rising and sinking and the turn marker's flight are heard in the captured mix; hiding the
// HUD takes the interface's set away, so its sounds fall silent while the battle's go on, until
// the set is loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/view/battleui/BattleHud.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

namespace brennic::test {
namespace {

using battlefield::BattleSceneRecord;
using battlefield::set_battle_scene_record;

class InterfaceSounds : public AudioScene {
protected:
    void SetUp() override {
        // An engine left by an earlier battle goes, so the mix's is made on the in-memory mixer.
        AudioEngine::shutdown();
        AudioScene::SetUp();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        core->LoadSoundEffectSet("ui_sfx.ruk", true, false);
        core->LoadSoundEffectSet("combat_sfx.ruk", true, false);
        add_listener();
        source = add_source({});
    }
    // The loudest sample the event gives in the mix, waiting for its file's first load, then the
    // mix rung out so the next is heard on its own.
    float heard(const std::string& event) {
        source->play_sound_event(event, 1.0, 1.0, 0.0, true);
        float peak = 0.0f;
        for (int i = 0; i < 600 && peak < 1e-3f; ++i) {
            peak = std::max(peak, next_peak());
            if (peak < 1e-3f) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0, quiet = 0; i < 1000 && quiet < 5; ++i) quiet = next_peak() < 1e-5f ? quiet + 1 : 0;
        return peak;
    }
    float next_peak() {
        step(1);
        backend->render(480);
        float peak = 0.0f;
        for (float v : backend->take_output()) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    AudioSource* source = nullptr;
};

TEST_F(InterfaceSounds, EveryCardTheEndTurnBoardTheBarAndTheTurnMarkerAreHeardInTheMix) {
    // The bar's buttons sound by their kind: the style each is given, hovered, pressed and clicked.
    for (const char* kind : {"Combat_MoveButton", "Combat_AttackButton", "Combat_SpellButton", "Combat_ItemButton",
                             "Combat_PassiveButton", "Combat_EndTurnButton"})
        for (const char* suffix : {"_Hover", "_Press", "_Click"}) {
            const std::string event = std::string(kind) + suffix;
            EXPECT_NE(core->FindSoundEvent("UISFX/" + event), nullptr) << event << " is not among the interface's sounds";
            EXPECT_GT(heard(event), 1e-3f) << event << " is silent";
        }
    for (const char* event : {"CombatMenu_Show", "CombatMenu_Hide", "CurrentTurnIndicator_GoToAlly", "CurrentTurnIndicator_GoToEnemy"}) {
        EXPECT_NE(core->FindSoundEvent(std::string("UISFX/") + event), nullptr) << event;
        EXPECT_GT(heard(event), 1e-3f) << event << " is silent";
    }
}

TEST_F(InterfaceSounds, HidingTheHudSilencesTheInterfaceUntilItsSetIsLoadedAgain) {
    // The status menu's turn marker is drawn from the battle's art.
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/battleui.swf")}; }};
    director->context.shell = &shell;
    scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    BattleSceneRecord record;
    set_battle_scene_record(*scene, &record);
    auto* menu = scene->AddComponent<battleui::StatusMenu>(scene->create_entity());
    ASSERT_NE(menu, nullptr);
    struct Case {
        bool nohud;
        bool reload;
        bool click_heard;
    };
    // The order matters: the set stays away after the HUD is back, until it is loaded again.
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        record.nohud = c.nohud;
        if (c.reload) core->LoadSoundEffectSet("ui_sfx.ruk", true, false);
        menu->late_update();
        const std::string when = std::string(c.nohud ? "without" : "with") + " the HUD" + (c.reload ? ", the set reloaded" : "");
        EXPECT_EQ(heard("Combat_SpellButton_Click") > 1e-3f, c.click_heard) << when;
        EXPECT_EQ(heard("CurrentTurnIndicator_GoToEnemy") > 1e-3f, c.click_heard) << when;
        // The battle's own sounds are not the interface's.
        EXPECT_GT(heard("CombatMessage_RoundStart"), 1e-3f) << when;
    }
    set_battle_scene_record(*scene, nullptr);
    director.reset();
}

}  // namespace
}  // namespace brennic::test
