/*
 * Runs a scene where cats are dragged by mouse between five boxes, bred and removed.
 * BreedingTest::init builds the camera, broadphase, panel and boxes; its update then takes the
 * drag, the pick-up, the keys and the kill box in that order. A cat and its box point at each
 * other, and put_in keeps the two pointers in agreement. A dragged cat follows the mouse, and a
 * boxed one follows its box. The records live in the CatDatabase passed in, so taking a cat off
 * the screen and taking it out of the database or pedigree are separate steps.
 */
#include "game/view/cats/BreedingTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/BoxCollider.h"
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/FamilyTree.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::cats {
namespace {

// Keyboard scancodes (USB HID usage numbers, as the platform layer reports them).
constexpr int32_t kScancodeR = 21;
constexpr int32_t kScancodeZ = 29;
constexpr int32_t kScancodeBackspace = 42;
// These two groups are both the layers of the colliders and the masks of the mouse queries, so a
// pick-up looks for cats alone and a release for boxes alone, even where a cat covers a box.
constexpr uint32_t kCatGroup = 1;
constexpr uint32_t kBoxGroup = 2;

// Leaves the scale as it is, so the half size a cat gets in its init survives each move.
void place(Transform* t, Vec2D at, double rotation) {
    t->position.x = at.x;
    t->position.y = at.y;
    t->rotation = rotation;
}

}  // namespace

void BreedingTestBox::init(Vec2D position, std::string name) {
    transform = GetOrAddComponent<Transform>();
    place(transform, position, 0);
    if (auto* collider = AddComponent<BoxCollider>(AABB{-63.975, 63.975, -63.975, 63.975})) collider->layers = kBoxGroup;
    box_name = std::move(name);
}

// The renderer comes first because CatParts::init reports an error on an entity without one. An id
// the database does not know still gives a cat that can be dragged, only without its parts. The
// empty art name with no prefix makes CatParts search the whole display for placeholders.
void BreedingTestCat::init(int64_t shown_cat_id, CatDatabase* database) {
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) renderer = AddComponent<Renderer>(std::string("FlatCat"));
    if (renderer != nullptr) renderer->gotoAndStopLabel("standingIdle");
    const CatData* cat = database != nullptr ? database->GetCat(shown_cat_id) : nullptr;
    if (cat != nullptr && entity != nullptr && !entity->being_destroyed) AddComponent<CatParts>(cat, std::string(), false);
    transform = GetOrAddComponent<Transform>();
    transform->scale = {0.5, 0.5};
    if (auto* collider = AddComponent<CircleCollider>(Vec2D{22, -76}, 100.0)) collider->layers = kCatGroup;
    cat_id = shown_cat_id;
}

// The old box is let go before the new one is taken, so moving between boxes leaves no box holding
// a cat that has left. The target must be empty or null: a cat already in it would keep its own
// pointer to the box, which is why the callers test held_cat first.
void BreedingTestCat::put_in(BreedingTestBox* target) {
    if (box != nullptr) box->held_cat = nullptr;
    box = target;
    if (box != nullptr) box->held_cat = this;
}

void BreedingTestCat::update() {
    if (dragging) {
        Camera* camera = Camera::find_main(scene);
        const Vec2D mouse = camera != nullptr ? camera->mouse_position() : Vec2D{};
        // The 76 matches the height of the collider's centre above the cat's origin. At scale 0.5
        // the origin goes 38 units below the mouse, so the cat hangs by its middle rather than by
        // its feet.
        place(transform, {mouse.x, mouse.y + 76 * transform->scale.y}, 0);
        // The box is freed while the cat is still in the air, so dropping it back on the same box
        // finds that box empty.
        if (box != nullptr) put_in(nullptr);
    } else if (box != nullptr) {
        place(transform, {box->transform->position.x, box->transform->position.y + 76 * transform->scale.y}, box->transform->rotation);
    }
}

void BreedingTest::init(CatDatabase* database) {
    Scene* s = scene;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        // One unit is one pixel, and the camera below covers 1280 by 720. update relies on this
        // when it hands the mouse's screen position straight to the broadphase as a scene
        // position.
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    broadphase = s->AddComponent<AABBTreeBroadphase>(s->create_entity());
    // The panel's renderer first: the panel takes the entity's own.
    Entity* board = s->create_entity();
    s->AddComponent<Renderer>(board, std::string("BreedingTest"));
    panel = s->AddComponent<MenuPanel>(board, std::string("BreedingTest"));
    cat_database = database;
    Renderer* art = panel != nullptr ? panel->GetComponent<Renderer>() : nullptr;
    // Pairs each clip name in the art with the member that receives its box, so one loop fills all
    // five.
    const std::pair<const char*, BreedingTestBox**> boxes[] = {
        {"straybox", &stray_box}, {"killbox", &kill_box}, {"childbox", &child_box}, {"parentbox1", &parent_box1}, {"parentbox2", &parent_box2}};
    for (const auto& [name, field] : boxes) {
        swf::DisplayObject* child = art != nullptr ? art->find_child(name) : nullptr;
        // A clip without the box still gets one, at the origin, so every handler finds its box.
        const Vec2D at = child != nullptr ? Vec2D{child->matrix.tx, child->matrix.ty} : Vec2D{};
        *field = s->AddComponent<BreedingTestBox>(s->create_entity(), at, std::string(name));
    }
    if (art == nullptr) Logger::warning("breeding test: the art has no clip \"BreedingTest\"", "cats");
    if (panel != nullptr) {
        panel->register_button("straybutton", u"Generate Stray", [this] { GenerateStray(); });
        panel->register_button("breedbutton", u"Breed!", [this] { Breed(); });
    }
}

