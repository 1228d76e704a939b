// A small battle scene for the drawn battle tests: the demo's battle art (demo/swfs/combat.swf)
// answered by a shell, with the demo's shaders as materials when a GL context is wanted, a 10 x 10
// grid, and, when drawn, a render core and the detached effects' presentation.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "rendering/Material.h"
#include "rendering/Texture.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;

namespace brennic::battle_field {

// The demo's battle art.
inline swf::SWF& battle_art() { return art_shell::drawn_demo_swf("swfs/combat.swf"); }

// The battle art's symbols; with GL, the demo's shaders as materials.
struct BattleArtShell : art_shell::DemoArtShell {
    explicit BattleArtShell(bool with_gl) : DemoArtShell({"swfs/combat.swf"}, with_gl), gl_(with_gl) {}
    // With GL, the demo's textures (demo/textures/<path>), loaded once.
    Texture2D* texture(const std::string& path) override {
        if (!gl_) return nullptr;
        std::unique_ptr<Texture2D>& slot = textures_[path];
        if (!slot) {
            std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/textures/" + path, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            slot = std::make_unique<Texture2D>();
            slot->load_from_memory(bytes.data(), bytes.size(), path);
        }
        return slot.get();
    }

private:
    bool gl_;
    std::map<std::string, std::unique_ptr<Texture2D>> textures_;
};

// A 10 x 10 battle scene, drawn (art, render core and the effects' presentation) or headless.
struct EffectField {
    BattleArtShell shell;
    CombatEffectPresentation view;
    Director director;
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;

    explicit EffectField(bool drawn, bool with_gl = false) : shell(with_gl) {
        battle_art();
        director.seed_random(7);
        scene = director.CreateScene("Battle");
        if (drawn) {
            director.context.shell = &shell;
            director.set_presentation(&view);
            scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        }
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->init();
    }
    ~EffectField() {
        director.set_presentation(nullptr);
        director.destroy_all();
    }
    void step(int n = 1) { FixedStepper(director).step(n); }
};

}  // namespace brennic::battle_field
