// The DoABC tag on the haxe-made file: the name table, method bodies, the class constructor's
// addFrameScript call; loading through the tag registry, the one-tag rule, damaged tags, and a
// cross-check of the tag with an independent SWF parser (python3-yaswfp).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// The constructor does the registering, so a namespace-scope object of this type puts the script
// tags in the registry during static initialisation, before a test calls swftest::load.
struct Registered {
    Registered() { register_script_tags(); }
};
const Registered kRegistered;

// Decodes the bare ABC block, with no flags or name in front, so tests can inspect the result
// without the tag loader. The file is read once per process, but each call decodes a fresh tag.
// The tag lives on the heap, so the addresses its bytecode contexts hold into it stay valid when
// the pointer is returned.
std::unique_ptr<DoABC> decode_main() {
    static const std::vector<uint8_t> bytes = bctest::read_fixture("main.abc");
    auto tag = std::make_unique<DoABC>();
    BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    tag->decode_abc(in);
    return tag;
}


// Lays out a tag body as the loader expects it: four little-endian flag bytes, a zero-terminated
// name, then the ABC block. With the defaults the prefix is 01 00 00 00 00, so the block starts at
// byte 5.
std::vector<uint8_t> doabc_body(const std::vector<uint8_t>& abc, uint32_t flags = 1, const std::string& name = "") {
    bctest::Bytes b;
    b.u32(flags).cstr(name);
    b.b.insert(b.b.end(), abc.begin(), abc.end());
    return b.b;
}

TEST(DoABC, FindsTheBuiltinNamesItsPoolHolds) {
    swftest::LogCapture log;
    auto tag = decode_main();
    const ABCFILE& abc = tag->abc;
    for (uint32_t n : {kName_addFrameScript, kName_stop, kName_gotoAndPlay, kName_setRandomFrame, kName_SetTimescale}) {
        // 0xFFFFFFFF marks a name the pool lacks. The assertion has to come first because the next
        // line uses the value as an index into the string pool.
        ASSERT_NE(tag->builtin_names[n], 0xFFFFFFFFu) << kAbcBuiltinNames[n];
        EXPECT_EQ(abc.constant_pool.strings[tag->builtin_names[n]].text, kAbcBuiltinNames[n]);
    }
    // Names Main.hx never uses are absent; the capitalised form is a separate entry.
    for (uint32_t n : {kName_DisableInterpolation, kName_SetRandomFrame, kName_setUseShader})
        EXPECT_EQ(tag->builtin_names[n], 0xFFFFFFFFu) << kAbcBuiltinNames[n];
    EXPECT_EQ(tag->bytecodes.size(), abc.method_bodies.size());
}

TEST(DoABC, ClassConstructorCallsAddFrameScriptWithTwoFrames) {
    swftest::LogCapture log;
    auto tag = decode_main();
    const ABCFILE& abc = tag->abc;
    // Points into tag->abc.instances, so it is good only while the tag lives. It stays null if no
    // class has that name, which the assertion after the loop catches.
    const swf::INSTANCEINFO* clip = nullptr;
    for (const auto& c : abc.instances)
        if (abc_multiname_text(abc, c.name) == "Clip")
            clip = &c;
    ASSERT_NE(clip, nullptr);
    // iinit is a method index, not a position in bytecodes, so the body has to be looked up
    // through the tag.
    const AVM2Bytecode* ctor = tag->bytecode_for_method(clip->iinit);
    ASSERT_NE(ctor, nullptr);
    // addFrameScript(0, frame1, 4, frame5): two frame numbers pushed, one call with 4 arguments.
    std::vector<int32_t> frames;
    int calls = 0;
    for (const avm2_instruction& ins : ctor->instructions) {
        // 0x24 is pushbyte. Its operand is sign-extended into an unsigned field, hence the cast
        // back to int32_t.
        if (ins.opcode == 0x24)
            frames.push_back(static_cast<int32_t>(ins.operand1));
        // 0x4F is callpropvoid: operand1 is the multiname index and operand2 the argument count.
        // Comparing the bare name leaves the namespace out of the match.
        if (ins.opcode == 0x4F && abc_multiname_name(abc, ins.operand1) == "addFrameScript") {
            ++calls;
            EXPECT_EQ(ins.operand2, 4u);
        }
    }
    // Compares the whole list in order, so any other pushbyte in the constructor would fail here
    // too.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(calls, 1);
    // The context must refer to this tag's own file and name table by address; equal contents in a
    // copy would not pass.
    EXPECT_EQ(ctor->context.abc, &tag->abc);
    EXPECT_EQ(ctor->context.names, tag->builtin_names.data());
    // Decoding may reserve room for the stack but must not leave values on it.
    EXPECT_EQ(ctor->context.stack.size(), 0u);
}

