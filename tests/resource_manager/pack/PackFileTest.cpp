// PackFile against packs written by the independent writer tests/tools/write_pack.py, and
// against small hand-built damaged tables.
#include "resource_manager/PackFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/FifoProbe.h"
#include "common/WarningCapture.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Tests build pack files in a temporary folder of their own, open them with PackFile and compare
// names(), contains() and read() with what went in. The hand-built tables show the layout: a
// 32-bit record count, then for each record a 16-bit path length, the path and a 32-bit content
// size, and after the table the contents in record order. No offsets are stored, so where a
// record's contents begin follows from the sizes before it. That is why several tests put replaced
// or skipped records ahead of good ones.
class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("packtest_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and process ids come round again, so
        // leftovers are cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Makes one shell word. A single quote cannot be escaped inside single quotes, so it closes
    // the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    // Runs the independent writer; args are passed through, each quoted.
    std::string write_pack(const std::vector<std::string>& args) {
        // The name is fixed, so a second call in the same test targets the same path as the first.
        const std::string out = (dir_ / "resources.qarc").string();
        std::string cmd = "/usr/bin/python3 " + quote(std::string(QUILL_SOURCE_DIR) + "/tests/tools/write_pack.py") +
                          " " + quote(out);
        for (const auto& a : args) cmd += " " + quote(a);
        // An ASSERT cannot be used in a function that returns a value, so a failed writer is
        // recorded here and the caller goes on with the path.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }

    std::string write_bytes(const Bytes& b) {
        const std::string out = (dir_ / "hand.qarc").string();
        // Opening for output truncates, so a loop over cases starts from an empty file each time.
        // The temporary stream is closed at the end of this statement, which puts the bytes in the
        // file before the path is returned.
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return out;
    }

    // Keeps a missing entry apart from an empty one in comparisons: no buffer gives "<null>", a
    // buffer of size 0 gives "".
    static std::string text_of(const PackFile::Contents& c) {
        return c.data ? std::string(reinterpret_cast<const char*>(c.data.get()), size_t(c.size)) : "<null>";
    }

    fs::path dir_;
};

// Little-endian pieces of a hand-built pack.
Bytes i32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)}; }
// Low byte first: 300 is 0x012C and becomes 2C 01.
Bytes i16(int16_t v) { return {uint8_t(v), uint8_t(uint16_t(v) >> 8)}; }
Bytes str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(PackFileTest, HeaderOnlyPackIsLoadedAndEmpty) {
    PackFile pack;
    EXPECT_TRUE(pack.open(write_pack({})));
    EXPECT_TRUE(pack.loaded());
    EXPECT_TRUE(pack.names().empty());
    EXPECT_EQ(pack.read("data/a.txt").data, nullptr);
    // The four bytes are the record count alone.
    EXPECT_EQ(fs::file_size(dir_ / "resources.qarc"), 4u);
}

TEST_F(PackFileTest, RepeatedPathReadsTheLaterRecordAndKeepsLaterOffsets) {
    PackFile pack;
    // The contents lie as 1, 22, 333, 4444 and nothing, at offsets 0, 1, 3, 6 and 10. Leaving the
    // replaced first "a" out of the sum would shift each later entry by one byte.
    ASSERT_TRUE(pack.open(write_pack({"--entry", "a=1", "--entry", "b=22", "--entry", "a=333", "--entry", "c=4444",
                                      "--entry", "empty="})));
    EXPECT_EQ(text_of(pack.read("a")), "333");
    EXPECT_EQ(text_of(pack.read("b")), "22");
    EXPECT_EQ(text_of(pack.read("c")), "4444");
    EXPECT_EQ(pack.names(), (std::set<std::string>{"a", "b", "c", "empty"}));
    // An empty entry exists: a buffer, size 0, unlike a missing one.
    const auto empty = pack.read("empty");
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0);
    EXPECT_TRUE(pack.contains("empty"));
    EXPECT_FALSE(pack.contains("missing"));
    EXPECT_EQ(pack.read("missing").data, nullptr);
}

