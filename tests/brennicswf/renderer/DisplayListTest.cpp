// Display objects and containers: defaults, the matrix decomposition (with degenerate matrices),
// child slots and ownership (moving a child between parents), lookups, script properties,
// iteration, bounds with masks, cloning and the reference renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

using namespace brennic;
using namespace brennic::swf;
using disptest::Owned;

namespace {

// Looks at the four linear entries only. tx and ty are left out because a scale or an angle that
// goes wrong shows up as NaN or infinity in a, b, c or d.
bool finite(const Matrix3x2& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d);
}

// The object comes back with no parent, so the caller has to add it to a container or release it.
// Callers here pass string literals as names, so the text outlives the object. Without a bounds
// argument the rectangle is value-initialised.
DisplayObject* leaf(const char* name, Rect bounds = {}) {
    auto* o = new DisplayObject();
    o->name = name;
    o->bounds = bounds;
    return o;
}

TEST(DisplayObject, NewObjectDefaults) {
    // The two objects are created directly one after the other, with a first. The instance_id
    // check below relies on that: another object created in between would take the id expected for
    // b.
    Owned a(new DisplayObject()), b(new DisplayObject());
    const DisplayObject& o = *a.object;
    EXPECT_EQ(o.matrix, Matrix3x2::identity());
    EXPECT_EQ(o.color_transform, ColorTransform::identity());
    EXPECT_EQ(o.dictionary_index, -1);
    EXPECT_STREQ(o.name, "");
    EXPECT_EQ(o.display_flags, 0x6A) << "live, visible, not owned, children cullable";
    EXPECT_EQ(o.clip_flags, 0x33);
    EXPECT_TRUE(o.drawn());
    EXPECT_FALSE(o.owned());
    EXPECT_EQ(b.object->instance_id, o.instance_id + 1);
    EXPECT_EQ(a.object->root(), nullptr) << "a leaf without parent has no root";
}

// The braces of Matrix3x2 are filled in the order a, d, b, c, tx, ty, so {2, 3, 0, 0, 5, 6} means
// a = 2, d = 3, no turn and an offset of (5, 6). The quarter turn {0, 0, 1, -1, 0, 0} has b = 1
// and c = -1. In the degenerate row a and c are 1 while b and d are 0: both axes lie on one line
// and the determinant is 0.
struct DecomposeCase {
    const char* what;
    Matrix3x2 m;
    float scale_x, scale_y, rotation_degrees;
};

