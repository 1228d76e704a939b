// Control tags of a timeline: placing and removing characters, frame ends, frame labels and the
// stage colour. They do nothing by themselves; the sprite timeline build reads their fields.
#pragma once

#include <string>

#include "brennicswf/SWFTag.h"
#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"

namespace brennic::swf {

class ShowFrame : public SWFTag {};

class PlaceObject : public SWFTag {
public:
    // `flags` is the file's flag byte read MSB first into bit 0 upward.
    enum Flag : uint8_t {
        HasClipActions = 0x01,
        HasClipDepth = 0x02,
        HasName = 0x04,
        HasRatio = 0x08,
        HasColorTransform = 0x10,
        HasMatrix = 0x20,
        HasCharacter = 0x40,
        Move = 0x80,
    };
    static constexpr uint8_t HasBlendMode = 0x01; // in flags2

    uint8_t version = 1;
    uint8_t blend_mode = 0;
    uint16_t character = 0;
    uint16_t depth = 0;
    uint16_t clip_depth = 0;
    uint16_t ratio = 0;
    Matrix3x2 matrix;
    ColorTransform color_transform;
    // A copy of the instance name, so it outlives the file's bytes.
    std::string name;
    uint8_t flags = 0;
    uint8_t flags2 = 0;

    explicit PlaceObject(uint8_t v) : version(v) {}
    void decode() override;
};

class RemoveObject : public SWFTag {
public:
    uint8_t version = 1;
    uint16_t character = 0;
    uint16_t depth = 0;

    explicit RemoveObject(uint8_t v) : version(v) {}
    void decode() override;
};

class FrameLabel : public SWFTag {
public:
    std::string label;
    void decode() override;
};

class SetBackgroundColor : public SWFTag {
public:
    uint32_t color = 0xFF000000u;
    void decode() override;
};

} // namespace brennic::swf
