// What statuses show in the drawn alley, with the demo's art: a block of ice or stone drawn over a
// frozen or petrified character (whose pose holds), tentacles, webs and vines laid over a held
// one (which idles on its "bound" animation) that break when it is freed, and the stunned and
// sleeping states of the character's animator (a sleeper drawn with "z"s over it), and the shell it
// idles in while invulnerable; and an area spell's hit on a cell that shows nothing, which waits as
// a delayed callback and holds the turn until it lands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlefield/Lighting.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/rendering/support/GlTestContext.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::demo_battle {
namespace {

// The alley drawn by the battle scene, with the characters' animators and looks and the demo's
// battle, creature and cat art; the camera has dropped in and rests over the board.
struct DrawnAlley {
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf"}, true};
    AnimatorCharacterView view;
    battlefield::CombatEffectPresentation effects;
    std::unique_ptr<DemoBattle> battle;

    // With `spell_art`, spells' bursts are drawn as in the game and their hits wait for them.
    explicit DrawnAlley(bool spell_art = false) {
        art_shell::drawn_demo_swf("swfs/combat.swf");
        art_shell::drawn_demo_swf("swfs/creatures.swf");
        art_shell::drawn_demo_swf("swfs/cats.swf");
        Options options;
        options.workers = 0;
        options.prepare = [this, spell_art](Director& d) {
            d.context.shell = &shell;
            install_character_look(d);
            set_character_view(d, &view);
            if (spell_art) d.set_presentation(&effects);
        };
        options.build_scene = [](Scene& scene, const std::string& level) {
            scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
        };
        battle = std::make_unique<DemoBattle>(options);
        battle->step(70);
    }
    ~DrawnAlley() {
        if (battle && battle->director) set_character_view(*battle->director, nullptr);
    }
    // An enemy standing on the board while nobody acts (a push would end what it is given).
    Character* still_enemy() {
        battle->control->pause = 1e9;
        return enemy();
    }
    // An enemy standing on the board, not acting.
    Character* enemy() const {
        for (Character* c : battle->characters())
            if (!c->IsPlayerCatWithData() && !c->dead && c->renderer && c->animator) return c;
        return nullptr;
    }
    // The live isometric renderers of a clip.
    std::vector<RendererIso*> drawing(const std::string& clip) const {
        std::vector<RendererIso*> out;
        ComponentListRef<RendererIso> all = battle->control->GetSceneComponents<RendererIso>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && all[i]->clip_name == clip) out.push_back(all[i]);
        return out;
    }
    test::Picture picture() const {
        return test::render_scene(1280, 720, [&] { battle->director->render(1.0 / 60.0, 1.0); });
    }
    // The pixels a renderer adds to the battle's picture: the frame drawn again without it tells
    // them from the rest.
    int pixels_of(RendererIso& r, const std::string& name) const {
        const test::Picture with = picture();
        r.visible = false;
        const test::Picture without = picture();
        r.visible = true;
        test::write_png(test::output_folder() + "status_art_" + name + ".png", with.width, with.height, with.rgb);
        int added = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) added += !test::near(with.at(x, y), without.at(x, y), 12);
        return added;
    }
};

