// ByteStream: encodings checked byte for byte against the format, bounds, growth and LZ4 blocks
// cross-checked with liblz4 called directly.
#include "util/files/ByteStream.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lz4.h>

#include "util/files/ByteStreamStringTable.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

using Bytes = std::vector<uint8_t>;

// Returns a copy, so the result stays usable after the stream's buffer grows, is compressed or
// goes away.
Bytes bytes_of(const ByteStream& s) { return Bytes(s.data(), s.data() + s.size()); }

// Builds the 8-byte little-endian number by shifts alone, so the expected bytes don't come from
// the code under test or from the host's byte order. The cast to unsigned comes before the shift
// so that negative values work too: -3 gives FD followed by seven FF bytes.
Bytes le64(int64_t v) {
    Bytes b(8);
    for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(uint64_t(v) >> (8 * i));
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Switches the stream to checked mode, in which a failed operation throws ByteStreamError, and
// turns the outcome into a string that the tests can compare. Only that type is caught: an
// allocation failure or other exception escapes and fails the test instead of passing as a stream
// error. The stream stays checked afterwards.
template <class F> std::string checked_failure(ByteStream& s, F&& op) {
    s.set_checked(true);
    try {
        op();
    } catch (const ByteStreamError& e) {
        return e.what();
    }
    return "no failure";
}

// When a write needs more room than there is, the new capacity is one and a half times the bytes
// needed, not one and a half times the old capacity. Four bytes give 6. For the 8-byte writes, 8
// needed gives 12, 16 gives 24, 24 just fits and changes nothing, and 32 gives 48.
TEST(ByteStream, WriteBufferGrowsByHalfAgainOfTheNeed) {
    ByteStream one;
    const uint32_t v4 = 7;
    one.write(v4);
    EXPECT_EQ(one.buffer.capacity, 6u);
    EXPECT_EQ(one.buffer.count, 4u);

    ByteStream s;
    const uint64_t v8 = 1;
    std::vector<uint32_t> caps;
    for (int i = 0; i < 4; ++i) {
        s.write(v8);
        caps.push_back(s.buffer.capacity);
    }
    EXPECT_EQ(caps, (std::vector<uint32_t>{12, 24, 24, 48}));
    EXPECT_EQ(s.size(), 32);
}

// The source pointer lies inside the stream's own buffer. The second write needs 8 bytes with a
// capacity of 6, so the buffer moves while it is also being read from. The third copies bytes 2 to
// 5 of "abcdabcd", which are "cdab", and fits in the new capacity of 12.
TEST(ByteStream, AppendingItsOwnBytesSurvivesGrowth) {
    ByteStream s;
    s.write("abcd", 4);
    EXPECT_EQ(s.buffer.capacity, 6u);
    s.write(s.data(), s.size()); // grows past the capacity: the source moves with the buffer
    s.write(s.data() + 2, 4);
    const std::string got(reinterpret_cast<const char*>(s.data()), size_t(s.size()));
    EXPECT_EQ(got, "abcdabcdcdab");
}

struct EncodingCase {
    const char* what;
    std::function<void(ByteStream&)> write;
    Bytes expected;
};

TEST(ByteStream, EncodesValuesAndStringsAsTheFormatSays) {
    // Strings carry an 8-byte count before their content. For wide strings that count is in 16-bit
    // units, not bytes: the two characters here store 2 and then four bytes. A list stores its own
    // count first, and an empty string inside it still takes its 8-byte zero.
    const EncodingCase cases[] = {
        {"int32", [](ByteStream& s) { s.write(int32_t(0x01020304)); }, {4, 3, 2, 1}},
        {"int16 and bool", [](ByteStream& s) { s.write(int16_t(-2)); s.write(true); }, {0xFE, 0xFF, 1}},
        {"empty string", [](ByteStream& s) { s.write_string(""); }, le64(0)},
        {"string", [](ByteStream& s) { s.write_string("ab"); }, cat({le64(2), {'a', 'b'}})},
        {"wide string", [](ByteStream& s) { s.write_wstring(u"A\u00e9"); }, cat({le64(2), {0x41, 0, 0xE9, 0}})},
        {"string list",
         [](ByteStream& s) { s.write_string_vector({"x", ""}); },
         cat({le64(2), le64(1), {'x'}, le64(0)})},
    };
    for (const auto& c : cases) {
        ByteStream s;
        c.write(s);
        EXPECT_EQ(bytes_of(s), c.expected) << c.what;
        // A stream built over existing bytes is a reader, and it starts with all of them still to
        // read.
        ByteStream r(c.expected.data(), int32_t(c.expected.size()));
        EXPECT_EQ(r.remaining(), int64_t(c.expected.size())) << c.what;
    }
}

TEST(ByteStream, ReadsBackWhatWasWritten) {
    ByteStream w;
    w.write(int64_t(-5));
    w.write(3.25);
    w.write_string("hello world");
    w.write_wstring(u"\u00fcber");
    w.write_string_vector({"a", "bc", ""});
    ByteStream r(w.data(), w.size());
    int64_t i = 0;
    double d = 0;
    std::string s;
    std::u16string ws;
    // The list starts with an entry so that the comparison below also shows that reading replaces
    // the old contents instead of appending to them.
    std::vector<std::string> v{"stale"};
    r.read(i);
    r.read(d);
    r.read_string(s);
    r.read_wstring(ws);
    r.read_string_vector(v);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(s, "hello world");
    EXPECT_EQ(ws, u"\u00fcber");
    EXPECT_EQ(v, (std::vector<std::string>{"a", "bc", ""}));
    // Nothing left over means each read consumed exactly as many bytes as the matching write
    // produced; a wrong size in one would shift those after it.
    EXPECT_EQ(r.remaining(), 0);
}

// With a string table attached, a string is written as a 4-byte index: "" is 0 and both uses of
// "cat" are 1. Once the table is frozen, a string it lacks can't be added, so "dog" goes inline as
// its negated length, -3 or FD FF FF FF, followed by its bytes. The sign is what tells a reader
// which of the two forms follows.
TEST(ByteStream, StringTableWritesIndicesAndFrozenTablesWriteInline) {
    ByteStreamStringTable table;
    ByteStream w;
    w.string_table = &table;
    w.write_string("");
    w.write_string("cat");
    w.write_string("cat");
    table.frozen = true;
    w.write_string("dog");
    const Bytes expected = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 'd', 'o', 'g'};
    EXPECT_EQ(bytes_of(w), expected);
    EXPECT_TRUE(table.changed);
    EXPECT_EQ(table.strings, (std::vector<std::string>{"", "cat"}));

    ByteStream r(expected.data(), int32_t(expected.size()));
    // The reader needs the table that the writer filled, since the first three strings exist in
    // the bytes only as indices into it.
    r.string_table = &table;
    std::string s;
    std::vector<std::string> got;
    for (int i = 0; i < 4; ++i) {
        r.read_string(s);
        got.push_back(s);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"", "cat", "cat", "dog"}));

    // An index past the table reads as empty; the most negative length reads nothing.
    const Bytes odd = {9, 0, 0, 0, 0x00, 0x00, 0x00, 0x80};
    ByteStream r2(odd.data(), int32_t(odd.size()));
    r2.string_table = &table;
    s = "x";
    r2.read_string(s);
    EXPECT_EQ(s, "");
    s = "x";
    r2.read_string(s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(r2.remaining(), 0);
}

