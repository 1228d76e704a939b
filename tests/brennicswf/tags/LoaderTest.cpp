// File loading: header, tag walk, tag bounds, refusal of damaged and compressed files, the
// build switches and the tag registry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineSprite.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

// The four 200-unit edges sum to zero (+200 and -200 on each axis), so the outline closes on its
// start point. With one fill and no line style it builds into exactly one fill path, the count
// that the lazy and threaded tests check.
std::vector<uint8_t> square_shape(uint16_t id) {
    return tag(2, define_shape_body(id, {{0xFF0000FF}}, {},
                                    {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200},
                                     {Edge::Line, -200}, {Edge::Line, 0, -200}}));
}

TEST(SwfLoader, ShowFrameAndEndGiveOneFrameRemovingDepthZero) {
    auto swf = load(file(show_frame()));
    ASSERT_TRUE(swf->ok()) << swf->error;
    // The End tag that file() appends is kept in the tag list, so one ShowFrame gives two entries,
    // codes 1 and 0. The sizes expected in the other tests include it too.
    ASSERT_EQ(swf->dictionary.tags.size(), 2u);
    EXPECT_EQ(swf->dictionary.tags[0]->code, 1);
    EXPECT_EQ(swf->dictionary.tags[1]->code, 0);
    swf::DefineSprite* root = swf->dictionary.get_root();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->timeline.frames.size(), 1u);
    ASSERT_EQ(root->timeline.frames[0].size(), 1u);
    // A frame in which nothing was placed is not empty: it holds a single Remove record for depth
    // 0, so code that walks a frame finds at least that record here.
    EXPECT_EQ(root->timeline.frames[0][0].kind, swf::PlacementRecord::Remove);
    EXPECT_EQ(root->timeline.frames[0][0].depth, 0);
}

TEST(SwfLoader, ReadsTheHeader) {
    auto swf = load(file(show_frame(), 1, true, 9, 11000, 8000));
    ASSERT_TRUE(swf->ok());
    EXPECT_EQ(swf->stream->version, 9);
    // The rectangle is written in twips and stored in pixels, 20 twips to a pixel: 11000 / 20 =
    // 550 and 8000 / 20 = 400.
    EXPECT_FLOAT_EQ(swf->stream->frame_rect.xmax, 550.0f);
    EXPECT_FLOAT_EQ(swf->stream->frame_rect.ymax, 400.0f);
    EXPECT_FLOAT_EQ(swf->stream->frame_rate, 24.0f);
    EXPECT_EQ(swf->stream->frame_count, 1);
}

TEST(SwfLoader, LongFormLengthIsReadOnlyForSixtyThree) {
    // A FrameLabel forced into the long form, then one whose short length is 62.
    Bits w;
    w.str("x");
    std::string long_label(61, 'a');
    Bits w2;
    w2.str(long_label); // 62 bytes: short form
    auto swf = load(file(cat({tag(43, w.bytes, true), tag(43, w2.bytes), show_frame()})));
    ASSERT_TRUE(swf->ok()) << swf->error;
    ASSERT_EQ(swf->dictionary.tags.size(), 4u);
    // "x" and its zero byte make 2 bytes. The short field of this tag holds 63, which only
    // announces the 32-bit length that follows, so the stored length must be 2 and not 63. The
    // second label is 61 + 1 = 62 bytes, the largest length that the short field can state itself.
    EXPECT_EQ(swf->dictionary.tags[0]->length, 2u);
    EXPECT_EQ(dynamic_cast<swf::FrameLabel*>(swf->dictionary.tags[0])->label, "x");
    EXPECT_EQ(swf->dictionary.tags[1]->length, 62u);
    EXPECT_EQ(dynamic_cast<swf::FrameLabel*>(swf->dictionary.tags[1])->label, long_label);
}

