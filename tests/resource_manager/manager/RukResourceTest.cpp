// Ruk resources and text with includes: includes against the resource's own folder, macros,
// mod layers applied by kind, and forced reloads that re-read included files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "TempTree.h"
#include "common/WarningCapture.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RukFileContext.h"
#include "util/ruk/RukError.h"

namespace brennic::test {
namespace {

class RukFiles : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        use_roots({tree.prefix("D"), tree.prefix("M1")});
        tree.write("D/data/cats/tom.ruk", "hp 10\r\nlist [1 2]\n#include common.ruk\n// a comment\nname \"Tom\"\n");
        tree.write("D/data/cats/common.ruk", "speed 3\n");
    }
    std::shared_ptr<RukResource> tom(bool force = false) { return ResourceManager::get<RukResource>("data/cats/tom.ruk", force); }
};

TEST_F(RukFiles, IncludesResolveInTheResourceFolder) {
    auto r = tom();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 10);
    EXPECT_EQ(r->object.child("speed").get_int_or(0), 3);
    EXPECT_EQ(r->object.child("name").get_string_or(""), "Tom");
    EXPECT_EQ(r->object.child("list").child_count(), 2);
}

TEST_F(RukFiles, ModLayersApplyByKind) {
    // As shipped: the base file in the pack, the mod's patch files loose.
    tree.write_pack("D/resources.qarc", {{"data/cats/cat.ruk", "hp 10\nlist [1 2]\n#include common.ruk\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/cats/cat.ruk.append", "extra 1\n");
    tree.write("M1/data/cats/cat.ruk.merge", "list [7]\n");
    tree.write("M1/data/cats/cat.ruk.patch", "hp.add 5\nlist.append [3]\n");
    auto r = ResourceManager::get<RukResource>("data/cats/cat.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("extra").get_int_or(0), 1);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 15);
    // merge replaced element 0, then the patch appended 3.
    const RukObject& list = r->object.child("list");
    ASSERT_EQ(list.child_count(), 3);
    EXPECT_EQ(list.item(0).get_int_or(0), 7);
    EXPECT_EQ(list.item(1).get_int_or(0), 2);
    EXPECT_EQ(list.item(2).get_int_or(0), 3);
    EXPECT_EQ(r->object.child("speed").get_int_or(0), 3);
}

// A mod's patch that does not parse took the whole file out with it, the game's own data
// included (or ended the game). Now that layer alone is left out, by name, and the rest applies.
TEST_F(RukFiles, AModLayerThatDoesNotParseIsLeftOutAndTheRestApplies) {
    tree.write_pack("D/resources.qarc", {{"data/cats/cat.ruk", "hp 10\nlist [1 2]\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/cats/cat.ruk.append", "extra { 1\n");
    tree.write("M1/data/cats/cat.ruk.patch", "hp.add 5\n");
    WarningCapture warnings;
    auto r = ResourceManager::get<RukResource>("data/cats/cat.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 15);
    EXPECT_EQ(r->object.child("list").child_count(), 2);
    EXPECT_FALSE(r->object.child("extra").exists());
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("data/cats/cat.ruk.append: RUK ERROR: "), std::string::npos) << warnings.texts[0];
    EXPECT_NE(warnings.texts[0].find("; this layer is left out and data/cats/cat.ruk is read without it"),
              std::string::npos)
        << warnings.texts[0];
}

TEST_F(RukFiles, MacrosExpandAndDoNotReachOtherLayers) {
    tree.write("D/data/m.ruk", "#define HP(v)\nhp v\n#end\n#HP 42\n");
    tree.write("D/data/n.ruk", "#define HP(v)\nhp v\n#end\nbase 1\n");
    tree.write("D/data/n.ruk.append", "#HP 9\n");
    auto m = ResourceManager::get<RukResource>("data/m.ruk");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->object.child("hp").get_int_or(0), 42);
    auto n = ResourceManager::get<RukResource>("data/n.ruk");
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->object.child("hp").exists());
}

TEST_F(RukFiles, ForcedReloadRereadsIncludedFiles) {
    auto first = tom();
    ASSERT_TRUE(first);
    tree.write("D/data/cats/common.ruk", "speed 8\n");
    EXPECT_EQ(tom()->object.child("speed").get_int_or(0), 3);  // cached
    auto again = tom(true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->object.child("speed").get_int_or(0), 8);
    EXPECT_EQ(first->object.child("speed").get_int_or(0), 3);  // the old tree is intact
}

TEST_F(RukFiles, TextWithIncludesKeepsDefineBlocks) {
    tree.write("D/shaders/common.glsl", "uniform float t;\n");
    tree.write("D/shaders/a.frag", "#version 150\n#include common.glsl\n#define X\nvoid main() {}\n");
    tree.write("D/shaders/a.frag.patch", "// patched\n");
    auto s = ResourceManager::get<TextWithIncludesResource>("shaders/a.frag");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "#version 150\nuniform float t;\n\n#define X\nvoid main() {}\n\n");
}

TEST_F(RukFiles, ParseErrorThatThrowsLeavesNoForcedStateBehind) {
    // Before the logger installs its handler, ruk errors throw out of the decode.
    tree.write("D/data/bad.ruk", "a {\n");
    EXPECT_THROW(ResourceManager::get<RukResource>("data/bad.ruk", true), RukError);
    EXPECT_TRUE(current_ruk_file().empty());
    auto first = tom();
    EXPECT_EQ(tom(), first);  // plain gets are not forced afterwards
}

// A file there that cannot be read (no read permission, a link that loops) was taken for a
// missing one, and the player was told it was not found. The permission case cannot be made
// as root, which reads any file: a looping link fails the same open with another reason.
TEST_F(RukFiles, AFileThatIsThereButCannotBeReadSaysWhy) {
    std::filesystem::create_directories(tree.path("D/data/folder.ruk"));
    tree.prefix("D/data");
    std::filesystem::create_symlink("loop.ruk", tree.path("D/data/loop.ruk"));
    const std::pair<const char*, std::string> cases[] = {
        {"data/loop.ruk", std::strerror(ELOOP)},
        {"data/folder.ruk", "it is a folder"},
    };
    for (const auto& [name, reason] : cases) {
        WarningCapture warnings;
        EXPECT_FALSE(ResourceManager::get<RukResource>(name)) << name;
        ASSERT_EQ(warnings.texts.size(), 1u) << name;
        EXPECT_EQ(warnings.texts[0], tree.path("D/") + name + " cannot be read: " + reason);
    }
    // A name that is simply not there stays quiet.
    WarningCapture warnings;
    EXPECT_FALSE(ResourceManager::get<RukResource>("data/nowhere.ruk"));
    EXPECT_TRUE(warnings.texts.empty());
}

// A runaway file took gigabytes before the parse gave up on it: one over the cap is refused by
// name before it is read, and a mod layer over it is left out while the rest applies.
TEST_F(RukFiles, AFileOverTheSizeCapIsRefusedByNameBeforeItIsRead) {
    const auto oversize = [this](const std::string& rel) {
        tree.write(rel, "hp 99\n");
        std::filesystem::resize_file(tree.path(rel), static_cast<uintmax_t>(kMaxRukTextBytes) + 1);
    };
    oversize("D/data/big.ruk");
    std::vector<std::string> errors;
    const RukErrorCallback saved = ruk_error_callback();
    ruk_error_callback() = [&](const std::string& m) { errors.push_back(current_ruk_file() + ": " + m); };
    EXPECT_FALSE(ResourceManager::get<RukResource>("data/big.ruk"));
    ruk_error_callback() = saved;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "data/big.ruk: RUK ERROR: the file is 67108865 bytes, more than the 64 MiB a ruk file may have");

    tree.write_pack("D/resources.qarc", {{"data/cats/cat.ruk", "hp 10\n"}});
    open_pack(tree.path("D/resources.qarc"));
    oversize("M1/data/cats/cat.ruk.append");
    tree.write("M1/data/cats/cat.ruk.patch", "hp.add 5\n");
    WarningCapture warnings;
    auto r = ResourceManager::get<RukResource>("data/cats/cat.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 15);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], tree.path("M1/data/cats/cat.ruk.append") +
                                     ": RUK ERROR: the file is 67108865 bytes, more than the 64 MiB a ruk file "
                                     "may have; this layer is left out and data/cats/cat.ruk is read without it");
}

// A missing include ended the game from inside the include loader, past any reader that
// collects ruk errors. It is the including file's own error: that file is refused by name with
// the include, a mod layer with one is left out, and a text with one is refused.
TEST_F(RukFiles, AMissingIncludeRefusesTheFileThatNamesIt) {
    tree.write("D/data/x.ruk", "hp 4\n#include nowhere.ruk\n");
    std::vector<std::string> errors;
    const RukErrorCallback saved = ruk_error_callback();
    ruk_error_callback() = [&](const std::string& m) { errors.push_back(current_ruk_file() + ": " + m); };
    EXPECT_FALSE(ResourceManager::get<RukResource>("data/x.ruk"));
    ruk_error_callback() = saved;
    EXPECT_EQ(errors, std::vector<std::string>{": RUK ERROR: Could not locate include file: nowhere.ruk "
                                               "(in file: data/x.ruk)"});
    EXPECT_TRUE(current_ruk_file().empty());

    tree.write_pack("D/resources.qarc", {{"data/cats/jim.ruk", "hp 10\n#include common.ruk\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/cats/jim.ruk.patch", "#include gone.ruk\nhp.add 5\n");
    WarningCapture warnings;
    auto r = ResourceManager::get<RukResource>("data/cats/jim.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 10);
    EXPECT_EQ(r->object.child("speed").get_int_or(0), 3);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], tree.path("M1/data/cats/jim.ruk.patch") +
                                     ": RUK ERROR: Could not locate include file: gone.ruk (in file: data/cats/jim.ruk)"
                                     "; this layer is left out and data/cats/jim.ruk is read without it");

    tree.write("D/shaders/b.frag", "#version 150\n#include lost.glsl\nvoid main() {}\n");
    EXPECT_FALSE(ResourceManager::get<TextWithIncludesResource>("shaders/b.frag"));
    ASSERT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(warnings.texts[1],
              "Could not locate include file: lost.glsl (in file: shaders/b.frag); the file is left out");
}

// An include with ".." was dropped whatever it named, and the file was read without the text it
// asked for. A name that stays inside the data folder is read, in the base file, in a mod's
// layer and in a text with includes; one that leaves it refuses the file, naming both.
TEST_F(RukFiles, AnIncludeClimbingWithDotDotIsReadWhileItStaysInsideTheDataFolder) {
    tree.write("D/data/characters/x.ruk", "hp 1\n#include ../shared/defs.ruk\n");
    tree.write("D/data/shared/defs.ruk", "speed 7\n");
    tree.write_pack("D/resources.qarc", {{"data/characters/y.ruk", "hp 2\n"}});
    open_pack(tree.path("D/resources.qarc"));
    tree.write("M1/data/characters/y.ruk.merge", "#include \"sub/../../shared/more.ruk\"\n");
    tree.write("D/data/shared/more.ruk", "luck 2\n");
    tree.write("D/shaders/fx/b.frag", "#include ../lib/noise.glsl\nvoid main() {}\n");
    tree.write("D/shaders/lib/noise.glsl", "float noise();\n");
    WarningCapture warnings;
    const auto r = ResourceManager::get<RukResource>("data/characters/x.ruk");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.child("hp").get_int_or(0), 1);
    EXPECT_EQ(r->object.child("speed").get_int_or(0), 7);
    const auto layered = ResourceManager::get<RukResource>("data/characters/y.ruk");
    ASSERT_TRUE(layered);
    EXPECT_EQ(layered->object.child("hp").get_int_or(0), 2);
    EXPECT_EQ(layered->object.child("luck").get_int_or(0), 2);
    const auto shader = ResourceManager::get<TextWithIncludesResource>("shaders/fx/b.frag");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->text, "float noise();\n\nvoid main() {}\n");
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(RukFiles, AnIncludeLeavingTheDataFolderRefusesTheFileNamingBoth) {
    // A file really there beyond the data folder, under both spellings of the way out.
    tree.write("secret.ruk", "stolen 1\n");
    const std::string names[] = {"../../../secret.ruk", "\"a b/../../../../secret.ruk\"", tree.path("secret.ruk"),
                                 "C:/secret.ruk"};
    const RukErrorCallback saved = ruk_error_callback();
    int n = 0;
    for (const std::string& name : names) {
        const std::string file = "data/characters/x" + std::to_string(++n) + ".ruk";
        tree.write("D/" + file, "hp 1\n#include " + name + "\n");
        std::vector<std::string> errors;
        ruk_error_callback() = [&](const std::string& m) { errors.push_back(m); };
        EXPECT_FALSE(ResourceManager::get<RukResource>(file)) << name;
        ruk_error_callback() = saved;
        const std::string written = name.front() == '"' ? name.substr(1, name.size() - 2) : name;
        EXPECT_EQ(errors, std::vector<std::string>{"RUK ERROR: Include file outside the data folder: " + written +
                                                   " (in file: " + file + ")"});
    }
}

// The files a part of the game can do without: one that does not parse (or misses an include)
// reads as missing, named once however often it is asked for, and the read after it is mended
// finds it; what reads well comes back as from the manager. An outer read collecting ruk errors
// does not see the fault, which is said here.
TEST_F(RukFiles, AFileThatCanBeDoneWithoutIsLeftOutByNameOnceAndReadWhenMended) {
    tree.write("D/data/songs.ruk", "title { map [ a.ogg }\n");
    tree.write("D/data/inc.ruk", "#include nowhere.ruk\n");
    const RukErrorCallback saved = ruk_error_callback();
    ruk_error_callback() = [](const std::string& m) { ADD_FAILURE() << "reached the ruk error callback: " << m; };
    WarningCapture warnings;
    ScopedRukErrors outer;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(get_ruk_or_leave_out("data/songs.ruk", "music"));
    EXPECT_FALSE(get_ruk_or_leave_out("data/inc.ruk", "music"));
    EXPECT_FALSE(outer.any());
    ASSERT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(warnings.texts[0], "data/songs.ruk: RUK ERROR: missing a ']' somewhere; the file is left out");
    EXPECT_EQ(warnings.texts[1], "data/inc.ruk: RUK ERROR: Could not locate include file: nowhere.ruk (in file: "
                                 "data/inc.ruk); the file is left out");
    tree.write("D/data/songs.ruk", "title { map [ a.ogg ] }\n");
    const auto mended = get_ruk_or_leave_out("data/songs.ruk", "music");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->object.child("title").child("map").child_count(), 1);
    EXPECT_EQ(get_ruk_or_leave_out("data/songs.ruk", "music"), ResourceManager::get<RukResource>("data/songs.ruk"));
    EXPECT_EQ(tom(), get_ruk_or_leave_out("data/cats/tom.ruk", "music"));
    EXPECT_EQ(warnings.texts.size(), 2u);
    ruk_error_callback() = saved;
}

// Outside a read that collects ruk errors (the game's own files at start), the logger's handler
// of ruk errors makes a missing include fatal, naming the file and the include once.
TEST(RukFilesDeathTest, MissingIncludeOutsideAContentReadIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            ruk_error_callback() = &RukErrCallback;
            TempTree t;
            reset_file_cache();
            resource_layers().add_folder(t.prefix("D"));
            t.write("D/data/x.ruk", "#include nowhere.ruk\n");
            ResourceManager::get<RukResource>("data/x.ruk");
            std::fprintf(stderr, "survived\n");
        },
        "ERROR: Could not locate include file: nowhere\\.ruk \\(in file: data/x\\.ruk\\)\n");
}

}  // namespace
}  // namespace brennic::test