TEST(ByteStream, ReadEndingAtTheEndSucceedsAndOneMoreByteFails) {
    const Bytes b = {1, 2, 3, 4};
    ByteStream s(b.data(), 4);
    uint8_t out[5] = {};
    s.read(out, 4);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(checked_failure(s, [&] { s.read(out, 1); }), "out of bounds");
    ByteStream s2(b.data(), 4);
    EXPECT_EQ(checked_failure(s2, [&] { s2.read(out, 5); }), "out of bounds");
    // A read that doesn't fit fails as a whole: the position stays at 0 and isn't moved by the
    // four bytes that were available.
    EXPECT_EQ(s2.read_pos, 0);
}

TEST(ByteStream, SkipIsBoundsCheckedLikeARead) {
    const Bytes b(10, 0);
    struct SkipCase {
        int64_t n;
        bool fails;
    };
    // Landing exactly on the end is allowed, and going back is not. The two large values test the
    // width of the check: 2^32 cut to 32 bits is 0 and would pass as an empty skip, and -2^31 is
    // the lowest 32-bit value, where negating or adding can wrap.
    const SkipCase cases[] = {{0, false}, {10, false}, {11, true}, {-1, true},
                              {int64_t{1} << 32, true}, {int64_t(-2147483648LL), true}};
    for (const auto& c : cases) {
        ByteStream s(b.data(), 10);
        const std::string r = checked_failure(s, [&] { s.skip(c.n); });
        EXPECT_EQ(r, c.fails ? "out of bounds" : "no failure") << c.n;
        EXPECT_GE(s.read_pos, 0);
        EXPECT_LE(s.read_pos, 10);
    }
    // A writer refuses to skip with a message of its own, so this failure can be told apart from a
    // bounds failure.
    ByteStream w;
    EXPECT_EQ(checked_failure(w, [&] { w.skip(1); }), "CANT SKIP WHEN WRITING");
}

