// What the graphics set-up attaches to a character of each kind (drawn from a cat, from a clip of
// its own, an object): the body art, the face hooks, the particle and light hooks of the clip's
// frame scripts, and which portrait symbol it takes; and a tileset that draws a generic clip with
// one of its own; the colour the definition's tint keys and an elite's roll give the art.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/view/cats/Flasher.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/rules/battlefield/BattleFixture.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/StatusProps.h"
#include "game/rules/passives/PassiveByName.h"
#include "rendering/Material.h"
#include "util/ruk/RukObject.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/common/WarningCapture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::content;

namespace brennic {
namespace {

// Knows only the symbols it is given: each an empty clip, remembered by the name it was made from.
class KnownClipsShell : public art_shell::SymbolShell {
public:
    explicit KnownClipsShell(std::set<std::string> known)
        : SymbolShell([] { return std::vector<swf::SWF*>{}; }), known_(std::move(known)) {}
    bool has_symbol(const std::string& name) override { return known_.contains(name); }
    swf::DisplayObject* instantiate(const std::string& name) override {
        asked.push_back(name);
        if (!known_.contains(name)) return nullptr;
        // Portraits get ten frames to play through; bodies one.
        static swf::Timeline one_frame = [] {
            swf::Timeline t;
            t.frames.resize(1);
            return t;
        }();
        static swf::Timeline ten_frames = [] {
            swf::Timeline t;
            t.frames.resize(10);
            return t;
        }();
        const bool portrait = name.ends_with("Portrait");
        auto* made = new swf::MovieClip(portrait ? &ten_frames : &one_frame);
        made_from[made] = name;
        return made;
    }
    std::vector<std::string> asked;
    std::map<const swf::DisplayObject*, std::string> made_from;

private:
    std::set<std::string> known_;
};

struct GraphicsBattle {
    KnownClipsShell shell;
    Director director;
    Scene* scene = nullptr;
    explicit GraphicsBattle(std::set<std::string> known) : shell(std::move(known)) {
        director.context.shell = &shell;
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 40);
    }
    ~GraphicsBattle() { director.destroy_all(); }

    // A character of a definition as the data set-up leaves it before the graphics.
    Character* character(const std::string& name, const std::string& clip, const RukObject& definition,
                         bool champion) {
        auto* c = scene->AddComponent<Character>(scene->create_entity());
        c->name = name;
        c->definition = &definition;
        c->movieclip_name = clip;
        c->shadow_clip = "Shadow";
        c->is_champion = c->champion_or_elite = champion;
        return c;
    }
};

TEST(CharacterGraphicsSetup, EachKindGetsItsBodyHooksAndTheFirstPortraitItsArtHas) {
    const struct Row {
        const char* kind;
        const char* name;
        const char* clip;
        const char* graphics;  // the definition's graphics object
        bool champion;
        std::set<std::string> symbols;
        const char* body_clip;  // the clip its renderer was made from
        bool cat_parts;
        size_t face_hooks;
        const char* portrait;  // the symbol its portrait was made from; "" for none
    } rows[] = {
        {"cat", "PlayerCat", "_CAT", "", false, {"CatFighter", "Shadow"}, "CatFighter", true, 0, ""},
        {"own clip", "Pigeon", "Pigeon", "", false,
         {"Pigeon", "Shadow", "PigeonPortrait", "PigeonChampionPortrait"},
         "Pigeon", false, 1, "PigeonPortrait"},
        {"champion of its own clip", "Raccoon", "Raccoon", "", true,
         {"Raccoon", "Shadow", "RaccoonPortrait", "RaccoonChampionPortrait"},
         "Raccoon", false, 1, "RaccoonChampionPortrait"},
        {"champion with only a plain portrait", "Crow", "Crow", "", true,
         {"Crow", "Shadow", "CrowPortrait"},
         "Crow", false, 1, "CrowPortrait"},
        {"object with an override", "Bin", "Bin", "override_portrait Lid", false,
         {"Bin", "Shadow", "BinPortrait", "LidPortrait"},
         "Bin", false, 1, "LidPortrait"},
        {"object portrayed by its clip", "BurningBin", "Bin", "", false,
         {"Bin", "Shadow", "BinPortrait"},
         "Bin", false, 1, "BinPortrait"},
        {"object without portrait art", "Crate", "Crate", "", true,
         {"Crate", "Shadow"},
         "Crate", false, 1, ""},
    };
    for (const Row& r : rows) {
        GraphicsBattle b(r.symbols);
        const RukObject definition =
            RukObject::load_from_text(std::string("graphics { ") + r.graphics + " }");
        Character* c = b.character(r.name, r.clip, definition, r.champion);
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr) << r.kind;
        Entity* e = c->entity;
        EXPECT_EQ(b.shell.made_from[c->renderer->display], r.body_clip) << r.kind;
        EXPECT_EQ(c->cat_parts != nullptr, r.cat_parts) << r.kind;
        EXPECT_EQ(e->GetComponents<CatParts>().size(), r.cat_parts ? 1u : 0u) << r.kind;
        EXPECT_EQ(e->GetComponents<FaceHooks>().size(), r.face_hooks) << r.kind;
        // Every kind's clip may start particle effects and drive a light from its frame scripts.
        EXPECT_EQ(e->GetComponents<ParticleActionscriptHooks>().size(), 1u) << r.kind;
        EXPECT_EQ(e->GetComponents<AnimatedLightSourceHooks>().size(), 1u) << r.kind;
        swf::DisplayObject* portrait = portrait_of(*c);
        EXPECT_EQ(portrait ? b.shell.made_from[portrait] : std::string(), r.portrait) << r.kind;
        // A non-champion never asks for a champion's portrait.
        if (!r.champion) {
            for (const std::string& asked : b.shell.asked)
                EXPECT_EQ(asked.find("ChampionPortrait"), std::string::npos) << r.kind << ": " << asked;
        }
        c->definition = &RukObject::shared_null;
    }
}