TEST_F(PackFileTest, NamesAreListedAsStoredAndEveryListedNameIsReadable) {
    PackFile pack;
    ASSERT_TRUE(pack.open(write_pack({"--entry", "Data/A.txt=upper", "--entry", "data/b.txt=lower"})));
    EXPECT_EQ(pack.names(), (std::set<std::string>{"Data/A.txt", "data/b.txt"}));
    for (const auto& name : pack.names()) {
        EXPECT_TRUE(pack.contains(name)) << name;
        EXPECT_NE(pack.read(name).data, nullptr) << name;
    }
    // Requests are lower-cased, so any spelling of a name finds it.
    EXPECT_EQ(text_of(pack.read("DATA/B.TXT")), "lower");
    // No lower-case twin is stored here, so the capitalised record answers the lower-case request.
    EXPECT_EQ(text_of(pack.read("data/a.txt")), "upper");
}

// A request is lower-cased, so it names the lower-case stored path exactly; a spelling with
// capitals that lower-cases to the same path must not take its place, in either record order.
TEST_F(PackFileTest, LowerCaseStoredPathWinsOverACapitalisedTwin) {
    // The third case puts capitalised records on both sides of the lower-case one. The fourth has
    // no lower-case record, and there the later of the two spellings is read.
    const struct {
        std::vector<std::string> entries;
        const char* expected;
    } cases[] = {
        {{"data/a.txt=lower", "Data/A.txt=upper"}, "lower"},
        {{"Data/A.txt=upper", "data/a.txt=lower"}, "lower"},
        {{"Data/A.txt=upper", "data/a.txt=lower", "DATA/a.txt=shout"}, "lower"},
        {{"Data/A.txt=upper", "DATA/A.TXT=shout"}, "shout"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        for (const auto& e : c.entries) {
            args.push_back("--entry");
            args.push_back(e);
        }
        PackFile pack;
        ASSERT_TRUE(pack.open(write_pack(args)));
        EXPECT_EQ(text_of(pack.read("data/a.txt")), c.expected) << c.entries.front();
        EXPECT_EQ(text_of(pack.read("DATA/A.TXT")), c.expected) << c.entries.front();
        // Only lookup merges the spellings; the listing keeps each stored one, three in the third
        // case.
        EXPECT_EQ(pack.names().size(), c.entries.size());
    }
}

TEST_F(PackFileTest, MissingPackBehavesAsEmpty) {
    brennic::test::WarningCapture warnings;
    PackFile pack;
    EXPECT_FALSE(pack.open((dir_ / "none.qarc").string()));
    EXPECT_FALSE(pack.loaded());
    EXPECT_FALSE(pack.contains("a"));
    EXPECT_TRUE(pack.names().empty());
    EXPECT_EQ(pack.read("a").data, nullptr);
    // A pack that is absent is an ordinary state and must stay silent, unlike a damaged one.
    EXPECT_TRUE(warnings.texts.empty());
}

// A FIFO named like the pack blocked the start in open() for good: only a regular file is opened.
TEST_F(PackFileTest, NonRegularFileIsNotOpened) {
    const std::string fifo = (dir_ / "resources.qarc").string();
    ASSERT_TRUE(brennic::test::make_fifo(fifo));
    PackFile pack;
    // Starts as true so that the check below passes only if the callback ran and open() returned
    // false.
    bool opened = true;
    EXPECT_TRUE(brennic::test::returns_without_a_writer(fifo, [&] { opened = pack.open(fifo); }));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(pack.loaded());
    // A directory is the other kind of non-regular file tried, and it must be refused as well.
    PackFile folder;
    EXPECT_FALSE(folder.open(dir_.string()));
}

TEST_F(PackFileTest, PathEndsAtAZeroByteAndTheRestIsSkipped) {
    // The explicit length 5 keeps the zero byte and "cd" in the string; without it the literal
    // would end at "ab" and the table would no longer match its length field. The reader must step
    // over all five bytes to find the second record, then split "xyqrs" into two and three bytes.
    const Bytes b = cat({i32(2), i16(5), str(std::string("ab\0cd", 5)), i32(2), i16(1), str("z"), i32(3), str("xyqrs")});
    PackFile pack;
    ASSERT_TRUE(pack.open(write_bytes(b)));
    EXPECT_EQ(pack.names(), (std::set<std::string>{"ab", "z"}));
    EXPECT_EQ(text_of(pack.read("ab")), "xy");
    EXPECT_EQ(text_of(pack.read("z")), "qrs");
}

TEST_F(PackFileTest, DamagedTablesLeaveThePackUnloaded) {
    // Each row breaks one rule of the table. The count row claims 1000 records in an 11-byte file,
    // the cut-off record announces 9 path bytes where 2 follow, the contents row promises 10 bytes
    // and has 5, and the last path claims 300 bytes and has 3.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"shorter than the header", {1, 0}},
        {"negative count", i32(-5)},
        {"count larger than the file", cat({i32(1000), i16(1), str("a"), i32(0)})},
        {"negative path length", cat({i32(1), i16(-1), i32(0)})},
        {"negative size", cat({i32(1), i16(1), str("a"), i32(-5)})},
        {"record cut off", cat({i32(2), i16(1), str("a"), i32(1), i16(9), str("bc")})},
        {"contents shorter than the sizes", cat({i32(1), i16(1), str("a"), i32(10), str("short")})},
        {"path runs past the end", cat({i32(1), i16(300), str("abc")})},
    };
    for (const auto& c : cases) {
        // The player is told which pack is damaged (a missing pack is no news: see above).
        brennic::test::WarningCapture warnings;
        PackFile pack;
        EXPECT_FALSE(pack.open(write_bytes(c.bytes))) << c.what;
        // This has to be an ASSERT, as the next check indexes texts[0].
        ASSERT_EQ(warnings.texts.size(), 1u) << c.what;
        // Position 0 means the warning starts with the path of the pack; the reason after the
        // parenthesis is left open.
        EXPECT_EQ(warnings.texts[0].find((dir_ / "hand.qarc").string() + ": damaged resource pack ("), 0u)
            << c.what << ": " << warnings.texts[0];
        EXPECT_FALSE(pack.loaded()) << c.what;
        EXPECT_TRUE(pack.names().empty()) << c.what;
        // Several rows hold a readable "a" before the damage, so this also shows that records
        // parsed before the failure are dropped.
        EXPECT_FALSE(pack.contains("a")) << c.what;
        EXPECT_EQ(pack.read("a").data, nullptr) << c.what;
    }
}

