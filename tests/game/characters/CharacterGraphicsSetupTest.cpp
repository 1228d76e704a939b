// What the graphics set-up attaches to a character of each kind (drawn from a cat, from a clip of
// its own, an object): the body art, the face hooks, the particle and light hooks of the clip's
// frame scripts, and which portrait symbol it takes; and a tileset that draws a generic clip with
// one of its own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterAnimator.h"
#include "util/ruk/RukObject.h"
#include "tests/game/support/DemoArtShell.h"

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
        static swf::Timeline timeline = [] {
            swf::Timeline t;
            t.frames.resize(1);
            return t;
        }();
        auto* made = new swf::MovieClip(&timeline);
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
         {"Pigeon", "Shadow", "PigeonPortrait", "PigeonChampionPortrait"}, "Pigeon", false, 1, "PigeonPortrait"},
        {"champion of its own clip", "Raccoon", "Raccoon", "", true,
         {"Raccoon", "Shadow", "RaccoonPortrait", "RaccoonChampionPortrait"}, "Raccoon", false, 1,
         "RaccoonChampionPortrait"},
        {"champion with only a plain portrait", "Crow", "Crow", "", true, {"Crow", "Shadow", "CrowPortrait"}, "Crow",
         false, 1, "CrowPortrait"},
        {"object with an override", "Bin", "Bin", "override_portrait Lid", false,
         {"Bin", "Shadow", "BinPortrait", "LidPortrait"}, "Bin", false, 1, "LidPortrait"},
        {"object portrayed by its clip", "BurningBin", "Bin", "", false, {"Bin", "Shadow", "BinPortrait"}, "Bin",
         false, 1, "BinPortrait"},
        {"object without portrait art", "Crate", "Crate", "", true, {"Crate", "Shadow"}, "Crate", false, 1, ""},
    };
    for (const Row& r : rows) {
        GraphicsBattle b(r.symbols);
        const RukObject definition = RukObject::load_from_text(std::string("graphics { ") + r.graphics + " }");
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

}  // namespace
}  // namespace brennic
