// The demo's scripted alley battle drawn: with the real animators and looks of the characters and
// the demo's battle and cat art, the battle takes the same turns, hits, deaths and tile changes
// as headless and ends in the same state, its shots and spell bursts drawn too, and every fighter
// swings, casts and shoots in its own poses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <string>
#include <utility>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/Trap.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/rules/characters/CatVoiceEmotions.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/engine/audio/AudioSceneSupport.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

namespace fs = std::filesystem;

// The demo's battle art, its creatures, its cat art and the battle interface's art (where the
// motes of mist some particles are drawn with stand).
struct DemoArt {
    swf::SWF* combat = &art_shell::drawn_demo_swf("swfs/combat.swf");
    swf::SWF* cats = &art_shell::drawn_demo_swf("swfs/cats.swf");
    swf::SWF* creatures = &art_shell::drawn_demo_swf("swfs/creatures.swf");
    swf::SWF* battleui = &art_shell::drawn_demo_swf("swfs/battleui.swf");
};
DemoArt demo_art() { return {}; }


// The view of the shots and bursts, noting every sound event the battle asks it for.
struct HeardEffects : CombatEffectPresentation {
    std::set<std::string> heard;
    // How often each was asked for.
    std::map<std::string, int> times;
    void play_sound_event(std::string_view event, Component* at) override {
        heard.insert(std::string(event));
        ++times[std::string(event)];
        CombatEffectPresentation::play_sound_event(event, at);
    }
    void play_scaled_sound_event(std::string_view event, Component* at, double volume, double pitch,
                                 double delay) override {
        heard.insert(std::string(event));
        ++times[std::string(event)];
        CombatEffectPresentation::play_scaled_sound_event(event, at, volume, pitch, delay);
    }
};

struct Outcome {
    std::set<std::string> sounds;
    std::map<std::string, int> sound_times;
    std::vector<std::string> trace;
    uint64_t hash = 0;
    int64_t steps = 0;
    size_t animators = 0;
    // Enemies shown by the clip of their own name, as the demo's tileset draws it; the sooty alley
    // pigeons among them.
    size_t fighters_shown = 0;
    size_t alley_pigeons = 0;
    // Characters with a portrait of their art, and champions whose portrait is a champion's.
    size_t portraits = 0;
    size_t champion_portraits = 0;
    // Cats drawn by the cat art of their own cat in the cats' battle clip, with a voice, and
    // characters standing on a shadow.
    size_t cats_drawn = 0;
    // Cats drawn with looks: ears, two eyes apart and a mouth placed on the head by the art, and a
    // voice set to be heard in.
    size_t cats_with_looks = 0;
    size_t shadows = 0;
    // Pictures cut by a "CharacterMask" of their own.
    size_t masked = 0;
    // Ground tiles with art at the end, and those of them drawn by it.
    size_t tiles_with_art = 0;
    size_t tiles_drawn = 0;
    // The battle scene's main camera is the battle view.
    bool battle_view = false;
    bool ended = false;
    // With the first corpse popped: the fixed steps the death poofs lived (that one's and those of
    // corpses burst by blows), and whether a line joined the trace while one played.
    int64_t poof_steps = 0;
    bool trace_moved_under_poof = false;
    // Steps in which a spell stood in for the character it was cast on: the mend's "SpiritLift"
    // showing the mended cat in its spot while the cat's own picture is hidden.
    int64_t stand_in_steps = 0;
    // The frame labels the one-off animations of the characters showed ("Crow attackF").
    std::set<std::string> poses;
    // The animations the abilities of the characters left on the field name that their art
    // lacks, in either facing ("Crow hiss B").
    std::set<std::string> unposed;
    // The clips of the particles that showed one, and of those whose clip could not be made.
    std::set<std::string> particle_clips_shown;
    std::set<std::string> particle_clips_unmade;
};

// A live death poof of the battle scene (its clip is "DeathPoof" and a size).
bool death_poof_showing(const Component& in_scene) {
    ComponentListRef<RendererIso> all = in_scene.GetSceneComponents<RendererIso>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed && all[i]->clip_name.rfind("DeathPoof", 0) == 0) return true;
    return false;
}