// A character whose definition was never read (its data file was broken and left out) has no
// clip name; asking the art for "" ended the game with "Could Not Find MovieClip named: ".
TEST(CharacterGraphicsSetup, ACharacterWithoutAClipNameStaysUndrawn) {
    EXPECT_EXIT(
        {
            GraphicsBattle b({"Pigeon", "Shadow"});
            Character* c = b.character("Pigeon", "", RukObject::shared_null, false);
            SetUpCharacterGraphics(*c);
            const bool undrawn = c->renderer == nullptr && c->animator == nullptr && b.shell.asked.empty();
            std::_Exit(undrawn ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A mod's character naming a clip that no file of the art holds ended the game through the
// renderer's fatal error, naming only the clip: it fights undrawn, named once with its key.
TEST(CharacterGraphicsSetup, ACharacterWhoseClipTheArtLacksStaysUndrawnAndIsNamedOnce) {
    EXPECT_EXIT(
        {
            test::WarningCapture warnings;
            GraphicsBattle b({"Pigeon", "Shadow"});
            const RukObject definitions = RukObject::load_from_text("Odd { graphics { movieclip Pigeonn } }");
            Character* first = b.character("Odd", "Pigeonn", definitions.child("Odd"), false);
            Character* second = b.character("Odd", "Pigeonn", definitions.child("Odd"), false);
            SetUpCharacterGraphics(*first);
            SetUpCharacterGraphics(*second);
            const bool undrawn = first->renderer == nullptr && first->animator == nullptr &&
                                 second->renderer == nullptr && b.shell.asked.empty();
            const bool named =
                warnings.texts.size() == 1 &&
                warnings.texts[0] == "data/characters: key \"Odd.graphics.movieclip\": \"Pigeonn\" is a clip no "
                                     "file of the game's art holds; the character is not drawn";
            std::_Exit(undrawn ? (named ? 0 : 4) : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The battle's shade camera draws every character once more (its layer 22), for the shadow
// materials to read; a character that others may stand behind is drawn with the material that
// shows them through it instead, and is no part of that picture.
TEST(CharacterGraphicsSetup, EveryCharacterIsInTheShadePictureButWhatOthersStandBehindReadsIt) {
    struct MaterialShell : KnownClipsShell {
        using KnownClipsShell::KnownClipsShell;
        Material* material(const std::string& name, const std::string&) override {
            asked_materials.push_back(name);
            return &shadow;
        }
        Material shadow;
        std::vector<std::string> asked_materials;
    };
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "others stand behind it" : "a plain character");
        // The shell outlives the battle that draws with it.
        MaterialShell shell({"Pigeon", "Shadow"});
        GraphicsBattle b({"Pigeon", "Shadow"});
        b.director.context.shell = &shell;
        const RukObject definition =
            RukObject::load_from_text(behind ? "graphics { shade_occluded_objects true }" : "graphics { }");
        Character* c = b.character("Pigeon", "Pigeon", definition, false);
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr);
        const std::vector<int32_t>& layers = c->renderer->extra_layers;
        EXPECT_EQ(std::count(layers.begin(), layers.end(), 22), behind ? 0 : 1);
        EXPECT_EQ(c->renderer->material == &shell.shadow, behind);
        EXPECT_EQ(std::count(shell.asked_materials.begin(), shell.asked_materials.end(), "shadow_occluded"), behind ? 1 : 0);
        c->definition = &RukObject::shared_null;
    }
}

// Every character is drawn in the battle's reflections (layer 21) and on layer 2 as well as on
// its own layer; one carrying NoReflection is left out of the reflections, whether the passive
// came with its data (before the set-up) or was given to it later.
TEST(CharacterGraphicsSetup, EveryCharacterIsReflectedButOneThatCastsNoReflection) {
    enum class Passive { none, before_set_up, after_set_up };
    const struct Row {
        const char* what;
        Passive no_reflection;
        int reflected;
    } rows[] = {
        {"a plain character", Passive::none, 1},
        {"NoReflection from its data", Passive::before_set_up, 0},
        {"NoReflection given later", Passive::after_set_up, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GraphicsBattle b({"Pigeon", "Shadow"});
        install_status_art_look(b.director);
        const RukObject definition = RukObject::load_from_text("graphics { }");
        Character* c = b.character("Pigeon", "Pigeon", definition, false);
        if (row.no_reflection == Passive::before_set_up) {
            ASSERT_NE(passives::attach_passive_of_class("NoReflection", c, RukObject::shared_null, false), nullptr);
        }
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr);
        EXPECT_EQ(c->renderer->layer, 25);
        if (row.no_reflection == Passive::after_set_up) {
            c->renderer->extra_layers.push_back(24);
            ASSERT_NE(passives::attach_passive_of_class("NoReflection", c, RukObject::shared_null, false), nullptr);
        }
        const std::vector<int32_t>& layers = c->renderer->extra_layers;
        EXPECT_EQ(std::count(layers.begin(), layers.end(), 21), row.reflected);
        EXPECT_EQ(std::count(layers.begin(), layers.end(), 2), 1);
        EXPECT_EQ(std::count(layers.begin(), layers.end(), 22), 1) << "still in the shade picture";
        if (row.no_reflection == Passive::after_set_up) {
            EXPECT_EQ(layers, (std::vector<int32_t>{22, 24, 2})) << "the last layer takes the reflection's place";
        }
        c->definition = &RukObject::shared_null;
    }
}

TEST(CharacterGraphicsSetup, ATilesetDrawsAGenericClipWithItsOwnAndTheCharacterTakesItsPortrait) {
    set_tileset_content(TilesetContent::from(RukObject::load_from_text(
        "default_tileset alley\n"
        "alley { Pigeon AlleyPigeon Crow 3 }\n"
        "meadow { Crow MeadowCrow }\n")));
    const struct Row {
        const char* tileset;  // chosen by the director; "" keeps the default
        const char* clip;
        const char* drawn;
    } rows[] = {
        {"", "Pigeon", "AlleyPigeon"},
        // A number in a tileset is a setting, not a name.
        {"", "Crow", "Crow"},
        {"meadow", "Pigeon", "Pigeon"},
        {"meadow", "Crow", "MeadowCrow"},
        // The cat art is never replaced.
        {"", "_CAT", "_CAT"},
    };
    for (const Row& r : rows) {
        GraphicsBattle b({"Pigeon", "AlleyPigeon", "AlleyPigeonPortrait", "Crow", "MeadowCrow", "Shadow"});
        if (*r.tileset) set_current_tileset(b.director.context, r.tileset);
        const RukObject definition = RukObject::load_from_text("graphics { }");
        Character* c = b.character("Bird", r.clip, definition, false);
        EXPECT_EQ(drawn_clip_name(*c), r.drawn) << r.tileset << " " << r.clip;
        if (std::string(r.clip) == "_CAT") {
            c->definition = &RukObject::shared_null;
            continue;
        }
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr);
        EXPECT_EQ(b.shell.made_from[c->renderer->display], r.drawn) << r.tileset << " " << r.clip;
        // Without a portrait of its own name the character takes the drawn clip's.
        swf::DisplayObject* portrait = portrait_of(*c);
        EXPECT_EQ(portrait ? b.shell.made_from[portrait] : std::string(),
                  std::string(r.drawn) == "AlleyPigeon" ? "AlleyPigeonPortrait" : "")
            << r.tileset << " " << r.clip;
        c->definition = &RukObject::shared_null;
    }
}

TEST(CharacterGraphicsSetup, TheStatusMenuShowsThePortraitElseTheCatArtElseTheClipWhileOnTheGrid) {
    const struct Row {
        const char* kind;
        const char* clip;
        std::set<std::string> symbols;
        const char* shown;  // "portrait", "cat art" or "clip"
    } rows[] = {
        {"with portrait art", "Pigeon", {"Pigeon", "Shadow", "PigeonPortrait"}, "portrait"},
        {"without portrait art", "Crate", {"Crate", "Shadow"}, "clip"},
        {"cat", "_CAT", {"CatFighter", "Shadow"}, "cat art"},
    };
    for (const Row& r : rows) {
        GraphicsBattle b(r.symbols);
        auto* grid = b.scene->AddComponent<TacticsGrid>(b.scene->create_entity());
        grid->init();
        const RukObject definition = RukObject::load_from_text("graphics { }");
        Character* c = b.character(r.clip, r.clip, definition, false);
        auto* o = b.scene->AddComponent<TacticsObject>(c->entity);
        o->init();
        o->Move({1, 1}, true, false);
        c->grid_object = o;
        SetUpCharacterGraphics(*c);
        ASSERT_NE(c->renderer, nullptr) << r.kind;
        const std::string shown = r.shown;
        swf::DisplayObject* cat_art = c->cat_parts ? c->cat_parts->renderer->display : nullptr;
        swf::DisplayObject* expected = shown == "portrait" ? portrait_of(*c)
                                       : shown == "cat art" ? cat_art
                                                            : c->renderer->display;
        ASSERT_NE(expected, nullptr) << r.kind;
        EXPECT_EQ(GetPortraitClip(*c), expected) << r.kind;
        c->entity->being_destroyed = true;
        EXPECT_EQ(GetPortraitClip(*c), nullptr) << r.kind << ": being destroyed";
        c->entity->being_destroyed = false;
        o->RemoveFromGrid(false);
        EXPECT_EQ(GetPortraitClip(*c), nullptr) << r.kind << ": off the grid";
        c->definition = &RukObject::shared_null;
    }
}

TEST(CharacterGraphicsSetup, APortraitPlaysOnByTheFramesShownAtTheCharactersTimeScale) {
    const struct Row {
        double dt, entity_scale, own_scale;
        int32_t frame;  // after one unlocked step at 60 steps a second, from frame 0
    } rows[] = {
        {1.0 / 60.0, 1.0, 1.0, 1},
        {3.0 / 60.0, 1.0, 1.0, 3},
        {4.0 / 60.0, 0.5, 1.0, 2},
        {4.0 / 60.0, 1.0, 0.5, 2},
        {4.0 / 60.0, 0.0, 1.0, 0},
    };
    for (const Row& r : rows) {
        GraphicsBattle b({"Pigeon", "Shadow", "PigeonPortrait"});
        install_character_look(b.director);
        const RukObject definition = RukObject::load_from_text("graphics { }");
        Character* c = b.character("Pigeon", "Pigeon", definition, false);
        SetUpCharacterGraphics(*c);
        auto* portrait = static_cast<swf::MovieClip*>(portrait_of(*c));
        ASSERT_NE(portrait, nullptr);
        portrait->onParentFrame();
        ASSERT_EQ(portrait->current_frame, 0);
        b.director.dt = r.dt;
        c->entity->time_scale = r.entity_scale;
        c->time_scale = r.own_scale;
        c->unlocked_update();
        EXPECT_EQ(portrait->current_frame, r.frame) << r.dt << " " << r.entity_scale << " " << r.own_scale;
        set_character_look(b.director, nullptr);
        c->definition = &RukObject::shared_null;
    }
}

TEST(CharacterGraphicsSetup, TheDefinitionsSoundRenamesGoToTheSourceAndADeathInjuryRenamesItsDeathSound) {
    GraphicsBattle b({"Pigeon", "Shadow"});
    install_character_look(b.director);
    // A pair, a single name (renamed to itself), a pair missing its second, and a later pair for
    // an event already renamed.
    const RukObject definition = RukObject::load_from_text(
        "graphics { } sound { alt_sounds [ [Hit Squawk] Coo [Attack] { a Hit b Screech } ] }");
    Character* c = b.character("Pigeon", "Pigeon", definition, false);
    SetUpCharacterGraphics(*c);
    auto* source = c->entity->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    const std::map<std::string, std::string> expected{{"Hit", "Screech"}, {"Coo", "Coo"}, {"Attack", ""}};
    std::map<std::string, std::string> got;
    for (const auto& [event, name] : source->remap) got[event] = name;
    EXPECT_EQ(got, expected);
    // A death injury's sound replaces the death sound on the same source.
    character_look(&b.director).remap_sound(*c, "DeathSound", "LimpDeath");
    EXPECT_EQ(c->entity->GetComponents<AudioSource>().size(), 1u);
    ASSERT_NE(source->remap.find(std::string("DeathSound")), source->remap.end());
    EXPECT_EQ(source->remap.find(std::string("DeathSound"))->second, "LimpDeath");
    set_character_look(b.director, nullptr);
    c->definition = &RukObject::shared_null;
}

// The tint keys of a definition, and a champion's grey, colour the art from its set-up; an elite's
// roll at its start tints it again, over a flat colour's offsets. The flasher keeps the colour
// under a hit's flash, so the art ends the flash as tinted as it began.
TEST(CharacterGraphicsSetup, TheTintKeysAndAnElitesRollColourTheArtAndAHitsFlashEndsOnIt) {
    auto content = std::make_shared<CharacterContent>();
    content->characters = RukObject::load_from_text(
        "Pigeon { graphics { movieclip Pigeon } }\n"
        "Rosy { graphics { movieclip Pigeon tint [1 0 0] } }\n"
        "Blued { graphics { movieclip Pigeon flat_tint [0 0 1 0.4] } }\n"
        "Tabby { graphics { movieclip _CAT } }\n");
    content->elite_buffs = RukObject::load_from_text("Tough { value 1 }");
    set_character_content(content);
    const struct Row {
        const char* spawn;
        std::array<float, 3> multiply, add;
    } rows[] = {
        {"Pigeon", {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        // Amount 0.5 by default: 1 - (1 - channel) x 0.5.
        {"Rosy", {1.0f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        {"Blued", {0.6f, 0.6f, 0.6f}, {0.0f, 0.0f, 0.4f}},
        // Grey (0.5, 0.5, 0.5) at 0.2.
        {"Pigeon_Champion", {0.9f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.0f}},
        // (0.7, 0.5, 0.5) at 0.2, in place of the grey.
        {"Pigeon_Elite", {0.94f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.0f}},
        {"Blued_Elite", {0.94f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.4f}},
        {"Tabby_Elite", {0.94f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spawn);
        KnownClipsShell shell({"Pigeon", "CatFighter", "DefaultShadow", "DamageNumber"});
        AnimatorCharacterView view;
        test::BattleFixture b;
        b.director->context.shell = &shell;
        install_character_look(*b.director);
        set_character_view(*b.director, &view);
        b.scene->AddComponent<RenderCore>(b.scene->create_entity(), 40);
        b.grid->resize(4, 4);
        b.scene->AddComponent<Level>(b.scene->create_entity())->difficulty.elite_buffs = 1;
        Character* foe = b.add("Foe", 0, 1, {0, 0});
        foe->grid_object->character = foe;
        Character* c = b.add(r.spawn, 0, 2, {1, 0});
        c->grid_object->character = c;
        {
            auto streams = b.director->use_streams();
            c->init(r.spawn, false, false);
            c->health = c->max_health = 20;
            c->start();
        }
        ASSERT_NE(c->renderer, nullptr);
        ASSERT_NE(c->flasher, nullptr);
        const auto expect_colour = [&](const char* when) {
            const swf::ColorTransform& shown = c->renderer->display->color_transform;
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(shown.mult[i], r.multiply[i], 1e-6) << when << ", channel " << i;
                EXPECT_NEAR(shown.add[i], r.add[i], 1e-6) << when << ", channel " << i;
            }
            EXPECT_FLOAT_EQ(shown.mult[3], 1.0f) << when;
        };
        expect_colour("set up");
        b.step(3);
        expect_colour("drawn");

        // The clip has no "hit": the blow flashes the picture instead.
        DamageInstance blow;
        blow.source = foe->grid_object;
        blow.amount = 3;
        blow.cant_miss = true;
        blow.crit_multiplier = 1.0;
        blow.direction = {1, 0};
        blow.target_cell = c->grid_object->cell;
        c->ReceiveDamage(blow);
        ASSERT_GT(c->flasher->flash_time, 0.0) << "the hit flashes";
        b.step(1);
        const swf::ColorTransform& flashed = c->renderer->display->color_transform;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_GE(flashed.add[i], 1.0f) << "white while it flashes, channel " << i;
        b.step(30);
        ASSERT_LE(c->flasher->flash_time, 0.0);
        expect_colour("after the flash");
        set_character_view(*b.director, nullptr);
        set_character_look(*b.director, nullptr);
        b.director->destroy_all();
    }
    set_character_content(nullptr);
}

}  // namespace
}  // namespace brennic