TEST(SwfLoader, DecoderReadingLessThanItsTagDoesNotDisturbTheNext) {
    // A FrameLabel with a trailing anchor byte and junk, and an unknown tag with a body.
    Bits w;
    w.str("lbl");
    w.u8(1);
    w.u8(0xEE);
    auto swf = load(file(cat({tag(43, w.bytes), tag(777, {1, 2, 3, 4, 5}), show_frame()})));
    ASSERT_TRUE(swf->ok()) << swf->error;
    // Label, unknown tag, ShowFrame and End make four. The count holds only if the walk steps by
    // the declared length: starting again where the label decoder stopped could take the leftover
    // 0xEE as part of the next tag header.
    ASSERT_EQ(swf->dictionary.tags.size(), 4u);
    EXPECT_EQ(swf->dictionary.tags[1]->code, 777);
    // The label comes before the first ShowFrame, so it belongs to frame 0.
    EXPECT_EQ(swf->dictionary.root->timeline.frame_of_label.at("lbl"), 0);
}

// One damaged input. The message is a fragment that must occur in the error text, not the whole
// text, and the first field only names the case in a failure report.
struct LoaderDamageCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

// Most cases are made by altering one valid file, so a refusal can come only from the alteration.
// Changing just the first signature byte leaves a plain body behind a compressed signature.
std::vector<LoaderDamageCase> damage_cases() {
    std::vector<uint8_t> good = file(cat({square_shape(1), show_frame()}));
    std::vector<uint8_t> cws = good;
    cws[0] = 'C';
    std::vector<uint8_t> zws = good;
    zws[0] = 'Z';
    std::vector<uint8_t> junk = good;
    junk[0] = 'G';
    std::vector<uint8_t> truncated(good.begin(), good.end() - 2); // loses the End tag
    std::vector<uint8_t> cut_body(good.begin(), good.begin() + 30);
    // A RemoveObject2 whose declared length (1) is shorter than its depth field (2).
    std::vector<uint8_t> short_tag = file(cat({{static_cast<uint8_t>((28 << 6 | 1) & 0xFF), static_cast<uint8_t>(28 >> 2), 5}, show_frame()}));
    // A tag that claims more bytes than the file holds.
    std::vector<uint8_t> long_tag = file(cat({{static_cast<uint8_t>(43 << 6 | 0x3F), static_cast<uint8_t>(43 >> 2), 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}}), 1, false);
    // In the hand-made headers the code sits above a 6-bit length. RemoveObject2 gives 28 << 6 | 1
    // = 0x0701, stored as 01 07. The FrameLabel gives 43 << 6 | 63 = 0x0AFF, stored as FF 0A, and
    // its long length reads as 0x7FFFFFFF. The four-byte input ends right after the version,
    // before the file length.
    return {
        {"zlib signature on plain data", cws, "compressed file (\"CWS\"): the zlib stream is damaged at byte 10: incorrect header check"},
        {"lzma signature on plain data", zws, "compressed file (\"ZWS\")"},
        {"foreign signature", junk, "not an SWF file"},
        {"no End tag", truncated, "ends without an End tag"},
        {"cut inside a tag", cut_body, "DefineShape"},
        {"read past a tag", short_tag, "RemoveObject2"},
        {"length past the end", long_tag, "FrameLabel"},
        {"header only", {'F', 'W', 'S', 10}, "read past the end"},
        {"empty", {}, "read past the end"},
    };
}

TEST(SwfLoader, RefusesDamagedFilesNamingFileAndTag) {
    for (const auto& c : damage_cases()) {
        // The capture is made anew for each case, so a line logged for an earlier case cannot
        // satisfy the log check of a later one.
        LogCapture log;
        auto swf = load(c.bytes, false, "swfs/damaged.swf");
        EXPECT_FALSE(swf->ok()) << c.what;
        EXPECT_NE(swf->error.find("swfs/damaged.swf"), std::string::npos) << c.what << ": " << swf->error;
        EXPECT_NE(swf->error.find(c.message), std::string::npos) << c.what << ": " << swf->error;
        // A refused file leaves nothing half loaded. In the case without an End tag, shape 1 is
        // complete and comes before the damage, yet neither the tag list nor the character table
        // may still show it.
        EXPECT_TRUE(swf->dictionary.tags.empty()) << c.what;
        EXPECT_EQ(swf->dictionary.get_character(1), nullptr) << c.what;
        EXPECT_TRUE(log.contains("swfs/damaged.swf")) << c.what;
    }
}