TEST(StatusArt, IceAndStoneStandAsABlockOverTheirCharacterWhosePoseHoldsUntilTheyGo) {
    QUILL_REQUIRE_GL();
    struct Row {
        const char* status;
        const char* clip;
    };
    const RukObject higher = RukObject::load_from_text("v -0.4");
    for (const Row row : {Row{"Freeze", "IceCube"}, Row{"Petrify", "PetrifyCube"}}) {
        SCOPED_TRACE(row.status);
        DrawnAlley alley;
        Character* c = alley.enemy();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(alley.drawing(row.clip).empty());
        Status* s = apply_status(row.status, c, 3, nullptr, nullptr, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        alley.battle->step(3);
        std::vector<RendererIso*> cubes = alley.drawing(row.clip);
        ASSERT_EQ(cubes.size(), 1u) << "one block, drawn again every step";
        RendererIso* cube = cubes.front();
        EXPECT_NE(cube->entity, c->entity) << "on an entity of its own";
        // Just in front of the character, at its size, cut like it at the waterline.
        const Vec3D at = c->transform->position;
        EXPECT_NEAR(cube->transform->position.x, at.x - 0.000657, 1e-5);
        EXPECT_NEAR(cube->transform->position.y, at.y + 0.000588, 1e-5);
        EXPECT_NEAR(cube->transform->position.z, at.z - 0.000657, 1e-5);
        EXPECT_EQ(cube->layer, c->renderer->layer);
        auto* masked = dynamic_cast<MaskedRendererIso*>(cube);
        ASSERT_NE(masked, nullptr);
        EXPECT_EQ(masked->mask.get(), static_cast<MaskedRendererIso*>(c->renderer)->mask.get());
        EXPECT_GT(alley.pixels_of(*cube, row.clip), 3000) << "the block is drawn over the alley";
        // The pose holds; the animator shows the stunned state.
        EXPECT_EQ(c->renderer->time_scale, 0.0);
        EXPECT_EQ(c->animator->current.state, kAnimStunned);
        EXPECT_EQ(alley.drawing(row.clip).front(), cube) << "the same renderer from step to step";
        // A character drawn higher than its place has its block drawn as high as its picture was
        // last drawn: the block follows a drawn frame later, and comes down with the picture.
        passives::Passive* lift = passives::attach_passive_of_class("YOffset", c, higher.child("v"), true);
        ASSERT_NE(lift, nullptr);
        alley.battle->step(2);
        EXPECT_NEAR(cube->transform->position.y, c->transform->position.y + 0.000588 + 0.4, 1e-5);
        EXPECT_EQ(c->transform->position.y, at.y) << "the character itself stays on its place";
        lift->Remove();
        alley.battle->step(2);
        EXPECT_NEAR(cube->transform->position.y, c->transform->position.y + 0.000588, 1e-5);

        s->Remove();
        alley.battle->step(3);
        EXPECT_TRUE(alley.drawing(row.clip).empty()) << "the block goes with the status";
        EXPECT_EQ(c->renderer->time_scale, 1.0) << "and the picture runs again";
        EXPECT_NE(c->animator->current.state, kAnimStunned);
    }
}

TEST(StatusArt, TentaclesWebsAndVinesComeInOverTheHeldCharacterAndBreakWhenItIsFree) {
    QUILL_REQUIRE_GL();
    struct Row {
        const char* status;
        const char* data;  // ruk text of the status's data, or empty
        const char* clip;
        bool scaled;
    };
    const Row rows[] = {
        {"Bound", "", "MeatTentacle", false},
        {"Webbed", "", "Webbed", true},
        {"Tangled", "", "Tangled", true},
        // Vines of other art: the data names the clip.
        {"Tangled", "alt_art MeatTentacle", "MeatTentacle", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data);
        DrawnAlley alley;
        Character* c = alley.enemy();
        ASSERT_NE(c, nullptr);
        c->display_scale = 1.5;
        const RukObject data = *row.data ? RukObject::load_from_text(row.data) : RukObject();
        Status* s = apply_status(row.status, c, 2, *row.data ? &data : nullptr, nullptr, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        std::vector<RendererIso*> laid = alley.drawing(row.clip);
        ASSERT_EQ(laid.size(), 1u);
        RendererIso* overlay = laid.front();
        EXPECT_NE(overlay->entity, c->entity);
        auto* animator = overlay->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << "the overlay plays by an animator of its own";
        // Laid on the ground under the character.
        EXPECT_DOUBLE_EQ(overlay->transform->position.x, c->display_position.x);
        EXPECT_DOUBLE_EQ(overlay->transform->position.y, 0.0);
        EXPECT_DOUBLE_EQ(overlay->transform->position.z, c->display_position.z);
        EXPECT_DOUBLE_EQ(overlay->transform->scale.x, row.scaled ? 1.5 : 1.0);
        alley.battle->step(2);
        EXPECT_EQ(animator->running.animation, "in") << "it comes in first";
        alley.battle->step(40);
        EXPECT_EQ(animator->current.animation, "idle") << "then idles";
        EXPECT_GT(alley.pixels_of(*overlay, row.clip), 300);
        // The held character idles on its "bound" animation.
        EXPECT_EQ(c->animator->requested.animation, "bound");

        const PooledHandle<RendererIso> live(overlay);
        s->Remove();
        alley.battle->step(2);
        ASSERT_NE(live.get(), nullptr) << "it breaks before it goes";
        EXPECT_EQ(animator->running.animation, "break");
        int steps = 0;
        while (live.get() && steps < 120) {
            alley.battle->step();
            ++steps;
        }
        EXPECT_EQ(live.get(), nullptr) << "and goes once it has broken";
    }
}

TEST(StatusArt, StunSleepAndShellsPutTheCharactersAnimatorInTheirStates) {
    struct Row {
        const char* status;
        int32_t state;
        const char* idle;  // the animation the state loops
    };
    const Row rows[] = {
        {"Stun", kAnimStunned, "stunned"},
        {"Sleep", kAnimSleep, "sleepLoop"},
        {"Invulnerable", kAnimIdle, "turtle"},
        {"BombRatTurtle", kAnimIdle, "turtle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        DrawnAlley alley;
        Character* c = alley.enemy();
        ASSERT_NE(c, nullptr);
        Status* s = apply_status(row.status, c, 2, nullptr, nullptr, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        alley.battle->step(3);
        EXPECT_EQ(c->animator->current.state, row.state);
        EXPECT_EQ(c->animator->requested.animation, row.idle);
        s->Remove();
        alley.battle->step(3);
        EXPECT_FALSE(c->animator->current.state == row.state && c->animator->requested.animation == row.idle)
            << "back at rest";
    }
}


// A burst at an enemy: the empty cells around it, which are misses without a miss particle, are
// hit a moment later by delayed callbacks. The battle's
// turn controller is busy while any of them waits, and free again once they have landed.
TEST(StatusArt, ADelayedHitThatShowsNothingHoldsTheTurnUntilItLands) {
    RukObject definitions = abilities::ability_definitions();
    definitions.insert("Burst", RukObject::load_from_text(
                                    "class AOESpellAbility damage_instance { damage 1 } "
                                    "target { min_range 1 max_range 9 min_aoe 0 max_aoe 1 } "
                                    "graphics { affected_particle MagicBurst delay 6 }"));
    abilities::set_ability_definitions(&definitions);
    struct Restore {
        ~Restore() { abilities::set_ability_definitions(nullptr); }
    } restore;
    DrawnAlley alley(true);
    DemoBattle& b = *alley.battle;
    ASSERT_TRUE(b.run_until([&] {
        Character* c = b.control->current_character;
        return c && c->cat && !b.control->IsBusy();
    }, 4000));
    Character* cat = b.control->current_character;
    Character* target = alley.enemy();
    ASSERT_NE(target, nullptr);
    const iVec2D aim = target->grid_object->cell;
    Ability* burst = cat->FindOrCreateAbility("Burst");
    ASSERT_NE(burst, nullptr);
    cat->DoAction(TurnAction::use_ability(burst, aim, {1, 0}, cat));

    int64_t waiting_steps = 0, busy_while_waiting = 0, held_by_other = 0;
    std::vector<iVec2D> cells, particle_cells;
    std::vector<std::string> particle_clips;
    int first_particle_step = -1, first_wait_step = -1;
    bool any_with_source = false;
    for (int step = 0; step < 600; ++step) {
        b.step();
        ComponentListRef<battlefield::SpellParticle> particles = b.control->GetSceneComponents<battlefield::SpellParticle>();
        for (uint32_t k = 0; k < particles.size(); ++k)
            if (const battlefield::SpellParticle* p = particles[k]; p && !p->destroyed &&
                std::find(particle_cells.begin(), particle_cells.end(), p->bright_cell) == particle_cells.end()) {
                particle_cells.push_back(p->bright_cell);
                particle_clips.push_back(p->clip);
                if (first_particle_step < 0) first_particle_step = step;
            }
        bool waiting = false;
        ComponentListRef<CallbackDelay> delays = b.control->GetSceneComponents<CallbackDelay>();
        for (uint32_t k = 0; k < delays.size(); ++k)
            if (const CallbackDelay* d = delays[k]; d && !d->destroyed && d->callback && d->cell.x >= 0) {
                waiting = true;
                if (std::find(cells.begin(), cells.end(), d->cell) == cells.end()) cells.push_back(d->cell);
                any_with_source = any_with_source || d->source.get() != nullptr;
                EXPECT_NE(d->entity->GetComponent<PendingAnimationTag>(), nullptr);
            }
        if (waiting && first_wait_step < 0) first_wait_step = step;
        waiting_steps += waiting;
        held_by_other += waiting && b.control->current_character != cat;
        busy_while_waiting += waiting && b.control->IsBusy();
        if (!waiting && !burst->casting && !cells.empty() && !b.control->IsBusy()) break;
    }
    EXPECT_FALSE(cells.empty()) << "the empty cells around wait as delayed hits";
    for (iVec2D c : cells) EXPECT_EQ(std::abs(c.x - aim.x) + std::abs(c.y - aim.y), 1) << c.x << "," << c.y;
    EXPECT_FALSE(any_with_source) << "no cast waits for them";
    // The occupied centre is hit at once under its own art; the empty cells show nothing.
    ASSERT_EQ(particle_cells.size(), 1u);
    EXPECT_EQ(particle_cells[0], aim);
    EXPECT_EQ(particle_clips[0].rfind("MagicBurst", 0), 0u) << particle_clips[0];
    // The blast lands at the cast's castpoint: the centre shows its art then, while the empty
    // cells only begin to wait.
    EXPECT_GE(first_particle_step, 0);
    EXPECT_LE(first_particle_step, first_wait_step) << "the centre's art waits for nothing";
    EXPECT_GT(waiting_steps, 3);
    EXPECT_EQ(busy_while_waiting, waiting_steps) << "the turn is held while one waits";
    EXPECT_EQ(held_by_other, 0) << "nobody else's turn starts meanwhile";
    EXPECT_FALSE(b.control->IsBusy()) << "and the battle goes on once they have landed";
}

// A size status given in the middle of the fight shows at once: the picture and its shadow are
// drawn at the size the owner's recomputation chose, and back at its own when the status goes.
TEST(StatusArt, ASizeGivenInTheFightGrowsOrShrinksThePictureAndItsShadow) {
    QUILL_REQUIRE_GL();
    struct Row {
        const char* status;
        const char* data;
        int stacks;
        double factor;
    };
    for (const Row row : {Row{"SizeScale", "1.5", 1, 1.5}, Row{"SizeScalePercent", "", 40, 0.4},
                          Row{"Reduce", "", 1, 0.75}}) {
        SCOPED_TRACE(row.status);
        DrawnAlley alley;
        Character* c = alley.enemy();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->shadow, nullptr);
        Transform* drawn = c->renderer->transform;
        ASSERT_NE(drawn, nullptr);
        const double own = drawn->scale.x, own_shadow = c->shadow->size;
        ASSERT_GT(own, 0.0);
        const RukObject data = *row.data ? RukObject::load_from_text(std::string("v ") + row.data).child("v") : RukObject();
        Status* s = apply_status(row.status, c, row.stacks, &data, nullptr, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        alley.battle->step(2);
        EXPECT_NEAR(drawn->scale.x, own * row.factor, 1e-9);
        EXPECT_NEAR(drawn->scale.y, own * row.factor, 1e-9);
        EXPECT_NEAR(c->shadow->size, own_shadow * row.factor, 1e-9);
        s->Remove();
        alley.battle->step(2);
        EXPECT_NEAR(drawn->scale.x, own, 1e-9);
        EXPECT_NEAR(c->shadow->size, own_shadow, 1e-9);
    }
}

// A disguise lays one of the scenery props on the enemy's place, on an entity of its own, and hides
// the enemy's picture behind it; a blow that hurts the enemy takes the prop away and shows it.
TEST(StatusArt, ADisguiseStandsAPropInTheEnemysPlaceUntilABlowUncoversIt) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.enemy();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(apply_status("Disguised", c, 1, nullptr, nullptr, nullptr, false, true), nullptr);
    alley.battle->step(3);
    std::vector<RendererIso*> props;
    for (const char* clip : {"static_1x1_a", "static_1x1_b", "static_1x1_c"})
        for (RendererIso* r : alley.drawing(clip)) props.push_back(r);
    ASSERT_EQ(props.size(), 1u);
    RendererIso* prop = props.front();
    EXPECT_NE(prop->entity, c->entity);
    ASSERT_NE(prop->transform, nullptr);
    EXPECT_NEAR(prop->transform->position.x, c->display_position.x, 1e-9);
    EXPECT_NEAR(prop->transform->position.z, c->display_position.z, 1e-9);
    EXPECT_FALSE(c->renderer->visible) << "the enemy is hidden behind it";
    EXPECT_EQ(prop->alpha, 1.0);
    EXPECT_GT(alley.pixels_of(*prop, "disguise"), 500) << "the prop is drawn in the alley";

    Character* cat = nullptr;
    for (Character* k : alley.battle->characters())
        if (k->IsPlayerCatWithData() && !k->dead) cat = k;
    ASSERT_NE(cat, nullptr);
    DamageInstance blow;
    blow.amount = 2;
    blow.type = damage_type::physical;
    blow.source = cat->grid_object;
    blow.cant_miss = true;
    blow.id = DamageInstance::NextID();
    const int32_t health = c->health;
    c->ReceiveDamage(blow);
    ASSERT_LT(c->health, health);
    alley.battle->step(2);
    for (const char* clip : {"static_1x1_a", "static_1x1_b", "static_1x1_c"})
        EXPECT_TRUE(alley.drawing(clip).empty()) << clip;
    EXPECT_TRUE(c->renderer->visible);
}

// A rock made to float is drawn above its place, bobbing, with its rings; it comes down when the
// status goes. Its picture rises and comes down at two units a second at most, so the bobbing is
// measured once it has risen, and the landing takes a few drawn frames.
TEST(StatusArt, AHoveringRockIsDrawnAboveItsPlaceUntilItDrops) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.enemy();
    ASSERT_NE(c, nullptr);
    // Nobody acts meanwhile: a push would end it.
    alley.battle->control->pause = 1e9;
    const PooledHandle<Status> s(apply_status("FloatingRockTrap", c, 1, nullptr, nullptr, nullptr, false, true));
    ASSERT_NE(s.get(), nullptr);
    alley.battle->step(1);
    // The display object's offset is in the units of the picture's transform, which is scaled
    // with the character.
    const double scale = c->renderer->transform->scale.y;
    const double pace = 2.0 / 60.0;
    auto lifted = [&] { return c->renderer->display_offset.y * scale; };
    EXPECT_NEAR(lifted(), pace, 1e-9) << "one drawn frame up at two units a second";
    double low = 0.0, high = -1e9;
    for (int i = 0; i < 200; ++i) {
        alley.battle->step(1);
        ASSERT_NE(s.get(), nullptr) << "still floating at step " << i;
        if (i < 15) continue;
        low = i == 15 ? lifted() : std::min(low, lifted());
        high = std::max(high, lifted());
    }
    EXPECT_NEAR(low, 0.1, 0.02);
    EXPECT_NEAR(high, 0.5, 0.02);
    ASSERT_NE(c->renderer->display, nullptr);
    EXPECT_FLOAT_EQ(c->renderer->display->matrix.ty, static_cast<float>(c->renderer->display_offset.y));
    EXPECT_EQ(c->renderer->display_offset.x, 0.0);
    bool rings = false;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(ParticleEmitter::kTypeId))
            rings = rings || static_cast<ParticleEmitter*>(k)->name == "GravityHoverRings";
    EXPECT_TRUE(rings);
    const double up = lifted();
    s.get()->Remove();
    alley.battle->step(1);
    EXPECT_NEAR(lifted(), std::max(up - pace, 0.0), 1e-9) << "coming down at two units a second";
    alley.battle->step(15);
    EXPECT_EQ(c->renderer->display_offset.y, 0.0) << "down within a quarter of a second";
    EXPECT_FLOAT_EQ(c->renderer->display->matrix.ty, 0.0f);
}

// A light the character carries is a light of the battle's lighting on its place, in the data's
// colour and glow, dark while the passive is off, and gone with it.
TEST(StatusArt, ACarriedLightShinesOnItsCharactersPlaceUntilThePassiveGoes) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    Lighting* lighting = c->FindSceneComponent<Lighting>();
    ASSERT_NE(lighting, nullptr);
    const iVec2D cell = c->position();
    const size_t at = size_t(cell.y * Lighting::kCells + cell.x);
    const float blue_before = lighting->light_cells[at].b;
    static const RukObject data = RukObject::load_from_text("color [1 0.5 0] glow [0 0 1 0.5] size 3");
    Passive* p = attach_passive_of_class("CharacterLightSource", c, data, false);
    ASSERT_NE(p, nullptr);
    alley.battle->step(2);
    LightSource* light = nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(LightSource::kTypeId)) light = static_cast<LightSource*>(k);
    ASSERT_NE(light, nullptr);
    EXPECT_DOUBLE_EQ(light->size, 3.0);
    EXPECT_FLOAT_EQ(light->multiply.r, 1.0f);
    EXPECT_FLOAT_EQ(light->multiply.g, 0.5f);
    EXPECT_FLOAT_EQ(light->multiply.b, 0.0f);
    EXPECT_FLOAT_EQ(light->add.b, 1.0f);
    EXPECT_FLOAT_EQ(light->add.a, 0.5f);
    EXPECT_EQ(light->snap_to_cell, 0) << "it sits on the character, not on its cell's centre";
    EXPECT_GT(lighting->light_cells[at].b, blue_before) << "its glow lights the character's cell";
    p->disable();
    EXPECT_FALSE(light->enabled);
    p->enable();
    EXPECT_TRUE(light->enabled);
    const PooledHandle<LightSource> kept(light);
    p->Remove();
    alley.battle->step(2);
    EXPECT_EQ(kept.get(), nullptr) << "the light goes with the passive";
}