// The two wrong uses end differently: a write to a reader is ignored without an error and leaves
// the bytes as they were, while a read from a writer counts as out of bounds even though the
// stream holds four bytes.
TEST(ByteStream, WritingWhileReadingChangesNothingAndReadingAWriterFails) {
    const Bytes b = {5, 6};
    ByteStream r(b.data(), 2);
    r.write(int32_t(1));
    EXPECT_EQ(bytes_of(r), b);
    ByteStream w;
    w.write(int32_t(1));
    int8_t x = 0;
    EXPECT_EQ(checked_failure(w, [&] { w.read(x); }), "out of bounds");
}

// Byte order 1 reverses the 4-byte value, so 00 00 00 01 reads as 1, but a 16-byte read is treated
// as raw data and keeps its order.
TEST(ByteStream, BigEndianDataReversesOnlySmallValues) {
    Bytes b = {0, 0, 0, 1};
    for (uint8_t i = 0; i < 16; ++i) b.push_back(i);
    b.insert(b.end(), {2, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'});
    ByteStream s(b.data(), int32_t(b.size()));
    s.data_byte_order = 1;
    int32_t v = 0;
    s.read(v);
    EXPECT_EQ(v, 1);
    uint8_t block[16];
    s.read(block, 16);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[15], 15);
    // The length prefix is an 8-byte value and is reversed too; the bytes of the text are not.
    std::string str;
    // The length in this data is stored low byte first, as 02 and seven zeros, so the order goes
    // back to 0 before the string is read and the length comes out as 2.
    s.data_byte_order = 0;
    s.read_string(str);
    EXPECT_EQ(str, "hi");
}

// Each count claims far more than the stream holds. The failure has to come from the bounds check:
// had a reader reserved memory for the count first, the allocation would throw a type that
// checked_failure doesn't catch. For the wide string, 2^62 units of two bytes make 2^63, which
// overflows a signed 64-bit size.
TEST(ByteStream, HostileCountsFailWithoutHugeReservations) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(ByteStream&)> op;
    };
    const Case cases[] = {
        {"string list of 2^40", cat({le64(int64_t{1} << 40), le64(0)}),
         [](ByteStream& s) { std::vector<std::string> v; s.read_string_vector(v); }},
        {"string of 2^62", cat({le64(int64_t{1} << 62), {'a'}}), [](ByteStream& s) { std::string v; s.read_string(v); }},
        {"wide string of 2^62", cat({le64(int64_t{1} << 62), {'a', 0}}),
         [](ByteStream& s) { std::u16string v; s.read_wstring(v); }},
        {"ruk text of 2^40", cat({le64(int64_t{1} << 40)}), [](ByteStream& s) { RukObject o; s.read_ruk_object(o); }},
    };
    for (const auto& c : cases) {
        ByteStream s(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(checked_failure(s, [&] { c.op(s); }), "out of bounds") << c.what;
    }
}