TEST(SwfLoader, MissingFileIsAnErrorNotACrash) {
    LogCapture log;
    swf::SWF swf;
    EXPECT_FALSE(swf.load("/nonexistent/dir/none.swf", false, 1.0));
    EXPECT_NE(swf.error.find("none.swf"), std::string::npos);
}

TEST(SwfLoader, LoadsThroughTheResourceManager) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path root = fs::temp_directory_path() / ("swf_res_" + std::to_string(::getpid()));
    fs::create_directories(root / "swfs");
    const auto bytes = file(cat({square_shape(3), show_frame()}));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(root / "swfs" / "art.swf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().add_folder(root.string() + "/");
    // The file source is shared by the whole process. The previous one is kept here and put back
    // below, or later tests would go on reading through the resource manager.
    const swf::FileSource previous = swf::set_file_source(&swf::read_from_resources);
    {
        // The inner scope destroys both SWF objects before the file source is restored and the
        // folder is deleted.
        swf::SWF swf;
        EXPECT_TRUE(swf.load("swfs/art.swf", false, 1.0)) << swf.error;
        EXPECT_NE(swf.dictionary.get_character(3), nullptr);
        LogCapture log;
        swf::SWF missing;
        EXPECT_FALSE(missing.load("swfs/none.swf", false, 1.0));
    }
    swf::set_file_source(previous);
    reset_file_cache();
    ResourceManager::clear();
    fs::remove_all(root);
}

TEST(SwfLoaderDeathTest, LoadingTwiceIsFatal) {
    // The statement runs in a child process, so the abort does not end the test run, and the text
    // is matched against that child's stderr. The sink is therefore made inside the statement. The
    // first load is an ordinary one; the second call on the same object is what must die.
    EXPECT_DEATH(
        {
            StderrSink sink;
            swf::SWF swf;
            swf.load_from_memory("a.swf", file(show_frame()), false, 1.0);
            swf.load_from_memory("a.swf", file(show_frame()), false, 1.0);
        },
        "DOUBLE LOADING SWF");
}

TEST(SwfLoader, LaterCharacterWithTheSameIdWins) {
    auto swf = load(file(cat({square_shape(4), square_shape(4), show_frame()})));
    ASSERT_TRUE(swf->ok());
    // Both shapes stay in the tag list, but the table entry for id 4 points to the second. Id 5 is
    // just past the highest one defined and 100000 is above any 16-bit id; both must give null.
    EXPECT_EQ(swf->dictionary.get_character(4), swf->dictionary.tags[1]);
    EXPECT_EQ(swf->dictionary.get_character(5), nullptr);
    EXPECT_EQ(swf->dictionary.get_character(100000), nullptr);
}

TEST(SwfLoader, LazyBuildHappensOnFirstAccess) {
    Switches sw(true, false);
    auto swf = load(file(cat({square_shape(1), show_frame()})));
    ASSERT_TRUE(swf->ok());
    // character_at() looks a character up without building it, while get_character() builds it
    // first. Both return the same object, so the built flag goes from 0 to 1 in place and pointers
    // taken earlier stay valid.
    swf::SWFTag* raw = swf->dictionary.character_at(1);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->built.load(), 0);
    EXPECT_FALSE(swf->stream->done);
    swf::SWFTag* built = swf->dictionary.get_character(1);
    EXPECT_EQ(built, raw);
    EXPECT_EQ(built->built.load(), 1);
    auto* shape = dynamic_cast<swf::DefineShape*>(built);
    ASSERT_EQ(shape->mesh_input.fill_paths.size(), 1u);
}

