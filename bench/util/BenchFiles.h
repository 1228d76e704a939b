// Input files of the benchmarks, read into memory once before anything is timed.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace brennic::bench {

inline std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace brennic::bench