// A repeated key keeps its first value, yet its second value must still be read past, or the
// position would be wrong for whatever follows; remaining() being 0 checks that. The stale entry
// shows that the map is cleared first, even when the count is 0.
TEST(ByteStream, StringMapsKeepTheFirstValueOfARepeatedKey) {
    auto str = [](const std::string& t) { return cat({le64(int64_t(t.size())), Bytes(t.begin(), t.end())}); };
    struct Case {
        const char* what;
        Bytes bytes;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"no entries", le64(0), {}},
        {"two entries", cat({le64(2), str("b"), str("2"), str("a"), str("1")}), {{"a", "1"}, {"b", "2"}}},
        {"repeated key", cat({le64(2), str("k"), str("first"), str("k"), str("second")}), {{"k", "first"}}},
    };
    for (const auto& c : cases) {
        ByteStream s(c.bytes.data(), int32_t(c.bytes.size()));
        std::map<std::string, std::string> m{{"stale", "entry"}};
        s.read_string_map(m);
        EXPECT_EQ(m, c.expected) << c.what;
        EXPECT_EQ(s.remaining(), 0) << c.what;
    }
}

// The data ends at three different places: inside the 8-byte count, after a key whose value is
// missing, and after one full entry when 2^60 were promised. All three end in the ordinary read
// error, so callers have just one kind of failure to handle.
TEST(ByteStream, StringMapEndingEarlyFailsWithTheReadError) {
    auto str = [](const std::string& t) { return cat({le64(int64_t(t.size())), Bytes(t.begin(), t.end())}); };
    const Bytes short_count = {1, 0, 0};
    const Bytes missing_value = cat({le64(1), str("key")});
    const Bytes huge_count = cat({le64(int64_t{1} << 60), str("a"), str("b")});
    for (const Bytes* b : {&short_count, &missing_value, &huge_count}) {
        ByteStream s(b->data(), int32_t(b->size()));
        std::map<std::string, std::string> m;
        EXPECT_EQ(checked_failure(s, [&] { s.read_string_map(m); }), "out of bounds");
    }
}

// Without a string table a negative length has no inline meaning. It gives an empty string and
// consumes only its own 8 bytes.
TEST(ByteStream, NegativeLengthsReadAsEmpty) {
    const Bytes b = le64(-3);
    ByteStream s(b.data(), 8);
    std::string str = "x";
    s.read_string(str);
    EXPECT_EQ(str, "");
    EXPECT_EQ(s.remaining(), 0);
}

// Compressed data is a 4-byte original size followed by an LZ4 block. Even for no input liblz4
// produces a block of at least one byte, so the result is longer than the four zero bytes.
// Compressing and decompressing both leave the stream in reading mode.
TEST(ByteStream, CompressingAnEmptyStreamGivesTheEmptyBlock) {
    ByteStream s;
    s.Compress_LZ4();
    char expected_block[16];
    const int n = LZ4_compress_default("", expected_block, 0, sizeof expected_block);
    ASSERT_GT(n, 0);
    Bytes expected = {0, 0, 0, 0};
    expected.insert(expected.end(), expected_block, expected_block + n);
    EXPECT_EQ(bytes_of(s), expected);
    EXPECT_EQ(s.mode, ByteStream::Reading);
    s.Decompress_LZ4();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.mode, ByteStream::Reading);
}

TEST(ByteStream, Lz4BlocksMatchLiblz4BothWays) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "cat " + std::to_string(i % 37) + " naps; ";
    ByteStream s;
    s.write(text.data(), int32_t(text.size()));
    s.Compress_LZ4();
    ASSERT_GE(s.size(), 4);
    uint32_t stored = 0;
    std::memcpy(&stored, s.data(), 4);
    EXPECT_EQ(stored, text.size());
    std::string decoded(text.size(), '\0');
    // The result is compared with the full text size because LZ4_decompress_safe returns the
    // number of bytes it decoded, or a negative value for a malformed block.
    EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(s.data() + 4), decoded.data(), s.size() - 4,
                                  int(decoded.size())),
              int(text.size()));
    EXPECT_EQ(decoded, text);
    s.Decompress_LZ4();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), size_t(s.size())), text);
    EXPECT_EQ(s.read_pos, 0);

    // A block made by liblz4 directly decodes through the stream.
    std::vector<char> block(size_t(LZ4_compressBound(int(text.size()))) + 4);
    const uint32_t n = uint32_t(text.size());
    std::memcpy(block.data(), &n, 4);
    const int packed = LZ4_compress_default(text.data(), block.data() + 4, int(n), int(block.size() - 4));
    ByteStream r(block.data(), packed + 4);
    r.Decompress_LZ4();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), size_t(r.size())), text);
}

