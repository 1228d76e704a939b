// Battle characters drawn with the demo's fighter: the animation queue gives the same events in
// the same order with the real animator as headless, a hit lands at the attack clip's castpoint
// while the clip still plays, an animation the clip lacks ends at once with a warning naming it;
// and a hit's damage number drawn over its target matches its reference picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/BuddyCatDisplayBubble.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/characters/CharacterView.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

namespace fs = std::filesystem;
const fs::path kDemo = fs::path(QUILL_SOURCE_DIR) / "demo";

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo's battle art.
swf::SWF& combat_art() { return art_shell::drawn_demo_swf("swfs/combat.swf"); }

// The demo's creatures, whose art holds the crit's shroud.
swf::SWF& creature_art() { return art_shell::drawn_demo_swf("swfs/creatures.swf"); }

struct Fight {
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&combat_art(), &creature_art()}; }};
    AnimatorCharacterView view;
    Director director;
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;

    explicit Fight(bool drawn, bool render_core = false) {
        creature_art();
        director.seed_random(3);
        director.context.shell = &shell;
        scene = director.CreateScene("Battle");
        if (render_core) scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->init();
        if (drawn) set_character_view(director, &view);
    }
    ~Fight() {
        set_character_view(director, nullptr);
        director.destroy_all();
    }

    Character* fighter(const std::string& name, iVec2D cell, bool drawn) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        c->name = name;
        o->Move(cell, true, false);
        c->display_position = o->display_position(cell);
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        if (!drawn) return c;
        auto* r = scene->AddComponent<Renderer>(e);
        r->set_display_object(shell.instantiate("DemoFighter"));
        r->get_movieclip()->onParentFrame();
        auto* a = scene->AddComponent<Animator>(e);
        a->set_target(nullptr);
        if (!a->use_state_table(77)) a->state_table->set_state_animation(0, "idle");
        a->set_state(0);
        bind_character_picture(*c, *r);
        return c;
    }
    void step(int n = 1) { FixedStepper(director).step(n); }
};

// A swings at B twice over (a castpoint each), B recoils after each hit, A pauses and is done.
struct Script {
    std::vector<std::string> events;
    bool attack_playing_at_hit = false;

    void run(Fight& f, bool drawn) {
        Character* a = f.fighter("A", {1, 1}, drawn);
        Character* b = f.fighter("B", {2, 1}, drawn);
        f.step();
        for (int swing = 1; swing <= 2; ++swing) {
            a->combat_animation_queue->QueueAnimation("attack", [this, &f, a, b, swing] {
                events.push_back("A hits B " + std::to_string(swing));
                if (Animator* an = a->entity->GetComponent<Animator>())
                    attack_playing_at_hit = an->running.active && an->running.animation == "attack";
                b->combat_animation_queue->QueueAnimation("hit", [this, swing] {
                    events.push_back("B recoils " + std::to_string(swing));
                });
                (void)f;
            });
        }
        a->combat_animation_queue->QueueDelay(0.2, [this] { events.push_back("A pauses"); });
        a->combat_animation_queue->QueueCallback([this] { events.push_back("A done"); }, false);
        for (int i = 0; i < 600 && (a->IsAnimationBusy() || b->IsAnimationBusy()); ++i) f.step();
        events.push_back(a->IsAnimationBusy() || b->IsAnimationBusy() ? "still busy" : "idle");
    }
};

TEST(CharacterPictures, TheQueueGivesTheSameOrderDrawnAndHeadless) {
    Script drawn, headless;
    {
        Fight f(true);
        drawn.run(f, true);
    }
    {
        Fight f(false);
        headless.run(f, false);
    }
    const std::vector<std::string> expected = {"A hits B 1", "B recoils 1", "A hits B 2", "B recoils 2",
                                               "A pauses",   "A done",      "idle"};
    EXPECT_EQ(drawn.events, expected);
    EXPECT_EQ(headless.events, expected);
    EXPECT_TRUE(drawn.attack_playing_at_hit) << "drawn, the hit lands at the castpoint, mid-swing";
    EXPECT_FALSE(headless.attack_playing_at_hit);
}

