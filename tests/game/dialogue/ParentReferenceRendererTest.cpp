// A talking character's clip showing, in the place of its child, an object found from the clip's
// parent: the stand-in takes the child's place and draws the object; an object released and put
// back at the same path is drawn from the next pass on; a stand-in the clip's frames released is
// made again; a clip released ends the component.
#include <gtest/gtest.h>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/view/dialogue/ParentReferenceRenderer.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace brennic::dialogue {
namespace {

swf::DisplayObjectContainer* named_container(const char* name) {
    auto* c = new swf::DisplayObjectContainer();
    c->name = name;
    return c;
}

TEST(ParentReferenceRenderer, TheChildStandsInForTheObjectAtThePathAndFollowsItWhenItIsReplaced) {
    // A clip whose one child is "slot", beside a "portrait" holding the "face" to show in its place.
    auto file = disptest::load_file(swftest::cat({disptest::square(1), disptest::sprite(2, {swftest::place2(disptest::place(1, 1, "slot"))})}));
    auto* holder = new swf::DisplayObjectContainer();
    disptest::Owned owned(holder);
    swf::MovieClip* clip = disptest::instantiate(*file, 2);
    ASSERT_NE(clip, nullptr);
    clip->onParentFrame();
    holder->addChild(clip, true);
    swf::DisplayObjectContainer* portrait = named_container("portrait");
    holder->addChild(portrait, true);
    swf::DisplayObjectContainer* face = named_container("face");
    portrait->addChild(face, true);
    ASSERT_NE(clip->findChild("slot"), nullptr);

    Director director;
    Scene* scene = director.CreateScene("Office");
    auto* stand_in = scene->AddComponent<ReplaceWithParentReferenceRenderer>(scene->create_entity(), clip, std::string("portrait.face"),
                                                                             std::string("slot"));
    ASSERT_NE(stand_in, nullptr);
    stand_in->prerender();
    auto* reference = dynamic_cast<swf::ReferenceRenderer*>(clip->findChild("slot"));
    ASSERT_NE(reference, nullptr) << "the child's place holds the stand-in, under the child's name";
    EXPECT_EQ(reference->liveTarget(), face);
    EXPECT_TRUE(reference->owned()) << "the clip releases it with the frame that drops it";

    // The face released and another put at the same path: drawn from the next pass on.
    portrait->removeAllChildren();
    stand_in->prerender();
    EXPECT_EQ(reference->liveTarget(), nullptr);
    swf::DisplayObjectContainer* new_face = named_container("face");
    portrait->addChild(new_face, true);
    stand_in->prerender();
    EXPECT_EQ(reference->liveTarget(), new_face);
    EXPECT_EQ(clip->findChild("slot"), reference) << "one stand-in while it lives";

    // The clip's frames released the stand-in; once its child is there again, a new one takes its
    // place, and while the child is missing nothing stands anywhere.
    clip->removeAllChildren();
    stand_in->prerender();
    EXPECT_EQ(clip->findChild("slot"), nullptr);
    clip->addChild(named_container("slot"), true);
    stand_in->prerender();
    auto* again = dynamic_cast<swf::ReferenceRenderer*>(clip->findChild("slot"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->liveTarget(), new_face);

    // The clip released: the component ends with it.
    const PooledHandle<ReplaceWithParentReferenceRenderer> alive(stand_in);
    holder->removeAllChildren();
    stand_in->prerender();
    director.update();
    EXPECT_FALSE(alive.valid());
}

}  // namespace
}  // namespace brennic::dialogue
