// A cat of fixed looks drawn from the demo's body-part art through the fur shader, for the tests
// that hold its pictures against references: the first variant of every body part, no markings
// or scars, eyes open, wearing its first hat, glasses and collar and holding nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/cats/CatParts.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

namespace brennic::test {

struct FixedLookCat {
    art_shell::DemoArtShell shell{{"swfs/cats.swf"}, true};
    Director director;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
    cats::CatParts* parts = nullptr;
    bool demo_faces = false;

    // `clip`: the cat clip of the art to dress; `demo_faces`: the demo's faces, as the game has
    // them, so a pose can ask for one by its placeholder's name; without them every pose shows
    // the built-in face.
    FixedLookCat(const char* clip, int32_t palette, bool with_demo_faces = false) : demo_faces(with_demo_faces) {
        // The fur shader comes from the demo's data, whatever folders earlier tests left set.
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        if (demo_faces) {
            cats::ContentErrors errors;
            cats::set_cat_content(cats::CatContent::load(errors));
            EXPECT_TRUE(errors.empty());
        }
        art_shell::drawn_demo_swf("swfs/cats.swf");
        director.context.shell = &shell;
        // The face's places come from the art's "CatHeadPlacements", as in the game.
        cats::install_cat_head_placements(&shell);
        scene = director.CreateScene("Cats");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        Entity* e = scene->create_entity();
        renderer = scene->AddComponent<Renderer>(e, std::string("none"));
        renderer->set_display_object(shell.instantiate(clip));
        renderer->get_movieclip()->gotoAndStop(0);
        parts = scene->AddComponent<cats::CatParts>(e, nullptr, std::string(), false);
        cats::CatVisuals& v = parts->visuals;
        for (cats::CatPartEntry& p : v.parts) {
            p.frame = 1;
            p.texture = 1;
            p.scars = 0;
            p.auxframe = 1;
        }
        v.entry(cats::kPartWeapon).frame = -1;
        v.entry(cats::kPartTrinket).frame = -1;
        v.palette = palette;
        v.grey_hair = 0;
        v.wrinkles = 0;
        cats::load_cat_head_placements(v);
        parts->blink_timer = 100;
        parts->refresh();
    }
    ~FixedLookCat() {
        director.destroy_all();
        cats::set_cat_head_placement_source({});
        if (demo_faces) cats::set_cat_content(nullptr);
    }

    // The cat as it stands, its feet at (origin_x, origin_y) of a width x height picture, drawn
    // `zoom` times its size.
    Picture draw(int width, int height, int origin_x, int origin_y, float zoom = 1.0f) {
        parts->prerender();
        renderer->pixels_per_unit = 1;
        renderer->y_sign = 1;
        renderer->sync_display_object();
        set_current_material(DefaultMaterial);
        Picture p = render_scene(width, height, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            Matrix4 at;
            at[0] = at[5] = zoom;
            at[12] = static_cast<float>(origin_x);
            at[13] = static_cast<float>(origin_y);
            s.multiply_transform(at);
            renderer->draw_to_camera();
            s.pop();
        });
        parts->postrender();
        return p;
    }
};

}  // namespace brennic::test