TEST_F(PackFileTest, NamesThatLeaveTheDataRootAreNeitherListedNorRead) {
    PackFile pack;
    // The refused names climb at the start, are absolute, carry a drive letter, or climb in the
    // middle: data/../../up ends one level above the root. Two dots within a file name are no
    // parent step, so data/ok..txt stays. Its contents start at offset 4, after the x, y, z and w
    // of the refused records.
    ASSERT_TRUE(pack.open(write_pack({"--entry", "../evil.txt=x", "--entry", "/etc/abs=y", "--entry", "C:/win=z",
                                      "--entry", "data/../../up=w", "--entry", "data/ok..txt=fine"})));
    EXPECT_EQ(pack.names(), (std::set<std::string>{"data/ok..txt"}));
    EXPECT_FALSE(pack.contains("../evil.txt"));
    EXPECT_EQ(pack.read("/etc/abs").data, nullptr);
    // Offsets still count the skipped records.
    EXPECT_EQ(text_of(pack.read("data/ok..txt")), "fine");
}

TEST_F(PackFileTest, ShortReadReturnsNothing) {
    PackFile pack;
    const std::string path = write_pack({"--entry", "a=hello", "--entry", "b=world"});
    ASSERT_TRUE(pack.open(path));
    // The cut comes after open(), whose size checks have already passed, so only read() can notice
    // it. "world" has just "wor" left, and a partial entry must not be handed out.
    fs::resize_file(path, fs::file_size(path) - 2);
    EXPECT_EQ(text_of(pack.read("a")), "hello");
    EXPECT_EQ(pack.read("b").data, nullptr);
    // A failed read must not spoil later ones, for instance through an error state left on the
    // file.
    EXPECT_EQ(text_of(pack.read("a")), "hello");
}