TEST(DisplayObject, DecomposesTheMatrix) {
    const DecomposeCase cases[] = {
        {"identity", {1, 1, 0, 0, 0, 0}, 1, 1, 0},
        {"mirrored x", {-1, 1, 0, 0, 0, 0}, -1, 1, 0},
        {"scaled", {2, 3, 0, 0, 5, 6}, 2, 3, 0},
        {"quarter turn", {0, 0, 1, -1, 0, 0}, 1, 1, 90},
        {"degenerate", {1, 0, 0, 1, 0, 0}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so that no scale or angle worked out for the previous matrix
        // can carry over into this one.
        Owned o(new DisplayObject());
        o.object->matrix = c.m;
        // getRotation() has to come first. The matrix was written straight into the field, and
        // scale_x, scale_y and skew are plain fields that hold this matrix's values only once a
        // call has decomposed it.
        EXPECT_NEAR(o.object->getRotation(), c.rotation_degrees, 1e-4);
        EXPECT_NEAR(o.object->scale_x, c.scale_x, 1e-6);
        EXPECT_NEAR(o.object->scale_y, c.scale_y, 1e-6);
        // The skew has no expected value of its own in the table; it only has to be a finite
        // number, which matters for the degenerate row, where a division by the zero scale would
        // spoil it.
        EXPECT_TRUE(std::isfinite(o.object->skew));
    }
}

TEST(DisplayObject, SettingRotationRebuildsFromTheScales) {
    Owned o(new DisplayObject());
    // The scales are not set anywhere; setRotation() must first recover 2 and 3 from this matrix.
    // At 90 degrees the x axis (2, 0) becomes (0, 2), giving a = 0 and b = 2, and the y axis (0,
    // 3) becomes (-3, 0), giving c = -3 and d = 0. The offset (7, 8) takes no part in the turn.
    o.object->matrix = {2, 3, 0, 0, 7, 8};
    o.object->setRotation(90);
    EXPECT_NEAR(o.object->matrix.a, 0, 1e-6);
    EXPECT_FLOAT_EQ(o.object->matrix.b, 2);
    EXPECT_FLOAT_EQ(o.object->matrix.c, -3);
    EXPECT_NEAR(o.object->matrix.d, 0, 1e-6);
    EXPECT_EQ(o.object->matrix.tx, 7);
    EXPECT_EQ(o.object->matrix.ty, 8);
}

// A scale of 0 says nothing about the angle. Decomposing must not divide by it, and a later
// setScale must give back the turned matrix instead of a NaN one.
TEST(DisplayObject, ZeroScaleKeepsTheAngleAndLaterScalesAreFinite) {
    Owned o(new DisplayObject());
    DisplayObject& d = *o.object;
    d.setRotation(30);
    // All four linear entries become 0 here, so from now on the 30 degrees can no longer be read
    // from the matrix and must be kept beside it.
    d.setScale(0, 0);
    EXPECT_TRUE(finite(d.matrix));
    EXPECT_EQ(d.matrix.a, 0);
    // Clearing kDecomposed forces the next call to decompose the matrix again, this time the zero
    // one. Without this step setScale() could go on using the stored values and the degenerate
    // path would not be reached.
    d.display_flags &= static_cast<uint8_t>(~kDecomposed); // as after a placement
    d.setScale(2, 2);
    ASSERT_TRUE(finite(d.matrix));
    EXPECT_NEAR(d.getRotation(), 30, 1e-3);
    // With the angle kept at 30, a = 2 * cos(30°), about 1.732. Had the angle been lost to 0, a
    // would be 2.
    EXPECT_NEAR(d.matrix.a, 2 * std::cos(30 * 3.14159265 / 180), 1e-4);

    // A placement of the zero matrix, then a rotation and a scale.
    d.matrix = {0, 0, 0, 0, 4, 4};
    d.display_flags &= static_cast<uint8_t>(~kDecomposed);
    // With both scales at 0 the turn cannot show in the matrix, so all that can be checked here is
    // that the result stays finite. The 45 degrees become visible after the next setScale(), where
    // a and b are cos and sin of 45°, both about 0.7071.
    d.setRotation(45);
    EXPECT_TRUE(finite(d.matrix));
    d.setScale(1, 1);
    ASSERT_TRUE(finite(d.matrix));
    EXPECT_NEAR(d.matrix.a, std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(d.matrix.b, std::sqrt(0.5), 1e-5);
}

TEST(DisplayObject, CopyPlacementTakesThePlacementFieldsAndFlags) {
    Owned a(new DisplayObject()), b(new DisplayObject());
    DisplayObject& from = *a.object;
    from.matrix = {2, 2, 0, 0, 1, 1};
    from.color_transform.mult[3] = 0.5f;
    from.blend_mode = 8;
    from.clip_depth = 4;
    from.bounds = {0, 10, 0, 20};
    from.name = "n";
    from.character_id = 7;
    from.dictionary_index = 2;
    from.ratio = 9;
    // The flags of the two objects are chosen to differ in each direction: the source lacks kLive
    // and has kNotOwned, the target has kLive and kNeverReleased. After the copy kLive is gone and
    // kCullSelf and kVisible have arrived, while kNotOwned is not taken over and kNeverReleased is
    // kept. Ownership and pinning therefore survive a change of placement.
    from.display_flags = kCullSelf | kVisible | kNotOwned; // not live
    DisplayObject& to = *b.object;
    to.display_flags = kLive | kNeverReleased;
    to.copyPlacement(from);
    EXPECT_EQ(to.matrix, from.matrix);
    EXPECT_EQ(to.color_transform, from.color_transform);
    EXPECT_EQ(to.blend_mode, 8);
    EXPECT_EQ(to.clip_depth, 4u);
    EXPECT_EQ(to.bounds.ymax, 20);
    EXPECT_STREQ(to.name, "n");
    EXPECT_EQ(to.character_id, 7);
    EXPECT_EQ(to.dictionary_index, 2);
    EXPECT_EQ(to.ratio, 9);
    EXPECT_EQ(to.display_flags, kCullSelf | kVisible | kNeverReleased) << "0x08 and 0x10 are the object's own";
}

TEST(DisplayObject, ConcatenatedMatrixBoundsAndRoot) {
    auto* outer = new DisplayObjectContainer();
    Owned keep(outer);
    auto* inner = new DisplayObjectContainer();
    // Only outer sits in an Owned holder. inner and child are added as owned, so they go when
    // outer is released and need no holder of their own.
    outer->addChild(inner, true);
    DisplayObject* child = leaf("c", {0, 10, 0, 10});
    inner->addChild(child, true);
    outer->matrix = {2, 2, 0, 0, 100, 0};
    inner->matrix = {1, 1, 0, 0, 5, 5};
    child->matrix = {1, 1, 0, 0, 1, 0};
    // The matrices apply from the child outwards. For x the child's offset 1 plus inner's 5 gives
    // 6, which outer doubles and shifts: 2 * 6 + 100 = 112. For y it is (0 + 5) * 2 + 0 = 10.
    const Matrix3x2 m = child->concatenatedMatrix();
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.tx, 100 + 2 * (5 + 1));
    EXPECT_EQ(m.ty, 10);
    // getBounds() goes through the child's own matrix alone: 0..10 shifted by tx = 1 is 1..11.
    // Neither the 5 of inner nor the scale of outer appears in it.
    const Rect r = child->getBounds();
    EXPECT_EQ(r.xmin, 1);
    EXPECT_EQ(r.xmax, 11);
    EXPECT_EQ(child->root(), outer);
    EXPECT_EQ(outer->root(), outer) << "a container without parent is its own root";
    EXPECT_EQ(child->nestingDepth(), 2);
}

// ---- slots and ownership ----

TEST(DisplayObjectContainer, FifthChildMovesTheSlotsToTheHeapInOrder) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* kids[5];
    for (int i = 0; i < 5; ++i) {
        kids[i] = new DisplayObject();
        c->addChild(kids[i], true);
        // The first four children fit the inline slots. The fifth, at i = 4, makes the list grow
        // to 6, and the pointers already stored must be carried over in the same order.
        EXPECT_EQ(c->children.capacity(), i < 4 ? 4u : 6u);
    }
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(c->children[i], kids[i]);
    // A reserve() below the current count also cuts the list: five children become three, and the
    // capacity falls from 6 back to the inline 4. The slots are only dropped; the objects that
    // stood in them are not released.
    c->children.reserve(3);
    EXPECT_EQ(c->children.capacity(), 4u) << "never below the inline four";
    EXPECT_EQ(c->children.size(), 3u);
    EXPECT_EQ(c->children[2], kids[2]);
    // The two cut off are still this container's children by their parent link: release them.
    kids[3]->parent = nullptr;
    // The parent link must be cleared before release(), because releasing a child also empties its
    // slot in the parent, and these two no longer have a slot there.
    kids[4]->parent = nullptr;
    DisplayObject::release(kids[3]);
    DisplayObject::release(kids[4]);
}