// The battle of the options drawn as the game draws it: the demo's art through the shell, the
// characters' animators and looks, the effects' presentation and the battle scene's own set-up.
void draw_with(Options& options, art_shell::SymbolShell& shell, AnimatorCharacterView& view, HeardEffects& effects) {
    demo_art();
    options.prepare = [&](Director& d) {
        d.context.shell = &shell;
        // Particles and widgets make their clips through the start-up's lookup of the loaded
        // art, as in the game.
        widget_hooks().instantiate_symbol = [&shell](const std::string& name) { return shell.instantiate(name); };
        // The face's places come from the cat art's "CatHeadPlacements", as in the game.
        install_cat_head_placements(&shell);
        install_character_look(d);
        set_character_view(d, &view);
        // Shots fly with their art and spell bursts land at their clips' castpoints.
        d.set_presentation(&effects);
    };
    // The battle scene builds the battle: its render core and cameras, then the grid, the
    // managers and the level.
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
    };
}

// With `revival` the battle is the alley with a revival (revival_script) in place of the alley's own.
// With `frames_per_second` the drawn battle's unlocked updates follow the frames of a screen of
// that rate (DemoBattle::frames_per_second).
Outcome play(bool drawn, bool pop_first_corpse = false, bool revival = false, double frames_per_second = 0.0) {
    art_shell::SymbolShell shell([] {
        return std::vector<swf::SWF*>{demo_art().combat, demo_art().cats, demo_art().creatures, demo_art().battleui};
    });
    AnimatorCharacterView view;
    HeardEffects effects;
    Options options;
    // The scripts' ties and the team's cells, as they were worked out.
    options.tie_order = kAlleyTieOrder;
    options.placed = kAlleyTeamCells;
    if (drawn) draw_with(options, shell, view, effects);
    // The definition behind a symbol of the art, to tell which clip shows a character.
    const auto timeline_of = [&shell](const std::string& symbol) -> const swf::Timeline* {
        swf::DisplayObject* o = shell.instantiate(symbol);
        const swf::Timeline* t = o && o->kind() == 2 ? static_cast<swf::MovieClip*>(o)->definition() : nullptr;
        if (o) swf::DisplayObject::release(o);
        return t;
    };
    Outcome out;
    {
        // Played on by the brains from the third round, as the headless alley is.
        std::unique_ptr<DemoBattle> battle = battle_thought_on(options, revival ? revival_script() : alley_script());
        DemoBattle& b = *battle;
        b.frames_per_second = frames_per_second;
        if (revival) weaken_soot(b);
        if (pop_first_corpse) {
            // The first to die is popped as the next action, at the same point of the battle
            // drawn or not.
            b.watch->on_death = [&b, heard = b.watch->on_death, popped = false](Character* dead, Character* killer) mutable {
                heard(dead, killer);
                if (std::exchange(popped, true)) return;
                b.control->QueueCallbackFront([corpse = PooledHandle<Character>(dead)] {
                    if (Character* c = corpse.get()) c->OnCorpsePop(true);
                });
            };
        }
        const auto note_stand_in = [&] {
            ComponentListRef<SpellParticle> spells = b.control->GetSceneComponents<SpellParticle>();
            for (uint32_t k = 0; k < spells.size(); ++k) {
                const SpellParticle* p = spells[k];
                const Character* held = p && !p->destroyed ? p->character.get() : nullptr;
                const RendererIso* art = held ? p->GetComponent<RendererIso>() : nullptr;
                const auto* placeholder = held ? p->GetComponent<CharacterPlaceholderAnimation>() : nullptr;
                if (art && art->clip_name == "SpiritLift" && placeholder && placeholder->target.get() == held &&
                    held->renderer && !held->renderer->visible) {
                    ++out.stand_in_steps;
                    return;
                }
            }
        };
        const auto note_particles = [&] {
            ComponentListRef<ParticleSystem> systems = b.control->GetSceneComponents<ParticleSystem>();
            for (uint32_t k = 0; k < systems.size(); ++k) {
                const ParticleSystem* system = systems[k];
                if (system == nullptr || system->destroyed) continue;
                const std::string& clip = system->definition.movieclip_name;
                if (system->clip_warned) out.particle_clips_unmade.insert(clip);
                for (uint32_t i = 0; i < system->slot_count(); ++i)
                    if (system->slots()[i].live() && system->slots()[i].display != nullptr) {
                        out.particle_clips_shown.insert(clip);
                        break;
                    }
            }
        };
        size_t trace_at_poof = 0;
        bool poof_showing = false;
        out.ended = b.run_until(
            [&] {
                if (pop_first_corpse) {
                    const bool showing = death_poof_showing(*b.control);
                    // Each poof from its own start: the battle goes on between them.
                    if (showing && !poof_showing) trace_at_poof = b.services.trace.size();
                    if (showing) {
                        ++out.poof_steps;
                        out.trace_moved_under_poof |= b.services.trace.size() != trace_at_poof;
                    }
                    poof_showing = showing;
                }
                note_stand_in();
                note_particles();
                for (Character* c : b.characters()) {
                    const Animator* a = c->entity ? c->entity->GetComponent<Animator>() : nullptr;
                    swf::MovieClip* clip = a && a->running.active ? a->get_target() : nullptr;
                    if (clip && !clip->currentLabel().empty()) out.poses.insert(c->name + " " + clip->currentLabel());
                }
                return b.level->victory || b.level->defeat;
            },
            4 * kAlleyStepLimit);
        for (Character* c : b.characters())
        {
            if (c->entity && c->entity->GetComponent<Animator>()) ++out.animators;
            swf::MovieClip* clip = c->renderer ? c->renderer->get_movieclip() : nullptr;
            if (!c->is_player_cat && clip && clip->definition() &&
                clip->definition() == timeline_of(drawn_clip_name(*c)))
                ++out.fighters_shown;
            if (clip && clip->definition() && clip->definition() == timeline_of("AlleyPigeon"))
                ++out.alley_pigeons;
            if (swf::DisplayObject* portrait = portrait_of(*c); portrait && portrait->kind() == 2) {
                ++out.portraits;
                const swf::Timeline* t = static_cast<swf::MovieClip*>(portrait)->definition();
                if (c->is_champion && t && t == timeline_of(c->name + "ChampionPortrait"))
                    ++out.champion_portraits;
            }
            if (c->is_player_cat && c->cat && c->cat_parts && c->cat_parts->cat == c->cat && clip &&
                clip->definition() == timeline_of(kCatFighterClip) &&
                c->entity->GetComponent<CombatCatVoice_Emotions>())
                ++out.cats_drawn;
            if (c->is_player_cat && c->cat_parts) {
                const cats::CatVisuals& v = c->cat_parts->visuals;
                const auto& eye1 = v.entry(cats::kPartEye1);
                const auto& eye2 = v.entry(cats::kPartEye2);
                const auto& mouth = v.entry(cats::kPartMouth);
                bool ears = true;
                for (cats::CatPartIndex ear : {cats::kPartEar1, cats::kPartEar2})
                    ears = ears && v.entry(ear).frame >= 1 && v.entry(ear).placed;
                if (ears && eye1.frame >= 1 && eye1.placed && eye2.placed && eye1.matrix[4] != eye2.matrix[4] &&
                    mouth.frame >= 1 && mouth.placed && !v.voice.empty() && v.voice != "none")
                    ++out.cats_with_looks;
            }
            if (c->shadow && c->shadow->shadow_renderer && c->shadow->shadow_renderer->display) ++out.shadows;
            if (Animator* a = c->entity ? c->entity->GetComponent<Animator>() : nullptr)
                for (Ability* ability : c->get_abilities(false)) {
                    const RukObject& named = ability->GetGraphics().child("animation");
                    if (named.type != RukObject::Type::String) continue;
                    for (const char* facing : {"F", "B"})
                        if (!a->has_animation(named.get_string(), facing, true))
                            out.unposed.insert(c->name + " " + named.get_string() + " " + facing);
                }
            if (auto* picture = dynamic_cast<MaskedRendererIso*>(c->renderer)) {
                const auto* mask = c->overlay_renderer.get_as<RendererIso>();
                if (mask && picture->mask.get() == mask && mask->clip_name == "CharacterMask" && mask->display)
                    ++out.masked;
            }
        }
        {
            ComponentListRef<TacticsTile> tiles = b.control->GetSceneComponents<TacticsTile>();
            for (uint32_t i = 0; i < tiles.size(); ++i) {
                if (!tiles[i] || !tiles[i]->entity || tiles[i]->destroyed || tiles[i]->art == "none" ||
                    tiles[i]->has_type(class_id::Trap))
                    continue;
                ++out.tiles_with_art;
                if (auto* art = tiles[i]->entity->GetComponent<RendererIso>(); art && art->clip_name == tiles[i]->art)
                    ++out.tiles_drawn;
            }
        }
        if (const auto* tactics = b.control->FindSceneComponent<battlescene::TacticsTest>())
            out.battle_view = tactics->main_camera && Camera::find_main(b.scene) == tactics->main_camera;
        out.trace = b.services.trace;
        out.sounds = effects.heard;
        out.sound_times = effects.times;
        // The looks draw from the visual stream; the rules' state leaves it out.
        out.hash = b.state_hash(true);
        out.steps = b.steps_run;
        set_character_view(*b.director, nullptr);
        b.director->set_presentation(nullptr);
    }
    set_cat_head_placement_source({});
    widget_hooks().instantiate_symbol = nullptr;
    return out;
}

