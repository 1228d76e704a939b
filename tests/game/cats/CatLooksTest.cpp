// The cat art's faces and posing, the colour flash and the face hooks, without a window: the
// face table as data gives it, the turn of the head and the eyebrows' height, the flash, the
// highlight, the fade and the per-frame tint, and the faces and random parts scripts ask for.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/FaceHooks.h"
#include "game/view/cats/Flasher.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;

namespace brennic {
namespace {

// Builds the smallest scene in which art can be drawn. The members initialise in the order they
// are declared, each from the ones above it, so director must stay first; it is then also
// destroyed last.
struct LooksStage {
    Director director;
    Scene* scene = director.CreateScene("Test");
    RenderCore* core = scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Entity* entity = scene->create_entity();
    Renderer* renderer = nullptr;
    // The default argument is evaluated at every call, so each stage built without a display gets
    // its own new container.
    explicit LooksStage(swf::DisplayObject* display = new swf::DisplayObjectContainer()) {
        renderer = scene->AddComponent<Renderer>(entity);
        renderer->RendererBase::init();
        renderer->set_display_object(display);
        renderer->owns_display = true;
    }
};

TEST(CatFaces, TheTableReadsNumbersListsAndPresence) {
    std::vector<std::string> errors;
    // Entry a is given twice on purpose. The second one must add one error and leave the first as
    // it was read.
    const CatFaceTable t = read_cat_faces(RukObject::load_from_text(
                                              "a { eyebrow_up 4 } b { eyebrow_up [4] eyes [closed open] mouth smile } "
                                              "c { face_offset 7 back true eyebrow_rotation [1 2] } a { mouth open }"),
                                          errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Duplicate Cat Face Name: a");
    const CatFace a = t.get("a"), b = t.get("b"), c = t.get("c"), none = t.get("nope");
    // A lone number fills both sides, so 4 reads as {4, 4}. A list fills only the places it has,
    // so [4] leaves the second at its default and reads as {4, 15}.
    EXPECT_EQ(a.eyebrow_up, (std::array<double, 2>{4, 4}));
    EXPECT_EQ(b.eyebrow_up, (std::array<double, 2>{4, 15}));
    // The words become variant indexes: closed is 1 and open is 0 for an eye, and smile is 2 for
    // the mouth.
    EXPECT_EQ(b.eye_closed, (std::array<int32_t, 2>{1, 0}));
    EXPECT_EQ(b.mouth, 2);
    EXPECT_EQ(a.mouth, 0) << "the repeated entry is refused, not merged";
    // A field the data leaves out still holds a usable default. Only its has_ flag tells whether
    // the entry gave it.
    EXPECT_EQ(a.face_offset, (std::array<double, 2>{10, 0}));
    EXPECT_FALSE(a.has_face_offset);
    EXPECT_EQ(c.face_offset, (std::array<double, 2>{7, 7}));
    EXPECT_TRUE(c.back && c.has_back);
    EXPECT_EQ(c.eyebrow_rotation, (std::array<double, 2>{1, 2}));
    // An unknown name yields a face with eyebrows at 0, not the default of 15 that a listed entry
    // falls back on.
    EXPECT_FALSE(none.has_eyebrow_up);
    EXPECT_EQ(none.eyebrow_up, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(t.head_names, (std::vector<std::string>{"head_a", "head_b", "head_c"}));
}

// The cat content is set before CatParts is added and cleared in the destructor body, which runs
// while the scene and its parts still exist. The tests call pose_face directly, so no frame has to
// be drawn.
struct Posed : LooksStage {
    CatParts* parts = nullptr;
    Posed() {
        set_cat_content(std::make_shared<CatContent>());
        parts = scene->AddComponent<CatParts>(entity, static_cast<const CatData*>(nullptr), std::string(), false);
    }
    ~Posed() { set_cat_content(nullptr); }
    // The y axis points down, so a raised eyebrow has a negative value here.
    float brow_y(CatSlot s) const { return parts->slots[s].container->matrix.ty; }
};

// Sets the has_ flags along with the values, so that even back = false counts as given by the
// face.
CatFace offset_face(double x, bool back = false) {
    CatFace f;
    f.face_offset = {x, 0};
    f.has_face_offset = true;
    f.back = back;
    f.has_back = true;
    return f;
}

TEST(CatPosing, TheFaceOffsetTurnsTheHeadOneWayOrTheOther) {
    Posed p;
    ASSERT_NE(p.parts, nullptr);
    struct Case {
        double x;
        bool mirror, back, turned;
    };
    // Mirroring and the back view each reverse the sign of the offset, and the head is turned when
    // the result is negative. For example, -20 mirrored becomes 20 and is not turned, while 20
    // mirrored becomes -20 and is.
    const Case cases[] = {{-20, false, false, true}, {-20, true, false, false}, {-20, false, true, false}, {20, false, false, false},
                          {20, true, false, true}};
    for (const Case& c : cases) {
        // Starts from the opposite answer, so a case passes only if pose_face really writes the
        // turn.
        p.parts->turned = !c.turned;
        p.parts->pose_face(offset_face(c.x, c.back), c.mirror, false, false, nullptr, 0);
        EXPECT_EQ(p.parts->turned, c.turned) << c.x << " " << c.mirror << " " << c.back;
        // The face container sits where the offset points, mirrored and seen from the back.
        EXPECT_FLOAT_EQ(p.parts->face_container->matrix.tx, static_cast<float>((c.mirror ? -1 : 1) * (c.back ? -1 : 1) * c.x));
    }
    // An offset of 0 keeps the turn; a head marked asymmetric never turns.
    p.parts->turned = true;
    p.parts->pose_face(offset_face(0), false, false, false, nullptr, 0);
    EXPECT_TRUE(p.parts->turned);
    p.parts->head_asym = true;
    // The turn is still set from the step before, so this call has to clear it, not merely refrain
    // from setting it.
    p.parts->pose_face(offset_face(-20), false, false, false, nullptr, 0);
    EXPECT_FALSE(p.parts->turned);
}

TEST(CatPosing, EyebrowsRiseFurtherOnAKittenAndBlendTakesTheTargetsFeaturesPastHalf) {
    Posed p;
    CatFace f = offset_face(5);
    f.eyebrow_up = {4, 10};
    f.has_eyebrow_up = true;
    p.parts->pose_face(f, false, false, false, nullptr, 0);
    EXPECT_FLOAT_EQ(p.brow_y(kSlotEyebrow1), -4);
    EXPECT_FLOAT_EQ(p.brow_y(kSlotEyebrow2), -10);
    p.parts->kitten = true;
    p.parts->pose_face(f, false, false, false, nullptr, 0);
    // The same height of 4 lifts a kitten's eyebrow by 6.
    EXPECT_FLOAT_EQ(p.brow_y(kSlotEyebrow1), -6);
    // Mirrored, left and right change places.
    p.parts->kitten = false;
    p.parts->pose_face(f, true, false, false, nullptr, 0);
    EXPECT_FLOAT_EQ(p.brow_y(kSlotEyebrow1), -10);
    // Blends: 0.5 averages and keeps the face's mouth; 0.6 takes the target's.
    CatFace target = offset_face(5);
    target.eyebrow_up = {14, 20};
    target.has_eyebrow_up = true;
    target.mouth = 2;
    target.has_mouth = true;
    f.mouth = 0;
    f.has_mouth = true;
    // Without art the mouth has no variants, so three plain objects stand at the indexes that
    // mouth values select. They are never added to a container, which is why the test deletes them
    // itself.
    p.parts->slots[kSlotMouth].clips.resize(3);
    for (auto& c : p.parts->slots[kSlotMouth].clips) c.clip = new swf::DisplayObject();
    p.parts->pose_face(f, false, false, false, &target, 0.5);
    // Halfway between 4 and 14 is 9, drawn as -9. The mouth cannot be averaged, so it switches
    // whole, and only once the blend is past 0.5.
    EXPECT_FLOAT_EQ(p.brow_y(kSlotEyebrow1), -9);
    EXPECT_TRUE(p.parts->slots[kSlotMouth].clips[0].clip->display_flags & swf::kVisible);
    p.parts->pose_face(f, false, false, false, &target, 0.6);
    EXPECT_FALSE(p.parts->slots[kSlotMouth].clips[0].clip->display_flags & swf::kVisible);
    EXPECT_TRUE(p.parts->slots[kSlotMouth].clips[2].clip->display_flags & swf::kVisible);
    // Talking opens the mouth whatever the face says.
    p.parts->pose_face(f, false, false, true, nullptr, 0);
    EXPECT_TRUE(p.parts->slots[kSlotMouth].clips[1].clip->display_flags & swf::kVisible);
    for (auto& c : p.parts->slots[kSlotMouth].clips) delete c.clip;
    // Emptied straight after the deletes, so that the slot keeps no pointers to freed objects when
    // the parts are destroyed.
    p.parts->slots[kSlotMouth].clips.clear();
}

TEST(Flasher, FlashHighlightFadeAndTintCompose) {
    LooksStage s;
    // The display gets a colour of its own before the flasher starts, so the checks below can show
    // that effects combine with it and that it comes back afterwards.
    s.renderer->display->color_transform.mult[0] = 0.5f;
    Flasher* f = s.scene->AddComponent<Flasher>(s.entity);
    f->start();
    const double dt = s.director.dt;
    // A white flash for 0.2 s of scaled time.
    f->flash_color = swf::ColorTransform{{1, 1, 1, 1}, {1, 1, 1, 0}};
    f->flash_time = 0.2;
    f->late_update();
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.add[0], 1.0f);
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.mult[0], 0.5f);
    for (int i = 0; i < 12; ++i) f->late_update();  // 13 frames: past 0.2 s
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.add[0], 0.0f);
    // A tint lasts its own frame.
    f->tint.mult[1] = 0.25f;
    f->late_update();
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.mult[1], 0.25f);
    f->late_update();
    // The tint goes back to neutral once drawn, so whoever wants a lasting tint must set it again
    // before each late_update.
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.mult[1], 1.0f);
    // A highlight at the start of a hover: bright, for one frame only.
    highlight_clock() = 0;
    f->highlight = true;
    f->late_update();
    // c = clamp(1 - 5T) + 0.45 + 0.1 cos(2 pi T) = 1.55 at T = 0.
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.add[0], 1.55f);
    // The multiplier is 1 - c = 1 - 1.55 = -0.55, applied on top of the display's own 0.5.
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.mult[0], 0.5f * -0.55f);
    EXPECT_FALSE(f->highlight);
    f->late_update();
    EXPECT_FLOAT_EQ(s.renderer->display->color_transform.add[0], 0.0f);
    // Fading out is gone after an eighth of a second and stays gone.
    f->fading_out = true;
    // With a dt of 1/60, eight frames last about 0.133 s, just over the 0.125 s the fade needs.
    // The exact 0 below also shows that the opacity stops there.
    for (int i = 0; i < 8; ++i) f->late_update();
    EXPECT_DOUBLE_EQ(s.renderer->alpha, 0.0);
    f->fading_out = false;
    f->alpha_multiplier = 0.5;
    // The multiplier is used up by the first of these frames, while the opacity climbs back from 0
    // to 1 over all eight.
    for (int i = 0; i < 8; ++i) f->late_update();
    EXPECT_DOUBLE_EQ(s.renderer->alpha, 1.0) << "the multiplier lasted one frame";
    EXPECT_GT(dt, 0.0);
}