// A wisp's light is as it came while its dodge of the turn is ready, half as wide and dimmer once a
// hit has spent it, and whole again when its next turn gives the dodge back.
TEST(StatusArt, AWispsLightShrinksAndDimsOnceItsDodgeIsSpentAndComesBackWithIt) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    static const RukObject data = RukObject::load_from_text("color [1 0.5 0.2] glow [0 0 1 0.5] size 4");
    ASSERT_NE(attach_passive_of_class("CharacterLightSource", c, data, false), nullptr);
    static const RukObject none;
    ASSERT_NE(attach_passive_of_class("WispDodge", c, none, false), nullptr);
    run_turn_begin_hooks(c);
    alley.battle->step(2);
    LightSource* light = nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(LightSource::kTypeId)) light = static_cast<LightSource*>(k);
    ASSERT_NE(light, nullptr);
    EXPECT_DOUBLE_EQ(light->size, 4.0);
    EXPECT_FLOAT_EQ(light->multiply.g, 0.5f);

    DamageInstance hit;
    hit.amount = 3;
    hit.type = damage_type::physical;
    hit.id = DamageInstance::NextID();
    const int health = c->health;
    c->ReceiveDamage(hit);
    EXPECT_EQ(c->health, health) << "the hit is dodged";
    alley.battle->step(240);
    EXPECT_DOUBLE_EQ(light->size, 2.0);
    EXPECT_FLOAT_EQ(light->multiply.r, 0.7f);
    EXPECT_FLOAT_EQ(light->multiply.g, 0.35f);
    EXPECT_FLOAT_EQ(light->multiply.b, 0.14f);
    EXPECT_FLOAT_EQ(light->multiply.a, 1.0f);

    run_turn_begin_hooks(c);
    alley.battle->step(2);
    EXPECT_DOUBLE_EQ(light->size, 4.0) << "never halved twice: the first light is kept";
    EXPECT_FLOAT_EQ(light->multiply.r, 1.0f);
    EXPECT_FLOAT_EQ(light->multiply.b, 0.2f);
}

