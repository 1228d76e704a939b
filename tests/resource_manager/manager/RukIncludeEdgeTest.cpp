// Edge cases of ruk resources: where include files are looked up, and which parse errors
// carry the name of the file they were found in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TempTree.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceTypes.h"
#include "util/files/RukFileContext.h"
#include "util/ruk/RukError.h"

namespace brennic::test {
namespace {

class RukIncludes : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        use_roots({tree.prefix("D"), tree.prefix("M1")});
    }
};

TEST_F(RukIncludes, NameWithoutFolderIncludesByNameAlone) {
    tree.write("D/top.ruk", "#include inc.ruk\nown 2\n");
    tree.write("D/inc.ruk", "from_include 1\n");
    // A copy in a folder must not be the one found.
    tree.write("D/data/inc.ruk", "from_include 9\n");
    auto r = ResourceManager::get<RukResource>("top.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("from_include").get_int_or(0), 1);
    EXPECT_EQ(r->object.child("own").get_int_or(0), 2);
}

TEST_F(RukIncludes, ModLayerIncludeGetsTheLayeredWinner) {
    // As shipped: the base file in the pack, so the mod's layer is applied on top of it.
    tree.write_pack("D/resources.qarc", {{"data/x.ruk", "base 1\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("D/data/inc.ruk", "v 1\n");
    // The mod's own copy of the included file loses to the data root's, even for the mod's
    // layer that names it.
    tree.write("M1/data/inc.ruk", "v 2\n");
    tree.write("M1/data/x.ruk.append", "#include inc.ruk\n");
    auto r = ResourceManager::get<RukResource>("data/x.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("base").get_int_or(0), 1);
    EXPECT_EQ(r->object.child("v").get_int_or(0), 1);
}

TEST_F(RukIncludes, EmptyFilesGiveEmptyResources) {
    tree.write("D/data/empty.ruk", "");
    tree.write("D/data/empty.txt", "");
    tree.write("D/data/empty.bin", "");
    auto ruk = ResourceManager::get<RukResource>("data/empty.ruk");
    ASSERT_TRUE(ruk);
    EXPECT_EQ(ruk->object.child_count(), 0);
    auto txt = ResourceManager::get<TextResource>("data/empty.txt");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->text, "");
    auto bin = get_binary_resource("data/empty.bin");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->size, 0);
}

// Records each ruk error with the file name that the logger's handler would append.
class NamedErrors {
public:
    NamedErrors() : saved_(ruk_error_callback()) {
        ruk_error_callback() = [this](const std::string& m) { seen.emplace_back(m, current_ruk_file()); };
    }
    ~NamedErrors() { ruk_error_callback() = saved_; }
    NamedErrors(const NamedErrors&) = delete;
    NamedErrors& operator=(const NamedErrors&) = delete;

    std::vector<std::pair<std::string, std::string>> seen;

private:
    RukErrorCallback saved_;
};

TEST_F(RukIncludes, ParseErrorNamesTheFileOnlyWithoutPatches) {
    tree.write("D/data/bad.ruk", "a {\n");
    tree.write("D/data/patched.ruk", "a {\n");
    tree.write("M1/data/patched.ruk.patch", "b 1\n");
    NamedErrors errors;
    ResourceManager::get<RukResource>("data/bad.ruk");
    ASSERT_FALSE(errors.seen.empty());
    for (const auto& [message, file] : errors.seen)
        EXPECT_EQ(file, "data/bad.ruk") << message;
    EXPECT_TRUE(current_ruk_file().empty());

    errors.seen.clear();
    ResourceManager::get<RukResource>("data/patched.ruk");
    ASSERT_FALSE(errors.seen.empty());
    for (const auto& [message, file] : errors.seen)
        EXPECT_EQ(file, "") << message;
}

}  // namespace
}  // namespace brennic::test
