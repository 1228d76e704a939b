// Textures on a real context: image files made by ImageMagick, drawn without blending and read
// back texel for texel; placeholders for missing and broken files; storage re-creation.
#include <gtest/gtest.h>

#include <unistd.h>

#include "common/RunCommand.h"
#include "common/WarningCapture.h"
#include "support/GlTestContext.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

using namespace test;

// A folder added as a data root, with a "textures" folder in it.
struct TextureFolder {
    // mkdtemp fills in the XXXXXX inside the string it is given, so the pattern has to be a
    // writable std::string. The slash added to root is relied on by the paths built from it below.
    TextureFolder() {
        std::string pattern = brennic::test::temp_name("quill_gltex_XXXXXX");
        root = std::string(mkdtemp(pattern.data())) + "/";
        std::filesystem::create_directories(root + "textures");
        resource_layers().add_folder(root);
    }
    // Takes only this folder out of the data roots: the origins of the others are collected in
    // their order and set again. The folder is unregistered before its files are deleted.
    ~TextureFolder() {
        std::vector<std::string> others;
        for (const FolderLayer& folder : resource_layers().folders())
            if (folder.origin() != root)
                others.push_back(folder.origin());
        resource_layers().set_folders(others);
        std::filesystem::remove_all(root);
    }
    // Writes a PNG of one solid colour. type is the PNG colour type: 0 grey, 2 RGB, 4 grey with
    // alpha, 6 RGBA. The single quotes keep the shell from reading the parentheses in the colour,
    // and the function returns void because ASSERT_TRUE needs that.
    void magick(const std::string& file, const std::string& size, const std::string& colour, int type) {
        bool ok = false;
        run_command("convert -size " + size + " 'xc:" + colour + "' -define png:color-type=" + std::to_string(type) +
                        " -define png:bit-depth=8 " + root + "textures/" + file,
                    &ok);
        ASSERT_TRUE(ok) << file;
    }
    std::string root;
};

// Draws the texture over the whole target, texel for texel, with blending off.
Picture draw_texture(Texture2D& texture, int width, int height) {
    // Built on the first call and kept for later ones, so a GL context must exist before the first
    // call. Positions pass through as clip coordinates, so a quad from -1 to 1 covers a target of
    // any size.
    static Material material(GlTestContext::get().shader(
        "copy_texture.shader",
        "#version 150\n#if COMPILING_VERTEX_PROGRAM\nin vec2 position;\nin vec4 texcoord;\nout vec2 uv;\n"
        "void vert() { gl_Position = vec4(position, 0, 1); uv = texcoord.xy; }\n#endif\n"
        "#if COMPILING_FRAGMENT_PROGRAM\nuniform sampler2D image;\nin vec2 uv;\nout vec4 c;\n"
        "void frag() { c = texture(image, uv); }\n#endif\n"));
    static VertexBuffer quad;
    // v is 1 along the bottom edge and 0 along the top, which puts the v = 0 edge of the texture
    // at the top of clip space. The two triangles share the diagonal from vertex 0 to 2.
    if (quad.vertices.empty()) {
        quad.flags |= VertexBuffer::kDynamic;
        add_vertex(quad, -1, -1, 1, 1, 1, 1, {0, 1, 0, 0});
        add_vertex(quad, 1, -1, 1, 1, 1, 1, {1, 1, 0, 0});
        add_vertex(quad, 1, 1, 1, 1, 1, 1, {1, 0, 0, 0});
        add_vertex(quad, -1, 1, 1, 1, 1, 1, {0, 0, 0, 0});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            quad.indices.push_back(i);
    }
    // Set on every call: the material outlives the caller's texture.
    material.set_texture("image", &texture, 0);
    texture.bind_for_editing();
    texture.set_filter(false);
    return render_scene(width, height, [&] {
        set_current_material(&material);
        // Source times one plus target times zero: a half-transparent texel is read back as
        // stored, without the clear colour mixed in.
        push_blend_state({GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD});
        quad.draw();
        pop_blend_state();
        set_current_material(DefaultMaterial);
    });
}

