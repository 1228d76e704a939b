// The interface material of a class: a copy of the cats' paletted material at the class's
// palette, one per class and director; the Jester's rainbow material made current with the
// atlas textures bound; none for "None".
#include "game/view/cats/ClassShaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "rendering/Material.h"
#include "tests/rendering/support/MaterialValues.h"
#include "rendering/Shader.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "rendering/support/GlTestContext.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// Materials by name over the demo's shaders, as the application's cache makes them.
class MaterialShell : public art_shell::SymbolShell {
public:
    MaterialShell() : SymbolShell([] { return std::vector<swf::SWF*>{}; }) {}
    Material* material(const std::string& name, const std::string& shader_name) override {
        asked.emplace_back(name, shader_name);
        std::unique_ptr<Material>& slot = cache[name];
        if (!slot) slot = std::make_unique<Material>(test::GlTestContext::get().shader(shader_name));
        return slot.get();
    }
    std::map<std::string, std::unique_ptr<Material>> cache;
    std::vector<std::pair<std::string, std::string>> asked;
};

int32_t palette_of(const Material& m) { return test::int_uniform_of(m, "palette"); }

std::shared_ptr<ContentDatabase> class_content() {
    auto cats = std::make_shared<CatContent>();
    cats->classes = RukObject::load_from_text(
        "Fighter { graphics { palette 3 } }\nHunter { graphics { hud_palette 2 palette 5 } }\n"
        "Mage { graphics { palette [1 2] } }\nThief { }\n");
    auto database = std::make_shared<ContentDatabase>();
    database->put<CatContent>("cats", cats);
    return database;
}

TEST(ClassShaders, EachClassDrawsWithItsOwnCopyOfThePalettedMaterialAtItsPalette) {
    ASSERT_TRUE(test::GlTestContext::get().ready()) << test::GlTestContext::get().error();
    MaterialShell shell;
    Director director;
    director.context.shell = &shell;
    director.context.use_content(class_content());
    auto work = director.use_streams();
    const std::pair<const char*, int32_t> cases[] = {
        {"Fighter", 3}, {"Hunter", 2}, {"Mage", 8}, {"Thief", 8}, {"Nobody", 8}};
    std::map<std::string, Material*> given;
    for (const auto& [name, palette] : cases) {
        Material* m = GetClassShader(director, name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(palette_of(*m), palette) << name;
        EXPECT_EQ(GetClassShader(director, name), m) << name;
        EXPECT_NE(m, shell.cache["paletted"].get()) << name;
        given[name] = m;
    }
    EXPECT_NE(given["Fighter"], given["Hunter"]);
    // The cats' art shares the material of that name: it is asked for with its shader.
    for (const auto& [name, shader] : shell.asked) {
        if (name == "paletted") {
            EXPECT_EQ(shader, "paletted.shader");
        }
    }
    EXPECT_EQ(palette_of(*shell.cache["paletted"]), 0);
    EXPECT_EQ(GetClassShader(director, "None"), nullptr);

    // Another director has materials of its own.
    Director other;
    other.context.shell = &shell;
    other.context.use_content(class_content());
    auto other_work = other.use_streams();
    Material* theirs = GetClassShader(other, "Fighter");
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, given["Fighter"]);
    EXPECT_EQ(palette_of(*theirs), 3);
}

TEST(ClassShaders, TheJesterDrawsWithTheRainbowMaterialMadeCurrentWithTheAtlasesBound) {
    ASSERT_TRUE(test::GlTestContext::get().ready()) << test::GlTestContext::get().error();
    MaterialShell shell;
    Director director;
    director.context.shell = &shell;
    director.context.use_content(class_content());
    auto work = director.use_streams();
    Material* previous = current_material;
    Material* jester = GetClassShader(director, "Jester");
    ASSERT_NE(jester, nullptr);
    EXPECT_EQ(current_material, jester);
    ASSERT_FALSE(shell.asked.empty());
    EXPECT_EQ(shell.asked.back(), (std::pair<std::string, std::string>{"jester_ui", "jester_ui_rainbow.shader"}));
    EXPECT_NE(jester, shell.cache["jester_ui"].get());
    EXPECT_NE(jester->texture_units[1].texture, nullptr);
    EXPECT_NE(jester->texture_units[2].texture, nullptr);
    EXPECT_TRUE(jester->shader != nullptr && jester->shader->built());
    // Asked again, the same material is made current again.
    set_current_material(previous);
    EXPECT_EQ(GetClassShader(director, "Jester"), jester);
    EXPECT_EQ(current_material, jester);
    set_current_material(previous);
    // The atlas and gradient textures this made belong to the game's graphics set-up: the
    // picture tests that share this context make their own when they draw.
    swf::bitmap_fill_atlas().release_textures();
    swf::release_gradient_texture();
}

}  // namespace
}  // namespace brennic::cats