// A writer reused for record after record (as a save writes thousands of rows) must give each
// record a block that decodes on its own: a block that leaned on the previous record's bytes
// would load as garbage once the rows are read one by one.
TEST(ByteStream, ReusedWriterGivesEachRecordAnIndependentBlock) {
    // Text that does not repeat itself: the later records hold only bytes the first one held
    // beyond their own length (in the same buffer), the bait for a block that refers back.
    std::string first;
    // A fixed start value and unsigned arithmetic, which wraps at 2^32, give the same digits on
    // every run.
    uint32_t x = 12345;
    while (first.size() < 4000) {
        x = x * 1103515245u + 12345u;
        first += std::to_string(x >> 8) + ",";
    }
    // Record two is 1500 bytes long and equals bytes 2000 to 3499 of the first, which still lie in
    // the buffer beyond its own end. Record three, bytes 3000 to 3899, finds its text there in the
    // same way.
    const std::vector<std::string> records = {first, first.substr(2000, 1500), first.substr(3000, 900)};
    ByteStream writer;
    std::vector<uint8_t> block;
    for (const std::string& text : records) {
        // Has to come before each write; otherwise the new record would be added to the one before
        // it.
        writer.restart_writing();
        writer.write(text.data(), int32_t(text.size()));
        const int32_t length = writer.compress_lz4_into(block);
        ASSERT_GE(length, 4);
        // The block buffer is reused and may be longer than the current block, so only the
        // returned length says how much of it counts.
        ASSERT_LE(size_t(length), block.size());
        uint32_t stored = 0;
        std::memcpy(&stored, block.data(), 4);
        EXPECT_EQ(stored, text.size());
        std::string decoded(text.size(), '\0');
        EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(block.data() + 4), decoded.data(), length - 4,
                                      int(decoded.size())),
                  int(text.size()));
        EXPECT_EQ(decoded, text);
        // The writer still holds the record: compressing into a buffer leaves the stream alone.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.data()), size_t(writer.size())), text);
    }
    // A stream that was made a reader by compressing becomes an empty writer again.
    ByteStream s;
    s.write(uint32_t{5});
    s.Compress_LZ4();
    s.restart_writing();
    EXPECT_EQ(s.mode, ByteStream::WritingMemory);
    EXPECT_EQ(s.size(), 0);
    s.write(uint16_t{0x0102});
    EXPECT_EQ(bytes_of(s), (Bytes{0x02, 0x01}));
}

// Writing with the position past the end leaves zeros in the gap, whichever write path runs.
TEST(ByteStream, WritePastTheEndZeroFillsTheGap) {
    ByteStream s;
    // With 64 bytes reserved, none of the writes below has to grow the buffer. Writing at 4 fills
    // bytes 1 to 3 with zeros; writing at 1 then replaces one of them and leaves the size at 6.
    s.reserve(64);
    s.write(uint8_t{0xAA});
    s.write_pos = 4;
    s.write(uint16_t{0xBBCC});
    s.write_pos = 1;
    s.write(uint8_t{0x11});
    EXPECT_EQ(bytes_of(s), (Bytes{0xAA, 0x11, 0, 0, 0xCC, 0xBB}));
}

