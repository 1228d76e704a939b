// Fatal report for a pool that cannot get memory from the system.
#include "engine/ComponentSystem/PoolFailure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brennic {

void pool_fatal(const char* what, int64_t bytes, int error_number) {
    std::fprintf(stderr, "%s (%lld bytes): %s\n", what, static_cast<long long>(bytes),
                 std::strerror(error_number));
    std::fflush(stderr);
    std::abort();
}

}  // namespace brennic
