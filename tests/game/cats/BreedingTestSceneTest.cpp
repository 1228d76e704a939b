// The developer's breeding scene on the demo art, driven by the keyboard as a developer would:
// breeding from the two parent boxes, the inbreeding read-out, the kill box, and the keys that
// breed random pairs and keep a population.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/cats/BreedingTest.h"
#include "game/view/cats/FamilyTree.h"
#include "tests/game/input/ControlsFixture.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/core/Random.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using namespace input_test;

constexpr int32_t kKeyR = 21, kKeyZ = 29;

class BreedingScene : public ::testing::Test {
protected:
    BreedingScene() {
        // The panel's buttons find their camera through the widget services, as in the game.
        install_widget_services();
        app.director.context.shell = &shell;
        scene = app.director.CreateScene("Test");
        database = scene->AddComponent<CatDatabase>(scene->create_entity());
        breeding = scene->AddComponent<BreedingTest>(scene->create_entity(), database);
    }
    ~BreedingScene() override { app.director.destroy_all(); }

    BreedingTestCat* spawn() { return breeding->SpawnTestCat(database->CreateCat(3)->id); }
    // The live cats of the scene in the scene's order, which the shuffles start from.
    std::vector<BreedingTestCat*> live_cats() const {
        std::vector<BreedingTestCat*> out;
        if (ComponentTypeList* list = scene->type_list(BreedingTestCat::kTypeId))
            for (Component* c : *list)
                if (c->is_live() && !c->entity->being_destroyed) out.push_back(static_cast<BreedingTestCat*>(c));
        return out;
    }

    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    QuilControls* controls = app.start_controls();
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/cats.swf")}; }};
    Scene* scene = nullptr;
    CatDatabase* database = nullptr;
    BreedingTest* breeding = nullptr;
};

TEST_F(BreedingScene, BreedNeedsTwoParentsAndAnEmptyKittenBoxAndShowsTheKittensInbreeding) {
    ASSERT_NE(breeding, nullptr);
    ASSERT_NE(breeding->panel, nullptr);
    BreedingTestCat* father = spawn();
    BreedingTestCat* mother = spawn();
    const size_t before = database->loaded_cats.size();
    // One parent only: nothing is bred.
    father->put_in(breeding->parent_box1);
    breeding->Breed();
    EXPECT_EQ(breeding->child_box->held_cat, nullptr);
    EXPECT_EQ(database->loaded_cats.size(), before);
    EXPECT_EQ(breeding->inbred_text(), "");

    mother->put_in(breeding->parent_box2);
    breeding->Breed();
    BreedingTestCat* first = breeding->child_box->held_cat;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(database->loaded_cats.size(), before + 1);
    EXPECT_EQ(database->GetCat(first->cat_id)->birth_day, -10) << "ten days back, so not a kitten";
    EXPECT_EQ(breeding->inbred_text(), "Inbred: 0.000000%");
    // The kitten box is taken: a second press breeds nothing.
    breeding->Breed();
    EXPECT_EQ(breeding->child_box->held_cat, first);
    EXPECT_EQ(database->loaded_cats.size(), before + 1);

    // Two kittens of the same parents bred together: a quarter inbred.
    first->put_in(nullptr);
    breeding->Breed();
    BreedingTestCat* second = breeding->child_box->held_cat;
    ASSERT_NE(second, nullptr);
    second->put_in(nullptr);
    first->put_in(breeding->parent_box1);
    second->put_in(breeding->parent_box2);
    breeding->Breed();
    ASSERT_NE(breeding->child_box->held_cat, nullptr);
    EXPECT_EQ(breeding->inbred_text(), "Inbred: 25.000000%");
}

TEST_F(BreedingScene, ACatInTheKillBoxGoesInTheSameUpdateAndKeepsItsFamilyRecord) {
    BreedingTestCat* doomed = spawn();
    const int64_t id = doomed->cat_id;
    ASSERT_TRUE(database->pedigree.ready().count(id));
    doomed->put_in(breeding->kill_box);
    app.fixed();
    EXPECT_EQ(breeding->kill_box->held_cat, nullptr);
    EXPECT_TRUE(live_cats().empty());
    EXPECT_FALSE(database->pedigree.ready().count(id)) << "no longer among the current cats";
    EXPECT_NE(database->pedigree.find(id), nullptr) << "its parents stay for family trees";
    EXPECT_NE(database->GetCat(id), nullptr) << "its record stays loaded";
}

