// A level file shipped in the resource pack, fetched through the resource manager: the pack is
// written by the independent writer, the level bytes come from the format description.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "resource_manager/LevelFile.h"
#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Carries a level from bytes to a decoded resource by way of a real pack file. level_bytes makes
// the smallest level with a cell: 13 numbers (nine of header, four zero name lengths) and one
// 16-bit cell, 54 bytes, copied as the machine stores them and so little-endian only on such a
// machine. A test puts its files first and calls open_pack last, which packs the tree, then asks
// the resource manager for them.
std::string level_bytes(uint16_t cell) {
    std::vector<int32_t> header = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string b(reinterpret_cast<const char*>(header.data()), header.size() * 4);
    b.push_back(char(cell & 0xFF));
    b.push_back(char(cell >> 8));
    return b;
}

class LevelThroughPack : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lvlpack_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The tree lies outside the data folder that lookups use, so a level can be found only
        // through the pack.
        fs::create_directories(root_ / "tree" / "levels");
        fs::create_directories(root_ / "data");
        reset_file_cache();
        ResourceManager::clear();
    }
    void TearDown() override {
        reset_file_cache();
        ResourceManager::clear();
        fs::remove_all(root_);
    }
    // Creates no directories: rel must lie in one SetUp made, such as levels/.
    void put(const std::string& rel, const std::string& bytes) {
        std::ofstream(root_ / "tree" / rel, std::ios::binary) << bytes;
    }
    // Files put after this call are not in the pack. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void open_pack() {
        const std::string pack = (root_ / "data" / "resources.qarc").string();
        const std::string cmd = "/usr/bin/python3 '" + std::string(QUILL_SOURCE_DIR) + "/tests/tools/write_pack.py' '" +
                                pack + "' --dir '" + (root_ / "tree").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        resource_layers().set_folders({(root_ / "data").string() + "/"});
        ASSERT_TRUE(resource_pack().open(pack));
    }
    fs::path root_;
};

TEST_F(LevelThroughPack, GoodLevelDecodesAndBrokenLevelGivesNothing) {
    put("levels/arena.lvl", level_bytes(42));
    // 30 of 54 bytes, a cut inside the header.
    put("levels/broken.lvl", level_bytes(7).substr(0, 30));
    open_pack();
    const auto arena = ResourceManager::get<LevelResource>("levels/arena.lvl");
    ASSERT_NE(arena, nullptr);
    ASSERT_EQ(arena->layers.size(), 1u);
    EXPECT_EQ(arena->layers[0][0][0].value, 42);
    EXPECT_EQ(arena->tile_table_name, "tiles.ruk");
    // A level that is present but refused looks to the caller just like one that does not exist.
    EXPECT_EQ(ResourceManager::get<LevelResource>("levels/broken.lvl"), nullptr);
    EXPECT_EQ(ResourceManager::get<LevelResource>("levels/missing.lvl"), nullptr);
}

} // namespace
} // namespace brennic
