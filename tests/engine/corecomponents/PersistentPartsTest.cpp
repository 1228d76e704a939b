// Persistent random frames and persistent clip instances, through the components' calls and
// through frame scripts calling the bound names.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/PersistentParts.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"
#include "util/core/Random.h"

using namespace brennic;
using namespace swftest;
using namespace scripttest;
namespace op = abcasm;

namespace {

// A renderer showing clip `id` of `file`, entered into its first frame.
struct Shown {
    Director director;
    Scene* scene = director.CreateScene("S");
    Entity* entity = scene->create_entity();
    Renderer* renderer = nullptr;
    Shown(swf::SWF& file, uint16_t id) {
        renderer = scene->AddComponent<Renderer>(entity);
        renderer->set_display_object(disptest::instantiate(file, id));
        root()->onParentFrame();
    }
    swf::MovieClip* root() const { return renderer->get_movieclip(); }
    swf::MovieClip* at(int depth) const { return static_cast<swf::MovieClip*>(root()->childAt(depth)); }
};

// Sprite 3 (the part) has ten frames; sprite 5 one; sprite 2 places two unnamed parts, a
// one-frame part and a part named "eye".
std::unique_ptr<swf::SWF> body_file() {
    std::vector<std::vector<uint8_t>> ten(10);
    return disptest::load_file(
        cat({disptest::sprite(3, ten), disptest::sprite(5, {{}}),
             disptest::sprite(2, {cat({place2(disptest::place(1, 3)), place2(disptest::place(2, 3)),
                                       place2(disptest::place(3, 5)), place2(disptest::place(4, 3, "eye"))})})}));
}

TEST(PersistentRandomizedParts, EachPlaceKeepsItsOwnFrameAcrossRebuilds) {
    auto f = body_file();
    Shown shown(*f, 2);
    auto* parts = shown.scene->AddComponent<PersistentRandomizedParts>(shown.entity);
    ASSERT_NE(parts, nullptr);
    random_seed(thread_visual_random, 99);
    const int32_t first = parts->get_frame(shown.at(1));
    const int32_t second = parts->get_frame(shown.at(2));
    EXPECT_EQ(parts->get_frame(shown.at(3)), 0) << "a one-frame symbol";
    ASSERT_EQ(parts->entries.size(), 3u);
    EXPECT_EQ(parts->entries[0].index, 1);
    EXPECT_EQ(parts->entries[1].index, 2);
    // Rebuilt: new instances in the same places get the same frames, without drawing again.
    shown.root()->restart();
    const Random before = thread_visual_random;
    EXPECT_EQ(parts->get_frame(shown.at(2)), second);
    EXPECT_EQ(parts->get_frame(shown.at(1)), first);
    EXPECT_EQ(thread_visual_random.get().s0, before.s0);
    // Over seeds, the two places draw independently.
    int differ = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        parts->entries.clear();
        random_seed(thread_visual_random, seed);
        differ += parts->get_frame(shown.at(1)) != parts->get_frame(shown.at(2)) ? 1 : 0;
    }
    EXPECT_GT(differ, 10);
}

// The part in the first arm and the part in the second are the first and second of their
// symbol, however deep they sit: what follows the first arm does not count for it.
TEST(PersistentRandomizedParts, APartInsideASubClipIsCountedOnlyUpToItself) {
    std::vector<std::vector<uint8_t>> ten(10);
    auto f = disptest::load_file(cat({disptest::sprite(3, ten), disptest::sprite(6, {place2(disptest::place(1, 3))}),
                                      disptest::sprite(2, {cat({place2(disptest::place(1, 6, "arm1")),
                                                                place2(disptest::place(2, 6, "arm2"))})})}));
    Shown shown(*f, 2);
    auto* parts = shown.scene->AddComponent<PersistentRandomizedParts>(shown.entity);
    ASSERT_NE(parts, nullptr);
    const auto part_in = [&](int arm) { return static_cast<swf::MovieClip*>(shown.at(arm)->childAt(1)); };
    ASSERT_TRUE(part_in(1) && part_in(2));
    parts->get_frame(part_in(1));
    parts->get_frame(part_in(2));
    ASSERT_EQ(parts->entries.size(), 2u) << "the two parts share one entry";
    EXPECT_EQ(parts->entries[0].index, 1);
    EXPECT_EQ(parts->entries[1].index, 2);
}

TEST(PersistentRandomizedParts, ANamedChoiceIsSharedWherever) {
    auto f = body_file();
    Shown shown(*f, 2);
    auto* parts = shown.scene->AddComponent<PersistentRandomizedParts>(shown.entity);
    const int32_t a = parts->get_frame_by_name(shown.at(1), "fur");
    EXPECT_EQ(parts->get_frame_by_name(shown.at(4), "fur"), a);
    EXPECT_EQ(parts->entries.size(), 1u);
    EXPECT_EQ(parts->entries[0].index, -1);
    // Its index counts the clips of its symbol, and of its name, up to itself.
    parts->get_frame(shown.at(4));
    EXPECT_EQ(parts->entries.back().name, "eye");
    EXPECT_EQ(parts->entries.back().index, 3) << "the two parts of its symbol before it count, the one-frame part not";
}

