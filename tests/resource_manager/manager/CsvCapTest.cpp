// Text tables over the size cap are refused with a message naming the file, and nothing else is
// lost: the other tables load, and an oversized mod layer leaves its base table as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "TempTree.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceTypes.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic::test {
namespace {

class BoxRecorder : public AppServices {
public:
    bool show_message_box(MessageBoxKind, const std::string&, const std::string& text) override {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        return true;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

class CsvCap : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        set_app_services(&boxes);
        Logger::set_error_suppression(true, false);
    }
    void TearDown() override {
        Logger::set_error_suppression(true, true);
        set_app_services(nullptr);
        ResourceTest::TearDown();
    }
    // A file one byte over the cap; sparse, so the test writes almost nothing.
    void write_oversized(const std::string& rel) {
        tree.write(rel, "key,en\nBIG,big\n");
        std::filesystem::resize_file(tree.path(rel), static_cast<uintmax_t>(kMaxCsvFileBytes) + 1);
    }
    BoxRecorder boxes;
};

TEST_F(CsvCap, OversizedTableIsRefusedByNameAndTheOthersLoad) {
    tree.write("D/data/text/a.csv", "key,en\nA,a\n");
    write_oversized("D/data/text/big.csv");
    tree.write("D/data/text/c.csv", "key,en\nC,c\n");
    use_roots({tree.prefix("D")});

    const auto tables = ResourceManager::load_all_csv("data/text", ".csv", false);
    ASSERT_EQ(tables.size(), 3u);
    ASSERT_TRUE(tables[0]);
    EXPECT_FALSE(tables[1]);
    ASSERT_TRUE(tables[2]);
    EXPECT_EQ(tables[2]->rows[1][1], "c");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "data/text/big.csv: CSV file of 67108865 bytes is larger than the 64 MiB a text "
                              "table may have; it is not loaded");
}

TEST_F(CsvCap, OversizedModLayerIsLeftOutAndTheBaseStays) {
    tree.prefix("D");
    tree.write_pack("D/resources.qarc", {{"data/text/main.csv", "key,en\nHELLO,Hello\nBYE,Bye\n"}});
    tree.write("M/data/text/main.csv.patch", ",\nHELLO,Howdy\n");
    write_oversized("M/data/text/main.csv.append");
    use_roots({tree.prefix("D"), tree.prefix("M")});
    open_pack(tree.path("D/resources.qarc"));

    const auto table = ResourceManager::get<CSVResource>("data/text/main.csv");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows, (CsvTable{{"key", "en"}, {"HELLO", "Howdy"}, {"BYE", "Bye"}}));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("main.csv.append: CSV file of 67108865 bytes"), std::string::npos)
        << boxes.texts[0];
}

// The size is checked before the bytes are read: a 200 MB table cost 200 MB of memory only to
// be refused. An oversized file, loose or in the pack, reaches the table as its size alone.
TEST_F(CsvCap, AnOversizedTableIsRefusedWithoutReadingIt) {
    write_oversized("D/data/text/big.csv");
    // A pack whose one entry declares a byte more than the cap (the pack is sparse).
    const std::string name = "data/text/packed.csv";
    tree.prefix("P");
    tree.write_pack("P/resources.qarc", {{name, "key,en\n"}});
    const std::string pack = tree.path("P/resources.qarc");
    {
        std::fstream f(pack, std::ios::in | std::ios::out | std::ios::binary);
        const uint32_t size = static_cast<uint32_t>(kMaxCsvFileBytes + 1);
        const char le[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
        f.seekp(static_cast<std::streamoff>(4 + 2 + name.size()));
        f.write(le, 4);
    }
    std::filesystem::resize_file(pack, 4 + 2 + name.size() + 4 + static_cast<uintmax_t>(kMaxCsvFileBytes) + 1);
    use_roots({tree.prefix("D")});
    open_pack(pack);

    for (const std::string table : {"data/text/big.csv", "data/text/packed.csv"}) {
        const FileRef file = load_file_cached(table, false, kMaxCsvFileBytes);
        ASSERT_TRUE(file) << table;
        EXPECT_EQ(file->data, nullptr) << table;
        EXPECT_EQ(file->unread_size, kMaxCsvFileBytes + 1) << table;
        EXPECT_FALSE(ResourceManager::get<CSVResource>(table)) << table;
    }
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "data/text/packed.csv: CSV file of 67108865 bytes is larger than the 64 MiB a text "
                              "table may have; it is not loaded");
    // The size-only record was not cached: cut back under the cap, the file is read whole.
    tree.write("D/data/text/big.csv", "key,en\nSMALL,small\n");
    const FileRef whole = load_file_cached("data/text/big.csv");
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole->data), static_cast<size_t>(whole->size)),
              "key,en\nSMALL,small\n");
}

// A quote never closed swallows every row after it into one cell; the parse stays as it is, but
// the file and the line of the quote are named, where before the rows vanished without a word.
TEST_F(CsvCap, AQuoteNeverClosedIsNamedWithItsLine) {
    tree.prefix("D");
    tree.write_pack("D/resources.qarc", {{"data/text/menu.csv", "key,en\nA,a\nB,\"b\nC,c\n"},
                                         {"data/text/fine.csv", "key,en\nE,\"e,f\"\n"}});
    tree.write("M/data/text/menu.csv.append", "D,\"d\n");
    use_roots({tree.prefix("D"), tree.prefix("M")});
    open_pack(tree.path("D/resources.qarc"));

    const auto tables = ResourceManager::load_all_csv("data/text", ".csv", false);
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_TRUE(tables[1]);
    EXPECT_EQ(tables[1]->rows, (CsvTable{{"key", "en"}, {"A", "a"}, {"B", "b\nC,c\n"}, {"D", "d\n"}}));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "data/text/menu.csv: the quote opened on line 3 is never closed, so the rest of "
                              "the file is read as one cell");
    EXPECT_NE(boxes.texts[1].find("menu.csv.append: the quote opened on line 1 is never closed"), std::string::npos)
        << boxes.texts[1];
}

}  // namespace
}  // namespace brennic::test
