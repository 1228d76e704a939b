// How a drawn character finds or makes its picture's components: whether an accessor reuses the
// one it finds or always makes one, on the character's entity or a new one, shared by the scene;
// the clips made when the caller names none; and nothing made once the entity or scene is going.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/ruk/RukObject.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic {
namespace {

// Owns the shell, the director and one battle scene for a single check. Members are destroyed in
// reverse order, so the shell, declared first, outlives the director whose context holds a bare
// pointer to it. The destructor empties the director explicitly while both are still whole.
struct AccessorBattle {
    art_shell::EmptyClipShell shell;
    Director director;
    Scene* scene = nullptr;
    AccessorBattle() {
        // The context gets its shell before the scene exists, so whatever is added to the scene
        // later can ask it for clips.
        director.context.shell = &shell;
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 40);
    }
    ~AccessorBattle() { director.destroy_all(); }
    Character* character() { return scene->AddComponent<Character>(scene->create_entity()); }
};

// What a second call on the same character and a call on another one must show. Reused: the same
// component again, on the character's entity. AddedToEntity: another component on that same
// entity. NewEntity: a component on a fresh entity with each call. SharedByScene: one component
// for both characters, on neither the first one's entity nor a copy of it.
enum class Expect { Reused, AddedToEntity, NewEntity, SharedByScene };

TEST(CharacterAccessors, EachAccessorFindsOrMakesItsComponentWhereTheTableSays) {
    const struct Row {
        const char* name;
        // The accessors return different component types; wrapping each in a lambda turns the
        // result into a plain Component*, so one loop can compare them by address and entity.
        std::function<Component*(Character&)> call;
        Expect expect;
        // An empty string skips the check below, so such a row says nothing about which clips are
        // asked for.
        const char* clip; // the clip the first call asks the shell for, if any
    } rows[] = {
        {"masked renderer", [](Character& c) { return GetOrAddMaskedRenderer(c); }, Expect::Reused,
         "CatTest"},
        {"masked renderer of a clip",
         [](Character& c) { return GetOrAddMaskedRenderer(c, std::string("Fighter")); }, Expect::Reused,
         "Fighter"},
        {"placeholder animation", [](Character& c) { return GetOrAddPlaceholderAnimation(c); },
         Expect::Reused, ""},
        {"face hooks", [](Character& c) { return AddFaceHooks(c); }, Expect::AddedToEntity, ""},
        {"sound events", [](Character& c) { return AddSoundEvents(c, std::string("Cat")); },
         Expect::AddedToEntity, ""},
        {"renderer", [](Character& c) { return CreateRenderer(c, std::string("Burst")); }, Expect::NewEntity,
         "Burst"},
        {"mask renderer", [](Character& c) { return CreateMaskRenderer(c); }, Expect::NewEntity,
         "CharacterMask"},
        {"screen shake", [](Character& c) { return GetOrCreateScreenShake(c, false); }, Expect::SharedByScene,
         ""},
        {"hit pause", [](Character& c) { return GetOrCreateHitPause(c); }, Expect::SharedByScene, ""},
        {"status bar", [](Character& c) { return GetOrAddStatusBar(c); }, Expect::Reused, ""},
    };
    for (const Row& r : rows) {
        // A fresh battle for each row: the shell's list of asked clips starts empty, and no shared
        // component from an earlier row can be found.
        AccessorBattle b;
        Character* a = b.character();
        Character* other = b.character();
        Component* first = r.call(*a);
        ASSERT_NE(first, nullptr) << r.name;
        // Checked before the second call, since accessors that make a new component each time
        // would ask again and the count would no longer be 1.
        if (*r.clip) {
            ASSERT_EQ(b.shell.asked.size(), 1u) << r.name;
            EXPECT_EQ(b.shell.asked.front(), r.clip) << r.name;
        }
        // The order matters for the shared case: the first character makes the component, then the
        // same character and another one must both get that one back.
        Component* second = r.call(*a);
        Component* elsewhere = r.call(*other);
        switch (r.expect) {
        case Expect::Reused:
            EXPECT_EQ(second, first) << r.name;
            EXPECT_EQ(first->entity, a->entity) << r.name;
            EXPECT_EQ(elsewhere->entity, other->entity) << r.name;
            break;
        case Expect::AddedToEntity:
            EXPECT_NE(second, first) << r.name;
            EXPECT_EQ(first->entity, a->entity) << r.name;
            EXPECT_EQ(second->entity, a->entity) << r.name;
            break;
        case Expect::NewEntity:
            EXPECT_NE(first->entity, a->entity) << r.name;
            EXPECT_NE(second->entity, first->entity) << r.name;
            break;
        case Expect::SharedByScene:
            EXPECT_EQ(second, first) << r.name;
            EXPECT_EQ(elsewhere, first) << r.name;
            EXPECT_NE(first->entity, a->entity) << r.name;
            break;
        }

        // Nothing is made on an entity on its way out, nor in a scene shutting down.
        Character* going = b.character();
        // The mark is set by hand on a character that has no component yet, so a null result means
        // that none was made rather than that none was found.
        going->entity->being_destroyed = true;
        // The other two kinds put their component on an entity other than the character's, so the
        // mark on this one is not tested for them.
        if (r.expect == Expect::Reused || r.expect == Expect::AddedToEntity) {
            EXPECT_EQ(r.call(*going), nullptr) << r.name;
        }
        going->entity->being_destroyed = false;
        // Another untouched character, so a Reused accessor has nothing to find and must return
        // null like the making ones.
        Character* late = b.character();
        b.scene->shutting_down = true;
        // The scene's shared one is still found; nothing new is made.
        EXPECT_EQ(r.call(*late), r.expect == Expect::SharedByScene ? first : nullptr) << r.name;
        b.scene->shutting_down = false;
    }
}