TEST(ByteStream, DamagedLz4BlocksAreRefused) {
    std::string text(3000, 'z');
    text += "tail";
    ByteStream good;
    good.write(text.data(), int32_t(text.size()));
    good.Compress_LZ4();
    const Bytes packed = bytes_of(good);

    auto with_size = [&](uint32_t u) {
        Bytes b = packed;
        std::memcpy(b.data(), &u, 4);
        return b;
    };
    // An LZ4 block ends in literal bytes, so cutting three off leaves its last sequence short of
    // what it announces.
    const Bytes truncated(packed.begin(), packed.end() - 3);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"fewer than 4 bytes", {1, 0, 0}},
        {"size larger than the block decodes to", with_size(uint32_t(text.size() + 10))},
        {"size smaller than the block decodes to", with_size(uint32_t(text.size() - 10))},
        {"size no block of this length can hold", with_size(0xFFFFFFF0u)},
        {"block cut short", truncated},
    };
    // Each case runs through both decoders: the stream throws when checked, while the free
    // function reports the same refusal by returning -1.
    for (const auto& c : cases) {
        ByteStream s(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(checked_failure(s, [&] { s.Decompress_LZ4(); }), "Error decompressing ByteStream") << c.what;
        std::vector<uint8_t> out;
        EXPECT_EQ(decompress_lz4_block(c.bytes.data(), int64_t(c.bytes.size()), out), -1) << c.what;
    }
    // The reusable decoder gives the same bytes, into a buffer that a longer record had grown.
    std::vector<uint8_t> out(9000, 0xEE);
    ASSERT_EQ(decompress_lz4_block(packed.data(), int64_t(packed.size()), out), int32_t(text.size()));
    EXPECT_EQ(std::string(out.begin(), out.begin() + std::ptrdiff_t(text.size())), text);
}

// An object is stored as its text in the ordinary length-prefixed string form, so the expected
// bytes can be built from to_string(). Reading gives back the node itself, named "cat", not a
// parent that contains it. Empty text must also clear an object that already had content, which is
// why back is filled before the last read.
TEST(ByteStream, RukObjectsTravelAsOneLineText) {
    RukObject doc = RukObject::load_from_text("cat { hp 10 tags [a b] }");
    ASSERT_FALSE(doc.children.empty());
    const RukObject& cat_node = doc.children.front();
    ByteStream w;
    w.write_ruk_object(cat_node);
    const std::string text = cat_node.to_string();
    EXPECT_EQ(bytes_of(w), cat({le64(int64_t(text.size())), Bytes(text.begin(), text.end())}));
    ByteStream r(w.data(), w.size());
    RukObject back;
    r.read_ruk_object(back);
    EXPECT_EQ(back.name, "cat");
    EXPECT_EQ(back.child("hp").get_int_or(0), 10);
    EXPECT_EQ(back.child("tags").child_count(), 2);

    const Bytes empty = le64(0);
    ByteStream r2(empty.data(), 8);
    back = cat_node;
    r2.read_ruk_object(back);
    EXPECT_FALSE(back.exists());
}

TEST(ByteStream, FileModeWritesTheBytesAndReportsAFailedOpen) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("bytestream_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "out.bin").string();
    {
        ByteStream f(path);
        EXPECT_TRUE(f.file_ok());
        f.write(int32_t(0x0A0B0C0D));
        f.write_string("q");
        EXPECT_EQ(f.size(), 0);
        EXPECT_EQ(f.data(), nullptr);
    }
    std::ifstream in(path, std::ios::binary);
    const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, cat({{0x0D, 0x0C, 0x0B, 0x0A}, le64(1), {'q'}}));
    // The parent directory doesn't exist, so the open fails. The constructor doesn't throw for
    // this; a caller has to ask file_ok().
    ByteStream bad((dir / "missing" / "x.bin").string());
    EXPECT_FALSE(bad.file_ok());
    std::filesystem::remove_all(dir);
}

// Without set_checked(true) a read past the end stops the process instead of throwing. The
// statement runs in a child process, so neither that nor the logger setting reaches the other
// tests. The threadsafe style starts the child by running the test binary again instead of
// continuing from a plain fork.
TEST(ByteStreamDeathTest, UncheckedReadPastTheEndIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto read_past_end = [] {
        Logger::set_error_suppression(true, true);
        const uint8_t b[2] = {1, 2};
        ByteStream s(b, 2);
        int32_t v = 0;
        s.read(v);
    };
    EXPECT_DEATH(read_past_end(), "ERROR: out of bounds");
}

} // namespace
} // namespace brennic