// The alley drawn at the fixed steps' own rate, played once per test process: several tests read
// what it heard and did, and each play costs seconds of a sanitized run. The battle is
// deterministic (the first test shows that it ends as headless does), so reading one play is
// reading any.
const Outcome& drawn_alley() {
    static const Outcome once = play(true);
    return once;
}

TEST(DemoBattleDrawn, TheAlleyDrawnTakesTheSameTurnsAndEndsInTheSameStateAsHeadless) {
    const Outcome headless = play(false);
    const Outcome& drawn = drawn_alley();
    ASSERT_TRUE(headless.ended);
    ASSERT_TRUE(drawn.ended) << "the drawn battle never ended";
    EXPECT_EQ(drawn.trace, headless.trace);
    EXPECT_EQ(drawn.hash, headless.hash);
    // The view was really there: every character left on the field at the end (the four cats, the
    // pigeon of (6,3) and the raccoon of the first wave, which fell, and the coin the crow's body
    // dropped when a fireball burst it, the cur at the second wave's heels, which fell before it
    // had a turn, and the yard dog's head and four paws of the last wave; the other pigeon of the
    // first wave and the rest of the second ran away) had an animator and a shadow, every enemy and
    // the coin was shown by the clip of its name, and every cat by its own looks.
    EXPECT_EQ(headless.animators, 0u);
    EXPECT_EQ(drawn.animators, 13u);
    EXPECT_EQ(headless.fighters_shown, 0u);
    EXPECT_EQ(drawn.fighters_shown, 9u);
    // The pigeon that fell.
    EXPECT_EQ(drawn.alley_pigeons, 1u);
    // Every creature has a portrait; the cats have none of their own (their portrait is their cat
    // art), nor has the coin. No champion is left on the field to show its champion's.
    EXPECT_EQ(headless.portraits, 0u);
    EXPECT_EQ(drawn.portraits, 8u);
    EXPECT_EQ(drawn.champion_portraits, 0u);
    EXPECT_EQ(headless.cats_drawn, 0u);
    EXPECT_EQ(drawn.cats_drawn, 4u);
    EXPECT_EQ(drawn.cats_with_looks, 4u);
    EXPECT_EQ(drawn.shadows, 13u);
    EXPECT_EQ(headless.masked, 0u);
    EXPECT_EQ(drawn.masked, 13u);
    // The battle scene drew it: every ground tile with art (cobbles, weeds, the puddle, and the
    // tiles the battle laid since, a fire by the clip of its level) is drawn by its clip.
    EXPECT_FALSE(headless.battle_view);
    EXPECT_TRUE(drawn.battle_view);
    EXPECT_EQ(headless.tiles_drawn, 0u);
    EXPECT_GT(drawn.tiles_with_art, 80u);
    EXPECT_EQ(drawn.tiles_drawn, drawn.tiles_with_art);
    // Headless the mend lands as it is cast; drawn, its clip shows the mended cat for a while.
    EXPECT_EQ(headless.stand_in_steps, 0);
    EXPECT_GT(drawn.stand_in_steps, 10);
    // Every blow is seen: the casts play their poses in the facing the fighter turned to, and
    // every animation the abilities of those left on the field name is in their art both ways.
    for (const char* pose : {"PlayerCat attackF", "PlayerCat castF", "PlayerCat shootF", "PlayerCat hitF",
                             "Pigeon attackF", "Crow attackF", "Raccoon attackF", "Raccoon shootF"})
        EXPECT_TRUE(drawn.poses.contains(pose)) << pose;
    EXPECT_TRUE(headless.poses.empty());
    EXPECT_EQ(drawn.unposed, std::set<std::string>{});
    // And every fall: each enemy that fell played its dying animation in some facing.
    for (const char* fallen : {"Pigeon", "Crow", "Raccoon"}) {
        bool fell = false;
        for (const char* side : {"", "F", "B"}) fell |= drawn.poses.contains(std::string(fallen) + " dying" + side);
        EXPECT_TRUE(fell) << fallen << " died without its fall";
    }
    // The particles are drawn with their clips, as the game makes them, the mist of the battle
    // interface's art among them.
    EXPECT_EQ(drawn.particle_clips_unmade, std::set<std::string>{});
    EXPECT_TRUE(drawn.particle_clips_shown.contains("MoteMist"));
    EXPECT_TRUE(headless.particle_clips_shown.empty());
}