// A crit's shroud stands over the one hit, stays there while the character steps aside and is
// gone once it has played; a plain hit brings none.
TEST(CharacterPictures, ACritDrawsItsShroudOverTheHitCharacterUntilItHasPlayed) {
    Fight f(true, true);
    Character* b = f.fighter("B", {2, 1}, true);
    // The picture made by hand here has no transform of its own to move; the body stands where
    // the game's picture would put it.
    Transform* body = b->entity->GetComponent<Transform>();
    ASSERT_NE(body, nullptr);
    body->position = b->display_position;
    const auto shrouds = [&] {
        std::vector<RendererIso*> out;
        for (Component* c : f.scene->components_by_type[0])
            if (auto* r = dynamic_cast<RendererIso*>(c); r && !r->destroyed && r->entity != b->entity) out.push_back(r);
        return out;
    };
    HitEffects plain;
    f.view.show_hit(*b, plain);
    EXPECT_TRUE(shrouds().empty());

    HitEffects crit;
    crit.crit_overlay = true;
    f.view.show_hit(*b, crit);
    ASSERT_EQ(shrouds().size(), 1u);
    RendererIso* shroud = shrouds()[0];
    ASSERT_NE(shroud->get_movieclip(), nullptr) << "the demo's creature art has the shroud";
    const Vec3D hit_at = shroud->transform->position;
    EXPECT_NEAR(hit_at.x, b->display_position.x, 0.01);
    EXPECT_NEAR(hit_at.z, b->display_position.z, 0.01);
    // A cell across the view, neither nearer nor farther.
    b->grid_object->Move({3, 0}, true, false);
    b->display_position = b->grid_object->display_position({3, 0});
    body->position = b->display_position;
    f.step(2);
    ASSERT_EQ(shrouds().size(), 1u);
    EXPECT_EQ(shroud->transform->position.x, hit_at.x) << "it stays where the blow landed";
    EXPECT_EQ(shroud->transform->position.z, hit_at.z);
    f.step(60);
    EXPECT_TRUE(shrouds().empty()) << "it goes once it has played";
}

TEST(CharacterPictures, AnAnimationTheClipLacksEndsAtOnceWithAWarning) {
    test::WarningCapture warnings;
    Fight f(true);
    Character* a = f.fighter("Beetle", {1, 1}, true);
    bool done = false;
    a->combat_animation_queue->QueueAnimation("burrow", [&] { done = true; });
    f.step();
    EXPECT_TRUE(done);
    EXPECT_EQ(warnings.count_containing("character \"Beetle\" has no animation \"burrow\""), 1u);
}

// B at its cell, hit for 14 (a heavy hit: the bigger red style with its shade behind), drawn the
// moment its number shows.
TEST(CharacterPictures, AHitWithItsNumberMatchesItsReference) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    Fight f(true, true);
    set_damage_text_styles(f.director, RukObject::load_from_text(read_text(kDemo / "data/damage_text_styles.ruk")));
    Character* b = f.fighter("B", {0, 0}, true);
    auto* body = f.scene->AddComponent<RendererIso>(f.scene->create_entity());
    body->init("DemoFighter");
    body->get_movieclip()->onParentFrame();
    DamageNumber* n = PopupAmount(*b, -14, "health_damage");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->style.back_icon, "shade");
    auto* number = n->entity->GetComponent<RendererIso>();
    ASSERT_NE(number, nullptr);
    // Art pixels are world units; B stands at the origin of the picture's middle.
    for (RendererIso* r : {body, number}) {
        r->pixels_per_unit = 1;
        r->y_sign = 1;
        r->sync_display_object();
    }
    body->transform->position = {0, 0, 0};
    number->transform->position = {0, -110, 0};
    for (RendererIso* r : {body, number}) r->transform->always_update();
    set_current_material(DefaultMaterial);
    const test::Picture p = test::render_scene(240, 200, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        Matrix4 at;
        at[12] = 120;
        at[13] = 180;
        s.multiply_transform(at);
        body->draw_to_camera();
        number->draw_to_camera();
        s.pop();
    });
    // The body's flat purple (7a5c9e) below the head.
    EXPECT_TRUE(test::near(p.at(120, 150), test::Rgb{0x7a, 0x5c, 0x9e})) << p.at(120, 150);
    // The shade behind the number: 3a1010 at alpha a0 over the clear colour, left of the text.
    const double a = 0xa0 / 255.0;
    const auto over = [a](int fg, int bg) { return static_cast<int>(fg * a + bg * (1 - a) + 0.5); };
    const test::Rgb shade{over(0x3a, test::kClearRgb.r), over(0x10, test::kClearRgb.g), over(0x10, test::kClearRgb.b)};
    EXPECT_TRUE(test::near(p.at(120 - 52, 70), shade, 3)) << p.at(120 - 52, 70);
    // The text's red (1, 0.15, 0.1) fills some pixels of the number's row.
    int red = 0;
    for (int x = 80; x < 160; ++x)
        for (int y = 55; y < 85; ++y) red += test::near(p.at(x, y), test::Rgb{255, 38, 25}, 6) ? 1 : 0;
    EXPECT_GT(red, 20);
    test::expect_matches_reference(p, "hit_with_damage_number");
}