TEST_F(PackFileTest, OffsetsPastFourGibibytesAreRead) {
    // Two entries of the largest size push the third past 4 GiB; the file is sparse, so only
    // the table and the last entry take space on disk.
    const int32_t big = 0x7FFFFFFF;
    const Bytes table = cat({i32(3), i16(2), str("b1"), i32(big), i16(2), str("b2"), i32(big), i16(4), str("tail"),
                             i32(5)});
    const std::string path = write_bytes(table);
    // The table takes 30 bytes and the two large entries 4294967294, so the tail starts at
    // 4294967324, 28 bytes past 4 GiB. An offset cut to 32 bits would land at 28, inside the
    // table. The cast is needed because doubling big as an int overflows.
    const uint64_t tail_at = table.size() + 2 * uint64_t(big);
    {
        // Opening for both reading and writing keeps the table; output mode alone would truncate
        // the file.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(tail_at));
        f.write("hello", 5);
    }
    ASSERT_EQ(fs::file_size(path), tail_at + 5);
    PackFile pack;
    ASSERT_TRUE(pack.open(path));
    EXPECT_EQ(text_of(pack.read("tail")), "hello");
    // Checked by name only, since reading it would take a buffer of about 2 GiB.
    EXPECT_TRUE(pack.contains("b2"));
}

// Copies regular files (no links) of the first folders of a system tree until about count files.
size_t copy_some_files(const fs::path& from, const fs::path& to, size_t count) {
    std::vector<fs::path> tops;
    for (const auto& e : fs::directory_iterator(from))
        if (e.is_directory() && !e.is_symlink()) tops.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes the choice of folders repeatable on
    // the same machine.
    std::sort(tops.begin(), tops.end());
    size_t copied = 0;
    for (const auto& top : tops) {
        // Tested only between top folders, so a folder once begun is copied to its end and the
        // result can exceed count.
        if (copied >= count) break;
        for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied);
             it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_symlink()) {
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            // Files above 1 MiB are left out, which bounds the work per file.
            if (!it->is_regular_file() || it->file_size() > (1u << 20)) continue;
            const fs::path target = to / fs::relative(it->path(), from);
            fs::create_directories(target.parent_path());
            fs::copy_file(it->path(), target);
            ++copied;
        }
    }
    return copied;
}

Bytes file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PackFileTest, RealFolderTreeReadsBackByteForByte) {
    const fs::path tree = dir_ / "tree";
    const size_t files = copy_some_files("/usr/share/doc", tree, 2000);
    // The floor is well below the 2000 asked for, so a system with less documentation can still
    // run the test.
    ASSERT_GE(files, 500u) << "too few files under /usr/share/doc";
    PackFile pack;
    ASSERT_TRUE(pack.open(write_pack({"--dir", tree.string()})));
    EXPECT_EQ(pack.names().size(), files);

    std::map<std::string, std::vector<std::string>> by_lower;
    for (const auto& name : pack.names()) {
        std::string lower = name;
        // tolower() is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        by_lower[lower].push_back(name);
    }
    size_t checked = 0;
    for (const auto& [lower, stored] : by_lower) {
        const auto got = pack.read(stored.front());
        ASSERT_NE(got.data, nullptr) << stored.front();
        const Bytes bytes(got.data.get(), got.data.get() + got.size);
        // Names that differ only in case share one lookup key: the later record is read.
        bool matches = false;
        // names() is a sorted set and does not tell the record order, so contents equal to those
        // of any twin are accepted.
        for (const auto& s : stored) matches = matches || bytes == file_bytes(tree / s);
        EXPECT_TRUE(matches) << stored.front();
        ++checked;
    }
    EXPECT_EQ(checked, by_lower.size());
}

} // namespace
} // namespace brennic