struct FileCase {
    const char* file;
    const char* colour;
    int png_type;
    Rgb drawn;  // premultiplied, as uploaded
};

// An alpha of 0.50196 is 128 of 255, so grey 200 becomes 200 * 128 / 255 = 100 and the colour 255,
// 64, 0 becomes 128, 32, 0.
const FileCase kFiles[] = {
    {"grey.png", "gray(100)", 0, {100, 100, 100}},
    {"grey_alpha.png", "rgba(200,200,200,0.50196)", 4, {100, 100, 100}},
    {"rgb_odd.png", "rgb(10,20,30)", 2, {10, 20, 30}},
    {"rgba.png", "rgba(255,64,0,0.50196)", 6, {128, 32, 0}},
};

TEST(Texture, GreyAndColourFilesAreDrawnAsPremultipliedRgba) {
    QUILL_REQUIRE_GL();
    TextureFolder folder;
    for (const FileCase& c : kFiles) {
        // Three texels take 3, 6 or 9 bytes a row as grey, grey with alpha or RGB. None is a
        // multiple of 4, GL's default row alignment, so an upload in those formats with that
        // default would skew the rows.
        folder.magick(c.file, "3x5", c.colour, c.png_type);
        Texture2D texture;
        texture.load(c.file);
        EXPECT_TRUE(texture.created);
        EXPECT_EQ(texture.width, 3) << c.file;
        EXPECT_EQ(texture.height, 5) << c.file;
        const Picture p = draw_texture(texture, 3, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_EQ(p.at(x, y), c.drawn) << c.file << " at " << x << "," << y;
    }
}

TEST(Texture, MissingAndBrokenFilesGiveAOneTexelPlaceholder) {
    QUILL_REQUIRE_GL();
    TextureFolder folder;
    // A broken file is named to the player, not only in the log; a missing one is only logged.
    WarningCapture warnings;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load.
    std::ofstream(folder.root + "textures/broken.png") << "\x89PNG not really";
    for (const char* file : {"no_such_file.png", "broken.png"}) {
        Texture2D texture;
        texture.load(file);
        EXPECT_TRUE(texture.created) << file;
        EXPECT_EQ(texture.width, 1) << file;
        EXPECT_EQ(texture.height, 1) << file;
        const Picture p = draw_texture(texture, 2, 2);
        EXPECT_EQ(p.at(1, 1), (Rgb{255, 0, 255})) << file;
    }
    // One warning for the two loads.
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("Texture file could not be decoded: textures/broken.png ("), std::string::npos)
        << warnings.texts[0];
}

TEST(Texture, CreatingStorageAgainMakesANewNameAndUploadingAgainKeepsIt) {
    QUILL_REQUIRE_GL();
    Texture2D target;
    target.create_empty(8, 8, 1);
    const uint32_t first = target.name();
    target.create_empty(16, 8, 1);
    // GL may hand out a deleted name again, so the names are sure to differ only when the new one
    // is generated before the old one is deleted.
    EXPECT_NE(target.name(), first);
    EXPECT_EQ(glIsTexture(first), GL_FALSE);
    // The old name is out of every cache entry; unit 0 now holds the new one.
    EXPECT_EQ(bound_textures[0], &target);

    Texture2D image;
    const uint8_t pixels[4 * 4] = {};
    image.upload(2, 2, pixels, 1);
    const uint32_t name = image.name();
    image.upload(2, 2, pixels, 1);
    EXPECT_EQ(image.name(), name);

    Texture2DArray atlas;
    atlas.create(1024, 1024, 2, 4, false);
    // The queries below read whichever array texture is bound. Level 4 is 1024 halved four times,
    // which is 64.
    atlas.bind_for_editing();
    GLint max_level = 0, width4 = 0;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, &max_level);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 4, GL_TEXTURE_WIDTH, &width4);
    EXPECT_EQ(max_level, 4);
    EXPECT_EQ(width4, 64);
}

}  // namespace
}  // namespace brennic
