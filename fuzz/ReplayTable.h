// The fuzz targets the replay program holds: the test build renames each target's entry point
// after the target and lists them in a table it generates.
#pragma once

#include <cstddef>
#include <cstdint>

struct QuillReplayEntry {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// Ends with an entry whose name is null.
extern const QuillReplayEntry quill_replay_entries[];
