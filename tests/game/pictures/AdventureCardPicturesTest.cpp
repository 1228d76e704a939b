// The embark card drawn as the party sets out: each cat stands in its place and moves there, so
// two moments of the card differ where a cat stands, and its empty places stay black. The
// pictures are kept under QUILL_CARD_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/view/cats/CatParts.h"
#include "rendering/RenderStateStack.h"
#include "rendering/support/GlTestContext.h"
#include "tests/game/menus/RunOnTheLayer.h"

namespace brennic {
namespace card_pictures {
namespace {

namespace fs = std::filesystem;

struct Box {
    int x0, y0, x1, y1;
};

void keep(const test::Picture& p, const char* name) {
    if (const char* folder = std::getenv("QUILL_CARD_PICTURES"))
        test::write_png((fs::path(folder) / name).string(), p.width, p.height, p.rgb);
}

// Pixels of the box lighter than the card's black ground.
int drawn_in(const test::Picture& p, Box b) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const test::Rgb c = p.at(x, y);
            n += c.r + c.g + c.b > 60 ? 1 : 0;
        }
    return n;
}

int changed_in(const test::Picture& a, const test::Picture& b, Box box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) n += test::near(a.at(x, y), b.at(x, y), 8) ? 0 : 1;
    return n;
}

TEST(AdventureCardPictures, TheEmbarkCardsCatsMoveInTheirPlaces) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    menus::test_layer::RunOnTheLayer run({"cats.csv"}, true);
    cats::install_cat_head_placements(&run.shell);
    struct Uninstall {
        ~Uninstall() { cats::set_cat_head_placement_source({}); }
    } uninstall;
    for (int64_t id : run.campaign->party) cats::load_cat_head_placements(run.campaign->cat_database->GetCat(id)->visuals);
    run.campaign->PlayTransition("embark", [] {}, 0.0);
    Transition* t = run.running();
    ASSERT_NE(t, nullptr);
    auto* card = dynamic_cast<swf::MovieClip*>(t->entity->GetComponent<Renderer>()->display);
    ASSERT_NE(card, nullptr);
    FixedStepper stepper(run.engine);
    auto draw = [&] {
        return test::render_scene(1280, 720, [&] {
            render_state_stack().set_ortho(0, 1280, 720, 0);
            run.engine.render(1.0 / 60.0, 1.0);
        });
    };
    // Past the fade in (frame 16) and the leading cat's turn (frames 20 to 34), before the fade out.
    for (int i = 0; i < 300 && card->current_frame < 60; ++i) stepper.step(1);
    ASSERT_EQ(card->current_frame, 60);
    const test::Picture before = draw();
    stepper.step(20);
    const test::Picture after = draw();
    keep(before, "embark_card_a.png");
    keep(after, "embark_card_b.png");
    // The places stand at x 340 and 540 on the line y 470; a place shows its cat at twice the
    // figure's size, about 80 pixels wide and 180 high above the line.
    for (const Box place : {Box{280, 290, 400, 480}, Box{480, 290, 600, 480}}) {
        SCOPED_TRACE(place.x0);
        EXPECT_GT(drawn_in(before, place), 2000) << "no cat stands there";
        EXPECT_GT(changed_in(before, after, place), 150) << "the cat stands still";
    }
    // Where no cat stands (the two empty places, clear of the second cat's tail) nothing is drawn.
    for (const Box empty : {Box{720, 290, 800, 480}, Box{880, 290, 1000, 480}}) {
        SCOPED_TRACE(empty.x0);
        EXPECT_EQ(drawn_in(before, empty), 0);
        EXPECT_EQ(changed_in(before, after, empty), 0);
    }
}

}  // namespace
}  // namespace card_pictures
}  // namespace brennic