TEST(DisplayObjectContainer, SetChildAtBeyondTheCountFillsWithEmptySlots) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* o = new DisplayObject();
    // Unlike addChild(), setChildAt() takes no ownership argument, so ownership has to be set on
    // the object itself. New objects start with kNotOwned; clearing it hands this one to the
    // container.
    o->display_flags &= static_cast<uint8_t>(~kNotOwned);
    c->setChildAt(o, 10);
    // Index 10 in an empty container gives a count of 11. Slots 0 to 9 hold null, so code that
    // walks the children has to expect null entries.
    ASSERT_EQ(c->children.size(), 11u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(c->children[i], nullptr);
    EXPECT_EQ(c->children[10], o);
    EXPECT_EQ(o->parent, c);
    // Setting the same child again keeps it (and does not release it).
    DisplayObjectHandle h(o);
    // The slot's old occupant and the new child are the same owned object here. A setChildAt()
    // that released the occupant first would store a pointer to a dead object.
    c->setChildAt(o, 10);
    EXPECT_TRUE(h.valid());
    EXPECT_EQ(c->children[10], o);
}

TEST(DisplayObjectContainer, RemovingReleasesOnlyOwnedChildren) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* owned = new DisplayObject();
    DisplayObject* unowned = new DisplayObject();
    DisplayObject* pinned = new DisplayObject();
    pinned->display_flags |= kNeverReleased;
    c->addChild(owned, true);
    c->addChild(unowned, false);
    c->addChild(pinned, true);
    // The handles tell whether an object still lives without touching it; after the removals the
    // raw pointer owned must not be read any more.
    DisplayObjectHandle h_owned(owned), h_unowned(unowned), h_pinned(pinned);
    // Removing empties a slot and does not close the gap, so the indexes 0, 1 and 2 still address
    // the three original children. If the later slots moved down, the second call would hit pinned
    // and the third nothing.
    c->removeChildAt(0);
    c->removeChildAt(1);
    c->removeChildAt(2);
    EXPECT_FALSE(h_owned.valid());
    EXPECT_TRUE(h_unowned.valid());
    EXPECT_TRUE(h_pinned.valid());
    EXPECT_EQ(unowned->parent, nullptr);
    EXPECT_EQ(c->children.size(), 3u) << "the count stays";
    // The container left both of these alive and no longer refers to them, so it falls to the test
    // to give them up.
    DisplayObject::release(unowned);
    DisplayObject::release(pinned);
}