TEST(PersistentRandomizedParts, WithoutARendererTheEntityEnds) {
    Director director;
    Scene* scene = director.CreateScene("S");
    Entity* e = scene->create_entity();
    auto* parts = scene->AddComponent<PersistentRandomizedParts>(e);
    EXPECT_TRUE(parts->destroyed);
}

// The part's own frame script asks for its persistent frame through the global binding.
TEST(PersistentRandomizedParts, FrameScriptsAskThroughTheBoundName) {
    swf::ScriptBindings::global().functions.clear();
    PersistentRandomizedParts::register_script_bindings();
    abcasm::Abc abc;
    Code ask = op::script();
    op::call_void(ask, abc, "SetPersistentRandomFrame").op(op::returnvoid);
    Code ask_named = op::script();
    op::call_void(ask_named, abc, "SetPersistentRandomFrame", 1, [&](Code& k) {
        k.op_u30(op::pushstring, abc.string("coat"));
    }).op(op::returnvoid);
    ClipClass part;
    part.sprite_id = 3;
    part.class_name = "Part";
    part.frames = frames(10);
    part.scripts = {{0, ask}};
    ClipClass coat;
    coat.sprite_id = 4;
    coat.class_name = "Coat";
    coat.frames = frames(10);
    coat.scripts = {{0, ask_named}};
    ClipClass body;
    body.sprite_id = 2;
    body.class_name = "Body";
    body.frames = {cat({place2(disptest::place(1, 3)), place2(disptest::place(2, 3)), place2(disptest::place(3, 4)),
                        place2(disptest::place(4, 4))})};
    auto f = build(abc, {part, coat, body});
    ASSERT_TRUE(f->ok()) << f->error;
    random_seed(thread_visual_random, 5);
    Shown shown(*f, 2);
    auto* parts = shown.entity->GetComponent<PersistentRandomizedParts>();
    ASSERT_NE(parts, nullptr) << "added by the first call";
    ASSERT_EQ(parts->entries.size(), 3u);
    std::vector<int32_t> frames_now;
    for (int d = 1; d <= 4; ++d) {
        frames_now.push_back(shown.at(d)->current_frame);
        EXPECT_FALSE(shown.at(d)->playing());
    }
    EXPECT_EQ(frames_now[2], frames_now[3]) << "the coats share their named choice";
    shown.root()->restart();
    for (int d = 1; d <= 4; ++d)
        EXPECT_EQ(shown.at(d)->current_frame, frames_now[static_cast<size_t>(d - 1)]) << "depth " << d;
    swf::ScriptBindings::global().functions.clear();
}

// Sprite 4 (a hat with two frames) at depth 1 of sprite 2.
std::unique_ptr<swf::SWF> hat_file() {
    return disptest::load_file(cat({disptest::sprite(4, {{}, {}}), disptest::sprite(2, {place2(disptest::place(1, 4, "hat"))})}));
}

TEST(PersistentMovieClips, ARememberedClipReplacesItsFreshCopy) {
    auto f = hat_file();
    Shown shown(*f, 2);
    auto* clips = shown.scene->AddComponent<PersistentMovieClips>(shown.entity);
    swf::MovieClip* hat = shown.at(1);
    hat->gotoAndStop(1); // state of its own, to see it come back
    clips->set_persistent(hat);
    EXPECT_TRUE(hat->display_flags & swf::kNeverReleased);
    ASSERT_EQ(clips->entries.size(), 1u);
    shown.root()->restart(); // the timeline makes a new hat; the old one only leaves
    swf::MovieClip* fresh = shown.at(1);
    ASSERT_NE(fresh, hat);
    EXPECT_EQ(hat->parent, nullptr);
    const swf::DisplayObjectHandle fresh_handle(fresh);
    clips->set_persistent(fresh);
    EXPECT_EQ(shown.at(1), hat) << "the remembered hat is back";
    EXPECT_EQ(hat->current_frame, 1);
    EXPECT_TRUE(fresh_handle.valid()) << "released at the next update";
    FixedStepper(shown.director).step();
    EXPECT_FALSE(fresh_handle.valid());
    EXPECT_EQ(clips->entries.size(), 1u);
    // Detached and not claimed back by the next update: released and forgotten.
    const swf::DisplayObjectHandle hat_handle(hat);
    shown.root()->removeChildAt(1);
    EXPECT_TRUE(hat_handle.valid());
    FixedStepper(shown.director).step();
    EXPECT_FALSE(hat_handle.valid());
    EXPECT_TRUE(clips->entries.empty());
}

TEST(PersistentMovieClips, EndingReleasesWhatItKeeps) {
    auto f = hat_file();
    auto shown = std::make_unique<Shown>(*f, 2);
    auto* clips = shown->scene->AddComponent<PersistentMovieClips>(shown->entity);
    swf::MovieClip* hat = shown->at(1);
    clips->set_persistent(hat);
    shown->root()->removeChildAt(1);
    const swf::DisplayObjectHandle h(hat);
    clips->destroy();
    EXPECT_FALSE(h.valid());
}

} // namespace