// The demo's combat sounds on the in-memory mixer, with a listener where the sources stand.
struct DemoMix : test::AudioScene {
    void TestBody() override {}
    void start() {
        // The battle's own engine goes, so the mix's is made on the in-memory mixer.
        AudioEngine::shutdown();
        SetUp();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        core->LoadSoundEffectSet("combat_sfx.ruk", true, false);
        add_listener();
    }
    void finish() { TearDown(); }
    using AudioScene::add_source;
    // The loudest sample of the next quantum of the mix.
    float next_peak() {
        step(1);
        backend->render(480);
        float peak = 0.0f;
        for (float v : backend->take_output()) peak = std::max(peak, std::fabs(v));
        return peak;
    }
};

// Every sound the drawn alley asks for (the round's gong, each class's turn, the hits, the spell
// bursts, statuses, the trap and the creatures' voices) and the banner of every cast are in the
// demo's sounds: each, played on its own, is heard in the captured mix.
// The clips that raise the hits play in the battle's fixed steps: on a slow screen and on a fast
// one the battle lands every hit at the same step, so it ends at the same step in the same state.
TEST(DemoBattleDrawn, TheFrameRateChangesNeitherTheTurnsNorTheStepsTheyTake) {
    const Outcome slow = play(true, false, false, 24.0);
    const Outcome fast = play(true, false, false, 144.0);
    ASSERT_TRUE(slow.ended);
    ASSERT_TRUE(fast.ended);
    EXPECT_EQ(slow.trace, fast.trace);
    EXPECT_EQ(slow.hash, fast.hash);
    EXPECT_EQ(slow.steps, fast.steps);
}