// A child added to a second container leaves the first one's slot: it has one parent and is
// released once. Moving an owned child with addChildInFreeSlot must not release it on the way.
TEST(DisplayObjectContainer, AddingAChildWithAParentMovesIt) {
    auto* first = new DisplayObjectContainer();
    auto* second = new DisplayObjectContainer();
    DisplayObject* child = new DisplayObject();
    first->addChild(child, true);
    swftest::LogCapture log;
    // The earlier parent gives up its slot without releasing the child, even though the child was
    // owned. The add is logged as a duplicate and still goes through.
    second->addChild(child, true);
    EXPECT_TRUE(log.contains("auto|Duplicate Add!"));
    EXPECT_EQ(first->children[0], nullptr);
    EXPECT_EQ(child->parent, second);

    DisplayObjectHandle h(child);
    // This container gets a child and loses it again, which leaves a count of 1 with slot 0 empty.
    // addChildInFreeSlot() then has a gap to use and puts the child at index 0 instead of
    // appending it.
    auto* third = new DisplayObjectContainer();
    third->addChild(new DisplayObject(), true);
    third->removeChildAt(0); // an empty slot to fill
    third->addChildInFreeSlot(child, true);
    ASSERT_TRUE(h.valid()) << "moved, not released";
    EXPECT_EQ(third->children[0], child);
    EXPECT_EQ(second->children[0], nullptr);

    // The two former parents go first. If either still held the child in a slot, or counted itself
    // as its owner, the child would die here and the check after these two calls would fail.
    DisplayObject::release(first);
    DisplayObject::release(second);
    EXPECT_TRUE(h.valid());
    DisplayObject::release(third);
    EXPECT_FALSE(h.valid()) << "released once, by its last parent";
}

TEST(DisplayObjectContainer, ReleasingAChildEmptiesItsParentsSlot) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* child = new DisplayObject();
    // The child is added as not owned, so releasing it by hand is legitimate, and the slot must
    // become null rather than keep a pointer to a released object.
    c->addChild(child, false);
    DisplayObject::release(child);
    EXPECT_EQ(c->children[0], nullptr);
}