// An elite's particles come out around it, spread over its size and height, and stop while its
// picture is hidden or it has fallen.
TEST(StatusArt, AnElitesParticlesFollowItWhileItStandsAndIsDrawn) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    static const RukObject data = RukObject::load_from_text("v GravityHoverRings").child("v");
    ASSERT_NE(attach_passive_of_class("EliteParticle", c, data, false), nullptr);
    alley.battle->step(1);
    ParticleEmitter* sparkle = nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(ParticleEmitter::kTypeId)) sparkle = static_cast<ParticleEmitter*>(k);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->name, "GravityHoverRings");
    const double across = c->grid_object->size;
    EXPECT_DOUBLE_EQ(sparkle->scale.x, across);
    EXPECT_DOUBLE_EQ(sparkle->scale.y, c->uifloaters_offset);
    EXPECT_DOUBLE_EQ(sparkle->scale.z, across);
    EXPECT_TRUE(sparkle->enabled);
    c->renderer->visible = false;
    alley.battle->step(1);
    EXPECT_FALSE(sparkle->enabled) << "hidden";
    c->renderer->visible = true;
    alley.battle->step(1);
    EXPECT_TRUE(sparkle->enabled) << "drawn again";
    const PooledHandle<ParticleEmitter> kept(sparkle);
    DamageInstance blow;
    blow.amount = 1000;
    blow.type = damage_type::physical;
    blow.id = DamageInstance::NextID();
    c->ReceiveDamage(blow);
    ASSERT_TRUE(c->dead);
    alley.battle->step(1);
    if (ParticleEmitter* still = kept.get()) { EXPECT_FALSE(still->enabled) << "fallen"; }
}