TEST(DoABC, MethodBodiesAreFoundByTheirMethodField) {
    auto tag = decode_main();
    const ABCFILE& abc = tag->abc;
    size_t mismatched = 0;
    for (size_t i = 0; i < abc.method_bodies.size(); ++i) {
        const uint32_t m = abc.method_bodies[i].method;
        // Compares addresses, so the lookup must return the very element at position i and not
        // just a body with equal code.
        EXPECT_EQ(tag->bytecode_for_method(m), &tag->bytecodes[i]);
        mismatched += m != i ? 1 : 0;
    }
    // haxe emits bodies out of method order, so a method index is no body position.
    EXPECT_GT(mismatched, 0u);
    // The method count is the first index past the table, so this covers the boundary where the
    // lookup must give null instead of reading on.
    EXPECT_EQ(tag->bytecode_for_method(static_cast<uint32_t>(abc.methods.size())), nullptr);
}

TEST(DoABC, EveryBranchOfTheRealCodeLandsOnAnInstruction) {
    swftest::LogCapture log;
    auto tag = decode_main();
    size_t branches = 0, switches = 0;
    for (size_t b = 0; b < tag->bytecodes.size(); ++b) {
        const auto& list = tag->bytecodes[b].instructions;
        const uint32_t length = tag->abc.method_bodies[b].code_length;
        std::set<uint32_t> offsets;
        // Offsets have to start at 0 and rise strictly; a repeated or falling offset would mean
        // the decoder lost its place in the code.
        for (size_t i = 0; i < list.size(); ++i) {
            if (i == 0)
                EXPECT_EQ(list[i].offset, 0u);
            else
                EXPECT_GT(list[i].offset, list[i - 1].offset);
            offsets.insert(list[i].offset);
        }
        // Needs a second pass because a branch may jump forward, to an instruction whose offset
        // the first loop had not yet collected.
        for (size_t i = 0; i < list.size(); ++i) {
            const uint8_t op = list[i].opcode;
            switches += op == 0x1B ? 1 : 0;
            // Opcodes 0x0C to 0x1A are the jumps with a single 24-bit offset. lookupswitch (0x1B)
            // lies just outside the range: it is counted above, but its case offsets are not kept,
            // so there is nothing to check.
            if (op < 0x0C || op > 0x1A)
                continue;
            ++branches;
            // A branch offset counts from the end of the branch instruction, which is where the
            // next one starts. The last instruction has no successor, so the code length stands
            // in.
            const uint32_t next = i + 1 < list.size() ? list[i + 1].offset : length;
            // Widened to 64 bits so that a backward jump cannot wrap in unsigned arithmetic: a
            // branch whose next instruction is at 14, with offset -6, gives 8.
            const int64_t target = static_cast<int64_t>(next) + list[i].branch_offset();
            // A target equal to the code length is accepted as the end of the body, although no
            // instruction starts there.
            EXPECT_TRUE(offsets.count(static_cast<uint32_t>(target)) || target == length)
                << "body " << b << " " << avm2_instruction_text(list[i]) << " at " << list[i].offset;
        }
    }
    // Keeps the test from passing with nothing checked, as it would if no branch were decoded.
    EXPECT_GT(branches, 10u);
    EXPECT_EQ(switches, 2u); // pick's switch, and one in the haxe runtime
    // Each lookupswitch logs one message while it is decoded, so the log capture must exist before
    // decode_main runs.
    EXPECT_EQ(log.count("auto|Switch Statement Unsupported"), 2u);
}

