// The one fatal path of the pools: the system refused address space or pages. There is no
// recovery, and carrying on would hand out a null range.
#pragma once

#include <cstdint>

namespace brennic {

[[noreturn]] void pool_fatal(const char* what, int64_t bytes, int error_number);

}  // namespace brennic