BreedingTestCat* BreedingTest::SpawnTestCat(int64_t shown_cat_id) {
    return scene->AddComponent<BreedingTestCat>(scene->create_entity(), shown_cat_id, cat_database);
}

void BreedingTest::GenerateStray() {
    if (stray_box == nullptr || stray_box->held_cat != nullptr || cat_database == nullptr) return;
    CatData* cat = cat_database->CreateCat(3);
    BreedingTestCat* shown = SpawnTestCat(cat->id);
    if (shown == nullptr) return;
    if (stray_box->held_cat == nullptr) shown->put_in(stray_box);
    // Run once by hand so the cat stands in its box at once instead of at its starting position
    // until its next update.
    shown->update();
}

// Does nothing unless the kitten box is empty and both parent boxes are full. A null result from
// BreedCats also ends it, with the parents left where they are.
void BreedingTest::Breed() {
    if (child_box == nullptr || child_box->held_cat != nullptr || cat_database == nullptr) return;
    if (parent_box1->held_cat == nullptr || parent_box2->held_cat == nullptr) return;
    CatData* child = cat_database->BreedCats(parent_box1->held_cat->cat_id, parent_box2->held_cat->cat_id, nullptr);
    if (child == nullptr) return;
    // Ten days older, so it is not a kitten.
    child->birth_day -= 10;
    BreedingTestCat* shown = SpawnTestCat(child->id);
    if (shown == nullptr) return;
    shown->put_in(child_box);
    shown->update();
}

// The pedigree keeps inbreeding as a fraction: 0.25 reads "Inbred: 25.000000%". A kitten without a
// pedigree entry reads as zero, and an empty kitten box gives an empty text, which blanks the
// read-out.
std::string BreedingTest::inbred_text() const {
    if (child_box == nullptr || child_box->held_cat == nullptr || cat_database == nullptr) return {};
    const Pedigree::Entry* e = cat_database->pedigree.find(child_box->held_cat->cat_id);
    char number[64];
    std::snprintf(number, sizeof number, "%f", (e != nullptr ? e->inbreeding : 0.0) * 100);
    return std::string("Inbred: ") + number + "%";
}