// A blow that misses B shows the word of the miss above it, in the miss style's grey, drawn by
// the number's own clip; the blow takes no health.
TEST(CharacterPictures, AMissedHitShowsTheMissPopup) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    CsvTable text;
    parse_csv(text, read_text(kDemo / "data/text/battle.csv"));
    strings_database().clear();
    strings_database().load_table(text, "battle.csv");
    strings_database().set_language("en");
    Fight f(true, true);
    set_damage_text_styles(f.director, RukObject::load_from_text(read_text(kDemo / "data/damage_text_styles.ruk")));
    Character* a = f.fighter("A", {1, 0}, true);
    Character* b = f.fighter("B", {0, 0}, true);
    b->health = b->max_health = 20;
    DamageInstance blow;
    blow.source = a->grid_object;
    blow.amount = 6;
    blow.type = damage_type::physical;
    blow.accuracy = 0.0;
    b->ReceiveDamage(blow);
    EXPECT_EQ(b->health, 20);
    ComponentListRef<DamageNumber> shown = b->GetSceneComponents<DamageNumber>();
    ASSERT_EQ(shown.size(), 1u);
    DamageNumber* n = shown[0];
    EXPECT_EQ(wide_to_utf8(n->text), "Miss");
    EXPECT_EQ(n->GetFollowedCharacter(), b);
    auto* word = n->entity->GetComponent<RendererIso>();
    ASSERT_NE(word, nullptr) << "the view gave the popup its clip";
    word->pixels_per_unit = 1;
    word->y_sign = 1;
    word->sync_display_object();
    word->transform->position = {0, 0, 0};
    word->transform->always_update();
    set_current_material(DefaultMaterial);
    const test::Picture p = test::render_scene(240, 120, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        Matrix4 at;
        at[12] = 120;
        at[13] = 60;
        s.multiply_transform(at);
        word->draw_to_camera();
        s.pop();
    });
    // The miss style's grey (0.8, 0.8, 0.8) fills some pixels of the word; no damage red does.
    int grey = 0, red = 0;
    for (int x = 0; x < 240; ++x)
        for (int y = 0; y < 120; ++y) {
            grey += test::near(p.at(x, y), test::Rgb{204, 204, 204}, 6) ? 1 : 0;
            red += test::near(p.at(x, y), test::Rgb{255, 82, 64}, 6) ? 1 : 0;
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(red, 0);
    strings_database().clear();
}

// Where the corpse of a character that died off the map lies is the rules' choice: with the real
// animator busy with an attack it is put on the same open cell as headless, at the first update.
TEST(CharacterPictures, ACorpseFromOffTheMapLiesWhereItWouldHeadlessWhileTheAnimatorIsBusy) {
    iVec2D cells[2];
    for (bool drawn : {false, true}) {
        Fight f(drawn);
        Character* a = f.fighter("A", {1, 1}, drawn);
        f.fighter("B", {2, 1}, drawn);
        f.step();
        // The fighters' pictures are made by hand above; the look only answers for the animator.
        if (drawn) install_character_look(f.director);
        // A last stood where B stands now, and dies while off the board.
        a->settled_cell = {2, 1};
        a->grid_object->Move(kOffMapCell, true, true);
        if (drawn) {
            Animator* an = a->entity->GetComponent<Animator>();
            ASSERT_NE(an, nullptr);
            ASSERT_TRUE(an->play("attack", nullptr));
            EXPECT_TRUE(character_look(&f.director).one_shot_busy(*a)) << "the animator is busy";
        }
        a->health = 0;
        a->dead = true;
        {
            auto streams = f.director.use_streams();
            a->update();
        }
        cells[drawn ? 1 : 0] = a->grid_object->cell;
        EXPECT_TRUE(f.grid->in_bounds(a->grid_object->cell)) << drawn;
        EXPECT_NE(a->grid_object->cell, (iVec2D{2, 1})) << drawn;
        set_character_look(f.director, nullptr);
    }
    EXPECT_EQ(cells[1], cells[0]);
}

