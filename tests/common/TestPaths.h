// The source and build folders the tests read fixtures from and write pictures to. Every test
// file sees these through a forced include. They are compiled into TestPaths.cpp alone, not into
// each test object, so that the objects do not carry the checkout's path and a clone in another
// folder reuses them from the compiler cache.
#pragma once

namespace quill::test {
const char* source_dir();
const char* binary_dir();
}  // namespace quill::test

#define QUILL_SOURCE_DIR (::quill::test::source_dir())
#define QUILL_BINARY_DIR (::quill::test::binary_dir())
