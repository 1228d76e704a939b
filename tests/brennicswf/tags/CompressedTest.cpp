// Compressed SWF files: "CWS" (zlib) and "ZWS" (LZMA) as haxe, Python's zlib and lzma modules
// and liblzma's encoder without an end marker write them, each loading to the same tags as the
// plain file; a cross-check of the zlib form with python3-yaswfp; and damaged streams and
// declared lengths refused with a reason naming the file.
#include <gtest/gtest.h>
#include <lzma.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/DoABC.h"
#include "common/RunCommand.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector and no
// error, so a test has to check the size or the first byte before it trusts the content.
std::vector<uint8_t> fixture(const std::string& relative) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/" + relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Overwrites four bytes with v, least significant first, the byte order of SWF header fields:
// 0x01020304 at 8 stores 04 03 02 01 in bytes 8 to 11. The vector must already reach at + 4, since
// nothing is grown here.
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// "ZWS" as writers that store the size outside the stream make it: no end marker.
std::vector<uint8_t> zws_without_end_marker(const std::vector<uint8_t>& plain) {
    // Preset 6 fills in the dictionary size and the other coder settings, so it has to come before
    // the flags are changed. The same options are used for the encoder and for the property bytes
    // below, which keeps the two in agreement.
    lzma_options_lzma opt{};
    lzma_lzma_preset(&opt, 6);
    opt.ext_flags = 0; // no end marker: the size is in the file's header
    // LZMA1EXT is the filter id that honours ext_flags. The plain LZMA1 raw encoder would end the
    // stream with a marker, and this form would then equal the one made by Python.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream z = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&z, filters), LZMA_OK);
    // The encoder is called just once, so the output must fit at the first attempt. The 1024 spare
    // bytes cover input that hardly shrinks; with too little room lzma_code would not return
    // LZMA_STREAM_END.
    std::vector<uint8_t> stream(plain.size() + 1024);
    // The first 8 bytes (signature, version and uncompressed length) stay uncompressed in every
    // SWF form, so encoding starts after them.
    z.next_in = plain.data() + 8;
    z.avail_in = plain.size() - 8;
    z.next_out = stream.data();
    z.avail_out = stream.size();
    EXPECT_EQ(lzma_code(&z, LZMA_FINISH), LZMA_STREAM_END);
    // avail_out is the space left over, so this cuts the buffer down to the bytes really written.
    // It must happen before the size is stored in the header below.
    stream.resize(stream.size() - z.avail_out);
    lzma_end(&z);
    // LZMA1 properties take five bytes: one for the literal and position settings, four for the
    // dictionary size.
    uint8_t props[5];
    EXPECT_EQ(lzma_properties_encode(&filters[0], props), LZMA_OK);
    std::vector<uint8_t> out(plain.begin(), plain.begin() + 8);
    out[0] = 'Z';
    // Makes room for the compressed size at bytes 8 to 11. The properties then take bytes 12 to 16
    // and the stream starts at 17. The size stored counts the stream alone, without the
    // properties.
    out.resize(12);
    put_u32(out, 8, static_cast<uint32_t>(stream.size()));
    out.insert(out.end(), props, props + 5);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// What a loaded file is, as far as these tests compare it: header, tag list, script bodies.
std::string summary(const swf::SWF& s) {
    // Two loads compare equal only if these lines agree to the letter. The signature is left out
    // because it differs between the forms, while file_length can stay in: it is the uncompressed
    // length in each of them.
    std::ostringstream o;
    o << int(s.stream->version) << " " << s.stream->file_length << " " << s.stream->frame_rect.xmax << "x"
      << s.stream->frame_rect.ymax << " " << s.stream->frame_rate << " " << s.stream->frame_count << "\n";
    for (const swf::SWFTag* t : s.dictionary.tags)
        o << swf::tag_name(t->code) << " " << t->length << "\n";
    // Just the number of bodies is compared, not their content. A file without scripts gets no
    // such line, which also makes it differ from one that has them.
    if (s.dictionary.doabc != nullptr)
        o << "bodies " << s.dictionary.doabc->bytecodes.size() << "\n";
    return o.str();
}

// The constructor of the one namespace-scope instance below registers the script tags before main
// runs the tests, so no test has to make the call or depend on another having made it.
struct CompressedScriptTags {
    CompressedScriptTags() { swf::register_script_tags(); }
};
const CompressedScriptTags kCompressedScriptTags;

TEST(CompressedSwf, EveryWritersFormLoadsLikeThePlainFile) {
    const auto plain = fixture("compressed/vectors_plain.swf");
    // Catches a missing or cut fixture here, where the cause is plain, and not later as an odd
    // load error.
    ASSERT_GT(plain.size(), 1000u);
    auto reference = load(plain, false, "plain.swf");
    ASSERT_TRUE(reference->ok()) << reference->error;
    // Without this check a reference that lost its script would produce a summary with no "bodies"
    // line, and forms that lost theirs too would pass.
    ASSERT_NE(reference->dictionary.doabc, nullptr);
    const std::string expected = summary(*reference);

    struct Form {
        const char* writer;
        std::vector<uint8_t> bytes;
        char signature;
    };
    const Form forms[] = {
        {"haxe (zlib)", fixture("as3/vectors.swf"), 'C'},
        {"Python zlib, level 9", fixture("compressed/vectors_zlib9.swf"), 'C'},
        {"Python lzma, with end marker", fixture("compressed/vectors_lzma.swf"), 'Z'},
        {"liblzma, no end marker", zws_without_end_marker(plain), 'Z'},
    };
    for (const Form& f : forms) {
        // Makes sure the form is really compressed the way its row says. A plain file put in its
        // place would load to the same summary and prove nothing.
        ASSERT_EQ(f.bytes[0], f.signature) << f.writer;
        auto s = load(f.bytes, false, "vectors.swf");
        ASSERT_TRUE(s->ok()) << f.writer << ": " << s->error;
        EXPECT_EQ(summary(*s), expected) << f.writer;
        // Loading must leave the signature as 'C' or 'Z' and not rewrite it to that of the plain
        // form.
        EXPECT_EQ(s->stream->signature[0], static_cast<uint8_t>(f.signature)) << "kept as the file has it";
    }
}

TEST(CompressedSwf, DeferredParseInflatesOnTheParsingThread) {
    const auto bytes = fixture("compressed/vectors_lzma.swf");
    Switches sw(true, true);
    swf::SWF s;
    // With true as the third argument the load succeeds before the content is parsed, and parse()
    // is called separately below. With false, as in the next test, load_from_memory reports the
    // faults of the stream itself.
    ASSERT_TRUE(s.load_from_memory("deferred.swf", bytes, true, 1.0));
    std::thread parser([&] { EXPECT_TRUE(s.stream->parse()) << s.error; });
    // The join puts all the parser's writes to s before the checks that follow, so they need no
    // lock.
    parser.join();
    EXPECT_TRUE(s.ok()) << s.error;
    EXPECT_NE(s.dictionary.doabc, nullptr);
}

TEST(CompressedSwf, DamagedStreamsAndLengthsAreRefusedNamingTheFile) {
    const auto cws = fixture("compressed/vectors_zlib9.swf");
    const auto zws = fixture("compressed/vectors_lzma.swf");
    // The length a SWF header declares is that of the uncompressed file including its 8-byte
    // header, so the size of the plain fixture is the right value for both compressed ones.
    const uint32_t length = static_cast<uint32_t>(fixture("compressed/vectors_plain.swf").size());
    // The three helpers take their vector by value and change the copy, so cws and zws stay intact
    // for the other cases. The declared length sits at byte 4, after three signature bytes and the
    // version.
    auto with_length = [](std::vector<uint8_t> b, uint32_t n) {
        put_u32(b, 4, n);
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    auto flip = [](std::vector<uint8_t> b, size_t at) {
        // XOR with a value other than zero changes the byte whatever it held, so the damage cannot
        // turn out to be no change.
        b[at] ^= 0x5A;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
        // Rows that give no cap get 256 MiB, far above the fixtures, so that the length limit does
        // not hide the fault they are about.
        uint64_t cap = uint64_t{256} << 20;
    };
    // What the stream really inflates to: the whole length less the 8 header bytes. Declaring
    // length - 5 therefore announces length - 13 bytes, five fewer than come out, and length + 5
    // announces length - 3, five more than come out.
    const std::string L = std::to_string(length - 8);
    const Case cases[] = {
        {"zlib cut short", cut(cws, 2000), "compressed file (\"CWS\"): the zlib stream ends at byte 2000 after"},
        {"zlib longer than declared", with_length(cws, length - 5),
         "compressed file (\"CWS\"): the zlib stream yields more than the " + std::to_string(length - 13) +
             " bytes the header declares"},
        {"zlib shorter than declared", with_length(cws, length + 5),
         "compressed file (\"CWS\"): the zlib stream ends at byte " + std::to_string(cws.size()) + " after " + L +
             " of the " + std::to_string(length - 3) + " bytes the header declares"},
        {"zlib data damaged", flip(cws, 3000), "compressed file (\"CWS\"): the zlib stream is damaged at byte"},
        {"zlib checksum damaged", flip(cws, cws.size() - 1), "compressed file (\"CWS\"): the zlib stream is damaged"},
        {"declared length past the cap", cws,
         "compressed file (\"CWS\"): the header declares " + std::to_string(length) +
             " uncompressed bytes, more than the 4096 a file may have",
         4096},
        {"declared length below the header", with_length(cws, 7),
         "compressed file (\"CWS\"): the header declares 7 bytes, less than the header itself"},
        {"header cut", cut(cws, 6), "compressed file (\"CWS\"): the file ends at byte 6, inside its 8-byte header"},
        {"lzma cut short", cut(zws, 2000), "compressed file (\"ZWS\"): the LZMA stream ends at byte 2000 after"},
        {"lzma shorter than declared", with_length(zws, length + 5),
         "compressed file (\"ZWS\"): the LZMA stream"},
        {"lzma properties invalid", flip(zws, 12), "compressed file (\"ZWS\"): the LZMA properties at byte 12"},
        {"lzma properties cut", cut(zws, 15), "compressed file (\"ZWS\"): the file ends at byte 15, before its LZMA"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The SWF is made by hand because its options have to be set before the load. With
        // data_faults_fatal off, a fault comes back as false and a text in error, which the checks
        // below can read.
        auto s = std::make_unique<swf::SWF>();
        s->options.data_faults_fatal = false;
        s->options.max_uncompressed_bytes = c.cap;
        EXPECT_FALSE(s->load_from_memory("broken.swf", c.bytes, false, 1.0)) << c.what;
        // rfind with position 0 can match only at the start, so this asks whether error begins
        // with the file name and the message. Rows may leave out the tail, such as a byte position
        // that depends on the inflater.
        EXPECT_EQ(s->error.rfind("broken.swf: " + c.message, 0), 0u) << c.what << ": " << s->error;
        EXPECT_TRUE(s->dictionary.tags.empty()) << c.what;
    }
}

// python3-yaswfp reads the zlib form on its own: its header and tag list match ours.
TEST(CompressedSwf, ZlibFormMatchesAnIndependentParser) {
    // Error output is merged into the result, so an empty answer means the import worked. Output
    // of any kind skips the test.
    if (!brennic::test::run_command("/usr/bin/python3 -c 'import yaswfp' 2>&1").empty())
        GTEST_SKIP() << "python3-yaswfp is not installed";
    const fs::path path = fs::path(QUILL_SOURCE_DIR) / "tests/brennicswf/fixtures/compressed/vectors_zlib9.swf";
    // The process id keeps test runs going on side by side from overwriting each other's script.
    const fs::path script = fs::temp_directory_path() / ("cws_check_" + std::to_string(::getpid()) + ".py");
    {
        // The inner block closes the stream, so the script is complete on disk before Python is
        // started on it.
        std::ofstream py(script);
        py << "import sys\n"
              "import yaswfp.swfparser as p\n"
              "s = p.parsefile(sys.argv[1])\n"
              "print(s.header.Signature, s.header.FileLength, s.header.FrameCount)\n"
              "for t in s.tags:\n"
              "    print(t.name)\n";
    }
    const std::string theirs = brennic::test::run_command("/usr/bin/python3 " + script.string() + " " + path.string() + " 2>&1");
    // Removed before the first ASSERT, which returns from the test on failure and would leave the
    // script behind.
    fs::remove(script);
    auto s = load(fixture("compressed/vectors_zlib9.swf"), false, "vectors.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    std::ostringstream mine;
    mine << "CWS " << s->stream->file_length << " " << s->stream->frame_count << "\n";
    // The End tag, code 0, is passed over because the other parser does not list it.
    for (const swf::SWFTag* t : s->dictionary.tags)
        if (t->code != 0)
            mine << swf::tag_name(t->code) << "\n";
    EXPECT_EQ(mine.str(), theirs);
}

} // namespace