// What a walk of a subtree found holds until the count at its top moves: every child added,
// removed, replaced or released anywhere below counts at every container above it, and what
// leaves the structure alone (a move, hiding, emptying an empty slot) does not.
TEST(DisplayObjectContainer, EveryChangeOfTheChildrenBelowCountsAtEachContainerAbove) {
    Owned top_holder(new DisplayObjectContainer());
    Owned outside_holder(new DisplayObjectContainer());
    auto* top = static_cast<DisplayObjectContainer*>(top_holder.object);
    auto* outside = static_cast<DisplayObjectContainer*>(outside_holder.object);
    auto* mid = new DisplayObjectContainer();
    auto* deep = new DisplayObjectContainer();
    top->addChild(mid, true);
    mid->addChild(deep, true);
    DisplayObject* first = new DisplayObject();
    deep->addChild(first, true);
    DisplayObject* added = nullptr;
    DisplayObject* freed = nullptr;
    // The changes run in table order and build on one another. The lambdas capture by reference,
    // so a later row sees the pointer that an earlier row stored in added or freed. Moving a row
    // can leave one of them null or pointing to a released object. The row that removes everything
    // stays last, since it releases deep, which the rows before it use.
    struct Change {
        const char* what;
        std::function<void()> make;
        bool counts;
    };
    const Change changes[] = {
        {"a child added deep below", [&] { deep->addChild(added = new DisplayObject(), true); }, true},
        {"a slot set", [&] { deep->setChildAt(new DisplayObject(), 5); }, true},
        {"a slot emptied", [&] { deep->removeChildAt(5); }, true},
        {"an empty slot emptied again", [&] { deep->removeChildAt(5); }, false},
        {"a free slot filled", [&] { deep->addChildInFreeSlot(freed = new DisplayObject(), true); }, true},
        {"a child replaced", [&] { deep->replaceChild(first, new DisplayObject()); }, true},
        {"a child released", [&] { DisplayObject::release(added); }, true},
        {"a child moved to another parent", [&] { outside->addChild(freed, true); }, true},
        {"a container moved and hidden",
         [&] {
             deep->matrix.tx = 40;
             deep->display_flags &= static_cast<uint8_t>(~kVisible);
         },
         false},
        {"everything removed", [&] { mid->removeAllChildren(); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Both counters are read again for each row, and only a difference is asked for. A single
        // change may raise a counter by more than one, as a replacement or a move could, without
        // failing the test.
        const uint32_t top_before = top->subtree_changes, mid_before = mid->subtree_changes;
        c.make();
        EXPECT_EQ(top->subtree_changes != top_before, c.counts);
        EXPECT_EQ(mid->subtree_changes != mid_before, c.counts);
    }
    // freed leaves deep and enters outside in one call, so both trees have to notice. The loop
    // watches the side it leaves through top and mid; this line covers the side it joins.
    EXPECT_GT(outside->subtree_changes, 0u) << "the parent a child moves to counts it too";
}

TEST(DisplayObjectContainer, ReplaceChildTakesThePlacementAndOwnership) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* old_child = leaf("part");
    old_child->matrix.tx = 12;
    c->addChild(new DisplayObject(), true);
    c->addChild(old_child, true);
    DisplayObjectHandle h_old(old_child);
    // The new object has default placement and starts as not owned. The tx of 12, the name and
    // owned() checked below can therefore only have come from old_child through replaceChild().
    DisplayObject* fresh = new DisplayObject();
    c->replaceChild(old_child, fresh);
    EXPECT_FALSE(h_old.valid());
    EXPECT_EQ(c->children[1], fresh);
    EXPECT_EQ(fresh->matrix.tx, 12);
    EXPECT_STREQ(fresh->name, "part");
    EXPECT_TRUE(fresh->owned());
    DisplayObject* stranger = new DisplayObject();
    c->replaceChild(stranger, new DisplayObject()); // not a child: nothing
    EXPECT_EQ(c->children.size(), 2u);
    DisplayObject::release(stranger);
}

TEST(DisplayObjectContainer, DisablingChildrenAroundAName) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    const char* names[] = {"a", "b", "mark", "c", "mark", "d"};
    for (const char* n : names)
        c->addChild(leaf(n), true);
    // Everything behind the first "mark" is switched off unless it bears the name too. Of a, b,
    // mark, c, mark, d that hits c in slot 3 and d in slot 5, which reads 111010.
    c->disableChildrenAfter("mark");
    std::string live;
    for (uint32_t i = 0; i < c->children.size(); ++i)
        live += (c->children[i]->display_flags & kLive) ? "1" : "0";
    EXPECT_EQ(live, "111010") << "the same name stays live";
    // All children are made live again before each next call. The disable calls only switch
    // children off, so results would otherwise mix.
    for (uint32_t i = 0; i < c->children.size(); ++i)
        c->children[i]->display_flags |= kLive;
    // This direction stops at the first "mark": only a and b in front of it go off, which reads
    // 001111. The c between the two marks stays live, unlike in the call above.
    c->disableChildrenBefore("mark");
    live.clear();
    for (uint32_t i = 0; i < c->children.size(); ++i)
        live += (c->children[i]->display_flags & kLive) ? "1" : "0";
    EXPECT_EQ(live, "001111");
    // A name no child bears: nothing comes after it, everything before it.
    for (uint32_t i = 0; i < c->children.size(); ++i)
        c->children[i]->display_flags |= kLive;
    c->disableChildrenAfter("none");
    live.clear();
    for (uint32_t i = 0; i < c->children.size(); ++i)
        live += (c->children[i]->display_flags & kLive) ? "1" : "0";
    EXPECT_EQ(live, "111111");
    // With no match there is no place to stop, so all six children are switched off. A misspelt
    // name thus hides everything here, while the same mistake in disableChildrenAfter() changes
    // nothing.
    c->disableChildrenBefore("none");
    live.clear();
    for (uint32_t i = 0; i < c->children.size(); ++i)
        live += (c->children[i]->display_flags & kLive) ? "1" : "0";
    EXPECT_EQ(live, "000000");
}

