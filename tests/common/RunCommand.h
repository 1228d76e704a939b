// Runs a shell command from a test (fixture tools such as sox, haxe, yaswfp or the compiler) and
// returns what it printed on standard output.
#pragma once

#include <string>

namespace brennic::test {

// exit_ok, when given, is set to whether the command ended with status 0.
std::string run_command(const std::string& command, bool* exit_ok = nullptr);

}  // namespace brennic::test
