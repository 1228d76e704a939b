// A developer scene for breeding by hand: cats dragged into a stray box (filled by "Generate
// Stray"), two parent boxes, a kitten box (filled by "Breed!", with the kitten's inbreeding shown)
// and a box that removes a cat. The examine input opens the family tree of the cat under the
// cursor; r breeds a random pair and z rebuilds a population of 25 cats.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class AABBTreeBroadphase;
class MenuPanel;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::cats {

class BreedingTestCat;
class CatDatabase;

class BreedingTestBox : public DeriveComponentWithBoilerplate<BreedingTestBox, Component, 404> {
public:
    void init(Vec2D position, std::string name);

    BreedingTestCat* held_cat = nullptr;
    Transform* transform = nullptr;
    std::string box_name;
};

class BreedingTestCat : public DeriveComponentWithBoilerplate<BreedingTestCat, Component, 405> {
public:
    void init(int64_t id, CatDatabase* database);
    void update() override;
    // Puts the cat in a box (both links set) or takes it out of its box (box null).
    void put_in(BreedingTestBox* target);

    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    BreedingTestBox* box = nullptr;
    int64_t cat_id = -1;
    bool dragging = false;
};

class BreedingTest : public DeriveComponentWithBoilerplate<BreedingTest, Component, 403> {
public:
    // The cats live in the given database (the running game's).
    void init(CatDatabase* database);
    void update() override;
    BreedingTestCat* SpawnTestCat(int64_t id);
    void GenerateStray();
    void Breed();
    // The inbreeding read-out of the kitten box.
    std::string inbred_text() const;

    MenuPanel* panel = nullptr;
    CatDatabase* cat_database = nullptr;
    BreedingTestBox* stray_box = nullptr;
    BreedingTestBox* kill_box = nullptr;
    BreedingTestBox* child_box = nullptr;
    BreedingTestBox* parent_box1 = nullptr;
    BreedingTestBox* parent_box2 = nullptr;
    BreedingTestCat* dragged_cat = nullptr;
    AABBTreeBroadphase* broadphase = nullptr;
};

}  // namespace brennic::cats
