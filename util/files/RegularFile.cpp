/*
 * Tests a path's type through stat, without opening it.
 */
#include "util/files/RegularFile.h"

#include <sys/stat.h>

namespace brennic {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    // A failed stat, as for a missing path, gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace brennic