// ---- lookup ----

TEST(DisplayObjectContainer, PathsFollowDirectChildrenWhileFindSearchesDeep) {
    Owned holder(new DisplayObjectContainer());
    auto* root = static_cast<DisplayObjectContainer*>(holder.object);
    auto* x = new DisplayObjectContainer();
    x->name = "x";
    auto* a = new DisplayObjectContainer();
    a->name = "a";
    root->addChild(x, true);
    root->addChild(a, true);
    // Two children named "b" sit at the same depth under different parents. x takes slot 0 and a
    // slot 1, which lets the checks tell a search by slot order from a walk along the path.
    DisplayObject* deep_b = leaf("b");
    x->addChild(deep_b, true);
    DisplayObject* a_b = leaf("b");
    a->addChild(a_b, true);
    EXPECT_EQ(root->getChildByPath("a.b"), a_b);
    EXPECT_EQ(root->getChildByPath("b"), nullptr) << "b is no direct child";
    EXPECT_EQ(root->findChild("b"), deep_b) << "the earliest slot's subtree first";
    // The search finds a first and takes b from it. The b under x is not returned, although a
    // search for "b" alone meets it first.
    EXPECT_EQ(root->findChild("a.b"), a_b);
    EXPECT_EQ(root->findChild("b.a"), nullptr) << "a leaf has no children";
    EXPECT_EQ(root->findChildById(a_b->instance_id), a_b);
    EXPECT_EQ(root->findChildById(-5), nullptr);
    EXPECT_EQ(root->getChildByName("a"), a);
}

TEST(DisplayObjectContainer, ScriptPropertiesReadAndWrite) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    DisplayObject* kid = leaf("kid");
    c->addChild(kid, true);
    c->matrix = {1, 1, 0, 0, 3, 4};
    EXPECT_EQ(c->GetVariable("_x").to_number(), 3);
    EXPECT_EQ(c->GetVariable("_y").type, Param::Double);
    EXPECT_EQ(c->GetVariable("this").to_pointer(), c);
    // An empty name means the object itself, just like "this", while a name that matches nothing
    // gives Undefined.
    EXPECT_EQ(c->GetVariable("").to_pointer(), c);
    EXPECT_EQ(c->GetVariable("_parent").to_pointer(), nullptr);
    EXPECT_EQ(c->GetVariable("kid").to_pointer(), kid);
    EXPECT_EQ(c->GetVariable("_alpha").type, Param::Float);
    EXPECT_EQ(c->GetVariable("_name").to_string(), "");
    EXPECT_EQ(c->GetVariable("nothing").type, Param::Undefined);

    c->SetVariable("_rotation", Param::from_double(90));
    // The script scale is a plain factor, not a percentage: 2 doubles the x axis. After the
    // quarter turn the matrix has b = 1 and c = -1; scaling x changes only a and b, so b becomes 2
    // and c stays -1.
    c->SetVariable("_xscale", Param::from_int(2));
    EXPECT_NEAR(c->matrix.a, 0, 1e-6);
    EXPECT_FLOAT_EQ(c->matrix.b, 2);
    EXPECT_FLOAT_EQ(c->matrix.c, -1) << "c and d keep the y scale";
    EXPECT_NEAR(c->GetVariable("_rotation").to_number(), 90, 1e-4);
    c->SetVariable("_visible", Param::from_bool(false));
    EXPECT_FALSE(c->display_flags & kVisible);
    c->SetVariable("score", Param::from_int(12));
    EXPECT_EQ(c->GetVariable("score").to_int(), 12);
    // Script variables live in bindings, outside the object's own fields. The pointer is checked
    // with ASSERT because the next line goes through it.
    ASSERT_TRUE(c->bindings);
    EXPECT_EQ(c->bindings->variables.count("score"), 1u);
}

