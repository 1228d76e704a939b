// Helpers of the bytecode tests: the byte builder, the checked-in haxe fixture, and a runner for
// the external tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/RunCommand.h"
#include "tests/brennicswf/bytecode/ByteBuilder.h"

namespace bctest {

inline std::vector<uint8_t> read_fixture(const std::string& relative) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/as3/" + relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string run(const std::string& command) { return brennic::test::run_command(command); }

} // namespace bctest