void BreedingTest::update() {
    auto* controls = FindSceneComponent<QuilControls>();
    if (controls == nullptr || broadphase == nullptr) return;
    const Vec2D mouse = controls->mouse_screen_position();
    const bool locked = scene->input_locked;
    if (dragged_cat != nullptr) {
        if (controls->select.is_down()) {
            Control& backspace = controls->get_raw_control(kScancodeBackspace);
            if (backspace.just_pressed()) {
                if (cat_database != nullptr) cat_database->DeleteCat(dragged_cat->cat_id);
                // Unlinked before the entity goes, so the box does not keep a pointer to a
                // destroyed cat. The refill and the kill box below follow the same order.
                dragged_cat->put_in(nullptr);
                dragged_cat->destroy_entity();
                dragged_cat = nullptr;
            }
        } else {
            CollisionFilter boxes_only;
            boxes_only.mask = kBoxGroup;
            // Only the first box under the mouse counts. If it is occupied, or there is none, the
            // cat stays where it was let go.
            ColliderList hits = broadphase->GetCollidersUnderPoint(mouse, boxes_only);
            if (hits.size() > 0)
                if (auto* target = hits[0]->GetComponent<BreedingTestBox>(); target != nullptr && target->held_cat == nullptr)
                    dragged_cat->put_in(target);
            dragged_cat->dragging = false;
            dragged_cat = nullptr;
        }
    }
    CollisionFilter cats_only;
    cats_only.mask = kCatGroup;
    ColliderList under = broadphase->GetCollidersUnderPoint(mouse, cats_only);
    BreedingTestCat* first = under.size() > 0 ? under[0]->GetComponent<BreedingTestCat>() : nullptr;
    if (controls->select.just_pressed() && first != nullptr) {
        dragged_cat = first;
        dragged_cat->dragging = true;
    }
    if (controls->examine.just_pressed() && first != nullptr && director != nullptr) {
        if (Scene* tree_scene = director->CreateScene("FamilyTree")) {
            Scene* own = scene;
            // The callback holds the scene rather than this component, and wakes it when the
            // family tree calls it. Until then this scene is inactive.
            tree_scene->AddComponent<FamilyTree>(tree_scene->create_entity(), first->cat_id, [own] { own->inactive = false; }, cat_database);
            scene->inactive = true;
        }
    }
    Control& r = controls->get_raw_control(kScancodeR);
    Control& z = controls->get_raw_control(kScancodeZ);
    // A press counts even while input is locked, but a hold counts only when it is not, and only
    // from one second on. Since z also satisfies the test for r, a refill is always followed by a
    // breeding.
    const bool z_refill = z.just_pressed() || (!locked && z.is_down() && z.held_at_least(1.0));
    if (r.just_pressed() || (!locked && r.is_down() && r.held_at_least(1.0)) || z_refill) {
        if (z_refill && cat_database != nullptr) {
            std::vector<BreedingTestCat*> cats;
            {
                const ComponentListRef<BreedingTestCat> live = GetSceneComponents<BreedingTestCat>();
                for (uint32_t i = 0; i < live.size(); ++i)
                    if (live[i]->is_live()) cats.push_back(live[i]);
            }
            // Which cats stay is a choice of the rules, so it draws from their stream.
            for (size_t i = cats.size(); i >= 2; --i)
                std::swap(cats[i - 1], cats[static_cast<size_t>(std::floor(random_unit(thread_random) * static_cast<double>(i)))]);
            // The first 24 of the shuffled cats stay and the rest go. The loop after this one
            // fills up to 25, so at least one newcomer arrives: 30 cats lose 6 and gain 1, while
            // 10 cats lose none and gain 15.
            for (size_t i = 24; i < cats.size(); ++i) {
                cat_database->pedigree.RemoveCat(cats[i]->cat_id);
                // A cat being removed may be the one in hand, so the drag is dropped before its
                // pointer goes stale.
                if (cats[i] == dragged_cat) dragged_cat = nullptr;
                cats[i]->put_in(nullptr);
                cats[i]->destroy_entity();
            }
            for (size_t count = std::min<size_t>(cats.size(), 24); count < 25; ++count) {
                CatData* cat = cat_database->CreateCat(3);
                if (BreedingTestCat* shown = SpawnTestCat(cat->id))
                    place(shown->transform, {80 + random_unit(thread_visual_random) * 1120, 420 + random_unit(thread_visual_random) * 260}, 0);
            }
        }
        // Gathered afresh, because the refill may have added cats and destroyed others. Those
        // being destroyed are left out so that none of them becomes a parent.
        std::vector<BreedingTestCat*> cats;
        {
            const ComponentListRef<BreedingTestCat> live = GetSceneComponents<BreedingTestCat>();
            for (uint32_t i = 0; i < live.size(); ++i)
                if (live[i]->is_live() && !live[i]->entity->being_destroyed) cats.push_back(live[i]);
        }
        // The three boxes are emptied first: Breed refuses a full kitten box, and the parents are
        // drawn anew. The cats taken out are set down at fixed spots on the left and stay in the
        // draw.
        const std::pair<BreedingTestBox*, Vec2D> empty[] = {{parent_box1, {100, 300}}, {parent_box2, {100, 400}}, {child_box, {100, 500}}};
        for (const auto& [b, at] : empty)
            if (b != nullptr && b->held_cat != nullptr) {
                BreedingTestCat* c = b->held_cat;
                place(c->transform, at, 0);
                c->put_in(nullptr);
            }
        for (size_t i = cats.size(); i >= 2; --i) {
            const size_t j = static_cast<size_t>(std::floor(random_unit(thread_random) * static_cast<double>(i)));
            if (j != i - 1) std::swap(cats[i - 1], cats[j]);
        }
        // At least three cats are needed. With fewer, the parent boxes stay empty and the click
        // below reaches a Breed that returns at once.
        if (cats.size() > 2) {
            if (parent_box1->held_cat == nullptr) cats[0]->put_in(parent_box1);
            if (parent_box2->held_cat == nullptr) cats[1]->put_in(parent_box2);
        }
        if (panel != nullptr)
            // Pressed as the mouse would click it: the click, not the press, runs Breed.
            if (Button* breed = panel->get_button("breedbutton", true)) breed->click(true);
    }
    if (dragged_cat != nullptr || first != nullptr) request_cursor("btn_over", 2);
    // Tested after the release was handled, so a cat dropped in this box is gone within the same
    // update.
    if (kill_box != nullptr && kill_box->held_cat != nullptr) {
        BreedingTestCat* doomed = kill_box->held_cat;
        if (doomed == dragged_cat) dragged_cat = nullptr;
        if (cat_database != nullptr) cat_database->pedigree.RemoveCat(doomed->cat_id);
        doomed->put_in(nullptr);
        doomed->destroy_entity();
    }
    if (panel != nullptr) {
        Renderer* art = panel->GetComponent<Renderer>();
        // A dynamic_cast of null gives null, so missing art, a missing child and a child that is
        // no text box all skip the read-out.
        if (auto* text = dynamic_cast<swf::DynamicTextBox*>(art != nullptr ? art->find_child("inbred") : nullptr))
            text->set_text_from_key(inbred_text(), false, false);
    }
}

}  // namespace brennic::cats