TEST(CharacterAccessors, TheSetUpOfAClipOfItsOwnAddsFaceHooksAndThePlaceholderItsDataHintsAt) {
    for (bool hint : {false, true}) {
        AccessorBattle b;
        Character* c = b.character();
        // Declared after the battle and so destroyed before it, while the character keeps only a
        // pointer to it.
        const RukObject definition = RukObject::load_from_text(
            std::string("graphics { hint_uses_persistent_character_placeholder ") + (hint ? "true" : "false") + " }");
        c->definition = &definition;
        c->movieclip_name = "Fighter";
        c->shadow_clip = "Shadow";
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr);
        EXPECT_EQ(c->renderer, c->entity->GetComponent<MaskedRendererIso>());
        EXPECT_EQ(c->entity->GetComponents<FaceHooks>().size(), 1u);
        EXPECT_EQ(c->entity->GetComponent<CharacterPlaceholderAnimation>() != nullptr, hint);
        // Only the first request is pinned: the body's clip comes before any other, such as the
        // shadow's.
        EXPECT_EQ(b.shell.asked.front(), "Fighter");
        // The status row: the entity's one, made with the row's defaults and bound to the character.
        ASSERT_NE(c->status_bar, nullptr);
        EXPECT_EQ(c->status_bar, c->entity->GetComponent<StatusBar>());
        EXPECT_EQ(c->entity->GetComponents<StatusBar>().size(), 1u);
        EXPECT_EQ(c->status_bar->character, c);
        EXPECT_TRUE(c->status_bar->icons.empty());
        EXPECT_EQ(c->status_bar->fade, 1.0);
        EXPECT_EQ(c->status_bar->hover_timer, 0.0);
        EXPECT_EQ(c->status_bar->scale, 1.0);
        // Points the character away from the local definition before that goes out of scope, as
        // the battle is torn down after it.
        c->definition = &RukObject::shared_null;
    }
}

// A splatted corpse leaves a still picture of itself on the ground, under the living, carrying the
// splatter that keeps the battlefield's count of them; nothing is left while the scene shuts down.
TEST(CharacterAccessors, ASplatLeavesTheCharactersPictureOnTheGroundWithASplatter) {
    AccessorBattle b;
    Character* c = b.character();
    c->renderer = GetOrAddMaskedRenderer(*c, std::string("Fighter"));
    ASSERT_NE(c->renderer, nullptr);
    ASSERT_NE(c->renderer->transform, nullptr);
    // The height is deliberately not zero: 0.75 here against the 0.0 expected of the picture shows
    // that x and z are carried over while y is dropped to the ground.
    c->renderer->transform->position = {3.0, 0.75, 2.0};
    c->renderer->transform->scale = {1.5, 1.5};
    c->renderer->transform->rotation = 20.0;
    c->renderer->depth_offset = {0.25, 0.0, 0.25};
    AnimatorCharacterView view;
    // Collects the scene's live splatters afresh with each call, passing over empty slots and
    // destroyed ones, so counts taken before and after can be compared.
    const auto splatters = [&] {
        std::vector<Splatter*> out;
        ComponentListRef<Splatter> all = c->GetSceneComponents<Splatter>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) out.push_back(all[i]);
        return out;
    };
    const size_t splatters_before = splatters().size();
    view.lay_splat(*c);
    // The character's own renderer moves to the splat layer too, not just the picture left behind.
    EXPECT_EQ(c->renderer->layer, AnimatorCharacterView::kSplatLayer);
    const std::vector<Splatter*> made = splatters();
    // Fatal on failure, because the next line takes the last splatter in the list as the new one.
    ASSERT_EQ(made.size(), splatters_before + 1);
    Entity* still = made.back()->entity;
    ASSERT_NE(still, c->entity);
    auto* picture = still->GetComponent<RendererIso>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->clip_name, "Fighter");
    EXPECT_EQ(picture->layer, AnimatorCharacterView::kSplatLayer);
    EXPECT_EQ(picture->depth_offset.x, 0.25);
    ASSERT_NE(picture->transform, nullptr);
    EXPECT_EQ(picture->transform->position.x, 3.0);
    EXPECT_EQ(picture->transform->position.y, 0.0) << "on the ground";
    EXPECT_EQ(picture->transform->position.z, 2.0);
    EXPECT_EQ(picture->transform->rotation, 20.0);
    EXPECT_EQ(picture->transform->scale.x, 1.5);

    // The same character is splatted again: the count stays at one more than at the start, so the
    // second call added nothing.
    b.scene->shutting_down = true;
    view.lay_splat(*c);
    EXPECT_EQ(splatters().size(), splatters_before + 1);
    b.scene->shutting_down = false;
}

}  // namespace
}  // namespace brennic
