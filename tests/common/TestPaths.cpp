/*
 * Wraps two path macros in functions, so only this file needs them defined.
 */
#include "TestPaths.h"

namespace quill::test {

const char* source_dir() { return QUILL_TEST_SOURCE_DIR; }
const char* binary_dir() { return QUILL_TEST_BINARY_DIR; }

}  // namespace quill::test