TEST(DoABC, LoadsThroughTheTagRegistry) {
    // The fixture is a compressed SWF; the loader is given the inflated bytes.
    const auto fws = swftest::inflate_cws(bctest::read_fixture("main.swf"));
    ASSERT_FALSE(fws.empty());
    swftest::LogCapture log;
    auto s = swftest::load(fws, false, "main.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    ASSERT_NE(s->dictionary.doabc, nullptr);
    EXPECT_EQ(s->dictionary.doabc->code, 82);
    EXPECT_GT(s->dictionary.doabc->bytecodes.size(), 50u);
    EXPECT_NE(s->dictionary.doabc->builtin_names[kName_addFrameScript], 0xFFFFFFFFu);
    // The strings are copies: they outlive the file's bytes, released after loading.
    EXPECT_EQ(s->stream->data, nullptr);
    // Looks up a string after the file's bytes are gone, which works only if the pool owns its
    // text.
    EXPECT_NE(abc_string_index(s->dictionary.doabc->abc, "gamma"), 0xFFFFFFFFu);
}

TEST(DoABC, MatchesAnIndependentParser) {
    // A successful import prints nothing. Error output is merged in, so any text at all, such as a
    // missing module or interpreter, skips the test.
    if (!bctest::run("/usr/bin/python3 -c 'import yaswfp' 2>&1").empty())
        GTEST_SKIP() << "python3-yaswfp is not installed";
    const auto fws = swftest::inflate_cws(bctest::read_fixture("main.swf"));
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("doabc_crosscheck_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // Both streams live in an inner block so that they are flushed and closed before Python
        // opens the files.
        std::ofstream out(dir / "main.swf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(fws.data()), static_cast<std::streamsize>(fws.size()));
        std::ofstream py(dir / "doabc.py");
        // The script prints one line for each DoABC tag: the body's offset in the file, its
        // length, its CRC-32, the flags and the quoted name.
        py << "import sys, struct, zlib\n"
              "import yaswfp.swfparser as p\n"
              "data = open(sys.argv[1], 'rb').read()\n"
              "for t in p.parsefile(sys.argv[1]).tags:\n"
              "    if t.name == 'DoABC':\n"
              "        body = t.raw_payload\n"
              "        name = body[4:body.index(b'\\0', 4)].decode()\n"
              "        print(data.find(body), len(body), zlib.crc32(body), struct.unpack('<I', body[:4])[0], repr(name))\n";
    }
    // Error output is merged in, so a Python failure shows up in the comparison below instead of
    // passing unseen.
    const std::string theirs =
        bctest::run("/usr/bin/python3 " + (dir / "doabc.py").string() + " " + (dir / "main.swf").string() + " 2>&1");
    fs::remove_all(dir);

    // Lazy, unthreaded: the tag's reader still covers the file's bytes after loading.
    swftest::Switches sw(true, false);
    auto s = swftest::load(fws, false, "main.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    const DoABC* tag = s->dictionary.doabc;
    ASSERT_NE(tag, nullptr);
    // The reader's size marks where the tag's body ends in the file, so subtracting the length
    // gives its start: an end of 1000 and a length of 300 give 700.
    const uint32_t start = tag->reader.size - tag->length;
    const uLong crc = crc32(0, fws.data() + start, tag->length);
    // Must match the script's print format exactly, with single spaces, the quotes repr puts round
    // a plain name, and the final newline.
    const std::string mine = std::to_string(start) + " " + std::to_string(tag->length) + " " + std::to_string(crc) +
                             " " + std::to_string(tag->flags) + " '" + tag->name + "'\n";
    EXPECT_EQ(mine, theirs);
}

// The checked-in ABC must be what Main.hx compiles to: recompile it and compare the classes and
// the method bodies' code.
TEST(DoABC, FixtureMatchesItsSource) {
    // command -v prints nothing when the program is not found.
    if (bctest::run("command -v haxe").empty())
        GTEST_SKIP() << "haxe is not installed";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("doabc_fixture_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string src = std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/as3";
    // The output is dropped; if either step fails, main.abc is missing or empty and the assertion
    // on fresh reports it. The && runs the extraction only after a successful compile.
    bctest::run("cd " + src + " && haxe -swf " + (dir / "main.swf").string() + " -main Main -swf-version 10 -cp . 2>&1 && "
                "/usr/bin/python3 extract_abc.py " + (dir / "main.swf").string() + " " + (dir / "main.abc").string());
    std::ifstream in(dir / "main.abc", std::ios::binary);
    const std::vector<uint8_t> fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the first assertion, since a failed ASSERT leaves the test at once and would
    // leave the directory behind.
    fs::remove_all(dir);
    ASSERT_FALSE(fresh.empty()) << "haxe made no file";
    swftest::LogCapture log;
    DoABC made;
    BitStream reader(fresh.data(), static_cast<uint32_t>(fresh.size()));
    made.decode_abc(reader);
    auto kept = decode_main();
    // Both size checks are ASSERTs because the loops after them index the two files in step.
    ASSERT_EQ(made.abc.instances.size(), kept->abc.instances.size());
    for (size_t i = 0; i < made.abc.instances.size(); ++i)
        EXPECT_EQ(abc_multiname_text(made.abc, made.abc.instances[i].name),
                  abc_multiname_text(kept->abc, kept->abc.instances[i].name));
    ASSERT_EQ(made.abc.method_bodies.size(), kept->abc.method_bodies.size());
    // Operands in the code are pool indices, so a compiler that merely numbers its pool entries
    // differently can fail this as well.
    for (size_t i = 0; i < made.abc.method_bodies.size(); ++i)
        EXPECT_EQ(made.abc.method_bodies[i].code, kept->abc.method_bodies[i].code) << "body " << i;
}

// The smallest block the reader accepts here, 16 bytes: four for the version, seven pool counts at
// offsets 4 to 10, and five table counts at 11 to 15. Tests that patch it rely on these offsets.
std::vector<uint8_t> small_abc() {
    // Version, seven empty pools, no methods, metadata, classes, scripts or bodies.
    return {16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

TEST(DoABC, ReadsFlagsAndName) {
    auto s = swftest::load(swftest::file(swftest::tag(82, doabc_body(small_abc(), 7, "frame1"))));
    ASSERT_TRUE(s->ok()) << s->error;
    ASSERT_NE(s->dictionary.doabc, nullptr);
    EXPECT_EQ(s->dictionary.doabc->flags, 7u);
    EXPECT_EQ(s->dictionary.doabc->name, "frame1");
    EXPECT_TRUE(s->dictionary.doabc->bytecodes.empty());
}

TEST(DoABC, SecondTagIsRefusedWhenFaultsAreNotFatal) {
    swftest::LogCapture log;
    const auto body = doabc_body(small_abc());
    // Two identical and individually valid tags, so the only ground for refusal is that there are
    // two.
    auto s = swftest::load(swftest::file(swftest::cat({swftest::tag(82, body), swftest::tag(82, body)})));
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("Multiple DoABC tags in one SWF"), std::string::npos) << s->error;
}

TEST(DoABCDeathTest, SecondTagEndsTheGame) {
    // The threadsafe style starts the test binary afresh for the child instead of only forking,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto body = doabc_body(small_abc());
    const auto bytes = swftest::file(swftest::cat({swftest::tag(82, body), swftest::tag(82, body)}));
    // The last argument is a regular expression matched against the child's error output, so the
    // bar and the dot in the expected text are escaped.
    EXPECT_DEATH(
        {
            swftest::StderrSink sink;
            swftest::load(bytes, true);
        },
        "auto\\|test\\.swf: Multiple DoABC tags in one SWF");
}

struct DamageCase {
    const char* what;
    std::vector<uint8_t> body;
    const char* message;
};

TEST(DoABC, DamagedTagIsRefusedNamingFileAndTag) {
    // Offset 10 holds the multiname count, the last of the seven pools. A count of 2 means one
    // stored entry, as entry 0 is implied, and its bytes belong right after the count at 11. The
    // string pool has only entry 0, hence "string 5 of 1".
    auto abc_bad_index = small_abc();
    abc_bad_index[10] = 2; // a multiname pool of one entry...
    abc_bad_index.insert(abc_bad_index.begin() + 11, {0x07, 0x00, 0x05}); // ...naming string 5
    auto truncated = doabc_body(bctest::read_fixture("main.abc"));
    // Half the file still holds the count of 84 bodies but not the bodies themselves, so the
    // refusal must name that count.
    truncated.resize(truncated.size() / 2);
    auto trailing = doabc_body(bctest::read_fixture("main.abc"));
    // These two bytes are inside the tag's stated length, so the block parses fully and is refused
    // only for what is left over.
    trailing.insert(trailing.end(), {0x00, 0x00});
    const DamageCase cases[] = {
        {"bytes after the last method body", trailing, "ABC block ends at byte"},
        {"no name terminator", {1, 0, 0, 0, 'a', 'b'}, "read past the end"},
        {"truncated real file", truncated, "ABC method body count 84"},
        {"multiname index past the pool", doabc_body(abc_bad_index), "multiname 1 names string 5 of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        swftest::LogCapture log;
        // The tag is followed by another so that a read past its body would find bytes.
        auto s = swftest::load(swftest::file(swftest::cat({swftest::tag(82, c.body), swftest::tag(9, {1, 2, 3})})),
                               false, "broken.swf");
        EXPECT_FALSE(s->ok());
        EXPECT_NE(s->error.find("broken.swf: tag DoABC (code 82)"), std::string::npos) << s->error;
        EXPECT_NE(s->error.find(c.message), std::string::npos) << s->error;
    }
}

} // namespace

namespace {

// haxe calls addFrameScript through findproperty and coerces the functions it passes, which is
// not the pattern the constructor reader accepts: a file that binds such a class to a clip is
// refused, naming the instruction.
TEST(DoABC, HaxeConstructorOfABoundClassIsRefused) {
    const auto abc = bctest::read_fixture("main.abc");
    // The symbol class binds Clip to sprite 1, which is what makes the loader read Clip's
    // constructor; the next test leaves that binding out and loads the same ABC.
    const auto bytes = swftest::file(swftest::cat({swftest::define_sprite(1, 1, swftest::show_frame()),
                                                   swftest::tag(82, doabc_body(abc)),
                                                   swftest::symbol_class({{1, "Clip"}, {0, "Main"}})}));
    swftest::LogCapture log;
    auto s = swftest::load(bytes, false, "haxe.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("haxe.swf: UNSUPPORTED INSTRUCTION: findproperty [8]"), std::string::npos) << s->error;
}

// Without a symbol class naming them, none of the haxe file's classes has a clip: each is
// logged and the file loads.
TEST(DoABC, ClassesWithoutAClipAreLogged) {
    const auto abc = bctest::read_fixture("main.abc");
    const auto bytes = swftest::file(swftest::cat({swftest::define_sprite(1, 1, swftest::show_frame()),
                                                   swftest::tag(82, doabc_body(abc)),
                                                   swftest::symbol_class({{0, "Main"}})}));
    swftest::LogCapture log;
    auto s = swftest::load(bytes);
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_TRUE(log.contains("auto|Couldn't find movieclip associated with Main")) << "id 0 is no clip";
    EXPECT_TRUE(log.contains("auto|Couldn't find movieclip associated with Clip"));
    EXPECT_TRUE(log.contains("auto|Couldn't find movieclip associated with haxe.Log"));
    // One message for each class, so none is skipped silently and none is reported twice.
    EXPECT_EQ(log.count("Couldn't find movieclip associated with"), s->dictionary.doabc->abc.instances.size());
}

// Two classes in package "pkg": MainTimeline and MainTimelineX, each with a one-byte constructor.
std::vector<uint8_t> main_timeline_abc() {
    // Strings 1 to 3 are the package and the two class names; multinames 1 and 2 pair namespace 1
    // with strings 2 and 3. Class order and method order are crossed on purpose of the layout:
    // class 0 is constructed by method 1 and class 1 by method 0.
    bctest::Bytes f;
    f.u16(16).u16(46).u30(0).u30(0).u30(0);
    f.u30(4).astr("pkg").astr("MainTimeline").astr("MainTimelineX");
    f.u30(2).u8(0x16).u30(1);
    f.u30(0);
    f.u30(3).u8(0x07).u30(1).u30(2).u8(0x07).u30(1).u30(3);
    f.u30(2).u30(0).u30(0).u30(0).u8(0).u30(0).u30(0).u30(0).u8(0); // two methods
    f.u30(0);                                                      // metadata
    f.u30(2).u30(1).u30(0).u8(0).u30(0).u30(1).u30(0);             // MainTimeline, iinit 1
    f.u30(2).u30(0).u8(0).u30(0).u30(0).u30(0);                    // MainTimelineX, iinit 0
    f.u30(0).u30(0).u30(0).u30(0);                                 // class records
    f.u30(0);                                                      // scripts
    // Two bodies, for methods 0 and 1. Each has a single code byte, 0x47 (returnvoid), and no
    // exceptions or traits.
    f.u30(2);
    f.u30(0).u30(1).u30(1).u30(0).u30(1).u30(1).u8(0x47).u30(0).u30(0);
    f.u30(1).u30(1).u30(1).u30(0).u30(1).u30(1).u8(0x47).u30(0).u30(0);
    return f.b;
}

TEST(DoABC, ClassNamedMainTimelineBindsToTheRoot) {
    swftest::LogCapture log;
    auto s = swftest::load(swftest::file(swftest::tag(82, doabc_body(main_timeline_abc()))));
    // Loading succeeds because a constructor that only returns is accepted for the root, unlike
    // the haxe constructor refused above.
    ASSERT_TRUE(s->ok()) << s->error;
    // MainTimeline binds to the root without a symbol class (its constructor only returns);
    // a name that merely begins with MainTimeline does not.
    EXPECT_EQ(log.count("Couldn't find movieclip associated with"), 1u);
    EXPECT_TRUE(log.contains("auto|Couldn't find movieclip associated with pkg.MainTimelineX"));
}

} // namespace