TEST(DisplayObjectContainer, SettingTheNameWarnsAndKeepsIt) {
    swftest::LogCapture log;
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    c->name = "panel";
    c->SetVariable("_name", Param("x"));
    EXPECT_STREQ(c->name, "panel");
    // Reading gives the old name as well. If "x" had been stored as an ordinary variable, bindings
    // would exist, which the last check of this test rules out.
    EXPECT_EQ(c->GetVariable("_name").to_string(), "panel");
    EXPECT_TRUE(log.contains("auto|SETTING _name DONT WORK CURRENTLY: clip \"panel\" keeps its name, not \"x\""));
    EXPECT_FALSE(c->bindings) << "the name is no variable either";
}

// ---- iteration ----

TEST(DisplayObjectContainer, StopInsideANestedContainerEndsOnlyThatLoop) {
    Owned holder(new DisplayObjectContainer());
    auto* root = static_cast<DisplayObjectContainer*>(holder.object);
    auto* inner = new DisplayObjectContainer();
    inner->name = "inner";
    root->addChild(inner, true);
    inner->addChild(leaf("stop"), true);
    inner->addChild(leaf("never"), true);
    root->addChild(leaf("after"), true);
    root->addChild(leaf(""), true);
    std::vector<std::string> seen;
    // The final argument false visits unnamed children too, which is why the empty name is in the
    // list. Stop at "stop" skips its sibling "never" but is not passed up: the outer loop goes on
    // to "after", and the whole call returns Continue.
    const auto r = root->iterateChildren(
        [&](DisplayObject* o) {
            seen.push_back(o->name);
            return std::string(o->name) == "stop" ? IterateChildrenNext::Stop : IterateChildrenNext::Continue;
        },
        false);
    EXPECT_EQ(r, IterateChildrenNext::Continue);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "stop", "after", ""}));
    seen.clear();
    root->iterateChildren(
        [&](DisplayObject* o) {
            seen.push_back(o->name);
            return IterateChildrenNext::SkipChildren;
        },
        true);
    // "stop" is missing because SkipChildren keeps the walk out of inner, and the unnamed child is
    // missing because of the final true.
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "after"})) << "named only, not descending";
}

// ---- bounds ----

TEST(DisplayObjectContainer, VisibleBoundsCutContentByItsMask) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    c->bounds = {-1, -1, -1, -1};
    DisplayObject* mask = leaf("mask", {0, 10, 0, 10});
    // The mask sits in slot 0 and its clip depth of 2 makes it cover slots 1 and 2. The order of
    // the addChild() calls below decides which content is cut.
    mask->clip_depth = 2;
    mask->display_flags &= static_cast<uint8_t>(~kVisible); // hidden masks count too
    DisplayObject* outside = leaf("outside", {20, 30, 20, 30});
    c->addChild(mask, true);
    c->addChild(outside, true);
    // 20..30 and the mask's 0..10 do not meet, so no child contributes. The -1 values given to the
    // container above make this fallback easy to tell from a real result.
    const Rect none = c->visibleBounds();
    EXPECT_EQ(none.xmin, -1) << "only content outside the mask: the container's own bounds";
    DisplayObject* inside = leaf("inside", {5, 15, 5, 15});
    c->addChild(inside, true); // slot 2, still under the mask (clip depth 2)
    Rect r = c->visibleBounds();
    // inside covers 5..15 and the mask 0..10, so 5..10 is left. The mask's own area does not
    // count, otherwise xmin would be 0.
    EXPECT_EQ(r.xmin, 5);
    EXPECT_EQ(r.xmax, 10);
    DisplayObject* free = leaf("free", {40, 50, 0, 1});
    c->addChild(free, true); // slot 3: the mask has closed
    r = c->visibleBounds();
    EXPECT_EQ(r.xmin, 5);
    // free adds its full 40..50, because no mask covers slot 3. Joined with 5..10 this gives
    // 5..50.
    EXPECT_EQ(r.xmax, 50);
    // localBounds() ignores masking and joins the plain bounds of the children. The xmin of 0
    // comes from the mask object itself, although it is hidden, and the xmax of 50 from free.
    const Rect local = c->localBounds();
    EXPECT_EQ(local.xmin, 0);
    EXPECT_EQ(local.xmax, 50);
}

// ---- queries and cloning ----

