// Two battles on two threads over the tables they both reach: the animators' shared state tables,
// the particle definitions their scenes load and reload, and the text layout's inline-image
// widths. Each director keeps what it changes; what both share is taken in turns. Built with
// -DQUILL_TSAN=ON this test is the race check; in every build it checks that the battles stay
// apart and end alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace brennic {
namespace {

const char* const kTwoDirectorsSparks = R"(
sparks {
    movieclip Spark
    emit_rate [30 90]
    particle_lifetime [0.5 2]
    speed [1 4]
    emit_spread 45
    update_mode locked
    scripts { ParticleRandomForce { begin [[-1 1] [-1 1] 0] } }
}
)";

constexpr int32_t kTableId = 7;

class DataRoot {
public:
    DataRoot() {
        root_ = std::filesystem::temp_directory_path() / ("quill_two_directors_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "data");
        std::ofstream(root_ / "data/sparks.ruk", std::ios::binary) << kTwoDirectorsSparks;
        reset_file_cache();
        ResourceManager::clear();
        resource_layers().add_folder(root_.string() + "/");
    }
    ~DataRoot() {
        reset_file_cache();
        ResourceManager::clear();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

struct Outcome {
    size_t definitions = 0;
    size_t transitions = 0;
    bool table_shared_within = false;
    double width = 0.0;
    uint64_t rules = 0;
};

// One battle: two animators on one table id, a particle core that reloads its file as it runs,
// an emitter, and text boxes measuring inline images; stepped a few hundred fixed steps.
Outcome battle(int32_t own_state) {
    Outcome out;
    Director director;
    director.seed_random(99);
    FixedStepper stepper{director};
    Scene* scene = director.CreateScene("Battle");
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    ParticleCore* core = scene->AddComponent<ParticleCore>(scene->create_entity());
    core->init("data/sparks.ruk");
    Animator* first = scene->AddComponent<Animator>(scene->create_entity());
    Animator* second = scene->AddComponent<Animator>(scene->create_entity());
    for (int round = 0; round < 40; ++round) {
        first->use_state_table(kTableId, round % 10 == 0);
        second->use_state_table(kTableId);
        std::shared_ptr<AnimatorStateTable> table = second->find_state_table(kTableId);
        table->set_state_animation(own_state, "idle");
        table->add_transition(own_state, round, "walk", round);
        table->set_for(nullptr);
        out.table_shared_within = first->find_state_table(kTableId) == second->find_state_table(kTableId);
        if (round % 8 == 0) core->reload();
        if (round % 4 == 0) {
            Entity* e = scene->create_entity();
            scene->AddComponent<Transform>(e);
            scene->AddComponent<ParticleEmitter>(e, std::string("sparks"));
        }
        for (int i = 0; i < 16; ++i)
            out.width = swf::inline_image_width("icon|" + std::to_string(i),
                                                [i] { return 100.0 + static_cast<double>(i); });
        stepper.step(8);
    }
    out.definitions = core->definitions.size();
    out.transitions = first->find_state_table(kTableId)->transitions.size();
    out.rules = random_next(director.random);
    director.destroy_all();
    return out;
}

TEST(TwoDirectors, BattlesOnTwoThreadsKeepTheirOwnTablesAndEndAlike) {
    DataRoot data;
    swf::clear_inline_image_widths();
    Outcome a, b;
    std::thread left([&] { a = battle(1); });
    std::thread right([&] { b = battle(2); });
    left.join();
    right.join();

    EXPECT_TRUE(a.table_shared_within) << "one director's animators share a table id";
    // Each table saw only its own battle's transitions: the ten since its last fresh start, none
    // of the other battle's.
    EXPECT_EQ(a.transitions, 10u);
    EXPECT_EQ(b.transitions, 10u);
    EXPECT_EQ(a.definitions, 1u);
    EXPECT_EQ(b.definitions, 1u);
    EXPECT_DOUBLE_EQ(a.width, 115.0);
    EXPECT_DOUBLE_EQ(b.width, 115.0);
    EXPECT_EQ(a.rules, b.rules) << "the two battles of one seed end on the same rules stream";
}

}  // namespace
}  // namespace brennic