// A hidden character's art is drawn at half its opacity at every step of the battle while it
// hides, and at its full opacity again once it is revealed.
TEST(Flasher, AHiddenCharacterIsDrawnHalfSeenUntilItIsRevealed) {
    LooksStage s;
    characters::AnimatorCharacterView view;
    characters::set_character_view(s.director, &view);
    auto* hider = s.scene->AddComponent<characters::Character>(s.entity);
    Flasher* f = s.scene->AddComponent<Flasher>(s.entity);
    // Linked by hand, since adding both components to one entity is not relied on to connect them.
    hider->flasher = f;
    const RukObject none;
    auto* hidden = apply_status("Stealth", hider, 1, &none, hider, nullptr, false, true);
    ASSERT_NE(hidden, nullptr);
    for (int i = 0; i < 3; ++i) s.director.update();
    EXPECT_DOUBLE_EQ(s.renderer->alpha, 0.5);
    s.director.update();
    // Halving the already halved value would give 0.25 here, so the opacity must be worked out
    // afresh at each step.
    EXPECT_DOUBLE_EQ(s.renderer->alpha, 0.5) << "held, not halved again and again";
    hidden->Remove();
    for (int i = 0; i < 3; ++i) s.director.update();
    EXPECT_DOUBLE_EQ(s.renderer->alpha, 1.0);
    // The director holds a pointer to the local view, which is destroyed before the stage, so the
    // pointer is taken back first.
    characters::set_character_view(s.director, nullptr);
}

