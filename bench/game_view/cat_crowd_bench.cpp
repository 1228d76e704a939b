// 200 cats on screen, each animating: one frame of 200 demo cats drawn from their body parts (the
// cat art component poses the face, fills the placeholders, blinks and advances its part clips
// every frame), next to 200 plain movie clips of the same animation holding the same part clips,
// placed once and left alone. Both run the fixed step and the render phases of their scene without
// a window, so what is measured is the frame's own work before drawing; the draws, the same shapes
// in both, are left out. The goal is that cats cost at most 1.5 times the plain clips.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/cats/CatParts.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Random.h"

using namespace brennic::cats;

namespace {

using namespace brennic;

constexpr int kCrowd = 200;

swf::SWF& crowd_cat_art() {
    static std::unique_ptr<swf::SWF> file = [] {
        swf::install_display_hooks();
        swf::register_script_tags();
        return art_shell::load_demo_swf("swfs/cats.swf");
    }();
    return *file;
}


// The placeholders of the cat animation and the part clips a plain cat puts in them once.
const std::map<std::string, std::vector<std::string>> kPlainParts = {
    {"body", {"CatBody"}}, {"tail", {"CatTail"}}, {"leg1", {"CatLeg"}}, {"leg2", {"CatLeg"}}, {"arm1", {"CatLeg"}},
    {"arm2", {"CatLeg"}}, {"head", {"CatEar", "CatEar", "CatHead", "CatEye", "CatEye_Right", "CatEyebrow", "CatEyebrow", "CatMouth"}}};

struct Crowd {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&crowd_cat_art()}; }};
    Director director;
    Scene* scene = nullptr;

    explicit Crowd(bool cats) {
        crowd_cat_art();
        random_seed(thread_visual_random, 5);
        director.context.shell = &shell;
        install_cat_head_placements(&shell);
        scene = director.CreateScene("Crowd");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        for (int i = 0; i < kCrowd; ++i) {
            Entity* e = scene->create_entity();
            auto* r = scene->AddComponent<Renderer>(e, std::string("none"));
            r->set_display_object(shell.instantiate("FlatCat"));
            if (auto* t = r->GetOrAddComponent<Transform>()) t->position = {64.0 * (i % 20), 70.0 * (i / 20), 0};
            if (cats) {
                auto* parts = scene->AddComponent<CatParts>(e, nullptr, std::string(), false);
                parts->visuals.Randomize(kAnyGender);
                parts->refresh();
                continue;
            }
            auto* root = dynamic_cast<swf::DisplayObjectContainer*>(r->display);
            for (const auto& [placeholder, symbols] : kPlainParts)
                if (auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(root != nullptr ? root->getChildByName(placeholder.c_str()) : nullptr))
                    for (const std::string& s : symbols)
                        if (swf::DisplayObject* part = shell.instantiate(s)) holder->addChild(part, true);
        }
    }
    ~Crowd() {
        director.destroy_all();
        set_cat_head_placement_source({});
    }
    void frame() {
        FixedStepper(director).step(1);
        director.render(1.0 / 60, 1.0);
    }
};

void BM_CatsAnimating(benchmark::State& state) {
    Crowd crowd(true);
    for (auto _ : state) crowd.frame();
    state.counters["cats"] = kCrowd;
}
BENCHMARK(BM_CatsAnimating)->Unit(benchmark::kMicrosecond);

void BM_PlainClipsOfTheSameParts(benchmark::State& state) {
    Crowd crowd(false);
    for (auto _ : state) crowd.frame();
    state.counters["cats"] = kCrowd;
}
BENCHMARK(BM_PlainClipsOfTheSameParts)->Unit(benchmark::kMicrosecond);

}  // namespace
