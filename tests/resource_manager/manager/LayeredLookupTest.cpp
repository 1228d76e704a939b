// One table of names over a pack, the data folder and two mod folders: for each name, the copy
// that is read, whether it exists, the layers a combined read stacks, and the listing. The
// expected answers were taken from the file layer as it walked its folder list by hand, so a
// change of how the layers are held must give the same answers.
#include <gtest/gtest.h>

#include "TempTree.h"
#include "resource_manager/FolderListing.h"

namespace brennic::test {
namespace {

using Names = std::vector<std::string>;

class LayeredLookup : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        use_roots({tree.prefix("D"), tree.prefix("M1"), tree.prefix("M2")});
        tree.write_pack("D/resources.qarc", {{"data/packed.txt", "pack"},
                                             {"data/overridden.txt", "pack"},
                                             {"data/loose.txt", "pack"},
                                             {"data/Upper.txt", "pack"},
                                             {"data/patched.txt", "pack|"}});
        open_pack(tree.path("D/resources.qarc"));
        tree.write("D/data/loose.txt", "D");
        tree.write("D/data/both.txt", "D");
        tree.write("M1/data/both.txt", "M1");
        tree.write("M1/data/overridden.txt", "M1");
        tree.write("M2/data/overridden.txt", "M2");
        tree.write("M1/data/added.txt", "M1");
        tree.write("M2/data/later.txt", "M2");
        tree.write("M2/data/patched.txt.append", "M2a|");
        tree.write("M1/data/patched.txt.patch", "M1p|");
        tree.write("M2/data/orphan.txt.merge", "M2m|");
    }

    static std::string text(const FileRef& f) {
        return f && f->data ? std::string(reinterpret_cast<const char*>(f->data), size_t(f->size)) : "<none>";
    }
    static std::string stack(const std::vector<CombineFile>& layers) {
        std::string out;
        for (const CombineFile& l : layers)
            out += text(l.file) + "@" + std::to_string(l.mode) + " ";
        return out;
    }
};

TEST_F(LayeredLookup, EveryQueryAgreesOnWhichLayerHoldsAName) {
    struct Case {
        const char* name;
        const char* read;  // the copy load_file_cached returns
        bool exists;
        const char* stack;  // gather_combine_files: contents@mode, winning full file first
        const char* mods;   // the mod folders holding the name or a patch of it
    };
    const Case cases[] = {
        // Only the pack has it.
        {"data/packed.txt", "pack", true, "pack@0 ", ""},
        // Both mods override the pack: the earlier mod wins, the later mod's copy is not stacked.
        {"data/overridden.txt", "M1", true, "M1@0 ", "M1 M2 "},
        // A loose file in the data folder beats the pack.
        {"data/loose.txt", "D", true, "D@0 ", ""},
        // The data folder beats a mod.
        {"data/both.txt", "D", true, "D@0 ", "M1 "},
        // A mod adds a name the game lacks; so does a later mod.
        {"data/added.txt", "M1", true, "M1@0 ", "M1 "},
        {"data/later.txt", "M2", true, "M2@0 ", "M2 "},
        // Patches of every folder stack over the pack's copy, the last mod's first.
        {"data/patched.txt", "pack|", true, "pack|@0 M2a|@1 M1p|@3 ", "M1 M2 "},
        // A patch without a full file anywhere makes nothing.
        {"data/orphan.txt", "<none>", false, "", "M2 "},
        // The pack is asked in lower case; a stored capital is found by its lower-case spelling.
        {"data/upper.txt", "pack", true, "pack@0 ", ""},
        {"data/missing.txt", "<none>", false, "", ""},
        {"../D/data/loose.txt", "<none>", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(load_file_cached(c.name)), c.read);
        EXPECT_EQ(resource_file_exists(c.name), c.exists);
        EXPECT_EQ(stack(gather_combine_files(c.name)), c.stack);
        std::string mods;
        for (const std::string& folder : resource_layers().mod_folders_holding(c.name))
            mods += folder == tree.prefix("M1") ? "M1 " : folder == tree.prefix("M2") ? "M2 " : folder + " ";
        EXPECT_EQ(mods, c.mods);
        // The layers' own answers: the first layer in lookup order that holds the name gives the
        // bytes that are read.
        std::string first = "<none>";
        if (resource_name_is_safe(c.name))
            for (const ResourceLayer* layer : resource_layers().in_order())
                if (layer->contains(c.name)) {
                    first = text(layer->read(c.name, 0));
                    break;
                }
        EXPECT_EQ(first, c.read);
    }
    EXPECT_TRUE(resource_has_mod_patch("data/patched.txt"));
    EXPECT_FALSE(resource_has_mod_patch("data/overridden.txt"));
}

TEST_F(LayeredLookup, TheListingHoldsEveryLayersNamesOnce) {
    EXPECT_EQ(list_resource_files("data", ".txt", false),
              (Names{"data/Upper.txt", "data/added.txt", "data/both.txt", "data/later.txt", "data/loose.txt",
                     "data/overridden.txt", "data/packed.txt", "data/patched.txt"}));
    EXPECT_EQ(list_resource_files("data", ".append", false), (Names{"data/patched.txt.append"}));
}

}  // namespace
}  // namespace brennic::test