// The bubble a buddy is shown in: the demo's speech bubble over the one it follows, on the
// floaters' layer, drawing the buddy's own picture in its "cathead"; it keeps to the bubble's
// course and goes with it.
TEST(FloaterPictures, ABuddysBubbleDrawsTheBuddyOverItsCompanionUntilItsTimeIsUp) {
    Fight f(true, true);
    Character* owner = f.fighter("Owner", {1, 1}, true);
    Character* pal = f.fighter("Pal", {3, 1}, false);
    pal->renderer = f.scene->AddComponent<RendererIso>(pal->entity);
    pal->renderer->init("DemoFighter");
    f.step();
    BuddyCatDisplayBubble* bubble = show_buddy_bubble(f.scene, pal, owner, 0.5);
    ASSERT_NE(bubble, nullptr);
    auto* r = bubble->entity->GetComponent<RendererIso>();
    ASSERT_NE(r, nullptr) << "the view gave the bubble its clip";
    EXPECT_EQ(r->clip_name, "LennySpeechBubble");
    EXPECT_EQ(r->layer, AnimatorCharacterView::kNumberLayer);
    auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(r->find_child("cathead"));
    ASSERT_NE(spot, nullptr) << "the demo's bubble has its cathead";
    swf::ReferenceRenderer* shown = nullptr;
    for (uint32_t i = 0; i < spot->children.size(); ++i)
        if (auto* ref = dynamic_cast<swf::ReferenceRenderer*>(spot->children[i])) shown = ref;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->liveTarget(), pal->renderer->display) << "the buddy's own picture, not its companion's";
    owner->display_position = {2.0, 0.0, 5.0};
    f.step();
    EXPECT_EQ(r->transform->position.x, 2.0);
    EXPECT_EQ(r->transform->position.y, BuddyCatDisplayBubble::kRise);
    EXPECT_EQ(r->transform->position.z, 5.0);
    f.step(40);
    EXPECT_TRUE(r->destroyed) << "its time is up";
}

// An item gained in a battle: its clip waits hidden and still until the item shows, then plays
// and rises from the finder; the item is done when the clip has played, not when it shows.
TEST(FloaterPictures, AGainedItemsIconRisesFromItsFinderUntilItsClipHasPlayed) {
    Fight f(true, true);
    Character* finder = f.fighter("Finder", {1, 1}, true);
    f.step();
    // A number of the finder's still floating up: the item waits its turn behind it.
    DamageNumber* n = PopupAmount(*finder, -3, "health_damage");
    ASSERT_NE(n, nullptr);
    auto* bagger = f.scene->AddComponent<ItemBagger>(f.scene->create_entity());
    bagger->init(items::Equipment("ManaCrystal"), finder->display_position, finder);
    auto* r = bagger->entity->GetComponent<RendererIso>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->clip_name, "CollectItemFloater");
    EXPECT_EQ(r->layer, AnimatorCharacterView::kNumberLayer);
    EXPECT_NE(r->find_child("item"), nullptr);
    f.step();
    ASSERT_TRUE(bagger->hidden);
    EXPECT_FALSE(r->visible) << "hidden while it waits";
    EXPECT_TRUE(r->paused) << "and held still";
    // Held by handle from here: a wrong course may end the entity early.
    const PooledHandle<ItemBagger> live(bagger);
    const PooledHandle<RendererIso> picture(r);
    const auto alive = [&] { return live.get() && !live.get()->destroyed; };
    int waited = 0;
    while (alive() && bagger->hidden && waited < 120) {
        f.step();
        ++waited;
    }
    ASSERT_TRUE(alive()) << "it went as soon as it showed";
    ASSERT_FALSE(bagger->hidden);
    EXPECT_GT(waited, 5) << "it waited behind the number";
    f.step();
    ASSERT_TRUE(alive()) << "showing is not the end: its clip plays first";
    ASSERT_TRUE(picture.get() && !picture.get()->destroyed);
    EXPECT_TRUE(r->visible);
    EXPECT_FALSE(r->paused);
    finder->display_position.x += 1.0;
    f.step();
    EXPECT_EQ(r->transform->position.x, finder->display_position.x) << "it follows the finder";
    f.step(90);
    EXPECT_FALSE(alive()) << "its clip has played";
}

}  // namespace
}  // namespace brennic