TEST(SwfLoader, ThreadedBuildBuildsEveryCharacterAndConsumersMayRace) {
    Switches sw(true, true);
    std::vector<uint8_t> tags;
    for (uint16_t id = 1; id <= 200; ++id) {
        auto s = square_shape(id);
        tags.insert(tags.end(), s.begin(), s.end());
    }
    tags = cat({tags, show_frame()});
    auto swf = load(file(tags));
    ASSERT_TRUE(swf->ok());
    // This thread asks for characters while the worker builds them.
    std::thread other([&] {
        // This thread goes down from 200 while the main one goes up from 1, so both meet the
        // worker and each other on the same characters. The unsigned counter stops at 0 and does
        // not wrap.
        for (uint16_t id = 200; id >= 1; --id)
            ASSERT_NE(swf->dictionary.get_character(id), nullptr);
    });
    for (uint16_t id = 1; id <= 200; ++id) {
        auto* shape = dynamic_cast<swf::DefineShape*>(swf->dictionary.get_character(id));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->mesh_input.fill_paths.size(), 1u);
    }
    other.join();
    // The worker has to be joined before the next two checks: it sets the done flag and releases
    // the file's bytes at its end, so reading them earlier would race with it.
    swf->stream->build_thread.join();
    EXPECT_TRUE(swf->stream->done);
    EXPECT_TRUE(swf->stream->bytes.empty());
}

TEST(SwfLoader, DeferredLoadIsParsedLaterOnAnotherThread) {
    swf::SWF a, b;
    ASSERT_TRUE(a.load_from_memory("a.swf", file(cat({square_shape(1), show_frame()})), true, 2.0));
    ASSERT_TRUE(b.load_from_memory("b.swf", file(cat({square_shape(2), show_frame()})), true, 1.0));
    EXPECT_EQ(a.dictionary.root, nullptr); // nothing is read yet
    bool ok_a = false, ok_b = false;
    // With the deferred flag set, load_from_memory() only takes the data and the caller runs
    // parse(). Two files are parsed at once to show that parsing keeps no state shared between
    // them. The result flags are plain bools, so they are read only after both joins.
    std::thread ta([&] { ok_a = a.stream->parse(); });
    std::thread tb([&] { ok_b = b.stream->parse(); });
    ta.join();
    tb.join();
    EXPECT_TRUE(ok_a && ok_b);
    auto* shape = dynamic_cast<swf::DefineShape*>(a.dictionary.get_character(1));
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->curve_detail, 2.0f); // the per-file factor
    EXPECT_NE(b.dictionary.get_character(2), nullptr);
    EXPECT_TRUE(a.stream->done);
}

// A made-up address that is only compared, never dereferenced; it shows that a hook's return value
// is passed through unchanged.
swf::DisplayObject* const kSentinel = reinterpret_cast<swf::DisplayObject*>(uintptr_t{0x1000});
swf::DefineShape* g_seen_shape = nullptr;

TEST(SwfLoader, InstantiationGoesThroughTheDisplayHooks) {
    auto swf = load(file(cat({square_shape(1), show_frame()})));
    auto* shape = dynamic_cast<swf::DefineShape*>(swf->dictionary.character_at(1));
    EXPECT_EQ(shape->instantiate(), nullptr); // no display side installed
    EXPECT_EQ(swf->instantiate_root(), nullptr);
    auto& hooks = swf::loader_hooks();
    hooks.make_sprite = [](swf::DefineShape& s) {
        g_seen_shape = &s;
        // The sentinel is returned only for a shape already built, so the check below also proves
        // that instantiate() builds the shape before it calls the hook.
        return s.built.load() == 1 ? kSentinel : nullptr;
    };
    hooks.make_plain = [] { return kSentinel; };
    EXPECT_EQ(shape->instantiate(), kSentinel);
    EXPECT_EQ(g_seen_shape, shape);
    EXPECT_EQ(swf->instantiate_root(), kSentinel); // no movie-clip maker: a plain object
    // The hooks are shared by the process, so they are cleared again for the tests that follow.
    hooks.make_sprite = nullptr;
    hooks.make_plain = nullptr;
}

