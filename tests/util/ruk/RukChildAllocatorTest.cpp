// A read document's children live in parts of one slab: parts outlive the document that made
// them, may be freed in any thread, outgrow their room, and the slab goes with its last part.
// The sanitized build sees a part read after its slab went.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RukErrorCapture.h"
#include "util/ruk/RukChildAllocator.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using brennic::test::RukErrorCapture;
using brennic::test::load_clean;

namespace {

// The cats stand in the order tom, ada, bo, which the thread test relies on when it frees them as
// 0, 1 and 2. The objects and arrays nest down to stats and tags, and bo's tags are empty, so a
// document of this text has children at several levels as well as an array with none.
const char* const kRoster =
    "cats {\n"
    "  tom { class fighter stats { hp 12 speed 3 } tags [ stray loud ] }\n"
    "  ada { class mage stats { hp 7 speed 4 } tags [ quiet ] }\n"
    "  bo { class thief stats { hp 9 speed 5 } tags [ ] }\n"
    "}\n";

TEST(RukChildSlab, PartsOutliveTheirDocumentAndTheSlabGoesWithTheLast) {
    // The count is compared with its value at the start and not with zero, so a slab that
    // something else keeps alive does not disturb the test.
    const size_t before = ruk_child_slabs_alive();
    RukObject kept;
    {
        RukObject root = load_clean(kRoster);
        EXPECT_EQ(ruk_child_slabs_alive(), before + 1);
        // Only ada is moved out. Tom, bo and the root go at the closing brace, so from there on
        // kept alone holds the slab.
        kept = std::move(root.child_ref("cats").child_ref("ada"));
    }
    // The slab stays while the moved-out cat holds parts of it.
    EXPECT_EQ(ruk_child_slabs_alive(), before + 1);
    EXPECT_EQ(kept.child("class").get_string(), "mage");
    EXPECT_EQ(kept.child("stats").child("speed").get_int(), 4);
    EXPECT_EQ(kept.child("tags").item(0).get_string(), "quiet");
    // Assigning an empty node frees the last parts at once, without waiting for kept to leave its
    // scope.
    kept = RukObject();
    EXPECT_EQ(ruk_child_slabs_alive(), before);
}

TEST(RukChildSlab, ACopyIsItsOwnAndGrowingLeavesTheSlab) {
    const size_t before = ruk_child_slabs_alive();
    RukObject copy;
    {
        RukObject root = load_clean(kRoster);
        // This copies the cats, since child is used here only for reading. The copy is still alive
        // when the count is back at its start below, so none of its children may lie in the
        // document's slab.
        copy = root.child("cats");
        // Outgrowing a part moves the children to the heap; the part goes back.
        RukObject& tags = root.child_ref("cats").child_ref("tom").child_ref("tags");
        // Two tags were read and forty are added, so tag39 lands at index 41. Index 1 must still
        // read loud, which shows that the elements already there came along in the move.
        for (int i = 0; i < 40; ++i) {
            RukObject& tag = tags.children.emplace_back();
            tag.type = RukObject::Type::String;
            tag.string_value = "tag" + std::to_string(i);
        }
        EXPECT_EQ(tags.item(1).get_string(), "loud");
        EXPECT_EQ(tags.item(41).get_string(), "tag39");
    }
    EXPECT_EQ(ruk_child_slabs_alive(), before);
    EXPECT_EQ(copy.child("tom").child("stats").child("hp").get_int(), 12);
    EXPECT_EQ(copy.child("bo").child("class").get_string(), "thief");
}

TEST(RukChildSlab, TwoThreadsMayFreePartsAtOnce) {
    const size_t before = ruk_child_slabs_alive();
    RukObject root = load_clean(kRoster);
    // Only the vector of cats is taken out, and the root is then emptied. The slab now hangs on
    // that vector's own room and on what the three cats hold below it.
    RukObject::Children cats = std::move(root.child_ref("cats").children);
    root = RukObject();
    // The threads write to different elements, so they share no node. What they do share is the
    // slab that the freed children belong to.
    std::thread first([&cats] { cats[0] = RukObject(); });
    std::thread second([&cats] {
        cats[1] = RukObject();
        cats[2] = RukObject();
    });
    first.join();
    second.join();
    // All three cats are empty by now, but the vector still has room for three nodes, and that
    // room is itself a part of the slab.
    EXPECT_EQ(ruk_child_slabs_alive(), before + 1);
    cats = RukObject::Children();
    EXPECT_EQ(ruk_child_slabs_alive(), before);
}

TEST(RukChildSlab, AnotherThreadMayFreeTheFirstPartsOrTheLast) {
    for (const bool thread_frees_last : {false, true}) {
        SCOPED_TRACE(thread_frees_last ? "the thread frees the last parts" : "the thread frees the first parts");
        const size_t before = ruk_child_slabs_alive();
        RukObject root = load_clean(kRoster);
        RukObject tom = std::move(root.child_ref("cats").child_ref("tom"));
        RukObject& away = thread_frees_last ? tom : root;
        RukObject& here = thread_frees_last ? root : tom;
        here = RukObject();
        // The thread is joined within the same statement, so its freeing is over before the count
        // is read and before the next turn reuses the names.
        std::thread([&away] { away = RukObject(); }).join();
        EXPECT_EQ(ruk_child_slabs_alive(), before);
    }
}

TEST(RukChildSlab, ReadingsThatFailOrOutgrowTheirCountsGiveTheirPartsBack) {
    struct Case {
        const char* text;
        bool reports;
    };
    const Case cases[] = {
        // A bracket standing as a key: the object reads more children than its count said.
        {"o { [x] 1 }", false},
        {"a { b [ 1 2", true},
        {"a [ { } ] } ] extra", true},
        {"x { y { z [1 2 3 [4 5 {", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t before = ruk_child_slabs_alive();
        {
            RukErrorCapture capture;
            // With the capture in place a faulty text reports and returns. The initial handler
            // would throw, and the check of the reports would not be reached.
            const RukObject root = RukObject::load_from_text(c.text);
            EXPECT_EQ(!capture.errors.empty(), c.reports);
            if (!c.reports) {
                // Inside an object the tokens are taken in pairs, so "[x] 1" gives the key "["
                // with the value x and the key "]" with the value 1.
                EXPECT_EQ(root.child("o").child("[").get_string(), "x");
                EXPECT_EQ(root.child("o").child("]").get_int(), 1);
            }
        }
        EXPECT_EQ(ruk_child_slabs_alive(), before);
    }
}

TEST(RukChildSlab, AReadingCutShortByAThrowingHandlerLeavesNoSlab) {
    const size_t before = ruk_child_slabs_alive();
    {
        RukErrorCapture capture;
        // The capture is made first because its destructor puts back the handlers it saved,
        // including the one replaced here. Without it the throwing handler would stay for later
        // tests.
        ruk_error_callback() = [](const std::string& message) { throw std::runtime_error(message); };
        EXPECT_THROW(RukObject::load_from_text("kept { a 1 } broken { d [ 3 4"), std::runtime_error);
    }
    EXPECT_EQ(ruk_child_slabs_alive(), before);
    EXPECT_EQ(load_clean("after { x 1 }").child("after").child("x").get_int(), 1);
}

TEST(RukChildSlab, ADocumentReadByAnErrorHandlerTakesASlabOfItsOwn) {
    const size_t before = ruk_child_slabs_alive();
    RukObject inner;
    RukObject outer;
    {
        RukErrorCapture capture;
        ruk_error_callback() = [&](const std::string& message) {
            // The message is stored before the size is tested, so the nested reading starts on the
            // first report and on no later one.
            capture.errors.push_back(message);
            if (capture.errors.size() == 1) inner = RukObject::load_from_text("deep { list [1 2 three] }");
        };
        outer = RukObject::load_from_text("kept { a 1 b { c 2 } } broken { d [ 3 4");
        // Every level left open says so; the first is the innermost.
        ASSERT_EQ(capture.errors.size(), 3u);
        // The text ends inside d's array, which reports first, and then the object broken around
        // it reports its own missing bracket.
        EXPECT_EQ(capture.errors[0], "RUK ERROR: missing a ']' somewhere");
        EXPECT_EQ(capture.errors[1], "RUK ERROR: missing a '}' somewhere");
    }
    EXPECT_EQ(inner.child("deep").child("list").item(2).get_string(), "three");
    // One unclosed level voids the whole result: even the finished entry kept is not handed out.
    EXPECT_FALSE(outer.exists());
    outer = RukObject();
    inner = RukObject();
    EXPECT_EQ(ruk_child_slabs_alive(), before);
}

}  // namespace
