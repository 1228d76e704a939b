// Fixtures that the art kit (tools/artkit, another SWF writer than the tests' own) compiles from
// a ruk source at test time, loaded as the game loads a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/swf.h"
#include "common/RunCommand.h"

namespace disptest {

// The file the art kit makes of `source` (a path below the source tree), named after it.
inline std::unique_ptr<brennic::swf::SWF> art_kit_file(const std::filesystem::path& source) {
    const std::filesystem::path root = std::filesystem::path(QUILL_SOURCE_DIR);
    const std::string name = source.stem().string();
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".swf");
    bool ok = false;
    const std::string log =
        brennic::test::run_command("/usr/bin/python3 " + (root / "tools/artkit/build.py").string() + " swf " +
                                       (root / source).string() + " " + out.string() + " 2>&1",
                                   &ok);
    EXPECT_TRUE(ok) << log;
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(out);
    auto file = std::make_unique<brennic::swf::SWF>();
    file->load_from_memory(name + ".swf", std::move(bytes), false, 1.0);
    EXPECT_TRUE(file->ok()) << file->error;
    return file;
}

} // namespace disptest
