// The resource manager over a small tree of loose files, mod folders and a pack made by an
// independent writer: which copy of a name wins, how mod layers stack, reloads and releases.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TempTree.h"
#include "resource_manager/ResourceTypes.h"
#include "util/core/ProcessHooks.h"

namespace brennic::test {
namespace {

class Layers : public ResourceTest {
protected:
    // Data root D, then mods M1 and M2 in command-line order.
    void SetUp() override {
        ResourceTest::SetUp();
        use_roots({tree.prefix("D"), tree.prefix("M1"), tree.prefix("M2")});
    }
    std::string text_of(const std::string& name, bool force = false) {
        auto r = ResourceManager::get<TextResource>(name, force);
        return r ? r->text : "<null>";
    }
    void put_all_patches(const std::string& root, const std::string& name) {
        tree.write(root + "/" + name + ".append", root + "a|");
        tree.write(root + "/" + name + ".merge", root + "m|");
        tree.write(root + "/" + name + ".patch", root + "p|");
    }
};

TEST_F(Layers, DataRootBeatsModsAndEarlierModBeatsLater) {
    tree.write("M2/data/a.txt", "M2");
    EXPECT_EQ(text_of("data/a.txt"), "M2");
    ResourceManager::clear();
    reset_file_cache();
    use_roots({tree.prefix("D"), tree.prefix("M1"), tree.prefix("M2")});
    tree.write("M1/data/a.txt", "M1");
    EXPECT_EQ(text_of("data/a.txt"), "M1");
    tree.write("D/data/a.txt", "D");
    EXPECT_EQ(text_of("data/a.txt", true), "D");
}

TEST_F(Layers, PatchesOfTheWinningLayerAndEveryEarlierRootApplyInOrder) {
    tree.write("M1/data/a.txt", "M1|");
    tree.write("M2/data/a.txt", "M2|");
    put_all_patches("D", "data/a.txt");
    put_all_patches("M1", "data/a.txt");
    put_all_patches("M2", "data/a.txt");
    // M2 loses to M1, so its patches go with it; M1's own patches come first, D's last.
    EXPECT_EQ(text_of("data/a.txt"), "M1|M1a|M1m|M1p|Da|Dm|Dp|");
}

TEST_F(Layers, PackFileWithModPatchAndLooseOverPack) {
    tree.write_pack("D/resources.qarc", {{"data/p.txt", "P|"}, {"data/both.txt", "pack"}, {"data/q.txt.patch", "X|"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/p.txt.patch", "M1p|");
    tree.write("D/data/both.txt", "loose");
    tree.write("D/data/q.txt", "Q|");
    EXPECT_EQ(text_of("data/p.txt"), "P|M1p|");
    EXPECT_EQ(text_of("data/both.txt"), "loose");
    // A patch file inside the pack is never applied.
    EXPECT_EQ(text_of("data/q.txt"), "Q|");
    auto bin = get_binary_resource("data/p.txt");
    ASSERT_TRUE(bin);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bin->data), static_cast<size_t>(bin->size)), "P|");
}

TEST_F(Layers, PatchFilesAloneMakeNothing) {
    put_all_patches("M1", "data/only.txt");
    EXPECT_FALSE(resource_has_mod_patch("data/only.txt"));
    EXPECT_FALSE(resource_file_exists("data/only.txt"));
    EXPECT_EQ(text_of("data/only.txt"), "<null>");
    EXPECT_TRUE(gather_combine_files("data/only.txt").empty());
}

TEST_F(Layers, CsvLayersReplaceAppendAndOverlay) {
    tree.write("D/data/text/t.csv", "key,en\r\nA,one\nB,two\n");
    tree.write("D/data/text/t.csv.append", "C,three\n");
    tree.write("M1/data/text/t.csv.merge", ",\n,uno\n");
    // Order: M1's merge (higher layer) comes after D's append only if M1 held the full file;
    // here D holds it, so D's append applies, then nothing of M1 (a later layer's patches drop).
    auto csv = ResourceManager::get<CSVResource>("data/text/t.csv");
    ASSERT_TRUE(csv);
    const CsvTable want{{"key", "en"}, {"A", "one"}, {"B", "two"}, {"C", "three"}};
    EXPECT_EQ(csv->rows, want);

    tree.write("M1/data/text/u.csv", "key,en\nA,one\nB,two\n");
    tree.write("D/data/text/u.csv.patch", ",\n,uno\n,,extra\n");
    auto u = ResourceManager::get<CSVResource>("data/text/u.csv");
    ASSERT_TRUE(u);
    const CsvTable want_u{{"key", "en"}, {"A", "uno"}, {"B", "two", "extra"}};
    EXPECT_EQ(u->rows, want_u);
}

TEST_F(Layers, SameObjectUntilForcedAndHoldersKeepTheirs) {
    tree.write("D/data/a.txt", "first");
    auto a = ResourceManager::get<TextResource>("data/a.txt");
    EXPECT_EQ(ResourceManager::get<TextResource>("data/a.txt"), a);
    std::filesystem::remove(tree.path("D/data/a.txt"));
    // A forced load of a deleted file decodes a new object from the bytes already cached.
    auto b = ResourceManager::get<TextResource>("data/a.txt", true);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->text, "first");
    EXPECT_EQ(a->text, "first");  // the old object stays whole for whoever still holds it
}

TEST_F(Layers, ReleaseKeepsHeldBytesAndRereadsNextTime) {
    tree.write("D/data/blob.bin", "abc");
    auto held = get_binary_resource("data/blob.bin");
    ASSERT_TRUE(held);
    tree.write("D/data/blob.bin", "xyz1");
    ResourceManager::release("data/blob.bin");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->data), 3), "abc");
    auto fresh = get_binary_resource("data/blob.bin");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size, 4);
    EXPECT_NE(fresh, held);
}

