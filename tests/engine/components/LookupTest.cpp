// Creation forms and lookups by class id on entities and in scenes.
#include <gtest/gtest.h>

#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::Director;
using brennic::Entity;
using brennic::Scene;

// Gives each test a fresh director with one scene, one entity and a Camera on it. The tests call
// most lookups through that Camera, so "own entity" and "own scene" mean the ones made here. The
// raw pointers are valid only as long as the director member lives.
class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        scene = director.CreateScene("Battle");
        entity = scene->create_entity();
        anchor = scene->AddComponent<Camera>(entity);
    }
    Director director;
    Scene* scene = nullptr;
    Entity* entity = nullptr;
    Camera* anchor = nullptr;
};

// A component is filed under every id of its chain, not just its own. The Renderer therefore
// appears in bucket 5 of its base class, and bucket 0 holds two entries: the Camera from the
// fixture and the Renderer.
TEST_F(Lookup, ChainHoldsComponentThenBaseThenClass) {
    Renderer* r = anchor->AddComponent<Renderer>("clip");
    const brennic::TypeIdChain* chain = r->type_id_chain();
    ASSERT_EQ(chain->count, 3u);
    EXPECT_EQ(chain->ids[0], 0);
    EXPECT_EQ(chain->ids[1], 5);
    EXPECT_EQ(chain->ids[2], 6);
    EXPECT_EQ(r->clip, "clip") << "the initialisation ran with the given arguments";
    EXPECT_EQ(scene->components_by_type[5].size(), 1u);
    EXPECT_EQ(scene->components_by_type[0].size(), 2u);
}

TEST_F(Lookup, EntityLookupFindsBaseClassAndDisabledComponents) {
    Renderer* r = anchor->AddComponent<Renderer>("a");
    EXPECT_EQ(anchor->GetComponent<RendererBase>(), r);
    EXPECT_EQ(anchor->GetComponent<Renderer>(), r);
    EXPECT_EQ(anchor->GetComponent<Animator>(), nullptr);
    // Disabling splits the lookups: GetComponent and GetComponents still return the Renderer,
    // while the live forms, the scene lookup and get_components_by_type leave it out.
    r->disable();
    EXPECT_EQ(anchor->GetComponent<Renderer>(), r);
    EXPECT_EQ(anchor->GetLiveComponent<Renderer>(), nullptr);
    EXPECT_EQ(anchor->FindSceneComponent<Renderer>(), nullptr);
    EXPECT_TRUE(entity->get_components_by_type(6).empty());
    EXPECT_EQ(entity->GetComponents<RendererBase>().size(), 1u);
    EXPECT_TRUE(entity->GetLiveComponents<RendererBase>().empty());
}

TEST_F(Lookup, SceneLookupFallsBackToTheSharedScene) {
    Animator* shared = director.shared_scene->AddComponent<Animator>(director.shared_scene->create_entity());
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), shared);
    Animator* local = anchor->CreateSceneComponent<Animator>();
    ASSERT_NE(local, nullptr);
    // CreateSceneComponent places the new component on another entity, not on the caller's.
    EXPECT_NE(local->entity, entity);
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), local) << "own scene first";
}

TEST_F(Lookup, SceneLookupReturnsTheEarliestRegisteredLiveComponent) {
    Animator* first = anchor->CreateSceneComponent<Animator>();
    Animator* second = anchor->CreateSceneComponent<Animator>();
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), first);
    first->disable();
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), second);
    first->enable();
    // An inactive entity hides its components just as disabling does, so the lookup goes back to
    // first, which is enabled again.
    second->entity->deactivate();
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), first);
    first->destroy();
    // No update has run since destroy(), so the mark alone takes first out of the lookup; second
    // is still hidden by its entity.
    EXPECT_EQ(anchor->FindSceneComponent<Animator>(), nullptr);
}

TEST_F(Lookup, AnySceneLookupSkipsScenesMarkedForDestruction) {
    Scene* doomed = director.CreateScene("Doomed");
    Animator* in_doomed = doomed->AddComponent<Animator>(doomed->create_entity());
    EXPECT_EQ(anchor->FindComponentInAnyScene<Animator>(), in_doomed);
    director.DestroyScene("Doomed");
    // The scene has only been marked, as no update has removed it yet, and its components are
    // already out of reach.
    EXPECT_EQ(anchor->FindComponentInAnyScene<Animator>(), nullptr);
}

TEST_F(Lookup, GetOrAddFindsOrCreatesOnTheOwnEntity) {
    Animator* a = anchor->GetOrAddComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->entity, entity);
    EXPECT_EQ(anchor->GetOrAddComponent<Animator>(), a);
}

// The component lands in the shared scene although the caller lives in Battle. The second call
// finds it there, so bucket 2, the id of InputCore, still holds one entry.
TEST_F(Lookup, FindOrCreateSharedMakesOneSingleton) {
    InputCore* a = anchor->FindOrCreateSharedComponent<InputCore>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->scene, director.shared_scene);
    EXPECT_EQ(anchor->FindOrCreateSharedComponent<InputCore>(), a);
    EXPECT_EQ(director.shared_scene->components_by_type[2].size(), 1u);
}

// Same class as in the shared variant, but here the component is created in the caller's scene and
// found there again.
TEST_F(Lookup, FindOrCreateSceneComponentUsesTheOwnScene) {
    InputCore* a = anchor->FindOrCreateSceneComponent<InputCore>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->scene, scene);
    EXPECT_EQ(anchor->FindOrCreateSceneComponent<InputCore>(), a);
}

// IsA takes a class name and accepts the class's ancestors as well; Camera is a sibling branch, so
// it is refused.
TEST_F(Lookup, IdentityComesFromTheClassTable) {
    Renderer* r = anchor->AddComponent<Renderer>("x");
    EXPECT_EQ(r->type_name(), "Renderer");
    EXPECT_EQ(r->type_id(), 6);
    EXPECT_TRUE(r->IsA("RendererBase"));
    EXPECT_TRUE(r->IsA("Component"));
    EXPECT_FALSE(r->IsA("Camera"));
}