// The counter is static, so the test resets it before use, and atomic, so that a second build on
// another thread would be counted correctly.
struct CountingTag : swf::SWFTag {
    static inline std::atomic<int> builds{0};
    void build() override { ++builds; }
};

TEST(SwfTag, EnsureBuiltRunsBuildOnceAcrossThreads) {
    CountingTag t;
    CountingTag::builds = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Eight threads with 100 calls each make 800 calls, of which exactly one may reach
            // build().
            for (int k = 0; k < 100; ++k)
                t.ensure_built();
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(CountingTag::builds.load(), 1);
}

TEST(SwfTag, UnknownAndEndCodesArePlainTags) {
    // Tag codes have 10 bits, so 1023 is the highest that a file can hold. The tags are made with
    // no owning file, and the caller owns the result and deletes it.
    for (uint16_t code : {0, 3, 7, 91, 500, 1023}) {
        swf::SWFTag* t = swf::SWFTag::createTag({code, 0}, BitStream(), nullptr, false);
        // typeid compares the exact class; a dynamic_cast would also accept any class derived from
        // SWFTag.
        EXPECT_EQ(typeid(*t), typeid(swf::SWFTag)) << code;
        EXPECT_EQ(t->instantiate(), nullptr);
        delete t;
    }
    EXPECT_STREQ(swf::tag_name(76), "SymbolClass");
    EXPECT_STREQ(swf::tag_name(3), "Unknown Tag");
    EXPECT_STREQ(swf::tag_name(93), "EnableTelemetry");
}

TEST(SwfTag, MorphShapesWarnAndAreSkipped) {
    LogCapture log;
    auto swf = load(file(cat({tag(46, {1, 0, 0, 0}), tag(84, {2, 0}), show_frame()})), false, "m.swf");
    ASSERT_TRUE(swf->ok());
    // One warning for each of the two morph tags. The load still succeeds, and id 1, which the
    // first body starts with, gets no character.
    EXPECT_EQ(log.count("SWF_Loading|WARNING: SHAPE TWEEN NOT SUPPORTED m.swf"), 2u);
    EXPECT_EQ(swf->dictionary.get_character(1), nullptr);
}

TEST(SwfTag, RegisteredFactoryReplacesTheClass) {
    struct Marker : swf::SWFTag {
        void decode() override { character_id = reader.read_u16(); }
    };
    swf::register_tag_factory(777, [](uint16_t) -> swf::SWFTag* { return new Marker(); });
    auto swf = load(file(cat({tag(777, {0x34, 0x12}), show_frame()})));
    // The registration lasts for the whole process, so it is undone before the first assertion can
    // leave the test. Another test relies on code 777 being unknown.
    swf::register_tag_factory(777, nullptr);
    ASSERT_TRUE(swf->ok());
    auto* m = dynamic_cast<Marker*>(swf->dictionary.tags[0]);
    ASSERT_NE(m, nullptr);
    // The two body bytes 34 12 are read with the low byte first, giving 0x1234.
    EXPECT_EQ(m->character_id, 0x1234);
}

TEST(SwfTag, SymbolClassAndExportAssetsFillTheTable) {
    auto swf = load(file(cat({symbol_class({{3, "A"}, {4, "B"}, {5, "A"}}), symbol_class({{9, "E"}}, 56), show_frame()})));
    ASSERT_TRUE(swf->ok());
    // "A" is listed with 3 and then with 5, and the later entry replaces the earlier. Code 56
    // fills the same table as SymbolClass, so "E" is found beside them.
    EXPECT_EQ(swf->dictionary.symbol_classes.at("A"), 5);
    EXPECT_EQ(swf->dictionary.symbol_classes.at("B"), 4);
    EXPECT_EQ(swf->dictionary.symbol_classes.at("E"), 9);
}

} // namespace
