// Safe pointers: nulling on target destruction, registry bookkeeping, copies and moves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "util/memory/SafePointer.h"

using brennic::safe_pointer;
using brennic::safe_pointer_anchor;
using brennic::safe_pointer_registered_count;

namespace {

// Creates and destroys small targets and reads the registry's count for their anchors. The address
// of the anchor inside a target is the key under which its pointers are registered; -1 means no
// entry, 0 an entry with no pointers left. Tests that check the registry after the target's death
// keep it in a unique_ptr and save the anchor's address first.
struct ListenerInfo {
    int volume = 0;
    safe_pointer_anchor safe_anchor;
};
using Ptr = safe_pointer<ListenerInfo, ListenerInfo>;

}  // namespace

TEST(SafePointer, DestroyingAnUnwatchedTargetDoesNothing) {
    auto t = std::make_unique<ListenerInfo>();
    const void* anchor = &t->safe_anchor;
    t.reset();
    EXPECT_EQ(safe_pointer_registered_count(anchor), -1);
}

TEST(SafePointer, DestroyingTheTargetNullsEveryPointerAndDropsTheEntry) {
    auto t = std::make_unique<ListenerInfo>();
    const void* anchor = &t->safe_anchor;
    Ptr a(t.get()), b(t.get()), c(t.get());
    EXPECT_EQ(safe_pointer_registered_count(anchor), 3);
    t.reset();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(safe_pointer_registered_count(anchor), -1);
}

TEST(SafePointer, SetWithTheSameTargetChangesNothingAndNullOnlyUnregisters) {
    ListenerInfo t;
    Ptr a(&t);
    // A second registration here would make the count 2.
    a.set(&t);
    EXPECT_EQ(safe_pointer_registered_count(&t.safe_anchor), 1);
    a.set(nullptr);
    EXPECT_EQ(safe_pointer_registered_count(&t.safe_anchor), 0) << "the entry stays, empty";
}

TEST(SafePointer, PointerDestroyedFirstLeavesAnEmptyEntryUntilTheTargetDies) {
    auto t = std::make_unique<ListenerInfo>();
    const void* anchor = &t->safe_anchor;
    { Ptr a(t.get()); }
    // The entry is dropped by the target's destruction, not by the last pointer leaving.
    EXPECT_EQ(safe_pointer_registered_count(anchor), 0);
    t.reset();
    EXPECT_EQ(safe_pointer_registered_count(anchor), -1);
}

TEST(SafePointer, UnregisteringFromAnAnchorWithoutEntryLeavesAnEmptyEntry) {
    ListenerInfo t;
    Ptr stray;
    brennic::safe_pointer_unregister(&t.safe_anchor, &stray);
    EXPECT_EQ(safe_pointer_registered_count(&t.safe_anchor), 0);
}

// A copied or moved pointer must be cleared with the others; an unregistered copy would keep
// pointing at the dead target.
TEST(SafePointer, CopiesAndMovesAreRegisteredAndCleared) {
    auto t = std::make_unique<ListenerInfo>();
    Ptr original(t.get());
    Ptr copy(original);
    Ptr assigned;
    assigned = original;
    Ptr moved_from(t.get());
    Ptr moved(std::move(moved_from));
    std::vector<Ptr> many(3, original);  // copies made by a container
    // Growing builds three new pointers and destroys the old ones, so the registrations must
    // follow the new addresses or t.reset() would write to freed memory.
    many.reserve(100);                   // and moved again when it grows
    EXPECT_EQ(moved_from.get(), nullptr);
    // original, copy, assigned, moved and the three in many make 7; moved_from gave up its
    // registration.
    EXPECT_EQ(safe_pointer_registered_count(&t->safe_anchor), 7);
    t.reset();
    for (const Ptr* p : {&original, &copy, &assigned, &moved, &many[0], &many[1], &many[2]})
        EXPECT_EQ(p->get(), nullptr);
}

TEST(SafePointer, RetargetingMovesTheRegistration) {
    ListenerInfo a, b;
    Ptr p(&a);
    // The pointer must leave a's entry, or a's end would null it while it aims at b.
    p.set(&b);
    EXPECT_EQ(safe_pointer_registered_count(&a.safe_anchor), 0);
    EXPECT_EQ(safe_pointer_registered_count(&b.safe_anchor), 1);
}
