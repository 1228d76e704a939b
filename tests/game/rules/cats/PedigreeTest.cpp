// Family records: kinship by the path rule, copies, the ready set, and the saved form.
#include <gtest/gtest.h>

#include "game/rules/cats/Pedigree.h"
#include "util/files/ByteStream.h"

using namespace brennic::cats;

namespace brennic {
namespace {

TEST(Pedigree, KinshipOfFoundersSiblingsCopiesAndUnknownCats) {
    Pedigree p;
    EXPECT_EQ(p.AddCat(1, -1, -1), 0.0);
    EXPECT_EQ(p.AddCat(2, -1, -1), 0.0);
    EXPECT_EQ(p.Kinship(1, 2), 0.0);
    EXPECT_EQ(p.Kinship(1, 1), 0.5);
    EXPECT_EQ(p.AddCat(3, 1, 2), 0.0);
    EXPECT_EQ(p.AddCat(4, 2, 1), 0.0);
    EXPECT_EQ(p.Kinship(3, 4), 0.25);
    EXPECT_EQ(p.Kinship(1, 3), 0.25);  // parent and kitten
    EXPECT_EQ(p.AddCat(5, 3, 4), 0.25);
    EXPECT_EQ(p.Kinship(5, 5), 0.625);
    EXPECT_EQ(p.Kinship(77, 3), 0.0);  // no entry: unrelated to everyone
    EXPECT_EQ(p.Kinship(77, 77), 0.5);
    p.AddCopy(6, 5);
    EXPECT_EQ(p.find(6)->inbreeding, 0.25);
    EXPECT_EQ(p.Kinship(6, 5), p.Kinship(5, 5));
    EXPECT_EQ(p.Kinship(6, 3), p.Kinship(5, 3));
    p.RemoveCat(2);
    EXPECT_FALSE(p.ready().count(2));
    ASSERT_NE(p.find(2), nullptr);  // the family tree still finds it
    p.RemoveCat(1);
    const size_t before = p.cached_pairs();
    p.PruneToReady();
    const size_t pruned = p.cached_pairs();
    EXPECT_LT(pruned, before) << "the pairs with 1, 2 or the unknown 77 are forgotten";
    p.KeepOnly({3, 4, 5, 6});
    EXPECT_EQ(p.cached_pairs(), pruned) << "the pruning kept exactly the pairs of the ready cats";
    p.KeepOnly({3, 4});
    EXPECT_EQ(p.cached_pairs(), 3u);  // (3, 3), (3, 4) and (4, 4) stay cached
    // Computed again from the parents, the copy is still its source by descent: the source's
    // kinship with itself, not that of a full sibling (0.375).
    EXPECT_EQ(p.Kinship(5, 6), 0.625);
    EXPECT_EQ(p.Kinship(6, 3), p.Kinship(5, 3));
    // A copy's kitten with a mate is as related to the copy's source as to the copy.
    EXPECT_EQ(p.AddCat(7, 6, 1), p.Kinship(5, 1));
    EXPECT_EQ(p.Kinship(7, 5), p.Kinship(7, 6));
}

// The copy keeps its source through the saved form, so its kinship comes back the same; a file
// of the first version (no sources) still reads.
TEST(Pedigree, ACopysSourceRoundTripsThroughTheSavedForm) {
    Pedigree p;
    p.AddCat(1, -1, -1);
    p.AddCat(2, -1, -1);
    p.AddCat(3, 1, 2);
    p.AddCat(4, 1, 2);
    p.AddCat(5, 3, 4);
    p.AddCopy(6, 5);
    ByteStream out;
    p.Write(out);
    Pedigree back;
    ByteStream in(out.data(), out.size());
    std::string error;
    ASSERT_TRUE(back.Read(in, &error)) << error;
    ASSERT_NE(back.find(6), nullptr);
    EXPECT_EQ(back.find(6)->source, 5);
    EXPECT_EQ(back.find(5)->source, -1);
    EXPECT_EQ(back.Kinship(5, 6), 0.625);

    ByteStream v1;
    v1.write(int32_t(1));
    v1.write(int64_t(1));
    for (int64_t w : {int64_t(9), int64_t(-1), int64_t(-1)}) v1.write(w);
    v1.write(0.0);
    v1.write(int64_t(1));
    v1.write(int64_t(9));
    Pedigree old;
    ByteStream v1_in(v1.data(), v1.size());
    ASSERT_TRUE(old.Read(v1_in, &error)) << error;
    ASSERT_NE(old.find(9), nullptr);
    EXPECT_EQ(old.find(9)->source, -1);
    EXPECT_EQ(old.ready().count(9), 1u);
}

TEST(Pedigree, SavedFormRoundTripsAndBadFilesAreRefused) {
    Pedigree p;
    p.AddCat(1, -1, -1);
    p.AddCat(2, -1, -1);
    p.AddCat(3, 1, 2);
    ByteStream out;
    p.Write(out);
    Pedigree back;
    ByteStream in(out.data(), out.size());
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.find(3)->parent_b, 2);
    EXPECT_EQ(back.ready(), p.ready());

    // A damaged file whose kitten is older than its parent: the walk still ends.
    ByteStream loop;
    loop.write(int32_t(1));
    loop.write(int64_t(2));
    for (int64_t v : {int64_t(5), int64_t(9), int64_t(-1)}) loop.write(v);
    loop.write(0.0);
    for (int64_t v : {int64_t(9), int64_t(5), int64_t(-1)}) loop.write(v);
    loop.write(0.0);
    loop.write(int64_t(0));
    Pedigree odd;
    ByteStream loop_in(loop.data(), loop.size());
    ASSERT_TRUE(odd.Read(loop_in));
    EXPECT_EQ(odd.Kinship(5, 9), 0.25);  // 5 as 9's parent counts; 9 as 5's parent does not

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    auto bytes_of = [](std::initializer_list<int64_t> words, int32_t version) {
        ByteStream s;
        s.write(version);
        for (int64_t w : words) s.write(w);
        return std::vector<uint8_t>(s.data(), s.data() + s.size());
    };
    const Case cases[] = {
        {"newer", bytes_of({0, 0}, 3), "pedigree version 3"},
        {"hostile count", bytes_of({int64_t(1) << 40}, 1), "entry count exceeds the file"},
        {"short", bytes_of({1, 3, -1, -1, 0}, 1), "ends early"},
    };
    for (const Case& c : cases) {
        Pedigree kept = p;
        ByteStream s(c.bytes.data(), int32_t(c.bytes.size()));
        std::string error;
        EXPECT_FALSE(kept.Read(s, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(kept.ready(), p.ready()) << c.what;
    }
}

}  // namespace
}  // namespace brennic