// A character drawn into the background is the target of the background's placeholder spots.
TEST(StatusArt, ACharacterDrawnIntoTheBackgroundIsItsPlaceholdersTarget) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    auto* battle = c->FindSceneComponent<battlescene::TacticsTest>();
    ASSERT_TRUE(battle && battle->background);
    ASSERT_NE(attach_passive_of_class("InsertIntoBackgroundPlaceholder", c, RukObject::shared_null, false), nullptr);
    alley.battle->step(1);
    auto* spots = battle->background->entity->GetComponent<CharacterPlaceholderAnimation>();
    ASSERT_NE(spots, nullptr);
    EXPECT_EQ(spots->target.get(), c);
}

// The colour a tint sets on the art itself is drawn, under the flasher's tints, and kept: a tint
// that turns every channel off but the alpha draws the enemy black; an illusion's alpha is the
// picture's own.
TEST(StatusArt, ATintSetsTheColourTheCharactersArtIsDrawnIn) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->renderer, nullptr);
    const test::Picture before = alley.picture();
    c->renderer->visible = false;
    const test::Picture bare = alley.picture();
    c->renderer->visible = true;
    static const RukObject black = RukObject::load_from_text("v [0 0 0 1 0 0 0 0]").child("v");
    ASSERT_NE(attach_passive_of_class("AdvancedTint", c, black, false), nullptr);
    alley.battle->step(3);
    const test::Picture tinted = alley.picture();
    test::write_png(test::output_folder() + "status_art_black_tint.png", tinted.width, tinted.height, tinted.rgb);
    int drawn = 0, dark = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (test::near(before.at(x, y), bare.at(x, y), 12)) continue;
            ++drawn;
            const test::Rgb p = tinted.at(x, y);
            dark += p.r + p.g + p.b < 3 * 40;
        }
    ASSERT_GT(drawn, 200) << "the enemy is drawn";
    EXPECT_GT(dark, drawn * 8 / 10) << "and drawn black";

    static const RukObject faint = RukObject::load_from_text("v 0.4").child("v");
    ASSERT_NE(attach_passive_of_class("IllusionTint", c, faint, false), nullptr);
    alley.battle->step(3);
    EXPECT_NEAR(c->renderer->alpha, 0.4, 1e-6) << "the illusion is see-through";
    ASSERT_NE(c->renderer->display, nullptr);
    EXPECT_FLOAT_EQ(c->renderer->display->color_transform.mult[2], 1.0f);
    EXPECT_FLOAT_EQ(c->renderer->display->color_transform.mult[0], 0.8f);
}

