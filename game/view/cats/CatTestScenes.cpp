/*
 * Builds one "Test" scene and picks its content by name: three names add a single component and
 * return, and other names fall through to the breeding test. "familytree" then breeds a demo
 * family in the same database and opens a second scene for it, leaving the test scene inactive
 * until the tree's exit callback wakes it. The database is settled before anything is bred, since
 * both the breeding test and the tree work on it.
 */
#include "game/view/cats/CatTestScenes.h"

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/cats/BreedingTest.h"
#include "game/view/cats/FamilyTree.h"
#include "game/view/cats/RagdollTest.h"
#include "game/view/cats/SingingCatTest.h"
#include "game/view/cats/TrailerCatCycler.h"

namespace brennic::cats {

int64_t breed_demo_family(CatDatabase& database) {
    std::vector<int64_t> generation;
    // The argument alternates 0 and 1, so the first-round pairs (0,1), (2,3) and so on each join
    // one cat of either sort.
    for (int i = 0; i < 16; ++i) generation.push_back(database.CreateCat(i % 2)->id);
    // One pair mates across generations, so the tree shows a cat reached along two lines.
    while (generation.size() > 1) {
        std::vector<int64_t> next;
        for (size_t i = 0; i + 1 < generation.size(); i += 2) {
            CatData* kitten = database.BreedCats(generation[i], generation[i + 1], nullptr);
            kitten->birth_day -= 10;
            next.push_back(kitten->id);
        }
        // Runs only in the round that turns 4 cats into 2. The second cat is replaced by its own
        // kitten with generation[0], who is already a parent of next[0], so the last kitten
        // descends from that cat through both of its parents.
        if (next.size() == 2) next[1] = database.BreedCats(next[1], generation[0], nullptr)->id;
        generation = next;
    }
    return generation.front();
}

void open_cat_test_scene(Director& director, const std::string& which) {
    Scene* test = director.CreateScene("Test");
    if (test == nullptr) return;
    if (which == "singingtest") {
        test->AddComponent<SingingCatTest>(test->create_entity());
        return;
    }
    if (which == "trailercats") {
        test->AddComponent<TrailerCatCycler>(test->create_entity());
        return;
    }
    if (which == "ragdolltest") {
        test->AddComponent<RagdollTest>(test->create_entity());
        return;
    }
    // The cats bred here are the open save's. Started from the command line there is no campaign,
    // so the test scene keeps a database of its own.
    director::QuilDirector* campaign = director::QuilDirector::live(director);
    CatDatabase* database = campaign != nullptr ? campaign->cat_database : nullptr;
    if (database == nullptr) database = test->AddComponent<CatDatabase>(test->create_entity());
    if (database == nullptr) return;
    test->AddComponent<BreedingTest>(test->create_entity(), database);
    if (which != "familytree") return;
    const int64_t kitten = breed_demo_family(*database);
    if (Scene* tree = director.CreateScene("FamilyTree")) {
        tree->AddComponent<FamilyTree>(tree->create_entity(), kitten, [test] { test->inactive = false; }, database);
        // Set only once the tree scene exists; if that scene can't be made, the breeding test
        // stays active.
        test->inactive = true;
    }
}

}  // namespace brennic::cats
