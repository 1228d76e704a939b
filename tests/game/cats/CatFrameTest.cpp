// The cat art's frame work leaves alone what has not changed: part clips that stand still are not
// advanced until their looks are applied again, and the head is posed again whenever anything it
// is posed from changes (the resting face, the part placements, a blink, the mirroring). Each
// frame also mirrors a turned cat, scales it about its reference point, sets the eyebrows' angles
// and opens the mouth while the voice is heard.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/audio/AudioSceneSupport.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/cats/CatParts.h"

using namespace brennic::cats;

namespace brennic {
namespace {

swf::Timeline& three_frames() {
    static swf::Timeline timeline = [] {
        swf::Timeline t;
        t.frames.resize(3);
        return t;
    }();
    return timeline;
}

TEST(CatFrames, PlayingPartsAdvanceAndStillOnesWaitUntilTheSlotIsAppliedAgain) {
    CatPartSlot slot;
    auto* inner = new swf::MovieClip(&three_frames());
    auto* part = new swf::MovieClip(&three_frames());
    part->addChild(inner, true);
    slot.container->addChild(part, true);
    slot.clips.push_back({part, nullptr, nullptr, nullptr});
    // A clip waiting for its first frame, then playing: advanced every time.
    slot.Advance(1);
    EXPECT_EQ(part->current_frame, 0);
    slot.Advance(1);
    EXPECT_EQ(part->current_frame, 1);
    EXPECT_FALSE(slot.still);
    // A playing clip deep inside keeps the slot moving too.
    part->setPlaying(false);
    slot.Advance(1);
    EXPECT_FALSE(slot.still) << "the inner clip still plays";
    inner->setPlaying(false);
    slot.Advance(1);
    EXPECT_TRUE(slot.still);
    const int32_t inner_at = inner->current_frame;
    // Applying looks (which may start clips) makes the slot look again.
    part->setPlaying(true);
    CatVisuals looks;
    CatPartEntry entry;
    entry.frame = 1;
    slot.Apply(entry, looks, 1);
    EXPECT_FALSE(slot.still);
    slot.Advance(1);
    slot.Advance(1);
    EXPECT_EQ(part->current_frame, 2);
    EXPECT_EQ(inner->current_frame, inner_at);
}

// An animation of one "head" placeholder over a cat art without art symbols: the posing shows in
// the matrices of the face's containers.
struct HeadOnly {
    Director director;
    Scene* scene = director.CreateScene("Test");
    RenderCore* core = scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Entity* entity = scene->create_entity();
    Renderer* renderer = nullptr;
    CatParts* parts = nullptr;
    swf::DisplayObjectContainer* head = nullptr;
    HeadOnly() {
        set_cat_content(std::make_shared<CatContent>());
        auto* root = new swf::DisplayObjectContainer();
        head = new swf::DisplayObjectContainer();
        head->name = "head";
        root->addChild(head, true);
        renderer = scene->AddComponent<Renderer>(entity);
        renderer->RendererBase::init();
        renderer->set_display_object(root);
        renderer->owns_display = true;
        parts =
            scene->AddComponent<CatParts>(entity, static_cast<const CatData*>(nullptr), std::string(), false);
        // Without art the eye variants (open, closed) are empty entries: objects in their place
        // show the blink.
        for (CatSlot s : {kSlotEye1, kSlotEye2})
            for (CatPartSlot::Clip& variant : parts->slots[s].clips) {
                variant.clip = new swf::DisplayObject();
                parts->slots[s].container->addChild(variant.clip, true);
            }
        parts->blink_timer = 100;
    }
    ~HeadOnly() { set_cat_content(nullptr); }
    float brow_y() const { return parts->slots[kSlotEyebrow1].container->matrix.ty; }
    float ear_x() const { return parts->slots[kSlotEar1].container->matrix.tx; }
    // The x scale of the reference the head placeholder shows the head by.
    float head_scale_x() const { return head->first_child()->matrix.a; }
    bool eye_closed() const {
        return (parts->slots[kSlotEye1].clips[1].clip->display_flags & swf::kVisible) != 0;
    }
};

TEST(CatFrames, TheHeadIsPosedAgainWheneverWhatItIsPosedFromChanges) {
    HeadOnly h;
    ASSERT_NE(h.parts, nullptr);
    h.parts->prerender();
    ASSERT_TRUE(h.parts->placeholders_filled);
    EXPECT_FLOAT_EQ(h.brow_y(), 0);
    EXPECT_FALSE(h.eye_closed());
    struct Step {
        const char* change;
        std::function<void(CatParts&)> make;
        std::function<void(const HeadOnly&)> check;
    };
    const Step steps[] = {
        {"the resting face, written as the character set-up does",
         [](CatParts& p) {
             p.default_face.eyebrow_up = {6, 6};
             p.default_face.has_eyebrow_up = true;
         },
         [](const HeadOnly& s) { EXPECT_FLOAT_EQ(s.brow_y(), -6); }},
        {"a placement applied from the looks",
         [](CatParts& p) {
             p.visuals.entry(kPartEyebrow1).matrix = {1, 1, 0, 0, 0, 20};
             p.apply_part_settings();
         },
         [](const HeadOnly& s) { EXPECT_FLOAT_EQ(s.brow_y(), 20 - 6); }},
        {"a blink", [](CatParts& p) { p.blink_timer = 0.05; },
         [](const HeadOnly& s) { EXPECT_TRUE(s.eye_closed()); }},
        {"the blink's end", [](CatParts& p) { p.blink_timer = 3; },
         [](const HeadOnly& s) { EXPECT_FALSE(s.eye_closed()); }},
        {"an ear placement",
         [](CatParts& p) {
             p.visuals.entry(kPartEar1).matrix = {1, 1, 0, 0, 12, 0};
             p.apply_part_settings();
         },
         [](const HeadOnly& s) { EXPECT_FLOAT_EQ(s.ear_x(), 12); }},
        {"the mirroring", [](CatParts& p) { p.flip = true; },
         [](const HeadOnly& s) { EXPECT_FLOAT_EQ(s.head_scale_x(), -1); }},
        {"the mirroring undone", [](CatParts& p) { p.flip = false; },
         [](const HeadOnly& s) { EXPECT_FLOAT_EQ(s.head_scale_x(), 1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make(*h.parts);
        h.parts->prerender();
        h.parts->postrender();
        step.check(h);
        // A second frame with nothing changed keeps the pose.
        h.parts->prerender();
        h.parts->postrender();
        step.check(h);
    }
}

// The slot container a placeholder shows, through the reference that is its first child; null
// when it shows none.
const swf::DisplayObject* cat_frame_shown_in(const swf::DisplayObjectContainer* placeholder) {
    const auto* ref = dynamic_cast<const swf::ReferenceRenderer*>(placeholder->first_child());
    return ref != nullptr ? ref->liveTarget() : nullptr;
}

swf::DisplayObjectContainer* cat_frame_placeholder(const char* name) {
    auto* c = new swf::DisplayObjectContainer();
    c->name = name;
    return c;
}

// The placeholders found by one frame are kept for the next ones while the animation stays as it
// was: a frame after which one appears (at any depth), is replaced, loses its reference or is
// taken away must still show the right part, and a change of tint must still reach them.
TEST(CatFrames, APlaceholderThatAppearsOrChangesIsFilledOnTheFrameAfter) {
    HeadOnly h;
    ASSERT_NE(h.parts, nullptr);
    auto* root = static_cast<swf::DisplayObjectContainer*>(h.renderer->display);
    auto* unnamed = new swf::DisplayObjectContainer();
    root->addChild(unnamed, true);
    auto frame = [&h] {
        h.parts->prerender();
        h.parts->postrender();
    };
    frame();
    ASSERT_EQ(cat_frame_shown_in(h.head), h.parts->slots[kSlotHeadAssembly].container);
    swf::DisplayObjectContainer* tail = nullptr;
    swf::DisplayObjectContainer* body = nullptr;
    swf::DisplayObjectContainer* head = h.head;
    CatParts& parts = *h.parts;
    struct Step {
        const char* change;
        std::function<void()> make;
        std::function<void()> check;
    };
    const Step steps[] = {
        {"a tail placeholder placed", [&] { root->addChild(tail = cat_frame_placeholder("tail"), true); },
         [&] { EXPECT_EQ(cat_frame_shown_in(tail), parts.slots[kSlotTail].container); }},
        {"a body placeholder placed inside an unnamed container",
         [&] { unnamed->addChild(body = cat_frame_placeholder("body"), true); },
         [&] { EXPECT_EQ(cat_frame_shown_in(body), parts.slots[kSlotBody].container); }},
        {"the head placeholder replaced",
         [&] {
             swf::DisplayObjectContainer* old = head;
             root->replaceChild(old, head = cat_frame_placeholder("head"));
         },
         [&] { EXPECT_EQ(cat_frame_shown_in(head), parts.slots[kSlotHeadAssembly].container); }},
        {"the tail's reference taken out", [&] { tail->removeAllChildren(); },
         [&] { EXPECT_EQ(cat_frame_shown_in(tail), parts.slots[kSlotTail].container); }},
        {"the tail placeholder hidden", [&] { tail->display_flags &= static_cast<uint8_t>(~swf::kVisible); },
         [&] {
             EXPECT_NE(tail->display_flags & swf::kVisible, 0) << "shown again";
             EXPECT_EQ(cat_frame_shown_in(tail), parts.slots[kSlotTail].container);
         }},
        {"a tint",
         [&] {
             parts.tint_enabled = true;
             parts.tint.mult[0] = 0.5f;
         },
         [&] { EXPECT_FLOAT_EQ(tail->first_child()->color_transform.mult[0], 0.5f); }},
        {"the body placeholder taken away", [&] { unnamed->removeChildAt(0); },
         [&] {
             EXPECT_TRUE(parts.placeholders_filled);
             EXPECT_EQ(cat_frame_shown_in(tail), parts.slots[kSlotTail].container);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        frame();
        step.check();
        // The frame after, with nothing changed, shows the same.
        frame();
        step.check();
    }
}

// A cat turned round by its transform, by a negative scale or by its flip on either axis, shows
// its right limbs where the animation draws the left ones and its head mirrored; turned on both
// axes it is not mirrored, and the art's own flip turns it back.
TEST(CatFrames, ACatTurnedByItsTransformSwapsItsLimbsAndMirrorsItsHead) {
    HeadOnly h;
    ASSERT_NE(h.parts, nullptr);
    Transform* t = h.renderer->transform;
    ASSERT_NE(t, nullptr);
    auto* root = static_cast<swf::DisplayObjectContainer*>(h.renderer->display);
    swf::DisplayObjectContainer* arm1 = cat_frame_placeholder("arm1");
    swf::DisplayObjectContainer* leg1 = cat_frame_placeholder("leg1");
    root->addChild(arm1, true);
    root->addChild(leg1, true);
    struct Case {
        const char* turn;
        Vec2D scale, flip;
        bool art_flip, mirrored;
    };
    const Case cases[] = {
        {"facing right", {1, 1}, {1, 1}, false, false},
        {"flipped on x", {1, 1}, {-1, 1}, false, true},
        {"flipped on y", {1, 1}, {1, -1}, false, true},
        {"a negative x scale", {-2, 1}, {1, 1}, false, true},
        {"flipped on x with a negative y scale", {1, -1}, {-1, 1}, false, false},
        {"flipped on x, the art flipped back", {1, 1}, {-1, 1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        t->scale = c.scale;
        t->flip = c.flip;
        h.parts->flip = c.art_flip;
        h.parts->prerender();
        h.parts->postrender();
        EXPECT_EQ(cat_frame_shown_in(arm1), h.parts->slots[c.mirrored ? kSlotArm2 : kSlotArm1].container);
        EXPECT_EQ(cat_frame_shown_in(leg1), h.parts->slots[c.mirrored ? kSlotLeg2 : kSlotLeg1].container);
        EXPECT_FLOAT_EQ(h.head_scale_x(), c.mirrored ? -1 : 1);
    }
}

// A cat of another size grows about the animation's reference point: every placeholder it fills
// moves away from that point by the factor and is drawn that much bigger, for the one frame.
TEST(CatFrames, ACatOfAnotherSizeGrowsAboutItsReferencePointForTheFrame) {
    struct Case {
        const char* placement;
        swf::Matrix3x2 tail;
        Vec2D pivot;
        swf::Matrix3x2 grown;
    };
    // Worked by hand: a point p of the animation goes to pivot + 1.5 (p - pivot).
    const Case cases[] = {
        {"moved, the pivot at the origin", {1, 1, 0, 0, 20, -30}, {0, 0}, {1.5f, 1.5f, 0, 0, 30, -45}},
        {"doubled and moved, the pivot beside it", {2, 2, 0, 0, 20, -30}, {10, 0}, {3, 3, 0, 0, 25, -45}},
        {"turned a quarter", {0, 0, 1, -1, 20, -30}, {10, 0}, {0, 0, 1.5f, -1.5f, 25, -45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        HeadOnly h;
        ASSERT_NE(h.parts, nullptr);
        auto* root = static_cast<swf::DisplayObjectContainer*>(h.renderer->display);
        swf::DisplayObjectContainer* tail = cat_frame_placeholder("tail");
        tail->matrix = c.tail;
        root->addChild(tail, true);
        swf::DisplayObjectContainer* point = cat_frame_placeholder("referencepoint");
        point->matrix.tx = static_cast<float>(c.pivot.x);
        point->matrix.ty = static_cast<float>(c.pivot.y);
        root->addChild(point, true);
        h.parts->size_scale = 1.5;
        h.parts->prerender();
        ASSERT_EQ(cat_frame_shown_in(tail), h.parts->slots[kSlotTail].container);
        const swf::Matrix3x2 m = tail->matrix;
        for (auto [got, want] : {std::pair{m.a, c.grown.a}, {m.b, c.grown.b}, {m.c, c.grown.c}, {m.d, c.grown.d},
                                 {m.tx, c.grown.tx}, {m.ty, c.grown.ty}})
            EXPECT_NEAR(got, want, 1e-4);
        h.parts->postrender();
        EXPECT_EQ(tail->matrix, c.tail) << "the frame after starts from the animation's own placement";
    }
}

// An eyebrow set to an angle keeps the way it faces: a head turned to the other side draws each
// eyebrow mirrored left to right, then turned by its angle, never upside down.
TEST(CatFrames, EyebrowsOfATurnedHeadAreMirroredLeftToRightAtTheirAngle) {
    struct Case {
        const char* pose;
        double offset_x;
        // The eyebrows' x and y axes (a, b) and (c, d), worked from cos and sin of the angles
        // 30 (left) and -10 (right, whose angle is applied negated).
        std::array<float, 4> brow1, brow2;
    };
    const float c30 = std::cos(0.5235988f), s30 = 0.5f, c10 = std::cos(0.17453292f), s10 = std::sin(0.17453292f);
    const Case cases[] = {
        {"facing its own way", 20, {c30, s30, -s30, c30}, {c10, -s10, s10, c10}},
        {"turned by its face", -20, {-c30, -s30, -s30, c30}, {-c10, s10, s10, c10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        HeadOnly h;
        ASSERT_NE(h.parts, nullptr);
        CatFace& face = h.parts->default_face;
        face.face_offset = {c.offset_x, 0};
        face.eyebrow_rotation = {30, 10};
        face.eyebrow_up = {0, 0};
        face.has_face_offset = face.has_eyebrow_rotation = face.has_eyebrow_up = true;
        h.parts->prerender();
        h.parts->postrender();
        EXPECT_EQ(h.parts->turned, c.offset_x < 0);
        for (auto [slot, want] : {std::pair{kSlotEyebrow1, c.brow1}, {kSlotEyebrow2, c.brow2}}) {
            const swf::Matrix3x2& m = h.parts->slots[slot].container->matrix;
            const std::array<float, 4> got = {m.a, m.b, m.c, m.d};
            for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "eyebrow " << (slot == kSlotEyebrow1 ? 1 : 2) << " term " << i;
        }
    }
}

// The cat grows about the first reference point the walk of the animation meets, however deep it
// lies and whatever follows it, and a reference point wins over a body met before it.
TEST(CatFrames, TheFirstReferencePointOfTheAnimationIsTheOneTheCatGrowsAbout) {
    struct Case {
        const char* layout;
        const char* before;  // the placeholder ahead of the nested reference point
        const char* after;   // the one after it, at the same level as the tail
    };
    // The nested reference point is at the origin, the others at (100, 0): the tail at (20, -30)
    // lands at (30, -45) only when scaled about the origin.
    const Case cases[] = {
        {"a later reference point", nullptr, "referencepoint"},
        {"a body ahead of it", "body", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        HeadOnly h;
        ASSERT_NE(h.parts, nullptr);
        auto* root = static_cast<swf::DisplayObjectContainer*>(h.renderer->display);
        auto at_100 = [](const char* name) {
            swf::DisplayObjectContainer* o = cat_frame_placeholder(name);
            o->matrix.tx = 100;
            return o;
        };
        if (c.before != nullptr) root->addChild(at_100(c.before), true);
        auto* unnamed = new swf::DisplayObjectContainer();
        unnamed->addChild(cat_frame_placeholder("referencepoint"), true);
        root->addChild(unnamed, true);
        if (c.after != nullptr) root->addChild(at_100(c.after), true);
        swf::DisplayObjectContainer* tail = cat_frame_placeholder("tail");
        tail->matrix.tx = 20;
        tail->matrix.ty = -30;
        root->addChild(tail, true);
        h.parts->size_scale = 1.5;
        h.parts->prerender();
        EXPECT_NEAR(tail->matrix.tx, 30, 1e-4);
        EXPECT_NEAR(tail->matrix.ty, -45, 1e-4);
        h.parts->postrender();
    }
}

// A cat's voice on the in-memory mixer: a meow silent for its first 0.2 s, then 0.2 s of a sine
// at half of full scale (mean |value| 0.5 * 2/pi, about 0.32). Its mean loudness is about 0.16,
// so the mouth opens while the last 0.1 s heard is louder than about 0.08. "Meow" is an Ogg file
// as the game's own voices are; the others are the same meow as WAV files in the layouts a mod's
// voice may come in.
struct WavVoice {
    const char* sound;
    const char* sox_format;
};
const WavVoice kWavVoices[] = {
    {"MeowS16", "-c 1 -e signed-integer -b 16"},
    {"MeowS24", "-c 2 -e signed-integer -b 24"},
    {"MeowF32", "-c 1 -e floating-point -b 32"},
};

class CatVoiceMouth : public test::AudioScene {
protected:
    void SetUp() override {
        AudioScene::SetUp();
        const std::string meow = "synth 0.2 sine 440 vol 0.5 pad 0.2";
        ogg("-r 48000 -c 1", meow, "audio/voice/meow.ogg");
        std::string groups = "Meow: { files: [meow.ogg], delay_frames: 0 }";
        for (const WavVoice& v : kWavVoices) {
            sox(std::string("-D -n -r 48000 ") + v.sox_format, std::string("audio/voice/") + v.sound + ".wav", meow);
            groups += std::string(", ") + v.sound + ": { files: [" + v.sound + ".wav], delay_frames: 0 }";
        }
        write("audio/voice_sfx.ruk",
              "SetName: Voice\nFolder: voice\nChannels: { main: {} }\nSoundEffectGroups: { " + groups + " }\n");
        core->LoadSoundEffectSet("voice_sfx.ruk", true, false);
        engine->finish_loads();
        add_listener();
        set_cat_content(std::make_shared<CatContent>());
        scene->AddComponent<RenderCore>(scene->create_entity(), 1);
        Entity* e = at({});
        auto* root = new swf::DisplayObjectContainer();
        root->addChild(cat_frame_placeholder("head"), true);
        Renderer* renderer = scene->AddComponent<Renderer>(e);
        renderer->RendererBase::init();
        renderer->set_display_object(root);
        renderer->owns_display = true;
        parts = scene->AddComponent<CatParts>(e, static_cast<const CatData*>(nullptr), std::string(), false);
        ASSERT_NE(parts, nullptr);
        parts->visuals.voice = "Voice";
        parts->blink_timer = 100;
        // Without art the mouth variants (closed, open, smile) are empty entries.
        for (CatPartSlot::Clip& variant : parts->slots[kSlotMouth].clips) {
            variant.clip = new swf::DisplayObject();
            parts->slots[kSlotMouth].container->addChild(variant.clip, true);
        }
    }
    void TearDown() override {
        AudioScene::TearDown();
        set_cat_content(nullptr);
    }
    // One frame of the game: the fixed step, the frame's own update, then the drawing's.
    void frame() {
        director->update();
        director->unlocked_update(1.0 / 60);
        parts->prerender();
        parts->postrender();
    }
    bool mouth_open() const { return (parts->slots[kSlotMouth].clips[1].clip->display_flags & swf::kVisible) != 0; }
    CatParts* parts = nullptr;
};

TEST_F(CatVoiceMouth, TheMouthOpensWithWhatTheVoiceHasReallyPlayed) {
    parts->play_voice("Meow", true, 1, 1);
    frame();
    // The sound file loads on a worker; the sound takes its voice on the frame after.
    engine->finish_loads();
    frame();
    ASSERT_EQ(parts->voice_source->sounds.size(), 1u);
    ASSERT_NE(parts->voice_source->sounds[0]->voice, nullptr);
    EXPECT_FALSE(mouth_open()) << "nothing heard yet";
    // A third of a second of the game goes by while the mixer plays only the silent first 0.1 s.
    for (int i = 0; i < 20; ++i) frame();
    backend->render(4800);
    frame();
    EXPECT_FALSE(mouth_open()) << "the game's clock is past the silence, the voice is not";
    // The mixer catches up: the last 0.1 s heard is the start of the loud half.
    backend->render(9600);
    frame();
    EXPECT_TRUE(mouth_open());
}

// The same through WAV voices: each new voice replaces the one before on the cat's source, and
// the mouth follows the samples the mixer has played of it.
TEST_F(CatVoiceMouth, AWavVoiceOpensTheMouthWhileItIsLoud) {
    for (const WavVoice& v : kWavVoices) {
        SCOPED_TRACE(v.sound);
        parts->play_voice(v.sound, true, 1, 1);
        frame();
        engine->finish_loads();
        frame();
        ASSERT_EQ(parts->voice_source->sounds.size(), 1u);
        ASSERT_NE(parts->voice_source->sounds[0]->voice, nullptr);
        ASSERT_EQ(parts->voice_source->sounds[0]->data->path, std::string("audio/voice/") + v.sound + ".wav");
        backend->render(4800);
        frame();
        EXPECT_FALSE(mouth_open()) << "the first 0.1 s is silent";
        backend->render(9600);
        frame();
        EXPECT_TRUE(mouth_open()) << "the last 0.1 s heard is the start of the loud half";
        backend->render(9600);
        frame();
        EXPECT_FALSE(mouth_open()) << "the voice has ended";
    }
}

}  // namespace
}  // namespace brennic