TEST(Flasher, WithoutARendererTheFlashStillRunsDown) {
    Director director;
    Scene* scene = director.CreateScene("Test");
    Flasher* f = scene->AddComponent<Flasher>(scene->create_entity());
    f->start();
    f->flash_time = 0.1;
    f->tint.mult[0] = 0.5f;
    f->late_update();
    // The countdown does not depend on having something to draw on: one call takes off exactly one
    // dt.
    EXPECT_NEAR(f->flash_time, 0.1 - director.dt, 1e-12);
    EXPECT_FLOAT_EQ(f->tint.mult[0], 0.5f) << "nothing is reset without a renderer";
}

TEST(FaceHooks, ScriptsRecordFacesOnceAndRandomPartsByPath) {
    LooksStage s;
    FaceHooks* hooks = s.scene->AddComponent<FaceHooks>(s.entity);
    auto* root = static_cast<swf::DisplayObjectContainer*>(s.renderer->display);
    // The hooks bind their functions to the display the renderer holds when the component is
    // added, so the stage must have set it by then.
    ASSERT_TRUE(root->bindings);
    for (const char* key : {"AddFacesn", "AddRandomPartsb", "SetControllerDisplayp"})
        EXPECT_TRUE(root->bindings->functions.count(key)) << key;
    // The script's 2.7 arrives cut to 2.
    std::vector<Param> args{Param(std::string("smile")), Param::from_double(2.7)};
    root->bindings->functions.at("AddFacesn")(args);
    // The name is already recorded, so this call changes nothing: one face remains, with the value
    // 2 from the script and not 5.
    hooks->AddFace("smile", 5);
    ASSERT_EQ(s.entity->GetComponents<Face>().size(), 1u);
    EXPECT_EQ(s.entity->GetComponents<Face>()[0]->face_value, 2.0);
    EXPECT_EQ(s.entity->GetComponents<Face>()[0]->face_weight, 10.0);
    hooks->AddRandomPart("*_tail", true);
    hooks->AddRandomPart("body.spots", false);
    // The same path again is ignored even though its flag differs, so two parts remain and the
    // first keeps true.
    hooks->AddRandomPart("*_tail", false);
    const auto parts = s.entity->GetComponents<RandomizedPart>();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0]->deep_search);
    // The leading "*_" is cut from the path and becomes the deep_search flag. A path without it,
    // such as body.spots, is kept as given.
    EXPECT_EQ(parts[0]->clip_path, "tail");
    EXPECT_TRUE(parts[0]->forget_when_missing);
    EXPECT_FALSE(parts[1]->deep_search);
    EXPECT_EQ(parts[1]->clip_path, "body.spots");
    // Nothing to find: a forgetful part stays unchosen.
    parts[0]->prerender();
    EXPECT_EQ(parts[0]->chosen_frame, -1);

    // No renderer: nothing bound, nothing fails.
    Director director;
    Scene* bare = director.CreateScene("Bare");
    EXPECT_NE(bare->AddComponent<FaceHooks>(bare->create_entity()), nullptr);
}

}  // namespace
}  // namespace brennic
