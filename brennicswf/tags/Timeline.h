// A built timeline: per frame, the fixed-size placement records a movie clip applies when it
// enters the frame, plus frame labels and the dictionaries that resolve character ids.
#pragma once

#include "util/memory/FlatHashMap.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"

namespace brennic::swf {

class Dictionary;
class DoAction;

struct PlacementRecord {
    enum Kind : uint8_t { Nothing = 0, Place = 1, Modify = 2, Remove = 3, Replace = 4, Action = 5, Script = 6 };
    enum Present : uint8_t {
        HasName = 0x01,
        HasMatrix = 0x02,
        HasColorTransform = 0x04,
        HasClipDepth = 0x08,
        HasBlendMode = 0x10,
        HasRatio = 0x20,
    };

    uint8_t kind = Nothing;
    uint8_t dictionary_index = 0;
    uint8_t blend_mode = 0;
    uint8_t present = 0;
    uint16_t depth = 0;
    uint16_t character = 0;
    uint16_t clip_depth = 0;
    uint16_t ratio = 0;
    const char* name = empty_name();
    Matrix3x2 matrix;
    ColorTransform color_transform;
    DoAction* action = nullptr; // kind 5: the tag whose records run

    static const char* empty_name() { return ""; }

    // Kind 6 keeps the frame script's method index where other kinds keep depth and character.
    int32_t method_index() const { return static_cast<int32_t>(uint32_t{character} << 16 | depth); }
    void set_method_index(int32_t method) {
        depth = static_cast<uint16_t>(static_cast<uint32_t>(method) & 0xFFFFu);
        character = static_cast<uint16_t>(static_cast<uint32_t>(method) >> 16);
    }
};

// Combines r into the per-depth record t (used when a frame is accumulated).
void combine_record(PlacementRecord& t, const PlacementRecord& r);

using PlacementList = std::vector<PlacementRecord>;

// Frame scripts and merges index dictionaries with one byte.
constexpr size_t kMaxTimelineDictionaries = 256;

class Timeline {
public:
    uint32_t frame_count = 1;
    uint32_t max_depth = 1;
    std::vector<PlacementList> frames;
    FlatHashMap<std::string, int32_t> frame_of_label;
    FlatHashMap<int32_t, std::string> label_of_frame;
    std::vector<Dictionary*> dictionaries;
    std::vector<PlacementList> frame_cache;
    std::atomic<uint8_t> frame_cache_valid{0};
    // Faults of hostile content that the clips playing this timeline have reported, one bit per
    // kind, so that each is reported once per symbol rather than once per instance or frame.
    std::atomic<uint8_t> reported{0};

    Timeline() = default;
    Timeline(const Timeline& other) { copy_from(other); }
    Timeline& operator=(const Timeline& other) {
        if (this != &other)
            copy_from(other);
        return *this;
    }

private:
    void copy_from(const Timeline& other);
};

} // namespace brennic::swf