// Where a character's picture lies in the battle's picture: the rows it spans and how many of its
// pixels are light. Both pictures are drawn at the same moment (no time passes between them), so
// only the character tells them apart, not the water or the fire going on.
struct DrawnExtent {
    int rows = 0;
    int light = 0;
};
DrawnExtent drawn_extent(const DrawnAlley& alley, RendererIso& r, const std::string& name) {
    const auto still_picture = [&] { return test::render_scene(1280, 720, [&] { alley.battle->director->render(0.0, 1.0); }); };
    const test::Picture with = still_picture();
    r.visible = false;
    const test::Picture without = still_picture();
    r.visible = true;
    test::write_png(test::output_folder() + "status_art_" + name + ".png", with.width, with.height, with.rgb);
    int lowest = with.height, highest = -1;
    DrawnExtent e;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (test::near(with.at(x, y), without.at(x, y), 12)) continue;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            const test::Rgb p = with.at(x, y);
            e.light += p.r + p.g + p.b > 3 * 170;
        }
    e.rows = highest >= lowest ? highest - lowest + 1 : 0;
    return e;
}

// Asleep, a creature is drawn otherwise than standing idle: light "z"s rise over its head, so its
// picture reaches higher.
TEST(StatusArt, ASleepingCreatureIsDrawnWithItsZsRisingOverIt) {
    QUILL_REQUIRE_GL();
    DrawnAlley alley;
    Character* c = alley.still_enemy();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->renderer, nullptr);
    alley.battle->step(3);
    const DrawnExtent idle = drawn_extent(alley, *c->renderer, "idle");
    ASSERT_GT(idle.rows, 20) << "the creature is drawn";
    ASSERT_NE(apply_status("Sleep", c, 3, nullptr, nullptr, nullptr, false, true), nullptr);
    alley.battle->step(20);
    ASSERT_EQ(c->animator->current.state, kAnimSleep);
    const DrawnExtent asleep = drawn_extent(alley, *c->renderer, "asleep");
    EXPECT_GE(asleep.rows, idle.rows + 8) << "idle over " << idle.rows << " rows, asleep over " << asleep.rows;
    EXPECT_GT(asleep.light, idle.light + 10) << "light pixels idle " << idle.light << ", asleep " << asleep.light;
}

}  // namespace
}  // namespace brennic::demo_battle
