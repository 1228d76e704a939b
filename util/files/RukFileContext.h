// The name of the ruk resource being decoded on this thread, so that a ruk error can name its
// file. Resource loading sets it for the length of one decode and empties it afterwards.
#pragma once
#include <string>

namespace brennic {

// Per thread: loader threads decode different files at the same time.
std::string& current_ruk_file();

}  // namespace brennic