// Dragging with the select button: a cat dropped on an empty box goes into it; one dropped on a
// box that holds a cat stays where it was let go, and the box keeps its cat.
TEST_F(BreedingScene, ACatDroppedOnAnEmptyBoxGoesInAndOnAFullOneStaysWhereItWasLetGo) {
    devices.width = 1280;
    devices.height = 720;
    auto centre = [](const BreedingTestBox* b) { return Vec2D{b->transform->position.x, b->transform->position.y}; };
    auto mouse_to = [&](Vec2D p) {
        devices.mouse_x = static_cast<float>(p.x);
        devices.mouse_y = static_cast<float>(p.y);
        app.fixed();
    };
    auto drag = [&](Vec2D from, Vec2D to) {
        mouse_to(from);
        app.send(mouse_button(1, true));
        app.fixed();
        mouse_to(to);
        app.send(mouse_button(1, false));
        app.fixed();
    };
    breeding->GenerateStray();
    BreedingTestCat* stray = breeding->stray_box->held_cat;
    ASSERT_NE(stray, nullptr);
    app.fixed();

    drag(centre(breeding->stray_box), centre(breeding->parent_box1));
    EXPECT_EQ(breeding->parent_box1->held_cat, stray);
    EXPECT_EQ(stray->box, breeding->parent_box1);
    EXPECT_EQ(breeding->stray_box->held_cat, nullptr);
    EXPECT_EQ(breeding->dragged_cat, nullptr);

    breeding->GenerateStray();
    BreedingTestCat* second = breeding->stray_box->held_cat;
    ASSERT_NE(second, nullptr);
    app.fixed();
    drag(centre(breeding->stray_box), centre(breeding->parent_box1));
    EXPECT_EQ(breeding->parent_box1->held_cat, stray) << "the box keeps its cat";
    EXPECT_EQ(second->box, nullptr);
    const Vec2D dropped = centre(breeding->parent_box1);
    EXPECT_NEAR(second->transform->position.x, dropped.x, 1e-6) << "left where it was let go";
    EXPECT_NEAR(second->transform->position.y, dropped.y + 76 * second->transform->scale.y, 1e-6);
}

// The examine button over a cat opens that cat's family tree in a scene of its own; the breeding
// scene rests until the tree hands control back.
TEST_F(BreedingScene, ExaminingACatOpensItsFamilyTreeAndTheSceneRestsUntilItsExit) {
    devices.width = 1280;
    devices.height = 720;
    breeding->GenerateStray();
    BreedingTestCat* stray = breeding->stray_box->held_cat;
    ASSERT_NE(stray, nullptr);
    devices.mouse_x = static_cast<float>(breeding->stray_box->transform->position.x);
    devices.mouse_y = static_cast<float>(breeding->stray_box->transform->position.y);
    app.fixed();
    app.send(mouse_button(3, true));
    app.fixed();
    Scene* tree_scene = app.director.GetLiveScene("FamilyTree");
    ASSERT_NE(tree_scene, nullptr);
    auto* tree = static_cast<FamilyTree*>(tree_scene->first_of_type(FamilyTree::kTypeId));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->tree.nodes().size(), 1u);
    EXPECT_EQ(tree->tree.nodes()[0].cat_id, stray->cat_id);
    EXPECT_TRUE(scene->inactive);
    tree->on_exit();
    EXPECT_FALSE(scene->inactive);
    app.send(mouse_button(3, false));
    app.fixed();
}

// Which cats breed is a rule of the scene's cats, drawn from the rules' stream: the list of live
// cats shuffled from the back, its first two going into the parent boxes.
TEST_F(BreedingScene, RBreedsTheFirstTwoCatsOfAShuffleDrawnFromTheRulesStream) {
    for (int i = 0; i < 5; ++i) spawn();
    // The key goes down in a step of its own; the scene's update then runs alone, so no other
    // work of the step draws in between.
    breeding->enabled = false;
    app.send(key(kKeyR, true));
    app.fixed();
    breeding->enabled = true;
    std::vector<BreedingTestCat*> expected = live_cats();
    ASSERT_EQ(expected.size(), 5u);
    random_seed(thread_random, 31);
    random_seed(thread_visual_random, 32);
    Random replay = thread_random;
    for (size_t i = expected.size(); i >= 2; --i) {
        const size_t j = static_cast<size_t>(random_unit(replay) * static_cast<double>(i));
        if (j != i - 1) std::swap(expected[i - 1], expected[j]);
    }
    breeding->update();
    EXPECT_EQ(breeding->parent_box1->held_cat, expected[0]);
    EXPECT_EQ(breeding->parent_box2->held_cat, expected[1]);
    ASSERT_NE(breeding->child_box->held_cat, nullptr) << "Breed was pressed";
    EXPECT_EQ(live_cats().size(), 6u);
}

// z rebuilds a population of 25 and breeds a random pair; held for a second it does both again
// every update.
TEST_F(BreedingScene, ZKeepsAPopulationOf25AndBreedsEveryUpdateWhileHeld) {
    spawn();
    app.send(key(kKeyZ, true));
    app.fixed();
    ASSERT_EQ(live_cats().size(), 26u) << "a population of 25 and the kitten of a random pair";
    const int64_t first_kitten = breeding->child_box->held_cat->cat_id;
    for (int i = 0; i < 58; ++i) app.fixed();
    EXPECT_EQ(breeding->child_box->held_cat->cat_id, first_kitten) << "nothing more within the first second";
    // The second is up within a step or two (when the step of the press counts is the
    // control's business); from then on every update breeds.
    int extra = 0;
    while (breeding->child_box->held_cat->cat_id == first_kitten && extra < 3) {
        app.fixed();
        ++extra;
    }
    int64_t last = breeding->child_box->held_cat->cat_id;
    EXPECT_GT(last, first_kitten);
    for (int i = 0; i < 5; ++i) {
        app.fixed();
        EXPECT_EQ(live_cats().size(), 26u);
        ASSERT_NE(breeding->child_box->held_cat, nullptr);
        EXPECT_GT(breeding->child_box->held_cat->cat_id, last) << "a new kitten every update";
        last = breeding->child_box->held_cat->cat_id;
    }
    app.send(key(kKeyZ, false));
    app.fixed();
}

}  // namespace
}  // namespace brennic