TEST(DisplayObjectContainer, QueriesFollowTheChildren) {
    Owned holder(new DisplayObjectContainer());
    auto* c = static_cast<DisplayObjectContainer*>(holder.object);
    EXPECT_FALSE(c->hasDrawableContent());
    EXPECT_TRUE(c->isStill());
    c->addChild(new DisplayObject(), true);
    EXPECT_TRUE(c->hasDrawableContent());
    // The child stays in place and live; clearing kLive on the container alone is enough for it to
    // report nothing drawable.
    c->display_flags &= static_cast<uint8_t>(~kLive);
    EXPECT_FALSE(c->hasDrawableContent());
    EXPECT_TRUE(c->isStill());
}

TEST(DisplayObjectContainer, CloneSkipsHiddenChildrenAndKeepsSlots) {
    // Children are clips: a plain object (a shape without its drawing) has no copy.
    auto f = disptest::load_file(swftest::cat(
        {disptest::sprite(1, {{}}), disptest::sprite(2, {swftest::cat({swftest::place2(disptest::place(1, 1, "one")),
                                                                        swftest::place2(disptest::place(2, 1, "two"))})})}));
    ASSERT_TRUE(f->ok()) << f->error;
    MovieClip* clip = disptest::instantiate(*f, 2);
    ASSERT_NE(clip, nullptr);
    // Declared after f, so it is destroyed before it: the clip goes while the file it was made
    // from still exists.
    Owned keep(clip);
    clip->gotoFrame(0);
    ASSERT_NE(clip->childAt(2), nullptr);
    clip->childAt(2)->display_flags &= static_cast<uint8_t>(~kVisible);
    clip->matrix.tx = 9;
    DisplayObject* copy = clip->clone();
    Owned keep_copy(copy);
    ASSERT_EQ(copy->kind(), 1) << "a clone of a clip is a still container";
    auto* c = static_cast<DisplayObjectContainer*>(copy);
    // The hidden child is not closed up in the copy. Slot 2 stays as an empty slot, so the counts
    // match and an index means the same place in the clip and in its clone.
    EXPECT_EQ(c->children.size(), clip->children.size());
    ASSERT_NE(c->childAt(1), nullptr);
    EXPECT_STREQ(c->childAt(1)->name, "one");
    EXPECT_TRUE(c->childAt(1)->owned());
    EXPECT_EQ(c->childAt(2), nullptr);
    EXPECT_EQ(c->matrix.tx, 9);
}

TEST(ReferenceRenderer, FollowsItsTargetWhileItLives) {
    auto* target = new DisplayObjectContainer();
    target->bounds = {0, 5, 0, 5};
    target->addChild(leaf("t", {0, 8, 0, 8}), true);
    Owned ref_holder(new ReferenceRenderer());
    auto* ref = static_cast<ReferenceRenderer*>(ref_holder.object);
    ref->bounds = {1, 2, 3, 4};
    ref->matrix.tx = 3;
    ref->setTarget(target);
    // The 8 is the extent of the target's child. It is neither the target's own xmax of 5 nor the
    // 2 set on the reference, so the answer comes from the target's content.
    EXPECT_EQ(ref->localBounds().xmax, 8);
    ref->draw_with_target_placement = true;
    // The clone is a container that holds a copy of the target. It takes the reference's own tx of
    // 3, and since it owns its content it can be released without touching the target.
    DisplayObject* copy = ref->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind(), 1);
    EXPECT_EQ(copy->matrix.tx, 3);
    auto* holder = static_cast<DisplayObjectContainer*>(copy);
    ASSERT_NE(holder->first_child(), nullptr);
    EXPECT_TRUE(holder->first_child()->owned()) << "the holder owns the copy it made";
    DisplayObject::release(copy);
    // The reference does not own its target, so the test releases it here. From then on
    // liveTarget() must give null instead of a stale pointer; the bounds fall back to the
    // reference's own {1, 2, 3, 4}, and clone() has nothing to copy and returns null, which
    // callers must check.
    DisplayObject::release(target);
    EXPECT_EQ(ref->liveTarget(), nullptr);
    EXPECT_EQ(ref->localBounds().xmin, 1) << "its own bounds once the target is gone";
    EXPECT_EQ(ref->visibleBounds().ymax, 4);
    EXPECT_EQ(ref->clone(), nullptr);
}

} // namespace