TEST_F(Layers, KeysAreCaseSensitiveAndFoldersAreNotFiles) {
    tree.write("D/data/a.txt", "x");
    std::filesystem::create_directories(tree.path("D/data/folder.txt"));
    EXPECT_EQ(text_of("data/A.txt"), "<null>");
    EXPECT_EQ(text_of("data/folder.txt"), "<null>");
    EXPECT_FALSE(resource_file_exists("data/folder.txt"));
    EXPECT_EQ(load_file_cached("data/folder.txt"), nullptr);
}

TEST_F(Layers, NamesThatLeaveTheDataRootAreNotFound) {
    tree.write("secret.txt", "secret");
    tree.write("D/data/a.txt", "x");
    for (const std::string& name : std::vector<std::string>{"../secret.txt", "data/../../secret.txt", tree.path("secret.txt"),
                                   std::string("C:/secret.txt")}) {
        EXPECT_EQ(text_of(name), "<null>") << name;
        EXPECT_EQ(load_file_cached(name), nullptr) << name;
        EXPECT_FALSE(resource_file_exists(name)) << name;
    }
}

TEST_F(Layers, LoadAllCsvListsEveryLayerOnce) {
    tree.write_pack("D/resources.qarc", {{"data/text/a.csv", "key,en\nA,pack\n"}, {"data/text/sub/b.csv", "k\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/text/a.csv", "key,en\nA,mod\n");
    tree.write("M1/data/text/c.csv", "key,de\nA,x\n");
    tree.write("M2/data/text/notes.txt", "no");
    auto tables = ResourceManager::load_all_csv("data/text", ".csv", false);
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_TRUE(tables[0] && tables[1]);
    EXPECT_EQ(tables[0]->name, "data/text/a.csv");
    EXPECT_EQ(tables[0]->rows[1][1], "mod");  // loose beats pack
    EXPECT_EQ(tables[1]->name, "data/text/c.csv");
}

TEST_F(Layers, ForcedReloadsWhileOtherThreadsRead) {
    tree.write("D/data/a.txt", std::string(4096, 'z'));
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                auto r = ResourceManager::get<TextResource>("data/a.txt");
                ASSERT_TRUE(r);
                // Touches every byte; a freed object shows up under the address sanitizer.
                size_t zs = 0;
                for (char ch : r->text)
                    zs += ch == 'z';
                ASSERT_EQ(zs, 4096u);
            }
        });
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(ResourceManager::get<TextResource>("data/a.txt", true));
    stop = true;
    for (auto& t : readers)
        t.join();
}

}  // namespace
}  // namespace brennic::test

namespace brennic::test {
namespace {

// What was decoded goes with the process hooks: the next test, or a second game made in the
// process, decodes its own copy instead of being handed one an earlier user changed.
TEST_F(Layers, TheProcessHooksLetTheNextUserDecodeItsOwnCopy) {
    tree.write("D/data/a.txt", "first");
    auto earlier = ResourceManager::get<TextResource>("data/a.txt");
    ASSERT_TRUE(earlier);
    earlier->text = "changed by its user";
    ASSERT_EQ(text_of("data/a.txt"), "changed by its user") << "one object for every caller";
    reset_process_hooks();
    auto later = ResourceManager::get<TextResource>("data/a.txt");
    ASSERT_TRUE(later);
    EXPECT_NE(later.get(), earlier.get());
    EXPECT_EQ(later->text, "first");
}

}  // namespace
}  // namespace brennic::test