TEST(DemoBattleDrawn, EverySoundTheAlleyAsksForIsHeardInTheMix) {
    const Outcome& drawn = drawn_alley();
    ASSERT_TRUE(drawn.ended);
    std::set<std::string> events = drawn.sounds;
    for (const char* expected : {"CombatMessage_BattleStart", "CombatMessage_RoundStart", "StartTurn_Fighter",
                                 "DamageHealthMed", "Voice_Death", "SpellSpawn_Fire", "Cast_Strike", "Cast_Spell"})
        EXPECT_EQ(events.count(expected), 1u) << expected << " was never asked for";
    events.insert("AbilityBanner");
    // What other battles ask for: the heavier and critical blows, shields, a body falling with
    // its dying animation, the shots that fly, and every kind of cast.
    for (const char* other : {"DamageHealthHigh", "DamageHealthLowCrit", "DamageHealthMedCrit", "DamageHealthHighCrit",
                              "DamageShield", "DamageDivineShield", "DamageBlocked", "DeathSound", "ProjectileSpawn_Projectile",
                              "ProjectileHitCharacter_Projectile", "ProjectileHitNothing_Projectile",
                              "ProjectileReflected_Projectile", "Cast_Shot", "Cast_Heal"})
        events.insert(other);
    DemoMix mix;
    mix.start();
    for (const std::string& event : events) {
        AudioSource* source = mix.add_source({});
        source->play_sound_event(event, 1.0, 1.0, 0.0, true);
        float peak = 0.0f;
        // A file's first play loads it on a worker first.
        for (int i = 0; i < 600 && peak < 1e-3f; ++i) {
            peak = std::max(peak, mix.next_peak());
            if (peak < 1e-3f) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GT(peak, 1e-3f) << event << " is silent";
        // Rung out, so the next is heard on its own.
        for (int i = 0, quiet = 0; i < 1000 && quiet < 5; ++i) quiet = mix.next_peak() < 1e-5f ? quiet + 1 : 0;
    }
    mix.finish();
}

// The events of the demo's sound sets, by their group names.
std::set<std::string> demo_sound_events() {
    std::set<std::string> out;
    for (const char* set : {"combat_sfx.ruk", "ui_sfx.ruk"}) {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/audio/" + set);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const RukObject read = RukObject::load_from_text(text);
        for (const RukObject& group : read.child("SoundEffectGroups")) out.insert(group.name);
    }
    return out;
}

// Every cast of the drawn alley (walks aside), every blow that took health and every death asks
// for its sound, and every sound the battle asks for is one of the demo's sets.
TEST(DemoBattleDrawn, EveryCastHitAndDeathAsksForASoundOfTheDemosSets) {
    const Outcome& drawn = drawn_alley();
    ASSERT_TRUE(drawn.ended);
    int casts = 0, blows = 0, deaths = 0;
    for (const std::string& line : drawn.trace) {
        // Cats' deaths and creatures' alike.
        if (line.starts_with("dies ")) ++deaths;
        if (const size_t at = line.find(" health "); at != std::string::npos) {
            const size_t arrow = line.find("->", at);
            if (arrow != std::string::npos && std::stoi(line.substr(arrow + 2)) < std::stoi(line.substr(at + 8))) ++blows;
            continue;
        }
        bool other = false;
        for (const char* start : {"turn ", "dies ", "revives ", "arrives ", "tile "}) other |= line.starts_with(start);
        for (const char* part : {" walks to ", " waits", " loses its turn", " is made to act", " cannot "})
            other |= line.find(part) != std::string::npos;
        if (!other) ++casts;
    }
    int cast_sounds = 0, blow_sounds = 0;
    for (const auto& [event, times] : drawn.sound_times) {
        if (event.starts_with("Cast_")) cast_sounds += times;
        if (event.starts_with("DamageHealth") || event == "DamageShield" || event == "DamageDivineShield") blow_sounds += times;
    }
    ASSERT_GT(casts, 0);
    ASSERT_GT(blows, 0);
    ASSERT_GT(deaths, 0);
    EXPECT_GE(cast_sounds, casts) << "a cast without its sound";
    EXPECT_GE(blow_sounds, blows) << "a blow without its sound";
    // Every body that falls is heard falling, a cat's as a creature's (a creature also cries its
    // death; a cat's cry is its own voice).
    const int falls = drawn.sound_times.count("DeathSound") ? drawn.sound_times.at("DeathSound") : 0;
    std::string dead;
    for (const std::string& line : drawn.trace)
        if (line.starts_with("dies ")) dead += line + "; ";
    EXPECT_EQ(falls, deaths) << "a death without its sound: " << dead;
    const std::set<std::string> known = demo_sound_events();
    for (const std::string& event : drawn.sounds) EXPECT_EQ(known.count(event), 1u) << event << " is in no demo sound set";
}

// Each cat's turn starts with the sound of its class, one the demo's sets hold, and every class
// the demo defines has its own there, so a cat of any class is heard taking its turn.
TEST(DemoBattleDrawn, EveryCatsTurnStartsWithTheSoundOfItsClass) {
    const Outcome& drawn = drawn_alley();
    ASSERT_TRUE(drawn.ended);
    // The cats go by their names, the creatures by their name and cell ("turn Crow(7,2)").
    int cat_turns = 0, turns = 0;
    for (const std::string& line : drawn.trace) {
        if (!line.starts_with("turn ")) continue;
        ++turns;
        if (line.find('(') == std::string::npos) ++cat_turns;
    }
    // How long a battle plays in game time with no one stopping to think, for judging a run's length.
    std::cout << "the drawn alley: " << drawn.steps << " fixed steps (" << drawn.steps / 60.0 << " s of game time) for "
              << turns << " turns, " << cat_turns << " of them the cats'\n";
    int starts = 0;
    for (const auto& [event, times] : drawn.sound_times)
        if (event.starts_with("StartTurn_")) starts += times;
    ASSERT_GT(cat_turns, 4);
    EXPECT_EQ(starts, cat_turns) << "a cat's turn without its sound, or a creature's with one";
    const std::set<std::string> known = demo_sound_events();
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/classes/classes.ruk");
    const RukObject classes = RukObject::load_from_text(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    size_t defined = 0;
    for (const RukObject& c : classes) {
        if (!c.is_container()) continue;
        ++defined;
        EXPECT_EQ(known.count("StartTurn_" + c.name), 1u) << c.name << "'s turn is silent";
    }
    EXPECT_GE(defined, 5u);
}

// A popped corpse's poof holds the next action until it has played; headless nothing is shown,
// and the battle takes the same turns either way.
TEST(DemoBattleDrawn, APoppedCorpsesPoofHoldsTheNextActionDrawnAndTheTurnsStayTheSame) {
    const Outcome headless = play(false, true);
    const Outcome drawn = play(true, true);
    ASSERT_TRUE(headless.ended);
    ASSERT_TRUE(drawn.ended) << "the drawn battle never ended";
    EXPECT_EQ(drawn.trace, headless.trace);
    EXPECT_EQ(drawn.hash, headless.hash);
    EXPECT_EQ(headless.poof_steps, 0);
    // The demo's poofs play for a good part of a second.
    EXPECT_GT(drawn.poof_steps, 10);
    EXPECT_FALSE(drawn.trace_moved_under_poof) << "the battle went on under the poof";
    // The popped bird bursts into feathers drawn by their clip.
    EXPECT_EQ(drawn.particle_clips_unmade, std::set<std::string>{});
    EXPECT_TRUE(drawn.particle_clips_shown.contains("GibFeather"));
}

// A cat falls and is brought back by Rekindle: drawn, with the cat's death and rise played by its
// animator, the battle takes the same turns in the same order and ends in the same state as
// headless, the revived cat acting again in both.
TEST(DemoBattleDrawn, ARevivalDrawnTakesTheSameTurnsInTheSameOrderAsHeadless) {
    const Outcome headless = play(false, false, true);
    const Outcome drawn = play(true, false, true);
    ASSERT_TRUE(headless.ended);
    ASSERT_TRUE(drawn.ended) << "the drawn battle never ended";
    EXPECT_EQ(drawn.trace, headless.trace);
    EXPECT_EQ(drawn.hash, headless.hash);
    // Every character left on the field at the end has its animator: the four cats (Pickle and
    // Bramble fall too, Marigold alone stands at the end), the crow that fell, the yard dog's head
    // and four paws, and the coin the cur's body dropped when one of Marigold's spells burst it. The
    // pigeon of (6,3) fell, and its body burst under a later blow of Bramble's; the rest of the second
    // wave ran away.
    EXPECT_EQ(drawn.animators, 11u);
    for (const Outcome* run : {&headless, &drawn}) {
        const std::vector<std::string>& t = run->trace;
        const auto dies = std::find(t.begin(), t.end(), "dies Soot by Pigeon(6,3)");
        const auto revived = std::find(dies, t.end(), "revives Soot at (1,4)");
        const auto turn = std::find(revived, t.end(), "turn Soot");
        const auto shot = std::find(turn, t.end(), "Soot BasicShot Crow(7,2)");
        ASSERT_NE(dies, t.end()) << (run == &drawn ? "drawn" : "headless");
        ASSERT_NE(revived, t.end()) << (run == &drawn ? "drawn" : "headless");
        ASSERT_NE(turn, t.end()) << (run == &drawn ? "drawn" : "headless");
        EXPECT_NE(shot, t.end()) << (run == &drawn ? "drawn" : "headless");
        EXPECT_EQ(std::find(dies, revived, "turn Soot"), revived) << "Soot had a turn while down";
    }
}

// What the rooftop's bear trap showed while Bramble walked by it and then into it.
struct TrapSeen {
    std::vector<std::string> trace;
    bool ended = false;
    std::string clip;
    int32_t layer = -1;
    // The labels its clip showed while it was shown, each run of one label once.
    std::vector<std::string> labels;
    // Its least alpha before it sprang, and its alpha as it began to spring.
    double faded_to = 2.0;
    double alpha_springing = -1.0;
    // Bramble's health as the trap began to spring, and the frame of the trigger clip at the step
    // the bite took its health.
    int32_t health_springing = -1;
    int32_t bite_frame = -1;
    int32_t trigger_frames = -1;
    bool shown_at_end = false;
};

TrapSeen walk_into_the_rooftop_trap(bool drawn) {
    art_shell::SymbolShell shell([] {
        return std::vector<swf::SWF*>{demo_art().combat, demo_art().cats, demo_art().creatures, demo_art().battleui};
    });
    AnimatorCharacterView view;
    HeardEffects effects;
    Options options{.level = "rooftop", .placed = kRooftopTeamCells};
    if (drawn) draw_with(options, shell, view, effects);
    TrapSeen out;
    {
        DemoBattle b(options, {{"Bramble", {{walk({4, 7})}, {walk({5, 7})}}}});
        Character* bramble = b.find("Bramble");
        auto* trap = static_cast<Trap*>(b.grid->tile_at({5, 7}, TacticsLayer::Traps));
        if (!bramble || !trap) return out;
        const PooledHandle<Trap> laid(trap);
        const PooledHandle<RendererIso> art(trap->entity->GetComponent<RendererIso>());
        const PooledHandle<Animator> animator(trap->entity->GetComponent<Animator>());
        if (const RendererIso* r = art.get()) {
            out.clip = r->clip_name;
            out.layer = r->layer;
        }
        out.ended = b.run_until(
            [&] {
                const RendererIso* r = art.get();
                const Animator* a = animator.get();
                swf::MovieClip* clip = a ? a->get_target() : nullptr;
                if (!r || !r->visible || !clip || b.steps_run == 0) return b.control->round >= 3;
                const std::string label = clip->currentLabel();
                if (out.labels.empty() || out.labels.back() != label) out.labels.push_back(label);
                const Trap* t = laid.get();
                if (t && !t->triggered) out.faded_to = std::min(out.faded_to, r->alpha);
                if (label == "trigger" && out.health_springing < 0) {
                    out.alpha_springing = r->alpha;
                    out.health_springing = int32_t(bramble->health);
                }
                if (label == "trigger" && out.bite_frame < 0 && out.health_springing >= 0 &&
                    int32_t(bramble->health) < out.health_springing)
                    if (swf::MovieClip* ani = a->get_ani_clip()) {
                        out.bite_frame = ani->current_frame;
                        out.trigger_frames = ani->frameCount();
                    }
                return b.control->round >= 3;
            },
            4000);
        if (const RendererIso* r = art.get()) out.shown_at_end = r->visible;
        out.trace = b.services.trace;
        set_character_view(*b.director, nullptr);
        b.director->set_presentation(nullptr);
    }
    set_cat_head_placement_source({});
    widget_hooks().instantiate_symbol = nullptr;
    return out;
}

// The rooftop's bear trap drawn: it lies among the characters in its own clip, opens its jaws and
// lies open, and, laid by the level for no side, fades out of sight. Bramble walks into it: it shows
// itself again and snaps shut, the bite landing at the clip's castpoint and not before, and is gone
// after; the battle takes the same turns as headless.
TEST(DemoBattleDrawn, OnTheRooftopTheBearTrapArmsFadesAndSnapsShutOnTheCatThatWalksIn) {
    const TrapSeen headless = walk_into_the_rooftop_trap(false);
    const TrapSeen drawn = walk_into_the_rooftop_trap(true);
    ASSERT_TRUE(headless.ended);
    ASSERT_TRUE(drawn.ended);
    EXPECT_EQ(drawn.trace, headless.trace);
    EXPECT_NE(std::find(drawn.trace.begin(), drawn.trace.end(), "Bramble health 32->27"), drawn.trace.end());
    EXPECT_EQ(headless.clip, "");
    EXPECT_EQ(drawn.clip, "DamageTrap");
    EXPECT_EQ(drawn.layer, 25);
    EXPECT_EQ(drawn.labels, (std::vector<std::string>{"arm", "armed", "trigger"}));
    EXPECT_EQ(drawn.faded_to, 0.0);
    EXPECT_EQ(drawn.alpha_springing, 1.0);
    EXPECT_EQ(drawn.health_springing, 32) << "the bite came before the jaws shut";
    EXPECT_GE(drawn.bite_frame, 0) << "the bite never came while the clip played";
    EXPECT_LT(drawn.bite_frame, drawn.trigger_frames - 1) << "the bite waited for the end of the clip";
    EXPECT_FALSE(drawn.shown_at_end);
}

// The alley's enemies are laid facing west ("orientation west"): drawn, each is mirrored from the
// battle's first step, before any of them has acted, and its clip shows its front.
TEST(DemoBattleDrawn, TheAlleysEnemiesAreDrawnFacingWestFromTheFirstStep) {
    art_shell::SymbolShell shell([] {
        return std::vector<swf::SWF*>{demo_art().combat, demo_art().cats, demo_art().creatures, demo_art().battleui};
    });
    AnimatorCharacterView view;
    HeardEffects effects;
    Options options{.tie_order = kAlleyTieOrder, .placed = kAlleyTeamCells};
    draw_with(options, shell, view, effects);
    {
        DemoBattle b(options);
        b.step();
        size_t enemies = 0;
        for (Character* c : b.characters()) {
            if (c->is_player_cat) continue;
            ++enemies;
            SCOPED_TRACE(b.label(*c));
            EXPECT_EQ(c->facing, (iVec2D{-1, 0}));
            ASSERT_NE(c->renderer, nullptr);
            ASSERT_NE(c->renderer->transform, nullptr);
            EXPECT_EQ(c->renderer->transform->flip.x, -1.0);
            const Animator* a = c->entity->GetComponent<Animator>();
            swf::MovieClip* clip = a ? a->get_target() : nullptr;
            ASSERT_NE(clip, nullptr);
            EXPECT_TRUE(clip->currentLabel().ends_with("F")) << clip->currentLabel();
        }
        EXPECT_EQ(enemies, 4u);
        set_character_view(*b.director, nullptr);
        b.director->set_presentation(nullptr);
    }
    set_cat_head_placement_source({});
    widget_hooks().instantiate_symbol = nullptr;
}

}  // namespace
}  // namespace brennic::demo_battle
