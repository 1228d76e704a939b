// Per-thread storage of the ruk file being decoded.
#include "util/files/RukFileContext.h"

namespace brennic {

std::string& current_ruk_file() {
    thread_local std::string name;
    return name;
}

}  // namespace brennic
