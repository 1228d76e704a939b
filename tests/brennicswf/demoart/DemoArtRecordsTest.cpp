// The demo's art read field by field against an independent parser (python3-yaswfp): every
// style, edge and style-change record of every shape, every font's codes, advances and kerning,
// every placement with its matrix and colour transform, every static text record and every text
// field. The tag list alone would not show a misread bit width, sign or colour order inside a
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "brennicswf/swf.h"
#include "common/RunCommand.h"
#include "tests/brennicswf/tags/RecordDump.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;
namespace fs = std::filesystem;

namespace {

const fs::path kDemoArtDir = fs::path(QUILL_SOURCE_DIR) / "demo" / "swfs";

TEST(DemoArtRecords, AnIndependentParserReadsTheSameRecords) {
    // Read, not built: shapes keep their records and sprites their inner tags.
    Switches sw(true, false);
    const fs::path dir = fs::temp_directory_path() / ("demoart_records_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "records.py") << kYaswfpRecordDump;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(kDemoArtDir)) {
        if (entry.path().extension() != ".swf")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        bool ok = false;
        const std::string theirs = test::run_command(
            "/usr/bin/python3 " + (dir / "records.py").string() + " " + entry.path().string() + " 2>&1", &ok);
        ASSERT_TRUE(ok) << theirs;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto s = load(bytes, false, entry.path().filename().string());
        ASSERT_TRUE(s->ok()) << s->error;
        std::ostringstream mine;
        for (const swf::SWFTag* t : s->dictionary.tags)
            dump_tag(mine, t, "");
        const std::string dumped = mine.str();
        EXPECT_EQ(compare_record_dumps(dumped, theirs), 0u);
        EXPECT_GT(std::count(dumped.begin(), dumped.end(), '\n'), 100) << "the dump holds too little to compare";
    }
    EXPECT_GE(files, 5u) << "the demo art is missing (the build makes it)";
    fs::remove_all(dir);
}

} // namespace
