// Decoding of PlaceObject 1-3, RemoveObject 1-2, FrameLabel and SetBackgroundColor bodies.
#include "brennicswf/tags/ControlTags.h"

#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// Clears HasClipDepth and HasBlendMode first, so a repeated decode starts without them. An
// optional field whose flag is clear keeps the value it already had, so test the flag before using
// the field.
void PlaceObject::decode() {
    clip_depth = 0;
    flags &= static_cast<uint8_t>(~HasClipDepth);
    flags2 &= static_cast<uint8_t>(~HasBlendMode);
    BitStream& r = reader;

    // Version 1 has no flag byte: character, depth and matrix simply follow one another. The flags
    // are set by hand to match, so code that tests them works for this version too.
    if (version == 1) {
        log_info("SWF_Loading", "Warning: color transform not supported on PlaceObject1");
        character = r.read_u16();
        depth = r.read_u16();
        matrix = r.read_matrix();
        color_transform = ColorTransform::identity();
        name.clear();
        flags = HasCharacter | HasMatrix;
        return;
    }

    r.align();
    // The first bit read lands in bit 0, so the file's byte comes out mirrored: 0x26 becomes 0x64,
    // which is HasName, HasMatrix and HasCharacter.
    uint8_t f = 0;
    for (int i = 0; i < 8; ++i)
        if (r.read_bit())
            f |= static_cast<uint8_t>(1u << i);
    flags = f;
    bool has_class_name = false;
    bool has_filters = false;
    if (version >= 3) {
        r.read_bit(); // reserved
        r.read_bit(); // opaque background
        r.read_bit(); // visible
        r.read_bit(); // image
        has_class_name = r.read_bit();
        r.read_bit(); // cache as bitmap
        if (r.read_bit())
            flags2 |= HasBlendMode;
        has_filters = r.read_bit();
    }
    r.align();
    depth = r.read_u16();
    // Nothing keeps the class name, but it must be read to bring the reader to the character id.
    if (has_class_name)
        r.read_string();
    if (flags & HasCharacter)
        character = r.read_u16();
    if (flags & HasMatrix)
        matrix = r.read_matrix();
    if (flags & HasColorTransform)
        color_transform = r.read_cxform_alpha();
    if (flags & HasRatio)
        ratio = r.read_u16();
    if (flags & HasName)
        name = r.read_string();
    if (flags & HasClipDepth)
        clip_depth = r.read_u16();
    if (has_filters)
        data_fault("SWF_Loading", "ERROR: FILTERS NOT SUPPORTED " + file_name());
    if (flags2 & HasBlendMode)
        blend_mode = r.read_u8();
}

void RemoveObject::decode() {
    // Version 2 stores the depth alone, so character stays 0 there.
    if (version == 1)
        character = reader.read_u16();
    depth = reader.read_u16();
}

void FrameLabel::decode() {
    label = reader.read_string();
}

void SetBackgroundColor::decode() {
    const uint8_t red = reader.read_u8();
    const uint8_t green = reader.read_u8();
    const uint8_t blue = reader.read_u8();
    // Red goes in the low byte and alpha is forced to 255: the bytes FF 80 00 give 0xFF0080FF.
    color = red | green << 8 | blue << 16 | 0xFFu << 24;
    if (dictionary != nullptr && dictionary->owner != nullptr) {
        uint8_t* bg = dictionary->owner->background_color;
        bg[0] = red;
        bg[1] = green;
        bg[2] = blue;
        bg[3] = 255;
    }
}

} // namespace brennic::swf
